// The data grid of the wizards, the data assistants, the bound editors and
// the submodel calculator, without a window: columns with their types,
// cells, the current cell, the in-place editor's state, and every rule of
// editing, checking, totals, keys and row operations. Its owner (a widget or
// a test) passes keys, characters, clicks and editor messages in, reads the
// cells and the edge flags back, and pages its records from those flags.
//
// Column types:
//   0 row number (never selected or edited)   5 time (time entry)
//   1 number (edit box)                       6 yes/no ("Yes" before "No")
//   2 currency amount (edit box)              7 text with suggestions (editable list)
//   3 text (edit box)                         8 choice from a list
//   4 date (date entry)
//
// A number outside its column's own limits is refused with a message naming
// the allowed range, and the cell keeps its old value. Linked bounds (a lower
// and an upper bound column and the value column between them) only mark
// the cells that break them, so that they can be corrected one after another.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "util/grid/DateTimeEntry.h"

#include <memory>
#include <vector>

enum WizGridColumnType
{
    WIZ_COL_ROW_NUMBER = 0,
    WIZ_COL_NUMBER = 1,
    WIZ_COL_CURRENCY = 2,
    WIZ_COL_TEXT = 3,
    WIZ_COL_DATE = 4,
    WIZ_COL_TIME = 5,
    WIZ_COL_YES_NO = 6,
    WIZ_COL_COMBO = 7,
    WIZ_COL_LIST = 8,
};

// Text alignments (the drawing's TA_ values).
constexpr int WIZ_ALIGN_LEFT = 0;
constexpr int WIZ_ALIGN_RIGHT = 2;
constexpr int WIZ_ALIGN_CENTER = 6;

// The messages the in-place editors send the grid.
constexpr UINT WIZ_EDIT_CANCEL = 32769;
constexpr UINT WIZ_EDIT_COMMIT = 32770;
constexpr UINT WIZ_EDIT_COMMIT_TAB = 32771; // date and time: the next part instead
constexpr UINT WIZ_EDIT_COMMIT_DOWN = 32772;
constexpr UINT WIZ_EDIT_COMMIT_UP = 32773;

// 1e30 marks a total check that is not set.
constexpr double WIZ_UNSET = 1e30;

class CWizGridCol
{
public:
    CWizGridCol(const CString& header, int type, int widthChars, BOOL showTotal = FALSE, BOOL option2 = FALSE);
    CWizGridCol(const std::vector<CString>& headerLines, int type, int widthChars, BOOL showTotal = FALSE,
                BOOL option2 = FALSE);
    // The header from a string resource.
    static CWizGridCol FromResource(UINT nHeaderId, int type, int widthChars, BOOL showTotal = FALSE,
                                    BOOL option2 = FALSE);

    void SetDecimals(int decimals, BOOL rebuildFormat = TRUE);
    void SetLimits(BOOL hasMin, double minimum, BOOL hasMax, double maximum);

    std::vector<CString> m_listEntries; // choices of types 6, 7 and 8
    int m_nHeaderWidth = 0, m_nHeaderLineHeight = 0, m_nColumnWidth = 0, m_nCellHeight = 0; // pixels, set by the widget
    int m_nType = WIZ_COL_TEXT;
    int m_nWidthChars = 10;
    int m_nLowerBoundCol = -1, m_nUpperBoundCol = -1, m_nValueCol = -1;
    int m_nDecimals = 0;
    int m_nHeaderAlign = WIZ_ALIGN_CENTER, m_nCellAlign = WIZ_ALIGN_LEFT, m_nFooterAlign = WIZ_ALIGN_LEFT;
    BOOL m_bShowTotal = FALSE;
    BOOL m_bFixedTotalSet = FALSE;
    BOOL m_bHighlightEmpty = FALSE;
    BOOL m_bOption2 = FALSE;
    BOOL m_bRowNumberCol = FALSE;
    BOOL m_bSortedList = TRUE;
    BOOL m_bHasMin = FALSE, m_bHasMax = FALSE;
    BOOL m_bIsLowerBound = FALSE, m_bIsUpperBound = FALSE;
    double m_dMin = 0, m_dMax = 0;
    double m_dFixedTotal = 0, m_dBaseTotal = 0;
    double m_dTarget = WIZ_UNSET, m_dLowerCheck = WIZ_UNSET, m_dUpperCheck = WIZ_UNSET, m_dTolerance = WIZ_UNSET;
    CString m_strNumberFormat;
    CString m_strTotalText, m_strFixedTotalText;
    std::vector<CString> m_headerLines;

private:
    void Init(int type, int widthChars, BOOL showTotal, BOOL option2);
};

