#include "formats/MinMaxLimits.h"

#include "formats/SolutionFile.h"

#include <gtest/gtest.h>

namespace
{

// A solution of one row and one column with the values given (activity,
// lower, upper, marginal).
SolutionFileData OneRowOneColumn(const double row[4], const double column[4])
{
    SolutionFileData s;
    s.header.rowRecords = 1;
    s.header.totalRecords = 2;
    for (const auto& [name, v] : {std::pair{"CCAPCDU ", row}, std::pair{"SELLGSL", column}})
    {
        SolutionRecord r;
        r.name = name;
        r.values[0] = v[0];
        r.values[2] = v[1];
        r.values[3] = v[2];
        r.values[4] = v[3];
        s.records.push_back(r);
    }
    return s;
}

} // namespace

// A limit counts when the solution meets it with a nonzero marginal; a
// degenerate zero, a limit not met, the other side, a column's lower bound
// of 0 and a name the solution lacks do not.
TEST(MinMaxLimits, ALimitMetWithANonzeroMarginalHoldsTheSolution)
{
    const double idle[4] = {5, -1e30, 1e30, 0};
    struct Case
    {
        const char* what;
        MinMaxLimit limit;
        double row[4], column[4];
        bool limited;
    };
    const Case cases[] = {
        {"sale at its MAX", {"SELLGSL", false, true}, {5, -1e30, 1e30, 0}, {10, 0, 10, 40}, true},
        {"sale at its MAX, no marginal", {"SELLGSL", false, true}, {5, -1e30, 1e30, 0}, {10, 0, 10, 1e-9}, false},
        {"sale below its MAX", {"SELLGSL", false, true}, {5, -1e30, 1e30, 0}, {9, 0, 10, 40}, false},
        {"the MIN side asked", {"SELLGSL", false, false}, {5, -1e30, 1e30, 0}, {10, 0, 10, 40}, false},
        {"sale at its MIN", {"SELLGSL", false, false}, {5, -1e30, 1e30, 0}, {2, 2, 10, -3}, true},
        {"column at a lower bound of 0", {"SELLGSL", false, false}, {5, -1e30, 1e30, 0}, {0, 0, 10, -3}, false},
        {"capacity at its MAX", {"CCAPCDU", true, true}, {80, -1e30, 80, 12}, {0, 0, 1e30, 0}, true},
        {"capacity row named as a column", {"CCAPCDU", false, true}, {80, -1e30, 80, 12}, {0, 0, 1e30, 0}, false},
        {"process limit row at its limit 0", {"CCAPCDU", true, false}, {0, 0, 1e30, -7}, {0, 0, 1e30, 0}, true},
        {"unbounded side", {"SELLGSL", false, true}, {5, -1e30, 1e30, 0}, {1e30, 0, 1e30, 4}, false},
        {"name not in the solution", {"SELLDSL", false, true}, {5, -1e30, 1e30, 0}, {10, 0, 10, 40}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LimitedByMinMax({c.limit}, OneRowOneColumn(c.row, c.column)), c.limited) << c.what;
    EXPECT_FALSE(LimitedByMinMax({}, OneRowOneColumn(idle, idle)));
}

// Among several limits each counts, two on one name included (the MIN not
// met, the MAX met), and a name the solution holds twice counts at its
// first record.
TEST(MinMaxLimits, EveryLimitOfANameCountsAtTheNamesFirstRecord)
{
    const double idle[4] = {5, -1e30, 1e30, 0};
    const double atMax[4] = {10, 0, 10, 40};
    SolutionFileData s = OneRowOneColumn(idle, atMax);
    const std::vector<MinMaxLimit> bothSides = {
        {"SELLDSL", false, true}, {"SELLGSL", false, false}, {"CCAPCDU", true, true}, {"SELLGSL", false, true}};
    EXPECT_TRUE(LimitedByMinMax(bothSides, s));
    EXPECT_FALSE(LimitedByMinMax({bothSides.begin(), bothSides.end() - 1}, s));

    SolutionRecord again = s.records[1];
    again.values[0] = 9; // below its MAX
    s.records.insert(s.records.begin() + 1, again);
    s.header.totalRecords = 3;
    EXPECT_FALSE(LimitedByMinMax({{"SELLGSL", false, true}}, s));
}

TEST(MinMaxLimits, TheFileReadsBackAndABadLineIsNamed)
{
    const std::vector<MinMaxLimit> limits = {{"SELLGSL", false, true}, {"CCAPCDU", true, false}};
    const std::string text = BuildMinMaxLimitsText(limits);
    EXPECT_EQ(text, "C U SELLGSL\nR L CCAPCDU\n");
    std::vector<MinMaxLimit> back;
    CString error;
    ASSERT_TRUE(ParseMinMaxLimitsText(text, "minmax.dat", back, error)) << error.str();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].name, "CCAPCDU");
    EXPECT_TRUE(back[1].row);
    EXPECT_FALSE(back[1].upper);
    EXPECT_FALSE(ParseMinMaxLimitsText("C U SELLGSL\nX U ABC\n", "minmax.dat", back, error));
    EXPECT_NE(error.str().find("minmax.dat, line 2"), std::string::npos) << error.str();
}
