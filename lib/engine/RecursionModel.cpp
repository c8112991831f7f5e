/*
 * Sets up the recursion of pool qualities in an LP matrix, whose coefficients depend on qualities
 * known only after solving, and keeps its figures between solves. Builder finds the pools by their
 * row names, gives each recursed quality an error column, and turns the quality placeholders into
 * fixed coefficients or into records of what must be recomputed. RecursionStructure::Apply writes
 * factor times current value for these records, so estimates and distributions have to be set
 * before it runs. StoreIn copies the figures into a RecursionState, whose Text and Parse write and
 * read them as lines of text, and a later build takes them as its start.
 */
#include "lib/engine/RecursionModel.h"

#include "lib/engine/GeneratedModel.h"
#include "lib/engine/InputTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <functional>
#include <set>
#include <sstream>

namespace qengine
{
namespace
{

constexpr const char* kComponentTable = "BLNPROP"; // the planner's table of the component qualities

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// The seven characters are a four-character prefix and a three-character pool name, which
// FindPools cuts out with substr(4): "RBALABC" is the balance of pool ABC.
bool IsPoolBalance(const std::string& row)
{
    return row.size() == 7 && (StartsWith(row, "RBAL") || StartsWith(row, "RVBL"));
}

// The shape is R, three characters of quality and three of pool, so "RSPGABC" is quality SPG of
// pool ABC. The balance and blend total rows have the same length and first letter and must be
// ruled out by prefix, or BAL, VBL and WBL would be taken for qualities.
bool IsQualityRow(const std::string& row)
{
    return row.size() == 7 && row[0] == 'R' && !StartsWith(row, "RBAL") && !StartsWith(row, "RVBL") &&
           !StartsWith(row, "RWBL");
}

// Rows where a placeholder cannot stand: balances, utilities, capacities,
// blend totals and the objective.
bool IsPlainRow(int row, const std::string& name)
{
    static const char* const kPrefixes[] = {"VBAL", "UBAL", "CCAP", "RBAL", "RVBL", "RWBL", "EVBL", "EWBL", "WBAL"};
    // Row 0 is the objective and is recognised by its position, whatever its name.
    if (row == 0)
        return true;
    for (const char* p : kPrefixes)
        if (StartsWith(name, p))
            return true;
    return false;
}

// Does one build and is then dropped: what lasts is written through m_rs and m into the model's
// recursion structure and matrix, while the other members only carry facts from one step to a
// later one.
class Builder
{
public:
    Builder(GeneratedModel& model, const RecursionState* state, bool forceOne, std::vector<EngineIssue>& issues)
        : m_model(model), m(model.matrix), m_rs(model.recursion), m_state(state), m_issues(issues)
    {
        // m_rs refers to model.recursion, so this clears the result of an earlier build. The flag
        // is set afterwards because the reset would wipe it.
        m_rs = RecursionStructure{};
        m_rs.forceOne = forceOne;
        m_blnall = model.FindTable("BLNALL");
    }

    // The order of the steps matters: each one reads what earlier ones left in m_rs and the
    // matrix. Problems are added to the issue list and do not stop the build, so one run can
    // report several.
    void Build(const std::vector<QualityPlaceholder>& placeholders)
    {
        FindPools();
        if (m_rs.pools.empty())
        {
            // Without pools the placeholders still need numbers. Resolve finds no pool and no
            // calculated quality then, and takes each value from BLNALL or the derived qualities.
            for (const QualityPlaceholder& ph : placeholders)
                Resolve(ph);
            return;
        }
        // Purchases get their negative entry in the pool's balance here, before FindFeeds sorts
        // the columns by the sign of that entry. The other way round a bought pool stream would
        // not count as a feed.
        AddPurchasedFeeds();
        FindFeeds();
        // AddConsumer needs the error columns and Resolve needs the calculated qualities, so both
        // are in place before the first placeholder is resolved.
        AddErrorColumns();
        LoadCalculatedQualities();
        for (const QualityPlaceholder& ph : placeholders)
            Resolve(ph);
        SetEstimates();
        // The volumes of reciprocal draws were entered provisionally by AddConsumer and can be
        // worked out only now that SetEstimates has run. With factor 2 and estimate 0.8 the draw
        // is 2 / 0.8 = 2.5; an estimate not above 0 leaves the factor alone, in line with the 1.0
        // ValueOf gives there.
        for (const ReciprocalDraw& r : m_reciprocalDraws)
        {
            const double g =
                m_rs.pools[static_cast<std::size_t>(r.pool)].qualities[static_cast<std::size_t>(r.quality)].estimate;
            m_rs.pools[static_cast<std::size_t>(r.pool)]
                .destinations[static_cast<std::size_t>(r.destination)]
                .volumes[r.index] = g > 0 ? r.factor / g : r.factor;
        }
        // Runs after all the placeholders are resolved, since an even split needs the final number
        // of destinations. Apply comes next because it reads both estimates and distributions.
        SetDistributions();
        m_rs.Apply(m);
        RefreshPoolEstimates(m_model);
    }

private:
    // The leading true marks the issue as an error, where Warning passes false. Neither one
    // throws, so the caller has to skip or return by itself.
    void Error(const std::string& text, const LpOrigin& at)
    {
        m_issues.push_back({true, text, at.table, at.row, at.column});
    }
    void Warning(const std::string& text, const LpOrigin& at)
    {
        m_issues.push_back({false, text, at.table, at.row, at.column});
    }

    // Two passes over the rows, because a quality row may stand before its pool's balance row and
    // can be assigned only when all the pools are known.
    void FindPools()
    {
        for (int i = 0; i < m.RowCount(); ++i)
        {
            const std::string& name = m.Row(i).name;
            // A pool is entered once: where both RBALABC and RVBLABC exist, the row met first
            // becomes its balance row.
            if (IsPoolBalance(name) && m_rs.FindPool(name.substr(4)) < 0)
            {
                Pool p;
                p.name = name.substr(4);
                p.balanceRow = i;
                m_rs.pools.push_back(p);
            }
        }
        for (int i = 0; i < m.RowCount(); ++i)
        {
            const std::string& name = m.Row(i).name;
            if (!IsQualityRow(name))
                continue;
            const int p = m_rs.FindPool(name.substr(4, 3));
            if (p < 0)
            {
                Error("the recursion row names no pool (there is no row RBAL" + name.substr(4, 3) + ")",
                      m.RowOrigin(i));
                // The row stays in the matrix but takes no part in the recursion, since no pool
                // can own it.
                continue;
            }
            PoolQuality q;
            q.quality = name.substr(1, 3);
            q.row = i;
            m_rs.pools[static_cast<std::size_t>(p)].qualities.push_back(q);
        }
    }

