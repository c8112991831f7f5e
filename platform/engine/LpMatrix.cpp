/*
 * Builds the matrix by name: adding a row or column gives its position, and coefficients are then
 * set by position. The name indexes, the rows and columns and their origins grow together, so a
 * position means the same in each of them.
 */
#include "platform/engine/LpMatrix.h"

namespace qengine {

LpMatrix::LpMatrix()
{
    // Made first, so the objective takes position 0.
    AddRow(kObjectiveRow, 'N');
}

int LpMatrix::FindRow(const std::string& name) const
{
    const auto it = m_rowIndex.find(name);
    return it == m_rowIndex.end() ? -1 : it->second;
}

int LpMatrix::FindColumn(const std::string& name) const
{
    const auto it = m_columnIndex.find(name);
    return it == m_columnIndex.end() ? -1 : it->second;
}

int LpMatrix::AddRow(const std::string& name, char type)
{
    // The next free position is offered with the name; a name already there keeps its position,
    // and a row its first type and origin.
    const auto [it, added] = m_rowIndex.emplace(name, static_cast<int>(m_rows.size()));
    if (added)
    {
        m_rows.push_back(LpRow{name, type, 0, false, 0});
        m_rowOrigins.push_back(m_origin);
    }
    return it->second;
}

int LpMatrix::AddColumn(const std::string& name)
{
    const auto [it, added] = m_columnIndex.emplace(name, static_cast<int>(m_columns.size()));
    if (added)
    {
        m_columns.push_back(LpColumn{name, {}, 0, kInfinity});
        m_columnOrigins.push_back(m_origin);
    }
    return it->second;
}

void LpMatrix::Set(int column, int row, double value)
{
    // A replaced coefficient keeps its place in the column, so the order of entries is that of
    // first setting.
    for (auto& [r, v] : Column(column).entries)
        if (r == row)
        {
            v = value;
            return;
        }
    Column(column).entries.emplace_back(row, value);
}

void LpMatrix::Add(int column, int row, double value)
{
    for (auto& [r, v] : Column(column).entries)
        if (r == row)
        {
            v += value;
            return;
        }
    Column(column).entries.emplace_back(row, value);
}

// The pointer leads into the column's entries, so a Set or Add that appends to that column can
// invalidate it.
const double* LpMatrix::Find(int column, int row) const
{
    for (const auto& [r, v] : Column(column).entries)
        if (r == row)
            return &v;
    return nullptr;
}

std::size_t LpMatrix::NonZeroCount() const
{
    std::size_t n = 0;
    for (const LpColumn& c : m_columns)
        n += c.entries.size();
    return n;
}

formats::EngineMatrix LpMatrix::ToFile(const std::string& stamp1, const std::string& stamp2) const
{
    formats::EngineMatrix m;
    m.stamp1 = stamp1;
    m.stamp2 = stamp2;
    m.rows.reserve(m_rows.size());
    // Origins are not passed on to the file's rows and columns.
    for (const LpRow& r : m_rows)
        m.rows.push_back({r.name, r.type, r.rhs, r.hasRange, r.range});
    m.columns.reserve(m_columns.size());
    for (const LpColumn& c : m_columns)
        m.columns.push_back({c.name, c.entries, c.lower, c.upper});
    return m;
}

}  // namespace qengine