struct CWizGridCell
{
    BOOL changed = FALSE;
    BOOL readOnly = FALSE;
    BOOL marked = FALSE;
    bool hasTextColor = false;
    bool hasBackColor = false;
    double value = 0;
    COLORREF textColor = 0;
    COLORREF backColor = 0;
    CString text;      // what is shown
    CString savedText; // as last stored by the owner
    COleDateTime dateTime;
};

enum class WizEditorKind
{
    None,
    EditBox,  // types 1, 2, 3
    Date,     // type 4
    Time,     // type 5
    DropList, // types 6, 8
    Combo,    // type 7
};

// The number formatting of the cells: grouped digits with the column's decimals.
CString FormatNumberText(double value, int decimals);
// The shortest text of a number (up to 16 significant digits, no trailing zeros).
CString FormatShortestNumber(double value);

class CWizGrid
{
public:
    CWizGrid();
    virtual ~CWizGrid();
    CWizGrid(const CWizGrid&) = delete;
    CWizGrid& operator=(const CWizGrid&) = delete;

    // Columns from DefineColumns, the page's cells, row tracking on, cell (0, 0) current.
    virtual BOOL InitGrid(int rows);
    // Subclasses add their columns here.
    virtual void DefineColumns() {}

    int AddColumn(const CWizGridCol& column);
    CWizGridCol& GetColumn(int column);
    const CWizGridCol& GetColumn(int column) const;
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    int GetRowCount() const { return m_nRows; }
    // Frees the cells and allocates the page again; cells come back empty.
    void SetRowCount(int rows);
    void AddColumnListEntry(int column, const CString& text);
    void ClearColumnList(int column);
    void SetColumnFixedTotal(int column, double value);
    double GetColumnFixedTotal(int column) const;

    // Configuration, set by subclasses before use.
    BOOL m_bWrapRows = FALSE;
    BOOL m_bWrapColumns = TRUE;
    BOOL m_bShowFooter = FALSE;
    BOOL m_bShowHeaders = TRUE;
    BOOL m_bTrackRowChanges = FALSE;
    BOOL m_bWholeRowSelection = FALSE;
    BOOL m_bPostEnterAfterCommit = FALSE;

    // Cells (row = page row).
    void SetCellText(int row, int col, const CString& text);
    void SetCellTextAndLock(int row, int col, const CString& text, BOOL readOnly);
    void SetCellValue(int row, int col, double value);
    void SetCellValueAndLock(int row, int col, double value, BOOL readOnly);
    void SetCellYesNo(int row, int col, BOOL yes);
    void SetCellYesNoValue(int row, int col, BOOL yes, BOOL readOnly);
    void SetCellDateTime(int row, int col, const COleDateTime& value);
    void SetCellDateTimeAndLock(int row, int col, const COleDateTime& value, BOOL readOnly);
    void SetCellReadOnly(int row, int col, BOOL flag) { Cell(row, col).readOnly = flag; }
    void SetCellMark(int row, int col, BOOL flag) { Cell(row, col).marked = flag; }
    void SetCellTextColor(int row, int col, COLORREF colour);
    void SetCellBackColor(int row, int col, COLORREF colour);
    void AcceptCellText(int row, int col);
    void ClearCell(int row, int col);
    void ClearCells();

    const CWizGridCell& GetCell(int row, int col) const;
    const CString& GetCellText(int row, int col) const { return GetCell(row, col).text; }
    const CString& GetCellSavedText(int row, int col) const { return GetCell(row, col).savedText; }
    double GetCellValue(int row, int col) const { return GetCell(row, col).value; }
    const COleDateTime& GetCellDateTime(int row, int col) const { return GetCell(row, col).dateTime; }
    BOOL IsCellEmpty(int row, int col) const { return GetCell(row, col).text.IsEmpty(); }
    BOOL IsCellModified(int row, int col) const { return GetCell(row, col).changed; }
    BOOL IsCellMarked(int row, int col) const { return GetCell(row, col).marked; }
    BOOL IsCellReadOnly(int row, int col) const { return GetCell(row, col).readOnly; }
    BOOL IsCellYes(int row, int col) const;
    BOOL IsRowEmpty(int row) const;
    BOOL IsRowChanged(int row) const;
    BOOL RowHasReadOnlyCell(int row) const;
    BOOL IsAnyRowChanged() const;
    BOOL IsAnyCellReadOnly() const;
    BOOL IsAnyCellMarked() const;

