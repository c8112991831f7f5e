#include "engine/run/StandardModelRun.h"

#include "app/core/CaseResultsExport.h"
#include "app/core/CaseStatusReporting.h"
#include "app/core/EventPump.h"
#include "app/core/MatrixGenerator.h"
#include "app/core/NonlinearRuns.h"
#include "app/core/QUOR32App.h"
#include "app/core/RunLog.h"
#include "app/core/SchedulePasses.h"
#include "app/core/SolutionAnalyses.h"
#include "app/core/Services.h"
#include "app/core/StatusDisplay.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "cases/ResultsDbScenarioResults.h"
#include "cases/ScenarioExecutionLogic.h"
#include "engine/EngineLibraries.h"
#include "engine/EngineMessages.h"
#include "engine/HostCallbackTable.h"
#include "engine/HostModelServices.h"
#include "engine/run/CaseMatrixComparison.h"
#include "engine/run/CaseMatrixOutputs.h"
#include "engine/run/CaseScenarios.h"
#include "engine/run/ScenarioTableDocuments.h"
#include "engine/run/CaseSettings.h"
#include "engine/run/ConfigLpsWriter.h"
#include "engine/run/MipDetection.h"
#include "engine/run/RunCaseChanges.h"
#include "engine/run/RunFolderGuard.h"
#include "engine/run/RunIdentity.h"
#include "engine/run/RunLogLines.h"
#include "engine/run/RunMessages.h"
#include "engine/run/RunOutput.h"
#include "engine/run/RunReports.h"
#include "engine/run/SchedulerExport.h"
#include "engine/run/SimulationServers.h"
#include "engine/run/StandardEngineCalls.h"
#include "engine/run/FileOpening.h"
#include "engine/run/SxLog.h"
#include "engine/run/SxPassDialogs.h"
#include "engine/run/UserExitPrograms.h"
#include "engine/run/WorkbookLockChecks.h"
#include "formats/engine/EngineContract.h"
#include "formats/FixedFields.h"
#include "formats/ModifyFile.h"
#include "formats/SolutionFile.h"
#include "model/AppRunServices.h"
#include "model/ModelOpenLists.h"
#include "model/PeriodicScheduling.h"
#include "model/ProgramSettings.h"
#include "model/Server.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "reports/ReportGenerator.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "solvers/FullSolutionListing.h"
#include "solvers/SolveLp.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ExtendedTagRunCalls.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/SystemUtils.h"

#include <algorithm>
#include <functional>
#include <map>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace
{
// The rows (else the columns) the solution file marks outside their limits:
// the first few names and how many in all; empty when it marks none or
// cannot be read.
CString OutsideTheirLimits(const CString& solutionPath)
{
    SolutionFileData data;
    CString error;
    if (!ReadSolutionFile(solutionPath, data, error))
        return CString();
    constexpr int kNamed = 5;
    for (const bool rows : {true, false})
    {
        std::vector<CString> names;
        for (std::size_t i = rows ? 0 : static_cast<std::size_t>(data.RowCount());
             i < (rows ? static_cast<std::size_t>(data.RowCount()) : data.records.size()); ++i)
            if (data.records[i].status == SOLSTAT_INFEASIBLE)
            {
                CString name = data.records[i].name;
                name.Trim();
                names.push_back(name);
            }
        if (names.empty())
            continue;
        CString text = rows ? "rows " : "columns ";
        for (std::size_t k = 0; k < names.size() && k < static_cast<std::size_t>(kNamed); ++k)
            text += (k > 0 ? ", " : "") + names[k];
        if (names.size() > static_cast<std::size_t>(kNamed))
            text += " and " + CString(std::to_string(names.size() - kNamed)) + " more";
        return text;
    }
    return CString();
}
} // namespace

namespace
{

using Clock = std::chrono::steady_clock;

// Ends the run: what went wrong has been written to the run log.
struct RunAborted
{
};

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The files of one run in the model folder, found without regard to case.
class RunFolder
{
public:
    explicit RunFolder(const CString& folder) : m_folder(folder) {}

    // The path of the file as it is spelled on disk, or as given when absent.
    CString Path(const CString& name) const
    {
        CString actual;
        const CString path =
            FindFileInFolder(m_folder, name, actual) ? JoinPath(m_folder, actual) : JoinPath(m_folder, name);
        return PathFromUtf8(PathToUtf8(path)); // as the file system spells it
    }
    bool Exists(const CString& name) const
    {
        CString actual;
        return FindFileInFolder(m_folder, name, actual) != FALSE;
    }
    void Remove(const CString& name) const
    {
        CString actual;
        while (FindFileInFolder(m_folder, name, actual) && RemovePath(JoinPath(m_folder, actual)))
        {
        }
    }
    // Copies the whole file; the target is replaced at once or not at all.
    // These are the run's own working copies (the base case's files kept for
    // the cases that follow), remade by every run: they are renamed into
    // place but not synced to disk, which would cost more than the copy.
    bool Copy(const CString& from, const CString& to, CString& error) const
    {
        std::string err;
        if (CopyFileAtomically(PathToUtf8(Path(from)), PathToUtf8(Path(to)), err, false))
            return true;
        error = CString(err.c_str());
        return false;
    }
    // Whether the two files hold the same bytes (false when either is missing).
    bool SameBytes(const CString& a, const CString& b) const
    {
        const std::string pathA = PathToUtf8(Path(a)), pathB = PathToUtf8(Path(b));
        std::error_code ea, eb;
        const auto sizeA = std::filesystem::file_size(pathA, ea), sizeB = std::filesystem::file_size(pathB, eb);
        if (ea || eb || sizeA != sizeB)
            return false;
        std::ifstream inA(pathA, std::ios::binary), inB(pathB, std::ios::binary);
        std::vector<char> bufA(1 << 16), bufB(1 << 16);
        while (inA && inB)
        {
            inA.read(bufA.data(), static_cast<std::streamsize>(bufA.size()));
            inB.read(bufB.data(), static_cast<std::streamsize>(bufB.size()));
            if (inA.gcount() != inB.gcount() ||
                std::memcmp(bufA.data(), bufB.data(), static_cast<std::size_t>(inA.gcount())) != 0)
                return false;
        }
        return inA.eof() && inB.eof();
    }
    // Renames the file, replacing the target; false when it cannot.
    bool Move(const CString& from, const CString& to) const
    {
        return Exists(from) && RenamePath(Path(from), Path(to), TRUE) != FALSE;
    }
    const CString& Folder() const { return m_folder; }

private:
    CString m_folder;
};

// The files of the solved base case, kept under their saved names for every
// case after the first: the working name, the saved name, whether a failed
// copy is ignored, and whether the file may be missing.
struct BaseCaseFile
{
    const char* working;
    const char* saved;
    bool optional;
    bool mayBeMissing;
    // The case entry writes the file again for a case that follows: it is
    // put back only when the case ends some other way.
    bool caseEntryWrites = false;
};
constexpr BaseCaseFile kBaseCaseFiles[] = {
    {"lpcommon.sol", "lpcommon.sav", false, true},
    {runfiles::kSolution, "solution.tmp", false, false},
    {runfiles::kTableFile, "tables.sfl", false, false, true},
    {runfiles::kTableMap, "tables.smp", false, false, true},
    {runfiles::kMatrix, "mpsprob.tps", false, false},
    {runfiles::kModelIndex, "Vtworg.tmp", true, false},
};

// Where the solution of the last case that solved waits while the base
// case's files are restored for the case after it.
constexpr const char* kLastCaseSolution = "solution.last";

// The recursion log and the volume-to-weight factors of the case just
// solved wait here while the engine looks for another case: when none
// follows they go back, so that the run leaves the last case's (what the
// checks after a run read).
constexpr std::pair<const char*, const char*> kLastCaseRecursionFiles[] = {{runfiles::kRecursion, "recursion.last"},
                                                                           {runfiles::kPvtw, "pvtw.last"}};

// Settings as they were before the run; put back when the run ends, however it ends.
class SavedRunSettings
{
public:
    explicit SavedRunSettings(CModelSettingValues& settings) : m_settings(settings)
    {
        m_saved.m_list.AssignFrom(&settings.m_list);
    }
    ~SavedRunSettings() { Restore(); }
    // Every case starts from the settings the run started with.
    void Restore() { m_settings.m_list.AssignFrom(&m_saved.m_list); }
    // A value the run leaves in the settings after it.
    void Set(const char* name, const CString& value)
    {
        POSITION pos = nullptr;
        m_saved.m_list.SetValueTextByName(name, value, pos);
    }
    SavedRunSettings(const SavedRunSettings&) = delete;
    SavedRunSettings& operator=(const SavedRunSettings&) = delete;

private:
    CModelSettingValues& m_settings;
    CModelSettingValues m_saved;
};

// The application's run state for the length of the run.
class ActiveRun
{
public:
    // An interrupt that came while the model was being opened is kept: the
    // run's first step stops it. It is cleared when the run has ended.
    ActiveRun()
    {
        theApp.m_bStopRequested = false;
        theApp.m_bRunCancelled = false;
        theApp.m_strRunStatus.Empty();
        theApp.SetIdle(FALSE);
    }
    ~ActiveRun()
    {
        CCaseState& state = GetCaseState(theApp);
        state.m_pCurrentCase = nullptr;
        theApp.SetIdle(TRUE);
        CHeadlessEventPump::ClearOutsideStopRequest();
    }
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;
};

// The results databases a run may write: the model's results database and
// the run-log database (QRLOG11.Mdb in the log database folder when that
// exists, else in the home directory), with their state before the run, so
// that the run can name the files it wrote.
class RunDatabaseFiles
{
public:
    RunDatabaseFiles()
    {
        const CQuorWinGlobalOptions& options = GetProgramOptions();
        const CString logFolder = !options.DatabaseLogDir.IsEmpty() && DirectoryExists(options.DatabaseLogDir)
                                      ? options.DatabaseLogDir
                                      : options.HomeDirectory;
        for (const CString& path : {GetResultsDatabasePath(theApp), JoinPath(logFolder, "QRLOG11.Mdb")})
            if (!path.IsEmpty())
                m_files.push_back({PathFromUtf8(PathToUtf8(path)), Stamp(path)});
    }
    // The files written since the run started, results database first.
    std::vector<CString> Written() const
    {
        std::vector<CString> written;
        for (const auto& [path, before] : m_files)
        {
            const auto now = Stamp(path);
            if (now && now != before)
                written.push_back(path);
        }
        return written;
    }

private:
    static std::optional<std::filesystem::file_time_type> Stamp(const CString& path)
    {
        std::error_code ec;
        const auto stamp = std::filesystem::last_write_time(PathToUtf8(path), ec);
        return ec ? std::nullopt : std::optional(stamp);
    }
    std::vector<std::pair<CString, std::optional<std::filesystem::file_time_type>>> m_files;
};

// The case's objective and status from how its nonlinear solve ended.
void TakeNonlinearStatus(CRunCaseOutcome& outcome, double objective, NonlinearStatus status);

class StandardRun
{
public:
    StandardRun(const CRunRequest& request, CRunReport& report, CQuorModelFile& model, SavedRunSettings& saved)
        : m_request(request), m_report(report), m_model(model), m_saved(saved), m_folder(model.GetModelDirectory()),
          m_name(model.m_strModelName.GetString()), m_runCases(request.runCases),
          m_periodic(model.m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC),
          m_schedules(m_periodic && IsPeriodicScheduleModel(model)),
          m_global(IsGlobalModelType(model.m_settings.m_ModelType.GetValue()))
    {
    }

