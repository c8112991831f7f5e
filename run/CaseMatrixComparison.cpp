#include "run/CaseMatrixComparison.h"

#include "platform/lp/MpsReader.h"

#include <map>
#include <unordered_map>
#include <vector>

namespace
{

using Entries = std::map<std::string, double>;

Entries ColumnEntries(const lp::MpsModel& m, int j)
{
    Entries entries;
    for (int k = m.colStart[static_cast<std::size_t>(j)]; k < m.colStart[static_cast<std::size_t>(j) + 1]; ++k)
        entries[m.rowNames[static_cast<std::size_t>(m.rowIndex[static_cast<std::size_t>(k)])]] +=
            m.value[static_cast<std::size_t>(k)];
    return entries;
}

std::unordered_map<std::string, int> RowsByName(const lp::MpsModel& m)
{
    std::unordered_map<std::string, int> rows;
    for (int i = 0; i < m.NumRows(); ++i)
        rows.emplace(m.rowNames[static_cast<std::size_t>(i)], i);
    return rows;
}

bool SameRow(const lp::MpsModel& a, int i, const lp::MpsModel& b, int k)
{
    const std::size_t x = static_cast<std::size_t>(i), y = static_cast<std::size_t>(k);
    return a.rowTypes[x] == b.rowTypes[y] && a.rhs[x] == b.rhs[y] && a.hasRange[x] == b.hasRange[y] &&
           a.range[x] == b.range[y];
}

// A special ordered set by its members' names: type, priority, members and weights.
struct NamedSet
{
    int type = 0, priority = 0;
    std::vector<std::pair<std::string, double>> members;
    bool operator==(const NamedSet&) const = default;
};

std::vector<NamedSet> NamedSets(const lp::MpsModel& m)
{
    std::vector<NamedSet> sets;
    for (const lp::LpSos& s : m.sos)
    {
        NamedSet n;
        n.type = s.type;
        n.priority = s.priority;
        for (std::size_t k = 0; k < s.members.size(); ++k)
            n.members.emplace_back(m.colNames[static_cast<std::size_t>(s.members[k])],
                                   k < s.weights.size() ? s.weights[k] : static_cast<double>(k + 1));
        sets.push_back(std::move(n));
    }
    return sets;
}

} // namespace

bool CaseMatrixSolvesAsBase(const std::string& baseMatrixPath, const std::string& caseMatrixPath, bool& alike,
                            std::string& error)
{
    alike = false;
    lp::MpsModel base, current;
    const lp::MpsReader reader;
    if (!reader.Read(baseMatrixPath, base, error) || !reader.Read(caseMatrixPath, current, error))
        return false;
    // A special ordered set the case adds, drops or changes changes the solve.
    if (NamedSets(base) != NamedSets(current))
        return true;
    const auto baseRows = RowsByName(base);
    const auto caseRows = RowsByName(current);
    // Every base row is in the case as it was; rows the case adds are noted.
    for (int i = 0; i < base.NumRows(); ++i)
    {
        const auto it = caseRows.find(base.rowNames[static_cast<std::size_t>(i)]);
        if (it == caseRows.end() || !SameRow(base, i, current, it->second))
            return true;
    }
    std::vector<bool> addedRow(static_cast<std::size_t>(current.NumRows()), false);
    for (int i = 0; i < current.NumRows(); ++i)
        addedRow[static_cast<std::size_t>(i)] = baseRows.count(current.rowNames[static_cast<std::size_t>(i)]) == 0;
    if (base.objectiveRow < 0 || current.objectiveRow < 0 ||
        base.rowNames[static_cast<std::size_t>(base.objectiveRow)] !=
            current.rowNames[static_cast<std::size_t>(current.objectiveRow)])
        return true;

    std::unordered_map<std::string, int> baseColumns;
    for (int j = 0; j < base.NumCols(); ++j)
        baseColumns.emplace(base.colNames[static_cast<std::size_t>(j)], j);
    std::size_t shared = 0;
    for (int j = 0; j < current.NumCols(); ++j)
    {
        const std::size_t c = static_cast<std::size_t>(j);
        const Entries entries = ColumnEntries(current, j);
        const auto it = baseColumns.find(current.colNames[c]);
        if (it != baseColumns.end())
        {
            const std::size_t b = static_cast<std::size_t>(it->second);
            ++shared;
            if (current.colType[c] != base.colType[b] || current.colLower[c] != base.colLower[b] ||
                current.colUpper[c] != base.colUpper[b] || entries != ColumnEntries(base, it->second))
                return true;
            continue;
        }
        // A column of the case's own: at zero, of no gain, in no shared
        // constrained row.
        if (current.colLower[c] != 0)
            return true;
        for (const auto& [row, value] : entries)
        {
            const int r = caseRows.at(row);
            const bool free = current.rowTypes[static_cast<std::size_t>(r)] == 'N';
            if (r == current.objectiveRow ? value > 0 : !free && !addedRow[static_cast<std::size_t>(r)])
                return true;
        }
    }
    if (shared != baseColumns.size())
        return true; // the case drops a column of the base
    // Zero meets every row the case adds.
    for (int i = 0; i < current.NumRows(); ++i)
        if (addedRow[static_cast<std::size_t>(i)] && current.rowTypes[static_cast<std::size_t>(i)] != 'N' &&
            (current.RowLower(i) > 0 || current.RowUpper(i) < 0))
            return true;
    alike = true;
    return true;
}
