// The blending tables beyond BLENDS, BLNMIX and BLNSPEC, and the product
// groups. Each is linear in the matrix's activities, so that the results
// collector reads every figure back from a row or a column:
//
// GROUPS: rows are product groups; the GROUP column gives a group's number,
// every other present cell makes its column (a stream, blend or utility) a
// member. A row without member cells takes as members the BUY rows, else the
// SELL rows, whose GROUP cell is its number.
// - A BUY or SELL row named by a group is the group's purchase or sale: the
//   column ABUY (ASEL) + group, with the row's bounds (MIN, MAX, FIX), its
//   COST (PRICE) as an objective term on top of the members' own and its
//   PRIORITY, equals the sum of the members' PURC (SELL) columns through the
//   row of the same name (type E: members - group column = 0).
// - A BLNSPEC column named by a group is a specification of the group's
//   member specification blends together: the row N/X + q + group is the
//   blend's row over every member, scale x (S x sum of the members' BVBL
//   (BWBL by weight) - sum of p x f x B over every member's components),
//   with the violation column n/x + q + group under a SCALE PENALTY. The
//   collector reads the group quality back as slack / group quantity /
//   scale + S from the table cache's BLNSPEX (BLNSPEC's group columns).
//
// INDEX: pairs of rows, a quality X then its index quality Y, numbered
// points in the columns (X strictly increasing). A component without a Y
// value in BLNALL takes the index of its X value, interpolated linearly
// between the points (extrapolated from the end segment, with a warning).
// Specifications of Y are then linear rows like any other (the collector
// derives the blend's X from its Y through the same curve); the index
// values used go to the cache's BLNXXX.
//
// PBONUS: rows component (3) + blend (3), columns qualities: the bonus is
// added to the component's quality in that blend's (and its groups')
// specification rows. A bonus on a pool's recursed quality is refused.
//
// BLNTARG: rows components, columns blends (the target fraction of the
// blend's volume) and U/D + blend (the penalty a unit of volume above or
// below the target); the rows UALL and DALL give, in a blend's column, the
// penalties of every component without its own. Row T + component + blend
// (type E): B - target x BVBL - U + D = 0, the columns U/D + component +
// blend carrying their penalty in the target penalty row Epentrg, whose
// total column Epentcol the objective pays (so the results find each
// target's penalty where they look for it). A side without a penalty has no
// column: a target with no penalty at all is kept exactly.
//
// RATIO: rows matrix columns, columns ratios (one to four characters): the
// columns of a ratio keep the proportions of its cells. Level column Q +
// ratio (free) and per member k the row Q + ratio + k (two digits, type E):
// x_k - cell_k x level = 0, so a changed cell is one coefficient.
//
// CURVE (rows X/Y + curve number, numbered points) is checked for
// increasing x; it has no matrix form: its one reader is the nonlinear
// generation, which takes it from the table cache.
//
// INTERACT and ADDITIVE are bilinear in the blend's recipe, so their form is
// recursed:
// - INTERACT (rows quality + component, six characters; columns second
//   components; cells interaction coefficients I): row r adds to the quality
//   q of every specification blend b holding the component the increment
//   d = sum over c2 of I x f(c) x f(c2), f the volume fractions in b. d is an
//   estimate held on IVBL + b, a copy of b's make (row IVBL + b, type E:
//   IVBL - BVBL = 0), at -scale x d in each specification row of q, b's own
//   and its product groups' (the increments of one quality add up there),
//   updated after each pass from
//   the recipe the solve gave, within the quality's tolerances like a pool's
//   quality, kept in the case state under b + "." + "%03d" (r + 1), and
//   written to Recursion.fil as the recursed item R + "%03d" (r + 1) + b;
//   the cache's BLNXXX gets the column "%03d" (r + 1), so that the collector
//   reports the increment as b's bonus interaction of the component. For a
//   quality blended by weight (WSPECS) the fractions are by weight (each
//   component's B column times its factor, its entry in EWBL + b) and d is
//   held on IWBL + b, a copy of b's weight total (IWBL - BWBL = 0), since
//   the quality's rows count the blend by weight.
// - ADDITIVE (rows additive levels; columns the additive utilities'
//   quantities, SUS, then the qualities; a 1 in a quality's column makes the
//   level act on it) with ADDLEVS (rows levels, columns blends: a present
//   non-zero cell lets the blend take the level; without ADDLEVS every
//   specification blend may take every level): the levels of a quality
//   share one utility (the first utility cell of each row); a level without
//   quantity and SUS is the untreated blend and needs no column. A blend b
//   with a specification of q has the row A + q + b (type L: treated volume
//   - BVBL <= 0) and per level L the column A + L + b (treated volume), with
//   the level's quantity in the utility's balance. b's susceptibility s is
//   the volume average of its components' (their BLNALL value in the
//   utility's column), recursed like an interaction (start: the plain mean;
//   case state b + "." + S + q): the level's gain -scale x SUS x s sits in
//   each specification row of q, b's own and its groups'. Recursion.fil's
//   susceptibility section holds S + q + b with the utility as second name,
//   which the collector reports in PrSusceptibility. For a quality blended
//   by weight the levels treat b's weight: row A + q + b holds BWBL instead
//   of BVBL, a level's quantity is per unit of treated weight, and s is the
//   weight average of the components' susceptibilities.
// BLNMIP is with the integer tables (MipGeneration.cpp).
//
// BLNCAP: a blend marked on several blenders is shared out among them: a
// share column K + blend + the blender's number (1-9, in BLNCAP's order) in
// each blender's row BCAP, the shares adding up to the blend's make in the
// row KBAL + blend (type E: shares - make = 0).
#include "lib/engine/ModelGenerator.h"

