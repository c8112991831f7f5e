/*
 * Shows windows of kRows rows from the wizard's crude units, crudes and BUY records, and writes
 * changed cells back to CRDDISTL and BUY. The selection runs downward: the unit decides m_crudes,
 * the crude in it decides m_nPurchaseRecord, and a change at one level refills the grids below.
 * m_crudes is a snapshot rebuilt by FillCrudes, so edits go to the EST record found by name and
 * not to the snapshot. A Store method maps grid rows through the offset, selection and snapshot
 * they were filled from, so it has to run before these change and before a Fill clears the cells.
 */
#include "ui/assistants/CrudesBinding.h"

#include "util/MessagePresenter.h"

#include <algorithm>

namespace
{
constexpr int kRows = kSDGridRows;

CWizGridCol Column(const char* pszHeader, int nType, int nWidth, int nDecimals = 0)
{
    CWizGridCol column(pszHeader, nType, nWidth, FALSE, TRUE);
    // nDecimals applies to number columns; for text and currency columns the argument has no
    // effect.
    if (nType == WIZ_COL_NUMBER)
        column.SetDecimals(nDecimals);
    return column;
}

void Beep()
{
    GetMessagePresenter().Beep(MB_OK);
}

BOOL HasName(const CStringList& list, const CString& strName)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (list.GetNext(pos) == strName)
            return TRUE;
    return FALSE;
}

// Keeps the emptying of a cell as an edit: the value is flagged both as having none and as
// changed. A value that is already null is left alone, so clearing an empty field records no
// change.
void ClearAsEdit(CNullableValue& value)
{
    if (!value.IsNull())
        value.SetFlags(value.GetFlags() | CNullableValue::FlagNoValue | CNullableValue::FlagChangedAny);
}
} // namespace

// Crude ABC gives "EST:ABC" with extended tags and "ESTABC" without. BuildCrudeList cuts the name
// out again, so a change of this form has to be made in both places.
CString CrudeEstCode(const CQuorWizard& wizard, const CString& strCrude)
{
    return (wizard.IsExtendedTagModel() ? CString("EST:") : CString("EST")) + strCrude;
}

std::vector<std::unique_ptr<CCrude>> BuildCrudeList(const CCrudeWizard& wizard, const CString& strUnit)
{
    std::vector<std::unique_ptr<CCrude>> crudes;
    if (strUnit.IsEmpty())
        return crudes;
    const BOOL bExtended = wizard.IsExtendedTagModel();
    const CWizRowColArray& rows = wizard.m_crdDistlRows;
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        const CRowCol& row = *rows.GetAt(i);
        const CString code = row.m_code.GetText();
        double value = 0.0;
        // An entry for the unit is what puts a crude on the list; the number read into value is
        // not tested. AddCrudes and RemoveCrude work by setting and removing this entry.
        if (code.Left(3) != "EST" || !row.m_values.GetValue(strUnit, value))
            continue;
        const int colon = code.Find(':');
        // "EST:ABC" and "ESTABC" both give ABC. With extended tags the name starts after the first
        // colon, and a code without a colon gives an empty name.
        auto crude = std::make_unique<CCrude>(bExtended ? (colon >= 0 ? code.Mid(colon + 1) : CString()) : code.Mid(3));
        if (!row.m_text.IsNull())
        {
            crude->m_text.Assign(row.m_text.GetText());
            // The formula mark has to travel with the copied text, because FillCrudes asks Locked
            // about the copy and not about the record.
            if (row.m_text.IsFromFormula())
                crude->m_text.SetFlags(crude->m_text.GetFlags() | CNullableValue::FlagFormula);
        }
        const CString name = crude->m_name.GetText();
        for (int j = 0; j < wizard.m_assayTables.GetSize(); ++j)
        {
            // Assay library rows and assay tables are paired by index. When the library has
            // columns, table j counts if row j has an entry for this unit, and a table without a
            // row is passed over. With no columns every table is searched.
            if (wizard.m_assayLibColumns.GetSize() > 0)
            {
                double entry = 0.0;
                if (j >= wizard.m_assayLibRows.GetSize() ||
                    !wizard.m_assayLibRows.GetAt(j)->m_values.GetValue(strUnit, entry))
                    continue;
            }
            const CAssay& assay = *wizard.m_assayTables.GetAt(j);
            if (!HasName(assay.m_columns, name))
                continue;
            // Names are joined in the order of m_assayTables: a crude held by T1 and T3 shows
            // "T1,T3".
            if (!crude->m_assayTables.IsEmpty())
                crude->m_assayTables += ",";
            crude->m_assayTables += assay.m_tableName;
        }
        if (crude->m_assayTables.IsEmpty())
            crude->m_assayTables = "<none>";
        crudes.push_back(std::move(crude));
    }
    return crudes;
}

