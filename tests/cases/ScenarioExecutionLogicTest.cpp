/*
 * Checks scenario conditions from their text to a met or not met answer. A condition is compiled
 * first, its variables are then filled from the stored result of each case it refers to, and only
 * after that is it evaluated. The helper Met runs these steps in that order on fixed results for
 * cases 1, 3 and 4. Further tests look at tolerance, error messages and their positions, and cases
 * without results. The last one covers the marking of child cases when a parametric case turns out
 * infeasible.
 */
#include "cases/CaseState.h"
#include "cases/ScenarioExecutionLogic.h"

#include <gtest/gtest.h>

namespace
{
// Each result has two periods that differ on purpose: PURCANS exists only in period 1, and only
// period 2 has a penalty. The default status 1 is a solved case, and 5 reads as Infeasible.
CScenarioCaseResult MakeResult(int nCase, double objective, int status = 1)
{
    CScenarioCaseResult r;
    r.m_nCase = nCase;
    r.m_dObjective = objective;
    r.m_nSolutionStatus = status;
    CScenarioNodeResult node;
    CScenarioPeriodResult p1, p2;
    p1.m_strName = "1";
    // Activity is the first value and SLACK the third, -7. The cost attribute gives the third with
    // its sign turned, so the same column answers cost == 7 and SLACK == (-7).
    p1.m_columns["PURCANS"] = {12.5, -3.0, -7.0, 0.0, 100.0};
    p1.m_rows["CCAPCRD"] = {80.0, 4.0, 20.0, 0.0, 100.0};
    p2.m_strName = "2";
    p2.m_rows["CCAPCRD"] = {90.0, 6.0, 10.0, 0.0, 100.0};
    p2.m_dPenaltyTotal = 3.0;
    node.m_periods = {p1, p2};
    r.m_nodes.push_back(node);
    return r;
}

// Compiles, fills from the stored results and evaluates.
bool Met(const char* condition, const char* tolerance = "", int nCase = 4)
{
    CScenarioExecutionLogic logic(condition, 9);
    logic.SetCaseNumber(nCase);
    logic.SetParentCase(3);
    logic.SetBaseCase(1);
    logic.SetSelFormulaTolerance(tolerance);
    int pos = 0;
    // Compiling comes first because it finds the variables that ResolveVariables fills afterwards.
    EXPECT_TRUE(logic.Compile(pos)) << condition << ": " << logic.GetCompileError().GetString();
    CInMemoryScenarioResults results;
    results.Store(MakeResult(1, 500));
    // Status 5 makes Parent:Infeasible true, while the objectives 500, 2000 and 10 tell base,
    // parent and own case apart.
    results.Store(MakeResult(3, 2000, 5));
    results.Store(MakeResult(4, 10));
    // Each call fills the references that belong to case n, so a condition that mixes Parent, Base
    // and own values needs all three.
    for (int n : {1, 3, 4})
        logic.ResolveVariables(*results.FindCaseResult(n), n);
    bool bMet = false;
    // The return value is an error code, where 0 means the evaluation worked. The answer itself is
    // in bMet.
    EXPECT_EQ(logic.IsConditionMet(bMet), 0) << condition;
    return bMet;
}
} // namespace

TEST(ScenarioCondition, ReferencesReadTheRightCaseAndVariable)
{
    EXPECT_FALSE(Met("OBJFN > 1000"));
    EXPECT_TRUE(Met("Parent:OBJFN > 1000"));
    EXPECT_FALSE(Met("Base:OBJFN > 1000"));
    EXPECT_TRUE(Met("Parent:Infeasible"));
    EXPECT_FALSE(Met("Nonconverged"));
    EXPECT_TRUE(Met("PURC:ANS:Activity == 12.5"));
    // Keywords and attributes may be written in any mix of upper and lower case.
    EXPECT_TRUE(Met("purc:ANS:cost == 7 && PURC:ANS:SLACK == (-7)"));
    EXPECT_TRUE(Met("CCAP:CRD:PI:2 == 6"));
    // Period 2 has a penalty total of 3, which counts as true. Without a period number period 1 is
    // read, which has no penalty.
    EXPECT_TRUE(Met("Penalties:2 && !Penalties"));
    EXPECT_TRUE(Met("1"));
    EXPECT_FALSE(Met("0"));
}

