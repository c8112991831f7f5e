/*
 * Drives the three windows opened from the blend window: a blend's quality limits by period, its
 * stocks, and the static properties of one stock. The limit window reads and writes the wizard's
 * rows directly, while the stock and property windows edit lists held by the document and touch
 * the wizard's records on Ok. A grid shows one page of such a list, so its cells must be stored
 * before the offset or the order of the list changes, and filled again afterwards. Entries
 * remember the code they were loaded under, and an empty one marks a new entry.
 */
#include "ui/assistants/BlendSubBindings.h"

#include "resources/StringIds.h"
#include "ui/wizard/WizardOptions.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>
#include <type_traits>

namespace
{
// Serves both as the one choice in the designation column and as the designation given to loaded
// and first-added properties.
const char* const kBlnProp = "BLNPROP";

// Columns of the two stock grids. The property grid shares COL_CODE but has its value in column 1
// and its designation in column 2, so it uses plain numbers for those.
enum
{
    COL_CODE = 0,
    COL_TEXT = 1,
    COL_VALUE = 2,
};

// The quality-limit grid's columns.
enum
{
    SPEC_PERIOD = 0,
    SPEC_TEXT = 1,
    // Minimum and maximum must stay next to each other: Fill and Ok reach them as SPEC_MIN + k,
    // with k 0 for the N row and 1 for the X row.
    SPEC_MIN = 2,
    SPEC_MAX = 3,
    SPEC_REPORT = 4,
};

void Beep()
{
    GetMessagePresenter().Beep(MB_OK);
}

// A null text leaves the cell blank but still sets its lock, so a blank that comes from a formula
// cannot be typed over.
void ShowText(CWizGrid& grid, int row, int col, const CNullableText& text)
{
    if (!text.IsNull())
        grid.SetCellTextAndLock(row, col, text.GetText(), text.IsFromFormula());
    else
        grid.SetCellReadOnly(row, col, text.IsFromFormula());
}

// Same rule as ShowText, for numbers: null shows as a blank cell and not as 0.
void ShowValue(CWizGrid& grid, int row, int col, const CNullableDouble& value)
{
    if (!value.IsNull())
        grid.SetCellValueAndLock(row, col, value.GetValue(), value.IsFromFormula());
    else
        grid.SetCellReadOnly(row, col, value.IsFromFormula());
}

// A value of a record list loaded into a nullable field (nothing when absent).
void LoadNamed(CNullableDouble& field, const CValueArray& values, const CString& name, BOOL bOverwrite = FALSE)
{
    double value = 0;
    int fromFormula = 0;
    // With bOverwrite set the formula mark is dropped, which leaves the cell open to editing;
    // without it a formula value is loaded as locked.
    if (values.GetValueAndFlags(name, value, fromFormula))
        LoadNullable(field, value, !bOverwrite && fromFormula != 0);
}

// Sets a record list value from a field, or removes it when the field is empty.
void PutNamed(CValueArray& values, CValueArray& removed, const CString& name, const CNullableDouble& field)
{
    // The caller must pass the removed list that belongs to the same value list, for instance
    // m_upPenalties with m_removedUpPenalties.
    if (field.IsNull())
        values.RemoveValue(name, removed);
    else
        values.SetValue(name, field.GetValue());
}

// An empty source goes through ClearEditedValue, so a text that was deleted reaches the target as
// a change too.
void SetTextOf(CNullableText& target, const CNullableText& source)
{
    if (source.IsNull())
        ClearEditedValue(target);
    else
        target.SetText(source.GetText());
}

// The property of a BLNPROP entry code, and the row its value lives in.
CString PropertyOfEntry(const CString& code)
{
    // A four-character entry is a three-character property plus the suffix of its row: ABC1 gives
    // ABC. Other lengths are taken as the property itself.
    return code.GetLength() == 4 ? code.Left(3) : code;
}

// The counterpart of PropertyOfEntry: for stock XYZ, entry ABC1 lives in row XYZ1 and entry ABC in
// row XYZ.
CString RowOfEntry(const CString& stock, const CString& code)
{
    return code.GetLength() == 4 ? stock + code.Mid(3, 1) : stock;
}
} // namespace

// The page size depends on the window; the default case serves both stock grids, which are paged
// with the same row count.
BOOL CBlendSubWizGrid::Setup()
{
    switch (m_kind)
    {
    case SPECS: return InitGrid(kBlendSpecGridRows);
    case PROPERTIES: return InitGrid(kBlendPropGridRows);
    default: return InitGrid(kBlendStockGridRows);
    }
}

// The order of the AddColumn calls fixes the column numbers used by the fill and store routines,
// so a column inserted here shifts the indexes there as well.
void CBlendSubWizGrid::DefineColumns()
{
    switch (m_kind)
    {
    case SPECS:
    {
        CWizGridCol period("Period", WIZ_COL_TEXT, 20, FALSE, TRUE);
        period.m_nCellAlign = WIZ_ALIGN_CENTER;
        AddColumn(period);
        AddColumn(CWizGridCol("Blend Spec", WIZ_COL_TEXT, 20, FALSE, TRUE));
        AddColumn(BlendNumberColumn({"Minimum"}, 11));
        AddColumn(BlendNumberColumn({"Maximum"}, 11));
        AddColumn(CWizGridCol("Report Only", WIZ_COL_YES_NO, 1, FALSE, TRUE));
        break;
    }
    case AVAILABLE_STOCKS:
        AddColumn(CWizGridCol(std::vector<CString>{"", "Code"}, WIZ_COL_TEXT, 20, FALSE, TRUE));
        AddColumn(CWizGridCol(std::vector<CString>{"Available", "Blend Stocks"}, WIZ_COL_TEXT, 20, FALSE, TRUE));
        break;
    case CURRENT_STOCKS:
    {
        AddColumn(CWizGridCol(std::vector<CString>{"", "Code"}, WIZ_COL_TEXT, 20, FALSE, TRUE));
        AddColumn(CWizGridCol(std::vector<CString>{"Current", "Blend Stocks"}, WIZ_COL_TEXT, 20, FALSE, TRUE));
        // The same column holds the target recipe of a specification blend or the fraction of a
        // formula blend. Either way it is totalled and limited to 0 through 1.
        CWizGridCol value = BlendNumberColumn(m_bSpecification ? std::vector<CString>{"Target", "Recipe"}
                                                               : std::vector<CString>{"", "Formula"},
                                              7, WIZ_COL_NUMBER, TRUE);
        value.SetLimits(TRUE, 0.0, TRUE, 1.0);
        AddColumn(value);
        // Formula blends stop at three columns. StoreCurrent relies on this by looping up to the
        // column count, and FillCurrent skips the penalties for them.
        if (!m_bSpecification)
            break;
        AddColumn(BlendNumberColumn({"Up", "Penalty"}, 10, WIZ_COL_CURRENCY));
        AddColumn(BlendNumberColumn({"Down", "Penalty"}, 10, WIZ_COL_CURRENCY));
        AddColumn(BlendNumberColumn({"Global Up", "Penalty"}, 10, WIZ_COL_CURRENCY));
        AddColumn(BlendNumberColumn({"Global Down", "Penalty"}, 10, WIZ_COL_CURRENCY));
        break;
    }
    default:
    {
        AddColumn(CWizGridCol("Property", WIZ_COL_TEXT, 20, FALSE, TRUE));
        AddColumn(BlendNumberColumn({"Static Value"}, 11));
        // AddColumn returns the index of the new column, which the list entry needs.
        const int c = AddColumn(CWizGridCol("BLNPROP Table", WIZ_COL_LIST, 10, FALSE, TRUE));
        AddColumnListEntry(c, kBlnProp);
        break;
    }
    }
}