void CCrudeUnitsWizGrid::DefineColumns()
{
    AddColumn(Column("Code", WIZ_COL_TEXT, 20));
    AddColumn(Column("Crude Unit", WIZ_COL_TEXT, 20));
}

void CCrudesWizGrid::DefineColumns()
{
    AddColumn(Column("Code", WIZ_COL_TEXT, 20));
    AddColumn(Column("Crude", WIZ_COL_TEXT, 20));
    AddColumn(Column("Assay Table", WIZ_COL_TEXT, 20));
}

void CCrudePurchasesWizGrid::DefineColumns()
{
    CWizGridCol period = Column("Period", WIZ_COL_TEXT, 20);
    period.m_nCellAlign = WIZ_ALIGN_CENTER;
    AddColumn(period);
    AddColumn(Column("Cost", WIZ_COL_CURRENCY, 13));
    AddColumn(Column("Min", WIZ_COL_NUMBER, 7, 3));
    AddColumn(Column("Max", WIZ_COL_NUMBER, 7, 3));
    AddColumn(Column("Fix", WIZ_COL_NUMBER, 7, 3));
}

CCrudeBinding::CCrudeBinding(CCrudeWizard& wizard, CCrudeUnitsWizGrid& units, CCrudesWizGrid& crudes,
                             CCrudePurchasesWizGrid& purchases)
    : m_wizard(wizard), m_units(units), m_crudesGrid(crudes), m_purchases(purchases)
{
}

// A value from a formula is read-only unless the OverwriteFormulas option is on; other values are
// not locked by this test.
BOOL CCrudeBinding::Locked(const CNullableValue& value) const
{
    return !m_wizard.m_pOptions->OverwriteFormulas && value.IsFromFormula();
}

// The order matters: FillCrudes builds m_crudes from m_nSelUnit, and the first crude can be
// selected for FillPurchases once that list exists.
void CCrudeBinding::Start()
{
    m_nSelUnit = UnitCount() > 0 ? 0 : -1;
    FillUnits();
    FillCrudes();
    m_nSelCrude = m_crudes.empty() ? -1 : 0;
    FillPurchases();
}

CString CCrudeBinding::SelectedUnit() const
{
    return m_nSelUnit >= 0 && m_nSelUnit < UnitCount() ? m_wizard.m_crudeUnitColumns.GetAt(m_nSelUnit) : CString();
}

void CCrudeBinding::FillUnits()
{
    m_units.ClearCells();
    const BOOL bExtended = m_wizard.IsExtendedTagModel();
    for (int i = 0; i < kRows; ++i)
    {
        const int u = m_nFirstUnit + i;
        // Grid rows past the last unit are made read-only, so nothing can be typed where no record
        // stands behind the cell.
        if (u >= UnitCount())
        {
            m_units.SetCellReadOnly(i, 0, TRUE);
            m_units.SetCellReadOnly(i, 1, TRUE);
            continue;
        }
        const CString unit = m_wizard.m_crudeUnitColumns.GetAt(u);
        m_units.SetCellTextAndLock(i, 0, unit, TRUE);
        // Without extended tags the submodel code is the unit's with "S" in front: unit CRD looks
        // for SCRD. The first match gives the description, and no match leaves it empty.
        const CString subModel = bExtended ? unit : "S" + unit;
        CString text;
        for (int s = 0; s < m_wizard.m_subMods.GetSize(); ++s)
            if (m_wizard.m_subMods.GetAt(s)->m_code.GetText() == subModel)
            {
                text = m_wizard.m_subMods.GetAt(s)->m_text.GetText();
                break;
            }
        m_units.SetCellTextAndLock(i, 1, text, TRUE);
    }
}

