#include "lib/engine/ModelGenerator.h"
#include "lib/engine/TableColumns.h"

#include "formats/engine/EngineResult.h"
#include "formats/ModelType.h"
#include "formats/engine/EngineContract.h"
#include "lib/engine/GenerationKeeper.h"
#include "lib/engine/GlobalGenerator.h"
#include "lib/engine/PeriodicGenerator.h"
#include "lib/engine/TableCacheOutput.h"

#include <array>
#include <algorithm>
#include <utility>
#include <cmath>
#include <sstream>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace qengine
{
namespace
{

bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool IsEmissionRow(const std::string& row)
{
    static const char* const kRows[] = {"XVOC", "XTOX", "XNOX", "XEXB", "XEXT", "XCNX", "XTHC", "XPOT"};
    for (const char* r : kRows)
        if (row == r)
            return true;
    return false;
}

constexpr const char* kComponentTable = "BLNPROP"; // the planner's table of the component qualities
constexpr const char* kNoComponentQuality = "a component has no value of the specified quality";
constexpr const char* kNoComponentGravity = "a component of a weight-blended quality has no specific gravity";
constexpr std::size_t kMaxMatrixName = 8;

} // namespace

void ModelGenerator::Error(const std::string& text, const std::string& table, const std::string& row,
                           const std::string& column)
{
    m_issues->push_back({true, text, table, row, column});
}

void ModelGenerator::Warning(const std::string& text, const std::string& table, const std::string& row,
                             const std::string& column)
{
    m_issues->push_back({false, text, table, row, column});
}

bool ModelGenerator::ErrorNamesTable(const std::string& table) const
{
    return std::any_of(m_issues->begin(), m_issues->end(),
                       [&](const EngineIssue& issue) { return issue.error && issue.table == table; });
}

void ModelGenerator::Pump()
{
    if (m_host.StopRequested())
        throw Stopped{};
}

const InputTable* ModelGenerator::Read(const std::string& name, bool pseudo)
{
    if (m_crudeReads != nullptr)
    {
        // Noted for the preparation of the crude units, read as always.
        std::vector<KeptCrudeUnits::Read>* reads = std::exchange(m_crudeReads, nullptr);
        const InputTable* t = Read(name, pseudo);
        reads->push_back({name, pseudo, t});
        m_crudeReads = reads;
        return t;
    }
    if (!pseudo && m_listed.count(name) == 0)
        return nullptr;
    if (const auto done = m_tableIndex.find(name); done != m_tableIndex.end())
        return done->second;
    if (m_periodic != nullptr)
    {
        // The period's view is the periodic generation's: borrowed, not copied.
        const InputTable* view = m_periodic->PeriodTable(name, pseudo, m_period);
        if (view != nullptr)
        {
            m_tableIndex.emplace(name, view);
            m_model->sharedTables.push_back(view);
        }
        return view;
    }
    // A table that could not be read is asked for once: its error is
    // reported once, and its sources are not read again.
    if (m_unreadable.count(name) != 0)
        return nullptr;
    Pump();
    InputTable table;
    const int code = GenerationKeeper::ReadAnswer(m_host, *m_model, name, table, *m_issues);
    if (code != 0)
    {
        if (code == 10)
            m_model->absentTables.emplace_back(name, m_model->tables.size());
        else
            m_readFailed.insert(name);
        m_unreadable.insert(name);
        return nullptr;
    }
    NameLongMaterialTags(table, nullptr, *m_issues);
    return AddTable(std::move(table));
}

bool ModelGenerator::ReadFailed(const std::string& name) const
{
    return m_periodic != nullptr ? m_periodic->ReadFailed(name) : m_readFailed.count(name) != 0;
}

const InputTable* ModelGenerator::AddTable(InputTable&& table)
{
    m_model->tables.push_back(std::move(table));
    const InputTable* added = &m_model->tables.back();
    m_tablePosition.emplace(added, m_model->tables.size() - 1);
    m_tableIndex.emplace(added->Name(), added); // the first of a name is the one found
    return added;
}

double ModelGenerator::Setting(const std::string& name, double fallback) const
{
    if (m_setup == nullptr || m_setup->ColumnCount() == 0)
        return fallback;
    const int r = m_setup->FindRow(name);
    return m_setup->Has(r, 0) ? m_setup->Value(r, 0) : fallback;
}

int ModelGenerator::Generate(GeneratedModel& model, std::vector<EngineIssue>& issues)
{
    if (m_periodic == nullptr &&
        (m_host.ModelType() == MODELTYPE_PERIODIC || m_host.ModelType() == kEngineModelTypePeriodicScheduling))
        return PeriodicGenerator(m_host, m_state).Generate(model, issues);
    if (m_host.ModelType() == MODELTYPE_GLOBAL || m_host.ModelType() == MODELTYPE_GLOBAL_PERIODIC)
        return GlobalGenerator(m_host, m_state).Generate(model, issues);
    m_model = &model;
    m_issues = &issues;
    model.directCells.clear();
    m_directCells = m_periodic == nullptr && m_host.ModelType() == MODELTYPE_STANDARD && !m_host.IsPlant();
    for (const InputTable& t : model.tables)
    {
        m_tablePosition.emplace(&t, m_tablePosition.size());
        m_tableIndex.emplace(t.Name(), &t);
    }
    try
    {
        Pump();
        model.listedTables =
            m_periodic != nullptr ? m_periodic->TableList() : GenerationKeeper::TableList(m_host, model);
        for (const std::string& name : model.listedTables)
            m_listed.insert(name);
        ReadSettings();
        ReadProductGroups();
        ReadStreamBases();
        ReadPropertyFormulas();
        GeneratePurchasesAndSales("BUY", "PURC", "VBAL", true);
        GeneratePurchasesAndSales("SELL", "SELL", "VBAL", false);
        GeneratePurchasesAndSales("UTILBUY", "PURC", "UBAL", true);
        GeneratePurchasesAndSales("UTILSEL", "SELL", "UBAL", false);
        GenerateGroupTransactions("BUY", true);
        GenerateGroupTransactions("SELL", false);
        GenerateCapacities();
        PrepareCrudeUnits();
        GenerateSubmodels();
        GenerateRemainingCrudeUnits();
        GenerateUserPools();
        GenerateVirtualPools();
        GenerateBlends();
        GenerateProcessLimits();
        GenerateBlenderCapacities();
        GenerateBlendTargets();
        GenerateRowsTable();
        GenerateBoundsTable();
        GenerateRatios();
        GenerateBlendMip();
        GenerateMipTable();
        ApplyVirtualPoolExclusions();
        GenerateRecursion();
        CacheNonlinearTables();
        CacheResultTables();
        ReportUnbuiltTables();
        CheckGroupMembers();
        CheckBalances();
        CheckNameLengths();
        CheckUnknownColumns();
        CheckUnreadBonuses();
        CheckRowsColumns();
        CheckUnusedSettings(m_setup, Read("RECURSE", true), *m_issues); // RECURSE read by GenerateRecursion
        CheckSettingRanges(m_setup, Read("RECURSE", true), *m_issues);
        SettleDirectCells();
    }
    catch (const Stopped&)
    {
        return ENGINE_STOPPED;
    }
    return GenerationResult(issues);
}

void ModelGenerator::CheckRowsColumns()
{
    // Over the matrix of the model's tables a column that ROWS adds with no
    // gain in the objective and no bound of BOUNDS or MIP (a misspelt name,
    // a vector no table makes) is free to move the plan: it is named.
    // After an error a column another table would have made may be missing:
    // the error is what to mend.
    if (!m_model->standardModel ||
        std::any_of(m_issues->begin(), m_issues->end(), [](const EngineIssue& i) { return i.error; }))
        return;
    const LpMatrix& m = m_model->matrix;
    for (const int col : m_rowsColumns)
    {
        const LpColumn& c = m.Column(col);
        const double* gain = m.Find(col, 0);
        if (c.kind == 'C' && c.lower == 0 && c.upper >= kInfinity && (gain == nullptr || *gain == 0))
            Warning("the column is not in the matrix: table ROWS adds it as a new column of no cost and no bound",
                    "ROWS", "", c.name);
    }
}

void ModelGenerator::CheckUnknownColumns()
{
    // A periodic model's tables are checked once, over its periods' views
    // (PeriodicGenerator::CheckUnknownColumns).
    if (m_periodic != nullptr)
        return;
    for (const InputTable& t : m_model->tables)
        CheckKeywordColumns(
            t, "", [&](int c) { return t.ColumnAsked(c); }, *m_issues);
    // A start estimate's column is a quality: one that no pool recurses and
    // no component has (a misspelt name) starts nothing.
    std::set<std::string> qualities = {"SPG"};
    for (const Pool& pool : m_model->recursion.pools)
        for (const PoolQuality& q : pool.qualities)
            qualities.insert(q.quality);
    if (const auto blnall = m_tableIndex.find("BLNALL"); blnall != m_tableIndex.end() && blnall->second != nullptr)
        qualities.insert(blnall->second->Columns().begin(), blnall->second->Columns().end());
    for (const InputTable& t : m_model->tables)
        if (t.Name().compare(0, 6, "PGUESS") == 0 && t.Name().size() <= 7)
            for (const std::string& column : t.Columns())
                if (!column.empty() && qualities.count(column) == 0)
                    Warning("the column names no quality of the model (of BLNPROP or a pool's): its estimates are not "
                            "read",
                            t.Name(), "", column);
}

bool ModelGenerator::BonusRead(const std::string& key)
{
    if (m_bonuses.count(key) == 0)
        return false;
    m_bonusesRead.insert(key);
    return true;
}

void ModelGenerator::CheckUnreadBonuses()
{
    // A bonus adds to a component's quality in a blend's specification
    // rows: one of a quality the blend has no specification of, or of no
    // quality at all, adds nothing.
    if (m_bonuses.empty())
        return;
    std::set<std::string> qualities;
    if (const auto blnall = m_tableIndex.find("BLNALL"); blnall != m_tableIndex.end() && blnall->second != nullptr)
        qualities.insert(blnall->second->Columns().begin(), blnall->second->Columns().end());
    for (const auto& [key, value] : m_bonuses)
    {
        if (m_bonusesRead.count(key) != 0)
            continue;
        const std::string quality = key.substr(6);
        Warning(qualities.count(quality) == 0
                    ? "the column names no quality of the model (of BLNPROP): the bonus is not read"
                    : "the blend has no specification of the quality: the bonus is not read",
                "PBONUS", key.substr(0, 6), quality);
    }
}

void ModelGenerator::ReadSettings()
{
    m_setup = Read("SETUP", true);
    m_fixBalances = Setting("FIXBAL", 0) != 0;
    m_vtw = Setting("VTW", 1);
    m_model->vtwSetting = m_vtw;
    m_model->volumeBasis = Setting("VOLBASIS", 0) != 0;
}

int ModelGenerator::Balance(const std::string& prefix, const std::string& stream)
{
    LpMatrix& m = m_model->matrix;
    const std::string name = prefix + stream;
    int r = m.FindRow(name);
    if (r < 0)
    {
        r = m.AddRow(name, m_fixBalances ? 'E' : 'L');
        (prefix == "UBAL" ? m_model->utilities : m_model->streams).push_back(stream);
    }
    return r;
}

bool ModelGenerator::RowOnWeight(const InputTable& t, int row, int volColumn, int wgtColumn) const
{
    bool weight = !m_model->volumeBasis;
    if (t.Has(row, volColumn))
        weight = false;
    if (t.Has(row, wgtColumn))
        weight = true;
    return weight;
}

void ModelGenerator::ReadStreamBases()
{
    // 1: on weight, 0: on volume, -1: the stream's rows disagree (the order
    // does not matter: the streams found go into a set).
    std::unordered_map<std::string, int> basis;
    for (const char* name : {"BUY", "SELL"})
    {
        const InputTable* t = Read(name, false);
        if (t == nullptr)
            continue;
        basis.reserve(basis.size() + static_cast<std::size_t>(t->RowCount()));
        const int vol = t->FindColumn("VOL"), wgt = t->FindColumn("WGT");
        for (int r = 0; r < t->RowCount(); ++r)
        {
            if (IsGroupRow(t->Row(r)))
                continue;
            const int b = RowOnWeight(*t, r, vol, wgt) ? 1 : 0;
            const auto [it, added] = basis.emplace(t->Row(r), b);
            if (!added && it->second != b)
                it->second = -1;
        }
    }
    for (const auto& [stream, b] : basis)
        if ((b == 1 && m_model->volumeBasis) || (b == 0 && !m_model->volumeBasis))
            m_model->otherBasisStreams.insert(stream);
}

double ModelGenerator::StreamFactor(const std::string& stream)
{
    if (const auto it = m_model->vtw.find(stream); it != m_model->vtw.end())
        return it->second;
    const InputTable* blnall = Read("BLNALL", true);
    double spg = 0;
    if (m_vtw <= 0)
    {
        if (m_defaultFactorStreams.insert("").second)
            Error("the volume-to-weight factor must be above 0", "SETUP", "VTW");
        return 1.0;
    }
    if (blnall != nullptr && blnall->Get(stream, "SPG", spg) && spg > 0)
        return spg * m_vtw;
    m_defaultFactorStreams.insert(stream);
    return m_vtw;
}

double ModelGenerator::BasisFactor(const std::string& stream, bool entryOnWeight, const std::string& table,
                                   const std::string& row, const std::string& column)
{
    const bool streamOnWeight = m_model->WeightBalanced(stream);
    if (entryOnWeight == streamOnWeight)
        return 1.0;
    const double f = NotedFactor(stream, table, row, column);
    return entryOnWeight ? 1.0 / f : f;
}

double ModelGenerator::NotedFactor(const std::string& stream, const std::string& table, const std::string& row,
                                   const std::string& column)
{
    m_conversions.push_back({stream, table, row, column});
    return StreamFactor(stream);
}

std::string ModelGenerator::BalanceName(const std::string& stream) const
{
    return (m_model->WeightBalanced(stream) ? "WBAL" : "VBAL") + stream;
}

int ModelGenerator::StreamBalance(const std::string& stream)
{
    return Balance(m_model->WeightBalanced(stream) ? "WBAL" : "VBAL", stream);
}

int ModelGenerator::ObjectiveRowOf(const std::string& name) const
{
    return name == "OBJFN" || name == "OBJFN00" ? 0 : -1;
}

void ModelGenerator::GeneratePurchasesAndSales(const char* tableName, const char* columnPrefix,
                                               const char* balancePrefix, bool purchase)
{
    const InputTable* t = Read(tableName, false);
    if (t == nullptr)
        return;
    m_model->standardModel = true;
    LpMatrix& m = m_model->matrix;
    const int price = t->FindColumn(purchase ? "COST" : "PRICE");
    const int vol = t->FindColumn("VOL"), wgt = t->FindColumn("WGT");
    const bool utility = std::string(balancePrefix) == "UBAL";
    const std::array<int, 3> boundColumns = {t->FindColumn("MIN"), t->FindColumn("MAX"), t->FindColumn("FIX")};
    const int priority = t->FindColumn("PRIORITY");
    std::string name;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& s = t->Row(r);
        if (!utility && IsGroupRow(s))
            continue; // the group's own column, made by GenerateGroupTransactions
        m.SetOrigin(tableName, s, purchase ? "COST" : "PRICE");
        name.assign(columnPrefix).append(s);
        const int col = m.AddColumn(name);
        m.Set(col, 0, TradePrice(*t, r, price, purchase));
        NoteDirectCell(*t, r, price, {DirectCell::Use::Price, col, -1, purchase});
        // The column counts in the row's own unit (its cost, price and
        // bounds too); the balance takes it on the stream's basis. A
        // utility's balance has the one unit of the utility: a VOL or WGT
        // cell only says how the results report it.
        const bool onWeight = !utility && RowOnWeight(*t, r, vol, wgt);
        const double f = utility ? 1.0 : BasisFactor(s, onWeight, tableName, s, "");
        const int balance = utility ? Balance(balancePrefix, s) : StreamBalance(s);
        m.Set(col, balance, purchase ? -f : f);
        if (f != 1.0)
            NoteConvertedEntry(balance, col, purchase ? -1.0 : 1.0, s, onWeight, false, {tableName, s, ""});
        if (!ApplyTradeBounds(*t, r, m.Column(col)))
            Error(purchase ? "the purchase's minimum lies above its maximum"
                           : "the sale's minimum lies above its maximum",
                  tableName, s, "MIN");
        for (const int c : boundColumns)
            NoteDirectCell(*t, r, c, {DirectCell::Use::TradeBounds, col, -1, purchase});
        NoteTableLimits(*t, r, boundColumns, false, name);
        ApplyPriorityCell(*t, r, priority, col);
        (purchase ? m_model->purchases : m_model->sales).push_back(name);
    }
}

