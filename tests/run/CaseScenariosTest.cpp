// Scenario conditions of the cases of a run: the nearest selected ancestor,
// one condition per case, truncation and its spreading to dependent cases.
#include "appcore/QUOR32App.h"
#include "appcore/RunRecords.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/ScenarioResults.h"
#include "host/EngineMessages.h"
#include "run/CaseScenarios.h"
#include "run/RunMessages.h"

#include <gtest/gtest.h>

namespace
{

class CaseScenariosTest : public ::testing::Test
{
protected:
    // A scenario case (parent -1: none) with its condition.
    void AddCase(int number, int parent, const char* condition)
    {
        auto* c = new CAssembledCase(number, number, "", "scenario case");
        c->m_strText1 = "ScenarioNode";
        c->m_nReserved1 = parent;
        c->m_strText3 = condition;
        m_state.m_arrAssembledCases.Add(c);
    }
    CAssembledCase& Case(int number) { return *FindAssembledCase(m_state.m_arrAssembledCases, number, ""); }
    void Store(int number, double objective)
    {
        CScenarioCaseResult r;
        r.m_nCase = number;
        r.m_dObjective = objective;
        r.m_nodes.resize(1);
        r.m_nodes[0].m_periods.resize(1);
        m_results.Store(r);
    }

    CCaseState m_state;
    CInMemoryScenarioResults m_results;
    const std::vector<int> m_selected{1, 3, 5, 6};
};

TEST_F(CaseScenariosTest, ConditionsReadTheNearestSelectedAncestorAndTruncateTheirDependants)
{
    AddCase(1, -1, "");
    AddCase(3, 1, "OBJFN > 1000");
    AddCase(4, 3, "OBJFN > 1000");
    AddCase(5, 4, "OBJFN > 100");
    AddCase(6, 5, "OBJFN > 100000");
    EXPECT_EQ(FindRunParentCase(m_state, 5, m_selected), 3);
    EXPECT_EQ(FindRunParentCase(m_state, 1, m_selected), -1);
    for (int n : m_selected)
        AddCaseScenario(m_state, Case(n), m_selected);
    AddCaseScenario(m_state, Case(5), m_selected); // once per case
    EXPECT_EQ(m_state.m_aScenarioLogic.GetSize(), 4);

    CString why;
    // No parent: an empty condition that never holds.
    EXPECT_FALSE(EvaluateCaseScenario(m_state, Case(1), m_results, why));
    EXPECT_TRUE(why.IsEmpty());
    // The parent's result is not stored: not decided, the case is solved.
    EXPECT_FALSE(EvaluateCaseScenario(m_state, Case(5), m_results, why));
    EXPECT_FALSE(why.IsEmpty());
    EXPECT_EQ(Case(5).m_nReserved3, -1);

    Store(1, 50);
    Store(3, 500);
    EXPECT_FALSE(EvaluateCaseScenario(m_state, Case(3), m_results, why)) << why.str();
    EXPECT_EQ(Case(3).m_nReserved3, 0);
    EXPECT_TRUE(EvaluateCaseScenario(m_state, Case(5), m_results, why)) << why.str();
    EXPECT_EQ(Case(5).m_nReserved3, 1);
    // Case 6 reads case 5, which is truncated: it is truncated too, and stays
    // so without a new evaluation.
    EXPECT_EQ(Case(6).m_nReserved3, 1);
    EXPECT_TRUE(EvaluateCaseScenario(m_state, Case(6), CInMemoryScenarioResults(), why));
}

// The truncation warning: its code moved to the end in the run log, recorded in the
// run's message list, and not shown when the model suppresses it.
TEST(RunMessagesTest, TruncationWarningHonoursTheSuppressions)
{
    CString shown, full;
    ASSERT_TRUE(FormatRunMessage(RUNMSG_CASE_TRUNCATED, "Refinery", shown, full, {"7", "OBJFN > 5"}));
    EXPECT_EQ(full, CString("W699*** Warning.  Case 7 has been truncated.  SEL formula: OBJFN > 5"));
    EXPECT_EQ(shown, CString("  *** Warning.  Case 7 has been truncated.  SEL formula: OBJFN > 5 [W699]"));
    GetEngineMessages().RemoveAll();
    RecordRunWarning(full, "Refinery", "CASE");
    ASSERT_EQ(GetEngineMessages().GetSize(), 1);
    EXPECT_EQ(GetEngineMessages().GetAt(0).m_strCode, CString("W699"));
    GetEngineMessages().RemoveAll();

    struct Row
    {
        const char* key;
        const char* text;
        bool second; // the second list, where only whole-code entries count
        BOOL shown;
    };
    const Row rows[] = {{"Refinery:W699", "", false, FALSE},
                        {"Refinery:W699", "Case 7", false, FALSE},
                        {"Refinery:W699", "Case 8", false, TRUE},
                        {"Refinery:W699", "Case 7", true, TRUE},
                        {"Other:W699", "", true, TRUE}};
    for (const Row& r : rows)
    {
        auto& list = r.second ? theApp.m_aSuppressedWarnings2 : theApp.m_aSuppressedWarnings;
        list.Add(new CWarningMsg(r.key, r.text));
        shown = full = "unchanged";
        EXPECT_EQ(FormatRunMessage(RUNMSG_CASE_TRUNCATED, "Refinery", shown, full, {"7", "OBJFN > 5"}), r.shown)
            << r.key << " " << r.text;
        if (!r.shown)
        {
            EXPECT_EQ(full, CString("unchanged"));
        }
        list.DeleteAll();
    }
}

} // namespace
