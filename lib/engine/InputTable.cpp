#include "lib/engine/InputTable.h"

#include <cstring>
#include <functional>

namespace qengine
{

InputTable::InputTable(std::string name, std::vector<std::string> rows, std::vector<std::string> columns,
                       std::vector<std::string> texts, std::vector<float> values)
    : m_name(std::move(name)), m_rows(std::move(rows)), m_columns(std::move(columns)), m_texts(std::move(texts)),
      m_values(std::move(values))
{
    m_texts.resize(m_rows.size());
    m_values.resize(m_rows.size() * m_columns.size(), kMissing);
}

void InputTable::Index(const std::vector<std::string>& names, std::vector<int>& slots)
{
    std::size_t size = 8;
    while (size < 2 * names.size())
        size *= 2;
    slots.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const std::string& name = names[i];
        for (std::size_t s = std::hash<std::string_view>{}(name)&mask;; s = (s + 1) & mask)
        {
            const int at = slots[s];
            if (at < 0)
            {
                slots[s] = static_cast<int>(i);
                break;
            }
            if (names[static_cast<std::size_t>(at)] == name)
                break; // the first of two equal names is the one found
        }
    }
}

int InputTable::Lookup(const std::vector<std::string>& names, const std::vector<int>& slots, std::string_view name)
{
    const std::size_t mask = slots.size() - 1;
    for (std::size_t s = std::hash<std::string_view>{}(name)&mask;; s = (s + 1) & mask)
    {
        const int at = slots[s];
        if (at < 0 || names[static_cast<std::size_t>(at)] == name)
            return at;
    }
}

void InputTable::BuildIndex() const
{
    Index(m_rows, m_rowSlots);
    Index(m_columns, m_columnSlots);
    m_indexed = true;
}

int InputTable::FindRow(const std::string& name) const
{
    if (!m_indexed)
        BuildIndex();
    return Lookup(m_rows, m_rowSlots, name);
}

int InputTable::FindColumn(const std::string& name) const
{
    if (!m_indexed)
        BuildIndex();
    const int at = Lookup(m_columns, m_columnSlots, name);
    if (at < 0)
        return -1;
    m_columnAsked.resize(m_columns.size(), 0);
    m_columnAsked[static_cast<std::size_t>(at)] = 1;
    return at;
}

bool InputTable::Get(const std::string& row, const std::string& column, double& value) const
{
    const int r = FindRow(row), c = FindColumn(column);
    if (!Has(r, c))
        return false;
    value = Value(r, c);
    return true;
}

bool InputTable::SameAs(const InputTable& other) const
{
    return m_name == other.m_name && m_rows == other.m_rows && m_columns == other.m_columns &&
           m_texts == other.m_texts && m_values.size() == other.m_values.size() &&
           (m_values.empty() ||
            std::memcmp(m_values.data(), other.m_values.data(), m_values.size() * sizeof(float)) == 0);
}

} // namespace qengine