#include <algorithm>
#include <set>
#include <cmath>
#include <sstream>
#include <cstdio>
#include <optional>
#include <tuple>

namespace qengine
{
namespace
{

// Messages about component qualities name the planner's table of them.
constexpr const char* kComponentQualities = "BLNPROP";
constexpr const char* kPlannersComponentQualities = kComponentQualities;

const Blend* FindBlend(const std::vector<Blend>& blends, const std::string& name)
{
    for (const Blend& b : blends)
        if (b.name == name)
            return &b;
    return nullptr;
}

bool HasComponent(const Blend& b, const std::string& component)
{
    return std::find(b.components.begin(), b.components.end(), component) != b.components.end();
}

// Linear interpolation between the points, from the end segment outside them.
double Interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x)
{
    std::size_t k = 1;
    while (k + 1 < xs.size() && x > xs[k])
        ++k;
    return ys[k - 1] + (ys[k] - ys[k - 1]) * (x - xs[k - 1]) / (xs[k] - xs[k - 1]);
}

} // namespace

void ModelGenerator::ReadProductGroups()
{
    const InputTable* t = Read("GROUPS", false);
    if (t == nullptr)
        return;
    const int number = t->FindColumn("GROUP");
    for (int r = 0; r < t->RowCount(); ++r)
    {
        ProductGroup g;
        g.name = t->Row(r);
        if (IsGroupRow(g.name))
        {
            Error("the product group is listed twice", "GROUPS", g.name);
            continue;
        }
        for (int c = 0; c < t->ColumnCount(); ++c)
            if (c != number && t->Has(r, c))
                g.members.push_back(t->Column(c));
        if (g.members.empty() && t->Has(r, number) && t->Value(r, number) >= 0)
        {
            const double wanted = std::trunc(t->Value(r, number));
            for (const char* name : {"BUY", "SELL"})
            {
                const InputTable* transactions = Read(name, false);
                const int column = transactions != nullptr ? transactions->FindColumn("GROUP") : -1;
                for (int k = 0; column >= 0 && k < transactions->RowCount(); ++k)
                    if (transactions->Has(k, column) && std::trunc(transactions->Value(k, column)) == wanted)
                        g.members.push_back(transactions->Row(k));
                if (!g.members.empty())
                    break;
            }
        }
        m_model->groups.push_back(std::move(g));
    }
}

bool ModelGenerator::IsGroupRow(const std::string& name) const
{
    return m_model->FindGroup(name) != nullptr;
}

