/*
 * Turns the ticks and texts of the comparison dialog into one run of compare, listing and
 * workbook. SetStoredSolutions must come first, as it sizes the entry order and the ticks that the
 * selection methods and Accept index together. Accept checks the texts, maps ticked entries back
 * to stored cases and stops at the first step that fails. The window itself is a replaceable
 * callback held for the whole process.
 */
#include "validation/SolutionComparisonChoices.h"

#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <strings.h>

namespace
{

constexpr int kMostSelected = 254;

SolutionComparisonDialogRunner& Runner()
{
    static SolutionComparisonDialogRunner runner;
    return runner;
}

CString TrimmedRight(const CString& text)
{
    CString t = text;
    t.TrimRight();
    return t;
}

} // namespace

// Trailing text is ignored, so "0.05 abc" gives 0.05. When strtod converts nothing it leaves end
// at begin, which gives 0.
double ReadLeadingNumber(const CString& text)
{
    const char* begin = text;
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    return end == begin ? 0.0 : value;
}

void CSolutionComparisonChoices::SetStoredSolutions(std::vector<CStoredSolution> cases)
{
    stored = std::move(cases);
    order.resize(stored.size());
    // order holds indexes into stored, which itself stays unsorted: texts C, A, B give order 1, 2,
    // 0.
    std::iota(order.begin(), order.end(), 0);
    // A sorted list box orders its entries by text without regard to case.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b)
                     {
                         return strcasecmp(stored[static_cast<std::size_t>(a)].EntryText(),
                                           stored[static_cast<std::size_t>(b)].EntryText()) < 0;
                     });
    // Ticks belong to list positions, so old ones would point at other solutions after a new sort.
    checked.assign(stored.size(), false);
}

void CSolutionComparisonChoices::SelectAll()
{
    const std::size_t n = std::min<std::size_t>(checked.size(), kMostSelected);
    for (std::size_t i = 0; i < n; ++i)
        checked[i] = true;
}

void CSolutionComparisonChoices::DeselectAll()
{
    std::fill(checked.begin(), checked.end(), false);
}

bool CSolutionComparisonChoices::CanAccept() const
{
    return std::count(checked.begin(), checked.end(), true) >= 2;
}

void CSolutionComparisonChoices::SetCreateReport(bool on)
{
    createReport = on ? 1 : 0;
    // Turning the report on again does not bring this choice back.
    if (!on)
        openReport = 0;
}

BOOL CSolutionComparisonChoices::Accept(CSolutionResults& results, const CString& modelName, const CString& listingPath,
                                        const CString& workbookPath, bool xlsx)
{
    InstallSolutionComparisonStrings();
    const CString output = TrimmedRight(outputFileName);
    if (output.IsEmpty())
    {
        ShowWarningId(IDS_OUTPUT_FILE_REQUIRED);
        return FALSE;
    }
    const CString mask = TrimmedRight(nameMask);
    if (mask.IsEmpty())
    {
        ShowWarningId(IDS_NAME_MASK_REQUIRED);
        return FALSE;
    }
    // With this choice off, the tolerance text is not checked and tolerance keeps its earlier
    // value.
    if (onlyDifferences)
    {
        const CString text = TrimmedRight(toleranceText);
        if (text.IsEmpty())
        {
            ShowWarningId(IDS_TOLERANCE_REQUIRED);
            return FALSE;
        }
        toleranceText = text;
        tolerance = ReadLeadingNumber(text);
    }
    outputFileName = output;
    nameMask = mask;

    // The ticked solutions in PrCase order: the first is the base.
    std::vector<bool> ticked(stored.size(), false);
    // With order 2, 0, 1 and the first and last entries ticked, stored cases 2 and 1 are marked,
    // and case 1 becomes the base.
    for (std::size_t i = 0; i < order.size(); ++i)
        if (checked[i])
            ticked[static_cast<std::size_t>(order[i])] = true;
    solutions.clear();
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (ticked[i])
            solutions.emplace_back(stored[i].solutionId, stored[i].caseNumber);
    if (!CompareSolutions(results, solutions, nameMask, onlyDifferences != 0, tolerance))
        return FALSE;
    // A failure from here on leaves the compared solutions in place, and a failed workbook leaves
    // the new listing written.
    if (createReport && !WriteComparisonListing(solutions, onlyDifferences != 0, modelName, listingPath))
        return FALSE;
    if (createSpreadsheet &&
        !WriteComparisonSpreadsheet(solutions, onlyDifferences != 0, modelName, workbookPath, xlsx))
        return FALSE;
    return TRUE;
}

void SetSolutionComparisonDialog(SolutionComparisonDialogRunner runner)
{
    Runner() = std::move(runner);
}

bool ShowSolutionComparisonDialog(CSolutionComparisonChoices& choices, const std::function<BOOL()>& accept)
{
    // With no runner set, the result is the same as a dialog closed without OK.
    return Runner() ? Runner()(choices, accept) : false;
}