// ---- the quality-limit window -------------------------------------------------

CString MakeSpecRowName(const CQuorWizard& wizard, char cPrefix, const CString& strProperty, const CString& strPeriod)
{
    // For prefix N, property ABC and period 1 the name is N:ABC:1 with extended tags and NABC1
    // without. An empty period drops that part together with its colon.
    const CString prefix(std::string(1, cPrefix).c_str());
    if (wizard.IsExtendedTagModel())
        return prefix + ":" + strProperty + (strPeriod.IsEmpty() ? CString() : ":" + strPeriod);
    return prefix + strProperty + strPeriod;
}

CString SpecPropertyOfCode(const CQuorWizard& wizard, const CString& strCode)
{
    if (wizard.IsExtendedTagModel())
    {
        // The property is the part between the first and second colon, or everything after the
        // first when there is no period: both X:ABC and X:ABC:1 give ABC. A code without a colon
        // gives an empty property.
        const int first = strCode.Find(':');
        if (first < 0)
            return CString();
        const int second = strCode.Find(':', first + 1);
        return second < 0 ? strCode.Mid(first + 1) : strCode.Mid(first + 1, second - first - 1);
    }
    // Without extended tags the three characters after the prefix letter are taken, so XABC1 gives
    // ABC.
    return strCode.GetLength() < 4 ? strCode : strCode.Mid(1, 3);
}

CBlendSpecBinding::CBlendSpecBinding(CBlendDoc& document) : m_document(document)
{
    m_grid.Setup();
    m_grid.SelectCell(0, SPEC_TEXT);
    CBlendingWizard& wizard = Wizard();
    // The property of the selected row becomes the initial one, which Fill uses to find the rows
    // and Ok compares to detect a rename. With no valid selection it stays empty and Ok renames
    // nothing.
    if (m_document.m_nSelSpec >= 0 && m_document.m_nSelSpec < wizard.m_blnSpecRows.GetSize())
        m_strInitialProperty =
            SpecPropertyOfCode(wizard, wizard.m_blnSpecRows.GetAt(m_document.m_nSelSpec)->m_code.GetText());
}

CString CBlendSpecBinding::BlendLine() const
{
    const CBlend* blend = m_document.SelectedBlend();
    return blend ? blend->m_code.GetText() + " " + blend->m_text.GetText() : CString();
}

// Row 0 is the limit without a period and row r belongs to period r - 1. Callers must keep r
// within the number of periods, since there is no check here.
CString CBlendSpecBinding::PeriodOfRow(int r) const
{
    return r == 0 ? CString() : Wizard().m_periods.GetAt(r - 1)->m_code.GetText();
}

// Gathers up to three records for one grid row: the N row supplies the minimum, the X row the
// maximum and the P row the report mark, each looked up by the name made from property and period.
void CBlendSpecBinding::Fill()
{
    m_grid.ClearCells();
    CBlendingWizard& wizard = Wizard();
    // One grid row is taken by the line without a period, so at most kBlendSpecGridRows - 1
    // periods are shown; Ok uses the same bound.
    const int nPeriods = std::min(wizard.m_periods.GetSize(), kBlendSpecGridRows - 1);
    const BOOL bOverwrite = wizard.m_pOptions->OverwriteFormulas;
    // Formula cells are locked unless the option to overwrite formulas is on.
    auto locked = [bOverwrite](const CNullableValue& v) { return !bOverwrite && v.IsFromFormula(); };
    const CString key = m_document.SelectedBlendKey();
    for (int r = 0; r < kBlendSpecGridRows; ++r)
    {
        if (r > nPeriods)
        {
            SetRowReadOnly(m_grid, r);
            continue;
        }
        if (r == 0)
            m_grid.SetCellReadOnly(r, SPEC_PERIOD, TRUE);
        else
            m_grid.SetCellTextAndLock(r, SPEC_PERIOD, PeriodOfRow(r), TRUE);
        // With no specification selected the grid shows its periods and leaves the other cells
        // blank for a new entry.
        if (m_document.m_nSelSpec < 0)
            continue;
        const CString period = PeriodOfRow(r);
        const int n = wizard.FindInRecordList2(MakeSpecRowName(wizard, 'N', m_strInitialProperty, period));
        const int x = wizard.FindInRecordList2(MakeSpecRowName(wizard, 'X', m_strInitialProperty, period));
        const int p = wizard.FindInRecordList2(MakeSpecRowName(wizard, 'P', m_strInitialProperty, period));
        const int limits[] = {n, x};
        for (int k = 0; k < 2; ++k)
        {
            if (limits[k] < 0)
                continue;
            const CRowCol& row = *wizard.m_blnSpecRows.GetAt(limits[k]);
            // The three records may each carry a text but share one cell, so a later one replaces
            // an earlier: X over N, and P over both.
            if (!row.m_text.IsNull())
                m_grid.SetCellTextAndLock(r, SPEC_TEXT, row.m_text.GetText(), locked(row.m_text));
            double value = 0;
            int fromFormula = 0;
            // The row is shared by several blends; a number is shown just when the row has a value
            // under this blend's key.
            if (row.m_values.GetValueAndFlags(key, value, fromFormula))
                m_grid.SetCellValueAndLock(r, SPEC_MIN + k, value, !bOverwrite && fromFormula != 0);
        }
        if (p < 0)
        {
            m_grid.SetCellYesNoValue(r, SPEC_REPORT, FALSE, FALSE);
            continue;
        }
        const CRowCol& row = *wizard.m_blnSpecRows.GetAt(p);
        if (!row.m_text.IsNull())
            m_grid.SetCellTextAndLock(r, SPEC_TEXT, row.m_text.GetText(), locked(row.m_text));
        double value = 0;
        int fromFormula = 0;
        // Having a value under the blend's key is what counts as Yes; the number itself is not
        // looked at.
        if (row.m_values.GetValueAndFlags(key, value, fromFormula))
            m_grid.SetCellYesNoValue(r, SPEC_REPORT, TRUE, !bOverwrite && fromFormula != 0);
    }
}

