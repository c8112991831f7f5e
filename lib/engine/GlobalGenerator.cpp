/*
 * Builds the matrix of a model that spans several plants by joining each plant's own generated
 * matrix and adding the purchases, market sales, transfers, sales groups and stocks that tie the
 * plants and depots together. Generate drives the run: table list, settings, plants, then the
 * global tables in the order GenerateAllTables gives. That order matters, because later steps find
 * balance rows, sales columns and routes that earlier ones left in the matrix or in members.
 * Tables come through Read, which remembers each answer. A faulty row is reported and skipped
 * while the run goes on, and a stop request leaves as the exception Stopped, caught in Generate.
 */
#include "lib/engine/GlobalGenerator.h"

#include "formats/engine/EngineResult.h"
#include "lib/engine/GenerationKeeper.h"
#include "lib/engine/ModelGenerator.h"
#include "lib/engine/RecursionJoin.h"
#include "lib/engine/StockColumns.h"
#include "lib/engine/TableCacheOutput.h"
#include "lib/engine/TableColumns.h"

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace fs = std::filesystem;

namespace qengine
{

namespace
{

// Bounds passes the -1 of PeriodCell straight in here, so a column that was not found has to count
// as a cell without a value.
bool Present(const InputTable& t, int r, int c)
{
    return t.Has(r, c);
}

} // namespace

// Gives the table by name, or null when it is not listed, absent or refused. Callers treat null as
// "nothing to generate from this table", so the reason for it is kept aside in absentTables or
// m_refused.
const InputTable* GlobalGenerator::Read(const std::string& name)
{
    if (m_listed.count(name) == 0)
        return nullptr;
    if (const auto it = m_read.find(name); it != m_read.end())
        return it->second;
    // Tested only before a real request, so a table that was read earlier is handed out without
    // looking at the stop request.
    if (m_host.StopRequested())
        throw Stopped{};
    InputTable table;
    const int code = GenerationKeeper::ReadAnswer(m_host, *m_model, name, table, *m_issues);
    if (code != 0)
    {
        // Code 10 is noted as absent together with the number of tables read up to then, which
        // keeps its place in the order of reading. Any other failure marks the name as refused,
        // and GenerateDemands looks at that mark to avoid a second message about the same cause.
        if (code == 10)
            m_model->absentTables.emplace_back(name, m_model->tables.size());
        else
            m_refused.insert(name);
        // The failure is remembered as null, so a later Read of the same name neither asks the
        // host again nor repeats its issues.
        m_read.emplace(name, nullptr);
        return nullptr;
    }
    m_model->tables.push_back(std::move(table));
    // m_read and the callers hold this address for the rest of the generation, so the container of
    // tables must not move its elements when it grows.
    const InputTable* added = &m_model->tables.back();
    m_read.emplace(name, added);
    return added;
}

// Only records the fault; control returns to the caller, which has to skip the row itself. The
// leading true sets these apart from the two notices in this code that are pushed with false.
void GlobalGenerator::Error(const std::string& text, const std::string& table, const std::string& row,
                            const std::string& column)
{
    m_issues->push_back({true, text, table, row, column});
}

double GlobalGenerator::Cell(const InputTable& t, int r, const char* column, double fallback) const
{
    const int c = t.FindColumn(column);
    return t.Has(r, c) ? t.Value(r, c) : fallback;
}

// Returns the column, or -1 when the row has no value in any of the three. The choice is made per
// row: with base MAX and period 2, a row with a value in MAX2 uses it, while a row where MAX2 and
// MAX:2 are blank falls back to MAX.
int GlobalGenerator::PeriodCell(const InputTable& t, int r, const std::string& base, const std::string& period)
{
    // The period's own column (MAX2, MAX:2) where the row has a value in
    // it, else the column of every period.
    if (!period.empty())
        for (const std::string& name : {base + period, base + ":" + period})
            if (const int c = t.FindColumn(name); t.Has(r, c))
                return c;
    const int c = t.FindColumn(base);
    return t.Has(r, c) ? c : -1;
}

double GlobalGenerator::Cell(const InputTable& t, int r, const char* column, const std::string& period,
                             double fallback) const
{
    const int c = PeriodCell(t, r, column, period);
    return c >= 0 ? t.Value(r, c) : fallback;
}

// Lists the plants straight from the host, without a generation. Rows with a bad code or no name
// are passed over silently and the host's issues are dropped. Unlike ReadPlants it checks neither
// repeated codes nor the plants' folders, and a table that cannot be read gives an empty list.
std::vector<GlobalPlant> GlobalGenerator::Plants(const EngineHost& host)
{
    std::vector<GlobalPlant> plants;
    InputTable t;
    std::vector<EngineIssue> ignored;
    if (host.ReadTable("MODELS", t, ignored) != 0)
        return plants;
    const int report = t.FindColumn("REPORT");
    for (int r = 0; r < t.RowCount(); ++r)
    {
        std::string name = t.Text(r);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (t.Row(r).size() != 1 || name.empty())
            continue;
        GlobalPlant p;
        p.code = t.Row(r)[0];
        p.model = name;
        // Only a REPORT cell that holds 0 turns the plant's report off; a blank cell or a missing
        // column leaves it on.
        p.report = !(t.Has(r, report) && t.Value(r, report) == 0);
        plants.push_back(p);
    }
    return plants;
}

// Fills m_plants with the rows that pass every check. It returns false only when no plant is left,
// so one bad row does not keep the other plants from being generated.
bool GlobalGenerator::ReadPlants()
{
    const InputTable* t = Read("MODELS");
    if (t == nullptr || t->RowCount() == 0)
    {
        // A table that is listed but could not be read gets no message here, since the request had
        // the issue list to report to. Only an empty table or one missing from the list is named.
        if (t != nullptr || m_listed.count("MODELS") == 0)
            Error("a global model needs its plants: table MODELS is missing or empty", "MODELS");
        return false;
    }
    const int report = t->FindColumn("REPORT");
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& code = t->Row(r);
        std::string name = t->Text(r);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (code.size() != 1)
        {
            Error("a plant code is one character, the one the plant's matrix names end in", "MODELS", code);
            continue;
        }
        // Compares with the plants accepted so far, so a code whose earlier row was rejected can
        // still be taken by a later row.
        if (IsPlant(code[0]))
        {
            Error("the plant code is repeated", "MODELS", code);
            continue;
        }
        if (name.empty())
        {
            Error("the plant's model is not named (its folder name is the row's text)", "MODELS", code, "TEXT");
            continue;
        }
        const EngineHost plant = m_host.PlantHost(
            name, m_host.ModelType() == MODELTYPE_GLOBAL_PERIODIC ? MODELTYPE_PERIODIC : MODELTYPE_STANDARD);
        std::error_code ec;
        // The form with an error code does not throw: a folder that cannot be examined is reported
        // like one that does not exist.
        if (!fs::is_directory(plant.Folder(), ec))
        {
            Error("the plant's model folder " + plant.Folder() + " does not exist", "MODELS", code, "TEXT");
            continue;
        }
        GlobalPlant p;
        p.code = code[0];
        p.model = name;
        p.report = !(t->Has(r, report) && t->Value(r, report) == 0);
        m_plants.push_back(p);
    }
    return !m_plants.empty();
}