void CCrudeBinding::FillCrudes()
{
    m_crudesGrid.ClearCells();
    if (m_nSelUnit < 0)
        m_nSelCrude = -1;
    // Rebuilding destroys the former CCrude objects, so no reference into m_crudes may be kept
    // across this call. Without a selected unit the list is empty.
    m_crudes = BuildCrudeList(m_wizard, SelectedUnit());
    for (int i = 0; i < kRows; ++i)
    {
        const int c = m_nFirstCrude + i;
        if (c >= CrudeCount())
        {
            for (int col = 0; col < 3; ++col)
                m_crudesGrid.SetCellReadOnly(i, col, TRUE);
            continue;
        }
        const CCrude& crude = *m_crudes[c];
        m_crudesGrid.SetCellTextAndLock(i, 0, crude.m_name.GetText(), TRUE);
        // A crude without a description gets no lock here, so one can be typed in and StoreCrudes
        // will write it to the EST row.
        if (!crude.m_text.IsNull())
            m_crudesGrid.SetCellTextAndLock(i, 1, crude.m_text.GetText(), Locked(crude.m_text));
        m_crudesGrid.SetCellTextAndLock(i, 2, crude.m_assayTables, TRUE);
    }
}

// Finds the BUY row whose code equals the selected crude's name and shows it. Grid column k + 1
// holds cost, min, max and fix for k from 0 to 3, the same mapping StorePurchases uses.
void CCrudeBinding::FillPurchases()
{
    m_nPurchaseRecord = -1;
    const CString name = !m_crudes.empty() && m_nSelCrude >= 0 && m_nSelCrude < CrudeCount()
                             ? m_crudes[m_nSelCrude]->m_name.GetText()
                             : CString();
    m_purchases.ClearCells();
    for (int i = 0; i < m_wizard.m_buyRows.GetSize(); ++i)
        if (m_wizard.m_buyRows.GetAt(i)->m_code.GetText() == name)
        {
            m_nPurchaseRecord = i;
            break;
        }
    const SupplyDemandColumn scalars[] = {SD_COST, SD_MIN, SD_MAX, SD_FIX};
    const SupplyDemandPeriodColumn periodic[] = {SDP_COST, SDP_MIN, SDP_MAX, SDP_FIX};
    for (int j = 0; j < kRows; ++j)
    {
        // Row 0 is the default row and row r belongs to period r - 1, so three periods make four
        // rows and the last one reads m_periods entry 2.
        const int r = m_nFirstPurchaseRow + j;
        if (r >= PurchaseRowCount() || m_nSelCrude < 0)
        {
            for (int col = 0; col < 5; ++col)
                m_purchases.SetCellReadOnly(j, col, TRUE);
            continue;
        }
        if (r == 0)
            m_purchases.SetCellReadOnly(j, 0, TRUE);
        else
            m_purchases.SetCellTextAndLock(j, 0, m_wizard.m_periods.GetAt(r - 1)->m_code.GetText(), TRUE);
        // A crude that has no BUY row yet keeps its value cells empty and unlocked; an entry there
        // makes StorePurchases create the row.
        if (m_nPurchaseRecord < 0)
            continue;
        CSupplyDemandRow& row = *m_wizard.m_buyRows.GetAt(m_nPurchaseRecord);
        for (int k = 0; k < 4; ++k)
        {
            const CNullableDouble& value = r == 0 ? row.Value(scalars[k]) : row.PeriodValue(periodic[k], r - 1);
            if (!value.IsNull())
                m_purchases.SetCellValueAndLock(j, k + 1, value.GetValue(), Locked(value));
        }
    }
}

// Returns the first row with exactly this code, or null when the crude has no EST row. The row
// stays in the wizard's array, so changes through the pointer are changes to the record.
CRowCol* CCrudeBinding::FindEstRow(const CString& strCrude) const
{
    const CString code = CrudeEstCode(m_wizard, strCrude);
    for (int i = 0; i < m_wizard.m_crdDistlRows.GetSize(); ++i)
        if (m_wizard.m_crdDistlRows.GetAt(i)->m_code.GetText() == code)
            return m_wizard.m_crdDistlRows.GetAt(i);
    return nullptr;
}

void CCrudeBinding::StoreCrudes()
{
    // Text still in the open editor has to reach its cell first, or the test for modified cells
    // would miss it.
    if (m_crudesGrid.IsEditorActive())
        m_crudesGrid.OnEditorMessage(WIZ_EDIT_COMMIT);
    for (int i = 0; i < kRows && m_nFirstCrude + i < CrudeCount(); ++i)
    {
        if (!m_crudesGrid.IsCellModified(i, 1))
            continue;
        CRowCol* row = FindEstRow(m_crudes[m_nFirstCrude + i]->m_name.GetText());
        if (!row)
            continue;
        if (m_crudesGrid.IsCellEmpty(i, 1))
            ClearAsEdit(row->m_text);
        else
            row->m_text.SetText(m_crudesGrid.GetCellText(i, 1));
    }
}

