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
// A pool kept by weight drawn by volume into a specification blend recurses
// its specific volume by weight instead (ModelGenerator: the blend's weight
// column W + pool + blend and its tie row V + pool + blend).
//
// Refused, by table, row and column: any other entry converting a pool kept
// by weight to volume (a sale by volume, a submodel's VBAL cell, a formula
// blend); an entry converted by a pool's factor added to one on the pool's
// own basis (the sum is not a multiple of the estimate); a supply of the
// pool's balance on the other basis, other than a purchase (what a feed
// brings converts by the feed's factor, not the pool's).
//
// Quality rows of submodels (I + quality q + stream s, seven characters):
// each cell is s's quality q as the column's vector makes it (a crude unit's
// cut quality for its crude). s's quality then follows the mix of its makers,
// so s becomes a pool of them, in the form a pool submodel has:
// - RBAL + s (type E) holds each maker's entry in s's balance (its yield, a
//   negative entry) and the pool column S + s + s (+1), so the pool column's
//   activity is what the makers make;
// - R + q + s (type E) holds each maker's cell x its yield (minus the quality
//   it brings) and the pool column's estimate g (placeholder +999), closed by
//   the error column R + q + s: -sum q_j y_j x_j + g P + E = 0;
// - the consumers of s (a blend's specification rows) carry g and the error
//   column's distribution like any pool's; q is recursed from the makers'
//   activities (q* = sum q_j y_j x_j / sum y_j x_j).
// The start estimate is PGUESS's, else the stream's BLNALL value, else the
// yield-weighted mean of the cells of every submodel that makes s (each
// maker's yield weighted by its estimated activity where one is known: a
// crude unit's EST cells). Several submodels may make s with their
// own quality rows; a column that makes s without a cell in each of its
// quality rows (or any other column making s, a purchase excepted, which
// brings its BLNALL values) is an error by table, row and column, since the
// pool would take its make at no quality. A quality row's pool converted
// between volume and weight takes s's BLNALL SPG for every maker.
#include "lib/engine/ModelGenerator.h"

#include "lib/engine/InputTable.h"

#include <algorithm>
#include <set>