void ModelGenerator::NoteTableLimits(const InputTable& t, int r, const std::array<int, 3>& minMaxFix, bool row,
                                     const std::string& name)
{
    static const char* const kKinds[] = {"MIN", "MAX", "FIX"};
    for (std::size_t k = 0; k < minMaxFix.size(); ++k)
        if (t.Has(r, minMaxFix[k]))
            m_model->tableLimits.push_back(
                {row, name, kKinds[k], t.Name(), t.Row(r), kKinds[k], t.Value(r, minMaxFix[k])});
    // A FIX cell is a decision, not a limit the optimum can be held by.
    if (!t.Has(r, minMaxFix[2]))
        for (const bool upper : {false, true})
            if (t.Has(r, minMaxFix[upper ? 1 : 0]))
                m_model->minMaxLimits.push_back({name, row, upper});
}

void ModelGenerator::GenerateCapacities()
{
    const InputTable* t = Read("CAPS", false);
    if (t == nullptr)
        return;
    m_model->standardModel = true;
    LpMatrix& m = m_model->matrix;
    const int cMin = t->FindColumn("MIN"), cMax = t->FindColumn("MAX"), cFix = t->FindColumn("FIX"),
              cPenalty = t->FindColumn("PENALTY");
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& name = t->Row(r);
        if (name.size() != 4 || name[0] != 'C')
        {
            Error("a capacity row is named C and a three-character unit code", "CAPS", name);
            continue;
        }
        Capacity cap;
        cap.unit = name.substr(1);
        cap.row = "CCAP" + cap.unit;
        const bool hasMin = t->Has(r, cMin), hasMax = t->Has(r, cMax), hasFix = t->Has(r, cFix);
        m.SetOrigin("CAPS", name, "");
        const int row = m.AddRow(cap.row, 'N');
        if (!ApplyCapacityLimits(*t, r, m.Row(row), cap))
            Error("the capacity's minimum lies above its maximum", "CAPS", name, "MIN");
        else
            for (const int c : {cMin, cMax, cFix})
                NoteDirectCell(*t, r, c,
                               {DirectCell::Use::CapacityLimits, row, static_cast<int>(m_model->capacities.size())});
        NoteTableLimits(*t, r, {cMin, cMax, cFix}, true, cap.row);
        m_model->capacities.push_back(cap);
        // A PENALTY cell lets the limits be broken at that cost a unit: uCAP
        // (+1) makes up a shortfall below the minimum, dCAP (-1) takes use
        // above the maximum.
        if (t->Has(r, cPenalty) && t->Value(r, cPenalty) > 0 && (hasFix || hasMax || hasMin))
        {
            const double penalty = t->Value(r, cPenalty);
            m.SetOrigin("CAPS", name, "PENALTY");
            for (const char* side : {"u", "d"})
            {
                const int col = m.AddColumn(side + std::string("CAP") + cap.unit);
                m.Set(col, row, side[0] == 'u' ? 1.0 : -1.0);
                AddPenaltyEntry(col, penalty);
            }
        }
    }
}

void ModelGenerator::GenerateSubmodels()
{
    const InputTable* submods = Read("SUBMODS", false);
    if (submods == nullptr)
    {
        m_submodelsIncomplete = ReadFailed("SUBMODS");
        return;
    }
    m_model->standardModel = true;
    for (int r = 0; r < submods->RowCount(); ++r)
    {
        const std::string unit = submods->Row(r);
        if (unit == "SELL")
        {
            Error("SELL cannot be a submodel: it is the sales table", "SUBMODS", unit);
            continue;
        }
        if (unit.size() < 2 || unit[0] != 'S')
        {
            Error("a submodel is named S and its code", "SUBMODS", unit);
            continue;
        }
        if (unit == "Szzz")
        {
            Warning("the submodel name Szzz is reserved; the row is skipped", "SUBMODS", unit);
            continue;
        }
        if (m_listed.count(unit) == 0 && m_crudeUnitNames.count(unit) != 0)
        {
            GenerateCrudeUnit(unit); // not prepared when its tables have errors
            continue;
        }
        if (m_listed.count(unit) == 0)
        {
            Error("the submodel's table is missing from the model", "SUBMODS", unit);
            continue;
        }
        const InputTable* t = Read(unit, false);
        if (t == nullptr)
        {
            m_submodelsIncomplete = m_submodelsIncomplete || ReadFailed(unit);
            continue;
        }
        m_model->units.push_back(unit);
        GenerateSubmodel(unit, *t);
    }
}

void ModelGenerator::GenerateSubmodel(const std::string& unit, const InputTable& t)
{
    LpMatrix& m = m_model->matrix;
    std::vector<int> columnOf(static_cast<std::size_t>(t.ColumnCount()), -1);
    for (int c = 0; c < t.ColumnCount(); ++c)
    {
        const std::string& vector = t.Column(c);
        if (vector.size() >= 1 && vector.size() <= 3)
        {
            m.SetOrigin(unit, "", vector);
            columnOf[static_cast<std::size_t>(c)] = m.AddColumn(unit + vector);
            continue;
        }
        for (int r = 0; r < t.RowCount(); ++r)
            if (t.Has(r, c))
            {
                Error("a submodel column needs a vector code of one to three characters", unit, t.Row(r), vector);
                break;
            }
    }
    // Streams with both a VBAL and a WBAL row in the table.
    std::set<std::string> volumeRows, bothRows;
    std::vector<int> qualityRows; // I + quality + stream, after the balances
    for (int r = 0; r < t.RowCount(); ++r)
        if (StartsWith(t.Row(r), "VBAL"))
            volumeRows.insert(t.Row(r).substr(4));
    for (int r = 0; r < t.RowCount(); ++r)
        if (StartsWith(t.Row(r), "WBAL") && volumeRows.count(t.Row(r).substr(4)) != 0)
            bothRows.insert(t.Row(r).substr(4));
    for (int r = 0; r < t.RowCount(); ++r)
    {
        const std::string& name = t.Row(r);
        if (name == "TEXT")
            continue;
        m.SetOrigin(unit, name, "");
        const bool bound = name == "FIX" || name == "FREE" || name == "MIN" || name == "MAX";
        int row = -1;
        double factor = 1.0; // a balance entry given on the other basis than the stream's
        bool summed = false;
        if (bound)
            ;
        else if (name[0] == 'Z')
        {
            // A process limit row: ZLIM + limit code, or Z + quality + code.
            if (name.size() != 7)
            {
                Error("a process limit row is ZLIM and a limit code, or Z, a quality and a limit code "
                      "(7 characters)",
                      unit, name);
                continue;
            }
            for (int c = 0; c < t.ColumnCount(); ++c)
            {
                const int col = columnOf[static_cast<std::size_t>(c)];
                if (col < 0 || !t.Has(r, c))
                    continue;
                m_limitTerms.push_back({name, col, t.Value(r, c), t.Column(c), {unit, name, t.Column(c)}});
            }
            continue;
        }
        else if (ObjectiveRowOf(name) == 0)
            row = 0;
        else if (StartsWith(name, "UBAL"))
            row = Balance("UBAL", name.substr(4));
        else if (StartsWith(name, "VBAL") || StartsWith(name, "WBAL"))
        {
            const std::string stream = name.substr(4);
            row = StreamBalance(stream);
            factor = BasisFactor(stream, name[0] == 'W', unit, name, "");
            summed = bothRows.count(stream) != 0;
        }
        else if (StartsWith(name, "CCAP"))
        {
            row = m.FindRow(name);
            if (row < 0)
            {
                row = m.AddRow(name, 'N');
                m_model->capacities.push_back({name.substr(4), name, -kInfinity, kInfinity});
            }
        }
        else if (name[0] == 'I')
        {
            if (name.size() != 7)
                Error("a quality row is I, a quality and a stream (7 characters)", unit, name);
            else
                qualityRows.push_back(r);
            continue;
        }
        else if (name[0] == 'R')
        {
            // RBAL/RVBL + pool, a pool's balance; RWBL + pool, its balance by
            // weight (an equality of plain coefficients, no pool of its own);
            // R + quality + pool, a recursed quality.
            if (name.size() != 7)
            {
                Error("a recursion row is RBAL, RVBL or RWBL and a pool, or R, a quality and a pool (7 characters)",
                      unit, name);
                continue;
            }
            // The vectors of a weight-basis model run in tons: a pool of
            // them (RBAL) is kept by weight and averages its rows by weight,
            // while the gravity is a volume average. Such a pool recurses its
            // specific volume, which UPOOL's RSPG asks for. A pool balanced
            // by volume (RVBL) averages by volume and may recurse its gravity.
            if (const std::string pool = name.substr(4); name.compare(1, 3, "SPG") == 0 && !m_model->volumeBasis &&
                                                         m.FindRow("RVBL" + pool) < 0 && t.FindRow("RVBL" + pool) < 0)
            {
                int first = 0;
                while (first < t.ColumnCount() && !t.Has(r, first))
                    ++first;
                Error("a pool kept by weight recurses its specific volume, not its gravity (a volume average): ask "
                      "for the pool's gravity in UPOOL (row RSPG), which recurses its specific volume",
                      unit, name, first < t.ColumnCount() ? t.Column(first) : "");
                continue;
            }
            row = m.FindRow(name);
            if (row < 0)
                row = m.AddRow(name, 'E');
        }
        else if (name[0] == 'E' || name[0] == 'L' || name[0] == 'G')
        {
            row = m.FindRow(name);
            if (row < 0)
                row = m.AddRow(name, name[0]);
        }
        else if (name[0] == 'P')
        {
            if (name.size() < 7 || name.size() > 8)
            {
                Error("a report row has 7 or 8 characters", unit, name);
                continue;
            }
            row = m.AddRow(name, 'N');
        }
        else if (name[0] == 'N' || name[0] == 'X' || StartsWith(name, "DR") || StartsWith(name, "DU"))
        {
            // Specification rows (N, X) and DR and DU rows in a submodel are
            // kinds of row this engine leaves out on purpose.
            Error(std::string("this engine does not generate the row's kind: a submodel's ") +
                      (name[0] == 'D' ? "DR and DU" : "N and X") + " rows are refused",
                  unit, name);
            continue;
        }
        else
        {
            Error("unknown kind of submodel row", unit, name);
            continue;
        }
        for (int c = 0; c < t.ColumnCount(); ++c)
        {
            const int col = columnOf[static_cast<std::size_t>(c)];
            if (col < 0 || !t.Has(r, c))
                continue;
            if (bound)
                ApplyBoundCell(m.Column(col), name, t.Value(r, c));
            else
            {
                // A vector with both a VBAL and a WBAL entry of one stream
                // puts both into the stream's balance.
                if (summed)
                    m.Add(col, row, t.Value(r, c) * factor);
                else
                    m.Set(col, row, t.Value(r, c) * factor);
                if (factor != 1.0)
                    NoteConvertedEntry(row, col, t.Value(r, c), name.substr(4), name[0] == 'W', summed,
                                       {unit, name, t.Column(c)});
                NotePlaceholder(row, col, t.Value(r, c), t.Column(c), unit, name, t.Column(c));
            }
        }
    }
    for (const int r : qualityRows)
        GenerateQualityRow(unit, t, r, columnOf);
}

