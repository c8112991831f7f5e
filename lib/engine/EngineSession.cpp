#include "lib/engine/EngineSession.h"

#include "formats/FixedFields.h"
#include "formats/MinMaxLimits.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "formats/MpsFileIo.h"
#include "formats/ModifyFile.h"
#include "formats/SolutionFile.h"
#include "formats/TransDatFile.h"
#include "lib/engine/CaseComparison.h"
#include "formats/engine/EngineResult.h"
#include "formats/engine/TableRequest.h"
#include "lib/engine/ExpertRules.h"
#include "lib/engine/FlowsheetOutput.h"
#include "lib/engine/GenerationKeeper.h"
#include "lib/engine/GlobalResultTables.h"
#include "lib/engine/LegacyResultTables.h"
#include "lib/engine/ListingSolution.h"
#include "lib/engine/PlantSolutions.h"
#include "lib/engine/HelperTasks.h"
#include "lib/engine/InputTable.h"
#include "lib/engine/ModelGenerator.h"
#include "lib/engine/ModelIndexFile.h"
#include "lib/engine/PeriodCoefficients.h"
#include "lib/engine/PeriodicReports.h"
#include "lib/engine/RecursionPass.h"
#include "lib/engine/RecursionSummary.h"
#include "lib/engine/ReportWriter.h"
#include "lib/engine/ScheduleModifications.h"
#include "lib/engine/TableCacheOutput.h"
#include "lib/engine/UnusedInputs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <future>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// The transferred qualities of a global model, in its folder.
constexpr const char* kTransferFile = "TRANS.DAT";
} // namespace

namespace qengine
{
namespace
{

// The components' blending values of the blends with quality limits: each bonus
// of PBONUS (rows component + blend, columns qualities) and each gain of an
// INTERACT row (quality + component) that the recursion holds for a blend
// (under blend + "." + the row's number, three digits from 001).
std::vector<BlendingValueLine> BlendingValues(const GeneratedModel& model, const RecursionState* state)
{
    std::vector<BlendingValueLine> out;
    if (const InputTable* bonuses = model.FindTable("PBONUS"))
        for (int r = 0; r < bonuses->RowCount(); ++r)
        {
            const std::string& name = bonuses->Row(r);
            if (name.size() != 6)
                continue;
            for (int c = 0; c < bonuses->ColumnCount(); ++c)
                if (bonuses->Has(r, c))
                    out.push_back({name.substr(3), name.substr(0, 3), bonuses->Column(c), false, bonuses->Value(r, c)});
        }
    const InputTable* interactions = model.FindTable("INTERACT");
    if (interactions == nullptr || state == nullptr)
        return out;
    for (int r = 0; r < interactions->RowCount(); ++r)
    {
        const std::string& name = interactions->Row(r);
        if (name.size() != 6)
            continue;
        char number[8];
        std::snprintf(number, sizeof number, "%03d", r + 1);
        for (const Blend& b : model.blends)
            if (const auto it = state->estimates.find(RecursionState::Key(b.name, number));
                it != state->estimates.end())
                out.push_back({b.name, name.substr(3), name.substr(0, 3), true, it->second});
    }
    return out;
}

} // namespace

namespace
{

// A file-system path (as the engine's folder and run files are spelled) as
// the program path the file formats take.
CString Path(const std::string& s)
{
    return PathFromUtf8(s);
}

std::string Stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// A file written on a helper thread: whether it was, and why not.
struct FileOutcome
{
    bool ok = false;
    std::string error;
};

// A number as the order file holds it: whole numbers without a point.
std::string OrderNumber(double v)
{
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10).ptr;
    return std::string(buf, end);
}

int CountErrors(const std::vector<EngineIssue>& issues)
{
    return static_cast<int>(std::count_if(issues.begin(), issues.end(), [](const EngineIssue& i) { return i.error; }));
}

} // namespace

void EngineSession::ReportIssues(const std::vector<EngineIssue>& issues, bool viaDisplayNames) const
{
    m_host.ReportIssues(issues, false, viaDisplayNames);
}

namespace
{

// The files of a plant of a global run being written on a helper thread: its
// name and the write's outcome (empty, or why it failed).
struct PendingPlantWrite
{
    std::string plant;
    std::string folder;
    std::shared_future<std::string> done;
};

std::mutex g_pendingLock;
std::vector<PendingPlantWrite> g_pending;

void LogGenerated(const EngineHost& host, const LpMatrix& matrix)
{
    host.Log("Matrix generated: " + std::to_string(matrix.RowCount()) + " rows, " +
             std::to_string(matrix.ColumnCount()) + " columns, " + std::to_string(matrix.NonZeroCount()) +
             " coefficients");
}

} // namespace

