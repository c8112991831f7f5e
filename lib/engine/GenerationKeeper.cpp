#include "lib/engine/GenerationKeeper.h"

#include "formats/ModelType.h"
#include "formats/engine/EngineResult.h"
#include "lib/engine/DirectCells.h"
#include "lib/engine/GlobalGenerator.h"
#include "lib/engine/ModelGenerator.h"
#include "lib/engine/TableColumns.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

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
    // The host's revision of its table answers (EngineHost::
    // TableAnswersRevision) taken before the tables were last read or
    // checked for this generation; 0 when it vouched for nothing. Under
    // g_lock.
    mutable std::uint64_t revision = 0;
};

std::mutex g_lock;
// One kept generation per model folder: a global run generates each plant
// in its own folder and then the global model, which joins the plants'
// generations again.
std::map<std::string, std::shared_ptr<const KeptGeneration>> g_kept;
// Beside a folder's kept generation made from a recursion pass's estimates,
// the last one made from none (the case's own, which the recursion started
// from): the case's listings and the plants' split solutions ask for that
// one after the passes, and would generate it again each case.
std::map<std::string, std::shared_ptr<const KeptGeneration>> g_keptWithoutEstimates;
// More folders than a run of the largest global models uses.
constexpr std::size_t kMostKept = 64;
std::atomic<long> g_reuses{0};
std::atomic<long> g_checksSkipped{0};
// The plants' folders whose own generation made the kept model since the
// last global generation: the global generation that follows joins them
// without asking for their tables a second time. Every global generation
// ends the marks, so a later one checks the plants it did not regenerate.
std::set<std::string> g_generatedForJoin;

// The generations that wrote a matrix, by folder (the newest last), each
// with the digest of the model index written with it.
struct KeptMatrix
{
    std::uint64_t digest = 0;
    std::string cacheStamp;
    std::shared_ptr<const KeptGeneration> generation;
};
std::map<std::string, std::vector<KeptMatrix>> g_matrices;
// A run's base matrix and the last matrix a regenerated case wrote.
constexpr std::size_t kMostMatricesPerFolder = 2;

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

// The answers that differ from the kept tables only in direct cells, by
// the table's place, with those cells.
struct DirectChanges
{
    std::map<std::size_t, InputTable> tables;
    std::vector<ChangedCell> cells;
};

// Asks the host again for what the kept generation read, in the order it
// read it (the pump answered between tables, as a generation does), as long
// as the answers are the same (or, with `direct`, differ only in direct
// cells, gathered there). True when every answer is; else `read` holds the
// tables read up to the first different answer (that one included when it
// is a table, the answers gathered in `direct` in place of the kept
// tables), which a generation of its own would read first in that order,
// and `readIssues` what those requests reported. `stopped` when the pump
// answered stop. An answer the same as the kept table is compared where the
// host left it and not copied: the tables before a difference are copied
// from the kept model only when there is one. With `answers`, each table
// the host answered is noted there as a generation's request notes it
// (GeneratedModel::answers), with what its own request reported: a
// generation that starts from `read` takes those tables as read without
// asking, and a later one under the same revision takes them from it.
bool StillHolds(const EngineHost& host, const GeneratedModel& kept, std::deque<InputTable>& read,
                std::vector<EngineIssue>& readIssues, bool& stopped, DirectChanges* direct = nullptr,
                std::map<std::string, GeneratedModel::TableAnswer>* answers = nullptr)
{
    const auto note = [&](const InputTable& table, const std::vector<EngineIssue>& issues)
    {
        if (answers != nullptr)
            answers->insert_or_assign(table.Name(), GeneratedModel::TableAnswer{table.Unasked(), issues});
    };
    if (host.TableList() != kept.listedTables)
        return false;
    std::size_t absent = 0;
    const auto readBefore = [&](std::size_t i)
    {
        for (std::size_t k = 0; k < i; ++k)
        {
            if (direct != nullptr)
                if (const auto changed = direct->tables.find(k); changed != direct->tables.end())
                {
                    read.push_back(std::move(changed->second));
                    continue;
                }
            read.push_back(kept.tables[k]);
        }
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
                note(fresh, issues);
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
        note(same ? kept.tables[i] : fresh, issues);
        if (same)
            continue;
        if (direct != nullptr && DiffersOnlyInDirectCells(kept, i, fresh, direct->cells))
        {
            direct->tables.emplace(i, std::move(fresh));
            continue;
        }
        readBefore(i);
        read.push_back(std::move(fresh));
        return false;
    }
    return true;
}

