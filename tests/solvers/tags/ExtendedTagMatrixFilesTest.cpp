// The extended-tag copies of MPS and NEXF matrix files.
#include "solvers/tags/ExtendedTagProcessor.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Fills up with spaces but never cuts: text at or over the width comes back whole. The comparison
// guards the subtraction, which would wrap round to a huge count for a longer string.
std::string Pad(const std::string& s, size_t width)
{
    return s + std::string(width > s.size() ? width - s.size() : 0, ' ');
}

// Binary mode keeps each line end a single "\n" on Windows too, so the copies can be compared
// exactly.
void WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines)
        out << l << "\n";
}

// A file that cannot be opened gives an empty list, so a missing copy shows up as a failed
// comparison with the expected lines.
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    return lines;
}

class ExtendedTagMatrixFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dictionaries are sorted after the last insert because the sorted look-ups work on a
        // copy made by SortDictionaries; a name inserted later would not be found in it.
        p.ThreeCharTags.Insert("CRUDE OIL 1", "ABC");
        p.ThreeCharTags.Insert("GASOLINE", "GAS");
        p.Periods.Insert("JAN", "1");
        p.SortDictionaries();
    }
    CExtendedTagProcessor p;
    testsupport::TempFolder folder{"tags"};
};
} // namespace

TEST_F(ExtendedTagMatrixFiles, MpsCopyReplacesOnlyTheNameFields)
{
    // Columns matter here: names start at index 4 and 14 in COLUMNS, and at 14 and 39 in SETS,
    // which is why the lines are built with Pad. Model type 1 makes the last digit a period, so
    // PURCABC1 becomes PURC:CRUDE OIL 1:JAN, while PURCABC in the sets has none.
    const std::string source = folder / "MpsProb.Mps";
    const std::string set = Pad("    SET1      PURCABC", 39) + Pad("PURCGAS", 9) + " 1.0";
    WriteLines(source, {
                           "NAME          TEST",
                           "ROWS",
                           " N  OBJFN",
                           " E  VBALABC1",
                           "COLUMNS",
                           "    " + Pad("PURCABC1", 10) + Pad("VBALABC1", 10) + "  -1.0   OBJFN  2.0",
                           "* PURCGAS comment",
                           "SETS",
                           set,
                           Pad("    SET2      SELLGAS", 48),
                           "RHS",
                           "    RHS       " + Pad("VBALABC1", 9) + "  5.0",
                           "BOUNDS",
                           " UP BND       " + Pad("PURCABC1", 9) + " 10.0",
                           "ENDATA",
                           "AFTER THE END",
                       });
    ASSERT_TRUE(p.WriteExtendedTagMps(source.c_str(), 1));
    const std::vector<std::string> lines = ReadLines(folder / "ExtendedTagMpsProb.Mps");
    // Names outgrow their columns, so what follows them moves right. In the comment line the text
    // from index 14 on, "ent", stands where a row name would and is split as one into "e:nt".
    // Nothing after ENDATA is copied.
    const std::vector<std::string> expected = {
        "NAME          TEST",
        "ROWS",
        " N  OBJFN",
        " E  VBAL:CRUDE OIL 1:JAN",
        "COLUMNS",
        "    PURC:CRUDE OIL 1:JAN  VBAL:CRUDE OIL 1:JAN    -1.0   OBJFN  2.0",
        // A comment line inside a section is read as a data line.
        "* PURCGAS comm  e:nt  ",
        "SETS",
        "    SET1      PURC:CRUDE OIL 1 PURC:GASOLINE 1.0",
        "    SET2      SELL:GASOLINE ",
        "RHS",
        "    RHS       VBAL:CRUDE OIL 1:JAN  5.0",
        "BOUNDS",
        " UP BND       PURC:CRUDE OIL 1:JAN 10.0",
        "ENDATA",
    };
    EXPECT_EQ(lines, expected);

    // A source that cannot be read returns FALSE. The path check needs no processor: the prefix
    // goes in front of the file name, after the last slash, so the copy lands beside its source.
    EXPECT_FALSE(p.WriteExtendedTagMps((folder / "Missing.Mps").c_str(), 0));
    EXPECT_EQ(CExtendedTagProcessor::ExtendedTagFilePath("/m/MpsBcd001.Mps"), "/m/ExtendedTagMpsBcd001.Mps");
}

TEST_F(ExtendedTagMatrixFiles, NexfCopyKeepsItsSectionsAndDropsTheOthers)
{
    // Fields start at index 4, 22, 37 and 55 in XLINEAR, and the name at index 22 in BOUNDS and
    // RHS. The "QX" at index 73 lies past the fourth field and does not reach the copy.
    const std::string source = folder / "nexf.mps";
    WriteLines(source, {
                           "NAME          NEXF",
                           "ROWS",
                           " N  OBJFN",
                           "XLINEAR",
                           "    " + Pad("VBALABC", 18) + Pad("2.5", 15) + Pad("PURCABC", 18) + Pad("QGASABC", 18),
                           "    " + Pad("VBALABC", 18) + Pad("1.0", 15) + Pad("PURCGAS", 18) + Pad("", 18) + "QX",
                           "$ a comment",
                           "    " + Pad("VBALABC", 18) + Pad("9.0", 15) + "PURCGAS",
                           "TEMPBOUNDS",
                           Pad(" UP BND", 22) + Pad("PURCABC", 18) + "1.0",
                           "BOUNDS",
                           Pad(" UP BND", 22) + Pad("QGASABC", 18) + "1.0",
                           "RHS",
                           Pad("    RHS", 22) + Pad("VBALABC", 18) + "3.0",
                           "ENDATA",
                       });
    // QGASABC is listed here and occurs twice in the file, as a fourth field and as a bound; both
    // come out as Q:GASOLINE:CRUDE OIL 1.
    CStringList q;
    q.AddTail("QGASABC");
    ASSERT_TRUE(p.WriteExtendedTagNexf(source.c_str(), 0, q));
    // ROWS and TEMPBOUNDS go together with their lines, the header included. Two spaces follow a
    // name before the next field, however long the name is, and the blank fourth field leaves no
    // trailing spaces behind.
    const std::vector<std::string> expected = {
        "NAME          NEXF",
        "XLINEAR",
        "    VBAL:CRUDE OIL 1  " + Pad("2.5", 13) + "  PURC:CRUDE OIL 1  Q:GASOLINE:CRUDE OIL 1",
        "    VBAL:CRUDE OIL 1  " + Pad("1.0", 13) + "  PURC:GASOLINE",
        "$ a comment",
        "BOUNDS",
        Pad(" UP BND", 22) + "Q:GASOLINE:CRUDE OIL 1  1.0",
        "RHS",
        Pad("    RHS", 22) + "VBAL:CRUDE OIL 1  3.0",
        "ENDATA",
    };
    EXPECT_EQ(ReadLines(folder / "ExtendedTagnexf.mps"), expected);
}
