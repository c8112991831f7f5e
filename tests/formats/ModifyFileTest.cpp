/*
 * Checks the text layout, parsing and application of coefficient updates against a small
 * hand-built matrix. The update tests build text with Rec, turn it into records with Parse and
 * hand these to ApplyModifyRecords with a fresh Problem, so formatter, parser and update step run
 * as one path. Results show up in two places: the arrays of the Problem, which change through its
 * ModifyTarget, and the ModifyOutcome, which collects warnings, log lines and the abort message.
 * Expected indices depend on the convention, because one file row can have different problem rows
 * under Cplex and Xpress.
 */
#include "formats/ModifyFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// File rows: 0 OBJFN (N), 1 EABC01 (E), 2 NFREE (N), 3 XBLN (L); columns
// (numbered from 4) BVBLA, COLB, RCOL. Under CPLEX the N rows are not problem
// rows; under Xpress every row is, and only row 0 is free.
struct Problem
{
    // Sizes and fills the arrays before connecting them to t, since the tests read results from
    // these vectors after an update made through t. Resizing a vector afterwards, or working on a
    // copy of the Problem, would separate t from the data being checked.
    explicit Problem(ModifyTarget::Convention c)
    {
        const bool cplex = c == ModifyTarget::Convention::Cplex;
        // Indexed by file row, giving the problem row or -1 where there is none. File row 3 (XBLN)
        // maps to 1 under Cplex but to 3 under Xpress.
        rowMap = cplex ? std::vector<int>{-1, 0, -1, 1} : std::vector<int>{-1, 1, 2, 3};
        rowNames = cplex ? std::vector<std::string>{"EABC01", "XBLN"}
                         : std::vector<std::string>{"OBJFN", "EABC01", "NFREE", "XBLN"};
        const int e = cplex ? 0 : 1, x = cplex ? 1 : 3;
        // BVBLA: EABC01 2.0, XBLN 1.0; COLB: XBLN 3.0; RCOL: EABC01 0.5
        rowIndex = {e, x, x, e};
        rhs.assign(rowNames.size(), 0);
        range.assign(rowNames.size(), 0);
        t.convention = c;
        t.fileRowCount = 4;
        t.rowMap = rowMap;
        t.rowNames = rowNames;
        t.columnNames = colNames;
        t.colStart = colStart;
        t.colCount = colCount;
        t.rowIndex = rowIndex;
        t.values = values;
        t.objective = obj;
        t.lower = lower;
        t.upper = upper;
        t.colType = colType;
        t.rhs = rhs;
        t.range = range;
    }
    std::vector<int> rowMap;
    std::vector<std::string> rowNames;
    std::vector<std::string> colNames{"BVBLA", "COLB", "RCOL"};
    // Coefficients lie column by column: column j owns colCount[j] entries from colStart[j]. COLB
    // is column 1, so its one entry is values[2] = 3.0, in row rowIndex[2], which is XBLN. The
    // tests address values by these positions.
    std::vector<int> colStart{0, 2, 3}, colCount{2, 1, 1}, rowIndex;
    std::vector<double> values{2.0, 1.0, 3.0, 0.5};
    std::vector<double> obj{0, 0, 0}, lower{0, 0, 0}, upper{1e20, 1e20, 1e20}, rhs, range;
    std::vector<char> colType{'C', 'C', 'C'};
    ModifyTarget t;
};

// Reports a parse failure with EXPECT_TRUE because ASSERT_TRUE needs a function returning void;
// the caller goes on with whatever was filled in.
std::vector<ModifyRecord> Parse(const std::string& text)
{
    std::vector<ModifyRecord> records;
    CString err;
    EXPECT_TRUE(ParseModifyText(text, "MODIFY.DAT", records, err)) << err.GetString();
    return records;
}

// Uses the formatter under test, so values pass through the fixed-width text field before they are
// applied.
std::string Rec(long row, long col, double v, const char* rn, const char* cn)
{
    return FormatModifyRecord(row, col, v, rn, cn) + "\n";
}

