/*
 * Fills the column and row arrays that tables are built from. The column adders differ in the
 * type, size and decimals they hand to AddTyped, which creates the column. A row is added first
 * and then filled through its index, one cell at a time, so the append calls must follow the
 * column order. Positions without a value take a placeholder, which keeps later cells in place.
 * The remaining functions test rows for null content and sort them by sheet row.
 */
#include "tables/ColumnArray.h"
#include "tables/IoRowArray.h"

#include <cstdlib>

// ---- CColumnArray -------------------------------------------------------------

int CColumnArray::AddTyped(const CString& strName, short nType, UINT nSize, short nDecimals)
{
    return Add(new CColumn(strName, nType, nSize, nDecimals, 1, 0));
}

int CColumnArray::AddBitColumn(const CString& s)
{
    return AddTyped(s, IOSQL_BIT, 1, 0);
}
int CColumnArray::AddDecimalColumn(const CString& s)
{
    // The default is size 16 with 5 decimals, the same as for a double column.
    return AddTyped(s, IOSQL_DECIMAL, 16, 5);
}
int CColumnArray::AddDecimalColumnSized(const CString& s, UINT n, short d)
{
    return AddTyped(s, IOSQL_DECIMAL, n, d);
}
int CColumnArray::AddDoubleColumn(const CString& s)
{
    return AddTyped(s, IOSQL_DOUBLE, 16, 5);
}
int CColumnArray::AddDoubleColumnSized(const CString& s, UINT n, short d)
{
    return AddTyped(s, IOSQL_DOUBLE, n, d);
}
int CColumnArray::AddIntegerColumn(const CString& s)
{
    return AddTyped(s, IOSQL_INTEGER, 10, 0);
}
int CColumnArray::AddIntegerColumnSized(const CString& s, UINT n)
{
    return AddTyped(s, IOSQL_INTEGER, n, 0);
}
int CColumnArray::AddSmallIntColumn(const CString& s)
{
    return AddTyped(s, IOSQL_SMALLINT, 10, 0);
}
int CColumnArray::AddSmallIntColumnSized(const CString& s, UINT n)
{
    return AddTyped(s, IOSQL_SMALLINT, n, 0);
}
int CColumnArray::AddCharColumn(const CString& s, UINT n)
{
    return AddTyped(s, IOSQL_CHAR, n, 0);
}
int CColumnArray::AddDateColumn(const CString& s)
{
    return AddTyped(s, IOSQL_DATE, 10, 0);
}
int CColumnArray::AddTimeColumn(const CString& s)
{
    return AddTyped(s, IOSQL_TIME, 8, 0);
}
int CColumnArray::AddTimeStampColumn(const CString& s)
{
    return AddTyped(s, IOSQL_TIMESTAMP, 19, 0);
}

// Empty slots are passed over. With a repeated name the first column wins, and -1 means no match.
int CColumnArray::FindName(const CString& strName) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) && GetAt(i)->columnName == strName)
            return i;
    return -1;
}

// ---- CIoRowArray --------------------------------------------------------------

namespace
{
// Being null, this cell counts as empty in AllNull; the flag lets code that writes rows back tell
// a filler from a real null value.
CIoCell* PlaceholderCell()
{
    auto* p = new CIoStrCell(CString(), TRUE, FALSE);
    p->cellFlags |= CellPlaceholder;
    return p;
}
} // namespace

// Defines the data and the key version of one typed append. Make is pasted as an expression into
// both bodies and uses their parameters value and bNull, so those names must stay, and each call
// creates a new cell.
#define QUOR_APPEND_CELL(Name, KeyName, ValueType, Make)                                                               \
    void CIoRowArray::Name(int nRow, ValueType value, BOOL bNull)                                                      \
    {                                                                                                                  \
        CIoRow* row = At(nRow);                                                                                        \
        row->AppendDataCell(Make);                                                                                     \
    }                                                                                                                  \
    void CIoRowArray::KeyName(int nRow, ValueType value, BOOL bNull)                                                   \
    {                                                                                                                  \
        CIoRow* row = At(nRow);                                                                                        \
        row->AppendKeyCell(Make);                                                                                      \
    }

