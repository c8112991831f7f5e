/*
 * Reads the solutions, nodes, cases and periods of the results database and keeps the chosen id of
 * each. Choosing a solution refills the nodes and the cases, and choosing a case refills the
 * periods; a refilled list chooses a row again, so one focus change runs down to the periods by
 * itself. The ids left from an earlier choice are offered as the rows to prefer. An open
 * connection must be in m_pConnection before OnInitDialog runs, and OnOK turns the check marks
 * into pointers to columns that the calculator's data still owns.
 */
#include "smc/view/SubmodCalcResultSelect.h"

#include "platform/db/AdoConnection.h"
#include "platform/db/AdoRecordset.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbValue.h"
#include "util/MessageBoxes.h"

BOOL RunSmcQuery(CAdoConnection* connection, const CString& sql, const std::vector<CDbValue>& params,
                 const std::function<void(const CDbRecordset&)>& row)
{
    // A missing or closed connection fails without a message; the warning below is for a query
    // that was tried and failed.
    if (connection == nullptr || connection->GetState() != adStateOpen)
        return FALSE;
    CAdoRecordset* rs = nullptr;
    if (FAILED(connection->Execute(sql, &rs, nullptr, params)) || rs == nullptr)
    {
        // A failed call can still have handed back a recordset, and it has to be released on this
        // path too.
        if (rs != nullptr)
            rs->Release();
        return ShowWarning("The results database could not be read:\n\n" + connection->GetLastErrorText());
    }
    for (; !rs->IsEOF(); rs->MoveNext())
        row(rs->GetDbRecordset());
    rs->Close();
    rs->Release();
    return TRUE;
}

namespace
{

// The nodes of a solution (?: the solution; tag and model name).
const StoredListQuery kNodesQuery = {
    "SELECT PrNode.SolutionID, PrNode.NodeID, PrModel.Tag AS Tag, PrModel.ModelName AS "
    "NodeName FROM PrNode, PrModel WHERE (PrNode.SolutionID = PrModel.SolutionID) AND "
    "(PrNode.NodeID = PrModel.ModelID) AND (PrNode.DummyFlag <> 1) AND "
    "PrNode.SolutionID = ? ORDER BY PrNode.NodeID",
    1,
    {2, 3}};

} // namespace

CSubmodCalcResultSelect::CSubmodCalcResultSelect(std::vector<std::unique_ptr<CSubmodCalcCol>>* columns)
    : m_pColumns(columns)
{
}

CString CSubmodCalcResultSelect::NodeTag(int id) const
{
    auto it = m_mapNodeTags.find(id);
    return it == m_mapNodeTags.end() ? CString() : it->second;
}

CString CSubmodCalcResultSelect::PeriodTag(int id) const
{
    auto it = m_mapPeriodTags.find(id);
    return it == m_mapPeriodTags.end() ? CString() : it->second;
}

BOOL CSubmodCalcResultSelect::FillList(ListKind list, const StoredListQuery& query, const std::vector<int>& params)
{
    std::vector<CDbValue> values;
    for (int p : params)
        values.emplace_back(p);
    std::vector<StoredSolutionRow> rows;
    const BOOL ran = RunSmcQuery(m_pConnection, query.sql, values,
                                 [&](const CDbRecordset& rs)
                                 {
                                     // A record that ReadStoredRow refuses is left out of the
                                     // list; it does not stop the query.
                                     if (StoredSolutionRow row; ReadStoredRow(rs, query, row))
                                         rows.push_back(std::move(row));
                                 });
    if (!ran)
        return FALSE;
    // The rows are gathered in a local vector and moved in after the query has succeeded, so a
    // failed query leaves the old list and its focus as they were.
    m_lists[list].rows = std::move(rows);
    // The old focus was an index into the rows just replaced.
    m_lists[list].focused = -1;
    return TRUE;
}

