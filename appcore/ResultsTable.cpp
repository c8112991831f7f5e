/*
 * Finds columns by a scan in which the first match wins, and adds rows of empty cells.
 */
#include "appcore/ResultsTable.h"

int CResultsTable::FindColumn(const char* name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.CompareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

std::vector<CResultsValue>& CResultsTable::AddRow()
{
    // Columns must be set up first: later ones do not widen this row.
    m_rows.emplace_back(m_columns.size());
    return m_rows.back();
}
