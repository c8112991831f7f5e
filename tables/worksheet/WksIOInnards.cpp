/*
 * Holds what the readers share: column geometry, the failure state, the blank test and dropping
 * edits. Row and blank queries fall back on the derived reader's GetNumber and FormatCellText.
 * InitColumnWidths needs the column and file row counts set beforehand.
 */
#include "tables/worksheet/WksIOInnards.h"

#include <algorithm>

TWksIOInnards::TWksIOInnards(LPCTSTR path) : m_strPath(path ? path : "") {}

TWksIOInnards::~TWksIOInnards() = default;

void TWksIOInnards::SelectSheet(const CString&) {}

BOOL TWksIOInnards::GetTextView(int, int, std::string_view&, int&)
{
    return FALSE;
}

void TWksIOInnards::GetRowNumbers(int row, const int* columns, int count, double* values, int* flags)
{
    for (int i = 0; i < count; ++i)
        flags[i] = GetNumber(row, columns[i], values[i]);
}

BOOL TWksIOInnards::IsCellStartEmpty(int row, int column)
{
    char buffer[1024];
    buffer[0] = 0;
    FormatCellText(row, column, buffer, sizeof buffer, -3);
    return IsTextStartEmpty(buffer);
}

BOOL IsTextStartEmpty(std::string_view text)
{
    // The first three characters, trailing white space removed, as
    // CString::TrimRight removes it.
    const std::string_view start = text.substr(0, std::min<size_t>(text.size(), 3));
    // Only the first three characters count, so three spaces followed by "abc" are still blank; so
    // is an empty text.
    return start.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos ? TRUE : FALSE;
}

BOOL TWksIOInnards::Fail(LPCTSTR reason)
{
    // The first reason is kept, since later failures may only follow from it.
    if (!m_bFailed)
        m_strError = reason;
    m_bFailed = TRUE;
    return FALSE;
}

void TWksIOInnards::InitColumnWidths()
{
    // Widths already present stay; the default of 9 fills in only when there are none.
    if (m_widths.empty())
        m_widths.assign(static_cast<size_t>(m_nColumns > 0 ? m_nColumns : 0), 9);
    m_columnStarts.assign(static_cast<size_t>(m_nColumns > 0 ? m_nColumns : 0), 0);
    int start = 0;
    for (int i = 0; i < m_nColumns; ++i)
    {
        // Widths 9, 12 and 9 give starts 0, 9 and 21.
        m_columnStarts[static_cast<size_t>(i)] = start;
        start += i < static_cast<int>(m_widths.size()) ? m_widths[static_cast<size_t>(i)] : 9;
    }
    m_bHasFormulas = FALSE;
    m_rowIndex.assign(static_cast<size_t>(m_nFileRows > 0 ? m_nFileRows : 0), static_cast<size_t>(-1));
}

int TWksIOInnards::GetColumnStart(int column) const
{
    if (column <= 0)
        return 0;
    int start = 0;
    // Sums the current widths, because SetColumnWidth leaves m_columnStarts as it was; columns
    // past the stored widths count 9 each.
    for (int i = 0; i < column; ++i)
        start += i < static_cast<int>(m_widths.size()) ? m_widths[static_cast<size_t>(i)] : 9;
    return start;
}

int TWksIOInnards::GetColumnWidth(int column)
{
    if (column < 0 || column >= m_nColumns || column >= static_cast<int>(m_widths.size()))
        return -1;
    return m_widths[static_cast<size_t>(column)];
}

void TWksIOInnards::SetColumnWidth(int column, int width)
{
    if (column >= 0 && column < m_nColumns && column < static_cast<int>(m_widths.size()))
        m_widths[static_cast<size_t>(column)] = width;
}

void TWksIOInnards::DiscardEdits()
{
    m_edits.clear();
    // Edits can have grown the counts, so they return to the file's own; changed column widths
    // stay.
    m_nRows = m_nFileRows;
    m_nColumns = m_nFileColumns;
}

void TWksIOInnards::RewindCursor() {}