std::vector<int> ModelGenerator::AddPoolColumns(const std::string& table, const std::string& pool,
                                                const std::vector<std::string>& members,
                                                std::vector<std::string>& qualities)
{
    // The columns a pool submodel of the pool's code would hold: S + pool +
    // member feeding the pool (+1 in the member's balance, -1 in the pool's
    // balance and in RBAL + pool, minus the member's quality in each R row),
    // S + pool + pool drawing from it (+1 in RBAL + pool, the pool's estimate
    // in each R row).
    // A pool kept by weight (its stream and every member balanced by weight)
    // averages its qualities by weight: those blended by weight. A pool kept
    // by volume averages its qualities by volume; one blended by weight is
    // recursed as its product with the gravity, beside the gravity itself
    // (both volume averages).
    LpMatrix& m = m_model->matrix;
    const bool onWeight = m_model->WeightBalanced(pool);
    // A member balanced on the other basis feeds the pool at its own fixed
    // factor, VTW x its BLNALL SPG: a unit of it brings that many (or
    // 1 / that many) units of the pool's basis. A member that is a pool has
    // a factor that follows its own feeds. Into a pool of UPOOL or VPOOL:
    // - a pool kept by volume feeding a pool kept by weight brings VTW x its
    //   SPG estimate tons a barrel, an entry converted by its factor in the
    //   pool's balance rows, and in each quality row VTW x its own estimate
    //   of the quality on its basis: a quality blended by weight as its
    //   product with the gravity (VTW x q x SPG, the weight it brings x its
    //   quality), one blended by volume that the pool recurses with the
    //   specific volume as itself (VTW x SPG x v / SPG). Its specific volume
    //   brings VTW a barrel.
    // - a pool kept by weight feeding a pool kept by volume brings its
    //   specific volume estimate / VTW barrels a ton (the member recurses
    //   it), and in each quality row its own estimate / VTW: a quality
    //   blended by volume as its product with the specific volume (the
    //   barrels it brings x its quality), one blended by weight that the
    //   pool recurses with the gravity as itself. Its gravity brings 1 / VTW
    //   a ton.
    const InputTable* blnall = Read("BLNALL", true);
    std::vector<double> amounts;
    std::vector<char> otherPool; // the member is a pool on the other basis
    for (const std::string& s : members)
    {
        otherPool.push_back(0);
        if (m_model->WeightBalanced(s) == onWeight)
        {
            amounts.push_back(1.0);
            continue;
        }
        double spg = 0;
        if (PoolToCome(s) && m_vtw > 0)
        {
            otherPool.back() = 1;
            const double start = PoolStartGravity(s);
            const double g = start > 0 ? start : 1.0;
            amounts.push_back(onWeight ? m_vtw * g : 1 / (m_vtw * g));
            continue;
        }
        if (blnall == nullptr || !blnall->Get(s, "SPG", spg) || spg <= 0 || m_vtw <= 0)
        {
            Error(std::string("the member is balanced by ") + (onWeight ? "volume" : "weight") + ", the pool by " +
                      (onWeight ? "weight" : "volume") + ": a member on the other basis needs a specific gravity " +
                      "of its own (BLNALL SPG) and a conversion factor VTW",
                  table, s, pool);
            return {};
        }
        amounts.push_back(onWeight ? m_vtw * spg : 1 / (m_vtw * spg));
    }
    // A quality blended on the other basis than the pool's is recursed as
    // its product with the conversion, both averages on the pool's basis:
    // in a pool kept by volume a quality blended by weight x the gravity
    // (beside SPG), in a pool kept by weight a quality blended by volume x
    // the specific volume (beside SPv), the code the quality's in lower
    // case.
    bool converted = false;
    {
        for (std::string& q : qualities)
            if (q != "SPG" && IsWeightQuality(q) != onWeight)
            {
                if (std::string base; IsGravityWeightedCode(q, base) || GravityWeightedCode(q) == q)
                {
                    Error("a quality blended by weight needs a letter in its code to be recursed in a pool kept by "
                          "volume",
                          table, "R" + q, pool);
                    return {};
                }
                q = GravityWeightedCode(q);
                converted = true;
            }
        if (converted && !onWeight && std::find(qualities.begin(), qualities.end(), "SPG") == qualities.end())
            qualities.push_back("SPG");
        if (onWeight && std::find(qualities.begin(), qualities.end(), "SPG") != qualities.end())
        {
            Error("a pool kept by weight recurses its specific volume, not its gravity (a volume average)", table,
                  "RSPG", pool);
            return {};
        }
    }
    const std::string unit = "S" + pool;
    m.SetOrigin(table, "", pool);
    const int balance = m.AddRow("RBAL" + pool, 'E');
    std::vector<int> rows;
    for (const std::string& q : qualities)
        rows.push_back(m.AddRow("R" + q + pool, 'E'));
    const int out = StreamBalance(pool);
    std::vector<int> feeds;
    for (std::size_t i = 0; i < members.size(); ++i)
    {
        const std::string& s = members[i];
        const double a = amounts[i];
        m.SetOrigin(table, s, pool);
        const int col = m.AddColumn(unit + s);
        feeds.push_back(col);
        m.Set(col, StreamBalance(s), 1.0);
        m.Set(col, out, -a);
        m.Set(col, balance, -a);
        if (otherPool[i] != 0 && onWeight)
        {
            NoteConvertedEntry(out, col, -1.0, s, false, false, {table, s, pool});
            NoteConvertedEntry(balance, col, -1.0, s, false, false, {table, s, pool});
        }
        else if (otherPool[i] != 0)
        {
            for (const int row : {out, balance})
            {
                QualityPlaceholder ph{row, col, -1 / m_vtw, s, kSpecificVolume, {table, s, pool}};
                ph.conversion = true;
                m_placeholders.push_back(ph);
            }
            m_specificVolumePools.insert(s);
            m_gravityFeeds.insert(col);
        }
        for (std::size_t k = 0; k < rows.size(); ++k)
        {
            m.Set(col, rows[k], -kQualityPlaceholder);
            std::string code = qualities[k], base;
            double factor = -a;
            if (otherPool[i] != 0)
            {
                if (!onWeight && code == "SPG")
                {
                    m.Set(col, rows[k], -1 / m_vtw);
                    continue;
                }
                factor = onWeight ? -m_vtw : -1 / m_vtw;
                code = IsGravityWeightedCode(code, base) ? base : GravityWeightedCode(code);
            }
            m_placeholders.push_back({rows[k], col, factor, s, code, {table, s, pool}});
        }
    }
    m.SetOrigin(table, "", pool);
    const int draw = m.AddColumn(unit + pool);
    m.Set(draw, balance, 1.0);
    for (std::size_t k = 0; k < rows.size(); ++k)
    {
        m.Set(draw, rows[k], kQualityPlaceholder);
        m_placeholders.push_back({rows[k], draw, 1.0, pool, qualities[k], {table, "R" + qualities[k], pool}});
    }
    if (converted && onWeight)
        SpecificVolumeRow(pool);
    m_model->standardModel = true;
    return feeds;
}

bool ModelGenerator::UserGuesses(const std::string& pool, const std::string& quality)
{
    // PGUESS or one of its continuations PGUESS0-9 gives the start estimate.
    double v = 0;
    if (const InputTable* t = Read("PGUESS", false);
        t != nullptr && t->Get(pool, quality, v) && v != kQualityPlaceholder)
        return true;
    for (char digit = '0'; digit <= '9'; ++digit)
        if (const InputTable* t = Read(std::string("PGUESS") + digit, false);
            t != nullptr && t->Get(pool, quality, v) && v != kQualityPlaceholder)
            return true;
    return false;
}

int ModelGenerator::WeightDraw(const std::string& component, const std::string& blend) const
{
    const auto it = m_weightDraws.find({component, blend});
    return it != m_weightDraws.end() ? it->second : -1;
}

double ModelGenerator::SpecificVolumeRow(const std::string& pool)
{
    // Each feed brings its specific volume (1 / its BLNALL SPG, or a feeding
    // pool's estimate) a unit of weight; the pool's own column the estimate:
    // -sum sv_f w_f + g P + E = 0. The start estimate is 1 / the pool's
    // BLNALL SPG, else the mean of its members'.
    LpMatrix& m = m_model->matrix;
    const std::string name = std::string("R") + kSpecificVolume + pool;
    const InputTable* blnall = Read("BLNALL", true);
    const auto own =
        std::find_if(m_poolStartEstimates.begin(), m_poolStartEstimates.end(),
                     [&](const PoolStartEstimate& e) { return e.pool == pool && e.quality == kSpecificVolume; });
    if (m.FindRow(name) >= 0)
        return own != m_poolStartEstimates.end() ? own->value : 0.0;
    const int balance = m.FindRow("RBAL" + pool);
    const LpOrigin at = m.RowOrigin(balance);
    m.SetOrigin(at.table, name, "");
    const int row = m.AddRow(name, 'E');
    double sum = 0;
    int feeds = 0;
    bool known = true;
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const double* entry = m.Find(j, balance);
        const std::string column = m.Column(j).name;
        if (entry == nullptr || *entry == 0 || column == "PURC" + pool)
            continue;
        const std::string stream = *entry < 0 ? (column.size() > 4 ? column.substr(4) : column) : pool;
        if (*entry < 0 && IsPoolStream(stream) && !m_model->WeightBalanced(stream))
        {
            // A pool kept by volume brings a barrel a unit: VTW x SPG tons of
            // 1 / SPG each.
            m.Set(j, row, -m_vtw);
            const double spg = PoolStartGravity(stream);
            if (spg > 0)
                sum += 1 / spg;
            else
                known = false;
            ++feeds;
            continue;
        }
        m.Set(j, row, *entry);
        m_placeholders.push_back({row, j, *entry, stream, kSpecificVolume, {at.table, name, column}});
        if (*entry < 0)
        {
            double spg = 0;
            if (blnall != nullptr && blnall->Get(stream, "SPG", spg) && spg > 0)
                sum += 1 / spg;
            else
                known = false;
            ++feeds;
        }
    }
    double spg = 0, start = 0;
    if (blnall != nullptr && blnall->Get(pool, "SPG", spg) && spg > 0)
        start = 1 / spg;
    else if (known && feeds > 0)
        start = sum / feeds;
    if (start > 0)
        m_poolStartEstimates.push_back({pool, kSpecificVolume, start});
    return start;
}

bool ModelGenerator::PoolToCome(const std::string& stream)
{
    if (IsPoolStream(stream))
        return true;
    for (const char* name : {"UPOOL", "VPOOL"})
        if (const InputTable* t = Read(name, false); t != nullptr && t->FindColumn(stream) >= 0)
            return true;
    return false;
}

double ModelGenerator::PoolStartGravity(const std::string& pool)
{
    // The pool's own start estimate of its gravity, else its BLNALL SPG; 0
    // when it has neither.
    for (const PoolStartEstimate& e : m_poolStartEstimates)
        if (e.pool == pool && e.quality == "SPG")
            return e.value;
    double spg = 0;
    if (const InputTable* blnall = Read("BLNALL", true); blnall != nullptr && blnall->Get(pool, "SPG", spg) && spg > 0)
        return spg;
    return 0.0;
}

bool ModelGenerator::PoolCodeIsFree(const std::string& table, const std::string& pool)
{
    if (pool.size() != 3)
    {
        Error("a pool is a stream of three characters", table, "", pool);
        return false;
    }
    const LpMatrix& m = m_model->matrix;
    if (m.FindRow("RBAL" + pool) >= 0 || m.FindColumn("S" + pool + pool) >= 0)
    {
        Error("the pool is already made by a submodel or another pool table", table, "", pool);
        return false;
    }
    return true;
}

void ModelGenerator::GenerateUserPools()
{
    // UPOOL: a column per pool; a row per member stream (any present cell)
    // and a row R + quality per recursed quality, whose cell is the quality's
    // start estimate (999: no guess).
    const InputTable* t = Read("UPOOL", false);
    if (t == nullptr)
        return;
    for (int c = 0; c < t->ColumnCount(); ++c)
    {
        const std::string& pool = t->Column(c);
        std::vector<std::string> members, qualities;
        std::vector<double> guesses;
        bool valid = true;
        for (int r = 0; r < t->RowCount(); ++r)
        {
            if (!t->Has(r, c))
                continue;
            const std::string& row = t->Row(r);
            if (row.size() == 4 && row[0] == 'R')
            {
                qualities.push_back(row.substr(1));
                guesses.push_back(t->Value(r, c));
            }
            else if (row.size() == 3 && row != pool)
                members.push_back(row);
            else
            {
                Error(row == pool ? "a pool cannot be its own member"
                                  : "a pool's row is a member stream (three characters) or R and a quality",
                      "UPOOL", row, pool);
                valid = false;
            }
        }
        if (!PoolCodeIsFree("UPOOL", pool) || !valid)
            continue;
        if (members.empty() || qualities.empty())
        {
            Error(members.empty() ? "the pool has no member streams" : "the pool recurses no quality", "UPOOL", "",
                  pool);
            continue;
        }
        // A pool kept by weight asked for its gravity recurses its specific
        // volume (a weight average; the gravity, a volume average, is 1 / it
        // and shows as the pool's SPG), starting at 1 / the guess.
        double gravityGuess = 0;
        bool gravity = false;
        if (const auto it = std::find(qualities.begin(), qualities.end(), "SPG");
            m_model->WeightBalanced(pool) && it != qualities.end())
        {
            gravity = true;
            gravityGuess = guesses[static_cast<std::size_t>(it - qualities.begin())];
            guesses.erase(guesses.begin() + (it - qualities.begin()));
            qualities.erase(it);
        }
        const std::vector<std::string> listed = qualities;
        if (AddPoolColumns("UPOOL", pool, members, qualities).empty())
            continue;
        if (gravity)
        {
            SpecificVolumeRow(pool);
            if (gravityGuess > 0 && gravityGuess != kQualityPlaceholder)
                m_poolStartEstimates.push_back({pool, kSpecificVolume, 1 / gravityGuess});
        }
        // A guess of a quality recursed with the gravity (the specific
        // volume in a pool kept by weight) starts its product with the
        // gravity's guess, else with the members' mean gravity (specific
        // volume).
        const bool onWeight = m_model->WeightBalanced(pool);
        double spg = 0;
        if (const auto it = std::find(listed.begin(), listed.end(), "SPG");
            !onWeight && it != listed.end() &&
            guesses[static_cast<std::size_t>(it - listed.begin())] != kQualityPlaceholder)
            spg = guesses[static_cast<std::size_t>(it - listed.begin())];
        else if (const InputTable* blnall = Read("BLNALL", true); blnall != nullptr)
            for (const std::string& s : members)
            {
                double v = 0;
                if (!blnall->Get(s, "SPG", v) || v <= 0)
                {
                    spg = 0;
                    break;
                }
                spg += (onWeight ? 1 / v : v) / static_cast<double>(members.size());
            }
        for (std::size_t k = 0; k < listed.size(); ++k)
            if (guesses[k] != kQualityPlaceholder)
            {
                if (qualities[k] == listed[k])
                    m_poolStartEstimates.push_back({pool, qualities[k], guesses[k]});
                else if (spg > 0 && !UserGuesses(pool, listed[k]))
                    m_poolStartEstimates.push_back({pool, qualities[k], guesses[k] * spg});
            }
    }
}

