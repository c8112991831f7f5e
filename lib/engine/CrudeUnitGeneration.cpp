// Crude units and their assays. A planner describes crude distillation in
// the crude tables; the generation turns each crude unit into a submodel of
// the standard form, so that every later step (recursion, cases, listings,
// the results collector) meets plain submodel columns.
//
// Tables:
// - CRDDISTL: columns the crude units u (tags of one to three characters);
//   rows ATMTWR and VACTWR (the unit's atmospheric and vacuum tower numbers),
//   EST + crude (the crude's estimated charge to the unit), ATM + utility and
//   VAC + utility (use per unit charged to the atmospheric tower, per unit
//   fed to the vacuum tower), REPORT... (report units, read by the results
//   collector).
// - CRDCUTS: rows the cuts in tower order; TYPE, TYPE + unit (a positive
//   cell replaces TYPE for that unit; a type 4 after a type 3 counts as 34)
//   and one column per unit holding the cut's pool number (1 to 36). The
//   cuts of types 2, 3 and 34 are the vacuum tower's.
// - CRDPOOLS: rows cuts, columns units, the pool number (0: not pooled);
//   without it the unit columns of CRDCUTS give the pools. A cut without a
//   type is in no pool.
// - ASSAYS, or the tables ASSAYLIB lists: one column per crude; rows
//   VBAL/WBAL + cut (the cut's yield per unit of crude, on volume or weight),
//   I + quality + cut (the cut's quality from that crude), and submodel rows
//   the crude column carries as written (UBAL, CCAP, OBJFN, E/L/G, P). A
//   crude's assay is its column in the first of these tables that has one.
// - CRDQUAL (rows cuts, columns qualities) sets a cut's quality from every
//   crude (in a unit's own assay table too); CRDPCALC (rows target + source cut, columns qualities) makes the
//   target's quality the multiplier times the source's; NEWCUT and SWING
//   (rows source + destination cut, columns units) move that fraction of the
//   source cut's yield, with its qualities, to the destination in that unit.
//   They apply in this order.
// - CRDALLOC: rows crudes, columns units; a cell of exactly 1 allows the
//   crude to the unit. Without the table every crude with an assay goes to
//   every unit.
// - CRDMIX (rows mixes, columns components, percentages), CRDBLEND (rows
//   components, columns mixes, fractions) and, in periodic models, CRDTANKS
//   (rows tanks, columns crudes): a mix is a crude whose assay is its
//   components' in proportion; the column FBLN + mix makes it from them.
//
// The form: per crude unit u a submodel S + u (a table of that name the
// generation makes and caches) with one column per crude c allowed to u,
// matrix column S + u + c:
// - +1 in VBAL + c (the crude's row at the column's own index, as the
//   results collector finds a crude column), minus its yields in VBAL/WBAL +
//   cut (after NEWCUT and SWING);
// - +1 in CCAP + u, its vacuum feed (the yields of the vacuum cuts) in CCAP +
//   VT + n for the vacuum tower n that VACTWR names (units naming the same
//   number share that capacity);
// - UBAL + utility: the ATM use plus the VAC use times the vacuum feed, plus
//   the assay's own UBAL rows; the assay's other submodel rows as written;
// - for a pooled cut, the assay's I rows of the cut: the landed quality-row
//   form makes the cut a pool of the crude columns that yield it, with its
//   pool column S + cut + cut, each quality recursed; the EST cells weight
//   the crudes in the first estimate.
// The tower is one column per crude: the vacuum cuts come out of the crude's
// column with the atmospheric ones, and S + u has no pooled-cut columns.
// A unit that a report row takes by its parts (flag 1: the atmospheric
// tower, 2: the vacuum tower) has a vacuum part besides: per crude with a
// vacuum feed a column V! + code after the crudes' (the "!" marks the part
// for the results collector), tied to the crude's column by the row E +
// crude + u (the feed, the yields of the vacuum cuts, per unit of crude),
// making the vacuum cuts per unit of feed with their qualities, and holding
// the vacuum tower's capacity and VAC utilities; the same optimum as the
// single column. The unit's assay is cached as ZASS + u: columns its
// crudes, rows VBAL/WBAL + cut (yields) and I + quality + cut, after the
// overrides and moves. Errors name table, row and column; with any error the
// caller writes neither matrix nor cache.
// Crude units in shortcut form (ATMDISTL, VACDISTL, MICROCUT, NCRDCUTS,
// NCUTPOOL) are prepared beside these, in ShortcutCrudeUnits.cpp, and
// generated the same way.
#include "lib/engine/ModelGenerator.h"

#include "formats/ModelType.h"
#include "lib/engine/PeriodicGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>

namespace qengine
{
namespace
{

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::string Number(double v)
{
    std::ostringstream out;
    out.precision(6);
    out << v;
    return out.str();
}

constexpr double kYieldTolerance = 1e-4;
// Yields may sum to less than 1 (a crude loses part of its charge, said by a
// warning), and to a little more: volume yields gain a few per cent over the
// charge in a distillation. Beyond 1 + this they make more than the crude
// could, and are refused.
constexpr double kYieldExcessTolerance = 0.05;
constexpr int kMostPools = 36;
constexpr const char* kOldStyleCuts =
    "An unsupported older style CRDCUTS table has been encountered.\n\nPlease update your CRDCUTS table.";

// One crude's assay as the unit uses it: rows in the order met, with values.
struct Assay
{
    std::string table;  // where it comes from, for messages
    std::string column; // the crude's column there
    std::vector<std::string> rows;
    std::vector<std::string> texts;
    std::unordered_map<std::string, double> values;

