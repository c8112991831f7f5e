/*
 * Carries blending data between the wizard's record lists and four grids: the blends, and the
 * sales, specs and stocks of the selected blend. A grid shows a window of kBlendGridRows records,
 * so row i stands for record offset + i. Fill methods load that window; Store methods write
 * modified cells back through the same offsets, which is why Scroll and FollowBlendsRow store
 * before they move and refill afterwards. The selected index is mirrored in the document. Save
 * stores and validates everything before the wizard writes its tables.
 */
#include "ui/assistants/BlendBinding.h"

#include "resources/StringIds.h"
#include "ui/wizard/WizardOptions.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>

namespace
{

// Column positions shared by the blends, specs and stocks grids; they must follow the order of the
// AddColumn calls. The sales grid has five columns of its own and is addressed by plain numbers.
enum
{
    COL_CODE = 0,
    COL_TEXT = 1,
    COL_VALUE = 2,
};

void Beep()
{
    GetMessagePresenter().Beep(MB_OK);
}

// The grid's values of one record list cell: removed when emptied, set otherwise.
void StoreNamedValue(CValueArray& values, CValueArray& removed, const CString& name, const CWizGrid& grid, int row,
                     int col)
{
    // An emptied cell is not a zero: the name leaves the list, and FillSpecs and FillStocks list a
    // row just when the blend's name has a value in it.
    if (grid.IsCellEmpty(row, col))
        values.RemoveValue(name, removed);
    else
        values.SetValue(name, grid.GetCellValue(row, col));
}

} // namespace

// FillSpecs passes over rows with these codes, so they do not appear among a blend's specs.
BOOL IsReservedSpecName(const CString& strCode)
{
    for (const char* name : {"TYPE", "AREA", "PHASE", "SEASON", "EQUATION"})
        if (strCode == name)
            return TRUE;
    return FALSE;
}

// The first letter must be N, X or P. The length is 4 or 5, or 3 to 22 in an extended tag model,
// so a three-letter code such as "XAB" passes only in the latter.
BOOL IsModifiableSpecCode(const CQuorWizard& wizard, const CString& strCode)
{
    if (strCode.IsEmpty() || (strCode[0] != 'N' && strCode[0] != 'X' && strCode[0] != 'P'))
        return FALSE;
    const int n = strCode.GetLength();
    return wizard.IsExtendedTagModel() ? n >= 3 && n <= 22 : n == 4 || n == 5;
}

void CBlendViewWizGrid::DefineColumns()
{
    switch (m_kind)
    {
    case BLEND_GRID_BLENDS:
    {
        AddColumn(CWizGridCol("Code", WIZ_COL_TEXT, 20, FALSE, TRUE));
        AddColumn(CWizGridCol("Blend", WIZ_COL_TEXT, 20, FALSE, TRUE));
        const CString formula = LoadResourceString(IDS_BLEND_FORMULA);
        const CString spec = LoadResourceString(IDS_BLEND_SPECIFICATION);
        // Wide enough for the longer of the two list texts plus two characters. The returned index
        // is needed to attach the list entries to this column.
        const int c = AddColumn(
            CWizGridCol("Blend Type", WIZ_COL_LIST, std::max(formula.GetLength(), spec.GetLength()) + 2, FALSE, TRUE));
        AddColumnListEntry(c, formula);
        AddColumnListEntry(c, spec);
        break;
    }
    case BLEND_GRID_SALES:
    {
        CWizGridCol period("Period", WIZ_COL_TEXT, 20, FALSE, TRUE);
        period.m_nCellAlign = WIZ_ALIGN_CENTER;
        AddColumn(period);
        AddColumn(CWizGridCol("Price", WIZ_COL_CURRENCY, 13, FALSE, TRUE));
        AddColumn(BlendNumberColumn({"Min"}, 7));
        AddColumn(BlendNumberColumn({"Max"}, 7));
        AddColumn(BlendNumberColumn({"Fix"}, 7));
        break;
    }
    case BLEND_GRID_SPECS:
        AddColumn(CWizGridCol("Code", WIZ_COL_TEXT, 20, FALSE, TRUE));
        AddColumn(CWizGridCol("Blend Spec", WIZ_COL_TEXT, 20, FALSE, TRUE));
        AddColumn(BlendNumberColumn({"Value"}, 11));
        break;
    default:
    {
        AddColumn(CWizGridCol("Code", WIZ_COL_TEXT, 20, FALSE, TRUE));
        AddColumn(CWizGridCol("Blend Stocks", WIZ_COL_TEXT, 20, FALSE, TRUE));
        // Laid out for the longer of the two headers it shows.
        CWizGridCol value = BlendNumberColumn({LoadResourceString(IDS_BLEND_SPECIFICATION)}, 7, WIZ_COL_NUMBER, TRUE);
        // Stock values are fractions with limits 0 and 1, so a quarter of the blend is entered as
        // 0.25.
        value.SetLimits(TRUE, 0.0, TRUE, 1.0);
        AddColumn(value);
        break;
    }
    }
}

