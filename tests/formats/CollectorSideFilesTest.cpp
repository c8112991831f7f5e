// The side files of the solution collector: TVPROP.DAT and proclim.dat read
// from fixtures written by Python (tests/data/formats/collector) and written
// back byte for byte; truncated and malformed files refused with the file and
// the byte or line; ParametricOverrides.dat read by character position and
// looked up by LP name, period and plant.
#include "formats/ParametricOverrideFile.h"
#include "formats/ProcLimFile.h"
#include "formats/TvPropFile.h"

#include "formats/FixedFields.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <iterator>

namespace
{

// QUOR_TEST_DATA_DIR has to expand to a string literal, since it is joined to the literal beside
// it. The closing slash lets Fixture append a bare file name.
const std::string kFixtures = QUOR_TEST_DATA_DIR "/formats/collector/";

// Reads the whole file in binary mode, so line ends and NUL bytes arrive unchanged. A file that
// cannot be opened gives an empty string rather than an error.
std::string Fixture(const std::string& name)
{
    std::ifstream in(kFixtures + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// as soon as this returns.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Find gives -1 for no match, so a part at position 0 counts as found.
bool Contains(const CString& text, const char* part)
{
    return text.Find(part) != -1;
}

} // namespace

TEST(TvPropFile, FixtureReadsAndRewritesByteForByte)
{
    const std::string bytes = Fixture("tvprop.dat");
    // Three records of 20 bytes each. The truncation test relies on the same layout, where record
    // 3 starts at byte 40.
    ASSERT_EQ(bytes.size(), 60u);
    std::vector<CTvPropRecord> r;
    CString error;
    ASSERT_TRUE(ParseTvPropFile(bytes, "TVPROP.DAT", r, error)) << error.GetString();
    ASSERT_EQ(r.size(), 3u);
    // Key() runs the record's names together without the padding of their fields.
    EXPECT_EQ(r[0].Key(), "VBALABCSCD1a");
    EXPECT_EQ(r[0].value, 0.5f);
    EXPECT_EQ(r[1].firstName, "CDUa");
    EXPECT_EQ(r[1].secondName, "");
    EXPECT_EQ(r[1].value, -1.25f);
    EXPECT_EQ(r[2].firstName, "LONGNAME");
    // 3e-5 has no exact binary form, so the f suffix is needed: the expected value must be rounded
    // to single precision just as the stored one is.
    EXPECT_EQ(r[2].value, 3e-5f);
    EXPECT_EQ(BuildTvPropFile(r), bytes);

    // Names ended by NUL bytes read the same.
    std::vector<CTvPropRecord> n;
    ASSERT_TRUE(ParseTvPropFile(Fixture("tvprop-nul.dat"), "TVPROP.DAT", n, error));
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].Key(), "VBALABCSCD1a");
    EXPECT_EQ(n[1].Key(), "CDUa");

    // Through the disk, and an empty file is no record at all.
    testsupport::TempFolder dir;
    ASSERT_TRUE(WriteTvPropFile(dir.File("TVPROP.DAT").c_str(), r, error));
    std::vector<CTvPropRecord> back;
    ASSERT_TRUE(ReadTvPropFile(dir.File("TVPROP.DAT").c_str(), back, error));
    EXPECT_EQ(BuildTvPropFile(back), bytes);
    WriteText(dir.File("empty.dat"), "");
    // back still holds the three records of the read before, so the check that follows also proves
    // that a read drops what the vector held.
    EXPECT_TRUE(ReadTvPropFile(dir.File("empty.dat").c_str(), back, error));
    EXPECT_TRUE(back.empty());
}