    bool Get(const std::string& row, double& v) const
    {
        const auto it = values.find(row);
        if (it == values.end())
            return false;
        v = it->second;
        return true;
    }
    double Value(const std::string& row) const
    {
        double v = 0;
        return Get(row, v) ? v : 0.0;
    }
    void Set(const std::string& row, double v, const std::string& text = "")
    {
        const auto [it, added] = values.try_emplace(row, v);
        if (added)
        {
            rows.push_back(row);
            texts.push_back(text);
        }
        else
            it->second = v;
    }
    void Erase(const std::string& row) { values.erase(row); }
};

// An assay row as a model database serves it with extended tags, its
// fields joined by colons (VBAL:NAP, I:SUL:NAP, UBAL:FUL), is the row of
// the fields run together; a row without a colon is itself.
std::string JoinedRowName(const std::string& row)
{
    if (row.find(':') == std::string::npos)
        return row;
    std::string out;
    out.reserve(row.size());
    for (const char ch : row)
        if (ch != ':')
            out += ch;
    return out;
}

bool IsYieldRow(const std::string& row)
{
    return row.size() > 4 && (StartsWith(row, "VBAL") || StartsWith(row, "WBAL"));
}

// The qualities of a cut's I rows in an assay (I + q + cut).
std::vector<std::string> CutQualities(const Assay& a, const std::string& cut)
{
    std::vector<std::string> out;
    for (const std::string& row : a.rows)
        if (row.size() == 4 + cut.size() && row[0] == 'I' && row.compare(4, std::string::npos, cut) == 0 &&
            a.values.count(row) != 0)
            out.push_back(row.substr(1, 3));
    return out;
}

// The yield of a cut: volume and weight rows together (a cut has one).
double CutYield(const Assay& a, const std::string& cut)
{
    return a.Value("VBAL" + cut) + a.Value("WBAL" + cut);
}

// Moves the fraction f of the source cut's yield, with its qualities, to
// the destination cut.
void MoveCut(Assay& a, const std::string& source, const std::string& destination, double f)
{
    const double ys = CutYield(a, source), yd = CutYield(a, destination);
    if (ys <= 0 || f == 0)
        return;
    const double moved = f * ys;
    const std::string basis = a.values.count("WBAL" + source) != 0 ? "WBAL" : "VBAL";
    for (const std::string& q : CutQualities(a, source))
    {
        const double qs = a.Value("I" + q + source);
        double qd = 0;
        if (yd <= 0)
            a.Set("I" + q + destination, qs);
        else if (a.Get("I" + q + destination, qd))
            a.Set("I" + q + destination, (yd * qd + moved * qs) / (yd + moved));
    }
    a.Set(basis + source, ys - moved);
    a.Set(basis + destination, yd + moved);
}

struct CrudeCut
{
    std::string name, text;
    std::string volumeRow, weightRow; // VBAL + name, WBAL + name
    std::vector<int> types;           // by unit; -1 no type
    std::vector<int> pools;           // by unit; 0 not pooled
};

// CutYield of a cut of CRDCUTS, by its row names made once.
double CutYield(const Assay& a, const CrudeCut& cut)
{
    return a.Value(cut.volumeRow) + a.Value(cut.weightRow);
}

// A crude mix: its components' shares, summing to 1.
struct CrudeMix
{
    std::string name, table;
    std::vector<std::pair<std::string, double>> shares;
};

// A NEWCUT or SWING row: the fraction of the source cut moved to the
// destination cut, by unit.
struct CutMove
{
    std::string table, row;
    int source = -1, destination = -1;
    std::vector<double> fractions; // by unit; 0 none
};

// Adds v to a submodel cell, a missing cell counting as 0.
void AddTo(float& cell, double v)
{
    cell = static_cast<float>((cell == InputTable::kMissing ? 0.0 : static_cast<double>(cell)) + v);
}

} // namespace

// What the crude tables give, stage by stage.
struct ModelGenerator::CrudeTables
{
    const InputTable* distl = nullptr;
    std::vector<std::string> units;
    std::size_t unitCount = 0;
    std::vector<int> estimateRows, atmRows, vacRows;
    std::vector<bool> towersApart;
    std::vector<int> vacuumTower;
    const InputTable* cutsTable = nullptr;
    std::vector<int> unitPoolColumn;
    std::vector<CrudeCut> cuts;
    std::unordered_map<std::string, int> cutIndexOf;
    std::vector<std::string> unitAssayTable;
    // While the assays are read: SETUP's ADSMALL and the numbers it made 0.
    double adsmall = 0;
    int replaced = 0;
    LpOrigin firstReplaced;
    std::map<std::string, Assay> assays;                         // by crude: its first table's column
    std::map<std::string, std::map<std::string, Assay>> inTable; // by table, then crude
    std::vector<std::string> crudes;                             // with an assay, in the order met
    std::vector<CrudeMix> mixes;
    std::vector<std::vector<std::string>> allowed; // by unit
    std::vector<CutMove> moves;

    int UnitIndex(const std::string& name) const
    {
        const auto it = std::find(units.begin(), units.end(), name);
        return it == units.end() ? -1 : static_cast<int>(it - units.begin());
    }
    int CutIndex(const std::string& name) const
    {
        const auto it = cutIndexOf.find(name);
        return it == cutIndexOf.end() ? -1 : it->second;
    }
};

// One crude unit's submodel S + unit and its assay table ZASS + unit in the making.
struct ModelGenerator::CrudeUnitBuild
{
    CrudeUnitBuild(std::size_t unit, const std::string& unitTag, const std::vector<std::string>& allowed)
        : u(unit), tag(unitTag), unitCrudes(allowed), n(allowed.size()), width(allowed.size())
    {
    }

    std::size_t u;
    const std::string& tag;
    const std::vector<std::string>& unitCrudes;
    std::size_t n;
    // The unit's assays: the crudes' own, or copies when a cut moves in the unit.
    std::vector<Assay> moved;
    std::vector<const Assay*> unitAssays;
    // Each crude's volume and weight yield of each cut (NaN: no row).
    std::vector<std::vector<double>> volumeYield, weightYield;
    // The qualities of each cut's I rows by crude, in the rows' order.
    std::vector<std::vector<std::vector<std::string>>> qualitiesOf;
    // The submodel's rows and cells (by row, then column).
    std::vector<std::string> rows, texts;
    std::vector<std::vector<float>> cells;
    std::map<std::string, std::size_t> rowOf;
    std::size_t width; // the crudes' columns, then the vacuum part's
    std::vector<double> vacuumFeed;
    std::vector<std::string> zassRows, zassTexts;
    std::vector<std::vector<float>> zassCells;
    bool apart = false; // the vacuum part apart
    std::vector<std::string> columns;

