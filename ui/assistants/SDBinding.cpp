/*
 * Moves supply and demand records between the wizard's arrays and a grid that shows a window of
 * them. Fill writes the records from m_nFirstRow on into the cells, and Commit stores modified
 * cells back counting from the same row, so that row must not change before Commit has run.
 * Scroll, Add, Remove and Copy therefore commit first, then change the position or the list, then
 * fill. Field picks the value behind a cell for both directions from the shared selection; if the
 * period changed between Fill and Commit, edits would go to the wrong period.
 */
#include "ui/assistants/SDBinding.h"

#include "resources/StringIds.h"
#include "ui/wizard/WizardOptions.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>
#include <cstdlib>

namespace
{
BOOL IsPurchases(SupplyDemandTable table)
{
    return table == SDT_BUY || table == SDT_UTILBUY;
}

BOOL IsUtility(SupplyDemandTable table)
{
    return table == SDT_UTILBUY || table == SDT_UTILSEL;
}

CWizGridCol NumberColumn(const char* pszHeader, int nWidth, int nDecimals)
{
    CWizGridCol column(pszHeader, WIZ_COL_NUMBER, nWidth);
    column.SetDecimals(nDecimals);
    return column;
}
} // namespace

void CSDWizGrid::DefineColumns()
{
    const BOOL bPurchases = IsPurchases(m_table);
    const char* pszText = m_table == SDT_BUY       ? "Purchase"
                          : m_table == SDT_SELL    ? "Sale"
                          : m_table == SDT_UTILBUY ? "Utility Purchase"
                                                   : "Utility Sale";
    // The order has to match SDGridColumn, whose values Fill and Commit use as column indexes.
    // Columns that some tables lack come last, so the others keep their index.
    AddColumn(CWizGridCol("Code", WIZ_COL_TEXT, 3));
    AddColumn(CWizGridCol(pszText, WIZ_COL_TEXT, 20));
    AddColumn(CWizGridCol(bPurchases ? "Cost" : "Price", WIZ_COL_CURRENCY, 13));
    AddColumn(NumberColumn("Min", 7, 3));
    AddColumn(NumberColumn("Max", 7, 3));
    AddColumn(NumberColumn("Fix", 7, 3));
    AddColumn(NumberColumn("Activity", 7, 3));
    if (IsUtility(m_table))
        return;
    AddColumn(NumberColumn("Group", 2, 0));
    CWizGridCol altTag("Alt Tag", WIZ_COL_TEXT, 3);
    altTag.m_nCellAlign = WIZ_ALIGN_CENTER;
    AddColumn(altTag);
    if (m_table == SDT_BUY)
        AddColumn(NumberColumn("API", 6, 2));
}

CSDGridBinding::CSDGridBinding(CSDWizard& wizard, CSDWizGrid& grid, CSDSelection& selection)
    : m_wizard(wizard), m_grid(grid), m_selection(selection)
{
}

void CSDGridBinding::Beep() const
{
    GetMessagePresenter().Beep(MB_OK);
}

const CActivityArray& CSDGridBinding::Activities() const
{
    switch (m_grid.m_table)
    {
    case SDT_BUY: return m_wizard.m_buyActivities;
    case SDT_SELL: return m_wizard.m_sellActivities;
    case SDT_UTILBUY: return m_wizard.m_utilBuyActivities;
    default: return m_wizard.m_utilSellActivities;
    }
}

CNullableDouble& CSDGridBinding::Field(CSupplyDemandRow& row, int col) const
{
    const BOOL bPurchases = IsPurchases(m_grid.m_table);
    // A negative period means the record's defaults. Group and API have no period form, so an edit
    // to them applies whatever period is selected.
    const int k = m_selection.nPeriod;
    switch (col)
    {
    case SDC_VALUE:
        return k < 0 ? row.Value(bPurchases ? SD_COST : SD_PRICE)
                     : row.PeriodValue(bPurchases ? SDP_COST : SDP_PRICE, k);
    case SDC_MIN: return k < 0 ? row.Value(SD_MIN) : row.PeriodValue(SDP_MIN, k);
    case SDC_MAX: return k < 0 ? row.Value(SD_MAX) : row.PeriodValue(SDP_MAX, k);
    case SDC_FIX: return k < 0 ? row.Value(SD_FIX) : row.PeriodValue(SDP_FIX, k);
    case SDC_GROUP: return row.Value(SD_GROUP);
    // Columns without a case of their own also end here, so callers must sort out code, text,
    // activity and alternate tag first.
    default: return row.Value(SD_API);
    }
}

const CActivity* CSDGridBinding::FindActivity(const CSupplyDemandRow& row) const
{
    // Activities for the defaults are looked up under period "0", as are those for a period index
    // outside the list.
    CString period = "0";
    if (m_selection.nPeriod >= 0 && m_selection.nPeriod < m_wizard.m_periods.GetSize())
        period = m_wizard.m_periods.GetAt(m_selection.nPeriod)->m_code.GetText();
    const CActivityArray& activities = Activities();
    for (int i = 0; i < activities.GetSize(); ++i)
    {
        const CActivity& activity = *activities.GetAt(i);
        // The loaded code is compared, not the current one, so a record renamed in the grid still
        // finds its activity.
        if (activity.m_nCase == m_selection.nCase && activity.m_tag == row.m_loadedCode && activity.m_period == period)
            return &activity;
    }
    return nullptr;
}