void CCrudeBinding::StorePurchases()
{
    if (m_purchases.IsEditorActive())
        m_purchases.OnEditorMessage(WIZ_EDIT_COMMIT);
    // Near the end of the list fewer than kRows rows have a record behind them; the limit keeps r
    // - 1 within the periods.
    const int nRows = std::min(kRows, PurchaseRowCount() - m_nFirstPurchaseRow);
    if (m_nPurchaseRecord < 0)
    {
        // A BUY row is created on the first real entry, so just looking at a crude adds nothing to
        // BUY. Without a modified cell or a valid crude the method ends here.
        BOOL changed = FALSE;
        for (int j = 0; j < nRows && !changed; ++j)
            for (int col = 1; col < 5; ++col)
                changed = changed || m_purchases.IsCellModified(j, col);
        if (!changed || m_nSelCrude < 0 || m_nSelCrude >= CrudeCount())
            return;
        const CCrude& crude = *m_crudes[m_nSelCrude];
        CSupplyDemandRow* row = InitSupplyDemandRow();
        row->m_code.SetText(crude.m_name.GetText());
        if (!crude.m_text.IsNull())
            row->m_text.SetText(crude.m_text.GetText());
        m_wizard.m_buyRows.Add(row);
        // The index now points at the new row, so the loop below and later calls write to it and
        // do not create a second one.
        m_nPurchaseRecord = m_wizard.m_buyRows.GetSize() - 1;
    }
    CSupplyDemandRow& row = *m_wizard.m_buyRows.GetAt(m_nPurchaseRecord);
    const SupplyDemandColumn scalars[] = {SD_COST, SD_MIN, SD_MAX, SD_FIX};
    const SupplyDemandPeriodColumn periodic[] = {SDP_COST, SDP_MIN, SDP_MAX, SDP_FIX};
    for (int j = 0; j < nRows; ++j)
    {
        const int r = m_nFirstPurchaseRow + j;
        for (int k = 0; k < 4; ++k)
        {
            if (!m_purchases.IsCellModified(j, k + 1))
                continue;
            CNullableDouble& value = r == 0 ? row.Value(scalars[k]) : row.PeriodValue(periodic[k], r - 1);
            if (m_purchases.IsCellEmpty(j, k + 1))
                ClearAsEdit(value);
            else
                value.SetValue(m_purchases.GetCellValue(j, k + 1));
        }
    }
}

void CCrudeBinding::StoreAll()
{
    if (m_units.IsEditorActive())
        m_units.OnEditorMessage(WIZ_EDIT_COMMIT);
    StoreCrudes();
    StorePurchases();
}

void CCrudeBinding::ResetPurchases()
{
    m_nFirstPurchaseRow = 0;
    m_purchases.SelectCell(0, 0);
    FillPurchases();
}

// Both stores come first because they still need the old unit's crude list and the old selection.
// Then the list is rebuilt from its top and its first crude selected.
void CCrudeBinding::OnUnitChanged()
{
    StoreCrudes();
    StorePurchases();
    m_nSelUnit = m_nFirstUnit + m_units.GetCurrentRow();
    // A grid row past the last unit selects nothing, which empties the crude list and the
    // purchases.
    if (m_nSelUnit >= UnitCount())
        m_nSelUnit = -1;
    m_nFirstCrude = 0;
    m_crudesGrid.SelectCell(0, 0);
    FillCrudes();
    m_nSelCrude = m_crudes.empty() ? -1 : 0;
    ResetPurchases();
}

// The purchases on screen still belong to the former crude, so they are stored before m_nSelCrude
// moves. A row past the last crude gives -1 and read-only purchase rows.
void CCrudeBinding::OnCrudeChanged()
{
    StorePurchases();
    StoreCrudes();
    m_nSelCrude = m_nFirstCrude + m_crudesGrid.GetCurrentRow();
    if (m_nSelCrude >= CrudeCount())
        m_nSelCrude = -1;
    ResetPurchases();
}

BOOL CCrudeBinding::FollowUnitRow()
{
    // Keys that leave the same unit current end here, which avoids a needless store and refill of
    // the dependent grids.
    if (m_nFirstUnit + m_units.GetCurrentRow() == m_nSelUnit)
        return FALSE;
    OnUnitChanged();
    return TRUE;
}

BOOL CCrudeBinding::FollowCrudeRow()
{
    if (m_nFirstCrude + m_crudesGrid.GetCurrentRow() == m_nSelCrude)
        return FALSE;
    OnCrudeChanged();
    return TRUE;
}

