#include "smc/view/SubmodCalcResultSelect.h"

#include "platform/afx/OleDateTime.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoRecordset.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbValue.h"
#include "util/MessageBoxes.h"

BOOL RunSmcQuery(CAdoConnection* connection, const CString& sql, const std::vector<CDbValue>& params,
                 const std::function<void(const CDbRecordset&)>& row)
{
    if (connection == nullptr || connection->GetState() != adStateOpen)
        return FALSE;
    CAdoRecordset* rs = nullptr;
    if (FAILED(connection->Execute(sql, &rs, nullptr, params)) || rs == nullptr)
    {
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

const char* const kSolutionQuery = "SELECT SolutionID, ModelID, DateTime, Description FROM PrSolution ORDER BY "
                                   "SolutionID";
const char* const kNodeQuery = "SELECT PrNode.SolutionID, PrNode.NodeID, PrModel.Tag AS Tag, PrModel.ModelName AS "
                               "NodeName FROM PrNode, PrModel WHERE (PrNode.SolutionID = PrModel.SolutionID) AND "
                               "(PrNode.NodeID = PrModel.ModelID) AND (PrNode.DummyFlag <> 1) AND "
                               "PrNode.SolutionID = ? ORDER BY PrNode.NodeID";
const char* const kCaseQuery = "SELECT SolutionID, CaseID, Description, ObjectiveFunction FROM PrCase WHERE "
                               "SolutionID=? ORDER BY CaseID";
const char* const kPeriodQuery = "SELECT SolutionID, CaseID, Description, Days, ReportFlag, PeriodID, Tag FROM "
                                 "PrPeriod WHERE ReportFlag=1 AND SolutionID=? AND CaseID=?  ORDER BY PeriodID";

// The date of a stored solution as the dialog shows it.
CString DateText(const CDbValue& value)
{
    if (value.GetKind() == CDbValue::kindText)
    {
        double date = 0;
        if (!ParseDbDateTime(value.TextRef(), date))
            return value.TextRef();
        return COleDateTime(date).Format("%c");
    }
    return COleDateTime(value.AsDate()).Format("%c");
}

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

BOOL CSubmodCalcResultSelect::FillList(ListKind list, const CString& sql, const std::vector<int>& params, int idField,
                                       const std::vector<int>& textFields, int currentId)
{
    std::vector<CDbValue> values;
    for (int p : params)
        values.emplace_back(p);
    SmcResultList& target = m_lists[list];
    std::vector<SmcResultListRow> rows;
    std::vector<CString> names;
    const BOOL ran = RunSmcQuery(m_pConnection, sql, values,
                                 [&](const CDbRecordset& rs)
                                 {
                                     if (rs.GetValue(idField).IsNull())
                                         return;
                                     if (list == kSolutions && rs.GetValue(2).IsNull())
                                         return;
                                     SmcResultListRow row;
                                     row.id = static_cast<int>(rs.GetValue(idField).AsInt());
                                     for (int field : textFields)
                                     {
                                         const CDbValue& value = rs.GetValue(field);
                                         if (value.IsNull())
                                             row.texts.emplace_back();
                                         else if (list == kSolutions && field == 2)
                                             row.texts.push_back(DateText(value));
                                         else
                                             row.texts.push_back(value.AsText());
                                     }
                                     if (list == kNodes)
                                         names.push_back(rs.GetValue(3).IsNull() ? CString() : rs.GetValue(3).AsText());
                                     rows.push_back(std::move(row));
                                 });
    if (!ran)
        return FALSE;
    target.rows = std::move(rows);
    target.focused = -1;
    if (list == kNodes)
        m_nodeNames = std::move(names);
    (void)currentId;
    return TRUE;
}

void CSubmodCalcResultSelect::SelectAndCascade(ListKind list, int currentId, int nameField)
{
    SmcResultList& target = m_lists[list];
    if (target.rows.empty())
        return;
    int chosen = -1;
    for (size_t r = 0; r < target.rows.size(); ++r)
    {
        if (target.rows[r].id == currentId)
            chosen = static_cast<int>(r);
        if (nameField >= 0 && !m_strLocalModelName.IsEmpty() && r < m_nodeNames.size() &&
            m_nodeNames[r] == m_strLocalModelName)
            chosen = static_cast<int>(r);
    }
    OnListFocusChanged(list, chosen < 0 ? 0 : chosen);
}

BOOL CSubmodCalcResultSelect::OnInitDialog()
{
    m_bOkEnabled = FALSE;
    if (m_pConnection == nullptr)
        return FALSE;
    if (!FillList(kSolutions, kSolutionQuery, {}, 0, {2, 3}, m_nSolutionID))
        return FALSE;
    SelectAndCascade(kSolutions, m_nSolutionID, -1);
    m_offered.clear();
    if (m_pColumns != nullptr)
        for (const auto& column : *m_pColumns)
            if (column->m_strName != "RHS" && column->m_nState != SMC_STATE_ENTERED)
                m_offered.push_back(column.get());
    m_checked.assign(m_offered.size(), false);
    m_arrSelectedColumns.clear();
    return TRUE;
}

void CSubmodCalcResultSelect::OnListFocusChanged(ListKind list, int row)
{
    SmcResultList& source = m_lists[list];
    if (row < 0 || row >= static_cast<int>(source.rows.size()))
        return;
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
        if (!FillList(kNodes, kNodeQuery, {m_nSolutionID}, 1, {2, 3}, m_nNodeID))
            return;
        m_mapNodeTags.clear();
        for (const SmcResultListRow& node : m_lists[kNodes].rows)
            m_mapNodeTags.emplace(node.id, node.texts.empty() ? CString() : node.texts[0]);
        SelectAndCascade(kNodes, m_nNodeID, 3);
        if (!FillList(kCases, kCaseQuery, {m_nSolutionID}, 1, {2}, m_nCaseID))
            return;
        SelectAndCascade(kCases, m_nCaseID, -1);
        break;
    case kNodes: m_nNodeID = id; break;
    case kCases:
        m_nCaseID = id;
        if (!FillList(kPeriods, kPeriodQuery, {m_nSolutionID, static_cast<int>(static_cast<short>(m_nCaseID))}, 5,
                      {6, 2}, m_nPeriodID))
            return;
        m_mapPeriodTags.clear();
        for (const SmcResultListRow& period : m_lists[kPeriods].rows)
            m_mapPeriodTags.emplace(period.id, period.texts.empty() ? CString() : period.texts[0]);
        SelectAndCascade(kPeriods, m_nPeriodID, -1);
        break;
    case kPeriods: m_nPeriodID = id; break;
    }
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
