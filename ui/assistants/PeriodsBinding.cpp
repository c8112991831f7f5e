/*
 * Moves period records into a grid and back out as rows for the table writer. FillGrid loads the
 * cells, the planner's edits then live in the grid alone, and Save checks them and builds the
 * update and delete lists in the wizard before it calls the writer. Position ties the two sides
 * together: grid row k stands for record k, and the saved text of an identifier tells which record
 * a row was loaded from. Start dates are computed for display from m_dFirstStart and the lengths,
 * and are not among the cells written.
 */
#include "ui/assistants/PeriodsBinding.h"

#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "ui/wizard/WizardOptions.h"
#include "ui/wizard/WriterCells.h"
#include "util/MessageBoxes.h"

// The order of the AddColumn calls must stay that of PeriodsGridColumn, because cells are
// addressed by those values everywhere else.
void CPeriodsWizGrid::DefineColumns()
{
    AddColumn(CWizGridCol("Sum", WIZ_COL_ROW_NUMBER, 1));
    AddColumn(CWizGridCol(std::vector<CString>{"Period", "Identifier"}, WIZ_COL_TEXT, 1));
    AddColumn(CWizGridCol(std::vector<CString>{"Period", "Description"}, WIZ_COL_TEXT, 8));
    CWizGridCol length(std::vector<CString>{"Period", "Length"}, WIZ_COL_NUMBER, 8, TRUE);
    length.SetDecimals(2);
    length.SetLimits(TRUE, 1e-7, FALSE, 0);
    AddColumn(length);
    AddColumn(CWizGridCol(std::vector<CString>{"Present", "Value Factor"}, WIZ_COL_NUMBER, 8));
    CWizGridCol recurse(std::vector<CString>{"Recurse", "Period"}, WIZ_COL_YES_NO, 1);
    recurse.m_listEntries = {"Yes", "No"};
    AddColumn(recurse);
    CWizGridCol mip(std::vector<CString>{"MIP", "Period"}, WIZ_COL_YES_NO, 1);
    mip.m_listEntries = {"Yes", "No"};
    AddColumn(mip);
    AddColumn(CWizGridCol(std::vector<CString>{"Start", "Date"}, WIZ_COL_DATE, 1));
}

namespace
{
// The first period's start: the model's common start date, which the
// periodic runs plan from; today only while the model has none of its own
// (the setting still holds its initial 1 January 1900, 01:01:01).
COleDateTime FirstPeriodStart(const CQuorModelFile* model)
{
    if (model)
    {
        const COleDateTime common = model->m_settings.m_CommonStartDate.GetValue();
        if (common.GetStatus() == COleDateTime::valid && !(common == COleDateTime(1900, 1, 1, 1, 1, 1)))
            return common;
    }
    return COleDateTime::GetCurrentTime();
}
} // namespace

// m_dFirstStart is declared before m_wizard and so is initialised first. That is why it reads the
// parameter wizard: the member reference isn't bound yet at that point. Wizard and grid are held
// by reference and must outlive the binding.
CPeriodsBinding::CPeriodsBinding(CPeriodsWizard& wizard, CPeriodsWizGrid& grid)
    : m_dFirstStart(FirstPeriodStart(wizard.m_pModel)), m_wizard(wizard), m_grid(grid)
{
}

// Read from the options at each call, so a changed setting counts from the next call on.
BOOL CPeriodsBinding::OverwriteFormulas() const
{
    return m_wizard.m_pOptions->OverwriteFormulas;
}

