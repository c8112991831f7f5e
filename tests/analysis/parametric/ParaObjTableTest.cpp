// The parameters of PARAOBJ rows: completion of the third of DELTA, FINAL and
// STEPS, the rows skipped with their reason, the sign of purchase and sale
// prices, and one parameter per period for the seven-character names of a
// periodic model.
#include "analysis/parametric/ParaObjTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Cells = std::map<CString, double>;

// Builds a table in memory. TEXT takes column 0 and the listed names take 1, 2 and so on in the
// order given, so DELTA and FINAL land at 1 and 2. The cells of a row are keyed by column name and
// independent of this list, so a row may lack a value for a column that the table has.
ParaObjInput Table(std::initializer_list<const char*> columns, std::vector<ParaObjInput::Row> rows)
{
    ParaObjInput input;
    input.readable = true;
    input.columns["TEXT"] = 0;
    int at = 1;
    for (const char* c : columns)
        input.columns[c] = at++;
    input.rows = std::move(rows);
    return input;
}

// With INITIAL 10 and FINAL 20, a DELTA of 3 needs 3.33 steps; this becomes 4 and FINAL moves to
// 10 + 4 * 3 = 22. A DELTA of 2.5 gives exactly 4 steps, which replaces the stored 3. With 5 steps
// and no DELTA, DELTA is 10 / 5 = 2.
TEST(ParaObjRows, CompletedOrSkippedWithTheirReason)
{
    const double none = std::nan("");
    struct Case
    {
        const char* name;
        // A value left out is a missing cell, not a zero. RHSI lacks TYPE as well as INITIAL, yet
        // the one line it logs is about INITIAL.
        Cells cells;
        // The purchase rows come out negative whichever sign they are stored with: 50, 5, 70 and
        // -50, -5, -70 both give -50, -5, -70.
        double initial, delta, final; // none: the row is skipped
        const char* line;             // the start of its log line, "" for none
    } cases[] = {
        {"RHSA",
         {{"INITIAL", 10}, {"FINAL", 20}, {"DELTA", 3}, {"TYPE", 3}},
         10,
         3,
         22,
         "Row RHSA has values in columns INITIAL, FINAL, and DELTA in table PARAOBJ. Overwriting value of FINAL as "
         "22.000000."},
        {"RHSB",
         {{"INITIAL", 10}, {"FINAL", 20}, {"DELTA", 2.5}, {"STEPS", 3}, {"TYPE", 3}},
         10,
         2.5,
         20,
         "Row RHSB has values in columns FINAL, DELTA, and STEPS in table PARAOBJ. Overwriting value of STEPS as "
         "4.000000."},
        {"RHSC", {{"INITIAL", 10}, {"FINAL", 20}, {"STEPS", 5}, {"TYPE", 3}}, 10, 2, 20, ""},
        {"RHSD", {{"INITIAL", 10}, {"DELTA", 2}, {"STEPS", 5}, {"TYPE", 3}}, 10, 2, 20, ""},
        {"RHSE",
         {{"INITIAL", 10}, {"FINAL", 5}, {"DELTA", 1}, {"TYPE", 3}},
         none,
         0,
         0,
         "Skip RHSE. Cannot reach FINAL by adding DELTA to INITIAL in table PARAOBJ."},
        {"RHSF",
         {{"INITIAL", 10}, {"FINAL", 20}, {"STEPS", 2.5}, {"TYPE", 3}},
         none,
         0,
         0,
         "Skip RHSF. Fractional value for column STEPS in table PARAOBJ."},
        {"RHSG",
         {{"INITIAL", 10}, {"FINAL", 20}, {"STEPS", -1}, {"TYPE", 3}},
         none,
         0,
         0,
         "Skip RHSG. Cannot have a negative STEPS in table PARAOBJ."},
        {"RHSH",
         {{"INITIAL", 10}, {"STEPS", 4}, {"TYPE", 3}},
         none,
         0,
         0,
         "Skip RHSH. Need 2 values from columns FINAL, DELTA, and STEPS in table PARAOBJ."},
        {"RHSI",
         {{"FINAL", 20}, {"DELTA", 2}},
         none,
         0,
         0,
         "Skip RHSI. Missing value in column INITIAL in table PARAOBJ."},
        {"CAPAXYZ",
         {{"INITIAL", 1}, {"FINAL", 2}, {"DELTA", 1}},
         none,
         0,
         0,
         "Skip CAPAXYZ. Invalid value in column TYPE in table PARAOBJ."},
        {"RHSJ",
         {{"INITIAL", 1}, {"FINAL", 2}, {"DELTA", 1}, {"TYPE", 6}},
         none,
         0,
         0,
         "Skip RHSJ. Invalid value in column TYPE in table PARAOBJ."},
        {"PURCABC", {{"INITIAL", 50}, {"FINAL", 70}, {"DELTA", 5}}, -50, -5, -70, ""},
        {"PURCABD", {{"INITIAL", -50}, {"FINAL", -70}, {"DELTA", -5}}, -50, -5, -70, ""},
        {"XSPEC", {{"INITIAL", 1}, {"FINAL", 2}, {"DELTA", 1}, {"TYPE", 5}}, 1, 1, 2, ""},
    };
    // A row and a log line are separate matters: RHSA and RHSB log an overwritten value and still
    // give a parameter, while a skipped row gives its reason and no parameter.
    for (const Case& c : cases)
    {
        // A table of its own for each case, with a single row, so that the parameters and lines
        // found belong to that case.
        const ParaObjInput input =
            Table({"INITIAL", "DELTA", "FINAL", "STEPS", "TYPE"}, {ParaObjInput::Row{c.name, "text", c.cells}});
        std::vector<CString> lines;
        const auto parameters = ReadParametricParameters(input, 0, {}, lines);
        // NaN marks a skipped row because it cannot be mistaken for a real INITIAL. It is unequal
        // even to itself, so it needs isnan, not a comparison.
        if (std::isnan(c.initial))
        {
            EXPECT_TRUE(parameters.empty()) << c.name;
        }
        else
        {
            ASSERT_EQ(parameters.size(), 1u) << c.name;
            EXPECT_DOUBLE_EQ(parameters[0].initial, c.initial) << c.name;
            EXPECT_DOUBLE_EQ(parameters[0].delta, c.delta) << c.name;
            EXPECT_DOUBLE_EQ(parameters[0].final, c.final) << c.name;
        }
        if (*c.line == 0)
        {
            EXPECT_TRUE(lines.empty()) << c.name;
        }
        else
        {
            ASSERT_EQ(lines.size(), 1u) << c.name;
            // The whole line is compared, including the newline that ends it.
            EXPECT_EQ(lines[0], CString(c.line) + "\n") << c.name;
        }
    }
}