    BOOL Run();

private:
    void Prepare();
    // The nonlinear runs take the model instead of the LP recursion: with
    // both the SLP solver and the equation-oriented generator on, before the
    // generation; with the SLP solver on and solving, after it. True when
    // the model was handed off (and the nonlinear run ended well); a
    // hand-off that fails ends the run.
    bool HandedToNonlinearRun(bool afterGeneration);
    // The matrix generation (when on), then the case loop, or the finish of
    // a run that does not solve.
    void GenerateAndSolve();
    // Each enabled simulation server's output exchange file, removed before
    // a case so that a server that fails to run leaves no old results.
    void RemoveServerOutputFiles();
    void CaseLoop();
    // A run that does not solve: the solution the model folder holds is
    // finished as the run's one case (exported, listed), which is how the
    // Reports command makes its reports. False when there is no solution.
    bool FinishWithoutSolving();
    // Returns false when the run ends (no further case).
    bool OneCase(int caseIndex, bool first);
    void Recursion(CRunCaseOutcome& outcome, Clock::time_point start);
    bool NonlinearCases() const;
    // Whether the case's changes leave the matrix the base case solves as it is.
    bool ChangesNothing(const CAssembledCase& current) const;
    void SolveNonlinearCase(CRunCaseOutcome& outcome);
    // The recursion passes with one solve keyword and pass code; false when
    // the case ended early (a failed solve, or the engine ended the case).
    bool RecursionPasses(CRunCaseOutcome& outcome, Clock::time_point start, const char* keyword, const char* passCode);
    // The recursion ended without converging because its pass limit (MAXPASS,
    // or MAXPASS1 in the first MIP phase) was reached.
    int StatusOfUnconvergedEnd(int pass, const char* passCode) const;
    // The case's settings rows over the run's starting settings, its MIP
    // use, and a new matrix when the case changes what generation reads.
    // False when the case failed (its outcome says how).
    bool PrepareCase(CAssembledCase& current, CRunCaseOutcome& outcome);
    // TRUE when the case's scenario condition holds: the run log gets W699,
    // the case is reported as truncated and not solved.
    bool TruncatedByScenario(CAssembledCase& current, CRunCaseOutcome& outcome);
    // Generates the matrix; a failure ends the run. A global model's plants
    // are generated first: before the cases those the run chose (all when no
    // dialog chose), for a case only those the case changes.
    void GenerateMatrix(const CAssembledCase* current = nullptr);
    // The plants of a global model: their model names and folders.
    std::vector<std::pair<CString, CString>> Plants() const;
    // The global model's split of the case's solution (SPLIT); false when
    // the case ends there.
    bool SplitCase(CRunCaseOutcome& outcome);
    // Runs UserCase or UserMod of the model folder when there is one.
    void RunUserExit(const char* name);
    // `caseEnd` false: a scheduling pass stores the case's results and
    // listings, the case itself goes on.
    void FinishCase(CRunCaseOutcome& outcome, Clock::time_point start, bool caseEnd = true);
    // A scheduling model's MIPORD.DAT for the integer solve (SXCreateMipOrd),
    // else none.
    void ScheduleMipOrder(bool always);
    // The scheduling passes of a solved case: store it, build its schedule,
    // hand the deviations back, solve again; `m_schedulePasses` passes done.
    void SchedulePasses(CRunCaseOutcome& outcome);
    // Warning 279 on the iteration log, and the run ends at once (result 2).
    [[noreturn]] void PassReportFailed(const CString& path, const CString& why);
    // After the case's results: the SX log sorted, and the schedule of the case.
    void ScheduleOfCase();
    // The matrix dump and matrix tables of a solved case (a dump that cannot
    // be written ends the run), then the solution for the scheduling product.
    void WriteCaseMatrixOutputs(const CRunCaseOutcome& outcome);
    // What the results export is told of the case.
    CRunOutputContext OutputContext(const CRunCaseOutcome& outcome) const;
    // An analysis's further solve of the case under way (its solution files
    // in the run folder) stored as a case of its own under the run's
    // solution: the first one stored begins the run's solution, and the
    // case's own export joins it.
    BOOL StoreAnalysisSolve(const CRunCaseOutcome& outcome, int caseNumber, const CString& title, double objective,
                            CString& message);
    // Says once per run that results are not stored, with the reason.
    void NoteResultsNotStored(const CString& message);
    // A case whose results the results database refused: said on the run
    // log as an error, kept for the report; a solved case stops the run.
    void ResultsNotStored(CRunCaseOutcome& outcome, const CString& message, bool stopRun);
    // The cases whose results the writer could not store fail as cases
    // whose results were not stored; with bAll the case waiting to be handed
    // over is written first and the writer is waited for.
    void TakeCaseWriteFailures(bool bAll);
    // The reports of the cases stored since the last call are written
    // ahead; `exported`, the case whose results were just handed over, is
    // stored next. A case stored again is reported again at the end.
    void WriteReportsAhead(const CRunCaseOutcome& outcome, bool exported, bool caseEnd);
    void WriteListings();
    // The primal/dual listing's file name when the report is chosen, else empty.
    CString PrimalDualListing() const;
    // The engine adds each case's report to the summary and full listings:
    // those of an earlier run are removed first, so each run's listing holds
    // its own cases only.
    void RemoveEarlierListings();
    // Ends the run before anything is written when a workbook the run writes
    // is open in another program.
    void CheckWorkbooksUnlocked();

    void Step(const char* step);
    // The run was stopped by the user: USER EXIT in the run log and the report.
    void NoteUserExit();
    [[noreturn]] void Abort(const CString& why);
    void CheckEngine(const EngineCallResult& r, const char* entry);
    int Solve(const char* keyword);
    void RemoveTempFilesBeforeCase(bool first);
    // The schedule exchange files a periodic run starts without.
    void RemovePeriodicRunFiles();
    // The flow-map listing of a periodic case, when table REPORT asks for it;
    // false when the report writer refused it.
    bool WriteFlowMap();
    void CopyOrAbort(const char* from, const char* to, bool optional = false);
    void Observe(const CRunCaseOutcome& outcome);
    // Keeps the solved base case's files under their saved names.
    void SaveBaseCaseFiles();
    // Puts the base case's files back for the next case; the solution of the
    // case just solved is kept aside first. The files the case entry writes
    // again (the table cache, MODIFY.DAT) wait: RestorePendingBaseFiles puts
    // them back when the case ends before its entry wrote them, or when
    // something else is to read them, DropPendingBaseFiles forgets them once
    // the entry wrote them.
    void RestoreBaseCaseFiles();
    void RestorePendingBaseFiles(bool modify = true, bool abortOnFailure = true);
    void DropPendingBaseFiles();
    // The run leaves the solution of the last case it solved in SOLUTION.FIL
    // (also when it stops in the case after it); false when it cannot.
    bool PutBackLastCaseSolution();
    void LeaveLastCaseSolution();