bool CasePatchAllowed()
{
    const char* setting = std::getenv("QUOR_ENGINE_CASE_PATCH");
    return setting == nullptr || std::string(setting) != "0";
}

std::shared_ptr<const KeptGeneration> MakeKept(const EngineHost& host, const RecursionState* state,
                                               std::shared_ptr<const GeneratedModel> model,
                                               std::vector<EngineIssue> issues, std::uint64_t revision = 0)
{
    auto kept = std::make_shared<KeptGeneration>();
    kept->revision = revision;
    kept->folder = host.Folder();
    kept->modelName = host.ModelName();
    kept->modelType = host.ModelType();
    kept->estimates = Estimates(state);
    kept->distributions = Distributions(state);
    kept->model = std::move(model);
    kept->issues = std::move(issues);
    return kept;
}

bool WithoutEstimates(const KeptGeneration& kept)
{
    return kept.estimates.empty() && kept.distributions.empty();
}

void Keep(std::shared_ptr<const KeptGeneration> kept)
{
    // What this replaces is freed once the lock is let go.
    std::shared_ptr<const KeptGeneration> replaced, replacedWithout;
    const std::lock_guard<std::mutex> lock(g_lock);
    if (g_kept.size() >= kMostKept && g_kept.count(kept->folder) == 0)
    {
        g_kept.clear();
        g_keptWithoutEstimates.clear();
    }
    std::shared_ptr<const KeptGeneration>& slot = g_kept[kept->folder];
    std::shared_ptr<const KeptGeneration>& without = g_keptWithoutEstimates[kept->folder];
    if (WithoutEstimates(*kept))
        replacedWithout = std::move(without);
    else if (slot != nullptr && WithoutEstimates(*slot))
        replacedWithout = std::exchange(without, slot);
    if (without == nullptr)
        g_keptWithoutEstimates.erase(kept->folder);
    replaced = std::exchange(slot, std::move(kept));
}

bool SameModel(const KeptGeneration& kept, const EngineHost& host)
{
    return kept.folder == host.Folder() && kept.modelName == host.ModelName() && kept.modelType == host.ModelType();
}

bool SameInputs(const KeptGeneration& kept, const EngineHost& host, const RecursionState* state)
{
    return SameModel(kept, host) && kept.estimates == Estimates(state) && kept.distributions == Distributions(state);
}

// Whether `kept` read the very tables `current` has as its answers (each
// table's name once), and lacked only tables `current` lacks too, with the
// same table list.
bool AnsweredAlike(const GeneratedModel& kept, const GeneratedModel& current)
{
    if (kept.listedTables != current.listedTables)
        return false;
    for (const auto& [name, position] : kept.absentTables)
        if (std::none_of(current.absentTables.begin(), current.absentTables.end(),
                         [&](const auto& absent) { return absent.first == name; }))
            return false;
    std::set<std::string_view> seen;
    for (const InputTable& t : kept.tables)
    {
        if (!seen.insert(t.Name()).second)
            return false;
        const auto it = current.answers.find(t.Name());
        if (it == current.answers.end() || !it->second.table.SameAs(t))
            return false;
    }
    return true;
}

std::uint64_t RevisionOf(const KeptGeneration& kept)
{
    const std::lock_guard<std::mutex> lock(g_lock);
    return kept.revision;
}

void SetRevision(const KeptGeneration& kept, std::uint64_t revision)
{
    const std::lock_guard<std::mutex> lock(g_lock);
    kept.revision = revision;
}

// A generation of its own, which takes the tables in `generated` as read;
// kept when it succeeds.
int GenerateAndKeep(const EngineHost& host, const RecursionState* state, std::shared_ptr<GeneratedModel> generated,
                    std::vector<EngineIssue>& own, std::shared_ptr<const GeneratedModel>& model,
                    std::vector<EngineIssue>& issues, std::uint64_t revision)
{
    const int result = ModelGenerator(host, state).Generate(*generated, own);
    generated->standing = nullptr;
    if (result == ENGINE_OK)
        CheckMatrixValues(*generated, own);
    issues.insert(issues.end(), own.begin(), own.end());
    if (result != ENGINE_OK)
    {
        GenerationKeeper::Forget();
        return result;
    }
    // The tables' look-up indexes are built before the model is shared, so
    // that no reader of the shared model builds them.
    for (const InputTable& t : generated->tables)
        t.FindRow(std::string());
    Keep(MakeKept(host, state, generated, std::move(own), revision));
    model = std::move(generated);
    return ENGINE_OK;
}

