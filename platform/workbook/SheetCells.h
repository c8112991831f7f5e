// One sheet of a workbook, fully read: its cells in row-major order, its used
// area and its column widths.
#pragma once

#include "platform/workbook/WorkbookCell.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CSheetCells
{
public:
    CSheetCells(const CString& workbookPath, const CString& name);

    const CString& GetName() const { return m_strName; }
    const CString& GetWorkbookPath() const { return m_strWorkbookPath; }

    // Cells in row-major order; blank cells that only carry a format are kept
    // with the type Empty, as they count for the used area.
    const std::vector<CWorkbookCell>& GetCells() const { return m_cells; }
    // The cell at (row, column), zero-based; nullptr when the file has none there.
    const CWorkbookCell* GetCell(int row, int column) const;
    // The cells of a row, by column: [first, last), empty when it has none.
    void GetRowCells(int row, const CWorkbookCell*& first, const CWorkbookCell*& last) const;

    // Used area: the smallest rectangle holding every cell of the file
    // (including formatted blanks); -1 for all four on a sheet without cells.
    int GetFirstRow() const { return m_nFirstRow; }
    int GetLastRow() const { return m_nLastRow; }
    int GetFirstColumn() const { return m_nFirstColumn; }
    int GetLastColumn() const { return m_nLastColumn; }
    // Rows and columns counted from A1 to the last used cell (the last used
    // cell's one-based row and column); 0 for a sheet without cells.
    int GetRowCount() const { return m_nLastRow + 1; }
    int GetColumnCount() const { return m_nLastColumn + 1; }
    // The area the file declares (dimension record or element), zero-based and
    // inclusive; FALSE when it declares none or an empty one.
    BOOL GetDeclaredArea(int& firstRow, int& firstColumn, int& lastRow, int& lastColumn) const;

    // Column width in characters as the file stores it (the character count
    // plus the cell padding, so the usual default 8.43 is stored as 9.140625).
    double GetColumnWidth(int column) const;
    // The width as the spreadsheet shows it in its column-width box (8.43 for
    // the default), computed for the usual 7-pixel digit width.
    double GetDisplayColumnWidth(int column) const;
    BOOL IsColumnHidden(int column) const;
    double GetDefaultColumnWidth() const { return m_dDefaultWidth; }

    // The formula text without the leading '=' when the file keeps it (.xlsx);
    // empty for binary workbooks, for the followers of a shared formula and
    // for cells without a formula.
    CString GetFormula(int row, int column) const;

    // Strict read of a key: the text of a text cell, or the general text of a
    // number. FALSE with a message naming workbook, sheet and cell when the text
    // has characters without a Windows-1252 byte (or the cell holds an error).
    // An absent or empty cell gives TRUE and an empty text.
    BOOL GetKeyText(int row, int column, CString& text, CString& message) const;

    // Building, used by the readers.
    void AddCell(CWorkbookCell&& cell)
    {
        if (!m_cells.empty() && (m_cells.back().m_nRow > cell.m_nRow ||
                                 (m_cells.back().m_nRow == cell.m_nRow && m_cells.back().m_nColumn >= cell.m_nColumn)))
            m_bSorted = false;
        m_cells.push_back(std::move(cell));
        m_rowStart.clear(); // the row index is rebuilt by Finish
    }
    void ReserveCells(size_t count) { m_cells.reserve(count); }
    void SetFormula(int row, int column, CString&& text);
    void SetColumnWidth(int firstColumn, int lastColumn, double width, bool hidden);
    void SetDefaultColumnWidth(double width) { m_dDefaultWidth = width; }
    void SetDeclaredArea(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Sorts the cells (a later cell at the same place replaces an earlier one)
    // and computes the used area. Called once when the sheet is complete.
    void Finish();

private:
    struct ColumnRange
    {
        int first;
        int last;
        double width;
        bool hidden;
    };
    const ColumnRange* FindColumn(int column) const;

    CString m_strWorkbookPath;
    CString m_strName;
    std::vector<CWorkbookCell> m_cells;
    // Index of the first cell of each row from m_nFirstRow (one more entry
    // than rows: the end); built by Finish for sheets whose rows are not too
    // sparse, so that a cell look-up searches one row only. Empty otherwise.
    std::vector<uint32_t> m_rowStart;
    std::unordered_map<int64_t, CString> m_formulas; // by row * 16384 + column
    std::vector<ColumnRange> m_columns;              // columns with their own width; a later range wins
    double m_dDefaultWidth = 9.140625;
    int m_nFirstRow = -1;
    int m_nLastRow = -1;
    int m_nFirstColumn = -1;
    int m_nLastColumn = -1;
    int m_nDeclared[4] = {-1, -1, -1, -1};
    bool m_bSorted = true;
};

// "B7" for row 6, column 1 (zero-based).
CString WorkbookCellName(int row, int column);
// Parses "B7" (or "$B$7") into zero-based row and column; FALSE when malformed
// or outside 1048576 rows and 16384 columns.
BOOL ParseWorkbookCellName(const char* text, int& row, int& column);
BOOL ParseWorkbookCellName(std::string_view text, int& row, int& column);