void ModelGenerator::GenerateVirtualPools()
{
    // VPOOL: a column per virtual pool; a row per member stream, whose cell
    // weighs the member's values in the pool's start estimate (999, or a
    // value not above 0: weight 1); rows SELL, B + blend and S + submodel
    // exclude the pool from sales, from the blend and from the submodel. A
    // virtual pool recurses every quality blended by volume that each member
    // has (a BLNALL value, or a recursion row when the member is a pool),
    // a quality blended on the other basis than the pool's as its product
    // with the conversion;
    // its feed columns pay VPENALTY a unit through the penalty row.
    const InputTable* t = Read("VPOOL", false);
    if (t == nullptr)
        return;
    const InputTable* blnall = Read("BLNALL", true);
    const double penalty = RecurseSetting("VPENALTY", 10);
    for (int c = 0; c < t->ColumnCount(); ++c)
    {
        const std::string& pool = t->Column(c);
        std::vector<std::string> members;
        std::vector<double> weights;
        bool valid = true;
        for (int r = 0; r < t->RowCount(); ++r)
        {
            if (!t->Has(r, c))
                continue;
            const std::string& row = t->Row(r);
            if (row == "SELL" || (row.size() == 4 && (row[0] == 'B' || row[0] == 'S')))
                m_virtualPoolExclusions.push_back({pool, row});
            else if (row.size() == 3 && row != pool)
            {
                members.push_back(row);
                const double w = t->Value(r, c);
                weights.push_back(w > 0 && w != kQualityPlaceholder ? w : 1.0);
            }
            else
            {
                Error(row == pool ? "a pool cannot be its own member"
                                  : "a virtual pool's row is a member stream (three characters), SELL, B and a blend "
                                    "or S and a submodel",
                      "VPOOL", row, pool);
                valid = false;
            }
        }
        if (!PoolCodeIsFree("VPOOL", pool) || !valid)
            continue;
        if (members.empty())
        {
            Error("the pool has no member streams", "VPOOL", "", pool);
            continue;
        }
        std::vector<std::string> qualities;
        for (int q = 0; blnall != nullptr && q < blnall->ColumnCount(); ++q)
        {
            const std::string& quality = blnall->Column(q);
            const bool onWeight = m_model->WeightBalanced(pool);
            if (quality.size() != 3 || (onWeight && quality == "SPG"))
                continue; // a pool kept by weight recurses its specific volume instead
            // A quality blended on the other basis than the pool's is
            // recursed as its product with the gravity (a pool kept by
            // volume) or the specific volume (a pool kept by weight).
            const bool converted = IsWeightQuality(quality) != onWeight;
            const std::string code = converted ? GravityWeightedCode(quality) : quality;
            bool all = true;
            double sum = 0, weight = 0;
            bool known = true; // every member has a BLNALL value: the start estimate is their weighted mean
            for (std::size_t i = 0; all && i < members.size(); ++i)
            {
                double v = 0, spg = 1;
                // A member that is a pool recurses the quality on its own
                // basis: as itself when it blends on that basis, else as its
                // product with the conversion. A pool kept by weight brings
                // a pool kept by volume its gravity at a fixed 1 / VTW a ton.
                const bool memberOnWeight = m_model->WeightBalanced(members[i]);
                const std::string own =
                    IsWeightQuality(quality) == memberOnWeight ? quality : GravityWeightedCode(quality);
                if (blnall->Get(members[i], quality, v) &&
                    (!converted || (blnall->Get(members[i], "SPG", spg) && spg > 0)))
                {
                    sum += weights[i] * (converted && onWeight ? v / spg : v * spg);
                    weight += weights[i];
                }
                else if (IsRecursedQuality(members[i], own) ||
                         (quality == "SPG" && memberOnWeight && PoolToCome(members[i])))
                    known = false;
                else
                    all = false;
            }
            if (!all)
                continue;
            qualities.push_back(quality);
            if (known && !(converted && UserGuesses(pool, quality)))
                m_poolStartEstimates.push_back({pool, code, sum / weight});
        }
        if (qualities.empty())
        {
            Error(std::string("no quality blended by ") + (m_model->WeightBalanced(pool) ? "weight" : "volume") +
                      " is known for every member of the pool",
                  "VPOOL", "", pool);
            continue;
        }
        for (const int feed : AddPoolColumns("VPOOL", pool, members, qualities))
            if (penalty != 0)
                AddPenaltyEntry(feed, penalty);
    }
}

void ModelGenerator::ApplyVirtualPoolExclusions()
{
    // A consumer excluded from a virtual pool takes none of it: its columns
    // that draw the pool (the pool's sales, the blend's component column,
    // the submodel's vectors with a positive entry in the pool's balance)
    // are fixed at 0.
    LpMatrix& m = m_model->matrix;
    for (const auto& [pool, row] : m_virtualPoolExclusions)
    {
        if (m.FindRow("RBAL" + pool) < 0)
            continue;
        std::vector<int> columns;
        if (row == "SELL")
            columns.push_back(m.FindColumn("SELL" + pool));
        else if (row[0] == 'B')
            columns.push_back(m.FindColumn("B" + pool + row.substr(1)));
        else if (const int vbal = m.FindRow("VBAL" + pool); vbal >= 0)
            for (int j = 0; j < m.ColumnCount(); ++j)
            {
                const std::string& name = m.Column(j).name;
                const double* v = m.Find(j, vbal);
                if (name.size() == 7 && name.compare(0, 4, row) == 0 && v != nullptr && *v > 0)
                    columns.push_back(j);
            }
        for (const int j : columns)
        {
            if (j < 0)
                continue;
            LpColumn& col = m.Column(j);
            col.lower = col.upper = 0;
            Warning("the consumer is excluded from the virtual pool: column " + col.name + " is fixed at 0", "VPOOL",
                    row, pool);
        }
    }
}

int ModelGenerator::PenaltyRow()
{
    // Epenrow collects every penalty of the recursion and of the capacities:
    // each penalty column carries minus its cost per unit, and Epencol (+1)
    // takes the total, which the objective pays at 1 a unit times the
    // penalty escalation of the pass.
    LpMatrix& m = m_model->matrix;
    int row = m.FindRow("Epenrow");
    if (row >= 0)
        return row;
    row = m.AddRow("Epenrow", 'E');
    const int total = m.AddColumn("Epencol");
    m.Set(total, row, 1.0);
    m.Set(total, 0, -1.0);
    m_model->penalties.push_back({total, 1.0});
    return row;
}

void ModelGenerator::AddPenaltyEntry(int column, double cost)
{
    const int row = PenaltyRow();
    m_model->matrix.Set(column, row, -cost);
}

bool IsBlendAttributeRow(const std::string& row)
{
    return row == "TYPE" || row == "AREA" || row == "PHASE" || row == "EQUATION" || row.rfind("SEASON", 0) == 0;
}

bool IsWeightBlended(const InputTable* wspecs, const std::string& quality)
{
    if (wspecs == nullptr || wspecs->RowCount() == 0)
        return quality == "SUL" || quality == "BTU";
    return wspecs->FindRow(quality) >= 0;
}

bool ModelGenerator::IsWeightQuality(const std::string& quality)
{
    return IsWeightBlended(Read("WSPECS", false), quality);
}

void ModelGenerator::GenerateBlends()
{
    const InputTable* blends = Read("BLENDS", false);
    if (blends == nullptr)
        return;
    m_model->standardModel = true;
    LpMatrix& m = m_model->matrix;
    const int cSpec = blends->FindColumn("SPEC"), cForm = blends->FindColumn("FORM");
    if (cSpec < 0 && cForm < 0)
    {
        Error("the blends table needs a SPEC or a FORM column", "BLENDS", "", "SPEC");
        return;
    }
    const InputTable* blnmix = Read("BLNMIX", false);
    const InputTable* blnall = Read("BLNALL", true);
    ReadCalculatedQualities();
    // BLNMIX's columns are blends of BLENDS: one that names none mixes nothing.
    if (blnmix != nullptr)
        for (const std::string& column : blnmix->Columns())
            if (!column.empty() && blends->FindRow(column) < 0)
                Warning("the column names no blend of table BLENDS: its recipe is not read", "BLNMIX", "", column);
    for (int r = 0; r < blends->RowCount(); ++r)
    {
        Blend b;
        b.name = blends->Row(r);
        const bool spec = blends->Has(r, cSpec), form = blends->Has(r, cForm);
        if (cSpec >= 0 && cForm >= 0 && spec == form)
        {
            Error(spec ? "a blend cannot be both a specification and a formula blend"
                       : "a blend must be a specification or a formula blend",
                  "BLENDS", b.name, "SPEC");
            continue;
        }
        if (cSpec < 0 && !form)
        {
            Error("a blend must be a specification or a formula blend", "BLENDS", b.name, "FORM");
            continue;
        }
        b.formula = cSpec >= 0 ? !spec : true;
        const int mixColumn = blnmix != nullptr ? blnmix->FindColumn(b.name) : -1;
        for (int c = 0; mixColumn >= 0 && c < blnmix->RowCount(); ++c)
            if (blnmix->Has(c, mixColumn))
            {
                b.components.push_back(blnmix->Row(c));
                b.fractions.push_back(blnmix->Value(c, mixColumn));
            }
        if (b.components.empty())
        {
            Error("a blend without components", "BLNMIX", "", b.name);
            continue;
        }
        m.SetOrigin("BLENDS", b.name, "");
        const int out = StreamBalance(b.name);
        // Blends are made by volume. A blend balanced by weight gives the
        // weight of what it makes: a formula blend the sum of its fractions'
        // weights, a specification blend its weight total BWBL.
        const bool outOnWeight = m_model->WeightBalanced(b.name);
        if (b.formula)
        {
            const int col = m.AddColumn("FBLN" + b.name);
            m.Set(col, 0, 0.0);
            double weight = 0;
            for (std::size_t i = 0; i < b.components.size(); ++i)
            {
                const std::string& c = b.components[i];
                const double f = BasisFactor(c, false, "BLNMIX", c, b.name);
                m.Set(col, StreamBalance(c), b.fractions[i] * f);
                if (f != 1.0)
                    NoteConvertedEntry(StreamBalance(c), col, b.fractions[i], c, false, false, {"BLNMIX", c, b.name});
                if (outOnWeight)
                {
                    weight += b.fractions[i] * NotedFactor(c, "BLNMIX", c, b.name);
                    NoteConvertedEntry(out, col, -b.fractions[i], c, false, true, {"BLNMIX", c, b.name});
                }
            }
            m.Set(col, out, outOnWeight ? -weight : -1.0);
        }
        else
        {
            const int evbl = m.AddRow("EVBL" + b.name, 'E');
            for (const std::string& c : b.components)
            {
                m.SetOrigin("BLNMIX", c, b.name);
                const int col = m.AddColumn("B" + c + b.name);
                m.Set(col, evbl, 1.0);
                if (m_model->WeightBalanced(c) && IsPoolStream(c) && m_qualityRowPools.count(c) == 0 && m_vtw > 0)
                {
                    // A pool kept by weight drawn by volume: the weight drawn
                    // is a column of its own, W + pool + blend, which the
                    // pool's balance, the blend's weight total and its
                    // specifications by weight take; row V + pool + blend
                    // ties the volume to it, the pool's specific volume
                    // (recursed by weight) / VTW a ton.
                    const std::string weightName = "W" + c + b.name, tieName = "V" + c + b.name;
                    if (m.FindColumn(weightName) >= 0 || m.FindRow(tieName) >= 0)
                    {
                        Error("the matrix already has a column " + weightName + " or a row " + tieName +
                                  ", which a pool kept by weight drawn by volume needs",
                              "BLNMIX", c, b.name);
                        continue;
                    }
                    const double sv = SpecificVolumeRow(c);
                    const int weight = m.AddColumn(weightName);
                    m.Set(weight, StreamBalance(c), 1.0);
                    const int tie = m.AddRow(tieName, 'E');
                    m.Set(col, tie, -1.0);
                    m.Set(weight, tie, (sv > 0 ? sv : 1.0) / m_vtw);
                    m_placeholders.push_back({tie, weight, 1.0 / m_vtw, c, kSpecificVolume, {"BLNMIX", c, b.name}});
                    m_weightDraws[{c, b.name}] = weight;
                    continue;
                }
                const double f = BasisFactor(c, false, "BLNMIX", c, b.name);
                m.Set(col, StreamBalance(c), f);
                if (f != 1.0)
                    NoteConvertedEntry(StreamBalance(c), col, 1.0, c, false, false, {"BLNMIX", c, b.name});
            }
            const int total = m.AddColumn("BVBL" + b.name);
            m.Set(total, evbl, -1.0);
            if (outOnWeight)
            {
                std::vector<double> f;
                for (const std::string& c : b.components)
                    f.push_back(NotedFactor(c, "BLNMIX", c, b.name));
                m.Set(WeightTotal(b, f), out, -1.0);
            }
            else
                m.Set(total, out, -1.0);
        }
        m_model->blends.push_back(std::move(b));
    }
    for (const std::string& s : m_model->streams)
    {
        double spg = 0;
        if (blnall != nullptr && blnall->Get(s, "SPG", spg))
            m_model->vtw[s] = spg * m_vtw;
    }
    ReadIndexCurves();
    ReadBonuses();
    if (const InputTable* blnspec = Read("BLNSPEC", false))
        GenerateSpecificationRows(*blnspec, blnall);
}