// All checks come before the first write, so a refused Ok leaves the wizard's rows as they were.
// After that the renames are made, and then each period's changed cells are stored.
BOOL CBlendSpecBinding::Ok(const CString& strProperty)
{
    // An edit still open in the grid is committed first, otherwise the checks and the store would
    // miss what was just typed.
    if (m_grid.IsEditorActive())
        m_grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    if (m_grid.IsAnyCellMarked())
        return ShowWarningId(IDS_ASSIST_CELL_ERROR), FALSE;
    CBlendingWizard& wizard = Wizard();
    const int nPeriods = std::min(wizard.m_periods.GetSize(), kBlendSpecGridRows - 1);
    // A period is either limited or report only: a minimum or maximum together with Yes is
    // refused.
    for (int r = 0; r <= nPeriods; ++r)
        if ((!m_grid.IsCellEmpty(r, SPEC_MIN) || !m_grid.IsCellEmpty(r, SPEC_MAX)) && m_grid.IsCellYes(r, SPEC_REPORT))
            return ShowWarningId(IDS_BLEND_REPORT_WITH_LIMIT), FALSE;
    if (strProperty.IsEmpty())
        return ShowWarningId(IDS_BLEND_PROPERTY_BLANK), FALSE;
    // The rename must precede the lookups below, which search by the new property. Otherwise the
    // existing rows would not be found and limits typed now would go into new rows beside them.
    if (strProperty != m_strInitialProperty && !m_strInitialProperty.IsEmpty())
    {
        wizard.RenameSpecProperty(strProperty, m_strInitialProperty);
        wizard.RenameBlendPropertyColumn(strProperty, m_strInitialProperty);
    }
    const CString key = m_document.SelectedBlendKey();
    for (int r = 0; r <= nPeriods; ++r)
    {
        const CString period = PeriodOfRow(r);
        const CString names[] = {MakeSpecRowName(wizard, 'N', strProperty, period),
                                 MakeSpecRowName(wizard, 'X', strProperty, period),
                                 MakeSpecRowName(wizard, 'P', strProperty, period)};
        int rows[3];
        // The indexes are taken once for each period. They stay valid while newRow runs, because
        // it appends to the array and removes nothing.
        for (int k = 0; k < 3; ++k)
            rows[k] = wizard.FindInRecordList2(names[k]);
        // Builds a row for a name that has none yet, carrying the text of the grid row and one
        // value under this blend's key, and hands it to the record array.
        auto newRow = [&](int k, double value)
        {
            auto* row = new CRowCol;
            row->m_code.SetText(names[k]);
            if (!m_grid.IsCellEmpty(r, SPEC_TEXT))
                row->m_text.SetText(m_grid.GetCellText(r, SPEC_TEXT));
            row->m_values.SetValue(key, value);
            wizard.m_blnSpecRows.Add(row);
        };
        // One text cell stands for up to three records, so an edit is written to each one that
        // exists.
        if (m_grid.IsCellModified(r, SPEC_TEXT))
            for (int row : rows)
                if (row >= 0)
                    StoreGridCell(wizard.m_blnSpecRows.GetAt(row)->m_text, m_grid, r, SPEC_TEXT);
        for (int k = 0; k < 2; ++k)
        {
            const int col = SPEC_MIN + k;
            // Untouched cells are skipped so that values the user did not edit are not rewritten.
            if (!m_grid.IsCellModified(r, col))
                continue;
            if (rows[k] >= 0)
            {
                CRowCol& row = *wizard.m_blnSpecRows.GetAt(rows[k]);
                // Emptying a limit takes out this blend's value alone; the row remains, as other
                // blends may have values in it.
                if (m_grid.IsCellEmpty(r, col))
                    row.m_values.RemoveValue(key, row.m_removedValues);
                else
                    row.m_values.SetValue(key, m_grid.GetCellValue(r, col));
            }
            else if (!m_grid.IsCellEmpty(r, col))
                newRow(k, m_grid.GetCellValue(r, col));
        }
        if (m_grid.IsCellModified(r, SPEC_REPORT))
        {
            const BOOL bYes = m_grid.IsCellYes(r, SPEC_REPORT);
            // The mark is stored as a 1 under the blend's key and cleared by removing that value.
            // A P row is created just for Yes, since No has nothing to record.
            if (rows[2] >= 0)
            {
                CRowCol& row = *wizard.m_blnSpecRows.GetAt(rows[2]);
                if (m_grid.GetCellText(r, SPEC_REPORT) == "No")
                    row.m_values.RemoveValue(key, row.m_removedValues);
                else
                    row.m_values.SetValue(key, 1.0);
            }
            else if (bYes)
                newRow(2, 1.0);
        }
    }
    return TRUE;
}

// ---- the stock window ---------------------------------------------------------

CBlendStockBinding::CBlendStockBinding(CBlendDoc& document)
    : m_document(document), m_strBlendKey(document.SelectedBlendKey()),
      m_bSpecification(!document.SelectedBlend() || IsSpecificationBlend(*document.SelectedBlend())),
      m_current(CBlendSubWizGrid::CURRENT_STOCKS, m_bSpecification)
{
    m_available.Setup();
    m_current.Setup();
    m_available.SelectCell(0, COL_CODE);
    m_current.SelectCell(0, COL_CODE);
    CBlendingWizard& wizard = Wizard();
    // The working lists belong to the document and outlive the window, so they are emptied first;
    // edits abandoned in an earlier window would otherwise show up again.
    m_document.m_availableStocks.DeleteAll();
    m_document.m_currentStocks.DeleteAll();
    for (int i = 0; i < wizard.m_blnMixRows.GetSize(); ++i)
    {
        const CRowCol& row = *wizard.m_blnMixRows.GetAt(i);
        const BOOL bFormula = row.m_code.IsFromFormula();
        // Having a value under the blend's key is what puts a stock into the blend, whatever the
        // number is. This splits the mix rows into the two lists.
        if (row.m_values.FindName(m_strBlendKey) < 0)
        {
            auto* entry = new CCodeTextValue(row.m_code.GetText(), bFormula, row.m_text.GetText(), bFormula);
            // The loaded code is how Apply finds the record again after the user has changed the
            // visible code.
            entry->m_loadedCode = row.m_code.GetText();
            m_document.m_availableStocks.Add(entry);
            continue;
        }
        auto* entry = new CBlnTargEdit(row.m_code.GetText(), bFormula, row.m_text.GetText(), bFormula);
        entry->m_loadedCode = row.m_code.GetText();
        // A specification blend shows targets and penalties from the target rows, while a formula
        // blend shows its fraction from the mix row itself.
        if (m_bSpecification)
        {
            const int t = wizard.FindInRecordList3(row.m_code.GetText());
            // A stock can be in the blend without having a target row; nothing is then loaded into
            // its target and penalty fields.
            if (t >= 0)
            {
                const CBlnTarg& target = *wizard.m_blnTargRows.GetAt(t);
                LoadNamed(entry->m_value, target.m_values, m_strBlendKey);
                LoadNamed(entry->m_upPenalty, target.m_upPenalties, m_strBlendKey);
                LoadNamed(entry->m_downPenalty, target.m_downPenalties, m_strBlendKey);
                // The global penalties are held once per target row and not by blend, so a change
                // made here holds for the stock in other blends too.
                if (!target.m_uall.IsNull())
                    LoadNullable(entry->m_globalUpPenalty, target.m_uall.GetValue(), target.m_uall.IsFromFormula());
                if (!target.m_dall.IsNull())
                    LoadNullable(entry->m_globalDownPenalty, target.m_dall.GetValue(), target.m_dall.IsFromFormula());
            }
        }
        else
            LoadNamed(entry->m_value, row.m_values, m_strBlendKey);
        m_document.m_currentStocks.Add(entry);
    }
    m_document.m_availableStocks.SortByCode();
    m_document.m_currentStocks.SortByCode();
}

