#include "tables/worksheet/WksIOInnards.h"

TWksIOInnards::TWksIOInnards(LPCTSTR path) : m_strPath(path ? path : "") {}

TWksIOInnards::~TWksIOInnards() = default;

void TWksIOInnards::SelectSheet(const CString&) {}

BOOL TWksIOInnards::Fail(LPCTSTR reason)
{
    if (!m_bFailed)
        m_strError = reason;
    m_bFailed = TRUE;
    return FALSE;
}

void TWksIOInnards::InitColumnWidths()
{
    if (m_widths.empty())
        m_widths.assign(static_cast<size_t>(m_nColumns > 0 ? m_nColumns : 0), 9);
    m_columnStarts.assign(static_cast<size_t>(m_nColumns > 0 ? m_nColumns : 0), 0);
    int start = 0;
    for (int i = 0; i < m_nColumns; ++i)
    {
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
    m_nRows = m_nFileRows;
    m_nColumns = m_nFileColumns;
}

void TWksIOInnards::RewindCursor() {}
