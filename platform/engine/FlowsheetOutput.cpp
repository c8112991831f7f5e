/*
 * Turns a solved model into flowsheet data: nodes, the links between them, stream properties and
 * text rows per node. Matrix columns are assigned to nodes by their names, and each column's
 * coefficient times its solved activity is summed per balance row into what a node makes or takes.
 * Each balance row's makers are then joined to its takers in proportion. Node rows for capacities
 * and blend qualities are added last, from the same model and solution.
 */
#include "platform/engine/FlowsheetOutput.h"

#include "platform/engine/ReportWriter.h"
#include "platform/engine/SolutionValues.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace qengine {
namespace {

// Applied to each matrix entry before summing, so entries at or below it in size leave no trace in
// the links.
constexpr double kSmallFlow = 1e-7;

// The node a matrix column belongs to, or empty for a column of no node.
std::string NodeOf(const std::string& column, const GeneratedModel& model)
{
    // The tests run in order and the first match wins: purchases and sales, then units in model
    // order, then blends.
    if (column.rfind("PURC", 0) == 0)
        return "BUY";
    if (column.rfind("SELL", 0) == 0)
        return "SELL";
    for (const std::string& unit : model.units)
        if (column.size() > unit.size() && column.compare(0, unit.size(), unit) == 0)
            return unit;
    for (const Blend& b : model.blends)
    {
        // Besides the three fixed forms, a column starting with B and ending in the blend's name
        // belongs to it if something stands between: for blend REG, BNAPREG gives node BREG, while
        // BREG alone doesn't match.
        const bool ofBlend = column == "BVBL" + b.name || column == "BWBL" + b.name || column == "FBLN" + b.name ||
                             (column.size() > b.name.size() + 1 && column[0] == 'B' &&
                              column.compare(column.size() - b.name.size(), b.name.size(), b.name) == 0);
        if (ofBlend)
            return "B" + b.name;
    }
    return std::string();
}

std::string TextOf(const GeneratedModel& model, const std::string& stream)
{
    // Earlier tables take precedence; a row found with an empty text doesn't end the search.
    for (const char* table : {"BUY", "SELL", "UTILBUY", "UTILSEL", "BLENDS", "BLNMIX", "BLNALL"})
        if (const InputTable* t = model.FindTable(table))
        {
            const int r = t->FindRow(stream);
            if (r >= 0 && !t->Text(r).empty())
                return t->Text(r);
        }
    return std::string();
}

std::string PaddedTo(const std::string& s, std::size_t width)
{
    // Longer text is kept whole, never cut, so such a row runs wider than its neighbours.
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string LimitText(double value, int decimals)
{
    // An infinite limit shows as a dash in the last of 12 places, matching the width asked for
    // numbers.
    return std::fabs(value) >= kInfinity ? std::string(11, ' ') + "-" : FormatListingNumber(value, decimals, 12);
}

// The node rows: each submodel's capacities (the CCAP rows its vectors use)
// with use and limits, each blend's qualities against their limits.
void AddNodeRows(formats::FlowsheetData& d, const GeneratedModel& model, const SolutionFileData& solution)
{
    const SolutionIndex sol(solution);
    const LpMatrix& m = model.matrix;
    std::map<std::string, std::set<int>> capacityRows; // unit -> the CCAP rows its vectors use
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const std::string& name = m.Column(j).name;
        for (const std::string& unit : model.units)
            if (name.size() > unit.size() && name.compare(0, unit.size(), unit) == 0)
                for (const auto& entry : m.Column(j).entries)
                    if (m.Row(entry.first).name.rfind("CCAP", 0) == 0)
                        capacityRows[unit].insert(entry.first);
    }
    for (const std::string& unit : model.units)
        for (const Capacity& c : model.capacities)
        {
            const auto used = capacityRows.find(unit);
            // A capacity is listed under each unit whose columns enter its row. Use is the whole
            // row's activity, so units sharing a capacity show the same figure.
            if (used != capacityRows.end() && used->second.count(m.FindRow(c.row)) > 0)
                d.rows.push_back({unit, "Capacity " + PaddedTo(c.unit, 4) + " Use" +
                                            FormatListingNumber(sol.RowActivity(c.row), 3, 12) + " Min" +
                                            LimitText(c.min, 3) + " Max" + LimitText(c.max, 3)});
        }
    for (const Blend& b : model.blends)
        for (const BlendSpec& s : b.specs)
        {
            double value = 0;
            // A quality that can't be decoded gets no row.
            if (DecodeBlendQuality(model, sol, b, s, value))
                d.rows.push_back(
                    {"B" + b.name, "Quality " + PaddedTo(s.quality, 4) + " Value" + FormatListingNumber(value, 4, 12) +
                                       (s.kind == 'N' ? " Min" : " Max") + FormatListingNumber(s.value, 4, 12)});
        }
}

}  // namespace