void EngineSession::QueuePlantWrites(const EngineHost& host, std::shared_ptr<const GeneratedModel> generated,
                                     std::vector<EngineIssue> issues)
{
    // A plant generated again waits for its earlier files first (their
    // outcome is reported with the others').
    std::vector<std::shared_future<std::string>> same;
    {
        const std::lock_guard<std::mutex> lock(g_pendingLock);
        for (const PendingPlantWrite& p : g_pending)
            if (p.folder == host.Folder())
                same.push_back(p.done);
    }
    for (const std::shared_future<std::string>& f : same)
        f.wait();
    PendingPlantWrite write;
    write.plant = host.ModelName();
    write.folder = host.Folder();
    // The helper calls no slot of the host: the current case is taken here,
    // and the helper's host has no callbacks and its own parameter block.
    const int currentCase = host.CurrentCase();
    write.done = std::async(std::launch::async,
                            [detached = host.Detached(), currentCase, generated = std::move(generated),
                             issues = std::move(issues)]
                            {
                                std::string error;
                                EngineSession(detached).WriteGeneratedFiles(generated, issues, currentCase, error);
                                return error;
                            })
                     .share();
    const std::lock_guard<std::mutex> lock(g_pendingLock);
    g_pending.push_back(std::move(write));
}

int EngineSession::FileError(const std::string& what) const
{
    m_host.Report({true, what, "", "", ""});
    return ENGINE_FILE_ERROR;
}

std::string EngineSession::CaseCacheStamp() const
{
    const std::string path = m_host.RunFile(CaseTableCacheFileNames().front()); // the matrix's own index
    // An index the run holds in memory is known by its bytes.
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(path))
        return "held:" + std::to_string(held->size()) + ":" + std::to_string(std::hash<std::string>{}(*held));
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return std::string();
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

void EngineSession::RemoveGeneratedFiles() const
{
    GenerationKeeper::Forget();
    std::vector<std::string> names{runfiles::kMatrix,        runfiles::kTableMap,    runfiles::kTableFile,
                                   runfiles::kModelIndex,    runfiles::kBaseModify,  runfiles::kRecurse,
                                   runfiles::kProcessLimits, runfiles::kMipOrder,    runfiles::kTvProp,
                                   runfiles::kTableLimits,   runfiles::kEntrySources};
    if (IsGlobalModelType(m_host.ModelType()) && !m_host.IsPlant())
        names.emplace_back(kTransferFile);
    for (std::string& name : CaseTableCacheFileNames())
        names.push_back(std::move(name));
    m_host.RemoveRunFiles(names);
}

bool EngineSession::WriteCache(const GeneratedModel& model, int caseNumber, std::string& error,
                               const GeneratedModel* matrixModel) const
{
    const int capacity = m_host.Parameters().modelTables > 0 ? m_host.Parameters().modelTables : 500;
    TableCacheTarget target;
    target.mapPath = m_host.RunFile(runfiles::kTableMap);
    target.filPath = m_host.RunFile(runfiles::kTableFile);
    target.folder = m_host.Folder();
    target.caseNumber = caseNumber;
    target.matrixModel = matrixModel;
    if (!WriteTableCache(target, model, capacity, m_host.ModelType(), m_host.RunFileExists(runfiles::kRecursion),
                         error))
        return false;
    // A periodic model's report-row coefficients per period (an empty file
    // when none differs from its table).
    if (!model.periodCodes.empty())
    {
        CString err;
        if (!WriteTvPropFile(Path(m_host.RunFile(runfiles::kTvProp)), FindPeriodCoefficients(model).tvProp, err))
        {
            error = err.str();
            return false;
        }
    }
    else
        m_host.RemoveRunFile(runfiles::kTvProp);
    // The process limits' bounds of this matrix or case (none: no file).
    const std::vector<CProcLimEntry> bounds = ProcessLimitBounds(model);
    if (bounds.empty())
    {
        m_host.RemoveRunFile(runfiles::kProcessLimits);
        return true;
    }
    CString err;
    if (!WriteProcLimFile(Path(m_host.RunFile(runfiles::kProcessLimits)), bounds, err))
    {
        error = err.str();
        return false;
    }
    return true;
}