    // Totals of the footer.
    BOOL HasColumnTotal(int column) const;
    // The total's text: the fixed total text, else the fixed total, else base total plus the filled cells.
    CString GetColumnTotalText(int column) const;
    // The total breaks its checks (drawn highlighted).
    BOOL IsColumnTotalHighlighted(int column) const;

    // Current cell and editor.
    int GetCurrentRow() const { return m_nCurRow; }
    int GetCurrentColumn() const { return m_nCurCol; }
    BOOL IsEditorActive() const { return m_bEditorActive; }
    WizEditorKind GetEditorKind() const { return m_bEditorActive ? m_editorKind : WizEditorKind::None; }
    // The edit box's or editable list's text; the typed text of an editor.
    const CString& GetEditorText() const { return m_strEditorText; }
    void SetEditorText(const CString& text) { m_strEditorText = text; }
    // Text limit of the edit box (0 = none).
    int GetEditorTextLimit() const { return m_nEditorLimit; }
    // The entries a list editor shows, in their order, and the selected one (-1 none).
    const std::vector<CString>& GetEditorList() const { return m_editorList; }
    int GetEditorListSelection() const { return m_nEditorListSel; }
    void SetEditorListSelection(int index);
    CDateEntry& GetDateEntry() { return m_dateEntry; }
    CTimeEntry& GetTimeEntry() { return m_timeEntry; }

    // Edge flags: set by a move that would leave the page, cleared at every key and editor message.
    BOOL IsPastLastRow() const { return m_bPastLastRow; }
    BOOL IsPastFirstRow() const { return m_bPastFirstRow; }
    BOOL IsPastLastColumn() const { return m_bPastLastCol; }
    BOOL IsPastFirstColumn() const { return m_bPastFirstCol; }
    // The owner has handled the move past the edge.
    void ClearEdgeFlags();
    // The owner's part after a commit: redraw everything, post an Enter key.
    BOOL IsRedrawNeeded() const { return m_bRedrawNeeded; }
    BOOL TakePostEnter();

    // Input forwarded by the owner.
    BOOL OnEditorMessage(UINT id);
    BOOL OnKeyDown(unsigned key, BOOL shift = FALSE);
    BOOL OnChar(unsigned ch);
    BOOL OnLButtonDown(int row, int col);
    BOOL OnLButtonDblClk(int row, int col);

    void SelectCell(int row, int col);
    void StartEditor(int row, int col, char startChar = 0);
    void CancelEdit();
    // Stores the editor's content in the current cell; FALSE (editor kept
    // open) when the content is refused.
    BOOL CommitEdit();
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    void ClearCurrentCell();

    // Storing typed content; FALSE when refused (the cell unchanged).
    BOOL CommitText(int row, int col, const CString& text);
    void CommitDateTime(int row, int col, const COleDateTime& value, const CString& text);
    void SetCellNumber(int row, int col, double value);
    void SetCellTextChecked(int row, int col, const CString& text);
    void ValidateCellValue(int row, int col, double value);
    BOOL IsOutsideColumnLimits(double value, int col) const;
    // The message refusing a value outside a column's own limits.
    CString GetLimitMessage(double value, int col) const;

    BOOL SwapRowDown(int row, BOOL moveSelection);
    BOOL SwapRowUp(int row, BOOL moveSelection);
    BOOL DeleteRow(int row);

protected:
    CWizGridCell& Cell(int row, int col);
    BOOL IsDataColumn(int col) const;
    void Beep();
    void SetMarked(int row, int col, BOOL mark);
    double ParseNumberText(const CString& text, int type) const;
    BOOL StoreEditorContent();
    void SwapCellContents(int rowA, int rowB);
    void CopyCellContents(int from, int to);

private:
    std::vector<CWizGridCol> m_columns;
    std::vector<CWizGridCell> m_cells;
    int m_nRows = 1;
    int m_nCurRow = -1, m_nCurCol = -1;
    BOOL m_bPastLastRow = FALSE, m_bPastFirstRow = FALSE, m_bPastLastCol = FALSE, m_bPastFirstCol = FALSE;
    BOOL m_bRedrawNeeded = FALSE;
    BOOL m_bPostEnter = FALSE;
    BOOL m_bEditorActive = FALSE;
    WizEditorKind m_editorKind = WizEditorKind::None;
    CString m_strEditorText;
    int m_nEditorLimit = 0;
    std::vector<CString> m_editorList;
    int m_nEditorListSel = -1;
    CDateEntry m_dateEntry;
    CTimeEntry m_timeEntry;
};
