// The rules of the Solution Comparison dialog (276), without its window: the
// seven choices the model settings keep, the stored solutions of PrCase as
// a list of check entries in text order, Select All (at most 254 entries) and
// Deselect All, the enabling rules, and OK's checks before the comparison,
// the listing and the workbook run.
#pragma once

#include "validation/SolutionComparison.h"

#include <functional>
#include <vector>

class CQuorModelFile;

struct CSolutionComparisonChoices
{
    // The choices, seeded from the model settings and stored back after OK.
    CString outputFileName;
    CString nameMask;
    CString toleranceText;
    int onlyDifferences = 0;
    int openReport = 0;
    int createReport = 0;
    int createSpreadsheet = 0;
    double tolerance = 0;

    // The stored solutions in PrCase order, and the list's entries: entry i
    // shows stored[order[i]]; entries are kept in text order.
    std::vector<CStoredSolution> stored;
    std::vector<int> order;
    std::vector<bool> checked;
    // The solutions compared at the last OK, the base first.
    std::vector<CSelectedSolution> solutions;

    // Takes the stored solutions and orders the entries by their text.
    void SetStoredSolutions(std::vector<CStoredSolution> cases);
    CString EntryText(int entry) const { return stored[static_cast<std::size_t>(order[entry])].EntryText(); }
    int EntryCount() const { return static_cast<int>(order.size()); }
    // Ticks the first 254 entries (the others keep their state).
    void SelectAll();
    void DeselectAll();
    // OK is enabled with at least two ticked entries.
    bool CanAccept() const;
    bool ToleranceEnabled() const { return onlyDifferences != 0; }
    bool OpenReportEnabled() const { return createReport != 0; }
    // Create Report ticked or not: without a listing there is none to open.
    void SetCreateReport(bool on);

    // OK: the texts checked (407, 409, 408; the dialog stays open), the
    // tolerance read, the ticked solutions (PrCase order) compared, then the
    // listing and the workbook written as asked. FALSE keeps the dialog open.
    BOOL Accept(CSolutionResults& results, const CString& modelName, const CString& listingPath,
                const CString& workbookPath, bool xlsx);
};

// Reads a decimal number at the start of the text as the dialog does: 0
// when the text does not begin with one.
double ReadLeadingNumber(const CString& text);

// The window that runs the dialog: true after OK. `accept` is its OK.
using SolutionComparisonDialogRunner =
    std::function<bool(CSolutionComparisonChoices& choices, const std::function<BOOL()>& accept)>;
void SetSolutionComparisonDialog(SolutionComparisonDialogRunner runner);
bool ShowSolutionComparisonDialog(CSolutionComparisonChoices& choices, const std::function<BOOL()>& accept);