formats::FlowsheetData BuildFlowsheet(const GeneratedModel& model, const SolutionFileData& solution,
                                      const std::string& modelName, const std::string& title, const std::string& date)
{
    formats::FlowsheetData d;
    d.model = modelName;
    d.title = title;
    d.date = date;
    std::map<std::string, double> activity;
    // Records from RowCount() on are the columns; the rows come before them.
    for (int i = solution.RowCount(); i < static_cast<int>(solution.records.size()); ++i)
        activity[solution.records[static_cast<std::size_t>(i)].name.str()] =
            SolutionValueCleaned(solution.records[static_cast<std::size_t>(i)].values[0]);

    // Per balance row: what each node makes and takes.
    const LpMatrix& m = model.matrix;
    // Both are keyed by matrix row index, then node, and hold positive amounts only.
    std::map<int, std::map<std::string, double>> made, taken;
    std::vector<std::string> nodes;
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const std::string node = NodeOf(m.Column(j).name, model);
        const auto it = activity.find(m.Column(j).name);
        if (node.empty() || it == activity.end())
            continue;
        // Nodes keep the order of their first column, and are listed even when all their flows are
        // zero.
        if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            nodes.push_back(node);
        for (const auto& [r, a] : m.Column(j).entries)
        {
            const std::string& row = m.Row(r).name;
            if (row.rfind("VBAL", 0) != 0 && row.rfind("WBAL", 0) != 0 && row.rfind("UBAL", 0) != 0)
                continue;
            // The sign tells the side: a coefficient of -1 at activity 50 gives -50, which adds 50
            // to what the node makes; a positive product is taken.
            const double flow = a * it->second;
            if (flow > kSmallFlow)
                taken[r][node] += flow;
            else if (flow < -kSmallFlow)
                made[r][node] -= flow;
        }
    }
    for (const std::string& n : nodes)
    {
        std::string description = n == "BUY" ? "Purchases" : n == "SELL" ? "Sales" : "";
        if (description.empty())
            if (const InputTable* submods = model.FindTable("SUBMODS"))
            {
                const int r = submods->FindRow(n);
                if (r >= 0)
                    description = submods->Text(r);
            }
        // Node names are never empty here, since columns of no node were skipped; dropping the B
        // gives back the blend's name.
        if (description.empty() && n[0] == 'B')
            description = TextOf(model, n.substr(1));
        d.nodes.push_back({n, description, 0});
    }
    for (const std::string& s : model.streams)
        d.streams.push_back({s, TextOf(model, s), model.WeightBalanced(s) ? d.weightUnit : d.volumeUnit,
                             !model.WeightBalanced(s)});
    for (const std::string& u : model.utilities)
        d.utilities.push_back({u, TextOf(model, u), "", true});
    for (const auto& [r, producers] : made)
    {
        // A row that is made but not taken, or the reverse, yields no link.
        const auto consumers = taken.find(r);
        if (consumers == taken.end())
            continue;
        // Above zero, because every amount stored passed the small-flow test.
        double total = 0;
        for (const auto& [node, amount] : consumers->second)
            total += amount;
        const std::string& row = m.Row(r).name;
        const bool utility = row.rfind("UBAL", 0) == 0;
        for (const auto& [from, amount] : producers)
            for (const auto& [to, share] : consumers->second)
            {
                // Each maker's amount is split by the takers' shares: if A makes 60 and X and Y
                // take 75 and 25, A sends 60 * 75 / 100 = 45 to X and 15 to Y. A maker's links
                // thus add up to what it makes, even if the row's two sides differ.
                const double rate = amount * share / total;
                (utility ? d.utilityLinks : d.links).push_back({from, to, row.substr(4), rate, rate});
            }
    }
    for (const auto& [stream, vtw] : model.vtw)
        if (vtw > 0)
            d.properties.push_back({stream, "vtw", vtw});
    if (const InputTable* blnall = model.FindTable("BLNALL"))
        for (const std::string& s : model.streams)
        {
            const int r = blnall->FindRow(s);
            // A stream without a row in the table skips the loop; only filled cells under column
            // names of at most three characters become properties.
            for (int c = 0; r >= 0 && c < blnall->ColumnCount(); ++c)
                if (blnall->Has(r, c) && blnall->Column(c).size() <= 3)
                    d.properties.push_back({s, blnall->Column(c), blnall->Value(r, c)});
        }
    AddNodeRows(d, model, solution);
    return d;
}

}  // namespace qengine