void ModelGenerator::GenerateGroupTransactions(const char* table, bool purchase)
{
    const InputTable* t = m_model->groups.empty() ? nullptr : Read(table, false);
    if (t == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    const int price = t->FindColumn(purchase ? "COST" : "PRICE");
    const char* const boundKinds[] = {"MIN", "MAX", "FIX"};
    const int boundColumns[] = {t->FindColumn("MIN"), t->FindColumn("MAX"), t->FindColumn("FIX")};
    const int priority = t->FindColumn("PRIORITY");
    const std::string memberPrefix = purchase ? "PURC" : "SELL";
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const ProductGroup* g = m_model->FindGroup(t->Row(r));
        if (g == nullptr)
            continue;
        std::vector<int> members;
        for (const std::string& member : g->members)
            if (const int col = m.FindColumn(memberPrefix + member); col >= 0)
                members.push_back(col);
        if (members.empty())
        {
            Error(purchase ? "the product group has no bought member" : "the product group has no sold member", table,
                  g->name);
            continue;
        }
        const std::string name = (purchase ? "ABUY" : "ASEL") + g->name;
        m.SetOrigin(table, g->name, "");
        const int row = m.AddRow(name, 'E');
        const int col = m.AddColumn(name);
        const double value = t->Has(r, price) ? t->Value(r, price) : 0.0;
        m.Set(col, 0, purchase ? -value : value);
        for (const int member : members)
            m.Set(member, row, 1.0);
        m.Set(col, row, -1.0);
        for (int k = 0; k < 3; ++k)
            if (t->Has(r, boundColumns[k]))
                ApplyBoundCell(m.Column(col), boundKinds[k], t->Value(r, boundColumns[k]));
        ApplyPriorityCell(*t, r, priority, col);
    }
}

void ModelGenerator::CheckGroupMembers()
{
    const auto listed = [](const std::vector<std::string>& names, const std::string& name)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    for (const ProductGroup& g : m_model->groups)
        for (const std::string& member : g.members)
            if (!listed(m_model->streams, member) && !listed(m_model->utilities, member) &&
                FindBlend(m_model->blends, member) == nullptr)
                Error("the group member is no stream, blend or utility of the model", "GROUPS", g.name, member);
}

void ModelGenerator::ReadPropertyFormulas()
{
    const std::vector<EngineHost::PropertyFormula> formulas = m_host.PropertyFormulas(*m_issues);
    if (formulas.empty())
        return;
    const InputTable* blnall = Read("BLNALL", true);
    const auto number = [](double x)
    {
        std::ostringstream text;
        text << x;
        return text.str();
    };
    for (const EngineHost::PropertyFormula& f : formulas)
    {
        if (f.inputs.size() == 1)
            m_formulaOfInput.emplace(f.inputs.front(), f);
        // A range given from its high end down is read from its low end up.
        for (std::size_t i = 0; i < f.inputs.size(); ++i)
            if (f.starts[i] != 1e30 && f.ends[i] != 1e30 && f.starts[i] > f.ends[i])
                Warning("the range of " + f.inputs[i] + " of the property formula of " + f.property +
                            " is given from " + number(f.starts[i]) + " down to " + number(f.ends[i]) +
                            ": it is taken as " + number(f.ends[i]) + " to " + number(f.starts[i]),
                        "", f.property, f.inputs[i]);
        // An input no stream has a value of gives the formula nothing to work on.
        for (const std::string& input : f.inputs)
        {
            bool held = false;
            for (int r = 0; blnall != nullptr && r < blnall->RowCount() && !held; ++r)
            {
                double v = 0;
                held = blnall->Get(blnall->Row(r), input, v);
            }
            if (!held)
                Warning("no stream has a value of " + input + ", which the property formula of " + f.property +
                            " uses: the formula gives no stream a value",
                        kPlannersComponentQualities, "", input);
        }
        for (int r = 0; blnall != nullptr && r < blnall->RowCount(); ++r)
        {
            const std::string& stream = blnall->Row(r);
            double given = 0;
            if (blnall->Get(stream, f.property, given) || m_formulaValues.count({stream, f.property}) != 0)
                continue; // a value of the planner's, or of an earlier formula, stands
            std::vector<double> inputs;
            bool outside = false;
            for (std::size_t i = 0; i < f.inputs.size(); ++i)
            {
                double v = 0;
                if (!blnall->Get(stream, f.inputs[i], v))
                    break;
                outside = outside || (f.starts[i] != 1e30 && f.ends[i] != 1e30 &&
                                      (v < std::min(f.starts[i], f.ends[i]) || v > std::max(f.starts[i], f.ends[i])));
                inputs.push_back(v);
            }
            if (inputs.size() != f.inputs.size())
                continue; // the stream lacks an input: the formula gives it nothing
            // Formula messages name the planner's table of the stream's values.
            double value = 0;
            if (!m_host.EvaluateFormula(f, inputs, value))
            {
                Error("the property formula of " + f.property + " cannot be evaluated at the stream's values",
                      kPlannersComponentQualities, stream, f.inputs.front());
                continue;
            }
            if (!EngineHost::WithinFormulaBound(value))
            {
                Error("the property formula of " + f.property +
                          " gives the stream a value that is not finite or beyond 1e+15",
                      kPlannersComponentQualities, stream, f.inputs.front());
                continue;
            }
            if (outside)
                Warning("the stream's value lies outside the range of the property formula of " + f.property,
                        kPlannersComponentQualities, stream, f.inputs.front());
            m_formulaValues[{stream, f.property}] = value;
            m_model->derivedQualities.push_back({stream, f.property, value});
        }
    }
}