    // A pool stream that is also bought is one more feed of its pool.
    void AddPurchasedFeeds()
    {
        // The purchase column is recognised by its name, PURC and the pool's name. It gets an
        // entry in the pool's balance row and in the row of each quality whose value is found.
        for (Pool& p : m_rs.pools)
        {
            const int col = m.FindColumn("PURC" + p.name);
            if (col < 0)
                continue;
            // What the purchase brings, on the pool's basis: its entry in the
            // pool stream's balance (a purchase by weight into a pool kept by
            // volume brings weight / its own factor).
            int balance = m.FindRow("VBAL" + p.name);
            if (balance < 0)
                balance = m.FindRow("WBAL" + p.name);
            const double* in = balance >= 0 ? m.Find(col, balance) : nullptr;
            // Supply has a negative sign in a balance, so an entry of -0.9 gives an amount of 0.9.
            // Without a balance row, or without a negative entry, one unit bought counts as one
            // unit brought.
            const double amount = in != nullptr && *in < 0 ? -*in : 1.0;
            // The minus sign makes the column a feed: FindFeeds takes negative entries of this row
            // for feeds and positive ones for draws.
            m.Set(col, p.balanceRow, -amount);
            for (const PoolQuality& q : p.qualities)
            {
                // spg stays 1 unless the code is gravity weighted, so one product at the end
                // serves both cases. IsGravityWeightedCode also replaces base by the code of the
                // quality itself, under which BLNALL is then read.
                double v = 0, spg = 1;
                std::string base = q.quality;
                const bool weighted = IsGravityWeightedCode(q.quality, base);
                if (q.quality == kSpecificVolume && m_blnall != nullptr && m_blnall->Get(p.name, "SPG", v) && v > 0)
                {
                    // The specific volume is the reciprocal of the gravity: an amount of 1 with
                    // SPG 0.8 enters -1.25.
                    m.Set(col, q.row, -amount / v);
                    continue;
                }
                // A specific volume that gets here had no usable SPG. The second lookup runs for
                // weighted codes only, so a plain quality needs no SPG of the stream.
                if (q.quality == kSpecificVolume || m_blnall == nullptr || !m_blnall->Get(p.name, base, v) ||
                    (weighted && !m_blnall->Get(p.name, "SPG", spg)))
                {
                    Error("the bought pool stream has no value of the recursed quality",
                          {kComponentTable, p.name, q.quality});
                    continue;
                }
                m.Set(col, q.row, -v * spg * amount);
            }
        }
    }

    // Fills the feed and draw columns of each pool from the signs in its balance row, then the
    // feeds of each quality. SetEstimates later averages over the latter.
    void FindFeeds()
    {
        // Maps a row to the pool it balances, -1 for other rows, so that one walk over all the
        // matrix entries finds the feeds of all pools together.
        std::vector<int> poolOfBalance(static_cast<std::size_t>(m.RowCount()), -1);
        for (std::size_t p = 0; p < m_rs.pools.size(); ++p)
            poolOfBalance[static_cast<std::size_t>(m_rs.pools[p].balanceRow)] = static_cast<int>(p);
        for (int j = 0; j < m.ColumnCount(); ++j)
            for (const auto& [r, v] : m.Column(j).entries)
            {
                const int p = poolOfBalance[static_cast<std::size_t>(r)];
                // A stored zero moves nothing in or out, so its column is neither a feed nor a
                // draw.
                if (p < 0 || v == 0)
                    continue;
                Pool& pool = m_rs.pools[static_cast<std::size_t>(p)];
                (v < 0 ? pool.feedColumns : pool.poolColumns).push_back(j);
            }
        for (Pool& p : m_rs.pools)
        {
            if (p.feedColumns.empty())
                Error("the pool has no feeds", m.RowOrigin(p.balanceRow));
            // A quality's feeds are those pool feeds that have an entry in its row. FeedValue
            // reads that entry without testing for it and depends on this choice.
            for (PoolQuality& q : p.qualities)
                for (int j : p.feedColumns)
                    if (m.Find(j, q.row) != nullptr)
                        q.feedColumns.push_back(j);
        }
    }

    // The error column takes up the gap between what the feeds bring and what the estimate claims.
    // Where the row balances to zero, feeds of 60 at 1.0 and 40 at 2.0 bring 140, the pool's 100
    // at an estimate of 1.5 claims 150, and the error is -10.
    void AddErrorColumns()
    {
        for (Pool& p : m_rs.pools)
            for (PoolQuality& q : p.qualities)
            {
                const std::string& name = m.Row(q.row).name;
                // The error column takes the name of its row. If that name is already in use the
                // quality gets no column here, rather than sharing one that means something else.
                if (m.FindColumn(name) >= 0)
                {
                    Error("a column of the matrix already has the name of the recursion row's error column " + name,
                          m.ColumnOrigin(m.FindColumn(name)));
                    continue;
                }
                m.SetOrigin(m.RowOrigin(q.row).table, name, "");
                q.errorColumn = m.AddColumn(name);
                m.Set(q.errorColumn, q.row, 1.0);
                LpColumn& c = m.Column(q.errorColumn);
                // The estimate can be too high or too low, so the column must be free to go
                // negative as well as positive.
                c.lower = -kInfinity;
                c.upper = kInfinity;
            }
    }

    // Streams whose qualities PCALC calculates from a pool's (PCALCB adds an
    // offset). A row names the calculated stream (three characters) and the
    // source pool (three characters); each present cell is the factor of the
    // column's quality.
    void LoadCalculatedQualities()
    {
        // Both tables are optional. Without PCALC the loop does nothing, and any filled cell of
        // PCALCB is then reported as unused.
        const InputTable* pcalc = m_model.FindTable("PCALC");
        const InputTable* pcalcb = m_model.FindTable("PCALCB");
        std::set<std::string> offsetsTaken; // row | quality
        for (int r = 0; pcalc != nullptr && r < pcalc->RowCount(); ++r)
        {
            const std::string& row = pcalc->Row(r);
            for (int c = 0; c < pcalc->ColumnCount(); ++c)
            {
                if (!pcalc->Has(r, c))
                    continue;
                const std::string& quality = pcalc->Column(c);
                const LpOrigin at{"PCALC", row, quality};
                if (row.size() != 6)
                {
                    Warning("a calculated quality's row is the stream and its source pool (three characters each); "
                            "the row is skipped",
                            at);
                    // The length belongs to the row and not to the cell, so leaving the column
                    // loop gives one warning for the row instead of one for each filled cell.
                    break;
                }
                CalculatedQuality calc;
                calc.stream = row.substr(0, 3);
                calc.quality = quality;
                calc.pool = m_rs.FindPool(row.substr(3));
                calc.poolQuality =
                    calc.pool >= 0 ? m_rs.pools[static_cast<std::size_t>(calc.pool)].FindQuality(quality) : -1;
                // -1 covers both cases: there is no such pool, or the pool exists but has no row
                // for this quality.
                if (calc.poolQuality < 0)
                {
                    Warning("the source pool " + row.substr(3) + " does not recurse the quality; the cell is skipped",
                            at);
                    continue;
                }
                // A stream that recurses the quality itself keeps its own estimate. Resolve looks
                // for a pool's quality before a calculated one, so the calculation would not be
                // reached anyway.
                if (const int own = m_rs.FindPool(calc.stream);
                    own >= 0 && m_rs.pools[static_cast<std::size_t>(own)].FindQuality(quality) >= 0)
                {
                    Warning("the stream is a pool recursing the quality itself; the calculation is skipped", at);
                    continue;
                }
                // The first calculation met is kept, so a stream and quality appear in the list at
                // most once and FindCalculated has one answer.
                if (m_rs.FindCalculated(calc.stream, quality) >= 0)
                {
                    Warning("the stream's quality is already calculated from another pool; the cell is skipped", at);
                    continue;
                }
                calc.factor = pcalc->Value(r, c);
                double offset = 0;
                if (pcalcb != nullptr && pcalcb->Get(row, quality, offset))
                {
                    calc.offset = offset;
                    // Records that the offset was used. The loop after this one warns about each
                    // filled PCALCB cell that is not in the set.
                    offsetsTaken.insert(row + "|" + quality);
                }
                m_rs.calculated.push_back(calc);
            }
        }
        // An offset is added to a calculation of PCALC: one of a stream and
        // quality PCALC calculates nothing of (or skips) adds nothing.
        for (int r = 0; pcalcb != nullptr && r < pcalcb->RowCount(); ++r)
            for (int c = 0; c < pcalcb->ColumnCount(); ++c)
                if (pcalcb->Has(r, c) && !pcalcb->Column(c).empty() &&
                    offsetsTaken.count(pcalcb->Row(r) + "|" + pcalcb->Column(c)) == 0)
                    Warning("the offset has no calculation of PCALC to add to (its row and column give no factor "
                            "there that is used): it is not read",
                            LpOrigin{"PCALCB", pcalcb->Row(r), pcalcb->Column(c)});
    }