void CSDGridBinding::Fill()
{
    // Null values are skipped below, so without this their cells would go on showing the record
    // displayed before.
    m_grid.ClearCells();
    const BOOL bOverwrite = m_wizard.m_pOptions->OverwriteFormulas;
    // A value that comes from a formula can be edited only when the option to overwrite formulas
    // is on.
    auto locked = [bOverwrite](const CNullableValue& value) { return !bOverwrite && value.IsFromFormula(); };
    const int nColumns = m_grid.GetColumnCount();
    CSupplyDemandArray& rows = Rows();
    for (int i = 0; i < kSDGridRows; ++i)
    {
        const int nRecord = m_nFirstRow + i;
        // Rows past the end of the list are made read-only, since Commit stops at the same end and
        // would not store what is typed there.
        if (nRecord >= rows.GetSize())
        {
            for (int c = 0; c < nColumns; ++c)
                m_grid.SetCellReadOnly(i, c, TRUE);
            continue;
        }
        CSupplyDemandRow& row = *rows.GetAt(nRecord);
        if (!row.m_code.IsNull())
            m_grid.SetCellTextAndLock(i, SDC_CODE, row.m_code.GetText(), locked(row.m_code));
        if (!row.m_text.IsNull())
            m_grid.SetCellTextAndLock(i, SDC_TEXT, row.m_text.GetText(), locked(row.m_text));
        for (int c : {SDC_VALUE, SDC_MIN, SDC_MAX, SDC_FIX, SDC_GROUP, SDC_API})
        {
            // The column count drops what a table lacks: a utility grid has 7 columns, so Group
            // (7) and API (9) are skipped, and SELL has 9, so only API is.
            if (c >= nColumns || c == SDC_ACTIVITY || c == SDC_ALTTAG)
                continue;
            const CNullableDouble& value = Field(row, c);
            if (!value.IsNull())
                m_grid.SetCellValueAndLock(i, c, value.GetValue(), locked(value));
        }
        if (const CActivity* pActivity = FindActivity(row))
            m_grid.SetCellValueAndLock(i, SDC_ACTIVITY, pActivity->m_dActivity, TRUE);
        else
            m_grid.SetCellReadOnly(i, SDC_ACTIVITY, TRUE);
        if (SDC_ALTTAG < nColumns)
        {
            CString altTag;
            if (m_wizard.FindAltTag(row.m_code.GetText(), altTag))
                m_grid.SetCellTextAndLock(i, SDC_ALTTAG, altTag, TRUE);
            else
                m_grid.SetCellReadOnly(i, SDC_ALTTAG, TRUE);
        }
    }
}

void CSDGridBinding::Commit()
{
    // The text in an open editor has to reach its cell first, or the loop below would miss it.
    if (m_grid.IsEditorActive())
        m_grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    CSupplyDemandArray& rows = Rows();
    const int nColumns = m_grid.GetColumnCount();
    for (int i = 0; i < kSDGridRows && m_nFirstRow + i < rows.GetSize(); ++i)
    {
        CSupplyDemandRow& row = *rows.GetAt(m_nFirstRow + i);
        for (int c = 0; c < nColumns; ++c)
        {
            // Unmodified cells are left out so that a value is not replaced by its displayed form,
            // which would also overwrite formulas nobody touched.
            if (!m_grid.IsCellModified(i, c) || c == SDC_ACTIVITY || c == SDC_ALTTAG)
                continue;
            const BOOL bEmpty = m_grid.IsCellEmpty(i, c);
            if (c == SDC_CODE)
            {
                // A record cannot lose its code: the old one stays in the record, and the other
                // cells are still stored.
                if (bEmpty)
                {
                    Beep();
                    continue;
                }
                row.m_code.SetText(m_grid.GetCellText(i, c));
                m_grid.AcceptCellText(i, c);
            }
            else if (c == SDC_TEXT)
            {
                row.m_text.SetText(bEmpty ? CString() : m_grid.GetCellText(i, c));
            }
            else
            {
                CNullableDouble& value = Field(row, c);
                if (bEmpty)
                {
                    // Emptying a number marks it as having no value and as changed. One that was
                    // already null is left alone, so it does not count as a change.
                    if (!value.IsNull())
                        value.SetFlags(value.GetFlags() | CNullableValue::FlagNoValue | CNullableValue::FlagChangedAny);
                }
                else
                    value.SetValue(m_grid.GetCellValue(i, c));
            }
        }
    }
}