void ModelGenerator::ReadIndexCurves()
{
    const InputTable* t = Read("INDEX", false);
    if (t == nullptr)
        return;
    if (t->RowCount() % 2 != 0)
        Error("the rows come in pairs: a quality, then its index", "INDEX", t->Row(t->RowCount() - 1));
    for (int r = 0; r + 1 < t->RowCount(); r += 2)
    {
        IndexCurve curve;
        curve.quality = t->Row(r);
        const std::string& index = t->Row(r + 1);
        bool ok = true;
        for (int c = 0; c < t->ColumnCount(); ++c)
        {
            const bool hasX = t->Has(r, c), hasY = t->Has(r + 1, c);
            if (hasX != hasY)
            {
                Error("a point needs both the quality and its index", "INDEX", hasX ? index : curve.quality,
                      t->Column(c));
                ok = false;
                continue;
            }
            if (!hasX)
                continue;
            const double x = t->Value(r, c);
            if (!curve.xs.empty() && x <= curve.xs.back())
            {
                Error("the points must increase in the quality", "INDEX", curve.quality, t->Column(c));
                ok = false;
            }
            curve.xs.push_back(x);
            curve.ys.push_back(t->Value(r + 1, c));
        }
        if (curve.xs.size() < 2)
        {
            Error("a curve needs at least two points", "INDEX", curve.quality);
            ok = false;
        }
        if (m_indexCurves.count(index) != 0)
        {
            Error("the index quality has a curve already", "INDEX", index);
            ok = false;
        }
        if (ok)
            m_indexCurves.emplace(index, std::move(curve));
    }
}

void ModelGenerator::ReadBonuses()
{
    const InputTable* t = Read("PBONUS", false);
    if (t == nullptr)
        return;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& name = t->Row(r);
        if (name.size() != 6)
        {
            Error("a bonus row names a component and a blend, three characters each", "PBONUS", name);
            continue;
        }
        const std::string component = name.substr(0, 3), blend = name.substr(3);
        const Blend* b = FindBlend(m_model->blends, blend);
        if (b == nullptr || b->formula || !HasComponent(*b, component))
        {
            Error("the component is not in the specification blend's BLNMIX", "PBONUS", name);
            continue;
        }
        for (int c = 0; c < t->ColumnCount(); ++c)
            if (t->Has(r, c))
                m_bonuses[name + t->Column(c)] = t->Value(r, c);
    }
}

bool ModelGenerator::ComponentQuality(const std::string& c, const std::string& b, const std::string& q,
                                      const InputTable* blnall, double& value)
{
    bool found = blnall != nullptr && blnall->Get(c, q, value);
    if (!found)
        if (const auto formula = m_formulaValues.find({c, q}); formula != m_formulaValues.end())
        {
            value = formula->second;
            found = true;
        }
    if (!found)
    {
        const auto curve = m_indexCurves.find(q);
        double x = 0;
        if (curve != m_indexCurves.end() && blnall != nullptr && blnall->Get(c, curve->second.quality, x))
        {
            const IndexCurve& k = curve->second;
            value = Interpolate(k.xs, k.ys, x);
            found = true;
            auto& derived = m_model->derivedQualities;
            if (std::none_of(derived.begin(), derived.end(),
                             [&](const DerivedQuality& d) { return d.stream == c && d.quality == q; }))
            {
                derived.push_back({c, q, value});
                if (x < k.xs.front() || x > k.xs.back())
                    Warning("the value lies outside the INDEX points: its index is extrapolated", kComponentQualities,
                            c, k.quality);
            }
        }
    }
    if (!found)
    {
        Error("a component has no value of the specified quality", kComponentQualities, c, q);
        return false;
    }
    if (const auto bonus = m_bonuses.find(c + b + q); bonus != m_bonuses.end())
    {
        value += bonus->second;
        m_bonusesRead.insert(bonus->first);
    }
    return true;
}