bool Contains(const std::vector<CString>& lines, const char* text)
{
    for (const CString& l : lines)
        if (l.Find(text) != -1)
            return true;
    return false;
}

} // namespace

TEST(ModifyFile, RecordColumnsWrittenAndReadBack)
{
    // The row takes 7 characters, the column 8 and the value 13, then come 3 blanks and the row
    // name padded to 10. -1/3 fills all 13 characters, and 1/3 uses the free sign position for one
    // more digit, so a value can touch the column number. A reader must cut by position and cannot
    // split on blanks.
    EXPECT_EQ(FormatModifyRecord(3, 5, 2.5, "XBLN", "COLB"), "      3       5          2.5   XBLN      COLB");
    EXPECT_EQ(FormatModifyRecord(999998, 4, -1.0 / 3, "", "BVBLA"), " 999998       4-3.333333E-01             BVBLA");
    EXPECT_EQ(FormatModifyRecord(1, 9, 1.0 / 3, "R", "C"), "      1       93.3333333E-01   R         C");
    // A hand-written line with every field in its columns, a short line and a comment.
    const std::string text = "* comment\n"
                             "      1x      5     1.25D+01xxxXBLN     yBVBLA\r\n"
                             "      2\n"
                             "; another\n";
    // The letters x and y sit in the gaps between fields and must be ignored. The exponent letter
    // D reads like E, so 1.25D+01 is 12.5, and the carriage return must not end up in the column
    // name.
    const auto r = Parse(text);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].line, 2);
    EXPECT_EQ(r[0].row, 1);
    EXPECT_EQ(r[0].column, 5);
    EXPECT_EQ(r[0].value, 12.5);
    EXPECT_EQ(r[0].rowName, CString("XBLN"));
    EXPECT_EQ(r[0].columnName, CString("BVBLA"));
    // This line ends after the row field; the missing fields become 0 or an empty name instead of
    // an error.
    EXPECT_EQ(r[1].column, 0);
    EXPECT_EQ(r[1].columnName, CString(""));

    testsupport::TempFolder dir;
    std::vector<ModifyRecord> out = {{0, 999999, 6, 1e-300, "", "RCOL"}, {0, 3, 999998, 0.1, "XBLN", ""}};
    CString err;
    ASSERT_TRUE(WriteModifyFile(dir.File("MODIFY.DAT"), out, err)) << err.GetString();
    std::vector<ModifyRecord> back;
    ASSERT_TRUE(ReadModifyFile(dir.File("MODIFY.DAT"), back, err));
    ASSERT_EQ(back.size(), 2u);
    // Compared exactly: neither a three-digit exponent nor a number without an exact binary form
    // may lose anything on the way through the file.
    EXPECT_EQ(back[0].value, 1e-300);
    EXPECT_EQ(back[1].value, 0.1);
    EXPECT_EQ(back[1].rowName, CString("XBLN"));
}

TEST(ModifyFile, BadNumbersNameFileAndLine)
{
    // The damage is in the row, the column and the value in turn. A number followed by a stray
    // letter is refused, not read up to the letter.
    const char* cases[] = {"     1x      5       2.0\n", "      1     5a       2.0\n", "      1       5      2.0z\n"};
    for (const char* text : cases)
    {
        std::vector<ModifyRecord> r;
        CString err;
        EXPECT_FALSE(ParseModifyText(std::string("* c\n") + text, "MODIFY.DAT", r, err));
        EXPECT_EQ(err.Find("MODIFY.DAT(2): "), 0) << err.GetString();
    }
    bool missing = false;
    std::vector<ModifyRecord> r;
    CString err;
    EXPECT_FALSE(ReadModifyFile("/nonexistent/MODIFY.DAT", r, err, &missing));
    EXPECT_TRUE(missing);
}

