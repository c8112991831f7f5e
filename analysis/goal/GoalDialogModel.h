// What the goal programming dialog edits, without its window: the case
// (the case box: the base entry, each of the model's cases, or a typed
// text), the stored nonlinear solution to start from,
// the directions and columns of the secondary and tertiary goals and the
// largest changes of the three goals in percent. Store checks every field
// first (a secondary column, each change a number from 0 to 100; the field
// named) and writes nothing when one is wrong; Defaults shows the settings'
// defaults without storing them.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CQuorModelFile;

class CGoalDialogModel
{
public:
    void Load(const CQuorModelFile& model);
    void Defaults();
    // `caseTitle` gets the chosen case's title.
    BOOL Store(CQuorModelFile& model, CString& error, CString* caseTitle = nullptr) const;

    std::vector<CString> m_cases;     // "NNN  title"
    std::vector<CString> m_solutions; // "<None>", then the numbers
    CString m_strCase;                // the case box's text
    int m_nSolution = 0;              // index into m_solutions
    int m_nSecondaryGoal = 1;         // 0 Maximize, 1 Minimize
    int m_nTertiaryGoal = 0;
    CString m_strSecondaryCol;
    CString m_strTertiaryCol;
    CString m_strMaxChangePrimary;
    CString m_strMaxChangeSecondary;
    CString m_strMaxChangeTertiary;
    bool m_bWriteEachSolve = false;
};
