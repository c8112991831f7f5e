// The specifications a global model sets on its plants' blends: groups of
// blends across plants (GBLNMIX, GBLNPER) with their specifications
// (GBLNSPEC), and a plant blend's own specification set from the global
// model (BLNSPEC). Each row has the form of a blend's specification row, so
// that a quality is read back as slack / quantity / scale + S.
#include "lib/engine/GlobalGenerator.h"

#include "lib/engine/ModelGenerator.h"

#include <algorithm>

namespace qengine
{

// Blend names are the tag, the period and the plant in that order: tag ABC, period 1 and plant X
// give ABC1X, and without a period code ABCX. A formula blend of that name is passed over, so null
// means either no such blend or none that takes specifications. The pointer is to the model's own
// blend, which GeneratePlantSpecifications changes through it.
Blend* GlobalGenerator::PlantBlend(const std::string& tag, char plant, const std::string& period)
{
    const std::string name = tag + period + plant;
    for (Blend& b : m_model->blends)
        if (b.name == name && !b.formula)
            return &b;
    return nullptr;
}

// A tag that names a specification blend is taken as that blend even if a product group has the
// same name. Otherwise the group is opened one level, and members that are no specification blend
// in this plant and period are dropped without an error. An empty list therefore means that the
// tag gave nothing, which ReadGlobalGroups reports.
std::vector<const Blend*> GlobalGenerator::MemberBlends(const std::string& tag, char plant, const std::string& period)
{
    std::vector<const Blend*> blends;
    if (const Blend* b = PlantBlend(tag, plant, period))
    {
        blends.push_back(b);
        return blends;
    }
    for (const ProductGroup& g : m_plantGroups[plant])
        if (g.name == tag)
            for (const std::string& member : g.members)
                if (const Blend* b = PlantBlend(member, plant, period))
                    blends.push_back(b);
    return blends;
}

bool GlobalGenerator::ComponentWeight(const SpecMember& member, const std::string& comp, double& weight,
                                      const LpOrigin& at)
{
    const Blend& b = *member.blend;
    // A pool's weight follows the recursion of its gravity at the plant: a
    // blend's weight total takes it where the pool recurses its gravity
    // (WeightTotal); any other weight of a pool over plants is refused.
    if (m_model->recursion.FindPool(comp + member.period + member.plant) >= 0)
    {
        Error("the component " + comp + " of blend " + b.name.substr(0, 3) + " at plant " +
                  std::string(1, member.plant) +
                  " is a pool: a specification over plants of a quality blended by weight weighs a pool only in "
                  "the blend's weight total, where the pool recurses its specific gravity (SPG) at the plant",
              at.table, at.row, at.column);
        return false;
    }
    double spg = 0;
    // Both the component's name with the period and its plain name are offered. The negated
    // comparison refuses a gravity of zero, which would make the component weigh nothing, as well
    // as a negative one.
    if (!PlantQuality(member.plant, {comp + member.period, comp}, "SPG", spg) || !(spg > 0))
    {
        Error("the component " + comp + " of blend " + b.name.substr(0, 3) + " at plant " +
                  std::string(1, member.plant) + " of a quality blended by weight has no specific gravity (BLNALL)",
              at.table, at.row, at.column);
        return false;
    }
    weight = spg * PlantVtw(member.plant);
    return true;
}

// A plant without a loaded model counts with a VTW of 1, which leaves a weight equal to the
// gravity.
double GlobalGenerator::PlantVtw(char plant) const
{
    const auto it = m_plantModels.find(plant);
    return it != m_plantModels.end() && it->second ? it->second->vtwSetting : 1.0;
}

// Finds or makes the column that holds a blend's weight, tied by an equality row to the weights of
// its components. With 10 barrels at 0.8 and 20 at 0.9 and a VTW of 1, the column is held at 8 +
// 18 = 26. The result is the column's index, or -1 once an error has been reported. A second
// specification on the same blend finds the column made for the first.
int GlobalGenerator::WeightTotal(const SpecMember& member, const LpOrigin& at)
{
    LpMatrix& m = m_model->matrix;
    RecursionStructure& rs = m_model->recursion;
    const Blend& b = *member.blend;
    // The plant's own weight specifications made the blend's weight already.
    if (const int total = m.FindColumn("BWBL" + b.name); total >= 0)
        return total;
    // A component's weight a barrel: its gravity x VTW, or for a pool that
    // recurses its gravity at the plant that estimate x VTW (-1 in `pools`).
    std::vector<double> weights;
    std::vector<std::pair<int, int>> pools; // (pool, its SPG quality), or (-1, -1)
    for (const std::string& comp : b.components)
    {
        // A pool that does not recurse SPG leaves `spg` at -1 and goes on to ComponentWeight,
        // which refuses it. Both vectors get one entry for each component, since the loop below
        // reads them by the component's index.
        const int pool = rs.FindPool(comp + member.period + member.plant);
        const int spg = pool >= 0 ? rs.pools[static_cast<std::size_t>(pool)].FindQuality("SPG") : -1;
        if (pool >= 0 && spg >= 0)
        {
            pools.emplace_back(pool, spg);
            weights.push_back(PlantVtw(member.plant));
            continue;
        }
        double weight = 0;
        if (!ComponentWeight(member, comp, weight, at))
            return -1;
        pools.emplace_back(-1, -1);
        weights.push_back(weight);
    }
    // Row and column are added only now that each component has its weight, so a refusal above
    // leaves no half-made total that a later call would find and take as complete.
    m.SetOrigin(at.table, at.row, at.column);
    const int ewbl = m.AddRow("EWBL" + b.name, 'E');
    const int total = m.AddColumn("BWBL" + b.name);
    // The total enters with -1 against the positive weights of the components, so the row says
    // that the weights drawn less the total are zero.
    m.Set(total, ewbl, -1.0);
    for (std::size_t i = 0; i < b.components.size(); ++i)
        if (const int col = m.FindColumn("B" + b.components[i] + b.name); col >= 0)
        {
            if (pools[i].first < 0)
            {
                m.Set(col, ewbl, weights[i]);
                continue;
            }
            // The blend's weight follows the pool's gravity as the recursion
            // moves it, its error column reaching the row as in the pool's
            // other destinations.
            m.Set(col, ewbl, 0.0);
            AddRecursedConsumer(*m_model, ewbl, col, pools[i].first, pools[i].second, weights[i], m_state);
            m_recursedSpecs = true;
        }
    return total;
}

// Builds one row of the form scale x (S x quantity - sum of quality x component), over all
// members. For S = 90, 10 barrels at 88 and 10 at 94 give 1800 - 880 - 940 = -20: a minimum (N)
// asks for at most zero and is met. The slack of 20 over 20 barrels, plus 90, reads back as the
// quality 91. False means that an error was reported and the row was not added.
bool GlobalGenerator::SpecificationRow(const std::string& name, char kind, const std::string& quality, double value,
                                       const std::vector<SpecMember>& members, const LpOrigin& at,
                                       const std::string* group, bool spanning)
{
    const bool byWeight = IsWeightBlended(Read("WSPECS"), quality);
    double scale = 1;
    // Only a positive scale is taken, since a negative one would turn the inequality round and
    // zero would empty the row. A quality without an entry keeps the scale 1.
    if (const InputTable* t = Read("SCALE"); t == nullptr || !t->Get(quality, "SCALE", scale) || !(scale > 0))
        scale = 1;
    LpMatrix& m = m_model->matrix;
    RecursionStructure& rs = m_model->recursion;
    // One coefficient to come. With a fixed quality it is factor x value; with `poolQuality` set,
    // the factor goes to the recursion, which supplies the quality's estimate. A column of -1 is
    // one the matrix does not have.
    struct Term
    {
        int column = -1;
        double factor = 0; // of the quality
        int pool = -1, poolQuality = -1;
        double value = 0;
    };
    // The terms are gathered before the row exists, so a component without a quality stops the
    // work with no partial limit in the matrix. Weight totals already made for earlier members
    // stay.
    std::vector<Term> terms;
    for (const SpecMember& member : members)
    {
        const Blend& b = *member.blend;
        // A quality blended by weight is limited on the blend's weight: its
        // total column, and each component's volume at its weight.
        const int total = byWeight ? WeightTotal(member, at) : m.FindColumn("BVBL" + b.name);
        if (byWeight && total < 0)
            return false;
        // The total carries S itself, as a fixed value of 1 times the factor. This is the
        // coefficient that GeneratePlantSpecifications rewrites when it changes a specification,
        // so S must stay out of the component terms.
        terms.push_back({total, scale * value * member.factor, -1, -1, 1});
        for (const std::string& comp : b.components)
        {
            Term t{m.FindColumn("B" + comp + b.name), -scale * member.factor, -1, -1, 0};
            // Pools are known by component, period and plant together. A pool that does not
            // recurse this quality keeps -1 here and needs a fixed value, as a plain component
            // does.
            t.pool = rs.FindPool(comp + member.period + member.plant);
            t.poolQuality = t.pool >= 0 ? rs.pools[static_cast<std::size_t>(t.pool)].FindQuality(quality) : -1;
            if (byWeight)
            {
                // A pool kept by volume recurses a quality blended by weight
                // as its product with the gravity (the quality's code in
                // lower case): a barrel drawn brings that x VTW of weight of
                // the quality, the estimate recursed like any other.
                const int product =
                    t.pool >= 0 ? rs.pools[static_cast<std::size_t>(t.pool)].FindQuality(GravityWeightedCode(quality))
                                : -1;
                if (product >= 0)
                {
                    t.poolQuality = product;
                    t.factor *= PlantVtw(member.plant);
                    terms.push_back(t);
                    continue;
                }
                double weight = 0;
                if (!ComponentWeight(member, comp, weight, at))
                    return false;
                if (t.poolQuality >= 0)
                {
                    Error("a pool's quality blended by weight is generated over plants where the pool recurses it "
                          "with its gravity (a pool of UPOOL or VPOOL kept by volume), not where it recurses the "
                          "quality itself: the component " +
                              comp + " of blend " + b.name.substr(0, 3) + " at plant " + std::string(1, member.plant),
                          at.table, at.row, at.column);
                    return false;
                }
                // The limit is on weight, so a barrel counts with its weight times the quality: at
                // a weight of 0.8 and a quality of 2 it brings 1.6.
                t.factor *= weight;
            }
            if (t.poolQuality < 0)
            {
                if (!PlantQuality(member.plant, {comp + member.period, comp}, quality, t.value))
                {
                    Error("the component " + comp + " of blend " + b.name.substr(0, 3) + " at plant " +
                              std::string(1, member.plant) +
                              " has no value of the quality (BLNALL) and is no pool "
                              "recursing it",
                          at.table, at.row, at.column);
                    return false;
                }
            }
            terms.push_back(t);
        }
    }
    m.SetOrigin(at.table, at.row, at.column);
    // S x quantity stands on the positive side, so a minimum is a row of at most zero and a
    // maximum one of at least zero, the reverse of what the kind suggests.
    const int row = m.AddRow(name, kind == 'N' ? 'L' : 'G');
    // Group rows are recorded with the names of their quantity columns and the factors of the
    // members, which is what turns the slack back into a quality. A plant blend's row passes null
    // here and is recorded among the blend's own specifications instead.
    if (group != nullptr)
    {
        GroupSpecification g;
        g.group = *group;
        g.quality = quality;
        g.period = members.empty() || spanning ? std::string() : members.front().period;
        g.row = name;
        g.kind = kind;
        g.value = value;
        g.scale = scale;
        for (const SpecMember& member : members)
        {
            g.volumes.emplace_back("BVBL" + member.blend->name, member.factor);
            if (byWeight)
                g.weights.emplace_back("BWBL" + member.blend->name, member.factor);
        }
        m_model->groupSpecs.push_back(std::move(g));
    }
    for (const Term& t : terms)
    {
        if (t.column < 0)
            continue;
        if (t.poolQuality >= 0)
        {
            AddRecursedConsumer(*m_model, row, t.column, t.pool, t.poolQuality, t.factor, m_state);
            m_recursedSpecs = true;
        }
        else
            m.Add(t.column, row, t.factor * t.value);
    }
    return true;
}

// Each column of GBLNMIX is a group and each filled, nonzero cell a member; the size of the number
// does not matter. A faulty column or member is reported and left out while reading goes on, so
// that one run shows the other errors too.
std::vector<GlobalGenerator::GlobalGroup> GlobalGenerator::ReadGlobalGroups()
{
    std::vector<GlobalGroup> groups;
    const InputTable* mix = Read("GBLNMIX");
    if (mix == nullptr)
        return groups;
    for (int c = 0; c < mix->ColumnCount(); ++c)
    {
        GlobalGroup g;
        g.name = mix->Column(c);
        if (g.name.size() != 3)
        {
            Error("a group of blends across plants is named by three characters", "GBLNMIX", "", g.name);
            continue;
        }
        for (int r = 0; r < mix->RowCount(); ++r)
        {
            if (!mix->Has(r, c) || mix->Value(r, c) == 0)
                continue;
            const std::string& row = mix->Row(r);
            if ((row.size() != 4 && row.size() != 5) || !IsPlant(row.back()))
            {
                Error("a member is a blend or product group tag followed by the code of a plant of MODELS", "GBLNMIX",
                      row, g.name);
                continue;
            }
            const std::string tag = row.substr(0, 3);
            // Membership is tested in the first period only, which needs at least one period. The
            // blends are looked up again for each period when the rows are made, and a member
            // missing in a later period then adds nothing.
            if (MemberBlends(tag, row.back(), m_periods.front().code).empty())
            {
                Error("the member is no specification blend, nor product group of specification blends, of the "
                      "plant",
                      "GBLNMIX", row, g.name);
                continue;
            }
            g.members.emplace_back(tag, row.back());
        }
        groups.push_back(std::move(g));
    }
    if (const InputTable* per = Read("GBLNPER"))
    {
        // In other model types the groups keep an empty `periods`, and so are limited in each
        // period separately.
        if (m_host.ModelType() != MODELTYPE_GLOBAL_PERIODIC)
            m_issues->push_back({false,
                                 "groups spanning periods belong to global periodic models; the table is left "
                                 "out",
                                 "GBLNPER", "", ""});
        else
            for (int r = 0; r < per->RowCount(); ++r)
            {
                const std::string& row = per->Row(r);
                const auto g = std::find_if(groups.begin(), groups.end(),
                                            [&](const GlobalGroup& x) { return x.name == row.substr(0, 3); });
                if (g == groups.end())
                {
                    Error("the row names no group of table GBLNMIX", "GBLNPER", row);
                    continue;
                }
                // A filled `periods` is what marks a group as spanning, even if no period ends up
                // set. The flags stand in the order of `m_periods`, and a later row for the same
                // group starts them afresh.
                g->periods.assign(m_periods.size(), false);
                for (int c = 0; c < per->ColumnCount(); ++c)
                {
                    const std::string& column = per->Column(c);
                    // A filled cell selects its period whatever its number, even zero, unlike a
                    // cell of GBLNMIX.
                    const auto p = std::find_if(m_periods.begin(), m_periods.end(),
                                                [&](const Period& x) { return x.code == column; });
                    if (p == m_periods.end())
                        Error("the column names no period of table PERIODS", "GBLNPER", row, column);
                    else if (per->Has(r, c))
                        g->periods[static_cast<std::size_t>(p - m_periods.begin())] = true;
                }
            }
    }
    return groups;
}

// Turns each filled cell of GBLNSPEC into rows: one over all chosen periods for a spanning group,
// otherwise one for each period. The groups are read first even without GBLNSPEC, so errors in
// their tables are still reported.
void GlobalGenerator::GenerateGlobalSpecifications()
{
    const std::vector<GlobalGroup> groups = ReadGlobalGroups();
    const InputTable* spec = Read("GBLNSPEC");
    // A group that no specification names limits nothing: its column of
    // GBLNMIX (and its row of GBLNPER) goes unread.
    for (const GlobalGroup& g : groups)
        if (spec == nullptr || spec->FindColumn(g.name) < 0)
            m_issues->push_back({false,
                                 "the group " + g.name + " is named by no column of GBLNSPEC: its values are not read",
                                 "GBLNMIX", "", g.name});
    if (spec == nullptr)
        return;
    for (int c = 0; c < spec->ColumnCount(); ++c)
    {
        const std::string& name = spec->Column(c);
        const auto g = std::find_if(groups.begin(), groups.end(), [&](const GlobalGroup& x) { return x.name == name; });
        if (g == groups.end())
        {
            Error("the column names no group of table GBLNMIX", "GBLNSPEC", "", name);
            continue;
        }
        // The members in a period, each blend's daily volume times `factor`.
        const auto members = [&](std::size_t p, double factor)
        {
            std::vector<SpecMember> list;
            for (const auto& [tag, plant] : g->members)
                for (const Blend* b : MemberBlends(tag, plant, m_periods[p].code))
                    list.push_back({b, plant, m_periods[p].code, factor});
            return list;
        };
        for (int r = 0; r < spec->RowCount(); ++r)
        {
            const std::string& row = spec->Row(r);
            if (!spec->Has(r, c) || IsBlendAttributeRow(row) || (!row.empty() && row[0] == 'P'))
                continue;
            if (row.size() < 4 || (row[0] != 'N' && row[0] != 'X'))
            {
                Error("a specification row is N or X and a quality", "GBLNSPEC", row, name);
                continue;
            }
            // The row NABC1 splits into the kind N, the quality ABC and the period 1; the stem
            // NABC is what names the generated rows.
            const std::string quality = row.substr(1, 3);
            const std::string stem = row.substr(0, 4);
            if (row.size() > 4)
            {
                // A period's own value: the plain row makes the row of every period.
                const std::string period = row.substr(4);
                if (std::none_of(m_periods.begin(), m_periods.end(), [&](const Period& p) { return p.code == period; }))
                    Error("the row's period names no period of table PERIODS", "GBLNSPEC", row, name);
                else if (spec->FindRow(stem) < 0 || !g->periods.empty())
                    Error("a period's own specification needs the row " + stem +
                              " for the other periods, and a group that does not span periods",
                          "GBLNSPEC", row, name);
                continue;
            }
            const LpOrigin at{"GBLNSPEC", row, name};
            // Volumes are daily, so each member counts with its period's length: 10 a day over 30
            // days and 5 a day over 20 weigh 300 to 100 in the average. The row's name carries no
            // period code.
            if (!g->periods.empty())
            {
                std::vector<SpecMember> all;
                for (std::size_t p = 0; p < m_periods.size(); ++p)
                    if (g->periods[p])
                        for (SpecMember& member : members(p, m_periods[p].length))
                            all.push_back(member);
                SpecificationRow(stem + name, row[0], quality, spec->Value(r, c), all, at, &name, true);
                continue;
            }
            for (std::size_t p = 0; p < m_periods.size(); ++p)
            {
                const std::string& code = m_periods[p].code;
                double value = spec->Value(r, c);
                // Without a period code the lookup would find the plain row itself, so it is
                // skipped. A period's row with an empty cell in this column leaves the plain value
                // in force.
                const int own = code.empty() ? -1 : spec->FindRow(stem + code);
                if (own >= 0 && spec->Has(own, c))
                    value = spec->Value(own, c);
                // The first refusal ends the periods of this row, since the same component would
                // mostly be reported again for each one.
                if (!SpecificationRow(stem + name + code, row[0], quality, value, members(p, 1),
                                      own >= 0 ? LpOrigin{"GBLNSPEC", stem + code, name} : at, &name, false))
                    break;
            }
        }
    }
}

// Handles the blends of single plants. Where the plant already limits the quality in the same
// direction, its row is kept and only S changes; otherwise a new row is made. Rows are named like
// NABCX, with a period code as an optional sixth character.
void GlobalGenerator::GeneratePlantSpecifications()
{
    const InputTable* spec = Read("BLNSPEC");
    if (spec == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    for (int c = 0; c < spec->ColumnCount(); ++c)
    {
        const std::string& blend = spec->Column(c);
        for (int r = 0; r < spec->RowCount(); ++r)
        {
            const std::string& row = spec->Row(r);
            if (!spec->Has(r, c) || IsBlendAttributeRow(row) || (!row.empty() && row[0] == 'P'))
                continue;
            // The length is tested first, so that the plant's code at position 4 is there to be
            // read.
            if ((row.size() != 5 && row.size() != 6) || (row[0] != 'N' && row[0] != 'X') || !IsPlant(row[4]))
            {
                Error("a plant's specification row is N or X, a quality and the code of a plant of MODELS (and a "
                      "period)",
                      "BLNSPEC", row, blend);
                continue;
            }
            const char plant = row[4];
            const std::string stem = row.substr(0, 4);
            for (const Period& p : m_periods)
            {
                if (row.size() == 6 && row.substr(5) != p.code)
                    continue;
                // A period's own row wins over the plain one.
                if (row.size() == 5 && !p.code.empty())
                    if (const int own = spec->FindRow(row + p.code); own >= 0 && spec->Has(own, c))
                        continue;
                Blend* b = PlantBlend(blend, plant, p.code);
                if (b == nullptr)
                {
                    Error("the column names no specification blend of the plant", "BLNSPEC", row, blend);
                    break;
                }
                const double value = spec->Value(r, c);
                // Kind, quality and blend name together make the row's name, so a minimum never
                // replaces the plant's maximum of the same quality.
                const auto own = std::find_if(b->specs.begin(), b->specs.end(),
                                              [&](const BlendSpec& s) { return s.row == stem + b->name; });
                if (own != b->specs.end())
                {
                    // The plant's own row: S is the one coefficient on the
                    // blend's volume (or weight) that a specification changes.
                    const int at = m.FindRow(own->row);
                    const int total = m.FindColumn((own->byWeight ? "BWBL" : "BVBL") + b->name);
                    if (at >= 0 && total >= 0)
                    {
                        m.SetOrigin("BLNSPEC", row, blend);
                        m.Set(total, at, own->scale * value);
                        // The stored value must move with the coefficient: the quality is read
                        // back as an offset from S, so raising 90 to 92 in the matrix alone would
                        // report it 2 too low.
                        own->value = value;
                    }
                    continue;
                }
                if (!SpecificationRow(stem + b->name, row[0], row.substr(1, 3), value, {{b, plant, p.code, 1}},
                                      {"BLNSPEC", row, blend}))
                    break;
                // Recording the new row lets the quality be found with the blend's other
                // specifications, and lets a later row of BLNSPEC for the same limit change it
                // instead of adding a second row of that name.
                BlendSpec added;
                added.kind = row[0];
                added.quality = row.substr(1, 3);
                added.byWeight = IsWeightBlended(Read("WSPECS"), added.quality);
                added.value = value;
                added.row = stem + b->name;
                b->specs.push_back(added);
            }
        }
    }
}

} // namespace qengine
