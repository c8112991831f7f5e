// Replays the committed fuzz corpora through the same code as the fuzz
// targets, so that every input a fuzz run kept stays harmless here too.
#include "tests/formats/fuzz/FormatsFuzzBodies.h"
#include "tests/support/FuzzReplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

void Replay(const char* folder, void (*body)(const uint8_t*, size_t))
{
    testsupport::ReplayFuzzCorpus(std::string("formats/fuzz/") + folder, body);
}

TEST(FormatsFuzzReplay, CaseInfoFile)
{
    Replay("caseinfo", FuzzCaseInfoFile);
}
TEST(FormatsFuzzReplay, MinMaxLimits)
{
    Replay("minmax", FuzzMinMaxLimits);
}
TEST(FormatsFuzzReplay, TableLimits)
{
    Replay("tablelim", FuzzTableLimits);
}
TEST(FormatsFuzzReplay, MpsText)
{
    Replay("mps", FuzzMpsText);
}
TEST(FormatsFuzzReplay, NexfText)
{
    Replay("nexf", FuzzNexfText);
}
TEST(FormatsFuzzReplay, ModifyText)
{
    Replay("modify", FuzzModifyText);
}
TEST(FormatsFuzzReplay, SolutionBytes)
{
    Replay("solution", FuzzSolutionBytes);
}
TEST(FormatsFuzzReplay, TableCache)
{
    Replay("tablecache", FuzzTableCache);
}
TEST(FormatsFuzzReplay, LocalNexfFile)
{
    Replay("localnexf", FuzzLocalNexfFile);
}
TEST(FormatsFuzzReplay, TableLoadLog)
{
    Replay("tableloadlog", FuzzTableLoadLog);
}
TEST(FormatsFuzzReplay, FlowsheetText)
{
    Replay("flowsheet", FuzzFlowsheetText);
}

} // namespace
