// Crude units in shortcut form. A planner who describes crude distillation by
// separation indices and effective cut points (ECPs) gives the micro-cut
// slate and the columns instead of fixed yields; the nonlinear solve's crude
// distillation model then ties the cut streams to the feeds and moves the cut
// points. The generation makes the LP columns and rows the model's streams
// tie into, with first yields for the LP before the model joins.
//
// Tables:
// - MICROCUT: columns the crudes; rows IFVT + micro-cut (the micro-cut's final
//   vapour temperature, the slate's order), VBAL/WBAL + micro-cut (its volume
//   and weight fraction of the crude) and I + quality + micro-cut.
// - ATMDISTL: columns the atmospheric columns u (tags of one to three
//   characters); rows ATMTWR (the tower number), EST + crude (the crude's
//   estimated charge; a negative estimate leaves the crude out).
// - VACDISTL: columns the vacuum columns v; rows VACTWR and EST + the tail of
//   a cut stream of an atmospheric column (the vacuum feed).
// - NCRDCUTS: rows the cut streams, column tag + cut tail, lightest first;
//   ECPMIN, ECPEST, ECPMAX (the cut's boundary with the lighter cut), SITOP, SIBTM, ECPINT.
//   A first row whose tail is a micro-cut is a pure-component cut.
// - NCUTPOOL: rows cut streams, columns pools; a cell puts that share of the
//   cut stream into the pool.
//
// The form: per column u a submodel S + u (made and cached as the crude form's
// is) with
// - one column per crude c charged to u, matrix column S + u + c: +1 in
//   VBAL + c and in CCAP + u (these are the model's crude feeds);
// - one column per cut stream, S + u + tail (the model's cut stream): minus
//   its NCUTPOOL shares in VBAL + pool, or -1 in VBAL + tail when it is in no
//   pool;
// - a vacuum column v's feed column S + v + tail: +1 in VBAL + tail (the
//   atmospheric cut it draws) and in CCAP + v;
// - per cut stream the equality E + its NCRDCUTS row: the cut column minus its
//   first yields times the feed columns. The first yields are sharp cuts at
//   the estimated cut points (each micro-cut wholly in the cut its mid
//   temperature falls in, the limit of infinite separation indices), on
//   volume; a vacuum column's are per unit of its feed at the estimated
//   crude charges. The nonlinear solve's crude model takes these rows over:
//   its native term of the cut stream replaces the linear yields.
// Errors name table, row and column; with any error the caller writes
// neither matrix nor cache.
#include "lib/engine/ModelGenerator.h"

#include <algorithm>
#include <map>

namespace qengine
{
namespace
{

bool Begins(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

struct Slate
{
    std::vector<std::string> cuts; // micro-cuts in FVT order
    std::vector<double> mid;       // mid temperatures
    // VBAL by crude column of MICROCUT and micro-cut.
    std::vector<std::vector<double>> vbal;
};

// A column's cut stream with each micro-cut's share (sharp cuts at the
// estimated cut points).
struct Cut
{
    std::string stream, tail;
    std::vector<double> share; // by micro-cut
};

// A submodel table from its columns' cells.
struct Table
{
    std::vector<std::string> rows, columns;
    std::map<std::pair<std::string, std::string>, float> cells;
    void Set(const std::string& row, const std::string& column, float v)
    {
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
        if (std::find(columns.begin(), columns.end(), column) == columns.end())
            columns.push_back(column);
        cells[{row, column}] = v;
    }
    InputTable Make(const std::string& name) const
    {
        std::vector<float> values(rows.size() * columns.size(), InputTable::kMissing);
        for (const auto& [key, v] : cells)
        {
            const auto r = std::find(rows.begin(), rows.end(), key.first) - rows.begin();
            const auto c = std::find(columns.begin(), columns.end(), key.second) - columns.begin();
            values[static_cast<std::size_t>(r) * columns.size() + static_cast<std::size_t>(c)] = v;
        }
        return InputTable(name, rows, columns, std::vector<std::string>(rows.size()), std::move(values));
    }
};

// The cut stream's cells in its column: minus its NCUTPOOL shares in VBAL +
// pool, or -1 in VBAL + its tail when it is in no pool.
void PutPoolRows(const InputTable* pools, const Cut& cut, Table& t)
{
    std::vector<std::pair<std::string, float>> rows;
    const int r = pools == nullptr ? -1 : pools->FindRow(cut.stream.substr(1));
    bool pooled = false;
    for (int c = 0; r >= 0 && c < pools->ColumnCount(); ++c)
        if (pools->Has(r, c) && pools->Value(r, c) != 0)
        {
            rows.emplace_back("VBAL" + pools->Column(c), static_cast<float>(-pools->Value(r, c)));
            pooled = true;
        }
    if (!pooled)
        rows.emplace_back("VBAL" + cut.tail, -1.0f);
    for (const auto& [row, v] : rows)
        t.Set(row, cut.tail, v);
}

} // namespace

// The stages of PrepareShortcutCrudeUnits over the shortcut tables, the
// micro-cut slate and what the atmospheric columns leave for the vacuum ones.
struct ModelGenerator::ShortcutCrudeBuild
{
    ModelGenerator& g;
    const InputTable* atm = nullptr;
    const InputTable* micro = nullptr;
    const InputTable* cuts = nullptr;
    const InputTable* pools = nullptr;
    const InputTable* vac = nullptr;
    Slate slate;
    std::size_t n = 0; // micro-cuts on the slate
    int ecpMin = -1, ecpEst = -1, ecpMax = -1;
    // The atmospheric cuts' micro-cut content per crude at the estimates, for
    // the vacuum columns' first yields: by cut tail.
    std::map<std::string, std::vector<double>> cutContent; // by micro-cut, volume

