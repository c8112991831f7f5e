/*
 * Answers name look-ups by binary search over vectors kept in strcmp order, so sorting and
 * searching must use the same comparison. The column index sorts itself when filled, while the
 * element index must be sorted by its user after entries are added and before Find. Both indexes
 * are reached through the application session, so filling or clearing one affects later look-ups
 * elsewhere.
 */
#include "solvers/LPCol.h"

#include "appcore/AppSession.h"
#include "solvers/SolverSupport.h"

#include <algorithm>
#include <cstring>

namespace
{

bool NameLess(const CLPCol& a, const CLPCol& b)
{
    return std::strcmp(a.name, b.name) < 0;
}

} // namespace

void CLPColIndex::Fill(const std::vector<CString>& columnNames)
{
    m_items.clear();
    m_items.reserve(columnNames.size());
    for (size_t j = 0; j < columnNames.size(); ++j)
    {
        CLPCol c;
        c.name = columnNames[j];
        c.name.TrimRight(' ');
        c.column = static_cast<int>(j);
        m_items.push_back(c);
    }
    // The stable sort leaves columns of equal name in problem order, so Find returns the lowest
    // position among duplicates.
    std::stable_sort(m_items.begin(), m_items.end(), NameLess);
}

int CLPColIndex::Find(const CString& name) const
{
    CLPCol key;
    key.name = name;
    key.name.TrimRight(' ');
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), key, NameLess);
    return it != m_items.end() && it->name == key.name ? it->column : -1;
}

int CLPColIndex::FindPrefix(const CString& prefix) const
{
    CLPCol key;
    key.name = prefix;
    // Names with the prefix stand together from this point: with AB1 and AD stored, AB gives AB1,
    // while AC lands on AD and is refused below.
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), key, NameLess);
    if (it != m_items.end() && std::strncmp(it->name, prefix, prefix.GetLength()) == 0)
        return it->column;
    return -1;
}

namespace
{

bool RowColLess(const CLPRowCol& a, const CLPRowCol& b)
{
    const int c = std::strcmp(a.name, b.name);
    return c != 0 ? c < 0 : a.column < b.column;
}

} // namespace

void CLPRowColIndex::Sort()
{
    std::stable_sort(m_items.begin(), m_items.end(), RowColLess);
}

const CLPRowCol* CLPRowColIndex::Find(const CString& name, int column) const
{
    CLPRowCol key;
    key.name = name;
    key.column = column;
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), key, RowColLess);
    return it != m_items.end() && !RowColLess(key, *it) ? &*it : nullptr;
}

CLPColIndex& ColumnNameIndex()
{
    return MadeOnFirstUse(AppSession().ColumnNameIndexHolder());
}

CLPRowColIndex& ElementIndex()
{
    return MadeOnFirstUse(AppSession().ElementIndexHolder());
}

void ClearSolverIndexes()
{
    ColumnNameIndex().RemoveAll();
    ElementIndex().RemoveAll();
}