// Shows the page of the list that starts at the offset; rows past its end are made read-only so
// that nothing can be typed where no entry exists.
void CBlendStockBinding::FillAvailable()
{
    m_available.ClearCells();
    CCodeTextValueArray& list = m_document.m_availableStocks;
    for (int i = 0; i < kBlendStockGridRows; ++i)
    {
        const int n = m_nAvailableOffset + i;
        if (n >= list.GetSize())
        {
            SetRowReadOnly(m_available, i);
            continue;
        }
        ShowText(m_available, i, COL_CODE, list.GetAt(n)->m_code);
        ShowText(m_available, i, COL_TEXT, list.GetAt(n)->m_text);
    }
}

// Fills the visible page and sums the values twice, once over the whole list and once over the
// rows shown, to keep the column total right while scrolling.
void CBlendStockBinding::FillCurrent()
{
    m_current.ClearCells();
    CBlnTargEditArray& list = m_document.m_currentStocks;
    double total = 0, shown = 0;
    for (int i = 0; i < list.GetSize(); ++i)
        if (!list.GetAt(i)->m_value.IsNull())
            total += list.GetAt(i)->m_value.GetValue();
    for (int i = 0; i < kBlendStockGridRows; ++i)
    {
        const int n = m_nCurrentOffset + i;
        if (n >= list.GetSize())
        {
            SetRowReadOnly(m_current, i);
            continue;
        }
        const CBlnTargEdit& entry = *list.GetAt(n);
        ShowText(m_current, i, COL_CODE, entry.m_code);
        ShowText(m_current, i, COL_TEXT, entry.m_text);
        ShowValue(m_current, i, COL_VALUE, entry.m_value);
        if (!entry.m_value.IsNull())
            shown += entry.m_value.GetValue();
        if (!m_bSpecification)
            continue;
        ShowValue(m_current, i, 3, entry.m_upPenalty);
        ShowValue(m_current, i, 4, entry.m_downPenalty);
        ShowValue(m_current, i, 5, entry.m_globalUpPenalty);
        ShowValue(m_current, i, 6, entry.m_globalDownPenalty);
    }
    // The base total is the share of the entries scrolled out of view. With fractions 0.5, 0.3 and
    // 0.2 and the last one off the page, total is 1.0, shown is 0.8 and the base is 0.2.
    m_current.GetColumn(COL_VALUE).m_dBaseTotal = total - shown;
}

// Cells are matched to entries by offset plus row, so this must run before the offset moves or the
// list is sorted, shortened or extended.
void CBlendStockBinding::StoreAvailable()
{
    if (m_available.IsEditorActive())
        m_available.OnEditorMessage(WIZ_EDIT_COMMIT);
    CCodeTextValueArray& list = m_document.m_availableStocks;
    for (int i = 0; i < kBlendStockGridRows && m_nAvailableOffset + i < list.GetSize(); ++i)
    {
        CCodeTextValue& entry = *list.GetAt(m_nAvailableOffset + i);
        if (m_available.IsCellModified(i, COL_CODE))
            StoreGridCell(entry.m_code, m_available, i, COL_CODE);
        if (m_available.IsCellModified(i, COL_TEXT))
            StoreGridCell(entry.m_text, m_available, i, COL_TEXT);
    }
}

void CBlendStockBinding::StoreCurrent()
{
    if (m_current.IsEditorActive())
        m_current.OnEditorMessage(WIZ_EDIT_COMMIT);
    CBlnTargEditArray& list = m_document.m_currentStocks;
    for (int i = 0; i < kBlendStockGridRows && m_nCurrentOffset + i < list.GetSize(); ++i)
    {
        CBlnTargEdit& entry = *list.GetAt(m_nCurrentOffset + i);
        if (m_current.IsCellModified(i, COL_CODE))
            StoreGridCell(entry.m_code, m_current, i, COL_CODE);
        if (m_current.IsCellModified(i, COL_TEXT))
            StoreGridCell(entry.m_text, m_current, i, COL_TEXT);
        // The order must match the grid columns from COL_VALUE on: column 2 is the value, and
        // column 4 reaches values[2], the down penalty. A formula grid has three columns and so
        // stops at the value.
        CNullableDouble* values[] = {&entry.m_value, &entry.m_upPenalty, &entry.m_downPenalty, &entry.m_globalUpPenalty,
                                     &entry.m_globalDownPenalty};
        for (int c = COL_VALUE; c < m_current.GetColumnCount(); ++c)
            if (m_current.IsCellModified(i, c))
                StoreGridCell(*values[c - COL_VALUE], m_current, i, c);
    }
}

// The order matters: the edits are stored under the old offset, then the offset moves, then the
// new page is filled. Storing after the move would write cells into the wrong entries.
BOOL CBlendStockBinding::Scroll(BOOL bCurrent, SDScrollCode code, int nThumb)
{
    int& offset = bCurrent ? m_nCurrentOffset : m_nAvailableOffset;
    const int count = bCurrent ? m_document.m_currentStocks.GetSize() : m_document.m_availableStocks.GetSize();
    const int p = ScrolledPosition(code, offset, nThumb, count, kBlendStockGridRows);
    if (p == offset)
        return FALSE;
    if (bCurrent)
        StoreCurrent();
    else
        StoreAvailable();
    offset = p;
    if (bCurrent)
        FillCurrent();
    else
        FillAvailable();
    return TRUE;
}

// Brings the last entry into view and selects its code cell. The list must not be empty, or the
// selected row would be -1; Add and Copy append an entry before they call this.
void CBlendStockBinding::ScrollAvailableToEnd()
{
    const int count = m_document.m_availableStocks.GetSize();
    m_nAvailableOffset = std::max(0, count - kBlendStockGridRows);
    m_available.SelectCell(std::min(kBlendStockGridRows, count) - 1, COL_CODE);
    FillAvailable();
}