bool GlobalGenerator::IsPlant(char code) const
{
    return std::any_of(m_plants.begin(), m_plants.end(), [code](const GlobalPlant& p) { return p.code == code; });
}

bool GlobalGenerator::IsDepot(char code) const
{
    return m_depots.find(code) != std::string::npos;
}

// A model without periods gets a single period with an empty code, so the loops over m_periods run
// once and the names they build carry no period character, for example PURCREG instead of
// PURCREG2.
void GlobalGenerator::ReadPeriods()
{
    m_periods.clear();
    if (m_host.ModelType() != MODELTYPE_GLOBAL_PERIODIC)
    {
        m_periods.push_back({"", 1});
        return;
    }
    const InputTable* t = Read("PERIODS");
    // m_periods stays empty from here on, so the steps that loop over periods add no rows or
    // columns.
    if (t == nullptr || t->RowCount() == 0)
    {
        Error("a global periodic model needs its periods: table PERIODS is missing or empty", "PERIODS");
        return;
    }
    // The results read the periods' start dates and the run's MIP detection
    // their MIP flags; each plant's own PERIODS says which periods recurse.
    t->FindColumn("StartDate");
    t->FindColumn("StartDat");
    t->FindColumn("MIP");
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& code = t->Row(r);
        if (code == ".")
            continue;
        if (code.size() != 1)
        {
            Error("a period code is one character, the one the period's matrix names end in", "PERIODS", code);
            continue;
        }
        const double length = Cell(*t, r, "LEN", 0);
        // The test is written as a negation so that a value that is not a number fails too. The
        // period is still added after the error, with 0 for its money and 1 for its length.
        if (!(length > 0))
            Error("the period's length LEN must be above 0", "PERIODS", code, "LEN");
        const double pvf = Cell(*t, r, "PVF", 1);
        // Money is the length times the present value factor: LEN 30 and PVF 0.9 give 27, so a
        // COST of 2 becomes -54 in row 0. Length and factor are also kept apart, because the
        // stocks take the length alone and MoneyRow the factor alone.
        m_periods.push_back({code, std::max(length, 0.0) * pvf, length > 0 ? length : 1, pvf});
    }
}

namespace
{

int PlantModelType(const EngineHost& global)
{
    return global.ModelType() == MODELTYPE_GLOBAL_PERIODIC ? MODELTYPE_PERIODIC : MODELTYPE_STANDARD;
}

// The plant's generation as a global generation joins it: the plant's own
// generation (in its folder, just before) as it is; a plant not generated
// since the last global generation reused when its tables are still what it
// read.
int JoinedPlantGeneration(const EngineHost& global, const RecursionState* state, char code, const std::string& model,
                          std::shared_ptr<const GeneratedModel>& generated, std::vector<EngineIssue>& issues)
{
    const EngineHost host = global.PlantHost(model, PlantModelType(global));
    // Declared outside the condition because its address is passed to the call below and must stay
    // valid until that returns. Without a global state the plant is given none either.
    RecursionState own;
    if (state != nullptr)
        own = RecursionStateWithSuffix(*state, code);
    return GenerationKeeper::Generate(host, state != nullptr ? &own : nullptr, GenerationKeeper::Use::Join, generated,
                                      issues);
}

} // namespace

// Tells whether a global model made earlier still stands on the same plant generations. It joins
// each plant again just as GeneratePlant does, so a plant whose tables changed is generated here.
// The issues of these calls are dropped, and `stopped` tells a stop request from a plain mismatch.
bool GlobalGenerator::PlantsJoinedHold(const EngineHost& host, const RecursionState* state, const GeneratedModel& model,
                                       bool& stopped)
{
    stopped = false;
    // With no plant recorded there is nothing to compare, and the answer is that the model does
    // not hold.
    if (model.joinedPlants.empty())
        return false;
    for (const GeneratedModel::JoinedPlant& plant : model.joinedPlants)
    {
        std::error_code ec;
        if (!fs::is_directory(host.PlantHost(plant.model, PlantModelType(host)).Folder(), ec))
            return false;
        std::shared_ptr<const GeneratedModel> generated;
        std::vector<EngineIssue> issues;
        const int result = JoinedPlantGeneration(host, state, plant.code, plant.model, generated, issues);
        if (result == ENGINE_STOPPED)
            stopped = true;
        // Comparing the pointers is enough, because a kept model is shared and never changed: the
        // same object means the same contents, and a new generation is a different object.
        if (result != ENGINE_OK || generated != plant.generation)
            return false;
    }
    return true;
}

// Generates or reuses one plant and joins it. A plant that fails passes on its issues but adds
// nothing to the matrix; its code remains a valid node, so the global tables that need its
// balances will then not find them.
void GlobalGenerator::GeneratePlant(const GlobalPlant& plant)
{
    std::shared_ptr<const GeneratedModel> generated;
    std::vector<EngineIssue> partIssues;
    const int result = JoinedPlantGeneration(m_host, m_state, plant.code, plant.model, generated, partIssues);
    // Thrown before the issues are copied, so a stopped plant leaves none of its messages behind.
    if (result == ENGINE_STOPPED)
        throw Stopped{};
    for (EngineIssue i : partIssues)
    {
        // The prefix tells apart equal messages from different plants: plant A with model NORTH
        // gives "plant A (NORTH): " followed by the text.
        i.text = "plant " + std::string(1, plant.code) + " (" + plant.model + "): " + i.text;
        m_issues->push_back(std::move(i));
    }
    if (result != ENGINE_OK)
        return;
    const GeneratedModel& part = *generated;
    m_plantGroups[plant.code] = part.groups;
    // This shared pointer keeps the plant's model alive. The BLNALL table stored on the next line
    // is a bare pointer into that model and would dangle without it.
    m_plantModels[plant.code] = generated;
    m_plantBlendQualities[plant.code] = part.FindTable("BLNALL");
    m_model->joinedPlants.push_back({plant.code, plant.model, generated});
    Join(part, plant.code);
}

