/*
 * Turns the current case's tables into lists of values and texts, and plugs that lookup into the
 * two provider slots while a CRunCaseChangeProviders object lives.
 */
#include "run/RunCaseChanges.h"

#include "appcore/AppSession.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"

namespace
{

PeriodCaseChangesProvider CurrentCaseProvider(const char* table)
{
    // The current case is looked up at each call, so a provider installed once follows the run
    // from case to case.
    return [table](PeriodCaseChanges& changes)
    { return CaseTableChanges(AppSession().Cases().m_pCurrentCase, table, changes); };
}

} // namespace

bool CaseTableChanges(const CAssembledCase* pCase, const char* table, PeriodCaseChanges& changes)
{
    const CCaseTable* t = pCase != nullptr ? FindCaseTable(pCase->m_arrTables, table) : nullptr;
    if (t == nullptr)
        return false;
    // Reached once the table is found; without one, the caller's old contents stay.
    changes = PeriodCaseChanges();
    for (int i = 0; i < t->m_arrValues.GetSize(); ++i)
    {
        const CCaseValue* v = t->m_arrValues[i];
        // A table holding nothing but DUMMY values and no texts yields false.
        if (v->m_strColumn != "DUMMY")
            changes.values.push_back({v->m_strRow, v->m_strColumn, v->m_dValue});
    }
    for (int i = 0; i < t->m_arrTexts.GetSize(); ++i)
        changes.texts.push_back({t->m_arrTexts[i]->m_strRow, t->m_arrTexts[i]->m_strText});
    return !changes.values.empty() || !changes.texts.empty();
}

CRunCaseChangeProviders::CRunCaseChangeProviders()
    : m_previousPeriods(GetPeriodCaseChangesProvider()), m_previousPerCase(GetPerCaseChangesProvider())
{
    SetPeriodCaseChangesProvider(CurrentCaseProvider("PERIODS"));
    SetPerCaseChangesProvider(CurrentCaseProvider("PERCASE"));
}

CRunCaseChangeProviders::~CRunCaseChangeProviders()
{
    // Nested objects must end in reverse order, or an outdated provider is put back.
    SetPeriodCaseChangesProvider(m_previousPeriods);
    SetPerCaseChangesProvider(m_previousPerCase);
}