    // A consumer of pool p's quality q in the placeholder's row: its
    // destination (characters 5-7 of the row) counts its draw on `stream`
    // times `weight`, and the pool's error column gets one entry in the row.
    void AddConsumer(const QualityPlaceholder& ph, int p, int q, const std::string& stream, double weight)
    {
        Pool& pool = m_rs.pools[static_cast<std::size_t>(p)];
        PoolQuality& pq = pool.qualities[static_cast<std::size_t>(q)];
        // In the pool's own row the placeholder is the estimate of the pool itself and not a draw
        // by somebody else, so no destination is counted. Without an error column there is no
        // error to distribute.
        if (ph.row == pq.row || pq.errorColumn < 0)
            return; // the pool's own row: P times the estimate
        // The code is cut from the fifth character on. The std::min keeps substr from throwing on
        // a name of fewer than four characters, which gives an empty code.
        const std::string& rowName = m.Row(ph.row).name;
        const std::string code =
            rowName.size() >= 7 ? rowName.substr(4, 3) : rowName.substr(std::min<std::size_t>(4, rowName.size()));
        int d = pool.FindDestination(code);
        if (d < 0)
        {
            pool.destinations.push_back({code, {}, {}, 0});
            // The destination is kept as an index because the vector grows as further ones are
            // added, and a pointer into it could be left dangling.
            d = static_cast<int>(pool.destinations.size()) - 1;
        }
        PoolDestination& dest = pool.destinations[static_cast<std::size_t>(d)];
        // A column drawing on the pool for several qualities of one destination counts once, or
        // its volume would be added again for each quality. consumers and volumes run in parallel,
        // so the two are extended together.
        if (std::find(dest.consumers.begin(), dest.consumers.end(), ph.column) == dest.consumers.end())
        {
            int balance = m.FindRow("VBAL" + stream);
            if (balance < 0)
                balance = m.FindRow("WBAL" + stream); // a pool kept by weight
            // A draw has a positive sign in the stream's balance. If there is no such entry, one
            // unit of the column counts as one unit drawn.
            const double* draw = balance >= 0 ? m.Find(ph.column, balance) : nullptr;
            dest.consumers.push_back(ph.column);
            dest.volumes.push_back(weight * (draw != nullptr && *draw > 0 ? *draw : 1.0));
            // A reciprocal entry draws factor / g: its volume follows the
            // estimate, set once the estimates are known.
            if (ph.reciprocal)
                m_reciprocalDraws.push_back({p, q, d, dest.volumes.size() - 1, ph.factor});
        }
        // One error entry per row and pool quality, with the first consumer's
        // factor; where reciprocal consumers draw, -d / g (their volumes are
        // factor / g, so the first-order change of each is -volume / g).
        if (m_errorEntries.insert({ph.row, pq.errorColumn}).second)
        {
            // The zero only creates the entry. Its value depends on the distribution, which is set
            // later, so a coefficient is recorded for Apply to fill in.
            m.Set(pq.errorColumn, ph.row, 0.0);
            // The factor is 1.0 here because a reciprocal consumer's volume already contains the
            // placeholder's factor; passing it again would count it twice.
            if (ph.reciprocal)
                m_rs.coefficients.push_back(
                    {ph.row, pq.errorColumn, p, q, d, 1.0, RecursedKind::ReciprocalDistribution});
            else
                m_rs.coefficients.push_back({ph.row, pq.errorColumn, p, q, d, ph.factor, RecursedKind::Distribution});
        }
    }

    // Turns one placeholder into a number or a recomputed coefficient. The sources are tried in
    // order: the pool's recursed quality, a calculated quality, and then the stream's fixed data
    // as the code asks for it. A failure records an error and leaves the matrix entry as it was.
    void Resolve(const QualityPlaceholder& ph)
    {
        const std::string& rowName = m.Row(ph.row).name;
        // Placeholders marked as conversions are let through, so these may stand in balances and
        // the other plain rows.
        if (!ph.conversion && IsPlainRow(ph.row, rowName))
        {
            Error("a quality placeholder (999) cannot stand in a balance, utility, capacity or objective row",
                  ph.origin);
            return;
        }
        const int p = m_rs.FindPool(ph.stream);
        const int q = p >= 0 ? m_rs.pools[static_cast<std::size_t>(p)].FindQuality(ph.quality) : -1;
        if (q >= 0)
        {
            // Nothing is written to the matrix yet: the estimate may still be unknown, and Apply
            // sets the entry from this record. The destination is -1 because these kinds do not
            // read one.
            RecursedCoefficient c{ph.row,
                                  ph.column,
                                  p,
                                  q,
                                  -1,
                                  ph.factor,
                                  ph.reciprocal ? RecursedKind::Reciprocal : RecursedKind::Estimate};
            c.offset = ph.offset;
            m_rs.coefficients.push_back(c);
            AddConsumer(ph, p, q, ph.stream, 1.0);
            return;
        }
        if (const int k = m_rs.FindCalculated(ph.stream, ph.quality); k >= 0)
        {
            // The record points at the source pool's quality, so the entry follows that pool's
            // estimate, and c.calculated tells ValueOf which calculation to put it through.
            const CalculatedQuality& calc = m_rs.calculated[static_cast<std::size_t>(k)];
            RecursedCoefficient c{
                ph.row, ph.column, calc.pool, calc.poolQuality, -1, ph.factor, RecursedKind::Calculated};
            c.calculated = k;
            c.offset = ph.offset;
            m_rs.coefficients.push_back(c);
            // The consumer sees factor x the pool's error: its draw counts
            // that many times in its destination's distribution.
            AddConsumer(ph, calc.pool, calc.poolQuality, ph.stream, calc.factor);
            return;
        }
        double v = 0;
        if (ph.quality == kSpecificVolume)
        {
            // A feed of a pool kept by weight brings its specific volume.
            if (m_blnall == nullptr || !m_blnall->Get(ph.stream, "SPG", v) || v <= 0)
            {
                Error("the stream brings no specific volume into a pool kept by weight drawn by volume (no BLNALL "
                      "SPG of stream " +
                          ph.stream + " above 0, and no recursion row R" + ph.quality + ph.stream + ")",
                      ph.origin);
                return;
            }
            // With factor -1 and SPG 0.8 the entry is -1.25. The test above has already ruled out
            // an SPG of 0 or less.
            m.Set(ph.column, ph.row, ph.factor / v);
            return;
        }
        if (std::string base; IsGravityWeightedCode(ph.quality, base))
        {
            // A feed of a volume pool's quality blended by weight brings its
            // quality x its specific gravity; of a weight pool's quality
            // blended by volume, its quality x its specific volume.
            const std::string& row = m.Row(ph.row).name;
            // The basis is that of the pool the row belongs to, whose name is the last three
            // characters of the row, and not that of the feed.
            const bool byWeight = row.size() == 7 && m_model.WeightBalanced(row.substr(4));
            double spg = 0;
            if (m_blnall == nullptr || !m_blnall->Get(ph.stream, base, v) || !m_blnall->Get(ph.stream, "SPG", spg))
            {
                Error("the stream brings no " + base + " x its " + (byWeight ? "specific volume" : "SPG") +
                          " into a pool kept on the other basis than the quality blends (no BLNALL value of " + base +
                          " or SPG of stream " + ph.stream + ", and no recursion row R" + ph.quality + ph.stream + ")",
                      ph.origin);
                return;
            }
            // With factor -1, a value of 2 and SPG 0.8, a pool kept by volume gets -1 x 2 x 0.8 =
            // -1.6 and one kept by weight gets -1 x 2 / 0.8 = -2.5. An SPG of 0 or less gives 0 in
            // the second case instead of a division by zero.
            m.Set(ph.column, ph.row, byWeight ? (spg > 0 ? ph.factor * v / spg : 0.0) : ph.factor * v * spg);
            return;
        }
        if (ph.quality.size() != 3 || !StreamQuality(ph.stream, ph.quality, v))
        {
            Error("the quality placeholder (999) names no quality of stream " + ph.stream + " (quality " + ph.quality +
                      "): no BLNALL value and no recursion row R" + ph.quality + ph.stream,
                  ph.origin);
            return;
        }
        // The plain case is a fixed number, so no coefficient is recorded and Apply does not touch
        // the entry: factor -1 and a value of 0.5 give -0.5.
        m.Set(ph.column, ph.row, ph.factor * v);
    }