// Tries the streams in the order given and stops at the first that has the quality.
// FeedPoolsAcrossPlants passes the stream with its period first and the plain stream second, so a
// period's own value wins. A depot or a plant without BLNALL gives false.
bool GlobalGenerator::PlantQuality(char plant, std::initializer_list<std::string> streams, const std::string& quality,
                                   double& value) const
{
    const auto it = m_plantBlendQualities.find(plant);
    if (it == m_plantBlendQualities.end() || it->second == nullptr)
        return false;
    for (const std::string& stream : streams)
        if (it->second->Get(stream, quality, value))
            return true;
    return false;
}

// The matrix goes first, because JoinMatrix fills the row and column lists that JoinDescriptions
// then works from.
void GlobalGenerator::Join(const GeneratedModel& part, char plantCode)
{
    const std::string code(1, plantCode);
    std::vector<int> rows, columns;
    JoinMatrix(part.matrix, m_model->matrix, code, 0, 1, true, rows, columns);
    GeneratedModel& g = *m_model;
    // Taken from the first plant that has them and left alone by later plants, so the order of
    // rows in MODELS can decide. The period codes below are tested separately and may come from
    // another plant.
    if (g.vtw.empty())
    {
        g.vtw = part.vtw;
        g.vtwSetting = part.vtwSetting;
        g.volumeBasis = part.volumeBasis;
    }
    if (g.periodCodes.empty())
    {
        g.periodCodes = part.periodCodes;
        g.periodLengths = part.periodLengths;
    }
    JoinDescriptions(part, g, rows, columns, code, true);
}

// Needs m_plants, since depot codes, market columns and allocation rows are checked against the
// plants as well. Depots come before the markets for the same reason.
void GlobalGenerator::ReadNodes()
{
    if (const InputTable* t = Read("DEPOTS"))
        for (int r = 0; r < t->RowCount(); ++r)
        {
            const std::string& code = t->Row(r);
            if (code.size() != 1)
                Error("a depot code is one character, the one the depot's matrix names end in", "DEPOTS", code);
            else if (IsNode(code[0]))
                Error("the depot code is already a plant's or another depot's", "DEPOTS", code);
            else
                m_depots += code;
        }
    if (const InputTable* t = Read("MODES"))
        for (int r = 0; r < t->RowCount(); ++r)
        {
            const std::string& code = t->Row(r);
            // Held without a period: the cost of a mode is the same in all periods, and a mode
            // code that appears twice keeps the cost of its last row.
            if (code.size() != 1)
                Error("a transport mode code is one character, the one the transfer names end in", "MODES", code);
            else
                m_modeCosts[code[0]] = Cell(*t, r, "COST", 0);
        }
    const InputTable* t = Read("MARKETS");
    if (t == nullptr)
    {
        if (m_listed.count("DEMAND") != 0)
            Error("the markets of table DEMAND need table MARKETS", "MARKETS");
        return;
    }
    // This loop only reports. The loop over the rows tests each column again and passes over the
    // bad ones.
    for (int c = 0; c < t->ColumnCount(); ++c)
        if (t->Column(c).size() != 1 || !IsNode(t->Column(c)[0]))
            Error("the column names no plant of MODELS nor depot of DEPOTS", "MARKETS", "", t->Column(c));
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& code = t->Row(r);
        if (code.size() != 1)
        {
            Error("a market code is one character, the one the market's sales names carry", "MARKETS", code);
            continue;
        }
        // The entry is made even when no cell names a node, because a market without nodes must
        // still be known to DEMAND and may get them from DEMALLOC below. With columns A, B and D
        // holding 1, 0 and 1 the market's nodes become "AD".
        std::string& nodes = m_markets[code[0]];
        for (int c = 0; c < t->ColumnCount(); ++c)
            if (t->Column(c).size() == 1 && IsNode(t->Column(c)[0]) && t->Has(r, c) && t->Value(r, c) != 0)
                nodes += t->Column(c);
    }
    // A market given no node in MARKETS (a model database keeps a market's
    // tag and text only) is served by the nodes its allocation rows name:
    // stream (or ...), market and node.
    const InputTable* alloc = Read("DEMALLOC");
    if (alloc == nullptr)
        return;
    // The markets without nodes are noted before any node is added. Testing for an empty string
    // inside the loop would accept only the first node: rows REGNB and REGNC must give market N
    // both B and C.
    std::set<char> named;
    for (const auto& [market, nodes] : m_markets)
        if (nodes.empty())
            named.insert(market);
    for (int r = 0; r < alloc->RowCount(); ++r)
    {
        const std::string& row = alloc->Row(r);
        if (row.size() != 5 || named.count(row[3]) == 0 || !IsNode(row[4]))
            continue;
        std::string& nodes = m_markets[row[3]];
        // Several streams may name the same market and node, and a node listed twice would be
        // served twice in GenerateDemands.
        if (nodes.find(row[4]) == std::string::npos)
            nodes += row[4];
    }
}

// Maps a global stream to the tag a plant uses for it. The text is checked against
// m_globalStreams, so the streams of the global tables must have been gathered before this runs.
void GlobalGenerator::ReadLocalTags()
{
    const InputTable* t = Read("LOCTAGS");
    if (t == nullptr)
        return;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& row = t->Row(r);
        const std::string global = t->Text(r).substr(0, 3);
        if (row.size() != 4 || !IsPlant(row[3]))
        {
            Error("the row is a local stream tag followed by the code of a plant of MODELS", "LOCTAGS", row);
            continue;
        }
        if (m_globalStreams.count(global) == 0)
        {
            Error("the text names no stream of the global tables", "LOCTAGS", row, "TEXT");
            continue;
        }
        // Keyed by global tag and plant: the row UNLA with a text starting REG stores UNL under
        // REG and A, so plant A's balance of REG is looked for as UNL.
        m_localTags[{global, row[3]}] = row.substr(0, 3);
    }
}

// A balance by volume or by weight in a single period is enough. It looks rows up by name and
// creates none, unlike NodeBalance, which adds a row when asked about a depot.
bool GlobalGenerator::PlantBalancesStream(const std::string& stream) const
{
    const LpMatrix& m = m_model->matrix;
    for (const GlobalPlant& plant : m_plants)
    {
        std::string local = stream;
        if (const auto it = m_localTags.find({stream, plant.code}); it != m_localTags.end())
            local = it->second;
        for (const Period& p : m_periods)
            if (m.FindRow("VBAL" + local + p.code + plant.code) >= 0 ||
                m.FindRow("WBAL" + local + p.code + plant.code) >= 0)
                return true;
    }
    return false;
}