// Prepares the grids and selects the first blend if there is one. No Fill method is called here,
// so the cells have to be loaded by FillAll afterwards.
CBlendViewBinding::CBlendViewBinding(CBlendDoc& document) : m_document(document)
{
    for (CBlendViewWizGrid& grid : m_grids)
    {
        grid.Setup();
        grid.SelectCell(0, 0);
    }
    if (Wizard().m_blends.GetSize() > 0)
        m_nSelBlend = 0;
    m_document.m_nSelBlend = m_nSelBlend;
}

// Null when no blend is selected or the index is out of range; callers treat both as "no blend".
// The pointer belongs to the wizard's array and must not be kept across a deletion.
CBlend* CBlendViewBinding::Selected() const
{
    CBlendArray& blends = Wizard().m_blends;
    return m_nSelBlend >= 0 && m_nSelBlend < blends.GetSize() ? blends.GetAt(m_nSelBlend) : nullptr;
}

// A value that comes from a formula is locked against editing unless the options allow formulas to
// be overwritten.
BOOL CBlendViewBinding::Locked(const CNullableValue& value) const
{
    return !Wizard().m_pOptions->OverwriteFormulas && value.IsFromFormula();
}

// Sales have one record more than there are periods, because record 0 holds the values that belong
// to no single period: 3 periods give 4 records. Specs and stocks are counted in the document's
// lists, which are as fresh as the last FillSpecs and FillStocks.
int CBlendViewBinding::RecordCount(BlendGridKind kind) const
{
    switch (kind)
    {
    case BLEND_GRID_BLENDS: return Wizard().m_blends.GetSize();
    case BLEND_GRID_SALES: return Wizard().m_periods.GetSize() + 1;
    case BLEND_GRID_SPECS: return m_document.m_blendSpecs.GetSize();
    default: return m_document.m_blendStocks.GetSize();
    }
}

void CBlendViewBinding::FillAll()
{
    CWizGrid& grid = m_grids[BLEND_GRID_BLENDS];
    grid.ClearCells();
    CBlendArray& blends = Wizard().m_blends;
    for (int i = 0; i < kBlendGridRows; ++i)
    {
        const int n = m_offsets[BLEND_GRID_BLENDS] + i;
        // Rows past the last blend are locked over their three columns, so nothing can be typed
        // where no record exists.
        if (n >= blends.GetSize())
        {
            SetRowReadOnly(grid, i, 3);
            continue;
        }
        const CBlend& blend = *blends.GetAt(n);
        if (!blend.m_code.IsNull())
            grid.SetCellTextAndLock(i, COL_CODE, blend.m_code.GetText(), Locked(blend.m_code));
        if (!blend.m_text.IsNull())
            grid.SetCellTextAndLock(i, COL_TEXT, blend.m_text.GetText(), Locked(blend.m_text));
        // Type 0 shows as formula and any other value as specification; a missing type leaves the
        // cell blank.
        if (!blend.m_blendType.IsNull())
            grid.SetCellTextAndLock(
                i, COL_VALUE,
                LoadResourceString(blend.m_blendType.GetValue() != 0 ? IDS_BLEND_SPECIFICATION : IDS_BLEND_FORMULA),
                Locked(blend.m_blendType));
    }
    // The detail grids depend on the selected blend, so whoever calls FillAll after a change of
    // selection must have updated m_nSelBlend first.
    FillSales();
    FillSpecs();
    FillStocks();
}

void CBlendViewBinding::FillSales()
{
    CWizGrid& grid = m_grids[BLEND_GRID_SALES];
    // Looked up afresh at each fill. It stays -1 when the blend has no sell row, and StoreSales
    // then makes one at the first edit.
    m_nSaleRow = -1;
    grid.ClearCells();
    const CBlend* blend = Selected();
    CBlendingWizard& wizard = Wizard();
    if (blend)
        m_nSaleRow = FindIndexByCode(wizard.m_sellRows, BlendKey(*blend));
    CSupplyDemandRow* sale = m_nSaleRow >= 0 ? wizard.m_sellRows.GetAt(m_nSaleRow) : nullptr;
    const int nPeriods = wizard.m_periods.GetSize();
    for (int i = 0; i < kBlendGridRows; ++i)
    {
        const int r = m_offsets[BLEND_GRID_SALES] + i;
        // Without a blend the row is locked, but the period codes are still shown. Record r
        // belongs to period r - 1, since record 0 is not a period.
        if (r > nPeriods || !blend)
        {
            SetRowReadOnly(grid, i, 5);
            if (r <= nPeriods && r > 0)
                grid.SetCellTextAndLock(i, 0, wizard.m_periods.GetAt(r - 1)->m_code.GetText(), TRUE);
            continue;
        }
        if (r == 0)
            grid.SetCellReadOnly(i, 0, TRUE);
        else
            grid.SetCellTextAndLock(i, 0, wizard.m_periods.GetAt(r - 1)->m_code.GetText(), TRUE);
        if (!sale)
            continue;
        // The two arrays run in step: entry c of either goes to grid column c + 1, after the
        // period column. StoreSales uses the same order, so a change here has to be made there
        // too.
        const SupplyDemandColumn scalar[] = {SD_PRICE, SD_MIN, SD_MAX, SD_FIX};
        const SupplyDemandPeriodColumn perPeriod[] = {SDP_PRICE, SDP_MIN, SDP_MAX, SDP_FIX};
        for (int c = 0; c < 4; ++c)
        {
            // With offset 2 and grid row 1, r is 3 and the value comes from period index 2, the
            // third period.
            const CNullableDouble& value = r == 0 ? sale->Value(scalar[c]) : sale->PeriodValue(perPeriod[c], r - 1);
            if (!value.IsNull())
                grid.SetCellValueAndLock(i, c + 1, value.GetValue(), Locked(value));
        }
    }
}