void CPeriodsBinding::FillGrid()
{
    m_grid.ClearCells();
    const BOOL bOverwrite = OverwriteFormulas();
    // BuildPeriodsRows sends an empty cell for a read-only one, so this lock also decides which
    // formula values take part in a save.
    auto locked = [bOverwrite](const auto& value) { return !bOverwrite && value.IsFromFormula(); };
    // Records beyond the grid's rows are not shown; BuildPeriodsRows applies the same limit, so
    // both work on the same records.
    const int nRecords = std::min(m_wizard.m_periods.GetSize(), kPeriodsGridRows);
    for (int i = 0; i < nRecords; ++i)
    {
        const CPeriod& period = *m_wizard.m_periods.GetAt(i);
        if (!period.m_code.IsNull())
            m_grid.SetCellTextAndLock(i, PGC_IDENTIFIER, period.m_code.GetText(), locked(period.m_code));
        if (!period.m_text.IsNull())
            m_grid.SetCellTextAndLock(i, PGC_DESCRIPTION, period.m_text.GetText(), locked(period.m_text));
        if (!period.m_length.IsNull())
            m_grid.SetCellValueAndLock(i, PGC_LENGTH, period.m_length.GetValue(), locked(period.m_length));
        if (!period.m_pvf.IsNull())
            m_grid.SetCellValueAndLock(i, PGC_PVF, period.m_pvf.GetValue(), locked(period.m_pvf));
        if (!period.m_recurse.IsNull())
            m_grid.SetCellYesNoValue(i, PGC_RECURSE, period.m_recurse.GetValue() != 0, locked(period.m_recurse));
        // A missing MIP value is shown as No, whereas a missing Recurse value leaves its cell as
        // ClearCells made it.
        m_grid.SetCellYesNoValue(i, PGC_MIP, !period.m_mip.IsNull() && period.m_mip.GetValue() != 0,
                                 locked(period.m_mip));
    }
    // Start dates: the first is the planner's, every later one follows from
    // the lengths before it.
    COleDateTime date = m_dFirstStart;
    for (int i = 0; i < nRecords; ++i)
    {
        if (i > 0)
        {
            const CPeriod& previous = *m_wizard.m_periods.GetAt(i - 1);
            // Without the previous length this row gets no date, and the running date stays where
            // it was.
            if (previous.m_length.IsNull())
                continue;
            date += COleDateTimeSpan(previous.m_length.GetValue() * m_wizard.m_dDaysPerUnit);
        }
        // Neither an invalid date nor one at or above the WIZ_UNSET mark is shown. Only the first
        // row's start can be edited, as the others are derived from it.
        if (date.GetStatus() == COleDateTime::valid && static_cast<DATE>(date) < WIZ_UNSET)
            m_grid.SetCellDateTimeAndLock(i, PGC_START, date, i > 0);
    }
    // Starts at row 1 at the earliest, so that the first start date can still be entered when
    // there are no records.
    for (int i = std::max(nRecords, 1); i < kPeriodsGridRows; ++i)
        m_grid.SetCellReadOnly(i, PGC_START, TRUE);
}

// Rows are counted from 0 in the code and from 1 in the message: nRow 4 is shown as 5.
CString CPeriodsBinding::RowMessage(int nRow, UINT nTextId) const
{
    CString text;
    text.Format("%s %d\n%s", LoadResourceString(IDS_ASSIST_ROW).GetString(), nRow + 1,
                LoadResourceString(nTextId).GetString());
    return text;
}

// Stops at the first fault, so one call shows at most one message. Cells marked as wrong are
// tested first, before any row is looked at.
BOOL CPeriodsBinding::ValidateGrid()
{
    if (m_grid.IsAnyCellMarked())
        return ShowWarningId(IDS_ASSIST_CELL_ERROR), FALSE;
    int nLastEmpty = -1;
    for (int r = 0; r < kPeriodsGridRows; ++r)
    {
        // A loaded period whose identifier was cleared is to be deleted: its
        // other cells (the Yes/No ones cannot be emptied) are no fault.
        if (m_grid.IsCellEmpty(r, PGC_IDENTIFIER) && !m_grid.GetCellSavedText(r, PGC_IDENTIFIER).IsEmpty())
            continue;
        // The row number and the start date are left out of this test: a row isn't in use merely
        // because it shows one of them.
        BOOL bEmpty = TRUE;
        for (int c = PGC_IDENTIFIER; c < PGC_START; ++c)
            bEmpty = bEmpty && m_grid.IsCellEmpty(r, c);
        if (bEmpty)
        {
            if (r == 0)
                return ShowWarning(RowMessage(0, IDS_ASSIST_EMPTY_ROW)), FALSE;
            // An empty row is a fault only if a filled one follows, so it is just remembered here;
            // empty rows at the end are accepted.
            if (nLastEmpty < 0)
                nLastEmpty = r;
            continue;
        }
        // The message names the row directly above the filled one. With indexes 3 and 4 empty and
        // 5 filled, it says row 5.
        if (nLastEmpty >= 0)
            return ShowWarning(RowMessage(r - 1, IDS_ASSIST_EMPTY_ROW)), FALSE;
        if (m_grid.IsCellEmpty(r, PGC_IDENTIFIER))
            return ShowWarning(RowMessage(r, IDS_ASSIST_BLANK_CODE)), FALSE;
        if (m_grid.IsCellEmpty(r, PGC_LENGTH))
            return ShowWarning(RowMessage(r, IDS_ASSIST_MISSING_LENGTH)), FALSE;
    }
    return TRUE;
}