// Names streams that no plant balances and no SUPPLY row brings in, such as a mistyped tag. It
// needs the plants' rows in the matrix and the local tags read, as PlantBalancesStream uses both.
void GlobalGenerator::CheckGlobalTableStreams()
{
    std::set<std::string> supplied;
    if (const InputTable* t = Read("SUPPLY"))
        for (const std::string& row : t->Rows())
            if (row.size() == 4)
                supplied.insert(row.substr(0, 3));
    // The sizes are those of a full row: the stream alone, the stream with a market, and the
    // stream with a market and a node.
    const std::pair<const char*, std::size_t> tables[] = {{"GSUPPLY", 3}, {"DEMAND", 4}, {"DEMALLOC", 5}};
    for (const auto& [table, size] : tables)
        if (const InputTable* t = Read(table))
            for (const std::string& row : t->Rows())
            {
                // Rows of another length are left to the steps that generate from the table, and a
                // row starting with ... stands for any stream, so there is no tag to check.
                if (row.size() != size || row.compare(0, 3, "...") == 0)
                    continue;
                const std::string s = row.substr(0, 3);
                if (!PlantBalancesStream(s) && supplied.count(s) == 0)
                    Error("the stream is balanced by no plant of MODELS and supplied by no row of SUPPLY", table, row);
            }
}

void GlobalGenerator::ReadSettings()
{
    // FIXBALG: the depots' balances are equalities, as FIXBAL makes a
    // plant's balances.
    const InputTable* setup = Read("SETUP");
    // Only the first column of SETUP is looked at. NodeBalance picks the type of a depot's row
    // from this setting, so it has to be read before the first depot balance is made.
    double fix = 0;
    if (setup != nullptr && setup->ColumnCount() > 0 && setup->Get("FIXBALG", setup->Column(0), fix))
        m_fixDepotBalances = fix != 0;
    // The global model's recursion settings are its plants' (each plant's
    // generation names its own).
    CheckUnusedSettings(setup, nullptr, *m_issues);
    CheckSettingRanges(setup, nullptr, *m_issues);
}

// `stream` is the tag followed by the period code, and the result is the row's index. In these
// rows what leaves a node counts +1 and what arrives counts -1. A depot's row is made when first
// asked for, so it is there for any stream; a plant's row must come from its own matrix, and -1
// means it does not balance the stream.
int GlobalGenerator::NodeBalance(const std::string& stream, char node)
{
    LpMatrix& m = m_model->matrix;
    if (IsDepot(node))
        return m.AddRow("VBAL" + stream + node, m_fixDepotBalances ? 'E' : 'L');
    // Only the three-character tag is replaced and the period stays: with UNL as plant A's tag for
    // REG, REG2 at A looks for VBALUNL2A and then WBALUNL2A.
    std::string local = stream;
    if (const auto it = m_localTags.find({stream.substr(0, 3), node}); it != m_localTags.end())
        local = it->second + stream.substr(3);
    int r = m.FindRow("VBAL" + local + node);
    if (r < 0)
        r = m.FindRow("WBAL" + local + node);
    return r;
}

// The balance of a stream bought for all nodes together, named without a node code. The GSUPPLY
// purchase enters with -1 and the nodes' purchases with +1, so for CRU the sum of PURCCRUA and
// PURCCRUB cannot exceed what PURCCRU brings in.
int GlobalGenerator::GlobalBalance(const std::string& stream)
{
    return m_model->matrix.AddRow("VBAL" + stream, 'L');
}

// A blank cell leaves that bound as it was, which matters for a purchase column that came from the
// plant with bounds of its own.
void GlobalGenerator::Bounds(const InputTable& t, int r, int column, const std::string& period)
{
    LpColumn& c = m_model->matrix.Column(column);
    const int min = PeriodCell(t, r, "MIN", period), max = PeriodCell(t, r, "MAX", period),
              fix = PeriodCell(t, r, "FIX", period);
    if (Present(t, r, min))
        c.lower = t.Value(r, min);
    if (Present(t, r, max))
        c.upper = t.Value(r, max);
    // Applied last, so FIX overrides both MIN and MAX of the row.
    if (Present(t, r, fix))
        c.lower = c.upper = t.Value(r, fix);
    // Tests the resulting bounds and not the cells, so a MIN of 50 is also caught when the upper
    // bound of 40 was already on the column. The message points to the row's MIN column if it has
    // one, else to MAX.
    if (c.lower > c.upper)
        Error("the minimum lies above the maximum", t.Name(), t.Row(r),
              min >= 0 ? t.Column(min) : (max >= 0 ? t.Column(max) : "MIN"));
}

