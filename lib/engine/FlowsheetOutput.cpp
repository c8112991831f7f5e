#include "lib/engine/FlowsheetOutput.h"

#include "formats/Negligible.h"
#include "lib/engine/DescriptionTables.h"
#include "lib/engine/ReportWriter.h"
#include "lib/engine/SolutionValues.h"
#include "platform/afx/NameIndex.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <tuple>

namespace qengine
{
namespace
{

constexpr double kSmallFlow = 1e-7;

// The first position of each name in a list: a name listed twice counts
// where it comes first, as a search from the front would find it.
std::unordered_map<std::string_view, std::size_t> FirstPositions(const std::vector<std::string>& names)
{
    std::unordered_map<std::string_view, std::size_t> out;
    out.reserve(names.size() * 2);
    for (std::size_t i = 0; i < names.size(); ++i)
        out.emplace(names[i], i);
    return out;
}

// The nodes of matrix columns: purchases, sales, the first unit (in the
// model's order) whose name starts the column, or the first blend the column
// belongs to. Every test looks up the column's own prefixes or suffixes
// instead of going through the units and blends.
class NodeFinder
{
public:
    explicit NodeFinder(const GeneratedModel& model) : m_model(model), m_units(FirstPositions(model.units))
    {
        for (const std::string& unit : model.units)
            if (std::find(m_unitLengths.begin(), m_unitLengths.end(), unit.size()) == m_unitLengths.end())
                m_unitLengths.push_back(unit.size());
        std::sort(m_unitLengths.begin(), m_unitLengths.end());
        m_blends.reserve(model.blends.size() * 2);
        for (std::size_t i = 0; i < model.blends.size(); ++i)
            m_blends.emplace(model.blends[i].name, i);
    }

    // The units (positions in model.units) whose names start the column,
    // each once, shortest name first.
    void UnitsStarting(std::string_view column, std::vector<std::size_t>& units) const
    {
        // Only the lengths of the units' names can match.
        units.clear();
        for (const std::size_t length : m_unitLengths)
            if (length < column.size())
                if (const auto it = m_units.find(column.substr(0, length)); it != m_units.end())
                    units.push_back(it->second);
    }