// Fills m_rowsToDelete and m_rowsToUpdate from the grid, starting from empty lists so that an
// earlier attempt leaves nothing behind.
BOOL CPeriodsBinding::BuildPeriodsRows()
{
    using namespace wizardwrite;
    m_wizard.m_rowsToUpdate.RemoveAll();
    m_wizard.m_rowsToDelete.RemoveAll();
    const CPeriodArray& periods = m_wizard.m_periods;
    const int nRecords = std::min(periods.GetSize(), kPeriodsGridRows);
    BOOL bFormulaRowTouched = FALSE;

    // A loaded period whose identifier was cleared is deleted by its code.
    for (int i = 0; i < nRecords; ++i)
    {
        const CString& code = periods.GetAt(i)->m_code.GetText();
        // The row is looked up by its saved identifier, not by i, because a loaded row may have
        // moved. The search ends at the first row that has no saved identifier.
        for (int r = 0; r < kPeriodsGridRows && !m_grid.GetCellSavedText(r, PGC_IDENTIFIER).IsEmpty(); ++r)
        {
            if (m_grid.GetCellSavedText(r, PGC_IDENTIFIER) != code)
                continue;
            if (m_grid.IsCellEmpty(r, PGC_IDENTIFIER))
            {
                m_wizard.m_rowsToDelete.AddStringRow(code, FALSE);
                bFormulaRowTouched = bFormulaRowTouched || periods.GetAt(i)->HasFormula();
            }
            break;
        }
    }

    // Row k of the grid goes to the table row of period k.
    for (int k = 0; k < kPeriodsGridRows && !m_grid.IsCellEmpty(k, PGC_IDENTIFIER); ++k)
    {
        const CString& current = m_grid.GetCellText(k, PGC_IDENTIFIER);
        // The key names the table row to change, and the cells carry its new content. If periods
        // "1" and "2" change places, row "1" receives identifier "2" with its values, and row "2"
        // receives "1". A row beyond the records is keyed by its own identifier.
        CString key = current;
        if (k < nRecords)
        {
            const CPeriod& period = *periods.GetAt(k);
            key = period.m_code.GetText();
            // Either test means that the table row would receive another identity: the identifier
            // was edited, or the grid row was loaded from another record.
            if (period.HasFormula() && (current != key || m_grid.GetCellSavedText(k, PGC_IDENTIFIER) != key))
                bFormulaRowTouched = TRUE;
        }
        const int row = m_wizard.m_rowsToUpdate.AddStringRow(key, FALSE);
        CIoRowArray& rows = m_wizard.m_rowsToUpdate;
        auto readOnly = [&](int col) { return m_grid.IsCellReadOnly(k, col); };
        // Every column must append exactly one cell, in the order in which WritePeriodsTable
        // declares its data columns. A read-only cell therefore still needs an empty one, or the
        // values after it would shift by a column.
        if (readOnly(PGC_IDENTIFIER))
            rows.AppendEmptyCell(row);
        else
            rows.AppendStringCell(row, current, FALSE);
        if (readOnly(PGC_DESCRIPTION))
            rows.AppendEmptyCell(row);
        else
            rows.AppendStringCell(row, m_grid.GetCellText(k, PGC_DESCRIPTION), m_grid.IsCellEmpty(k, PGC_DESCRIPTION));
        for (int col : {PGC_LENGTH, PGC_PVF})
        {
            if (readOnly(col))
                rows.AppendEmptyCell(row);
            else
                rows.AppendDoubleCell(row, m_grid.GetCellValue(k, col), m_grid.IsCellEmpty(k, col));
        }
        // Yes is stored as 1 and No as 0, matching FillGrid, which shows a nonzero value as Yes.
        for (int col : {PGC_RECURSE, PGC_MIP})
        {
            if (readOnly(col))
                rows.AppendEmptyCell(row);
            else
                rows.AppendDoubleCell(row, m_grid.IsCellYes(k, col) ? 1.0 : 0.0, m_grid.IsCellEmpty(k, col));
        }
    }
    // Tested after both loops, so the message comes once however many rows are concerned. Both
    // lists are emptied, leaving no half of the change for a later write.
    if (bFormulaRowTouched)
    {
        m_wizard.m_rowsToUpdate.RemoveAll();
        m_wizard.m_rowsToDelete.RemoveAll();
        ShowWarningId(IDS_ASSIST_FORMULA_ROWS);
        return FALSE;
    }
    return TRUE;
}