// The same two rows are read twice, first without periods and then with three. The table has no
// TYPE column, and the sale rows are accepted without it.
TEST(ParaObjRows, SalesSignsGroupsAndPeriods)
{
    const ParaObjInput input =
        Table({"INITIAL", "DELTA", "FINAL", "GROUP", "XPROD"},
              {{"SELABCD", "sale", {{"INITIAL", -30}, {"FINAL", -40}, {"DELTA", -5}, {"GROUP", 2}}},
               {"SELABCDE", "sale", {{"INITIAL", 30}, {"FINAL", 40}, {"DELTA", 5}, {"XPROD", 1}}}});
    std::vector<CString> lines;
    const auto global = ReadParametricParameters(input, 2, {}, lines);
    ASSERT_EQ(global.size(), 2u);
    // The stored -30 comes back as 30, and the stored 30 of the second row as -30.
    EXPECT_EQ(global[0].initial, 30);
    EXPECT_EQ(global[0].group, 2);
    // The first row has no XPROD cell, which reads as -1; the second row's 1 is passed on.
    EXPECT_EQ(global[0].xprod, -1);
    EXPECT_EQ(global[1].initial, -30);
    EXPECT_EQ(global[1].final, -40);
    EXPECT_EQ(global[1].xprod, 1);
    // Periodic: the seven-character name gives one parameter per period.
    const auto periodic = ReadParametricParameters(input, 1, {"A", "B", "C"}, lines);
    // SELABCD has seven characters and gives SELABCDA, SELABCDB and SELABCDC; SELABCDE already has
    // eight and stays one parameter, which makes 3 + 1 = 4.
    ASSERT_EQ(periodic.size(), 4u);
    EXPECT_EQ(periodic[1].name, "SELABCDB");
    EXPECT_EQ(periodic[1].description, "sale for period B");
    // The last letter, E, is not among the periods passed in, and the row is kept under its own
    // name all the same.
    EXPECT_EQ(periodic[3].name, "SELABCDE");
}

TEST(ParaObjTable, TheTableChecksStopTheAnalysis)
{
    CString message;
    EXPECT_FALSE(CheckParaObjTable(ParaObjInput(), message));
    EXPECT_EQ(message, "Missing PARAOBJ table. Cannot perform Parametric Analysis.");
    // The row has no cells: these checks look at which columns the table has, and missing values
    // are left to the reading of the rows.
    const ParaObjInput::Row row{"RHSA", "", {}};
    EXPECT_FALSE(CheckParaObjTable(Table({"DELTA", "FINAL"}, {row}), message));
    EXPECT_EQ(message, "Missing column INITIAL in table PARAOBJ. Cannot perform Parametric Analysis.");
    // FINAL alone is not enough, as two of DELTA, FINAL and STEPS are needed to work out the
    // third; the table below, with FINAL and STEPS, passes.
    EXPECT_FALSE(CheckParaObjTable(Table({"INITIAL", "FINAL"}, {row}), message));
    EXPECT_EQ(message.Left(34), "Missing columns DELTA, FINAL, and/");
    EXPECT_TRUE(CheckParaObjTable(Table({"INITIAL", "FINAL", "STEPS"}, {row}), message));
}

} // namespace