// GSUPPLY comes first, because the SUPPLY rows need to know which streams are bought globally.
// Costs go into row 0 with a minus sign, times the money of the period.
void GlobalGenerator::GenerateSupplies()
{
    LpMatrix& m = m_model->matrix;
    std::set<std::string> shared;
    if (const InputTable* t = Read("GSUPPLY"))
        for (int r = 0; r < t->RowCount(); ++r)
        {
            const std::string s = t->Row(r).substr(0, 3);
            if (t->Row(r).size() != 3)
            {
                Error("a global supply row is the stream's three-character tag", "GSUPPLY", t->Row(r));
                continue;
            }
            // Remembered for the SUPPLY loop below, where a node's purchase of such a stream also
            // has to draw on the global balance.
            shared.insert(s);
            m_globalStreams.insert(s);
            for (const Period& p : m_periods)
            {
                m.SetOrigin("GSUPPLY", t->Row(r), "COST");
                const int col = m.AddColumn("PURC" + s + p.code);
                m.Set(col, GlobalBalance(s + p.code), -1);
                m.Set(col, 0, -Cell(*t, r, "COST", p.code, 0) * p.money);
                Bounds(*t, r, col, p.code);
                m_model->purchases.push_back("PURC" + s + p.code);
                // IPRICE: more of the stream from outside at that price, as
                // a supply row's IPRICE gives its plant or depot.
                if (const int iprice = t->FindColumn("IPRICE"); t->Has(r, iprice))
                {
                    m.SetOrigin("GSUPPLY", t->Row(r), "IPRICE");
                    const int extra = m.AddColumn("IPRC" + s + p.code);
                    m.Set(extra, GlobalBalance(s + p.code), -1);
                    m.Set(extra, 0, -t->Value(r, iprice) * p.money);
                }
            }
        }
    const InputTable* t = Read("SUPPLY");
    if (t == nullptr)
        return;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& row = t->Row(r);
        if (row.size() != 4 || !IsNode(row[3]))
        {
            Error("a supply row is a stream tag followed by the code of a plant of MODELS or a depot of DEPOTS",
                  "SUPPLY", row);
            continue;
        }
        const std::string s = row.substr(0, 3);
        const char node = row[3];
        m_globalStreams.insert(s);
        for (const Period& p : m_periods)
        {
            const int balance = NodeBalance(s + p.code, node);
            // Can happen only for a plant, as a depot's balance is made on demand. The break after
            // the message keeps it from being repeated for every period.
            if (balance < 0)
            {
                Error("the plant does not balance the stream it is supplied with", "SUPPLY", row);
                break;
            }
            m.SetOrigin("SUPPLY", row, "COST");
            const std::string name = "PURC" + s + p.code + node;
            // Must be asked before AddColumn, after which the column exists in either case. A
            // column the plant brought along already has its balance entry and is on the list of
            // purchases, so neither is added again.
            const bool own = m.FindColumn(name) >= 0; // the plant's BUY row of the stream
            const int col = m.AddColumn(name);
            if (!own)
            {
                m.Set(col, balance, -1);
                m_model->purchases.push_back(name);
            }
            // A price the plant's own table gave is kept unless the SUPPLY row has a COST for the
            // period. For a new column a missing COST counts as 0.
            if (PeriodCell(*t, r, "COST", p.code) >= 0 || !own)
                m.Set(col, 0, -Cell(*t, r, "COST", p.code, 0) * p.money);
            Bounds(*t, r, col, p.code);
            // The same purchase then also uses the global balance, so the node's bounds and the
            // global purchase's bounds hold together.
            if (shared.count(s) != 0)
                m.Set(col, GlobalBalance(s + p.code), 1);
            const int iprice = t->FindColumn("IPRICE");
            if (t->Has(r, iprice))
            {
                // The extra purchase enters the node's balance only, not the global one, and takes
                // no bounds from the row.
                m.SetOrigin("SUPPLY", row, "IPRICE");
                const int extra = m.AddColumn("IPRC" + s + p.code + node);
                m.Set(extra, balance, -1);
                m.Set(extra, 0, -t->Value(r, iprice) * p.money);
            }
        }
    }
}

// Returns the first row in table order that fits, so a ... row standing above the stream's own row
// is the one used. It reads m_read and not the host, which means DEMALLOC must have been read
// before; without it the answer is -1.
int GlobalGenerator::AllocationRow(const std::string& stream, char market, char node) const
{
    const auto it = m_read.find("DEMALLOC");
    if (it == m_read.end() || it->second == nullptr)
        return -1;
    const InputTable& t = *it->second;
    for (int r = 0; r < t.RowCount(); ++r)
    {
        const std::string& row = t.Row(r);
        if (row.size() != 5 || row[3] != market || row[4] != node)
            continue;
        if (row.compare(0, 3, stream) == 0 || row.compare(0, 3, "...") == 0)
            return r;
    }
    return -1;
}

// Each demand row and period gets a total column SEL and an equality ESEL that makes the total
// equal to the sales from the nodes plus what is met from outside. The demand's limits lie on the
// total, the allocation's limits on the node's sale.
void GlobalGenerator::GenerateDemands()
{
    LpMatrix& m = m_model->matrix;
    if (const InputTable* alloc = Read("DEMALLOC"))
        for (int r = 0; r < alloc->RowCount(); ++r)
        {
            const std::string& row = alloc->Row(r);
            if (row.size() == 3)
                continue; // a plant group's limits
            // This pass only reports faulty rows. AllocationRow later matches on market and node,
            // so a row with an unknown one is never picked for a sale.
            if (row.size() != 5)
                Error("an allocation row is a stream tag (or ...), a market code and a plant code", "DEMALLOC", row);
            else if (m_markets.count(row[3]) == 0)
                Error("the market is not a row of MARKETS", "DEMALLOC", row);
            else if (!IsNode(row[4]))
                Error("the plant is no plant of MODELS nor depot of DEPOTS", "DEMALLOC", row);
        }
    const InputTable* t = Read("DEMAND");
    if (t == nullptr)
        return;
    const int vprice = t->FindColumn("VPRICE"), plain = t->FindColumn("PRICE"), icost = t->FindColumn("ICOST");
    const InputTable* alloc = Read("DEMALLOC");
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& row = t->Row(r);
        if (row.size() == 3)
            continue; // a market group's limits
        if (row.size() != 4)
        {
            Error("a demand row is a stream tag followed by a market code", "DEMAND", row);
            continue;
        }
        const std::string s = row.substr(0, 3);
        const char market = row[3];
        const auto served = m_markets.find(market);
        if (served == m_markets.end())
        {
            Error("the market is not a row of MARKETS", "DEMAND", row);
            continue;
        }
        m_globalStreams.insert(s);
        // The price of a demand: PRICE (the column a model database
        // delivers and a case changes), else VPRICE; each period's own
        // column where the row has one.
        if (t->Has(r, plain) && t->Has(r, vprice))
            m_issues->push_back({false,
                                 "the row has both PRICE and VPRICE: the demand's price is PRICE's, the value of "
                                 "VPRICE is not read",
                                 "DEMAND", row, "VPRICE"});
        for (const Period& p : m_periods)
        {
            // Every form of PRICE goes before any form of VPRICE: for period 2 a plain PRICE wins
            // over a VPRICE2. A row with no price at all sells at 0.
            int priceColumn = PeriodCell(*t, r, "PRICE", p.code);
            if (priceColumn < 0)
                priceColumn = PeriodCell(*t, r, "VPRICE", p.code);
            const double price = priceColumn >= 0 ? t->Value(r, priceColumn) : 0;
            m.SetOrigin("DEMAND", row, priceColumn >= 0 ? t->Column(priceColumn) : std::string("VPRICE"));
            const int meet = m.AddRow("ESEL" + s + market + p.code, 'E');
            const int total = m.AddColumn("SEL" + s + market + p.code);
            m.Set(total, meet, 1);
            // The total carries no money, because the revenue lies on the nodes' sales, where the
            // allocation cost can differ from node to node.
            m.Set(total, 0, 0);
            Bounds(*t, r, total, p.code);
            // GenerateGroups finds the market's sales by this key, for example REGN2 for stream
            // REG, market N and period 2.
            m_marketSales[s + market + p.code] = total;
            int nodes = 0;
            for (char node : served->second)
            {
                const int balance = NodeBalance(s + p.code, node);
                if (balance < 0)
                    continue; // the node does not make the stream
                const int sale = m.AddColumn("SEL" + s + market + p.code + node);
                m.Set(sale, balance, 1);
                m.Set(sale, meet, -1);
                // The allocation row of the market and node: its COST less on
                // the price, its MIN, MAX and FIX on the node's sales.
                const int allocation = AllocationRow(s, market, node);
                const double cost = allocation >= 0 ? Cell(*alloc, allocation, "COST", p.code, 0) : 0;
                // With a price of 80, an allocation COST of 5 and period money of 30 the
                // coefficient is 75 * 30 = 2250.
                m.Set(sale, 0, (price - cost) * p.money);
                if (allocation >= 0)
                    Bounds(*alloc, allocation, sale, p.code);
                m_nodeSales[{s, node}].push_back(sale);
                m_model->sales.push_back("SEL" + s + market + p.code + node);
                ++nodes;
            }
            // Meets the demand without drawing on any node's balance. Such a quantity costs ICOST
            // and earns no price, since the price lies on the nodes' sales. It counts as a server
            // below, so a demand that only this column can meet is no error.
            if (t->Has(r, icost))
            {
                m.SetOrigin("DEMAND", row, "ICOST");
                const int outside = m.AddColumn("ICST" + s + market + p.code);
                m.Set(outside, meet, -1);
                m.Set(outside, 0, -t->Value(r, icost) * p.money);
                ++nodes;
            }
            if (nodes == 0)
            {
                // The markets' servers come from MARKETS and DEMALLOC: one of
                // them refused has been named already.
                if (m_refused.count("DEMALLOC") == 0 && m_refused.count("MARKETS") == 0)
                    Error("no plant or depot serving the market balances the stream", "DEMAND", row);
                // Leaves the remaining periods out, so the fault is named once for the row.
                break;
            }
        }
    }
}

