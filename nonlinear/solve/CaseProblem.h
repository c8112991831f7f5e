// The nonlinear problem of a case built ahead of its solve, as the solve of
// the case would start it: the base problem (the NEXF file generated from
// the case's matrix, at the LP point of the case it was generated for), the
// case's changes of "MODIFY.DAT" and the case's own LP point (its LP
// solution and the qualities its recursion converged to). Saved as a QVT
// file in the model folder, it is all a later solve of the case needs.
#pragma once

#include "nonlinear/solve/CasePenalties.h"
#include "platform/afx/String.h"
#include "lib/nlmodel/QVTMgr.h"

#include <optional>
#include <set>
#include <string>

class CQuorModelFile;

class CCaseProblemBuilder
{
public:
    explicit CCaseProblemBuilder(CQuorModelFile& model);

    // Builds the case's problem and saves it as `qvtName` (a file name of the
    // model folder; written through a temporary name), as the case's solve
    // would start it. The first case generates the NEXF file from its matrix:
    // that problem at the case's LP point is the base of the cases that
    // follow, each of which takes its changes and its own LP point. A case
    // whose matrix was generated again (`regenerated`) has a problem of its
    // own, generated from its matrix, which holds its changes already. False
    // with the reason; nothing is saved then.
    bool BuildCase(bool firstCase, bool regenerated, const CString& qvtName, CString& error);
    // The infeasibility penalties the cases built next get, with the names
    // the case changes (for the penalties of the case's changes only); none
    // without penalties. The base problem never holds them.
    void SetPenalties(std::optional<InfeasibilityPenalties> penalties, std::set<std::string> changed = {})
    {
        m_penalties = std::move(penalties);
        m_changed = std::move(changed);
    }
    // The sizes of the problem built last.
    int Columns() const { return static_cast<int>(m_store.Columns().size()); }
    int Rows() const { return static_cast<int>(m_store.Rows().size()); }

    // The base problem's file in the model folder (a work file of the run).
    static const char* BaseProblemFile() { return "MGBase.qvt"; }

private:
    bool ApplyLpPoint(CString& error);
    bool ApplyCaseChanges(CString& error);

    CQuorModelFile& m_model;
    IQVTMgr m_store;
    bool m_haveBase = false;
    std::optional<InfeasibilityPenalties> m_penalties;
    std::set<std::string> m_changed;
};

// The exchange files a case's LP road leaves for its solve and its results
// (its LP solution, recursion and weight files, its changes, the table
// cache), kept under the case's number when the case is stacked and put
// back (moved, so once) before the case is solved: the cases are stacked one
// after the other before the first is solved. False with the reason when a file cannot be
// kept or put back; a file the road did not leave is none of the case's.
bool KeepCaseRunFiles(const CString& folder, int caseNumber, CString& error);
bool RestoreCaseRunFiles(const CString& folder, int caseNumber, CString& error);
// Removes what KeepCaseRunFiles kept for every case.
void RemoveKeptCaseRunFiles(const CString& folder);
