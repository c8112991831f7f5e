// One open worksheet file behind the worksheet front end. The binary readers
// (excel2WksIO .. excel5WksIO) hold the sheet's records in memory, index them
// by row and find cells; an edit table of new cell records lies over the file
// records until the sheet is saved. Rows and columns are zero-based.
//
// Cell flags answered by the value queries: low three bits the horizontal
// alignment, 0x10 locked cell of a protected sheet, 0x20 formula, 0x40 text,
// 0x80 number, 0x100 date format, 0x200 time format. 0 for a missing cell.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace WksFlags
{
enum : int
{
    AlignMask = 0x07,
    Locked = 0x10,
    Formula = 0x20,
    Text = 0x40,
    Number = 0x80,
    Date = 0x100,
    Time = 0x200,
    // A spreadsheet error value ("#DIV/0!"): neither number nor text; its
    // text is the error's.
    Error = 0x400,
};
}

// TRUE when the text's first 3 characters, trailing white space removed,
// are empty: the blank cell of the table and case readers.
BOOL IsTextStartEmpty(std::string_view text);

// The value of a missing number.
constexpr double WKS_NO_NUMBER = 1e30;

class TWksIOInnards
{
public:
    static constexpr size_t NPOS = static_cast<size_t>(-1);

    virtual ~TWksIOInnards();

    TWksIOInnards(const TWksIOInnards&) = delete;
    TWksIOInnards& operator=(const TWksIOInnards&) = delete;

    // Reloads the reader for another sheet of the same workbook (BIFF5 and
    // automation); the base does nothing.
    virtual void SelectSheet(const CString& sheet);
    virtual void InitColumnWidths();
    virtual void BeginRead() = 0;
    virtual void ReadAllRecords() = 0;

    virtual int GetNumber(int row, int column, double& value) = 0;
    // GetNumber for `count` cells of one row at once: values[i] and flags[i]
    // for columns[i] (the columns ascending for the readers that walk the
    // row; the base asks cell by cell).
    virtual void GetRowNumbers(int row, const int* columns, int count, double* values, int* flags);
    // Display text formatted by the cell's number format (width = the column
    // width when `useColumnWidth`, else the buffer size).
    virtual int GetCellText(int row, int column, char* buffer, int size, BOOL useColumnWidth) = 0;
    // Entry text. Label mode -2: alignment prefix; -3: bare text; any other:
    // a ' before a text that looks like a number.
    virtual int FormatCellText(int row, int column, char* buffer, int size, int labelMode) = 0;
    // The bare text (label mode -3) of a text cell without copying it, where
    // the reader holds the cell's text: TRUE with `text` viewing it up to its
    // first NUL (valid until another sheet is selected) and `flags` as the
    // value queries answer them; FALSE for every other cell, and for readers
    // that hold no such text (the base).
    virtual BOOL GetTextView(int row, int column, std::string_view& text, int& flags);
    // TRUE when the bare text's first 3 characters, trailing white space
    // removed, are empty (the blank test of the table readers).
    virtual BOOL IsCellStartEmpty(int row, int column);

    // Writes go to the edit table; alignment -1 keeps the cell's format.
    // FALSE when the reader cannot hold the value (a text too long).
    virtual BOOL PutLabel(int row, int column, LPCTSTR text, int alignment) = 0;
    virtual BOOL PutNumber(int row, int column, double value, int alignment) = 0;
    virtual void SetCellFormat(int row, int column, int alignment) = 0;
    virtual BOOL Save(LPCTSTR path) = 0;
    virtual void DiscardEdits();

    virtual void GetActiveCell(int& row, int& column) = 0;
    virtual void SetActiveCell(int row, int column) = 0;
    virtual int GetColumnWidth(int column);
    virtual void SetColumnWidth(int column, int width);
    virtual BOOL HasFormula(int row, int column) = 0;
    virtual CString GetFormula(int row, int column) = 0;
    virtual BOOL CanSave() const { return TRUE; }
    // TRUE when the cell's text had characters without a single byte (they
    // read as '?'); only readers of Unicode workbooks can answer TRUE.
    virtual BOOL IsTextLossy(int row, int column) { return FALSE; }
    // The selected sheet's name as the workbook spells it (a sheet is found
    // without regard to case); empty for readers of one-sheet files.
    virtual CString SelectedSheetName() const { return CString(); }

    BOOL Failed() const { return m_bFailed; }
    // Why the reader failed, without the file name ("" when it did not).
    const CString& GetErrorText() const { return m_strError; }
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nColumns; }
    int GetColumnStart(int column) const;
    BOOL FileHasFormulas() const { return m_bHasFormulas; }
    BOOL IsModified() const { return !m_edits.empty(); }
    BOOL IsProtected() const { return m_bProtected; }
    // TRUE when the workbook counts its serial days from 1904 (DATEMODE).
    BOOL IsDate1904() const { return m_bDate1904; }
    const CString& GetPath() const { return m_strPath; }
    // Puts the record cursor on the first record and one record on.
    virtual void RewindCursor();

protected:
    explicit TWksIOInnards(LPCTSTR path);

    BOOL Fail(LPCTSTR reason);

    CString m_strPath;
    CString m_strError;
    BOOL m_bFailed = FALSE;

    int m_nRows = 0;     // current row count (grows with edits)
    int m_nColumns = 0;  // current column count
    int m_nFileRows = 0; // as read from the file
    int m_nFileColumns = 0;
    BOOL m_bHasFormulas = FALSE;
    BOOL m_bProtected = FALSE;
    BOOL m_bDate1904 = FALSE;

    std::vector<int> m_widths;       // column widths in characters
    std::vector<int> m_columnStarts; // sum of the widths before each column
    std::vector<size_t> m_rowIndex;  // first cell record of each file row (or of the next row with cells)

    // Edited cells: per row, by column, a complete cell record (a formula with
    // a text result carries its STRING record after it).
    std::vector<std::map<int, std::vector<unsigned char>>> m_edits;
};
