// The infeasibility penalties a case's problem gets: the limit rows' u/d
// columns through Epenrow, a column the model has already left alone, and
// the classes and costs the model's settings choose.
#include "nonlinear/solve/CasePenalties.h"

#include "lib/nlmodel/QVTMgr.h"
#include "model/settings/ModelSettingValues.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

namespace
{

// A purchase of HSA at least 5 (cost 6), a sale of GS2 at least 3 (price 9),
// blend GS1's sulphur specification XSULGS1 and the capacity CCAPDES.
std::string TradesProblem()
{
    std::string text = "NAME      CLASSES\nXTNDFMT\nXLINEAR\n";
    text += Line("N", "OBJFN", -6, "PURCHSA") + Line("E", "VBALHSA", -1, "PURCHSA") + Line("N", "OBJFN", 9, "SELLGS2") +
            Line("E", "VBALGS2", 1, "SELLGS2") + Line("N", "OBJFN", 9, "BVBLGS1") +
            Line("G", "XSULGS1", 2.5, "BVBLGS1") + Line("L", "CCAPDES", 1, "BVBLGS1");
    text += "RHS\n    RHS1              CCAPDES           50\n"
            "BOUNDS\n LO BND1              PURCHSA           5\n LO BND1              SELLGS2           3\nENDATA\n";
    return text;
}

} // namespace

// The model's settings choose the classes (LimitPenaltiesOn,
// PurchasePenaltiesOn, SalePenaltiesOn, BlendingPenaltiesOn), the cost of
// each (LimitPenalty, PurchasePenalty and SalePenalty times the trade's own
// cost or price, BlendingPenalty) and, with PenaltiesCaseChangesOnly, only
// the rows and columns the case's tables change whatever the classes.
TEST(CasePenalties, TheSettingsChooseTheClassesTheirCostsAndTheCaseChangesOnly)
{
    // Shows the input: LimitPenaltiesOn, PurchasePenaltiesOn, SalePenaltiesOn, BlendingPenaltiesOn
    // Shows the input: PenaltiesCaseChangesOnly, LimitPenalty, PurchasePenalty, SalePenalty, BlendingPenalty
    struct Expected
    {
        const char* row;
        const char* column;
        double value;
    };
    struct Case
    {
        const char* name;
        std::function<void(CModelSettingValues&)> set;
        std::set<std::string> changed;
        int added;
        std::vector<Expected> present;
        std::vector<const char*> absent;
    };
    const std::vector<Case> cases = {
        {"every class off",
         [](CModelSettingValues& s) { s.m_LimitPenaltiesOn.SetValue(0); },
         {},
         0,
         {},
         {"dCAPDES", "SELLHSA", "PURCGS2", "xSULGS1", "Epencol"}},
        {"limits (on by default) at 7",
         [](CModelSettingValues& s) { s.m_LimitPenalty.SetValue(7); },
         {},
         1,
         {{"CCAPDES", "dCAPDES", -1}, {"Epenrow", "dCAPDES", -7}},
         {"SELLHSA", "PURCGS2", "xSULGS1"}},
        {"purchases at 0.5 of the cost",
         [](CModelSettingValues& s)
         {
             s.m_LimitPenaltiesOn.SetValue(0);
             s.m_PurchasePenaltiesOn.SetValue(1);
             s.m_PurchasePenalty.SetValue(0.5);
         },
         {},
         1,
         {{"VBALHSA", "SELLHSA", 1}, {"OBJFN", "SELLHSA", 3}},
         {"dCAPDES", "PURCGS2", "xSULGS1"}},
        {"sales at twice the price",
         [](CModelSettingValues& s)
         {
             s.m_LimitPenaltiesOn.SetValue(0);
             s.m_SalePenaltiesOn.SetValue(1);
             s.m_SalePenalty.SetValue(2);
         },
         {},
         1,
         {{"VBALGS2", "PURCGS2", -1}, {"OBJFN", "PURCGS2", -18}},
         {"dCAPDES", "SELLHSA", "xSULGS1"}},
        {"blending specifications at 3",
         [](CModelSettingValues& s)
         {
             s.m_LimitPenaltiesOn.SetValue(0);
             s.m_BlendingPenaltiesOn.SetValue(1);
             s.m_BlendingPenalty.SetValue(3);
         },
         {},
         1,
         {{"XSULGS1", "xSULGS1", 1}, {"Epenrow", "xSULGS1", -3}},
         {"dCAPDES", "SELLHSA", "PURCGS2"}},
        {"the case's changes only: its sale and its specification",
         [](CModelSettingValues& s) { s.m_PenaltiesCaseChangesOnly.SetValue(1); },
         {"SELLGS2", "XSULGS1"},
         2,
         {{"OBJFN", "PURCGS2", -90}, {"Epenrow", "xSULGS1", -100000}},
         {"dCAPDES", "SELLHSA"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CModelSettingValues settings;
        c.set(settings);
        IQVTMgr problem;
        std::string error;
        ASSERT_TRUE(problem.LoadNexfText(TradesProblem(), "classes.mps", error)) << error;
        EXPECT_EQ(AddInfeasibilityPenalties(problem, InfeasibilityPenaltiesFromSettings(settings), c.changed), c.added);
        for (const Expected& e : c.present)
            EXPECT_EQ(Coefficient(problem, e.row, e.column), e.value) << e.row << " " << e.column;
        for (const char* column : c.absent)
            EXPECT_EQ(problem.FindColumn(column), -1) << column;
    }
}