bool EngineSession::WriteTransferredQualities(const GeneratedModel& model, std::string& error) const
{
    std::vector<TransDatEntry> entries;
    for (const TransferredQuality& t : model.transferredQualities)
    {
        TransDatEntry e;
        e.first = t.source.c_str();
        e.second = t.row.c_str();
        e.third = t.pool.c_str();
        SetTransferFactor(e, t.factor);
        entries.push_back(e);
    }
    CString err;
    if (formats::WriteWholeFile(Path(m_host.RunFile(kTransferFile)), BuildTransDat(entries), err))
        return true;
    error = err.str();
    return false;
}

bool EngineSession::WriteMipOrder(const GeneratedModel& model, std::string& error) const
{
    if (model.priorities.empty())
    {
        m_host.RemoveRunFile(runfiles::kMipOrder);
        return true;
    }
    std::string text = "NAME          MIPORD\n";
    for (const MipPriority& p : model.priorities)
    {
        text += p.direction == 'U' ? " UP " : (p.direction == 'D' ? " DN " : "    ");
        text += p.column;
        text += std::string(p.column.size() < 10 ? 10 - p.column.size() : 1, ' ');
        text += OrderNumber(p.priority);
        text += '\n';
    }
    text += "ENDATA\n";
    CString err;
    if (!formats::WriteWholeFile(Path(m_host.RunFile(runfiles::kMipOrder)), text, err))
    {
        error = err.str();
        return false;
    }
    return true;
}

bool EngineSession::WriteCaseState(int caseNumber, int pass, std::string& error) const
{
    // A new case starts from its own estimates and distributions: the state
    // holds none, so the next pass takes them from the case's tables.
    RecursionState state;
    state.caseNumber = caseNumber;
    state.pass = pass;
    CString err;
    if (!formats::WriteWholeFile(Path(m_host.RunFile(runfiles::kCaseState)), state.Text(), err))
    {
        error = err.str();
        return false;
    }
    return true;
}

int EngineSession::Generate()
{
    m_host.Log("Matrix generation of " + m_host.ModelName());
    if (m_host.CurrentCase() < 0)
        ForgetReportsOfRun(m_host);
    NameBlendOptimizerTables(m_host);
    NameDorfTables(m_host);
    std::shared_ptr<const GeneratedModel> generated;
    std::vector<EngineIssue> issues;
    // A global model's case is generated at its entry, its plants' with it:
    // the kept model of the generation before (the base matrix's, the
    // earlier case's) is taken when every table it read, and each plant it
    // joined, is found the same, as a recursion pass takes it. A plant's own
    // generation stays fresh: the global one joins it without asking for
    // its tables again.
    const bool globalCase = IsGlobalModelType(m_host.ModelType()) && !m_host.IsPlant() && m_host.CurrentCase() >= 0;
    const int result = GenerationKeeper::Generate(
        m_host, nullptr, globalCase ? GenerationKeeper::Use::Reuse : GenerationKeeper::Use::Fresh, generated, issues);
    // A plant's warnings are named once, with the plant, by the global
    // generation that joins it; its errors stop the run here.
    m_host.ReportIssues(issues, m_host.IsPlant());
    if (result != ENGINE_OK)
    {
        // A case whose own tables hold errors fails alone: the files of the
        // matrix the run solves its other cases on stay as they were.
        if (result != ENGINE_INPUT_ERROR || m_host.CurrentCase() < 0)
            RemoveGeneratedFiles();
        const int errors = CountErrors(issues);
        if (result == ENGINE_STOPPED)
            m_host.Log("Matrix generation stopped", 1);
        else
            m_host.Log("Matrix generation failed: " + std::to_string(errors) + (errors == 1 ? " error" : " errors") +
                           " in the tables",
                       2);
        return result;
    }
    if (m_host.IsPlant())
    {
        QueuePlantWrites(m_host, generated, issues);
        LogGenerated(m_host, generated->matrix);
        return ENGINE_OK;
    }
    std::string error;
    if (!WriteGeneratedFiles(generated, issues, m_host.CurrentCase(), error))
        return FileError(error);
    LogGenerated(m_host, generated->matrix);
    return ENGINE_OK;
}

