/*
 * Keeps a named table as row names, column names, one text per row and a row-by-row block of
 * floats, and finds cells by name. Both name indexes are built together at the first look-up, and
 * the cell reads go through them. A column found by name is also marked as asked for.
 */
#include "platform/engine/InputTable.h"

#include <cstring>

namespace qengine
{

InputTable::InputTable(std::string name, std::vector<std::string> rows, std::vector<std::string> columns,
                       std::vector<std::string> texts, std::vector<float> values)
    : m_name(std::move(name)), m_rows(std::move(rows)), m_columns(std::move(columns)), m_texts(std::move(texts)),
      m_values(std::move(values))
{
    // Short input is padded and long input cut: 2 rows by 3 columns given 4 values get two
    // kMissing cells at the end.
    m_texts.resize(m_rows.size());
    m_values.resize(m_rows.size() * m_columns.size(), kMissing);
}

void InputTable::BuildIndex() const
{
    // The first of two equal names is the one found.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rowIndex.emplace(m_rows[i], static_cast<int>(i));
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_columnIndex.emplace(m_columns[i], static_cast<int>(i));
    m_indexed = true;
}

int InputTable::FindRow(const std::string& name) const
{
    if (!m_indexed)
        BuildIndex();
    const auto it = m_rowIndex.find(name);
    return it == m_rowIndex.end() ? -1 : it->second;
}

int InputTable::FindColumn(const std::string& name) const
{
    if (!m_indexed)
        BuildIndex();
    const auto it = m_columnIndex.find(name);
    if (it == m_columnIndex.end())
        return -1;
    // Only a name that exists reaches this mark; a miss has already returned -1.
    m_columnAsked.resize(m_columns.size(), 0);
    m_columnAsked[static_cast<std::size_t>(it->second)] = 1;
    return it->second;
}

bool InputTable::Get(const std::string& row, const std::string& column, double& value) const
{
    const int r = FindRow(row), c = FindColumn(column);
    if (!Has(r, c))
        return false;
    value = Value(r, c);
    return true;
}

// The values are compared bit by bit, so 0 and -0 count as different.
bool InputTable::SameAs(const InputTable& other) const
{
    return m_name == other.m_name && m_rows == other.m_rows && m_columns == other.m_columns &&
           m_texts == other.m_texts && m_values.size() == other.m_values.size() &&
           (m_values.empty() ||
            std::memcmp(m_values.data(), other.m_values.data(), m_values.size() * sizeof(float)) == 0);
}

} // namespace qengine