int ModelGenerator::WeightTotal(const Blend& b, const std::vector<double>& f)
{
    LpMatrix& m = m_model->matrix;
    const int ewbl = m.AddRow("EWBL" + b.name, 'E');
    int total = m.FindColumn("BWBL" + b.name);
    if (total < 0)
    {
        total = m.AddColumn("BWBL" + b.name);
        m.Set(total, ewbl, -1.0);
        for (std::size_t i = 0; i < b.components.size(); ++i)
        {
            if (const int weight = WeightDraw(b.components[i], b.name); weight >= 0)
            {
                m.Set(weight, ewbl, 1.0);
                continue;
            }
            const int col = m.FindColumn("B" + b.components[i] + b.name);
            m.Set(col, ewbl, f[i]);
            // A pool's weight follows its SPG estimate.
            if (IsPoolStream(b.components[i]))
                NoteConvertedEntry(ewbl, col, 1.0, b.components[i], false, false, {"BLNMIX", b.components[i], b.name});
        }
    }
    return total;
}

void ModelGenerator::GenerateSpecificationRows(const InputTable& blnspec, const InputTable* blnall)
{
    const InputTable* scale = Read("SCALE", false);
    for (int c = 0; c < blnspec.ColumnCount(); ++c)
    {
        const std::string& name = blnspec.Column(c);
        auto it = std::find_if(m_model->blends.begin(), m_model->blends.end(),
                               [&](const Blend& b) { return b.name == name; });
        Blend* blend = it != m_model->blends.end() && !it->formula ? &*it : nullptr;
        ProductGroup* group = nullptr;
        std::vector<const Blend*> members;
        if (blend != nullptr)
            members.push_back(blend);
        else
        {
            for (ProductGroup& g : m_model->groups)
                if (g.name == name)
                    group = &g;
            if (group == nullptr)
            {
                Error(it != m_model->blends.end() ? "a formula blend has no specifications"
                                                  : "the column names no specification blend or product group",
                      "BLNSPEC", "", name);
                continue;
            }
            for (const std::string& member : group->members)
                for (const Blend& b : m_model->blends)
                    if (b.name == member && !b.formula)
                        members.push_back(&b);
            if (members.empty())
            {
                Error("a product group's specifications need specification blends among its members", "BLNSPEC", "",
                      name);
                continue;
            }
        }
        for (int r = 0; r < blnspec.RowCount(); ++r)
        {
            const std::string& row = blnspec.Row(r);
            if (!blnspec.Has(r, c) || IsBlendAttributeRow(row))
                continue;
            if (IsEmissionRow(row))
            {
                Error("the emission models are not available on this platform: the emission specification row was "
                      "not generated",
                      "BLNSPEC", row, name);
                continue;
            }
            if (row[0] == 'P')
                continue; // a reported quality needs no matrix row
            if ((row[0] != 'N' && row[0] != 'X') || row.size() < 2)
            {
                Error("a specification row is N or X and a quality", "BLNSPEC", row, name);
                continue;
            }
            BlendSpec spec;
            spec.kind = row[0];
            spec.quality = row.substr(1);
            spec.value = blnspec.Value(r, c);
            spec.row = row + name;
            double sc = 1;
            if (scale != nullptr && scale->Get(spec.quality, "SCALE", sc) && sc > 0)
                spec.scale = sc;
            if (const auto f = m_formulaOfInput.find(spec.quality); f != m_formulaOfInput.end())
            {
                if (blend == nullptr)
                    Warning("the limit over a product group blends " + spec.quality +
                                " linearly as written; the property formula of " + f->second.property +
                                " converts the limits of blends",
                            "BLNSPEC", row, name);
                else if (!ConvertLimit(spec, f->second, name))
                    continue;
            }
            spec.byWeight = IsWeightQuality(spec.quality);
            if (!GenerateSpecificationRow(spec, members, blnall, row, name))
                continue;
            (blend != nullptr ? blend->specs : group->specs).push_back(spec);
        }
    }
}

bool ModelGenerator::ConvertLimit(BlendSpec& spec, const EngineHost::PropertyFormula& formula,
                                  const std::string& column)
{
    const std::string row = std::string(1, spec.kind) + spec.quality;
    const std::string& y = formula.property;
    double penalty = 0;
    if (const InputTable* scale = Read("SCALE", false);
        scale != nullptr && scale->Get(spec.quality, "PENALTY", penalty))
        if (penalty > 0)
        {
            Error("a limit on " + spec.quality + " is converted through the property formula of " + y +
                      " and takes no penalty",
                  "SCALE", spec.quality, "PENALTY");
            return false;
        }
    const double start = formula.starts.front(), end = formula.ends.front();
    if (start == 1e30 || end == 1e30 || start == end)
    {
        Error("the limit on " + spec.quality + " is converted through the property formula of " + y +
                  ", which needs a range of " + spec.quality,
              "BLNSPEC", row, column);
        return false;
    }
    const double low = std::min(start, end), high = std::max(start, end);
    if (spec.value < low || spec.value > high)
    {
        Error("the limit lies outside the range of the property formula of " + y +
                  ", where it cannot be converted into a limit on " + y,
              "BLNSPEC", row, column);
        return false;
    }
    // The formula must keep one direction over its range: then the limit on
    // the input bounds the formula's property on the same side (increasing)
    // or on the other (decreasing), and the results can turn it back. Its
    // values and slopes must stay finite and within what a matrix takes.
    const auto fail = [&](const std::string& what)
    {
        Error("the property formula of " + y + " " + what + ", so the limit cannot be converted", "BLNSPEC", row,
              column);
        return false;
    };
    const auto number = [](double x)
    {
        std::ostringstream text;
        text << x;
        return text.str();
    };
    const auto at = [&](double x) { return spec.quality + " = " + number(x); };
    constexpr int kSteps = 200;
    std::vector<double> xs, vs;
    for (int k = 0; k <= kSteps; ++k)
    {
        const double x = low + (high - low) * k / kSteps;
        double v = 0;
        if (!m_host.EvaluateFormula(formula, {x}, v))
            return fail("cannot be evaluated over its range of " + spec.quality);
        xs.push_back(x);
        vs.push_back(v);
    }
    if (std::none_of(vs.begin(), vs.end(), [](double v) { return std::isfinite(v); }))
        return fail("gives no finite value over its range of " + spec.quality);
    double direction = 0;
    for (int k = 0; k <= kSteps; ++k)
    {
        if (!EngineHost::WithinFormulaBound(vs[k]))
            return fail("overflows over its range of " + spec.quality + ": its value at " + at(xs[k]) +
                        " is not finite or beyond " + number(EngineHost::kFormulaBound));
        if (k == 0)
            continue;
        const double step = vs[k] - vs[k - 1];
        if (!EngineHost::WithinFormulaBound(step / (xs[k] - xs[k - 1])))
            return fail("overflows over its range of " + spec.quality + ": its slope near " + at(xs[k]) +
                        " is beyond " + number(EngineHost::kFormulaBound));
        if (step == 0 || (direction != 0 && (step > 0) != (direction > 0)))
        {
            // A change of sign between two points where the values grow
            // without bound as they close in is a pole, not a turn.
            double a = xs[k - 1], b = xs[k], va = vs[k - 1], vb = vs[k];
            bool pole = false;
            if (va * vb < 0)
            {
                for (int i = 0; i < 80 && !pole; ++i)
                {
                    const double m = (a + b) / 2;
                    double vm = 0;
                    if (m <= a || m >= b)
                        break;
                    if (!m_host.EvaluateFormula(formula, {m}, vm) || !EngineHost::WithinFormulaBound(vm))
                        pole = true;
                    else if ((vm < 0) == (va < 0))
                        a = m, va = vm;
                    else
                        b = m, vb = vm;
                }
                pole = pole || std::max(std::fabs(va), std::fabs(vb)) >
                                   1e6 * std::max({1.0, std::fabs(vs[k - 1]), std::fabs(vs[k])});
            }
            if (pole)
                return fail("has a pole or overflows inside its range of " + spec.quality + ", between " +
                            at(xs[k - 1]) + " and " + number(xs[k]));
            return fail("is not monotone over its range of " + spec.quality);
        }
        direction = step;
    }
    double converted = 0;
    if (!m_host.EvaluateFormula(formula, {spec.value}, converted))
    {
        Error("the property formula of " + y + " cannot be evaluated at the limit", "BLNSPEC", row, column);
        return false;
    }
    if (!EngineHost::WithinFormulaBound(converted))
        return fail("gives the limit a value that is not finite or beyond " + number(EngineHost::kFormulaBound));
    spec.input = spec.quality;
    spec.inputKind = spec.kind;
    spec.inputValue = spec.value;
    spec.quality = y;
    spec.value = converted;
    if (direction < 0)
        spec.kind = spec.kind == 'N' ? 'X' : 'N';
    return true;
}

// A bonus adds to the quality a pool recurses as it is; a quality blended
// by weight, or drawn by volume from a pool kept by weight, is recursed as a
// product with the gravity or specific volume, which a bonus does not enter.
constexpr const char* kWeightBonusRefused =
    "a bonus on a pool's recursed quality is generated where the pool and the blend both hold the quality by "
    "volume; on this draw (by weight, or from a pool kept by weight) it is not generated";

