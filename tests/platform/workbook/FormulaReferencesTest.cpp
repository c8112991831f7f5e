/*
 * Checks how references inside formula text are rewritten when cells move. A shift describes rows
 * or columns inserted or deleted on one sheet, and ShiftFormulaReferences changes the references
 * that point to that sheet while leaving other text as it was. An unqualified reference belongs to
 * the sheet passed as home of the formula. OffsetFormulaReferences instead treats the formula as
 * moved by some rows and columns. Both return false or true and deliver the new text, or an error,
 * through their last two arguments.
 */
#include "platform/workbook/FormulaReferences.h"

#include <gtest/gtest.h>

namespace
{
struct ShiftCase
{
    const char* formula;
    bool rows;
    int at;
    int count;
    const char* expected;
};

// The position is zero-based, so at = 1 means row 2 or column B. A positive count inserts before
// it; a negative one deletes from it onwards.
WorkbookShift On(bool rows, int at, int count)
{
    WorkbookShift s;
    s.sheet = "Data";
    s.rows = rows;
    s.at = at;
    s.count = count;
    return s;
}

TEST(FormulaReferences, ShiftTable)
{
    // A range follows its two ends: inserting at row 2 turns A1:A3 into A1:A5, since only the end
    // moves. When a deletion takes just one end, the range shrinks to what is left: without rows 2
    // and 3, A3:A6 becomes A2:A4. Only a range deleted completely becomes #REF!. Quoted text,
    // function names like LOG10, defined names and references into other workbooks keep their
    // spelling.
    const ShiftCase cases[] = {
        // two rows inserted before row 2
        {"A1", true, 1, 2, "A1"},
        {"A2", true, 1, 2, "A4"},
        {"$A$3*B$2", true, 1, 2, "$A$5*B$4"},
        {"SUM(A1:A3)", true, 1, 2, "SUM(A1:A5)"},
        {"SUM(A2:A3)", true, 1, 2, "SUM(A4:A5)"},
        {"Data!B2+data!B2+'Data'!B2", true, 1, 2, "Data!B4+data!B4+'Data'!B4"},
        {"Other!A2+'My Sheet'!A2", true, 1, 2, "Other!A2+'My Sheet'!A2"},
        {"A:A+2:3", true, 1, 2, "A:A+4:5"},
        {"\"A2\"&A2&\"say \"\"B2\"\"\"", true, 1, 2, "\"A2\"&A4&\"say \"\"B2\"\"\""},
        {"LOG10(A2)+Rate*A2+[1]Data!A2", true, 1, 2, "LOG10(A4)+Rate*A4+[1]Data!A2"},
        {"SUM({1,2;3,4})+T1[Col]+A2", true, 1, 2, "SUM({1,2;3,4})+T1[Col]+A4"},
        {"IF(ISERROR(A2),#N/A,#REF!)", true, 1, 2, "IF(ISERROR(A4),#N/A,#REF!)"},
        {"1.5E+3+A2", true, 1, 2, "1.5E+3+A4"},
        // rows 2 and 3 deleted
        {"A2", true, 1, -2, "#REF!"},
        {"A4+A1", true, 1, -2, "A2+A1"},
        {"SUM(A1:A5)", true, 1, -2, "SUM(A1:A3)"},
        {"SUM(A2:A3)", true, 1, -2, "SUM(#REF!)"},
        {"SUM(A3:A6)", true, 1, -2, "SUM(A2:A4)"},
        {"Data!A3", true, 1, -2, "Data!#REF!"},
        {"2:3", true, 1, -2, "#REF!"},
        // a column inserted before B, then columns B:C deleted
        {"A1+B1+$C$1", false, 1, 1, "A1+C1+$D$1"},
        {"B:C+1:1", false, 1, 1, "C:D+1:1"},
        {"SUM(A1:D1)", false, 1, -2, "SUM(A1:B1)"},
        {"C5", false, 1, -2, "#REF!"},
    };
    for (const auto& c : cases)
    {
        std::string out, err;
        ASSERT_TRUE(ShiftFormulaReferences(c.formula, "Data", On(c.rows, c.at, c.count), out, err))
            << c.formula << ": " << err;
        EXPECT_EQ(out, c.expected) << c.formula;
    }
    // On another sheet only references naming the shifted sheet move.
    std::string out, err;
    ASSERT_TRUE(ShiftFormulaReferences("A2+Data!A2", "Other", On(true, 1, 1), out, err));
    EXPECT_EQ(out, "A2+Data!A3");
}

TEST(FormulaReferences, BandDeleteMovesOnlyReferencesInsideTheBand)
{
    // Rows 2 and 3 of columns A:C deleted, the cells below moving up.
    WorkbookShift band = On(true, 1, -2);
    // Both ends are zero-based and inclusive, so 0 to 2 covers columns A to C. A range that also
    // covers column D stays, because the cells in D do not move and no single rectangle could
    // describe the result.
    band.bandFirst = 0;
    band.bandLast = 2;
    const std::pair<const char*, const char*> cases[] = {
        {"A5+C4", "A3+C2"},
        {"A2+B3", "#REF!+#REF!"},
        {"D5+A1", "D5+A1"},           // outside the band, and above it
        {"SUM(A1:C6)", "SUM(A1:C4)"}, // inside: shrinks
        {"SUM(B4:$C$9)", "SUM(B2:$C$7)"},
        {"SUM(A1:D6)", "SUM(A1:D6)"}, // reaches past the band: stays
        {"4:6+A:A", "4:6+A:A"},       // whole rows and columns stay
        {"Other!A5+Data!A5", "Other!A5+Data!A3"},
    };
    for (const auto& [formula, expected] : cases)
    {
        std::string out, err;
        ASSERT_TRUE(ShiftFormulaReferences(formula, "Data", band, out, err)) << formula << ": " << err;
        EXPECT_EQ(out, expected) << formula;
    }
}

TEST(FormulaReferences, RefusedConstructs)
{
    // A null sheet means the formula has no home sheet, so a plain A1 cannot be assigned to any
    // sheet and is refused. The same null works below, where the reference names its sheet.
    const char* refused[][2] = {
        {"SUM(Data:Other!A1)", "Other"}, // 3-D reference
        {"A1", nullptr},                 // defined name without a sheet
        {"\"open", "Data"},              // unbalanced text
        {"'Data!A1", "Data"},            // unbalanced sheet quote
    };
    for (const auto& r : refused)
    {
        std::string out, err;
        EXPECT_FALSE(ShiftFormulaReferences(r[0], r[1], On(true, 0, 1), out, err)) << r[0];
        EXPECT_FALSE(err.empty());
    }
    std::string out, err;
    EXPECT_TRUE(ShiftFormulaReferences("Data!$A$1:$A$5", nullptr, On(true, 0, 1), out, err));
    EXPECT_EQ(out, "Data!$A$2:$A$6");
}

TEST(FormulaReferences, OffsetMovesRelativeParts)
{
    std::string out, err;
    // The row offset comes before the column offset. Parts marked with $ stay, so B$3 changes only
    // its column and $C4 only its row. Unlike in a shift, a reference to another sheet moves too.
    ASSERT_TRUE(OffsetFormulaReferences("A1+$B$2+B$3+$C4+Other!A1", 1, 1, out, err));
    EXPECT_EQ(out, "B2+$B$2+C$3+$C5+Other!B2");
    ASSERT_TRUE(OffsetFormulaReferences("A1+B2", -1, 0, out, err));
    // One row up from A1 would be row 0, so that reference becomes #REF! while B2 moves normally
    // to B1.
    EXPECT_EQ(out, "#REF!+B1");
    ASSERT_TRUE(OffsetFormulaReferences("SUM(A1:A3)", 0, 2, out, err));
    EXPECT_EQ(out, "SUM(C1:C3)");
}
} // namespace
