/*
 * Builds one small linear problem in two storage shapes and compares the MPS dump, the VRK text
 * and the penalty listing made from them with exact expected text. One shape keeps the objective
 * and the free row outside the constraint rows, the other stores them as matrix rows, and the
 * outputs differ where the writers treat the two differently. View() hands the current vectors to
 * the writers, so a test edits the vectors first and calls it afterwards. The dump is also parsed
 * again, and the penalty file is written, read back and then given a bad line.
 */
#include "formats/MatrixDump.h"
#include "formats/PenaltyFile.h"

#include "formats/MpsFileIo.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace
{

// One small problem in both driver shapes:
//   OBJFN (objective), ROWL (L, rhs 4), NFREE (free N row), OBJFN00 (E),
//   OBJFN01 (E), EpenrowA (R, range 2)
//   columns SELLA (obj 3, bounds 0..inf), IDEF1 (obj 5, -inf..5),
//           ZCOL (obj 0, 3..3), XCOL (obj 0, -inf..inf), YCOL (2..6)
struct CplexShape
{
    // Constraint rows are numbered from 0 without the objective and the free row, so EpenrowA is 3
    // here but 5 in the other shape.
    std::vector<std::string> rows{"ROWL", "OBJFN00", "OBJFN01", "EpenrowA"};
    std::vector<char> sense{'L', 'E', 'E', 'R'};
    std::vector<double> rhs{4, 0, 1, 0}, range{0, 0, 0, 2};
    std::vector<std::string> cols{"SELLA", "IDEF1", "ZCOL", "XCOL", "YCOL"};
    // A bound of 1e20 in size counts as infinite. SELLA with 0 to 1e20 therefore needs no bound
    // line, IDEF1 gets just UP, ZCOL with equal bounds FX, XCOL FR, and YCOL both LO and UP: five
    // lines.
    std::vector<double> obj{3, 5, 0, 0, 0}, lo{0, -1e20, 3, -1e20, 2}, up{1e20, 5, 3, 1e20, 6};
    // Column entries first, then the free row's entries (their index is a column).
    std::vector<int> start{0, 2, 4, 5, 5}, count{2, 2, 1, 0, 1};
    std::vector<int> index{0, 3, 1, 2, 3, 0, /* free row NFREE: */ 0, 4};
    // The stored 0.0 is deliberate data: the dump prints it as an entry, the penalty listing
    // leaves it out.
    std::vector<double> value{1.5, 0.0, 2, 7, -1, 0.25, 9, 8};
    std::vector<std::string> freeNames{"NFREE"};
    std::vector<int> kept{1}, freeStart{6}, freeCount{2};
    // Gives the order of the rows in the dump. The -1 marks the place of the free row, so NFREE
    // comes between row 0, ROWL, and row 1, OBJFN00.
    std::vector<int> order{0, -1, 1, 2, 3};

    MatrixView View()
    {
        MatrixView v;
        v.rowNames = rows;
        v.rowSense = sense;
        v.rhs = rhs;
        v.range = range;
        v.colNames = cols;
        v.objective = obj;
        v.lower = lo;
        v.upper = up;
        v.colStart = start;
        v.colCount = count;
        v.rowIndex = index;
        v.values = value;
        v.freeRowNames = freeNames;
        v.freeRowKept = kept;
        v.freeRowStart = freeStart;
        v.freeRowCount = freeCount;
        v.rowOrder = order;
        v.rowCapacity = 4;
        return v;
    }
};

struct XpressShape
{
    std::vector<std::string> rows{"OBJFN", "ROWL", "NFREE", "OBJFN00", "OBJFN01", "EpenrowA"};
    std::vector<char> sense{'N', 'L', 'N', 'E', 'E', 'R'};
    std::vector<double> rhs{-2, 4, 0, 0, 1, 0}, range{0, 0, 0, 0, 0, 2};
    std::vector<std::string> cols{"SELLA", "IDEF1", "ZCOL", "XCOL", "YCOL"};
    std::vector<double> obj{3, 5, 0, 0, 0}, lo{0, -1e20, 3, -1e20, 2}, up{1e20, 5, 3, 1e20, 6};
    // SELLA has 4 entries here instead of 2, since its objective 3 and its free-row entry 9 are
    // part of the column. The starts and counts have to change together with the index and value
    // lists.
    std::vector<int> start{0, 4, 7, 8, 8}, count{4, 3, 1, 0, 2};
    std::vector<int> index{0, 1, 2, 5, 0, 3, 4, 5, 1, 2};
    std::vector<double> value{3, 1.5, 9, 0.0, 5, 2, 7, -1, 0.25, 8};

    MatrixView View()
    {
        MatrixView v;
        // Tells the writers that the objective is among the rows, so the separate free-row lists
        // and the row order stay unset.
        v.objectiveInMatrix = true;
        v.rowNames = rows;
        v.rowSense = sense;
        v.rhs = rhs;
        v.range = range;
        v.colNames = cols;
        v.objective = obj;
        v.lower = lo;
        v.upper = up;
        v.colStart = start;
        v.colCount = count;
        v.rowIndex = index;
        v.values = value;
        return v;
    }
};

} // namespace