// Each row and period gives one column that takes the stream from the sender's balance and adds it
// to the receiver's, and one entry in m_routes for FeedPoolsAcrossPlants.
void GlobalGenerator::GenerateTransfers()
{
    const InputTable* t = Read("TRANSFER");
    if (t == nullptr)
        return;
    LpMatrix& m = m_model->matrix;
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& row = t->Row(r);
        if (row.size() != 6)
        {
            Error("a transfer row is a stream tag, the codes of the plants (or depots) from and to, and a mode code",
                  "TRANSFER", row);
            continue;
        }
        const std::string s = row.substr(0, 3);
        const char from = row[3], to = row[4], mode = row[5];
        if (!IsNode(from) || !IsNode(to))
        {
            Error("the transfer's plant is no plant of MODELS nor depot of DEPOTS", "TRANSFER", row);
            continue;
        }
        const auto modeCost = m_modeCosts.find(mode);
        if (modeCost == m_modeCosts.end())
        {
            Error("the transfer's mode is not a row of MODES", "TRANSFER", row);
            continue;
        }
        m_globalStreams.insert(s);
        for (const Period& p : m_periods)
        {
            // Both balances are looked up before the column is added, so a transfer with one end
            // missing leaves no column with a single end.
            const int out = NodeBalance(s + p.code, from), in = NodeBalance(s + p.code, to);
            if (out < 0)
            {
                Error("the sending plant does not balance the stream", "TRANSFER", row);
                break;
            }
            if (in < 0)
            {
                Error("the receiving plant does not balance the stream", "TRANSFER", row);
                break;
            }
            m.SetOrigin("TRANSFER", row, "COST");
            // The whole row goes into the name: REGABP in period 2 becomes TREGABP2.
            const int col = m.AddColumn("T" + row + p.code);
            m.Set(col, out, 1);
            m.Set(col, in, -1);
            // The transfer's own COST may differ by period, the mode's cost does not: 3 plus 1.5
            // with period money 30 gives -135.
            m.Set(col, 0, -(Cell(*t, r, "COST", p.code, 0) + modeCost->second) * p.money);
            Bounds(*t, r, col, p.code);
            m_routes.push_back({col, s, p.code, row, from, to});
        }
    }
}

// Lets a transfer feed the receiving plant's pool of the stream, in quantity and in each recursed
// quality. It needs the pools joined from the plants and the routes from GenerateTransfers. A
// transfer to a depot, or to a plant that does not pool the stream, is left as it is.
void GlobalGenerator::FeedPoolsAcrossPlants()
{
    RecursionStructure& rs = m_model->recursion;
    LpMatrix& m = m_model->matrix;
    for (const Route& t : m_routes)
    {
        if (!IsPlant(t.to))
            continue;
        const int into = rs.FindPool(t.stream + t.period + t.to);
        if (into < 0)
            continue;
        // A depot has no pool, so a transfer from one goes on with -1 and takes the path of fixed
        // values below.
        const int from = IsPlant(t.from) ? rs.FindPool(t.stream + t.period + t.from) : -1;
        m.Set(t.column, rs.pools[static_cast<std::size_t>(into)].balanceRow, -1);
        rs.pools[static_cast<std::size_t>(into)].feedColumns.push_back(t.column);
        for (std::size_t k = 0; k < rs.pools[static_cast<std::size_t>(into)].qualities.size(); ++k)
        {
            PoolQuality& q = rs.pools[static_cast<std::size_t>(into)].qualities[k];
            const int sent = from >= 0 ? rs.pools[static_cast<std::size_t>(from)].FindQuality(q.quality) : -1;
            double value = 0;
            if (sent >= 0)
            {
                // The sending pool's estimate, updated with it pass by pass.
                RecursedCoefficient c;
                c.row = q.row;
                c.column = t.column;
                c.pool = from;
                c.quality = sent;
                c.factor = -1;
                rs.coefficients.push_back(c);
                value = rs.pools[static_cast<std::size_t>(from)].qualities[static_cast<std::size_t>(sent)].estimate;
                // The names in this list carry no period, so the pair is entered for the first
                // period only and not repeated. The list of periods cannot be empty here, because
                // a route is made inside the loop over them.
                if (t.period.empty() || t.period == m_periods.front().code)
                    m_model->transferredQualities.push_back({"R" + q.quality + t.stream + t.from,
                                                             "R" + q.quality + t.stream + t.to,
                                                             "R" + q.quality + t.stream + t.to, 1.0f});
            }
            else
            {
                // Without a matching pool quality the sender's BLNALL value is used as a constant
                // that recursion does not update. A depot has no such table, so this reports every
                // quality of a pool it feeds. The quality then gets no entry for the transfer,
                // while the pool's other qualities go on.
                if (!PlantQuality(t.from, {t.stream + t.period, t.stream}, q.quality, value))
                {
                    Error("the receiving plant recurses the quality " + q.quality +
                              " of the stream, which the sending plant gives no value (BLNALL) and does not pool",
                          "TRANSFER", t.row);
                    continue;
                }
            }
            // Entered with -1 times the value, the same factor as in the recursed coefficient: an
            // estimate of 0.75 gives -0.75.
            m.Set(t.column, q.row, -value);
            q.feedColumns.push_back(t.column);
        }
    }
}