namespace qengine
{
namespace
{

constexpr const char* kComponentTable = "BLNPROP"; // the planner's table of the component qualities

} // namespace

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

void ModelGenerator::GenerateQualityRow(const std::string& unit, const InputTable& t, int r,
                                        const std::vector<int>& columnOf)
{
    LpMatrix& m = m_model->matrix;
    const std::string& name = t.Row(r);
    const std::string quality = name.substr(1, 3), stream = name.substr(4, 3);
    const int balance = m.FindRow(BalanceName(stream));
    if (balance < 0)
    {
        Error("the stream of the quality row has no balance: no vector makes it", unit, name);
        return;
    }
    int pool = m.FindRow("RBAL" + stream);
    if (pool < 0 && m.FindRow("RVBL" + stream) >= 0)
        pool = m.FindRow("RVBL" + stream);
    if (pool >= 0 && m_qualityRowPools.count(stream) == 0)
    {
        Error("the stream of the quality row is a pool of its own (a pool table or a submodel's RBAL row)", unit, name);
        return;
    }
    const std::string poolColumn = "S" + stream + stream;
    m.SetOrigin(unit, name, "");
    if (pool < 0)
    {
        if (m.FindColumn(poolColumn) >= 0)
        {
            Error("a column of the matrix already has the name of the quality row's pool column " + poolColumn, unit,
                  name);
            return;
        }
        pool = m.AddRow("RBAL" + stream, 'E');
        m.Set(m.AddColumn(poolColumn), pool, 1.0);
        m_qualityRowPools.insert(stream);
    }
    const int draw = m.FindColumn(poolColumn);
    int row = m.FindRow("R" + quality + stream);
    if (row < 0)
        row = m.AddRow("R" + quality + stream, 'E');
    const InputTable* blnall = Read("BLNALL", true);
    double sum = 0, made = 0;
    for (int c = 0; c < t.ColumnCount(); ++c)
    {
        const int col = columnOf[static_cast<std::size_t>(c)];
        if (col < 0)
            continue;
        const double* entry = m.Find(col, balance);
        const double yield = entry != nullptr ? *entry : 0.0;
        const bool makes = yield < 0;
        if (!t.Has(r, c))
        {
            if (makes)
                Error("the vector makes the stream but has no value in its quality row", unit, name, t.Column(c));
            continue;
        }
        const double value = t.Value(r, c);
        if (value == kQualityPlaceholder || value == -kQualityPlaceholder)
        {
            Error("a quality row gives the quality itself, not a placeholder (999)", unit, name, t.Column(c));
            continue;
        }
        if (!makes)
        {
            Error("the vector has a quality in the row but does not make the stream", unit, name, t.Column(c));
            continue;
        }
        m.SetOrigin(unit, name, t.Column(c));
        m.Set(col, pool, yield);
        m.Set(col, row, value * yield);
        const auto weight = m_makerWeights.find(m.Column(col).name);
        const double w = weight != m_makerWeights.end() ? weight->second : 1.0;
        sum -= w * value * yield;
        made -= w * yield;
    }
    m.SetOrigin(unit, name, "");
    if (m.Find(draw, row) == nullptr)
    {
        m.Set(draw, row, kQualityPlaceholder);
        m_placeholders.push_back({row, draw, 1.0, stream, quality, {unit, name, ""}});
    }
    // The mean runs over every submodel that makes the stream: the estimate
    // noted last (the one in force) is the mean of all makers so far.
    auto& [allSum, allMade] = m_qualityRowMeans[{stream, quality}];
    allSum += sum;
    allMade += made;
    double start = 0;
    if (blnall != nullptr && blnall->Get(stream, quality, start))
        m_poolStartEstimates.push_back({stream, quality, start});
    else if (allMade > 0)
        m_poolStartEstimates.push_back({stream, quality, allSum / allMade});
}

void ModelGenerator::CheckQualityRowPools()
{
    const LpMatrix& m = m_model->matrix;
    for (const std::string& stream : m_qualityRowPools)
    {
        const int balance = m.FindRow(BalanceName(stream)), pool = m.FindRow("RBAL" + stream);
        for (int j = 0; balance >= 0 && j < m.ColumnCount(); ++j)
        {
            const double* v = m.Find(j, balance);
            if (v != nullptr && *v < 0 && m.Find(j, pool) == nullptr && m.Column(j).name != "PURC" + stream)
            {
                const LpOrigin at = m.ColumnOrigin(j);
                Error("the column makes a stream whose quality rows give its quality, without a quality of its own "
                      "(column " +
                          m.Column(j).name + ")",
                      at.table, at.row, at.column);
            }
        }
    }
}

bool ModelGenerator::DrawPoolByWeight(const ConvertedEntry& e)
{
    // The barrels drawn weigh VTW / the pool's specific volume a barrel, a
    // quotient of the estimate: the weight drawn is a column of its own and
    // the tie -barrels + tons x sv / VTW = 0 stays linear in the estimate,
    // with the pool's error column reaching it, as a specification blend's
    // draw. A sale's tie is V + pool + SEL; a submodel's, V + pool + the
    // submodel, summing the barrels of each of its vectors that draws the
    // pool. A vector that also takes one of the pool's recursed qualities
    // (a 999 cell) would need that quality by the barrel: not built.
    LpMatrix& m = m_model->matrix;
    const std::string& pool = e.stream;
    const std::string& column = m.Column(e.column).name;
    const int balance = m.FindRow(BalanceName(pool));
    if (e.row != balance || e.base <= 0 || e.reciprocal || e.summed || m_qualityRowPools.count(pool) != 0 || m_vtw <= 0)
        return false;
    std::string code;
    if (column == "SELL" + pool)
        code = "SEL";
    else if (column.size() == 7 && column[0] == 'S' && e.origin.table == "S" + column.substr(1, 3) &&
             std::none_of(m_placeholders.begin(), m_placeholders.end(),
                          [&](const QualityPlaceholder& ph) { return ph.column == e.column; }))
        code = column.substr(1, 3);
    else
        return false;
    const std::string weightName = "W" + pool + code, tieName = "V" + pool + code;
    int weight = m.FindColumn(weightName), tie = m.FindRow(tieName);
    if (m_volumeDrawTies.count(tieName) == 0)
    {
        if (weight >= 0 || tie >= 0)
        {
            Error("the matrix already has a column " + weightName + " or a row " + tieName +
                      ", which a pool kept by weight drawn by volume needs",
                  e.origin.table, e.origin.row, e.origin.column);
            return true;
        }
        const double sv = SpecificVolumeRow(pool);
        m.SetOrigin(e.origin.table, e.origin.row, e.origin.column);
        weight = m.AddColumn(weightName);
        m.Set(weight, balance, 1.0);
        tie = m.AddRow(tieName, 'E');
        m.Set(weight, tie, (sv > 0 ? sv : 1.0) / m_vtw);
        m_placeholders.push_back({tie, weight, 1.0 / m_vtw, pool, kSpecificVolume, e.origin});
        m_volumeDrawTies.insert(tieName);
    }
    auto& entries = m.Column(e.column).entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto& v) { return v.first == balance; }),
                  entries.end());
    m.Set(e.column, tie, -e.base);
    return true;
}

void ModelGenerator::RecursePoolFactors()
{
    LpMatrix& m = m_model->matrix;
    const InputTable* blnall = Read("BLNALL", true);
    // A pool kept by weight feeding a pool kept by volume brings its
    // specific volume, which it recurses once all pools are made.
    for (const std::string& pool : m_specificVolumePools)
        SpecificVolumeRow(pool);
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
            if (!DrawPoolByWeight(e))
                Error("a pool kept by weight is converted to volume only where a specification blend, a sale or a "
                      "submodel's vector without its recursed qualities draws it (by its specific volume, recursed by "
                      "weight); give the entry by weight",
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
                const double* entry = m.Find(j, balance);
                const std::string name = m.Column(j).name;
                if (entry == nullptr || *entry == 0 || name == "PURC" + pool)
                    continue;
                const double v = *entry;
                // A feed column's vector code names its feed stream; the
                // makers of a quality row's stream make it at its own SPG.
                const bool maker = m_qualityRowPools.count(pool) != 0 && v < 0;
                const std::string stream = maker ? pool : v < 0 ? (name.size() > 4 ? name.substr(4) : name) : pool;
                m.Set(j, row, v);
                if (m_gravityFeeds.count(j) != 0)
                    m.Set(j, row, -1 / m_vtw); // a pool kept by weight: 1 / VTW barrels x gravity a ton
                else if (!maker)
                    m_placeholders.push_back({row, j, v, stream, "SPG", {at.table, "RSPG" + pool, name}});
                else if (double own = 0; blnall != nullptr && blnall->Get(pool, "SPG", own))
                    m.Set(j, row, v * own);
                else
                    Error("the stream of quality rows has no specific gravity to convert it between volume and weight",
                          kComponentTable, pool, "SPG");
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