TEST(TvPropFile, TruncatedOrMissingFileIsRefused)
{
    const std::string bytes = Fixture("tvprop.dat");
    std::vector<CTvPropRecord> r;
    CString error;
    // Each cut leaves 41 to 59 of the 60 bytes, so record 3 is begun but not complete. A cut of 20
    // would leave two whole records and end on a record boundary.
    for (std::size_t cut : {1u, 4u, 19u})
    {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(ParseTvPropFile(bytes.substr(0, bytes.size() - cut), "TVPROP.DAT", r, error));
        EXPECT_TRUE(Contains(error, "TVPROP.DAT: the file ends inside record 3 (byte 40 of")) << error.GetString();
        // Records 1 and 2 are whole in the cut text, yet none is handed out: a refused file yields
        // no partial result.
        EXPECT_TRUE(r.empty());
    }
    testsupport::TempFolder dir;
    bool missing = false;
    // The folder is new and holds no such file. The optional last argument lets a caller tell an
    // absent file from a damaged one, as both return false.
    EXPECT_FALSE(ReadTvPropFile(dir.File("TVPROP.DAT").c_str(), r, error, &missing));
    EXPECT_TRUE(missing);
}

TEST(ProcLimFile, FixtureReadsAndRewritesByteForByte)
{
    const std::string text = Fixture("proclim.dat");
    std::vector<CProcLimEntry> e;
    CString error;
    ASSERT_TRUE(ParseProcLimText(text, "proclim.dat", e, error)) << error.GetString();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[0].IsMaximum());
    EXPECT_EQ(e[0].value, 250.0);
    EXPECT_FALSE(e[1].IsMaximum());
    EXPECT_EQ(e[1].CapacityName(), "CD1");
    EXPECT_EQ(e[1].PeriodName(), "");
    EXPECT_EQ(e[1].NodeLetter(false), "");
    // ZSULCD1aB: capacity CD1, period a, node B in a periodic model.
    EXPECT_EQ(e[2].CapacityName(), "CD1");
    EXPECT_EQ(e[2].PeriodName(), "a");
    EXPECT_EQ(e[2].NodeLetter(true), "B");
    // Without the periodic flag the node letter is the character right after the capacity, the
    // same one PeriodName() returns. With the flag it is the character after that, so ZSULCD1aB
    // gives "a" or "B".
    EXPECT_EQ(e[2].NodeLetter(false), "a");
    // The cast is needed because this decimal is not exact in binary: the float widened to double
    // differs from the nearest double, and a plain double literal would not compare equal.
    EXPECT_EQ(e[2].value, static_cast<double>(-1.23456e-4f)); // read in single precision
    EXPECT_EQ(BuildProcLimText(e), text);

    testsupport::TempFolder dir;
    ASSERT_TRUE(WriteProcLimFile(dir.File("proclim.dat").c_str(), e, error));
    std::vector<CProcLimEntry> back;
    ASSERT_TRUE(ReadProcLimFile(dir.File("proclim.dat").c_str(), back, error));
    EXPECT_EQ(BuildProcLimText(back), text);
    bool missing = false;
    EXPECT_FALSE(ReadProcLimFile(dir.File("none.dat").c_str(), back, error, &missing));
    EXPECT_TRUE(missing);
}

// Calls IsMaximum() on entries built in place, without the parser. "GLIM" shows that letters after
// the G do not matter, and an empty word counts as not a maximum.
TEST(ProcLimFile, BoundWordSelectsTheMaximumOnlyByAnUpperCaseG)
{
    const struct
    {
        const char* word;
        bool maximum;
    } cases[] = {{"G", true}, {"GLIM", true}, {"L", false}, {"g", false}, {"X", false}, {"", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.word);
        // The outer parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        EXPECT_EQ((CProcLimEntry{c.word, "ZLIMCD1", 1}.IsMaximum()), c.maximum);
    }
}