// The new entry has no loaded code, which later makes Apply create a mix row for it. It stays at
// the end of the list until a move sorts it in.
void CBlendStockBinding::Add()
{
    StoreAvailable();
    auto* entry = new CCodeTextValue;
    entry->m_text.SetText(LoadResourceString(IDS_BLEND_STOCK_NEW_TEXT));
    m_document.m_availableStocks.Add(entry);
    ScrollAvailableToEnd();
}

// Code, text and value are copied but not the loaded code, so Apply treats the copy as a new stock
// and leaves the record of the source alone.
BOOL CBlendStockBinding::Copy()
{
    StoreAvailable();
    const int n = m_nAvailableOffset + m_available.GetCurrentRow();
    if (m_available.GetCurrentRow() < 0 || n >= m_document.m_availableStocks.GetSize())
        return Beep(), FALSE;
    const CCodeTextValue& source = *m_document.m_availableStocks.GetAt(n);
    auto* entry = new CCodeTextValue;
    if (!source.m_code.IsNull())
        entry->m_code.SetText(source.m_code.GetText());
    if (!source.m_text.IsNull())
        entry->m_text.SetText(source.m_text.GetText());
    if (!source.m_value.IsNull())
        entry->m_value.SetValue(source.m_value.GetValue());
    m_document.m_availableStocks.Add(entry);
    ScrollAvailableToEnd();
    return TRUE;
}

// Takes a stock off the available list at once, but its records are deleted later, in Apply, so
// leaving the window without Ok keeps them.
BOOL CBlendStockBinding::Remove()
{
    StoreAvailable();
    const int row = m_available.GetCurrentRow();
    const int n = m_nAvailableOffset + row;
    if (row < 0 || n >= m_document.m_availableStocks.GetSize())
        return Beep(), FALSE;
    const CCodeTextValue& entry = *m_document.m_availableStocks.GetAt(n);
    if (!entry.m_loadedCode.IsEmpty())
    {
        CBlendingWizard& wizard = Wizard();
        const int m = wizard.FindInRecordList1(entry.m_loadedCode);
        if (m >= 0)
        {
            const CValueArray& values = wizard.m_blnMixRows.GetAt(m)->m_values;
            // Asks first when another blend uses the stock: two or more values, or a single one
            // under a different key. A stock just moved out of this blend may still have its value
            // here, and that alone raises no question.
            const BOOL bOthers = values.GetSize() >= 2 || (values.GetSize() == 1 && values.FindName(m_strBlendKey) < 0);
            if (bOthers)
            {
                const CString caption =
                    m_available.GetCellText(row, COL_CODE) + "  " + m_available.GetCellText(row, COL_TEXT);
                if (AskYesNo(LoadResourceString(IDS_BLEND_STOCK_SHARED), caption) != IDYES)
                    return FALSE;
            }
        }
        // The loaded code is noted and not the visible one, as the user may have edited the
        // latter. An entry without one has no record to delete.
        m_removedKeys.Add(entry.m_loadedCode);
    }
    m_document.m_availableStocks.DeleteAt(n);
    // Stepping back one keeps the page filled when the list gets shorter.
    if (m_nAvailableOffset > 0)
        --m_nAvailableOffset;
    FillAvailable();
    return TRUE;
}

// Moves the entry at n from one list to the other (both sorted again after),
// with its code, text and key; the source grid's offset steps back.
template <class From, class To>
void MoveStockEntry(From& from, To& to, int n, int& offset, BOOL bOutOfBlend)
{
    const auto& source = *from.GetAt(n);
    // The two lists hold different entry types, so the new entry takes the type the target list
    // returns from GetAt. Fields outside the common ones, such as the penalties, are not carried
    // over.
    auto* entry = new typename std::remove_pointer_t<decltype(to.GetAt(0))>;
    entry->m_code = source.m_code;
    entry->m_text = source.m_text;
    entry->m_loadedCode = source.m_loadedCode;
    // A changed empty value tells the apply to take the stock out of the blend.
    if (bOutOfBlend)
        entry->m_value.SetFlags(CNullableValue::FlagNoValue | CNullableValue::FlagChangedAny);
    // The fields were copied before this point because source refers to the element that DeleteAt
    // takes out of the list.
    to.Add(entry);
    from.DeleteAt(n);
    from.SortByCode();
    to.SortByCode();
    if (offset > 0)
        --offset;
}

// Both grids are stored first, even though one entry moves, because sorting changes which entry
// each visible row stands for in both lists. Afterwards both are filled again.
BOOL CBlendStockBinding::MoveIn()
{
    const int n = m_nAvailableOffset + m_available.GetCurrentRow();
    if (m_available.GetCurrentRow() < 0 || n >= m_document.m_availableStocks.GetSize())
        return Beep(), FALSE;
    StoreAvailable();
    StoreCurrent();
    MoveStockEntry(m_document.m_availableStocks, m_document.m_currentStocks, n, m_nAvailableOffset, FALSE);
    FillCurrent();
    FillAvailable();
    return TRUE;
}

BOOL CBlendStockBinding::MoveOut()
{
    const int n = m_nCurrentOffset + m_current.GetCurrentRow();
    if (m_current.GetCurrentRow() < 0 || n >= m_document.m_currentStocks.GetSize())
        return Beep(), FALSE;
    StoreAvailable();
    StoreCurrent();
    // The last argument marks the value as emptied, which is the sign Apply looks for to take the
    // stock out of the blend.
    MoveStockEntry(m_document.m_currentStocks, m_document.m_availableStocks, n, m_nCurrentOffset, TRUE);
    FillCurrent();
    FillAvailable();
    return TRUE;
}

// Both lists pass all checks before Apply runs, so a refusal leaves the wizard's records untouched
// and the window can stay open with its edits.
BOOL CBlendStockBinding::Ok()
{
    StoreAvailable();
    StoreCurrent();
    if (m_available.IsAnyCellMarked() || m_current.IsAnyCellMarked())
        return ShowWarningId(IDS_ASSIST_CELL_ERROR), FALSE;
    CBlendingWizard& wizard = Wizard();
    for (int i = 0; i < m_document.m_availableStocks.GetSize(); ++i)
    {
        const CNullableText& code = m_document.m_availableStocks.GetAt(i)->m_code;
        if (code.IsNull() || code.GetText().IsEmpty())
            return ShowWarningId(IDS_BLEND_STOCK_CODE_BLANK), FALSE;
        // The length rule applies to codes edited here; one that was loaded and left alone passes
        // whatever its length.
        if (code.IsChanged() && !CheckStandardCode(wizard, code.GetText(), "blend stock"))
            return FALSE;
    }
    for (int i = 0; i < m_document.m_currentStocks.GetSize(); ++i)
    {
        const CBlnTargEdit& entry = *m_document.m_currentStocks.GetAt(i);
        if (entry.m_code.IsNull() || entry.m_code.GetText().IsEmpty())
            return ShowWarningId(IDS_BLEND_STOCK_CODE_BLANK), FALSE;
        if (entry.m_code.IsChanged() && !CheckStandardCode(wizard, entry.m_code.GetText(), "blend stock"))
            return FALSE;
    }
    // A formula blend needs a fraction for each of its stocks, while a specification blend may
    // leave targets blank.
    if (!m_bSpecification)
        for (int i = 0; i < m_document.m_currentStocks.GetSize(); ++i)
            if (m_document.m_currentStocks.GetAt(i)->m_value.IsNull())
                return ShowWarningId(IDS_BLEND_FORMULA_VALUE_BLANK), FALSE;
    Apply();
    return TRUE;
}

