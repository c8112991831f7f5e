// The infeasibility penalties a case's problem gets: the limit rows' u/d
// columns through Epenrow, a column the model has already left alone.
#include "nonlinear/solve/CasePenalties.h"

#include "lib/nlmodel/QVTMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

std::string Line(const char* type, const char* row, double value, const char* column)
{
    char text[96];
    std::snprintf(text, sizeof text, " %s  %-18s%-14g%s\n", type, row, value, column);
    return text;
}

// A capacity CCAPDES at most 50, a process limit GLIM (with its Z column)
// and a row GFOO that only looks like one.
std::string Problem(bool ownPenalty)
{
    std::string text = "NAME      LIMITS\nXTNDFMT\nXLINEAR\n";
    text += Line("N", "OBJFN", 2, "A") + Line("L", "CCAPDES", 1, "A") + Line("G", "GLIM", 1, "ZLIM") +
            Line("G", "GLIM", -1, "A") + Line("G", "GFOO", 1, "A");
    if (ownPenalty)
        text += Line("L", "CCAPDES", -1, "dCAPDES");
    text += "RHS\n    RHS1              CCAPDES           50\nENDATA\n";
    return text;
}

double Coefficient(const IQVTMgr& problem, const char* row, const char* column)
{
    const int i = problem.FindRow(row), j = problem.FindColumn(column);
    for (const CQVTTerm& t : problem.Terms())
        if (t.IsLinear() && t.m_nRow == i && t.m_nColumn == j)
            return t.m_dCoef;
    return 0;
}

} // namespace

TEST(CasePenalties, LimitRowsGetTheirPenaltyColumnsThroughThePenaltyRow)
{
    InfeasibilityPenalties penalties;
    penalties.limits = true;
    penalties.limitPenalty = 7;
    {
        IQVTMgr problem;
        std::string error;
        ASSERT_TRUE(problem.LoadNexfText(Problem(false), "limits.mps", error)) << error;
        EXPECT_EQ(AddInfeasibilityPenalties(problem, penalties, {}), 2);
        EXPECT_EQ(Coefficient(problem, "CCAPDES", "dCAPDES"), -1); // use above the capacity
        EXPECT_EQ(Coefficient(problem, "Epenrow", "dCAPDES"), -7);
        EXPECT_EQ(Coefficient(problem, "GLIM", "uLIM"), 1); // below the limit's lower side
        EXPECT_EQ(Coefficient(problem, "Epenrow", "uLIM"), -7);
        EXPECT_EQ(problem.FindColumn("uFOO"), -1);
        EXPECT_EQ(Coefficient(problem, "Epenrow", "Epencol"), 1);
        EXPECT_EQ(Coefficient(problem, "OBJFN", "Epencol"), -1);
    }
    {
        // The model's own penalty column stays as it is; the class off, or
        // the case's changes only without the row, adds nothing.
        IQVTMgr problem;
        std::string error;
        ASSERT_TRUE(problem.LoadNexfText(Problem(true), "limits.mps", error)) << error;
        EXPECT_EQ(AddInfeasibilityPenalties(problem, penalties, {}), 1);
        EXPECT_EQ(Coefficient(problem, "Epenrow", "dCAPDES"), 0);
        penalties.limits = false;
        EXPECT_EQ(AddInfeasibilityPenalties(problem, penalties, {}), 0);
        penalties.caseChangesOnly = true;
        EXPECT_EQ(AddInfeasibilityPenalties(problem, penalties, {"GFOO"}), 0);
    }
}