// Calls OnListFocusChanged, which calls back here for the lists below. The recursion ends at the
// nodes and the periods, since neither of them refills another list.
void CSubmodCalcResultSelect::SelectAndCascade(ListKind list, int currentId)
{
    // A node whose model is the local model chosen in the application is
    // chosen too, the later of the two rows winning.
    const int row = RowToChoose(m_lists[list], currentId,
                                [&](const StoredSolutionRow& node)
                                {
                                    // The texts follow the column list {2, 3} of kNodesQuery:
                                    // texts[0] is the tag and texts[1] the model name, hence the
                                    // size test before reading the second.
                                    return list == kNodes && !m_strLocalModelName.IsEmpty() && node.texts.size() > 1 &&
                                           node.texts[1] == m_strLocalModelName;
                                });
    if (row >= 0)
        OnListFocusChanged(list, row);
}

BOOL CSubmodCalcResultSelect::OnInitDialog()
{
    m_bOkEnabled = FALSE;
    if (m_pConnection == nullptr)
        return FALSE;
    if (!FillList(kSolutions, kStoredSolutionsQuery, {}))
        return FALSE;
    SelectAndCascade(kSolutions, m_nSolutionID);
    m_offered.clear();
    // RHS and columns with a typed activity are not offered, so an import cannot overwrite what
    // the planner entered.
    if (m_pColumns != nullptr)
        for (const auto& column : *m_pColumns)
            if (column->m_strName != "RHS" && column->m_nState != SMC_STATE_ENTERED)
                m_offered.push_back(column.get());
    // m_checked runs parallel to m_offered; OnOK reads both with the same index.
    m_checked.assign(m_offered.size(), false);
    m_arrSelectedColumns.clear();
    return TRUE;
}

void CSubmodCalcResultSelect::OnListFocusChanged(ListKind list, int row)
{
    StoredSolutionList& source = m_lists[list];
    if (row < 0 || row >= static_cast<int>(source.rows.size()))
        return;
    // Nodes, cases and periods are read by solution, and periods by case as well, so without those
    // ids a focus change in them is ignored.
    if (list != kSolutions && m_nSolutionID < 0)
        return;
    if (list == kPeriods && m_nCaseID < 0)
        return;
    source.focused = row;
    const int id = source.rows[static_cast<size_t>(row)].id;
    switch (list)
    {
    case kSolutions:
        m_nSolutionID = id;
        if (!FillList(kNodes, kNodesQuery, {m_nSolutionID}))
            return;
        m_mapNodeTags.clear();
        // With emplace the first row of a repeated node id keeps its tag.
        for (const StoredSolutionRow& node : m_lists[kNodes].rows)
            m_mapNodeTags.emplace(node.id, node.texts.empty() ? CString() : node.texts[0]);
        SelectAndCascade(kNodes, m_nNodeID);
        if (!FillList(kCases, kStoredCasesQuery, {m_nSolutionID}))
            return;
        SelectAndCascade(kCases, m_nCaseID);
        break;
    case kNodes: m_nNodeID = id; break;
    case kCases:
        m_nCaseID = id;
        // The case id is cut to 16 bits for this query, so 70000 would be bound as 4464.
        if (!FillList(kPeriods, kStoredPeriodsQuery, {m_nSolutionID, static_cast<int>(static_cast<short>(m_nCaseID))}))
            return;
        m_mapPeriodTags.clear();
        for (const StoredSolutionRow& period : m_lists[kPeriods].rows)
            m_mapPeriodTags.emplace(period.id, period.texts.empty() ? CString() : period.texts[0]);
        SelectAndCascade(kPeriods, m_nPeriodID);
        break;
    case kPeriods: m_nPeriodID = id; break;
    }
    // Ids start at -1, so 0 counts as chosen. The nested calls set the flag too, but the outermost
    // call does it last, after its lists have been refilled.
    m_bOkEnabled = m_nSolutionID >= 0 && m_nNodeID >= 0 && m_nCaseID >= 0 && m_nPeriodID >= 0;
}

void CSubmodCalcResultSelect::SetAllChecked(bool checked)
{
    std::fill(m_checked.begin(), m_checked.end(), checked);
}

void CSubmodCalcResultSelect::OnOK()
{
    m_arrSelectedColumns.clear();
    for (size_t i = 0; i < m_offered.size(); ++i)
        if (m_checked[i] && m_offered[i] != nullptr)
            m_arrSelectedColumns.push_back(m_offered[i]);
}