TEST(MatrixDump, CplexShapeKeepsFreeRowsInPlace)
{
    CplexShape s;
    std::string text;
    CString err;
    ASSERT_TRUE(BuildMpsBcdDumpText(s.View(), text, err)) << err.GetString();
    // The R row is written as L with its range 2 under RANGES. Zero right-hand sides are left out,
    // and a column's free-row entry comes after its other entries, although NFREE stands third
    // under ROWS.
    EXPECT_EQ(text, "NAME          BCDOUT\n"
                    "ROWS\n"
                    " N  OBJFN    \n"
                    " L  ROWL     \n"
                    " N  NFREE    \n"
                    " E  OBJFN00  \n"
                    " E  OBJFN01  \n"
                    " L  EpenrowA \n"
                    "COLUMNS\n"
                    "    SELLA     OBJFN     3\n"
                    "    SELLA     ROWL      1.5\n"
                    "    SELLA     EpenrowA  0\n"
                    "    SELLA     NFREE     9\n"
                    "    IDEF1     OBJFN     5\n"
                    "    IDEF1     OBJFN00   2\n"
                    "    IDEF1     OBJFN01   7\n"
                    "    ZCOL      EpenrowA  -1\n"
                    "    YCOL      ROWL      0.25\n"
                    "    YCOL      NFREE     8\n"
                    "RHS\n"
                    "    RHS1      ROWL      4\n"
                    "    RHS1      OBJFN01   1\n"
                    "RANGES\n"
                    "    BND1      EpenrowA  2\n"
                    "BOUNDS\n"
                    " UP BND1      IDEF1     5\n"
                    " FX BND1      ZCOL      3\n"
                    " FR BND1      XCOL      0\n"
                    " LO BND1      YCOL      2\n"
                    " UP BND1      YCOL      6\n"
                    "ENDATA\n");

    // The dump reads back through the system's MPS reader with the same values.
    CMpsFile m;
    ASSERT_TRUE(ParseMpsText(text, "MPSBCD.MPS", m, err)) << err.GetString();
    EXPECT_EQ(m.m_Rows.GetSize(), 6);
    EXPECT_EQ(m.m_Bounds.GetSize(), 5);

    // Without free rows the constrained rows follow the objective in their own order.
    CplexShape noFree;
    // The lists describing free rows are emptied together, since their entries belong to one
    // another and the order still holds a -1 for NFREE.
    noFree.freeNames.clear();
    noFree.kept.clear();
    noFree.freeStart.clear();
    noFree.freeCount.clear();
    noFree.order.clear();
    std::string plain;
    ASSERT_TRUE(BuildMpsBcdDumpText(noFree.View(), plain, err));
    EXPECT_EQ(
        plain.substr(0, plain.find("COLUMNS")),
        "NAME          BCDOUT\nROWS\n N  OBJFN    \n L  ROWL     \n E  OBJFN00  \n E  OBJFN01  \n L  EpenrowA \n");
    EXPECT_EQ(plain.find("NFREE"), std::string::npos);

    // Row numbers run from 0 to 3 with a capacity of 4, so 4 is the first one refused.
    s.order[2] = 4; // a row beyond the driver's capacity
    EXPECT_FALSE(BuildMpsBcdDumpText(s.View(), text, err));
    EXPECT_EQ(err, CString("rhs column coefficient 4 >= 4"));
}