void CBlendViewBinding::FillSpecs()
{
    CWizGrid& grid = m_grids[BLEND_GRID_SPECS];
    grid.ClearCells();
    CCodeTextValueArray& specs = m_document.m_blendSpecs;
    // The document's list is rebuilt on every fill; it owns the entries made below, so the old
    // ones are deleted with it.
    specs.DeleteAll();
    // The overwrite option is worked into the formula flags of the entries, so below IsFromFormula
    // already means "locked" and Locked is not asked again.
    const BOOL bOverwrite = Wizard().m_pOptions->OverwriteFormulas;
    if (const CBlend* blend = Selected())
    {
        const CString key = BlendKey(*blend);
        CWizRowColArray& rows = Wizard().m_blnSpecRows;
        for (int i = 0; i < rows.GetSize(); ++i)
        {
            const CRowCol& row = *rows.GetAt(i);
            double value = 0;
            int fromFormula = 0;
            // A spec belongs to the blend only if its row has a value under the blend's key; a
            // stored 0 counts as a value.
            if (IsReservedSpecName(row.m_code.GetText()) || !row.m_values.GetValueAndFlags(key, value, fromFormula))
                continue;
            const BOOL bCodeFormula = !bOverwrite && row.m_code.IsFromFormula();
            auto* entry = new CCodeTextValue(row.m_code.GetText(), bCodeFormula, row.m_text.GetText(), bCodeFormula,
                                             value, !bOverwrite && fromFormula != 0);
            // The entry was built from a text string, so a missing text has to be marked as
            // missing again. Otherwise the IsNull test in the display loop would take it for a
            // real, empty text.
            if (row.m_text.IsNull())
                entry->m_text.SetFlags(entry->m_text.GetFlags() | CNullableValue::FlagNoValue);
            specs.Add(entry);
        }
    }
    // Sorting breaks any link between list position and wizard row, which is why StoreSpecs goes
    // back to the row by its code.
    specs.SortByCode();
    for (int i = 0; i < kBlendGridRows; ++i)
    {
        const int n = m_offsets[BLEND_GRID_SPECS] + i;
        if (n >= specs.GetSize())
        {
            SetRowReadOnly(grid, i, 3);
            continue;
        }
        const CCodeTextValue& entry = *specs.GetAt(n);
        grid.SetCellTextAndLock(i, COL_CODE, entry.m_code.GetText(), entry.m_code.IsFromFormula());
        if (!entry.m_text.IsNull())
            grid.SetCellTextAndLock(i, COL_TEXT, entry.m_text.GetText(), entry.m_text.IsFromFormula());
        else
            grid.SetCellReadOnly(i, COL_TEXT, entry.m_text.IsFromFormula());
        grid.SetCellValueAndLock(i, COL_VALUE, entry.m_value.GetValue(), entry.m_value.IsFromFormula());
    }
}