int ScrolledPosition(SDScrollCode code, int nPosition, int nThumb, int nRecords, int nVisible)
{
    // This also keeps the upper limit of the clamp below from going negative.
    if (nRecords <= nVisible)
        return nPosition;
    int p = nPosition;
    switch (code)
    {
    case SDS_LINE_UP: p -= 1; break;
    case SDS_LINE_DOWN: p += 1; break;
    case SDS_PAGE_UP: p -= nVisible; break;
    case SDS_PAGE_DOWN: p += nVisible; break;
    case SDS_TOP: p = 0; break;
    case SDS_BOTTOM: p = nRecords - nVisible; break;
    case SDS_THUMB_POSITION:
    case SDS_THUMB_TRACK: p = nThumb; break;
    }
    // With 20 records and 7 visible the last start is 13, so a page down from 10 gives 17 and is
    // brought back to 13.
    return std::clamp(p, 0, nRecords - nVisible);
}

BOOL CSDGridBinding::Scroll(SDScrollCode code, int nThumb)
{
    const int p = ScrolledPosition(code, m_nScrollPos, nThumb, RecordCount(), kSDGridRows);
    if (p == m_nScrollPos)
        return FALSE;
    m_nScrollPos = p;
    // Must run while m_nFirstRow still names the rows on the grid; afterwards the edits would land
    // in other records.
    Commit();
    m_nFirstRow = p;
    Fill();
    return TRUE;
}

void CSDGridBinding::ScrollToBottom()
{
    // Starting from 0 makes Scroll see a move whenever the list is longer than the grid, even if
    // it already stood at the bottom. m_nFirstRow stays as it is, because Scroll commits against
    // it.
    m_nScrollPos = 0;
    if (!Scroll(SDS_BOTTOM))
    {
        m_nFirstRow = 0;
        m_nScrollPos = 0;
    }
    // Selects the last record: grid row 2 for three records, row 6 for seven or more.
    m_grid.SelectCell(std::min(kSDGridRows, RecordCount()) - 1, SDC_CODE);
    Fill();
}

void CSDGridBinding::Add()
{
    Commit();
    CSupplyDemandRow* pRow = InitSupplyDemandRow();
    const CString strNew = LoadResourceString(IDS_ASSIST_NEW);
    pRow->m_code.SetText(strNew);
    pRow->m_text.SetText(strNew);
    Rows().Add(pRow);
    ScrollToBottom();
}

BOOL CSDGridBinding::Remove()
{
    const int nIndex = m_nFirstRow + m_grid.GetCurrentRow();
    if (m_grid.GetCurrentRow() < 0 || nIndex >= RecordCount())
        return Beep(), FALSE;
    // Edits are stored while grid rows and records still line up; after the deletion, those below
    // would be one record off.
    Commit();
    CSupplyDemandArray& rows = Rows();
    CSupplyDemandRow* pRow = rows.GetAt(nIndex);
    // The name noted is the loaded one, so a renamed record is noted under its old code. A record
    // without a loaded code leaves no name behind.
    if (!pRow->m_loadedCode.IsEmpty())
        m_wizard.DeletedNames(m_grid.m_table).Add(pRow->m_loadedCode);
    rows.DeleteAt(nIndex);
    // Moving the window up by one keeps it full: 8 records shown from 1 become 7 shown from 0.
    if (m_nFirstRow > 0)
    {
        --m_nFirstRow;
        m_nScrollPos = m_nFirstRow;
    }
    Fill();
    return TRUE;
}

BOOL CSDGridBinding::Copy()
{
    const int nIndex = m_nFirstRow + m_grid.GetCurrentRow();
    if (m_grid.GetCurrentRow() < 0 || nIndex >= RecordCount())
        return Beep(), FALSE;
    Commit();
    // Read after the commit, so the copy starts from what was just typed.
    const CSupplyDemandRow& row = *Rows().GetAt(nIndex);
    DuplicateWizardRecord(nIndex, Rows(), row.m_code.GetText(), row.m_text.GetText());
    ScrollToBottom();
    return TRUE;
}

std::vector<CString> SDCaseEntries(const CQuorWizard& wizard)
{
    std::vector<CString> entries;
    for (int i = 0; i < wizard.m_cases.GetSize(); ++i)
    {
        CString entry;
        const CNamedValue& value = *wizard.m_cases.GetAt(i);
        entry.Format("%d %s", static_cast<int>(value.m_value.GetValue()), value.m_name.GetText().GetString());
        entries.push_back(entry);
    }
    return entries;
}

std::vector<CString> SDPeriodEntries(const CQuorWizard& wizard)
{
    // The defaults take entry 0, so period index p stands at entry p + 1, in line with -1 for the
    // defaults in CSDSelection.
    std::vector<CString> entries = {"< Default >"};
    for (int i = 0; i < wizard.m_periods.GetSize(); ++i)
    {
        const CPeriod& period = *wizard.m_periods.GetAt(i);
        entries.push_back(period.m_code.GetText() + " " + period.m_text.GetText());
    }
    return entries;
}

int SDCaseOfEntry(const CString& entry)
{
    // Reading stops at the blank after the number: "12 Summer" gives 12. An entry that does not
    // start with a number gives 0.
    return std::atoi(entry.GetString());
}
