/*
 * Keeps a table of typed cells, the current cell and one editor, and turns keys, characters and
 * clicks into moves and edits. The column type decides alignment, decimals, the kind of editor and
 * how content is parsed. StartEditor opens on the current cell, and StoreEditorContent checks what
 * was typed and passes it to CommitText or CommitDateTime, which raise the cell's changed flag
 * when the content differs. Content set by the program goes through SetCellText, SetCellValue or
 * SetCellDateTime instead and fills savedText as well. ValidateCellValue keeps the marks of linked
 * cells in a row up to date.
 */
#include "util/grid/WizGrid.h"

#include "platform/afx/Exception.h"
#include "resources/StringIds.h"
#include "util/InputCodes.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Half a second in days: date-times closer than this are the same value.
constexpr double kHalfSecond = 5.787037037037037e-6;

// A Yes/No cell keeps no flag of its own: its state is its text, which IsCellYes compares with
// this one.
CString YesText()
{
    return LoadResourceString(IDS_YES);
}

CString NoText()
{
    return LoadResourceString(IDS_NO);
}

// Removes every occurrence of a separator character.
CString WithoutChar(const CString& text, char c)
{
    std::string result = text.str();
    std::erase(result, c);
    return CString(std::move(result));
}
} // namespace

// Negative decimals count as 0; cast to unsigned as they are, -1 would become a huge count.
CString FormatNumberText(double value, int decimals)
{
    return CString(FormatNumberGrouped(value, static_cast<unsigned>(std::max(decimals, 0))));
}

// Sixteen significant digits hide the binary rounding of ordinary decimals: 0.1 prints as "0.1",
// where 17 digits would give 0.10000000000000001. Negative zero prints as "0". It serves editor
// texts and limit messages; cells show FormatNumberText.
CString FormatShortestNumber(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.16g", value);
    // "%g" already drops trailing zeros and a bare decimal point.
    if (std::strcmp(buffer, "-0") == 0)
        return CString("0");
    std::string text(buffer);
    return CString(std::move(text));
}

// --- Columns ---------------------------------------------------------------

CWizGridCol::CWizGridCol(const CString& header, int type, int widthChars, BOOL showTotal, BOOL option2)
{
    m_headerLines.push_back(header);
    Init(type, widthChars, showTotal, option2);
}

CWizGridCol::CWizGridCol(const std::vector<CString>& headerLines, int type, int widthChars, BOOL showTotal,
                         BOOL option2)
    : m_headerLines(headerLines)
{
    Init(type, widthChars, showTotal, option2);
}

CWizGridCol CWizGridCol::FromResource(UINT nHeaderId, int type, int widthChars, BOOL showTotal, BOOL option2)
{
    return CWizGridCol(LoadResourceString(nHeaderId), type, widthChars, showTotal, option2);
}

// Shared by both constructors. A type outside WIZ_COL_ROW_NUMBER to WIZ_COL_LIST throws, so the
// rest of the grid can rely on a known type.
void CWizGridCol::Init(int type, int widthChars, BOOL showTotal, BOOL option2)
{
    if (type < WIZ_COL_ROW_NUMBER || type > WIZ_COL_LIST)
        AfxThrowInvalidArgException();
    m_nType = type;
    m_nWidthChars = widthChars;
    m_bShowTotal = showTotal;
    m_bOption2 = option2;
    m_bRowNumberCol = type == WIZ_COL_ROW_NUMBER;
    // Yes/No entries keep their order, Yes before No; other lists are sorted when an editor opens
    // on them.
    m_bSortedList = type != WIZ_COL_YES_NO;
    switch (type)
    {
    case WIZ_COL_NUMBER:
        m_nCellAlign = WIZ_ALIGN_RIGHT;
        SetDecimals(5);
        break;
    case WIZ_COL_CURRENCY:
        m_nCellAlign = WIZ_ALIGN_RIGHT;
        SetDecimals(2);
        break;
    case WIZ_COL_ROW_NUMBER:
    case WIZ_COL_TEXT:
        m_nCellAlign = WIZ_ALIGN_LEFT;
        SetDecimals(0);
        break;
    default:
        m_nCellAlign = WIZ_ALIGN_CENTER;
        SetDecimals(0);
        break;
    }
    // The width passed in gives way to the longer of the two texts, so either one fits.
    if (type == WIZ_COL_YES_NO)
    {
        m_listEntries = {YesText(), NoText()};
        m_nWidthChars = std::max(YesText().GetLength(), NoText().GetLength());
    }
}

// Builds the printf format for the count: 2 gives "%.2f". With rebuildFormat FALSE the earlier
// format stays while m_nDecimals changes.
void CWizGridCol::SetDecimals(int decimals, BOOL rebuildFormat)
{
    m_nDecimals = decimals;
    if (rebuildFormat)
        m_strNumberFormat.Format("%%.%df", decimals);
}

// A limit counts only while its flag is set. Cells already filled are not checked again here.
void CWizGridCol::SetLimits(BOOL hasMin, double minimum, BOOL hasMax, double maximum)
{
    m_bHasMin = hasMin;
    m_dMin = minimum;
    m_bHasMax = hasMax;
    m_dMax = maximum;
}

// --- Grid set-up -----------------------------------------------------------

CWizGrid::CWizGrid() = default;
CWizGrid::~CWizGrid() = default;

BOOL CWizGrid::InitGrid(int rows)
{
    // Columns must exist before the rows are made, because SetRowCount sizes the cells by the
    // column count.
    DefineColumns();
    SetRowCount(rows);
    m_bTrackRowChanges = TRUE;
    // Starts in column 1 when column 0 holds row numbers and another column exists, otherwise in
    // column 0.
    SelectCell(0, IsDataColumn(0) || GetColumnCount() < 2 ? 0 : 1);
    return TRUE;
}