    // The node of the column, given the units that start it, or empty for a
    // column of no node.
    std::string NodeOf(std::string_view column, const std::vector<std::size_t>& starting) const
    {
        if (column.rfind("PURC", 0) == 0)
            return "BUY";
        if (column.rfind("SELL", 0) == 0)
            return "SELL";
        if (!starting.empty())
            return m_model.units[*std::min_element(starting.begin(), starting.end())];
        // A blend's own columns (BVBL, BWBL, FBLN + blend) and its recipe
        // columns (B + component + blend, the blend's name at the end).
        std::size_t best = npos;
        const auto consider = [&](std::string_view name)
        {
            if (const auto it = m_blends.find(name); it != m_blends.end())
                best = std::min(best, it->second);
        };
        if (column.size() >= 4 &&
            (column.rfind("BVBL", 0) == 0 || column.rfind("BWBL", 0) == 0 || column.rfind("FBLN", 0) == 0))
            consider(column.substr(4));
        if (!column.empty() && column[0] == 'B')
            for (std::size_t length = 0; length + 1 < column.size(); ++length)
                consider(column.substr(column.size() - length));
        return best == npos ? std::string() : "B" + m_model.blends[best].name;
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    const GeneratedModel& m_model;
    std::unordered_map<std::string_view, std::size_t> m_units;
    std::vector<std::size_t> m_unitLengths; // the lengths of the units' names, shortest first
    std::unordered_map<std::string_view, std::size_t> m_blends;
};

std::string PaddedTo(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string LimitText(double value, int decimals)
{
    return std::fabs(value) >= kInfinity ? std::string(11, ' ') + "-" : FormatListingNumber(value, decimals, 12);
}

// The node rows: each submodel's capacities (the CCAP rows its vectors use)
// with use and limits, each blend's qualities against their limits.
// The units that start each matrix column, all columns' in one list.
struct ColumnUnits
{
    std::vector<std::size_t> units;
    std::vector<std::size_t> starts; // column j's units: units[starts[j]] up to units[starts[j + 1]]
    const std::size_t* Begin(int j) const { return units.data() + starts[static_cast<std::size_t>(j)]; }
    const std::size_t* End(int j) const { return units.data() + starts[static_cast<std::size_t>(j) + 1]; }
};

void AddNodeRows(formats::FlowsheetData& d, const GeneratedModel& model, const ColumnUnits& unitsOfColumn,
                 const SolutionIndex& sol)
{
    const LpMatrix& m = model.matrix;
    std::vector<char> capacityRow(static_cast<std::size_t>(m.RowCount()), 0);
    for (int i = 0; i < m.RowCount(); ++i)
        capacityRow[static_cast<std::size_t>(i)] = m.Row(i).name.rfind("CCAP", 0) == 0 ? 1 : 0;
    std::vector<std::set<int>> capacityRows(model.units.size()); // per unit: the CCAP rows its vectors use
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const std::size_t* first = unitsOfColumn.Begin(j);
        const std::size_t* last = unitsOfColumn.End(j);
        if (first == last)
            continue;
        for (const auto& entry : m.Column(j).entries)
            if (capacityRow[static_cast<std::size_t>(entry.first)] != 0)
                for (const std::size_t* unit = first; unit != last; ++unit)
                    capacityRows[*unit].insert(entry.first);
    }
    // The capacities of each matrix row, in the model's order.
    std::unordered_map<int, std::vector<std::size_t>> capacitiesOfRow;
    for (std::size_t k = 0; k < model.capacities.size(); ++k)
        if (const int row = m.FindRow(model.capacities[k].row); row >= 0)
            capacitiesOfRow[row].push_back(k);
    // A unit listed twice shows its capacities where it comes first.
    const std::unordered_map<std::string_view, std::size_t> firstOfUnit = FirstPositions(model.units);
    std::vector<std::size_t> shown;
    for (const std::string& unit : model.units)
    {
        const std::set<int>& used = capacityRows[firstOfUnit.at(unit)];
        if (used.empty())
            continue;
        shown.clear();
        for (const int row : used)
            if (const auto it = capacitiesOfRow.find(row); it != capacitiesOfRow.end())
                shown.insert(shown.end(), it->second.begin(), it->second.end());
        std::sort(shown.begin(), shown.end());
        for (const std::size_t k : shown)
        {
            const Capacity& c = model.capacities[k];
            d.rows.push_back({unit, "Capacity " + PaddedTo(c.unit, 4) + " Use" +
                                        FormatListingNumber(sol.RowActivity(c.row), 3, 12) + " Min" +
                                        LimitText(c.min, 3) + " Max" + LimitText(c.max, 3)});
        }
    }
    for (const Blend& b : model.blends)
        for (const BlendSpec& s : b.specs)
        {
            double value = 0;
            if (DecodeBlendQuality(model, sol, b, s, value))
                d.rows.push_back(
                    {"B" + b.name, "Quality " + PaddedTo(s.quality, 4) + " Value" + FormatListingNumber(value, 4, 12) +
                                       (s.kind == 'N' ? " Min" : " Max") + FormatListingNumber(s.value, 4, 12)});
        }
}

} // namespace

formats::FlowsheetData BuildFlowsheet(const GeneratedModel& model, const SolutionFileData& solution,
                                      const std::string& modelName, const std::string& title, const std::string& date)
{
    formats::FlowsheetData d;
    d.model = modelName;
    d.title = title;
    d.date = date;
    std::tie(d.volumeUnit, d.weightUnit) = ModelUnitNames(model);
    const SolutionIndex sol(solution);
    const NodeFinder finder(model);
    const DescriptionTables descriptions(model);

    // Per balance row: what each node makes and takes, each flow kept in
    // column order with its row and node, then grouped by row.
    const LpMatrix& m = model.matrix;
    struct Flow
    {
        int row;
        std::uint32_t node; // in nodes
        double amount;      // made when negative
    };
    std::vector<Flow> flows;
    std::vector<std::string> nodes;
    CNameIndex known;
    const auto nodeAt = [&](std::uint32_t at) -> std::string_view { return nodes[at]; };
    std::vector<char> balanceRow(static_cast<std::size_t>(m.RowCount()), 0);
    for (int i = 0; i < m.RowCount(); ++i)
    {
        const std::string& row = m.Row(i).name;
        balanceRow[static_cast<std::size_t>(i)] =
            row.rfind("VBAL", 0) == 0 || row.rfind("WBAL", 0) == 0 || row.rfind("UBAL", 0) == 0 ? 1 : 0;
    }
    ColumnUnits unitsOfColumn;
    unitsOfColumn.starts.reserve(static_cast<std::size_t>(m.ColumnCount()) + 1);
    unitsOfColumn.starts.push_back(0);
    std::vector<std::size_t> starting;
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const std::string& name = m.Column(j).name;
        finder.UnitsStarting(name, starting);
        unitsOfColumn.units.insert(unitsOfColumn.units.end(), starting.begin(), starting.end());
        unitsOfColumn.starts.push_back(unitsOfColumn.units.size());
        const std::string node = finder.NodeOf(name, starting);
        if (node.empty())
            continue;
        const SolutionRecord* record = sol.Column(name);
        if (record == nullptr)
            continue;
        const double activity = ZeroIfNegligible(record->values[0]);
        const std::uint32_t nodeId = known.Add(node, static_cast<std::uint32_t>(nodes.size()), nodeAt);
        if (nodeId == nodes.size())
            nodes.push_back(node);
        if (activity == 0)
            continue; // no flow
        for (const auto& [r, a] : m.Column(j).entries)
        {
            if (balanceRow[static_cast<std::size_t>(r)] == 0)
                continue;
            const double flow = a * activity;
            if (flow > kSmallFlow || flow < -kSmallFlow)
                flows.push_back({r, nodeId, flow});
        }
    }
    for (const std::string& n : nodes)
    {
        std::string description = n == "BUY" ? "Purchases" : n == "SELL" ? "Sales" : "";
        if (description.empty())
            if (const InputTable* submods = descriptions.Submods())
            {
                const int r = submods->FindRow(n);
                if (r >= 0)
                    description = submods->Text(r);
            }
        if (description.empty() && n[0] == 'B')
            description = descriptions.TextOf(n.substr(1));
        d.nodes.push_back({n, description, 0});
    }
    for (const std::string& s : model.streams)
        d.streams.push_back({s, descriptions.TextOf(s), model.WeightBalanced(s) ? d.weightUnit : d.volumeUnit,
                             !model.WeightBalanced(s)});
    for (const std::string& u : model.utilities)
        d.utilities.push_back({u, descriptions.TextOf(u), "", true});
    // The flows grouped by row, rows in matrix order, each row's in column
    // order (a count per row, then each flow put in its row's place).
    std::vector<std::size_t> rowStart(static_cast<std::size_t>(m.RowCount()) + 1, 0);
    for (const Flow& f : flows)
        ++rowStart[static_cast<std::size_t>(f.row) + 1];
    for (std::size_t i = 1; i < rowStart.size(); ++i)
        rowStart[i] += rowStart[i - 1];
    std::vector<Flow> byRow(flows.size());
    {
        std::vector<std::size_t> next(rowStart.begin(), rowStart.end() - 1);
        for (const Flow& f : flows)
            byRow[next[static_cast<std::size_t>(f.row)]++] = f;
    }
    std::vector<Flow>().swap(flows);
    // A node's flows in a row added up in column order, the nodes in the
    // order of their names.
    std::vector<std::pair<std::uint32_t, double>> producers, consumers;
    const auto add = [](std::vector<std::pair<std::uint32_t, double>>& to, std::uint32_t node, double amount)
    {
        for (auto& [n, a] : to)
            if (n == node)
            {
                a += amount;
                return;
            }
        to.emplace_back(node, amount);
    };
    const auto byName = [&](const std::pair<std::uint32_t, double>& a, const std::pair<std::uint32_t, double>& b)
    { return nodes[a.first] < nodes[b.first]; };
    for (int r = 0; r < m.RowCount(); ++r)
    {
        const std::size_t first = rowStart[static_cast<std::size_t>(r)],
                          last = rowStart[static_cast<std::size_t>(r) + 1];
        if (first == last)
            continue;
        producers.clear();
        consumers.clear();
        for (std::size_t k = first; k < last; ++k)
        {
            const Flow& f = byRow[k];
            if (f.amount > 0)
                add(consumers, f.node, f.amount);
            else
                add(producers, f.node, -f.amount);
        }
        if (producers.empty() || consumers.empty())
            continue;
        std::sort(producers.begin(), producers.end(), byName);
        std::sort(consumers.begin(), consumers.end(), byName);
        const std::string& row = m.Row(r).name;
        const bool utility = row.rfind("UBAL", 0) == 0;
        // A link's rates are those at its two ends, as the flowsheet shows
        // them at the nodes' ports: all the from node makes of the stream,
        // all the to node takes of it.
        for (const auto& [from, made] : producers)
            for (const auto& [to, taken] : consumers)
                (utility ? d.utilityLinks : d.links).push_back({nodes[from], nodes[to], row.substr(4), made, taken});
    }
    for (const auto& [stream, vtw] : model.vtw)
        if (vtw > 0)
            d.properties.push_back({stream, "vtw", vtw});
    if (const InputTable* blnall = descriptions.Blnall())
        for (const std::string& s : model.streams)
        {
            const int r = blnall->FindRow(s);
            for (int c = 0; r >= 0 && c < blnall->ColumnCount(); ++c)
                if (blnall->Has(r, c) && blnall->Column(c).size() <= 3)
                    d.properties.push_back({s, blnall->Column(c), blnall->Value(r, c)});
        }
    AddNodeRows(d, model, unitsOfColumn, sol);
    return d;
}

namespace
{

// The part of a periodic solution that is one period's: the rows and
// columns whose names end in the period code, without it.
SolutionFileData PeriodSolution(const SolutionFileData& all, char code)
{
    SolutionFileData period;
    period.header = all.header;
    int rows = 0;
    const auto ofPeriod = [code](const SolutionRecord& r)
    {
        const std::string& name = r.name.str();
        return name.size() >= 2 && name.back() == code;
    };
    period.records.reserve(static_cast<std::size_t>(std::count_if(all.records.begin(), all.records.end(), ofPeriod)));
    for (std::size_t i = 0; i < all.records.size(); ++i)
    {
        const SolutionRecord& r = all.records[i];
        if (!ofPeriod(r))
            continue;
        // The record as it is, its name without the code.
        const std::string& name = r.name.str();
        SolutionRecord& copy = period.records.emplace_back(r);
        copy.name = CString(std::string_view(name).substr(0, name.size() - 1));
        if (static_cast<int>(i) < all.RowCount())
            ++rows;
    }
    period.header.rowRecords = rows;
    period.header.totalRecords = static_cast<std::int32_t>(period.records.size());
    return period;
}

char NodeType(const std::string& tag)
{
    if (tag == "BUY")
        return 'I';
    if (tag == "SELL")
        return 'O';
    return !tag.empty() && (tag[0] == 'B' || tag[0] == 'b') ? 'B' : 'P';
}

} // namespace

formats::PeriodicFlowsheetData BuildPeriodicFlowsheet(const GeneratedModel& model, const SolutionFileData& solution,
                                                      const std::string& modelName, const std::string& title,
                                                      const std::string& date)
{
    formats::PeriodicFlowsheetData out;
    out.model = modelName;
    out.title = title;
    out.date = date;
    const SolutionIndex values(solution);
    for (std::size_t p = 0; p < model.periodParts.size() && p < model.periodCodes.size(); ++p)
    {
        const std::string code(1, model.periodCodes[p]);
        const SolutionFileData own = PeriodSolution(solution, code[0]);
        const formats::FlowsheetData f = BuildFlowsheet(*model.periodParts[p], own, modelName, title, date);
        for (const formats::FlowsheetNode& n : f.nodes)
            out.nodes.push_back({n.tag + code, NodeType(n.tag), n.description});
        for (formats::FlowsheetStream s : f.streams)
        {
            s.tag += code;
            out.streams.push_back(s);
        }
        const std::size_t firstLink = out.links.size();
        for (formats::FlowsheetLink l : f.links)
        {
            l.from += code;
            l.to += code;
            l.stream += code;
            out.links.push_back(l);
        }
        // The inventories' build-up or draw-down of the period.
        const double length = p < model.periodLengths.size() ? model.periodLengths[p] : 1;
        for (const Inventory& inv : model.inventories)
        {
            const double change =
                (values.Activity("IEXC" + inv.stream + code) - values.Activity("IDEF" + inv.stream + code) -
                 (p == 0 ? 0
                         : values.Activity("IEXC" + inv.stream + model.periodCodes[p - 1]) -
                               values.Activity("IDEF" + inv.stream + model.periodCodes[p - 1]))) /
                    inv.unitsPerRow +
                inv.targets[p] - (p == 0 ? inv.opening : inv.targets[p - 1]);
            if (std::fabs(change) <= kSmallFlow)
                continue;
            const std::string stream = inv.stream + code, tank = "TNK" + inv.stream;
            for (std::size_t k = firstLink; k < out.links.size(); ++k)
                if (out.links[k].stream == stream)
                {
                    // The stock counts in the inventory's units, the link
                    // in the stream's balance units as its other links do.
                    const double rate = std::fabs(change) * inv.unitsPerRow / length;
                    out.links.push_back(change > 0 ? formats::FlowsheetLink{out.links[k].from, tank, stream, rate, rate}
                                                   : formats::FlowsheetLink{tank, out.links[k].to, stream, rate, rate});
                    break;
                }
        }
    }
    for (const Inventory& inv : model.inventories)
    {
        formats::FlowsheetTank t;
        t.tag = "TNK" + inv.stream;
        t.description = inv.text;
        t.service = inv.stream;
        t.opening = inv.opening;
        t.heel = inv.minimums.empty() ? 0 : inv.minimums.front();
        t.capacity = inv.maximums.empty() || inv.maximums.front() >= kInfinity ? 0 : inv.maximums.front();
        const std::size_t last = model.periodCodes.size() - 1;
        t.closing = inv.targets.empty()
                        ? inv.opening
                        : inv.targets.back() + (values.Activity("IEXC" + inv.stream + model.periodCodes[last]) -
                                                values.Activity("IDEF" + inv.stream + model.periodCodes[last])) /
                                                   inv.unitsPerRow;
        out.tanks.push_back(t);
    }
    return out;
}

} // namespace qengine