void CBlendViewBinding::FillStocks()
{
    CWizGrid& grid = m_grids[BLEND_GRID_STOCKS];
    const CBlend* blend = Selected();
    // With no blend selected the value column takes the specification header.
    const BOOL bSpec = !blend || IsSpecificationBlend(*blend);
    grid.ClearCells();
    grid.GetColumn(COL_VALUE).m_headerLines = {LoadResourceString(bSpec ? IDS_BLEND_SPECIFICATION : IDS_BLEND_FORMULA)};
    CCodeTextValueArray& stocks = m_document.m_blendStocks;
    stocks.DeleteAll();
    double total = 0;
    CBlendingWizard& wizard = Wizard();
    if (blend)
    {
        const CString key = BlendKey(*blend);
        for (int i = 0; i < wizard.m_blnMixRows.GetSize(); ++i)
        {
            const CRowCol& row = *wizard.m_blnMixRows.GetAt(i);
            double mix = 0;
            int mixFormula = 0;
            // The mix rows decide which stocks belong to the blend, for both blend types. A
            // specification blend shows its number from the target rows instead, so its mix value
            // serves only as the sign of membership.
            if (!row.m_values.GetValueAndFlags(key, mix, mixFormula))
                continue;
            const BOOL bCodeFormula = row.m_code.IsFromFormula();
            auto* entry = new CCodeTextValue(row.m_code.GetText(), bCodeFormula, row.m_text.GetText(), bCodeFormula);
            if (bSpec)
            {
                // A stock without a target row, or without a target for this blend, is still
                // listed, with a blank value.
                const int t = wizard.FindInRecordList3(row.m_code.GetText());
                double target = 0;
                int targetFormula = 0;
                if (t >= 0 && wizard.m_blnTargRows.GetAt(t)->m_values.GetValueAndFlags(key, target, targetFormula))
                {
                    LoadNullable(entry->m_value, target, targetFormula != 0);
                    total += target;
                }
            }
            else
            {
                LoadNullable(entry->m_value, mix, mixFormula != 0);
                total += mix;
            }
            stocks.Add(entry);
        }
    }
    stocks.SortByCode();
    double shown = 0;
    for (int i = 0; i < kBlendGridRows; ++i)
    {
        const int n = m_offsets[BLEND_GRID_STOCKS] + i;
        if (n >= stocks.GetSize())
        {
            SetRowReadOnly(grid, i, 3);
            continue;
        }
        const CCodeTextValue& entry = *stocks.GetAt(n);
        grid.SetCellTextAndLock(i, COL_CODE, entry.m_code.GetText(), entry.m_code.IsFromFormula());
        grid.SetCellTextAndLock(i, COL_TEXT, entry.m_text.GetText(), entry.m_text.IsFromFormula());
        if (!entry.m_value.IsNull())
        {
            grid.SetCellValueAndLock(i, COL_VALUE, entry.m_value.GetValue(), entry.m_value.IsFromFormula());
            shown += entry.m_value.GetValue();
        }
    }
    // The part of the sum that lies outside the window. With stocks of 0.5, 0.3 and 0.2 and the
    // last one scrolled out of sight, total is 1.0, shown is 0.8 and the base is 0.2, so the
    // visible cells plus the base still make the full sum.
    grid.GetColumn(COL_VALUE).m_dBaseTotal = total - shown;
}

void CBlendViewBinding::Store(BlendGridKind kind)
{
    CWizGrid& grid = m_grids[kind];
    // Text in an open editor has not reached its cell yet; without the commit the Store methods
    // would miss it.
    if (grid.IsEditorActive())
        grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    switch (kind)
    {
    case BLEND_GRID_BLENDS: StoreBlends(); break;
    case BLEND_GRID_SALES: StoreSales(); break;
    case BLEND_GRID_SPECS: StoreSpecs(); break;
    default: StoreStocks(); break;
    }
}

void CBlendViewBinding::StoreAll()
{
    for (int k = 0; k < BLEND_GRID_COUNT; ++k)
        Store(static_cast<BlendGridKind>(k));
}

void CBlendViewBinding::StoreBlends()
{
    CWizGrid& grid = m_grids[BLEND_GRID_BLENDS];
    CBlendingWizard& wizard = Wizard();
    for (int i = 0; i < kBlendGridRows; ++i)
    {
        const int n = m_offsets[BLEND_GRID_BLENDS] + i;
        if (n >= wizard.m_blends.GetSize())
            break;
        CBlend& blend = *wizard.m_blends.GetAt(n);
        // Found once, before any edit of this row is stored, so the code and text changes below
        // reach the same sell row.
        const int s = FindIndexByCode(wizard.m_sellRows, BlendKey(blend));
        CSupplyDemandRow* sale = s >= 0 ? wizard.m_sellRows.GetAt(s) : nullptr;
        if (grid.IsCellModified(i, COL_CODE))
        {
            // The blend takes the new code, while the linked sell row keeps its text and is merely
            // flagged as changed.
            StoreGridCell(blend.m_code, grid, i, COL_CODE);
            if (sale)
                sale->m_code.SetFlags(sale->m_code.GetFlags() | CNullableValue::FlagChangedAny);
        }
        if (grid.IsCellModified(i, COL_TEXT))
        {
            StoreGridCell(blend.m_text, grid, i, COL_TEXT);
            if (sale)
            {
                if (blend.m_text.IsNull())
                    ClearEditedValue(sale->m_text);
                else
                    sale->m_text.SetText(blend.m_text.GetText());
            }
        }
        // Any text other than the specification one is stored as 0, formula; an emptied cell
        // clears the type.
        if (grid.IsCellModified(i, COL_VALUE))
        {
            if (grid.IsCellEmpty(i, COL_VALUE))
                ClearEditedValue(blend.m_blendType);
            else
                blend.m_blendType.SetValue(
                    grid.GetCellText(i, COL_VALUE) == LoadResourceString(IDS_BLEND_SPECIFICATION) ? 1 : 0);
        }
    }
}

