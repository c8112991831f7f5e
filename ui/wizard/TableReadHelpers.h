// What every reader of the wizard does with a cell of an opened table: a
// value stored only when the cell is not empty, present, with the
// from-formula flag exactly when the cell holds a formula; columns found by
// exact name, the later of two equal names winning.
#pragma once

#include "tables/QuorIoTable.h"
#include "ui/wizard/CodeTextRecords.h"

namespace wizardread
{
inline void LoadText(CNullableText& field, const CQuorIoTable& table, int nRow, int nColumn)
{
    if (nColumn < 0 || table.IsNull(nRow, nColumn))
        return;
    CString text;
    table.GetText(text, nRow, nColumn);
    LoadNullable(field, text, table.IsFormula(nRow, nColumn));
}

inline void LoadDouble(CNullableDouble& field, const CQuorIoTable& table, int nRow, int nColumn)
{
    if (nColumn < 0 || table.IsNull(nRow, nColumn))
        return;
    LoadNullable(field, table.GetDouble(nRow, nColumn), table.IsFormula(nRow, nColumn));
}

inline void LoadInt(CNullableInt& field, const CQuorIoTable& table, int nRow, int nColumn)
{
    if (nColumn < 0 || table.IsNull(nRow, nColumn))
        return;
    LoadNullable(field, table.GetLong(nRow, nColumn), table.IsFormula(nRow, nColumn));
}

// Index of the last data column of that exact name, or -1.
inline int ColumnIndex(const CQuorIoTable& table, const char* pszName)
{
    int found = -1;
    for (int c = 0; c < table.GetColumnCount(); ++c)
    {
        if (CString(table.GetColumnName(c)) == pszName)
            found = c;
    }
    return found;
}

// The text of a cell, empty when the column is absent or the cell empty.
inline CString CellText(const CQuorIoTable& table, int nRow, int nColumn)
{
    CString text;
    if (nColumn >= 0 && !table.IsNull(nRow, nColumn))
        table.GetText(text, nRow, nColumn);
    return text;
}

// The row's code: the ROWNAMES cell, present with its formula flag; the
// loaded code is the code as read (empty for an empty cell).
template <class Record>
CString LoadCode(Record& record, const CQuorIoTable& table, int nRow, int nRowNames)
{
    LoadText(record.m_code, table, nRow, nRowNames);
    return record.m_code.IsNull() ? CString() : record.m_code.GetText();
}
} // namespace wizardread
