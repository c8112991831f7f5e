#include "run/CaseMatrixComparison.h"

#include "platform/lp/MpsReader.h"
#include "platform/os/HeldWorkFiles.h"

#include <map>
#include <memory>
#include <optional>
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

// The base case's matrix as read, with what the comparison looks up in it.
struct BaseMatrix
{
    // The bytes of the work file it was read from, while the run holds the
    // file in memory: bytes never changed in place while another holds them.
    std::shared_ptr<const std::string> bytes;
    lp::MpsModel model;
    std::unordered_map<std::string, int> rows, columns;
    std::vector<NamedSet> sets;
    std::vector<std::optional<Entries>> columnEntries; // each made when first asked for

    const Entries& ColumnEntriesOf(int j)
    {
        std::optional<Entries>& e = columnEntries[static_cast<std::size_t>(j)];
        if (!e)
            e = ColumnEntries(model, j);
        return *e;
    }
};

// The base matrix read from `path`, or null (with `error`). Every case the
// run generates again is compared with the same saved base matrix: while the
// run holds it in memory, the one read from the same bytes serves again.
std::shared_ptr<BaseMatrix> ReadBase(const std::string& path, std::string& error)
{
    thread_local std::shared_ptr<BaseMatrix> kept;
    const std::shared_ptr<const std::string> held = heldfiles::Read(path);
    if (held && kept && kept->bytes == held)
        return kept;
    kept.reset();
    auto base = std::make_shared<BaseMatrix>();
    const lp::MpsReader reader;
    if (!(held ? reader.ReadText(*held, path, base->model, error) : reader.Read(path, base->model, error)))
        return nullptr;
    base->rows = RowsByName(base->model);
    for (int j = 0; j < base->model.NumCols(); ++j)
        base->columns.emplace(base->model.colNames[static_cast<std::size_t>(j)], j);
    base->sets = NamedSets(base->model);
    base->columnEntries.resize(static_cast<std::size_t>(base->model.NumCols()));
    if (held)
    {
        base->bytes = held;
        kept = base;
    }
    return base;
}

} // namespace

bool CaseMatrixSolvesAsBase(const std::string& baseMatrixPath, const std::string& caseMatrixPath, bool& alike,
                            std::string& error)
{
    alike = false;
    const std::shared_ptr<BaseMatrix> kept = ReadBase(baseMatrixPath, error);
    lp::MpsModel current;
    const lp::MpsReader reader;
    if (!kept || !reader.Read(caseMatrixPath, current, error))
        return false;
    const lp::MpsModel& base = kept->model;
    // A special ordered set the case adds, drops or changes changes the solve.
    if (kept->sets != NamedSets(current))
        return true;
    const auto& baseRows = kept->rows;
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

    const auto& baseColumns = kept->columns;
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
                current.colUpper[c] != base.colUpper[b] || entries != kept->ColumnEntriesOf(it->second))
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
