// PVTW.DAT and Recursion.fil: the fixtures written field by field with
// Python's struct module (tests/data/formats/recursion) read back with every
// value in place, and the writer gives their bytes exactly, in both
// precisions; damaged counts are refused with the file and byte position.
#include "formats/RecursionFiles.h"

#include "formats/FixedFields.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{

// The path is joined by the compiler, so QUOR_TEST_DATA_DIR has to be a string literal.
const std::string kFixtures = QUOR_TEST_DATA_DIR "/formats/recursion/";

// Reads in binary mode so that no byte is changed as a line end. A file that can't be opened gives
// an empty string, which then fails the size or parse checks of the tests.
std::string Fixture(const std::string& name)
{
    std::ifstream in(kFixtures + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pairs a precision with the part of the fixture's name that stands for it; the suffix also labels
// failures.
struct Layout
{
    RecursionPrecision precision;
    const char* suffix;
};
const Layout kLayouts[] = {{RecursionPrecision::Single, "single"}, {RecursionPrecision::Double, "double"}};

} // namespace

TEST(RecursionFiles, PvtwFixturesReadAndRewriteByteForByte)
{
    for (const Layout& l : kLayouts)
    {
        SCOPED_TRACE(l.suffix);
        const std::string bytes = Fixture(std::string("pvtw-") + l.suffix + ".dat");
        // The file holds six values, two streams by three periods. Four more bytes for each make
        // the 24 bytes between 43 and 67.
        ASSERT_EQ(bytes.size(), l.precision == RecursionPrecision::Double ? 67u : 43u);
        CPvtwFile f;
        CString error;
        ASSERT_TRUE(ParsePvtwFile(bytes, "PVTW.DAT", l.precision, f, error)) << error.GetString();
        ASSERT_EQ(f.periods, (std::vector<char>{'A', 'B', 'C'}));
        ASSERT_EQ(f.streams, (std::vector<std::string>{"POL", "GS"}));
        // The second stream in the third period is element 1 * 3 + 2.
        EXPECT_EQ(f.values[5], 22.25);
        EXPECT_EQ(f.Value(1, 2), 22.25);
        EXPECT_EQ(f.Value(0, 0), 10.25);
        // Equal bytes show that the parser kept everything the writer needs, including what the
        // checks above don't look at.
        EXPECT_EQ(BuildPvtwFile(f, l.precision), bytes);
    }
}

TEST(RecursionFiles, RecursionFixturesReadAndRewriteByteForByte)
{
    for (const Layout& l : kLayouts)
    {
        SCOPED_TRACE(l.suffix);
        const std::string bytes = Fixture(std::string("recursion-") + l.suffix + ".fil");
        CRecursionFile f;
        CString error;
        ASSERT_TRUE(ParseRecursionFile(bytes, "Recursion.fil", l.precision, f, error)) << error.GetString();
        EXPECT_EQ(f.bounds, (std::array<std::int32_t, 5>{2, 2, 2, 3, 3}));
        ASSERT_EQ(f.ItemCount(), 3u);
        EXPECT_EQ(f.Find("RSPGPOL"), 1);
        EXPECT_EQ(f.Find("DPOLGS1", "GS1"), 2);
        // The first name alone is not enough: both names must match, or the result is -1.
        EXPECT_EQ(f.Find("DPOLGS1", "GS2"), -1);
        ASSERT_EQ(f.passes.size(), 3u);
        EXPECT_EQ(f.passes[1].objective, 1300.25);
        EXPECT_EQ(f.passes[1].status, 'I');
        EXPECT_EQ(f.passes[0].iterations, 12);
        EXPECT_EQ(f.passes[0].propertiesOut, 2);
        EXPECT_EQ(f.passes[0].distributionsOut, 1);
        EXPECT_EQ(f.columns, std::vector<char>{' '});
        // The first index is the column, of which there is one here, and the second is the item.
        EXPECT_EQ(f.Value(0, 1), 0.8125);
        EXPECT_EQ(BuildRecursionFile(f, l.precision), bytes);
    }
    // No pass: the column codes follow the second names directly.
    const std::string bytes = Fixture("recursion-nopass.fil");
    CRecursionFile f;
    CString error;
    ASSERT_TRUE(ParseRecursionFile(bytes, "Recursion.fil", RecursionPrecision::Single, f, error));
    EXPECT_TRUE(f.passes.empty());
    EXPECT_EQ(f.Value(0, 2), 0.375);
    EXPECT_EQ(BuildRecursionFile(f, RecursionPrecision::Single), bytes);
}

// Each case overwrites one count in a sound file and looks for a fragment of the message, so the
// wording around the fragment may change.
TEST(RecursionFiles, DamagedCountsAreRefusedWithTheBytePosition)
{
    const std::string good = Fixture("recursion-single.fil");
    struct Damage
    {
        const char* what;
        std::size_t at; // byte of the int32 replaced
        std::int32_t value;
        const char* expected;
    };
    // The item, column and pass counts are the int32 values at bytes 20, 24 and 28. The large ones
    // must be refused by comparing them with the bytes that are left, as 0x7fffffff columns could
    // not be read or allocated first.
    const Damage damages[] = {
        {"negative item count", 20, -1, "negative item count (-1) at byte 20"},
        {"items past the end", 20, 1000000, "ends inside the first names"},
        {"huge column count", 24, 0x7fffffff, "ends inside the column codes"},
        {"passes past the end", 28, 500, "ends inside the pass"},
    };
    for (const Damage& d : damages)
    {
        SCOPED_TRACE(d.what);
        // A fresh copy for each case, so that damage doesn't add up.
        std::string bytes = good;
        std::string v;
        formats::AppendInt32LE(v, d.value);
        // Four bytes replace four, so the file's length and the places of the other fields stay as
        // they were.
        bytes.replace(d.at, 4, v);
        CRecursionFile f;
        CString error;
        EXPECT_FALSE(ParseRecursionFile(bytes, "Recursion.fil", RecursionPrecision::Single, f, error));
        EXPECT_NE(error.Find(d.expected), -1) << error.GetString();
        EXPECT_NE(error.Find("Recursion.fil"), -1);
    }
    CRecursionFile f;
    CString error;
    // Thirty bytes end in the middle of the pass count, which starts at byte 28.
    EXPECT_FALSE(ParseRecursionFile(good.substr(0, 30), "Recursion.fil", RecursionPrecision::Single, f, error));
    // The length has to fit the counts exactly: a single byte too many is refused as well.
    EXPECT_FALSE(ParseRecursionFile(good + "x", "Recursion.fil", RecursionPrecision::Single, f, error));
    EXPECT_NE(error.Find("after the last value"), -1) << error.GetString();
    // A single-precision file read as double does not fit its counts.
    CPvtwFile p;
    // Its 43 bytes fall short of the 67 that the same counts need in double precision.
    EXPECT_FALSE(ParsePvtwFile(Fixture("pvtw-single.dat"), "PVTW.DAT", RecursionPrecision::Double, p, error));
}

TEST(RecursionFiles, WrittenFilesReadBack)
{
    testsupport::TempFolder dir;
    CRecursionFile f;
    f.bounds = {1, 1, 1, 2, 2};
    f.firstNames = {"RSULPOL", "DPOLGS1"};
    f.secondNames = {"POL", "GS1"};
    f.passes = {{100.5, 'O', 4, 1, 0}};
    f.columns = {' '};
    // One value for each item and column, here two items by one column. Both numbers are exact in
    // binary, so plain equality will do.
    f.values = {1.25, 0.5};
    CString error;
    ASSERT_TRUE(WriteRecursionFile(dir.File("Recursion.fil").c_str(), f, RecursionPrecision::Double, error));
    CRecursionFile back;
    ASSERT_TRUE(ReadRecursionFile(dir.File("Recursion.fil").c_str(), RecursionPrecision::Double, back, error));
    EXPECT_EQ(back.firstNames, f.firstNames);
    EXPECT_EQ(back.values, f.values);
    EXPECT_EQ(back.passes[0].objective, 100.5);
    // A file that isn't there is reported by the return value, like a damaged one.
    EXPECT_FALSE(ReadRecursionFile(dir.File("missing.fil").c_str(), RecursionPrecision::Double, back, error));
}