bool EngineSession::WriteGeneratedFiles(const std::shared_ptr<const GeneratedModel>& generated,
                                        const std::vector<EngineIssue>& issues, int currentCase,
                                        std::string& error) const
{
    const GeneratedModel& model = *generated;
    // A new matrix: the case records of the one it replaces no longer hold.
    m_host.RemoveRunFiles(CaseTableCacheFileNames());
    CString err;
    // The matrix file, the table cache and the model index are made from the
    // model alone: they are written at the same time.
    const std::string matrixPath = m_host.RunFile(runfiles::kMatrix);
    const std::string indexPath = m_host.RunFile(runfiles::kModelIndex);
    const std::string modelName = m_host.ModelName();
    const std::string stamp = Stamp();
    FileOutcome matrixFile, cacheFile, indexFile;
    std::uint64_t indexDigest = 0;
    RunTogether({[&]
                 {
                     CString e;
                     matrixFile.ok = model.matrix.WriteFile(Path(matrixPath), modelName, stamp, e);
                     matrixFile.error = e.str();
                 },
                 [&] { cacheFile.ok = WriteCache(model, -1, cacheFile.error); },
                 [&] { indexFile.ok = ModelIndexFile::Write(indexPath, model.matrix, indexFile.error, &indexDigest); }},
                WorthHelpers(model.matrix.NonZeroCount()));
    for (const FileOutcome* written : {&matrixFile, &cacheFile, &indexFile})
        if (!written->ok)
        {
            RemoveGeneratedFiles();
            error = written->error;
            return false;
        }
    if (!formats::WriteWholeFile(Path(m_host.RunFile(runfiles::kBaseModify)),
                                 "* The base problem: the base matrix itself, no modifications\n", err))
    {
        RemoveGeneratedFiles();
        error = err.str();
        return false;
    }
    if (!formats::WriteTableLimits(Path(m_host.RunFile(runfiles::kTableLimits)), model.tableLimits, err))
    {
        RemoveGeneratedFiles();
        error = err.str();
        return false;
    }
    if (!WriteEntrySources(model, error))
    {
        RemoveGeneratedFiles();
        return false;
    }
    if (!WriteMipOrder(model, error))
    {
        RemoveGeneratedFiles();
        return false;
    }
    if (IsGlobalModelType(m_host.ModelType()) && !m_host.IsPlant() && !WriteTransferredQualities(model, error))
    {
        RemoveGeneratedFiles();
        return false;
    }
    if (!WriteCaseState(currentCase, 0, error))
        return false;
    m_host.RemoveRunFile(runfiles::kRecurse);
    // The cases over this matrix start from its model.
    GenerationKeeper::KeepMatrix(m_host, generated, issues, indexDigest, CaseCacheStamp());
    return true;
}

bool EngineSession::WriteEntrySources(const GeneratedModel& model, std::string& error) const
{
    // Only a matrix out of scale has the file: a solve that fails names the
    // cells of its entries.
    if (model.entrySources.empty())
    {
        m_host.RemoveRunFile(runfiles::kEntrySources);
        return true;
    }
    CString err;
    if (formats::WriteEntrySources(Path(m_host.RunFile(runfiles::kEntrySources)), model.entrySources, err))
        return true;
    error = err.str();
    return false;
}

int EngineSession::FinishPlantWrites(const EngineHost& host)
{
    std::vector<PendingPlantWrite> pending;
    {
        const std::lock_guard<std::mutex> lock(g_pendingLock);
        pending.swap(g_pending);
    }
    int result = ENGINE_OK;
    for (PendingPlantWrite& p : pending)
        if (const std::string error = p.done.get(); !error.empty())
        {
            host.Report({true, "the files of the plant " + p.plant + " were not written: " + error, "", "", ""});
            result = ENGINE_FILE_ERROR;
        }
    return result;
}