bool ModelGenerator::GenerateSpecificationRow(BlendSpec& spec, const std::vector<const Blend*>& members,
                                              const InputTable* blnall, const std::string& row,
                                              const std::string& column)
{
    LpMatrix& m = m_model->matrix;
    const InputTable* scale = Read("SCALE", false);
    struct Terms
    {
        const Blend* blend;
        std::vector<double> p, f;
        std::vector<char> pooled;
        std::vector<double> bonus; // of a pooled component's recursed quality
    };
    std::vector<Terms> terms;
    bool complete = true;
    for (const Blend* b : members)
    {
        const std::size_t n = b->components.size();
        Terms t{b, std::vector<double>(n), std::vector<double>(n, 1.0), std::vector<char>(n, 0),
                std::vector<double>(n, 0.0)};
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::string& comp = b->components[i];
            // A limit converted through a formula bounds the formula's
            // property: a pool that recurses the formula's input instead has
            // no value of it the row could take.
            if (!spec.input.empty() && IsRecursedQuality(comp, spec.input) && !IsRecursedQuality(comp, spec.quality))
            {
                Error("the pool " + comp + " recurses " + spec.input +
                          ", whose limit is converted through the "
                          "property formula of " +
                          spec.quality + ": the pool is to recurse " + spec.quality,
                      "BLNSPEC", row, column);
                complete = false;
                continue;
            }
            if (!spec.byWeight && WeightDraw(comp, b->name) >= 0 &&
                IsRecursedQuality(comp, GravityWeightedCode(spec.quality)))
            {
                // A pool kept by weight recurses a quality blended by volume
                // x its specific volume: the quality of a barrel drawn is
                // that / VTW a ton, on the weight column.
                if (BonusRead(comp + b->name + spec.quality))
                {
                    Error(kWeightBonusRefused, "PBONUS", comp + b->name, spec.quality);
                    complete = false;
                }
                t.pooled[i] = 6;
                continue;
            }
            if (spec.byWeight && WeightDraw(comp, b->name) >= 0)
            {
                // A pool kept by weight drawn by volume: the weight column
                // takes the quality a unit of weight.
                t.f[i] = 1.0;
                if (IsRecursedQuality(comp, spec.quality))
                {
                    if (BonusRead(comp + b->name + spec.quality))
                    {
                        Error(kWeightBonusRefused, "PBONUS", comp + b->name, spec.quality);
                        complete = false;
                    }
                    t.pooled[i] = 5;
                }
                else if (ComponentQuality(comp, b->name, spec.quality, blnall, t.p[i]))
                    t.pooled[i] = 4;
                else
                    complete = false;
                continue;
            }
            if (spec.byWeight && !m_model->WeightBalanced(comp) &&
                IsRecursedQuality(comp, GravityWeightedCode(spec.quality)))
            {
                // A pool kept by volume recurses the quality x its gravity:
                // the weight of quality a unit of volume is that x VTW, and
                // the weight total takes the gravity's estimate.
                if (BonusRead(comp + b->name + spec.quality))
                {
                    Error(kWeightBonusRefused, "PBONUS", comp + b->name, spec.quality);
                    complete = false;
                }
                double spg = 0;
                t.f[i] = blnall != nullptr && blnall->Get(comp, "SPG", spg) && spg > 0 ? spg * m_vtw : m_vtw;
                t.pooled[i] = 3;
                continue;
            }
            if (IsRecursedQuality(comp, spec.quality))
            {
                // A bonus on the pool's quality in this blend adds to the
                // pool's estimate in the blend's rows.
                if (const auto bonus = m_bonuses.find(comp + b->name + spec.quality); bonus != m_bonuses.end())
                {
                    t.bonus[i] = bonus->second;
                    m_bonusesRead.insert(bonus->first);
                }
                if (spec.byWeight)
                {
                    Error(m_model->WeightBalanced(comp)
                              ? "a blend takes a pool kept by weight by volume: its quality blended by weight is not "
                                "recursed for that draw yet"
                              : "the pool's own row R + quality averages a quality blended by weight by volume, "
                                "which gives no weight average; a pool of UPOOL or VPOOL recurses it with the "
                                "gravity",
                          "BLNSPEC", row, column);
                    complete = false;
                }
                t.pooled[i] = 1;
                continue;
            }
            if (!ComponentQuality(comp, b->name, spec.quality, blnall, t.p[i]))
            {
                complete = false;
                continue;
            }
            if (spec.byWeight && IsPoolStream(comp))
            {
                // A pool's weight follows its SPG estimate (its BLNALL SPG,
                // else VTW alone, until the recursion sets it).
                double spg = 0;
                t.f[i] = blnall != nullptr && blnall->Get(comp, "SPG", spg) && spg > 0 ? spg * m_vtw : m_vtw;
                t.pooled[i] = 2;
            }
            else if (spec.byWeight)
            {
                double spg = 0;
                if (blnall == nullptr || !blnall->Get(comp, "SPG", spg))
                {
                    Error(kNoComponentGravity, kComponentTable, comp, "SPG");
                    complete = false;
                    continue;
                }
                t.f[i] = spg * m_vtw;
            }
        }
        terms.push_back(std::move(t));
    }
    if (!complete)
        return false;
    m.SetOrigin("BLNSPEC", row, column);
    // With BLDSLACK the row is an equation with an explicit slack column,
    // s + the row's name, whose activity is the margin to the limit; the
    // blends' feasible region and the optimum stay as they were.
    const bool explicitSlack = m_host.Parameters().bldSlack != 0;
    const int specRow = m.AddRow(spec.row, explicitSlack ? 'E' : spec.kind == 'N' ? 'L' : 'G');
    if (explicitSlack)
        m.Set(m.AddColumn("s" + spec.row), specRow, spec.kind == 'N' ? 1.0 : -1.0);
    std::vector<int> totals;
    for (const Terms& t : terms)
        totals.push_back(spec.byWeight ? WeightTotal(*t.blend, t.f) : m.FindColumn("BVBL" + t.blend->name));
    // A quality with a SCALE penalty may break the limit at that cost:
    // violation column n (minimum) or x (maximum) + q + blend or group.
    double penalty = 0;
    if (spec.input.empty() && scale != nullptr && scale->Get(spec.quality, "PENALTY", penalty) && penalty > 0)
    {
        m.SetOrigin("SCALE", spec.quality, "PENALTY");
        const int violation = m.AddColumn(std::string(1, spec.kind == 'N' ? 'n' : 'x') + spec.quality + column);
        m.Set(violation, specRow, spec.kind == 'N' ? -1.0 : 1.0);
        m.Set(violation, 0, -penalty);
        m_model->penalties.push_back({violation, penalty});
        m.SetOrigin("BLNSPEC", row, column);
    }
    for (std::size_t k = 0; k < terms.size(); ++k)
    {
        const Terms& t = terms[k];
        m.Set(totals[k], specRow, spec.scale * spec.value);
        for (std::size_t i = 0; i < t.blend->components.size(); ++i)
        {
            if (t.pooled[i] == 6)
            {
                const int weight = WeightDraw(t.blend->components[i], t.blend->name);
                m_placeholders.push_back({specRow,
                                          weight,
                                          -spec.scale / m_vtw,
                                          t.blend->components[i],
                                          GravityWeightedCode(spec.quality),
                                          {"BLNSPEC", row, column}});
                continue;
            }
            if (t.pooled[i] >= 4)
            {
                const int weight = WeightDraw(t.blend->components[i], t.blend->name);
                m.Set(weight, specRow, -spec.scale * t.p[i]);
                if (t.pooled[i] == 5)
                    m_placeholders.push_back(
                        {specRow, weight, -spec.scale, t.blend->components[i], spec.quality, {"BLNSPEC", row, column}});
                continue;
            }
            const int col = m.FindColumn("B" + t.blend->components[i] + t.blend->name);
            m.Set(col, specRow, -spec.scale * t.p[i] * t.f[i]);
            if (t.pooled[i] == 2)
                NoteConvertedEntry(specRow, col, -spec.scale * t.p[i], t.blend->components[i], false, false,
                                   {"BLNSPEC", row, column});
            else if (t.pooled[i] == 3)
                m_placeholders.push_back({specRow,
                                          col,
                                          -spec.scale * m_vtw,
                                          t.blend->components[i],
                                          GravityWeightedCode(spec.quality),
                                          {"BLNSPEC", row, column}});
            else if (t.pooled[i])
            {
                m_placeholders.push_back({specRow,
                                          col,
                                          -spec.scale * t.f[i],
                                          t.blend->components[i],
                                          spec.quality,
                                          {"BLNSPEC", row, column}});
                m_placeholders.back().offset = t.bonus[i];
            }
        }
    }
    return true;
}

void ModelGenerator::GenerateProcessLimits()
{
    LpMatrix& m = m_model->matrix;
    std::vector<ProcessLimit>& limits = m_model->processLimits;
    auto find = [&](const std::string& column)
    { return std::find_if(limits.begin(), limits.end(), [&](const ProcessLimit& l) { return l.column == column; }); };
    if (const InputTable* t = Read("PROCLIM", false))
    {
        m_model->standardModel = true;
        const int cMin = t->FindColumn("MIN"), cMax = t->FindColumn("MAX"), cFix = t->FindColumn("FIX");
        const int cReport = t->FindColumn("REPORT"), cPenalty = t->FindColumn("PENALTY");
        for (int r = 0; r < t->RowCount(); ++r)
        {
            const std::string& name = t->Row(r);
            ProcessLimit limit;
            // Z + code and ZLIM + code name the same limit; Z + quality + code
            // a limit on a quality.
            if (name.size() == 4 && name[0] == 'Z')
                limit.column = "ZLIM" + name.substr(1);
            else if (name.size() == 7 && name[0] == 'Z')
                limit.column = name;
            else
            {
                Error("a process limit is Z and a limit code, ZLIM and the code, or Z, a quality and the code",
                      "PROCLIM", name);
                continue;
            }
            const bool special = StartsWith(limit.column, "ZLIM");
            limit.key = special ? "Z" + limit.column.substr(4) : limit.column;
            if (find(limit.column) != limits.end())
            {
                Error("the process limit is given twice", "PROCLIM", name);
                continue;
            }
            limit.text = t->Text(r);
            if (t->Has(r, cPenalty) && t->Value(r, cPenalty) != 0)
            {
                limit.penalty = t->Value(r, cPenalty);
                if (limit.penalty < 0)
                    Error("a process limit's penalty is a cost a unit and cannot be negative", "PROCLIM", name,
                          "PENALTY");
            }
            if ((limit.hasReport = t->Has(r, cReport)))
                limit.report = t->Value(r, cReport);
            if (t->Has(r, cFix))
            {
                limit.hasMin = limit.hasMax = limit.fixed = true;
                limit.min = limit.max = t->Value(r, cFix);
            }
            else
            {
                if ((limit.hasMin = t->Has(r, cMin)))
                    limit.min = t->Value(r, cMin);
                if ((limit.hasMax = t->Has(r, cMax)))
                    limit.max = t->Value(r, cMax);
                if (limit.hasMin && limit.hasMax && limit.min > limit.max)
                    Error("the process limit's minimum lies above its maximum", "PROCLIM", name, "MIN");
            }
            if (limit.hasReport && limit.report == 2 && (limit.hasMin || limit.hasMax))
            {
                Warning("a process limit with REPORT 2 is reported only: its limits are not applied", "PROCLIM", name,
                        "REPORT");
                limit.hasMin = limit.hasMax = false;
            }
            limits.push_back(std::move(limit));
        }
    }
    // A submodel's Z row that PROCLIM does not limit is reported only.
    for (const LimitTerm& term : m_limitTerms)
        if (find(term.limit) == limits.end())
        {
            ProcessLimit limit;
            limit.column = term.limit;
            limit.key = StartsWith(term.limit, "ZLIM") ? "Z" + term.limit.substr(4) : term.limit;
            limits.push_back(std::move(limit));
        }
    for (ProcessLimit& limit : limits)
    {
        limit.upperRow = "G" + limit.column.substr(1);
        if (limit.hasMin)
            limit.lowerRow = "L" + limit.column.substr(1);
        bool any = false;
        for (const LimitTerm& term : m_limitTerms)
            any = any || term.limit == limit.column;
        if (!any)
        {
            Warning("no submodel row adds to the process limit: it is not generated", "PROCLIM", limit.key);
            continue;
        }
        limit.generated = true;
        // The upper row (maximum - use) meets its lower limit 0 at the
        // maximum, the lower row (minimum - use) its upper limit at the minimum.
        if (!limit.fixed)
        {
            if (limit.hasMax)
                m_model->minMaxLimits.push_back({limit.upperRow, true, false});
            if (limit.hasMin)
                m_model->minMaxLimits.push_back({limit.lowerRow, true, true});
        }
        m.SetOrigin("PROCLIM", limit.key, "");
        const int z = m.AddColumn(limit.column);
        m.Column(z).lower = m.Column(z).upper = 1.0;
        const int upper = m.AddRow(limit.upperRow, limit.hasMax ? 'G' : 'N');
        m.Set(z, upper, limit.hasMax ? limit.max : 0.0);
        int lower = -1;
        if (limit.hasMin)
        {
            lower = m.AddRow(limit.lowerRow, 'L');
            m.Set(z, lower, limit.min);
        }
        // The rows hold limit - use; a quality cell (+-999) of the use is
        // the stream's quality, recursed like a specification's when the
        // stream is a pool (the limit code is the rows' destination).
        for (const LimitTerm& term : m_limitTerms)
            if (term.limit == limit.column)
                for (const int row : {upper, lower})
                    if (row >= 0)
                    {
                        m.Add(term.column, row, -term.value);
                        NotePlaceholder(row, term.column, -term.value, term.stream, term.origin.table, term.origin.row,
                                        term.origin.column);
                    }
        // A PENALTY cell lets the limits be broken at that cost a unit. The
        // rows hold limit - use, so u + code (+1 in the upper row) lets the use
        // rise above the maximum and d + code (-1 in the lower row) lets it
        // fall below the minimum: the signs a capacity's uCAP and dCAP carry.
        if (limit.penalty > 0)
        {
            m.SetOrigin("PROCLIM", limit.key, "PENALTY");
            if (limit.hasMax)
            {
                limit.upPenalty = "u" + limit.column.substr(1);
                const int col = m.AddColumn(limit.upPenalty);
                m.Set(col, upper, 1.0);
                AddPenaltyEntry(col, limit.penalty);
            }
            if (lower >= 0)
            {
                limit.downPenalty = "d" + limit.column.substr(1);
                const int col = m.AddColumn(limit.downPenalty);
                m.Set(col, lower, -1.0);
                AddPenaltyEntry(col, limit.penalty);
            }
        }
    }
}

void ModelGenerator::GenerateBlenderCapacities()
{
    // BLNCAP: a row per blender (its blends marked in their columns) or per
    // stream (a pump: what it carries into the blends), limited like a
    // capacity by MIN, MAX or FIX; COST is paid per unit through it.
    const InputTable* t = Read("BLNCAP", false);
    if (t == nullptr)
        return;
    m_model->standardModel = true;
    LpMatrix& m = m_model->matrix;
    auto blendOf = [&](const std::string& name) -> const Blend*
    {
        for (const Blend& b : m_model->blends)
            if (b.name == name)
                return &b;
        return nullptr;
    };
    // The column that makes blend b: its total (BVBL) or its formula column.
    auto output = [&](const Blend& b) { return m.FindColumn((b.formula ? "FBLN" : "BVBL") + b.name); };
    auto isLimitColumn = [](const std::string& c)
    {
        return StartsWith(c, "MIN") || StartsWith(c, "MAX") || StartsWith(c, "FIX") || StartsWith(c, "COST") ||
               StartsWith(c, "SXMIN");
    };
    const int cMin = t->FindColumn("MIN"), cMax = t->FindColumn("MAX"), cFix = t->FindColumn("FIX"),
              cCost = t->FindColumn("COST");
    // A blend made on several blenders: how many, so that each blender gets
    // its share column instead of the blend's total.
    std::map<std::string, int> blenderCount;
    for (int r = 0; r < t->RowCount(); ++r)
        if (m.FindRow(BalanceName(t->Row(r))) < 0)
            for (int c = 0; c < t->ColumnCount(); ++c)
                if (!isLimitColumn(t->Column(c)) && t->Has(r, c) && blendOf(t->Column(c)) != nullptr)
                    ++blenderCount[t->Column(c)];
    std::map<std::string, int> sharesMade;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& name = t->Row(r);
        std::vector<std::pair<int, double>> terms; // column, coefficient in the row
        if (m.FindRow(BalanceName(name)) >= 0)
        {
            // A pump: the blend's own make, or the component into every blend.
            if (const Blend* b = blendOf(name))
                terms.push_back({output(*b), 1.0});
            else
                for (const Blend& b : m_model->blends)
                    for (std::size_t i = 0; i < b.components.size(); ++i)
                        if (b.components[i] == name)
                            terms.push_back(b.formula ? std::pair{output(b), b.fractions[i]}
                                                      : std::pair{m.FindColumn("B" + name + b.name), 1.0});
            if (terms.empty())
            {
                Error("the pumped stream goes into no blend", "BLNCAP", name);
                continue;
            }
            // A pump's row has its limits and cost alone: a blend marked in
            // it would be a blender's.
            for (int c = 0; c < t->ColumnCount(); ++c)
                if (!isLimitColumn(t->Column(c)) && t->Has(r, c))
                    Warning("the column " + t->Column(c) +
                                " is not read in a pump's row, which takes MIN, MAX, FIX and COST: its values are not "
                                "read",
                            "BLNCAP", name, t->Column(c));
        }
        else
        {
            for (int c = 0; c < t->ColumnCount(); ++c)
            {
                const std::string& column = t->Column(c);
                if (isLimitColumn(column) || !t->Has(r, c))
                    continue;
                const Blend* b = blendOf(column);
                if (b == nullptr)
                {
                    Error("the blender's column names no blend", "BLNCAP", name, column);
                    continue;
                }
                if (blenderCount[column] < 2)
                {
                    terms.push_back({output(*b), 1.0});
                    continue;
                }
                // The blend's make is shared out: share column K + blend +
                // its blender's number among the blend's, the shares adding
                // up to the make in row KBAL + blend.
                const int share = ++sharesMade[column];
                if (share > 9)
                {
                    Error("a blend is made on at most nine blenders", "BLNCAP", name, column);
                    continue;
                }
                m.SetOrigin("BLNCAP", name, column);
                const int balance = m.AddRow("KBAL" + column, 'E');
                if (share == 1)
                    m.Set(output(*b), balance, -1.0);
                const int col = m.AddColumn("K" + column + std::to_string(share));
                m.Set(col, balance, 1.0);
                terms.push_back({col, 1.0});
            }
            if (terms.empty())
            {
                Error("the blender makes no blend", "BLNCAP", name);
                continue;
            }
        }
        m.SetOrigin("BLNCAP", name, "");
        const int row = m.AddRow("BCAP" + name, 'N');
        LpRow& lr = m.Row(row);
        if (t->Has(r, cFix))
        {
            lr.type = 'E';
            lr.rhs = t->Value(r, cFix);
        }
        else if (t->Has(r, cMax))
        {
            lr.type = 'L';
            lr.rhs = t->Value(r, cMax);
            if (t->Has(r, cMin))
            {
                if (t->Value(r, cMin) > lr.rhs)
                    Error("the blender's minimum lies above its maximum", "BLNCAP", name, "MIN");
                lr.hasRange = true;
                lr.range = lr.rhs - t->Value(r, cMin);
            }
        }
        else if (t->Has(r, cMin))
        {
            lr.type = 'G';
            lr.rhs = t->Value(r, cMin);
        }
        const double cost = t->Has(r, cCost) ? t->Value(r, cCost) : 0.0;
        for (const auto& [column, value] : terms)
        {
            m.Add(column, row, value);
            m.Add(column, 0, -cost * value); // written even when 0: a case may set a cost
        }
    }
}

