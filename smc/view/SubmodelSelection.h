// The choice of submodels and case before a calculator window opens: the
// command's preparation (the submodel names of the model, the case labels
// of a model that builds its tables per case) and the rules of the
// selection dialog ("Submodel Calculator"): names and labels sorted as the
// dialog's lists sort them, OK only while a submodel is chosen, the chosen
// case taken at once.
#pragma once

#include "platform/afx/StringList.h"

#include <vector>

class CSelectSubmodelsDlg
{
public:
    // Inputs and the output list, set by the creator before OnInitDialog.
    CStringList* m_pSubmodelNames = nullptr;
    CStringList* m_pSelectedSubmodels = nullptr;
    CStringList* m_pCaseLabels = nullptr;

    BOOL OnInitDialog();
    void SetSubmodelSelected(int index, bool selected);
    void OnSubmodelSelChange();
    void SelectCase(int index);
    void OnCaseSelChange();
    void OnOK();

    const std::vector<CString>& SubmodelEntries() const { return m_names; }
    const std::vector<CString>& CaseEntries() const { return m_labels; }
    bool IsSubmodelSelected(int index) const { return m_selected.at(static_cast<size_t>(index)); }
    int GetCaseSelection() const { return m_nCase; }
    BOOL IsOkEnabled() const { return m_bOkEnabled; }

private:
    std::vector<CString> m_names;
    std::vector<bool> m_selected;
    std::vector<CString> m_labels;
    int m_nCase = -1;
    BOOL m_bOkEnabled = FALSE;
};

// What the calculator's next window opens with, which the application
// object keeps between the windows: the chosen submodels, their case (0
// the base model, -1 none chosen) and the .smc file the window loads
// instead of the model's data (empty: none). The selection dialog, the
// command, the automation and the window set them.
CStringList& CalculatorSubmodels();
int& CalculatorCase();
CString& PendingSmcPath();

// Inserts the text at its place in the order of a sorted list (ignoring case).
void InsertSorted(std::vector<CString>& list, const CString& text);

// The command's preparation: the submodel names of the model and, for a
// model that builds its tables per case, the case labels of its NewMGData
// files (FALSE after message 789 when such a model has none); for a model
// whose tables are the same in every case, "base model" alone.
BOOL PrepareSubmodelCalculator(CStringList& names, CStringList& caseLabels);