int EngineSession::NextCase()
{
    const int current = m_host.CurrentCase();
    if (current < 0)
    {
        m_host.RemoveRunFile(runfiles::kModify);
        return ENGINE_OK;
    }
    // The base matrix's index is parsed on a helper thread while the case's
    // model is made on this one (which alone calls the host): from the
    // matrix's kept model when the case changes only cells the matrix takes
    // as they stand, else by a generation.
    LpMatrix base;
    std::string error;
    std::string indexBytes;
    {
        CString err;
        if (!formats::ReadWholeFile(Path(m_host.RunFile(runfiles::kModelIndex)), indexBytes, err))
            return FileError(std::string(runfiles::kModelIndex) + ": " + err.str());
    }
    bool indexRead = false, patched = false;
    std::shared_ptr<const GeneratedModel> generated;
    std::vector<EngineIssue> issues;
    int result = ENGINE_OK;
    RunTogether({[&] { indexRead = ModelIndexFile::Parse(indexBytes, base, error); },
                 [&] {
                     result = GenerationKeeper::GenerateCase(m_host, ModelIndexFile::Digest(indexBytes), generated,
                                                             issues, patched);
                 }},
                WorthHelpers(indexBytes.size(), true));
    if (!indexRead)
        return FileError(std::string(runfiles::kModelIndex) + ": " + error);
    ReportIssues(issues);
    if (result != ENGINE_OK)
        return result;
    const GeneratedModel& model = *generated;
    // A skipped case is never solved: the cache keeps describing the last
    // case that was, and gets no record of this one.
    const CaseDifferences diff = CompareWithBase(base, model.matrix);
    if (!diff.structure.empty())
    {
        ReportIssues(diff.structure);
        m_host.Log("Case " + std::to_string(current) + " skipped: it needs structure the base matrix lacks", 1);
        return ENGINE_SKIP;
    }
    // The results of the case describe the case: its tables go into the
    // cache, its branching priorities into the order file.
    if (!WriteCache(model, current, error, GenerationKeeper::LastMatrix(m_host, CaseCacheStamp()).get()) ||
        !WriteMipOrder(model, error))
        return FileError(error);
    CString err;
    std::vector<ModifyRecord> records = diff.records;
    if (records.empty())
    {
        if (!formats::WriteWholeFile(Path(m_host.RunFile(runfiles::kModify)), "* No changes from the base problem\n",
                                     err))
            return FileError(err.str());
    }
    else if (!WriteModifyFile(Path(m_host.RunFile(runfiles::kModify)), records, err))
        return FileError(err.str());
    if (!WriteEntrySources(model, error))
        return FileError(error);
    if (!WriteCaseState(current, 0, error))
        return FileError(error);
    m_host.Log("Case " + std::to_string(current) + ": " + std::to_string(records.size()) + " modifications");
    return ENGINE_OK;
}

int EngineSession::Recurse(const std::string& passCode)
{
    if (passCode == kPassExit)
        return ENGINE_OK;
    // Said again by the case's last pass; a pass that fails leaves no word
    // of an earlier solve behind.
    m_host.SetLimitedByMinMax(false);
    m_host.RemoveRunFile(runfiles::kMinMaxLimits);
    RecursionPass pass(m_host);
    const int result = pass.Run(passCode);
    if (result != ENGINE_OK || m_host.RunFileExists(runfiles::kRecurse))
        return result;
    // The last pass of the case: whether a MIN or MAX bound holds its
    // optimum (the bounds kept for a nonlinear solve of the case, which
    // answers the same question for its own solution), and its flowsheet.
    m_host.SetLimitedByMinMax(LimitedByMinMax(pass.Model().minMaxLimits, pass.Solution()));
    CString err;
    if (!WriteMinMaxLimitsFile(Path(m_host.RunFile(runfiles::kMinMaxLimits)), pass.Model().minMaxLimits, err))
        m_host.Report({false, err.str(), "", "", ""});
    WriteFlowsheet(pass.Model(), pass.Solution());
    // The simulation-interface updates the case's solves took from the servers.
    m_host.WriteSiUpdates();
    return ENGINE_OK;
}

void EngineSession::WriteFlowsheet(const GeneratedModel& model, const SolutionFileData& solution) const
{
    if (!model.standardModel)
        return;
    const int current = m_host.CurrentCase();
    const std::string title = current >= 0 ? "Case " + std::to_string(current) : "Base";
    std::vector<std::string> names = {runfiles::kFlowsheet};
    if (current >= 0)
    {
        char name[32];
        std::snprintf(name, sizeof name, runfiles::kFlowsheetOfCase, current);
        names.push_back(name);
    }
    // A periodic model's flowsheet shows every period and its inventories.
    const std::string text =
        model.periodCodes.empty()
            ? formats::FormatFlowsheetFile(BuildFlowsheet(model, solution, m_host.ModelName(), title, Stamp()))
            : formats::FormatPeriodicFlowsheetFile(
                  BuildPeriodicFlowsheet(model, solution, m_host.ModelName(), title, Stamp()));
    for (const std::string& name : names)
    {
        CString err;
        if (!formats::WriteWholeFile(Path(m_host.RunFile(name)), text, err))
            m_host.Report({false, err.str(), "", "", ""});
    }
}

