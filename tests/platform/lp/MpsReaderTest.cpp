/*
 * Feeds short MPS texts, mostly held in memory, to the reader and checks the parsed model, the LP
 * built from it, and the message given for bad input. Two helpers carry most tests: one returns
 * success or failure for texts meant to be refused, the other builds on it, reports a failure
 * itself and hands back the model. The last two tests also go through real paths, a regular file
 * and a named pipe, and compare the result with what the same bytes should give. Expected row and
 * column numbers count from zero in file order, with the objective row included.
 */
#include "platform/lp/MpsReader.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace lp;

namespace
{

// The fixed name "t.mps" stands in for a path, so messages can be compared as "t.mps(6): ...",
// with the number counting lines of the text from 1.
bool ReadText(const std::string& text, MpsModel& m, std::string& err, MpsReadOptions o = {})
{
    return MpsReader(o).ReadText(text, "t.mps", m, err);
}

// Uses EXPECT_TRUE because gtest's ASSERT macros need a function returning void. After a failed
// read the caller therefore goes on with whatever the model holds, which is why tests assert sizes
// before indexing.
MpsModel MustRead(const std::string& text, MpsReadOptions o = {})
{
    MpsModel m;
    std::string err;
    EXPECT_TRUE(ReadText(text, m, err, o)) << err;
    return m;
}

// Ten entries in three columns. X1 comes back after X3 with a SPARE entry, so a reader that just
// appends entries in file order would put it in the wrong column. COST and SPARE are both N rows:
// the first becomes the objective, the second stays a free row.
const char* const kSmall = "NAME          SMALL\n"
                           "ROWS\n"
                           " N  COST\n"
                           " L  LIM1\n"
                           " G  LIM2\n"
                           " E  MYEQN\n"
                           " N  SPARE\n"
                           "COLUMNS\n"
                           "    X1        COST         1.0   LIM1         1.0\n"
                           "    X1        LIM2         1.0\n"
                           "    X2        COST         2.0   LIM1         1.0\n"
                           "    X2        MYEQN       -1.0\n"
                           "    X3        COST        -1.0   MYEQN        1.0\n"
                           "    X3        SPARE        0.0\n"
                           "    X1        SPARE        7.0\n"
                           "RHS\n"
                           "    RHS       COST        -3.5\n"
                           "    RHS       LIM1         4.0   LIM2         1.0\n"
                           "    RHS       MYEQN        7.0\n"
                           "BOUNDS\n"
                           " UP BND       X1           4.0\n"
                           " LO BND       X2          -1.0\n"
                           " UP BND       X2           1.0\n"
                           " MI BND       X3\n"
                           "ENDATA\n";

TEST(MpsReader, KeepsFileOrderZerosAndSplitColumns)
{
    const MpsModel m = MustRead(kSmall);
    EXPECT_EQ(m.name, "SMALL");
    ASSERT_EQ(m.NumRows(), 5);
    EXPECT_EQ(m.rowNames[3], "MYEQN");
    // One letter per row in file order: COST N, LIM1 L, LIM2 G, MYEQN E, SPARE N.
    EXPECT_EQ(std::string(m.rowTypes.begin(), m.rowTypes.end()), "NLGEN");
    EXPECT_EQ(m.objectiveRow, 0);
    EXPECT_EQ(m.NumFreeRows(), 2);
    ASSERT_EQ(m.NumCols(), 3);
    // X1's entries in file order, its late SPARE entry appended to it.
    ASSERT_EQ(m.colStart, (std::vector<int>{0, 4, 7, 10}));
    // Column j owns the entries from colStart[j] up to but not including colStart[j + 1], so X1
    // has the four entries 0 to 3: COST, LIM1, LIM2 and SPARE.
    EXPECT_EQ((std::vector<int>(m.rowIndex.begin(), m.rowIndex.begin() + 4)), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(m.value[3], 7.0);
    // The explicit zero of X3 in SPARE is kept.
    EXPECT_EQ(m.rowIndex[9], 4);
    EXPECT_EQ(m.value[9], 0.0);
    EXPECT_EQ(m.colUpper[0], 4.0);
    EXPECT_EQ(m.colLower[1], -1.0);
    EXPECT_EQ(m.colLower[2], -kInfinity);
    EXPECT_EQ(m.colUpper[2], kInfinity);
    // The objective's right-hand side is taken with the sign it has in the file, not negated.
    EXPECT_DOUBLE_EQ(m.ObjectiveConstant(), -3.5);

    std::vector<int> map;
    const LpProblem p = m.ToProblem(false, &map);
    EXPECT_EQ(p.numRows, 3);
    // The map has one element per model row, giving its row in the LP or -1 if it was left out.
    // Objective row 0 and free row 4 are dropped, so LIM1, LIM2 and MYEQN move from 1, 2, 3 to 0,
    // 1, 2.
    EXPECT_EQ(map, (std::vector<int>{-1, 0, 1, 2, -1}));
    EXPECT_EQ(p.obj, (std::vector<double>{1, 2, -1}));
    EXPECT_EQ(p.rowLower[0], -kInfinity);
    EXPECT_EQ(p.rowUpper[0], 4.0);
    EXPECT_EQ(p.rowLower[2], 7.0);
    EXPECT_EQ(p.rowUpper[2], 7.0);
    const LpProblem withFree = m.ToProblem(true);
    // Keeping free rows adds SPARE to the three constraints. The objective row is still no LP row,
    // hence 4 and not 5.
    EXPECT_EQ(withFree.numRows, 4);

    // A first capacity far below the entry count only starts the arrays.
    MpsReadOptions tight;
    tight.entryCapacityLimit = 1;
    const MpsModel grown = MustRead(kSmall, tight);
    EXPECT_EQ(grown.NumEntries(), 10);
    EXPECT_EQ(grown.value, m.value);
}

TEST(MpsReader, RangesFollowTheSignRules)
{
    // Each constraint has right-hand side 10, so only the row type and the range's sign and size
    // decide the interval. On L and G rows the sign is ignored: l1 with 4 gives [6, 10], g1 with
    // -4 gives [10, 14]. On E rows the sign picks the side: 4 gives [10, 14], -4 gives [6, 10],
    // and 0 leaves the equality [10, 10].
    const std::string text =
        "NAME R\nROWS\n N obj\n L l1\n G g1\n E ep\n E en\n E ez\nCOLUMNS\n x obj 1 l1 1\n x g1 1 ep 1\n x en 1 ez 1\n"
        "RHS\n rhs l1 10 g1 10\n rhs ep 10 en 10\n rhs ez 10\nRANGES\n rng l1 4 g1 -4\n rng ep 4 en -4\n rng ez "
        "0\nENDATA\n";
    const MpsModel m = MustRead(text);
    struct Case
    {
        int row;
        double lo, up;
    } cases[] = {{1, 6, 10}, {2, 10, 14}, {3, 10, 14}, {4, 6, 10}, {5, 10, 10}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(m.RowLower(c.row), c.lo) << m.rowNames[c.row];
        EXPECT_EQ(m.RowUpper(c.row), c.up) << m.rowNames[c.row];
    }
}

TEST(MpsReader, EveryBoundTypeAndIntegerMarkers)
{
    // Columns a and b lie between the markers and are integer; the others start continuous and may
    // be changed by their bound type. The order of the BOUNDS records matters: c1 has its lower
    // bound 2 before the upper bound -1 arrives, while c5 still has lower bound 0 at that point.
    const std::string text = "NAME B\nROWS\n N obj\n L c\nCOLUMNS\n"
                             "    M1 'MARKER' 'INTORG'\n a obj 1 c 1\n b obj 1 c 1\n    M2 'MARKER' 'INTEND'\n"
                             " c1 obj 1 c 1\n c2 obj 1 c 1\n c3 obj 1 c 1\n c4 obj 1 c 1\n c5 obj 1 c 1\n c6 obj 1 c "
                             "1\n c7 obj 1 c 1\n c8 obj 1 c 1\n"
                             "RHS\n rhs c 5\nBOUNDS\n UP bnd a 9\n"
                             " LO bnd c1 2\n FX bnd c2 3\n FR bnd c3\n MI bnd c4\n PL bnd c5\n BV bnd c6\n LI bnd c7 "
                             "-2\n UI bnd c7 8\n SC bnd c8 6\n"
                             " UP bnd c1 -1\n UP bnd c5 -1\nENDATA\n";
    MpsModel m = MustRead(text);
    // The c1 row expects crossed bounds, 2 above -1: the reader passes them on and does not refuse
    // them. For c5 the upper bound -1 turns the lower bound 0 into minus infinity. LI makes c7 an
    // integer column although it stands outside the markers.
    struct Case
    {
        const char* col;
        char type;
        double lo, up;
    } cases[] = {{"a", 'I', 0, 9},
                 {"b", 'I', 0, kInfinity},
                 {"c1", 'C', 2, -1},
                 {"c2", 'C', 3, 3},
                 {"c3", 'C', -kInfinity, kInfinity},
                 {"c4", 'C', -kInfinity, kInfinity},
                 {"c5", 'C', -kInfinity, -1},
                 {"c6", 'B', 0, 1},
                 {"c7", 'I', -2, 8},
                 {"c8", 'S', 0, 6}};
    for (const Case& c : cases)
    {
        int j = 0;
        while (j < m.NumCols() && m.colNames[j] != c.col)
            ++j;
        // If no name matches, j equals the column count, so the test must stop here before j is
        // used as an index.
        ASSERT_LT(j, m.NumCols()) << c.col;
        EXPECT_EQ(m.colType[j], c.type) << c.col;
        EXPECT_EQ(m.colLower[j], c.lo) << c.col;
        EXPECT_EQ(m.colUpper[j], c.up) << c.col;
    }
    // Only c5 (lower bound 0) took the negative-upper convention, and it is logged.
    ASSERT_EQ(m.warnings.size(), 1u);
    EXPECT_NE(m.warnings[0].find("c5"), std::string::npos);
    // The UP record of c5 is the 32nd line of the text, so adding or removing a record above it
    // changes this number.
    EXPECT_NE(m.warnings[0].find("t.mps(32)"), std::string::npos) << m.warnings[0];

    // The LP form reads the same bounds with every column continuous.
    MpsReadOptions lpForm;
    lpForm.readColumnTypes = false;
    m = MustRead(text, lpForm);
    for (char t : m.colType)
        EXPECT_EQ(t, 'C');
    // The older convention gives marker integers without an upper bound the bound 1.
    MpsReadOptions binary;
    binary.markerIntegersBinary = true;
    m = MustRead(text, binary);
    // Column a keeps its explicit bound 9; b, which has no bound record, goes from infinity to 1.
    EXPECT_EQ(m.colUpper[0], 9);
    EXPECT_EQ(m.colUpper[1], 1);
}

// One fixed-form record: fields at columns 2-3, 5-12, 15-22, 25-36, 40-47, 50-61.
std::string Fixed(const char* f1, const char* f2, const char* f3 = "", const char* f4 = "", const char* f5 = "",
                  const char* f6 = "")
{
    char buf[128];
    // The widths put each field at its fixed columns, but they are minimum widths: a name over 8
    // characters or a number over 12 would push later fields out of place.
    std::snprintf(buf, sizeof buf, " %-2s %-8s  %-8s  %12s   %-8s  %12s", f1, f2, f3, f4, f5, f6);
    std::string s(buf);
    // Cuts the padding of fields left empty, so Fixed("N", "COST ROW") ends right after the name.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s + "\n";
}

TEST(MpsReader, FixedFormNamesWithBlanks)
{
    // Split at blanks, "COST ROW" would be two fields, so these names can be read by column
    // position only.
    const std::string text = "NAME          FIX\nROWS\n" + Fixed("N", "COST ROW") + Fixed("L", "LIM 1") + "COLUMNS\n" +
                             Fixed("", "X ONE", "COST ROW", "1.0", "LIM 1", "2.0") + "RHS\n" +
                             Fixed("", "RHS", "LIM 1", "4.0") + "BOUNDS\n" + Fixed("UP", "BND", "X ONE", "3.0") +
                             "ENDATA\n";
    const MpsModel m = MustRead(text); // free form fails, the fixed form is taken
    ASSERT_EQ(m.NumCols(), 1);
    EXPECT_EQ(m.colNames[0], "X ONE");
    EXPECT_EQ(m.rowNames[1], "LIM 1");
    EXPECT_EQ(m.value, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(m.rhs[1], 4.0);
    EXPECT_EQ(m.colUpper[0], 3.0);
}

TEST(MpsReader, ObjectiveSenseNameAndSos)
{
    // Two N rows are given and OBJNAME picks the second, so the objective is row 1 and not the
    // first N row. The SOS members use both spellings, "x 1" with a blank and "z:3" with a colon.
    const std::string text =
        "NAME S\nOBJSENSE\n    MAX\nOBJNAME\n    profit\nROWS\n N other\n N profit\n L c\nCOLUMNS\n"
        " x profit 1 c 1\n y profit 2 c 1\n z profit 3 c 1\nRHS\n rhs c 1\nSOS\n S2 SOS s1 5\n s1 x 1\n s1 y 2\n s1 "
        "z:3\nENDATA\n";
    const MpsModel m = MustRead(text);
    EXPECT_EQ(m.sense, ObjSense::Maximize);
    EXPECT_EQ(m.objectiveRow, 1);
    ASSERT_EQ(m.sos.size(), 1u);
    EXPECT_EQ(m.sos[0].type, 2);
    EXPECT_EQ(m.sos[0].priority, 5);
    EXPECT_EQ(m.sos[0].members, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.sos[0].weights, (std::vector<double>{1, 2, 3}));
}

TEST(MpsReader, BadInputNamesFileAndLine)
{
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"NAME X\nROWS\n N obj\nCOLUMNS\n x obj 1\nSECTIONX\nENDATA\n", "t.mps(6): unknown section \"SECTIONX\""},
        {"NAME X\nROWS\n N obj\nCOLUMNS\n x nosuch 1\nENDATA\n", "t.mps(5): unknown row \"nosuch\""},
        {"NAME X\nROWS\n N obj\nCOLUMNS\n x obj 1x\nENDATA\n", "t.mps(5): bad number \"1x\""},
        {"NAME X\nROWS\n N obj\n Q bad\nENDATA\n", "t.mps(4): unknown row type"},
        {"NAME X\nROWS\n N obj\n N obj\nENDATA\n", "t.mps(4): row \"obj\" defined twice"},
        {"NAME X\nROWS\n N obj\nCOLUMNS\n x obj 1\n x obj 2\nENDATA\n", "t.mps(6): second entry for row \"obj\""},
        {"NAME X\nROWS\n N obj\nCOLUMNS\n x obj 1\nBOUNDS\n XX bnd x 1\nENDATA\n", "t.mps(7): unknown bound type"},
        {"NAME X\nROWS\n N obj\nCOLUMNS\n x obj 1\nBOUNDS\n UP bnd y 1\nENDATA\n", "t.mps(7): unknown column \"y\""},
        {"NAME X\nROWS\n N obj\nCOLUMNS\n x obj 1\n", "file ends without ENDATA"},
        {"", "no ROWS section"},
    };
    for (const Case& c : cases)
    {
        MpsModel m;
        std::string err;
        MpsReadOptions fixed; // the free form only, so the message is the free form's
        fixed.format = MpsReadOptions::Format::Free;
        EXPECT_FALSE(ReadText(c.text, m, err, fixed)) << c.text;
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        // Most of these texts fail after the ROWS section was read, yet a failed read must leave
        // no rows behind in the model.
        EXPECT_EQ(m.NumRows(), 0);
    }
}

// Plain decimals take the bits the clp program's reader gives them (often one
// unit in the last place off the nearest double), so that both solve the same
// numbers; what that conversion refuses is read exactly, and text that is no
// number stays an error.
TEST(MpsReader, DecimalsTakeTheClpReadersBits)
{
    // The expected values are hexadecimal literals because they fix every bit. EXPECT_EQ compares
    // exactly; EXPECT_DOUBLE_EQ allows 4 units in the last place and would accept the nearest
    // double too.
    struct Case
    {
        const char* text;
        double expected;
    } cases[] = {
        {"0.0355", 0x1.22d0e56041894p-5}, // nearest: 0x1.22d0e56041893p-5
        {"0.3", 0x1.3333333333334p-2},    // nearest: 0x1.3333333333333p-2
        {"-3.3e-12", -0x1.d06f07b8bc235p-39},
        {"+.5E+2", 50.0},
        {"7.", 7.0},
        {"123456.789", 0x1.e240c9fbe76c9p+16},
        {"2.5e15", 2.5e15},
        {"0.000000000000000000000000355", 3.55e-25}, // more decimals than it takes
        {"10000000000000000000000000000000", 1e31},  // an integer part it refuses
    };
    for (const Case& c : cases)
    {
        const MpsModel m = MustRead(std::string("NAME X\nROWS\n N obj\nCOLUMNS\n x obj ") + c.text + "\nENDATA\n");
        ASSERT_EQ(m.value.size(), 1u) << c.text;
        EXPECT_EQ(m.value[0], c.expected) << c.text;
    }
    MpsReadOptions free;
    free.format = MpsReadOptions::Format::Free;
    // Several of these begin with a valid number: strtod would read "1e" as 1, "1.2.3" as 1.2 and
    // "0x10" as 16. The whole field has to be a decimal number.
    for (const char* bad : {"-", ".", "1e", "1.2.3", "1e+", "0x10"})
    {
        MpsModel m;
        std::string err;
        EXPECT_FALSE(ReadText(std::string("NAME X\nROWS\n N obj\nCOLUMNS\n x obj ") + bad + "\nENDATA\n", m, err, free))
            << bad;
        EXPECT_NE(err.find("bad number"), std::string::npos) << err;
    }
}

TEST(MpsReader, MarkerByteAtOffset67)
{
    std::string name = "NAME          MPSPROB";
    // Pads the first line to 67 bytes, offsets 0 to 66, so the next byte appended lands at offset
    // 67: the marker in the good text, the line end in the bad one.
    name.resize(67, ' ');
    const std::string body = "\nROWS\n N OBJFN\n L r\nCOLUMNS\n x OBJFN 1 r 1\nRHS\n rhs r 1\nENDATA\n";
    MpsReadOptions need;
    need.requireMarkerByte = true;
    MpsModel m;
    std::string err;
    EXPECT_FALSE(ReadText(name + body, m, err, need));
    EXPECT_NE(err.find("t.mps(1): the matrix marker byte"), std::string::npos) << err;
    EXPECT_TRUE(ReadText(name + "\xFF" + body, m, err, need)) << err;
    // Neither the padding nor the marker byte may end up in the problem name.
    EXPECT_EQ(m.name, "MPSPROB");

    const testsupport::TempFolder folder("lp-mps");
    const std::filesystem::path dir = folder.path();
    const std::string good = (dir / "good.mps").string(), bad = (dir / "bad.mps").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(good, std::ios::binary) << name << '\xFF' << body;
    std::ofstream(bad, std::ios::binary) << name << body;
    EXPECT_TRUE(MpsReader::HasMarkerByte(good));
    EXPECT_FALSE(MpsReader::HasMarkerByte(bad));
    EXPECT_FALSE(MpsReader::HasMarkerByte((dir / "missing.mps").string()));
    EXPECT_TRUE(MpsReader(need).Read(good, m, err)) << err;
    EXPECT_FALSE(MpsReader().Read((dir / "missing.mps").string(), m, err));
    EXPECT_NE(err.find("missing.mps(0): cannot open"), std::string::npos);
    EXPECT_EQ(MpsReader::EstimateEntries(39), 2u);
}

// A file is read whole whatever its size: a regular file, and a pipe, whose
// size the system does not know beforehand, written in many pieces.
TEST(MpsReader, ReadsWholeFilesOfAnySize)
{
    std::string text = "NAME          WIDE\nROWS\n N  COST\n L  LIM\nCOLUMNS\n";
    const int columns = 20000; // about 700 KB, far more than a pipe holds
    // Two entries per column, the cost running through 1 to 7, so lost or shifted data shows up in
    // the value comparison.
    for (int j = 0; j < columns; ++j)
        text += "    X" + std::to_string(j) + "  COST  " + std::to_string(j % 7 + 1) + "  LIM  1.5\n";
    text += "RHS\n    RHS  LIM  10\nENDATA"; // no line end after the last record
    const MpsModel expected = MustRead(text);
    ASSERT_EQ(expected.NumCols(), columns);

    const testsupport::TempFolder folder("lp-mps-size");
    const std::string plain = folder / "wide.mps", pipe = folder / "wide.pipe";
    std::ofstream(plain, std::ios::binary) << text;
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, so the writer needs its own
    // thread. It waits while the plain file is read and goes on once Read opens the pipe. It uses
    // text and pipe by reference, so both must live until the join.
    std::thread writer(
        [&]
        {
            std::ofstream out(pipe, std::ios::binary);
            for (size_t at = 0; at < text.size(); at += 4096)
                out << text.substr(at, 4096) << std::flush;
        });
    for (const std::string& path : {plain, pipe})
    {
        MpsModel m;
        std::string err;
        // The checks in this loop are EXPECT, not ASSERT: an early return would skip the join, and
        // destroying a joinable std::thread ends the program.
        EXPECT_TRUE(MpsReader().Read(path, m, err)) << path << ": " << err;
        EXPECT_EQ(m.NumCols(), columns) << path;
        EXPECT_EQ(m.rowIndex, expected.rowIndex) << path;
        EXPECT_EQ(m.value, expected.value) << path;
        EXPECT_EQ(m.rhs, expected.rhs) << path;
        EXPECT_EQ(m.colNames.back(), expected.colNames.back()) << path;
    }
    writer.join();
}

} // namespace