// GenerateAndKeep, with the marks of the plants a global generation joins
// next brought up to date.
int GenerateAfterCheck(const EngineHost& host, const RecursionState* state, std::shared_ptr<GeneratedModel> generated,
                       std::vector<EngineIssue>& own, std::shared_ptr<const GeneratedModel>& model,
                       std::vector<EngineIssue>& issues, std::uint64_t revision, bool global, GenerationKeeper::Use use)
{
    const int result = GenerateAndKeep(host, state, std::move(generated), own, model, issues, revision);
    const std::lock_guard<std::mutex> lock(g_lock);
    if (global)
        g_generatedForJoin.clear();
    else if (result == ENGINE_OK && host.IsPlant() && use == GenerationKeeper::Use::Fresh)
        g_generatedForJoin.insert(host.Folder()); // a plant's own generation, which the global one joins next
    return result;
}

} // namespace

int GenerationKeeper::Generate(const EngineHost& host, const RecursionState* state, Use use,
                               std::shared_ptr<const GeneratedModel>& model, std::vector<EngineIssue>& issues)
{
    // `kept` is the generation this call may reuse; `without`, the folder's
    // one made without estimates beside a recursion pass's, may vouch for
    // the host's answers when `kept`'s revision is an older one.
    std::shared_ptr<const KeptGeneration> kept, without;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        if (const auto it = g_kept.find(host.Folder()); it != g_kept.end())
            kept = it->second;
        if (const auto it = g_keptWithoutEstimates.find(host.Folder()); it != g_keptWithoutEstimates.end())
            without = it->second;
        // A call without estimates after a recursion pass's generation: the
        // one made without them, when it is still kept.
        if (kept != nullptr && Estimates(state).empty() && Distributions(state).empty() && !WithoutEstimates(*kept) &&
            without != nullptr)
            kept = without;
    }
    // A global model's generation reads its plants' tables through their
    // own hosts, which its kept tables do not hold: it is reused only when,
    // beside its own tables, each plant it joined would be joined now as
    // the very generation it joined.
    const bool global = IsGlobalModelType(host.ModelType()) && !host.IsPlant();
    if (global && use == Use::Join)
        use = Use::Reuse;
    if (use == Use::Join)
    {
        bool generatedForJoin = false;
        {
            const std::lock_guard<std::mutex> lock(g_lock);
            generatedForJoin = g_generatedForJoin.count(host.Folder()) != 0;
        }
        if (generatedForJoin && kept != nullptr && SameInputs(*kept, host, state))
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
    // Taken before any table is asked for: a change while they are read
    // shows as another revision at the next check.
    const std::uint64_t revision = host.TableAnswersRevision();
    // The kept generation whose answers are the host's under this revision:
    // read or checked at it.
    const KeptGeneration* answering = nullptr;
    if (revision != 0)
        for (const KeptGeneration* k : {kept.get(), without.get()})
            if (answering == nullptr && k != nullptr && SameModel(*k, host) && RevisionOf(*k) == revision)
                answering = k;
    if (use == Use::Reuse && kept != nullptr && SameInputs(*kept, host, state))
    {
        // Read or checked at an older revision, but every table it read is
        // what the generation answering now got, and every table it lacks is
        // lacked there too: it holds as a check would find it.
        if (answering != nullptr && answering != kept.get() && AnsweredAlike(*kept->model, *answering->model))
            SetRevision(*kept, revision);
        // The host's answers have not changed since the kept model's tables
        // were read or checked: they would all be the same again, and the
        // host does for each what its request would have done beside the
        // answer (the tables it lacks answer nothing else). The pump is
        // still asked once, as between the tables of a check. A global
        // model's plants are checked as they are when its tables hold.
        if (revision != 0 && RevisionOf(*kept) == revision)
        {
            if (host.StopRequested())
                return ENGINE_STOPPED;
            for (const InputTable& t : kept->model->tables)
                host.RepeatTableRequest(t.Name());
            bool stopped = false;
            if (!global || GlobalGenerator::PlantsJoinedHold(host, state, *kept->model, stopped))
            {
                model = kept->model;
                issues.insert(issues.end(), kept->issues.begin(), kept->issues.end());
                ++g_reuses;
                ++g_checksSkipped;
                return ENGINE_OK;
            }
            if (stopped)
                return ENGINE_STOPPED;
            generated->tables = kept->model->tables;
            generated->answers = answering != nullptr ? answering->model->answers : kept->model->answers;
            return GenerateAfterCheck(host, state, std::move(generated), own, model, issues, revision, global, use);
        }
        bool stopped = false;
        std::map<std::string, GeneratedModel::TableAnswer> answered;
        const bool holds = StillHolds(host, *kept->model, generated->tables, own, stopped, nullptr, &answered);
        if (holds && (!global || GlobalGenerator::PlantsJoinedHold(host, state, *kept->model, stopped)))
        {
            SetRevision(*kept, revision);
            model = kept->model;
            issues.insert(issues.end(), kept->issues.begin(), kept->issues.end());
            ++g_reuses;
            return ENGINE_OK;
        }
        if (stopped)
            return ENGINE_STOPPED;
        // A global model's own tables held but a plant changed: the
        // generation takes the tables as read, as the answers just compared.
        if (holds)
            generated->tables = kept->model->tables;
        // The generation takes the tables the check read as read: they are
        // its answers too, for the generations after it under this revision.
        generated->answers = std::move(answered);
    }
    else if (use == Use::Reuse && answering != nullptr)
    {
        // Only the estimates differ (a recursion pass's): the generation is
        // its own, but the host's answers have not changed since the kept
        // generation (or the one made without estimates, checked since)
        // took them, so it takes that generation's table list and, for each
        // request, its answer where it has one (the kept models are held
        // until the generation ends).
        generated->standing = answering->model.get();
    }
    return GenerateAfterCheck(host, state, std::move(generated), own, model, issues, revision, global, use);
}