void CBlendViewBinding::StoreSales()
{
    CWizGrid& grid = m_grids[BLEND_GRID_SALES];
    CBlend* blend = Selected();
    if (!blend)
        return;
    CBlendingWizard& wizard = Wizard();
    if (m_nSaleRow < 0)
    {
        // A sell row is created only when something was changed, so looking at a blend that is not
        // sold adds no empty row to the table.
        if (!grid.IsAnyRowChanged())
            return;
        CSupplyDemandRow* row = InitSupplyDemandRow();
        row->m_code.SetText(BlendKey(*blend));
        if (!blend->m_text.IsNull())
            row->m_text.SetText(blend->m_text.GetText());
        // The index is kept, so the next store uses this row and does not add a second one.
        m_nSaleRow = static_cast<int>(wizard.m_sellRows.Add(row));
    }
    CSupplyDemandRow& sale = *wizard.m_sellRows.GetAt(m_nSaleRow);
    const SupplyDemandColumn scalar[] = {SD_PRICE, SD_MIN, SD_MAX, SD_FIX};
    const SupplyDemandPeriodColumn perPeriod[] = {SDP_PRICE, SDP_MIN, SDP_MAX, SDP_FIX};
    const int nPeriods = wizard.m_periods.GetSize();
    for (int i = 0; i < kBlendGridRows; ++i)
    {
        const int r = m_offsets[BLEND_GRID_SALES] + i;
        if (r > nPeriods)
            break;
        // Unmodified cells are left alone, which keeps the formula flags of their values.
        for (int c = 0; c < 4; ++c)
            if (grid.IsCellModified(i, c + 1))
                StoreGridCell(r == 0 ? sale.Value(scalar[c]) : sale.PeriodValue(perPeriod[c], r - 1), grid, i, c + 1);
    }
}

void CBlendViewBinding::StoreSpecs()
{
    CWizGrid& grid = m_grids[BLEND_GRID_SPECS];
    const CBlend* blend = Selected();
    if (!blend)
        return;
    const CString key = BlendKey(*blend);
    CBlendingWizard& wizard = Wizard();
    for (int i = 0; i < kBlendGridRows; ++i)
    {
        if (m_offsets[BLEND_GRID_SPECS] + i >= m_document.m_blendSpecs.GetSize())
            break;
        // The row is found by the saved text, the code it was filled with, because the cell's
        // current text may already be a new code that no row has.
        const int r = wizard.FindInRecordList2(grid.GetCellSavedText(i, COL_CODE));
        if (r < 0)
            continue;
        CRowCol& row = *wizard.m_blnSpecRows.GetAt(r);
        if (grid.IsCellModified(i, COL_CODE))
        {
            // A blank code is refused with a beep and the row keeps its old one. The cell stays
            // empty, and ValidateForSave reports it if it is still so at saving.
            if (grid.IsCellEmpty(i, COL_CODE))
                Beep();
            else
            {
                // The row holds the values of other blends too, so a new code applies to them as
                // well.
                row.m_code.SetText(grid.GetCellText(i, COL_CODE));
                // Makes the new code the saved text; otherwise the next store would search for the
                // old code, find no row and drop later edits.
                grid.AcceptCellText(i, COL_CODE);
            }
        }
        if (grid.IsCellModified(i, COL_TEXT))
            StoreGridCell(row.m_text, grid, i, COL_TEXT);
        if (grid.IsCellModified(i, COL_VALUE))
            StoreNamedValue(row.m_values, row.m_removedValues, key, grid, i, COL_VALUE);
    }
}

void CBlendViewBinding::StoreStocks()
{
    CWizGrid& grid = m_grids[BLEND_GRID_STOCKS];
    const CBlend* blend = Selected();
    if (!blend)
        return;
    const BOOL bSpec = IsSpecificationBlend(*blend);
    const CString key = BlendKey(*blend);
    CBlendingWizard& wizard = Wizard();
    for (int i = 0; i < kBlendGridRows; ++i)
    {
        if (m_offsets[BLEND_GRID_STOCKS] + i >= m_document.m_blendStocks.GetSize())
            break;
        const int m = wizard.FindInRecordList1(grid.GetCellSavedText(i, COL_CODE));
        if (m < 0)
            continue;
        CRowCol& mix = *wizard.m_blnMixRows.GetAt(m);
        if (grid.IsCellModified(i, COL_CODE))
        {
            if (grid.IsCellEmpty(i, COL_CODE))
                Beep();
            else
            {
                // The old code is kept because the property and target rows still carry it after
                // the mix row is renamed. The three lists are linked by code, so all of them must
                // change together.
                const CString oldCode = mix.m_code.GetText();
                const CString newCode = grid.GetCellText(i, COL_CODE);
                mix.m_code.SetText(newCode);
                wizard.RenameBlendPropertyRow(newCode, oldCode);
                const int t = wizard.FindInRecordList3(oldCode);
                if (t >= 0)
                    wizard.m_blnTargRows.GetAt(t)->m_code.SetText(newCode);
                grid.AcceptCellText(i, COL_CODE);
            }
        }
        if (grid.IsCellModified(i, COL_TEXT))
        {
            StoreGridCell(mix.m_text, grid, i, COL_TEXT);
            wizard.SetBlendPropertyRowText(mix.m_code.GetText(), mix.m_text.GetText());
        }
        if (!grid.IsCellModified(i, COL_VALUE))
            continue;
        // For a formula blend the number is the mix itself, and the target rows are not touched.
        if (!bSpec)
        {
            StoreNamedValue(mix.m_values, mix.m_removedValues, key, grid, i, COL_VALUE);
            continue;
        }
        // Uses the mix row's current code, which also works after a rename in this same pass
        // because the target row was renamed above.
        const int t = wizard.FindInRecordList3(mix.m_code.GetText());
        if (t >= 0)
        {
            CBlnTarg& target = *wizard.m_blnTargRows.GetAt(t);
            StoreNamedValue(target.m_values, target.m_removedValues, key, grid, i, COL_VALUE);
        }
        else if (!grid.IsCellEmpty(i, COL_VALUE))
        {
            // The first target given to a stock creates its row, with the mix row's code, loaded
            // code and text. An emptied cell without a target row needs nothing.
            auto* target = new CBlnTarg;
            target->m_code.SetText(mix.m_code.GetText());
            target->m_loadedCode = mix.m_loadedCode;
            if (!mix.m_text.IsNull())
                target->m_text.SetText(mix.m_text.GetText());
            target->m_values.SetValue(key, grid.GetCellValue(i, COL_VALUE));
            wizard.m_blnTargRows.Add(target);
        }
    }
}

