// Pools converted between volume and weight. A pool's volume-to-weight
// factor is VTW x its specific gravity, and its SPG follows the blend of its
// feeds, so an entry that converts the pool cannot be a fixed coefficient:
//
// - The pool recurses SPG like any volume-blended quality: row R + SPG + pool
//   (type E), each feed column carrying minus its feed's SPG (BLNALL, or the
//   feed pool's own estimate) times its entry in the pool's balance row, each
//   pool column plus the estimate g times its entry; the error column R + SPG
//   + pool closes the row (-sum SPG_f x_f + g P + E = 0). A bought pool
//   stream brings its own BLNALL SPG. The start estimate is PGUESS's, else
//   the pool's BLNALL SPG, else the mean of the feeds'.
// - An entry on volume where the pool counts by weight (a blend's weight
//   total EWBL, a weight-blended specification row) is base x VTW x g: the
//   form of a consumer of a recursed quality, the error column carrying
//   base x VTW x d in the row (d the pool's distribution to the row's
//   destination, characters 5-7 of the row).
// - An entry by weight in the pool's balance by volume (a sale marked WGT, a
//   submodel's WBAL cell, a ROWS cell of the WBAL row) is base / (VTW x g);
//   the error column carries -d / g there, the first-order change of each
//   such draw (volume v = base / (VTW g) changes by -v / g per unit of g), so
//   the consumers see the pool's true factor once the distribution is right
//   and E is 0 at convergence.
// - The table cache and PVTW.DAT get VTW x g as the pool's factor.
//
// Refused, by table, row and column: a pool kept by weight converted to
// volume (its SPG averages by volume, which its weight balance does not
// hold); an entry converted by a pool's factor added to one on the pool's
// own basis (the sum is not a multiple of the estimate); a supply of the
// pool's balance on the other basis, other than a purchase (what a feed
// brings converts by the feed's factor, not the pool's).
#include "platform/engine/ModelGenerator.h"

#include <set>

namespace qengine
{

void ModelGenerator::NoteConvertedEntry(int row, int column, double base, const std::string& stream, bool reciprocal,
                                        bool summed, const LpOrigin& origin)
{
    m_convertedEntries.push_back({row, column, base, stream, reciprocal, summed, origin});
}

bool ModelGenerator::IsPoolStream(const std::string& stream) const
{
    const LpMatrix& m = m_model->matrix;
    return stream.size() == 3 && (m.FindRow("RBAL" + stream) >= 0 || m.FindRow("RVBL" + stream) >= 0);
}

void ModelGenerator::RecursePoolFactors()
{
    LpMatrix& m = m_model->matrix;
    const InputTable* blnall = Read("BLNALL", true);
    std::set<std::pair<int, int>> seen; // the last entry noted for a cell is the one in force
    std::set<std::string> recursed;
    for (auto it = m_convertedEntries.rbegin(); it != m_convertedEntries.rend(); ++it)
    {
        const ConvertedEntry& e = *it;
        if (!IsPoolStream(e.stream) || !seen.insert({e.row, e.column}).second)
            continue;
        const std::string& pool = e.stream;
        if (m.Column(e.column).name == "PURC" + pool)
            continue; // the bought material converts by its own SPG
        if (e.row == m.FindRow(BalanceName(pool)) && e.base < 0)
        {
            Error("a pool's supply converts by its feed's factor, not the pool's: converting the pool between "
                  "volume and weight is built where the pool is drawn; give the supply on the pool's basis",
                  e.origin.table, e.origin.row, e.origin.column);
            continue;
        }
        if (m_model->WeightBalanced(pool))
        {
            Error("a pool kept by weight cannot be converted to volume: its specific gravity averages by volume, "
                  "which the pool's weight balance does not hold; give the entry by weight",
                  e.origin.table, e.origin.row, e.origin.column);
            continue;
        }
        if (e.summed)
        {
            Error("an entry converted by a pool's factor cannot be added to one on the pool's own basis: the pool's "
                  "factor follows its feeds",
                  e.origin.table, e.origin.row, e.origin.column);
            continue;
        }
        if (m_vtw <= 0)
            continue; // reported with the setting
        if (recursed.insert(pool).second && m.FindRow("RSPG" + pool) < 0)
        {
            int balance = m.FindRow("RBAL" + pool);
            if (balance < 0)
                balance = m.FindRow("RVBL" + pool);
            const LpOrigin at = m.RowOrigin(balance);
            m.SetOrigin(at.table, "RSPG" + pool, "");
            const int row = m.AddRow("RSPG" + pool, 'E');
            for (int j = 0; j < m.ColumnCount(); ++j)
            {
                const double* v = m.Find(j, balance);
                const std::string& name = m.Column(j).name;
                if (v == nullptr || *v == 0 || name == "PURC" + pool)
                    continue;
                // A feed column's vector code names its feed stream.
                const std::string stream = *v < 0 ? (name.size() > 4 ? name.substr(4) : name) : pool;
                m.Set(j, row, *v);
                m_placeholders.push_back({row, j, *v, stream, "SPG", {at.table, "RSPG" + pool, name}});
            }
            double spg = 0;
            if (blnall != nullptr && blnall->Get(pool, "SPG", spg) && spg > 0)
                m_poolStartEstimates.push_back({pool, "SPG", spg});
        }
        QualityPlaceholder ph{e.row, e.column, e.reciprocal ? e.base / m_vtw : e.base * m_vtw, pool, "SPG", e.origin};
        ph.conversion = true;
        ph.reciprocal = e.reciprocal;
        m_placeholders.push_back(ph);
    }
}

} // namespace qengine
