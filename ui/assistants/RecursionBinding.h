// The Recursion window without its widgets: the recursed streams of PGUESS
// with their descriptions (crude cut, stream text, pool and the submodels
// holding it), the streams pooled into the selected one, and the grid of the
// selected stream's property estimates (eight rows from a first one, stored
// back into every PGUESS table before each change of what is shown).
#pragma once

#include "ui/assistants/SDBinding.h"
#include "ui/wizard/RecursionWizard.h"
#include "util/grid/WizGrid.h"

#include <vector>

constexpr int kEstimateGridRows = 8;

enum EstimateGridColumn
{
    EGC_PROPERTY,
    EGC_ESTIMATE,
};

class CPropertyEstimateWizGrid : public CWizGrid
{
public:
    void DefineColumns() override;
    BOOL Setup() { return InitGrid(kEstimateGridRows); }
};

// The entries of the recursed streams list, sorted: the code (padded to 20
// characters with extended tags; other models list 3-character codes only),
// then two blanks and its description when it has one.
std::vector<CString> RecursedStreamEntries(const CRecursionWizard& wizard);
// The code of a list entry: its text up to the first blank (taken whole
// when it has none or starts with one).
CString StreamCodeOfEntry(const CString& entry);
// The streams pooled into the pool of that code: name, two blanks and text.
std::vector<CString> PooledStreamEntries(const CRecursionWizard& wizard, const CString& strStream);

class CRecursionBinding
{
public:
    CRecursionBinding(CRecursionWizard& wizard, CPropertyEstimateWizGrid& grid);

    // Stores the grid, then shows the stream's estimates from the first one.
    void SelectStream(const CString& strStream);
    void Fill();
    // Commits an open editor and stores the changed estimates into every
    // PGUESS table's row of the stream; an emptied estimate beeps and stays.
    void Commit();
    BOOL Scroll(SDScrollCode code, int nThumb = 0);
    int EstimateCount() const { return m_estimates.GetSize(); }

    CString m_strStream;
    int m_nFirstRow = 0;
    int m_nScrollPos = 0;

private:
    CRecursionWizard& m_wizard;
    CPropertyEstimateWizGrid& m_grid;
    CValueArray m_estimates;
};
