/*
 * Tests reading and writing of matrix files in MPS and NEXF form, together with the record classes
 * they fill. Input is text in memory or a file in a TempFolder; it is read into a CMpsFile and
 * checked by name, order and value. Some tests write the result and read it back, which ties the
 * writer's layout to the reader. Order matters in these checks: the MPS reader sorts rows,
 * columns, right-hand sides and bounds, while the NEXF reader leaves bounds in file order.
 */
#include "formats/MpsFileIo.h"

#include "formats/NlpFile.h"
#include "formats/NonLin.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <fstream>

namespace
{

// Binary mode keeps the line ends as given. The stream is a temporary, so the file is closed at
// the end of the statement and complete when a reader opens it.
void WriteText(const CString& path, const std::string& text)
{
    std::ofstream(path.GetString(), std::ios::binary) << text;
}

// Also binary, so that the layout test compares the exact bytes written.
std::string ReadText(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Takes the position after sorting, which is not the column's m_nIndex.
const CMpsCol* Col(const CMpsFile& m, int i)
{
    return m.m_Cols[i];
}

} // namespace

TEST(MpsFileIo, NumberFormat)
{
    // The mantissa lies between 0.1 and 1 with six digits, so 2.5 becomes 0.25 times 10. A
    // negative number gives up its leading zero for the sign and keeps the width at 12 characters;
    // a three-digit exponent widens it to 13. 0.999999 comes out as 0.100000E+01, so even a
    // six-digit value may not survive being written.
    const std::pair<double, const char*> cases[] = {
        {2.5, "0.250000E+01"},      {-2.5, "-.250000E+01"},      {0.0, "0.000000E+00"},      {1e-7, "0.100000E-06"},
        {0.999999, "0.100000E+01"}, {-1.000001, "-.100000E+01"}, {123456.7, "0.123457E+06"}, {1e200, "0.100000E+201"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatNexfValue(value), text) << value;
}

TEST(MpsFileIo, ReaderKeepsFirstPairAndSortsByName)
{
    // Rows are numbered in file order: OBJFN 0, ROWB 1, ROWA 2, AAA 3; the comment line takes no
    // number. ENDATA does not stop the reader, so the ROWS section behind it still adds AAA.
    const std::string text = "    BEFORE    ROW1  1.0\n" // before any section: ignored
                             "NAME          TEST\n"
                             "    XXX       YYY   2.0\n" // records after NAME: ignored
                             "ROWS\n"
                             " N  OBJFN\n"
                             " L  ROWB\n"
                             "* a comment line changes nothing\n"
                             " G  ROWA\n"
                             "COLUMNS\n"
                             "    MARKER                 'MARKER'                 'INTORG'\n"
                             "    COLZ      OBJFN     0.100000E+01   ROWA  5.0\n"
                             "    COLZ      ROWB      0\n"
                             "    COLA      ROWA      -.250000E+01\n"
                             "    COLZ      ROWA      3.5\n" // not adjacent: a second COLZ
                             "RHS\n"
                             "    RHS1      ROWB      4\n"
                             "    RHS1      ROWA      1\n"
                             "RANGES\n"
                             "    BND1      ROWB      2\n"
                             "BOUNDS\n"
                             " UP BND1      COLZ      10\n"
                             " LO BND1      COLA      1\n"
                             " UP BND1      COLA      8\n"
                             " FR BND1      COLB\n"
                             "OBJSENSE\n"
                             "    MAX\n"
                             "ENDATA\n"
                             "ROWS\n"
                             " E  AAA\n";
    CMpsFile m;
    CString err;
    std::vector<CString> notes;
    ASSERT_TRUE(ParseMpsText(text, "m.mps", m, err, &notes)) << err.GetString();
    EXPECT_EQ(m.m_strFileName, CString("m.mps"));
    ASSERT_EQ(m.m_Rows.GetSize(), 4);
    // By name the order is AAA, OBJFN, ROWA, ROWB, while m_nIndex still tells that AAA was read
    // last.
    EXPECT_EQ(m.m_Rows[0]->m_strName, CString("AAA"));
    EXPECT_EQ(m.m_Rows[0]->m_nIndex, 3);
    EXPECT_EQ(m.m_Rows[1]->m_strName, CString("OBJFN"));
    EXPECT_EQ(m.m_Rows[3]->m_cType, 'L');

    // Four data records give three columns: the two adjacent COLZ records share one, the later
    // COLZ record starts another, and the marker record makes none.
    ASSERT_EQ(m.m_Cols.GetSize(), 3);
    EXPECT_EQ(Col(m, 0)->m_strName, CString("COLA"));
    EXPECT_EQ(Col(m, 0)->m_Values[0]->m_dValue, -2.5);
    // Both COLZ columns have the same name, so the test does not rely on their order after
    // sorting; m_nIndex 0 picks the one read first.
    const CMpsCol* first = Col(m, 1)->m_nIndex == 0 ? Col(m, 1) : Col(m, 2);
    ASSERT_EQ(first->m_Values.GetSize(), 2); // the second pair of the first record is dropped
    EXPECT_EQ(first->m_Values[0]->m_strName, CString("OBJFN"));
    EXPECT_EQ(first->m_Values[0]->m_dValue, 1.0);
    EXPECT_EQ(first->m_Values[1]->m_strName, CString("ROWB"));
    EXPECT_EQ(first->m_Values[1]->m_nIndex, 1);
    EXPECT_NE(first->FindValue("ROWB"), nullptr); // the explicit zero is kept
    // ROWA 5.0 was the dropped second pair, and ROWA 3.5 belongs to the other COLZ.
    EXPECT_EQ(first->FindValue("ROWA"), nullptr);

    ASSERT_EQ(m.m_Rhs.GetSize(), 2);
    EXPECT_EQ(m.m_Rhs[0]->m_strName, CString("ROWA"));
    // This index counts right-hand sides, not rows: ROWA is the second RHS record (1) but the
    // third row (2).
    EXPECT_EQ(m.m_Rhs[0]->m_nIndex, 1);
    ASSERT_EQ(m.m_Bounds.GetSize(), 4);
    // Bounds sort by type first and by column within a type. UP COLA therefore precedes UP COLZ
    // although it was read later, and FR COLB comes last despite its name.
    const std::pair<int, const char*> bounds[] = {
        {MPSBOUND_LO, "COLA"}, {MPSBOUND_UP, "COLA"}, {MPSBOUND_UP, "COLZ"}, {MPSBOUND_FR, "COLB"}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m.m_Bounds[i]->m_nType, bounds[i].first);
        EXPECT_EQ(m.m_Bounds[i]->m_strColumn, CString(bounds[i].second));
    }
    // An unknown section is skipped with a note and is no error. The stray records before ROWS
    // leave no note, and the line number counts comment lines too.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].Find("m.mps(25): section \"OBJSENSE\""), 0) << notes[0].GetString();

    CMpsFile empty;
    // Empty text is accepted as a file without rows or columns.
    ASSERT_TRUE(ParseMpsText("", "e.mps", empty, err));
    EXPECT_EQ(empty.m_Rows.GetSize() + empty.m_Cols.GetSize(), 0);
}

TEST(MpsFileIo, DamagedRecordsNameFileAndLine)
{
    const std::pair<std::string, const char*> cases[] = {
        {"ROWS\n N\n", "m.mps(2): record has too few fields"},
        {"COLUMNS\n    C1  R1\n", "m.mps(2): record has too few fields"},
        {"COLUMNS\n    C1  R1  1.5x\n", "m.mps(2): value \"1.5x\" is not a number"},
        {"RHS\n    RHS1 R1 abc\n", "m.mps(2): value \"abc\" is not a number"},
        {"BOUNDS\n XX BND1 C1 0\n", "m.mps(2): unknown bound type \"XX\""},
        {"BOUNDS\n mi BND1 C1 0\n", "m.mps(2): unknown bound type \"mi\""},
        {"BOUNDS\n UP BND1 C1\n", "m.mps(2): record has too few fields"},
        {"ROWS\n N " + std::string(256, 'A') + "\n", "m.mps(2): a field is longer than 255 characters"},
    };
    for (const auto& [text, message] : cases)
    {
        CMpsFile m;
        CString err;
        EXPECT_FALSE(ParseMpsText(text, "m.mps", m, err));
        EXPECT_EQ(err.Find(message), 0) << err.GetString();
    }
    CMpsFile m;
    CString err;
    EXPECT_FALSE(ReadMpsFile("/nonexistent/m.mps", m, err));
    // The name is set even when the file cannot be opened.
    EXPECT_EQ(m.m_strFileName, CString("/nonexistent/m.mps"));
}

TEST(MpsFileIo, EveryStandardBoundTypeIsReadWithItsMeaning)
{
    // Types that need no value may leave it out; the others must give it.
    const std::string text = "ROWS\n N  OBJFN\nCOLUMNS\n    X  OBJFN  1\nBOUNDS\n"
                             " UP BND1 XUP 4\n LO BND1 XLO -2\n FX BND1 XFX 3\n FR BND1 XFR\n MI BND1 XMI\n"
                             " PL BND1 XPL\n BV BND1 XBV\n LI BND1 XLI 1\n UI BND1 XUI 9\n SC BND1 XSC 5\n"
                             " MI BND1 XM2 0\n";
    // Paired by column name, because reading sorts the bounds by type. None of these columns is
    // declared under COLUMNS, so the test also shows that the reader accepts bounds on unknown
    // columns.
    const std::pair<const char*, int> expected[] = {{"XUP", MPSBOUND_UP}, {"XLO", MPSBOUND_LO}, {"XFX", MPSBOUND_FX},
                                                    {"XFR", MPSBOUND_FR}, {"XMI", MPSBOUND_MI}, {"XPL", MPSBOUND_PL},
                                                    {"XBV", MPSBOUND_BV}, {"XLI", MPSBOUND_LI}, {"XUI", MPSBOUND_UI},
                                                    {"XSC", MPSBOUND_SC}, {"XM2", MPSBOUND_MI}};
    CMpsFile m;
    CString err;
    ASSERT_TRUE(ParseMpsText(text, "b.mps", m, err)) << err.GetString();
    ASSERT_EQ(m.m_Bounds.GetSize(), 11);
    // Returns the first match, which is enough as long as a column has one bound in the test text;
    // -1 means the column has none.
    auto typeOf = [](const CMpsFile& f, const char* column)
    {
        for (int i = 0; i < f.m_Bounds.GetSize(); ++i)
            if (f.m_Bounds[i]->m_strColumn == column)
                return f.m_Bounds[i]->m_nType;
        return -1;
    };
    for (const auto& [column, type] : expected)
        EXPECT_EQ(typeOf(m, column), type) << column;

    // Written back they keep their type text, and read again their meaning.
    const std::string written = FormatMpsText(m, "b");
    EXPECT_NE(written.find(" MI BND1      XMI"), std::string::npos) << written;
    EXPECT_NE(written.find(" PL BND1      XPL"), std::string::npos) << written;
    CMpsFile back;
    ASSERT_TRUE(ParseMpsText(written, "b2.mps", back, err)) << err.GetString();
    for (const auto& [column, type] : expected)
        EXPECT_EQ(typeOf(back, column), type) << column;

    // The NEXF reader takes the same types.
    CMpsFile nexf;
    testsupport::TempFolder dir;
    // One bound leaves its value out and the other gives 0, and both forms must be accepted. Y
    // appears in no XLINEAR record, yet its bound is kept.
    WriteText(dir.File("b.nexf"), "XLINEAR\n N  OBJFN  1.0  X\nBOUNDS\n MI BND1 X\n PL BND1 Y 0\n");
    ASSERT_TRUE(ReadNexfFile(dir.File("b.nexf"), nexf, "", err)) << err.GetString();
    ASSERT_EQ(nexf.m_Bounds.GetSize(), 2);
    EXPECT_EQ(typeOf(nexf, "X"), MPSBOUND_MI);
    EXPECT_EQ(typeOf(nexf, "Y"), MPSBOUND_PL);
}

// The columns between the integer markers are the matrix's integer columns;
// a discrete nonlinear run gives them (and the binary and semi-continuous
// ones) the NEXF's bounds, a relaxed one relaxes them as the LP solvers do.
TEST(MpsFileIo, IntegerMarkersAndTheNexfBoundsOfDiscreteColumns)
{
    const std::string text = "ROWS\n N  OBJFN\nCOLUMNS\n"
                             "    X         OBJFN     1\n"
                             "    MARKER                 'MARKER'                 'INTORG'\n"
                             "    I1        OBJFN     1\n"
                             "    I2        OBJFN     1\n"
                             "    MARKER                 'MARKER'                 'INTEND'\n"
                             "    B         OBJFN     1\n"
                             "    S         OBJFN     1\n"
                             "    Y         OBJFN     1\n"
                             "BOUNDS\n UP BND1 I1 10\n BV BND1 B\n LO BND1 S 2\n SC BND1 S 8\n UP BND1 X 5\n";
    CMpsFile m;
    CString err;
    ASSERT_TRUE(ParseMpsText(text, "i.mps", m, err)) << err.GetString();
    // Keyed by name, so the sorted order of the columns does not matter. Comparing the whole map
    // also shows that the two MARKER records made no columns.
    std::map<std::string, bool> integer;
    for (int i = 0; i < m.m_Cols.GetSize(); ++i)
        integer[m.m_Cols[i]->m_strName.str()] = m.m_Cols[i]->m_bInteger;
    EXPECT_EQ(integer, (std::map<std::string, bool>{
                           {"B", false}, {"I1", true}, {"I2", true}, {"S", false}, {"X", false}, {"Y", false}}));

    // Parses the text again for each case, because PrepareNexfBounds changes the bounds in place.
    // A bound becomes text such as "UI I1 10". The set makes the check independent of order but
    // would hide a duplicate, and the cast to int suits whole values only.
    auto bounds = [&](bool discrete, bool integerBounds)
    {
        CMpsFile copy;
        CString error;
        EXPECT_TRUE(ParseMpsText(text, "i.mps", copy, error));
        PrepareNexfBounds(copy, discrete, integerBounds);
        std::set<std::string> out;
        for (int i = 0; i < copy.m_Bounds.GetSize(); ++i)
        {
            const CMpsBound& b = *copy.m_Bounds[i];
            out.insert(std::string(MpsBoundTypeText(b.m_nType)) + " " + b.m_strColumn.str() + " " +
                       std::to_string(static_cast<int>(b.m_dValue)));
        }
        return out;
    };
    // In the first case I1 turns from UP 10 into LI 0 with UI 10, and I2, which had no bound, gets
    // LI 0 alone. S had LO 2 and SC 8 and becomes UP 8 with SC 2, so its SC bound now carries the
    // minimum. In the relaxed case LO 2 disappears, and integerBounds adds no LI or UI although it
    // is true. X keeps its bound throughout.
    const struct
    {
        bool discrete, integerBounds;
        std::set<std::string> expected;
    } cases[] = {
        {true, true, {"LI I1 0", "UI I1 10", "LI I2 0", "BV B 0", "UP S 8", "SC S 2", "UP X 5"}},
        // A plant of a global model: the global file gives its integers.
        {true, false, {"UP I1 10", "BV B 0", "UP S 8", "SC S 2", "UP X 5"}},
        // Relaxed: binary in [0, 1], semi-continuous in [0, its maximum].
        {false, true, {"UP I1 10", "UP B 1", "UP S 8", "UP X 5"}},
    };
    for (const auto& c : cases)
    {
        // Names a failing case by its two flags, for example 10 for discrete without integer
        // bounds.
        SCOPED_TRACE(std::to_string(c.discrete) + std::to_string(c.integerBounds));
        EXPECT_EQ(bounds(c.discrete, c.integerBounds), c.expected);
    }
}

TEST(MpsFileIo, WriterLayoutAndReadBack)
{
    CMpsFile m;
    m.m_Rows.Add(new CMpsRow("OBJFN", 'N', 0));
    m.m_Rows.Add(new CMpsRow("ROW1", 'L', 1));
    // The constructors take the name, then the value, then the type where there is one, and the
    // index last.
    auto* c = new CMpsCol("COLUMN1", 0);
    c->m_Values.Add(new CMpsRowVal("OBJFN", 0.999999, 0));
    c->m_Values.Add(new CMpsRowVal("ROW1", 0.1, 1));
    m.m_Cols.Add(c);
    m.m_Rhs.Add(new CMpsRowVal("ROW1", -2.5, 0));
    m.m_Bounds.Add(new CMpsBound("COLUMN1", 4, MPSBOUND_UP, 0));
    testsupport::TempFolder dir;
    CString err;
    ASSERT_TRUE(WriteNexfAsMps(dir.File("NexfToMps.mps"), m, err)) << err.GetString();
    // COLUMN1 has two values and takes two records. One pair per record is required for the
    // read-back below, since the reader drops a second pair. The RANGES header is written even
    // with nothing under it.
    EXPECT_EQ(ReadText(dir.File("NexfToMps.mps")), "NAME          NexfToMps\n"
                                                   "ROWS\n"
                                                   " N  OBJFN    \n"
                                                   " L  ROW1     \n"
                                                   "COLUMNS\n"
                                                   "    COLUMN1   OBJFN     0.100000E+01\n"
                                                   "    COLUMN1   ROW1      0.100000E+00\n"
                                                   "RHS\n"
                                                   "    RHS1      ROW1      -.250000E+01\n"
                                                   "RANGES\n"
                                                   "BOUNDS\n"
                                                   " UP BND1      COLUMN1   0.400000E+01\n"
                                                   "ENDATA\n");
    CMpsFile back;
    ASSERT_TRUE(ReadMpsFile(dir.File("NexfToMps.mps"), back, err)) << err.GetString();
    // 0.999999 was written as 0.100000E+01, so reading back gives 1.0 and not the value that was
    // stored.
    EXPECT_EQ(back.m_Cols[0]->m_Values[0]->m_dValue, 1.0);
    EXPECT_EQ(back.m_Rhs[0]->m_dValue, -2.5);
    EXPECT_EQ(back.m_Bounds[0]->m_dValue, 4.0);
}

TEST(MpsFileIo, CoefficientsAreWrittenAtSinglePrecision)
{
    // 1.234565 rounds down to six digits as a double but up as the nearest
    // float (1.2345650196...); the right-hand side keeps double precision.
    CMpsFile m;
    m.m_Rows.Add(new CMpsRow("ROW1", 'L', 0));
    auto* c = new CMpsCol("C", 0);
    c->m_Values.Add(new CMpsRowVal("ROW1", 1.234565, 0));
    m.m_Cols.Add(c);
    m.m_Rhs.Add(new CMpsRowVal("ROW1", 1.234565, 0));
    const std::string text = FormatMpsText(m);
    // One number gives two texts, ending in 7 as a coefficient and in 6 as a right-hand side.
    // Sending both through the same conversion would break one of these checks.
    EXPECT_NE(text.find("    C         ROW1      0.123457E+01\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    RHS1      ROW1      0.123456E+01\n"), std::string::npos) << text;
}

TEST(MpsFileIo, NexfConversion)
{
    testsupport::TempFolder dir;
    // The factors get their values from sections further down, VARA from INITIAL and QFAC from its
    // FX bound, so the products cannot be final while XLINEAR is still being read.
    const std::string nexf = "NAME          model\n"
                             "XLINEAR\n"
                             " E  ROWB     2.0  COLX  VARA  QFAC\n" // 2 x 3 (initial) x 4 (FX bound of a Q column)
                             " E  ROWB     1.0  COLY  NOVAL\n"      // a factor without a value: unchanged
                             " L  QLONGNAME1  1.0  COLQ\n"          // a 10-character Q row: left out
                             " L  QSHORTNM   1.0  COLX\n"           // 9 characters: kept
                             " E  SOFTBND1   1.0  COLX\n"
                             "$ a comment line changes nothing\n"
                             " E  ROWA     0.1  COLY\n"
                             " E  ROWA     0.2  COLY\n" // same row and column: added
                             " E  ROWA     1.0  SOFTBNDC\n"
                             " E  ROWB     5.0  COLZ  VARB\n" // ROWB again, not adjacent: merged
                             "RHS\n"
                             "    RHS1     QLONGNAME1   7\n"
                             "    RHS1     ROWA   3\n"
                             "RANGES\n"
                             "    BND1     ROWA   1\n"
                             "BOUNDS\n"
                             " UP BND1     COLY   9\n"
                             " FX BND1     QFAC   4\n"
                             " FX BND1     NOVAL  6\n"
                             " LO BND1     COLX   1\n"
                             "INITIAL\n"
                             "    VARA  3\n"
                             "    VARB  1\n"
                             "NONLINEAR\n"
                             " anything here is not read\n"
                             "ENDATA\n";
    WriteText(dir.File("nexf.mps"), nexf);
    // The two header lines and the comment are passed over. VARB 2 replaces the 1 from INITIAL,
    // VARA is not listed and keeps 3, and UNKNOWN matches nothing without causing an error.
    WriteText(dir.File("init.dat"), "header 1\nheader 2\n* comment\nVARB 2\nUNKNOWN 5\n");
    CMpsFile m;
    CString err;
    ASSERT_TRUE(ReadNexfFile(dir.File("nexf.mps"), m, dir.File("init.dat"), err)) << err.GetString();

    // QLONGNAME1 and SOFTBND1 are left out, and ROWB counts once although its records are not
    // adjacent.
    ASSERT_EQ(m.m_Rows.GetSize(), 3);
    EXPECT_EQ(m.m_Rows[0]->m_strName, CString("QSHORTNM"));
    EXPECT_EQ(m.m_Rows[1]->m_strName, CString("ROWA"));
    EXPECT_EQ(m.m_Rows[2]->m_strName, CString("ROWB"));
    ASSERT_EQ(m.m_Cols.GetSize(), 4); // COLQ stays although its only row is left out
    const char* names[] = {"COLQ", "COLX", "COLY", "COLZ"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.m_Cols[i]->m_strName, CString(names[i]));
    EXPECT_EQ(m.m_Cols[0]->m_Values.GetSize(), 0);
    EXPECT_EQ(m.m_Cols[1]->FindValue("ROWB")->m_dValue, 24.0);
    // NOVAL has an FX bound of 6, but a fixed bound serves as a factor only for a Q column, so the
    // coefficient stays 1.0.
    EXPECT_EQ(m.m_Cols[2]->FindValue("ROWB")->m_dValue, 1.0);
    // The first value passes through float and the second is added as a double, so the expected
    // sum is built the same way; plain 0.1 + 0.2 would not compare equal.
    EXPECT_EQ(m.m_Cols[2]->FindValue("ROWA")->m_dValue, static_cast<double>(0.1f) + 0.2);
    EXPECT_EQ(m.m_Cols[3]->FindValue("ROWB")->m_dValue, 10.0); // initial 1 replaced by 2
    // COLX had a coefficient in this row, which goes when the row is left out.
    EXPECT_EQ(m.m_Cols[1]->FindValue("SOFTBND1"), nullptr);

    ASSERT_EQ(m.m_Rhs.GetSize(), 1);
    // The right-hand side of QLONGNAME1 goes with its row as well.
    EXPECT_EQ(m.m_Rhs[0]->m_strName, CString("ROWA"));
    EXPECT_EQ(m.m_Ranges.GetSize(), 1);
    ASSERT_EQ(m.m_Bounds.GetSize(), 3); // file order, the Q bound left out
    EXPECT_EQ(m.m_Bounds[0]->m_strColumn, CString("COLY"));
    EXPECT_EQ(m.m_Bounds[1]->m_strColumn, CString("NOVAL"));
    EXPECT_EQ(m.m_Bounds[2]->m_strColumn, CString("COLX"));

    CMpsFile untouched;
    EXPECT_FALSE(ReadNexfFile(dir.File("missing.mps"), untouched, "", err));
    WriteText(dir.File("bad.mps"), "XLINEAR\n E  ROWA  x1  COLY\n");
    EXPECT_FALSE(ReadNexfFile(dir.File("bad.mps"), untouched, "", err));
    EXPECT_NE(err.Find("bad.mps(2): coefficient \"x1\" is not a number"), -1) << err.GetString();
    // The damaged record names ROWA, but the failed read leaves no row behind.
    EXPECT_EQ(untouched.m_Rows.GetSize(), 0);
}

TEST(MpsRecords, OrderingAndDefaults)
{
    CRecordArray<CMpsBound> b;
    b.Add(new CMpsBound("B", 1, MPSBOUND_UP, 0));
    b.Add(new CMpsBound("A", 2, MPSBOUND_UP, 1));
    b.Add(new CMpsBound("Z", 3, MPSBOUND_LO, 2));
    b.Sort();
    // Type outranks name in the order, so the LO bound on Z comes before the UP bound on A.
    EXPECT_EQ(b[0]->m_strColumn, CString("Z"));
    EXPECT_EQ(b[1]->m_strColumn, CString("A"));
    // Value and index take no part in the comparison: 9 against 2 and 0 against 1 still compare
    // equal.
    EXPECT_EQ(CMpsBound::Compare(CMpsBound("A", 9, 2, 0), *b[1]), 0);
    // The search needs the array sorted first, as done above. It uses the same key as the sort, so
    // column B is found with type UP but not with LO.
    EXPECT_NE(b.BinarySearch(CMpsBound("B", 0, MPSBOUND_UP, 0)), nullptr);
    EXPECT_EQ(b.BinarySearch(CMpsBound("B", 0, MPSBOUND_LO, 0)), nullptr);

    CRecordArray<CMpsRow> rows;
    rows.Add(new CMpsRow("abc", 'E', 0));
    rows.Add(new CMpsRow("ABC", 'E', 1));
    rows.Sort();
    // Names compare with their case, and capitals come before small letters.
    EXPECT_EQ(rows[0]->m_strName, CString("ABC"));
    rows.DeleteAt(0);
    EXPECT_EQ(rows.GetSize(), 1);

    CNLPCol c("X");
    // Both bounds start at 1e30, the lower one included, so code that expects -1e30 there would
    // misread a new column.
    EXPECT_EQ(c.m_dLower, 1e30);
    EXPECT_EQ(c.m_dUpper, 1e30);
    EXPECT_FALSE(c.m_bHasInitial);
    // A new column has the initial value 0 as well, so m_bHasInitial must be asked to tell a given
    // 0 from none.
    EXPECT_EQ(c.m_dInitial, 0);

    CZeqaEqNonLin z("EQ1");
    // Called through the base class, so the check depends on the derived type's name being
    // returned there.
    const CNonLin& n = z;
    EXPECT_STREQ(n.GetNonLinearityTypeName(), "ZEQA");
    EXPECT_TRUE(z.m_bCreatesRow);
    // No check follows: this covers filling both row lists and then destroying the file object
    // with records in them.
    CNLPFile f;
    f.m_NlpRows.Add(new CNLPRow("R"));
    f.m_Rows.Add(new CMpsRow("R", 'E', 0));
}