void ModelGenerator::GenerateRowsTable()
{
    const InputTable* t = Read("ROWS", false);
    if (t == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    static const char* const kReserved[] = {"USER", "MIN", "MAX", "FIX", "FREE", "SLACK", "RHS"};
    std::vector<int> columnOf(static_cast<std::size_t>(t->ColumnCount()), -1);
    for (int c = 0; c < t->ColumnCount(); ++c)
    {
        const std::string& name = t->Column(c);
        if (std::find_if(std::begin(kReserved), std::end(kReserved), [&](const char* k) { return name == k; }) !=
            std::end(kReserved))
            continue;
        columnOf[static_cast<std::size_t>(c)] = m.FindColumn(name);
        if (columnOf[static_cast<std::size_t>(c)] >= 0)
            continue;
        m.SetOrigin("ROWS", "", name);
        columnOf[static_cast<std::size_t>(c)] = m.AddColumn(name);
        m_rowsColumns.push_back(columnOf[static_cast<std::size_t>(c)]);
        if (m.ColumnCount() - m_columnsAtLastPump >= 1000)
        {
            m_columnsAtLastPump = static_cast<std::size_t>(m.ColumnCount());
            Pump();
        }
    }
    const int cRhs = t->FindColumn("RHS"), cSlack = t->FindColumn("SLACK");
    std::vector<int> slackRows;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& name = t->Row(r);
        int row = ObjectiveRowOf(name);
        if (row < 0)
            row = m.FindRow(name);
        // A VBAL or WBAL row of a stream balanced on the other basis (a case
        // change of a submodel's cell arrives here) is that stream's balance,
        // its entries converted.
        double factor = 1.0;
        if (row < 0 && name.size() > 4 && (StartsWith(name, "VBAL") || StartsWith(name, "WBAL")))
        {
            const std::string stream = name.substr(4);
            row = m.FindRow(BalanceName(stream));
            if (row >= 0)
                factor = BasisFactor(stream, name[0] == 'W', "ROWS", name, "");
        }
        if (row < 0)
        {
            const char letter = name.empty() ? ' ' : name[0];
            if (letter != 'E' && letter != 'L' && letter != 'G' && letter != 'P')
            {
                Error("the row is not in the matrix and its first letter gives no row type", "ROWS", name);
                continue;
            }
            m.SetOrigin("ROWS", name, "");
            row = m.AddRow(name, letter == 'P' ? 'N' : letter);
        }
        LpRow& lr = m.Row(row);
        for (const auto& [flag, type] : {std::pair{"MIN", 'G'}, {"MAX", 'L'}, {"FIX", 'E'}, {"FREE", 'N'}})
        {
            const int c = t->FindColumn(flag);
            if (row != 0 && t->Has(r, c) && t->Value(r, c) != 0)
                lr.type = type;
        }
        if (row != 0 && t->Has(r, cRhs))
            lr.rhs = t->Value(r, cRhs) * factor;
        if (t->Has(r, cSlack) && t->Value(r, cSlack) != 0)
            slackRows.push_back(row);
        for (int c = 0; c < t->ColumnCount(); ++c)
        {
            const int col = columnOf[static_cast<std::size_t>(c)];
            if (col >= 0 && t->Has(r, c))
            {
                m.Set(col, row, t->Value(r, c) * factor);
                if (factor != 1.0)
                    NoteConvertedEntry(row, col, t->Value(r, c), name.substr(4), name[0] == 'W', false,
                                       {"ROWS", name, t->Column(c)});
                const std::string& column = t->Column(c);
                NotePlaceholder(row, col, t->Value(r, c), column.size() >= 7 ? column.substr(4, 3) : column, "ROWS",
                                name, column);
            }
        }
    }
    for (const int row : slackRows)
        AddExplicitSlack(row);
}

void ModelGenerator::AddExplicitSlack(int row)
{
    LpMatrix& m = m_model->matrix;
    LpRow& lr = m.Row(row);
    const std::string name = lr.name;
    if (row == 0 || lr.type == 'N' || (lr.type == 'E' && !lr.hasRange))
    {
        Warning("the row has no slack to make explicit: it is an equality or a free row", "ROWS", name, "SLACK");
        return;
    }
    // The row becomes an equality at its right-hand side; the slack takes up
    // what the inequality left free: activity + s for an upper limit,
    // activity - s for a lower one (an equality's range: its sign says which).
    double sign = lr.type == 'L' ? 1.0 : -1.0;
    if (lr.type == 'E')
        sign = lr.range < 0 ? 1.0 : -1.0;
    const double upper = lr.hasRange ? std::fabs(lr.range) : kInfinity;
    lr.type = 'E';
    lr.hasRange = false;
    lr.range = 0;
    m.SetOrigin("ROWS", name, "SLACK");
    const int col = m.AddColumn(name);
    if (!m.Column(col).entries.empty())
    {
        Error("a matrix column already bears the row's name: the slack cannot take it", "ROWS", name, "SLACK");
        return;
    }
    m.Set(col, row, sign);
    m.Column(col).upper = upper;
}

void ModelGenerator::GenerateBoundsTable()
{
    const InputTable* t = Read("BOUNDS", false);
    if (t == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const int col = m.FindColumn(t->Row(r));
        if (col < 0)
        {
            Error("the bounded column is not in the matrix", "BOUNDS", t->Row(r));
            continue;
        }
        for (const char* kind : {"FREE", "MIN", "MAX", "FIX"})
        {
            const int c = t->FindColumn(kind);
            if (t->Has(r, c))
                ApplyBoundCell(m.Column(col), kind, t->Value(r, c));
        }
        const LpColumn& lc = m.Column(col);
        if (lc.lower > lc.upper)
            Error("the column's lower bound lies above its upper bound", "BOUNDS", t->Row(r), "MIN");
    }
}

void ModelGenerator::NoteDirectCell(const InputTable& table, int row, int column, const DirectCell& cell)
{
    if (!m_directCells || column < 0 || row >= kMostDirectCellIndex || column >= kMostDirectCellIndex)
        return;
    const auto at = m_tablePosition.find(&table);
    if (at != m_tablePosition.end())
        m_model->directCells[DirectCellKey(at->second, row, column)] = cell;
}

void ModelGenerator::SettleDirectCells()
{
    std::unordered_map<std::uint64_t, DirectCell>& cells = m_model->directCells;
    if (cells.empty())
        return;
    const LpMatrix& m = m_model->matrix;
    const auto tableNamed = [&](const char* name) -> const InputTable*
    {
        const auto it = m_tableIndex.find(name);
        return it != m_tableIndex.end() ? it->second : nullptr;
    };
    // Entries that other tables set as well: ROWS's rows (and its columns'
    // objective entries when it has an objective row), the columns BOUNDS
    // and MIP bound.
    std::unordered_set<std::string> rowsRows, objectiveColumns, boundedColumns;
    if (const InputTable* rows = tableNamed("ROWS"))
    {
        bool objective = false;
        for (const std::string& r : rows->Rows())
        {
            rowsRows.insert(r);
            objective = objective || ObjectiveRowOf(r) >= 0;
        }
        if (objective)
            objectiveColumns.insert(rows->Columns().begin(), rows->Columns().end());
    }
    for (const char* name : {"BOUNDS", "MIP"})
        if (const InputTable* t = tableNamed(name))
            boundedColumns.insert(t->Rows().begin(), t->Rows().end());
    // A row's cells of one use, and the entry they set: the row that owns
    // each entry, and whether the entry as it stands is the row's.
    const auto rowOf = [](std::uint64_t key) { return key >> 21; };
    const auto entryOf = [](const DirectCell& c)
    { return (static_cast<std::uint64_t>(c.use) << 32) | static_cast<std::uint32_t>(c.target); };
    std::unordered_map<std::uint64_t, std::uint64_t> ownerOf;
    std::unordered_set<std::uint64_t> sharedEntries;
    for (const auto& [key, cell] : cells)
        if (const auto [it, added] = ownerOf.emplace(entryOf(cell), rowOf(key)); !added && it->second != rowOf(key))
            sharedEntries.insert(entryOf(cell));
    std::unordered_map<std::uint64_t, bool> holds; // by row and use
    const auto stillHolds = [&](std::uint64_t key, const DirectCell& cell)
    {
        const InputTable& t = m_model->tables[static_cast<std::size_t>(key >> 42)];
        const int r = static_cast<int>((key >> 21) & (kMostDirectCellIndex - 1));
        const int c = static_cast<int>(key & (kMostDirectCellIndex - 1));
        switch (cell.use)
        {
        case DirectCell::Use::Price:
        {
            const double* entry = m.Find(cell.target, 0);
            return objectiveColumns.count(m.Column(cell.target).name) == 0 && entry != nullptr &&
                   *entry == TradePrice(t, r, c, cell.purchase);
        }
        case DirectCell::Use::TradeBounds:
        {
            LpColumn fresh;
            ApplyTradeBounds(t, r, fresh);
            const LpColumn& now = m.Column(cell.target);
            return boundedColumns.count(now.name) == 0 && fresh.lower == now.lower && fresh.upper == now.upper;
        }
        case DirectCell::Use::CapacityLimits:
        {
            LpRow fresh;
            Capacity limits;
            ApplyCapacityLimits(t, r, fresh, limits);
            const LpRow& now = m.Row(cell.target);
            const Capacity& capacity = m_model->capacities[static_cast<std::size_t>(cell.capacity)];
            return rowsRows.count(now.name) == 0 && fresh.type == now.type && fresh.rhs == now.rhs &&
                   fresh.hasRange == now.hasRange && fresh.range == now.range && limits.min == capacity.min &&
                   limits.max == capacity.max;
        }
        }
        return false;
    };
    for (auto it = cells.begin(); it != cells.end();)
    {
        const DirectCell& cell = it->second;
        const std::uint64_t group = (rowOf(it->first) << 2) | static_cast<std::uint64_t>(cell.use);
        auto known = holds.find(group);
        if (known == holds.end())
            known = holds.emplace(group, stillHolds(it->first, cell)).first;
        if (!known->second || sharedEntries.count(entryOf(cell)) != 0)
            it = cells.erase(it);
        else
            ++it;
    }
}

void ModelGenerator::CheckNameLengths()
{
    // The matrix file holds names of at most 8 characters; a period's
    // names take the period code as well, a plant's the plant code (a
    // periodic plant's names are 9 characters long in all).
    const LpMatrix& m = m_model->matrix;
    const bool plant = m_periodic == nullptr && m_host.IsPlant();
    const std::size_t most = m_periodic != nullptr || plant ? kMaxMatrixName - 1 : kMaxMatrixName;
    const std::string limit = m_periodic != nullptr ? " characters (the period code follows)"
                              : plant               ? " characters (the plant code follows)"
                                                    : " characters";
    for (int i = 1; i < m.RowCount(); ++i)
        if (m.Row(i).name.size() > most)
        {
            const LpOrigin& o = m.RowOrigin(i);
            Error("the matrix row name " + m.Row(i).name + " is longer than " + std::to_string(most) + limit, o.table,
                  o.row, o.column);
        }
    for (int j = 0; j < m.ColumnCount(); ++j)
        if (m.Column(j).name.size() > most)
        {
            const LpOrigin& o = m.ColumnOrigin(j);
            Error("the matrix column name " + m.Column(j).name + " is longer than " + std::to_string(most) + limit,
                  o.table, o.row, o.column);
        }
}

void ModelGenerator::NotePlaceholder(int row, int column, double value, const std::string& stream,
                                     const std::string& table, const std::string& rowName,
                                     const std::string& columnName)
{
    if (value != kQualityPlaceholder && value != -kQualityPlaceholder)
        return;
    const std::string& name = m_model->matrix.Row(row).name;
    m_placeholders.push_back({row,
                              column,
                              value > 0 ? 1.0 : -1.0,
                              stream,
                              name.size() >= 4 ? name.substr(1, 3) : "",
                              {table, rowName, columnName}});
}

