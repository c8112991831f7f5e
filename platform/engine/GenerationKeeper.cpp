#include "platform/engine/GenerationKeeper.h"

#include "formats/ModelType.h"
#include "formats/engine/EngineResult.h"
#include "platform/engine/ModelGenerator.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>

namespace qengine
{
namespace
{

// What a generation read besides its tables, with its outcome.
struct KeptGeneration
{
    std::string folder;
    std::string modelName;
    int modelType = MODELTYPE_STANDARD;
    std::map<std::string, double> estimates, distributions;
    std::shared_ptr<const GeneratedModel> model;
    std::vector<EngineIssue> issues;
};

std::mutex g_lock;
// One kept generation per model folder: a global run generates each plant
// in its own folder and then the global model, which joins the plants'
// generations again.
std::map<std::string, std::shared_ptr<const KeptGeneration>> g_kept;
// More folders than a run of the largest global models uses.
constexpr std::size_t kMostKept = 64;
std::atomic<long> g_reuses{0};
// The plants' folders whose own generation made the kept model since the
// last global generation: the global generation that follows joins them
// without asking for their tables a second time. Every global generation
// ends the marks, so a later one checks the plants it did not regenerate.
std::set<std::string> g_generatedForJoin;

const std::map<std::string, double>& Estimates(const RecursionState* state)
{
    static const std::map<std::string, double> none;
    return state != nullptr ? state->estimates : none;
}

const std::map<std::string, double>& Distributions(const RecursionState* state)
{
    static const std::map<std::string, double> none;
    return state != nullptr ? state->distributions : none;
}

// Asks the host again for what the kept generation read, in the order it
// read it (the pump answered between tables, as a generation does), as long
// as the answers are the same. True when every answer is; else `read` holds
// the tables read up to the first different answer (that one included when
// it is a table), which a generation of its own would read first in that
// order, and `readIssues` what those requests reported. `stopped` when the
// pump answered stop. An answer the same as the kept table is compared where
// the host left it and not copied: the tables before a difference are copied
// from the kept model only when there is one.
bool StillHolds(const EngineHost& host, const GeneratedModel& kept, std::deque<InputTable>& read,
                std::vector<EngineIssue>& readIssues, bool& stopped)
{
    if (host.TableList() != kept.listedTables)
        return false;
    std::size_t absent = 0;
    const auto readBefore = [&](std::size_t i)
    {
        for (std::size_t k = 0; k < i; ++k)
            read.push_back(kept.tables[k]);
    };
    for (std::size_t i = 0; i <= kept.tables.size(); ++i)
    {
        for (; absent < kept.absentTables.size() && kept.absentTables[absent].second == i; ++absent)
        {
            InputTable fresh;
            std::vector<EngineIssue> issues;
            const int code = host.ReadTable(kept.absentTables[absent].first, fresh, issues);
            if (code == 10)
                continue;
            readBefore(i);
            if (code == 0)
            {
                read.push_back(std::move(fresh));
                readIssues.insert(readIssues.end(), issues.begin(), issues.end());
            }
            return false;
        }
        if (i == kept.tables.size())
            break;
        if (host.StopRequested())
        {
            stopped = true;
            return false;
        }
        InputTable fresh;
        bool same = false;
        std::vector<EngineIssue> issues;
        if (host.ReadTableUnlessSame(kept.tables[i].Name(), kept.tables[i], fresh, same, issues) != 0)
        {
            readBefore(i);
            return false; // the generation asks for it again and reports why
        }
        readIssues.insert(readIssues.end(), issues.begin(), issues.end());
        if (!same)
        {
            readBefore(i);
            read.push_back(std::move(fresh));
            return false;
        }
    }
    return true;
}

} // namespace

int GenerationKeeper::Generate(const EngineHost& host, const RecursionState* state, Use use,
                               std::shared_ptr<const GeneratedModel>& model, std::vector<EngineIssue>& issues)
{
    std::shared_ptr<const KeptGeneration> kept;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        if (const auto it = g_kept.find(host.Folder()); it != g_kept.end())
            kept = it->second;
    }
    // A global model's generation reads its plants' tables through their
    // own hosts, which its kept tables do not hold: it is made again each
    // time, from its plants' kept generations.
    const bool global = IsGlobalModelType(host.ModelType()) && !host.IsPlant();
    if (global)
        use = Use::Fresh;
    if (use == Use::Join)
    {
        bool generatedForJoin = false;
        {
            const std::lock_guard<std::mutex> lock(g_lock);
            generatedForJoin = g_generatedForJoin.count(host.Folder()) != 0;
        }
        if (generatedForJoin && kept != nullptr && kept->modelName == host.ModelName() &&
            kept->modelType == host.ModelType() && kept->estimates == Estimates(state) &&
            kept->distributions == Distributions(state))
        {
            model = kept->model;
            issues.insert(issues.end(), kept->issues.begin(), kept->issues.end());
            ++g_reuses;
            return ENGINE_OK;
        }
        use = Use::Reuse;
    }
    auto generated = std::make_shared<GeneratedModel>();
    std::vector<EngineIssue> own;
    if (use == Use::Reuse && kept != nullptr && kept->folder == host.Folder() && kept->modelName == host.ModelName() &&
        kept->modelType == host.ModelType() && kept->estimates == Estimates(state) &&
        kept->distributions == Distributions(state))
    {
        bool stopped = false;
        if (StillHolds(host, *kept->model, generated->tables, own, stopped))
        {
            model = kept->model;
            issues.insert(issues.end(), kept->issues.begin(), kept->issues.end());
            ++g_reuses;
            return ENGINE_OK;
        }
        if (stopped)
            return ENGINE_STOPPED;
    }
    // A generation of its own, which takes the tables just read as read.
    const int result = ModelGenerator(host, state).Generate(*generated, own);
    if (global)
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        g_generatedForJoin.clear();
    }
    issues.insert(issues.end(), own.begin(), own.end());
    if (result != ENGINE_OK)
    {
        Forget();
        return result;
    }
    // The tables' look-up indexes are built before the model is shared, so
    // that no reader of the shared model builds them.
    for (const InputTable& t : generated->tables)
        t.FindRow(std::string());
    auto next = std::make_shared<KeptGeneration>();
    next->folder = host.Folder();
    next->modelName = host.ModelName();
    next->modelType = host.ModelType();
    next->estimates = Estimates(state);
    next->distributions = Distributions(state);
    next->model = generated;
    next->issues = std::move(own);
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        if (g_kept.size() >= kMostKept && g_kept.count(host.Folder()) == 0)
            g_kept.clear();
        g_kept[host.Folder()] = std::move(next);
        // A plant's own generation, which the global generation joins next.
        if (host.IsPlant() && use == Use::Fresh)
            g_generatedForJoin.insert(host.Folder());
    }
    model = std::move(generated);
    return ENGINE_OK;
}

void GenerationKeeper::Forget()
{
    std::map<std::string, std::shared_ptr<const KeptGeneration>> dropped;
    const std::lock_guard<std::mutex> lock(g_lock);
    dropped.swap(g_kept);
    g_generatedForJoin.clear();
}

long GenerationKeeper::Reuses()
{
    return g_reuses.load();
}

} // namespace qengine