// Offsets left from the previous blend could start past the end of a shorter list, so the detail
// grids go back to the top when the blend changes.
void CBlendViewBinding::ResetDetailOffsets()
{
    for (BlendGridKind kind : {BLEND_GRID_SALES, BLEND_GRID_SPECS, BLEND_GRID_STOCKS})
    {
        m_offsets[kind] = 0;
        m_grids[kind].SelectCell(0, 0);
    }
}

void CBlendViewBinding::SelectFromBlendsRow()
{
    const int n = m_offsets[BLEND_GRID_BLENDS] + m_grids[BLEND_GRID_BLENDS].GetCurrentRow();
    // A cursor on an empty row selects no blend.
    m_nSelBlend = n >= 0 && n < Wizard().m_blends.GetSize() ? n : -1;
    m_document.m_nSelBlend = m_nSelBlend;
}

BOOL CBlendViewBinding::FollowBlendsRow()
{
    const int n = m_offsets[BLEND_GRID_BLENDS] + m_grids[BLEND_GRID_BLENDS].GetCurrentRow();
    const int next = n >= 0 && n < Wizard().m_blends.GetSize() ? n : -1;
    if (next == m_nSelBlend)
        return FALSE;
    // The details are stored while m_nSelBlend still names the old blend; after the selection
    // moves, the same edits would be written to the new one.
    Store(BLEND_GRID_SALES);
    Store(BLEND_GRID_SPECS);
    Store(BLEND_GRID_STOCKS);
    Store(BLEND_GRID_BLENDS);
    SelectFromBlendsRow();
    ResetDetailOffsets();
    FillAll();
    return TRUE;
}

BOOL CBlendViewBinding::Scroll(BlendGridKind kind, SDScrollCode code, int nThumb)
{
    const int p = ScrolledPosition(code, m_offsets[kind], nThumb, RecordCount(kind), kBlendGridRows);
    // At either end of the list the position does not change, and FALSE tells the caller that
    // nothing was stored or refilled.
    if (p == m_offsets[kind])
        return FALSE;
    // Scrolling the blends moves another blend under the same cursor row: on row 2, going from
    // offset 0 to 1 changes the selection from blend 2 to blend 3. The details therefore have to
    // be stored as well.
    if (kind == BLEND_GRID_BLENDS)
        StoreAll();
    else
        Store(kind);
    // Changed only after the store, which still maps rows to records by the old offset.
    m_offsets[kind] = p;
    if (kind == BLEND_GRID_BLENDS)
    {
        SelectFromBlendsRow();
        ResetDetailOffsets();
        FillAll();
    }
    else if (kind == BLEND_GRID_SALES)
        FillSales();
    else if (kind == BLEND_GRID_SPECS)
        FillSpecs();
    else
        FillStocks();
    return TRUE;
}

// Reads the records, so a code still being edited in the grid is not included until it is stored.
std::vector<CString> CBlendViewBinding::BlendCodes() const
{
    std::vector<CString> codes;
    for (int i = 0; i < Wizard().m_blends.GetSize(); ++i)
        codes.push_back(Wizard().m_blends.GetAt(i)->m_code.GetText());
    return codes;
}

void CBlendViewBinding::AddBlend(const CString& strCode, const CString& strName, const CString& strType)
{
    CBlendingWizard& wizard = Wizard();
    auto* blend = new CBlend;
    blend->m_code.SetText(strCode);
    // The blend comes from no table, so it gets a generated name in place of a loaded code and is
    // marked as added.
    blend->m_loadedCode = wizard.MakeNewBlendName();
    blend->m_bAdded = 1;
    if (!strName.IsEmpty())
        blend->m_text.SetText(strName);
    blend->m_blendType.SetValue(strType == LoadResourceString(IDS_BLEND_SPECIFICATION) ? 1 : 0);
    // The changed flag is set explicitly so that the type counts as changed.
    blend->m_blendType.SetFlags(blend->m_blendType.GetFlags() | CNullableValue::FlagChangedAny);
    wizard.m_blends.Add(blend);
    const int count = wizard.m_blends.GetSize();
    // Brings the last record into view with the cursor on it. If the grid had 5 rows, 7 blends
    // would give offset 2 and row 4, which is record 6; with 3 blends it is offset 0 and row 2.
    m_offsets[BLEND_GRID_BLENDS] = std::max(0, count - kBlendGridRows);
    m_grids[BLEND_GRID_BLENDS].SelectCell(std::min(kBlendGridRows, count) - 1, COL_CODE);
    SelectFromBlendsRow();
    ResetDetailOffsets();
    FillAll();
}