    // A stream's quality: its BLNALL value, or the value the generation
    // derived for it (a property formula's, an index curve's).
    bool StreamQuality(const std::string& stream, const std::string& quality, double& v) const
    {
        // The table's value wins over a derived one; among derived values the first match is
        // taken.
        if (m_blnall != nullptr && m_blnall->Get(stream, quality, v))
            return true;
        for (const DerivedQuality& d : m_model.derivedQualities)
            if (d.stream == stream && d.quality == quality)
            {
                v = d.value;
                return true;
            }
        return false;
    }

    // The quality a feed brings into a pool's row: an upstream pool's
    // estimate (unknown while it has none) or the coefficient itself.
    bool FeedValue(int column, int row, double& value) const
    {
        // Recursed entries are not yet in the matrix, since Apply runs at the end of the build, so
        // their value is worked out from the coefficient record instead.
        const auto it = m_estimateAt.find({row, column});
        if (it != m_estimateAt.end())
        {
            const RecursedCoefficient& c = m_rs.coefficients[it->second];
            // For a calculated quality, c.pool is the source pool, so it is the source's estimate
            // that has to be known.
            if (!m_known[static_cast<std::size_t>(c.pool)][static_cast<std::size_t>(c.quality)])
                return false;
            // Feeds are entered with a minus sign in a pool's rows. Turning the sign gives back
            // the quality, so an entry of -1.8 is a value of 1.8.
            value = -c.factor * m_rs.ValueOf(c);
            return true;
        }
        // The entry must exist, as Find's result is not tested here. The callers pass a column
        // from the quality's feed list, or look the entry up first.
        value = -*m.Find(column, row);
        return true;
    }

    // Gives each pool quality a start value from the first source that has one: the stored state,
    // then PGUESS, then a guess of the unweighted quality times the gravity, then the mean of the
    // feeds.
    void SetEstimates()
    {
        const InputTable* pguess = m_model.FindTable("PGUESS");
        if (pguess != nullptr)
            for (int r = 0; r < pguess->RowCount(); ++r)
                for (int c = 0; c < pguess->ColumnCount(); ++c)
                    if (pguess->Has(r, c) && m_rs.FindPool(pguess->Row(r)) < 0)
                    {
                        Error("the start estimate names no pool", {"PGUESS", pguess->Row(r), pguess->Column(c)});
                        // One error is enough for a row that names no pool, so its other cells are
                        // passed over.
                        break;
                    }
        // Indexes the coefficients that carry a quality, so FeedValue can tell a recursed entry
        // from a fixed number. The entries of error columns hold distributions and are left out.
        for (std::size_t i = 0; i < m_rs.coefficients.size(); ++i)
            if (m_rs.coefficients[i].kind != RecursedKind::Distribution &&
                m_rs.coefficients[i].kind != RecursedKind::ReciprocalDistribution)
                m_estimateAt[{m_rs.coefficients[i].row, m_rs.coefficients[i].column}] = i;
        m_known.resize(m_rs.pools.size());
        std::vector<std::pair<int, int>> unknown;
        for (std::size_t p = 0; p < m_rs.pools.size(); ++p)
        {
            Pool& pool = m_rs.pools[p];
            // Estimates are plain numbers with no value meaning unknown, so a separate flag per
            // pool and quality records which ones are set.
            m_known[p].assign(pool.qualities.size(), 0);
            for (std::size_t q = 0; q < pool.qualities.size(); ++q)
            {
                PoolQuality& pq = pool.qualities[q];
                if (m_state != nullptr)
                {
                    const auto it = m_state->estimates.find(RecursionState::Key(pool.name, pq.quality));
                    if (it != m_state->estimates.end())
                    {
                        pq.estimate = it->second;
                        m_known[p][q] = 1;
                        continue;
                    }
                }
                double v = 0;
                // The placeholder figure in PGUESS is not a guess; such a cell counts as empty and
                // the estimate is derived below.
                if (pguess != nullptr && pguess->Get(pool.name, pq.quality, v) && v != kQualityPlaceholder)
                {
                    pq.estimate = v;
                    m_known[p][q] = 1;
                    continue;
                }
                unknown.push_back({static_cast<int>(p), static_cast<int>(q)});
            }
        }
        // Estimates without a guess: the mean of the feeds' values, upstream
        // pools first.
        for (bool progress = true; progress && !unknown.empty();)
        {
            // Each pass settles what the passes before made possible. If A feeds B, B feeds C and
            // the list holds C, B, A, the first pass settles A, the second B and the third C. A
            // pass that settles nothing ends the loop, so a circular chain cannot keep it running.
            progress = false;
            for (auto it = unknown.begin(); it != unknown.end();)
            {
                Pool& pool = m_rs.pools[static_cast<std::size_t>(it->first)];
                PoolQuality& pq = pool.qualities[static_cast<std::size_t>(it->second)];
                // A guess of a quality blended by weight that the pool
                // recurses with its gravity starts the product once the
                // gravity's estimate is known.
                if (std::string base; pguess != nullptr && IsGravityWeightedCode(pq.quality, base))
                    if (double v = 0; pguess->Get(pool.name, base, v) && v != kQualityPlaceholder)
                    {
                        const int spg = pool.FindQuality("SPG");
                        if (spg < 0 || !m_known[static_cast<std::size_t>(it->first)][static_cast<std::size_t>(spg)])
                        {
                            // The gravity may itself still be waiting in the list, so the quality
                            // is left for a later pass rather than averaged from its feeds despite
                            // having a guess.
                            ++it;
                            continue;
                        }
                        // The row recurses the product, while the guess is of the quality itself:
                        // a guess of 2 with a gravity of 0.85 starts at 1.7.
                        pq.estimate = v * pool.qualities[static_cast<std::size_t>(spg)].estimate;
                        m_known[static_cast<std::size_t>(it->first)][static_cast<std::size_t>(it->second)] = 1;
                        it = unknown.erase(it);
                        progress = true;
                        continue;
                    }
                // Each feed's value a unit of the pool's basis: a member on
                // the other basis brings its entry per unit of its own
                // basis, which its balance entry converts.
                double sum = 0;
                // A quality without feeds starts as not settled, which also keeps the division by
                // the number of feeds below from dividing by zero.
                bool all = !pq.feedColumns.empty();
                for (int j : pq.feedColumns)
                {
                    double v = 0, units = 1;
                    // After the first feed with an unknown value the && stops further lookups; the
                    // sum is then incomplete and is dropped below.
                    all = all && FeedValue(j, pq.row, v);
                    // A feed with -1.6 in the quality row and -0.8 in the balance brings 1.6 / 0.8
                    // = 2 for each unit of the pool. When the units are not positive the value is
                    // taken undivided.
                    if (all && m.Find(j, pool.balanceRow) != nullptr)
                        all = FeedValue(j, pool.balanceRow, units);
                    sum += all && units > 0 ? v / units : v;
                }
                if (!all)
                {
                    ++it;
                    continue;
                }
                // A plain mean, because the volumes of the feeds are not known before a solution:
                // values of 1 and 3 start at 2 however much of each will flow.
                pq.estimate = sum / static_cast<double>(pq.feedColumns.size());
                m_known[static_cast<std::size_t>(it->first)][static_cast<std::size_t>(it->second)] = 1;
                char text[64];
                std::snprintf(text, sizeof text, "%.6g", pq.estimate);
                Warning(std::string("no start estimate: the mean of the feeds' values (") + text + ") is used",
                        {"PGUESS", pool.name, pq.quality});
                // erase returns the next element, so the loop must not advance the iterator again
                // after it.
                it = unknown.erase(it);
                progress = true;
            }
        }
        // What is left had no source and no feeds, or waits for an estimate that was never
        // settled. The empty feed list tells the two messages apart.
        for (const auto& [p, q] : unknown)
        {
            const Pool& pool = m_rs.pools[static_cast<std::size_t>(p)];
            const PoolQuality& pq = pool.qualities[static_cast<std::size_t>(q)];
            Error(pq.feedColumns.empty() ? "the pool's recursed quality has no feed and no start estimate"
                                         : "the pool takes part in a circular chain of pools without start estimates",
                  {"PGUESS", pool.name, pq.quality});
        }
    }