TEST(ModifyFile, UpdatesUnderBothConventions)
{
    for (auto conv : {ModifyTarget::Convention::Cplex, ModifyTarget::Convention::Xpress})
    {
        const bool cplex = conv == ModifyTarget::Convention::Cplex;
        Problem p(conv);
        // Column 999998 addresses the right-hand side and 999999 the range, while rows 999995 to
        // 999997 address a column's bounds or type. *END is just a comment to the parser, so the
        // records after it still count.
        const std::string text = Rec(0, 998 + 999000, 7, "OBJFN", "") + // RHS on the objective: ignored
                                 "*END\n" + Rec(1, 999998, 4.5, "EABC01", "") + Rec(3, 999999, 3.0, "XBLN", "") +
                                 Rec(0, 5, 9.0, "OBJFN", "COLB") + Rec(999996, 4, 123, "", "BVBLA") +
                                 Rec(999995, 5, 2, "", "COLB") + Rec(999997, 6, -1, "", "RCOL") +
                                 Rec(1, 4, -5e-5, "EABC01", "BVBLA") + // tiny sign change: sign kept
                                 Rec(3, 4, -0.5, "XBLN", "BVBLA") +    // sign change, XBLN not listed
                                 Rec(3, 6, 0, "XBLN", "RCOL") +        // no such coefficient, value 0
                                 Rec(2, 999998, 1, "NFREE", "");
        ModifyOutcome out;
        CNegativeCodeList neg;
        ASSERT_TRUE(ApplyModifyRecords(Parse(text), p.t, neg, {}, out)) << out.abortMessage.GetString();
        EXPECT_TRUE(Contains(out.warnings, "WARNING. Update to RHS ignored for free row OBJFN"));
        const int e = cplex ? 0 : 1, x = cplex ? 1 : 3;
        EXPECT_EQ(p.rhs[e], 4.5);
        // The same 3.0 on the L row is stored negated under Cplex and unchanged under Xpress.
        EXPECT_EQ(p.range[x], cplex ? -3.0 : 3.0);
        EXPECT_EQ(p.obj[1], 9.0);
        // Row 999996 makes the column binary; its value 123 does not reach the lower bound.
        EXPECT_EQ(p.colType[0], 'B');
        EXPECT_EQ(p.lower[0], 0);
        EXPECT_EQ(p.colType[1], 'C');
        EXPECT_EQ(p.lower[1], 2);
        EXPECT_EQ(p.upper[1], 2);
        EXPECT_EQ(p.lower[2], -1);
        // -5e-5 replaces 2.0: the old sign stays and the new size is taken. The larger change from
        // 1.0 to -0.5 is stored as given and logged.
        EXPECT_EQ(p.values[0], 5e-5);
        EXPECT_EQ(p.values[1], -0.5);
        // A zero for a coefficient that does not exist is neither flagged nor logged.
        EXPECT_FALSE(out.nonExistentCoefficient);
        EXPECT_TRUE(Contains(out.logLines, "*** Warning. Coefficient sign change at     row XBLN column BVBLA\n"));
        EXPECT_EQ(out.logLines.size(), 1u);
        // The free N row takes its RHS only where it is a problem row.
        EXPECT_EQ(Contains(out.warnings, "Update to RHS ignored for free row NFREE"), cplex);
        ASSERT_EQ(out.blnspecLines.size(), 1u);
        EXPECT_EQ(out.blnspecLines[0], "BLNSPEC Update: BVBLA    XBLN         -5.00000e-01\n");
        ASSERT_EQ(out.typeChanges.size(), 2u);
        EXPECT_EQ(out.typeChanges[0], std::make_pair(0, 'B'));
    }
}