// A further column changes the length of each row in m_cells, so the cells are rebuilt and their
// content is lost: add columns before filling cells. Returns the new column's index.
int CWizGrid::AddColumn(const CWizGridCol& column)
{
    m_columns.push_back(column);
    SetRowCount(m_nRows);
    return GetColumnCount() - 1;
}

CWizGridCol& CWizGrid::GetColumn(int column)
{
    if (column < 0 || column >= GetColumnCount())
        AfxThrowInvalidArgException();
    return m_columns[static_cast<size_t>(column)];
}

const CWizGridCol& CWizGrid::GetColumn(int column) const
{
    if (column < 0 || column >= GetColumnCount())
        AfxThrowInvalidArgException();
    return m_columns[static_cast<size_t>(column)];
}

// Keeps at least one row and replaces all cells with blank ones, even when the count does not
// change. A current row beyond the end moves to the last row, for example from 9 to 4 when 5 rows
// remain.
void CWizGrid::SetRowCount(int rows)
{
    m_nRows = std::max(rows, 1);
    m_cells.assign(static_cast<size_t>(m_nRows) * m_columns.size(), CWizGridCell());
    if (m_nCurRow >= m_nRows)
        m_nCurRow = m_nRows - 1;
}

void CWizGrid::AddColumnListEntry(int column, const CString& text)
{
    GetColumn(column).m_listEntries.push_back(text);
}

void CWizGrid::ClearColumnList(int column)
{
    GetColumn(column).m_listEntries.clear();
}

// From here on the column shows this total in place of the sum of its cells.
void CWizGrid::SetColumnFixedTotal(int column, double value)
{
    CWizGridCol& col = GetColumn(column);
    col.m_dFixedTotal = value;
    col.m_bFixedTotalSet = TRUE;
}

double CWizGrid::GetColumnFixedTotal(int column) const
{
    return GetColumn(column).m_dFixedTotal;
}

// Cells lie row by row: with 3 columns, row 2 and column 1 give index 2 * 3 + 1 = 7. Without the
// column check, a column one too large would silently reach the next row's first cell.
CWizGridCell& CWizGrid::Cell(int row, int col)
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= GetColumnCount())
        AfxThrowInvalidArgException();
    return m_cells[static_cast<size_t>(row) * m_columns.size() + static_cast<size_t>(col)];
}

const CWizGridCell& CWizGrid::GetCell(int row, int col) const
{
    // The cast only borrows the lookup and range check of Cell, which changes nothing itself.
    return const_cast<CWizGrid*>(this)->Cell(row, col);
}

BOOL CWizGrid::IsDataColumn(int col) const
{
    return col >= 0 && col < GetColumnCount() && !m_columns[static_cast<size_t>(col)].m_bRowNumberCol;
}

void CWizGrid::Beep()
{
    GetMessagePresenter().Beep(MB_OK);
}

// --- Cell accessors --------------------------------------------------------

void CWizGrid::SetCellText(int row, int col, const CString& text)
{
    CWizGridCell& cell = Cell(row, col);
    // Setting both texts makes this the accepted content. Functions that store typed input write
    // text alone and raise the changed flag, which is left as it is here.
    cell.text = cell.savedText = text;
}

void CWizGrid::SetCellTextAndLock(int row, int col, const CString& text, BOOL readOnly)
{
    SetCellText(row, col, text);
    Cell(row, col).readOnly = readOnly;
}

void CWizGrid::SetCellValue(int row, int col, double value)
{
    CWizGridCell& cell = Cell(row, col);
    cell.value = value;
    cell.text = cell.savedText = FormatNumberText(value, GetColumn(col).m_nDecimals);
    // A value set by the program is stored even outside the column limits and only marked, while
    // CommitText refuses a typed one.
    ValidateCellValue(row, col, value);
}

void CWizGrid::SetCellValueAndLock(int row, int col, double value, BOOL readOnly)
{
    Cell(row, col).readOnly = readOnly;
    SetCellValue(row, col, value);
}

void CWizGrid::SetCellYesNo(int row, int col, BOOL yes)
{
    SetCellText(row, col, yes ? YesText() : NoText());
}

void CWizGrid::SetCellYesNoValue(int row, int col, BOOL yes, BOOL readOnly)
{
    SetCellYesNo(row, col, yes);
    Cell(row, col).readOnly = readOnly;
}

// The text comes from the shared m_dateEntry or m_timeEntry, whose parts hold this value
// afterwards. A value that the entry's check refuses leaves the cell text empty, though dateTime
// is still stored.
void CWizGrid::SetCellDateTime(int row, int col, const COleDateTime& value)
{
    CWizGridCell& cell = Cell(row, col);
    cell.dateTime = value;
    const int type = GetColumn(col).m_nType;
    if (type == WIZ_COL_DATE)
    {
        m_dateEntry.SetDate(value);
        cell.text = cell.savedText = m_dateEntry.GetText();
    }
    else if (type == WIZ_COL_TIME)
    {
        m_timeEntry.SetTime(value);
        cell.text = cell.savedText = m_timeEntry.GetText();
    }
    else
        cell.text = cell.savedText = CString();
}