    // For each destination the first source that applies decides: forceOne, the stored state, the
    // PDIST cell, PDSMALL, and last an even split. The checks of PDIST before that only report;
    // they change no share.
    void SetDistributions()
    {
        const InputTable* pdist = m_model.FindTable("PDIST");
        // RECURSE's PDSMALL, when set, is the start of every distribution
        // PDIST does not give; otherwise a pool starts split evenly.
        double undefined = 1e30;
        // 1e30 stands for "not set". The choice below uses the figure only if it is smaller, so
        // undefined must keep this start value when RECURSE gives no PDSMALL.
        if (const InputTable* recurse = m_model.FindTable("RECURSE"); recurse != nullptr && recurse->ColumnCount() > 0)
            recurse->Get("PDSMALL", recurse->Column(0), undefined);
        // A distribution is a pool's column and a destination's row: one
        // that names no pool, or no destination of any pool, sets nothing.
        if (pdist != nullptr)
        {
            // Names are gathered over all pools, so a PDIST row is accepted as soon as any one
            // pool has that destination.
            std::set<std::string> pools, destinations;
            for (const Pool& pool : m_rs.pools)
            {
                pools.insert(pool.name);
                for (const PoolDestination& d : pool.destinations)
                    destinations.insert(d.code);
            }
            for (const std::string& column : pdist->Columns())
                if (!column.empty() && pools.count(column) == 0)
                    m_issues.push_back({false, "the column names no pool of the model: its distributions are not read",
                                        "PDIST", "", column});
            // A share is a part of the pool: one outside 0 to 1 is refused.
            for (int r = 0; r < pdist->RowCount(); ++r)
                for (int c = 0; c < pdist->ColumnCount(); ++c)
                    if (pdist->Has(r, c) && (pdist->Value(r, c) < 0 || pdist->Value(r, c) > 1))
                        Error("the distribution share lies outside 0 to 1", {"PDIST", pdist->Row(r), pdist->Column(c)});
            for (const std::string& row : pdist->Rows())
                if (!row.empty() && destinations.count(row) == 0)
                    m_issues.push_back({false,
                                        "the row names no destination of a pool of the model: its distributions are "
                                        "not read",
                                        "PDIST", row, ""});
        }
        for (Pool& pool : m_rs.pools)
            for (PoolDestination& d : pool.destinations)
            {
                // Each destination gets the full error of the pool, not a part of it, so the
                // shares of a pool with three destinations add up to 3. The stored state and the
                // tables are not consulted.
                if (m_rs.forceOne)
                {
                    d.distribution = 1;
                    continue;
                }
                if (m_state != nullptr)
                {
                    const auto it = m_state->distributions.find(RecursionState::Key(pool.name, d.code));
                    if (it != m_state->distributions.end())
                    {
                        d.distribution = it->second;
                        continue;
                    }
                }
                // Destinations are the rows of PDIST and pools its columns. With no figure from
                // either table, a pool of four destinations gives 0.25 to each.
                double v = 0;
                if (pdist != nullptr && pdist->Get(d.code, pool.name, v))
                    d.distribution = v;
                else if (undefined < 1e30)
                    d.distribution = undefined;
                else
                    d.distribution = 1.0 / static_cast<double>(pool.destinations.size());
            }
    }

