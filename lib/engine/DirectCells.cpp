/*
 * Carries changed table values straight into the matrix of an already generated model. First a
 * fresh table is compared with the kept one, which either lists the changed cells or refuses; then
 * each listed cell is applied through its entry in directCells. Bounds and limits are rebuilt from
 * the whole table row, so the model's tables must hold the new values before the cells are
 * applied. The price, bound and limit rules work on one table row and keep no state.
 */
#include "lib/engine/DirectCells.h"

#include <cstring>

namespace qengine
{
namespace
{

// Compares representations, not numbers: a NaN equals an identical NaN, while 0.0 and -0.0 differ,
// which == would judge the other way round.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// FIX sets both bounds, and a nonzero FREE opens only the lower one. Any other kind, or a FREE of
// 0, leaves the column as it was.
void ApplyBoundCell(LpColumn& column, const std::string& kind, double value)
{
    if (kind == "MIN")
        column.lower = value <= -kInfinity ? -kInfinity : value;
    else if (kind == "MAX")
        column.upper = value >= kInfinity ? kInfinity : value;
    else if (kind == "FIX")
        column.lower = column.upper = value;
    else if (kind == "FREE" && value != 0)
        column.lower = -kInfinity;
}

double TradePrice(const InputTable& table, int row, int priceColumn, bool purchase)
{
    const double value = table.Has(row, priceColumn) ? table.Value(row, priceColumn) : 0.0;
    return purchase ? -value : value;
}

// FIX comes last and so wins: MIN 5, MAX 20, FIX 10 gives 10 to 10. The column is already changed
// when the result is false.
bool ApplyTradeBounds(const InputTable& table, int row, LpColumn& column)
{
    for (const char* kind : {"MIN", "MAX", "FIX"})
        if (const int c = table.FindColumn(kind); table.Has(row, c))
            ApplyBoundCell(column, kind, table.Value(row, c));
    const int cMin = table.FindColumn("MIN"), cMax = table.FindColumn("MAX"), cFix = table.FindColumn("FIX");
    return table.Has(row, cFix) || !table.Has(row, cMin) || !table.Has(row, cMax) ||
           table.Value(row, cMin) <= table.Value(row, cMax);
}

// With none of the three cells filled nothing is written, so the caller must pass a row and
// capacity already at their defaults.
bool ApplyCapacityLimits(const InputTable& table, int row, LpRow& matrixRow, Capacity& capacity)
{
    const int cMin = table.FindColumn("MIN"), cMax = table.FindColumn("MAX"), cFix = table.FindColumn("FIX");
    const bool hasMin = table.Has(row, cMin), hasMax = table.Has(row, cMax), hasFix = table.Has(row, cFix);
    bool ordered = true;
    if (hasFix)
    {
        matrixRow.type = 'E';
        matrixRow.rhs = table.Value(row, cFix);
        capacity.min = capacity.max = matrixRow.rhs;
    }
    else if (hasMax)
    {
        matrixRow.type = 'L';
        matrixRow.rhs = table.Value(row, cMax);
        capacity.max = matrixRow.rhs;
        if (hasMin)
        {
            capacity.min = table.Value(row, cMin);
            ordered = capacity.min <= capacity.max;
            matrixRow.hasRange = true;
            // MIN 20 and MAX 100 give an 'L' row with right-hand side 100 and range 80, that is 20
            // to 100.
            matrixRow.range = capacity.max - capacity.min;
        }
    }
    else if (hasMin)
    {
        matrixRow.type = 'G';
        matrixRow.rhs = table.Value(row, cMin);
        capacity.min = matrixRow.rhs;
    }
    return ordered;
}

bool DiffersOnlyInDirectCells(const GeneratedModel& kept, std::size_t position, const InputTable& fresh,
                              std::vector<ChangedCell>& changed)
{
    // Without direct cells even an identical table gives false.
    if (kept.directCells.empty() || position >= kept.tables.size())
        return false;
    const InputTable& old = kept.tables[position];
    // Equal value counts also keep the index into both vectors valid below.
    if (fresh.Name() != old.Name() || fresh.Rows() != old.Rows() || fresh.Columns() != old.Columns() ||
        fresh.Texts() != old.Texts() || fresh.Values().size() != old.Values().size())
        return false;
    const std::size_t before = changed.size();
    const std::vector<float>& was = old.Values();
    const std::vector<float>& now = fresh.Values();
    const std::size_t columns = static_cast<std::size_t>(old.ColumnCount());
    for (std::size_t k = 0; k < now.size(); ++k)
    {
        if (SameBits(was[k], now[k]))
            continue;
        // Values lie row by row: with 5 columns, k = 13 is row 2, column 3.
        const int r = static_cast<int>(k / columns), c = static_cast<int>(k % columns);
        const auto it = kept.directCells.find(DirectCellKey(position, r, c));
        // A capacity's row changes kind when a cell becomes empty or filled.
        if (it == kept.directCells.end() ||
            (it->second.use == DirectCell::Use::CapacityLimits && old.Has(r, c) != fresh.Has(r, c)))
        {
            // Drops only this table's cells; those the caller gathered from earlier tables stay.
            changed.resize(before);
            return false;
        }
        changed.push_back({position, r, c});
    }
    return true;
}

bool ApplyDirectCells(GeneratedModel& model, const std::vector<ChangedCell>& changed)
{
    LpMatrix& m = model.matrix;
    for (const ChangedCell& cell : changed)
    {
        // at() throws for a cell without an entry, so the list must come from a comparison against
        // this model's direct cells.
        const DirectCell& d = model.directCells.at(DirectCellKey(cell.table, cell.row, cell.column));
        const InputTable& t = model.tables[cell.table];
        switch (d.use)
        {
        case DirectCell::Use::Price: m.Set(d.target, 0, TradePrice(t, cell.row, cell.column, d.purchase)); break;
        case DirectCell::Use::TradeBounds:
        {
            // The bounds of a new column, then the row's cells.
            LpColumn& column = m.Column(d.target);
            // Without this reset, a MAX cell that has become empty would leave its old upper bound
            // standing. Several changed cells of one row just repeat the same result.
            const LpColumn fresh;
            column.lower = fresh.lower;
            column.upper = fresh.upper;
            // Bounds out of order are the generation's to report.
            if (!ApplyTradeBounds(t, cell.row, column))
                return false;
            break;
        }
        case DirectCell::Use::CapacityLimits:
        {
            // A new row's limits, then the row's cells.
            LpRow& row = m.Row(d.target);
            const LpRow freshRow;
            row.type = freshRow.type;
            row.rhs = freshRow.rhs;
            row.hasRange = freshRow.hasRange;
            row.range = freshRow.range;
            Capacity& capacity = model.capacities[static_cast<std::size_t>(d.capacity)];
            const Capacity freshCapacity;
            capacity.min = freshCapacity.min;
            capacity.max = freshCapacity.max;
            if (!ApplyCapacityLimits(t, cell.row, row, capacity))
                return false;
            break;
        }
        }
    }
    return true;
}

} // namespace qengine
