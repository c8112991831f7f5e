/*
 * Merges one part of a multi-part model into the joined model, and takes the joined recursion
 * state apart again by part. JoinMatrix has to run first: it fills the two position maps, part row
 * to joined row and part column to joined column, that JoinDescriptions and JoinRecursion use to
 * renumber whatever refers to the matrix by index. What is referred to by name gets the part's
 * code appended instead. RecursionStateWithSuffix goes the other way, picking entries by that code
 * and removing it from their keys.
 */
#include "lib/engine/RecursionJoin.h"

namespace qengine
{

namespace
{

// The name a part gives an item of the recursion state: the item's own
// name (a pool, a blend, an error column) with the part's code appended.
// False when `name` is not of that part.
bool StripSuffixCode(std::string& name, char code)
{
    // A name made of the code alone does not count as the part's, so stripping never leaves an
    // empty name.
    if (name.size() < 2 || name.back() != code)
        return false;
    name.pop_back();
    return true;
}

} // namespace

RecursionState RecursionStateWithSuffix(const RecursionState& all, char code)
{
    RecursionState s;
    // These counters, flags and objective belong to the joined case as a whole, so each part
    // receives the same values; only the keyed maps below are filtered by code.
    s.caseNumber = all.caseNumber;
    s.pass = all.pass;
    s.convergedPasses = all.convergedPasses;
    s.infeasiblePasses = all.infeasiblePasses;
    s.hasObjective = all.hasObjective;
    s.lastObjective = all.lastObjective;
    s.lastOutOfTolerance = all.lastOutOfTolerance;
    const auto keyed = [code](const auto& from, auto& to)
    {
        for (const auto& [key, value] : from)
        {
            // The code ends the part before the first dot, not the whole key: with code '2',
            // "ABC2.SPG" becomes "ABC.SPG" and "ABC1.SPG" is left out. A key without a dot is
            // tested and stripped as a whole.
            const std::size_t dot = key.find('.');
            std::string owner = key.substr(0, dot);
            if (StripSuffixCode(owner, code))
                to[dot == std::string::npos ? owner : owner + key.substr(dot)] = value;
        }
    };
    keyed(all.estimates, s.estimates);
    keyed(all.distributions, s.distributions);
    keyed(all.stepBounds, s.stepBounds);
    keyed(all.lastErrors, s.lastErrors);
    keyed(all.passesAtBound, s.passesAtBound);
    keyed(all.lastSteps, s.lastSteps);
    keyed(all.damping, s.damping);
    return s;
}

void JoinRecursion(const RecursionStructure& from, RecursionStructure& to, const std::vector<int>& rows,
                   const std::vector<int>& columns, const std::string& code)
{
    // A negative index refers to no row and stays as it is; the column helper below treats columns
    // the same way.
    const auto row = [&](int& r)
    {
        if (r >= 0)
            r = rows[static_cast<std::size_t>(r)];
    };
    const auto column = [&](int& c)
    {
        if (c >= 0)
            c = columns[static_cast<std::size_t>(c)];
    };
    const auto each = [](std::vector<int>& v, const auto& f)
    {
        for (int& i : v)
            f(i);
    };
    // Both bases are taken before anything is appended, because the part's pool and calculated
    // indexes count from 0 within the part. If `to` already holds 4 pools, the part's pool 2
    // becomes pool 6; read after the loop below, the size would include the part's own pools and
    // shift too far.
    const int poolBase = static_cast<int>(to.pools.size());
    const int calculatedBase = static_cast<int>(to.calculated.size());
    for (Pool p : from.pools)
    {
        p.name += code;
        row(p.balanceRow);
        each(p.feedColumns, column);
        each(p.poolColumns, column);
        for (PoolQuality& q : p.qualities)
        {
            row(q.row);
            column(q.errorColumn);
            each(q.feedColumns, column);
        }
        for (PoolDestination& d : p.destinations)
            each(d.consumers, column);
        to.pools.push_back(std::move(p));
    }
    for (BlendInteraction i : from.interactions)
    {
        i.blend += code;
        column(i.copyColumn);
        each(i.specRows, row);
        each(i.recipeColumns, column);
        to.interactions.push_back(std::move(i));
    }
    for (BlendSusceptibility b : from.susceptibilities)
    {
        b.blend += code;
        each(b.recipeColumns, column);
        each(b.levelColumns, column);
        each(b.specRows, row);
        to.susceptibilities.push_back(std::move(b));
    }
    for (RecursedCoefficient c : from.coefficients)
    {
        row(c.row);
        column(c.column);
        // A negative pool or calculated index means none and must not be shifted, or it could land
        // on another part's item.
        if (c.pool >= 0)
            c.pool += poolBase;
        if (c.calculated >= 0)
            c.calculated += calculatedBase;
        to.coefficients.push_back(c);
    }
    for (CalculatedQuality q : from.calculated)
    {
        q.stream += code;
        if (q.pool >= 0)
            q.pool += poolBase;
        to.calculated.push_back(std::move(q));
    }
    // One part that sets the flag sets it for the joined model, and later parts cannot clear it.
    to.forceOne = to.forceOne || from.forceOne;
}

void JoinMatrix(const LpMatrix& pm, LpMatrix& m, const std::string& code, int objectiveRow, double objectiveFactor,
                bool keepIntegers, std::vector<int>& rows, std::vector<int>& columns)
{
    rows.assign(static_cast<std::size_t>(pm.RowCount()), -1);
    // The part's row 0 is its objective and gets no row of its own; mapping it here lets the entry
    // loop below treat it like the others. The part must therefore have at least that row.
    rows[0] = objectiveRow;
    for (int i = 1; i < pm.RowCount(); ++i)
    {
        m.SetOriginOf(pm, true, i);
        const std::string name = pm.Row(i).name + code;
        const int at = m.AddRow(name, pm.Row(i).type);
        // The assignment brings over the row's remaining data but also the part's bare name, so
        // the name with the code is put back after it.
        m.Row(at) = pm.Row(i);
        m.Row(at).name = name;
        rows[static_cast<std::size_t>(i)] = at;
    }
    columns.assign(static_cast<std::size_t>(pm.ColumnCount()), -1);
    for (int j = 0; j < pm.ColumnCount(); ++j)
    {
        m.SetOriginOf(pm, false, j);
        const LpColumn& pc = pm.Column(j);
        const int at = m.AddColumn(pc.name + code);
        columns[static_cast<std::size_t>(j)] = at;
        LpColumn& c = m.Column(at);
        c.entries.reserve(c.entries.size() + pc.entries.size());
        c.lower = pc.lower;
        c.upper = pc.upper;
        c.kind = pc.kind;
        if (!keepIntegers && c.kind != 'C')
        {
            // Solved without its integer decisions: the column may take any
            // value between 0 and its upper bound.
            if (c.kind == 'S')
                c.lower = 0;
            c.kind = 'C';
        }
        // Rows are joined before columns so that each entry's row already has its joined position.
        // Only objective entries are scaled: with a factor of 0.5, a cost of 10 goes in as 5,
        // while a 10 in another row stays 10.
        for (const auto& [row, value] : pc.entries)
            m.Add(at, rows[static_cast<std::size_t>(row)], row == 0 ? value * objectiveFactor : value);
    }
    if (keepIntegers)
        for (const LpSos& s : pm.Sets())
        {
            LpSos copy = s;
            copy.name += code;
            // Set members refer to columns by position, so the sets can be copied only once the
            // column map is complete.
            for (auto& member : copy.members)
                member.first = columns[static_cast<std::size_t>(member.first)];
            m.Sets().push_back(std::move(copy));
        }
}

void JoinDescriptions(const GeneratedModel& part, GeneratedModel& g, const std::vector<int>& rows,
                      const std::vector<int>& columns, const std::string& code, bool keepIntegers)
{
    for (const std::string& s : part.purchases)
        g.purchases.push_back(s + code);
    for (const std::string& s : part.sales)
        g.sales.push_back(s + code);
    for (Capacity c : part.capacities)
    {
        c.row += code;
        g.capacities.push_back(c);
    }
    for (MinMaxLimit l : part.minMaxLimits)
    {
        l.name += code;
        g.minMaxLimits.push_back(std::move(l));
    }
    for (formats::TableLimit l : part.tableLimits)
    {
        l.name += code;
        g.tableLimits.push_back(std::move(l));
    }
    for (ProcessLimit l : part.processLimits)
    {
        // An empty name stands for a row or column the limit does not have; appending the code
        // would turn it into a name that matches nothing.
        for (std::string* name : {&l.column, &l.upperRow, &l.lowerRow, &l.upPenalty, &l.downPenalty})
            if (!name->empty())
                *name += code;
        g.processLimits.push_back(l);
    }
    for (Blend b : part.blends)
    {
        b.name += code;
        for (BlendSpec& s : b.specs)
            s.row += code;
        g.blends.push_back(b);
    }
    for (PenaltyColumn p : part.penalties)
    {
        // Penalties hold a column position, not a name, and it is looked up without a test for
        // negatives, so each must be a valid column of the part.
        p.column = columns[static_cast<std::size_t>(p.column)];
        g.penalties.push_back(p);
    }
    if (keepIntegers)
        for (MipPriority p : part.priorities)
        {
            p.column += code;
            g.priorities.push_back(p);
        }
    JoinRecursion(part.recursion, g.recursion, rows, columns, code);
    g.standardModel = g.standardModel || part.standardModel;
}

} // namespace qengine