std::string EngineSession::ListingPath(const std::string& listing) const
{
    if (listing.empty() || ::strcasecmp(listing.c_str(), kNullListingName) == 0)
        return std::string();
    const fs::path p(listing);
    return p.is_absolute() ? listing : (fs::path(m_host.Folder()) / p).string();
}

bool EngineSession::AppendListing(const std::string& path, const std::string& text) const
{
    CString err;
    if (formats::AppendToFile(Path(path), text, err))
        return true;
    m_host.Report({true, err.str(), "", "", ""});
    return false;
}

int EngineSession::Report(const std::string& listing, const std::string& kind, const std::string texts[4])
{
    if (kind == "SPLIT")
        return Split();
    const std::string path = ListingPath(listing);
    if (path.empty())
        return ENGINE_OK;
    ReportKind k = ReportKind::Summary;
    const bool periodicKind = kind == "DOWN" || kind == "ACROSS" || kind == "FLOWMAP";
    if (kind == "SUMMARY")
        k = ReportKind::Summary;
    else if (kind == "FULL")
        k = ReportKind::Full;
    else if (kind == "BOTH")
        k = ReportKind::Both;
    else if (!periodicKind)
    {
        m_host.Report({false,
                       "there is no report kind " + kind +
                           " (the kinds are SUMMARY, FULL, BOTH, DOWN, ACROSS, FLOWMAP and SPLIT)",
                       "", "", ""});
        return ENGINE_OK;
    }
    std::shared_ptr<const GeneratedModel> generated;
    std::vector<EngineIssue> issues;
    if (GenerationKeeper::Generate(m_host, nullptr, GenerationKeeper::Use::Reuse, generated, issues) != ENGINE_OK)
    {
        ReportIssues(issues);
        return ENGINE_SKIP;
    }
    if (periodicKind && generated->periodParts.empty())
    {
        m_host.Report({false, "the report " + kind + " lists the periods of a periodic model", "", "", ""});
        return ENGINE_OK;
    }
    const GeneratedModel& model = *generated;
    CString err;
    const std::shared_ptr<const SolutionFileData> read =
        ReadListingSolution(Path(m_host.RunFile(runfiles::kSolution)), err);
    if (read == nullptr)
    {
        m_host.Report({true, err.str(), "", "", ""});
        return ENGINE_SKIP;
    }
    const SolutionFileData& solution = *read;
    ReportContext context;
    context.modelName = m_host.ModelName();
    context.caseNumber = m_host.CurrentCase();
    for (int i = 0; i < 4; ++i)
        context.texts[i] = texts[i];
    std::string caseState, recurse;
    formats::ReadWholeFile(Path(m_host.RunFile(runfiles::kCaseState)), caseState, err);
    if (m_host.RunFileExists(runfiles::kRecurse))
        formats::ReadWholeFile(Path(m_host.RunFile(runfiles::kRecurse)), recurse, err);
    const RecursionSummary recursion = ParseRecursionSummary(caseState, recurse);
    context.recursionPasses = recursion.passes;
    context.itemsOutOfTolerance = recursion.itemsOutOfTolerance;
    // The pools' qualities as the recursion left them, not as generated.
    RecursionState state;
    std::string stateError;
    const bool stateRead = state.Parse(caseState, stateError);
    std::vector<PoolEstimate> estimates;
    if (!model.recursion.pools.empty() && stateRead)
    {
        estimates = PoolEstimatesAt(model, state);
        context.poolEstimates = &estimates;
    }
    context.blendingValues = BlendingValues(model, stateRead ? &state : nullptr);
    // The full listings (the down report is a periodic model's) leave out
    // the sections the planner turned off; the summary keeps every section.
    if (kind == "FULL" || kind == "BOTH" || kind == "DOWN")
    {
        const std::int32_t* flags = m_host.Parameters().sectionFlags;
        context.sections.blends = flags[kSectionBlendsSectionOn] != 0;
        context.sections.bounds = flags[kSectionBoundsSectionOn] != 0;
        context.sections.submodels = flags[kSectionSubmodsSectionOn] != 0;
        context.sections.recursion = flags[kSectionRecurseSectionOn] != 0;
        context.sections.streams = flags[kSectionSDMapSectionOn] != 0;
        context.sections.utilities = flags[kSectionUTMapSectionOn] != 0;
        context.sections.properties = flags[kSectionPRMapSectionOn] != 0;
        context.sections.blendingValues = flags[kSectionBlValSectionOn] != 0;
        context.sections.penalties = flags[kSectionPenaltySectionOn] != 0;
    }
    std::string text;
    if (kind == "DOWN")
    {
        // The first text names the period (0 or none: every period).
        int period = 0;
        const std::string& t = texts[0];
        std::from_chars(t.data(), t.data() + t.size(), period);
        text = WriteDownReport(model, solution, context, period);
    }
    else if (kind == "ACROSS")
    {
        // The first text names the report format's table (RFORMAT): the
        // layouts of each section. Without it every layout is shown.
        AcrossFormat format;
        if (!texts[0].empty())
        {
            InputTable rformat;
            std::vector<EngineIssue> formatIssues;
            if (m_host.ReadTable(texts[0], rformat, formatIssues) == TABLE_OK)
                format = AcrossFormat::FromTable(rformat);
            else
                ReportIssues(formatIssues);
        }
        text = WriteAcrossReport(model, solution, context, format);
    }
    else if (kind == "FLOWMAP")
        text = WriteFlowMapReport(model, solution, context);
    else
        text = WriteReport(k, model, solution, context);
    return AppendListing(path, text) ? ENGINE_OK : ENGINE_SKIP;
}

