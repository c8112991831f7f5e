// The choice of the stored solution the bound wizard analyses, without its
// widgets: the solutions, cases and periods of the results database (each
// list refilled from the choice above it) and the OK rule (all three
// chosen). The dialog shows these lists and passes the planner's choices in.
#pragma once

#include "platform/afx/Types.h"
#include "results/StoredSolutionLists.h"

#include <vector>

class CDbConnection;
class CDbValue;

class CVenkBoundWizImportDlgModel
{
public:
    enum ListKind
    {
        kSolutions,
        kCases,
        kPeriods,
    };

    // Lists the solutions and cascades the choice; FALSE without a
    // connection or when PrSolution cannot be read (said by message 62626).
    BOOL OnInitDialog(bool periodic);
    // A row of a list gained the focus: the lists below it are refilled.
    void OnListFocusChanged(ListKind list, int row);

    BOOL IsOkEnabled() const { return m_bOkEnabled; }
    const StoredSolutionList& List(ListKind list) const { return m_lists[list]; }

    CDbConnection* m_pConnection = nullptr; // not owned
    int m_nSolutionID = -1;
    int m_nCaseID = -1;
    int m_nPeriodID = -1;

private:
    BOOL FillList(ListKind list, const StoredListQuery& query, const std::vector<CDbValue>& params, const char* table);
    void SelectAndCascade(ListKind list, int currentId);

    StoredSolutionList m_lists[3];
    BOOL m_bOkEnabled = FALSE;
};
