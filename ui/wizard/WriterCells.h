// The cells a writer sends for a value of a record: an unchanged value is a
// blank marker that leaves the sheet cell as it is; a changed value is its
// number or text, or, when the planner emptied it, an empty present text
// cell, which the workbook table clears.
#pragma once

#include "platform/afx/StringArray.h"
#include "tables/IoRowArray.h"
#include "util/NullableValue.h"

namespace wizardwrite
{
inline void AppendValueCell(CIoRowArray& rows, int nRow, const CNullableDouble& value)
{
    if (!value.IsChanged())
        rows.AppendEmptyCell(nRow);
    else if (value.IsNull())
        rows.AppendStringCell(nRow, CString(), FALSE);
    else
        rows.AppendDoubleCell(nRow, value.GetValue(), FALSE);
}

// A cell the writer must empty whatever the record holds.
inline void AppendClearedCell(CIoRowArray& rows, int nRow)
{
    rows.AppendStringCell(nRow, CString(), FALSE);
}

inline void AppendTextCell(CIoRowArray& rows, int nRow, const CNullableText& text)
{
    if (!text.IsChanged())
        rows.AppendEmptyCell(nRow);
    else
        rows.AppendStringCell(nRow, text.IsNull() ? CString() : text.GetText(), FALSE);
}

// The code cell: the new code when it changed, else a blank marker.
inline void AppendCodeCell(CIoRowArray& rows, int nRow, const CNullableText& code, const CString& strCode)
{
    if (code.IsChanged())
        rows.AppendStringCell(nRow, strCode, FALSE);
    else
        rows.AppendEmptyCell(nRow);
}

// One key-only row per name, in order (the rows to delete).
inline void AddNamedRows(CIoRowArray& rows, const CStringArray& names)
{
    rows.RemoveAll();
    for (int i = 0; i < names.GetSize(); ++i)
        rows.AddStringRow(names.GetAt(i), FALSE);
}
} // namespace wizardwrite