    const CRunRequest& m_request;
    CRunReport& m_report;
    CQuorModelFile& m_model;
    SavedRunSettings& m_saved;
    RunFolder m_folder;
    std::string m_name;
    std::string m_listing = "nul";
    std::vector<int> m_cases;
    bool m_runCases = true;
    bool m_periodic = false;  // a periodic model: the periodic edition and its run files
    bool m_schedules = false; // a periodic model that schedules (SX): the scheduling passes run
    int m_schedulePasses = 0; // scheduling passes of the case
    int m_caseMipSolves = 0;  // MIPSOLVE solves of the case (the scheduling passes count them)
    bool m_caseMipSolved = false;
    bool m_caseRegenerated = false; // the case's matrix was generated again
    bool m_firstCaseSolved = true;  // no nonlinear case solved yet
    // The output tables were emptied (a scheduling pass): the next case's
    // export writes the run's own tables again, as a first case does.
    bool m_outputTablesDropped = false;
    // An analysis solve was stored as a case: the run's solution is begun.
    bool m_analysisSolvesStored = false;
    // The case numbers of the analysis solves stored, in the order stored:
    // the run's reports and its results-database maintenance cover them too.
    std::vector<int> m_analysisCases;
    bool m_mipAllowed = true; // the scheduling passes may solve the MIP
    bool m_global = false;    // a global model: its plants generated in their own folders first
    bool m_windup = false;
    bool m_resultsNoteWritten = false;
    bool m_resultsStored = false; // a case's results reached the results database
    bool m_stopAfterCase = false; // a solved case's results were refused: no case follows
    int m_lastSolve = 0;
    bool m_mipSolved = false;         // a MIPSOLVE of the run has fixed the integer columns
    int m_activeCase = -1;            // the case being run and not yet finished (-1: none)
    bool m_caseSolved = false;        // SOLUTION.FIL holds the solution of the case just finished
    bool m_solutionKept = false;      // kLastCaseSolution holds the last solved case's solution
    bool m_baseFilesPending = false;  // the base case's files the case entry writes are not put back yet
    bool m_baseModifyPending = false; // MODIFY.DAT is to be the base case's (modify00.dat)
    Clock::time_point m_caseStart;
    // The run's reports written ahead, and whether that was tried.
    std::unique_ptr<IReportGenerator> m_reportsAhead;
    bool m_reportsAheadTried = false;
    std::vector<int> m_casesToReportAhead; // handed to the writer, not yet reported
    std::set<int> m_casesReportedAhead;
    // While the matrix generator stacks the cases: called at the end of
    // each case's LP road instead of the case's solve and finish; the
    // outcomes wait for the nonlinear solves that finish them.
    std::function<bool(const MatrixGeneratorCaseEnd&)> m_stackCase;
    std::map<int, CRunCaseOutcome> m_stackedOutcomes;
    // The engine's messages a stacked case's results take: those of the run
    // up to the case's end (-1: all).
    std::map<int, int> m_stackedMessageCounts;
    int m_engineMessageLimit = -1;
    // The hand-off to the table-load run: what it asks of this run.
    BOOL StackCases(const std::vector<int>& cases, const std::function<bool(const MatrixGeneratorCaseEnd&)>& caseEnd);
    BOOL FinishStackedCase(const NonlinearCaseResult& result);
    // The end of a case's LP road while the cases are stacked.
    void StackCase(CRunCaseOutcome& outcome);
};

void StandardRun::Step(const char* step)
{
    if (m_request.observer != nullptr)
        m_request.observer->OnStep(step);
    PumpMessages();
    if (theApp.m_bStopRequested)
    {
        theApp.m_bRunCancelled = true;
        Abort("Execution interrupted by user");
    }
}

void StandardRun::PassReportFailed(const CString& path, const CString& why)
{
    ShowWarningFormat1(IDS_ERROR_UPDATING_FILE, path);
    m_report.passReportFailed = TRUE;
    Abort("Execution ended: the scheduling pass report could not be added to " + path + ": " + why);
}

void StandardRun::Abort(const CString& why)
{
    m_report.failure = why;
    WriteRunMessage(why, RUNMSG_ERROR);
    throw RunAborted{};
}

void StandardRun::CheckEngine(const EngineCallResult& r, const char* entry)
{
    if (theApp.m_bStopRequested)
    {
        theApp.m_bRunCancelled = true;
        Abort("Execution interrupted by user");
    }
    if (r.aborted)
        Abort(CString("Execution aborted: ") + entry + (r.failure.IsEmpty() ? CString() : ": " + r.failure));
    CString text;
    if (r.result == qengine::ENGINE_INPUT_ERROR)
        text = "Execution aborted: the model's tables hold errors (listed in the run log with their table, row and "
               "column)";
    else
        text.Format("Execution aborted: %s answered %d", entry, r.result);
    Abort(text);
}

int StandardRun::Solve(const char* keyword)
{
    m_lastSolve = SolveLp(m_folder.Folder().GetString(), m_listing.c_str(), keyword, m_mipSolved);
    if (m_request.observer != nullptr)
        m_request.observer->OnSolve(keyword, m_lastSolve);
    if (theApp.m_bStopRequested)
    {
        theApp.m_bRunCancelled = true;
        Abort("Execution interrupted by user");
    }
    return m_lastSolve;
}

void StandardRun::CopyOrAbort(const char* from, const char* to, bool optional)
{
    CString error;
    if (!m_folder.Copy(from, to, error) && !optional)
        Abort(CString("Execution aborted: ") + error);
}

void StandardRun::RestoreBaseCaseFiles()
{
    if (m_caseSolved)
    {
        if (!m_folder.Move(runfiles::kSolution, kLastCaseSolution))
            Abort("Execution aborted: the solution of the last case could not be kept in " + m_folder.Folder());
        m_caseSolved = false;
        m_solutionKept = true;
    }
    // A working file that still holds the saved bytes (the matrix and its
    // index when no case generated them again) is left as it is: a copy
    // would only make a new file of the same bytes.
    m_baseFilesPending = true;
    for (const BaseCaseFile& f : kBaseCaseFiles)
        if (!f.caseEntryWrites && !m_folder.SameBytes(f.saved, f.working))
            CopyOrAbort(f.saved, f.working, f.optional || (f.mayBeMissing && !m_folder.Exists(f.saved)));
}

void StandardRun::RestorePendingBaseFiles(bool modify, bool abortOnFailure)
{
    struct Copy
    {
        const char* from;
        const char* to;
        bool mayFail;
    };
    std::vector<Copy> copies;
    for (const BaseCaseFile& f : kBaseCaseFiles)
        if (m_baseFilesPending && f.caseEntryWrites && !m_folder.SameBytes(f.saved, f.working))
            copies.push_back({f.saved, f.working, f.optional || (f.mayBeMissing && !m_folder.Exists(f.saved))});
    if (modify && m_baseModifyPending)
        copies.push_back({runfiles::kBaseModify, runfiles::kModify, false});
    m_baseFilesPending = false;
    m_baseModifyPending = false;
    for (const Copy& c : copies)
    {
        CString error;
        if (!m_folder.Copy(c.from, c.to, error) && abortOnFailure && !c.mayFail)
            Abort(CString("Execution aborted: ") + error);
    }
}

void StandardRun::DropPendingBaseFiles()
{
    m_baseFilesPending = false;
    m_baseModifyPending = false;
}

void StandardRun::SaveBaseCaseFiles()
{
    for (const BaseCaseFile& f : kBaseCaseFiles)
        CopyOrAbort(f.working, f.saved, f.optional || (f.mayBeMissing && !m_folder.Exists(f.working)));
}

bool StandardRun::PutBackLastCaseSolution()
{
    if (!m_solutionKept || m_caseSolved)
        return true;
    if (!m_folder.Move(kLastCaseSolution, runfiles::kSolution))
        return false;
    m_solutionKept = false;
    return true;
}

void StandardRun::LeaveLastCaseSolution()
{
    if (!PutBackLastCaseSolution())
        Abort("Execution aborted: the solution of the last case could not be put back in " + m_folder.Folder());
}

void StandardRun::RemoveTempFilesBeforeCase(bool first)
{
    for (const char* name : {"BLNSPEC.Dat", runfiles::kPvtw, runfiles::kRecursion, "solutionfil.fil",
                             runfiles::kRecurse, "SI_Updates_Out.txt"})
        m_folder.Remove(name);
    if (first)
        m_folder.Remove(runfiles::kPenalty);
    // Each plant's blend specifications of the last case go as well, and its
    // penalties of an earlier run.
    for (const auto& plant : Plants())
    {
        RunFolder(plant.second).Remove("BLNSPEC.Dat");
        if (first)
            RunFolder(plant.second).Remove(runfiles::kPenalty);
    }
    if (m_periodic)
    {
        if (first)
            for (const char* name : {"Target_Out.Txt", "Target_user.old", "SxUpdates.Txt", "SxUpdates.Old"})
                m_folder.Remove(name);
        m_folder.Remove("TankPrev.dat");
    }
}

void StandardRun::RemovePeriodicRunFiles()
{
    if (!m_periodic)
        return;
    theApp.m_bInteractiveSchedule = false;
    theApp.m_bScheduleReviewMode = false;
    m_folder.Remove("Target_Out.Txt");
    if (m_model.m_settings.m_GenerateOn != 0)
        m_folder.Remove("SxUpdates.Txt");
}

void StandardRun::Prepare()
{
    CModelSettingValues& s = m_model.m_settings;
    // The run's listing: the engine's iteration listing, which the
    // nonlinear solver's log of the run is too.
    theApp.m_strListingBaseName = s.m_IterationLog.GetValue();
    BuildWarningSuppressionLists(theApp);
    // Long names get their short codes before any table reaches the engine.
    try
    {
        if (!PrepareExtendedTags(theApp))
            Abort("Execution aborted: the reference tables of the extended tags could not be read");
    }
    catch (const CTagCodeSpaceExhausted& e)
    {
        Abort(CString("Execution aborted: ") + e.what());
    }
    // The cases of the model, and the run's selection of them.
    CCaseState& state = GetCaseState(theApp);
    state.m_pCurrentCase = nullptr;
    state.m_arrAssembledCases.DeleteAll();
    if (m_runCases)
    {
        if (!ReadRawCases(state, m_model, state.m_arrRawCases, state.m_arrLocalRawCases))
            Abort("The model's case tables could not be read");
        AssembleCases(state, m_model, state.m_arrRawCases, state.m_arrLocalRawCases, state.m_arrAssembledCases);
        std::vector<int> available;
        for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
        {
            const CAssembledCase* c = state.m_arrAssembledCases[i];
            if (c->m_strModel.CompareNoCase(m_model.m_strModelName) == 0 && !c->IsEmptyCase())
                available.push_back(c->m_nCase);
        }
        m_cases = m_request.cases.empty() ? available : m_request.cases;
        for (int number : m_cases)
            if (std::find(available.begin(), available.end(), number) == available.end())
            {
                CString text;
                text.Format("Case %d is not among the model's cases", number);
                Abort(text);
            }
        if (m_cases.empty())
        {
            // A model without cases: its generated matrix is solved once.
            WriteRunMessage("The model has no cases: the generated matrix is solved once", RUNMSG_INFO);
            m_runCases = false;
        }
    }
    theApp.m_bCases = m_runCases ? TRUE : FALSE;
    // The run's selection: a model database's readers file the records of
    // the selected case and the cases it builds on under the case in hand.
    state.m_arrSelectedCases.RemoveAll();
    if (m_runCases)
        for (int number : m_cases)
            state.m_arrSelectedCases.Add(number);
    // One scenario condition per case of the run.
    state.m_aScenarioLogic.DeleteAll();
    for (int number : m_cases)
        if (const CAssembledCase* c = FindAssembledCase(state.m_arrAssembledCases, number, m_model.m_strModelName))
            AddCaseScenario(state, *c, m_cases);
    DetermineMipUse(m_model, state, 0);

    PrepareEngineParameterBlock(m_model);
    (void)s;
}

void StandardRun::GenerateAndSolve()
{
    if (m_model.m_settings.m_GenerateOn != 0)
    {
        m_folder.Remove(runfiles::kMatrix);
        GenerateMatrix();
    }
    if (HandedToNonlinearRun(true))
        return;
    if (m_model.m_settings.m_SolveOn != 0)
        CaseLoop();
    else if (!FinishWithoutSolving())
        Abort("Execution aborted: the model folder holds no solution (" + m_folder.Path(runfiles::kSolution) +
              ") to finish without solving");
}

bool StandardRun::HandedToNonlinearRun(bool afterGeneration)
{
    const CModelSettingValues& s = m_model.m_settings;
    if (s.m_UseQlavOn == 0)
        return false;
    INonlinearRuns& runs = NonlinearRuns();
    if (!afterGeneration && s.m_UseVenkMGOn != 0)
    {
        WriteNonDefaultSettingsBeforeRun(m_model);
        CTableLoadRunHooks hooks;
        hooks.stackCases =
            [this](const std::vector<int>& cases, const std::function<bool(const MatrixGeneratorCaseEnd&)>& caseEnd)
        { return StackCases(cases, caseEnd); };
        hooks.finishCase = [this](const NonlinearCaseResult& result) { return FinishStackedCase(result); };
        hooks.finishWithoutSolving = [this] { return FinishWithoutSolving() ? TRUE : FALSE; };
        hooks.setSavedSetting = [this](const char* name, const CString& value) { m_saved.Set(name, value); };
        const CTableLoadRunScope scope(hooks);
        if (!runs.RunWithTableLoad(m_model))
            Abort("Execution aborted: the nonlinear run with the table load did not run");
        return true;
    }
    if (afterGeneration && s.m_SolveOn != 0)
    {
        // The session's run object lives around the case loop; an installed
        // solver solves each case after its LP start.
        const bool available = runs.IsAvailable() != FALSE;
        if (!runs.RunSession(m_model, s.m_ModelType.GetValue(),
                             [this, available]
                             {
                                 if (available)
                                     CaseLoop();
                                 return available ? TRUE : FALSE;
                             }))
            Abort("Execution aborted: the nonlinear solve session did not run");
        return true;
    }
    return false;
}

void StandardRun::RemoveServerOutputFiles()
{
    // The model's servers, then each plant's in the plant's folder.
    const auto remove = [](const CQuorModelFile& model, const RunFolder& folder)
    {
        for (int i = 0; i < model.m_servers.GetSize(); ++i)
        {
            const CServer* server = model.m_servers[i];
            if (server == nullptr || server->m_nEnabled == 0)
                continue;
            // A name only: the file is the model folder's, never one elsewhere.
            const CString name = server->GetOutputFileName();
            if (!name.IsEmpty() && name.FindOneOf("/\\") < 0 && name != "." && name != "..")
                folder.Remove(name);
        }
    };
    remove(m_model, m_folder);
    if (!m_global || !theApp.m_localModels)
        return;
    const CLocalModelLists& lists = *theApp.m_localModels;
    for (INT_PTR i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        if (const CQuorModelFile* local = lists.m_localModelFiles.GetAt(i))
            remove(*local, RunFolder(local->GetModelDirectory()));
}

void StandardRun::CheckWorkbooksUnlocked()
{
    // Checked on every run: the workbook writers refuse a workbook that is
    // open elsewhere, which would end the run half-way through its cases.
    std::vector<CString> locked;
    const BOOL guessesFree = CheckPguessWorkbooksUnlocked(m_model, m_cases, &locked);
    const BOOL imagesFree = CheckInputImageWorkbooksUnlocked(m_model, m_cases, &locked);
    if (guessesFree && imagesFree)
        return;
    CString why = "Execution aborted";
    for (std::size_t i = 0; i < locked.size(); ++i)
        why += (i == 0 ? ": file sharing violation with " : ", ") + locked[i];
    Abort(why);
}

void StandardRun::RemoveEarlierListings()
{
    const CModelSettingValues& s = m_model.m_settings;
    // The run's cases append to these listings: each run starts them afresh.
    for (const CSettingStr* name :
         {&s.m_SummarySolutionReport, &s.m_FullSolutionReport, &s.m_DownReport, &s.m_AcrossReport})
        if (!name->GetValue().IsEmpty())
            m_folder.Remove(name->GetValue() + ".lst");
    // The plants' listings in their own folders.
    for (const auto& plant : Plants())
        for (const CSettingStr* name : {&s.m_LocalSummarySolutionReport, &s.m_LocalFullSolutionReport,
                                        &s.m_LocalDownReport, &s.m_LocalAcrossReport})
            if (!name->GetValue().IsEmpty())
                RunFolder(plant.second).Remove(name->GetValue() + ".lst");
}

// A REPORT row keyed FLMAP... (exactly) with 1 in its WK1 column asks for the
// flow map of a periodic case; the first such row decides.
bool FlowMapRequested(const CQuorModelFile& model)
{
    if (model.FindTable("REPORT") == nullptr)
        return false;
    CScenarioTable report;
    CScenarioTableReader reader(model);
    if (!reader.Read("REPORT", report))
        return false;
    const int wk1 = report.FindColumn("WK1");
    if (wk1 < 0)
        return false;
    for (int r = 0; r < report.RowCount(); ++r)
        if (report.rows[static_cast<std::size_t>(r)].Left(5) == "FLMAP" && report.Value(r, wk1) == 1.0)
            return true;
    return false;
}

bool StandardRun::WriteFlowMap()
{
    // Asked for by a REPORT row keyed FLMAP... with 1 in its WK1 column (a
    // column after the key and text columns); written into the down listing.
    const CString down = m_model.m_settings.m_DownReport.GetValue();
    if (down.IsEmpty() || !FlowMapRequested(m_model))
        return true;
    Step("listing");
    const CString listing = down + ".lst";
    const EngineCallResult r = runengine::Report(m_name, listing.GetString(), "FLOWMAP");
    if (r.aborted || (r.result != 0 && r.result != 1))
        CheckEngine(r, runengine::EntryName("RW1").c_str());
    const CString path = m_folder.Path(listing);
    if (r.result == 0 && m_folder.Exists(listing) &&
        std::find(m_report.listings.begin(), m_report.listings.end(), path) == m_report.listings.end())
        m_report.listings.push_back(path);
    return r.result == 0;
}

CString StandardRun::PrimalDualListing() const
{
    const CModelSettingValues& s = m_model.m_settings;
    const CString name = s.m_PrimalDualReportOn != 0 ? s.m_PrimalDualReport.GetValue() : CString();
    return name.IsEmpty() ? CString() : name + ".lst";
}

void StandardRun::WriteListings()
{
    const CModelSettingValues& s = m_model.m_settings;
    const auto named = [](const CSettingInt& on, const CSettingStr& name)
    { return on != 0 ? name.GetValue() : CString(); };
    // One listing of the report writer of the run's model (plant empty) or
    // of a plant, in that model's folder. A name with the case number's
    // place ('#', a case stack's report names) names one listing per case,
    // as the primal/dual listing does.
    const auto write = [&](const CString& plant, const CString& folder, const CString& name, const char* kind,
                           const std::string& firstText = {})
    {
        const CString listing =
            name.Find('#') >= 0 ? MakeCaseListingFileName(name + ".lst", theApp.m_nCurrentCaseNumber) : name + ".lst";
        Step("listing");
        const EngineCallResult r =
            plant.IsEmpty() ? runengine::Report(m_name, listing.GetString(), kind, firstText)
                            : runengine::ReportPlant(plant.GetString(), listing.GetString(), kind, firstText);
        if (r.aborted || (r.result != 0 && r.result != 1))
            CheckEngine(r, plant.IsEmpty()
                               ? runengine::EntryName("RW1").c_str()
                               : (runengine::RunEdition() == EngineEdition::GlobalPeriodic ? "PQRSRW1" : "QUORRW1"));
        const RunFolder where(folder);
        const CString path = where.Path(listing);
        if (where.Exists(listing) &&
            std::find(m_report.listings.begin(), m_report.listings.end(), path) == m_report.listings.end())
            m_report.listings.push_back(path);
        return r.result == 0;
    };
    // The listings of a standard (or periodic) model: both in one listing
    // when the summary and full names are the same.
    const auto modelListings = [&](const CString& plant, const CString& folder, bool periodic, const CString& summary,
                                   const CString& full, const CString& down, const CString& across, int downPeriod)
    {
        if (!summary.IsEmpty() && summary == full)
        {
            if (!write(plant, folder, summary, "BOTH"))
                return false;
        }
        else
        {
            if (!summary.IsEmpty() && s.m_UseLstReportsOn != 0 && !write(plant, folder, summary, "SUMMARY"))
                return false;
            if (!periodic && !full.IsEmpty() && !write(plant, folder, full, "FULL"))
                return false;
        }
        // A periodic model's period listings: down the page (the period
        // asked for, or all) and across the periods.
        if (periodic && !down.IsEmpty() && !write(plant, folder, down, "DOWN", std::to_string(downPeriod)))
            return false;
        if (periodic && !across.IsEmpty() && !write(plant, folder, across, "ACROSS", "RFORMAT"))
            return false;
        return true;
    };
    // The primal/dual listing of a model: every row and column of its solution.
    const auto primalDual = [&](const CQuorModelFile& model, const CString& name)
    {
        if (name.IsEmpty())
            return true;
        Step("listing");
        const CString listing = name + ".lst";
        const int r = WriteFullSolutionListing(model, listing);
        if (r != 0 && r != 1)
            Abort("Execution aborted: the primal/dual listing " + listing + " could not be written");
        // With a case stack each case's listing has the case number in its name.
        const CString written =
            s.m_CaseStackOn != 0 ? MakeCaseListingFileName(listing, theApp.m_nCurrentCaseNumber) : listing;
        const CString path = RunFolder(model.GetModelDirectory()).Path(written);
        if (r == 0 && std::find(m_report.listings.begin(), m_report.listings.end(), path) == m_report.listings.end())
            m_report.listings.push_back(path);
        return r == 0;
    };

    const CString summary = named(s.m_SummarySolutionReportOn, s.m_SummarySolutionReport);
    const CString full = named(s.m_FullSolutionReportOn, s.m_FullSolutionReport);
    const int type = s.m_ModelType.GetValue();
    const CString folder = m_folder.Folder();
    if (type == MODELTYPE_GLOBAL)
    {
        if (!summary.IsEmpty() && s.m_UseLstReportsOn != 0 && !write(CString(), folder, summary, "SUMMARY"))
            return;
        if (!full.IsEmpty() && !write(CString(), folder, full, "FULL"))
            return;
    }
    else if (type == MODELTYPE_GLOBAL_PERIODIC)
    {
        if (!full.IsEmpty() && !write(CString(), folder, full, "FULL"))
            return;
    }
    else if (!modelListings(CString(), folder, m_periodic, summary, full, named(s.m_DownReportOn, s.m_DownReport),
                            named(s.m_AcrossReportOn, s.m_AcrossReport), m_request.downReportPeriod))
        return;
    if (!primalDual(m_model, named(s.m_PrimalDualReportOn, s.m_PrimalDualReport)))
        return;

    // Each plant's own listings from its part of the solution, in its own
    // folder: the plants the run generates (all of them when none were chosen).
    if (!m_global || !theApp.m_localModels)
        return;
    const CLocalModelLists& lists = *theApp.m_localModels;
    for (INT_PTR i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
    {
        const CQuorModelFile* local = lists.m_localModelFiles.GetAt(i);
        if (local == nullptr ||
            (lists.m_bLocalModelsChosen && lists.m_lstLocalModelsToGenerate.Find(local->m_strModelName) == nullptr))
            continue;
        if (!primalDual(*local, named(s.m_LocalPrimalDualReportOn, s.m_LocalPrimalDualReport)))
            return;
        const bool periodic = local->m_settings.m_ModelType.GetValue() == MODELTYPE_PERIODIC;
        if (!modelListings(local->m_strModelName, local->GetModelDirectory(), periodic,
                           named(s.m_LocalSummarySolutionReportOn, s.m_LocalSummarySolutionReport),
                           named(s.m_LocalFullSolutionReportOn, s.m_LocalFullSolutionReport),
                           named(s.m_LocalDownReportOn, s.m_LocalDownReport),
                           named(s.m_LocalAcrossReportOn, s.m_LocalAcrossReport), m_request.localDownReportPeriod))
            return;
    }
}

CRunOutputContext StandardRun::OutputContext(const CRunCaseOutcome& outcome) const
{
    CRunOutputContext context;
    context.modelName = m_model.m_strModelName;
    context.modelDirectory = m_folder.Folder();
    context.homeDirectory = GetProgramOptions().HomeDirectory;
    context.caseNumber = outcome.caseNumber;
    context.caseTitle = outcome.title;
    context.firstCase = (m_report.cases.empty() && !m_analysisSolvesStored) || m_outputTablesDropped ? TRUE : FALSE;
    context.logWritten = TRUE;
    context.runLogPath = m_report.runLogPath;
    context.runStart = static_cast<double>(theApp.m_dtRunStart);
    context.objective = outcome.objective;
    context.statusCode = outcome.statusCode;
    context.recursionPasses = outcome.passes;
    context.outputDatabase[0] = theApp.m_outputDatabaseTexts[0];
    context.outputDatabase[1] = theApp.m_outputDatabaseTexts[1];
    const CEngineMessageList& messages = GetEngineMessages();
    const int count = m_engineMessageLimit >= 0
                          ? std::min<int>(m_engineMessageLimit, static_cast<int>(messages.GetSize()))
                          : static_cast<int>(messages.GetSize());
    for (int i = 0; i < count; ++i)
    {
        const CErrorMessage& m = messages.GetAt(i);
        context.engineMessages.push_back({m.m_strCode, m.m_strMessage, m.m_strModel});
    }
    return context;
}

BOOL StandardRun::StoreAnalysisSolve(const CRunCaseOutcome& outcome, int caseNumber, const CString& title,
                                     double objective, CString& message)
{
    ICaseResultsExport& exporter = Services::Get().caseExport();
    if (!exporter.IsAvailable())
    {
        message = FormatResultsNotStoredMessage();
        return FALSE;
    }
    CRunCaseOutcome solve = outcome;
    solve.caseNumber = caseNumber;
    solve.title = title;
    solve.objective = objective;
    solve.statusCode = RUNSTATUS_OPTIMAL;
    solve.seconds = SecondsSince(m_caseStart);
    const CRunOutputContext context = OutputContext(solve);
    m_outputTablesDropped = false;
    const BOOL stored = exporter.ExportCase(context, message);
    if (stored)
    {
        m_analysisSolvesStored = true;
        m_resultsStored = true;
        AddUniqueCaseNumber(m_analysisCases, caseNumber);
    }
    // Written while the analysis goes on; a write that fails stops the run
    // after the case, named as any case whose results were refused.
    TakeCaseWriteFailures(false);
    exporter.StartCaseWrite();
    return stored;
}

void StandardRun::NoteResultsNotStored(const CString& message)
{
    if (m_resultsNoteWritten)
        return;
    // Said once per run; the run goes on.
    WriteRunMessage(message, RUNMSG_WARNING);
    m_resultsNoteWritten = true;
}

void StandardRun::ResultsNotStored(CRunCaseOutcome& outcome, const CString& message, bool stopRun)
{
    outcome.resultsNotStored = true;
    CString line;
    line.Format("Case %d: its results were not stored in the results database: %s", outcome.caseNumber,
                message.IsEmpty() ? "no reason was given" : message.GetString());
    if (stopRun)
        line += " The run stops after this case.";
    WriteRunMessage(line, RUNMSG_ERROR);
    if (m_report.resultsFailure.IsEmpty())
    {
        m_report.resultsFailure = message.IsEmpty() ? CString("no reason was given") : message;
        m_report.resultsFailureCase = outcome.caseNumber;
    }
    if (stopRun)
        m_stopAfterCase = true;
}

void StandardRun::TakeCaseWriteFailures(bool bAll)
{
    ICaseResultsExport& exporter = Services::Get().caseExport();
    if (bAll)
        exporter.StartCaseWrite();
    for (const CCaseWriteFailure& failure : exporter.TakeCaseWriteFailures())
    {
        auto it = std::find_if(m_report.cases.rbegin(), m_report.cases.rend(),
                               [&](const CRunCaseOutcome& c) { return c.caseNumber == failure.caseNumber; });
        CRunCaseOutcome unlisted;
        unlisted.caseNumber = failure.caseNumber;
        ResultsNotStored(it != m_report.cases.rend() ? *it : unlisted, failure.message, true);
    }
}

void StandardRun::WriteReportsAhead(const CRunCaseOutcome& outcome, bool exported, bool caseEnd)
{
    // A case stored again (or recorded as unsolved) after its reports were
    // written ahead is reported from what the results file holds at the end.
    if (m_reportsAhead && m_casesReportedAhead.count(outcome.caseNumber) != 0)
        m_reportsAhead->WriteCaseAhead(outcome.caseNumber);
    std::vector<int> stored;
    stored.swap(m_casesToReportAhead);
    if (exported && caseEnd)
        m_casesToReportAhead.push_back(outcome.caseNumber);
    if (m_stopAfterCase)
        return;
    for (const int number : stored)
    {
        // The case stored again just now waits for that store's write.
        if (number == outcome.caseNumber)
            continue;
        auto it = std::find_if(m_report.cases.rbegin(), m_report.cases.rend(),
                               [&](const CRunCaseOutcome& c) { return c.caseNumber == number; });
        if (it == m_report.cases.rend() || it->resultsNotStored || it->truncated || it->skipped)
            continue;
        if (!m_reportsAheadTried)
        {
            m_reportsAheadTried = true;
            m_reportsAhead =
                StartRunReportsAhead(m_model, GetApplicationRunSolutionId(), GetProgramOptions().HomeDirectory);
        }
        if (!m_reportsAhead)
            return;
        m_reportsAhead->WriteCaseAhead(number);
        m_casesReportedAhead.insert(number);
    }
}

void StandardRun::WriteCaseMatrixOutputs(const CRunCaseOutcome& outcome)
{
    const bool tables = m_model.m_settings.m_OutputMpsDatabaseTables.GetValue() != 0 && theApp.IsResultsDatabaseOn();
    CString error;
    if (WriteMpsBcdFile(m_model, outcome.caseNumber, tables, error) != MPSBCD_DONE)
        Abort("Execution aborted: " + error);
    // Its outcome is in the run log; the run goes on either way.
    ExportSolutionToScheduler(m_model);
}

void StandardRun::FinishCase(CRunCaseOutcome& outcome, Clock::time_point start, bool caseEnd)
{
    outcome.seconds = SecondsSince(start);
    const CRunOutputContext context = OutputContext(outcome);
    m_outputTablesDropped = false;
    ICaseResultsExport& exporter = Services::Get().caseExport();
    CString message;
    // A case that never reached a solve has no solution to store: its record
    // says it ran and failed, and no earlier case's solution is taken for its own.
    const bool unsolved = outcome.skipped || outcome.notExported || (outcome.passes == 0 && !outcome.fromSolutionFile);
    CCaseState& state = GetCaseState(theApp);
    const BOOL stored = unsolved ? RecordCaseForResults(context, state, state.m_pCurrentCase, false, message)
                                 : exporter.ExportCase(context, message);
    if (stored && !unsolved)
        m_resultsStored = true;
    else if (!stored && !exporter.IsAvailable())
        NoteResultsNotStored(message);
    else if (!stored)
        ResultsNotStored(outcome, message, !unsolved);
    m_caseSolved = !unsolved && !outcome.fromSolutionFile;
    // A run that only generates the matrix has no solution of its own to list.
    const CModelSettingValues& s = m_model.m_settings;
    const bool generateOnly = s.m_GenerateOn != 0 && s.m_SolveOn == 0;
    if (!outcome.skipped && outcome.statusCode != RUNSTATUS_ERROR && !generateOnly)
    {
        // The listings are the report writer's: they are written when the
        // listing reports are on, and never for a nonlinear run.
        // A periodic case's flow map comes first; a refused one skips the listings.
        const bool flowMapWritten = s.m_UseQlavOn != 0 || !m_periodic || WriteFlowMap();
        if (s.m_UseQlavOn == 0 && s.m_UseLstReportsOn != 0 && flowMapWritten)
            WriteListings();
        WriteCaseMatrixOutputs(outcome);
        WriteExtendedTagMatrixCopies(theApp, m_folder.Folder());
        WriteExtendedTagFlowsheets(theApp, m_folder.Folder(), outcome.caseNumber);
    }
    // The case's run-log records; a failure is said and the run goes on.
    if (!CompleteCaseOutput(outcome))
    {
        CString line;
        line.Format("Case %d: its run log record could not be written to the results database", outcome.caseNumber);
        WriteRunMessage(line, RUNMSG_WARNING);
    }
    // Earlier cases' writes have ended by now; this case's is handed over
    // and runs while the next case is generated and solved.
    TakeCaseWriteFailures(false);
    WriteReportsAhead(outcome, stored && !unsolved, caseEnd);
    exporter.StartCaseWrite();
    if (!caseEnd)
        return;
    theApp.m_dtCaseEnd = COleDateTime::GetCurrentTime();
    WriteCaseStatusXml(theApp, TRUE, FALSE, 100);

    CString line;
    // An infeasible case has no objective to tell: the value the solver
    // ended at answers nothing the planner asked.
    if (outcome.objective != 1e30 && outcome.statusCode != RUNSTATUS_INFEASIBLE)
        line.Format("Case %d ended: %s, objective %.6f, %d pass(es)", outcome.caseNumber,
                    RunStatusWord(outcome.statusCode), outcome.objective, outcome.passes);
    else
        line.Format("Case %d ended: %s", outcome.caseNumber,
                    outcome.skipped ? "skipped" : RunStatusWord(outcome.statusCode));
    WriteRunMessage(line, outcome.Failed() ? RUNMSG_WARNING : RUNMSG_INFO);
    if (outcome.statusCode == RUNSTATUS_INFEASIBLE && !outcome.skipped)
    {
        outcome.infeasibleRows = OutsideTheirLimits(m_folder.Path(runfiles::kSolution));
        if (!outcome.infeasibleRows.IsEmpty())
            WriteRunMessage(
                "Case " + CString(std::to_string(outcome.caseNumber)) +
                    " is infeasible: outside their limits where the solver ended: " + outcome.infeasibleRows,
                RUNMSG_WARNING);
    }
    Services::Get().status().SetCaseStatus(outcome.caseNumber, outcome.statusCode);
    Services::Get().status().SetCaseObjective(outcome.caseNumber, outcome.objective);
    m_report.cases.push_back(outcome);
    m_activeCase = -1;
    if (m_request.observer != nullptr)
        m_request.observer->OnCaseEnd(outcome);
}

int StatusOfSolve(int r)
{
    switch (r)
    {
    case SOLVELP_OPTIMAL: return RUNSTATUS_OPTIMAL;
    case SOLVELP_INFEASIBLE: return RUNSTATUS_INFEASIBLE;
    case SOLVELP_UNBOUNDED: return RUNSTATUS_UNBOUNDED;
    default: return RUNSTATUS_ERROR;
    }
}

bool StandardRun::RecursionPasses(CRunCaseOutcome& outcome, Clock::time_point start, const char* keyword,
                                  const char* passCode)
{
    for (int pass = 1;; ++pass)
    {
        Step("solve");
        const int r = Solve(keyword);
        if (r < 0 || r > 3)
        {
            outcome.statusCode = RUNSTATUS_ERROR;
            return false;
        }
        if (r == SOLVELP_FAILED)
            Abort("Execution aborted: the solver failed");
        outcome.statusCode = StatusOfSolve(r);
        // An infeasible solve still ends at a solution, whose objective the
        // listing prints beside its status: the case carries that one value
        // to the terminal, the run log and the results database.
        outcome.objective = r == SOLVELP_OPTIMAL || r == SOLVELP_INFEASIBLE ? theApp.m_lastObjectiveValue : 1e30;
        ++outcome.passes;
        Step("recurse");
        const EngineCallResult rec = runengine::Recurse(m_name, m_listing, passCode);
        outcome.itemsOutOfTolerance = theApp.m_nStatusItemsOutOfTolerance;
        // The items out of tolerance fall as the recursion converges.
        theApp.m_nConvergenceCount = outcome.itemsOutOfTolerance;
        UpdateRecursionProgress(theApp, outcome.passes);
        if (m_request.observer != nullptr)
            m_request.observer->OnPass(outcome.caseNumber, outcome.passes, outcome.objective,
                                       outcome.itemsOutOfTolerance, SecondsSince(start));
        if (rec.aborted || (rec.result != 0 && rec.result != 1))
            CheckEngine(rec, runengine::EntryName("REC1").c_str());
        if (rec.result == 1)
            return false;
        RunUserExit("UserMod");
        if (!m_folder.Exists(runfiles::kRecurse))
        {
            if (outcome.statusCode == RUNSTATUS_OPTIMAL)
                outcome.statusCode = StatusOfUnconvergedEnd(pass, passCode);
            return true;
        }
        if (m_model.m_settings.m_PRESVMOD != 0)
        {
            CString copy;
            copy.Format("modify%03d%03d.dat", outcome.caseNumber, theApp.m_solveCount + 1);
            CopyOrAbort(runfiles::kModify, copy.GetString());
        }
    }
}

int StandardRun::StatusOfUnconvergedEnd(int pass, const char* passCode) const
{
    // The engine's last word on the pass says whether the recursion converged.
    if (theApp.m_strRunStatus.Find("Not converged") != 0)
        return RUNSTATUS_OPTIMAL;
    // With the recursion switched off the solution stands on estimates that
    // the pools' flows do not bear out: not an optimum of the model.
    if (m_model.m_settings.m_RECURSE.GetValue() == 0)
        return RUNSTATUS_NOT_RECURSED;
    const bool firstMipPhase = std::strncmp(passCode, "M1", 2) == 0;
    const int limit =
        firstMipPhase ? m_model.m_settings.m_MAXPASS1.GetValue() : m_model.m_settings.m_MAXPASS.GetValue();
    return pass >= limit ? RUNSTATUS_MAX_PASSES : RUNSTATUS_OPTIMAL;
}

void StandardRun::Recursion(CRunCaseOutcome& outcome, Clock::time_point start)
{
    const bool mip = theApp.m_bMipModel != 0;
    if (!OpenSiWarningsListing(m_model, outcome.caseNumber))
        Abort("Execution aborted: the SI warnings listing could not be written in " + m_folder.Folder());
    if (mip)
        WriteRunMessage("M1: recursion passes with the integer columns relaxed", RUNMSG_INFO);
    if (!RecursionPasses(outcome, start, mip ? "MIPMODEL" : "", mip ? "M1  " : "    "))
        return;
    // The integer phase: the MIP is solved once the LP passes have converged
    // to an optimum, then the passes go on with the integers fixed.
    if (!mip || m_lastSolve != SOLVELP_OPTIMAL)
        return;
    if (m_schedules)
        ScheduleMipOrder(false);
    Step("solve");
    WriteRunMessage("MIPSOLVE: the integer solve", RUNMSG_INFO);
    const int r = Solve("MIPSOLVE");
    m_mipSolved = true;
    ++m_caseMipSolves;
    m_caseMipSolved = true;
    if (r < 0 || r > 3 || (r == SOLVELP_FAILED && m_runCases))
    {
        outcome.statusCode = RUNSTATUS_ERROR;
        outcome.objective = 1e30;
        return;
    }
    if (r == SOLVELP_FAILED)
        Abort("Execution aborted: the integer solve failed");
    WriteRunMessage("M2: recursion passes with the integer columns fixed", RUNMSG_INFO);
    RecursionPasses(outcome, start, "MIPMODEL", "M2  ");
}

bool StandardRun::ChangesNothing(const CAssembledCase& current) const
{
    // Only table changes are judged: a setting may change how the same
    // matrix is solved, and a nonlinear case solves more than its matrix.
    if (current.m_arrTables.GetSize() == 0 || current.m_arrSettings.GetSize() > 0 || NonlinearCases())
        return false;
    std::vector<ModifyRecord> records;
    CString error;
    if (!ReadModifyFile(m_folder.Path(runfiles::kModify), records, error) || !records.empty())
        return false;
    // No change to the base matrix, or a matrix generated again for the case
    // that solves as the base's (what it adds stays out of the solve).
    if (!m_caseRegenerated)
        return true;
    const BaseCaseFile* savedMatrix = nullptr;
    for (const BaseCaseFile& f : kBaseCaseFiles)
        if (std::strcmp(f.working, runfiles::kMatrix) == 0)
            savedMatrix = &f;
    bool alike = false;
    std::string failure;
    return savedMatrix != nullptr &&
           CaseMatrixSolvesAsBase(PathToUtf8(m_folder.Path(savedMatrix->saved)),
                                  PathToUtf8(m_folder.Path(runfiles::kMatrix)), alike, failure) &&
           alike;
}

bool StandardRun::NonlinearCases() const
{
    const CModelSettingValues& s = m_model.m_settings;
    return s.m_UseQlavOn != 0 && s.m_SolveOn != 0 && s.m_UseVenkMGOn == 0 && NonlinearRuns().IsAvailable();
}

void StandardRun::SolveNonlinearCase(CRunCaseOutcome& outcome)
{
    // The case's LP start is the engine's own run of the case to recursion
    // convergence, not a single LP of the case: the converged point carries
    // the qualities the recursion reached, a start the SLP improves on where
    // it would stall from the first LP's guessed qualities. The nonlinear
    // solution then replaces its objective and status.
    Step("solve");
    double objective = 1e30;
    NonlinearStatus status = NonlinearStatus::None;
    NonlinearCaseSolve request;
    request.caseNumber = outcome.caseNumber;
    request.firstCase = m_firstCaseSolved;
    request.regenerated = m_caseRegenerated;
    m_firstCaseSolved = false;
    // A scheduling model's solves alternate with schedule passes, which take
    // these steps of the run.
    NonlinearSchedulePasses passes;
    if (m_schedules)
    {
        passes.finishCase = [this, &outcome](double value, NonlinearStatus solved)
        {
            TakeNonlinearStatus(outcome, value, solved);
            theApp.WriteQrPeriodTable(&m_model);
            FinishCase(outcome, m_caseStart, false);
            return true;
        };
        passes.askContinue = [](int infeasible, int pass)
        {
            const SxContinueChoice choice = AskSxContinue({infeasible, pass});
            theApp.m_bScheduleReviewMode = choice == SxContinueChoice::ViewGraphics;
            return static_cast<int>(choice);
        };
        passes.review = [this]
        {
            WaitForScheduleReview();
            theApp.m_bScheduleReviewMode = false;
            return AskSxContinueAfterReview(m_caseMipSolved, m_mipAllowed);
        };
        passes.afterPass = [this]
        {
            DropOutputTables(theApp, &m_model);
            m_outputTablesDropped = true;
        };
        passes.writeScheduleLog = [this]
        {
            std::vector<CString> lines;
            FormatSxLog(m_folder.Folder(), m_model.m_settings.m_UseQuorSxDllOn.GetValue() != 0, lines);
        };
        passes.showSchedule = [](const CString& path) { OpenProducedSchedule(path); };
        request.schedule = &passes;
    }
    // An analysis of the case may store its further solves as cases of the run.
    AnalysisSolveStore lent;
    lent.store = [this, &outcome](int number, const CString& title, double value, CString& message)
    { return StoreAnalysisSolve(outcome, number, title, value, message); };
    lent.titleCase = [&outcome](const CString& title) { outcome.title = title; };
    const CAnalysisSolveStoreScope store(std::move(lent));
    const BOOL solved = NonlinearRuns().SolveCase(m_model, request, objective, status);
    // A stop during the solve ends the run, as does a solve that ended
    // before its passes: the case leaves no solution file behind.
    if (theApp.m_bStopRequested || (solved && theApp.m_strRunStatus == "USER EXIT"))
    {
        theApp.m_bRunCancelled = true;
        Abort("Execution interrupted by user");
    }
    if (!solved)
    {
        CString why;
        why.Format("Execution aborted: the nonlinear solve of case %d did not finish", outcome.caseNumber);
        Abort(why);
    }
    TakeNonlinearStatus(outcome, objective, status);
}

void TakeNonlinearStatus(CRunCaseOutcome& outcome, double objective, NonlinearStatus status)
{
    outcome.objective = objective;
    switch (status)
    {
    case NonlinearStatus::Converged: outcome.statusCode = RUNSTATUS_OPTIMAL; break;
    case NonlinearStatus::Unbounded: outcome.statusCode = RUNSTATUS_UNBOUNDED; break;
    case NonlinearStatus::Infeasible: outcome.statusCode = RUNSTATUS_INFEASIBLE; break;
    case NonlinearStatus::IterationLimit:
    case NonlinearStatus::TimeLimit: outcome.statusCode = RUNSTATUS_MAX_PASSES; break;
    case NonlinearStatus::ActivePenalties:
        // Converged with penalty columns still active: the case is listed
        // in the results without a solution.
        outcome.statusCode = RUNSTATUS_INFEASIBLE;
        outcome.notExported = true;
        break;
    default:
        outcome.statusCode = RUNSTATUS_ERROR;
        outcome.objective = 1e30;
        break;
    }
}

bool StandardRun::TruncatedByScenario(CAssembledCase& current, CRunCaseOutcome& outcome)
{
    CString why;
    if (!EvaluateCaseScenario(GetCaseState(theApp), current, GetScenarioResults(), why))
    {
        if (!why.IsEmpty())
        {
            CString line;
            line.Format("Case %d: its scenario condition was not evaluated (%s); the case is solved.",
                        outcome.caseNumber, why.GetString());
            WriteRunMessage(line, RUNMSG_WARNING);
        }
        return false;
    }
    // A case cut short here leaves the base case's files in the folder.
    RestorePendingBaseFiles();
    CString number;
    number.Format("%d", outcome.caseNumber);
    WriteRunWarning(RUNMSG_CASE_TRUNCATED, m_model.m_strModelName, "CASE", {number, current.m_strText3});
    outcome.title = current.m_strName;
    outcome.truncated = true;
    outcome.seconds = SecondsSince(m_caseStart);
    // The results database lists the case as truncated.
    CString message;
    if (!RecordCaseForResults(OutputContext(outcome), GetCaseState(theApp), &current, true, message))
        NoteResultsNotStored(message);
    m_report.cases.push_back(outcome);
    m_activeCase = -1;
    if (m_request.observer != nullptr)
        m_request.observer->OnCaseEnd(outcome);
    return true;
}

std::vector<std::pair<CString, CString>> StandardRun::Plants() const
{
    std::vector<std::pair<CString, CString>> plants;
    if (!m_global || !theApp.m_localModels)
        return plants;
    const CLocalModelLists& lists = *theApp.m_localModels;
    for (INT_PTR i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        if (const CQuorModelFile* local = lists.m_localModelFiles.GetAt(i))
            plants.emplace_back(local->m_strModelName, local->GetModelDirectory());
    return plants;
}

void StandardRun::GenerateMatrix(const CAssembledCase* current)
{
    Step("generate");
    if (m_global)
    {
        const bool regeneration = current != nullptr;
        CCaseState& state = GetCaseState(theApp);
        for (const auto& [name, folder] : Plants())
        {
            const CLocalModelLists& lists = *theApp.m_localModels;
            if (!regeneration && lists.m_bLocalModelsChosen && lists.m_lstLocalModelsToGenerate.Find(name) == nullptr)
                continue;
            // A case regenerates a plant only when it changes the plant (or
            // the model is kept in a model database).
            if (regeneration && FindAssembledCase(state.m_arrAssembledCases, current->m_nCase, name) == nullptr &&
                !m_model.m_dbConnection.IsModelDatabase())
                continue;
            // A plant without its folder is named by the global generation,
            // with the other faults of the global tables.
            std::error_code missing;
            if (!std::filesystem::is_directory(PathToUtf8(folder), missing))
                continue;
            // A plant whose model file could not be read has no tables: its
            // matrix would be empty and the global one without it.
            if (const CString* why = lists.WhyUnreadable(name))
                Abort("Execution aborted: the model file of the plant " + name + " cannot be read: " + *why);
            RunFolder(folder).Remove(runfiles::kMatrix);
            if (regeneration)
                CheckPauseResume("PAUSE");
            const EngineCallResult plant = runengine::GeneratePlant(name.GetString());
            if (regeneration)
                CheckPauseResume("RESUME");
            if (plant.aborted || plant.result != 0)
                CheckEngine(plant, runengine::RunEdition() == EngineEdition::GlobalPeriodic ? "PQRSMG1" : "QUORMG1");
            Step("generate");
        }
    }
    const EngineCallResult r = runengine::Generate(m_name);
    if (r.aborted || r.result != 0)
        CheckEngine(r, runengine::EntryName("MG1").c_str());
    // The look-ups from matrix names back to long names use the sorted copies.
    SortDictionaries(theApp);
}

void StandardRun::RunUserExit(const char* name)
{
    CString error;
    if (RunUserExitProgram(m_folder.Folder(), m_model.m_strModelName, name, error) == UserExitFailed)
        Abort("Execution aborted: " + error);
}

bool StandardRun::PrepareCase(CAssembledCase& current, CRunCaseOutcome& outcome)
{
    // Every case starts from the run's starting settings.
    m_saved.Restore();
    ApplyCaseSettingRows(m_model.m_settings, current.m_arrSettings);
    // A case's settings rows may name the run's files too: they must stay in the folder.
    CString refused;
    if (!CheckRunFileSettings(m_model.m_settings, refused))
    {
        m_saved.Restore();
        CString line;
        line.Format("Case %d: ", outcome.caseNumber);
        WriteRunMessage(line + refused, RUNMSG_ERROR);
        outcome.statusCode = RUNSTATUS_ERROR;
        return false;
    }
    // The periods again, with what the case changes in them.
    theApp.ReadPeriodsTable();
    // The case's solver options take effect in this case's solves.
    m_windup = WriteConfigLps(m_model) != 0;
    CCaseState& state = GetCaseState(theApp);
    DetermineMipUse(m_model, state, outcome.caseNumber);
    // The engine sees the case's settings in its parameter block.
    PrepareEngineParameterBlock(m_model);

    CStringArray reasons;
    if (!CaseNeedsMatrixRegeneration(state, current, reasons))
        return true;
    CString line;
    line.Format("Case %d: the matrix is generated again", outcome.caseNumber);
    for (int i = 0; i < reasons.GetSize(); ++i)
        line += (i == 0 ? " (" : "; ") + reasons[i] + (i + 1 == reasons.GetSize() ? ")" : "");
    WriteRunMessage(line, RUNMSG_INFO);
    // A periodic case's new matrix never meets the old matrix file.
    if (m_periodic || m_global)
        m_folder.Remove(runfiles::kMatrix);
    // The generation starts from the base case's files, as every case does.
    RestorePendingBaseFiles();
    GenerateMatrix(&current);
    m_caseRegenerated = true;
    m_folder.Remove("lpcommon.sol");
    Step("solve");
    const int r = Solve(theApp.m_bMipModel != 0 ? "MIPLOAD" : "LOAD");
    if (r == SOLVELP_FAILED)
        Abort("Execution aborted: the solver failed on the case's new matrix");
    if (r < 0 || r > 3)
    {
        outcome.statusCode = RUNSTATUS_ERROR;
        return false;
    }
    return true;
}

bool StandardRun::OneCase(int caseIndex, bool first)
{
    m_caseStart = Clock::now();
    m_schedulePasses = 0;
    m_caseMipSolves = 0;
    m_caseMipSolved = false;
    m_caseRegenerated = false;
    m_mipAllowed = true;
    theApp.m_dtCaseStart = COleDateTime::GetCurrentTime();
    theApp.m_solveCount = -1;
    const int selected = static_cast<int>(m_cases.size());
    CRunCaseOutcome outcome;
    outcome.caseNumber = caseIndex < selected ? m_cases[static_cast<std::size_t>(caseIndex)] : 0;
    m_activeCase = outcome.caseNumber;
    SetStatusBarText("Optimizing ...");
    m_windup = WriteConfigLps(m_model) != 0;
    if (first)
    {
        const CString log = m_model.m_settings.m_IterationLog.GetValue();
        m_listing = log.IsEmpty() ? "nul" : (log + ".lst").GetString();
        if (!log.IsEmpty())
            m_folder.Remove(m_listing.c_str());
        for (const char* name : {runfiles::kProcessLimits, "optwarn.lst", runfiles::kRecurse, "lpcommon.sol",
                                 "schema.ini", kLastCaseSolution})
            m_folder.Remove(name);
    }
    if (caseIndex < selected || selected == 0)
        RemoveServerOutputFiles();
    for (const auto& [working, kept] : kLastCaseRecursionFiles)
    {
        m_folder.Remove(kept);
        if (!first && m_folder.Exists(working))
            m_folder.Move(working, kept);
    }
    RemoveTempFilesBeforeCase(first);

    CCaseState& state = GetCaseState(theApp);
    if (!m_runCases)
    {
        m_folder.Remove(runfiles::kCaseState);
    }
    else
    {
        if (first)
        {
            Step("solve");
            const int r = Solve(theApp.m_bMipModel != 0 ? "MIPLOAD" : "LOAD");
            if (r == SOLVELP_FAILED)
                Abort("Execution aborted: the solver failed on the base problem");
            if (r < 0 || r > 3)
            {
                outcome.statusCode = RUNSTATUS_ERROR;
                FinishCase(outcome, m_caseStart);
                return true;
            }
            SaveBaseCaseFiles();
        }
        else
        {
            // UserCase prepares a case that follows; none after the last.
            if (caseIndex < selected)
                RunUserExit("UserCase");
            RestoreBaseCaseFiles();
            Step("case");
            const EngineCallResult r = runengine::Recurse(m_name, m_listing, "EXIT");
            if (r.result == 1 && !r.aborted)
            {
                RestorePendingBaseFiles(false);
                return true;
            }
            if (r.aborted || r.result != 0)
            {
                RestorePendingBaseFiles(false);
                CheckEngine(r, runengine::EntryName("REC1").c_str());
            }
            m_baseModifyPending = true;
        }
        state.m_pCurrentCase = nullptr;
        if (caseIndex < selected)
        {
            CAssembledCase* current =
                FindAssembledCase(state.m_arrAssembledCases, outcome.caseNumber, m_model.m_strModelName);
            state.m_pCurrentCase = current;
            if (current != nullptr && TruncatedByScenario(*current, outcome))
                return true;
            if (current != nullptr)
            {
                BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *current);
                // A global case's changes of its plants: the plants' tables
                // are read with them.
                for (const auto& plant : Plants())
                    if (CAssembledCase* local =
                            FindAssembledCase(state.m_arrAssembledCases, outcome.caseNumber, plant.first))
                        BuildCaseModifications(state, state.m_arrRawCases, state.m_arrLocalRawCases, *local);
                outcome.title = current->m_strName;
            }
            CString line;
            line.Format("CASE %d: %s", outcome.caseNumber, outcome.title.GetString());
            WriteRunMessage(line, RUNMSG_INFO);
            theApp.m_nCurrentCaseNumber = outcome.caseNumber;
            theApp.m_strCurrentCaseDescription = outcome.title;
            if (current != nullptr && !PrepareCase(*current, outcome))
            {
                RestorePendingBaseFiles();
                FinishCase(outcome, m_caseStart);
                return true;
            }
            // A nonlinear case keeps its LP matrix too when its problem goes to MPS.
            if (m_model.m_settings.m_PRESVMOD != 0 || m_model.m_settings.m_SaveCaseMpsOn != 0 ||
                (NonlinearCases() && m_model.m_settings.m_VENK_NexfToMpsOn != 0))
            {
                CString copy;
                copy.Format("MpsProb%03d.Mps", outcome.caseNumber);
                CopyOrAbort(runfiles::kMatrix, copy.GetString());
            }
        }
        RemoveTempFilesBeforeCase(false);
        if (m_model.m_settings.m_LoadPreviousCaseBasisOn == 0)
            m_folder.Remove("Basis.dat");
        Step("case");
        const EngineCallResult r = runengine::NextCase(m_name, m_listing);
        const bool noFurtherCase = !r.aborted && r.result == 0 && !m_folder.Exists(runfiles::kModify);
        if (!r.aborted && r.result == 0 && !noFurtherCase)
            DropPendingBaseFiles(); // the case entry wrote them for its case
        else
            RestorePendingBaseFiles(!noFurtherCase); // with no further case the entry removed MODIFY.DAT
        for (const auto& [working, kept] : kLastCaseRecursionFiles)
            if (noFurtherCase && m_folder.Exists(kept))
                m_folder.Move(kept, working);
            else
                m_folder.Remove(kept);
        if (r.result == 1 && !r.aborted)
        {
            outcome.skipped = true;
            FinishCase(outcome, m_caseStart);
            return true;
        }
        if (r.aborted || r.result != 0)
            CheckEngine(r, runengine::EntryName("CAS1").c_str());
        if (!m_folder.Exists(runfiles::kModify))
            return false; // the engine has no further case
        // A case re-run with penalties was judged on its first solve.
        if (CAssembledCase* current = state.m_pCurrentCase;
            current != nullptr && !theApp.m_bPenaltyRerun && ChangesNothing(*current))
        {
            // A misspelt stream or a value equal to the base's would have the
            // case solve the base case under the case's name.
            CString line;
            line.Format("Case %d: its changes change nothing in the matrix: it would solve as the base case; the "
                        "case is not solved",
                        outcome.caseNumber);
            current->m_arrStrings1.Add(line);
            WriteRunMessage(line, RUNMSG_ERROR);
            outcome.statusCode = RUNSTATUS_ERROR;
            FinishCase(outcome, m_caseStart);
            return true;
        }
    }

    Recursion(outcome, m_caseStart);
    if (m_stackCase && outcome.statusCode != RUNSTATUS_ERROR)
    {
        StackCase(outcome);
        return m_runCases;
    }
    if (NonlinearCases() && outcome.statusCode != RUNSTATUS_ERROR)
        SolveNonlinearCase(outcome);
    if (m_windup && outcome.statusCode != RUNSTATUS_ERROR && !NonlinearCases())
    {
        Step("solve");
        const int r = Solve("WINDUP");
        if (r == SOLVELP_FAILED)
            Abort("Execution aborted: the closing solve failed");
        if (r < 0 || r > 3)
        {
            // The closing solve failed on this case: it is not finished and
            // the run goes on with the next case.
            outcome.statusCode = RUNSTATUS_ERROR;
            outcome.seconds = SecondsSince(m_caseStart);
            CString line;
            line.Format("Case %d: the closing WINDUP solve failed; the case is not finished", outcome.caseNumber);
            WriteRunMessage(line, RUNMSG_WARNING);
            Services::Get().status().SetCaseStatus(outcome.caseNumber, outcome.statusCode);
            m_report.cases.push_back(outcome);
            m_activeCase = -1;
            if (m_request.observer != nullptr)
                m_request.observer->OnCaseEnd(outcome);
            return m_runCases;
        }
    }
    if (m_global && !SplitCase(outcome))
        return m_runCases;
    if (m_schedules && outcome.statusCode != RUNSTATUS_ERROR && !NonlinearCases())
        SchedulePasses(outcome);
    FinishCase(outcome, m_caseStart);
    if (m_schedules)
        ScheduleOfCase();
    return m_runCases;
}

void StandardRun::ScheduleMipOrder(bool always)
{
    if (!always && m_model.m_settings.m_SXCreateMipOrd == 0)
    {
        m_folder.Remove(runfiles::kMipOrder);
        return;
    }
    Step("schedule");
    const EngineCallResult r = runengine::ScheduleMipOrder(m_name);
    if (r.aborted || r.result != 0)
        Abort("Execution aborted: the branching order of the scheduling MIP (SKEDBLDMIPORD) could not be written");
}

void StandardRun::SchedulePasses(CRunCaseOutcome& outcome)
{
    const CModelSettingValues& s = m_model.m_settings;
    const int maxPasses = s.m_MaximumRecursionPasses.GetValue();
    int& i = m_schedulePasses;
    i = 0;
    int lastInfeasible = -1;
    do
    {
        if (theApp.m_bInteractiveSchedule)
        {
            const SxContinueChoice choice = AskSxContinue({lastInfeasible, i});
            theApp.m_bScheduleReviewMode = choice == SxContinueChoice::ViewGraphics;
            if (choice == SxContinueChoice::Terminate)
                return;
        }
        const bool review = theApp.m_bScheduleReviewMode;
        // The model's periods and the solved matrix for the schedule build,
        // then the case as solved is stored before its schedule is built.
        theApp.WriteQrPeriodTable(&m_model);
        CString matrixError;
        if (WriteMpsBcdFile(m_model, 0, false, matrixError) != MPSBCD_DONE)
            Abort("Execution aborted: " + matrixError);
        FinishCase(outcome, m_caseStart, false);
        GetHostArea().parameters.one640 = 1;
        // A pass in review mode lists the full solution the schedule shows.
        // A listing that could not be made (its solution file is missing or
        // damaged, said in the run log) ends the case's passes: this pass
        // again would meet the same file.
        if (const CString listing = PrimalDualListing(); review && !listing.IsEmpty())
        {
            Step("listing");
            const int r = WriteFullSolutionListing(m_model, listing);
            if (r == 1)
                return;
            if (r != 0)
                Abort("Execution aborted: the primal/dual listing " + listing + " could not be written");
        }
        Step("schedule");
        std::unique_ptr<ISchedulePassDocument> doc = NewSchedulePassDocument(runengine::ScheduleModifyTargetOf(m_name));
        doc->SetPassIndex(i);
        if (i > 0)
            doc->SetReportMessages(false);
        if (!doc->BuildSchedule(review, i, false))
        {
            CString why;
            why.Format("Execution aborted: the schedule of case %d could not be built", outcome.caseNumber);
            Abort(why);
        }
        WriteSchedulePassMessages(*doc);
        const bool sequencing = ClearMipActivationBySequencing(*doc, s.m_SequenceBatchesOn != 0);
        // The review ends with the next review-finished message, not one left
        // from before.
        if (review)
            TakeScheduleReviewFinished();
        doc->SetReview(review);
        // The pass report, in the run output and appended to the iteration log.
        const CString logName = s.m_IterationLog.GetValue() + ".lst";
        if (!m_folder.Exists(logName))
            PassReportFailed(m_folder.Path(logName), "the iteration log is missing");
        std::string text;
        const int infeasible = WriteSchedulePassReport(*doc, i,
                                                       [&](const CString& line)
                                                       {
                                                           WriteRunMessage(line, RUNMSG_INFO);
                                                           text += std::string(line.GetString()) + "\n";
                                                       });
        CString appendError;
        if (!formats::AppendToFile(m_folder.Path(logName), text, appendError))
            PassReportFailed(m_folder.Path(logName), appendError);
        lastInfeasible = infeasible;
        bool stop = doc->Failed() || (s.m_UseQuorSxDllOn == 0 && doc->Infeasible());
        if (review)
        {
            WaitForScheduleReview();
            theApp.m_bScheduleReviewMode = false;
            doc->SetReview(false);
            if (!AskSxContinueAfterReview(m_caseMipSolved, m_mipAllowed))
                stop = true;
        }
        if (i + 1 >= s.m_MaxSXPassesBeforeMip.GetValue())
            m_mipAllowed = true;
        if ((infeasible != 0 && maxPasses >= 1) || i == 0 || theApp.m_bMipActivated || sequencing)
            doc->ApplyScheduleModifications(i);
        if (s.m_SaveShdFilesDuringSXRecursionOn != 0 && s.m_UseQuorSxDllOn == 0)
            doc->Save(m_folder.Path(SchedulePassFileName(s.m_ShdFile.GetValue(), i)));
        doc.reset();
        DropOutputTables(theApp, &m_model);
        m_outputTablesDropped = true;
        if (stop || (!sequencing && (maxPasses < 1 || (infeasible == 0 && m_caseMipSolved && !theApp.m_bMipActivated))))
            return;
        if (infeasible == 0)
        {
            m_mipAllowed = !sequencing;
            if (sequencing)
                theApp.m_bMipActivated = false;
        }
        ++i;
        const int mipPasses = s.m_SXMipPasses.GetValue(), identical = s.m_SXMipIdenticalPasses.GetValue();
        if (theApp.m_unchangedMipPasses >= identical && mipPasses >= i)
        {
            WriteRunMessage(LoadResourceString(IDS_SX_MIP_SKIPPED), RUNMSG_INFO);
            m_mipAllowed = false;
        }
        if (m_caseMipSolves >= mipPasses)
            m_mipAllowed = false;
        bool passEnds = false;
        if ((m_caseMipSolves < mipPasses && theApp.m_unchangedMipPasses < identical && m_mipAllowed) ||
            (theApp.m_bMipActivated && m_caseMipSolved))
        {
            if (!m_caseMipSolved)
                ScheduleMipOrder(true);
            Step("solve");
            const int r = Solve("MIPSOLVE");
            ++m_caseMipSolves;
            theApp.m_bMipActivated = false;
            m_caseMipSolved = true;
            if (r == SOLVELP_FAILED && !m_runCases)
                Abort("Execution aborted: the integer solve of the scheduling pass failed");
            passEnds = r < 0 || r > 3 || r == SOLVELP_FAILED;
        }
        while (!passEnds)
        {
            Step("solve");
            const int r = Solve("MIPMODEL");
            if (r < 0 || r > 3)
                break;
            if (r == SOLVELP_FAILED)
                Abort("Execution aborted: the solver failed in a scheduling pass");
            outcome.statusCode = StatusOfSolve(r);
            outcome.objective = r == SOLVELP_OPTIMAL || r == SOLVELP_INFEASIBLE ? theApp.m_lastObjectiveValue : 1e30;
            Step("recurse");
            const EngineCallResult rec = runengine::Recurse(m_name, m_listing, "M3  ");
            if (rec.result == 1)
                break;
            if (rec.aborted || rec.result != 0)
                CheckEngine(rec, runengine::EntryName("REC1").c_str());
            RunUserExit("UserMod");
            if (!m_folder.Exists(runfiles::kRecurse))
                break;
            if (s.m_PRESVMOD != 0)
            {
                CString copy;
                copy.Format("modify%03d%03d.dat", outcome.caseNumber, theApp.m_solveCount + 1);
                CopyOrAbort(runfiles::kModify, copy.GetString());
            }
        }
    } while (i + 1 < maxPasses);
}

void StandardRun::ScheduleOfCase()
{
    const CModelSettingValues& s = m_model.m_settings;
    if (s.m_SolveOn == 0 && s.m_GenerateOn != 0)
        return;
    if (m_schedulePasses > 0)
    {
        std::vector<CString> lines;
        FormatSxLog(m_folder.Folder(), s.m_UseQuorSxDllOn != 0, lines);
    }
    std::unique_ptr<ISchedulePassDocument> doc = NewSchedulePassDocument(runengine::ScheduleModifyTargetOf(m_name));
    const bool done =
        s.m_UseQuorSxDllOn != 0 ? doc->WriteScheduleTables() : doc->BuildSchedule(true, m_schedulePasses, false);
    if (!done)
        Abort("Execution aborted: the schedule of the case could not be built");
}

bool StandardRun::SplitCase(CRunCaseOutcome& outcome)
{
    Step("listing");
    const EngineCallResult r = runengine::Report(m_name, "NUL", "SPLIT");
    if (r.result == 1 && !r.aborted)
    {
        // The engine ends the case here: it is neither reported nor exported.
        outcome.seconds = SecondsSince(m_caseStart);
        m_report.cases.push_back(outcome);
        m_activeCase = -1;
        return false;
    }
    if (r.aborted || r.result != 0)
        CheckEngine(r, runengine::EntryName("RW1").c_str());
    return true;
}

bool StandardRun::FinishWithoutSolving()
{
    SolutionFileData solution;
    CString error;
    if (!m_folder.Exists(runfiles::kSolution) || !ReadSolutionFile(m_folder.Path(runfiles::kSolution), solution, error))
        return false;
    const SolutionHeader& header = solution.header;
    CRunCaseOutcome outcome;
    m_caseStart = Clock::now();
    m_activeCase = 0;
    outcome.fromSolutionFile = true;
    if (header.statusCode == "OP")
    {
        outcome.statusCode = RUNSTATUS_OPTIMAL;
        outcome.objective = header.objective;
    }
    else if (header.statusCode == "UN")
        outcome.statusCode = RUNSTATUS_UNBOUNDED;
    else if (header.statusText.find("INFEASIBLE") != std::string::npos)
        outcome.statusCode = RUNSTATUS_INFEASIBLE;
    else
        outcome.statusCode = RUNSTATUS_ERROR;
    WriteRunMessage("The run does not solve: the solution in " + m_folder.Path(runfiles::kSolution) + " is reported",
                    RUNMSG_INFO);
    FinishCase(outcome, m_caseStart);
    return true;
}

BOOL StandardRun::StackCases(const std::vector<int>& cases,
                             const std::function<bool(const MatrixGeneratorCaseEnd&)>& caseEnd)
{
    // A case list of its own (the penalty re-run's) replaces the run's.
    if (!cases.empty())
        m_cases = cases;
    m_stackedOutcomes.clear();
    m_stackedMessageCounts.clear();
    m_firstCaseSolved = true;
    struct Stacking
    {
        StandardRun& run;
        ~Stacking() { run.m_stackCase = nullptr; }
    } stacking{*this};
    m_stackCase = caseEnd;
    if (m_model.m_settings.m_GenerateOn != 0)
    {
        m_folder.Remove(runfiles::kMatrix);
        GenerateMatrix();
    }
    CaseLoop();
    return TRUE;
}

void StandardRun::StackCase(CRunCaseOutcome& outcome)
{
    Step("stack");
    MatrixGeneratorCaseEnd end;
    end.caseNumber = outcome.caseNumber;
    end.title = outcome.title;
    end.firstCase = m_firstCaseSolved;
    end.regenerated = m_caseRegenerated;
    m_firstCaseSolved = false;
    outcome.seconds = SecondsSince(m_caseStart);
    m_stackedOutcomes[outcome.caseNumber] = outcome;
    m_stackedMessageCounts[outcome.caseNumber] = static_cast<int>(GetEngineMessages().GetSize());
    const bool stacked = m_stackCase(end);
    if (theApp.m_bStopRequested)
    {
        theApp.m_bRunCancelled = true;
        Abort("Execution interrupted by user");
    }
    if (!stacked)
    {
        // The case has no problem to solve: it ends here, as an error.
        m_stackedOutcomes.erase(outcome.caseNumber);
        outcome.statusCode = RUNSTATUS_ERROR;
        outcome.objective = 1e30;
        outcome.notExported = true;
        FinishCase(outcome, m_caseStart);
        return;
    }
    m_activeCase = -1;
}

BOOL StandardRun::FinishStackedCase(const NonlinearCaseResult& result)
{
    CRunCaseOutcome outcome;
    const auto found = m_stackedOutcomes.find(result.caseNumber);
    if (found != m_stackedOutcomes.end())
        outcome = found->second;
    outcome.caseNumber = result.caseNumber;
    TakeNonlinearStatus(outcome, result.objective, result.status);
    // A case whose problem could not be solved has no solution to store.
    if (result.status == NonlinearStatus::Failed || result.status == NonlinearStatus::None)
        outcome.notExported = true;
    m_activeCase = result.caseNumber;
    CCaseState& state = GetCaseState(theApp);
    state.m_pCurrentCase =
        m_runCases ? FindAssembledCase(state.m_arrAssembledCases, result.caseNumber, m_model.m_strModelName) : nullptr;
    theApp.m_nCurrentCaseNumber = result.caseNumber;
    theApp.m_strCurrentCaseDescription = outcome.title;
    const double solveSeconds = std::max(0.0, result.seconds);
    const Clock::time_point start = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(outcome.seconds + solveSeconds));
    // The stacking ran the engine's own road of the case: its exchange files
    // are the engine's (the table cache, the recursion and weight files of
    // the case), and the case is finished as that road finishes it.
    CSettingInt& generator = m_model.m_settings.m_UseVenkMGOn;
    const int generatorOn = generator.GetValue();
    generator.SetValue(0);
    struct PutBack
    {
        CSettingInt& setting;
        int value;
        ~PutBack() { setting.SetValue(value); }
    } putBack{generator, generatorOn};
    const auto messages = m_stackedMessageCounts.find(result.caseNumber);
    m_engineMessageLimit = messages != m_stackedMessageCounts.end() ? messages->second : -1;
    FinishCase(outcome, start);
    m_engineMessageLimit = -1;
    return m_stopAfterCase ? FALSE : TRUE;
}

void StandardRun::CaseLoop()
{
    for (int caseIndex = 0;; ++caseIndex)
    {
        if (!OneCase(caseIndex, caseIndex == 0) || m_stopAfterCase)
            break;
    }
    // The engine learns that no case is left only after the base case's files
    // were put back for one: what a planner or a later tool finds in
    // SOLUTION.FIL is the last solved case's solution, not the base's.
    LeaveLastCaseSolution();
}

void StandardRun::NoteUserExit()
{
    theApp.m_bRunCancelled = true;
    theApp.m_strRunStatus = "USER EXIT";
    m_report.userExit = TRUE;
    WriteRunMessage("USER EXIT", RUNMSG_WARNING);
    if (!theApp.m_strCaseStatusFileFormat.IsEmpty())
    {
        theApp.m_dtRunEnd = COleDateTime::GetCurrentTime();
        WriteCaseStatusXml(theApp, TRUE, TRUE, 100);
    }
}

BOOL StandardRun::Run()
{
    const auto wallStart = std::chrono::system_clock::now();
    ActiveRun active;
    // The periods and per-case rows read during the run see the case being applied.
    CRunCaseChangeProviders caseChanges;
    const RunDatabaseFiles databases;
    if (!m_request.generateOnly)
        m_folder.Remove("QuorDbExportData.xml");
    const CString logPath =
        PathFromUtf8(PathToUtf8(JoinPath(m_folder.Folder(), m_model.m_settings.m_ExecutionLog.GetValue() + ".lst")));
    bool logOpen = false;
    bool started = false;
    BeginRunOutput(COleDateTime::GetCurrentTime());
    try
    {
        // The matrix listing is the standard edition's for every model type.
        if (!GetEngineLibraries().LoadEdition(EngineEdition::Standard) ||
            (runengine::RunEdition() == EngineEdition::GlobalPeriodic &&
             !GetEngineLibraries().LoadEdition(EngineEdition::Periodic)) ||
            !GetEngineLibraries().LoadEdition(runengine::RunEdition()))
        {
            m_report.failure = GetEngineLibraries().GetLastError();
            if (m_report.failure.IsEmpty())
                m_report.failure = "The engine library could not be loaded";
            m_report.failure += " (" + CEngineLibraries::GetLibraryPath() + ")";
            return FALSE;
        }
        // Until the run has started its log is written beside the earlier
        // run's, which a start that fails keeps.
        if (!OpenRunLog(StartingRunLogPath(logPath)))
        {
            m_report.failure =
                "Cannot write the run log " + StartingRunLogPath(logPath) + ": " + CString(std::strerror(errno));
            return FALSE;
        }
        logOpen = true;
        m_report.runLogPath = logPath;
        // Older results of this user, machine and model are tidied first.
        if (m_model.m_settings.m_DatabasePurgeOn != 0 && !m_request.generateOnly)
            RunDbMaintenancePlan(m_model, std::string());
        Prepare();
        RemovePeriodicRunFiles();
        CheckWorkbooksUnlocked();
        started = true;
        if (!CommitStartedRunLog(logPath))
        {
            m_report.runLogPath = StartingRunLogPath(logPath);
            WriteRunMessage("The run log could not take the place of " + logPath, RUNMSG_WARNING);
        }
        if (!m_request.generateOnly)
            RemoveEarlierListings();
        if (m_request.observer != nullptr)
            m_request.observer->OnRunStart(static_cast<int>(m_cases.size()));
        Services::Get().status().ResetCaseProgress();
        if (m_request.generateOnly)
        {
            // The matrix alone: its table cache is what the caller reads.
            m_folder.Remove(runfiles::kMatrix);
            GenerateMatrix();
            m_report.completed = TRUE;
        }
        else
        {
            if (!HandedToNonlinearRun(false))
                GenerateAndSolve();
            // The reports read what the writer stored.
            TakeCaseWriteFailures(true);
            m_report.completed = TRUE;
            std::vector<int> finished, infeasible;
            for (const CRunCaseOutcome& c : m_report.cases)
                if (!c.truncated && !c.skipped)
                {
                    finished.push_back(c.caseNumber);
                    if (c.statusCode == RUNSTATUS_INFEASIBLE)
                        infeasible.push_back(c.caseNumber);
                }
            GenerateRunReports(m_model, MergeRunCases(m_analysisCases, finished), m_resultsStored,
                               GetProgramOptions().HomeDirectory, &m_report.reports, infeasible,
                               std::move(m_reportsAhead));
            RunAnalyticsExport(m_model);
        }
    }
    catch (const RunAborted&)
    {
        // A case stopped before its entry leaves the base case's files.
        RestorePendingBaseFiles(true, false);
        // The cases filled before the stop are written: the results file is
        // left whole, holding every case that ended.
        TakeCaseWriteFailures(true);
        // The case that was running shows how the run ended: stopped by the
        // user, or aborted.
        if (m_activeCase >= 0)
            Services::Get().status().SetCaseStatus(m_activeCase,
                                                   theApp.m_bRunCancelled ? RUNSTATUS_USER_STOP : RUNSTATUS_ERROR);
        // A case left unfinished has no solution to leave: the last finished
        // case's goes back.
        if (!PutBackLastCaseSolution())
            WriteRunMessage("The solution of the last case could not be put back in " + m_folder.Folder(),
                            RUNMSG_WARNING);
        // A stop asked for while a step failed for another reason is still the user's stop.
        const bool stopped = theApp.m_bRunCancelled || theApp.m_bStopRequested;
        if (stopped)
            NoteUserExit();
        // The user is told how the run ended: interrupted, or aborted (a
        // pass report that could not be written has had its warning).
        if (!m_report.passReportFailed)
            ShowInformationId(stopped ? 36 : 35);
    }
    // Reports written ahead of a run that did not complete are not kept.
    m_reportsAhead.reset();
    // An interrupt after the last step still ends the run as stopped.
    if (!m_report.userExit && (PumpMessages(), theApp.m_bStopRequested))
        NoteUserExit();
    m_report.runStatus = theApp.m_strRunStatus;
    CloseSiWarningsListing();
    std::vector<int> ran;
    for (const CRunCaseOutcome& c : m_report.cases)
        ran.push_back(c.caseNumber);
    CloseRunOutput(m_model, MergeRunCases(m_analysisCases, ran), m_report.completed != FALSE);
    CRunOutputContext context;
    context.modelName = m_model.m_strModelName;
    context.modelDirectory = m_folder.Folder();
    Services::Get().caseExport().EndRun(context);
    if (logOpen)
    {
        CloseRunLog(wallStart);
        if (!started && !AppendFailedStartToRunLog(logPath))
            m_report.runLogPath = StartingRunLogPath(logPath);
    }
    m_report.databases = databases.Written();
    return m_report.completed;
}

} // namespace

namespace
{
// Copies the text into the field: at most width - 1 characters, the rest of
// the field blanks, no terminator.
void BlankField(char* field, std::size_t width, const CString& text)
{
    std::memset(field, ' ', width);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), width - 1);
    std::memcpy(field, text.GetString(), n);
}

