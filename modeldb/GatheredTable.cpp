/*
 * Numbers the row and column keys of a table in order of arrival, so one number serves as position
 * in the key vectors and as value in the hash indexes.
 */
#include "modeldb/GatheredTable.h"

int CGatheredTable::FindOrAddRow(const CString& key, const CString& text)
{
    // The size is read before the push, so with 3 rows held a new key gets index 3.
    auto [it, added] = m_rowIndex.emplace(key.str(), static_cast<int>(m_rowKeys.size()));
    if (added)
    {
        m_rowKeys.push_back(key);
        m_rowTexts.push_back(text);
    }
    return it->second;
}

int CGatheredTable::FindOrAddColumn(const CString& key)
{
    auto [it, added] = m_columnIndex.emplace(key.str(), static_cast<int>(m_columnKeys.size()));
    if (added)
        m_columnKeys.push_back(key);
    return it->second;
}

int CGatheredTable::FindRow(const CString& key) const
{
    auto it = m_rowIndex.find(key.str());
    return it == m_rowIndex.end() ? -1 : it->second;
}

int CGatheredTable::FindColumn(const CString& key) const
{
    auto it = m_columnIndex.find(key.str());
    return it == m_columnIndex.end() ? -1 : it->second;
}

int CGatheredTable::AppendRow(const CString& key, const CString& text)
{
    const int index = static_cast<int>(m_rowKeys.size());
    // emplace leaves an earlier entry alone: a repeated key appended as row 2 returns 2, while
    // FindRow still gives 0.
    m_rowIndex.emplace(key.str(), index);
    m_rowKeys.push_back(key);
    m_rowTexts.push_back(text);
    return index;
}

int CGatheredTable::AppendColumn(const CString& key)
{
    const int index = static_cast<int>(m_columnKeys.size());
    m_columnIndex.emplace(key.str(), index);
    m_columnKeys.push_back(key);
    return index;
}
