/*
 * Drives three dependent lists from one shared set of ids: focusing a row stores its id, queries
 * the next list with the ids chosen so far and then focuses a row there, so one call can run down
 * through all three levels. OnInitDialog starts that chain and needs an open connection set
 * beforehand. The ids already in the public fields name the rows wanted on the way down.
 */
#include "ui/settings/BoundWizardImport.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbValue.h"
#include "util/MessageBoxes.h"

#include <memory>

BOOL CVenkBoundWizImportDlgModel::OnInitDialog(bool periodic)
{
    m_bOkEnabled = FALSE;
    if (m_pConnection == nullptr || !m_pConnection->IsOpen())
        return FALSE;
    m_lists[kPeriods].enabled = periodic;
    if (!FillList(kSolutions, kStoredSolutionsQuery, {}, "PrSolution"))
        return FALSE;
    SelectAndCascade(kSolutions, m_nSolutionID);
    return TRUE;
}

BOOL CVenkBoundWizImportDlgModel::FillList(ListKind list, const StoredListQuery& query,
                                           const std::vector<CDbValue>& params, const char* table)
{
    std::vector<StoredSolutionRow> rows;
    try
    {
        // Rows gather in a local vector and reach m_lists after the loop has ended, so an
        // exception partway leaves the old list and its focus as they were. A row that
        // ReadStoredRow rejects is left out.
        for (std::unique_ptr<CDbRecordset> rs = m_pConnection->OpenRecordset(query.sql, params); !rs->IsEOF();
             rs->MoveNext())
            if (StoredSolutionRow row; ReadStoredRow(*rs, query, row))
                rows.push_back(std::move(row));
    }
    catch (CDbException* e)
    {
        e->Delete();
        CString text;
        text.Format("Database table %s is missing from Results.mdb.  Please update the database table or rerun the "
                    "model.",
                    table);
        ShowWarning(text);
        return FALSE;
    }
    m_lists[list].rows = std::move(rows);
    // The old focus index belonged to the rows just replaced.
    m_lists[list].focused = -1;
    return TRUE;
}

void CVenkBoundWizImportDlgModel::SelectAndCascade(ListKind list, int currentId)
{
    const int row = RowToChoose(m_lists[list], currentId);
    if (row >= 0)
        OnListFocusChanged(list, row);
}

void CVenkBoundWizImportDlgModel::OnListFocusChanged(ListKind list, int row)
{
    StoredSolutionList& l = m_lists[list];
    if (row < 0 || row >= static_cast<int>(l.rows.size()))
        return;
    if (list == kCases && m_nSolutionID < 0)
        return;
    // The period query takes both ids as parameters, so neither may still be -1.
    if (list == kPeriods && (m_nSolutionID < 0 || m_nCaseID < 0))
        return;
    l.focused = row;
    const int id = l.rows[static_cast<std::size_t>(row)].id;
    if (list == kSolutions)
    {
        m_nSolutionID = id;
        if (FillList(kCases, kStoredCasesQuery, {CDbValue(static_cast<long long>(m_nSolutionID))}, "PrCase"))
            SelectAndCascade(kCases, m_nCaseID);
        else
            return;
    }
    else if (list == kCases)
    {
        m_nCaseID = id;
        if (FillList(kPeriods, kStoredPeriodsQuery,
                     {CDbValue(static_cast<long long>(m_nSolutionID)),
                      CDbValue(static_cast<long long>(static_cast<short>(m_nCaseID)))},
                     "PrPeriod"))
            SelectAndCascade(kPeriods, m_nPeriodID);
        else
            return;
    }
    else
        m_nPeriodID = id;
    // In a cascade the deepest level sets this first, and the levels above recompute it as the
    // calls return.
    m_bOkEnabled = m_nSolutionID >= 0 && m_nCaseID >= 0 && m_nPeriodID >= 0 ? TRUE : FALSE;
}