bool ModelGenerator::IsRecursedQuality(const std::string& stream, const std::string& quality) const
{
    const LpMatrix& m = m_model->matrix;
    auto recursed = [&](const std::string& pool) {
        return (m.FindRow("RBAL" + pool) >= 0 || m.FindRow("RVBL" + pool) >= 0) && m.FindRow("R" + quality + pool) >= 0;
    };
    if (recursed(stream))
        return true;
    // A stream whose quality PCALC calculates from a recursed pool's.
    const InputTable* pcalc = m_model->FindTable("PCALC");
    const int c = pcalc != nullptr ? pcalc->FindColumn(quality) : -1;
    for (int r = 0; c >= 0 && r < pcalc->RowCount(); ++r)
    {
        const std::string& row = pcalc->Row(r);
        if (row.size() == 6 && row.compare(0, 3, stream) == 0 && pcalc->Has(r, c) && recursed(row.substr(3)))
            return true;
    }
    return false;
}

void ModelGenerator::MergeStartEstimates()
{
    // PGUESS and its continuation tables PGUESS0-9 become one table PGUESS;
    // a cell given twice keeps its first value.
    std::vector<const InputTable*> parts;
    if (const InputTable* t = Read("PGUESS", false))
        parts.push_back(t);
    for (char digit = '0'; digit <= '9'; ++digit)
        if (const InputTable* t = Read(std::string("PGUESS") + digit, false))
            parts.push_back(t);
    // The start estimates of UPOOL and VPOOL come last.
    InputTable poolEstimates;
    if (!m_poolStartEstimates.empty())
    {
        std::vector<std::string> rows, columns;
        auto index = [](std::vector<std::string>& names, const std::string& name)
        {
            const auto it = std::find(names.begin(), names.end(), name);
            if (it != names.end())
                return static_cast<std::size_t>(it - names.begin());
            names.push_back(name);
            return names.size() - 1;
        };
        for (const PoolStartEstimate& e : m_poolStartEstimates)
        {
            index(rows, e.pool);
            index(columns, e.quality);
        }
        std::vector<float> values(rows.size() * columns.size(), InputTable::kMissing);
        for (const PoolStartEstimate& e : m_poolStartEstimates)
            values[index(rows, e.pool) * columns.size() + index(columns, e.quality)] = static_cast<float>(e.value);
        poolEstimates = InputTable("POOLS", rows, columns, std::vector<std::string>(rows.size()), values);
        parts.push_back(&poolEstimates);
    }
    if (parts.empty() || (parts.size() == 1 && parts[0]->Name() == "PGUESS"))
        return;
    std::vector<std::string> rows, columns, texts;
    std::map<std::string, std::size_t> rowOf, columnOf;
    for (const InputTable* t : parts)
    {
        for (int r = 0; r < t->RowCount(); ++r)
            if (rowOf.emplace(t->Row(r), rows.size()).second)
            {
                rows.push_back(t->Row(r));
                texts.push_back(t->Text(r));
            }
        for (int c = 0; c < t->ColumnCount(); ++c)
            if (columnOf.emplace(t->Column(c), columns.size()).second)
                columns.push_back(t->Column(c));
    }
    std::vector<float> values(rows.size() * columns.size(), InputTable::kMissing);
    for (const InputTable* t : parts)
        for (int r = 0; r < t->RowCount(); ++r)
            for (int c = 0; c < t->ColumnCount(); ++c)
            {
                float& cell = values[rowOf[t->Row(r)] * columns.size() + columnOf[t->Column(c)]];
                if (t->Has(r, c) && cell == InputTable::kMissing)
                    cell = static_cast<float>(t->Value(r, c));
            }
    InputTable merged("PGUESS", rows, columns, texts, values);
    for (InputTable& t : m_model->tables)
        if (t.Name() == "PGUESS")
        {
            t = std::move(merged);
            return;
        }
    AddTable(std::move(merged));
}

void ModelGenerator::ReadCalculatedQualities()
{
    Read("PCALC", false);
    Read("PCALCB", false);
}

void ModelGenerator::CacheNonlinearTables()
{
    for (const char* name : {"POOLPROP", "RECRANGE", "CRDCUTS",  "PINV",     "CRDDISTL", "ZASS",     "XSCALE",
                             "MIP",      "POOLCOLT", "MICROCUT", "NCUTPOOL", "NCRDCUTS", "ATMDISTL", "VACDISTL",
                             "RFG",      "NONLIN",   "CURVE",    "INTERACT", "PBONUS",   "ADDITIVE"})
        Read(name, false);
    // The reformulated-gasoline correlations belong to the nonlinear model:
    // the LP matrix has no form for them.
    if (const InputTable* rfg = Read("RFG", false); rfg != nullptr && rfg->RowCount() > 0)
        Warning("the correlations of this table are used by the nonlinear model only: the LP matrix does not apply "
                "them",
                "RFG");
}

void ModelGenerator::CacheResultTables()
{
    for (const std::string& name : ResultOnlyTableNames())
        Read(name, false);
    // Each period of a periodic model reads the same ALTTAGS: named once.
    if (const InputTable* t = Read("ALTTAGS", false); t != nullptr && (m_periodic == nullptr || m_period == 0))
        ReportDroppedAlternatePairs(*t, *m_issues);
}

void ModelGenerator::GenerateRecursion()
{
    CheckQualityRowPools();
    RecursePoolFactors();
    MergeStartEstimates();
    Read("PDIST", false);
    ReadCalculatedQualities();
    BuildRecursion(*m_model, m_placeholders, m_state, RecurseSetting("FORCEONE", 0) != 0, *m_issues);
    GenerateInteractions();
    GenerateAdditives();
    // RPENALTY: each recursion row may be broken at that cost a unit, up
    // (U + quality + pool, +1) or down (V + quality + pool, -1), so that a
    // step-bounded error column never leaves the solve infeasible.
    const double penalty = RecurseSetting("RPENALTY", 0);
    if (penalty == 0)
        return;
    LpMatrix& m = m_model->matrix;
    for (const Pool& pool : m_model->recursion.pools)
        for (const PoolQuality& q : pool.qualities)
        {
            const std::string suffix = q.quality + pool.name;
            if (m.FindColumn("U" + suffix) >= 0 || m.FindColumn("V" + suffix) >= 0)
            {
                Error("a column of the matrix already has the name of a recursion penalty column U" + suffix + " or V" +
                          suffix,
                      "RECURSE", "RPENALTY");
                continue;
            }
            m.SetOrigin("RECURSE", "RPENALTY", "R" + suffix);
            for (const char* side : {"U", "V"})
            {
                const int col = m.AddColumn(side + suffix);
                m.Set(col, q.row, side[0] == 'U' ? 1.0 : -1.0);
                AddPenaltyEntry(col, penalty);
            }
        }
}

double ModelGenerator::RecurseSetting(const std::string& name, double fallback)
{
    const InputTable* recurse = Read("RECURSE", true);
    double v = fallback;
    if (recurse != nullptr && recurse->ColumnCount() > 0 && recurse->Get(name, recurse->Column(0), v))
        return v;
    return fallback;
}

void ModelGenerator::CheckSubmodelStreamsAndCapacities(const std::vector<char>& consumed,
                                                       const std::vector<char>& supplied)
{
    // After an error the matrix lacks what the faulty rows would have made:
    // what it leaves unsupplied is that error's, not a slip of its own.
    if (m_submodelsIncomplete ||
        std::any_of(m_issues->begin(), m_issues->end(), [](const EngineIssue& issue) { return issue.error; }))
        return;
    const LpMatrix& m = m_model->matrix;
    const std::set<std::string> units(m_model->units.begin(), m_model->units.end());
    std::vector<char> used(consumed.size(), 0);
    for (std::size_t r = 0; r < used.size(); ++r)
        used[r] = static_cast<char>(consumed[r] != 0 || supplied[r] != 0);
    // The first submodel column that takes the stream names the table. A
    // plant of a global model is supplied by the global model's transfers.
    std::set<int> named;
    for (int j = 0; j < (m_host.IsPlant() ? 0 : m.ColumnCount()); ++j)
    {
        const LpOrigin origin = m.ColumnOrigin(j);
        if (units.count(origin.table) == 0)
            continue;
        for (const auto& [r, v] : m.Column(j).entries)
        {
            if (v <= 0 || supplied[static_cast<std::size_t>(r)] || named.count(r) != 0)
                continue;
            const std::string& row = m.Row(r).name;
            if (!StartsWith(row, "VBAL") && !StartsWith(row, "WBAL"))
                continue;
            named.insert(r);
            Warning("nothing supplies the stream " + row.substr(4) +
                        " that the submodel consumes: no purchase, submodel or blend makes it, so the submodel's "
                        "vectors that take it cannot run",
                    origin.table, row, origin.column);
        }
    }
    for (const Capacity& cap : m_model->capacities)
    {
        const int r = m.FindRow(cap.row);
        if (r < 0 || used[static_cast<std::size_t>(r)] || m.RowOrigin(r).table != "CAPS")
            continue;
        Warning("no submodel has the unit " + cap.unit + ": no vector uses its capacity, so the row limits nothing",
                "CAPS", "C" + cap.unit);
    }
}

void ModelGenerator::CheckBalances()
{
    const LpMatrix& m = m_model->matrix;
    // A pool's volume-to-weight factor follows its blend of feeds: its
    // converted entries take its SPG estimate (PoolFactorGeneration.cpp).
    std::set<std::string> warned;
    for (const Conversion& c : m_conversions)
    {
        if (const int p = m_model->recursion.FindPool(c.stream); p >= 0)
        {
            // A pool converted by its SPG estimate: the factor in force.
            const Pool& pool = m_model->recursion.pools[static_cast<std::size_t>(p)];
            if (const int q = pool.FindQuality("SPG"); q >= 0)
            {
                m_model->vtw[c.stream] = pool.qualities[static_cast<std::size_t>(q)].estimate * m_vtw;
                continue;
            }
            // A pool kept by weight drawn by volume: VTW / its specific volume.
            if (const int q = pool.FindQuality(kSpecificVolume); q >= 0)
            {
                const double sv = pool.qualities[static_cast<std::size_t>(q)].estimate;
                m_model->vtw[c.stream] = sv > 0 ? m_vtw / sv : m_vtw;
                continue;
            }
        }
        if (m_defaultFactorStreams.count(c.stream) != 0 && warned.insert(c.stream).second)
            Warning("the stream has no specific gravity: it is converted between volume and weight by the setting "
                    "VTW alone",
                    c.table, c.row, c.column);
        m_model->vtw[c.stream] = StreamFactor(c.stream);
    }
    // With weight balances every stream's factor goes to the table cache and
    // PVTW.DAT: the collector converts the WBAL rows' marginal values by it.
    if (m_model->HasWeightBalances())
        for (const std::string& s : m_model->streams)
            if (m_model->vtw.count(s) == 0)
                m_model->vtw[s] = StreamFactor(s);
    std::vector<char> consumed(static_cast<std::size_t>(m.RowCount()), 0), supplied(consumed);
    for (int j = 0; j < m.ColumnCount(); ++j)
        for (const auto& [r, v] : m.Column(j).entries)
        {
            if (v > 0)
                consumed[static_cast<std::size_t>(r)] = 1;
            else if (v < 0)
                supplied[static_cast<std::size_t>(r)] = 1;
        }
    // A submodel not read for an error leaves its streams unmade and untaken:
    // they are not named again.
    for (const std::string& col : m_model->purchases)
    {
        const std::string stream = col.substr(4);
        const int r = m.FindRow(BalanceName(stream));
        if (r >= 0 && !consumed[static_cast<std::size_t>(r)] && !m_submodelsIncomplete)
            Warning("nothing consumes the purchased stream", "BUY", stream);
    }
    // A crude table with an error leaves the crude units without their cuts:
    // the components they would supply are not named again.
    std::set<std::string> crudeTables = {"ASSAYS", "ASSAYLIB"};
    for (const auto& assay : m_assayCrudes)
        crudeTables.insert(assay.first);
    const bool crudeTablesFailed =
        std::any_of(m_issues->begin(), m_issues->end(),
                    [&](const EngineIssue& issue) {
                        return issue.error && (issue.table.rfind("CRD", 0) == 0 || crudeTables.count(issue.table) != 0);
                    });
    std::set<std::string> unsupplied;
    for (const Blend& b : m_model->blends)
        for (const std::string& c : b.components)
        {
            const int r = m.FindRow(BalanceName(c));
            if (r < 0 || supplied[static_cast<std::size_t>(r)])
                continue;
            unsupplied.insert(c);
            if (!crudeTablesFailed && !m_submodelsIncomplete)
                Error("nothing supplies the blend component", "BLNMIX", c, b.name);
        }
    // A component nothing makes has no qualities of its own to miss: the
    // specification rows' complaints about it follow from the one error.
    std::erase_if(*m_issues,
                  [&](const EngineIssue& i)
                  {
                      return i.error && i.table == kComponentTable && unsupplied.count(i.row) != 0 &&
                             (i.text == kNoComponentQuality || i.text == kNoComponentGravity);
                  });
    CheckSubmodelStreamsAndCapacities(consumed, supplied);
    // The crude tables' own streams, whose yields would otherwise vanish
    // without a word.
    for (const std::string& cut : m_crudeCutNames)
    {
        const int r = m.FindRow(BalanceName(cut));
        if (r < 0 || !consumed[static_cast<std::size_t>(r)])
            Warning("the cut is no stream of the model: nothing takes it from the crude units", "CRDCUTS", cut);
    }
    for (const auto& [table, crude] : m_assayCrudes)
    {
        const int r = m.FindRow(BalanceName(crude));
        if (r < 0 || !supplied[static_cast<std::size_t>(r)])
            Warning("the assay's crude is no stream of the model: nothing buys or makes " + crude, table, "", crude);
    }
}

} // namespace qengine
