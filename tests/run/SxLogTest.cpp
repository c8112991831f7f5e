// The scheduling log rewritten after an SX case's passes: sorted, one key
// shown once per run of lines, the pass number once per pass, an empty line
// between keys; a missing log is reported and left missing.
#include "run/SxLog.h"

#include "tests/support/ScopedMessageBoxes.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SxLog, LinesAreSortedAndEachKeyAndPassShownOnce)
{
    const testsupport::ScopedMessageBoxes boxes(FALSE);
    testsupport::TempFolder folder("sxlog");
    // Written unsorted; the second line after sorting has its first character
    // blanked before the comparison, so it is not taken as the first's key.
    std::ofstream(folder / "SXLog.Txt", std::ios::binary) << "DEF 01 tank low\n"
                                                          << "ABC 02 third\n"
                                                          << "ABC 01 first\n"
                                                          << "ABC 01 second\n";
    std::vector<CString> lines;
    EXPECT_EQ(FormatSxLog(CString(folder.str().c_str()), false, lines), 1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ABC 01 first");
    EXPECT_EQ(Slurp(folder / "SXLog.Txt"), "ABC 01 first\n"
                                           " BC 01 second\n"
                                           "    02 third\n"
                                           "\n"
                                           "DEF 01 tank low\n");
    // A second key of the same pass loses its number too.
    std::ofstream(folder / "SXLog.Txt", std::ios::binary) << "AAA 01 a\nBBB 01 b\nBBB 01 c\nBBB 02 d\n";
    EXPECT_EQ(FormatSxLog(CString(folder.str().c_str()), false, lines), 1);
    EXPECT_EQ(Slurp(folder / "SXLog.Txt"), "AAA 01 a\n"
                                           " BB 01 b\n"
                                           "       c\n"
                                           "    02 d\n");
}

TEST(SxLog, AMissingLogIsReportedAndTheSchedulingLibrarysLogLeftAlone)
{
    const testsupport::ScopedMessageBoxes boxes(FALSE);
    testsupport::TempFolder folder("sxlog");
    std::vector<CString> lines;
    EXPECT_EQ(FormatSxLog(CString(folder.str().c_str()), false, lines), FALSE);
    EXPECT_FALSE(std::filesystem::exists(folder / "SXLog.Txt"));
    std::ofstream(folder / "SXLog.Txt", std::ios::binary) << "DEF 01\nABC 01\n";
    EXPECT_EQ(FormatSxLog(CString(folder.str().c_str()), true, lines), 1);
    EXPECT_EQ(Slurp(folder / "SXLog.Txt"), "DEF 01\nABC 01\n");
}

} // namespace