TEST(ScenarioCondition, EvaluatorPrecedence)
{
    // OBJFN is 10, so 10 + (2 * 3) gives 16, where working from left to right would give 36.
    EXPECT_TRUE(Met("OBJFN + 2 * 3 == 16"));
    // The power binds tighter: (2 ^ 3) * 2 is 16, while 2 ^ (3 * 2) would be 64.
    EXPECT_TRUE(Met("2 ^ 3 * 2 == 16"));
    EXPECT_TRUE(Met("OBJFN < 5 || OBJFN > 5 && 1"));
    EXPECT_FALSE(Met("(OBJFN < 5 || OBJFN > 5) && 0"));
    EXPECT_TRUE(Met("-OBJFN < 0"));
}

TEST(ScenarioCondition, ToleranceWidensComparisons)
{
    CString out;
    ASSERT_TRUE(CScenarioExecutionLogic::ExpandTolerance("OBJFN <= 10", "0.5", out));
    // The right side is wrapped as it stands, blank included, and the tolerance is added to it. A
    // tolerance of 0 leaves the text as it was.
    EXPECT_EQ(out, "OBJFN <= (( 10) + 0.5 ) ");
    ASSERT_TRUE(CScenarioExecutionLogic::ExpandTolerance("OBJFN <= 10", "0", out));
    EXPECT_EQ(out, "OBJFN <= 10");
    // A piece with two comparisons is refused, as there is no single right side to widen.
    EXPECT_FALSE(CScenarioExecutionLogic::ExpandTolerance("OBJFN < 10 > 3", "1", out));

    // Objective of case 4 is 10.
    EXPECT_TRUE(Met("OBJFN == 10.4", "0.5"));
    // The difference of 0.6 exceeds the tolerance of 0.5, while the 0.4 of the line before is
    // within it.
    EXPECT_FALSE(Met("OBJFN == 10.6", "0.5"));
    // A difference of exactly 0.5 already counts as not equal.
    EXPECT_TRUE(Met("OBJFN != 10.5", "0.5"));
    EXPECT_FALSE(Met("OBJFN != 10.4", "0.5"));
    // The limit becomes 9.6 + 0.5 = 10.1, so 10 passes. For >= it moves down instead: 10.4 - 0.5 =
    // 9.9.
    EXPECT_TRUE(Met("OBJFN < 9.6", "0.5"));
    EXPECT_TRUE(Met("(OBJFN >= 10.4) && (Base:OBJFN > 499.9)", "0.5"));
}

TEST(ScenarioCondition, MalformedConditionsAreRefusedWithTheirMessage)
{
    struct Row
    {
        const char* condition;
        const char* message;
    } rows[] = {
        {"", "Error: The formula is empty"},
        {":OBJFN > 1", "Error: The formula cannot begin with a colon"},
        {"OBJFN: > 1", "Error: Identifier ends with a colon: OBJFN:"},
        {"Base:Parent:OBJFN", "Error: Base or Parent is not allowed here"},
        {"Parent:Base:OBJFN", "Error: Invalid BASE identifier"},
        {"CCAP:CRD:DJ", "Error: Invalid attribute for this variable kind"},
        {"PURC:ANS:PI", "Error: Invalid attribute for this variable kind"},
        {"Infeasible:1", "Error: Unexpected identifier part"},
        {"PURC:ANS", "Error: Incomplete identifier"},
        {"FOO > 1", "Error: A keyword is expected"},
        {"OBJFN # 2", "Error: Illegal character"},
    };
    for (const Row& r : rows)
    {
        CScenarioExecutionLogic logic(r.condition, 1);
        int pos = -1;
        EXPECT_FALSE(logic.Compile(pos)) << r.condition;
        CString text = logic.GetCompileErrorText();
        // Position 0 means that the text begins with the message; more detail may follow it.
        EXPECT_EQ(text.Find(r.message), 0) << r.condition << " -> " << text.GetString();
        bool bMet = true;
        // A condition that did not compile gives no evaluation error. It returns 0 and clears
        // bMet, so the code alone does not show that something was wrong.
        EXPECT_EQ(logic.IsConditionMet(bMet), 0);
        EXPECT_FALSE(bMet);
    }
    CScenarioExecutionLogic ok("Penalties:1 > 0", 1);
    // No call to Compile comes before this one, so the text can be asked for directly.
    EXPECT_EQ(ok.GetCompileErrorText(), "The formula is valid.");
    CScenarioExecutionLogic twice("Parent:Parent:OBJFN > 0", 1); // compiles, never met
    int pos = 0;
    EXPECT_TRUE(twice.Compile(pos));
}

