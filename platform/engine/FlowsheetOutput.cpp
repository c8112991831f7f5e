#include "platform/engine/FlowsheetOutput.h"

#include <algorithm>
#include <map>

namespace qengine {
namespace {

constexpr double kSmallFlow = 1e-7;

// The node a matrix column belongs to, or empty for a column of no node.
std::string NodeOf(const std::string& column, const GeneratedModel& model)
{
    if (column.rfind("PURC", 0) == 0)
        return "BUY";
    if (column.rfind("SELL", 0) == 0)
        return "SELL";
    for (const std::string& unit : model.units)
        if (column.size() > unit.size() && column.compare(0, unit.size(), unit) == 0)
            return unit;
    for (const Blend& b : model.blends)
    {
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
    for (const char* table : {"BUY", "SELL", "UTILBUY", "UTILSEL", "BLENDS", "BLNMIX", "BLNALL"})
        if (const InputTable* t = model.FindTable(table))
        {
            const int r = t->FindRow(stream);
            if (r >= 0 && !t->Text(r).empty())
                return t->Text(r);
        }
    return std::string();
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
    for (int i = solution.RowCount(); i < static_cast<int>(solution.records.size()); ++i)
        activity[solution.records[static_cast<std::size_t>(i)].name.str()] =
            SolutionValueCleaned(solution.records[static_cast<std::size_t>(i)].values[0]);

    // Per balance row: what each node makes and takes.
    const LpMatrix& m = model.matrix;
    std::map<int, std::map<std::string, double>> made, taken;
    std::vector<std::string> nodes;
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const std::string node = NodeOf(m.Column(j).name, model);
        const auto it = activity.find(m.Column(j).name);
        if (node.empty() || it == activity.end())
            continue;
        if (std::find(nodes.begin(), nodes.end(), node) == nodes.end())
            nodes.push_back(node);
        for (const auto& [r, a] : m.Column(j).entries)
        {
            const std::string& row = m.Row(r).name;
            if (row.rfind("VBAL", 0) != 0 && row.rfind("UBAL", 0) != 0)
                continue;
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
        if (description.empty() && n[0] == 'B')
            description = TextOf(model, n.substr(1));
        d.nodes.push_back({n, description, 0});
    }
    for (const std::string& s : model.streams)
        d.streams.push_back({s, TextOf(model, s), d.volumeUnit, model.volumeBasis});
    for (const std::string& u : model.utilities)
        d.utilities.push_back({u, TextOf(model, u), "", true});
    for (const auto& [r, producers] : made)
    {
        const auto consumers = taken.find(r);
        if (consumers == taken.end())
            continue;
        double total = 0;
        for (const auto& [node, amount] : consumers->second)
            total += amount;
        const std::string& row = m.Row(r).name;
        const bool utility = row.rfind("UBAL", 0) == 0;
        for (const auto& [from, amount] : producers)
            for (const auto& [to, share] : consumers->second)
            {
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
            for (int c = 0; r >= 0 && c < blnall->ColumnCount(); ++c)
                if (blnall->Has(r, c) && blnall->Column(c).size() <= 3)
                    d.properties.push_back({s, blnall->Column(c), blnall->Value(r, c)});
        }
    return d;
}

}  // namespace qengine
