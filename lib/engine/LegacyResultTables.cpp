/*
 * Turns a solved case into the host's result tables. WriteLegacyResultTables indexes the solution
 * by name, lets Gather add up coefficient times activity over the matrix in one pass, and then
 * runs five writers one after another. The writers take names and limits from the model and
 * activities and duals from the index; only WriteBalances needs the gathered sums. Each record is
 * a chain of calls joined by &&, so a call that returns false skips the rest of that record, Store
 * included, and a table's outcome is read from Ok after its loop.
 */
#include "lib/engine/LegacyResultTables.h"

#include "formats/Negligible.h"
#include "lib/engine/DescriptionTables.h"
#include "lib/engine/HostTable.h"
#include "lib/engine/SolutionValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <string_view>
#include <tuple>

namespace qengine
{
namespace
{

// What the solution and the matrix say about the streams, utilities and
// units, gathered in one pass over the columns.
struct Figures
{
    // One stream's balance row split by the kind of column, each part a sum of coefficient times
    // activity with the row's own sign.
    struct Balance
    {
        double purchase = 0, submodel = 0, blending = 0, sale = 0;
    };
    std::map<std::string, Balance> streams;                               // by stream
    // The key order is also the order of the written lines: by unit, then M before U, then by tag.
    std::map<std::tuple<std::string, char, std::string>, double> unitUse; // unit, M/U, tag
    std::map<std::pair<std::string, std::string>, double> reportRows;     // unit, P row
    double sales = 0, purchases = 0, utilitySales = 0, utilityPurchases = 0, operating = 0, objective = 0;
};

bool StartsWith(const std::string& s, std::string_view prefix)
{
    // A string shorter than the prefix compares unequal, so short names need no length check of
    // their own.
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The seven-character case is the B + component + blend name that WriteBlends puts together, which
// comes to seven when the two codes have three characters each.
bool IsBlendColumn(const std::string& name)
{
    return StartsWith(name, "BVBL") || StartsWith(name, "FBLN") || (name.size() == 7 && name[0] == 'B');
}

// Walks the columns and sorts each coefficient's flow by the column's name and the row's name. A
// column PURCABC at 50 with -1 in row VBALABC adds -50 to the purchase part of stream ABC.
Figures Gather(const GeneratedModel& model, const SolutionIndex& sol)
{
    Figures f;
    const LpMatrix& m = model.matrix;
    const std::set<std::string> utilities(model.utilities.begin(), model.utilities.end());
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const LpColumn& c = m.Column(j);
        const double x = sol.Activity(c.name);
        // A column at zero adds nothing to any sum. Leaving here also keeps it from creating map
        // entries, so an idle unit gets no QRUNITOP or QRPROWS lines from it.
        if (x == 0)
            continue;
        // Purchases and sales are settled first because SELL also begins with S and would
        // otherwise pass for a unit's column.
        const bool purchase = StartsWith(c.name, "PURC"), sale = StartsWith(c.name, "SELL");
        const bool unit = !purchase && !sale && c.name.size() >= 5 && c.name[0] == 'S';
        const std::string unitCode = unit ? c.name.substr(0, 4) : std::string(); // the SUBMODS row
        for (const auto& [i, a] : c.entries)
        {
            const std::string& row = m.Row(i).name;
            const double flow = a * x;
            // Row 0 is the objective. Its flows go into the money totals, and the continue keeps
            // them out of the balance and report rows below.
            if (i == 0)
            {
                f.objective += flow;
                // The utility test reads the name after the four-letter prefix, and only for
                // purchases and sales, whose names are sure to be that long.
                const bool utility = (purchase || sale) && utilities.count(c.name.substr(4)) != 0;
                if (purchase)
                    (utility ? f.utilityPurchases : f.purchases) += flow;
                else if (sale)
                    (utility ? f.utilitySales : f.sales) += flow;
                else if (unit)
                    f.operating += flow;
                continue;
            }
            const bool balance = StartsWith(row, "VBAL") || StartsWith(row, "WBAL");
            const bool utilityRow = StartsWith(row, "UBAL");
            // The tag is the row name after its four-letter prefix. A column SABC1 at 100 with 0.3
            // in VBALGAS adds 30 under SABC, M, GAS; several columns of one unit add up to its net
            // use.
            if (unit && (balance || utilityRow))
                f.unitUse[{unitCode, utilityRow ? 'U' : 'M', row.substr(4)}] += flow;
            // Only rows of type N count as report rows here; a P row of another type is passed
            // over.
            if (unit && row.size() >= 7 && row[0] == 'P' && m.Row(i).type == 'N')
                f.reportRows[{unitCode, row}] += flow;
            if (!balance)
                continue;
            // Each flow lands in just one of the four parts, and whatever is no purchase, sale or
            // blend column falls to submodel. That is what lets WriteBalances add the parts to the
            // row's whole activity.
            Figures::Balance& b = f.streams[row.substr(4)];
            (purchase ? b.purchase : sale ? b.sale : IsBlendColumn(c.name) ? b.blending : b.submodel) += flow;
        }
    }
    return f;
}

// The model's own texts: descriptions of streams, units, capacities and qualities.
std::string RowText(const GeneratedModel& model, const char* table, const std::string& row)
{
    // A missing table and a missing row both give an empty text, so callers can pass any name
    // without checking first.
    if (const InputTable* t = model.FindTable(table))
    {
        const int r = t->FindRow(row);
        if (r >= 0)
            return t->Text(r);
    }
    return std::string();
}

char Basis(const GeneratedModel& model, const std::string& stream)
{
    return model.WeightBalanced(stream) ? 'W' : 'V';
}

// The factor that turns a stream's volume into weight. A stream without one counts as 1, so its
// weight equals its volume.
double Vtw(const GeneratedModel& model, const std::string& stream)
{
    const auto it = model.vtw.find(stream);
    return it == model.vtw.end() ? 1.0 : it->second;
}

// Writes the five lists of names. A table that fails leaves ok false, but the tables after it are
// still tried.
bool WriteIds(const EngineHost& host, const GeneratedModel& model)
{
    const DescriptionTables texts(model);
    bool ok = true;
    {
        HostTable t(host, "QRSTRMID", false,
                    {{"STRMID", Kind::Text, kIdWidth},
                     {"DESC", Kind::Text, kDescWidth},
                     {"UOM", Kind::Text, 8},
                     {"ALTTAG", Kind::Text, kIdWidth},
                     {"ROWORDER", Kind::Long},
                     {"VTWSORT", Kind::Double}});
        const auto [volume, weight] = ModelUnitNames(model);
        int order = 0;
        // ROWORDER starts at 1 and follows the model's own order. It is counted up inside the
        // chain, so a record that stopped before it uses up no number.
        for (const std::string& s : model.streams)
            t.Add() && t.Text("STRMID", s) && t.Text("DESC", texts.TextOf(s)) &&
                t.Text("UOM", model.WeightBalanced(s) ? weight : volume) && t.Long("ROWORDER", ++order) &&
                t.Double("VTWSORT", Vtw(model, s)) && t.Store();
        ok = t.Ok() && ok;
    }
    {
        HostTable t(host, "QRUTILID", false,
                    {{"UTILID", Kind::Text, kIdWidth}, {"DESC", Kind::Text, kDescWidth}, {"ROWORDER", Kind::Long}});
        int order = 0;
        for (const std::string& u : model.utilities)
            t.Add() && t.Text("UTILID", u) && t.Text("DESC", texts.TextOf(u)) && t.Long("ROWORDER", ++order) &&
                t.Store();
        ok = t.Ok() && ok;
    }
    {
        HostTable t(host, "QRUNITID", false,
                    {{"UNITID", Kind::Text, kIdWidth}, {"DESC", Kind::Text, kDescWidth}, {"ROWORDER", Kind::Long}});
        int order = 0;
        for (const std::string& u : model.units)
            t.Add() && t.Text("UNITID", u) && t.Text("DESC", RowText(model, "SUBMODS", u)) &&
                t.Long("ROWORDER", ++order) && t.Store();
        ok = t.Ok() && ok;
    }
    {
        HostTable t(host, "QRCAPID", false, {{"CAPID", Kind::Text, kIdWidth}, {"DESC", Kind::Text, kDescWidth}});
        // The CAPS table keys its rows by C and the unit, so the text for unit ABC is looked up
        // under CABC.
        for (const Capacity& c : model.capacities)
            t.Add() && t.Text("CAPID", c.unit) && t.Text("DESC", RowText(model, "CAPS", "C" + c.unit)) && t.Store();
        ok = t.Ok() && ok;
    }
    {
        HostTable t(host, "QRQUALID", false, {{"QUALID", Kind::Text, kIdWidth}, {"DESC", Kind::Text, kDescWidth}});
        // Several blends may limit the same quality, and a quality may have two limits; it gets
        // one line, at its first appearance. The description is that of the first limit's kind, so
        // a first limit of kind N on RON reads row NRON.
        std::set<std::string> seen;
        for (const Blend& b : model.blends)
            for (const BlendSpec& s : b.specs)
                if (seen.insert(s.quality).second)
                    t.Add() && t.Text("QUALID", s.quality) &&
                        t.Text("DESC", RowText(model, "BLNSPEC", std::string(1, s.kind) + s.quality)) && t.Store();
        ok = t.Ok() && ok;
    }
    return ok;
}

// Fills four tables from two lists: the purchases give QRBUY and QRUTLBUY, the sales QRSELL and
// QRUTLSEL. Each pass walks the whole list and skips the columns that belong to the other table of
// the pair.
bool WriteTrade(const EngineHost& host, const GeneratedModel& model, const SolutionIndex& sol)
{
    const std::set<std::string> utilities(model.utilities.begin(), model.utilities.end());
    bool ok = true;
    for (const bool purchase : {true, false})
        for (const bool utility : {false, true})
        {
            const char* name = utility ? (purchase ? "QRUTLBUY" : "QRUTLSEL") : (purchase ? "QRBUY" : "QRSELL");
            const char* id = utility ? "UTILID" : "STRMID";
            const char* price = purchase ? "COST" : "PRICE";
            // The utility tables have no VWBASIS, VTW and GRPNUM fields. The same condition guards
            // those three in the chain below, and the two places must change together.
            HostTable t = utility ? HostTable(host, name, true,
                                              {{id, Kind::Text, kIdWidth},
                                               {"ACTIVITY", Kind::Double},
                                               {"MIN", Kind::Double},
                                               {"MAX", Kind::Double},
                                               {price, Kind::Double},
                                               {"MARVALUE", Kind::Double}})
                                  : HostTable(host, name, true,
                                              {{id, Kind::Text, kIdWidth},
                                               {"ACTIVITY", Kind::Double},
                                               {"MIN", Kind::Double},
                                               {"MAX", Kind::Double},
                                               {price, Kind::Double},
                                               {"MARVALUE", Kind::Double},
                                               {"VWBASIS", Kind::Text, 1},
                                               {"VTW", Kind::Double},
                                               {"GRPNUM", Kind::Short}});
            for (const std::string& column : purchase ? model.purchases : model.sales)
            {
                const std::string s = column.substr(4);
                if ((utilities.count(s) != 0) != utility)
                    continue;
                // Relies on each listed purchase and sale being a column of the matrix, since j
                // goes straight on to Column and Find.
                const int j = model.matrix.FindColumn(column);
                const LpColumn& c = model.matrix.Column(j);
                const double* objective = model.matrix.Find(j, 0);
                const SolutionRecord* r = sol.Column(column);
                // A purchase carries its cost as a negative objective coefficient, so the sign is
                // turned: -20 is written as COST 20, while a sale's 25 stays PRICE 25. A column
                // without an objective entry gets 0.
                const double value = objective == nullptr ? 0.0 : purchase ? -*objective : *objective;
                t.Add() && t.Text(id, s) && t.Double("ACTIVITY", sol.Activity(column)) && t.Double("MIN", c.lower) &&
                    t.Double("MAX", c.upper) && t.Double(price, value) &&
                    t.Double("MARVALUE", r != nullptr ? r->values[4] : 0.0) &&
                    (utility || (t.Text("VWBASIS", std::string(1, Basis(model, s))) && t.Double("VTW", Vtw(model, s)) &&
                                 t.Short("GRPNUM", 0))) &&
                    t.Store();
            }
            ok = t.Ok() && ok;
        }
    return ok;
}

// The use can lie outside MIN and MAX, since those come from the capacity while the penalty
// columns are taken back out of the row's activity. A row at 100 with dCAP at 8 and uCAP at 0 is
// written as a use of 108.
bool WriteCapacities(const EngineHost& host, const GeneratedModel& model, const SolutionIndex& sol)
{
    HostTable t(host, "QRCAPS", true,
                {{"CAPID", Kind::Text, kIdWidth},
                 {"ACTIVITY", Kind::Double},
                 {"MIN", Kind::Double},
                 {"MAX", Kind::Double},
                 {"MARVALUE", Kind::Double}});
    for (const Capacity& c : model.capacities)
    {
        // The units' own use, without what the penalty columns took up; the
        // marginal value is what one more unit of capacity is worth (the
        // row's dual with its sign turned, as the results report it).
        const double use = sol.RowActivity(c.row) - sol.Activity("uCAP" + c.unit) + sol.Activity("dCAP" + c.unit);
        t.Add() && t.Text("CAPID", c.unit) && t.Double("ACTIVITY", use) && t.Double("MIN", c.min) &&
            t.Double("MAX", c.max) && t.Double("MARVALUE", -sol.RowMarginal(c.row)) && t.Store();
    }
    return t.Ok();
}

// The qualities of the blends' components that their quality limits bound,
// beside the blends' own (the report writer's component crosstabs read them):
// the value the limit's N or X row holds for the component, per unit of the
// quality and of the row's basis (-coefficient / scale, on weight / the
// component's factor). A pool's value moves with the recursion, which this
// matrix does not follow: pools are left out, as is a stream and quality
// that already has its line (a blend that is another's component).
void WriteComponentQualities(const GeneratedModel& model, HostTable& quality)
{
    // Starts with the blends' own pairs from all blends, so a blend used as a component keeps the
    // line WriteBlends gave it, whichever blend comes first.
    std::set<std::pair<std::string, std::string>> written;
    for (const Blend& b : model.blends)
        for (const BlendSpec& s : b.specs)
            written.emplace(b.name, s.quality);
    const LpMatrix& m = model.matrix;
    for (const Blend& b : model.blends)
    {
        // A formula blend runs on its single FBLN column, not on a B column per component, so
        // there are no component coefficients to read.
        if (b.formula)
            continue;
        for (const BlendSpec& s : b.specs)
        {
            const int row = m.FindRow(s.row);
            for (const std::string& c : b.components)
            {
                const int column = m.FindColumn("B" + c + b.name);
                const double* coefficient = row >= 0 && column >= 0 ? m.Find(column, row) : nullptr;
                // The emplace stands last so that a pair is marked only when its line is about to
                // be written. A component without a coefficient in this blend can still get its
                // value from a later one.
                if (coefficient == nullptr || model.recursion.FindPool(c) >= 0 || !written.emplace(c, s.quality).second)
                    continue;
                const double basis = s.byWeight ? Vtw(model, c) : 1.0;
                // With a coefficient of -470, a scale of 10 and a weight basis of 0.5 the value is
                // 470 / 10 / 0.5 = 94. A zero scale or factor gives 0 instead of a division by
                // zero.
                const double value = s.scale != 0 && basis != 0 ? -*coefficient / s.scale / basis : 0.0;
                // A component has no limits of its own; the infinite MINSPEC and MAXSPEC leave
                // those fields empty.
                quality.Add() && quality.Text("STRMID", c) && quality.Text("QUALID", s.quality) &&
                    quality.Double("VALUE", value) && quality.Double("MINSPEC", kInfinity) &&
                    quality.Double("MAXSPEC", kInfinity) && quality.Double("MARVALUE", 0.0) && quality.Store();
            }
        }
    }
}

// Fills QRQUALTY and QRRECIPE side by side in one pass over the blends, then adds the component
// lines to QRQUALTY.
bool WriteBlends(const EngineHost& host, const GeneratedModel& model, const SolutionIndex& sol)
{
    HostTable quality(host, "QRQUALTY", true,
                      {{"STRMID", Kind::Text, kIdWidth},
                       {"QUALID", Kind::Text, kIdWidth},
                       {"VALUE", Kind::Double},
                       {"MINSPEC", Kind::Double},
                       {"MAXSPEC", Kind::Double},
                       {"MARVALUE", Kind::Double}});
    HostTable recipe(host, "QRRECIPE", true,
                     {{"PRODUCT", Kind::Text, kIdWidth},
                      {"BLENDSTOCK", Kind::Text, kIdWidth},
                      {"VOLRECIPE", Kind::Double},
                      {"WGTRECIPE", Kind::Double},
                      {"VOLBLEND", Kind::Double},
                      {"WGTBLEND", Kind::Double},
                      {"MARVALUE", Kind::Double}});
    for (const Blend& b : model.blends)
    {
        // One line per quality: its minimum and maximum, the marginal value
        // of the limit that binds (the larger in size).
        std::map<std::string, std::pair<const BlendSpec*, const BlendSpec*>> byQuality;
        // The map sorts by name, so this list keeps the qualities in the order of the blend's
        // limits.
        std::vector<std::string> order;
        for (const BlendSpec& s : b.specs)
        {
            // A new entry starts with two null pointers, and a quality limited on one side keeps
            // the other null. The pointers lead into b.specs, which must not change while they are
            // in use.
            auto [it, added] = byQuality.try_emplace(s.quality);
            if (added)
                order.push_back(s.quality);
            (s.kind == 'N' ? it->second.first : it->second.second) = &s;
        }
        for (const std::string& q : order)
        {
            // At least one of the two is set, because a quality enters order only along with a
            // limit. That makes it sound to take high when low is null.
            const auto [low, high] = byQuality[q];
            double value = kInfinity;
            DecodeBlendQuality(model, sol, b, low != nullptr ? *low : *high, value);
            // Per unit of the quality: the row holds the quality times its scale.
            const double lowDual = low != nullptr ? sol.RowMarginal(low->row) * low->scale : 0.0;
            const double highDual = high != nullptr ? sol.RowMarginal(high->row) * high->scale : 0.0;
            // The larger dual keeps its sign: a low side of 0 and a high side of -0.02 times a
            // scale of 100 give a MARVALUE of -2. When neither limit binds, both are 0 and so is
            // the field.
            quality.Add() && quality.Text("STRMID", b.name) && quality.Text("QUALID", q) &&
                quality.Double("VALUE", value) && quality.Double("MINSPEC", low != nullptr ? low->value : kInfinity) &&
                quality.Double("MAXSPEC", high != nullptr ? high->value : kInfinity) &&
                quality.Double("MARVALUE", std::fabs(lowDual) >= std::fabs(highDual) ? lowDual : highDual) &&
                quality.Store();
        }

        // The recipe: each component's share of the blend's volume and weight.
        std::vector<double> volume(b.components.size()), reduced(b.components.size());
        double total = 0, weight = 0;
        // The totals have to be complete before any share can be written, hence two loops over the
        // components.
        for (std::size_t i = 0; i < b.components.size(); ++i)
        {
            const std::string column = b.formula ? "FBLN" + b.name : "B" + b.components[i] + b.name;
            const double x = sol.Activity(column);
            // A formula blend's one column is split by its fixed fractions: 200 at fractions 0.6
            // and 0.4 gives 120 and 80. A component beyond the end of the fractions counts as 0.
            // Its reduced cost also stays 0, since the column belongs to the whole blend.
            volume[i] = b.formula ? x * (i < b.fractions.size() ? b.fractions[i] : 0.0) : x;
            if (!b.formula)
                if (const SolutionRecord* r = sol.Column(column))
                    reduced[i] = r->values[4];
            total += volume[i];
            weight += volume[i] * Vtw(model, b.components[i]);
        }
        for (std::size_t i = 0; i < b.components.size(); ++i)
        {
            const std::string& c = b.components[i];
            // For 60 at factor 0.7 and 40 at factor 0.8 the blend has volume 100 and weight 74, so
            // the first component's shares are 0.6 and 42 / 74, about 0.57. A blend that was not
            // made gets shares of 0.
            recipe.Add() && recipe.Text("PRODUCT", b.name) && recipe.Text("BLENDSTOCK", c) &&
                recipe.Double("VOLRECIPE", total != 0 ? volume[i] / total : 0.0) &&
                recipe.Double("WGTRECIPE", weight != 0 ? volume[i] * Vtw(model, c) / weight : 0.0) &&
                recipe.Double("VOLBLEND", total) && recipe.Double("WGTBLEND", weight) &&
                recipe.Double("MARVALUE", reduced[i]) && recipe.Store();
        }
    }
    // Has to come before the Ok calls, so that a failed component line counts against QRQUALTY
    // too.
    WriteComponentQualities(model, quality);
    return quality.Ok() && recipe.Ok();
}

bool WriteBalances(const EngineHost& host, const GeneratedModel& model, const SolutionIndex& sol, const Figures& f)
{
    bool ok = true;
    {
        HostTable t(host, "QRSDSUM", true,
                    {{"STRMID", Kind::Text, kIdWidth},
                     {"PURCHASE", Kind::Double},
                     {"SUBMOD", Kind::Double},
                     {"BLENDING", Kind::Double},
                     {"SALE", Kind::Double},
                     {"BALANCE", Kind::Double},
                     {"MARVALUE", Kind::Double},
                     {"VWBASIS", Kind::Text, 1},
                     {"VTW", Kind::Double}});
        for (const std::string& s : model.streams)
        {
            // A stream that no active column touches has no entry in the sums; it still gets its
            // line, with zeros in the four parts.
            const auto it = f.streams.find(s);
            const Figures::Balance b = it == f.streams.end() ? Figures::Balance() : it->second;
            const std::string row = (model.WeightBalanced(s) ? "WBAL" : "VBAL") + s;
            t.Add() && t.Text("STRMID", s) && t.Double("PURCHASE", b.purchase) && t.Double("SUBMOD", b.submodel) &&
                t.Double("BLENDING", b.blending) && t.Double("SALE", b.sale) &&
                t.Double("BALANCE", b.purchase + b.submodel + b.blending + b.sale) &&
                t.Double("MARVALUE", sol.RowMarginal(row)) && t.Text("VWBASIS", std::string(1, Basis(model, s))) &&
                t.Double("VTW", Vtw(model, s)) && t.Store();
        }
        ok = t.Ok() && ok;
    }
    // Both tables get the same fields and the same lines from unitUse.
    for (const char* name : {"QRUNITOP", "QRUNTOPC"})
    {
        HostTable t(host, name, true,
                    {{"UNITOP", Kind::Text, kIdWidth},
                     {"TYPE", Kind::Text, 1},
                     {"TAG", Kind::Text, kIdWidth},
                     {"RATE", Kind::Double}});
        for (const auto& [key, rate] : f.unitUse)
            t.Add() && t.Text("UNITOP", std::get<0>(key)) && t.Text("TYPE", std::string(1, std::get<1>(key))) &&
                t.Text("TAG", std::get<2>(key)) && t.Double("RATE", rate) && t.Store();
        ok = t.Ok() && ok;
    }
    {
        HostTable t(host, "QRPROWS", true,
                    {{"SUBMODEL", Kind::Text, kIdWidth},
                     {"PROW", Kind::Text, 9},
                     {"PROWTEXT", Kind::Text, kDescWidth},
                     {"VALUE", Kind::Double}});
        // The unit's code doubles as the name of its input table, so the text of a report row
        // comes from that row in the submodel's own table.
        for (const auto& [key, value] : f.reportRows)
            t.Add() && t.Text("SUBMODEL", key.first) && t.Text("PROW", key.second) &&
                t.Text("PROWTEXT", RowText(model, key.first.c_str(), key.second)) && t.Double("VALUE", value) &&
                t.Store();
        ok = t.Ok() && ok;
    }
    {
        HostTable t(host, "QRECOSUM", true, {{"CATEGORY", Kind::Short}, {"ACTIVITY", Kind::Double}});
        // What is left of the objective after the named parts, so categories 1 to 6 add up to 15.
        // Sales of 5000, purchases of -3500, utility purchases of -200 and operating costs of -250
        // against an objective of 1000 leave -50.
        const double other = f.objective - f.sales - f.purchases - f.utilitySales - f.utilityPurchases - f.operating;
        const std::pair<int, double> categories[] = {
            {1, f.sales},     {2, f.purchases}, {3, f.utilitySales}, {4, f.utilityPurchases},
            {5, f.operating}, {6, other},       {15, f.objective}};
        for (const auto& [category, value] : categories)
            t.Add() && t.Short("CATEGORY", category) && t.Double("ACTIVITY", value) && t.Store();
        ok = t.Ok() && ok;
    }
    return ok;
}

} // namespace

// Adds one for each writer that reports a failure, however many of its tables failed, so the
// result runs from 0 to 5. A failure does not keep the later writers from running.
int WriteLegacyResultTables(const EngineHost& host, const GeneratedModel& model, const SolutionFileData& solution)
{
    const SolutionIndex sol(solution);
    const Figures figures = Gather(model, sol);
    int failed = 0;
    failed += WriteIds(host, model) ? 0 : 1;
    failed += WriteTrade(host, model, sol) ? 0 : 1;
    failed += WriteCapacities(host, model, sol) ? 0 : 1;
    failed += WriteBlends(host, model, sol) ? 0 : 1;
    failed += WriteBalances(host, model, sol, figures) ? 0 : 1;
    return failed;
}

} // namespace qengine
