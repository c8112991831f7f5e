/*
 * Turns the solution of a joined periodic model into three text listings. They all reach into that
 * solution by name: a period's own name with its one-character code appended is the joined name,
 * looked up through a SolutionIndex built at the start of each writer. The down listing rebuilds a
 * solution per period and hands it to the general report writer. The across listing collects items
 * over the periods and prints them through one shared section routine, while the flow map reads
 * the joined matrix itself. The period vectors of the model run in parallel, so one index p must
 * mean the same period in each of them.
 */
#include "lib/engine/PeriodicReports.h"

#include "lib/engine/InputTable.h"
#include "lib/engine/SolutionValues.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace qengine
{
namespace
{

std::string Pad(const std::string& s, std::size_t width)
{
    // The size test must come first: the width difference is unsigned and would wrap to a huge
    // count for a longer string. Such a string is returned whole, so it pushes its line wider
    // instead of being cut.
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string Title(const char* title, const ReportContext& c)
{
    std::string out = "\n";
    out += title;
    out += "   Model " + c.modelName;
    // A negative case number stands for no case and leaves that part of the title out.
    if (c.caseNumber >= 0)
        out += "   Case " + std::to_string(c.caseNumber);
    return out + "\n";
}

std::string PeriodLine(const GeneratedModel& model, std::size_t p)
{
    // The text and the present-value factor are optional and are left out when their vectors are
    // too short. The code and the length are read without a test, so p must be a valid index into
    // both.
    std::string line = "Period " + std::string(1, model.periodCodes[p]);
    if (p < model.periodTexts.size() && !model.periodTexts[p].empty())
        line += " (" + model.periodTexts[p] + ")";
    line += ", " + FormatListingNumber(model.periodLengths[p], 2, 0).substr(1) + " days";
    if (p < model.periodValues.size())
        line += ", present-value factor " + FormatListingNumber(model.periodValues[p], 4, 0).substr(1);
    return line;
}

std::string MoneyColumn(const GeneratedModel& model, std::size_t p)
{
    // The same name serves for the column and for the row of a period's money; PeriodSolution
    // looks up both with it.
    return "OBJFN00" + std::string(1, model.periodCodes[p]);
}

// The solution of one period on the period's own names: its rows and columns
// as the joined matrix holds them (the objective row is the period's money
// row), marginal values and reduced costs per day of the period.
SolutionFileData PeriodSolution(const GeneratedModel& model, const SolutionIndex& all, const SolutionFileData& solution,
                                std::size_t p)
{
    const GeneratedModel& part = *model.periodParts[p];
    const std::string code(1, model.periodCodes[p]);
    const double pvf = p < model.periodValues.size() ? model.periodValues[p] : 1;
    // Joined marginal values are in objective money for the whole period, so LEN x PVF brings them
    // back to one day's money of the period. With LEN 30 and PVF 0.9 the divisor is 27, and a
    // joined value of 54 becomes 2.
    const double perDay = model.periodLengths[p] * pvf;
    SolutionFileData s;
    s.header = solution.header;
    s.header.objective = all.Activity(MoneyColumn(model, p));
    const LpMatrix& m = part.matrix;
    const auto add = [&](const std::string& name, const SolutionRecord* from)
    {
        // A name the joined solution has no record for still gets a default record, so record
        // positions keep matching the rows and columns of the period's matrix.
        SolutionRecord r;
        if (from != nullptr)
            r = *from;
        // The copied record carries the joined name with its period code; the period's own name
        // replaces it, since the report is written against the period's own model.
        r.name = CString(name.c_str());
        // A zero length or factor leaves the value as the joined solution holds it, avoiding a
        // division by zero.
        if (perDay != 0)
            r.values[4] /= perDay;
        r.index = static_cast<std::int32_t>(s.records.size());
        s.records.push_back(r);
    };
    // Rows are added before columns, and each record's index is its place in that sequence, which
    // the counts in the header rely on. Row 0 is the period's objective, found in the joined
    // solution under the money row's name instead of its own name plus the code.
    for (int i = 0; i < m.RowCount(); ++i)
        add(m.Row(i).name, all.Row(i == 0 ? MoneyColumn(model, p) : m.Row(i).name + code));
    for (int j = 0; j < m.ColumnCount(); ++j)
        add(m.Column(j).name, all.Column(m.Column(j).name + code));
    s.header.rowRecords = m.RowCount();
    s.header.totalRecords = m.RowCount() + m.ColumnCount();
    return s;
}

// Collects one list of names, chosen by the member pointer, over the periods without duplicates.
// Names keep the order of their first appearance, so an item that starts in a later period comes
// after those of earlier ones.
std::vector<std::string> Union(const GeneratedModel& model, std::vector<std::string> GeneratedModel::*list)
{
    std::vector<std::string> names;
    for (const auto& part : model.periodParts)
        for (const std::string& n : (*part).*list)
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.push_back(n);
    return names;
}

} // namespace

std::string WriteDownReport(const GeneratedModel& model, const SolutionFileData& solution, const ReportContext& context,
                            int period)
{
    const SolutionIndex all(solution);
    std::string out = Title("DOWN REPORT", context);
    out += ObjectiveLine(solution.header) + "\n";
    // The period counts from 1 while p counts from 0: period 2 selects p = 1. A number out of
    // range leaves this false, and the loop then lists every period.
    const bool one = period >= 1 && static_cast<std::size_t>(period) <= model.periodParts.size();
    for (std::size_t p = 0; p < model.periodParts.size() && p < model.periodCodes.size(); ++p)
    {
        if (one && p + 1 != static_cast<std::size_t>(period))
            continue;
        const SolutionFileData s = PeriodSolution(model, all, solution, p);
        // The context is copied for each period so that its heading lines can be replaced without
        // touching the caller's. The texts are blanked first, leaving the period line as the only
        // one.
        ReportContext c = context;
        for (std::string& t : c.texts)
            t.clear();
        c.texts[0] = PeriodLine(model, p);
        out += WriteReport(ReportKind::Summary, *model.periodParts[p], s, c);
    }
    return out;
}

const AcrossFormat::Layouts& AcrossFormat::Of(const std::string& section) const
{
    // The result is a reference, so the default needs static storage. A reference to a found
    // section is good only as long as the format object keeps that entry.
    static const Layouts all;
    const auto it = sections.find(section);
    return it != sections.end() ? it->second : all;
}

AcrossFormat AcrossFormat::FromTable(const InputTable& rformat)
{
    AcrossFormat format;
    const auto flag = [&](int r, const char* column)
    {
        const int c = rformat.FindColumn(column);
        return c >= 0 && rformat.Has(r, c) && rformat.Value(r, c) != 0;
    };
    // The flags must stand in the order the members of Layouts are declared. A row with no flag on
    // hides its section completely, unlike a missing row, which shows every layout. If a section
    // has several rows, the last one wins.
    for (int r = 0; r < rformat.RowCount(); ++r)
        format.sections[rformat.Row(r)] = {flag(r, "RATE"), flag(r, "PERIOD"), flag(r, "AVERAGE"), flag(r, "TOTAL")};
    return format;
}

std::string WriteAcrossReport(const GeneratedModel& model, const SolutionFileData& solution,
                              const ReportContext& context, const AcrossFormat& format)
{
    const SolutionIndex sol(solution);
    const std::size_t n = std::min(model.periodParts.size(), model.periodCodes.size());
    std::string out = Title("ACROSS REPORT", context);
    // The heading label fills 12 characters, as do the two blanks and ten-character label of each
    // item line. Each period code then ends a 12-character column, right above the numbers printed
    // at width 12.
    out += ObjectiveLine(solution.header) + "\n\n  Period    ";
    for (std::size_t p = 0; p < n; ++p)
        out += std::string(11, ' ') + model.periodCodes[p];
    out += "\n";
    const auto numbers = [&](const std::string& label, const std::vector<double>& values)
    {
        out += "  " + Pad(label, 10);
        for (const double v : values)
            out += FormatListingNumber(v, 3, 12);
        out += "\n";
    };
    const auto length = [&](std::size_t p) { return p < model.periodLengths.size() ? model.periodLengths[p] : 1.0; };
    // One section: each item's per-day rate in each period, in the layouts
    // the report format gives the section.
    using Item = std::pair<std::string, std::vector<double>>;
    const auto section =
        [&](const std::string& title, const AcrossFormat::Layouts& layouts, const std::vector<Item>& items)
    {
        // A section without items prints nothing, not even its title.
        if (items.empty())
            return;
        if (layouts.rate)
        {
            out += "\n" + title + "\n";
            for (const auto& [label, rates] : items)
                numbers(label, rates);
        }
        if (layouts.period)
        {
            out += "\n" + title + ", QUANTITY IN EACH PERIOD\n";
            for (const auto& [label, rates] : items)
            {
                std::vector<double> quantities(rates.size());
                for (std::size_t p = 0; p < rates.size(); ++p)
                    quantities[p] = rates[p] * length(p);
                numbers(label, quantities);
            }
        }
        double days = 0;
        for (std::size_t p = 0; p < n; ++p)
            days += length(p);
        // Weights each daily rate by its period's length. Rates 3 and 6 over periods of 10 and 20
        // days give 30 + 120 = 150 in total, and an average of 150 / 30 = 5, not the plain mean
        // 4.5.
        const auto total = [&](const std::vector<double>& rates)
        {
            double sum = 0;
            for (std::size_t p = 0; p < rates.size(); ++p)
                sum += rates[p] * length(p);
            return sum;
        };
        if (layouts.average)
        {
            out += "\n" + title + ", AVERAGE RATE OVER THE PERIODS\n";
            for (const auto& [label, rates] : items)
                numbers(label, {days > 0 ? total(rates) / days : 0.0});
        }
        if (layouts.total)
        {
            out += "\n" + title + ", TOTAL OVER THE PERIODS\n";
            for (const auto& [label, rates] : items)
                numbers(label, {total(rates)});
        }
    };
    // Builds the one-value-per-period vector that the section layouts expect, passing the index
    // for the period's vectors and the code for joined names.
    const auto perPeriod = [&](const auto& value)
    {
        std::vector<double> values(n);
        for (std::size_t p = 0; p < n; ++p)
            values[p] = value(p, std::string(1, model.periodCodes[p]));
        return values;
    };
    // Taken over all periods, so a stream listed as a utility in any one period is treated as a
    // utility in every period and lands in one section only.
    const std::vector<std::string> utilities = Union(model, &GeneratedModel::utilities);
    const auto trades = [&](std::vector<std::string> GeneratedModel::*list, bool ofUtilities)
    {
        std::vector<Item> items;
        for (const std::string& name : Union(model, list))
        {
            // The stream is what follows the four-character prefix of the column name. Names must
            // have at least four characters, as substr throws on shorter ones.
            const std::string stream = name.substr(4);
            const bool utility = std::find(utilities.begin(), utilities.end(), stream) != utilities.end();
            if (utility == ofUtilities)
                items.emplace_back(
                    stream, perPeriod([&](std::size_t, const std::string& code) { return sol.Activity(name + code); }));
        }
        return items;
    };
    section("PURCHASES", format.Of("PAS"), trades(&GeneratedModel::purchases, false));
    section("SALES", format.Of("PAS"), trades(&GeneratedModel::sales, false));
    section("UTILITY PURCHASES", format.Of("UTL"), trades(&GeneratedModel::purchases, true));
    section("UTILITY SALES", format.Of("UTL"), trades(&GeneratedModel::sales, true));
    std::vector<std::string> units;
    for (const auto& part : model.periodParts)
        for (const Capacity& c : part->capacities)
            if (std::find(units.begin(), units.end(), c.unit) == units.end())
                units.push_back(c.unit);
    std::vector<Item> capacities;
    for (const std::string& unit : units)
        capacities.emplace_back(unit, perPeriod(
                                          [&](std::size_t p, const std::string& code)
                                          {
                                              // The capacity is looked up again in each period,
                                              // because the row belongs to that period's own list;
                                              // a period without the unit shows 0. The row's
                                              // activity is corrected by the uCAP and dCAP
                                              // columns: 100 in the row with 10 in uCAP and 0 in
                                              // dCAP gives a use of 90.
                                              for (const Capacity& c : model.periodParts[p]->capacities)
                                                  if (c.unit == unit)
                                                      return sol.RowActivity(c.row + code) -
                                                             sol.Activity("uCAP" + unit + code) +
                                                             sol.Activity("dCAP" + unit + code);
                                              return 0.0;
                                          }));
    section("CAPACITY USE", format.Of("CAP"), capacities);
    // Each blend's make: its total column, or its formula column.
    std::vector<Item> specification, formula;
    std::vector<std::string> blendsSeen;
    for (const auto& part : model.periodParts)
        for (const Blend& b : part->blends)
        {
            // The first period that has the blend decides its section and column prefix, and these
            // then hold for all periods.
            if (std::find(blendsSeen.begin(), blendsSeen.end(), b.name) != blendsSeen.end())
                continue;
            blendsSeen.push_back(b.name);
            const std::string column = (b.formula ? "FBLN" : "BVBL") + b.name;
            (b.formula ? formula : specification)
                .emplace_back(b.name, perPeriod([&](std::size_t, const std::string& code)
                                                { return sol.Activity(column + code); }));
        }
    section("SPECIFICATION BLENDS", format.Of("SPC"), specification);
    section("FORMULA BLENDS", format.Of("FRM"), formula);
    // Closing stocks are levels: the stock at each period's end (RATE).
    std::vector<Item> stocks;
    for (const Inventory& inv : model.inventories)
        stocks.emplace_back(inv.stream, perPeriod(
                                            [&](std::size_t p, const std::string& code)
                                            {
                                                // The deviation columns are in the units of the
                                                // matrix row and are scaled back before they are
                                                // added to the target. With a target of 50, IEXC 20,
                                                // IDEF 0 and 10 units per row, the stock is 50 + 20
                                                // / 10 = 52.
                                                return inv.targets[p] + (sol.Activity("IEXC" + inv.stream + code) -
                                                                         sol.Activity("IDEF" + inv.stream + code)) /
                                                                            inv.unitsPerRow;
                                            }));
    // The format can only switch the rate layout on or off here. The other three are forced off,
    // since multiplying a level by days or adding it over periods has no meaning.
    section("CLOSING STOCK", {format.Of("INV").rate, false, false, false}, stocks);
    out += "\nPERIOD MONEY\n";
    numbers("Money", perPeriod([&](std::size_t p, const std::string&) { return sol.Activity(MoneyColumn(model, p)); }));
    return out;
}

std::string WriteFlowMapReport(const GeneratedModel& model, const SolutionFileData& solution,
                               const ReportContext& context)
{
    const SolutionIndex sol(solution);
    const LpMatrix& m = model.matrix;
    const std::size_t n = std::min(model.periodParts.size(), model.periodCodes.size());
    // Each stream balance of each period with the entries the matrix holds in it.
    std::unordered_map<int, std::vector<std::pair<int, double>>> balances;
    std::vector<std::vector<std::pair<std::string, int>>> rows(n);
    for (std::size_t p = 0; p < n; ++p)
        for (const std::string& s : model.periodParts[p]->streams)
        {
            const std::string code(1, model.periodCodes[p]);
            int r = m.FindRow("VBAL" + s + code);
            // The weight balance is tried only when the volume balance does not exist; a stream
            // with neither is left out of the map.
            if (r < 0)
                r = m.FindRow("WBAL" + s + code);
            if (r < 0)
                continue;
            rows[p].emplace_back(s, r);
            // Creates the empty entry list for this row. The scan below adds entries only to rows
            // already present here, so this loop has to finish first.
            balances[r];
        }
    // One pass over the joined matrix serves all periods and streams, and each balance receives
    // its columns in matrix order.
    for (int j = 0; j < m.ColumnCount(); ++j)
        for (const auto& [r, value] : m.Column(j).entries)
            if (const auto it = balances.find(r); it != balances.end())
                it->second.emplace_back(j, value);
    std::string out = Title("FLOW MAP", context);
    for (std::size_t p = 0; p < n; ++p)
    {
        out += "\n" + PeriodLine(model, p) + "\n  Stream  Column          Flow\n";
        for (const auto& [stream, r] : rows[p])
        {
            bool first = true;
            for (const auto& [j, value] : balances[r])
            {
                const std::string& name = m.Column(j).name;
                // The sign is turned because a column that makes the stream has a negative entry
                // in its balance: an entry of -1 at activity 30 shows as +30.
                const double flow = -value * sol.Activity(name);
                // Flows that would round to zero at three decimals are dropped.
                if (std::fabs(flow) < 5e-4)
                    continue;
                out += "  " + Pad(first ? stream : std::string(), 6) + "  " + Pad(name, 9) +
                       FormatListingNumber(flow, 3, 13) + "\n";
                // Cleared only after a line is printed, so the stream's name appears on its first
                // visible flow even when earlier columns were skipped.
                first = false;
            }
        }
    }
    return out;
}

} // namespace qengine