// Writes the lists back in three steps: removed stocks first, then the available ones, then those
// in the blend. Records are found by loaded code, and new entries get records of their own.
void CBlendStockBinding::Apply()
{
    CBlendingWizard& wizard = Wizard();
    const CString& key = m_strBlendKey;
    for (int i = 0; i < m_removedKeys.GetSize(); ++i)
    {
        const int m = wizard.FindInRecordList1(m_removedKeys.GetAt(i));
        if (m < 0)
            continue;
        CRowCol& mix = *wizard.m_blnMixRows.GetAt(m);
        // Only a row that was loaded has a code to note for deletion; a mix row added since then
        // is simply dropped.
        if (!mix.m_loadedCode.IsEmpty())
            wizard.m_deletedMixRows.Add(mix.m_loadedCode);
        wizard.DeleteBlendPropertyRow(m_removedKeys.GetAt(i));
        wizard.m_blnMixRows.DeleteAt(m);
        // The target row goes with its mix row, so that no targets remain for a stock that is
        // gone.
        const int t = wizard.FindInRecordList3(m_removedKeys.GetAt(i));
        if (t >= 0)
        {
            if (!wizard.m_blnTargRows.GetAt(t)->m_loadedCode.IsEmpty())
                wizard.m_deletedTargRows.Add(wizard.m_blnTargRows.GetAt(t)->m_loadedCode);
            wizard.m_blnTargRows.DeleteAt(t);
        }
    }
    // Creates a mix row without blend values; the caller adds one if the stock belongs to the
    // blend.
    auto newMixRow = [&wizard](const CCodeText& entry)
    {
        auto* row = new CRowCol;
        row->m_code.SetText(entry.m_code.GetText());
        if (!entry.m_text.IsNull())
            row->m_text.SetText(entry.m_text.GetText());
        wizard.m_blnMixRows.Add(row);
        return row;
    };
    for (int i = 0; i < m_document.m_availableStocks.GetSize(); ++i)
    {
        const CCodeTextValue& entry = *m_document.m_availableStocks.GetAt(i);
        if (entry.m_loadedCode.IsEmpty())
        {
            // A new stock left on the available side gets a row but no value, so it belongs to no
            // blend yet.
            newMixRow(entry);
            continue;
        }
        const int m = wizard.FindInRecordList1(entry.m_loadedCode);
        if (m < 0 || !entry.IsChanged())
            continue;
        CRowCol& mix = *wizard.m_blnMixRows.GetAt(m);
        mix.m_code.SetText(entry.m_code.GetText());
        SetTextOf(mix.m_text, entry.m_text);
        // The property rows are renamed from the old code to the new one first, because the text
        // is then set on the row under its new code.
        wizard.RenameBlendPropertyRow(entry.m_code.GetText(), entry.m_loadedCode);
        wizard.SetBlendPropertyRowText(entry.m_code.GetText(), mix.m_text.GetText());
        const int t = wizard.FindInRecordList3(entry.m_loadedCode);
        // The target row must be renamed before the lookup further down, which searches by the new
        // code of the mix row.
        if (t >= 0 && entry.m_code.GetText() != entry.m_loadedCode)
            wizard.m_blnTargRows.GetAt(t)->m_code.SetText(entry.m_code.GetText());
        // The available grid has no value column, so for a loaded entry a changed value is the
        // mark left by MoveOut. Other entries are finished here.
        if (!entry.m_value.IsChanged())
            continue;
        mix.m_values.RemoveValue(key, mix.m_removedValues);
        // Leaving the blend also drops this blend's target and both penalties. The global
        // penalties stay, as they belong to the stock and not to one blend.
        const int target = wizard.FindInRecordList3(mix.m_code.GetText());
        if (target >= 0)
        {
            CBlnTarg& row = *wizard.m_blnTargRows.GetAt(target);
            row.m_values.RemoveValue(key, row.m_removedValues);
            row.m_upPenalties.RemoveValue(key, row.m_removedUpPenalties);
            row.m_downPenalties.RemoveValue(key, row.m_removedDownPenalties);
        }
    }
    for (int i = 0; i < m_document.m_currentStocks.GetSize(); ++i)
    {
        const CBlnTargEdit& entry = *m_document.m_currentStocks.GetAt(i);
        CRowCol* mix = nullptr;
        if (entry.m_loadedCode.IsEmpty())
        {
            mix = newMixRow(entry);
            // In a specification blend the 1.0 just records that the stock takes part; a formula
            // blend stores the real fraction.
            mix->m_values.SetValue(key, m_bSpecification || entry.m_value.IsNull() ? 1.0 : entry.m_value.GetValue());
        }
        else
        {
            const int m = wizard.FindInRecordList1(entry.m_loadedCode);
            if (m < 0)
                continue;
            mix = wizard.m_blnMixRows.GetAt(m);
            if (entry.m_code.IsChanged())
            {
                mix->m_code.SetText(entry.m_code.GetText());
                wizard.RenameBlendPropertyRow(entry.m_code.GetText(), entry.m_loadedCode);
            }
            if (entry.m_text.IsChanged())
            {
                SetTextOf(mix->m_text, entry.m_text);
                wizard.SetBlendPropertyRowText(mix->m_code.GetText(), mix->m_text.GetText());
            }
            if (!m_bSpecification)
            {
                // Blanks were refused by Ok for formula blends, so a changed value is written as
                // it stands.
                if (entry.m_value.IsChanged() && !entry.m_value.IsNull())
                    mix->m_values.SetValue(key, entry.m_value.GetValue());
                // The fraction in the mix row is all a formula blend keeps for a stock, so the
                // target rows below are skipped.
                continue;
            }
            // A stock moved in from the available list gets the 1.0 that marks it as part of the
            // blend; one already there keeps its number.
            if (mix->m_values.FindName(key) < 0)
                mix->m_values.SetValue(key, 1.0);
        }
        if (!m_bSpecification)
            continue;
        // A loaded stock is searched by its old code even when renamed, because so far the new
        // code has gone to the mix row and not to the target row.
        int t = wizard.FindInRecordList3(entry.m_loadedCode.IsEmpty() ? entry.m_code.GetText() : entry.m_loadedCode);
        if (t >= 0 && !entry.m_loadedCode.IsEmpty())
        {
            CBlnTarg& target = *wizard.m_blnTargRows.GetAt(t);
            if (entry.m_code.IsChanged())
                target.m_code.SetText(entry.m_code.GetText());
            if (entry.m_text.IsChanged())
                SetTextOf(target.m_text, entry.m_text);
        }
        // An entry without edits needs no target row, so none is created for a stock that is
        // merely in the blend.
        if (!entry.IsChanged())
            continue;
        if (t < 0 || entry.m_loadedCode.IsEmpty())
        {
            auto* target = new CBlnTarg;
            target->m_code.SetText(entry.m_code.GetText());
            target->m_loadedCode = entry.m_loadedCode;
            if (!entry.m_text.IsNull())
                target->m_text.SetText(entry.m_text.GetText());
            // Add returns the index of the new row, and the writes below then treat new and
            // existing target rows alike.
            t = static_cast<int>(wizard.m_blnTargRows.Add(target));
        }
        CBlnTarg& target = *wizard.m_blnTargRows.GetAt(t);
        // Each number is written just when it was edited; an edited blank removes the blend's
        // value from its list.
        if (entry.m_value.IsChanged())
            PutNamed(target.m_values, target.m_removedValues, key, entry.m_value);
        if (entry.m_upPenalty.IsChanged())
            PutNamed(target.m_upPenalties, target.m_removedUpPenalties, key, entry.m_upPenalty);
        if (entry.m_downPenalty.IsChanged())
            PutNamed(target.m_downPenalties, target.m_removedDownPenalties, key, entry.m_downPenalty);
        // There is one global penalty per target row, so a blank clears the field itself instead
        // of removing a named value.
        if (entry.m_globalUpPenalty.IsChanged())
            entry.m_globalUpPenalty.IsNull() ? ClearEditedValue(target.m_uall)
                                             : target.m_uall.SetValue(entry.m_globalUpPenalty.GetValue());
        if (entry.m_globalDownPenalty.IsChanged())
            entry.m_globalDownPenalty.IsNull() ? ClearEditedValue(target.m_dall)
                                               : target.m_dall.SetValue(entry.m_globalDownPenalty.GetValue());
    }
}

