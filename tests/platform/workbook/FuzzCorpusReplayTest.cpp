// Replays the committed fuzz corpora through the same code as the fuzz targets,
// so that every input a fuzz run kept stays harmless in the ordinary build.
#include "tests/platform/workbook/fuzz/WorkbookFuzzBodies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
void Replay(const char* folder, void (*body)(const uint8_t*, size_t))
{
    const std::filesystem::path dir = std::filesystem::path(QUOR_TEST_DATA_DIR) / "workbook" / "fuzz" / folder;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
    {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        body(bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0);
}

TEST(FuzzCorpusReplay, CompoundFile) { Replay("cfb", FuzzCompoundFileBytes); }
TEST(FuzzCorpusReplay, BiffStream) { Replay("biff", FuzzBiffStream); }
TEST(FuzzCorpusReplay, Xlsx) { Replay("xlsx", FuzzWorkbookBytes); }
TEST(FuzzCorpusReplay, XlsxSheet) { Replay("xlsx-sheet", FuzzXlsxSheetXml); }
TEST(FuzzCorpusReplay, XlsxParts) { Replay("xlsx-parts", FuzzXlsxParts); }
} // namespace