void GlobalGenerator::GenerateGroups()
{
    LpMatrix& m = m_model->matrix;
    // A group table: per row (the group) and period the column ASEL + group
    // equal to its members' sales (row ASEL + group), bounded by the row of
    // the limits table named by the group; `members` gives an entry's sales
    // columns, none for an entry that names no sales.
    const auto groups = [&](const char* table, const char* limitsTable, const char* fault, const auto& members)
    {
        const InputTable* t = Read(table);
        if (t == nullptr)
            return;
        // Looked up without a request. GenerateDemands has read both limits tables by now, so this
        // step has to stay behind it; a table that is absent or refused just leaves the groups
        // without limits.
        const auto limits = m_read.find(limitsTable);
        for (int r = 0; r < t->RowCount(); ++r)
        {
            const std::string& group = t->Row(r);
            for (const Period& p : m_periods)
            {
                m.SetOrigin(table, group, "");
                const int sum = m.AddRow("ASEL" + group + p.code, 'E');
                const int col = m.AddColumn("ASEL" + group + p.code);
                m.Set(col, sum, 1);
                for (int c = 0; c < t->ColumnCount(); ++c)
                {
                    // The cell is only a switch: any value other than 0 makes the column's entry a
                    // member, and the member's sales count in full whatever the value is.
                    if (!t->Has(r, c) || t->Value(r, c) == 0)
                        continue;
                    const std::vector<int> sales = members(t->Column(c), p.code);
                    // Compares addresses to recognise the first period, so an entry without sales
                    // is reported once per group. An entry that has sales there but none in a
                    // later period is passed over.
                    if (sales.empty() && &p == &m_periods.front())
                        Error(fault, table, group, t->Column(c));
                    for (int sale : sales)
                        m.Set(sale, sum, -1);
                }
                if (limits != m_read.end() && limits->second != nullptr)
                    if (const int row = limits->second->FindRow(group); row >= 0)
                        Bounds(*limits->second, row, col, p.code);
            }
        }
    };
    // A plant group's entry, stream + plant: the plant's sales of the stream
    // in every market, and its own sales (SELL) of it.
    groups("PLANTGRP", "DEMALLOC", "the column is a stream tag followed by a plant code and no sales of it",
           [&](const std::string& entry, const std::string& period)
           {
               // For entry REGA and period 2, the key REGN2 matches by its first three characters
               // and by what follows the market code, and leads to the column SELREGN2A. Markets
               // that node A does not serve have no such column and are skipped.
               std::vector<int> sales;
               if (entry.size() < 4 || !IsNode(entry.back()))
                   return sales;
               for (const auto& [market, total] : m_marketSales)
                   if (market.compare(0, 3, entry, 0, 3) == 0 && market.substr(4) == period)
                       if (const int sale = m.FindColumn("SEL" + market + entry.back()); sale >= 0)
                           sales.push_back(sale);
               if (const int own = m.FindColumn("SELL" + entry.substr(0, 3) + period + entry.back()); own >= 0)
                   sales.push_back(own);
               return sales;
           });
    // A market group's entry, stream + market: that market's sales.
    groups("MARKTGRP", "DEMAND", "the column names no stream and market of DEMAND",
           [&](const std::string& entry, const std::string& period)
           {
               // The last character of the entry is the market: REGN in period 2 looks up REGN2
               // and yields that one total.
               std::vector<int> sales;
               if (entry.size() >= 4)
                   if (const auto it = m_marketSales.find(entry.substr(0, 3) + entry.back() + period);
                       it != m_marketSales.end())
                       sales.push_back(it->second);
               return sales;
           });
}

// Gives the row that gathers the money of one node in one period. A row already in the matrix
// under that name is used; otherwise it is made here, together with the column that carries its
// sum into row 0.
int GlobalGenerator::MoneyRow(std::size_t period, char node)
{
    LpMatrix& m = m_model->matrix;
    const std::string name = "OBJFN00" + m_periods[period].code + node;
    if (const auto it = m_moneyRows.find({period, node}); it != m_moneyRows.end())
        return it->second;
    int row = m.FindRow(name);
    if (row < 0)
    {
        // The carrier's -1 makes it equal to the sum of the row's other entries, and its entry in
        // row 0 applies the present value factor: money of -10 with a factor of 0.9 counts -9. The
        // lower bound is opened because the sum may well be negative.
        row = m.AddRow(name, 'E');
        const int carrier = m.AddColumn(name);
        m.Column(carrier).lower = -kInfinity;
        m.Set(carrier, 0, m_periods[period].presentValue);
        m.Set(carrier, row, -1);
    }
    m_moneyRows[{period, node}] = row;
    return row;
}

