// The choice of a stored solution for the submodel calculator, without its
// widgets: the solutions, nodes, cases and periods of the results database
// (each list refilled from the choice above it), the calculator columns to
// take activities from, and the OK rule (all four chosen). The dialog widget
// shows these lists and passes the planner's choices in.
#pragma once

#include "results/StoredSolutionLists.h"
#include "smc/SmcRecords.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CAdoConnection;
class CDbRecordset;
class CDbValue;

// Runs a query with bound parameters on the results database, handing each
// row over; FALSE (after a message naming the failure) when it cannot run.
BOOL RunSmcQuery(CAdoConnection* connection, const CString& sql, const std::vector<CDbValue>& params,
                 const std::function<void(const CDbRecordset&)>& row);

class CSubmodCalcResultSelect
{
public:
    enum ListKind
    {
        kSolutions,
        kNodes,
        kCases,
        kPeriods,
    };

    explicit CSubmodCalcResultSelect(std::vector<std::unique_ptr<CSubmodCalcCol>>* columns);

    // Lists the solutions and cascades the choice; FALSE without a connection
    // or when the solutions cannot be read.
    BOOL OnInitDialog();
    // A row of a list gained the focus: the lists below it are refilled.
    void OnListFocusChanged(ListKind list, int row);
    void OnSelectAll() { SetAllChecked(true); }
    void OnUnselectAll() { SetAllChecked(false); }
    void SetChecked(int index, bool checked) { m_checked.at(static_cast<size_t>(index)) = checked; }
    // The checked columns into m_arrSelectedColumns.
    void OnOK();

    // The period list is for periodic models and the node list for global
    // ones; both are filled and choose a row either way.
    void SetModelKind(bool periodic, bool global)
    {
        m_lists[kPeriods].enabled = periodic;
        m_lists[kNodes].enabled = global;
    }

    BOOL IsOkEnabled() const { return m_bOkEnabled; }
    const StoredSolutionList& List(ListKind list) const { return m_lists[list]; }
    const std::vector<CSubmodCalcCol*>& OfferedColumns() const { return m_offered; }
    bool IsChecked(int index) const { return m_checked.at(static_cast<size_t>(index)); }
    CString NodeTag(int id) const;
    CString PeriodTag(int id) const;

    CAdoConnection* m_pConnection = nullptr; // not owned
    int m_nSolutionID = -1;
    int m_nCaseID = -1;
    int m_nPeriodID = -1;
    int m_nNodeID = -1;
    std::vector<CSubmodCalcCol*> m_arrSelectedColumns;
    std::map<int, CString> m_mapPeriodTags;
    std::map<int, CString> m_mapNodeTags;
    // The local model chosen in the application (a node of that name is preselected).
    CString m_strLocalModelName;

private:
    void SetAllChecked(bool checked);
    BOOL FillList(ListKind list, const StoredListQuery& query, const std::vector<int>& params);
    void SelectAndCascade(ListKind list, int currentId);

    std::vector<std::unique_ptr<CSubmodCalcCol>>* m_pColumns;
    StoredSolutionList m_lists[4];
    std::vector<CSubmodCalcCol*> m_offered;
    std::vector<bool> m_checked;
    BOOL m_bOkEnabled = FALSE;
};