    GeneratedModel& m_model;
    LpMatrix& m;
    // Refers to m_model.recursion, as m does to m_model.matrix, so a change through either is a
    // change of the model.
    RecursionStructure& m_rs;
    const RecursionState* m_state;
    std::vector<EngineIssue>& m_issues;
    const InputTable* m_blnall = nullptr;
    // Pairs of row and error column that already have their entry. Several consumers in one row
    // share one, and a second coefficient for the same place would overwrite the first in Apply.
    std::set<std::pair<int, int>> m_errorEntries;
    // Locates a volume that has to be recomputed once the estimates are known. It holds indices
    // and not pointers, since the vectors it points into still grow while placeholders are
    // resolved.
    struct ReciprocalDraw
    {
        int pool, quality, destination;
        std::size_t index;
        double factor;
    };
    std::vector<ReciprocalDraw> m_reciprocalDraws;
    // Row and column of an entry, leading to its position in m_rs.coefficients. It is filled once
    // in SetEstimates, after the last coefficient has been added by Resolve.
    std::map<std::pair<int, int>, std::size_t> m_estimateAt;
    // Indexed by pool and then quality, in the order of m_rs.pools; 1 where the estimate is set.
    std::vector<std::vector<char>> m_known;
};

} // namespace

int Pool::FindQuality(const std::string& q) const
{
    for (std::size_t i = 0; i < qualities.size(); ++i)
        if (qualities[i].quality == q)
            return static_cast<int>(i);
    return -1;
}

int Pool::FindDestination(const std::string& code) const
{
    for (std::size_t i = 0; i < destinations.size(); ++i)
        if (destinations[i].code == code)
            return static_cast<int>(i);
    return -1;
}

// Returns a position in pools, the number the coefficients and calculations store. It stays valid
// only as long as the pools keep their order.
int RecursionStructure::FindPool(const std::string& name) const
{
    for (std::size_t i = 0; i < pools.size(); ++i)
        if (pools[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Writes the current figures into the matrix and leaves the structure unchanged. Each entry is set
// and not added to, so it can be run again after the estimates change. A coefficient with factor 2
// and estimate 0.85 gives 1.7.
void RecursionStructure::Apply(LpMatrix& matrix) const
{
    for (const RecursedCoefficient& c : coefficients)
        matrix.Set(c.column, c.row, c.factor * ValueOf(c));
    // Several interactions of one quality share the blend's copy column.
    std::map<std::pair<int, int>, double> increments;
    // The shares are summed in a map first, since setting them one by one would keep only the
    // last. Two interactions with scale 1 and estimates 0.2 and 0.3 in the same place give -0.5.
    for (const BlendInteraction& i : interactions)
        for (std::size_t k = 0; k < i.specRows.size(); ++k)
            increments[{i.copyColumn, i.specRows[k]}] -= i.scales[k] * i.estimate;
    for (const auto& [at, value] : increments)
        matrix.Set(at.first, at.second, value);
    // One entry for each pair of level column and specification row: scale 1, gain 0.5 and
    // estimate 4 give -2. gains runs parallel to levelColumns and scales to specRows.
    for (const BlendSusceptibility& s : susceptibilities)
        for (std::size_t l = 0; l < s.levelColumns.size(); ++l)
            for (std::size_t k = 0; k < s.specRows.size(); ++k)
                matrix.Set(s.levelColumns[l], s.specRows[k], -s.scales[k] * s.gains[l] * s.estimate);
    for (const SpanRecipe& r : spanRecipes)
        r.Apply(matrix);
}

void SpanRecipe::Apply(LpMatrix& matrix) const
{
    for (std::size_t k = 0; k < rows.size(); ++k)
    {
        // The recipe column is held to a share of the row's total: the estimate times the total is
        // linear in the total, and the error column adds the change of the share times the volume.
        matrix.Set(totals[k], rows[k], -estimate);
        matrix.Set(errorColumn, rows[k], -VolumeAt(k));
    }
    LpColumn& e = matrix.Column(errorColumn);
    // The bounds keep estimate plus error, the corrected share, between 0 and 1: an estimate of
    // 0.3 lets the error run from -0.3 to 0.7.
    e.lower = -estimate;
    e.upper = 1 - estimate;
}

namespace
{

// The amount of recipe column k in the blend: its volume, or its weight when
// the quality blends by weight.
double RecipeAmount(const std::vector<int>& columns, const std::vector<double>& weights, const std::vector<double>& x,
                    std::size_t k)
{
    // k is a position in the recipe and columns[k] the matrix column whose activity is read from
    // x. An empty weights list means blending by volume; otherwise a volume of 10 with weight 0.8
    // counts as 8.
    const double v = x[static_cast<std::size_t>(columns[k])];
    return weights.empty() ? v : v * weights[k];
}

} // namespace

// The mean of the recipe's values, weighted by the amounts in solution x: 60 at 1 and 40 at 2 give
// 1.4. A blend that is not made in x has no mean, so the old estimate is kept.
double BlendSusceptibility::ValueAt(const std::vector<double>& x) const
{
    double total = 0, sum = 0;
    for (std::size_t k = 0; k < recipeColumns.size(); ++k)
    {
        const double v = RecipeAmount(recipeColumns, weights, x, k);
        total += v;
        sum += v * values[k];
    }
    return total > 1e-9 ? sum / total : estimate;
}

double BlendInteraction::ValueAt(const std::vector<double>& x) const
{
    double total = 0;
    for (std::size_t k = 0; k < recipeColumns.size(); ++k)
        total += RecipeAmount(recipeColumns, weights, x, k);
    // Written as a negation so that a total that is not a number also ends here and not in the
    // divisions below.
    if (!(total > 1e-9))
        return estimate;
    // f is the share of one component in the blend; first is its position in the recipe, not a
    // matrix column.
    const double f = RecipeAmount(recipeColumns, weights, x, static_cast<std::size_t>(first)) / total;
    double d = 0;
    // Each term is the coefficient times both components' shares. With f = 0.25, another component
    // at 0.75 and a coefficient of 4, that term is 4 x 0.25 x 0.75 = 0.75.
    for (std::size_t k = 0; k < recipeColumns.size(); ++k)
        d += coefficients[k] * f * RecipeAmount(recipeColumns, weights, x, k) / total;
    return d;
}

// The value a coefficient stands for at the present estimates, before its factor, which Apply and
// FeedValue multiply in. The indices in c must suit its kind: destination is read only for the two
// distribution kinds and calculated only for Calculated.
double RecursionStructure::ValueOf(const RecursedCoefficient& c) const
{
    const Pool& p = pools[static_cast<std::size_t>(c.pool)];
    switch (c.kind)
    {
    case RecursedKind::Distribution: return p.destinations[static_cast<std::size_t>(c.destination)].distribution;
    case RecursedKind::Calculated:
        return calculated[static_cast<std::size_t>(c.calculated)].ValueAt(
                   p.qualities[static_cast<std::size_t>(c.quality)].estimate) +
               c.offset;
    case RecursedKind::Reciprocal:
    {
        // An estimate of 0 or less has no usable reciprocal, so 1.0 takes its place and the entry
        // becomes the bare factor.
        const double g = p.qualities[static_cast<std::size_t>(c.quality)].estimate;
        return g > 0 ? 1.0 / g : 1.0;
    }
    case RecursedKind::ReciprocalDistribution:
    {
        // The minus sign is there because a higher quality lowers a draw of factor / g. A
        // distribution of 0.5 and an estimate of 0.8 give -0.5 / 0.8 = -0.625; without a positive
        // estimate there is no such slope and the entry is 0.
        const double g = p.qualities[static_cast<std::size_t>(c.quality)].estimate;
        return g > 0 ? -p.destinations[static_cast<std::size_t>(c.destination)].distribution / g : 0.0;
    }
    case RecursedKind::Estimate: break;
    }
    return p.qualities[static_cast<std::size_t>(c.quality)].estimate + c.offset;
}

int RecursionStructure::FindCalculated(const std::string& stream, const std::string& quality) const
{
    for (std::size_t i = 0; i < calculated.size(); ++i)
        if (calculated[i].stream == stream && calculated[i].quality == quality)
            return static_cast<int>(i);
    return -1;
}

// Sets the keys of this structure and leaves other entries of the state alone. Blend interactions,
// susceptibilities and span recipes share the estimates map with the pools, so their keys must
// differ.
void RecursionStructure::StoreIn(RecursionState& state) const
{
    for (const Pool& p : pools)
    {
        for (const PoolQuality& q : p.qualities)
            state.estimates[RecursionState::Key(p.name, q.quality)] = q.estimate;
        for (const PoolDestination& d : p.destinations)
            state.distributions[RecursionState::Key(p.name, d.code)] = d.distribution;
    }
    for (const BlendInteraction& i : interactions)
        state.estimates[RecursionState::Key(i.blend, i.item)] = i.estimate;
    // The leading S keeps the susceptibility apart from an estimate stored for the same blend
    // under the plain quality code.
    for (const BlendSusceptibility& s : susceptibilities)
        state.estimates[RecursionState::Key(s.blend, "S" + s.quality)] = s.estimate;
    for (const SpanRecipe& r : spanRecipes)
    {
        state.estimates[RecursionState::Key(r.name, SpanRecipe::ShareKey())] = r.estimate;
        // Volumes are stored under their period and not their position, so they can be found again
        // when the list of periods is in another order.
        for (std::size_t k = 0; k < r.periods.size(); ++k)
            state.estimates[RecursionState::Key(r.name, SpanRecipe::VolumeKey(r.periods[k]))] = r.volumes[k];
    }
}

// Writes one item per line: a word, a key where the item is in a map, and the figure. A word
// changed or added here has to be changed in both readers, ParsePlainState and Parse.
std::string RecursionState::Text() const
{
    std::string out;
    const auto real = [&out](double v)
    {
        char b[40];
        // Seventeen significant digits are enough for a double to be read back as exactly the same
        // number, so a resumed case goes on from the same figures.
        const int n = std::snprintf(b, sizeof b, "%.17g", v);
        out.append(b, static_cast<std::size_t>(n > 0 ? n : 0));
        out += '\n';
    };
    out += "QUOR CASE STATE 2\ncase " + std::to_string(caseNumber) + "\npass " + std::to_string(pass) + "\nconverged " +
           std::to_string(convergedPasses) + "\ninfeasible " + std::to_string(infeasiblePasses) + "\nntol " +
           std::to_string(lastOutOfTolerance) + "\n";
    // The line is left out when there is no objective, and its absence is what leaves hasObjective
    // false on reading.
    if (hasObjective)
    {
        out += "objective ";
        real(lastObjective);
    }
    const auto reals = [&](const char* word, const std::map<std::string, double>& values)
    {
        for (const auto& [k, v] : values)
        {
            // Blanks separate the fields, so a key must not contain one: the readers would end the
            // key there and take the rest for the number.
            out.append(word).append(1, ' ').append(k).append(1, ' ');
            real(v);
        }
    };
    reals("estimate", estimates);
    reals("distribution", distributions);
    reals("bound", stepBounds);
    reals("error", lastErrors);
    for (const auto& [k, v] : passesAtBound)
        out.append("atbound ").append(k).append(1, ' ').append(std::to_string(v)).append(1, '\n');
    reals("step", lastSteps);
    reals("damping", damping);
    return out;
}

namespace
{

// A whole number as the stream reads it from a state the program wrote: an
// optional minus and digits, nothing else; false for anything else.
bool PlainWhole(std::string_view text, int& value)
{
    // The first character is tested so that text with a leading blank or plus sign is refused at
    // once.
    if (text.empty() || (text[0] != '-' && (text[0] < '0' || text[0] > '9')))
        return false;
    // The end must be reached too, so "12x" is refused although its first two digits convert. A
    // number too large for an int comes back with an error code.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// A figure as "%.17g" writes it: digits, a point, a sign and an exponent only,
// read whole to the same nearest double the stream's reading gives; false
// for anything else (infinities, subnormals, a plus sign), which the stream
// reads instead.
bool PlainReal(std::string_view text, double& value)
{
    if (text.empty() || text[0] == '+')
        return false;
    // from_chars would accept words such as "inf" and "nan", so the letters are ruled out first,
    // all but the exponent's.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    // A zero result counts only if the text has no other digit than 0, so "0" and "-0" pass. A
    // figure below the smallest normal double, such as 5e-320, is left to the stream.
    return value == 0 ? text.find_first_of("123456789") == std::string_view::npos
                      : std::fabs(value) >= std::numeric_limits<double>::min();
}

// The text as RecursionState::Text writes it, read without streams; false
// (`state` left partly read) for a text in any other form.
bool ParsePlainState(const std::string& text, RecursionState& state)
{
    state = RecursionState{};
    std::string_view rest(text);
    while (!rest.empty())
    {
        const std::size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        // The last line may lack its line end; rest then becomes empty and the loop stops after
        // this line.
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        if (line.empty() || line.starts_with("QUOR CASE STATE"))
            continue;
        const std::size_t space = line.find(' ');
        // Tabs and carriage returns are white space to a stream but would become part of a field
        // here, so a line with any of them sends the whole text to the slower reader.
        if (space == 0 || space == std::string_view::npos || line.find_first_of("\r\t\v\f") != std::string_view::npos)
            return false;
        const std::string_view word = line.substr(0, space), field = line.substr(space + 1);
        // Picks the member a counter word belongs to, so all five share one conversion. A null
        // pointer means the line is something else and is tried below.
        int* whole = word == "case"         ? &state.caseNumber
                     : word == "pass"       ? &state.pass
                     : word == "converged"  ? &state.convergedPasses
                     : word == "infeasible" ? &state.infeasiblePasses
                     : word == "ntol"       ? &state.lastOutOfTolerance
                                            : nullptr;
        if (whole != nullptr)
        {
            if (!PlainWhole(field, *whole))
                return false;
            continue;
        }
        if (word == "objective")
        {
            if (!PlainReal(field, state.lastObjective))
                return false;
            state.hasObjective = true;
            continue;
        }
        // The remaining words have a key and a number. A further blank stays in the number and
        // makes its conversion fail.
        const std::size_t gap = field.find(' ');
        if (gap == 0 || gap == std::string_view::npos)
            return false;
        const std::string key(field.substr(0, gap));
        const std::string_view number = field.substr(gap + 1);
        if (word == "atbound")
        {
            int n = 0;
            if (!PlainWhole(number, n))
                return false;
            // A repeated key replaces the earlier figure, as it does in the stream reader.
            state.passesAtBound[key] = n;
            continue;
        }
        std::map<std::string, double>* target = word == "estimate"       ? &state.estimates
                                                : word == "distribution" ? &state.distributions
                                                : word == "bound"        ? &state.stepBounds
                                                : word == "error"        ? &state.lastErrors
                                                : word == "step"         ? &state.lastSteps
                                                : word == "damping"      ? &state.damping
                                                                         : nullptr;
        double v = 0;
        if (target == nullptr || !PlainReal(number, v))
            return false;
        (*target)[key] = v;
    }
    return true;
}

} // namespace

// Replaces the whole state by the one in the text. On false, error names the first line that could
// not be read, and the members hold what was read before it, so the caller should not go on with
// them.
bool RecursionState::Parse(const std::string& text, std::string& error)
{
    // A state as Text writes it is read without the streams; any other text
    // is read by them, line by line, as it always was.
    if (ParsePlainState(text, *this))
        return true;
    *this = RecursionState{};
    // Starts over from the first line on a state that has been reset, because the quick reader may
    // have filled part of it before giving up.
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        // Counts blank and header lines too, so the number in the message is the line's place in
        // the text.
        ++number;
        if (line.empty() || StartsWith(line, "QUOR CASE STATE"))
            continue;
        std::istringstream fields(line);
        std::string word, key;
        fields >> word;
        bool ok = true;
        if (word == "case")
            ok = static_cast<bool>(fields >> caseNumber);
        else if (word == "pass")
            ok = static_cast<bool>(fields >> pass);
        else if (word == "converged")
            ok = static_cast<bool>(fields >> convergedPasses);
        else if (word == "infeasible")
            ok = static_cast<bool>(fields >> infeasiblePasses);
        else if (word == "ntol")
            ok = static_cast<bool>(fields >> lastOutOfTolerance);
        else if (word == "objective")
            ok = hasObjective = static_cast<bool>(fields >> lastObjective);
        else if (word == "atbound")
        {
            int n = 0;
            ok = static_cast<bool>(fields >> key >> n);
            passesAtBound[key] = n;
        }
        else
        {
            std::map<std::string, double>* target = word == "estimate"       ? &estimates
                                                    : word == "distribution" ? &distributions
                                                    : word == "bound"        ? &stepBounds
                                                    : word == "error"        ? &lastErrors
                                                    : word == "step"         ? &lastSteps
                                                    : word == "damping"      ? &damping
                                                                             : nullptr;
            double v = 0;
            // An unknown word has no target and makes the line damaged instead of being passed
            // over. The figure is stored only after both key and number were read.
            ok = target != nullptr && static_cast<bool>(fields >> key >> v);
            if (ok)
                (*target)[key] = v;
        }
        if (!ok)
        {
            error = "line " + std::to_string(number) + " is damaged: " + line;
            return false;
        }
    }
    return true;
}

namespace
{
// The pools' recursed qualities as listed, each pool quality's estimate
// given by `estimate`.
std::vector<PoolEstimate> ListPoolEstimates(const GeneratedModel& model,
                                            const std::function<double(const Pool&, const PoolQuality&)>& estimate)
{
    // Both callers share this listing and differ only in the function that supplies an estimate,
    // so figures of the model and of a stored state are converted alike.
    std::vector<PoolEstimate> out;
    for (const Pool& p : model.recursion.pools)
        for (const PoolQuality& q : p.qualities)
        {
            // A quality blended by weight of a pool kept by volume shows as
            // itself: its product with the gravity over the gravity.
            std::string base;
            // The gravity is preferred as the divisor, and the specific volume serves where the
            // pool has no SPG row. With neither, the product is listed under its own code.
            const int spg = p.FindQuality("SPG"), sv = p.FindQuality(kSpecificVolume);
            if (IsGravityWeightedCode(q.quality, base) && (spg >= 0 || sv >= 0))
            {
                // Of a pool kept by weight: the product with the specific
                // volume over the specific volume.
                const double g = estimate(p, p.qualities[static_cast<std::size_t>(spg >= 0 ? spg : sv)]);
                // A product of 1.7 with a gravity of 0.85 shows as 2. The divisor comes from the
                // same function as the product, so both belong to the same set of estimates.
                out.push_back({p.name, base, g != 0 ? estimate(p, q) / g : 0.0});
            }
            else
                out.push_back({p.name, q.quality, estimate(p, q)});
            // A pool kept by weight drawn by volume shows its gravity too.
            if (q.quality == kSpecificVolume && p.FindQuality("SPG") < 0)
            {
                // A specific volume of 1.25 shows as a gravity of 0.8. The pool has no SPG row in
                // this case, so the line does not repeat one.
                const double v = estimate(p, q);
                out.push_back({p.name, "SPG", v > 0 ? 1 / v : 0.0});
            }
        }
    return out;
}
} // namespace

// poolEstimates holds copied figures and not references, so this has to be called again whenever
// the estimates in the recursion structure change.
void RefreshPoolEstimates(GeneratedModel& model)
{
    model.poolEstimates = ListPoolEstimates(model, [](const Pool&, const PoolQuality& q) { return q.estimate; });
}

// Lists the state's figures and leaves the model as it is. A quality the state has no estimate of
// shows the model's own.
std::vector<PoolEstimate> PoolEstimatesAt(const GeneratedModel& model, const RecursionState& state)
{
    return ListPoolEstimates(model,
                             [&](const Pool& p, const PoolQuality& q)
                             {
                                 const auto it = state.estimates.find(RecursionState::Key(p.name, q.quality));
                                 return it != state.estimates.end() ? it->second : q.estimate;
                             });
}

// Replaces the model's recursion structure and fills its matrix; problems are appended to issues.
// state may be null, and the start values then come from the tables and the feeds.
void BuildRecursion(GeneratedModel& model, const std::vector<QualityPlaceholder>& placeholders,
                    const RecursionState* state, bool forceOne, std::vector<EngineIssue>& issues)
{
    Builder(model, state, forceOne, issues).Build(placeholders);
}

} // namespace qengine

namespace qengine
{

// Adds one consumer of a pool's quality to a structure already built, with the bookkeeping of
// AddConsumer. pool and quality must be valid positions, and the row's name needs at least four
// characters or substr throws. The new coefficients get their values in the matrix only at the
// next Apply.
void AddRecursedConsumer(GeneratedModel& model, int row, int column, int pool, int quality, double factor,
                         const RecursionState* state)
{
    LpMatrix& m = model.matrix;
    RecursionStructure& rs = model.recursion;
    Pool& p = rs.pools[static_cast<std::size_t>(pool)];
    // The reference survives the growth of p.destinations below, since the qualities are a vector
    // of their own that is not changed here.
    const PoolQuality& q = p.qualities[static_cast<std::size_t>(quality)];
    rs.coefficients.push_back({row, column, pool, quality, -1, factor, RecursedKind::Estimate});
    const std::string& rowName = m.Row(row).name;
    const std::string code = rowName.size() >= 7 ? rowName.substr(4, 3) : rowName.substr(4);
    int d = p.FindDestination(code);
    if (d < 0)
    {
        // A new destination takes its share from the state if there is one, else 1 with forceOne,
        // else an even part that counts itself: the fourth destination of a pool gets 0.25.
        PoolDestination added{code, {}, {}, rs.forceOne ? 1.0 : 0.0};
        const auto known = state != nullptr ? state->distributions.find(RecursionState::Key(p.name, code))
                                            : std::map<std::string, double>::const_iterator{};
        // Without a state, known is an empty iterator that must not be compared, so the pointer is
        // tested first.
        if (state != nullptr && known != state->distributions.end())
            added.distribution = known->second;
        else if (!rs.forceOne)
            added.distribution = 1.0 / static_cast<double>(p.destinations.size() + 1);
        p.destinations.push_back(std::move(added));
        d = static_cast<int>(p.destinations.size()) - 1;
    }
    PoolDestination& dest = p.destinations[static_cast<std::size_t>(d)];
    // Several coefficients of one column in the same destination are one draw, so its volume is
    // entered only once.
    if (std::find(dest.consumers.begin(), dest.consumers.end(), column) == dest.consumers.end())
    {
        int balance = m.FindRow("VBAL" + p.name);
        if (balance < 0)
            balance = m.FindRow("WBAL" + p.name);
        const double* draw = balance >= 0 ? m.Find(column, balance) : nullptr;
        dest.consumers.push_back(column);
        dest.volumes.push_back(draw != nullptr && *draw > 0 ? *draw : 1.0);
    }
    // An entry already present means another consumer in this row has brought its coefficient, and
    // a second one would overwrite it in Apply. The zero makes the entry visible to this same test
    // on the next call.
    if (q.errorColumn >= 0 && m.Find(q.errorColumn, row) == nullptr)
    {
        m.Set(q.errorColumn, row, 0.0);
        rs.coefficients.push_back({row, q.errorColumn, pool, quality, d, factor, RecursedKind::Distribution});
    }
}

} // namespace qengine