BOOL CBlendViewBinding::RemoveBlend()
{
    Store(BLEND_GRID_BLENDS);
    if (!Selected())
        return Beep(), FALSE;
    // When the wizard does not delete the blend, selection and grids stay as they are.
    if (!Wizard().DeleteBlend(m_nSelBlend))
        return FALSE;
    // Steps the window back by one, so that deleting at the end of a scrolled list does not leave
    // an extra empty row. The cursor row is then read again to select whichever blend now lies
    // under it.
    if (m_offsets[BLEND_GRID_BLENDS] > 0)
        --m_offsets[BLEND_GRID_BLENDS];
    SelectFromBlendsRow();
    ResetDetailOffsets();
    FillAll();
    return TRUE;
}

BOOL CBlendViewBinding::CanCopyBlend() const
{
    if (!Selected())
        return Beep(), FALSE;
    return TRUE;
}

void CBlendViewBinding::CopyBlend(const CString& strCode, const CString& strName)
{
    CBlendingWizard& wizard = Wizard();
    if (!wizard.CopyBlend(m_nSelBlend, strCode, strName))
        return;
    const int count = wizard.m_blends.GetSize();
    // The same placement as in AddBlend: the copy is taken to be the last record.
    m_offsets[BLEND_GRID_BLENDS] = std::max(0, count - kBlendGridRows);
    m_grids[BLEND_GRID_BLENDS].SelectCell(std::min(kBlendGridRows, count) - 1, COL_CODE);
    SelectFromBlendsRow();
    ResetDetailOffsets();
    FillAll();
}

BOOL CBlendViewBinding::CanAddSpec()
{
    // Stored first, so that a blend type just picked in the grid is the one tested below. A blend
    // without a type may get specs; only an explicit formula type is refused.
    StoreAll();
    const CBlend* blend = Selected();
    if (!blend)
        return Beep(), FALSE;
    if (!blend->m_blendType.IsNull() && blend->m_blendType.GetValue() == 0)
        return ShowWarningId(IDS_BLEND_SPEC_ON_FORMULA), FALSE;
    return TRUE;
}

void CBlendViewBinding::AddSpec(const CString& strCode)
{
    const CBlend* blend = Selected();
    if (!blend || strCode.IsEmpty())
        return;
    const CString key = BlendKey(*blend);
    // Codes beginning with P start at 1, others at 0. The value is set even when 0, because
    // without one FillSpecs would not list the spec.
    const double value = strCode[0] == 'P' ? 1.0 : 0.0;
    CBlendingWizard& wizard = Wizard();
    const int r = wizard.FindInRecordList2(strCode);
    // A row with this code may exist for other blends; it is reused, and just this blend's value
    // is added or replaced.
    if (r >= 0)
        wizard.m_blnSpecRows.GetAt(r)->m_values.SetValue(key, value);
    else
    {
        auto* row = new CRowCol;
        row->m_code.SetText(strCode);
        row->m_text.SetText(LoadResourceString(IDS_BLEND_SPEC_NEW_TEXT));
        row->m_values.SetValue(key, value);
        wizard.m_blnSpecRows.Add(row);
    }
    // The list returns to the top, but FillSpecs sorts by code, so the new spec need not be in the
    // first row.
    m_offsets[BLEND_GRID_SPECS] = 0;
    m_grids[BLEND_GRID_SPECS].SelectCell(0, COL_CODE);
    FillSpecs();
}

BOOL CBlendViewBinding::RemoveSpec()
{
    Store(BLEND_GRID_SPECS);
    CWizGrid& grid = m_grids[BLEND_GRID_SPECS];
    const int row = grid.GetCurrentRow();
    const int n = m_offsets[BLEND_GRID_SPECS] + row;
    const CBlend* blend = Selected();
    // A read-only value cell, such as one locked because of a formula, also blocks the removal.
    if (!blend || row < 0 || n >= m_document.m_blendSpecs.GetSize() || grid.IsCellReadOnly(row, COL_VALUE))
        return Beep(), FALSE;
    Wizard().RemoveBlendSpecValue(m_document.m_blendSpecs.GetAt(n)->m_code.GetText(), BlendKey(*blend));
    if (m_offsets[BLEND_GRID_SPECS] > 0)
        --m_offsets[BLEND_GRID_SPECS];
    FillSpecs();
    return TRUE;
}

// TRUE means that a message was shown and the caller must not go on; FALSE means that no such view
// is open.
BOOL CBlendViewBinding::RefuseWhileOpen(BlendSubView open)
{
    switch (open)
    {
    case BLEND_SUB_SPEC: ShowWarningId(IDS_BLEND_SPEC_VIEW_OPEN); return TRUE;
    case BLEND_SUB_STOCK: ShowWarningId(IDS_BLEND_STOCK_VIEW_OPEN); return TRUE;
    case BLEND_SUB_PROPERTY: ShowWarningId(IDS_BLEND_PROPERTY_VIEW_OPEN); return TRUE;
    default: return FALSE;
    }
}