int ModelGenerator::TargetPenaltyRow()
{
    // Epentrg (type E) sums the targets' penalties: each penalty column
    // carries its cost a unit, and Epentcol (-1) takes the total, which the
    // objective pays at 1 a unit.
    LpMatrix& m = m_model->matrix;
    int row = m.FindRow("Epentrg");
    if (row >= 0)
        return row;
    row = m.AddRow("Epentrg", 'E');
    const int total = m.AddColumn("Epentcol");
    m.Set(total, row, -1.0);
    m.Set(total, 0, -1.0);
    return row;
}

void ModelGenerator::GenerateBlendTargets()
{
    const InputTable* t = Read("BLNTARG", false);
    if (t == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    const int upAll = t->FindRow("UALL"), downAll = t->FindRow("DALL");
    for (int c = 0; c < t->ColumnCount(); ++c)
    {
        const std::string& name = t->Column(c);
        if (name.size() > 1 && (name[0] == 'U' || name[0] == 'D') &&
            FindBlend(m_model->blends, name.substr(1)) != nullptr && FindBlend(m_model->blends, name) == nullptr)
        {
            // A penalty column, read with its blend's: a penalty of a
            // component without a target in the blend penalises nothing.
            const int target = t->FindColumn(name.substr(1));
            for (int r = 0; r < t->RowCount(); ++r)
                if (r != upAll && r != downAll && t->Has(r, c) && !t->Has(r, target))
                    Warning("the component has no target in the blend: its penalty is not read", "BLNTARG", t->Row(r),
                            name);
            continue;
        }
        const Blend* b = FindBlend(m_model->blends, name);
        if (b == nullptr || b->formula)
        {
            Error(b == nullptr ? "the column names no blend" : "a formula blend's recipe is fixed: it has no targets",
                  "BLNTARG", "", name);
            continue;
        }
        const int upColumn = t->FindColumn("U" + name), downColumn = t->FindColumn("D" + name);
        const int total = m.FindColumn("BVBL" + name);
        for (int r = 0; r < t->RowCount(); ++r)
        {
            const std::string& component = t->Row(r);
            if (r == upAll || r == downAll || !t->Has(r, c))
                continue;
            if (!HasComponent(*b, component))
            {
                Error("the component is not in the blend's BLNMIX", "BLNTARG", component, name);
                continue;
            }
            const std::string suffix = component + name;
            // Each side's penalty: the component's own, else the blend's
            // from UALL or DALL; none leaves that side exact.
            struct Side
            {
                char prefix;
                std::optional<double> penalty;
                std::string column; // where the penalty was read
            };
            std::vector<Side> sides;
            for (const auto& [prefix, own, all] :
                 {std::tuple{'U', upColumn, upAll}, std::tuple{'D', downColumn, downAll}})
            {
                Side side{prefix, std::nullopt, ""};
                if (t->Has(r, own))
                    side = {prefix, t->Value(r, own), t->Column(own)};
                else if (t->Has(all, c))
                    side = {prefix, t->Value(all, c), name};
                sides.push_back(side);
            }
            bool ok = true;
            for (const Side& side : sides)
            {
                if (!side.penalty)
                    continue;
                if (*side.penalty < 0)
                {
                    Error("a penalty cannot be negative", "BLNTARG", component, side.column);
                    ok = false;
                }
                else if (m.FindColumn(side.prefix + suffix) >= 0)
                {
                    Error("a column of the matrix already has the name of the target's penalty column", "BLNTARG",
                          component, side.column);
                    ok = false;
                }
            }
            if (!ok)
                continue;
            m.SetOrigin("BLNTARG", component, name);
            const int row = m.AddRow("T" + suffix, 'E');
            m.Set(m.FindColumn("B" + suffix), row, 1.0);
            m.Set(total, row, -t->Value(r, c));
            for (const Side& side : sides)
            {
                if (!side.penalty)
                    continue;
                const int col = m.AddColumn(side.prefix + suffix);
                m.Set(col, row, side.prefix == 'U' ? -1.0 : 1.0);
                // An economic cost, not a feasibility penalty: it is not escalated.
                m.Set(col, TargetPenaltyRow(), *side.penalty);
                m.SetOrigin("BLNTARG", component, name);
            }
        }
    }
}

void ModelGenerator::GenerateRatios()
{
    const InputTable* t = Read("RATIO", false);
    if (t == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    for (int c = 0; c < t->ColumnCount(); ++c)
    {
        const std::string& name = t->Column(c);
        if (name.empty() || name.size() > 4)
        {
            Error("a ratio's name has one to four characters", "RATIO", "", name);
            continue;
        }
        std::vector<std::pair<int, int>> members; // table row, matrix column
        bool ok = true;
        for (int r = 0; r < t->RowCount(); ++r)
        {
            if (!t->Has(r, c))
                continue;
            const int col = m.FindColumn(t->Row(r));
            if (col < 0)
            {
                Error("the row names no matrix column", "RATIO", t->Row(r), name);
                ok = false;
                continue;
            }
            members.emplace_back(r, col);
        }
        if (!ok)
            continue;
        if (members.size() < 2 || members.size() > 99)
        {
            Error("a ratio holds two to 99 columns", "RATIO", "", name);
            continue;
        }
        if (m.FindColumn("Q" + name) >= 0)
        {
            Error("a column of the matrix already has the name of the ratio's level column Q" + name, "RATIO", "",
                  name);
            continue;
        }
        m.SetOrigin("RATIO", "", name);
        const int level = m.AddColumn("Q" + name);
        m.Column(level).lower = -kInfinity;
        for (std::size_t k = 0; k < members.size(); ++k)
        {
            char number[8];
            std::snprintf(number, sizeof number, "%02d", static_cast<int>(k + 1));
            m.SetOrigin("RATIO", t->Row(members[k].first), name);
            const int row = m.AddRow("Q" + name + number, 'E');
            m.Set(members[k].second, row, 1.0);
            m.Set(level, row, -t->Value(members[k].first, c));
        }
    }
}

void ModelGenerator::ReportUnbuiltTables()
{
    if (const InputTable* curve = Read("CURVE", false))
        for (int r = 0; r < curve->RowCount(); ++r)
        {
            if (curve->Row(r).empty() || curve->Row(r)[0] != 'X')
                continue;
            bool seen = false;
            double last = 0;
            for (int c = 0; c < curve->ColumnCount(); ++c)
            {
                if (!curve->Has(r, c))
                    continue;
                const double x = curve->Value(r, c);
                if (seen && x <= last)
                {
                    Error("the points must increase in x", "CURVE", curve->Row(r), curve->Column(c));
                    break;
                }
                seen = true;
                last = x;
            }
        }
    if (const InputTable* interact = Read("INTERACT", false))
        for (int r = 0; r < interact->RowCount(); ++r)
            if (interact->Row(r).size() != 6)
                Error("an interaction row names a quality and a component, three characters each", "INTERACT",
                      interact->Row(r));
    if (const InputTable* additive = Read("ADDITIVE", false);
        additive != nullptr && additive->RowCount() > 0 && additive->FindColumn("SUS") < 0)
        Error("the additive levels need their susceptibility column SUS", "ADDITIVE", additive->Row(0), "SUS");
}

bool ModelGenerator::SpecificationRows(const Blend& b, const std::string& quality, std::vector<int>& rows,
                                       std::vector<double>& scales, std::vector<double>& weights)
{
    // The blend's own specification rows of the quality, and those of the
    // product groups it belongs to.
    std::vector<const BlendSpec*> specs;
    for (const BlendSpec& spec : b.specs)
        specs.push_back(&spec);
    for (const ProductGroup& g : m_model->groups)
        if (std::find(g.members.begin(), g.members.end(), b.name) != g.members.end())
            for (const BlendSpec& spec : g.specs)
                specs.push_back(&spec);
    bool weighed = false;
    for (const BlendSpec* spec : specs)
        if (spec->quality == quality)
        {
            weighed = weighed || spec->byWeight;
            rows.push_back(m_model->matrix.FindRow(spec->row));
            scales.push_back(spec->scale);
        }
    weights.clear();
    if (weighed && !rows.empty())
    {
        const LpMatrix& m = m_model->matrix;
        const int ewbl = m.FindRow("EWBL" + b.name);
        for (const std::string& c : b.components)
        {
            const double* f = ewbl >= 0 ? m.Find(m.FindColumn("B" + c + b.name), ewbl) : nullptr;
            weights.push_back(f != nullptr ? *f : 1.0);
        }
    }
    return !rows.empty();
}

int ModelGenerator::BlendAmountCopy(const Blend& b, bool byWeight)
{
    // IVBL + b (IWBL + b by weight): a copy of the blend's make (its weight
    // total), row of the same name (type E: copy - make = 0).
    LpMatrix& m = m_model->matrix;
    const std::string name = (byWeight ? "IWBL" : "IVBL") + b.name;
    int copy = m.FindColumn(name);
    if (copy < 0)
    {
        const int balance = m.AddRow(name, 'E');
        copy = m.AddColumn(name);
        m.Set(copy, balance, 1.0);
        m.Set(m.FindColumn((byWeight ? "BWBL" : "BVBL") + b.name), balance, -1.0);
    }
    return copy;
}

void ModelGenerator::GenerateInteractions()
{
    const InputTable* t = Read("INTERACT", false);
    if (t == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    RecursionStructure& rs = m_model->recursion;
    // A column is the second component of the interactions: one that is a
    // component of no blend interacts with nothing.
    std::set<std::string> components;
    for (const Blend& b : m_model->blends)
        components.insert(b.components.begin(), b.components.end());
    for (const std::string& column : t->Columns())
        if (!column.empty() && components.count(column) == 0)
            Warning("the column names no component of a blend: its coefficients are not read", "INTERACT", "", column);
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& row = t->Row(r);
        if (row.size() != 6)
            continue; // named by the layout check
        char item[16];
        std::snprintf(item, sizeof item, "%03d", r + 1);
        const std::string quality = row.substr(0, 3), component = row.substr(3);
        for (const Blend& b : m_model->blends)
        {
            if (b.formula || !HasComponent(b, component))
                continue;
            BlendInteraction in;
            in.item = item;
            in.blend = b.name;
            in.quality = quality;
            in.component = component;
            if (!SpecificationRows(b, quality, in.specRows, in.scales, in.weights))
                continue;
            for (std::size_t i = 0; i < b.components.size(); ++i)
            {
                const std::string& c = b.components[i];
                in.recipeColumns.push_back(m.FindColumn("B" + c + b.name));
                if (c == component)
                    in.first = static_cast<int>(i);
                double v = 0;
                in.coefficients.push_back(t->Get(row, c, v) ? v : 0.0);
            }
            m.SetOrigin("INTERACT", row, b.name);
            in.copyColumn = BlendAmountCopy(b, !in.weights.empty());
            if (m_state != nullptr)
                if (const auto it = m_state->estimates.find(RecursionState::Key(b.name, in.item));
                    it != m_state->estimates.end())
                    in.estimate = it->second;
            rs.interactions.push_back(std::move(in));
        }
    }
    rs.Apply(m);
}

void ModelGenerator::GenerateAdditives()
{
    const InputTable* t = Read("ADDITIVE", false);
    if (t == nullptr || t->RowCount() == 0)
        return;
    const int sus = t->FindColumn("SUS");
    if (sus < 0)
        return; // named by the layout check
    const InputTable* levels = Read("ADDLEVS", false);
    const InputTable* blnall = m_model->FindTable("BLNALL");
    // ADDLEVS's columns are the blends whose levels it allows: one that
    // names no blend allows nothing.
    for (int c = 0; levels != nullptr && c < levels->ColumnCount(); ++c)
        if (const std::string& column = levels->Column(c);
            !column.empty() && std::none_of(m_model->blends.begin(), m_model->blends.end(),
                                            [&](const Blend& b) { return b.name == column; }))
            Warning("the column names no blend of the model: its levels are not read", "ADDLEVS", "", column);
    LpMatrix& m = m_model->matrix;
    RecursionStructure& rs = m_model->recursion;
    for (int qc = sus + 1; qc < t->ColumnCount(); ++qc)
    {
        const std::string& quality = t->Column(qc);
        // A column after SUS is a quality the levels act on: one that names
        // no quality of the model acts on nothing.
        if (blnall != nullptr && !quality.empty() &&
            std::find(blnall->Columns().begin(), blnall->Columns().end(), quality) == blnall->Columns().end())
        {
            Warning("the column names no quality of the model (of BLNPROP): its levels are not read", "ADDITIVE", "",
                    quality);
            continue;
        }
        // The levels acting on the quality, each with its additive utility
        // (the first utility cell of its row) and quantity.
        struct Level
        {
            int row = -1;
            double quantity = 0, gain = 0;
        };
        std::vector<Level> acting;
        std::string utility;
        for (int r = 0; r < t->RowCount(); ++r)
        {
            if (!t->Has(r, qc) || t->Value(r, qc) != 1)
                continue;
            int u = 0;
            while (u < sus && !t->Has(r, u))
                ++u;
            if (u == sus)
            {
                Error("an additive level names no additive utility", "ADDITIVE", t->Row(r));
                continue;
            }
            if (!utility.empty() && utility != t->Column(u))
            {
                Error("the levels of one quality take one additive utility", "ADDITIVE", t->Row(r), t->Column(u));
                continue;
            }
            utility = t->Column(u);
            const double gain = t->Has(r, sus) ? t->Value(r, sus) : 0;
            if (gain != 0 || t->Value(r, u) != 0)
                acting.push_back({r, t->Value(r, u), gain}); // the level without additive needs no column
        }
        if (acting.empty())
            continue;
        const int balance = m.FindRow("UBAL" + utility);
        if (balance < 0)
        {
            Error("the additive utility is neither bought nor made", "ADDITIVE", t->Row(acting[0].row), utility);
            continue;
        }
        for (const Blend& b : m_model->blends)
        {
            if (b.formula)
                continue;
            BlendSusceptibility s;
            s.quality = quality;
            s.blend = b.name;
            s.utility = utility;
            std::vector<const Level*> allowed;
            for (const Level& l : acting)
            {
                double v = 0;
                if (levels == nullptr || (levels->Get(t->Row(l.row), b.name, v) && v != 0))
                    allowed.push_back(&l);
            }
            if (allowed.empty() || !SpecificationRows(b, quality, s.specRows, s.scales, s.weights))
                continue;
            bool complete = true;
            for (const std::string& c : b.components)
            {
                double v = 0;
                if (blnall == nullptr || !blnall->Get(c, utility, v))
                {
                    Error("a component of a blend taking the additive has no susceptibility to it", kComponentQualities,
                          c, utility);
                    complete = false;
                    continue;
                }
                s.recipeColumns.push_back(m.FindColumn("B" + c + b.name));
                s.values.push_back(v);
                s.estimate += v / static_cast<double>(b.components.size());
            }
            if (!complete)
                continue;
            // The treated volume of each level, within the blend's make (its
            // weight, for a quality blended by weight).
            const int treated = m.AddRow("A" + quality + b.name, 'L');
            m.Set(m.FindColumn((s.weights.empty() ? "BVBL" : "BWBL") + b.name), treated, -1.0);
            for (const Level* l : allowed)
            {
                const std::string name = "A" + t->Row(l->row) + b.name;
                m.SetOrigin("ADDITIVE", t->Row(l->row), utility);
                if (m.FindColumn(name) >= 0)
                {
                    Error("a column of the matrix already has the name of the level's column " + name, "ADDITIVE",
                          t->Row(l->row));
                    continue;
                }
                const int col = m.AddColumn(name);
                m.Set(col, treated, 1.0);
                m.Set(col, balance, l->quantity);
                s.levelColumns.push_back(col);
                s.gains.push_back(l->gain);
            }
            if (m_state != nullptr)
                if (const auto it = m_state->estimates.find(RecursionState::Key(b.name, "S" + quality));
                    it != m_state->estimates.end())
                    s.estimate = it->second;
            rs.susceptibilities.push_back(std::move(s));
        }
    }
    rs.Apply(m);
}

} // namespace qengine
