// A worksheet table of one sheet read as the sheet's own cells: the rows and
// columns that the typed read of a model table (CQuorIoTable from one
// worksheet part) delivers, with the same warnings, refusals and status, but
// no cell objects made. Each cell is read from the sheet when it is asked
// for and answers as the typed read's cell would (null or not, its type, its
// number, date or text). The workbook stays open, outside the file cache, as
// long as the object lives.
#pragma once

#include "tables/ColumnArray.h"
#include "tables/IOOptions.h"
#include "tables/WksTbl.h"

#include <memory>
#include <vector>

class COleDateTime;

class CWksSheetTable
{
public:
    CWksSheetTable();
    ~CWksSheetTable();
    CWksSheetTable(const CWksSheetTable&) = delete;
    CWksSheetTable& operator=(const CWksSheetTable&) = delete;

    // Whether a table of these sources can be read this way with the result
    // of the typed read: one worksheet part, the worksheet reads going
    // through CWksTbl, and the workbook not the one the file cache holds
    // (whose cells may be edits not yet saved).
    static bool CanRead(const CStringArray& paths, const CStringArray& sheets);

    // Reads the sheet's table with every row and column, as the typed read
    // with the key column `keyField` and the row and column selections "*";
    // the typed read's status (0 read, 1 not opened, 2 a row refused, 21 a
    // key cell of another kind than its column).
    // `openedAhead`: the workbook as OpenAhead opened it, taken when the
    // file has not changed since.
    int Read(const CString& path, const CString& sheet, const CString& keyField,
             std::unique_ptr<WksFile> openedAhead = nullptr);
    // Opens (and reads) the workbook of a sheet as Read would open it, for
    // a Read to come; it touches nothing but the file, so it may run on a
    // thread of its own.
    static std::unique_ptr<WksFile> OpenAhead(const CString& path, const CString& sheet);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return m_dataColumns.GetSize(); }
    const CColumn& GetColumn(int column) const { return *m_dataColumns.GetAt(column); }
    int FindColumn(const CString& name) const { return m_dataColumns.FindName(name); }
    int FindKeyColumn(const CString& name) const { return m_keyColumns.FindName(name); }
    const CColumn& GetKeyColumn(int column) const { return *m_keyColumns.GetAt(column); }

    // The cell of a row and a data column (a key column with `key`), as the
    // typed read holds it; the last cell read is kept, with its text.
    const WksTypedCell& Cell(int row, int column, bool key = false) const;
    // A text cell's text (as its typed cell's value text); valid until
    // another cell is read.
    const char* String(int row, int column, bool key = false) const;
    // The cell's text as the typed cell formats it.
    CString Text(int row, int column, bool key = false) const;
    // A date or time cell's value as the typed cell holds it.
    COleDateTime DateTime(int row, int column, bool key = false) const;

private:
    const CColumn& ColumnOf(int column, bool key) const { return key ? GetKeyColumn(column) : GetColumn(column); }

    CIOOptions m_options;
    std::unique_ptr<CWksTbl> m_reader;
    CColumnArray m_keyColumns, m_dataColumns;
    std::vector<int> m_rows; // the sheet row of each table row
    WksTypedRows m_typed;    // the rows' data cells, as the read took them
    bool m_held = false;     // m_typed holds every data cell
    mutable WksTypedCell m_cell;
    mutable int m_cellRow = -1, m_cellColumn = -1;
    mutable bool m_cellKey = false;
    mutable char m_text[256] = {};
};