void GenerationKeeper::KeepMatrix(const EngineHost& host, std::shared_ptr<const GeneratedModel> model,
                                  const std::vector<EngineIssue>& issues, std::uint64_t indexDigest,
                                  const std::string& cacheStamp)
{
    if (model->directCells.empty())
        return; // not a standard model's: its cases are generated
    auto kept = MakeKept(host, nullptr, std::move(model), issues);
    const std::lock_guard<std::mutex> lock(g_lock);
    if (g_matrices.size() >= kMostKept && g_matrices.count(kept->folder) == 0)
        g_matrices.clear();
    // The first matrix (the run's base, which the run puts back after a
    // regenerated case) stays; a later one replaces the one before it.
    std::vector<KeptMatrix>& matrices = g_matrices[kept->folder];
    if (matrices.size() >= kMostMatricesPerFolder)
        matrices.pop_back();
    matrices.push_back({indexDigest, cacheStamp, std::move(kept)});
}

std::shared_ptr<const GeneratedModel> GenerationKeeper::LastMatrix(const EngineHost& host,
                                                                   const std::string& cacheStamp)
{
    const std::lock_guard<std::mutex> lock(g_lock);
    const auto it = g_matrices.find(host.Folder());
    if (it == g_matrices.end() || it->second.empty() || it->second.back().cacheStamp != cacheStamp ||
        cacheStamp.empty())
        return nullptr;
    return it->second.back().generation->model;
}

