/*
 * Builds an input table, searches it by name and compares it with another. Copies point at one
 * Content, so a change first takes a private copy when the cells are shared. The first FindRow or
 * FindColumn builds a hash table of positions and caches it in the mutable m_index for later
 * searches. FindColumn also marks the column it found, which ColumnAsked reads afterwards.
 */
#include "lib/engine/InputTable.h"

#include <cstring>
#include <functional>

namespace qengine
{

InputTable::InputTable(std::string name, std::vector<std::string> rows, std::vector<std::string> columns,
                       std::vector<std::string> texts, std::vector<float> values)
    : m_cells(std::make_shared<Content>())
{
    Content& t = *m_cells;
    t.name = std::move(name);
    t.rows = std::move(rows);
    t.columns = std::move(columns);
    t.texts = std::move(texts);
    t.values = std::move(values);
    // Brings the input to the shape Raw counts on: one text per row, rows times columns values.
    // With 3 rows, 2 columns and 5 values the sixth becomes kMissing; a surplus is cut off.
    t.texts.resize(t.rows.size());
    t.values.resize(t.rows.size() * t.columns.size(), kMissing);
}

const InputTable::Content& InputTable::Empty()
{
    static const Content empty;
    return empty;
}

void InputTable::SetDeliveredFields(std::string fields)
{
    if (!m_cells)
        m_cells = std::make_shared<Content>();
    else if (m_cells.use_count() > 1)
        m_cells = std::make_shared<Content>(*m_cells); // the copies keep theirs
    m_cells->delivered = std::move(fields);
}

void InputTable::Index(const std::vector<std::string>& names, std::vector<int>& slots)
{
    // At least twice as many slots as names, so a probe meets an empty slot and ends: 5 names give
    // 16 slots. The power of two lets the mask wrap the position.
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
    auto index = std::make_shared<NameIndex>();
    Index(Cells().rows, index->rowSlots);
    Index(Cells().columns, index->columnSlots);
    m_index = std::move(index);
}

int InputTable::FindRow(const std::string& name) const
{
    if (!m_index)
        BuildIndex();
    return Lookup(Cells().rows, m_index->rowSlots, name);
}

int InputTable::FindColumn(const std::string& name) const
{
    if (!m_index)
        BuildIndex();
    const int at = Lookup(Cells().columns, m_index->columnSlots, name);
    if (at < 0)
        return -1;
    m_columnAsked.resize(Cells().columns.size(), 0);
    m_columnAsked[static_cast<std::size_t>(at)] = 1;
    return at;
}

bool InputTable::Get(const std::string& row, const std::string& column, double& value) const
{
    // The column is searched even when the row is missing, so it counts as asked for either way.
    const int r = FindRow(row), c = FindColumn(column);
    if (!Has(r, c))
        return false;
    value = Value(r, c);
    return true;
}

bool InputTable::SameAs(const InputTable& other) const
{
    if (SharesCellsWith(other))
        return true;
    const Content& a = Cells();
    const Content& b = other.Cells();
    // The sizes must match before memcmp, which reads a.values.size() floats from both sides.
    return a.name == b.name && a.rows == b.rows && a.columns == b.columns && a.texts == b.texts &&
           a.values.size() == b.values.size() &&
           (a.values.empty() || std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)) == 0);
}

} // namespace qengine
