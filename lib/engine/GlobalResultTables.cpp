/*
 * Turns a solved global model into result rows for the host. The entry point indexes the solution,
 * works out the periods and packs both with the model and host into a Context, which the writers
 * read but never change. A writer walks an input table or a model list, rebuilds the matrix column
 * or row names from its keys, looks up the solution by those names and stores a line per hit. Name
 * building is thus the link between input and result: key pieces and period code must be joined in
 * the order the matrix uses. A writer answers false when a host table reports trouble, and the
 * entry point counts those answers.
 */
#include "lib/engine/GlobalResultTables.h"

#include "lib/engine/HostTable.h"
#include "lib/engine/SolutionValues.h"

#include <cmath>
#include <map>
#include <set>

namespace qengine
{
namespace
{

// What the writers share: the model, its solution, its periods ("0" and no
// code in a global model).
struct Context
{
    // Held by reference, so host, model and solution index must outlive the Context; only the
    // period list is its own.
    const EngineHost& host;
    const GeneratedModel& model;
    const SolutionIndex& sol;
    std::vector<std::pair<std::string, std::string>> periods; // (PERIOD field, code in the names)

    const InputTable* Table(const char* name) const { return model.FindTable(name); }
    double Cell(const InputTable& t, int r, const char* column, double fallback) const
    {
        // The index from FindColumn goes to Has unchecked; whenever Has refuses the cell, be it
        // for the column or the row, the fallback stands in.
        const int c = t.FindColumn(column);
        return t.Has(r, c) ? t.Value(r, c) : fallback;
    }
    std::string Basis(const std::string& stream) const { return model.WeightBalanced(stream) ? "W" : "V"; }
    double Vtw(const std::string& stream) const
    {
        // A stream without an entry gets the neutral factor 1.0.
        const auto it = model.vtw.find(stream);
        return it == model.vtw.end() ? 1.0 : it->second;
    }
    double ReducedCost(const std::string& column) const
    {
        // values[4] is the reduced cost slot of a solution record; a column the solution lacks
        // counts as 0.
        const SolutionRecord* r = sol.Column(column);
        return r != nullptr ? r->values[4] : 0.0;
    }
};

// A trade column's line: activity, bounds, its price or cost, reduced cost,
// basis and factor; false when the matrix lacks the column.
bool TradeFields(const Context& c, HostTable& t, const std::string& column, const std::string& stream,
                 const char* price, double value)
{
    // Checked first because the bounds below are read through the index. The caller has already
    // begun the row with Add, so a missing column leaves it without a Store.
    const int j = c.model.matrix.FindColumn(column);
    if (j < 0)
        return false;
    const LpColumn& col = c.model.matrix.Column(j);
    // The && chain stops at the first field that fails, which keeps a half-filled row from being
    // stored. Its outcome is not returned: true means only that the column exists, and callers
    // learn of write failures from the table's Ok().
    t.Double("ACTIVITY", c.sol.Activity(column)) && t.Double("MIN", col.lower) && t.Double("MAX", col.upper) &&
        t.Double(price, value) && t.Double("MARVALUE", c.ReducedCost(column)) && t.Text("VWBASIS", c.Basis(stream)) &&
        t.Double("VTW", c.Vtw(stream)) && t.Store();
    return true;
}

// The keys of a trade table followed by its figures (`price` COST or PRICE).
std::vector<Field> TradeTable(std::vector<Field> keys, const char* price)
{
    // These names must match the ones TradeFields fills, and `price` must be the same string in
    // both calls. The figures go behind the keys, so a caller can still append fields of its own.
    for (const Field& f : {Field{"ACTIVITY", Kind::Double}, Field{"MIN", Kind::Double}, Field{"MAX", Kind::Double},
                           Field{price, Kind::Double}, Field{"MARVALUE", Kind::Double}, Field{"VWBASIS", Kind::Text, 1},
                           Field{"VTW", Kind::Double}})
        keys.push_back(f);
    return keys;
}

// Copies the descriptions of markets and modes straight from the input; no solution value is
// involved. An absent input table still yields a host table, just without rows.
bool WriteNames(const Context& c)
{
    bool ok = true;
    {
        HostTable t(c.host, "QRMARKET", false, {{"MARKETID", Kind::Text, 1}, {"DESC", Kind::Text, kDescWidth}});
        if (const InputTable* m = c.Table("MARKETS"))
            for (int r = 0; r < m->RowCount(); ++r)
                t.Add() && t.Text("MARKETID", m->Row(r)) && t.Text("DESC", m->Text(r)) && t.Store();
        // Ok() stands first so that it is asked even after an earlier failure. The block ends the
        // table's lifetime before the next one is created.
        ok = t.Ok() && ok;
    }
    {
        HostTable t(c.host, "QRMODES", false,
                    {{"MODEID", Kind::Text, 1}, {"DESC", Kind::Text, kDescWidth}, {"COST", Kind::Double}});
        if (const InputTable* m = c.Table("MODES"))
            for (int r = 0; r < m->RowCount(); ++r)
                t.Add() && t.Text("MODEID", m->Row(r)) && t.Text("DESC", m->Text(r)) &&
                    t.Double("COST", c.Cell(*m, r, "COST", 0)) && t.Store();
        ok = t.Ok() && ok;
    }
    return ok;
}

bool WriteSupplies(const Context& c)
{
    bool ok = true;
    {
        // Purchases for the model as a whole: the column is PURC + stream + period code with no
        // node behind it, e.g. PURCABC1 for stream ABC in period 1.
        HostTable t(c.host, "QRGSUPLY", true, TradeTable({{"STRMID", Kind::Text, kIdWidth}}, "COST"));
        if (const InputTable* g = c.Table("GSUPPLY"))
            for (int r = 0; r < g->RowCount(); ++r)
                for (const auto& [period, code] : c.periods)
                    t.Add(period) && t.Text("STRMID", g->Row(r)) &&
                        TradeFields(c, t, "PURC" + g->Row(r) + code, g->Row(r), "COST", c.Cell(*g, r, "COST", 0));
        ok = t.Ok() && ok;
    }
    {
        // Purchases by node, whose columns carry the node after the period code.
        HostTable t(c.host, "QRSUPPLY", true,
                    TradeTable({{"MODELID", Kind::Text, 1}, {"STRMID", Kind::Text, kIdWidth}}, "COST"));
        if (const InputTable* s = c.Table("SUPPLY"))
            for (int r = 0; r < s->RowCount(); ++r)
            {
                const std::string& row = s->Row(r);
                // Only rows of a three-character stream plus a one-character node can be split;
                // other lengths are skipped.
                if (row.size() != 4)
                    continue;
                // Row ABCX gives stream ABC and node X, hence column PURCABC1X in period 1 and
                // PURCABCX in a model without periods.
                const std::string stream = row.substr(0, 3), node(1, row[3]);
                for (const auto& [period, code] : c.periods)
                    if (c.model.matrix.FindColumn("PURC" + stream + code + node) >= 0)
                        t.Add(period) && t.Text("MODELID", node) && t.Text("STRMID", stream) &&
                            TradeFields(c, t, "PURC" + stream + code + node, stream, "COST", c.Cell(*s, r, "COST", 0));
            }
        ok = t.Ok() && ok;
    }
    return ok;
}

// Cost of serving a market from a node for one stream, 0 when no row fits. Row names are stream,
// market, node, with "..." standing for any stream. The first match in table order wins, so a
// "..." row placed above a specific one takes precedence over it.
double AllocationCost(const Context& c, const std::string& stream, char market, char node)
{
    const InputTable* t = c.Table("DEMALLOC");
    if (t == nullptr)
        return 0;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& row = t->Row(r);
        if (row.size() == 5 && row[3] == market && row[4] == node &&
            (row.compare(0, 3, stream) == 0 || row.compare(0, 3, "...") == 0))
            return c.Cell(*t, r, "COST", 0);
    }
    return 0;
}

bool WriteDemands(const Context& c)
{
    // One table holds two kinds of line: the market total, stored without MODELID and UPRICE, and
    // below it one line for each node that supplies the market.
    std::vector<Field> fields = TradeTable(
        {{"MODELID", Kind::Text, 1}, {"MARKETID", Kind::Text, 1}, {"STRMID", Kind::Text, kIdWidth}}, "PRICE");
    fields.push_back({"UPRICE", Kind::Short});
    HostTable t(c.host, "QRDEMAND", true, fields);
    const InputTable* d = c.Table("DEMAND");
    const InputTable* markets = c.Table("MARKETS");
    if (d != nullptr)
        for (int r = 0; r < d->RowCount(); ++r)
        {
            const std::string& row = d->Row(r);
            if (row.size() != 4)
                continue;
            const std::string stream = row.substr(0, 3), market(1, row[3]);
            // Used only as a test that the market is known; without a MARKETS row the total is
            // still written but the node lines are not.
            const int m = markets != nullptr ? markets->FindRow(market) : -1;
            for (const auto& [period, code] : c.periods)
            {
                // Market before period code, node last: SELABCM1 is the total of stream ABC in
                // market M for period 1, SELABCM1X the part from node X. Without the total column
                // the node lines are skipped too.
                const std::string total = "SEL" + stream + market + code;
                if (c.model.matrix.FindColumn(total) < 0)
                    continue;
                // VPRICE takes precedence over PRICE, and a row with neither counts as 0.
                t.Add(period) && t.Text("MARKETID", market) && t.Text("STRMID", stream) &&
                    TradeFields(c, t, total, stream, "PRICE", c.Cell(*d, r, "VPRICE", c.Cell(*d, r, "PRICE", 0)));
                if (m < 0)
                    continue;
                // The nodes are read from the headings of MARKETS: a one-character heading is
                // tried as a node, longer ones are passed over.
                for (int k = 0; k < markets->ColumnCount(); ++k)
                {
                    const std::string& node = markets->Column(k);
                    const std::string sale = total + node;
                    if (node.size() != 1 || c.model.matrix.FindColumn(sale) < 0)
                        continue;
                    // The allocation cost goes out as a negative price, so a cost of 2.5 shows as
                    // -2.5; the selling price itself stands on the total line only.
                    t.Add(period) && t.Text("MODELID", node) && t.Text("MARKETID", market) &&
                        t.Text("STRMID", stream) && t.Short("UPRICE", 0) &&
                        TradeFields(c, t, sale, stream, "PRICE", -AllocationCost(c, stream, market[0], node[0]));
                }
            }
        }
    return t.Ok();
}

// Row names hold stream, source, destination and mode: ABCXYT moves ABC from X to Y by mode T. The
// matrix column is T + that name + period code.
bool WriteTransfers(const Context& c)
{
    HostTable t(c.host, "QRTRXFS", true,
                TradeTable({{"STRMID", Kind::Text, kIdWidth},
                            {"FROMMODELID", Kind::Text, 1},
                            {"TOMODELID", Kind::Text, 1},
                            {"MODEID", Kind::Text, 1}},
                           "COST"));
    const InputTable* x = c.Table("TRANSFER");
    const InputTable* modes = c.Table("MODES");
    if (x != nullptr)
        for (int r = 0; r < x->RowCount(); ++r)
        {
            const std::string& row = x->Row(r);
            if (row.size() != 6)
                continue;
            const int mode = modes != nullptr ? modes->FindRow(row.substr(5)) : -1;
            // The route's own cost plus the general cost of its mode: 1.2 on the row and 0.3 on
            // the mode give 1.5. An unknown mode adds nothing.
            const double cost = c.Cell(*x, r, "COST", 0) + (mode >= 0 ? c.Cell(*modes, mode, "COST", 0) : 0);
            for (const auto& [period, code] : c.periods)
                if (c.model.matrix.FindColumn("T" + row + code) >= 0)
                    t.Add(period) && t.Text("STRMID", row.substr(0, 3)) && t.Text("FROMMODELID", row.substr(3, 1)) &&
                        t.Text("TOMODELID", row.substr(4, 1)) && t.Text("MODEID", row.substr(5, 1)) &&
                        TradeFields(c, t, "T" + row + code, row.substr(0, 3), "COST", cost);
        }
    return t.Ok();
}

bool WriteStocks(const Context& c)
{
    // Without node inventories the table is not even created, and that counts as success.
    if (c.model.nodeInventories.empty())
        return true;
    HostTable t(c.host, "QRDINV", true,
                {{"STRMID", Kind::Text, kIdWidth},
                 {"MODELID", Kind::Text, 1},
                 {"OPEN", Kind::Double},
                 {"CLOSE", Kind::Double},
                 {"TARGET", Kind::Double},
                 {"MIN", Kind::Double},
                 {"MAX", Kind::Double},
                 {"MARVALUE", Kind::Double},
                 {"VWBASIS", Kind::Text, 1},
                 {"VTW", Kind::Double}});
    for (const Inventory& i : c.model.nodeInventories)
    {
        double opening = i.opening;
        // Bounded by the targets as well as the periods; minimums, maximums and balanceRows are
        // read with the same index and must be at least as long as targets.
        for (std::size_t p = 0; p < c.periods.size() && p < i.targets.size(); ++p)
        {
            const auto& [period, code] = c.periods[p];
            const std::string name = i.stream + code + i.node;
            // Closing stock is the target plus the excess less the deficit: target 50, IEXC 5 and
            // IDEF 0 give 55.
            const double closing = i.targets[p] + c.sol.Activity("IEXC" + name) - c.sol.Activity("IDEF" + name);
            t.Add(period) && t.Text("STRMID", i.stream) && t.Text("MODELID", std::string(1, i.node)) &&
                t.Double("OPEN", opening) && t.Double("CLOSE", closing) && t.Double("TARGET", i.targets[p]) &&
                t.Double("MIN", i.minimums[p]) && t.Double("MAX", i.maximums[p]) &&
                t.Double("MARVALUE", c.sol.RowMarginal(i.balanceRows[p])) && t.Text("VWBASIS", c.Basis(i.stream)) &&
                t.Double("VTW", c.Vtw(i.stream)) && t.Store();
            // The periods form a chain, so this one's closing stock opens the next; they must be
            // visited in time order.
            opening = closing;
        }
    }
    return t.Ok();
}

bool WriteGroupSpecifications(const Context& c)
{
    // Both tables are left uncreated when the model has no group specifications.
    if (c.model.groupSpecs.empty())
        return true;
    HostTable spec(c.host, "QRGBSPEC", true,
                   {{"GRPID", Kind::Text, kIdWidth},
                    {"QUALID", Kind::Text, kIdWidth},
                    {"VALUE", Kind::Double},
                    {"MINSPEC", Kind::Double},
                    {"MAXSPEC", Kind::Double},
                    {"MARVALUE", Kind::Double}});
    HostTable mix(c.host, "QRGBMIX", true,
                  {{"GRPID", Kind::Text, kIdWidth},
                   {"MODELID", Kind::Text, 1},
                   {"STRMID", Kind::Text, kIdWidth},
                   {"ACTIVITY", Kind::Double},
                   {"GRPVOL", Kind::Double}});
    // One line per group, quality and period: its limits, the value its
    // first row decodes, the dual of the limit that binds (the larger).
    struct Line
    {
        // Points into model.groupSpecs; at least one of the two is set once the line exists.
        const GroupSpecification* low = nullptr;
        const GroupSpecification* high = nullptr;
    };
    std::map<std::tuple<std::string, std::string, std::string>, Line> lines;
    // The map sorts by key, so this list keeps the order in which the keys first appear and the
    // output follows the model.
    std::vector<std::tuple<std::string, std::string, std::string>> order;
    std::set<std::pair<std::string, std::string>> mixed; // (group, period)
    for (const GroupSpecification& s : c.model.groupSpecs)
    {
        const auto key = std::make_tuple(s.group, s.period, s.quality);
        // The minimum and maximum of one quality meet in the same line. Kind N fills the low side,
        // any other kind the high side, and a repeat of the same kind replaces the earlier one.
        auto [it, added] = lines.try_emplace(key);
        if (added)
            order.push_back(key);
        (s.kind == 'N' ? it->second.low : it->second.high) = &s;
    }
    for (const auto& key : order)
    {
        const Line& l = lines[key];
        const GroupSpecification& first = l.low != nullptr ? *l.low : *l.high;
        // The quantity is the group's volume; the basis is what the quality is averaged over, by
        // weight when the specification has weights and otherwise by volume.
        double quantity = 0, basis = 0;
        for (const auto& [column, factor] : first.volumes)
            quantity += c.sol.Activity(column) * factor;
        for (const auto& [column, factor] : first.weights.empty() ? first.volumes : first.weights)
            basis += c.sol.Activity(column) * factor;
        // Stays at kInfinity when the row is not in the solution or the group is practically
        // empty, which also avoids a division by zero.
        double value = kInfinity;
        // The row measures the distance from its limit times the basis, so undoing that gives the
        // quality: values[0] of -20, basis 100, scale 1 and limit 0.5 yield 0.2 + 0.5 = 0.7.
        if (const SolutionRecord* r = c.sol.Row(first.row); r != nullptr && basis > 1e-9)
            value = -r->values[0] / basis / first.scale + first.value;
        // Multiplying by the row's scale brings the dual back to the unscaled limit. The larger
        // magnitude is reported with its sign, and a tie goes to the minimum.
        const double lowDual = l.low != nullptr ? c.sol.RowMarginal(l.low->row) * l.low->scale : 0.0;
        const double highDual = l.high != nullptr ? c.sol.RowMarginal(l.high->row) * l.high->scale : 0.0;
        const std::string& period = first.period.empty() ? std::string(kNoPeriod) : first.period;
        spec.Add(period) && spec.Text("GRPID", first.group) && spec.Text("QUALID", first.quality) &&
            spec.Double("VALUE", value) && spec.Double("MINSPEC", l.low != nullptr ? l.low->value : kInfinity) &&
            spec.Double("MAXSPEC", l.high != nullptr ? l.high->value : kInfinity) &&
            spec.Double("MARVALUE", std::fabs(lowDual) >= std::fabs(highDual) ? lowDual : highDual) && spec.Store();
        // The mix belongs to the group and period, not to a quality, so only the first quality met
        // writes it; otherwise the lines would repeat for each further one.
        if (!mixed.insert({first.group, first.period}).second)
            continue;
        // The blend sits at positions 4 to 6 and the plant is taken from the end, so the optional
        // period between them does not matter: BVBLABC1X gives ABC and X.
        for (const auto& [column, factor] : first.volumes)
            // BVBL + blend (+ period) + plant
            mix.Add(period) && mix.Text("GRPID", first.group) &&
                mix.Text("MODELID", column.substr(column.size() - 1)) && mix.Text("STRMID", column.substr(4, 3)) &&
                mix.Double("ACTIVITY", c.sol.Activity(column) * factor) && mix.Double("GRPVOL", quantity) &&
                mix.Store();
    }
    return spec.Ok() && mix.Ok();
}

} // namespace

int WriteGlobalResultTables(const EngineHost& host, const GeneratedModel& model, const SolutionFileData& solution)
{
    const SolutionIndex sol(solution);
    Context c{host, model, sol, {}};
    // A single period with an empty code makes the writers' loops run once and the names come out
    // without a period. Codes are used only if the model has them and the host says the model is
    // periodic.
    if (model.periodCodes.empty() || host.ModelType() != MODELTYPE_GLOBAL_PERIODIC)
        c.periods.emplace_back(kNoPeriod, "");
    else
        for (const char code : model.periodCodes)
            c.periods.emplace_back(std::string(1, code), std::string(1, code));
    int failed = 0;
    // A failure does not stop the loop, so the remaining tables are still written; the result is
    // the number of writers that failed, 0 for full success.
    for (bool (*write)(const Context&) :
         {WriteNames, WriteSupplies, WriteDemands, WriteTransfers, WriteStocks, WriteGroupSpecifications})
        failed += write(c) ? 0 : 1;
    return failed;
}

} // namespace qengine
