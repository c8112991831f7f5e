// The recursion settings sheet "Recursion Model Settings": General,
// Tolerances (with the property-specific tolerances of the SCALE table),
// Penalties, Advanced, MIP and QUOR-SI pages; the XDR_ settings and their
// twins; after OK the FCONVDST notice, the global model's RECURSE from its
// local models, and the changed SCALE rows written.
#pragma once

#include "ui/settings/SettingsFramework.h"
#include "util/NullableValue.h"

#include <memory>

class CScaleArray;
class CTableRecurseWizard;

constexpr UINT IDD_RECURSION_SHEET = 15284;
constexpr UINT IDD_RECURSION_TOLERANCES = 15195;
constexpr UINT IDD_SELECT_PROPERTY = 283;
constexpr UINT IDC_TOLERANCES_ADD = 16147;
constexpr UINT IDC_TOLERANCES_REMOVE = 16148;

// The property-specific tolerances the Tolerances page shows: copies of the
// SCALE records with an ATOL or an RTOL, the properties removed, and the
// merge back into the wizard's records.
struct PropertyTolerance
{
    CString code;
    CNullableDouble atol;
    CNullableDouble rtol;
};

class CPropertyToleranceList
{
public:
    // The records of SCALE that have an ATOL or an RTOL, sorted by code.
    void Load(const CScaleArray& rows, bool overwriteFormulas);
    // What Add offers: the SCALE codes not listed, then the PGUESS columns
    // (ROWNAMES aside) not listed, each once.
    std::vector<CString> Offer(const CTableRecurseWizard& wizard) const;
    // Appends a property without tolerances; its index.
    int Add(const CString& code);
    // Removes the record (its code is remembered); FALSE when there is none.
    bool Remove(int index);
    // A typed cell (column 0 ATOL, 1 RTOL): empty is no value.
    void SetCell(int index, int column, const CString& text);
    CString CellText(int index, int column) const;
    bool IsReadOnly(int index, int column) const;
    // Removed properties lose their tolerances, changed values are copied,
    // properties new to SCALE become records of it.
    void MergeInto(CScaleArray& rows) const;

    std::vector<PropertyTolerance> records;
    std::vector<CString> removed;
    bool overwriteFormulas = false;
    const CTableRecurseWizard* wizard = nullptr;
};

// Twins: the XDR_ setting the pages show, then its older and QLAV_ twins.
const std::vector<std::vector<const char*>>& RecursionTwins();
// Gives each twin the value its XDR_ setting now holds.
void CopyXdrTwins(CModelSettingValues& settings);

// The pages for the context; the Tolerances page edits `tolerances`.
std::vector<PropertySheetPage> MakeRecursionPages(const SettingsSheetContext& c,
                                                  std::shared_ptr<CPropertyToleranceList> tolerances);

// The application's current model, when global, takes RECURSE 1 when one of
// its local models recurses, else 0.
void SyncGlobalRecurse();

// The sheet for the model file (the trees' "Recursion" settings item): FALSE
// when the wizard options or the tables cannot be read (no sheet shows) or
// when writing SCALE failed; TRUE otherwise, also after Cancel.
BOOL RunRecursionSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options);