int EngineSession::WriteScheduleMipOrder()
{
    std::shared_ptr<const GeneratedModel> generated;
    std::vector<EngineIssue> issues;
    if (GenerationKeeper::Generate(m_host, nullptr, GenerationKeeper::Use::Reuse, generated, issues) != ENGINE_OK)
    {
        ReportIssues(issues);
        return ENGINE_SKIP;
    }
    std::string error;
    if (!WriteMipOrder(*generated, error))
    {
        m_host.Report({true, "The MIP order of the schedule could not be written: " + error, "", "", ""});
        return ENGINE_SKIP;
    }
    return ENGINE_OK;
}

int EngineSession::ApplyScheduleDeviations(const ScheduleDeviations& deviations)
{
    std::shared_ptr<const GeneratedModel> generated;
    std::vector<EngineIssue> issues;
    if (GenerationKeeper::Generate(m_host, nullptr, GenerationKeeper::Use::Reuse, generated, issues) != ENGINE_OK)
    {
        ReportIssues(issues);
        return kScheduleModifyFailed;
    }
    std::string error;
    if (!CheckScheduleDeviations(deviations, generated->periodCodes, error))
    {
        m_host.Report({true, "SKEDBLDMODIFY: " + error + "; nothing was changed", "", "", ""});
        return kScheduleModifyFailed;
    }
    std::vector<ModifyRecord> earlier;
    CString err;
    bool missing = false;
    const CString path = Path(m_host.RunFile(runfiles::kModify));
    if (!ReadModifyFile(path, earlier, err, &missing) && !missing)
    {
        m_host.Report({true, "SKEDBLDMODIFY: " + err.str() + "; nothing was changed", "", "", ""});
        return kScheduleModifyFailed;
    }
    bool needsMip = false;
    const std::vector<ModifyRecord> records =
        ScheduleModificationRecords(deviations, generated->matrix, earlier, needsMip);
    const bool written = records.empty() ? formats::WriteWholeFile(path, "* No changes from the base problem\n", err)
                                         : WriteModifyFile(path, records, err);
    if (!written)
    {
        m_host.Report({true, "SKEDBLDMODIFY: " + err.str(), "", "", ""});
        return kScheduleModifyFailed;
    }
    m_host.Log("Schedule deviations: " + std::to_string(records.size() - std::min(records.size(), earlier.size())) +
               " new modifications");
    return needsMip ? kScheduleNeedsMip : kScheduleModified;
}

int EngineSession::WriteResultTables()
{
    return WriteTablesOfTheSolvedCase(WriteLegacyResultTables);
}

int EngineSession::WriteGlobalResultTables()
{
    return WriteTablesOfTheSolvedCase(qengine::WriteGlobalResultTables);
}