// Copies the text with its terminating NUL, cut to the field.
void TextField(char* field, std::size_t width, const CString& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.GetString(), std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), width - 1));
}
} // namespace

void PrepareEngineParameterBlock(const CQuorModelFile& model)
{
    QuorEngineParameterBlock& p = GetHostArea().parameters;
    const CModelSettingValues& s = model.m_settings;
    const int dataValidation = p.dataValidationRunning;
    std::memset(&p, 0, sizeof p);
    p.dataValidationRunning = dataValidation;

    // The run's texts.
    p.textLinesPerPage = s.m_TextLinesPerPage.GetValue();
    p.quorOption = static_cast<std::int32_t>(GetProgramOptions().Quor);
    CString workbook = model.GetWorkbookExtension();
    CString spreadsheet = workbook;
    spreadsheet.MakeLower();
    TextField(p.spreadsheetExtension, sizeof p.spreadsheetExtension, spreadsheet);
    CString home = GetProgramOptions().HomeDirectory;
    if (home.Right(1) == ":")
        home += "\\";
    TextField(p.homeDirectory, sizeof p.homeDirectory, home);
    TextField(p.dbfText, sizeof p.dbfText, "DBF");
    TextField(p.workbookExtension, sizeof p.workbookExtension, workbook);
    std::memset(p.blankWord, ' ', sizeof p.blankWord);
    std::memset(p.blankField, ' ', sizeof p.blankField);
    CString version;
    GetProgramVersionText(version);
    BlankField(p.programVersion, sizeof p.programVersion, version);
    std::memcpy(p.runIdPrefix, (theApp.m_runIdText + "    ").GetString(), sizeof p.runIdPrefix);

    // The model's sizes and options.
    // The table cache's capacity: the engine gives a model of more tables
    // one slot per table, so the setting is only the least it holds.
    p.modelTables = s.m_ModelTables.GetValue() > 0 ? s.m_ModelTables.GetValue() : 500;
    p.tableRows = s.m_TableRows.GetValue();
    p.tableColumns = s.m_TableColumns.GetValue();
    p.tableRowColumns = s.m_TableRowColumns.GetValue();
    p.lpMatrixRows = s.m_LPMatrixRows.GetValue();
    p.lpMatrixColumns = s.m_LPMatrixColumns.GetValue();
    p.lpNonZeros = s.m_LPNonZeros.GetValue();
    p.recursedItems = s.m_RecursedItems.GetValue();
    p.recursedCoefficients = s.m_RecursedCoefficients.GetValue();
    p.periodCount = theApp.m_periods ? theApp.m_periods->m_nPeriodCount : 0;
    std::memset(p.blankBlock, ' ', sizeof p.blankBlock - 1);
    p.one640 = 1;
    p.commonStartDate = static_cast<double>(s.m_CommonStartDate.GetValue());
    p.skedOutputVolOn = s.m_SkedOutputVolOn.GetValue();
    p.skedConversionFactor = s.m_SkedConversionFactor.GetValue();
    const int sections[] = {s.m_ProdRatOn,      s.m_RecipesOn,        s.m_BlendOn,          s.m_UnitOpsOn,
                            s.m_YieldsOn,       s.m_BlendsSectionOn,  s.m_BoundsSectionOn,  s.m_SDMapSectionOn,
                            s.m_UTMapSectionOn, s.m_SubmodsSectionOn, s.m_RecurseSectionOn, s.m_PRMapSectionOn,
                            s.m_BlValSectionOn, s.m_ZeroPSSectionOn,  s.m_PenaltySectionOn};
    for (std::size_t i = 0; i < std::size(sections); ++i)
        p.sectionFlags[i] = sections[i];
    p.sectionFlags[kSectionSignReverseSectionOn] = s.m_SignReverseSectionOn;
    p.modelType = s.m_ModelType.GetValue();
    p.useCplex = s.m_UseCplex.GetValue();
    p.pguessOptions = s.m_xdr.m_XDR_PGuessOptions.GetValue();
    p.two1492 = 2;
    TextField(p.decimalSeparator, sizeof p.decimalSeparator, "."); // numbers are written in the C locale
    p.zeroTolerance = p.useCplex != 0 ? s.m_EPSRHS.GetValue() : s.m_ZTOLZE.GetValue();
    p.caseBound = s.m_CaseBound.GetValue();
    p.minBatchThreshold = s.m_MinBatchThreshold.GetValue();
    p.bldSlack = s.m_BLDSLACK.GetValue();
    p.apdr = s.m_APDR.GetValue();
    p.minTfcBoundUpdate = s.m_MinTFCBoundUpdate.GetValue();
    p.source = s.m_SOURCE.GetValue();
    // Penalty escalation between recursion passes.
    p.penesc = s.m_PENESC.GetValue();
    p.maxesc = s.m_MAXESC.GetValue();
    p.npenesc = s.m_NPENESC.GetValue();
    p.tankToleranceOn = s.m_TankToleranceOn.GetValue();
    p.one1592 = 1;
    p.restPeriods = s.m_RestPeriods.GetValue();
    p.one1604 = 1;
    p.useExtendedTagsOn = s.m_UseExtendedTagsOn.GetValue();
    p.useQlavOn = s.m_UseQlavOn.GetValue();
    p.outputMpsDatabaseTables = s.m_OutputMpsDatabaseTables.GetValue();
    p.globalOptimizationBounding = s.m_VENK_GO_UseGlobalOptimizationBounding.GetValue();
    p.microcutExtrapOn = s.m_VENK_MicrocutExtrapOn.GetValue();
    TextField(p.periodCharacter, sizeof p.periodCharacter, " ");
    p.maxValidationSummaryLineLength = s.m_MaxValidationSummaryLineLength.GetValue();
    p.maxValidationTagDisplayWidth = s.m_MaxValidationTagDisplayWidth.GetValue();
    p.maxCuts = s.m_MaxCuts.GetValue();
    p.useQuorSxDllOn = s.m_UseQuorSxDllOn.GetValue();
    p.solutionId = theApp.m_nSolutionId;
    p.solutionTrackingDatabaseTables = s.m_SolutionTrackingDatabaseTables.GetValue();
    p.mipOn = theApp.m_bMipModel != 0 ? 1 : 0;
    // No spreadsheet program is driven on this platform: level 0 unless the
    // nonlinear matrix generator takes the spreadsheets' place.
    p.excelLevel = s.m_UseVenkMGOn.GetValue() != 0 ? 1 : 0;
    p.automateMixedWeightVolOn = s.m_AutomateMixedWeightVolOn.GetValue() != 0 ? 1 : 0;
    p.convertPropSpecsToIndexOn = s.m_ConvertPropSpecsToIndexOn.GetValue() != 0 ? 1 : 0;
    p.lbdPrice = p.useCplex != 0 ? s.m_plex_LBDPRICE.GetValue() : s.m_Xpress_LBDPRICE.GetValue();
    theApp.m_modelDirectory = model.GetModelDirectory();
}