// Formats without changing the shared entries, so parts being typed in an open editor survive.
void CWizGrid::SetCellDateTimeAndLock(int row, int col, const COleDateTime& value, BOOL readOnly)
{
    CWizGridCell& cell = Cell(row, col);
    cell.dateTime = value;
    const int type = GetColumn(col).m_nType;
    if (type == WIZ_COL_DATE)
        cell.text = cell.savedText = m_dateEntry.FormatValue(value);
    else if (type == WIZ_COL_TIME)
        cell.text = cell.savedText = m_timeEntry.FormatValue(value);
    else
        cell.text = cell.savedText = CString();
    cell.readOnly = readOnly;
}

void CWizGrid::SetCellTextColor(int row, int col, COLORREF colour)
{
    CWizGridCell& cell = Cell(row, col);
    cell.textColor = colour;
    // The flag is needed because no COLORREF value is spare: 0 is plain black.
    cell.hasTextColor = true;
}

void CWizGrid::SetCellBackColor(int row, int col, COLORREF colour)
{
    CWizGridCell& cell = Cell(row, col);
    cell.backColor = colour;
    cell.hasBackColor = true;
}

// Makes the typed text the accepted one, so savedText follows text and the changed flag starts
// afresh.
void CWizGrid::AcceptCellText(int row, int col)
{
    CWizGridCell& cell = Cell(row, col);
    cell.savedText = cell.text;
    cell.changed = FALSE;
}

// Resets the texts and flags only. The number, date and colours stay in the cell, so they say
// nothing about whether it is filled.
void CWizGrid::ClearCell(int row, int col)
{
    CWizGridCell& cell = Cell(row, col);
    cell.changed = cell.readOnly = cell.marked = FALSE;
    cell.text.Empty();
    cell.savedText.Empty();
}

void CWizGrid::ClearCells()
{
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
            ClearCell(r, c);
    for (CWizGridCol& col : m_columns)
    {
        // Zeroes the total the column is using: a fixed total stays switched on and shows 0,
        // otherwise the base amount added to the cells goes.
        if (col.m_bFixedTotalSet)
            col.m_dFixedTotal = 0;
        else
            col.m_dBaseTotal = 0;
    }
}

BOOL CWizGrid::IsCellYes(int row, int col) const
{
    return GetCellText(row, col) == YesText();
}

BOOL CWizGrid::IsRowEmpty(int row) const
{
    for (int c = 0; c < GetColumnCount(); ++c)
        if (!IsCellEmpty(row, c))
            return FALSE;
    return TRUE;
}

BOOL CWizGrid::IsRowChanged(int row) const
{
    for (int c = 0; c < GetColumnCount(); ++c)
        if (IsCellModified(row, c))
            return TRUE;
    return FALSE;
}

BOOL CWizGrid::RowHasReadOnlyCell(int row) const
{
    for (int c = 0; c < GetColumnCount(); ++c)
        if (IsCellReadOnly(row, c))
            return TRUE;
    return FALSE;
}

BOOL CWizGrid::IsAnyRowChanged() const
{
    // Until InitGrid switches tracking on, no change is reported, whatever the cells hold.
    if (!m_bTrackRowChanges)
        return FALSE;
    for (int r = 0; r < m_nRows; ++r)
        if (IsRowChanged(r))
            return TRUE;
    return FALSE;
}

BOOL CWizGrid::IsAnyCellReadOnly() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](const CWizGridCell& c) { return c.readOnly != FALSE; });
}

BOOL CWizGrid::IsAnyCellMarked() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](const CWizGridCell& c) { return c.marked != FALSE; });
}

// --- Totals ----------------------------------------------------------------

BOOL CWizGrid::HasColumnTotal(int column) const
{
    const CWizGridCol& col = GetColumn(column);
    return col.m_bShowTotal || col.m_bFixedTotalSet;
}

CString CWizGrid::GetColumnTotalText(int column) const
{
    const CWizGridCol& col = GetColumn(column);
    if (!HasColumnTotal(column))
        return CString();
    // A fixed text wins over a fixed total, and that over the sum.
    if (!col.m_strFixedTotalText.IsEmpty())
        return col.m_strFixedTotalText;
    // The sum starts from the base total: base 10 with the cells 2.5, empty and 4 makes 16.5.
    double total = col.m_dBaseTotal;
    if (col.m_bFixedTotalSet)
        total = col.m_dFixedTotal;
    else
        for (int r = 0; r < m_nRows; ++r)
            if (!IsCellEmpty(r, column))
                total += GetCellValue(r, column);
    return FormatNumberText(total, col.m_nDecimals);
}

BOOL CWizGrid::IsColumnTotalHighlighted(int column) const
{
    if (!HasColumnTotal(column))
        return FALSE;
    const CWizGridCol& col = GetColumn(column);
    // Reads the shown text back, so the checks judge the total as displayed, a fixed text
    // included, and not the unrounded sum.
    const double total = ParseNumberText(GetColumnTotalText(column), col.m_nType);
    const double tol = col.m_dTolerance;
    // The first check that is set decides and the later ones are not looked at. With an upper
    // check of 100 and a tolerance of 0.5, a total of 100.5 still passes and 100.6 is highlighted.
    if (col.m_dUpperCheck != WIZ_UNSET)
        return total > col.m_dUpperCheck + tol ? TRUE : FALSE;
    // The lower check allows the tolerance below it, as the upper one above it.
    if (col.m_dLowerCheck != WIZ_UNSET)
        return total < col.m_dLowerCheck - tol ? TRUE : FALSE;
    // The target works in both directions: for target 50 and tolerance 2, totals of 47 and 53 are
    // highlighted and 48 is not.
    if (col.m_dTarget != WIZ_UNSET && tol != WIZ_UNSET)
        return std::fabs(col.m_dTarget - total) > tol ? TRUE : FALSE;
    return FALSE;
}