// ---- the property window ------------------------------------------------------

CBlendPropBinding::CBlendPropBinding(CBlendDoc& document) : m_document(document)
{
    m_grid.Setup();
    m_grid.SelectCell(0, COL_CODE);
    CBlendingWizard& wizard = Wizard();
    const BOOL bOverwrite = wizard.m_pOptions->OverwriteFormulas;
    CCodeTextValueArray& list = m_document.m_stockProperties;
    list.DeleteAll();
    const CRowCol* stock = Stock();
    const CString code = stock ? stock->m_code.GetText() : CString();
    // Without a selected stock the loop does not run at all and the list stays empty.
    for (int t = 0; stock && t < wizard.m_blnPropTables.GetSize(); ++t)
    {
        const CWizRowColArray& rows = wizard.m_blnPropTables.GetAt(t)->m_rows;
        for (int r = 0; r < rows.GetSize(); ++r)
        {
            const CRowCol& row = *rows.GetAt(r);
            const CString name = row.m_code.GetText();
            // Rows are matched on their first three characters, so stock XYZ collects the values
            // of row XYZ and also of row XYZ1.
            if (name.Left(3) != code)
                continue;
            for (int v = 0; v < row.m_values.GetSize(); ++v)
            {
                const CNamedValue& value = *row.m_values.GetAt(v);
                // The fourth character of the row code is appended to the property: ABC in row
                // XYZ1 is listed as ABC1, and in row XYZ as ABC. RowOfEntry and PropertyOfEntry
                // take this apart again in Apply.
                const CString entryCode = value.m_name.GetText() + (name.GetLength() == 4 ? name.Mid(3, 1) : "");
                auto* entry =
                    new CCodeTextValue(entryCode, !bOverwrite && value.m_name.IsFromFormula(), kBlnProp, FALSE,
                                       value.m_value.GetValue(), !bOverwrite && value.m_value.IsFromFormula());
                // The loaded code includes the row suffix, so the old cell can still be found
                // after the user edits either the property or the suffix.
                entry->m_loadedCode = entryCode;
                list.Add(entry);
            }
        }
    }
    list.SortByCode();
}

// Gives the mix row of the document's stock selection, or null when the selection is -1 or past
// the end; callers must test for null.
const CRowCol* CBlendPropBinding::Stock() const
{
    const CBlendingWizard& wizard = Wizard();
    const int n = m_document.m_nSelStock;
    return n >= 0 && n < wizard.m_blnMixRows.GetSize() ? wizard.m_blnMixRows.GetAt(n) : nullptr;
}

CString CBlendPropBinding::StockLine() const
{
    const CRowCol* stock = Stock();
    return stock ? stock->m_code.GetText() + " " + stock->m_text.GetText() : CString();
}

CString CBlendPropBinding::BlendLine() const
{
    const CBlend* blend = m_document.SelectedBlend();
    return blend ? blend->m_code.GetText() + " " + blend->m_text.GetText() : CString();
}

void CBlendPropBinding::Fill()
{
    m_grid.ClearCells();
    CCodeTextValueArray& list = m_document.m_stockProperties;
    for (int i = 0; i < kBlendPropGridRows; ++i)
    {
        const int n = m_nOffset + i;
        if (n >= list.GetSize())
        {
            SetRowReadOnly(m_grid, i);
            continue;
        }
        const CCodeTextValue& entry = *list.GetAt(n);
        ShowText(m_grid, i, COL_CODE, entry.m_code);
        ShowValue(m_grid, i, 1, entry.m_value);
        // The designation carries no formula mark of its own, so it is locked together with the
        // value.
        if (!entry.m_text.IsNull())
            m_grid.SetCellTextAndLock(i, 2, entry.m_text.GetText(), entry.m_value.IsFromFormula());
    }
}

// Works on the visible page by offset plus row, so it must run before the list or the offset
// changes; the open edit is committed first to be included.
void CBlendPropBinding::Store()
{
    if (m_grid.IsEditorActive())
        m_grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    CCodeTextValueArray& list = m_document.m_stockProperties;
    for (int i = 0; i < kBlendPropGridRows && m_nOffset + i < list.GetSize(); ++i)
    {
        CCodeTextValue& entry = *list.GetAt(m_nOffset + i);
        if (m_grid.IsCellModified(i, COL_CODE))
            StoreGridCell(entry.m_code, m_grid, i, COL_CODE);
        if (m_grid.IsCellModified(i, 1))
            StoreGridCell(entry.m_value, m_grid, i, 1);
        if (m_grid.IsCellModified(i, 2))
            StoreGridCell(entry.m_text, m_grid, i, 2);
    }
}