TEST(ScenarioCondition, ErrorPositionsAreThoseOfTheConditionTextWithOrWithoutATolerance)
{
    // Positions count from 0 in the text as typed: in the first row FOO starts at 15. With
    // tolerance 0.5 the part before it grows to "OBJFN <= (( 10) + 0.5 ) ", so a position found in
    // the expanded text has to be mapped back.
    struct Row
    {
        const char* condition;
        int position;
    } rows[] = {
        {"OBJFN <= 10 && FOO > 1", 15},
        {"OBJFN == 10 && PURC:ANS > 1", 15}, // "==" grows the first piece the most
        {"(OBJFN != 2) || Base:Parent:OBJFN > 0", 16},
        {"OBJFN >= 1 # 2", 11},
    };
    for (const Row& r : rows)
        for (const char* tolerance : {"", "0.5"})
        {
            SCOPED_TRACE(std::string(r.condition) + " / tolerance " + tolerance);
            CScenarioExecutionLogic logic(r.condition, 1);
            logic.SetSelFormulaTolerance(tolerance);
            int pos = -1;
            EXPECT_FALSE(logic.Compile(pos));
            EXPECT_EQ(pos, r.position);
            EXPECT_EQ(logic.GetCompileErrorPosition(), r.position);
        }
}

TEST(ScenarioCondition, UnsolvedCaseNeverMeets)
{
    CScenarioExecutionLogic logic("Parent:OBJFN > (-1)", 9);
    logic.SetParentCase(7);
    int pos = 0;
    ASSERT_TRUE(logic.Compile(pos)) << logic.GetCompileError().GetString();
    // Only the result of case 1 is offered, but the condition wants case 7. Its objective of 5
    // would satisfy > (-1), so a value taken from the wrong case would be noticed.
    logic.ResolveVariables(MakeResult(1, 5), 1);
    bool bMet = true;
    EXPECT_EQ(logic.IsConditionMet(bMet), 0);
    EXPECT_FALSE(bMet);
    // Division by zero is an evaluation error: not met, code returned.
    CScenarioExecutionLogic div("OBJFN / 0 > 1", 9);
    div.SetCaseNumber(1);
    ASSERT_TRUE(div.Compile(pos));
    div.ResolveVariables(MakeResult(1, 5), 1);
    EXPECT_NE(div.IsConditionMet(bMet), 0);
    EXPECT_FALSE(bMet);
}

TEST(ScenarioCondition, ParametricPruningMarksTighterChildrenAndPropagates)
{
    CCaseState state;
    // Builds a parametric case with one limit, MAX of CRU in table CAPS, so that two cases can be
    // compared by that number alone.
    auto make = [&](int n, double max)
    {
        auto* c = new CAssembledCase(n, n, "M", "");
        c->m_strText1 = "ParametricNode";
        FindOrAddCaseTable(c->m_arrTables, "CAPS", n)->m_arrValues.Add(new CCaseValue("CRU", "MAX", max, nullptr, 0));
        state.m_arrAssembledCases.Add(c);
        return c;
    };
    // Case 2 lists case 3 as its child in m_arrInts2. The child's limit of 90 is below the
    // parent's 100, which makes it the tighter one.
    make(2, 100)->m_arrInts2.Add(3);
    make(3, 90);
    state.m_arrAssembledCases.Sort(state.m_arrAssembledCases.m_pfnCompare);
    auto* own = new CScenarioExecutionLogic("Infeasible", 2);
    auto* child = new CScenarioExecutionLogic("Infeasible", 3);
    auto* reader = new CScenarioExecutionLogic("OBJFN > 0", 6);
    // This condition belongs to case 6 but reads the results of case 3, so it depends on a case
    // that is about to be pruned.
    reader->SetCaseNumber(3);
    state.m_aScenarioLogic.AddSorted(own, &CompareScenarioLogic);
    state.m_aScenarioLogic.AddSorted(child, &CompareScenarioLogic);
    state.m_aScenarioLogic.AddSorted(reader, &CompareScenarioLogic);
    // The child is just as tight here, but the parent has status 1. Only an infeasible parent,
    // status 5 in the next call, lets the tighter child be ruled out.
    EXPECT_FALSE(own->ParametricChildIsTighter(MakeResult(2, 1, 1), state.m_arrAssembledCases, "M"));
    ASSERT_TRUE(own->ParametricChildIsTighter(MakeResult(2, 1, 5), state.m_arrAssembledCases, "M"));
    own->TruncateParametricChildren(state.m_arrAssembledCases, "M", state.m_aScenarioLogic);
    EXPECT_EQ(child->m_nDecision, 1);
    // The mark passes on from case 3 to the condition that reads it, while the condition of case 2
    // itself keeps -1.
    EXPECT_EQ(reader->m_nDecision, 1);
    EXPECT_EQ(own->m_nDecision, -1);
}
