// The recursion settings sheet "Recursion Model Settings": General,
// Tolerances (with the property-specific tolerances of the SCALE table),
// Penalties, Advanced, MIP and QUOR-SI pages; the XDR_ settings and their
// twins; after OK the FCONVDST notice, the global model's RECURSE from its
// local models, and the changed SCALE rows written.
#pragma once

#include "ui/settings/SettingsFramework.h"
#include "util/NullableValue.h"
#include "util/grid/WizGrid.h"

#include <memory>

class CScaleArray;
class CTableRecurseWizard;

constexpr UINT IDD_RECURSION_SHEET = 15284;
constexpr UINT IDD_RECURSION_TOLERANCES = 15195;
constexpr UINT IDD_SELECT_PROPERTY = 283;
constexpr UINT IDC_TOLERANCES_ADD = 16147;
constexpr UINT IDC_TOLERANCES_REMOVE = 16148;

// The grid of the property-specific tolerances: Code (read-only), ATOL and
// RTOL (6 decimals), six rows.
class CScaleWizGrid : public CWizGrid
{
public:
    static constexpr int kRows = 6;
    void DefineColumns() override;
};

// The property-specific tolerances the Tolerances page shows: copies of the
// SCALE records with an ATOL or an RTOL, shown six at a time in the grid
// from the first visible record on, the properties removed, and the merge
// back into the wizard's records.
struct PropertyTolerance
{
    CString code;
    CNullableDouble atol;
    CNullableDouble rtol;
};

enum class ToleranceScroll
{
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    Top,
    Bottom,
    Thumb,
};

class CPropertyToleranceList
{
public:
    CPropertyToleranceList();

    // The records of SCALE that have an ATOL or an RTOL, sorted by code, the
    // grid showing the first six.
    void Load(const CScaleArray& rows, bool overwriteFormulas);
    // What Add offers: the SCALE codes not listed, then the PGUESS columns
    // (ROWNAMES and TEXT aside) not listed, each once.
    std::vector<CString> Offer() const;
    // Appends a property without tolerances and scrolls to it (selected).
    void Add(const CString& code);
    // Removes the record of the grid's selected row (its code is
    // remembered); FALSE (a beep) when the row shows none.
    bool RemoveSelected();
    // Ends an open cell edit and copies the cells the user changed into
    // their records: an empty cell is no value.
    void CommitGridEdits();
    // The first visible record after a scroll request (Thumb: to position);
    // TRUE when it moved.
    bool Scroll(ToleranceScroll request, int position = 0);
    // The range of the scroll bar: 0 .. ScrollMaximum().
    int ScrollMaximum() const;
    int FirstVisible() const { return m_first; }
    // Removed properties lose their tolerances, changed values are copied,
    // properties new to SCALE become records of it.
    void MergeInto(CScaleArray& rows) const;

    CScaleWizGrid grid;
    std::vector<PropertyTolerance> records;
    std::vector<CString> removed;
    bool overwriteFormulas = false;
    const CTableRecurseWizard* wizard = nullptr;

private:
    void LoadGridRows();
    int m_first = 0;
};

// Twins: the XDR_ setting the pages show, then its older and QLAV_ twins.
const std::vector<std::vector<const char*>>& RecursionTwins();
// Gives each twin the value its XDR_ setting now holds.
void CopyXdrTwins(CModelSettingValues& settings);

// The pages in their order; the MIP page is opened on every run.
enum RecursionPage
{
    RECURSION_PAGE_GENERAL,
    RECURSION_PAGE_TOLERANCES,
    RECURSION_PAGE_PENALTIES,
    RECURSION_PAGE_ADVANCED,
    RECURSION_PAGE_MIP,
    RECURSION_PAGE_QUOR_SI,
};

// The pages for the context; the Tolerances page edits `tolerances`.
std::vector<PropertySheetPage> MakeRecursionPages(const SettingsSheetContext& c,
                                                  std::shared_ptr<CPropertyToleranceList> tolerances);

// The application's current model, when global, takes RECURSE 1 when one of
// its loaded local models recurses, else 0.
void SyncGlobalRecurse();

// The values the pages took back into the settings: an empty P2 or P3 is
// 0.5, then each twin gets the value of its XDR_ setting.
void WriteBackRecursionSettings(PropertyValues values, CModelSettingValues& settings);

// The sheet for the model file (the trees' "Recursion" settings item): FALSE
// when the wizard options or the tables cannot be read (no sheet shows) or
// when writing SCALE failed; TRUE otherwise, also after Cancel.
BOOL RunRecursionSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options);