// Builds the stock of a stream at a plant or depot across all periods. The periods of a row are
// first checked and collected, and only a complete set is handed to AddStockColumns.
void GlobalGenerator::GenerateNodeInventories()
{
    const InputTable* t = Read("DINV");
    if (t == nullptr)
        return;
    if (m_host.ModelType() != MODELTYPE_GLOBAL_PERIODIC)
    {
        m_issues->push_back({false,
                             "stocks carried from period to period belong to global periodic models; the "
                             "table is left out",
                             "DINV", "", ""});
        return;
    }
    LpMatrix& m = m_model->matrix;
    const int open = t->FindColumn("OPEN"), weight = t->FindColumn("WGT");
    // A value of a period: its own column (MIN2, MIN:2) when the cell is
    // there, else the plain column's.
    const auto cell = [&](int r, const std::string& base, const std::string& period, double fallback)
    {
        for (const std::string& name : {base + period, base + ":" + period, base})
            if (const int c = t->FindColumn(name); c >= 0 && t->Has(r, c))
                return t->Value(r, c);
        return fallback;
    };
    for (int r = 0; r < t->RowCount(); ++r)
    {
        const std::string& row = t->Row(r);
        if (row.size() != 4 || !IsNode(row[3]))
        {
            Error("an inventory row is a stream tag followed by the code of a plant of MODELS or a depot of DEPOTS",
                  "DINV", row);
            continue;
        }
        const std::string s = row.substr(0, 3);
        const char node = row[3];
        const bool byWeight = t->Has(r, weight);
        std::vector<StockPeriod> stock;
        for (std::size_t p = 0; p < m_periods.size(); ++p)
        {
            const std::string& code = m_periods[p].code;
            StockPeriod sp;
            sp.min = cell(r, "MIN", code, 0);
            sp.max = cell(r, "MAX", code, kInfinity);
            // Without a target the period's minimum is the target: MIN 10 and no TARG aim at 10,
            // and with neither the target is 0.
            sp.target = cell(r, "TARG", code, sp.min);
            sp.penalty = cell(r, "PCOST", code, 0);
            sp.holding = cell(r, "HCOST", code, 0);
            sp.penaliseExcess = ExcessPenalised(*t, r);
            if (const StockBoundsFault fault = CheckStockBounds(sp, code); fault.column != nullptr)
            {
                Error(fault.text, "DINV", row, fault.column);
                break;
            }
            // A stock kept by weight needs the plant's own weight balance, which a depot does not
            // have, so WGT on a depot's row ends in the error below.
            sp.balance =
                byWeight ? (IsPlant(node) ? m.FindRow("WBAL" + s + code + node) : -1) : NodeBalance(s + code, node);
            if (sp.balance < 0)
            {
                Error(byWeight ? "the node keeps no balance of the stream by weight (WGT)"
                               : "the plant does not balance the stream it keeps in stock",
                      "DINV", row, byWeight ? "WGT" : "");
                break;
            }
            sp.excess = "IEXC" + s + code + node;
            sp.deficit = "IDEF" + s + code + node;
            sp.money = MoneyRow(p, node);
            sp.length = m_periods[p].length;
            stock.push_back(std::move(sp));
        }
        // A break above leaves fewer entries than periods. The row is then dropped as a whole, as
        // a stock missing a period could not be carried on to the next one.
        if (stock.size() != m_periods.size())
            continue;
        m.SetOrigin("DINV", row, "TARG");
        Inventory held;
        held.stream = s;
        held.text = t->Text(r);
        held.opening = t->Has(r, open) ? t->Value(r, open) : 0;
        held.node = node;
        for (const StockPeriod& sp : stock)
        {
            held.targets.push_back(sp.target);
            held.minimums.push_back(sp.min);
            held.maximums.push_back(sp.max);
            // The row is recorded by its name and not by its index in the matrix.
            held.balanceRows.push_back(m.Row(sp.balance).name);
        }
        AddStockColumns(m, held.opening, 1, stock);
        m_model->nodeInventories.push_back(std::move(held));
    }
}

// The steps depend on each other in this order: periods and nodes are used by all that follow, the
// demands' sales columns by the groups, and the routes by the pools. Moving one means checking
// which members it reads.
void GlobalGenerator::GenerateAllTables()
{
    ReadPeriods();
    ReadNodes();
    // The global streams are those the global tables name; LOCTAGS maps to them.
    for (const char* table : {"GSUPPLY", "SUPPLY", "DEMAND", "TRANSFER"})
        if (const InputTable* t = Read(table))
            for (const std::string& row : t->Rows())
                if (row.size() >= 4 || std::string(table) == "GSUPPLY")
                    m_globalStreams.insert(row.substr(0, 3));
    // Comes after the streams are gathered, which it checks its texts against, and before the
    // first balance lookup, as NodeBalance and PlantBalancesStream would otherwise miss plants
    // that use a tag of their own.
    ReadLocalTags();
    CheckGlobalTableStreams();
    GenerateSupplies();
    GenerateDemands();
    GenerateTransfers();
    FeedPoolsAcrossPlants();
    GenerateGroups();
    GenerateNodeInventories();
    GeneratePlantSpecifications();
    GenerateGlobalSpecifications();
    if (m_recursedSpecs)
        m_model->recursion.Apply(m_model->matrix);
    // The scale factors and the qualities blended by weight are read for the
    // specifications over plants; a model without them has their columns
    // checked all the same.
    Read("SCALE");
    Read("WSPECS");
    std::string periods;
    for (const Period& p : m_periods)
        periods += p.code;
    // A column counts as known when some step has asked for it by name, so this has to run after
    // all the tables were used. It is also why ReadPeriods asks for date and flag columns whose
    // answers it does not use.
    for (const InputTable& t : m_model->tables)
        CheckKeywordColumns(
            t, periods, [&](int c) { return t.ColumnAsked(c); }, *m_issues);
}

// Fills the caller's model and issues, which the other methods reach through the two pointers set
// here; both must outlive the call. After ENGINE_STOPPED or an error the model may be only partly
// filled.
int GlobalGenerator::Generate(GeneratedModel& model, std::vector<EngineIssue>& issues)
{
    m_model = &model;
    m_issues = &issues;
    // The tables read already (a kept generation's, asked for again up to
    // the first that differs) are taken as read.
    for (const InputTable& t : model.tables)
        m_read.emplace(t.Name(), &t);
    try
    {
        if (m_host.StopRequested())
            throw Stopped{};
        // Must come before the first Read, which answers null for any name not in m_listed.
        model.listedTables = GenerationKeeper::TableList(m_host, model);
        for (const std::string& name : model.listedTables)
            m_listed.insert(name);
        ReadSettings();
        // The tables of the whole model only the results read.
        for (const std::string& name : ResultOnlyTableNames())
            Read(name);
        if (const InputTable* t = Read("ALTTAGS"))
            ReportDroppedAlternatePairs(*t, issues);
        // Without a single usable plant the global tables have no balances to work on, so the run
        // ends here instead of reporting every one of their rows.
        if (!ReadPlants())
            return ENGINE_INPUT_ERROR;
        // All plants are joined before any global table is generated, because the global steps
        // look for the plants' rows, columns and pools by name.
        for (const GlobalPlant& p : m_plants)
            GeneratePlant(p);
        GenerateAllTables();
        for (const std::string& s : m_globalStreams)
            model.streams.push_back(s);
        // Left until the end, when the transfers have been added to the pools' feeds and no step
        // changes the matrix any more.
        RefreshPoolEstimates(model);
    }
    catch (const Stopped&)
    {
        return ENGINE_STOPPED;
    }
    // Skipped rows did not end the run, so the outcome is drawn from the issues collected on the
    // way.
    return GenerationResult(issues);
}

} // namespace qengine