int EngineSession::WriteTablesOfTheSolvedCase(ResultTablesWriter writer)
{
    std::shared_ptr<const GeneratedModel> generated;
    std::vector<EngineIssue> issues;
    if (GenerationKeeper::Generate(m_host, nullptr, GenerationKeeper::Use::Reuse, generated, issues) != ENGINE_OK)
    {
        ReportIssues(issues);
        return ENGINE_SKIP;
    }
    CString err;
    const std::shared_ptr<const SolutionFileData> solution =
        ReadListingSolution(Path(m_host.RunFile(runfiles::kSolution)), err);
    if (solution == nullptr)
    {
        m_host.Report({true, "The older result tables were not written: " + err.str(), "", "", ""});
        return ENGINE_SKIP;
    }
    return writer(m_host, *generated, *solution) == 0 ? ENGINE_OK : ENGINE_SKIP;
}

int EngineSession::Split()
{
    if (!IsGlobalModelType(m_host.ModelType()))
    {
        m_host.Report({false, "the report SPLIT takes a global model's solution apart by plant", "", "", ""});
        return ENGINE_OK;
    }
    CString err;
    const std::shared_ptr<const SolutionFileData> solution =
        ReadListingSolution(Path(m_host.RunFile(runfiles::kSolution)), err);
    if (solution == nullptr)
    {
        m_host.Report({true, err.str(), "", "", ""});
        return ENGINE_SKIP;
    }
    for (const std::string& failure : WritePlantSolutions(m_host, *solution))
        m_host.Report({false, "the plant's solution file was not written: " + failure, "MODELS", "", ""});
    return ENGINE_OK;
}

int EngineSession::Validate(const std::string& listing)
{
    GeneratedModel model;
    std::vector<EngineIssue> issues;
    const int result = ModelGenerator(m_host).Generate(model, issues);
    ReportIssues(issues, true);
    const int errors = CountErrors(issues);
    const int warnings = static_cast<int>(issues.size()) - errors;
    std::string summary = "\nVALIDATION SUMMARY   Model " + m_host.ModelName() + "\n";
    summary += "  Tables read " + std::to_string(model.tables.size()) + ", errors " + std::to_string(errors) +
               ", warnings " + std::to_string(warnings) + "\n";
    for (const EngineIssue& i : issues)
        summary += std::string(i.error ? "  Error    " : "  Warning  ") + i.text + " (" + IssuePlace(i) + ")\n";
    const std::string path = ListingPath(listing);
    if (!path.empty())
        AppendListing(path, summary);
    if (result == ENGINE_STOPPED)
        return ENGINE_STOPPED;
    return errors > 0 ? ENGINE_INPUT_ERROR : ENGINE_OK;
}

int EngineSession::ListMatrix(const std::string& listing, const std::string& order, const std::string& matrixFile)
{
    const std::string path = ListingPath(listing);
    const std::string file = matrixFile.empty() ? std::string(runfiles::kMatrix) : matrixFile;
    CMpsFile matrix;
    CString err;
    if (!ReadMpsFile(Path(m_host.RunFile(file)), matrix, err))
        return FileError(err.str());
    struct Entry
    {
        std::string column, row;
        double value;
        int columnIndex;
    };
    std::vector<Entry> entries;
    for (int j = 0; j < matrix.m_Cols.GetSize(); ++j)
    {
        const CMpsCol& c = *matrix.m_Cols[j];
        for (int k = 0; k < c.m_Values.GetSize(); ++k)
            entries.push_back({c.m_strName.str(), c.m_Values[k]->m_strName.str(), c.m_Values[k]->m_dValue,
                               c.m_nIndex * 1'000'000 + k});
    }
    if (order.rfind("ALPH", 0) != 0)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.columnIndex < b.columnIndex; });
    std::string text = "\nMATRIX LISTING   " + file + "   " + std::to_string(matrix.m_Rows.GetSize()) + " rows, " +
                       std::to_string(matrix.m_Cols.GetSize()) + " columns\n  Column    Row        Value\n";
    for (const Entry& e : entries)
        text += "  " + e.column + std::string(e.column.size() < 10 ? 10 - e.column.size() : 1, ' ') + e.row +
                std::string(e.row.size() < 10 ? 10 - e.row.size() : 1, ' ') + FormatListingNumber(e.value, 6, 16) +
                "\n";
    if (path.empty())
        return ENGINE_OK;
    return AppendListing(path, text) ? ENGINE_OK : ENGINE_FILE_ERROR;
}

} // namespace qengine