    double YieldOf(std::size_t i, std::size_t k) const
    {
        const double v = volumeYield[i][k], w = weightYield[i][k];
        return (std::isnan(v) ? 0.0 : v) + (std::isnan(w) ? 0.0 : w);
    }
    std::vector<float>& Row(const std::string& name, const std::string& text)
    {
        const auto it = rowOf.find(name);
        if (it != rowOf.end())
            return cells[it->second];
        rowOf.emplace(name, rows.size());
        rows.push_back(name);
        texts.push_back(text);
        cells.emplace_back(width, InputTable::kMissing);
        return cells.back();
    }
};

void ModelGenerator::PrepareCrudeUnits()
{
    if (m_periodic == nullptr)
    {
        PrepareCrudeUnitsFromTables();
        return;
    }
    // A periodic model: the periods whose crude tables are the very tables
    // an earlier period read (nothing of them per period) take that
    // period's crude units.
    std::shared_ptr<const KeptCrudeUnits>& kept = m_periodic->KeptCrudeUnitsOfPeriods();
    if (kept != nullptr &&
        std::all_of(kept->tables.begin(), kept->tables.end(),
                    [&](const KeptCrudeUnits::Read& r) { return Read(r.name, r.pseudo) == r.table; }))
    {
        if (kept->units.empty())
            return;
        m_model->standardModel = true;
        m_crudeUnits = kept->units;
        m_crudeUnitNames.insert(kept->names.begin(), kept->names.end());
        for (const auto& [column, weight] : kept->makerWeights)
            m_makerWeights[column] = weight;
        m_model->crudeUnits.insert(m_model->crudeUnits.end(), kept->listings.begin(), kept->listings.end());
        m_model->crudeReports.insert(m_model->crudeReports.end(), kept->reports.begin(), kept->reports.end());
        return;
    }
    auto keep = std::make_shared<KeptCrudeUnits>();
    const std::size_t errorsBefore = static_cast<std::size_t>(
        std::count_if(m_issues->begin(), m_issues->end(), [](const EngineIssue& i) { return i.error; }));
    const std::size_t listingsBefore = m_model->crudeUnits.size(), reportsBefore = m_model->crudeReports.size();
    const std::unordered_map<std::string, double> weightsBefore = m_makerWeights;
    {
        struct Noting
        {
            ModelGenerator& g;
            ~Noting() { g.m_crudeReads = nullptr; } // also when the pump stops the generation
        } noting{*this};
        m_crudeReads = &keep->tables;
        PrepareCrudeUnitsFromTables();
    }
    if (static_cast<std::size_t>(std::count_if(m_issues->begin(), m_issues->end(),
                                               [](const EngineIssue& i) { return i.error; })) > errorsBefore)
        return;
    keep->units = m_crudeUnits;
    keep->names = m_crudeUnitNames;
    for (const auto& [column, weight] : m_makerWeights)
        if (const auto it = weightsBefore.find(column); it == weightsBefore.end() || it->second != weight)
            keep->makerWeights[column] = weight;
    keep->listings.assign(m_model->crudeUnits.begin() + static_cast<std::ptrdiff_t>(listingsBefore),
                          m_model->crudeUnits.end());
    keep->reports.assign(m_model->crudeReports.begin() + static_cast<std::ptrdiff_t>(reportsBefore),
                         m_model->crudeReports.end());
    kept = std::move(keep);
}

void ModelGenerator::PrepareCrudeUnitsFromTables()
{
    PrepareShortcutCrudeUnits();
    CrudeTables t;
    t.distl = Read("CRDDISTL", false);
    if (t.distl == nullptr || t.distl->ColumnCount() == 0)
        return;
    m_model->standardModel = true;
    const std::size_t errorsBefore = static_cast<std::size_t>(
        std::count_if(m_issues->begin(), m_issues->end(), [](const EngineIssue& i) { return i.error; }));
    auto failed = [&]
    {
        return static_cast<std::size_t>(std::count_if(m_issues->begin(), m_issues->end(),
                                                      [](const EngineIssue& i) { return i.error; })) > errorsBefore;
    };
    ReadCrudeUnitTable(t);
    if (!ReadCrudeCuts(t))
        return;
    ReadCrudePools(t);
    ReadCrudeAssays(t);
    ReadCrudeMixes(t);
    OverrideCutQualities(t);
    AllocateCrudes(t);
    CheckCrudeYields(t);
    ReadCutMoves(t);
    if (failed())
        return;
    for (std::size_t u = 0; u < t.unitCount; ++u)
        PrepareCrudeUnitSubmodel(t, u);
    ListCrudeReports(t);
}

// The units of CRDDISTL, its rows by kind and the units' vacuum towers.
void ModelGenerator::ReadCrudeUnitTable(CrudeTables& t)
{
    const InputTable* distl = t.distl;
    std::vector<std::string>& units = t.units;
    for (int c = 0; c < distl->ColumnCount(); ++c)
    {
        const std::string& u = distl->Column(c);
        if (u.empty() || u.size() > 3)
            Error("a crude unit is named by a tag of one to three characters", "CRDDISTL", "", u);
        else if (m_listed.count("S" + u) != 0)
            Error("the crude unit's submodel S" + u + " is also a table of the model", "CRDDISTL", "", u);
        units.push_back(u);
        m_crudeUnitNames.insert("S" + u);
    }
    const std::size_t unitCount = t.unitCount = units.size();
    int vacuumRow = -1;
    t.towersApart.assign(unitCount, false);
    for (int r = 0; r < distl->RowCount(); ++r)
    {
        const std::string& row = distl->Row(r);
        if (row == "VACTWR")
            vacuumRow = r;
        else if (row == "ATMTWR")
            ;
        else if (StartsWith(row, "REPORT"))
        {
            // 1: the unit's atmospheric part, 2: its vacuum part, 3: the
            // whole unit. A unit reported by its parts has them apart.
            for (std::size_t u = 0; u < unitCount; ++u)
                if (distl->Has(r, static_cast<int>(u)))
                {
                    const double flag = distl->Value(r, static_cast<int>(u));
                    if (flag == 1 || flag == 2)
                        t.towersApart[u] = true;
                    else if (flag != 0 && flag != 3)
                        Error("a report unit's cell is 0 (the crude unit is not in it), 1 (its atmospheric part), 2 "
                              "(its vacuum part) or 3 (the whole unit)",
                              "CRDDISTL", row, units[u]);
                }
        }
        else if (row.size() >= 4 && row.size() <= 6 && StartsWith(row, "EST"))
            t.estimateRows.push_back(r);
        else if (row.size() >= 4 && row.size() <= 6 && StartsWith(row, "ATM"))
            t.atmRows.push_back(r);
        else if (row.size() >= 4 && row.size() <= 6 && StartsWith(row, "VAC"))
            t.vacRows.push_back(r);
        else
            Error("a CRDDISTL row is ATMTWR, VACTWR, EST + crude, ATM or VAC + utility, or REPORT...", "CRDDISTL", row);
    }
    t.vacuumTower.assign(unitCount, 0);
    for (std::size_t u = 0; u < unitCount && vacuumRow >= 0; ++u)
        if (distl->Has(vacuumRow, static_cast<int>(u)))
        {
            const double n = distl->Value(vacuumRow, static_cast<int>(u));
            if (n != std::floor(n) || n < 1 || n > 9)
                Error("a vacuum tower is numbered 1 to 9", "CRDDISTL", "VACTWR", units[u]);
            else
                t.vacuumTower[u] = static_cast<int>(n);
        }
}

// The cuts of CRDCUTS with their types; false when the table is missing or
// of the older style (nothing more is read then).
bool ModelGenerator::ReadCrudeCuts(CrudeTables& t)
{
    const InputTable* cutsTable = t.cutsTable = Read("CRDCUTS", false);
    if (cutsTable == nullptr)
    {
        if (!ErrorNamesTable("CRDCUTS"))
            Error("the crude units need their cuts: the table is missing", "CRDCUTS");
        return false;
    }
    const std::size_t unitCount = t.unitCount;
    int typeColumn = -1;
    std::vector<int> unitTypeColumn(unitCount, -1);
    t.unitPoolColumn.assign(unitCount, -1);
    for (int c = 0; c < cutsTable->ColumnCount(); ++c)
    {
        const std::string& name = cutsTable->Column(c);
        if (name == "ATM" || name == "VAC")
        {
            Error(kOldStyleCuts, "CRDCUTS", "", name);
            return false;
        }
        if (name == "TEXT")
            continue;
        if (name == "TYPE")
        {
            if (typeColumn < 0)
                typeColumn = c;
            continue;
        }
        if (StartsWith(name, "TYPE"))
        {
            if (const int u = t.UnitIndex(name.substr(4)); u >= 0)
                unitTypeColumn[static_cast<std::size_t>(u)] = c;
            else
                Warning("the column is TYPE and no crude unit of CRDDISTL: its cut types are not read", "CRDCUTS", "",
                        name);
            continue;
        }
        if (const int u = t.UnitIndex(name); u >= 0)
            t.unitPoolColumn[static_cast<std::size_t>(u)] = c;
        else
            Error("the CRDCUTS column names no crude unit of CRDDISTL", "CRDCUTS", "", name);
    }
    std::vector<CrudeCut>& cuts = t.cuts;
    for (int r = 0; r < cutsTable->RowCount(); ++r)
    {
        CrudeCut cut;
        cut.name = cutsTable->Row(r);
        cut.text = cutsTable->Text(r);
        cut.volumeRow = "VBAL" + cut.name;
        cut.weightRow = "WBAL" + cut.name;
        if (cut.name.empty() || cut.name.size() > 3)
            Error("a cut is a stream code of one to three characters", "CRDCUTS", cut.name);
        // The cut types the rules know: 1 to 4 (a 4 after a 3 is read as 34).
        const auto checkType = [&](int column)
        {
            const double v = cutsTable->Value(r, column);
            if (v != 1 && v != 2 && v != 3 && v != 4)
                Warning("the cut type is none of 1, 2, 3 and 4: no rule of the crude units uses it", "CRDCUTS",
                        cut.name, cutsTable->Column(column));
        };
        for (int c = 0; c < cutsTable->ColumnCount(); ++c)
            if ((c == typeColumn ||
                 std::find(unitTypeColumn.begin(), unitTypeColumn.end(), c) != unitTypeColumn.end()) &&
                cutsTable->Has(r, c) && !(c != typeColumn && cutsTable->Value(r, c) <= 0))
                checkType(c);
        const int type =
            typeColumn >= 0 && cutsTable->Has(r, typeColumn) ? static_cast<int>(cutsTable->Value(r, typeColumn)) : -1;
        cut.types.assign(unitCount, type);
        cut.pools.assign(unitCount, 1);
        for (std::size_t u = 0; u < unitCount; ++u)
        {
            const int tc = unitTypeColumn[u];
            if (tc >= 0 && cutsTable->Has(r, tc) && cutsTable->Value(r, tc) > 0)
                cut.types[u] = static_cast<int>(cutsTable->Value(r, tc));
            const int pc = t.unitPoolColumn[u];
            if (pc >= 0 && cutsTable->Has(r, pc))
            {
                // 0: the cut is in no pool of the unit (as the results collector reads it).
                const double v = cutsTable->Value(r, pc);
                if (v != std::floor(v) || v < 0 || v > kMostPools)
                    Error("a cut number is a whole number from 1 to 36 (0: no pool)", "CRDCUTS", cut.name, t.units[u]);
            }
        }
        m_crudeCutNames.push_back(cut.name);
        cuts.push_back(std::move(cut));
    }
    for (std::size_t u = 0; u < unitCount; ++u)
        for (std::size_t k = 1; k < cuts.size(); ++k)
            if (cuts[k].types[u] == 4 && cuts[k - 1].types[u] == 3)
                cuts[k].types[u] = 34;
    for (std::size_t k = cuts.size(); k-- > 0;)
        t.cutIndexOf[cuts[k].name] = static_cast<int>(k); // the first of equal names
    return true;
}

// Pools as the results collector reads them: CRDPOOLS, else CRDCUTS's
// unit columns; a cut without a type is in no pool when CRDPOOLS is there.
void ModelGenerator::ReadCrudePools(CrudeTables& t)
{
    const std::size_t unitCount = t.unitCount;
    std::vector<CrudeCut>& cuts = t.cuts;
    if (const InputTable* pools = Read("CRDPOOLS", false))
    {
        std::vector<int> unitOf(static_cast<std::size_t>(pools->ColumnCount()), -1);
        for (int c = 0; c < pools->ColumnCount(); ++c)
        {
            unitOf[static_cast<std::size_t>(c)] = t.UnitIndex(pools->Column(c));
            if (unitOf[static_cast<std::size_t>(c)] < 0 && pools->Column(c) != "TEXT")
                Error("the CRDPOOLS column names no crude unit of CRDDISTL", "CRDPOOLS", "", pools->Column(c));
        }
        for (int r = 0; r < pools->RowCount(); ++r)
        {
            const int k = t.CutIndex(pools->Row(r));
            if (k < 0)
            {
                Error("the pool number names no cut of CRDCUTS", "CRDPOOLS", pools->Row(r));
                continue;
            }
            for (int c = 0; c < pools->ColumnCount(); ++c)
            {
                const int u = unitOf[static_cast<std::size_t>(c)];
                if (u < 0)
                    continue;
                int pool = 0;
                if (pools->Has(r, c))
                {
                    const double v = pools->Value(r, c);
                    if (v != std::floor(v) || v > kMostPools)
                        Error("a pool number is a whole number from 0 to 36", "CRDPOOLS", pools->Row(r),
                              pools->Column(c));
                    pool = v > 0 ? static_cast<int>(v) : 0;
                }
                cuts[static_cast<std::size_t>(k)].pools[static_cast<std::size_t>(u)] = pool;
            }
        }
        for (CrudeCut& cut : cuts)
            for (std::size_t u = 0; u < unitCount; ++u)
                if (cut.types[u] == -1)
                    cut.pools[u] = 0;
    }
    else
        for (std::size_t k = 0; k < cuts.size(); ++k)
            for (std::size_t u = 0; u < unitCount; ++u)
                if (const int pc = t.unitPoolColumn[u]; pc >= 0 && t.cutsTable->Has(static_cast<int>(k), pc))
                {
                    const double v = t.cutsTable->Value(static_cast<int>(k), pc);
                    cuts[k].pools[u] = v > 0 ? static_cast<int>(v) : 0;
                }
}

// The assays: ASSAYLIB's tables in order, else ASSAYS. A 1 in a unit's
// column of ASSAYLIB makes that table the unit's own assay (a model
// database keeps one assay table per crude unit).
void ModelGenerator::ReadCrudeAssays(CrudeTables& t)
{
    std::vector<std::pair<std::string, std::string>> assayTables; // table, where it is named
    t.unitAssayTable.assign(t.unitCount, std::string());
    if (const InputTable* lib = Read("ASSAYLIB", false); lib != nullptr && lib->RowCount() > 0)
        for (int r = 0; r < lib->RowCount(); ++r)
        {
            assayTables.emplace_back(lib->Row(r), "ASSAYLIB");
            for (int c = 0; c < lib->ColumnCount(); ++c)
                if (const int u = t.UnitIndex(lib->Column(c)); u >= 0 && lib->Has(r, c) && lib->Value(r, c) == 1 &&
                                                               t.unitAssayTable[static_cast<std::size_t>(u)].empty())
                    t.unitAssayTable[static_cast<std::size_t>(u)] = lib->Row(r);
        }
    else
        assayTables.emplace_back("ASSAYS", "");
    // SETUP's ADSMALL, the smallest absolute value of assay data: a number
    // nearer to 0 is read as 0; they are named by their count and the first.
    t.adsmall = Setting("ADSMALL", 0);
    for (const auto& [name, namedBy] : assayTables)
        ReadAssayTable(t, name, namedBy);

    if (t.replaced > 0)
    {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.6g", t.adsmall);
        Warning(std::to_string(t.replaced) + " assay number" + (t.replaced == 1 ? " is" : "s are") +
                    " smaller in absolute value than ADSMALL (" + limit + ") and read as 0" +
                    (t.replaced == 1 ? "" : " (the first is named)"),
                t.firstReplaced.table, t.firstReplaced.row, t.firstReplaced.column);
    }
    for (const std::string& crude : t.crudes)
        m_assayCrudes.emplace_back(t.assays.at(crude).table, crude);
}

// One assay table: a crude's assay from its column, the first table's for
// every crude and each table's own for the tables that are units' own.
void ModelGenerator::ReadAssayTable(CrudeTables& t, const std::string& name, const std::string& namedBy)
{
    // A table ASSAYLIB names is asked for by name: a model database
    // lists no assay tables of its own.
    const InputTable* table = Read(name, !namedBy.empty());
    if (table == nullptr)
    {
        if (namedBy.empty())
            Error("the crude units need the assay table ASSAYS (or ASSAYLIB naming the assay tables)", name);
        else
            Error("the assay table is missing from the model", namedBy, name);
        return;
    }
    const bool someUnitsOwn =
        std::find(t.unitAssayTable.begin(), t.unitAssayTable.end(), name) != t.unitAssayTable.end();
    // Each row's name and what it is, once for all crudes of the table.
    enum class RowKind
    {
        Skipped,
        Value,
        YieldOfNoCut,
        QualityOfNoCut,
    };
    std::vector<std::string> rowNames(static_cast<std::size_t>(table->RowCount()));
    std::vector<RowKind> rowKinds(rowNames.size(), RowKind::Skipped);
    for (int r = 0; r < table->RowCount(); ++r)
    {
        std::string& row = rowNames[static_cast<std::size_t>(r)];
        row = JoinedRowName(table->Row(r));
        RowKind& kind = rowKinds[static_cast<std::size_t>(r)];
        if (row.empty() || row[0] == '*' || row == "TEXT")
            kind = RowKind::Skipped;
        else if (IsYieldRow(row) && t.CutIndex(row.substr(4)) < 0)
            kind = RowKind::YieldOfNoCut;
        else if (row[0] == 'I' && (row.size() < 5 || t.CutIndex(row.substr(4)) < 0))
            kind = RowKind::QualityOfNoCut;
        else
            kind = RowKind::Value;
    }
    for (int c = 0; c < table->ColumnCount(); ++c)
    {
        const std::string& crude = table->Column(c);
        if (crude == "TEXT" || (t.assays.count(crude) != 0 && !someUnitsOwn))
            continue;
        Assay a;
        a.table = name;
        a.column = crude;
        a.values.reserve(rowNames.size());
        for (int r = 0; r < table->RowCount(); ++r)
        {
            const std::string& row = rowNames[static_cast<std::size_t>(r)];
            const RowKind kind = rowKinds[static_cast<std::size_t>(r)];
            if (kind == RowKind::Skipped || !table->Has(r, c))
                continue;
            double value = table->Value(r, c);
            if (kind == RowKind::Value && value != 0 && std::fabs(value) < t.adsmall)
            {
                if (t.replaced++ == 0)
                    t.firstReplaced = {name, row, crude};
                value = 0;
            }
            if (kind == RowKind::YieldOfNoCut)
                Error("the yield row names no cut of CRDCUTS", name, row, crude);
            else if (kind == RowKind::QualityOfNoCut)
                Error("a cut quality row is I, a quality and a cut of CRDCUTS", name, row, crude);
            else if (IsYieldRow(row) && value < 0)
                Error("a yield is a share of the crude's charge: it cannot be negative", name, row, crude);
            else
                a.Set(row, value, table->Text(r));
        }
        if (someUnitsOwn)
            t.inTable[name].emplace(crude, a);
        if (t.assays.count(crude) == 0)
        {
            t.crudes.push_back(crude);
            t.assays.emplace(crude, std::move(a));
        }
    }
}

// Crude mixes (CRDMIX, CRDBLEND and, in periodic models, CRDTANKS): each a
// crude whose assay is its components' in proportion.
void ModelGenerator::ReadCrudeMixes(CrudeTables& t)
{
    AddCrudeMixes(t, "CRDMIX", true);
    AddCrudeMixes(t, "CRDBLEND", false);
    const int modelType = m_host.ModelType();
    const bool periodic =
        modelType == MODELTYPE_PERIODIC || modelType == MODELTYPE_GLOBAL_PERIODIC || m_periodic != nullptr;
    if (periodic)
        AddCrudeMixes(t, "CRDTANKS", true);
    else if (Read("CRDTANKS", false) != nullptr)
        Warning("crude tanks belong to periodic models; the table is not used", "CRDTANKS");
    for (const CrudeMix& mix : t.mixes)
    {
        Assay a;
        a.table = mix.table;
        a.column = mix.name;
        for (const auto& [component, share] : mix.shares)
        {
            const Assay& c = t.assays.at(component);
            for (std::size_t i = 0; i < c.rows.size(); ++i)
                if (c.rows[i][0] != 'I')
                    a.Set(c.rows[i], a.Value(c.rows[i]) + share * c.Value(c.rows[i]), c.texts[i]);
        }
        // A quality mixes by the yields of its cut, from components that all have it.
        for (const CrudeCut& cut : t.cuts)
        {
            const double y = CutYield(a, cut);
            if (y <= 0)
                continue;
            std::vector<std::string> qualities;
            for (const auto& [component, share] : mix.shares)
                for (const std::string& q : CutQualities(t.assays.at(component), cut.name))
                    if (std::find(qualities.begin(), qualities.end(), q) == qualities.end())
                        qualities.push_back(q);
            for (const std::string& q : qualities)
            {
                double sum = 0;
                bool complete = true;
                for (const auto& [component, share] : mix.shares)
                {
                    const Assay& c = t.assays.at(component);
                    double v = 0;
                    const double yc = CutYield(c, cut);
                    if (yc <= 0)
                        continue;
                    if (!c.Get("I" + q + cut.name, v))
                        complete = false;
                    sum += share * yc * v;
                }
                if (complete)
                    a.Set("I" + q + cut.name, sum / y);
            }
        }
        t.crudes.push_back(mix.name);
        t.assays.emplace(mix.name, std::move(a));
    }
}

// The mixes of one table, mixes by row or by column: shares that sum to 1
// or to 100.
void ModelGenerator::AddCrudeMixes(CrudeTables& t, const char* tableName, bool mixesAreRows)
{
    // The host lists CRDMIX in periodic models only (it is a purchase
    // table there too); a standard model's is asked for by name.
    const InputTable* table = Read(tableName, std::string(tableName) == "CRDMIX");
    if (table == nullptr)
        return;
    const int count = mixesAreRows ? table->RowCount() : table->ColumnCount();
    const int other = mixesAreRows ? table->ColumnCount() : table->RowCount();
    for (int i = 0; i < count; ++i)
    {
        CrudeMix mix;
        mix.name = mixesAreRows ? table->Row(i) : table->Column(i);
        mix.table = tableName;
        if (mix.name == "TEXT")
            continue;
        double sum = 0;
        for (int j = 0; j < other; ++j)
        {
            const int r = mixesAreRows ? i : j, c = mixesAreRows ? j : i;
            if (!table->Has(r, c) || table->Value(r, c) == 0)
                continue;
            const std::string component = mixesAreRows ? table->Column(c) : table->Row(r);
            if (t.assays.count(component) == 0)
            {
                Error("the mix's component is no crude with an assay", tableName, table->Row(r), table->Column(c));
                continue;
            }
            mix.shares.emplace_back(component, table->Value(r, c));
            sum += table->Value(r, c);
        }
        const double scale = std::fabs(sum - 100) <= 100 * kYieldTolerance ? 100
                             : std::fabs(sum - 1) <= kYieldTolerance       ? 1
                                                                           : 0;
        if (scale == 0)
        {
            Error("the shares of the mix sum to " + Number(sum) + ", neither 1 nor 100", tableName,
                  mixesAreRows ? mix.name : "", mixesAreRows ? "" : mix.name);
            continue;
        }
        if (t.assays.count(mix.name) != 0)
        {
            Error("the mix has the name of a crude with an assay", tableName, mixesAreRows ? mix.name : "",
                  mixesAreRows ? "" : mix.name);
            continue;
        }
        for (auto& share : mix.shares)
            share.second /= scale;
        t.mixes.push_back(std::move(mix));
    }
}

// Overrides (CRDQUAL) and calculated qualities (CRDPCALC), for every crude:
// in its first table's assay and in the assays of the tables that are
// units' own.
void ModelGenerator::OverrideCutQualities(CrudeTables& t)
{
    std::vector<Assay*> everyAssay;
    for (auto& [name, a] : t.assays)
        everyAssay.push_back(&a);
    for (auto& [table, ofTable] : t.inTable)
        for (auto& [name, a] : ofTable)
            everyAssay.push_back(&a);
    if (const InputTable* qual = Read("CRDQUAL", false))
        for (int r = 0; r < qual->RowCount(); ++r)
        {
            if (t.CutIndex(qual->Row(r)) < 0)
            {
                Error("the quality override names no cut of CRDCUTS", "CRDQUAL", qual->Row(r));
                continue;
            }
            for (int c = 0; c < qual->ColumnCount(); ++c)
                if (qual->Has(r, c) && qual->Column(c) != "TEXT")
                    for (Assay* a : everyAssay)
                        if (CutYield(*a, qual->Row(r)) > 0)
                            a->Set("I" + qual->Column(c) + qual->Row(r), qual->Value(r, c));
        }
    if (const InputTable* pcalc = Read("CRDPCALC", false))
        for (int r = 0; r < pcalc->RowCount(); ++r)
        {
            const std::string& row = pcalc->Row(r);
            const std::size_t half = row.size() / 2;
            if (row.size() % 2 != 0 || t.CutIndex(row.substr(0, half)) < 0 || t.CutIndex(row.substr(half)) < 0)
            {
                Error("a calculated cut quality row is the target cut and the source cut", "CRDPCALC", row);
                continue;
            }
            for (int c = 0; c < pcalc->ColumnCount(); ++c)
                if (pcalc->Has(r, c) && pcalc->Column(c) != "TEXT")
                    for (Assay* a : everyAssay)
                        if (double v = 0; a->Get("I" + pcalc->Column(c) + row.substr(half), v))
                            a->Set("I" + pcalc->Column(c) + row.substr(0, half), pcalc->Value(r, c) * v);
        }
}

// The crudes allowed to each unit: CRDALLOC's, else every crude with an assay.
void ModelGenerator::AllocateCrudes(CrudeTables& t)
{
    std::vector<std::vector<std::string>>& allowed = t.allowed;
    allowed.assign(t.unitCount, std::vector<std::string>());
    if (const InputTable* alloc = Read("CRDALLOC", false))
    {
        std::vector<int> unitOf(static_cast<std::size_t>(alloc->ColumnCount()), -1);
        for (int c = 0; c < alloc->ColumnCount(); ++c)
        {
            unitOf[static_cast<std::size_t>(c)] = t.UnitIndex(alloc->Column(c));
            if (unitOf[static_cast<std::size_t>(c)] < 0 && alloc->Column(c) != "TEXT")
                Error("the allocation names no crude unit of CRDDISTL", "CRDALLOC", "", alloc->Column(c));
        }
        for (int r = 0; r < alloc->RowCount(); ++r)
        {
            const std::string& crude = alloc->Row(r);
            const bool known = t.assays.count(crude) != 0;
            for (int c = 0; c < alloc->ColumnCount(); ++c)
            {
                const int u = unitOf[static_cast<std::size_t>(c)];
                if (u < 0 || !alloc->Has(r, c) || alloc->Value(r, c) != 1.0)
                    continue;
                if (!known)
                {
                    Error("the allocated crude has no assay column", "CRDALLOC", crude, alloc->Column(c));
                    continue;
                }
                auto& list = allowed[static_cast<std::size_t>(u)];
                if (std::find(list.begin(), list.end(), crude) == list.end())
                    list.push_back(crude);
            }
            if (!known)
            {
                bool anyCell = false;
                for (int c = 0; c < alloc->ColumnCount(); ++c)
                    anyCell = anyCell || alloc->Has(r, c);
                if (!anyCell)
                    Error("the allocation names no crude with an assay", "CRDALLOC", crude);
            }
        }
    }
    else
        for (auto& list : allowed)
            list = t.crudes;
    for (std::size_t u = 0; u < t.unitCount; ++u)
        if (allowed[u].empty())
            Error("the crude unit has no crude with an assay column", "CRDDISTL", "", t.units[u]);
}

// Yields present for every crude.
void ModelGenerator::CheckCrudeYields(const CrudeTables& t)
{
    for (const std::string& crude : t.crudes)
    {
        const Assay& a = t.assays.at(crude);
        bool any = false;
        for (const auto& [row, v] : a.values)
            any = any || (IsYieldRow(row) && v != 0);
        if (!any)
            Error("the crude has no yields", a.table, "", crude);
    }
}

// The cut moves of NEWCUT, then SWING.
void ModelGenerator::ReadCutMoves(CrudeTables& t)
{
    for (const char* name : {"NEWCUT", "SWING"})
        if (const InputTable* table = Read(name, false))
            for (int r = 0; r < table->RowCount(); ++r)
            {
                CutMove mv;
                mv.table = name;
                mv.row = table->Row(r);
                const std::size_t half = mv.row.size() / 2;
                if (mv.row.size() % 2 == 0)
                {
                    mv.source = t.CutIndex(mv.row.substr(0, half));
                    mv.destination = t.CutIndex(mv.row.substr(half));
                }
                if (mv.source < 0 || mv.destination < 0 || mv.source == mv.destination)
                {
                    Error("the row is a source cut and another destination cut of CRDCUTS", name, mv.row);
                    continue;
                }
                mv.fractions.assign(t.unitCount, 0);
                for (int c = 0; c < table->ColumnCount(); ++c)
                {
                    if (!table->Has(r, c) || table->Column(c) == "TEXT")
                        continue;
                    const int u = t.UnitIndex(table->Column(c));
                    const double f = table->Value(r, c);
                    if (u < 0)
                        Error("the column names no crude unit of CRDDISTL", name, mv.row, table->Column(c));
                    else if (f < 0 || f > 1)
                        Error("the fraction moved is from 0 to 1", name, mv.row, table->Column(c));
                    else
                        mv.fractions[static_cast<std::size_t>(u)] = f;
                }
                t.moves.push_back(std::move(mv));
            }
}

// One crude unit's submodel S + unit and assay table ZASS + unit, from its
// crudes' assays.
void ModelGenerator::PrepareCrudeUnitSubmodel(const CrudeTables& t, std::size_t u)
{
    Pump();
    CrudeUnitBuild b(u, t.units[u], t.allowed[u]);
    SelectUnitAssays(t, b);
    ReadUnitYields(t, b);
    CheckUnitYieldSums(t, b);
    ListUnitCutQualities(t, b);
    AddCutRows(t, b);
    AddCapacityAndUtilityRows(t, b);
    SetCrudeEstimateWeights(t, b);
    b.columns = b.unitCrudes;
    if (b.apart && !AddVacuumPart(t, b))
        return;
    StoreCrudeUnit(t, b);
}

// The unit's assays: the crudes' own, or a copy when a cut moves in this
// unit.
void ModelGenerator::SelectUnitAssays(const CrudeTables& t, CrudeUnitBuild& b)
{
    const std::size_t u = b.u;
    const bool unitMovesCuts =
        std::any_of(t.moves.begin(), t.moves.end(), [u](const CutMove& mv) { return mv.fractions[u] != 0; });
    b.moved.reserve(unitMovesCuts ? b.unitCrudes.size() : 0);
    const auto own = t.inTable.find(t.unitAssayTable[u]);
    for (const std::string& crude : b.unitCrudes)
    {
        const Assay* a =
            own != t.inTable.end() && own->second.count(crude) != 0 ? &own->second.at(crude) : &t.assays.at(crude);
        if (unitMovesCuts)
        {
            b.moved.push_back(*a);
            for (const CutMove& mv : t.moves)
                MoveCut(b.moved.back(), t.cuts[static_cast<std::size_t>(mv.source)].name,
                        t.cuts[static_cast<std::size_t>(mv.destination)].name, mv.fractions[u]);
            a = &b.moved.back();
        }
        b.unitAssays.push_back(a);
    }
}

// Each crude's volume and weight yield of each cut (NaN: no row), from one
// pass over its assay's values.
void ModelGenerator::ReadUnitYields(const CrudeTables& t, CrudeUnitBuild& b)
{
    const std::vector<CrudeCut>& cuts = t.cuts;
    const std::size_t n = b.n;
    constexpr double kNoRow = std::numeric_limits<double>::quiet_NaN();
    b.volumeYield.assign(n, std::vector<double>(cuts.size(), kNoRow));
    b.weightYield = b.volumeYield;
    for (std::size_t i = 0; i < n; ++i)
        for (const auto& [r, v] : b.unitAssays[i]->values)
            if (IsYieldRow(r))
                if (const int k = t.CutIndex(r.substr(4)); k >= 0)
                    (r[0] == 'V' ? b.volumeYield : b.weightYield)[i][static_cast<std::size_t>(k)] = v;
    for (std::size_t k = 0; k < cuts.size(); ++k)
        if (const int first = t.CutIndex(cuts[k].name); first >= 0 && static_cast<std::size_t>(first) != k)
            for (std::size_t i = 0; i < n; ++i) // a cut named twice has the first one's yields
            {
                b.volumeYield[i][k] = b.volumeYield[i][static_cast<std::size_t>(first)];
                b.weightYield[i][k] = b.weightYield[i][static_cast<std::size_t>(first)];
            }
}

// Each crude's yields sum to 1: more is refused, less is said by a warning.
void ModelGenerator::CheckUnitYieldSums(const CrudeTables& t, const CrudeUnitBuild& b)
{
    for (std::size_t i = 0; i < b.n; ++i)
    {
        const Assay* a = b.unitAssays[i];
        const std::string& crude = b.unitCrudes[i];
        double sum = 0;
        for (std::size_t k = 0; k < t.cuts.size(); ++k)
            sum += b.YieldOf(i, k);
        if (sum > 1 + kYieldExcessTolerance)
            Error("the yields of crude " + crude + " in crude unit " + b.tag + " sum to " + Number(sum) +
                      ", more than 1: the unit would make more than it charges",
                  a->table, "", crude);
        else if (std::fabs(sum - 1) > kYieldTolerance)
            Warning("the yields of crude " + crude + " in crude unit " + b.tag + " sum to " + Number(sum) + ", not 1",
                    a->table, "", crude);
    }
}

// The qualities of each cut's I rows by crude, in the rows' order (as
// CutQualities lists them), from one pass over each assay's rows.
void ModelGenerator::ListUnitCutQualities(const CrudeTables& t, CrudeUnitBuild& b)
{
    const std::vector<CrudeCut>& cuts = t.cuts;
    const std::size_t n = b.n;
    b.qualitiesOf.assign(n, std::vector<std::vector<std::string>>(cuts.size()));
    for (std::size_t i = 0; i < n; ++i)
        for (const std::string& r : b.unitAssays[i]->rows)
            if (r.size() >= 5 && r[0] == 'I' && b.unitAssays[i]->values.count(r) != 0)
                if (const int k = t.CutIndex(r.substr(4)); k >= 0)
                    b.qualitiesOf[i][static_cast<std::size_t>(k)].push_back(r.substr(1, 3));
    for (std::size_t k = 0; k < cuts.size(); ++k)
        if (const int first = t.CutIndex(cuts[k].name); first >= 0 && static_cast<std::size_t>(first) != k)
            for (std::size_t i = 0; i < n; ++i) // a cut named twice has the first one's qualities
                b.qualitiesOf[i][k] = b.qualitiesOf[i][static_cast<std::size_t>(first)];
}

// The crudes' rows, then the yields, cut by cut, with the pooled cuts'
// qualities; the same into the unit's assay table, and each crude's feed to
// the vacuum tower.
void ModelGenerator::AddCutRows(const CrudeTables& t, CrudeUnitBuild& b)
{
    const std::size_t u = b.u, n = b.n;
    for (std::size_t i = 0; i < n; ++i)
        b.Row("VBAL" + b.unitCrudes[i], "Crude " + b.unitCrudes[i])[i] = 1;
    b.vacuumFeed.assign(n, 0);
    for (std::size_t k = 0; k < t.cuts.size(); ++k)
    {
        const CrudeCut& cut = t.cuts[k];
        const bool vacuum = cut.types[u] == 2 || cut.types[u] == 3 || cut.types[u] == 34;
        for (const bool volume : {true, false})
        {
            const std::string& name = volume ? cut.volumeRow : cut.weightRow;
            const std::vector<std::vector<double>>& yields = volume ? b.volumeYield : b.weightYield;
            bool any = false;
            std::vector<float> z(n, InputTable::kMissing);
            for (std::size_t i = 0; i < n; ++i)
                if (const double y = yields[i][k]; !std::isnan(y))
                {
                    any = true;
                    z[i] = static_cast<float>(y);
                    if (vacuum)
                        b.vacuumFeed[i] += y;
                }
            if (!any)
                continue;
            std::vector<float>& cellsOfRow = b.Row(name, cut.text);
            for (std::size_t i = 0; i < n; ++i)
                if (z[i] != InputTable::kMissing)
                    cellsOfRow[i] = -z[i];
            b.zassRows.push_back(name);
            b.zassTexts.push_back(cut.text);
            b.zassCells.push_back(std::move(z));
        }
        std::vector<std::string> qualities;
        for (std::size_t i = 0; i < n; ++i)
            for (const std::string& q : b.qualitiesOf[i][k])
                if (std::find(qualities.begin(), qualities.end(), q) == qualities.end())
                    qualities.push_back(q);
        if (qualities.empty())
            continue;
        std::vector<double> yields(n);
        for (std::size_t i = 0; i < n; ++i)
            yields[i] = b.YieldOf(i, k);
        for (const std::string& q : qualities)
        {
            const std::string name = "I" + q + cut.name;
            std::vector<float> z(n, InputTable::kMissing);
            bool complete = true;
            for (std::size_t i = 0; i < n; ++i)
            {
                double v = 0;
                const bool has = b.unitAssays[i]->Get(name, v);
                if (has)
                    z[i] = static_cast<float>(v);
                if (yields[i] > 0 && !has)
                    complete = false;
            }
            b.zassRows.push_back(name);
            b.zassTexts.push_back("");
            if (cut.pools[u] > 0)
            {
                if (!complete)
                {
                    for (std::size_t i = 0; i < n; ++i)
                        if (yields[i] > 0 && z[i] == InputTable::kMissing)
                            Error("the pooled cut's quality is given for other crudes of crude unit " + b.tag +
                                      " but not for this one",
                                  b.unitAssays[i]->table, name, b.unitCrudes[i]);
                }
                else
                {
                    std::vector<float>& qualityRow = b.Row(name, "");
                    for (std::size_t i = 0; i < n; ++i)
                        if (yields[i] > 0)
                            qualityRow[i] = z[i];
                }
            }
            b.zassCells.push_back(std::move(z));
        }
    }
}

// The unit's and its vacuum tower's capacity rows, the utilities (the
// assays' own rows, then the towers') and the assays' other submodel rows
// as written.
void ModelGenerator::AddCapacityAndUtilityRows(const CrudeTables& t, CrudeUnitBuild& b)
{
    const InputTable* distl = t.distl;
    const std::size_t u = b.u, n = b.n;
    const std::string& tag = b.tag;
    for (std::size_t i = 0; i < n; ++i)
        b.Row("CCAP" + tag, "Crude unit " + tag)[i] = 1;
    if (t.vacuumTower[u] > 0)
    {
        std::vector<float>& vt =
            b.Row("CCAPVT" + std::to_string(t.vacuumTower[u]), "Vacuum tower " + std::to_string(t.vacuumTower[u]));
        for (std::size_t i = 0; i < n; ++i)
            if (b.vacuumFeed[i] != 0)
                vt[i] = static_cast<float>(b.vacuumFeed[i]);
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        const Assay& a = *b.unitAssays[i];
        for (std::size_t k = 0; k < a.rows.size(); ++k)
            if (StartsWith(a.rows[k], "UBAL") && a.values.count(a.rows[k]) != 0)
                AddTo(b.Row(a.rows[k], a.texts[k])[i], a.Value(a.rows[k]));
    }
    for (const int r : t.atmRows)
        if (distl->Has(r, static_cast<int>(u)))
            for (std::size_t i = 0; i < n; ++i)
                AddTo(b.Row("UBAL" + distl->Row(r).substr(3), distl->Text(r))[i], distl->Value(r, static_cast<int>(u)));
    b.apart = t.towersApart[u] && std::any_of(b.vacuumFeed.begin(), b.vacuumFeed.end(), [](double f) { return f > 0; });
    // A vacuum tower's utility is per unit fed to it: a unit with no vacuum
    // cut (types 2, 3 and 34) feeds it nothing.
    if (std::none_of(b.vacuumFeed.begin(), b.vacuumFeed.end(), [](double f) { return f != 0; }))
        for (const int r : t.vacRows)
            if (distl->Has(r, static_cast<int>(u)) && distl->Value(r, static_cast<int>(u)) != 0)
                Warning(
                    "the crude unit has no vacuum cut (CRDCUTS TYPE 2 or 3): its vacuum tower's utility is not used",
                    "CRDDISTL", distl->Row(r), distl->Column(static_cast<int>(u)));
    for (const int r : t.vacRows)
        if (distl->Has(r, static_cast<int>(u)) && !b.apart)
            for (std::size_t i = 0; i < n; ++i)
                if (b.vacuumFeed[i] != 0)
                    AddTo(b.Row("UBAL" + distl->Row(r).substr(3), distl->Text(r))[i],
                          distl->Value(r, static_cast<int>(u)) * b.vacuumFeed[i]);
    for (std::size_t i = 0; i < n; ++i)
    {
        const Assay& a = *b.unitAssays[i];
        for (std::size_t k = 0; k < a.rows.size(); ++k)
        {
            const std::string& name = a.rows[k];
            if (IsYieldRow(name) || name[0] == 'I' || StartsWith(name, "UBAL") || a.values.count(name) == 0)
                continue;
            AddTo(b.Row(name, a.texts[k])[i], a.Value(name));
        }
    }
}

// The estimated charges weight the crudes in a pool's first estimate.
void ModelGenerator::SetCrudeEstimateWeights(const CrudeTables& t, const CrudeUnitBuild& b)
{
    const InputTable* distl = t.distl;
    const std::size_t u = b.u;
    bool anyEstimate = false;
    for (const int r : t.estimateRows)
        anyEstimate = anyEstimate || distl->Has(r, static_cast<int>(u));
    if (anyEstimate)
        for (std::size_t i = 0; i < b.n; ++i)
        {
            const int r = distl->FindRow("EST" + b.unitCrudes[i]);
            m_makerWeights["S" + b.tag + b.unitCrudes[i]] =
                r >= 0 && distl->Has(r, static_cast<int>(u)) ? distl->Value(r, static_cast<int>(u)) : 0.0;
        }
}

// The vacuum part: per crude that feeds the tower a column that takes the
// crude's vacuum feed (tied to the crude's column by the row E + crude +
// unit) and makes its vacuum cuts, per unit of feed; the tower's capacity
// and utilities go with it. Its columns come after the crudes', the first
// named with "!" as its second character, which marks the vacuum part.
// False when the tower takes more crudes than there are column codes.
bool ModelGenerator::AddVacuumPart(const CrudeTables& t, CrudeUnitBuild& b)
{
    const InputTable* distl = t.distl;
    const std::size_t u = b.u, n = b.n;
    const std::string& tag = b.tag;
    static constexpr char kCodes[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<std::size_t> fed;
    for (std::size_t i = 0; i < n; ++i)
        if (b.vacuumFeed[i] > 0)
            fed.push_back(i);
    if (fed.size() > sizeof kCodes - 1)
    {
        Error("a crude unit reported by its towers takes at most " + std::to_string(sizeof kCodes - 1) +
                  " crudes into its vacuum tower",
              "CRDDISTL", "", tag);
        return false;
    }
    b.width = n + fed.size();
    for (std::vector<float>& c : b.cells)
        c.resize(b.width, InputTable::kMissing);
    auto vacuumCut = [&](const std::string& name)
    {
        const int k = t.CutIndex(name);
        return k >= 0 && (t.cuts[static_cast<std::size_t>(k)].types[u] == 2 ||
                          t.cuts[static_cast<std::size_t>(k)].types[u] == 3 ||
                          t.cuts[static_cast<std::size_t>(k)].types[u] == 34);
    };
    for (std::size_t r = 0; r < b.rows.size(); ++r)
    {
        const std::string& name = b.rows[r];
        const bool quality = name.size() >= 5 && name[0] == 'I' && vacuumCut(name.substr(4));
        if (!quality && !(IsYieldRow(name) && vacuumCut(name.substr(4))) && !StartsWith(name, "CCAPVT"))
            continue;
        for (std::size_t v = 0; v < fed.size(); ++v)
        {
            float& from = b.cells[r][fed[v]];
            if (from == InputTable::kMissing)
                continue;
            b.cells[r][n + v] = quality ? from : static_cast<float>(static_cast<double>(from) / b.vacuumFeed[fed[v]]);
            from = InputTable::kMissing;
        }
    }
    for (const int r : t.vacRows)
        if (distl->Has(r, static_cast<int>(u)))
            for (std::size_t v = 0; v < fed.size(); ++v)
                AddTo(b.Row("UBAL" + distl->Row(r).substr(3), distl->Text(r))[n + v],
                      distl->Value(r, static_cast<int>(u)));
    for (std::size_t v = 0; v < fed.size(); ++v)
    {
        const std::size_t i = fed[v];
        std::vector<float>& tie = b.Row("E" + b.unitCrudes[i] + tag, "Vacuum feed of " + b.unitCrudes[i]);
        tie[i] = static_cast<float>(b.vacuumFeed[i]);
        tie[n + v] = -1;
        b.columns.push_back(std::string("V!") + kCodes[v]);
        // The same weight in a pool's first estimate as the crude's
        // column had for the cuts it made.
        const auto w = m_makerWeights.find("S" + tag + b.unitCrudes[i]);
        m_makerWeights["S" + tag + b.columns.back()] = (w != m_makerWeights.end() ? w->second : 1.0) * b.vacuumFeed[i];
    }
    return true;
}

// The unit's tables as the generation takes them, with the mixes among its
// crudes, and its listing.
void ModelGenerator::StoreCrudeUnit(const CrudeTables& t, CrudeUnitBuild& b)
{
    std::vector<float> values;
    values.reserve(b.rows.size() * b.width);
    for (const auto& r : b.cells)
        values.insert(values.end(), r.begin(), r.end());
    PreparedCrudeUnit prepared;
    prepared.submodel = InputTable("S" + b.tag, b.rows, b.columns, b.texts, std::move(values));
    std::vector<float> zassValues;
    for (const auto& r : b.zassCells)
        zassValues.insert(zassValues.end(), r.begin(), r.end());
    prepared.assay = InputTable("ZASS" + b.tag, b.zassRows, b.unitCrudes, b.zassTexts, std::move(zassValues));
    for (const CrudeMix& mix : t.mixes)
        if (std::find(b.unitCrudes.begin(), b.unitCrudes.end(), mix.name) != b.unitCrudes.end())
            prepared.mixes.push_back({mix.name, mix.table, mix.shares});
    m_crudeUnits.push_back(std::move(prepared));
    m_model->crudeUnits.push_back({b.tag, "S" + b.tag, b.unitCrudes});
}

// The report units of CRDDISTL's REPORT rows.
void ModelGenerator::ListCrudeReports(const CrudeTables& t)
{
    const InputTable* distl = t.distl;
    for (int r = 0; r < distl->RowCount(); ++r)
        if (StartsWith(distl->Row(r), "REPORT"))
        {
            GeneratedModel::CrudeReportListing report{distl->Row(r), distl->Text(r), {}};
            for (std::size_t u = 0; u < t.unitCount; ++u)
                if (distl->Has(r, static_cast<int>(u)) && distl->Value(r, static_cast<int>(u)) != 0)
                    report.units.push_back(t.units[u]);
            m_model->crudeReports.push_back(std::move(report));
        }
}

bool ModelGenerator::GenerateCrudeUnit(const std::string& unit)
{
    for (PreparedCrudeUnit& prepared : m_crudeUnits)
    {
        if (prepared.submodel.Name() != unit || prepared.generated)
            continue;
        prepared.generated = true;
        Pump();
        const InputTable* submodel = AddTable(std::move(prepared.submodel));
        if (!prepared.assay.Name().empty()) // a unit in shortcut form has no fixed assay
            AddTable(std::move(prepared.assay));
        // A mix is made from its components once, by the column FBLN + mix.
        LpMatrix& m = m_model->matrix;
        for (const PreparedCrudeUnit::Mix& mix : prepared.mixes)
            if (m.FindColumn("FBLN" + mix.name) < 0)
            {
                m.SetOrigin(mix.table, mix.name, "");
                const int col = m.AddColumn("FBLN" + mix.name);
                for (const auto& [component, share] : mix.shares)
                    m.Set(col, StreamBalance(component), share);
                m.Set(col, StreamBalance(mix.name), -1.0);
            }
        m_model->units.push_back(unit);
        GenerateSubmodel(unit, *submodel);
        // A unit in shortcut form: the cut streams' first yields, which the
        // crude model's terms take over in the nonlinear solve.
        for (const PreparedCrudeUnit::ShortcutYield& y : prepared.shortcutYields)
        {
            m.SetOrigin(unit, y.row, "");
            const int row = m.AddRow(y.row, 'E');
            const int cut = m.FindColumn(y.cut);
            if (cut >= 0)
                m.Set(cut, row, 1.0);
            for (const auto& [feed, yield] : y.feeds)
                if (const int col = m.FindColumn(feed); col >= 0 && yield != 0)
                    m.Set(col, row, -yield);
        }
        return true;
    }
    return false;
}

void ModelGenerator::GenerateRemainingCrudeUnits()
{
    for (std::size_t k = 0; k < m_crudeUnits.size(); ++k)
        if (!m_crudeUnits[k].generated)
            GenerateCrudeUnit(m_crudeUnits[k].submodel.Name());
}

} // namespace qengine
