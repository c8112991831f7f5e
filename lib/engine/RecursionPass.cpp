/*
 * Runs one recursion pass after a solve: it rebuilds the matrix under the stored state, measures
 * from the solved flows what each pool's qualities and shares really were, decides whether to go
 * on, and if so moves the estimates and writes the matrix changes for the next solve.
 * RecursionPass::Run holds the order of the steps; EvaluatePass only measures, CheckCycling and
 * UpdateStepBounds compare with the last pass, and UpdateEstimates then moves the estimates that
 * RecursionStructure::Apply turns into coefficients. The case state file carries estimates, step
 * bounds and counters between passes. The values and counts that servers may ask for sit in
 * file-level globals, which must be filled before the servers run.
 */
#include "lib/engine/RecursionPass.h"

#include "formats/FixedFields.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "formats/ModifyFile.h"
#include "formats/SolutionFile.h"
#include "lib/engine/CaseComparison.h"
#include "formats/engine/EngineResult.h"
#include "lib/engine/GenerationKeeper.h"
#include "lib/engine/GlobalGenerator.h"
#include "lib/engine/HelperTasks.h"
#include "lib/engine/ModelIndexFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qengine
{
namespace
{

// Below this volume a pool counts as without flow.
constexpr double kNoFlow = 1e-9;

// The total of the last pass, which LastItemsOutOfTolerance gives when it has no count for the
// period asked.
std::atomic<int> g_lastOutOfTolerance{0};
std::mutex g_outByPeriodLock;
// Entry 0 belongs to period 1; the list is empty for a model without periods and after a pass with
// nothing recursed.
std::vector<int> g_lastOutByPeriod;

// The list is replaced whole under the lock, so a reader gets the counts of one pass and not a mix
// of two.
void StoreOutByPeriod(std::vector<int> counts)
{
    const std::lock_guard<std::mutex> lock(g_outByPeriodLock);
    g_lastOutByPeriod = std::move(counts);
}

// The values of the pass the servers may ask for, by name (found, never
// walked in order). A pass leaves them as named values in the order they
// stand in the map (a later one of the same name replaces an earlier one);
// the map is made from them when a server first asks: most passes run no
// server.
std::mutex g_serverValuesLock;
std::unordered_map<std::string, double> g_serverValues;
std::vector<std::pair<std::string, double>> g_pendingServerValues;
// Set by StoreServerValues and cleared by the first ServerValue that builds the map; while it is
// set, g_serverValues is out of date.
bool g_serverValuesPending = false;
// While a plant's servers of a global model run: the plant code their names
// take in the joined model.
std::string g_serverPlantCode;

// The plant whose servers run, for the values they ask for.
class ServerPlantScope
{
public:
    // The lock covers only the assignment. Held for the life of the scope it would block
    // ServerValue, which takes the same mutex while the servers run.
    explicit ServerPlantScope(const std::string& code)
    {
        const std::lock_guard<std::mutex> lock(g_serverValuesLock);
        g_serverPlantCode = code;
    }
    // Clearing the code in the destructor also covers the early return in RunPassServers, so later
    // lookups take plain names again.
    ~ServerPlantScope()
    {
        const std::lock_guard<std::mutex> lock(g_serverValuesLock);
        g_serverPlantCode.clear();
    }
    // A copy going out of scope would clear the code while the first scope still runs its servers.
    ServerPlantScope(const ServerPlantScope&) = delete;
    ServerPlantScope& operator=(const ServerPlantScope&) = delete;
};

// A global model's plants, each with its host (its own folder and servers):
// those the pass's generation joined, in the order of MODELS (a generation
// that succeeded joined every plant its MODELS names).
std::vector<std::pair<GlobalPlant, EngineHost>> ServerPlants(const EngineHost& host, const GeneratedModel& model)
{
    std::vector<std::pair<GlobalPlant, EngineHost>> plants;
    // The plants of a global periodic model are opened as periodic models, those of any other
    // global model as standard ones.
    const int type = host.ModelType() == MODELTYPE_GLOBAL_PERIODIC ? MODELTYPE_PERIODIC : MODELTYPE_STANDARD;
    for (const GeneratedModel::JoinedPlant& joined : model.joinedPlants)
    {
        GlobalPlant plant;
        plant.code = joined.code;
        plant.model = joined.model;
        plants.emplace_back(plant, host.PlantHost(plant.model, type));
    }
    return plants;
}

// The simulation-interface servers of a pass: the model's own, or in a
// global model every plant's in turn (not the global model's), each asking
// for values by the plant's own names. The number of server runs that did
// not answer RETURN CODE 0; -1 when one asks the recursion to stop; another
// negative code when one failed.
int RunPassServers(const EngineHost& host, const GeneratedModel& model)
{
    if (!IsGlobalModelType(host.ModelType()))
        return host.RunServers(0);
    int unanswered = 0;
    for (const auto& [plant, plantHost] : ServerPlants(host, model))
    {
        const ServerPlantScope scope(std::string(1, plant.code));
        const int r = plantHost.RunServers(0);
        // The first negative result ends the round: the servers of the plants after this one do
        // not run in this pass, and Run tells -1 (stop) from the failures below it.
        if (r < 0)
            return r;
        unanswered += r;
    }
    return unanswered;
}

// The servers' output exchange files of the model, or of each plant with the
// plant's code.
std::vector<std::pair<std::string, std::string>> ServerOutputFiles(const EngineHost& host, const GeneratedModel& model)
{
    std::vector<std::pair<std::string, std::string>> files;
    if (!IsGlobalModelType(host.ModelType()))
    {
        // The model's own files go with an empty plant code, so ApplyServerUpdates looks their
        // names up unchanged.
        for (const std::string& path : host.ServerOutputFiles())
            files.emplace_back(path, std::string());
        return files;
    }
    for (const auto& [plant, plantHost] : ServerPlants(host, model))
        for (const std::string& path : plantHost.ServerOutputFiles())
            files.emplace_back(path, std::string(1, plant.code));
    return files;
}

// Gathers row activities, then column activities, then recursion items, and the order decides what
// a shared name means. A pool's recursion row, its error column and its recursion item are all
// called R + quality + pool, so a server that asks for that name gets the measured quality, not
// the row's or the column's activity.
void StoreServerValues(const GeneratedModel& model, const PassEvaluation& eval, const std::vector<double>& x,
                       const SolutionFileData& solution)
{
    std::vector<std::pair<std::string, double>> values;
    const LpMatrix& m = model.matrix;
    // No period codes are passed: the items keep their full names and have one value column, which
    // is why values[i] below belongs to firstNames[i].
    const CRecursionFile items = RecursionItems(model.recursion, eval);
    values.reserve(static_cast<std::size_t>(m.RowCount()) + static_cast<std::size_t>(m.ColumnCount()) +
                   items.firstNames.size());
    // The solution's records hold all rows first and then all columns, and values[0] is the
    // activity; Run has checked that the counts match the matrix.
    for (int i = 0; i < m.RowCount(); ++i)
        values.emplace_back(m.Row(i).name, solution.records[static_cast<std::size_t>(i)].values[0]);
    for (int j = 0; j < m.ColumnCount(); ++j)
        values.emplace_back(m.Column(j).name, x[static_cast<std::size_t>(j)]);
    for (std::size_t i = 0; i < items.firstNames.size(); ++i)
        values.emplace_back(items.firstNames[i], items.values[i]);
    // These two must stay above the lock: locals are destroyed in reverse order, so the mutex is
    // released before the old map and list are torn down.
    std::unordered_map<std::string, double> replaced;
    std::vector<std::pair<std::string, double>> replacedPending;
    const std::lock_guard<std::mutex> lock(g_serverValuesLock);
    // What this replaces is freed once the lock is let go.
    replaced.swap(g_serverValues);
    // Pairs of the last pass that no server asked for are dropped here without ever reaching the
    // map.
    replacedPending.swap(g_pendingServerValues);
    g_pendingServerValues = std::move(values);
    g_serverValuesPending = true;
}

// A file-system path (as the engine's folder and run files are spelled) as
// the program path the file formats take.
CString Path(const std::string& s)
{
    return PathFromUtf8(s);
}

// A setting stands in the first column of the table in the row of its name. A missing table, a
// table without columns or a missing cell gives the fallback; the tests run in that order because
// Column(0) needs a column.
double RecurseValue(const InputTable* t, const char* name, double fallback)
{
    double v = 0;
    if (t != nullptr && t->ColumnCount() > 0 && t->Get(name, t->Column(0), v))
        return v;
    return fallback;
}

// A whole-number setting of RECURSE as the engine counts with it: a value
// that is no number keeps the fallback, one beyond the 32-bit range stands
// at its end (a cast of 2.1e9 would wrap to a negative pass limit).
int RecurseWhole(const InputTable* t, const char* name, int fallback)
{
    // Fractions are cut toward zero before the clamp: 12.9 becomes 12, -1.5 becomes -1, and 3e9
    // becomes 2147483647.
    const double v = RecurseValue(t, name, fallback);
    if (std::isnan(v))
        return fallback;
    return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

// Six significant digits for log messages; the longest form of a double in this format fits the
// buffer easily.
std::string Real(double v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.6g", v);
    return b;
}

} // namespace

// Periods count from 1. Any other number, or a model without periods, gets the total of the pass.
// The inner block ends the lock before the atomic total is read.
int LastItemsOutOfTolerance(int period)
{
    {
        const std::lock_guard<std::mutex> lock(g_outByPeriodLock);
        if (period >= 1 && static_cast<std::size_t>(period) <= g_lastOutByPeriod.size())
            return g_lastOutByPeriod[static_cast<std::size_t>(period - 1)];
    }
    return g_lastOutOfTolerance.load();
}

// Looks up a value of the last pass under the name the asking plant uses. While ServerPlantScope
// holds code A, a request for COL1 finds COL1A of the joined model; otherwise the name is taken as
// it is. False leaves `value` untouched.
bool ServerValue(const std::string& name, double& value)
{
    const std::lock_guard<std::mutex> lock(g_serverValuesLock);
    if (g_serverValuesPending)
    {
        g_serverValues.reserve(g_pendingServerValues.size());
        // The pairs are taken in stored order, so the later of two equal names wins, as
        // StoreServerValues counts on. Moving the names out is fine because the list is discarded
        // right after.
        for (auto& [n, v] : g_pendingServerValues)
            g_serverValues[std::move(n)] = v;
        // Swapping with an empty temporary gives the memory back, which clear() would not do.
        std::vector<std::pair<std::string, double>>().swap(g_pendingServerValues);
        g_serverValuesPending = false;
    }
    const auto it = g_serverValues.find(name + g_serverPlantCode);
    if (it == g_serverValues.end())
        return false;
    value = it->second;
    return true;
}

// Reads one update a line as row, column and value parted by blanks; anything after the third
// field is ignored. On failure `error` names the file and line, and `updates` still holds the
// lines read before it, so a caller must not apply them.
bool ReadServerUpdates(const std::string& path, std::vector<ServerUpdate>& updates, std::string& error)
{
    std::string bytes;
    CString err;
    if (!formats::ReadWholeFile(Path(path), bytes, err))
    {
        error = err.str();
        return false;
    }
    std::istringstream in(bytes);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        // getline splits at the line feed only. The carriage return would otherwise end up at the
        // end of a message's text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ServerUpdate u;
        u.line = number;
        // The word must lie wholly within the first nine characters, so it may start at position
        // 0, 1 or 2. The text is taken from position 10 on; a shorter line gives an empty message.
        if (line.substr(0, 9).find("MESSAGE") != std::string::npos)
        {
            // A message for the planner, not a value.
            u.row = "MESSAGE";
            u.message = line.size() > 10 ? line.substr(10) : std::string();
            updates.push_back(u);
            continue;
        }
        std::istringstream fields(line);
        if (!(fields >> u.row))
            continue; // an empty line
        std::string value;
        // A closing line such as RETURN CODE 0 passes as row RETURN, column CODE, value 0, and
        // ApplyServerUpdates skips it by its row name.
        if (!(fields >> u.column))
        {
            error = path + " line " + std::to_string(number) + ": a row without a column: " + line;
            return false;
        }
        if (!(fields >> value))
            continue; // a blank value: nothing to change
        char* end = nullptr;
        u.value = std::strtod(value.c_str(), &end);
        // The whole field must be a number: 12abc leaves characters behind, and nan, inf or an
        // overflowing 1e999 parse but are not finite, which a matrix cell must be.
        if (end == value.c_str() || *end != '\0' || !std::isfinite(u.value))
        {
            error = path + " line " + std::to_string(number) + ": the value is not a number: " + line;
            return false;
        }
        updates.push_back(u);
    }
    return true;
}

// Overwrites bounds, right-hand sides and coefficients that already exist, and never adds a row,
// column or entry. It stops at the first update it cannot place, with the earlier ones already in
// the matrix, so a false result means the matrix must not be used.
bool ApplyServerUpdates(LpMatrix& m, const std::string& path, const std::vector<ServerUpdate>& updates,
                        std::string& error, const std::string& plantCode)
{
    for (const ServerUpdate& u : updates)
    {
        auto fail = [&](const std::string& why)
        {
            error = path + " line " + std::to_string(u.line) + " (row " + u.row + ", column " + u.column + "): " + why;
            return false;
        };
        if (u.row == "RETURN" || u.row == "MESSAGE")
            continue;
        // For a bound the row field is only a keyword; the column field names the column whose
        // bound is set.
        if (u.row == "LOBND" || u.row == "UPBND")
        {
            const int col = m.FindColumn(u.column + plantCode);
            if (col < 0)
                return fail("the column is not in the matrix");
            (u.row == "LOBND" ? m.Column(col).lower : m.Column(col).upper) = u.value;
            continue;
        }
        // In a joined model the plant code ends each row's name, except for the objective, which
        // is shared. That is why a plant's objective name is tried against row 0 only after the
        // lookup with the code has failed.
        int row = m.FindRow(u.row + plantCode);
        if (row < 0 && !plantCode.empty() && m.RowCount() > 0 && u.row == m.Row(0).name)
            row = 0; // a plant's objective is the joined model's
        if (row < 0)
            return fail("the row is not in the matrix");
        if (u.column == "RHS")
        {
            if (row == 0)
                return fail("the objective has no right-hand side");
            m.Row(row).rhs = u.value;
            continue;
        }
        const int col = m.FindColumn(u.column + plantCode);
        // A zero pointer means the matrix has no entry there; Set would otherwise bring in a new
        // coefficient.
        if (col < 0 || m.Find(col, row) == nullptr)
            return fail("the matrix has no coefficient there");
        m.Set(col, row, u.value);
    }
    return true;
}

// Passes each member's own default as the fallback, so a setting missing from the tables keeps it.
// Counts and switches go through RecurseWhole, tolerances and factors stay real.
RecursionSettings RecursionSettings::From(const GeneratedModel& model)
{
    RecursionSettings s;
    const InputTable* t = model.FindTable("RECURSE");
    s.recurse = RecurseWhole(t, "RECURSE", s.recurse);
    s.mode = RecurseWhole(t, "MODE", s.mode);
    s.maxPass = RecurseWhole(t, "MAXPASS", s.maxPass);
    s.maxPass1 = RecurseWhole(t, "MAXPASS1", s.maxPass1);
    s.maxPass2 = RecurseWhole(t, "MAXPASS2", s.maxPass2);
    s.maxIPass = RecurseWhole(t, "MAXIPASS", s.maxIPass);
    s.nxPasses = RecurseWhole(t, "NXPASSES", s.nxPasses);
    s.holdUpdate = RecurseWhole(t, "HOLDUPD", s.holdUpdate);
    s.atol = RecurseValue(t, "ATOL", s.atol);
    s.rtol = RecurseValue(t, "RTOL", s.rtol);
    s.dtol = RecurseValue(t, "DTOL", s.dtol);
    s.alpha = RecurseValue(t, "ALPHA", s.alpha);
    s.dalpha = RecurseValue(t, "DALPHA", s.dalpha);
    s.nalpha = RecurseValue(t, "NALPHA", s.nalpha);
    s.ndalpha = RecurseValue(t, "NDALPHA", s.ndalpha);
    s.maxStep = RecurseValue(t, "MAXSTEP", s.maxStep);
    s.maxStepD = RecurseWhole(t, "MAXSTEPD", s.maxStepD);
    s.maxStepM = RecurseWhole(t, "MAXSTEPM", s.maxStepM);
    // A factor of 0 or below would stop every update: the generation names
    // it and the updates are not damped.
    if (const double damp = RecurseValue(t, "DAMP", s.damp); damp > 0)
        s.damp = damp;
    s.p2 = RecurseValue(t, "P2", s.p2);
    s.p3 = RecurseValue(t, "P3", s.p3);
    s.bigDj = RecurseValue(t, "BIGDJ", s.bigDj);
    s.increase = RecurseWhole(t, "INCREASE", s.increase);
    s.checkCycling = RecurseWhole(t, "CHKCYCL", s.checkCycling);
    s.forceUpdate = RecurseWhole(t, "FORCEUPD", s.forceUpdate);
    // This one comes from SETUP, not RECURSE. A negative value becomes 0, and then every pool with
    // flow has its qualities measured.
    s.fsmall = std::max(0.0, RecurseValue(model.FindTable("SETUP"), "FSMALL", s.fsmall));
    if (const InputTable* scale = model.FindTable("SCALE"))
    {
        const int ca = scale->FindColumn("ATOL"), cr = scale->FindColumn("RTOL"), cf = scale->FindColumn("FORCEDUPD");
        for (int r = 0; r < scale->RowCount(); ++r)
        {
            // Only positive tolerances are taken over. What is left unset falls back to the
            // general tolerance in Atol and Rtol.
            Tolerance tol;
            if (scale->Has(r, ca) && scale->Value(r, ca) > 0)
                tol.atol = scale->Value(r, ca);
            if (scale->Has(r, cr) && scale->Value(r, cr) > 0)
                tol.rtol = scale->Value(r, cr);
            tol.forceUpdate = scale->Has(r, cf) && scale->Value(r, cf) != 0;
            // A row that sets nothing makes no entry, so perQuality lists just the qualities that
            // differ from the general settings.
            if (tol.atol > 0 || tol.rtol > 0 || tol.forceUpdate)
                s.perQuality[scale->Row(r)] = tol;
        }
    }
    return s;
}

// The allowance is the larger of the absolute and the relative tolerance, the relative one taken
// on the estimate and not on the measured value. With ATOL 0.01, RTOL 0.001 and an estimate of 90
// it is max(0.01, 0.09) = 0.09, so 90.08 passes and 90.1 does not. At an estimate of 0 only ATOL
// counts.
bool RecursionSettings::WithinTolerance(const std::string& quality, double qstar, double g) const
{
    return std::fabs(qstar - g) <= std::max(Atol(quality), Rtol(quality) * std::fabs(g));
}

// True when an item must move even though it is in tolerance: for all items up to pass FORCEUPD,
// and after that for qualities marked in SCALE. Distributions and span recipes have no quality
// name, so for them only the pass number counts.
bool RecursionSettings::UpdatesAll(int pass, const std::string& quality) const
{
    if (pass <= forceUpdate)
        return true;
    const auto it = perQuality.find(quality);
    return !quality.empty() && it != perQuality.end() && it->second.forceUpdate;
}

// A value of 0 in perQuality means not set, here and in Rtol, so a quality cannot be given a zero
// tolerance of its own while the general one is larger.
double RecursionSettings::Atol(const std::string& quality) const
{
    const auto it = perQuality.find(quality);
    return it != perQuality.end() && it->second.atol > 0 ? it->second.atol : atol;
}

double RecursionSettings::Rtol(const std::string& quality) const
{
    const auto it = perQuality.find(quality);
    return it != perQuality.end() && it->second.rtol > 0 ? it->second.rtol : rtol;
}

// Works out from the activities `x` what each recursed item really was and counts those that
// differ too much from the estimate the solve used; the model is not changed. The result's lists
// run parallel to the structure's pools, qualities, destinations and other items. UpdateEstimates
// and RecursionItems index them by position, so an item that was not measured must still get an
// entry: its present estimate.
PassEvaluation EvaluatePass(const GeneratedModel& model, const std::vector<double>& x,
                            const RecursionSettings& settings)
{
    const LpMatrix& m = model.matrix;
    const RecursionStructure& rs = model.recursion;
    PassEvaluation e;
    // An item of a periodic model belongs to the period its owner's name
    // ends in.
    const std::string& periods = model.periodCodes;
    e.outByPeriod.assign(periods.size(), 0);
    // With period codes 123 the owner REG2 counts for entry 1. An owner whose last character is no
    // period code enters only the totals, so the period counts need not add up to them.
    const auto countOut = [&](const std::string& owner)
    {
        const std::size_t p = owner.empty() ? std::string::npos : periods.find(owner.back());
        if (p != std::string::npos)
            ++e.outByPeriod[p];
    };
    e.qualities.resize(rs.pools.size());
    e.shares.resize(rs.pools.size());
    e.volumes.resize(rs.pools.size());
    auto activity = [&](int j) { return x[static_cast<std::size_t>(j)]; };
    for (std::size_t p = 0; p < rs.pools.size(); ++p)
    {
        const Pool& pool = rs.pools[p];
        double P = 0;
        // Feeds stand negative in the balance row, so the minus sign makes the inflow positive:
        // coefficients of -1 at activities 50 and 30 give P = 80. The pointer is used unchecked,
        // so each feed column must have an entry in this row.
        for (int j : pool.feedColumns)
            P -= *m.Find(j, pool.balanceRow) * activity(j);
        e.volumes[p] = P;
        // Without flow there is nothing to divide by, and a held pool must not move. In both cases
        // the estimates are passed on as the measured values, which puts them in tolerance.
        const bool flowing = P > kNoFlow && !pool.held;
        // Below FSMALL the flow is too small to say what the pool's
        // qualities are: they keep their estimates.
        const bool measured = flowing && P >= settings.fsmall;
        for (const PoolQuality& q : pool.qualities)
        {
            double value = q.estimate;
            if (measured)
            {
                double sum = 0;
                for (int j : q.feedColumns)
                    sum -= *m.Find(j, q.row) * activity(j);
                // The flow-weighted average of the feeds: 50 at a quality of 90 and 30 at 98 give
                // (4500 + 2940) / 80 = 93. The row's entry is already quality times draw, so no
                // volume factor is needed here.
                value = sum / P;
                if (!settings.WithinTolerance(q.quality, value, q.estimate))
                {
                    ++e.propertiesOut;
                    countOut(pool.name);
                }
            }
            e.qualities[p].push_back(value);
        }
        for (const PoolDestination& d : pool.destinations)
        {
            double share = d.distribution;
            // Shares are measured even below FSMALL, since that limit concerns qualities only.
            // With forceOne the distributions are kept as they stand.
            if (flowing && !rs.forceOne)
            {
                double used = 0;
                // An activity is not always a volume, hence the factor per consumer: draws of 1 x
                // 20 and 0.5 x 40 make 40, which is a share of 0.5 in a pool of 80.
                for (std::size_t k = 0; k < d.consumers.size(); ++k)
                    used += d.volumes[k] * activity(d.consumers[k]);
                share = used / P;
                // DTOL is an absolute difference between shares; there is no relative part.
                if (std::fabs(share - d.distribution) > settings.dtol)
                {
                    ++e.distributionsOut;
                    countOut(pool.name);
                }
            }
            e.shares[p].push_back(share);
        }
    }
    for (const BlendInteraction& i : rs.interactions)
    {
        // A blend that is not made returns its estimate, so it cannot count as out of tolerance.
        const double value = i.ValueAt(x);
        if (!settings.WithinTolerance(i.quality, value, i.estimate))
        {
            ++e.propertiesOut;
            countOut(i.blend);
        }
        e.interactions.push_back(value);
    }
    for (const BlendSusceptibility& b : rs.susceptibilities)
    {
        const double value = b.ValueAt(x);
        if (!settings.WithinTolerance(b.quality, value, b.estimate))
        {
            ++e.propertiesOut;
            countOut(b.blend);
        }
        e.susceptibilities.push_back(value);
    }
    for (const SpanRecipe& r : rs.spanRecipes)
    {
        std::vector<double> volumes;
        bool made = false;
        for (const int j : r.totals)
        {
            volumes.push_back(activity(j));
            made = made || activity(j) > kNoFlow;
        }
        // The error column carries the correction to the share, so the solve's share is estimate +
        // E. When the blend is made in none of the covered periods that correction has no meaning
        // and the estimate stays.
        const double value = made ? r.estimate + activity(r.errorColumn) : r.estimate;
        // The empty quality name selects the general ATOL and RTOL.
        if (!settings.WithinTolerance("", value, r.estimate))
        {
            ++e.propertiesOut;
            // One share holds for the whole span, so it is counted once, at the first period
            // covered.
            countOut(r.periods.substr(0, 1));
        }
        e.spanShares.push_back(value);
        e.spanVolumes.push_back(std::move(volumes));
    }
    return e;
}

// Moves each estimate part of the way toward its measured value. It changes only the structure;
// the matrix follows with RecursionStructure::Apply. `e` must come from EvaluatePass on this same
// structure, and anything that compares the measured values with the old estimates (CheckCycling,
// UpdateStepBounds) has to run first.
void UpdateEstimates(RecursionStructure& rs, const PassEvaluation& e, const RecursionSettings& s, int pass,
                     const std::map<std::string, double>* damping)
{
    // Up to pass NALPHA the step is full, later it is ALPHA; distributions have their own pair of
    // settings and are not touched by DAMP.
    const double alpha = pass > s.nalpha ? s.alpha : 1.0;
    const double propertyStep = alpha * s.damp;
    const double dalpha = pass > s.ndalpha ? s.dalpha : 1.0;
    // With HOLDUPD the first pass leaves qualities, blend items and span recipes alone, while the
    // distributions still move.
    const bool hold = s.holdUpdate != 0 && pass == 1;
    for (std::size_t p = 0; p < rs.pools.size(); ++p)
    {
        Pool& pool = rs.pools[p];
        // Written as a negated comparison so that a volume that is not a number is skipped too. A
        // held pool with flow gets past this test, but its measured values equal its estimates and
        // the steps below are zero.
        if (!(e.volumes[p] > kNoFlow))
            continue;
        if (!hold)
            for (std::size_t q = 0; q < pool.qualities.size(); ++q)
            {
                double& g = pool.qualities[q].estimate;
                const std::string& quality = pool.qualities[q].quality;
                // An item in tolerance is not moved at all, so its coefficients stay as they were.
                if (!s.UpdatesAll(pass, quality) && s.WithinTolerance(quality, e.qualities[p][q], g))
                    continue;
                // The factor that CheckCycling keeps for this pool and quality comes on top of
                // ALPHA and DAMP; a pair it has never damped has no entry and takes the plain
                // step.
                double factor = propertyStep;
                if (damping != nullptr)
                    if (const auto it = damping->find(RecursionState::Key(pool.name, pool.qualities[q].quality));
                        it != damping->end())
                        factor *= it->second;
                // With an estimate of 90, a measured 94 and a factor of 0.5 the new estimate is
                // 92.
                g += factor * (e.qualities[p][q] - g);
            }
        for (std::size_t d = 0; d < pool.destinations.size(); ++d)
        {
            double& dist = pool.destinations[d].distribution;
            if (!s.UpdatesAll(pass) && std::fabs(e.shares[p][d] - dist) <= s.dtol)
                continue;
            dist += dalpha * (e.shares[p][d] - dist);
        }
    }
    if (!hold)
        for (std::size_t k = 0; k < rs.interactions.size(); ++k)
        {
            BlendInteraction& i = rs.interactions[k];
            if (!s.UpdatesAll(pass, i.quality) && s.WithinTolerance(i.quality, e.interactions[k], i.estimate))
                continue;
            // Blend items take the common step; the cycling factors are kept for pool qualities
            // only.
            i.estimate += propertyStep * (e.interactions[k] - i.estimate);
        }
    if (!hold)
        for (std::size_t k = 0; k < rs.susceptibilities.size(); ++k)
        {
            BlendSusceptibility& b = rs.susceptibilities[k];
            if (!s.UpdatesAll(pass, b.quality) && s.WithinTolerance(b.quality, e.susceptibilities[k], b.estimate))
                continue;
            b.estimate += propertyStep * (e.susceptibilities[k] - b.estimate);
        }
    for (std::size_t k = 0; k < rs.spanRecipes.size() && !hold; ++k)
    {
        SpanRecipe& r = rs.spanRecipes[k];
        // The volumes are refreshed before the tolerance test, since they are coefficients of the
        // recipe rows even when the share stays. A period in which the blend was not made keeps
        // its last volume.
        for (std::size_t p = 0; p < r.volumes.size(); ++p)
            if (e.spanVolumes[k][p] > kNoFlow)
                r.volumes[p] = e.spanVolumes[k][p];
        if (!s.UpdatesAll(pass) && s.WithinTolerance("", e.spanShares[k], r.estimate))
            continue;
        // A share beyond 0 or 1 is no recipe, so the result is held to that range. DAMP has no
        // part in this step.
        r.estimate = std::clamp(r.estimate + alpha * (e.spanShares[k] - r.estimate), 0.0, 1.0);
    }
}

// Finds pool qualities that swing about their solution and halves their update factor, returning
// how many it damped. The steps are measured against the estimates still in force, so it must run
// before UpdateEstimates, which also uses the new factors in the same pass.
int CheckCycling(const RecursionStructure& rs, const PassEvaluation& e, const RecursionSettings& s,
                 RecursionState& state)
{
    if (s.checkCycling == 0)
        return 0;
    int cycling = 0;
    for (std::size_t p = 0; p < rs.pools.size(); ++p)
    {
        const Pool& pool = rs.pools[p];
        if (!(e.volumes[p] > kNoFlow))
            continue;
        for (std::size_t q = 0; q < pool.qualities.size(); ++q)
        {
            const PoolQuality& item = pool.qualities[q];
            const std::string key = RecursionState::Key(pool.name, item.quality);
            const double step = e.qualities[p][q] - item.estimate;
            // A cycle needs three things: still out of tolerance, a step against the last one, and
            // at least half its size. After +4 a step of -3 qualifies, as 3 >= 2, while -1 is
            // taken as settling down. A quality's first step has nothing to compare with.
            if (const auto last = state.lastSteps.find(key); last != state.lastSteps.end())
                if (!s.WithinTolerance(item.quality, e.qualities[p][q], item.estimate) && step * last->second < 0 &&
                    std::fabs(step) >= 0.5 * std::fabs(last->second))
                {
                    double& factor = state.damping.try_emplace(key, 1.0).first->second;
                    // Each further swing halves the factor, 1, 0.5, 0.25 and so on, down to 1/16,
                    // so an item slows down but never stops. Nothing here raises it again.
                    factor = std::max(factor * 0.5, 1.0 / 16);
                    ++cycling;
                }
            // Recorded in tolerance or not. A pool without flow was skipped above and keeps the
            // step of its last pass with flow.
            state.lastSteps[key] = step;
        }
    }
    return cycling;
}

namespace
{

// The items of one Recursion.fil as they are gathered, section by section.
// In the period form an item's names leave out the period code its owner's
// name ends in, and its value goes to that period's column; a period the
// item does not belong to keeps the file's no-value mark.
class RecursionItemTable
{
public:
    RecursionItemTable(CRecursionFile& file, const std::string& periodCodes) : m_file(file), m_codes(periodCodes)
    {
        // Without period codes the file still needs one value column; it is named by a blank.
        m_file.columns.assign(periodCodes.begin(), periodCodes.end());
        if (m_file.columns.empty())
            m_file.columns = {' '};
    }

    bool PeriodForm() const { return !m_codes.empty(); }
    std::size_t Column(char code) const
    {
        const std::size_t p = m_codes.find(code);
        return p == std::string::npos ? 0 : p;
    }
    // An owner's name (a pool, blend or stream of the joined model) as the
    // items name it, and the column of its period.
    std::pair<std::string, std::size_t> Owner(const std::string& name) const
    {
        // With codes 123 the name REG2 gives REG and column 1. A name that ends in no code is kept
        // whole and uses the first column.
        if (!PeriodForm() || name.empty() || m_codes.find(name.back()) == std::string::npos)
            return {name, 0};
        return {name.substr(0, name.size() - 1), Column(name.back())};
    }

    // The first call for a pair of names makes the item, and later calls for other periods fill
    // further columns of it. REG1 and REG2 therefore share one item with values in columns 0 and
    // 1; the same column given twice keeps the later value.
    void Add(const std::string& first, const std::string& second, std::size_t column, double value)
    {
        // The section number in the key keeps equal names in different sections apart, and the
        // line feed keeps the two names from running together.
        const auto [it, made] = m_index.try_emplace(std::to_string(m_section) + first + '\n' + second, m_values.size());
        if (made)
        {
            m_file.firstNames.push_back(first);
            m_file.secondNames.push_back(second);
            m_values.emplace_back(m_file.columns.size(), CRecursionFile::kNoValue);
        }
        m_values[it->second][column] = value;
    }
    // Ends a section: the count of items so far.
    std::int32_t EndSection()
    {
        ++m_section;
        return static_cast<std::int32_t>(m_values.size());
    }
    // Lays the values out column after column: with 3 items the value of item 2 in column 1 lands
    // at 1 x 3 + 2 = 5. The number of items must be final by then, so this comes after the last
    // Add.
    void Finish()
    {
        m_file.values.assign(m_file.columns.size() * m_values.size(), CRecursionFile::kNoValue);
        for (std::size_t k = 0; k < m_values.size(); ++k)
            for (std::size_t c = 0; c < m_file.columns.size(); ++c)
                m_file.values[c * m_values.size() + k] = m_values[k][c];
    }

private:
    // Both members are references, so the file and the period codes must outlive the table.
    CRecursionFile& m_file;
    const std::string& m_codes;
    int m_section = 0;
    std::map<std::string, std::size_t> m_index;
    // One inner list per item, in the order of firstNames, with a value for each column.
    std::vector<std::vector<double>> m_values;
};

} // namespace

// Gives each stream its volume-to-weight factor per period. The pool values come through
// `poolValue`, so the caller chooses whether they are measured values or estimates; Run passes the
// measured ones of the pass.
CPvtwFile VolumeToWeightFactors(const GeneratedModel& model, const std::string& periodCodes,
                                const std::function<double(std::size_t pool, std::size_t quality)>& poolValue)
{
    CPvtwFile pvtw;
    pvtw.periods.assign(periodCodes.begin(), periodCodes.end());
    if (pvtw.periods.empty())
        pvtw.periods = {' '};
    // A stream's factor in a period: its pool's (or calculated) SPG there,
    // else its fixed factor.
    const auto factor = [&](const std::string& s, double& value)
    {
        // The sources are tried in a fixed order: the pool's own SPG, its specific volume, a
        // calculated SPG, then the fixed factor. -1 marks a source the stream does not have.
        const int p = model.recursion.FindPool(s);
        const int spg = p >= 0 ? model.recursion.pools[static_cast<std::size_t>(p)].FindQuality("SPG") : -1;
        const int calc = spg < 0 ? model.recursion.FindCalculated(s, "SPG") : -1;
        const int sv =
            p >= 0 && spg < 0 ? model.recursion.pools[static_cast<std::size_t>(p)].FindQuality(kSpecificVolume) : -1;
        if (spg >= 0)
            value = poolValue(static_cast<std::size_t>(p), static_cast<std::size_t>(spg)) * model.vtwSetting;
        else if (sv >= 0)
        {
            // A pool kept by weight drawn by volume: VTW / its specific volume.
            const double v = poolValue(static_cast<std::size_t>(p), static_cast<std::size_t>(sv));
            // Both kinds of pool give the same factor: with a setting of 0.5, an SPG of 0.8 gives
            // 0.4 and a specific volume of 1.25 gives 0.5 / 1.25 = 0.4. A specific volume of 0 or
            // less cannot be divided by, and the plain setting is used, as for an SPG of 1.
            value = v > 0 ? model.vtwSetting / v : model.vtwSetting;
        }
        else if (calc >= 0)
        {
            const CalculatedQuality& c = model.recursion.calculated[static_cast<std::size_t>(calc)];
            value = c.ValueAt(poolValue(static_cast<std::size_t>(c.pool), static_cast<std::size_t>(c.poolQuality))) *
                    model.vtwSetting;
        }
        else if (const auto it = model.vtw.find(s); it != model.vtw.end())
            value = it->second;
        else
            return false;
        return true;
    };
    for (const std::string& s : model.streams)
    {
        std::vector<double> values;
        // The name with the period code is tried first, then the bare name, so a stream known only
        // without a period repeats its factor in each.
        for (const char code : periodCodes)
            if (double v = 0; factor(s + code, v) || factor(s, v))
                values.push_back(v);
        if (double v = 0; periodCodes.empty() && factor(s, v))
            values.push_back(v);
        // A stream with a factor missing in some period is left out whole. A shorter list would
        // shift the values of all streams after it, because they are stored as one run with a
        // fixed number per stream.
        if (values.size() != pvtw.periods.size())
            continue;
        pvtw.streams.push_back(s);
        pvtw.values.insert(pvtw.values.end(), values.begin(), values.end());
    }
    return pvtw;
}

// Lists the measured items section by section, in an order that the bounds at the end depend on:
// recursed qualities and interactions, calculated qualities, span recipes, distributions, then
// susceptibilities. Adding an item in another place would move it into the wrong section. With
// period codes, the items of the same owner in different periods are merged into one with several
// columns.
CRecursionFile RecursionItems(const RecursionStructure& rs, const PassEvaluation& e, const std::string& periodCodes)
{
    CRecursionFile f;
    RecursionItemTable t(f, periodCodes);
    for (std::size_t p = 0; p < rs.pools.size(); ++p)
    {
        const auto [pool, column] = t.Owner(rs.pools[p].name);
        for (std::size_t q = 0; q < rs.pools[p].qualities.size(); ++q)
            t.Add("R" + rs.pools[p].qualities[q].quality + pool, pool, column, e.qualities[p][q]);
    }
    for (std::size_t k = 0; k < rs.interactions.size(); ++k)
    {
        const auto [blend, column] = t.Owner(rs.interactions[k].blend);
        t.Add("R" + rs.interactions[k].item + blend, blend, column, e.interactions[k]);
    }
    const std::int32_t recursed = t.EndSection();
    for (const CalculatedQuality& c : rs.calculated)
    {
        const auto [stream, column] = t.Owner(c.stream);
        t.Add("Q" + c.quality + stream, stream, column,
              c.ValueAt(e.qualities[static_cast<std::size_t>(c.pool)][static_cast<std::size_t>(c.poolQuality)]));
    }
    const std::int32_t calculated = t.EndSection();
    // A span recipe is a general recursion item: the coefficient of the
    // blend's volume in the recipe row, the component's share of the blend
    // in every period the span covers.
    for (std::size_t k = 0; k < rs.spanRecipes.size(); ++k)
    {
        const SpanRecipe& r = rs.spanRecipes[k];
        for (const char code : r.periods)
        {
            // In the period form the name is the same for each covered period and the values fill
            // its columns; without it the code must be part of the name, or the periods would
            // overwrite each other.
            const std::string suffix = t.PeriodForm() ? std::string() : std::string(1, code);
            t.Add("Y" + r.name + suffix, "BVBL" + r.blend + suffix, t.Column(code), e.spanShares[k]);
        }
    }
    const std::int32_t general = t.EndSection();
    for (std::size_t p = 0; p < rs.pools.size(); ++p)
    {
        const auto [pool, column] = t.Owner(rs.pools[p].name);
        for (std::size_t d = 0; d < rs.pools[p].destinations.size(); ++d)
            t.Add("D" + pool + rs.pools[p].destinations[d].code, rs.pools[p].destinations[d].code, column,
                  e.shares[p][d]);
    }
    const std::int32_t distributed = t.EndSection();
    for (std::size_t k = 0; k < rs.susceptibilities.size(); ++k)
    {
        const auto [blend, column] = t.Owner(rs.susceptibilities[k].blend);
        t.Add("S" + rs.susceptibilities[k].quality + blend, rs.susceptibilities[k].utility, column,
              e.susceptibilities[k]);
    }
    t.Finish();
    // The bounds are running counts, not sizes: 4 recursed, 1 calculated, 2 general and 3
    // distributed items give 4, 5, 7, 10, 10. The susceptibilities stand behind the last bound.
    f.bounds = {recursed, calculated, general, distributed, distributed};
    return f;
}

// The multiplier for the penalty costs of a pass, growing by PENESC each pass from NPENESC on.
// With penesc 2, npenesc 3 and maxesc 10, passes 1 and 2 give 1, then come 2, 4 and 8, and pass 6
// is cut from 16 to 10.
double PenaltyEscalation(double penesc, double maxesc, int npenesc, int pass)
{
    if (penesc <= 0 || pass < npenesc)
        return 1;
    // NPENESC of 0 or less counts as 1, so pass 1 has the exponent 1 and not more.
    double factor = std::pow(penesc, pass - std::max(npenesc, 1) + 1);
    // The cap applies to growth only; a penesc below 1 makes the penalties shrink without a limit.
    // A maxesc below 1 stands for 1, so the cap never lowers a penalty under its own cost.
    if (penesc > 1 && factor > maxesc)
        factor = std::max(maxesc, 1.0);
    return factor;
}

// Starts from the stored cost and not from the coefficient in the matrix, so calling it again
// replaces the last factor instead of multiplying by it. Row 0 is the objective, where a cost
// stands negative.
void EscalatePenalties(GeneratedModel& model, double factor)
{
    for (const PenaltyColumn& p : model.penalties)
        model.matrix.Set(p.column, 0, -p.cost * factor);
}

// Limits each error column to plus or minus its stored bound, looked up by the name of the
// quality's row. A quality without an error column or a stored bound keeps the bounds the
// generation gave it. Run calls it once to restore the bounds of the last solve and again after
// UpdateStepBounds.
void ApplyStepBounds(GeneratedModel& model, const RecursionState& state)
{
    for (const Pool& p : model.recursion.pools)
        for (const PoolQuality& q : p.qualities)
        {
            if (q.errorColumn < 0)
                continue;
            const auto it = state.stepBounds.find(model.matrix.Row(q.row).name);
            if (it == state.stepBounds.end())
                continue;
            LpColumn& c = model.matrix.Column(q.errorColumn);
            c.lower = -it->second;
            c.upper = it->second;
        }
}

// Adapts the room each pool's error gets in the next solve: less when the error swings, more when
// it is held at the bound. `x` and `dj` hold one value per matrix column. Only the state is
// changed; ApplyStepBounds takes the bounds into the matrix.
void UpdateStepBounds(const GeneratedModel& model, const PassEvaluation& e, const std::vector<double>& x,
                      const std::vector<double>& dj, const RecursionSettings& s, RecursionState& state)
{
    const RecursionStructure& rs = model.recursion;
    for (std::size_t p = 0; p < rs.pools.size(); ++p)
        for (std::size_t k = 0; k < rs.pools[p].qualities.size(); ++k)
        {
            const PoolQuality& q = rs.pools[p].qualities[k];
            if (q.errorColumn < 0)
                continue;
            const std::string key = model.matrix.Row(q.row).name;
            // The error is a quality times a volume, which is why the first bound below scales
            // ATOL by the pool's volume: with E 0.2, ATOL 0.01 and P 50 the bound is max(0.2, 0.5)
            // = 0.5.
            const double E = x[static_cast<std::size_t>(q.errorColumn)];
            const double P = e.volumes[p];
            const auto found = state.stepBounds.find(key);
            double bound = 0;
            int& atBound = state.passesAtBound[key];
            if (found == state.stepBounds.end())
            {
                // The first bound: the error this pass needed, at least ATOL of the pool.
                bound = std::max(std::fabs(E), s.Atol(q.quality) * std::max(P, 1.0));
                atBound = 0;
            }
            else
            {
                bound = found->second;
                // With no error recorded the product below is 0, so no change of sign is seen.
                const double last = state.lastErrors.count(key) != 0 ? state.lastErrors[key] : 0.0;
                const bool outOfTolerance = !s.WithinTolerance(q.quality, e.qualities[p][k], q.estimate);
                if (outOfTolerance && E * last < 0)
                {
                    bound *= s.p2; // the error changed its sign: a smaller step
                    atBound = 0;
                }
                else if (std::fabs(E) >= bound * (1 - 1e-9))
                {
                    // The small relative margin in the test above lets an activity that the solver
                    // rounded just under the bound count as being on it.
                    ++atBound;
                    // Two ways lead to a wider bound: a dj beyond BIGDJ at once, or, with INCREASE
                    // on, the third pass in a row at the bound. With P3 0.5 a bound of 4 becomes
                    // 8; the test on P3 keeps the division from a zero or negative factor.
                    if ((std::fabs(dj[static_cast<std::size_t>(q.errorColumn)]) > s.bigDj ||
                         (s.increase != 0 && atBound >= 3)) &&
                        s.p3 > 0)
                    {
                        bound /= s.p3; // held at the bound: a larger step
                        atBound = 0;
                    }
                }
                else
                    atBound = 0;
            }
            // The floor keeps the bound above zero. A bound of 0 would stay 0 under both factors
            // and fix the error column for good.
            state.stepBounds[key] = std::max(bound, 1e-9);
            state.lastErrors[key] = E;
        }
}

// The one way out for errors: it withdraws the request for another pass, reports the text, logs
// the code's meaning and hands the code back, so callers can return its result directly. An empty
// text means that the issues have been reported already.
int RecursionPass::Fail(int code, const std::string& text) const
{
    m_host.RemoveRunFile(runfiles::kRecurse);
    if (!text.empty())
        m_host.Report({true, text, "", "", ""});
    m_host.Log("Recursion pass failed: " + std::string(EngineResultText(code)), 1);
    return code;
}

// Takes the solution of the last solve through measuring, deciding and, if needed, preparing the
// next solve. `passCode` selects the pass limit. The new state is written only near the end, so a
// failure before that leaves the stored state of the earlier pass, though the modify or recursion
// file may already be new.
int RecursionPass::Run(const std::string& passCode)
{
    const int current = m_host.CurrentCase();
    RecursionState state;
    state.caseNumber = current;
    {
        std::string bytes, error;
        CString err;
        // The text is parsed into a separate object, so a damaged file or one of another case
        // leaves `state` fresh and the case starts at pass 1.
        RecursionState stored;
        if (m_host.RunFileExists(runfiles::kCaseState) &&
            formats::ReadWholeFile(Path(m_host.RunFile(runfiles::kCaseState)), bytes, err) &&
            stored.Parse(bytes, error) && stored.caseNumber == current)
            state = stored;
    }
    const int pass = state.pass + 1;

    std::vector<EngineIssue> issues;
    // The last solve's solution is read on a helper thread while the model
    // is generated on this one (which alone calls the host).
    SolutionFileData& solution = m_solution;
    const CString solutionPath = Path(m_host.RunFile(runfiles::kSolution));
    CString err;
    bool solutionRead = false;
    int generated = ENGINE_OK;
    // A solution the run holds in memory is at most the held files' limit:
    // read on this thread.
    std::error_code sizeError;
    // A size that cannot be read sets sizeError, and the two tasks below then run without a
    // helper; the missing file itself is reported after the read.
    const std::uintmax_t solutionBytes =
        heldfiles::InMemory(solutionPath.str()) ? 0 : std::filesystem::file_size(solutionPath.str(), sizeError);
    // Each task writes only its own results: the first the solution, its flag and `err`, the
    // second `generated`, the model and the issues. Neither may touch the other's, as they can run
    // at the same time. The generation takes the stored state so that the matrix carries the
    // estimates the solve used.
    RunTogether({[&] { solutionRead = ReadSolutionFile(solutionPath, solution, err); },
                 [&] {
                     generated =
                         GenerationKeeper::Generate(m_host, &state, GenerationKeeper::Use::Reuse, m_generated, issues);
                 }},
                !sizeError && WorthHelpers(static_cast<std::size_t>(solutionBytes), true));
    m_host.ReportIssues(issues, true);
    // Checked before the solution, because without a model there is nothing to compare it with.
    if (generated != ENGINE_OK)
        return Fail(generated, "");
    m_model = m_generated.get();
    if (!solutionRead)
        return Fail(ENGINE_FILE_ERROR, err.str());
    // Records are matched to rows and columns by position alone, so the counts must agree before
    // anything is read from them.
    if (solution.RowCount() != m_model->matrix.RowCount() || solution.ColumnCount() != m_model->matrix.ColumnCount())
        return Fail(ENGINE_FILE_ERROR, std::string(runfiles::kSolution) + " holds " +
                                           std::to_string(solution.RowCount()) + " rows and " +
                                           std::to_string(solution.ColumnCount()) + " columns, the matrix " +
                                           std::to_string(m_model->matrix.RowCount()) + " and " +
                                           std::to_string(m_model->matrix.ColumnCount()));

    if (m_model->recursion.Empty())
    {
        // Nothing recursed: the first solve is final.
        m_host.RemoveRunFile(runfiles::kRecurse);
        state.pass = pass;
        CString e2;
        if (!formats::WriteWholeFile(Path(m_host.RunFile(runfiles::kCaseState)), state.Text(), e2))
            return Fail(ENGINE_FILE_ERROR, e2.str());
        g_lastOutOfTolerance = 0;
        StoreOutByPeriod({});
        return ENGINE_OK;
    }

    // The pass updates the estimates and the matrix: on a copy of the
    // generation's model.
    m_updated = *m_generated;
    m_model = &m_updated;
    GeneratedModel& model = m_updated;
    const LpMatrix& m = model.matrix;

    // The step bounds of the error columns are part of the matrix the last
    // solve used.
    ApplyStepBounds(model, state);

    std::vector<double> x(static_cast<std::size_t>(m.ColumnCount()));
    for (int j = 0; j < m.ColumnCount(); ++j)
        x[static_cast<std::size_t>(j)] = solution.records[static_cast<std::size_t>(m.RowCount() + j)].values[0];
    const RecursionSettings settings = RecursionSettings::From(model);
    PassEvaluation eval = EvaluatePass(model, x, settings);
    eval.optimal = solution.header.statusCode == "OP";
    eval.objective = solution.header.objective;
    eval.iterations = solution.header.iterations;
    const int outOfTolerance = eval.propertiesOut + eval.distributionsOut;

    // The simulation-interface servers of the pass see this solve's values;
    // a server may ask the recursion to stop.
    StoreServerValues(model, eval, x, solution);
    // Set before the servers run, so that a server asking for these counts gets those of this
    // pass.
    g_lastOutOfTolerance = outOfTolerance;
    StoreOutByPeriod(eval.outByPeriod);
    const int servers = RunPassServers(m_host, model);
    // -1 is a request to stop and is dealt with further down. A positive number, servers without a
    // good return code, does not hold the pass up.
    if (servers < -1)
        return Fail(ENGINE_FILE_ERROR,
                    "the simulation-interface servers failed (code " + std::to_string(servers) + ")");

    // A solve that is not optimal never counts as converged. In mode 2 the objective alone
    // decides, and only against an optimal earlier pass: with ATOL 0.01, RTOL 0.0001 and an
    // objective of 5000 it may move by 0.5. In the other modes no item may be out of tolerance.
    bool converged = false;
    if (!eval.optimal)
        converged = false;
    else if (settings.mode == 2)
        converged = state.hasObjective && pass >= 2 &&
                    std::fabs(eval.objective - state.lastObjective) <=
                        std::max(settings.atol, settings.rtol * std::fabs(eval.objective));
    else
        converged = outOfTolerance == 0;

    bool another = !converged;
    // Once a pass has converged, each later one counts, in tolerance or not. With NXPASSES 2 and
    // convergence at pass 5, passes 6 and 7 still run, and the count of 3 at pass 7 ends the
    // recursion.
    if (converged || state.convergedPasses > 0)
    {
        ++state.convergedPasses;
        another = state.convergedPasses <= settings.nxPasses;
    }
    std::string stopped;
    const int limit = passCode == kPassMip1       ? settings.maxPass1
                      : passCode == kPassSchedule ? settings.maxPass2
                                                  : settings.maxPass;
    const char* limitName = passCode == kPassMip1 ? "MAXPASS1" : passCode == kPassSchedule ? "MAXPASS2" : "MAXPASS";
    // The tests below run in order, and after the first each one needs `another` still true, so
    // `stopped` names the first reason that applied and stays empty when convergence ended the
    // run.
    if (settings.recurse == 0)
    {
        another = false;
        stopped = "recursion is switched off (RECURSE 0)";
    }
    else if (another && pass >= limit)
    {
        another = false;
        stopped = std::string("the pass limit ") + limitName + " (" + std::to_string(limit) + ") is reached";
    }
    if (servers == -1 && another)
    {
        another = false;
        stopped = "a simulation-interface server stopped the recursion";
    }
    if (!eval.optimal && another && pass >= settings.maxIPass)
    {
        another = false;
        stopped = "the solution is not optimal at pass " + std::to_string(pass) + " (MAXIPASS " +
                  std::to_string(settings.maxIPass) + ")";
    }

    // A periodic model's files carry a value column per period.
    const bool periodic =
        m_host.ModelType() == MODELTYPE_PERIODIC || m_host.ModelType() == kEngineModelTypePeriodicScheduling;
    const std::string periodCodes = periodic ? model.periodCodes : std::string();
    const CRecursionFile items = RecursionItems(model.recursion, eval, periodCodes);
    if (another)
    {
        // Step bounding starts at pass MAXSTEPD; with MAXSTEPM 1 the passes
        // before the MIP phase leave the step bounds unchanged.
        if (settings.maxStep > 0 && pass >= settings.maxStepD && !(settings.maxStepM == 1 && passCode == kPassMip1))
        {
            std::vector<double> dj(static_cast<std::size_t>(m.ColumnCount()));
            // Column records follow the row records, and values[4] is the figure compared with
            // BIGDJ.
            for (int j = 0; j < m.ColumnCount(); ++j)
                dj[static_cast<std::size_t>(j)] =
                    solution.records[static_cast<std::size_t>(m.RowCount() + j)].values[4];
            // Must come before UpdateEstimates, since it tests the measured qualities against the
            // estimates this solve used.
            UpdateStepBounds(model, eval, x, dj, settings, state);
            ApplyStepBounds(model, state);
        }
        const int cycling = CheckCycling(model.recursion, eval, settings, state);
        if (cycling > 0)
            m_host.Log("Recursion pass " + std::to_string(pass) + ": " + std::to_string(cycling) +
                       " qualities cycle; their updates are damped (CHKCYCL)");
        // The order matters: new estimates first, then the coefficients built from them, then the
        // list of pool estimates that is copied from them.
        UpdateEstimates(model.recursion, eval, settings, pass, &state.damping);
        model.recursion.Apply(model.matrix);
        RefreshPoolEstimates(model);
        // The servers' answers: their output exchange files, as the last
        // server run left them.
        for (const auto& [path, plantCode] : ServerOutputFiles(m_host, model))
        {
            if (!std::filesystem::exists(path))
                continue;
            // The answers go in after Apply, so a server's value for a recursed coefficient stands
            // in the next solve instead of being overwritten by the pool's estimate.
            std::vector<ServerUpdate> updates;
            std::string error;
            if (!ReadServerUpdates(path, updates, error))
                return Fail(ENGINE_INPUT_ERROR, error);
            for (const ServerUpdate& u : updates)
                if (u.row == "MESSAGE")
                    m_host.Log(u.message);
            if (!ApplyServerUpdates(model.matrix, path, updates, error, plantCode))
                return Fail(ENGINE_INPUT_ERROR, error);
        }
        const QuorEngineParameterBlock& block = m_host.Parameters();
        // Escalation comes after the servers' updates, so for a penalty column's objective entry
        // the escalated cost is what remains. A factor of 1 leaves the entries as they are.
        const double escalation = PenaltyEscalation(block.penesc, block.maxesc, block.npenesc, pass);
        if (escalation != 1 && !model.penalties.empty())
        {
            EscalatePenalties(model, escalation);
            m_host.Log("Recursion pass " + std::to_string(pass) + ": penalties escalated by " + Real(escalation));
        }
        // The differences are taken against the base matrix and not against the last pass, so the
        // modify file holds all changes by itself and does not build on the one before it.
        LpMatrix base;
        std::string error;
        if (!ModelIndexFile::Read(m_host.RunFile(runfiles::kModelIndex), base, error))
            return Fail(ENGINE_FILE_ERROR, std::string(runfiles::kModelIndex) + ": " + error);
        const CaseDifferences diff = CompareWithBase(base, model.matrix);
        if (!diff.structure.empty())
        {
            m_host.ReportIssues(diff.structure);
            return Fail(ENGINE_INPUT_ERROR, "");
        }
        CString e2;
        // With nothing to change, a file with only a remark is written, so that the changes of an
        // earlier pass do not stay in place.
        const bool written = diff.records.empty()
                                 ? formats::WriteWholeFile(Path(m_host.RunFile(runfiles::kModify)),
                                                           "* No changes from the base problem\n", e2)
                                 : WriteModifyFile(Path(m_host.RunFile(runfiles::kModify)), diff.records, e2);
        if (!written)
            return Fail(ENGINE_FILE_ERROR, e2.str());
    }

    // The pass log: Recursion.fil of the earlier passes of this case, this
    // pass appended, the items with the values of this pass's flows.
    CRecursionFile log = items;
    // The first pass of a case starts a new log even if a file from an earlier run is there. An
    // earlier log that cannot be read is not an error; the log then begins with this pass.
    if (state.pass > 0 && m_host.RunFileExists(runfiles::kRecursion))
    {
        CRecursionFile earlier;
        CString e2;
        if (ReadRecursionFile(Path(m_host.RunFile(runfiles::kRecursion)), RecursionPrecision::Single, earlier, e2))
            log.passes = earlier.passes;
    }
    log.passes.push_back(
        {eval.objective, eval.optimal ? 'O' : 'I', eval.iterations, eval.propertiesOut, eval.distributionsOut});
    if (!WriteRecursionFile(Path(m_host.RunFile(runfiles::kRecursion)), log, RecursionPrecision::Single, err))
        return Fail(ENGINE_FILE_ERROR, err.str());

    // Uses the qualities measured in this pass and not the updated estimates, so the factors agree
    // with the flows of the solution.
    const CPvtwFile pvtw =
        VolumeToWeightFactors(model, periodCodes, [&](std::size_t p, std::size_t q) { return eval.qualities[p][q]; });
    if (!WritePvtwFile(Path(m_host.RunFile(runfiles::kPvtw)), pvtw, RecursionPrecision::Single, err))
        return Fail(ENGINE_FILE_ERROR, err.str());

    state.pass = pass;
    state.lastObjective = eval.objective;
    // An objective that is not optimal is stored but marked unusable, so mode 2 will not compare
    // the next pass with it.
    state.hasObjective = eval.optimal;
    state.lastOutOfTolerance = outOfTolerance;
    state.infeasiblePasses = eval.optimal ? 0 : state.infeasiblePasses + 1;
    // Emptied first so that no entry stays for a pool or destination the model no longer has. If
    // no further pass follows, the estimates stored are the ones this solve used.
    state.estimates.clear();
    state.distributions.clear();
    model.recursion.StoreIn(state);
    if (!formats::WriteWholeFile(Path(m_host.RunFile(runfiles::kCaseState)), state.Text(), err))
        return Fail(ENGINE_FILE_ERROR, err.str());

    g_lastOutOfTolerance = outOfTolerance;
    const std::string summary = "Recursion pass " + std::to_string(pass) + ": objective " + Real(eval.objective) +
                                ", " + std::to_string(eval.propertiesOut) + " qualities and " +
                                std::to_string(eval.distributionsOut) + " distributions out of tolerance";
    m_host.Log(summary);
    // A run ended by a limit, a server or RECURSE 0 is reported as not converged unless this very
    // pass met the test.
    std::string status = another ? "Recursing" : converged ? "Converged" : "Not converged";
    if (!another && !converged)
    {
        // Items within tolerance do not make a pass converged when its LP has
        // no optimal solution: the message says which of the two held it back.
        const bool infeasible = solution.header.statusText.find("INFEASIBLE") != std::string::npos;
        const std::string held = eval.optimal ? " with " + std::to_string(outOfTolerance) + " items out of tolerance"
                                 : infeasible ? ": the LP of pass " + std::to_string(pass) + " is infeasible"
                                              : ": the LP of pass " + std::to_string(pass) + " has no optimal solution";
        m_host.Report(
            {false,
             "the recursion did not converge: " + (stopped.empty() ? std::string("no further pass") : stopped) + held,
             "", "", ""});
    }
    // A case number below 0 is reported as case 0.
    m_host.ReportRunStatus(current < 0 ? 0 : current, pass, outOfTolerance, eval.objective, status);
    // The request for another pass is written last, once the modify file and the state that the
    // next pass reads are on disk.
    if (another)
    {
        CString e2;
        if (!formats::WriteWholeFile(Path(m_host.RunFile(runfiles::kRecurse)),
                                     std::to_string(pass) + " " + std::to_string(outOfTolerance) + "\n", e2))
            return Fail(ENGINE_FILE_ERROR, e2.str());
    }
    else
        m_host.RemoveRunFile(runfiles::kRecurse);
    return ENGINE_OK;
}

} // namespace qengine