BOOL CCrudeBinding::ScrollUnits(SDScrollCode code, int nThumb)
{
    const int p = ScrolledPosition(code, m_nFirstUnit, nThumb, UnitCount(), kRows);
    if (p == m_nFirstUnit)
        return FALSE;
    if (m_units.IsEditorActive())
        m_units.OnEditorMessage(WIZ_EDIT_COMMIT);
    m_nFirstUnit = p;
    FillUnits();
    // The current grid row now lies over another unit: row 2 means unit 2 at offset 0 but unit 7
    // at offset 5. The crudes and purchases of the former unit are still loaded and are stored
    // inside this call.
    OnUnitChanged();
    return TRUE;
}

BOOL CCrudeBinding::ScrollCrudes(SDScrollCode code, int nThumb)
{
    const int p = ScrolledPosition(code, m_nFirstCrude, nThumb, CrudeCount(), kRows);
    if (p == m_nFirstCrude)
        return FALSE;
    // The descriptions are stored while m_nFirstCrude still matches the grid. FillCrudes then
    // rebuilds the same list in the same order, so m_nSelCrude still names the former crude when
    // OnCrudeChanged stores its purchases.
    StoreCrudes();
    m_nFirstCrude = p;
    FillCrudes();
    OnCrudeChanged();
    return TRUE;
}

BOOL CCrudeBinding::ScrollPurchases(SDScrollCode code, int nThumb)
{
    const int p = ScrolledPosition(code, m_nFirstPurchaseRow, nThumb, PurchaseRowCount(), kRows);
    if (p == m_nFirstPurchaseRow)
        return FALSE;
    StorePurchases();
    m_nFirstPurchaseRow = p;
    FillPurchases();
    return TRUE;
}

BOOL CCrudeBinding::CanAddCrudes() const
{
    return m_nSelUnit >= 0 && m_wizard.m_assayLibRows.GetSize() > 0;
}

void CCrudeBinding::UnitCrudeNames(CStringArray& names) const
{
    names.RemoveAll();
    for (const auto& crude : m_crudes)
        names.Add(crude->m_name.GetText());
}

// A crude that another unit already runs keeps its one EST row and gains an entry for this unit. A
// name ticked twice finds the row made the first time.
void CCrudeBinding::AddCrudes(const std::vector<CAddCrudeEntry>& ticked)
{
    const CString unit = SelectedUnit();
    for (const CAddCrudeEntry& entry : ticked)
    {
        CRowCol* row = FindEstRow(entry.name);
        if (!row)
        {
            row = new CRowCol(CrudeEstCode(m_wizard, entry.name));
            row->m_text.SetText(entry.name);
            m_wizard.m_crdDistlRows.Add(row);
        }
        row->m_values.SetValue(unit, 1.0);
    }
    FillCrudes();
    // c is the number of rows in use, at most kRows. If ten rows showed 14 crudes, c is 10 and row
    // 9 is selected; with the offset then scrolled to 4, row 9 is crude 13, the last one.
    const int c = std::min(kRows, CrudeCount());
    m_nFirstPurchaseRow = 0;
    m_purchases.SelectCell(0, 0);
    m_crudesGrid.SelectCell(std::max(0, c - 1), 0);
    m_nSelCrude = c > 0 ? m_nFirstCrude + c - 1 : -1;
    FillPurchases();
    if (ScrollCrudes(SDS_BOTTOM))
        m_crudesGrid.SelectCell(std::max(0, c - 1), 0);
    ScrollPurchases(SDS_BOTTOM);
}

BOOL CCrudeBinding::RemoveCrude()
{
    // The index is taken before anything is stored or refilled, because FillCrudes below replaces
    // the list it refers to.
    const int index = m_crudesGrid.GetCurrentRow() + m_nFirstCrude;
    if (m_crudesGrid.GetCurrentRow() < 0 || index >= CrudeCount())
    {
        Beep();
        return FALSE;
    }
    StoreCrudes();
    StorePurchases();
    // Just this unit's entry is taken out, and the removal is noted in m_removedValues. The EST
    // row stays for other units, and the crude's BUY row is not touched.
    if (CRowCol* row = FindEstRow(m_crudes[index]->m_name.GetText()))
        row->m_values.RemoveValue(SelectedUnit(), row->m_removedValues);
    // Moving the window up by one keeps it filled after the list has become one shorter.
    if (m_nFirstCrude > 0)
        --m_nFirstCrude;
    FillCrudes();
    m_nSelCrude = m_crudes.empty() ? -1 : 0;
    ResetPurchases();
    return TRUE;
}