const char* RunStatusWord(int statusCode)
{
    switch (statusCode)
    {
    case RUNSTATUS_OPTIMAL: return "Optimal";
    case RUNSTATUS_MAX_PASSES: return "MAXPASS EXCEEDED";
    case RUNSTATUS_MAX_IPASSES: return "MAXIPASS EXCEEDED";
    case RUNSTATUS_UNBOUNDED: return "Unbounded";
    case RUNSTATUS_INFEASIBLE: return "Infeasible";
    case RUNSTATUS_NOT_RECURSED: return "Not recursed";
    case RUNSTATUS_USER_STOP: return "Stopped by the user";
    case RUNSTATUS_ERROR: return "Error";
    default: return "Unknown";
    }
}

int CRunReport::FailedCases() const
{
    return static_cast<int>(
        std::count_if(cases.begin(), cases.end(), [](const CRunCaseOutcome& c) { return c.Failed(); }));
}

namespace
{

// The run of a model of the type given, on the one run skeleton: the
// periodic run takes the periodic edition's entries.
BOOL RunModelOfType(const CRunRequest& request, CRunReport& report, int type)
{
    report = CRunReport();
    if (!theApp.m_model)
    {
        report.failure = "No model is open";
        return FALSE;
    }
    if (theApp.m_model->m_settings.m_ModelType != type)
    {
        report.failure.Format("The model is not a %s model", ModelTypeText(type));
        return FALSE;
    }
    // Held until the run has ended, whichever way it ends.
    CRunFolderGuard guard;
    if (!guard.Acquire(*theApp.m_model, report.failure))
        return FALSE;
    const runengine::RunEditionScope edition(type == MODELTYPE_PERIODIC          ? EngineEdition::Periodic
                                             : type == MODELTYPE_GLOBAL          ? EngineEdition::Global
                                             : type == MODELTYPE_GLOBAL_PERIODIC ? EngineEdition::GlobalPeriodic
                                                                                 : EngineEdition::Standard);
    // The reporting component is not on this platform: the listings are the
    // run's reports, in the window as on the console, written as when the
    // LST_REPORT switch is set. The model's own setting is back after the run.
    CSettingInt& listingReports = theApp.m_model->m_settings.m_UseLstReportsOn;
    const int ownListingReports = listingReports.GetValue();
    listingReports.SetValue(1);
    BOOL done = FALSE;
    {
        SavedRunSettings saved(theApp.m_model->m_settings);
        StandardRun run(request, report, *theApp.m_model, saved);
        done = run.Run();
    }
    listingReports.SetValue(ownListingReports);
    return done;
}

} // namespace

BOOL RunStandardModel(const CRunRequest& request, CRunReport& report)
{
    return RunModelOfType(request, report, MODELTYPE_STANDARD);
}

int RunPeriodicModel(const CRunRequest& request, CRunReport& report)
{
    const BOOL done = RunModelOfType(request, report, MODELTYPE_PERIODIC);
    return report.passReportFailed ? 2 : done;
}

BOOL RunGlobalModel(const CRunRequest& request, CRunReport& report)
{
    return RunModelOfType(request, report, MODELTYPE_GLOBAL);
}

BOOL RunGlobalPeriodicModel(const CRunRequest& request, CRunReport& report)
{
    return RunModelOfType(request, report, MODELTYPE_GLOBAL_PERIODIC);
}
