// The Crudes window without its widgets: three grids chained master to
// detail. The crude units (with their submodel's description), the crudes
// the selected unit runs (from CRDDISTL's EST rows, with the assay tables
// that hold each), and the BUY row of the selected crude (its default row
// and one row per period). Descriptions and purchase values are stored back
// into CRDDISTL and BUY; crudes are added to or taken off the unit through
// the unit's entry of their EST rows.
#pragma once

#include "ui/assistants/SDBinding.h"
#include "ui/wizard/TaskWizards.h"
#include "ui/wizard/WizardSetupPages.h"
#include "util/grid/WizGrid.h"

#include <memory>
#include <vector>

// A crude of the selected unit.
struct CCrude
{
    explicit CCrude(const CString& strName) { m_name.Assign(strName); }
    CNullableText m_name;
    CNullableText m_text;
    CString m_assayTables; // joined by ",", or "<none>"
    int m_nSelected = 0;
};

// The crudes unit strUnit runs, in CRDDISTL's row order (empty for no unit).
std::vector<std::unique_ptr<CCrude>> BuildCrudeList(const CCrudeWizard& wizard, const CString& strUnit);
// "EST", ":" with extended tags, the crude's name.
CString CrudeEstCode(const CQuorWizard& wizard, const CString& strCrude);

class CCrudeUnitsWizGrid : public CWizGrid
{
public:
    void DefineColumns() override;
};
class CCrudesWizGrid : public CWizGrid
{
public:
    void DefineColumns() override;
};
class CCrudePurchasesWizGrid : public CWizGrid
{
public:
    void DefineColumns() override;
};

class CCrudeBinding
{
public:
    CCrudeBinding(CCrudeWizard& wizard, CCrudeUnitsWizGrid& units, CCrudesWizGrid& crudes,
                  CCrudePurchasesWizGrid& purchases);

    // The first unit and its first crude selected, the three grids filled.
    void Start();
    void FillUnits();
    void FillCrudes();
    void FillPurchases();
    void StoreCrudes();
    void StorePurchases();
    void StoreAll();

    // The unit or crude under the grid's current row became the selection.
    void OnUnitChanged();
    void OnCrudeChanged();
    // After a key moved the grid's current row: the unit or crude under it
    // becomes the selection when it is another one (TRUE then).
    BOOL FollowUnitRow();
    BOOL FollowCrudeRow();
    // TRUE when the grid's first row moved.
    BOOL ScrollUnits(SDScrollCode code, int nThumb = 0);
    BOOL ScrollCrudes(SDScrollCode code, int nThumb = 0);
    BOOL ScrollPurchases(SDScrollCode code, int nThumb = 0);

    // Add Crudes works on the selected unit when ASSAYLIB has rows.
    BOOL CanAddCrudes() const;
    CString SelectedUnit() const;
    // The names of the unit's crudes (the dialog leaves them out).
    void UnitCrudeNames(CStringArray& names) const;
    // Each ticked crude gets an entry 1 for the unit in its EST row (a new
    // row when it has none); the last crude shown and selected.
    void AddCrudes(const std::vector<CAddCrudeEntry>& ticked);
    // Takes the crude of the current row off the unit; FALSE (a beep) past
    // the last crude.
    BOOL RemoveCrude();

    int UnitCount() const { return m_wizard.m_crudeUnitColumns.GetSize(); }
    int CrudeCount() const { return static_cast<int>(m_crudes.size()); }
    int PurchaseRowCount() const { return m_wizard.m_periods.GetSize() + 1; }
    const std::vector<std::unique_ptr<CCrude>>& Crudes() const { return m_crudes; }

    int m_nFirstUnit = 0, m_nFirstCrude = 0, m_nFirstPurchaseRow = 0;
    int m_nPurchaseRecord = -1;
    int m_nSelUnit = -1, m_nSelCrude = -1;

private:
    CRowCol* FindEstRow(const CString& strCrude) const;
    void ResetPurchases();
    BOOL Locked(const CNullableValue& value) const;

    CCrudeWizard& m_wizard;
    CCrudeUnitsWizGrid& m_units;
    CCrudesWizGrid& m_crudesGrid;
    CCrudePurchasesWizGrid& m_purchases;
    std::vector<std::unique_ptr<CCrude>> m_crudes;
};