// --- Current cell and editors ----------------------------------------------

void CWizGrid::ClearEdgeFlags()
{
    // OnKeyDown and OnEditorMessage call this first, so a flag found set afterwards belongs to
    // that key or message.
    m_bPastLastRow = m_bPastFirstRow = m_bPastLastCol = m_bPastFirstCol = FALSE;
}

// Hands out the request once: reading clears it until another commit raises it.
BOOL CWizGrid::TakePostEnter()
{
    const BOOL post = m_bPostEnter;
    m_bPostEnter = FALSE;
    return post;
}

// Closes the editor without storing its content, so callers that want to keep it run
// StoreEditorContent first. A cell out of range is ignored, and the editor and current cell stay
// as they are.
void CWizGrid::SelectCell(int row, int col)
{
    if (row < 0 || col < 0 || row >= m_nRows || col >= GetColumnCount())
        return;
    m_bEditorActive = FALSE;
    m_editorKind = WizEditorKind::None;
    m_nCurRow = row;
    m_nCurCol = col;
}

// The index counts in the editor's own list, whose order can differ from the column's. An index
// outside it means no selection and leaves the editor text alone.
void CWizGrid::SetEditorListSelection(int index)
{
    m_nEditorListSel = index >= 0 && index < static_cast<int>(m_editorList.size()) ? index : -1;
    if (m_nEditorListSel >= 0)
        m_strEditorText = m_editorList[static_cast<size_t>(m_nEditorListSel)];
}