// Returns FALSE without storing when the position stays the same; otherwise it stores the old
// page, moves the offset and fills the new one, in that order.
BOOL CBlendPropBinding::Scroll(SDScrollCode code, int nThumb)
{
    const int p = ScrolledPosition(code, m_nOffset, nThumb, m_document.m_stockProperties.GetSize(), kBlendPropGridRows);
    if (p == m_nOffset)
        return FALSE;
    Store();
    m_nOffset = p;
    Fill();
    return TRUE;
}

// Expects at least one entry, as with the available stocks: an empty list would select row -1.
void CBlendPropBinding::ScrollToEnd()
{
    const int count = m_document.m_stockProperties.GetSize();
    m_nOffset = std::max(0, count - kBlendPropGridRows);
    m_grid.SelectCell(std::min(kBlendPropGridRows, count) - 1, COL_CODE);
    Fill();
}

void CBlendPropBinding::Add()
{
    Store();
    CCodeTextValueArray& list = m_document.m_stockProperties;
    auto* entry = new CCodeTextValue;
    // The value starts at 0 so that it does not count as blank in Ok. The designation follows the
    // last entry in the list, or BLNPROP when the list is empty, leaving the code for the user to
    // fill in.
    entry->m_value.SetValue(0.0);
    if (list.GetSize() == 0)
        entry->m_text.SetText(kBlnProp);
    else if (!list.GetAt(list.GetSize() - 1)->m_text.IsNull())
        entry->m_text.SetText(list.GetAt(list.GetSize() - 1)->m_text.GetText());
    list.Add(entry);
    ScrollToEnd();
}

BOOL CBlendPropBinding::Copy()
{
    Store();
    const int n = m_nOffset + m_grid.GetCurrentRow();
    CCodeTextValueArray& list = m_document.m_stockProperties;
    if (m_grid.GetCurrentRow() < 0 || n >= list.GetSize())
        return Beep(), FALSE;
    const CCodeTextValue& source = *list.GetAt(n);
    // The copy gets no loaded code, so Apply adds its value without removing that of the source.
    auto* entry = new CCodeTextValue;
    if (!source.m_code.IsNull())
        entry->m_code.SetText(source.m_code.GetText());
    if (!source.m_text.IsNull())
        entry->m_text.SetText(source.m_text.GetText());
    if (!source.m_value.IsNull())
        entry->m_value.SetValue(source.m_value.GetValue());
    list.Add(entry);
    ScrollToEnd();
    return TRUE;
}

BOOL CBlendPropBinding::Remove()
{
    Store();
    const int n = m_nOffset + m_grid.GetCurrentRow();
    CCodeTextValueArray& list = m_document.m_stockProperties;
    if (m_grid.GetCurrentRow() < 0 || n >= list.GetSize())
        return Beep(), FALSE;
    // The removal is only noted here and carried out by Apply; an entry added in this window has
    // no stored value to remove.
    if (!list.GetAt(n)->m_loadedCode.IsEmpty())
        m_removedKeys.Add(list.GetAt(n)->m_loadedCode);
    list.DeleteAt(n);
    if (m_nOffset > 0)
        --m_nOffset;
    Fill();
    return TRUE;
}

// Requires a code, a value and a designation in each entry before anything is written. The window
// may close just when Apply succeeds as well.
BOOL CBlendPropBinding::Ok()
{
    Store();
    if (m_grid.IsAnyCellMarked())
        return ShowWarningId(IDS_ASSIST_CELL_ERROR), FALSE;
    CCodeTextValueArray& list = m_document.m_stockProperties;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CCodeTextValue& entry = *list.GetAt(i);
        if (entry.m_code.IsNull() || entry.m_code.GetText().IsEmpty())
            return ShowWarningId(IDS_ASSIST_BLANK_CODE), FALSE;
        if (entry.m_value.IsNull())
            return ShowWarningId(IDS_BLEND_STATIC_VALUE_BLANK), FALSE;
        if (entry.m_text.IsNull() || entry.m_text.GetText().IsEmpty())
            return ShowWarningId(IDS_BLEND_DESIGNATION_BLANK), FALSE;
    }
    return Apply();
}

// Removes the noted values first and then replaces each new or changed entry. It stops at the
// first failure, and steps already made are not undone.
BOOL CBlendPropBinding::Apply()
{
    CBlendingWizard& wizard = Wizard();
    const CRowCol* stock = Stock();
    if (!stock)
        return FALSE;
    const CString code = stock->m_code.GetText();
    const CString text = stock->m_text.GetText();
    for (int i = 0; i < m_removedKeys.GetSize(); ++i)
    {
        const CString& removed = m_removedKeys.GetAt(i);
        if (!wizard.RemoveBlendPropertyValue(RowOfEntry(code, removed), PropertyOfEntry(removed)))
            return FALSE;
    }
    // The keys are forgotten once all removals have succeeded, so a later Ok does not try them
    // again.
    m_removedKeys.RemoveAll();
    CCodeTextValueArray& list = m_document.m_stockProperties;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        CCodeTextValue& entry = *list.GetAt(i);
        if (!entry.m_loadedCode.IsEmpty())
        {
            if (!entry.IsChanged())
                continue;
            // The value is taken out of its old cell before being added again, because the code
            // may now point elsewhere: for stock XYZ, changing ABC1 to ABC2 moves it from row XYZ1
            // to row XYZ2.
            if (!wizard.RemoveBlendPropertyValue(RowOfEntry(code, entry.m_loadedCode),
                                                 PropertyOfEntry(entry.m_loadedCode)))
                return FALSE;
            const CString oldProperty = PropertyOfEntry(entry.m_loadedCode);
            const CString newProperty = PropertyOfEntry(entry.m_code.GetText());
            // A change of the suffix alone is no rename. When the property part differs, as from
            // ABC1 to DEF1, specification rows and property columns are renamed from ABC to DEF
            // too, which reaches beyond this stock.
            if (entry.m_code.IsChanged() && newProperty != oldProperty)
            {
                wizard.RenameSpecProperty(newProperty, oldProperty);
                wizard.RenameBlendPropertyColumn(newProperty, oldProperty);
            }
        }
        if (!wizard.AddBlendPropertyValue(entry.m_text.GetText(), RowOfEntry(code, entry.m_code.GetText()), text,
                                          PropertyOfEntry(entry.m_code.GetText()), entry.m_value.GetValue()))
            return FALSE;
        // Applied once: a second OK after a failure does not add it again.
        entry.m_loadedCode = entry.m_code.GetText();
        // With the change marks cleared and the loaded code set, the entry is skipped by the next
        // Ok unless it is edited again.
        entry.m_code.ClearChanged();
        entry.m_text.ClearChanged();
        entry.m_value.ClearChanged();
    }
    return TRUE;
}
