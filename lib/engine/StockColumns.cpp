#include "lib/engine/StockColumns.h"

namespace qengine
{

void AddStockColumns(LpMatrix& m, double opening, double unitsPerRow, const std::vector<StockPeriod>& periods)
{
    const double f = unitsPerRow, c = 1 / unitsPerRow;
    int lastExcess = -1, lastDeficit = -1;
    for (const StockPeriod& p : periods)
    {
        const int excess = m.AddColumn(p.excess), deficit = m.AddColumn(p.deficit);
        m.Column(excess).upper = p.max >= kInfinity ? kInfinity : (p.max - p.target) * f;
        m.Column(deficit).upper = (p.target - p.min) * f;
        const double perDay = 1 / p.length;
        m.Set(excess, p.balance, perDay);
        m.Set(deficit, p.balance, -perDay);
        if (lastExcess >= 0)
        {
            m.Set(lastExcess, p.balance, -perDay);
            m.Set(lastDeficit, p.balance, perDay);
        }
        m.Row(p.balance).rhs += (opening - p.target) * f * perDay;
        m.Add(deficit, p.money, -p.penalty);
        if (p.penaliseExcess)
            m.Add(excess, p.money, -p.penalty);
        // Holding cost on the mean of opening and closing stock beyond their
        // targets: the targets' own holding cost is a fixed charge of the plan,
        // not of the objective (the economic summary shows it as the target
        // inventory holding cost beside the whole stock's holding cost).
        if (p.holding != 0)
        {
            const double half = p.holding * c / 2;
            m.Add(excess, p.money, -half);
            m.Add(deficit, p.money, half);
            if (lastExcess >= 0)
            {
                m.Add(lastExcess, p.money, -half);
                m.Add(lastDeficit, p.money, half);
            }
        }
        opening = p.target;
        lastExcess = excess;
        lastDeficit = deficit;
    }
}

bool ExcessPenalised(const InputTable& table, int row)
{
    for (const char* column : {"AOCOST", "ACPRICE"})
        if (const int c = table.FindColumn(column); table.Has(row, c) && table.Value(row, c) != 0)
            return true;
    return false;
}

StockBoundsFault CheckStockBounds(const StockPeriod& period, const std::string& code)
{
    if (period.max < 0)
        return {"the maximum stock is negative in period " + code, "MAX"};
    if (period.max < period.min)
        return {"the maximum stock lies below the minimum (MIN) in period " + code, "MAX"};
    if (period.target < period.min || period.target > period.max)
        return {"the target lies outside MIN..MAX in period " + code, "TARG"};
    return {};
}

} // namespace qengine
