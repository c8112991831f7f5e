// The run's period list of a periodic model, rebuilt from the PERIODS table
// the engine used (the table cache), and the start date of its first period.
#include "formats/TableFilTable.h"
#include "formats/engine/EngineContract.h"
#include "model/ModelOpenLists.h"
#include "model/PerCaseTables.h"
#include "model/PeriodCaseChanges.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"

#include <cmath>

namespace
{
// The last column of that exact name, or -1.
int LastColumn(const CTableFilTable& t, const char* pszName)
{
    // The loop runs on after a match so that a later duplicate wins: with columns LEN, PVF, LEN
    // the answer for LEN is 2, not 0.
    int found = -1;
    for (int c = 0; c < t.GetColumnCount(); ++c)
        if (t.m_arrColumnNames[c] == pszName)
            found = c;
    return found;
}

// Both readers of PERIODS ask here for the column name, so that they look at the same column under
// either setting.
const char* StartDateColumn(const CQuorModelFile& model)
{
    return model.m_settings.m_UseVenkMGOn.GetValue() != 0 ? "StartDate" : "StartDat";
}

} // namespace

// A list supplied through m_pPeriodList takes precedence; otherwise the context makes its own on
// first use and returns that same one on later calls.
CQuorPeriodList& CResultsContext::PeriodList()
{
    if (m_pPeriodList)
        return *m_pPeriodList;
    if (!m_ownPeriodList)
        m_ownPeriodList = std::make_shared<CQuorPeriodList>();
    return *m_ownPeriodList;
}

CPerCaseList& CResultsContext::PerCases()
{
    if (m_pPerCases)
        return *m_pPerCases;
    if (!m_ownPerCases)
        m_ownPerCases = std::make_shared<CPerCaseList>(TRUE);
    return *m_ownPerCases;
}

// Returns TRUE on every path, so the result doesn't tell whether any period was read. Without a
// model, or with a model that isn't periodic, the existing list is left as it was.
BOOL CResultsContext::RefreshPeriodsFromTableCache()
{
    CQuorModelFile* model = m_pMainModel;
    if (!model)
        return TRUE;
    const long type = model->m_settings.m_ModelType.GetValue();
    if (!IsPeriodicModelType(type))
        return TRUE;
    CQuorPeriodList& list = PeriodList();
    // Emptied before the read, so a PERIODS table that can't be read leaves no periods and a count
    // of 0, not those of an earlier run.
    list.m_periods.RemoveAll();
    CTableFilTable t;
    bool haveMip = false, haveRecurse = false;
    if (RunFolder().ReadFilTable("PERIODS", model, t, FALSE))
    {
        const int len = LastColumn(t, "LEN"), pvf = LastColumn(t, "PVF"), recurse = LastColumn(t, "RECURSE");
        const int mip = LastColumn(t, "MIP"), start = LastColumn(t, StartDateColumn(*model));
        // These flags tell an absent column from an empty cell: an empty cell counts as false,
        // while an absent column gets its default after the loop.
        haveMip = mip >= 0;
        haveRecurse = recurse >= 0;
        for (int r = 0; r < t.GetRowCount(); ++r)
        {
            CString name = t.m_arrRowNames[r];
            name.TrimRight();
            if (name.IsEmpty())
                continue;
            // A repeated name updates the period already made. Rows P1 with LEN 30, P2, then P1
            // with LEN 31 give two periods, P1 with length 31; an empty LEN in the last row would
            // have kept 30.
            CQuorPeriod* period = list.Find(name);
            if (!period)
            {
                period = new CQuorPeriod(name);
                list.m_periods.Add(period);
            }
            if (r < t.m_arrRowTexts.GetSize())
                period->text = t.m_arrRowTexts[r].Left(8);
            double v = 0;
            if (t.FindCellAt(r, len, v))
                period->length = v;
            if (t.FindCellAt(r, pvf, v))
                period->pvf = v;
            if (haveRecurse)
                period->recurse = t.FindCellAt(r, recurse, v) && v != 0;
            if (haveMip)
                period->mip = t.FindCellAt(r, mip, v) && v != 0;
            if (t.FindCellAt(r, start, v))
            {
                // The cell is an OLE date, in days from 30 December 1899: 45292 is 1 January 2024.
                period->startDate = COleDateTime(v);
                period->startDateMissing = 0;
            }
            else
                period->startDateMissing = 1;
        }
    }
    const bool recurseSetting = model->m_settings.m_RECURSE.GetValue() != 0;
    for (int i = 0; i < list.m_periods.GetSize(); ++i)
    {
        if (!haveMip)
            list.m_periods[i]->mip = 1;
        if (!haveRecurse)
            list.m_periods[i]->recurse = recurseSetting;
    }
    // Counts the distinct periods, not the table's rows, and passes the same number to the engine
    // parameters.
    list.m_nPeriodCount = list.m_periods.GetSize();
    if (m_pEngineParameters)
        m_pEngineParameters->periodCount = list.m_nPeriodCount;
    return TRUE;
}

// Callers must test nStatus and not the result, since 0 is also a valid OLE date. The status is 1
// until a date has been read from the first row, then 0.
double CResultsContext::ReadFirstPeriodStartDate(CQuorModelFile* pModel, int& nStatus)
{
    nStatus = 1;
    if (!pModel)
        return 0;
    CTableFilTable t;
    double v = 0;
    if (!RunFolder().ReadFilTable("PERIODS", pModel, t, FALSE) || t.GetRowCount() == 0 ||
        !t.FindCellAt(0, LastColumn(t, StartDateColumn(*pModel)), v))
        return 0;
    nStatus = 0;
    return v;
}

// The old entries go first, even when there is no model or table; in that case pChanges isn't
// applied either, and the result is still TRUE.
BOOL CResultsContext::ReadPerCaseTable(const PeriodCaseChanges* pChanges)
{
    CPerCaseList& list = PerCases();
    list.DeleteAll();
    CQuorModelFile* pModel = m_pMainModel;
    CTableFilTable t;
    if (!pModel || !RunFolder().ReadFilTable("PERCASE", pModel, t, FALSE))
        return TRUE;
    const double periodTime = pModel->m_settings.m_PERIODTIME.GetValue();
    const int caseColumn = t.FindColumn("CASE");
    const int lenColumn = t.FindColumn("LEN");
    for (int r = 0; r < t.GetRowCount(); ++r)
    {
        CString key = t.m_arrRowNames[r];
        key.TrimRight();
        if (key.IsEmpty())
            continue;
        auto* entry = new CPerCase;
        entry->m_strRowKey = key;
        if (r < t.m_arrRowTexts.GetSize())
        {
            entry->m_strDescription = t.m_arrRowTexts[r];
            entry->m_strDescription.TrimRight();
        }
        double v = 0;
        // A fractional case is cut toward zero, so 2.9 becomes 2; -1 marks a row without a CASE
        // value.
        entry->m_nCase = t.FindCellAt(r, caseColumn, v) ? static_cast<int>(std::trunc(v)) : -1;
        entry->m_dLength = t.FindCellAt(r, lenColumn, v) ? v : periodTime;
        // Covers a bad LEN cell and a bad PERIODTIME fallback alike: LEN 0, or no LEN with
        // PERIODTIME 0, both end as 1.0.
        if (entry->m_dLength <= 0)
            entry->m_dLength = 1.0;
        list.Add(entry);
    }
    if (pChanges)
        ApplyPerCaseChanges(*pChanges, periodTime, list);
    return TRUE;
}