    bool ReadTables();
    bool ReadSlate();
    void FindCutPointColumns();
    std::vector<Cut> ColumnCuts(const std::string& unit);
    void PrepareAtmosphericColumn(int u, int atmTower);
    std::vector<std::pair<std::size_t, double>> ReadCrudeFeeds(int u, const std::string& tag, Table& t);
    void PrepareVacuumColumn(int v, int vacTower);
};

void ModelGenerator::PrepareShortcutCrudeUnits()
{
    ShortcutCrudeBuild b{*this};
    if (!b.ReadTables())
        return;
    m_model->standardModel = true;
    if (!b.ReadSlate())
        return;
    b.FindCutPointColumns();
    const int atmTower = b.atm->FindRow("ATMTWR");
    for (int u = 0; u < b.atm->ColumnCount(); ++u)
        b.PrepareAtmosphericColumn(u, atmTower);
    // Vacuum columns: fed by an atmospheric cut.
    const int vacTower = b.vac == nullptr ? -1 : b.vac->FindRow("VACTWR");
    for (int v = 0; b.vac != nullptr && v < b.vac->ColumnCount(); ++v)
        b.PrepareVacuumColumn(v, vacTower);
}

// The shortcut tables; false without columns (no shortcut form) or without
// the slate or the cut streams the form needs.
bool ModelGenerator::ShortcutCrudeBuild::ReadTables()
{
    atm = g.Read("ATMDISTL", false);
    if (atm == nullptr || atm->ColumnCount() == 0)
        return false;
    micro = g.Read("MICROCUT", false);
    cuts = g.Read("NCRDCUTS", false);
    pools = g.Read("NCUTPOOL", false);
    vac = g.Read("VACDISTL", false);
    if (micro == nullptr || micro->RowCount() == 0)
    {
        g.Error("the crude units in shortcut form need their micro-cut slate: the table is missing", "MICROCUT");
        return false;
    }
    if (cuts == nullptr || cuts->RowCount() == 0)
    {
        g.Error("the crude units in shortcut form need their cut streams: the table is missing", "NCRDCUTS");
        return false;
    }
    return true;
}

// The slate: FVT rows give the order and the mid temperatures. False when
// it has no micro-cut.
bool ModelGenerator::ShortcutCrudeBuild::ReadSlate()
{
    const std::size_t crudeCount = static_cast<std::size_t>(micro->ColumnCount());
    double previous = 0;
    for (int r = 0; r < micro->RowCount(); ++r)
    {
        const std::string& row = micro->Row(r);
        if (!Begins(row, "IFVT"))
            continue;
        double fvt = 0;
        for (int c = 0; c < micro->ColumnCount(); ++c)
            if (micro->Has(r, c))
            {
                fvt = micro->Value(r, c);
                break;
            }
        const std::string name = row.substr(4);
        slate.mid.push_back(slate.cuts.empty() ? fvt : (fvt + previous) / 2);
        slate.cuts.push_back(name);
        previous = fvt;
        std::vector<double> v(crudeCount, 0);
        const int vr = micro->FindRow("VBAL" + name);
        if (vr < 0)
            g.Error("the micro-cut has no VBAL row", "MICROCUT", "VBAL" + name);
        for (std::size_t c = 0; c < crudeCount && vr >= 0; ++c)
            if (micro->Has(vr, static_cast<int>(c)))
                v[c] = micro->Value(vr, static_cast<int>(c));
        slate.vbal.push_back(std::move(v));
    }
    if (slate.cuts.empty())
    {
        g.Error("the micro-cut slate has no IFVT rows", "MICROCUT");
        return false;
    }
    n = slate.cuts.size();
    return true;
}

// The cut point columns of NCRDCUTS; the limit columns are the crude
// model's, found here so that none is called unused.
void ModelGenerator::ShortcutCrudeBuild::FindCutPointColumns()
{
    ecpMin = cuts->FindColumn("ECPMIN");
    ecpEst = cuts->FindColumn("ECPEST");
    ecpMax = cuts->FindColumn("ECPMAX");
    for (const char* name : {"SITOP", "SIBTM", "ECPINT"})
        cuts->FindColumn(name);
    for (int c = 0; c < cuts->ColumnCount(); ++c)
        cuts->FindColumn(cuts->Column(c));
}

// A column's cut streams with each micro-cut's share (sharp cuts at the
// estimated cut points).
std::vector<Cut> ModelGenerator::ShortcutCrudeBuild::ColumnCuts(const std::string& unit)
{
    std::vector<Cut> out;
    std::vector<double> ecps; // the product cuts' upper ECPs
    std::vector<bool> taken(n, false);
    bool pureAllowed = true;
    for (int r = 0; r < cuts->RowCount(); ++r)
    {
        const std::string& row = cuts->Row(r);
        if (row.size() <= unit.size() || row.compare(0, unit.size(), unit) != 0)
            continue;
        Cut cut{"S" + row, row.substr(unit.size()), std::vector<double>(n, 0)};
        if (cut.tail.size() > 3)
        {
            g.Error("a cut stream is its column's tag and a cut of one to three characters", "NCRDCUTS", row);
            continue;
        }
        const auto pure = std::find(slate.cuts.begin(), slate.cuts.end(), cut.tail);
        if (pureAllowed && pure != slate.cuts.end())
        {
            const std::size_t i = static_cast<std::size_t>(pure - slate.cuts.begin());
            cut.share[i] = 1;
            taken[i] = true;
            out.push_back(std::move(cut));
            continue;
        }
        pureAllowed = false;
        double ecp = 1e30;
        if (ecpEst >= 0 && cuts->Has(r, ecpEst))
            ecp = cuts->Value(r, ecpEst);
        if (ecp < 1e29)
        {
            if (ecpMin >= 0 && cuts->Has(r, ecpMin))
                ecp = std::max(ecp, cuts->Value(r, ecpMin));
            if (ecpMax >= 0 && cuts->Has(r, ecpMax))
                ecp = std::min(ecp, cuts->Value(r, ecpMax));
        }
        ecps.push_back(ecp);
        out.push_back(std::move(cut));
    }
    // Product cut j takes the micro-cuts below the next cut's ECP that no
    // lighter cut took; the last takes the rest.
    const std::size_t first = out.size() - ecps.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        if (taken[i])
            continue;
        for (std::size_t j = first; j < out.size(); ++j)
        {
            const std::size_t k = j - first;
            if (j + 1 == out.size() || slate.mid[i] < ecps[k + 1])
            {
                out[j].share[i] = 1;
                break;
            }
        }
    }
    return out;
}

// Atmospheric column u of ATMDISTL: its submodel with the crudes charged to
// it and its cut streams, and each cut's first yields per crude.
void ModelGenerator::ShortcutCrudeBuild::PrepareAtmosphericColumn(int u, int atmTower)
{
    const std::string& tag = atm->Column(u);
    if (tag.empty() || tag.size() > 3)
    {
        g.Error("a crude unit is named by a tag of one to three characters", "ATMDISTL", "", tag);
        return;
    }
    if (atmTower < 0 || !atm->Has(atmTower, u))
        return;
    g.m_crudeUnitNames.insert("S" + tag);
    Table t;
    PreparedCrudeUnit prepared;
    const std::vector<std::pair<std::size_t, double>> feeds = ReadCrudeFeeds(u, tag, t);
    std::vector<std::string> crudes;
    for (const auto& [c, est] : feeds)
        crudes.push_back(micro->Column(static_cast<int>(c)));
    for (const Cut& cut : ColumnCuts(tag))
    {
        PutPoolRows(pools, cut, t);
        PreparedCrudeUnit::ShortcutYield y{"E" + cut.stream.substr(1), cut.stream, {}};
        std::vector<double> content(n, 0);
        for (std::size_t f = 0; f < feeds.size(); ++f)
        {
            double yield = 0;
            for (std::size_t i = 0; i < n; ++i)
            {
                yield += cut.share[i] * slate.vbal[i][feeds[f].first];
                content[i] += cut.share[i] * slate.vbal[i][feeds[f].first] * feeds[f].second;
            }
            y.feeds.emplace_back("S" + tag + crudes[f], yield);
        }
        cutContent[cut.tail] = std::move(content);
        prepared.shortcutYields.push_back(std::move(y));
    }
    prepared.submodel = t.Make("S" + tag);
    g.m_model->crudeUnits.push_back({tag, "S" + tag, crudes});
    g.m_crudeUnits.push_back(std::move(prepared));
}

// The crudes charged to atmospheric column u (its EST rows), each with its
// MICROCUT column and estimate, and their feed cells in its submodel.
std::vector<std::pair<std::size_t, double>> ModelGenerator::ShortcutCrudeBuild::ReadCrudeFeeds(int u,
                                                                                               const std::string& tag,
                                                                                               Table& t)
{
    std::vector<std::pair<std::size_t, double>> feeds; // MICROCUT column, estimate
    for (int r = 0; r < atm->RowCount(); ++r)
    {
        const std::string& row = atm->Row(r);
        if (row == "ATMTWR")
            continue;
        if (!Begins(row, "EST") || row.size() < 4 || row.size() > 6)
        {
            g.Error("an ATMDISTL row is ATMTWR or EST + crude", "ATMDISTL", row, tag);
            continue;
        }
        if (!atm->Has(r, u) || atm->Value(r, u) < 0)
            continue;
        const std::string crude = row.substr(3);
        const int mc = micro->FindColumn(crude);
        if (mc < 0)
        {
            g.Error("the crude charged to the column has no micro-cut assay", "ATMDISTL", row, tag);
            continue;
        }
        t.Set("VBAL" + crude, crude, 1.0f);
        t.Set("CCAP" + tag, crude, 1.0f);
        feeds.emplace_back(static_cast<std::size_t>(mc), atm->Value(r, u));
    }
    return feeds;
}

// Vacuum column v of VACDISTL: its submodel fed by the atmospheric cut its
// EST row names, and each cut's first yields per unit of that feed.
void ModelGenerator::ShortcutCrudeBuild::PrepareVacuumColumn(int v, int vacTower)
{
    const std::string& tag = vac->Column(v);
    if (tag.empty() || tag.size() > 3)
    {
        g.Error("a vacuum column is named by a tag of one to three characters", "VACDISTL", "", tag);
        return;
    }
    if (vacTower < 0 || !vac->Has(vacTower, v))
        return;
    std::string feed;
    for (int r = 0; r < vac->RowCount(); ++r)
        if (Begins(vac->Row(r), "EST") && vac->Has(r, v) && vac->Value(r, v) >= 0)
            feed = vac->Row(r).substr(3);
    const auto content = cutContent.find(feed);
    if (content == cutContent.end())
    {
        g.Error("the vacuum column's feed is no cut of an atmospheric column", "VACDISTL", "EST" + feed, tag);
        return;
    }
    g.m_crudeUnitNames.insert("S" + tag);
    Table t;
    PreparedCrudeUnit prepared;
    t.Set("VBAL" + feed, feed, 1.0f);
    t.Set("CCAP" + tag, feed, 1.0f);
    double total = 0;
    for (const double x : content->second)
        total += x;
    for (const Cut& cut : ColumnCuts(tag))
    {
        PutPoolRows(pools, cut, t);
        double yield = 0;
        for (std::size_t i = 0; i < n; ++i)
            yield += cut.share[i] * content->second[i];
        prepared.shortcutYields.push_back(
            {"E" + cut.stream.substr(1), cut.stream, {{"S" + tag + feed, total > 0 ? yield / total : 0.0}}});
    }
    prepared.submodel = t.Make("S" + tag);
    g.m_model->crudeUnits.push_back({tag, "S" + tag, {feed}});
    g.m_crudeUnits.push_back(std::move(prepared));
}

} // namespace qengine