// A line must hold exactly three words, the last a number with a decimal point. The longest word
// allowed has 9 characters, as in ZLIMCD1aB; ZLIMCD1aBC has 10.
TEST(ProcLimFile, MalformedLinesAreRefusedWithFileAndLine)
{
    const struct
    {
        const char* what;
        const char* line;
        const char* expected;
    } cases[] = {
        {"two words", "G ZLIMCD1\n", "expected a row name"},
        {"four words", "G ZLIMCD1 1.0 2.0\n", "expected a row name"},
        {"value not a number", "G ZLIMCD1 1,5\n", "expected a row name"},
        {"word past 9 characters", "G ZLIMCD1aBC 1.0\n", "longer than 9"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<CProcLimEntry> e;
        CString error;
        EXPECT_FALSE(ParseProcLimText(std::string("L ZLIMCD1 2.0\n") + c.line, "proclim.dat", e, error));
        EXPECT_TRUE(Contains(error, "proclim.dat(2): ")) << error.GetString();
        EXPECT_TRUE(Contains(error, c.expected)) << error.GetString();
        EXPECT_TRUE(e.empty());
    }
}

TEST(ProcLimFile, ValuesReadWithAPointUnderADecimalCommaLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string that the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    // setlocale returns null and changes nothing when the locale is not installed. The test then
    // still runs, under the current locale.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    std::vector<CProcLimEntry> e;
    CString error;
    const bool ok = ParseProcLimText("G ZLIMCD1 1.5E+01\n", "proclim.dat", e, error);
    const std::string text = ok ? BuildProcLimText(e) : std::string();
    // The locale is restored before the first ASSERT, which returns from the test on failure and
    // would leave the changed locale to the tests that run after it.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(ok) << error.GetString();
    // Read by the rules of a decimal-comma locale, the number would end at the point and give 1.
    EXPECT_EQ(e[0].value, 15.0);
    EXPECT_EQ(text, "        G   ZLIMCD1  1.50000E+01\n");
    if (!switched)
        GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked under the current one";
}

TEST(ParametricOverrides, LinesAreReadByCharacterPosition)
{
    CParametricOverrides o;
    CString error;
    // The name fills the first 7 characters, a blank follows, and the value starts at the ninth.
    // That is why "PURC" is followed by four blanks. After the value come the codes, one blank
    // apart.
    ASSERT_TRUE(o.Parse("SELLABC 52.5 a * \n"
                        "\n"
                        "INVTGS1 1e2 * B MIN\n"
                        "PURC    7 b\n"
                        " *END   9 x\n"
                        "*ENDING\n"
                        "not read at all\n",
                        "ParametricOverrides.dat", error))
        << error.GetString();
    const auto& e = o.Entries();
    // Seven lines give five entries. "*ENDING" starts with "*END" and so stops the reading; the
    // line below it has a blank where its value should start and would otherwise be refused.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].name, "SELLABC");
    EXPECT_EQ(e[0].valueText, "52.5");
    EXPECT_EQ(e[0].value, 52.5);
    EXPECT_EQ(e[0].periodCode, "a");
    EXPECT_EQ(e[0].secondCode, "*");
    EXPECT_EQ(e[0].boundCode, "");
    // A blank line gives an empty entry.
    EXPECT_EQ(e[1].name, "");
    EXPECT_EQ(e[1].valueText, "");
    // The number comes from the text "1e2", so exponent notation is accepted.
    EXPECT_EQ(e[2].value, 100.0);
    EXPECT_EQ(e[2].boundCode, "MIN");
    // A short name keeps its padding; parts past the end are empty.
    EXPECT_EQ(e[3].name, "PURC   ");
    EXPECT_EQ(e[3].periodCode, "b");
    EXPECT_EQ(e[3].secondCode, "");
    // A blank before "*END" makes it a data line.
    EXPECT_EQ(e[4].name, " *END  ");
    EXPECT_EQ(e[4].periodCode, "x");
}

TEST(ParametricOverrides, EndMarkerAndEmptyFileGiveNoEntry)
{
    CParametricOverrides o;
    CString error;
    // The line after the marker is well formed, so only the marker can keep it out of the list.
    EXPECT_TRUE(o.Parse("*END\nSELLABC 1 a *\n", "ParametricOverrides.dat", error));
    EXPECT_TRUE(o.Entries().empty());
    EXPECT_TRUE(o.Parse("", "ParametricOverrides.dat", error));
    EXPECT_TRUE(o.Entries().empty());
}

// The value must start right at its position, be a number of at most 15 characters and have a
// blank after it. "SELLABC 52.5" therefore fails although its number is good, and
// 1234567890.1234567 fails with 18 characters.
TEST(ParametricOverrides, MalformedLineIsRefusedWithFileAndLineAndLeavesNoEntry)
{
    const struct
    {
        const char* what;
        const char* line;
    } cases[] = {
        {"no blank after the value", "SELLABC 52.5"},
        {"too short for a value", "SELLABC"},
        {"leading blank in the value", "SELLABC  52.5 a *"},
        {"value not a number", "SELLABC 5x2 a *"},
        {"value past 15 characters", "SELLABC 1234567890.1234567 a *"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CParametricOverrides o;
        CString error;
        EXPECT_FALSE(o.Parse(std::string("SELLABC 1 a *\n") + c.line + "\n", "ParametricOverrides.dat", error));
        EXPECT_TRUE(Contains(error, "ParametricOverrides.dat(2): ")) << error.GetString();
        EXPECT_TRUE(o.Entries().empty());
    }
}

// One object goes through all the reads, so an entry left over from an earlier file would show up
// in a later check.
TEST(ParametricOverrides, EveryReadStartsFromEmptyLists)
{
    testsupport::TempFolder dir;
    WriteText(dir.File("first.dat"), "SELLABC 1 a *\nSELLDEF 2 a *\n");
    WriteText(dir.File("second.dat"), "PURCABC 3 a *\r\n");
    WriteText(dir.File("bad.dat"), "PURCABC\n");
    CParametricOverrides o;
    CString error;
    ASSERT_TRUE(o.Read(dir.File("first.dat").c_str(), error));
    ASSERT_TRUE(o.Read(dir.File("second.dat").c_str(), error));
    ASSERT_EQ(o.Entries().size(), 1u);
    EXPECT_EQ(o.Entries()[0].name, "PURCABC");
    EXPECT_EQ(o.Entries()[0].secondCode, "*"); // the line end is not part of a code
    EXPECT_FALSE(o.Read(dir.File("bad.dat").c_str(), error));
    EXPECT_TRUE(Contains(error, "bad.dat(1): ")) << error.GetString();
    EXPECT_TRUE(o.Entries().empty());
    // Fills the lists again, so that the empty list after the next read is the work of the missing
    // file and not of the refused one before it.
    ASSERT_TRUE(o.Read(dir.File("first.dat").c_str(), error));
    bool missing = false;
    EXPECT_FALSE(o.Read(dir.File("none.dat").c_str(), error, &missing));
    EXPECT_TRUE(missing);
    EXPECT_TRUE(o.Entries().empty());
}

TEST(ParametricOverrides, FindTakesTheFirstMatchingEntry)
{
    CParametricOverrides o;
    CString error;
    ASSERT_TRUE(o.Parse("SELLABC 10 a A\n"
                        "SELLABC 11 a *\n"
                        "SELLABC 12 * *\n"
                        "SELLABC 13 * A\n"
                        "INVTGS1 20 a A MAX\n"
                        "INVTGS1 21 a A MIN\n",
                        "ParametricOverrides.dat", error))
        << error.GetString();
    const struct
    {
        const char* lp;
        const char* period;
        const char* model;
        const char* kind;
        // 1e30 serves as the mark for "not found" and must differ from the value of every entry
        // above.
        double expected; // 1e30: no override
    } cases[] = {
        {"SELLABC", "a", "A", "", 10},    {"SELLABC", "a", "", "", 11}, // "*" plant only for the model without a code
        {"SELLABC", ".", "", "", 12},                                   // "*" period only for the "." period
        {"SELLABC", ".", "A", "", 13},    {"SELLABC", "b", "A", "", 1e30},
        {"SELLABC", "a", "B", "", 1e30},  {"sellabc", "a", "A", "", 1e30}, // case-sensitive
        {"INVTGS1", "a", "A", "MIN", 21},                                  // inventories match on the bound too
        {"INVTGS1", "a", "A", "MAX", 20}, {"INVTGS1", "a", "A", "", 1e30},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.lp) + " " + c.period + " " + c.model + " " + c.kind);
        // Starting from the mark shows that Find leaves the caller's value alone when nothing
        // matches.
        double v = 1e30;
        EXPECT_EQ(o.Find(c.lp, c.period, c.model, c.kind, v), c.expected != 1e30);
        EXPECT_EQ(v, c.expected);
    }
}