TEST(ModifyFile, ToleranceSignListAndMissingCoefficient)
{
    Problem p(ModifyTarget::Convention::Cplex);
    CNegativeCodeList neg;
    // Code ABC covers row EABC01, so its change from 0.5 to -0.25 is applied without a sign-change
    // line in the log.
    neg.Parse("ABC\nXY\n");
    const std::string text = Rec(1, 4, 5e-9, "EABC01", "BVBLA") + // below the 1e-8 floor: zeroed
                             Rec(1, 6, -0.25, "EABC01", "RCOL") + // sign change in a listed row
                             Rec(3, 6, 1.5, "XBLN", "RCOL") +     // no such coefficient
                             Rec(3, 5, 4, "XBLNOTHR", "COLB");    // row name differs
    ModifyOutcome out;
    ASSERT_TRUE(ApplyModifyRecords(Parse(text), p.t, neg, {}, out));
    EXPECT_EQ(p.values[0], 0.0);
    EXPECT_EQ(p.values[3], -0.25);
    // The row number decides, not the name: XBLN still takes the 4.0 and the differing name gives
    // a warning.
    EXPECT_EQ(p.values[2], 4.0);
    EXPECT_TRUE(out.nonExistentCoefficient);
    ASSERT_EQ(out.logLines.size(), 2u);
    EXPECT_EQ(
        out.logLines[0],
        CString("*** Warning. Recursed Quality less than 1.000000e-08 row EABC01 column BVBLA.  Setting it to 0.0\n"));
    EXPECT_EQ(out.logLines[1], CString("*** WARNING. No coefficient in matrix at    row XBLN column RCOL\n"));
    EXPECT_TRUE(Contains(out.warnings, "WARNING. Row XBLNOTHR expected, row XBLN found"));

    // Error-distribution coefficients ("R" columns) are zeroed only under EDSMALL.
    Problem q(ModifyTarget::Convention::Cplex);
    ModifyOutcome out2;
    // 1e-9 lies below both 1e-8 and 1e-6, so the log text is what shows which limit was applied.
    ASSERT_TRUE(ApplyModifyRecords(Parse(Rec(1, 6, 1e-9, "EABC01", "RCOL")), q.t, neg, {0, 1e-6}, out2));
    EXPECT_EQ(q.values[3], 0.0);
    EXPECT_NE(out2.logLines[0].Find("Error Distribution Coefficient less than 1.000000e-06"), -1);

    CNegativeCodeList many;
    std::string lines;
    // The list holds at most 1800 codes. ABC is entry 1801 (i == 1800), so it is dropped and its
    // row is not found.
    for (int i = 0; i < 1801; ++i)
        lines += i == 1800 ? "ABC\n" : "ZZZ\n";
    many.Parse(lines);
    EXPECT_EQ(many.Codes().size(), 1800u);
    EXPECT_FALSE(many.ContainsRowCode("EABC01"));
}

TEST(ModifyFile, RecordsOutsideTheProblemAreRefusedBeforeAnyChange)
{
    // With 4 file rows and 3 columns, rows 0 to 3 and columns 4 to 6 are valid, so 4 and 7 are the
    // first numbers outside. The bound record is checked after subtracting the rows: 999998 - 4 =
    // 999994.
    struct Case
    {
        std::string record;
        const char* message;
    } cases[] = {
        {Rec(4, 5, 1, "X", "COLB"), "Attempt to modify row 4 Run aborting"},
        {Rec(1000000, 5, 1, "X", "COLB"), "Attempt to modify row 1000000 run aborting"},
        {Rec(1, 7, 1, "EABC01", "X"), "Attempt to modify column 7 run aborting; rows=3; cols=3"},
        {Rec(1, 2, 1, "EABC01", "X"), "Attempt to modify column 2, which is a row number"},
        {Rec(999999, 999998, 1, "", "X"), "bound row index 999994 >= 3"},
        {Rec(-1, 5, 1, "X", "COLB"), "Attempt to modify row -1 Run aborting"},
    };
    for (const Case& c : cases)
    {
        Problem p(ModifyTarget::Convention::Cplex);
        const auto before = p.values;
        ModifyOutcome out;
        CNegativeCodeList neg;
        // A valid record first: it must not be applied either.
        const auto records = Parse(Rec(1, 4, 7, "EABC01", "BVBLA") + c.record);
        EXPECT_FALSE(ApplyModifyRecords(records, p.t, neg, {}, out));
        EXPECT_NE(out.abortMessage.Find(c.message), -1) << out.abortMessage.GetString();
        EXPECT_EQ(out.abortLine, 2);
        // values[0] would be 7 if records were applied while later ones were still being checked.
        EXPECT_EQ(p.values, before);
    }
}