// Callers must pass the current cell: the column type is taken from col, but the content from the
// current cell. A start character takes the place of the old text, or of the first part of a date
// or time; without one the editor opens on the stored content.
void CWizGrid::StartEditor(int row, int col, char startChar)
{
    if (row < 0 || col < 0 || m_nCurRow < 0 || m_nCurCol < 0)
        return;
    const CWizGridCol& column = GetColumn(col);
    const CWizGridCell& cell = GetCell(m_nCurRow, m_nCurCol);
    const CString start = startChar ? CString(startChar, 1) : CString();
    // What the previous editor left is dropped first, since the cases below fill only the fields
    // they need.
    m_strEditorText.Empty();
    m_nEditorLimit = 0;
    m_editorList.clear();
    m_nEditorListSel = -1;
    switch (column.m_nType)
    {
    case WIZ_COL_NUMBER:
    case WIZ_COL_CURRENCY:
    case WIZ_COL_TEXT:
        // A number is edited from its stored value, not its display text, so hidden decimals
        // survive: 1.23456 in a column with 2 decimals opens as "1.23456".
        m_editorKind = WizEditorKind::EditBox;
        if (startChar)
            m_strEditorText = start;
        else if (!cell.text.IsEmpty())
            m_strEditorText = column.m_nType == WIZ_COL_TEXT ? cell.text : FormatShortestNumber(cell.value);
        // Only text columns take their input limit from the column width.
        m_nEditorLimit = column.m_nType == WIZ_COL_TEXT ? column.m_nWidthChars : 0;
        break;
    case WIZ_COL_DATE:
        m_editorKind = WizEditorKind::Date;
        // The entry object is shared by all date cells, so an empty cell must clear the parts of
        // the date edited before.
        if (!cell.text.IsEmpty())
            m_dateEntry.SetDate(cell.dateTime);
        else
            m_dateEntry.Clear();
        m_dateEntry.FocusFirst();
        // Typing comes after loading, so the digit replaces the first part and the other two keep
        // the cell's date.
        if (startChar)
            m_dateEntry.TypeFirst(start);
        break;
    case WIZ_COL_TIME:
        m_editorKind = WizEditorKind::Time;
        if (!cell.text.IsEmpty())
            m_timeEntry.SetTime(cell.dateTime);
        else
            m_timeEntry.Clear();
        m_timeEntry.FocusFirst();
        if (startChar)
            m_timeEntry.TypeFirst(start);
        break;
    case WIZ_COL_YES_NO:
    case WIZ_COL_LIST:
    case WIZ_COL_COMBO:
        m_editorKind = column.m_nType == WIZ_COL_COMBO ? WizEditorKind::Combo : WizEditorKind::DropList;
        m_editorList = column.m_listEntries;
        // Sorts the editor's copy; the column's list keeps its order. Entries that differ only in
        // case stay in the order they were added.
        if (column.m_bSortedList)
            std::stable_sort(m_editorList.begin(), m_editorList.end(),
                             [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
        // A preselected entry must equal the cell text exactly, case included. The search runs
        // after the sort because the selection is an index into the sorted copy.
        if (column.m_nType == WIZ_COL_COMBO && startChar)
            m_strEditorText = start;
        else
            for (size_t i = 0; i < m_editorList.size(); ++i)
                if (m_editorList[i] == cell.text)
                    SetEditorListSelection(static_cast<int>(i));
        break;
    default: return; // row numbers have no editor
    }
    m_bEditorActive = TRUE;
}

// The cell is not touched while typing, so dropping the editor leaves nothing to restore.
void CWizGrid::CancelEdit()
{
    m_bEditorActive = FALSE;
    m_editorKind = WizEditorKind::None;
}

// Stores the editor's content but leaves the editor open; callers close it by selecting a cell.
// FALSE means that there is no current cell or that the content was refused after a warning, with
// the cell unchanged.
BOOL CWizGrid::StoreEditorContent()
{
    if (m_nCurRow < 0 || m_nCurCol < 0)
        return FALSE;
    const int row = m_nCurRow, col = m_nCurCol;
    CWizGridCol& column = GetColumn(col);
    switch (column.m_nType)
    {
    case WIZ_COL_DATE:
    case WIZ_COL_TIME:
    {
        const bool date = column.m_nType == WIZ_COL_DATE;
        // Both this call and the next run the entry's check, but only the next one shows the
        // warning, so a fault is reported once.
        const CString text = date ? m_dateEntry.GetText() : m_timeEntry.GetText();
        COleDateTime value;
        const int code = date ? m_dateEntry.GetDate(value, TRUE) : m_timeEntry.GetTime(value, TRUE);
        if (code != 0)
        {
            Beep();
            return FALSE;
        }
        CommitDateTime(row, col, value, text);
        return TRUE;
    }
    case WIZ_COL_YES_NO:
    case WIZ_COL_LIST:
        return CommitText(row, col,
                          m_nEditorListSel >= 0 ? m_editorList[static_cast<size_t>(m_nEditorListSel)] : CString());
    case WIZ_COL_COMBO:
    {
        // A new text joins the column's list and is offered in the column's other cells from then
        // on. Case is ignored: typing "abc" adds nothing when "ABC" is listed, though the cell
        // keeps the typed spelling.
        const CString text = m_strEditorText;
        const bool known = std::any_of(column.m_listEntries.begin(), column.m_listEntries.end(),
                                       [&](const CString& e) { return e.CompareNoCase(text) == 0; });
        if (!text.IsEmpty() && !known)
            column.m_listEntries.push_back(text);
        return CommitText(row, col, text);
    }
    default: return CommitText(row, col, m_strEditorText);
    }
}

BOOL CWizGrid::CommitEdit()
{
    // Cleared before storing, so that afterwards it tells whether this commit changed the mark of
    // a linked cell.
    m_bRedrawNeeded = FALSE;
    if (!StoreEditorContent())
        return FALSE;
    if (m_bPostEnterAfterCommit)
        m_bPostEnter = TRUE;
    // Selecting the same cell again is what closes the editor after a successful store.
    SelectCell(m_nCurRow, m_nCurCol);
    return TRUE;
}

// --- Storing typed content -------------------------------------------------

double CWizGrid::ParseNumberText(const CString& text, int type) const
{
    // Grouping separators out, the decimal separator read as a point; the
    // leading numeric part counts (text without one stores 0).
    CString plain = WithoutChar(text, GetNumberThousandsSeparator());
    // Grouping has to go before the decimal separator is replaced: "1.234,5" with '.' grouping
    // becomes "1234,5" and then "1234.5". In the other order the new point would be removed as
    // well.
    const char decimal = GetNumberDecimalSeparator();
    if (decimal != '.')
        plain.Replace(decimal, '.');
    (void)type;
    return std::atof(plain.GetString());
}

BOOL CWizGrid::CommitText(int row, int col, const CString& text)
{
    CWizGridCell& cell = Cell(row, col);
    // Empty input is accepted and clears the cell; the changed flag is raised only when there was
    // text to clear.
    if (text.IsEmpty())
    {
        if (!cell.text.IsEmpty())
            cell.changed = TRUE;
        cell.text.Empty();
        return TRUE;
    }
    const int type = GetColumn(col).m_nType;
    switch (type)
    {
    case WIZ_COL_NUMBER:
    case WIZ_COL_CURRENCY:
    {
        const double value = ParseNumberText(text, type);
        // Refused before anything is stored, so the cell keeps its old number and the editor stays
        // open. A clash with a bound in another cell does not refuse the number; it only leads to
        // marks.
        if (IsOutsideColumnLimits(value, col))
        {
            ShowWarning(GetLimitMessage(value, col), TRUE);
            return FALSE;
        }
        SetCellNumber(row, col, value);
        return TRUE;
    }
    case WIZ_COL_TEXT:
    case WIZ_COL_YES_NO:
    case WIZ_COL_COMBO:
    case WIZ_COL_LIST: SetCellTextChecked(row, col, text); return TRUE;
    default: return TRUE;
    }
}

void CWizGrid::SetCellNumber(int row, int col, double value)
{
    CWizGridCell& cell = Cell(row, col);
    const CString text = FormatNumberText(value, GetColumn(col).m_nDecimals);
    // Compares numbers, not texts: going from 1.234 to 1.2341 is a change even where both show as
    // 1.23. An empty text counts as a change for the same number too, because clearing a cell
    // leaves its old value behind.
    if (cell.text.IsEmpty() || cell.value != value)
        cell.changed = TRUE;
    cell.value = value;
    cell.text = text;
    ValidateCellValue(row, col, value);
}

void CWizGrid::SetCellTextChecked(int row, int col, const CString& text)
{
    CWizGridCell& cell = Cell(row, col);
    // The comparison is with the text now in the cell; savedText keeps the last accepted one until
    // AcceptCellText.
    if (cell.text != text)
        cell.changed = TRUE;
    cell.text = text;
}

void CWizGrid::CommitDateTime(int row, int col, const COleDateTime& value, const CString& text)
{
    CWizGridCell& cell = Cell(row, col);
    if (text.IsEmpty())
    {
        if (!cell.text.IsEmpty())
            cell.changed = TRUE;
        cell.text.Empty();
        return;
    }
    const int type = GetColumn(col).m_nType;
    if (type != WIZ_COL_DATE && type != WIZ_COL_TIME)
        return;
    // Dates are held as days in a double, so equal times can differ by rounding. One second is
    // about 1.16e-5 days, above the half-second threshold, and counts as a change. Two invalid
    // values count as a change; two null ones do so only when the cell had no text.
    const auto oldStatus = cell.dateTime.GetStatus();
    const auto newStatus = value.GetStatus();
    bool changed = cell.text.IsEmpty();
    if (oldStatus != newStatus)
        changed = true;
    else if (oldStatus == COleDateTime::invalid)
        changed = true;
    else if (oldStatus == COleDateTime::valid &&
             std::fabs(static_cast<double>(cell.dateTime.m_dt) - static_cast<double>(value.m_dt)) >= kHalfSecond)
        changed = true;
    if (changed)
        cell.changed = TRUE;
    cell.dateTime = value;
    cell.text = text;
}

// The limits themselves are allowed: for 0 to 10, the value 10 passes and 10.01 does not.
BOOL CWizGrid::IsOutsideColumnLimits(double value, int col) const
{
    const CWizGridCol& column = GetColumn(col);
    return (column.m_bHasMin && value < column.m_dMin) || (column.m_bHasMax && value > column.m_dMax);
}

// Expects a value that IsOutsideColumnLimits has rejected: the last branch takes it for granted
// that a maximum is set.
CString CWizGrid::GetLimitMessage(double value, int col) const
{
    const CWizGridCol& column = GetColumn(col);
    CString message;
    const CString v = FormatShortestNumber(value);
    if (column.m_bHasMin && column.m_bHasMax)
        message.Format("The value %s is outside the allowed range %s to %s.", v.GetString(),
                       FormatShortestNumber(column.m_dMin).GetString(),
                       FormatShortestNumber(column.m_dMax).GetString());
    else if (column.m_bHasMin)
        message.Format("The value %s is below the allowed minimum %s.", v.GetString(),
                       FormatShortestNumber(column.m_dMin).GetString());
    else
        message.Format("The value %s is above the allowed maximum %s.", v.GetString(),
                       FormatShortestNumber(column.m_dMax).GetString());
    return message;
}

void CWizGrid::SetMarked(int row, int col, BOOL mark)
{
    CWizGridCell& cell = Cell(row, col);
    // Both sides are reduced to true or false first, since a BOOL can hold other non-zero values.
    // Only a real change asks for a redraw.
    if ((cell.marked != FALSE) != (mark != FALSE))
    {
        cell.marked = mark;
        m_bRedrawNeeded = TRUE;
    }
}

// Checks x in column c against the cells linked to it as lower bound, upper bound and value. With
// a value of 3 and an upper bound of 10, a lower bound of 5 marks the value alone; a lower bound
// of 12 marks the value, the upper bound and itself. Empty cells are skipped, so a row can be
// filled in any order.
void CWizGrid::ValidateCellValue(int row, int c, double x)
{
    const CWizGridCol& column = GetColumn(c);
    const int L = column.m_nLowerBoundCol, U = column.m_nUpperBoundCol, V = column.m_nValueCol;
    // A negative index means that no column is linked; it is tested first so that no cell is
    // looked up with it.
    auto hasText = [&](int k) { return k >= 0 && !IsCellEmpty(row, k); };
    auto valueOf = [&](int k) { return GetCellValue(row, k); };
    BOOL mark = IsOutsideColumnLimits(x, c);
    if (column.m_bIsLowerBound)
    {
        if (hasText(U))
        {
            // Once the pair is in order, the partner keeps a mark only if it breaks its own column
            // limits.
            const double u = valueOf(U);
            if (x > u)
            {
                SetMarked(row, U, TRUE);
                mark = TRUE;
            }
            else
                SetMarked(row, U, IsOutsideColumnLimits(u, U));
        }
        if (hasText(V))
        {
            const double v = valueOf(V);
            if (x > v || IsOutsideColumnLimits(v, V))
                SetMarked(row, V, TRUE);
            else
            {
                // The value now agrees with the lower bound but can still exceed the upper one:
                // with lower 4, value 12 and upper 10 its mark must stay.
                const int vu = GetColumn(V).m_nUpperBoundCol;
                if (vu < 0 || !hasText(vu) || v <= valueOf(vu))
                    SetMarked(row, V, FALSE);
            }
        }
    }
    else if (column.m_bIsUpperBound)
    {
        // Mirrors the branch above with the comparisons turned round: an upper bound of 4 against
        // a lower bound of 5 marks both.
        if (hasText(L))
        {
            const double l = valueOf(L);
            if (x < l)
            {
                SetMarked(row, L, TRUE);
                mark = TRUE;
            }
            else
                SetMarked(row, L, IsOutsideColumnLimits(l, L));
        }
        if (hasText(V))
        {
            const double v = valueOf(V);
            if (x < v || IsOutsideColumnLimits(v, V))
                SetMarked(row, V, TRUE);
            else
            {
                const int vl = GetColumn(V).m_nLowerBoundCol;
                if (vl < 0 || !hasText(vl) || v >= valueOf(vl))
                    SetMarked(row, V, FALSE);
            }
        }
    }
    else
    {
        // A value that misses a bound marks only itself; the bounds keep the marks they have.
        if (hasText(L) && x < valueOf(L))
            mark = TRUE;
        if (hasText(U) && x > valueOf(U))
            mark = TRUE;
    }
    // Written directly, without raising m_bRedrawNeeded, which is why ClearCurrentCell compares
    // this mark before and after its call.
    Cell(row, c).marked = mark;
}

// --- Keys, characters, mouse -----------------------------------------------

BOOL CWizGrid::OnEditorMessage(UINT id)
{
    ClearEdgeFlags();
    const int type = m_nCurCol >= 0 ? GetColumn(m_nCurCol).m_nType : -1;
    switch (id)
    {
    case WIZ_EDIT_CANCEL:
        CancelEdit();
        SelectCell(m_nCurRow, m_nCurCol);
        break;
    case WIZ_EDIT_COMMIT: CommitEdit(); break;
    case WIZ_EDIT_COMMIT_TAB:
        // In a date or time editor this walks through the parts and stores nothing; after the
        // third part it returns to the first.
        if (type == WIZ_COL_DATE)
            m_dateEntry.NextField();
        else if (type == WIZ_COL_TIME)
            m_timeEntry.NextField();
        else if (CommitEdit())
            MoveRight();
        break;
    case WIZ_EDIT_COMMIT_DOWN:
        // A refused commit skips the move, so the editor stays open on its cell.
        if (CommitEdit())
            MoveDown();
        break;
    case WIZ_EDIT_COMMIT_UP:
        if (CommitEdit())
            MoveUp();
        break;
    default: break;
    }
    return TRUE;
}

// The arrow keys and Tab move through SelectCell, which drops the content of an open editor. Moves
// that store it first come through OnEditorMessage.
BOOL CWizGrid::OnKeyDown(unsigned key, BOOL shift)
{
    ClearEdgeFlags();
    if (m_nCurRow < 0 || m_nCurCol < 0)
        return FALSE;
    switch (key)
    {
    case VK_TAB: shift ? MoveLeft() : MoveRight(); return TRUE;
    case VK_RIGHT: MoveRight(); return TRUE;
    case VK_LEFT: MoveLeft(); return TRUE;
    case VK_UP: MoveUp(); return TRUE;
    case VK_DOWN: MoveDown(); return TRUE;
    case VK_DELETE: ClearCurrentCell(); return TRUE;
    case VK_F2:
        if (!IsCellReadOnly(m_nCurRow, m_nCurCol))
        {
            StartEditor(m_nCurRow, m_nCurCol);
            return TRUE;
        }
        // A read-only cell: its own content is stored again (a number reformatted).
        Beep();
        StartEditor(m_nCurRow, m_nCurCol);
        CommitEdit();
        return FALSE;
    default: return TRUE;
    }
}

BOOL CWizGrid::OnChar(unsigned ch)
{
    // Only printable codes that fit one byte can start an edit; control characters and 0x7F
    // cannot.
    if (ch < 0x20 || ch == 0x7F || ch > 0xFF || m_nCurRow < 0 || m_nCurCol < 0)
        return FALSE;
    if (IsCellReadOnly(m_nCurRow, m_nCurCol))
    {
        Beep();
        return FALSE;
    }
    const int type = GetColumn(m_nCurCol).m_nType;
    const bool digit = ch >= '0' && ch <= '9';
    switch (type)
    {
    case WIZ_COL_DATE:
    case WIZ_COL_TIME:
        // A date or time part can start only with a digit; other characters are taken without
        // effect.
        if (digit)
            StartEditor(m_nCurRow, m_nCurCol, static_cast<char>(ch));
        return TRUE;
    case WIZ_COL_ROW_NUMBER:
    case WIZ_COL_YES_NO:
    case WIZ_COL_LIST: return TRUE;
    default: StartEditor(m_nCurRow, m_nCurCol, static_cast<char>(ch)); return TRUE;
    }
}

BOOL CWizGrid::OnLButtonDown(int row, int col)
{
    if (row < 0 || row >= m_nRows || !IsDataColumn(col))
        return FALSE;
    if (m_bEditorActive && !StoreEditorContent())
        return TRUE; // a refused content keeps its editor open
    SelectCell(row, col);
    return TRUE;
}

BOOL CWizGrid::OnLButtonDblClk(int row, int col)
{
    if (row < 0 || row >= m_nRows || !IsDataColumn(col))
        return FALSE;
    // An open editor's content is stored first (a refused content keeps its editor).
    if (m_bEditorActive && !StoreEditorContent())
        return TRUE;
    // The hit cell becomes current and is the one edited, whichever cell was current before.
    if (row != m_nCurRow || col != m_nCurCol)
        SelectCell(row, col);
    if (IsCellReadOnly(row, col))
    {
        Beep();
        return FALSE;
    }
    // Reads the cell afresh, so a double click on the cell being edited reopens the editor on the
    // content just stored.
    StartEditor(row, col);
    return TRUE;
}

void CWizGrid::MoveDown()
{
    int row = m_nCurRow + 1;
    // Past the last row it either wraps to row 0 or stays and raises the flag. SelectCell runs in
    // both cases, so an open editor closes even when the row does not change.
    if (row >= m_nRows)
    {
        if (m_bWrapRows)
            row = 0;
        else
        {
            row = m_nCurRow;
            m_bPastLastRow = TRUE;
        }
    }
    SelectCell(row, m_nCurCol);
}

void CWizGrid::MoveUp()
{
    int row = m_nCurRow - 1;
    // With wrapping on, row 0 leads to the last row; otherwise the row stays and m_bPastFirstRow
    // is raised.
    if (row < 0)
    {
        if (m_bWrapRows)
            row = m_nRows - 1;
        else
        {
            row = m_nCurRow;
            m_bPastFirstRow = TRUE;
        }
    }
    SelectCell(row, m_nCurCol);
}

void CWizGrid::MoveRight()
{
    const int count = GetColumnCount();
    int col = m_nCurCol + 1;
    if (col >= count)
    {
        if (m_bWrapColumns)
            col = 0;
        else
        {
            col = m_nCurCol;
            m_bPastLastCol = TRUE;
        }
    }
    // Steps over row-number columns: with 3 columns, row numbers in column 0 and wrapping on, a
    // move from column 2 goes to 0 and on to 1. The guard ends the loop when there is no data
    // column at all.
    for (int guard = 0; guard < count && !IsDataColumn(col); ++guard)
        col = (col + 1) % count;
    SelectCell(m_nCurRow, col);
}

void CWizGrid::MoveLeft()
{
    const int count = GetColumnCount();
    int col = m_nCurCol - 1;
    if (col < 0)
    {
        if (m_bWrapColumns)
            col = count - 1;
        else
        {
            col = m_nCurCol;
            m_bPastFirstCol = TRUE;
        }
    }
    // Adding count before the modulo keeps the index from turning negative when the search passes
    // column 0.
    for (int guard = 0; guard < count && !IsDataColumn(col); ++guard)
        col = (col + count - 1) % count;
    SelectCell(m_nCurRow, col);
}

void CWizGrid::ClearCurrentCell()
{
    if (m_nCurRow < 0 || m_nCurCol < 0)
        return;
    const int row = m_nCurRow, col = m_nCurCol;
    const CWizGridCol& column = GetColumn(col);
    const int type = column.m_nType;
    // Yes/No and list cells cannot be emptied this way; they refuse with a beep, as read-only
    // cells do.
    if (IsCellReadOnly(row, col) || type == WIZ_COL_ROW_NUMBER || type == WIZ_COL_YES_NO || type == WIZ_COL_LIST)
    {
        Beep();
        return;
    }
    CWizGridCell& cell = Cell(row, col);
    if (!cell.text.IsEmpty())
        cell.changed = TRUE;
    // Must come before the checks below, since ValidateCellValue asks IsCellEmpty whether a bound
    // still counts.
    cell.text.Empty();
    if (column.m_bIsLowerBound || column.m_bIsUpperBound)
    {
        // An empty bound binds nothing: it and its partner lose the marks it
        // caused, and the value is checked again against the bound left.
        SetMarked(row, col, FALSE);
        const int partner = column.m_bIsLowerBound ? column.m_nUpperBoundCol : column.m_nLowerBoundCol;
        if (partner >= 0)
            SetMarked(row, partner,
                      !IsCellEmpty(row, partner) && IsOutsideColumnLimits(GetCellValue(row, partner), partner));
        const int V = column.m_nValueCol;
        if (V >= 0 && !IsCellEmpty(row, V))
        {
            const BOOL before = IsCellMarked(row, V);
            ValidateCellValue(row, V, GetCellValue(row, V));
            if (before != IsCellMarked(row, V))
                m_bRedrawNeeded = TRUE;
        }
    }
    SelectCell(row, col);
}

// --- Row operations --------------------------------------------------------

void CWizGrid::SwapCellContents(int rowA, int rowB)
{
    for (int c = 0; c < GetColumnCount(); ++c)
    {
        // Row numbers stay in place, so the content changes rows and the numbering does not.
        if (!IsDataColumn(c))
            continue;
        CWizGridCell& a = Cell(rowA, c);
        CWizGridCell& b = Cell(rowB, c);
        std::swap(a.changed, b.changed);
        std::swap(a.readOnly, b.readOnly);
        std::swap(a.marked, b.marked);
        std::swap(a.hasTextColor, b.hasTextColor);
        std::swap(a.hasBackColor, b.hasBackColor);
        std::swap(a.value, b.value);
        std::swap(a.dateTime, b.dateTime);
        std::swap(a.text, b.text);
    }
}

void CWizGrid::CopyCellContents(int from, int to)
{
    for (int c = 0; c < GetColumnCount(); ++c)
    {
        if (!IsDataColumn(c))
            continue;
        const CWizGridCell& a = Cell(from, c);
        CWizGridCell& b = Cell(to, c);
        b.changed = a.changed;
        b.readOnly = a.readOnly;
        b.marked = a.marked;
        b.hasTextColor = a.hasTextColor;
        b.hasBackColor = a.hasBackColor;
        b.value = a.value;
        b.dateTime = a.dateTime;
        b.text = a.text;
    }
}

BOOL CWizGrid::SwapRowDown(int row, BOOL moveSelection)
{
    // The last row has nothing below it to swap with and is refused like an index out of range.
    if (row < 0 || row >= m_nRows - 1)
        return FALSE;
    SwapCellContents(row, row + 1);
    // Keeps the selection on the content that moved down.
    if (moveSelection)
        m_nCurRow = row + 1;
    return TRUE;
}

BOOL CWizGrid::SwapRowUp(int row, BOOL moveSelection)
{
    if (row <= 0 || row >= m_nRows)
        return FALSE;
    SwapCellContents(row, row - 1);
    if (moveSelection)
        m_nCurRow = row - 1;
    return TRUE;
}

BOOL CWizGrid::DeleteRow(int row)
{
    // An empty row is refused, and no other row moves up.
    if (row < 0 || row >= m_nRows || IsRowEmpty(row))
        return FALSE;
    // Works downwards so that each row is read before it is overwritten: with 4 rows, deleting row
    // 1 copies row 2 to 1 and then row 3 to 2. The changed flags travel with the content.
    for (int r = row; r + 1 < m_nRows; ++r)
        CopyCellContents(r + 1, r);
    // The number of rows does not shrink. After the copying the last row still holds its old
    // content and is emptied here; when the last row is the one deleted, this step is the whole
    // work.
    const int last = m_nRows - 1;
    for (int c = 0; c < GetColumnCount(); ++c)
    {
        if (!IsDataColumn(c))
            continue;
        CWizGridCell& cell = Cell(last, c);
        if (!cell.text.IsEmpty())
            cell.changed = TRUE;
        cell.text.Empty();
    }
    return TRUE;
}