TEST(MatrixDump, XpressShapeLeavesOutObjfnRowsButObjfn00)
{
    XpressShape s;
    std::string text;
    CString err;
    ASSERT_TRUE(BuildMpsBcdDumpText(s.View(), text, err));
    const std::string columns = text.substr(text.find("COLUMNS\n"), text.find("RHS\n") - text.find("COLUMNS\n"));
    // Entries keep their stored order, so NFREE comes before EpenrowA. IDEF1 has a 7 in OBJFN01
    // that is left out here, although the row itself is still listed under ROWS.
    EXPECT_EQ(columns, "COLUMNS\n"
                       "    SELLA     OBJFN     3\n"
                       "    SELLA     ROWL      1.5\n"
                       "    SELLA     NFREE     9\n"
                       "    SELLA     EpenrowA  0\n"
                       "    IDEF1     OBJFN     5\n"
                       "    IDEF1     OBJFN00   2\n"
                       "    ZCOL      EpenrowA  -1\n"
                       "    YCOL      ROWL      0.25\n"
                       "    YCOL      NFREE     8\n");
    EXPECT_NE(text.find(" E  OBJFN01  \n"), std::string::npos);
    EXPECT_NE(text.find("    RHS1      OBJFN     -2\n"), std::string::npos);
    // The objective row starts at position 26, after 21 characters of NAME line and 5 of ROWS, so
    // a search from 30 passes over it and would find a second one.
    EXPECT_EQ(text.find(" N  OBJFN    \n", 30), std::string::npos); // the objective row once only

    // This text keeps the OBJFN01 entry that the dump drops, and leaves out the rows whose names
    // don't begin with OBJFN.
    EXPECT_EQ(BuildVrkMpsProbText(s.View()), "NAME          MPSOUT FOR KRL VRK MODEL\n"
                                             "COLUMNS\n"
                                             "    SELLA     OBJFN     3\n"
                                             "    IDEF1     OBJFN     5\n"
                                             "    IDEF1     OBJFN00   2\n"
                                             "    IDEF1     OBJFN01   7\n"
                                             "ENDATA\n");
    // The number is filled to three digits, grows when it needs more, and is left out for 0.
    EXPECT_EQ(MpsBcdFileName(7), CString("MPSBCD007.MPS"));
    EXPECT_EQ(MpsBcdFileName(1234), CString("MPSBCD1234.MPS"));
    EXPECT_EQ(MpsBcdFileName(0), CString("MPSBCD.MPS"));
}

TEST(PenaltyFile, ListsPenaltyCoefficientsInBothShapes)
{
    CplexShape c;
    EXPECT_EQ(BuildPenaltyFileText(c.View()),
              "    OBJFN     SELLA  3.00000E+00\n" // objective apart: IDEF1 is not among its prefixes
              "  OBJFN00     IDEF1  2.00000E+00\n"
              "  OBJFN01     IDEF1  7.00000E+00\n"
              " EpenrowA      ZCOL -1.00000E+00\n");
    XpressShape x;
    // With the objective stored as a row, IDEF1's 5 is listed like any other OBJFN entry, which
    // makes five lines instead of four.
    EXPECT_EQ(BuildPenaltyFileText(x.View()), "    OBJFN     SELLA  3.00000E+00\n"
                                              "    OBJFN     IDEF1  5.00000E+00\n"
                                              "  OBJFN00     IDEF1  2.00000E+00\n"
                                              "  OBJFN01     IDEF1  7.00000E+00\n"
                                              " EpenrowA      ZCOL -1.00000E+00\n");
}

TEST(PenaltyFile, WrittenAndReadBack)
{
    testsupport::TempFolder dir;
    CplexShape c;
    CString err;
    ASSERT_TRUE(WritePenaltyFile(dir.File("penalty.dat"), c.View(), err));
    std::vector<PenaltyEntry> e;
    ASSERT_TRUE(ReadPenaltyFile(dir.File("penalty.dat"), e, err)) << err.GetString();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[3].rowName, CString("EpenrowA"));
    EXPECT_EQ(e[3].value, -1.0);
    // A line that is no row, column and number names the file and line.
    std::ofstream(dir.File("penalty.dat"), std::ios::app) << "  Epenrow   uCAPDES  two\n";
    EXPECT_FALSE(ReadPenaltyFile(dir.File("penalty.dat"), e, err));
    EXPECT_NE(err.str().find("penalty.dat(5)"), std::string::npos) << err.GetString();
    EXPECT_FALSE(WritePenaltyFile("/nonexistent/dir/penalty.dat", c.View(), err));
    EXPECT_EQ(err, CString("Error opening \"/nonexistent/dir/penalty.dat \" for writing"));
}