int GenerationKeeper::GenerateCase(const EngineHost& host, std::uint64_t indexDigest,
                                   std::shared_ptr<const GeneratedModel>& model, std::vector<EngineIssue>& issues,
                                   bool& patched)
{
    patched = false;
    std::shared_ptr<const KeptGeneration> base;
    {
        const std::lock_guard<std::mutex> lock(g_lock);
        if (const auto it = g_matrices.find(host.Folder()); it != g_matrices.end())
            for (const KeptMatrix& m : it->second)
                if (m.digest == indexDigest)
                    base = m.generation;
    }
    if (base == nullptr || !CasePatchAllowed() || !SameInputs(*base, host, nullptr) || base->model->directCells.empty())
        return Generate(host, nullptr, Use::Reuse, model, issues);
    // The case is made from the matrix's model, never from the folder's last
    // kept one: an earlier case's patched copy goes now, before this case's
    // tables are read and its own copy is made, so that the two copies are
    // never held at once beside the matrix's model (the earlier case's write
    // runs meanwhile). Whatever this case makes is kept in its place.
    {
        std::shared_ptr<const KeptGeneration> earlier, earlierWithout;
        const std::lock_guard<std::mutex> lock(g_lock);
        if (const auto it = g_kept.find(host.Folder()); it != g_kept.end() && it->second->model != base->model)
        {
            earlier = std::move(it->second);
            g_kept.erase(it);
        }
        if (const auto it = g_keptWithoutEstimates.find(host.Folder());
            it != g_keptWithoutEstimates.end() && it->second->model != base->model)
        {
            earlierWithout = std::move(it->second);
            g_keptWithoutEstimates.erase(it);
        }
        // `earlier` is freed once the lock is let go, as Forget's drops are.
    }
    auto generated = std::make_shared<GeneratedModel>();
    std::vector<EngineIssue> own;
    DirectChanges direct;
    bool stopped = false;
    const std::uint64_t revision = host.IsPlant() ? 0 : host.TableAnswersRevision();
    if (!StillHolds(host, *base->model, generated->tables, own, stopped, &direct))
    {
        if (stopped)
            return ENGINE_STOPPED;
        return GenerateAndKeep(host, nullptr, std::move(generated), own, model, issues, revision);
    }
    if (direct.tables.empty())
    {
        model = base->model;
        ++g_reuses;
    }
    else
    {
        // A copy of the matrix's model with the case's cells.
        auto copy = std::make_shared<GeneratedModel>(*base->model);
        for (auto& [position, table] : direct.tables)
        {
            table.FindRow(std::string());
            // The matrix's answer is not this case's: a later generation
            // asks for the table again.
            copy->answers.erase(table.Name());
            copy->tables[position] = std::move(table);
        }
        if (!ApplyDirectCells(*copy, direct.cells))
        {
            // A generation reports why the cells cannot stand.
            auto again = std::make_shared<GeneratedModel>();
            again->tables = std::move(copy->tables);
            own.clear();
            return GenerateAndKeep(host, nullptr, std::move(again), own, model, issues, revision);
        }
        // The case's cells may put an entry out of scale (or back in): its
        // warnings beyond the base's and the cells a failed solve names are
        // the case's own.
        CheckMatrixValues(*copy, own, &base->issues);
        model = std::move(copy);
        patched = true;
    }
    issues.insert(issues.end(), base->issues.begin(), base->issues.end());
    // What reading the case's tables found beyond the base's own issues (a
    // case value out of range) is the case's to report.
    for (const EngineIssue& found : own)
        if (std::none_of(base->issues.begin(), base->issues.end(),
                         [&](const EngineIssue& i)
                         {
                             return i.error == found.error && i.text == found.text && i.table == found.table &&
                                    i.row == found.row && i.column == found.column;
                         }))
            issues.push_back(found);
    // Later entries of the case (its passes and listings) find it kept,
    // with the revision its tables were checked at.
    Keep(MakeKept(host, nullptr, model, base->issues, revision));
    return ENGINE_OK;
}

void GenerationKeeper::Forget()
{
    std::map<std::string, std::shared_ptr<const KeptGeneration>> dropped, droppedWithout;
    std::map<std::string, std::vector<KeptMatrix>> droppedMatrices;
    const std::lock_guard<std::mutex> lock(g_lock);
    dropped.swap(g_kept);
    droppedWithout.swap(g_keptWithoutEstimates);
    droppedMatrices.swap(g_matrices);
    g_generatedForJoin.clear();
}

void GenerationKeeper::LeaveForProcessEnd()
{
#if !defined(__SANITIZE_ADDRESS__)
    struct Left
    {
        std::map<std::string, std::shared_ptr<const KeptGeneration>> kept, keptWithout;
        std::map<std::string, std::vector<KeptMatrix>> matrices;
    };
    static Left* left = nullptr; // never freed
    const std::lock_guard<std::mutex> lock(g_lock);
    if (left == nullptr)
        left = new Left;
    left->kept.merge(g_kept);
    left->keptWithout.merge(g_keptWithoutEstimates);
    left->matrices.merge(g_matrices);
    g_kept.clear();
    g_keptWithoutEstimates.clear();
    g_matrices.clear();
    g_generatedForJoin.clear();
#endif
}

long GenerationKeeper::Reuses()
{
    return g_reuses.load();
}

long GenerationKeeper::ChecksSkipped()
{
    return g_checksSkipped.load();
}

std::vector<std::string> GenerationKeeper::TableList(const EngineHost& host, const GeneratedModel& model)
{
    return model.standing != nullptr ? model.standing->listedTables : host.TableList();
}

int GenerationKeeper::ReadAnswer(const EngineHost& host, GeneratedModel& model, const std::string& name,
                                 InputTable& table, std::vector<EngineIssue>& issues)
{
    if (model.standing != nullptr)
        if (const auto it = model.standing->answers.find(name); it != model.standing->answers.end())
        {
            host.RepeatTableRequest(name);
            issues.insert(issues.end(), it->second.issues.begin(), it->second.issues.end());
            table = it->second.table;
            model.answers.insert_or_assign(name, it->second);
            return 0;
        }
    const std::size_t before = issues.size();
    const int code = host.ReadTable(name, table, issues);
    if (code == 0)
        model.answers.insert_or_assign(
            name,
            GeneratedModel::TableAnswer{
                table, std::vector<EngineIssue>(issues.begin() + static_cast<std::ptrdiff_t>(before), issues.end())});
    return code;
}

} // namespace qengine
