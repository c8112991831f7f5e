#include "ui/settings/BoundWizardImport.h"

#include "platform/afx/OleDateTime.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbValue.h"
#include "util/MessageBoxes.h"

namespace
{

const char* const kSolutionQuery = "SELECT SolutionID, ModelID, DateTime, Description FROM PrSolution ORDER BY "
                                   "SolutionID";
const char* const kCaseQuery = "SELECT SolutionID, CaseID, Description, ObjectiveFunction FROM PrCase WHERE "
                               "SolutionID = ? ORDER BY CaseID";
const char* const kPeriodQuery = "SELECT SolutionID, CaseID, Description, Days, ReportFlag, PeriodID, Tag FROM "
                                 "PrPeriod WHERE ReportFlag = 1 AND SolutionID = ? AND CaseID = ? ORDER BY PeriodID";

CString Text(const CDbValue& value)
{
    return value.IsNull() ? CString() : value.AsText();
}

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

BOOL CVenkBoundWizImportDlgModel::OnInitDialog(bool periodic)
{
    m_bOkEnabled = FALSE;
    if (m_pConnection == nullptr || !m_pConnection->IsOpen())
        return FALSE;
    m_lists[kPeriods].enabled = periodic;
    if (!FillList(kSolutions, "PrSolution"))
        return FALSE;
    SelectAndCascade(kSolutions, m_nSolutionID);
    return TRUE;
}

BOOL CVenkBoundWizImportDlgModel::FillList(ListKind list, const char* table)
{
    BoundWizImportList& target = m_lists[list];
    std::vector<BoundWizImportRow> rows;
    try
    {
        std::unique_ptr<CDbRecordset> rs;
        if (list == kSolutions)
            rs = m_pConnection->OpenRecordset(kSolutionQuery);
        else if (list == kCases)
            rs = m_pConnection->OpenRecordset(kCaseQuery, {CDbValue(static_cast<long long>(m_nSolutionID))});
        else
            rs = m_pConnection->OpenRecordset(kPeriodQuery,
                                              {CDbValue(static_cast<long long>(m_nSolutionID)),
                                               CDbValue(static_cast<long long>(static_cast<short>(m_nCaseID)))});
        for (; !rs->IsEOF(); rs->MoveNext())
        {
            BoundWizImportRow row;
            if (list == kSolutions)
            {
                if (rs->GetValue(0).IsNull() || rs->GetValue(2).IsNull())
                    continue;
                row.id = static_cast<int>(rs->GetValue(0).AsInt());
                row.texts = {DateText(rs->GetValue(2)), Text(rs->GetValue(3))};
            }
            else if (list == kCases)
            {
                if (rs->GetValue(1).IsNull())
                    continue;
                row.id = static_cast<int>(rs->GetValue(1).AsInt());
                row.texts = {Text(rs->GetValue(2))};
            }
            else
            {
                if (rs->GetValue(5).IsNull())
                    continue;
                row.id = static_cast<int>(rs->GetValue(5).AsInt());
                row.texts = {Text(rs->GetValue(6)), Text(rs->GetValue(2))};
            }
            rows.push_back(std::move(row));
        }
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
    target.rows = std::move(rows);
    target.focused = -1;
    return TRUE;
}

void CVenkBoundWizImportDlgModel::SelectAndCascade(ListKind list, int currentId)
{
    const BoundWizImportList& l = m_lists[list];
    if (l.rows.empty())
        return;
    int row = 0;
    for (std::size_t k = 0; k < l.rows.size(); ++k)
        if (l.rows[k].id == currentId)
            row = static_cast<int>(k);
    OnListFocusChanged(list, row);
}

void CVenkBoundWizImportDlgModel::OnListFocusChanged(ListKind list, int row)
{
    BoundWizImportList& l = m_lists[list];
    if (row < 0 || row >= static_cast<int>(l.rows.size()))
        return;
    if (list == kCases && m_nSolutionID < 0)
        return;
    if (list == kPeriods && (m_nSolutionID < 0 || m_nCaseID < 0))
        return;
    l.focused = row;
    const int id = l.rows[static_cast<std::size_t>(row)].id;
    if (list == kSolutions)
    {
        m_nSolutionID = id;
        if (FillList(kCases, "PrCase"))
            SelectAndCascade(kCases, m_nCaseID);
        else
            return;
    }
    else if (list == kCases)
    {
        m_nCaseID = id;
        if (FillList(kPeriods, "PrPeriod"))
            SelectAndCascade(kPeriods, m_nPeriodID);
        else
            return;
    }
    else
        m_nPeriodID = id;
    m_bOkEnabled = m_nSolutionID >= 0 && m_nCaseID >= 0 && m_nPeriodID >= 0 ? TRUE : FALSE;
}