BOOL CBlendViewBinding::PrepareSpecView()
{
    Store(BLEND_GRID_SPECS);
    CWizGrid& grid = m_grids[BLEND_GRID_SPECS];
    const int n = m_offsets[BLEND_GRID_SPECS] + grid.GetCurrentRow();
    m_document.m_nSelBlend = m_nSelBlend;
    // At first the position in the sorted document list. On success it is replaced below by the
    // index in the wizard's spec rows, which is a different numbering.
    m_document.m_nSelSpec = n;
    if (!Selected() || grid.GetCurrentRow() < 0 || n >= m_document.m_blendSpecs.GetSize())
        return Beep(), FALSE;
    const CString code = grid.GetCellText(grid.GetCurrentRow(), COL_CODE);
    if (!IsModifiableSpecCode(Wizard(), code))
        return ShowWarningId(IDS_BLEND_SPEC_CODE_INVALID), FALSE;
    m_document.m_nSelSpec = Wizard().FindInRecordList2(code);
    return TRUE;
}

BOOL CBlendViewBinding::PrepareStockView()
{
    m_document.m_nSelBlend = m_nSelBlend;
    if (!Selected())
        return Beep(), FALSE;
    StoreAll();
    // The stored edits may have changed codes, texts or values, so the document's lists are
    // rebuilt before the other view is opened.
    FillSpecs();
    FillStocks();
    return TRUE;
}

BOOL CBlendViewBinding::PreparePropertyView()
{
    StoreAll();
    m_document.m_nSelBlend = m_nSelBlend;
    CWizGrid& grid = m_grids[BLEND_GRID_STOCKS];
    const int n = m_offsets[BLEND_GRID_STOCKS] + grid.GetCurrentRow();
    if (!Selected() || grid.GetCurrentRow() < 0 || n >= m_document.m_blendStocks.GetSize())
        return Beep(), FALSE;
    // The cell text is read after StoreAll, so a renamed stock is found under its new code. The
    // result is an index into the mix rows, not into the sorted list; a blank or unknown code ends
    // with a beep.
    m_document.m_nSelStock = Wizard().FindInRecordList1(grid.GetCellText(grid.GetCurrentRow(), COL_CODE));
    if (m_document.m_nSelStock < 0)
        return Beep(), FALSE;
    FillSpecs();
    FillStocks();
    return TRUE;
}

BOOL CBlendViewBinding::ValidateForSave()
{
    StoreAll();
    for (const CBlendViewWizGrid& grid : m_grids)
        if (grid.IsAnyCellMarked())
            return ShowWarningId(IDS_ASSIST_CELL_ERROR), FALSE;
    CBlendingWizard& wizard = Wizard();
    for (int i = 0; i < wizard.m_blends.GetSize(); ++i)
    {
        const CBlend& blend = *wizard.m_blends.GetAt(i);
        if (blend.m_code.IsNull() || blend.m_code.GetText().IsEmpty())
            return ShowWarningId(IDS_BLEND_CODE_BLANK), FALSE;
        // Only changed codes are checked, so a table that already holds unusual codes can still be
        // saved.
        if (blend.m_code.IsChanged() && !CheckStandardCode(wizard, blend.m_code.GetText(), "blend"))
            return FALSE;
    }
    const struct
    {
        BlendGridKind kind;
        int nCount;
        UINT nMessage;
    } coded[] = {{BLEND_GRID_SPECS, m_document.m_blendSpecs.GetSize(), IDS_BLEND_SPEC_CODE_BLANK},
                 {BLEND_GRID_STOCKS, m_document.m_blendStocks.GetSize(), IDS_BLEND_STOCK_CODE_BLANK}};
    // The visible rows are enough: the Store methods do not write a blank code to a record, so a
    // row that was scrolled away has its old code back.
    for (const auto& c : coded)
        for (int i = 0; i < kBlendGridRows && m_offsets[c.kind] + i < c.nCount; ++i)
            if (m_grids[c.kind].IsCellEmpty(i, COL_CODE))
                return ShowWarningId(c.nMessage), FALSE;
    // Goes through the stocks of every blend, not just the selected one, since renames made under
    // other selections are already in the records.
    for (int i = 0; i < wizard.m_blnMixRows.GetSize(); ++i)
    {
        const CRowCol& row = *wizard.m_blnMixRows.GetAt(i);
        if (row.m_code.IsChanged() && !CheckStandardCode(wizard, row.m_code.GetText(), "blend stock"))
            return FALSE;
    }
    return TRUE;
}

BOOL CBlendViewBinding::Save()
{
    // Validation also stores the grids, so if the user then declines the update, the edits remain
    // in the wizard and can be saved later.
    if (!ValidateForSave())
        return FALSE;
    CBlendingWizard& wizard = Wizard();
    if (!wizard.ConfirmTableUpdate())
        return FALSE;
    return wizard.SaveBlendingTables();
}
