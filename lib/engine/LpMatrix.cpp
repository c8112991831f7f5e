/*
 * Holds the matrix in vectors whose positions are the row and column numbers; nothing here removes
 * an element, so a number stays valid once given. Each add extends the list, its name index and
 * its origin list together, and these must stay parallel. An origin's texts are stored only when a
 * row or column is made under it, so SetOrigin has to come before the AddRow or AddColumn it
 * describes.
 */
#include "lib/engine/LpMatrix.h"

#include <algorithm>

namespace qengine
{

LpMatrix::LpMatrix()
{
    AddRow(kObjectiveRow, 'N');
}

int LpMatrix::FindRow(const std::string& name) const
{
    return m_rowIndex.Find(m_rows, name);
}

int LpMatrix::FindColumn(const std::string& name) const
{
    return m_columnIndex.Find(m_columns, name);
}

int LpMatrix::AddRow(const std::string& name, char type)
{
    const int found = m_rowIndex.Find(m_rows, name);
    // An existing row keeps its type and `type` is ignored: asking for 'N' on a row already 'L'
    // returns its index and leaves it 'L'.
    if (found >= 0)
        return found;
    m_rows.push_back(LpRow{name, type, 0, false, 0});
    // The index takes name and position from the end of the list, so this must follow the
    // push_back.
    m_rowIndex.Added(m_rows);
    m_rowOrigins.push_back(StoredOrigin());
    return static_cast<int>(m_rows.size()) - 1;
}

int LpMatrix::AddColumn(const std::string& name)
{
    const int found = m_columnIndex.Find(m_columns, name);
    if (found >= 0)
        return found;
    m_columns.push_back(LpColumn{name, {}, 0, kInfinity});
    m_columnIndex.Added(m_columns);
    m_columnOrigins.push_back(StoredOrigin());
    return static_cast<int>(m_columns.size()) - 1;
}

LpMatrix::PackedOrigin LpMatrix::StoredOrigin()
{
    // Rows and columns made under one origin share its texts.
    if (!m_originStored)
    {
        // With 100 characters stored, BUY, CRD and COST give at = 100 and lengths 3, 3 and 4; the
        // next origin starts at 110.
        m_lastOrigin.at = m_originText.size();
        m_lastOrigin.table = static_cast<std::uint32_t>(m_origin.table.size());
        m_lastOrigin.row = static_cast<std::uint32_t>(m_origin.row.size());
        m_lastOrigin.column = static_cast<std::uint32_t>(m_origin.column.size());
        m_originText += m_origin.table;
        m_originText += m_origin.row;
        m_originText += m_origin.column;
        m_originStored = true;
    }
    return m_lastOrigin;
}

void LpMatrix::SetOriginOf(const LpMatrix& from, bool row, int index)
{
    const PackedOrigin& p = (row ? from.m_rowOrigins : from.m_columnOrigins)[static_cast<std::size_t>(index)];
    const std::string_view text(from.m_originText);
    const std::string_view table = text.substr(p.at, p.table), r = text.substr(p.at + p.table, p.row),
                           column = text.substr(p.at + p.table + p.row, p.column);
    // This copies the views into m_origin and leaves m_originText alone, so `from` may be this
    // same matrix.
    SetOrigin(table, r, column);
}

LpOrigin LpMatrix::Unpack(const PackedOrigin& p) const
{
    const std::string_view text(m_originText);
    return LpOrigin{std::string(text.substr(p.at, p.table)), std::string(text.substr(p.at + p.table, p.row)),
                    std::string(text.substr(p.at + p.table + p.row, p.column))};
}

namespace
{
// Appends an entry; a column's first entry makes room for a few, as most
// columns have several (one allocation rather than one per doubling).
void Append(std::vector<std::pair<int, double>>& entries, int row, double value)
{
    if (entries.capacity() == 0)
        entries.reserve(8);
    entries.emplace_back(row, value);
}
} // namespace

void LpMatrix::Set(int column, int row, double value)
{
    auto& entries = Column(column).entries;
    for (auto& [r, v] : entries)
        if (r == row)
        {
            v = value;
            return;
        }
    Append(entries, row, value);
}

void LpMatrix::Add(int column, int row, double value)
{
    auto& entries = Column(column).entries;
    for (auto& [r, v] : entries)
        if (r == row)
        {
            // Terms that cancel leave an entry of 0, which NonZeroCount still counts.
            v += value;
            return;
        }
    Append(entries, row, value);
}

// The pointer leads into the column's entries: a later Set or Add that appends to that column may
// reallocate them and leave it dangling.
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

bool LpMatrix::WriteFile(const CString& path, const std::string& stamp1, const std::string& stamp2,
                         CString& error) const
{
    return formats::WriteEngineMatrix(path, stamp1, stamp2, m_rows, m_columns, error, m_sets);
}

bool LpMatrix::HasIntegerStructure() const
{
    if (!m_sets.empty())
        return true;
    return std::any_of(m_columns.begin(), m_columns.end(), [](const LpColumn& c) { return c.kind != 'C'; });
}

} // namespace qengine
