/*
 * Turns a model and its solution into one plain-text listing, built up in a single string.
 * WriteReport indexes the solution once and passes that index to the section writers, which find
 * activities and marginals by name and take coefficients, bounds and limits from the model. A
 * section with nothing to list mostly leaves out its heading too, so writers test for content
 * first or delay the heading until the first line. Column alignment rests on Pad for text on the
 * left and FormatListingNumber for figures on the right, so the widths in a heading, its lines and
 * its total must change together.
 */
#include "lib/engine/ReportWriter.h"

#include "lib/engine/SolutionValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qengine
{
namespace
{

// A string already as wide as the field comes back whole: a long name pushes the rest of its line
// to the right but is never cut, so it can still be matched to the matrix.
std::string Pad(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// A magnitude from 1e30 up counts as no limit and prints as 12 blanks, the width a number would
// take, so the columns after it stay in place. Callers pass 1e30 for a limit that does not exist.
std::string Limit(double value)
{
    return std::fabs(value) >= 1e30 ? std::string(12, ' ') : FormatListingNumber(value, 2, 12);
}

// A negative case number means there is none to show, and blank title texts leave no empty lines.
// The objective line comes last and also tells whether the figures below it are those of an
// optimal solve.
void WriteHeader(std::string& out, const char* title, const ReportContext& c, const SolutionFileData& s)
{
    out += "\n";
    out += title;
    out += "   Model " + c.modelName;
    if (c.caseNumber >= 0)
        out += "   Case " + std::to_string(c.caseNumber);
    out += "\n";
    for (const std::string& t : c.texts)
        if (!t.empty())
            out += t + "\n";
    out += ObjectiveLine(s.header) + "\n";
}

// Lists one line per purchase or sale column and sums price times quantity. Prices are not stored
// apart: they are read back from the column's objective coefficient, so they are the prices the
// solve used.
void WriteTrade(std::string& out, const char* title, const std::vector<std::string>& columns,
                const GeneratedModel& model, const SolutionIndex& sol, bool purchase)
{
    if (columns.empty())
        return;
    out += "\n";
    out += title;
    out += "\n  Stream     Quantity        Price        Amount\n";
    double total = 0;
    for (const std::string& name : columns)
    {
        // A name the matrix does not have gives a negative index. It must not reach Find, and its
        // line is then printed with price 0.
        const int j = model.matrix.FindColumn(name);
        const double* c = j >= 0 ? model.matrix.Find(j, 0) : nullptr;
        // Factor that brings a coefficient back to a daily price; it stays 1 when the money is
        // found in row 0.
        double perUnit = 1;
        // A period's column carries its money in the period's OBJFN00 row,
        // at LEN times the daily price.
        if (const std::size_t p = name.empty() ? std::string::npos : model.periodCodes.find(name.back());
            c == nullptr && j >= 0 && p != std::string::npos && p < model.periodLengths.size())
        {
            c = model.matrix.Find(j, model.matrix.FindRow("OBJFN00" + name.substr(name.size() - 1)));
            // Undoes the LEN factor: with a period of 30 days, a coefficient of 600 is a daily
            // price of 20.
            perUnit = 1 / model.periodLengths[p];
        }
        // A purchase lowers the objective, so its coefficient is negated to show a positive price:
        // -20 prints as 20, and a quantity of 5 then amounts to 100. Without a coefficient in
        // either row the price is 0.
        const double price = c ? (purchase ? -*c : *c) * perUnit : 0.0;
        const double quantity = sol.Activity(name);
        total += price * quantity;
        // Appended piece by piece: a model sells thousands of streams.
        out += "  ";
        // The stream after the column's prefix: PURC and SELL, or a global
        // model's market sale SEL + stream + market (+ plant).
        out += Pad(name.compare(0, 4, "SELL") != 0 && name.compare(0, 3, "SEL") == 0 ? name.substr(3)
                   : name.size() > 4                                                 ? name.substr(4)
                                                                                     : name,
                   6);
        out += FormatListingNumber(quantity, 3, 12);
        out += FormatListingNumber(price, 4, 13);
        out += FormatListingNumber(price * quantity, 2, 14);
        out += '\n';
    }
    // The 26 blanks span the rest of the stream, quantity and price fields (7 + 26 = 2 + 6 + 12 +
    // 13), which puts the total under the amounts.
    out += "  Total" + std::string(26, ' ') + FormatListingNumber(total, 2, 14) + "\n";
}

// The use can lie outside the printed limits. With a maximum of 100, a row activity of 100 and 8
// in dCAP, it shows 108; with a minimum of 100 and 10 in uCAP, it shows 90.
void WriteCapacities(std::string& out, const GeneratedModel& model, const SolutionIndex& sol)
{
    if (model.capacities.empty())
        return;
    out += "\nCAPACITIES\n  Unit          Use         Min         Max    Marginal\n";
    for (const Capacity& c : model.capacities)
    {
        // The units' own use: the row's activity less what the penalty
        // columns (uCAP below the minimum, dCAP above the maximum) took up.
        const double use = sol.RowActivity(c.row) - sol.Activity("uCAP" + c.unit) + sol.Activity("dCAP" + c.unit);
        out += "  " + Pad(c.unit, 4) + FormatListingNumber(use, 3, 13) + Limit(c.min) + Limit(c.max) +
               FormatListingNumber(sol.RowMarginal(c.row), 4, 12) + "\n";
    }
}

// Each crude unit's charge, crude by crude, and each report row's units
// with their charges.
void WriteCrudeUnits(std::string& out, const GeneratedModel& model, const SolutionIndex& sol)
{
    if (model.crudeUnits.empty())
        return;
    out += "\nCRUDE UNITS\n  Unit  Crude       Charge\n";
    // Totals by unit name, filled while the units are listed and read by the report rows below, so
    // the units have to come first.
    std::map<std::string, double> charges;
    for (const GeneratedModel::CrudeUnitListing& u : model.crudeUnits)
    {
        double total = 0;
        for (const std::string& c : u.crudes)
        {
            // The charge column is named by the unit's submodel followed by the crude.
            const double x = sol.Activity(u.submodel + c);
            total += x;
            out += "  " + Pad(u.unit, 4) + "  " + Pad(c, 6) + FormatListingNumber(x, 3, 12) + "\n";
        }
        charges[u.unit] = total;
        out += "  " + Pad(u.unit, 4) + "  " + Pad("total", 6) + FormatListingNumber(total, 3, 12) + "\n";
    }
    if (model.crudeReports.empty())
        return;
    out += "\nREPORT UNITS\n";
    for (const GeneratedModel::CrudeReportListing& r : model.crudeReports)
    {
        out += "  " + r.name + "  " + r.text + "\n";
        double total = 0;
        for (const std::string& u : r.units)
        {
            const auto it = charges.find(u);
            // A unit without a charge listed above still gets its line, with 0, and adds nothing
            // to the total.
            const double x = it == charges.end() ? 0.0 : it->second;
            total += x;
            out += "    " + Pad(u, 8) + FormatListingNumber(x, 3, 12) + "\n";
        }
        out += "    " + Pad("total", 8) + FormatListingNumber(total, 3, 12) + "\n";
    }
}

// A process limit's value as the results collector reads it back from the
// limit column and the upper (or lower) row, less what the penalty column of
// that row took up (u + code above the maximum, d + code below the minimum);
// the marginal value of the row at its limit.
void WriteProcessLimits(std::string& out, const GeneratedModel& model, const SolutionIndex& sol)
{
    // Limits that were not generated have no rows to read, so the heading waits until at least one
    // generated limit is found.
    bool any = false;
    for (const ProcessLimit& l : model.processLimits)
        any = any || l.generated;
    if (!any)
        return;
    out += "\nPROCESS LIMITS\n  Limit          Value         Min         Max    Marginal\n";
    for (const ProcessLimit& l : model.processLimits)
    {
        if (!l.generated)
            continue;
        const double z = sol.Activity(l.column);
        double value = 0;
        // The limit column's activity is the divisor below; when it is 0 the value is left at 0.
        if (z != 0)
        {
            const double up = l.upPenalty.empty() ? 0 : sol.Activity(l.upPenalty);
            const double down = l.downPenalty.empty() ? 0 : sol.Activity(l.downPenalty);
            // Solves the limit row for the value. With a maximum of 10, z = 50 and a row activity
            // of 100, it is 10 - 100 / 50 = 8. With the row at 0 and 100 in the upper penalty, it
            // is 10 - (0 - 100) / 50 = 12, above the maximum. The maximum is used when both limits
            // exist; with neither, the row holds no limit term and its negated activity over z is
            // the value itself.
            value = l.hasMax   ? l.max - (sol.RowActivity(l.upperRow) - up) / z
                    : l.hasMin ? l.min - (sol.RowActivity(l.lowerRow) + down) / z
                               : -sol.RowActivity(l.upperRow) / z;
        }
        // One column serves both rows: the upper row's marginal is shown unless a minimum exists
        // and its row has a nonzero one.
        double marginal = sol.RowMarginal(l.upperRow);
        if (l.hasMin && sol.RowMarginal(l.lowerRow) != 0)
            marginal = sol.RowMarginal(l.lowerRow);
        out += "  " + Pad(l.key, 8) + FormatListingNumber(value, 4, 12) + Limit(l.hasMin ? l.min : 1e30) +
               Limit(l.hasMax ? l.max : 1e30) + FormatListingNumber(marginal, 4, 12) + "\n";
    }
}

void WriteBlendQualities(std::string& out, const GeneratedModel& model, const SolutionIndex& sol)
{
    bool any = false;
    for (const Blend& b : model.blends)
        any = any || !b.specs.empty();
    if (!any)
        return;
    out += "\nBLEND QUALITIES\n  Blend Quality Kind       Limit       Value\n";
    for (const Blend& b : model.blends)
        for (const BlendSpec& s : b.specs)
        {
            // Set by DecodeBlendQuality and used only if that call succeeds; otherwise a dash
            // fills the 12 characters of the value field.
            double quality = 0;
            const std::string value = DecodeBlendQuality(model, sol, b, s, quality)
                                          ? FormatListingNumber(quality, 4, 12)
                                          : std::string("           -");
            out += "  " + Pad(b.name, 6) + Pad(s.quality, 8) + (s.kind == 'N' ? "MIN " : "MAX ") +
                   FormatListingNumber(s.value, 4, 12) + value + "\n";
        }
}

// Each unit's vectors: the columns whose names start with the unit's name
// and go on past it, in matrix order. The columns are sorted to their units
// in one pass over the matrix, through an index of the units' names.
void WriteSubmodels(std::string& out, const GeneratedModel& model, const SolutionIndex& sol)
{
    // The keys are views into the strings of model.units, so no name is copied; they hold because
    // the model is not changed here. Each key has a list of units, as a name may occur twice.
    std::unordered_map<std::string_view, std::vector<std::size_t>> unitsNamed;
    // Kept in ascending order, which lets the search below stop at the first length that is too
    // long.
    std::set<std::size_t> nameLengths;
    for (std::size_t u = 0; u < model.units.size(); ++u)
    {
        unitsNamed[model.units[u]].push_back(u);
        nameLengths.insert(model.units[u].size());
    }
    std::vector<std::vector<int>> vectors(model.units.size());
    for (int j = 0; j < model.matrix.ColumnCount(); ++j)
    {
        const std::string& name = model.matrix.Column(j).name;
        for (const std::size_t length : nameLengths)
        {
            // Equal length stops as well: a column named exactly like a unit has no vector name
            // left to show.
            if (length >= name.size())
                break;
            // The search goes on after a match, so a column belongs to each unit whose name it
            // starts with: with units AB and ABC, column ABCX is listed as CX under the first and
            // as X under the second.
            if (const auto it = unitsNamed.find(std::string_view(name).substr(0, length)); it != unitsNamed.end())
                for (const std::size_t u : it->second)
                    vectors[u].push_back(j);
        }
    }
    for (std::size_t u = 0; u < model.units.size(); ++u)
    {
        const std::string& unit = model.units[u];
        out += "\nSUBMODEL " + unit + "\n  Vector     Activity\n";
        for (const int j : vectors[u])
        {
            const std::string& name = model.matrix.Column(j).name;
            out += "  " + Pad(name.substr(unit.size()), 6) + FormatListingNumber(sol.Activity(name), 3, 13) + "\n";
        }
    }
}

// Each column with a bound (an upper bound, or a lower bound other than 0),
// its activity against its bounds and where it stands: at its lower bound
// (LL), its upper bound (UL) or both (EQ).
void WriteBoundedVariables(std::string& out, const GeneratedModel& model, const SolutionIndex& sol)
{
    bool heading = false;
    for (int j = 0; j < model.matrix.ColumnCount(); ++j)
    {
        const LpColumn& c = model.matrix.Column(j);
        // The usual lower bound of 0 does not make a column bounded, or nearly the whole matrix
        // would be listed.
        const bool lower = c.lower != 0 && c.lower > -kInfinity, upper = c.upper < kInfinity;
        if (!lower && !upper)
            continue;
        if (!heading)
            out += "\nBOUNDED VARIABLES\n  Vector        Activity       Lower       Upper  Status\n";
        heading = true;
        const double x = sol.Activity(c.name);
        // Relative for large activities and absolute for small ones: 0.0005 at an activity of
        // 5000, 1e-7 at 1 or less.
        const double tolerance = 1e-7 * std::max(1.0, std::fabs(x));
        // The lower bound is tested even when it is 0, so a column listed for its upper bound
        // alone shows LL when it stands at 0.
        const bool atLower = std::fabs(x - c.lower) <= tolerance,
                   atUpper = upper && std::fabs(x - c.upper) <= tolerance;
        const char* status = atLower && atUpper ? "EQ" : atLower ? "LL" : atUpper ? "UL" : "";
        out += "  " + Pad(c.name, 8) + FormatListingNumber(x, 3, 14) + Limit(c.lower) + Limit(c.upper);
        out += *status != '\0' ? std::string("  ") + status + "\n" : std::string("\n");
    }
}

// The penalties the solution pays: each penalty column with an activity (a
// blend specification's violation, a limit broken at its penalty through
// Epenrow), its cost a unit and what it pays, then their total.
void WritePenalties(std::string& out, const GeneratedModel& model, const SolutionIndex& sol)
{
    const LpMatrix& m = model.matrix;
    // This column is kept out of both sources below, so its own activity is not added to the
    // penalties listed one by one.
    const int total = m.FindColumn("Epencol");
    std::vector<std::pair<int, double>> columns;
    for (const PenaltyColumn& p : model.penalties)
        if (p.column != total)
            columns.emplace_back(p.column, p.cost);
    // Columns in this row carry their cost with the sign reversed: a coefficient of -25 is a cost
    // of 25 a unit, and an activity of 2 pays 50.
    if (const int row = m.FindRow("Epenrow"); row >= 0)
        for (int j = 0; j < m.ColumnCount(); ++j)
            if (const double* v = m.Find(j, row); v != nullptr && j != total)
                columns.emplace_back(j, -*v);
    double paid = 0;
    bool heading = false;
    for (const auto& [j, cost] : columns)
    {
        const std::string& name = m.Column(j).name;
        const double x = sol.Activity(name);
        // Leaves out what is only numerical noise from the solve. If no column passes, neither
        // heading nor total is written.
        if (std::fabs(x) <= 1e-7)
            continue;
        if (!heading)
            out += "\nPENALTIES\n  Vector        Activity   Cost/Unit     Penalty\n";
        heading = true;
        out += "  " + Pad(name, 8) + FormatListingNumber(x, 3, 14) + FormatListingNumber(cost, 4, 12) +
               FormatListingNumber(x * cost, 2, 12) + "\n";
        paid += x * cost;
    }
    if (heading)
        out += "  TOTAL   " + std::string(26, ' ') + FormatListingNumber(paid, 2, 12) + "\n";
}

// Where each stream (the balance rows VBAL and WBAL) or each utility (UBAL)
// comes from and goes to: every vector with a coefficient in its balance row
// and an activity, with the quantity it puts into the balance (what it
// draws, negative). A vector's coefficient puts -coefficient x activity in.
void WriteDispositions(std::string& out, const GeneratedModel& model, const SolutionIndex& sol, bool utilities)
{
    const auto balance = [&](const std::string& row)
    {
        return utilities ? row.compare(0, 4, "UBAL") == 0
                         : row.compare(0, 4, "VBAL") == 0 || row.compare(0, 4, "WBAL") == 0;
    };
    // The matrix is stored by column but the listing goes by balance row, so the flows are
    // gathered per row index first; each row's vectors then stay in matrix order.
    std::vector<std::vector<std::pair<int, double>>> flows(static_cast<std::size_t>(model.matrix.RowCount()));
    bool any = false;
    for (int j = 0; j < model.matrix.ColumnCount(); ++j)
    {
        const LpColumn& c = model.matrix.Column(j);
        const double x = sol.Activity(c.name);
        if (x == 0)
            continue;
        for (const auto& [row, value] : c.entries)
            if (value != 0 && balance(model.matrix.Row(row).name))
            {
                // A vector with activity 40 and coefficient -1 supplies 40; with coefficient 0.3
                // it draws 12, printed as -12.
                flows[static_cast<std::size_t>(row)].emplace_back(j, -value * x);
                any = true;
            }
    }
    if (!any)
        return;
    out += utilities ? "\nUTILITY DISPOSITION\n  Utility  Vector      Quantity\n"
                     : "\nSTREAM DISPOSITION\n  Stream   Vector      Quantity\n";
    for (int i = 0; i < model.matrix.RowCount(); ++i)
    {
        const std::string& row = model.matrix.Row(i).name;
        // Drops the four-letter row prefix, leaving the stream or utility name.
        for (const auto& [j, quantity] : flows[static_cast<std::size_t>(i)])
            out += "  " + Pad(row.substr(4), 9) + Pad(model.matrix.Column(j).name, 8) +
                   FormatListingNumber(quantity, 3, 12) + "\n";
    }
}

// Each pool's recursed qualities as the next solve estimates them.
void WriteStreamProperties(std::string& out, const std::vector<PoolEstimate>& estimates)
{
    if (estimates.empty())
        return;
    out += "\nSTREAM PROPERTIES\n  Pool   Quality       Value\n";
    for (const PoolEstimate& e : estimates)
        out += "  " + Pad(e.pool, 7) + Pad(e.quality, 7) + FormatListingNumber(e.value, 4, 12) + "\n";
}

void WriteBlendingValues(std::string& out, const std::vector<BlendingValueLine>& values)
{
    if (values.empty())
        return;
    out += "\nBLENDING VALUES\n  Blend  Component Quality Kind              Value\n";
    for (const BlendingValueLine& v : values)
        out += "  " + Pad(v.blend, 7) + Pad(v.component, 10) + Pad(v.quality, 8) +
               Pad(v.interaction ? "interaction" : "bonus", 12) + FormatListingNumber(v.value, 4, 12) + "\n";
}

// A formula blend has a single column, FBLN and the blend's name, shared out by fixed fractions:
// 0.25 of 200 gives 50. Other blends have one column per component. For a formula blend the
// fractions run parallel to the components, so both lists must keep the same order and length.
void WriteRecipes(std::string& out, const GeneratedModel& model, const SolutionIndex& sol)
{
    for (const Blend& b : model.blends)
    {
        out += "\nBLEND " + b.name + (b.formula ? " (formula)" : "") + "\n  Component   Quantity\n";
        for (std::size_t i = 0; i < b.components.size(); ++i)
        {
            const std::string& c = b.components[i];
            const double q =
                b.formula ? b.fractions[i] * sol.Activity("FBLN" + b.name) : sol.Activity("B" + c + b.name);
            out += "  " + Pad(c, 9) + FormatListingNumber(q, 3, 12) + "\n";
        }
    }
}

} // namespace

// Right-aligns a fixed-point number in `width` characters. The point is the same in any locale,
// since to_chars ignores it.
std::string FormatListingNumber(double value, int decimals, int width)
{
    char buf[64];
    // What would round to zero is set to plain 0 first: with 2 decimals, anything smaller in
    // magnitude than 0.005.
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0; // no "-0.00"
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // A number too long for the buffer prints as an asterisk.
    std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("*");
    // A text that fills the field or exceeds it gets one leading blank, so it cannot run into the
    // column before it; that line then grows wider instead of losing digits.
    return s.size() >= static_cast<std::size_t>(width) ? " " + s : std::string(width - s.size(), ' ') + s;
}

// Only status OP is labelled as an objective value. With any other status the figure is still
// printed, but its label says it is no solution.
std::string ObjectiveLine(const SolutionHeader& header)
{
    const char* label = header.statusCode == "OP" ? "Objective function value "
                                                  : "Objective function where the solver stopped (not a solution) ";
    return label + FormatListingNumber(header.objective, 4, 16) + "   " + header.ListingStatusText().str();
}

std::string WriteReport(ReportKind kind, const GeneratedModel& model, const SolutionFileData& solution,
                        const ReportContext& context)
{
    const SolutionIndex sol(solution);
    std::string out;
    // The trade, capacity, crude unit and process limit sections depend only on the model's
    // content; blends and recursion can also be switched off in the context.
    auto summary = [&]
    {
        WriteHeader(out, "SUMMARY REPORT", context, solution);
        WriteTrade(out, "PURCHASES", model.purchases, model, sol, true);
        WriteTrade(out, "SALES", model.sales, model, sol, false);
        WriteCapacities(out, model, sol);
        WriteCrudeUnits(out, model, sol);
        WriteProcessLimits(out, model, sol);
        if (context.sections.blends)
            WriteBlendQualities(out, model, sol);
        if (context.sections.recursion)
            out += "\nRECURSION  passes " + std::to_string(context.recursionPasses) + ", items out of tolerance " +
                   std::to_string(context.itemsOutOfTolerance) + "\n";
    };
    // These sections each follow a switch in the context. Dispositions are written by one routine
    // called twice, for streams and then for utilities.
    auto full = [&]
    {
        WriteHeader(out, "FULL REPORT", context, solution);
        if (context.sections.submodels)
            WriteSubmodels(out, model, sol);
        if (context.sections.blends)
            WriteRecipes(out, model, sol);
        if (context.sections.bounds)
            WriteBoundedVariables(out, model, sol);
        if (context.sections.penalties)
            WritePenalties(out, model, sol);
        if (context.sections.streams)
            WriteDispositions(out, model, sol, false);
        if (context.sections.utilities)
            WriteDispositions(out, model, sol, true);
        if (context.sections.blendingValues)
            WriteBlendingValues(out, context.blendingValues);
        // The caller's estimates take precedence over the model's own whenever the pointer is set,
        // even if that list is empty, in which case the section is left out.
        if (context.sections.properties)
            WriteStreamProperties(out, context.poolEstimates != nullptr ? *context.poolEstimates : model.poolEstimates);
    };
    // The summary is written once for any kind, ahead of the full part; only the Summary kind ends
    // there.
    if (kind != ReportKind::Full)
        summary();
    if (kind != ReportKind::Summary)
    {
        if (kind == ReportKind::Full)
            summary();
        full();
    }
    return out;
}

} // namespace qengine
