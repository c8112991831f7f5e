/*
 * Decides at run time which cases are skipped because their condition holds. AddCaseScenario fills
 * the shared list m_aScenarioLogic of the case state and keeps it sorted; EvaluateCaseScenario
 * later looks up the object of a case there, evaluates it over the stored results and writes the
 * state and result text into the assembled case. A true state goes on to dependent cases through
 * Propagate, which walks the same list, so conditions have to be added before the first
 * evaluation.
 */
#include "run/CaseScenarios.h"

#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/ResultsDbScenarioResults.h"
#include "cases/ScenarioExecutionLogic.h"

#include <algorithm>

namespace
{
CScenarioExecutionLogic* FindCondition(CCaseState& state, const CString& condition, int caseNumber)
{
    for (int i = 0; i < state.m_aScenarioLogic.GetSize(); ++i)
    {
        CScenarioExecutionLogic* logic = state.m_aScenarioLogic[i];
        if (logic->GetAssembledCase() == caseNumber && logic->GetCondition().CompareNoCase(condition) == 0)
            return logic;
    }
    return nullptr;
}

void SortConditions(CCaseState& state)
{
    // The pointers are sorted in a plain vector and written back by index, so the objects
    // themselves do not move; conditions that compare equal keep the order they had.
    CScenarioLogicArray& list = state.m_aScenarioLogic;
    std::vector<CScenarioExecutionLogic*> items;
    for (int i = 0; i < list.GetSize(); ++i)
        items.push_back(list[i]);
    std::stable_sort(items.begin(), items.end(),
                     [](const CScenarioExecutionLogic* a, const CScenarioExecutionLogic* b) { return *a < *b; });
    for (int i = 0; i < list.GetSize(); ++i)
        list.SetAt(i, items[static_cast<std::size_t>(i)]);
}

// A TRUE state spreads to the cases whose condition reads this case as
// their parent.
void Propagate(CCaseState& state, const CScenarioExecutionLogic& from, const CAssembledCase& assembled, int depth)
{
    // The depth limit ends the recursion when the case references form a ring; a state below 1 has
    // nothing to hand on.
    if (assembled.m_nReserved3 < 1 || depth > 1000)
        return;
    for (int i = 0; i < state.m_aScenarioLogic.GetSize(); ++i)
    {
        CScenarioExecutionLogic* q = state.m_aScenarioLogic[i];
        if (q->GetAssembledCase() == from.GetAssembledCase() || q->GetParentCase() != from.GetCaseNumber())
            continue;
        CAssembledCase* dependent =
            FindAssembledCase(state.m_arrAssembledCases, q->GetAssembledCase(), assembled.m_strModel);
        if (dependent == nullptr)
            continue;
        dependent->m_nReserved3 = assembled.m_nReserved3;
        Propagate(state, *q, *dependent, depth + 1);
        dependent->m_strText4 = q->GetResultText();
    }
}
} // namespace

// Climbs parent by parent and reads the selection as ascending. With {1, 5} selected, case 5 under
// 3 and case 3 under 1, the 5 is greater than 3 and shows that 3 is not selected, so the climb
// goes on from 3 and returns 1. The guard ends a ring of parents with -1.
int FindRunParentCase(const CCaseState& state, int caseNumber, const std::vector<int>& selected)
{
    for (int guard = 0; guard < 100000; ++guard)
    {
        const CAssembledCase* c = FindAssembledCase(state.m_arrAssembledCases, caseNumber, state.GetModelName());
        if (c == nullptr || c->m_nReserved1 <= 0)
            return -1;
        const int parent = c->m_nReserved1;
        bool climb = false;
        for (int n : selected)
        {
            if (n == parent)
                return parent;
            if (n > parent)
            {
                climb = true;
                break;
            }
        }
        if (!climb)
            return -1;
        caseNumber = parent;
    }
    return -1;
}

void AddCaseScenario(CCaseState& state, const CAssembledCase& assembled, const std::vector<int>& selected)
{
    if (assembled.m_strText1.IsEmpty() || selected.empty())
        return;
    // A case without a parent is stored under an empty condition, so the second search is what
    // keeps it from being added twice.
    if (FindCondition(state, assembled.m_strText3, assembled.m_nCase) == nullptr &&
        FindCondition(state, "", assembled.m_nCase) == nullptr)
    {
        const int caseReference =
            assembled.m_nReserved1 == -1 ? -1 : FindRunParentCase(state, assembled.m_nCase, selected);
        const CString condition = assembled.m_nReserved1 == -1 ? CString() : assembled.m_strText3;
        // With {1, 3, 7} selected, case 7 under 3 and case 3 under 1, case 7 gets case reference
        // 3, parent reference 1 and base case 1.
        const int parentReference = caseReference == -1 ? -1 : FindRunParentCase(state, caseReference, selected);
        auto* logic = new CScenarioExecutionLogic(condition.GetString(), assembled.m_nCase);
        logic->SetCaseNumber(caseReference);
        logic->SetBaseCase(selected.front());
        logic->SetParentCase(parentReference);
        logic->SetSelFormulaTolerance(assembled.m_strText2);
        state.m_aScenarioLogic.Add(logic);
    }
    SortConditions(state);
}

BOOL EvaluateCaseScenario(CCaseState& state, CAssembledCase& assembled, const IScenarioResults& results, CString& why)
{
    why.Empty();
    if (assembled.m_strText1.IsEmpty())
        return FALSE;
    // A state of 1, set by an earlier evaluation or by Propagate from another case, is final here:
    // the condition is not read again.
    if (assembled.m_nReserved3 >= 1)
        return TRUE;
    CScenarioExecutionLogic* logic = FindCondition(state, assembled.m_strText3, assembled.m_nCase);
    if (logic == nullptr)
        logic = FindCondition(state, "", assembled.m_nCase);
    if (logic == nullptr || logic->GetCondition().IsEmpty())
        return FALSE;
    bool met = false;
    if (!EvaluateScenarioCondition(*logic, results, met, why))
        return FALSE; // not decided: the case is solved
    assembled.m_strText4 = logic->GetResultText();
    assembled.m_nReserved3 = met ? 1 : 0;
    if (met)
        Propagate(state, *logic, assembled, 0);
    return met ? TRUE : FALSE;
}

CString GetCaseScenarioModifiedFormula(CCaseState& state, const CAssembledCase& assembled)
{
    const CScenarioExecutionLogic* logic = FindCondition(state, assembled.m_strText3, assembled.m_nCase);
    return logic != nullptr ? logic->GetModifiedExpression() : CString();
}
