/*
 * Gives the case readers one view of a sheet, whether it comes from the worksheet front end or
 * from a grid in memory. The worksheet adapter passes each request on to the file it refers to and
 * keeps no copy. The memory grid stores rows of differing length and answers a position outside
 * them with an empty text or 1e30, so readers can walk the full column count on any row.
 */
#include "cases/CaseSheet.h"

#include "tables/worksheet/WksFile.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Reads the whole text as a number ("C" rules); false when it is not one.
bool ReadWholeNumber(const char* psz, double& d)
{
    if (!psz || !*psz)
        return false;
    char* end = nullptr;
    d = std::strtod(psz, &end);
    while (end && (*end == ' '))
        ++end;
    // Trailing blanks are accepted, other trailing characters are not: "12.5 " reads as 12.5,
    // while "12a" stays a text.
    return end && *end == '\0' && end != psz;
}
} // namespace

// Stops at the first cell that is not blank. A sheet without columns counts as empty in every row.
BOOL IsSheetRowEmpty(int nRow, const ICaseSheet& sheet)
{
    for (int c = 0; c < sheet.GetColumnCount(); ++c)
        if (!IsSheetCellStartEmpty(sheet.GetText(nRow, c)))
            return FALSE;
    return TRUE;
}

int CWksCaseSheet::GetRowCount() const
{
    return m_file.WksGetRowCount();
}

int CWksCaseSheet::GetColumnCount() const
{
    return m_file.WksGetColumnCount();
}

CString CWksCaseSheet::GetText(int nRow, int nColumn) const
{
    CString s;
    m_file.WksGetCellString(nRow, nColumn, s);
    return s;
}

double CWksCaseSheet::GetNumber(int nRow, int nColumn) const
{
    double d = 1e30;
    const int flags = m_file.WksGetCellNumber(nRow, nColumn, d);
    // The flag decides, not d itself: without it, whatever the call left in d is dropped.
    return (flags & WksFlags::Number) ? d : 1e30;
}

CMemoryCaseSheet::CMemoryCaseSheet(const std::vector<std::vector<const char*>>& rows)
{
    for (const auto& r : rows)
        AddRow(r);
}

void CMemoryCaseSheet::AddRow(const std::vector<const char*>& cells)
{
    std::vector<Cell> row;
    for (const char* p : cells)
    {
        Cell c;
        // A null pointer stands for an empty cell, which keeps the cells after it in their
        // columns.
        c.text = p ? p : "";
        double d = 0;
        if (ReadWholeNumber(c.text, d))
            c.number = d;
        row.push_back(c);
    }
    // The widest row sets the column count; shorter rows are not filled up.
    m_nColumns = std::max(m_nColumns, static_cast<int>(row.size()));
    m_rows.push_back(row);
}

void CMemoryCaseSheet::SetCell(int nRow, int nColumn, const CString& strText, double dNumber)
{
    // The grid grows to reach the cell, so both indexes must be zero or more. On an empty grid,
    // setting row 2, column 3 makes three rows, the last with four cells, and a column count of 4.
    while (static_cast<int>(m_rows.size()) <= nRow)
        m_rows.emplace_back();
    auto& row = m_rows[static_cast<size_t>(nRow)];
    while (static_cast<int>(row.size()) <= nColumn)
        row.emplace_back();
    row[static_cast<size_t>(nColumn)].text = strText;
    row[static_cast<size_t>(nColumn)].number = dNumber;
    m_nColumns = std::max(m_nColumns, nColumn + 1);
}

CString CMemoryCaseSheet::GetText(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= GetRowCount() || nColumn < 0)
        return CString();
    const auto& row = m_rows[static_cast<size_t>(nRow)];
    return nColumn < static_cast<int>(row.size()) ? row[static_cast<size_t>(nColumn)].text : CString();
}

double CMemoryCaseSheet::GetNumber(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= GetRowCount() || nColumn < 0)
        return 1e30;
    const auto& row = m_rows[static_cast<size_t>(nRow)];
    return nColumn < static_cast<int>(row.size()) ? row[static_cast<size_t>(nColumn)].number : 1e30;
}
