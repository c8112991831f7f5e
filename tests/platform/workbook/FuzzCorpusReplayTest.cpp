// Replays the committed fuzz corpora through the same code as the fuzz targets,
// so that every input a fuzz run kept stays harmless in the ordinary build.
#include "tests/platform/workbook/fuzz/WorkbookFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
void Replay(const char* folder, void (*body)(const uint8_t*, size_t))
{
    testsupport::ReplayFuzzCorpus(std::string("workbook/fuzz/") + folder, body);
}

TEST(FuzzCorpusReplay, CompoundFile)
{
    Replay("cfb", FuzzCompoundFileBytes);
}
TEST(FuzzCorpusReplay, BiffStream)
{
    Replay("biff", FuzzBiffStream);
}
TEST(FuzzCorpusReplay, Xlsx)
{
    Replay("xlsx", FuzzWorkbookBytes);
}
TEST(FuzzCorpusReplay, XlsxSheet)
{
    Replay("xlsx-sheet", FuzzXlsxSheetXml);
}
TEST(FuzzCorpusReplay, XlsxParts)
{
    Replay("xlsx-parts", FuzzXlsxParts);
}
} // namespace
