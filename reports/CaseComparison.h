// What the case comparison options dialog works on, without the window: the
// cases of the results database as a list of entries ("1:17;2:18;5:21;",
// case number and solution key), the checked cases and their compact range
// text ("000001-000003,000005"), the section tree with its check rules, the
// format and open choices and the rules that enable the buttons. The window
// (reports/gui) shows this state and passes the user's actions to it.
#pragma once

#include "reports/CaseComparisonConfig.h"

#include "platform/afx/String.h"

#include <functional>
#include <map>
#include <vector>

// One entry of a case list text: the case number's text as given and the key.
struct CCaseListEntry
{
    CString number;
    long key = 0;
};

// The entries of a case list text, in its order.
std::vector<CCaseListEntry> ParseCaseListText(const CString& text);
// The key of the first entry whose number text (trimmed) equals the case
// number text (trimmed), character for character; 0 when none.
long FindCaseKey(const std::vector<CCaseListEntry>& entries, const CString& caseNumberText);
// A case's item text: " Case " and the number padded to six digits.
CString CaseComparisonItemText(int caseNumber);
// A section's shown name: the text of the first known section name that
// begins it (compared without case); its own text when none.
CString CaseComparisonSectionDisplayName(const CString& name);

class CCaseComparisonChoices
{
public:
    // ---- Cases
    // The cases of a case list text, ascending (the list is sorted by text).
    void SetCaseList(const CString& caseListText);
    const CString& GetCaseListText() const { return m_caseListText; }
    const std::vector<int>& GetCases() const { return m_cases; }
    // A case's title, shown beside its number in the list ("" when unknown).
    void SetCaseTitle(int caseNumber, const CString& title) { m_titles[caseNumber] = title; }
    CString GetCaseTitle(int caseNumber) const
    {
        const auto it = m_titles.find(caseNumber);
        return it == m_titles.end() ? CString() : it->second;
    }
    bool IsCaseChecked(size_t index) const { return m_checked[index]; }
    void SetCaseChecked(size_t index, bool checked) { m_checked[index] = checked; }
    void CheckAllCases(bool checked);
    int CheckedCaseCount() const;
    // The checked cases as runs: "000001-000003,000005".
    CString GetCaseRangeText() const;
    // Unchecks every case, then checks the cases the text names (numbers and
    // ranges separated by ","; leading zeros optional).
    void ApplyCaseRangeText(const CString& text);
    // Checks the cases from `first` to `last` as well (an automation call).
    void CheckCaseRange(int first, int last);
    // The selected-case text for the reporting component: "2:18;5:21;".
    CString GetSelectedCaseText() const;
    bool CanSelectAllCases() const;
    bool CanDeselectAllCases() const;

    // ---- Sections: node 0 is the root "Selected Sections".
    struct Node
    {
        CString name;
        int parent = -1;
        std::vector<int> children;
        bool checked = false;
    };
    void BuildSections(bool global, bool periodic);
    const std::vector<Node>& GetSections() const { return m_nodes; }
    // A click on a node's check box: the node's descendants take its state,
    // a group whose children all share a state takes it, and checking a node
    // checks its ancestors.
    void SetSectionChecked(int node, bool checked);
    void CheckAllSections(bool checked);
    // Leaf paths in tree order ("FEEDSTOCK PURCHASES",
    // "COSTS & PRICES.UTILITY SALES"): all of them, or the checked ones.
    std::vector<CString> GetSectionPaths(bool checkedOnly) const;
    bool CanSelectAllSections() const;
    bool CanDeselectAllSections() const;

    // ---- Formats and figures
    bool html = false, workbook = true, text = false;
    bool openHtml = false, openWorkbook = false, openText = false;
    bool periodic = false;    // the figure type can be chosen
    bool periodTotals = true; // else rates
    // OK: a case, a format and the root section checked.
    bool CanConfirm() const;
    // The figure type of the configuration file.
    CString GetFigureType() const;

private:
    int AddNode(const CString& name, int parent);
    void SetSubtree(int node, bool checked);

    CString m_caseListText;
    std::vector<CCaseListEntry> m_entries;
    std::vector<int> m_cases;
    std::map<int, CString> m_titles;
    std::vector<bool> m_checked;
    std::vector<Node> m_nodes;
};

// What the case comparison command hands the options dialog and reads back.
struct CCaseComparisonRequest
{
    CCaseComparisonChoices choices;
    CString outputName = "CaseComparison";
    CString workbookExtension = "Xls";
    // Shown in red in the dialog's status line (progress while the report
    // runs; a note when the results hold no cases).
    CString statusText;
    // OK: true when the dialog may close (the command wrote the configuration
    // and ran the report, or found nothing to do); false keeps it open after
    // a warning (no output name, too many cases).
    std::function<bool(CCaseComparisonRequest&)> confirm;
};

// Shows the options dialog on the request: true after OK, false after Cancel.
using CaseComparisonDialogRunner = std::function<bool(CCaseComparisonRequest&)>;
void SetCaseComparisonDialog(CaseComparisonDialogRunner runner);
// False (Cancel) when no dialog is installed.
bool ShowCaseComparisonDialog(CCaseComparisonRequest& request);