// Compares the first start cell with the date remembered in m_dFirstStart and returns at once when
// they agree, so an edited length alone doesn't trigger a new computation.
BOOL CPeriodsBinding::RecalcStartDates()
{
    COleDateTime first;
    if (m_grid.IsCellEmpty(0, PGC_START))
        first = COleDateTime(static_cast<DATE>(WIZ_UNSET));
    else
        first = m_grid.GetCellDateTime(0, PGC_START);
    if (first.GetStatus() == m_dFirstStart.GetStatus() && first == m_dFirstStart)
        return FALSE;
    // Remembered even when the cell was emptied, so the same empty cell isn't taken for a change
    // again. The dates already shown then stay.
    m_dFirstStart = first;
    if (static_cast<DATE>(first) >= WIZ_UNSET)
        return FALSE;
    COleDateTime date = first;
    m_grid.SetCellDateTimeAndLock(0, PGC_START, date, m_grid.IsCellReadOnly(0, PGC_START));
    for (int r = 1; r < kPeriodsGridRows; ++r)
    {
        if (m_grid.IsCellEmpty(r, PGC_LENGTH))
            continue;
        int previous = r - 1;
        date += COleDateTimeSpan(m_grid.GetCellValue(previous, PGC_LENGTH) * m_wizard.m_dDaysPerUnit);
        m_grid.SetCellDateTimeAndLock(r, PGC_START, date, m_grid.IsCellReadOnly(r, PGC_START));
    }
    return TRUE;
}

void CPeriodsBinding::OnUpdateDateText()
{
    for (int r = 0; r < kPeriodsGridRows; ++r)
    {
        if (m_grid.IsCellReadOnly(r, PGC_DESCRIPTION) || m_grid.IsCellEmpty(r, PGC_START))
            continue;
        // A separate entry with the settings of the grid's own date entry writes the date in the
        // same form, without touching the one the grid uses.
        CDateEntry entry(m_grid.GetDateEntry().GetSettings());
        entry.SetDate(m_grid.GetCellDateTime(r, PGC_START));
        m_grid.CommitText(r, PGC_DESCRIPTION, entry.GetText(TRUE));
    }
}

BOOL CPeriodsBinding::AreRowButtonsEnabled() const
{
    return OverwriteFormulas() || !m_grid.IsAnyCellReadOnly();
}

// The open editor is committed first because the checks read only the cells. Each later step runs
// only if the one before succeeded, so the question comes once valid rows exist, and the writer
// only after a confirmation.
BOOL CPeriodsBinding::Save()
{
    if (m_grid.IsEditorActive() && !m_grid.OnEditorMessage(WIZ_EDIT_COMMIT))
        return FALSE;
    if (!ValidateGrid() || !BuildPeriodsRows() || !m_wizard.ConfirmTableUpdate())
        return FALSE;
    return m_wizard.WritePeriodsTable();
}