QUOR_APPEND_CELL(AppendBitCell, AppendBitKeyCell, BYTE, new CIoBitCell(value, bNull, FALSE))
QUOR_APPEND_CELL(AppendLongCell, AppendLongKeyCell, LONG, new CIoLongCell(value, bNull, FALSE))
QUOR_APPEND_CELL(AppendDoubleCell, AppendDoubleKeyCell, double, new CIoDoubleCell(value, bNull, FALSE))
QUOR_APPEND_CELL(AppendStringCell, AppendStringKeyCell, const CString&, new CIoStrCell(value, bNull, FALSE))
QUOR_APPEND_CELL(AppendDateCell, AppendDateKeyCell, const COleDateTime&, new CIoDateCell(value, bNull, FALSE))
QUOR_APPEND_CELL(AppendTimeCell, AppendTimeKeyCell, const COleDateTime&, new CIoTimeCell(value, bNull, FALSE))
QUOR_APPEND_CELL(AppendTimeStampCell, AppendTimeStampKeyCell, const COleDateTime&,
                 new CIoTimeStampCell(value, bNull, FALSE))

#undef QUOR_APPEND_CELL

void CIoRowArray::AppendEmptyCell(int nRow)
{
    CIoRow* row = At(nRow);
    row->AppendDataCell(PlaceholderCell());
}

void CIoRowArray::AppendEmptyKeyCell(int nRow)
{
    CIoRow* row = At(nRow);
    row->AppendKeyCell(PlaceholderCell());
}

int CIoRowArray::AddStringRow(const CString& strKey, BOOL bNull)
{
    auto* row = new CIoRow();
    row->AppendKeyCell(new CIoStrCell(strKey, bNull, FALSE));
    return Add(row);
}

int CIoRowArray::AddSourceStringRow(const CString& strKey, int nSource, int nSheetRow, BOOL bNull)
{
    // The constructor takes the sheet row before the source, the reverse of this method's
    // parameters.
    auto* row = new CIoRow(nSheetRow, nSource);
    row->AppendKeyCell(new CIoStrCell(strKey, bNull, FALSE));
    return Add(row);
}

int CIoRowArray::AddRow(int nSheetRow)
{
    return Add(new CIoRow(nSheetRow));
}

int CIoRowArray::AddEmptyRow()
{
    return Add(new CIoRow());
}

void CIoRowArray::InsertEmptyRow(int nPosition)
{
    // A position equal to the size puts the row at the end: with 3 rows, 0 to 3 pass and 4 throws.
    // The test precedes the allocation, so a throw leaves no row behind.
    if (nPosition < 0 || nPosition > GetSize())
        AfxThrowInvalidArgException();
    InsertAt(nPosition, new CIoRow());
}

CIoCell* CIoRowArray::DataCell(int nRow, int nCell) const
{
    CIoRow* row = At(nRow);
    // A slot can be without a row; the exception stops a null pointer from being used below.
    if (!row)
        AfxThrowInvalidArgException();
    return row->dataCells.At(nCell);
}

CIoCell* CIoRowArray::KeyCell(int nRow, int nCell) const
{
    CIoRow* row = At(nRow);
    if (!row)
        AfxThrowInvalidArgException();
    return row->keyCells.At(nCell);
}

namespace
{
// A missing cell counts as null, and an array without cells gives TRUE.
BOOL AllNull(const CIoCellArray& cells)
{
    for (int i = 0; i < cells.GetSize(); ++i)
        if (cells.GetAt(i) && !cells.GetAt(i)->IsNull())
            return FALSE;
    return TRUE;
}

// qsort passes the addresses of the slots, and each slot holds a row pointer, hence the double
// indirection. A slot without a row counts as -2 and sorts ahead of rows numbered -1 or higher.
// The numbers are compared, not subtracted, because a difference could overflow.
int CompareSheetRows(const void* a, const void* b)
{
    const CIoRow* ra = *static_cast<const CIoRow* const*>(a);
    const CIoRow* rb = *static_cast<const CIoRow* const*>(b);
    int va = ra ? ra->rowSheetRow : -2;
    int vb = rb ? rb->rowSheetRow : -2;
    return va < vb ? -1 : (va > vb ? 1 : 0);
}
} // namespace

// Also TRUE for a slot without a row; the key cells are not looked at.
BOOL CIoRowArray::IsRowDataNull(int nRow) const
{
    CIoRow* row = At(nRow);
    return !row || AllNull(row->dataCells);
}

BOOL CIoRowArray::IsRowKeyNull(int nRow) const
{
    CIoRow* row = At(nRow);
    return !row || AllNull(row->keyCells);
}

// Reorders the row pointers in place, so an index taken before the call may mean another row
// afterwards. qsort promises no order among rows with equal sheet rows.
void SortRowsBySheetRow(CIoRowArray& rows)
{
    if (rows.GetSize() > 1)
        std::qsort(rows.GetData(), static_cast<size_t>(rows.GetSize()), sizeof(CIoRow*), CompareSheetRows);
}
