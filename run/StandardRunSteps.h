// The steps of a standard model's run, each with the state it owns: the run
// folder and the base case's files, the solve step (with the run's stop and
// abort), the case loop, the recursion passes, the nonlinear solves, the
// case end and its output, the plants and periods of periodic and global
// models, and the scheduling passes. Only the run's own sources include it.
#pragma once

#include "appcore/AppSession.h"
#include "appcore/CaseResultsExport.h"
#include "appcore/MatrixGenerator.h"
#include "appcore/NonlinearRuns.h"
#include "appcore/RunAppState.h"
#include "run/CaseStackWorkers.h"
#include "run/RunOutput.h"
#include "run/StandardModelRun.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/String.h"
#include "reports/ReportGenerator.h"
#include "formats/CaseInfoFile.h"
#include "run/ScenarioTableDocuments.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <filesystem>
#include <vector>

class CAssembledCase;
class CCaseState;
class CQuorModelFile;
struct EngineCallResult;

namespace standardrun
{

using Clock = std::chrono::steady_clock;

// Ends the run: what went wrong has been written to the run log.
struct RunAborted
{
};

double SecondsSince(Clock::time_point start);

// The solver's answer as a case status.
int StatusOfSolve(int r);

// The case's objective and status from how its nonlinear solve ended.
void TakeNonlinearStatus(CRunCaseOutcome& outcome, double objective, NonlinearStatus status);
// Whether a nonlinear optimum lies so far below the objective of the same
// case's LP pass (by more than half of it) that the run log names it.
bool NonlinearOptimumFarBelow(double nonlinear, double lp);

// The files of one run in the model folder, found without regard to case.
class RunFolder
{
public:
    explicit RunFolder(const CString& folder) : m_folder(folder) {}

    // The path of the file as it is spelled on disk, or as given when absent.
    CString Path(const CString& name) const;
    bool Exists(const CString& name) const;
    void Remove(const CString& name) const;
    // The same for several files, the folder's kept listing asked with one look.
    void Remove(const std::vector<CString>& names) const;
    // Copies the whole file; the target is replaced at once or not at all.
    // These are the run's own working copies (the base case's files kept for
    // the cases that follow), remade by every run: they are renamed into
    // place but not synced to disk, which would cost more than the copy.
    bool Copy(const CString& from, const CString& to, CString& error) const;
    // Whether the two files hold the same bytes (false when either is missing).
    bool SameBytes(const CString& a, const CString& b) const;
    // Renames the file, replacing the target; false when it cannot.
    bool Move(const CString& from, const CString& to) const;
    const CString& Folder() const { return m_folder; }

private:
    CString m_folder;
};

// Where the solution of the last case that solved waits while the base
// case's files are restored for the case after it.
inline constexpr const char* kLastCaseSolution = "solution.last";
// Where the recursion log and the volume-to-weight factors of the case just
// solved wait while the engine looks for another case.
inline constexpr const char* kLastCaseRecursion = "recursion.last";
inline constexpr const char* kLastCasePvtw = "pvtw.last";

// Settings as they were before the run; put back when the run ends, however it ends.
class SavedRunSettings
{
public:
    explicit SavedRunSettings(CModelSettingValues& settings);
    ~SavedRunSettings() { Restore(); }
    // Every case starts from the settings the run started with.
    void Restore();
    // A value the run leaves in the settings after it.
    void Set(const char* name, const CString& value);
    SavedRunSettings(const SavedRunSettings&) = delete;
    SavedRunSettings& operator=(const SavedRunSettings&) = delete;

private:
    CModelSettingValues& m_settings;
    CModelSettingValues m_saved;
};

// The run's own services and the application session for the facts the run
// shares with the rest of the program.
struct RunAppServices
{
    IRunInterruption& interruption;
    ICaseProgress& progress;
    IScheduleSession& schedule;
    IAppSession& session;
    // The model's cases and the case in hand, brought up to date with the
    // application's model and analysis mode.
    CCaseState& Cases() const;
};

// What every step of the run shares: the request, the report it fills, the
// model and its folder, the application's services.
struct RunCommon
{
    const CRunRequest& request;
    CRunReport& report;
    CQuorModelFile& model;
    SavedRunSettings& saved;
    RunFolder folder;
    std::string name;
    RunAppServices& services;
    // A stack worker's recursion passes of the case in hand, handed back
    // with it so that the run tells its observer of them too.
    std::vector<RunPassRecord> passes = {};
};

// The solve step and the run's control: the steps between which a stop
// request is taken, the solver's solves, and the end of a run that cannot go on.
class RunControl
{
public:
    explicit RunControl(RunCommon& run) : m_run(run) {}

    void Step(const char* step);
    // The step the run took last ("" before the first).
    const char* CurrentStep() const { return m_step; }
    [[noreturn]] void Abort(const CString& why);
    // A stop asked for by the user ends the run.
    void StopIfRequested();
    void CheckEngine(const EngineCallResult& r, const char* entry);
    int Solve(const char* keyword);
    void CopyOrAbort(const char* from, const char* to, bool optional = false);
    // Runs UserCase or UserMod of the model folder when there is one.
    void RunUserExit(const char* name);

    // The run's iteration listing ("nul" until the first case names it).
    const std::string& Listing() const { return m_listing; }
    void SetListing(std::string listing) { m_listing = std::move(listing); }
    int LastSolve() const { return m_lastSolve; }
    // The objective of the last solution file a solve of the run wrote.
    double LastObjective() const { return m_lastObjective; }
    // A MIPSOLVE of the run has fixed the integer columns.
    void SetMipSolved() { m_mipSolved = true; }

private:
    RunCommon& m_run;
    const char* m_step = "";
    std::string m_listing = "nul";
    int m_lastSolve = 0;
    double m_lastObjective = 0.0;
    bool m_mipSolved = false;
};

// The solved base case's files, kept under their saved names for every case
// after the first, and the solution of the last case that solved.
class BaseCaseFiles
{
public:
    BaseCaseFiles(RunCommon& run, RunControl& control) : m_run(run), m_control(control) {}

    // Keeps the solved base case's files under their saved names.
    void Save();
    // Puts the base case's files back for the next case; the solution of the
    // case just solved is kept aside first. The files the case entry writes
    // again (the table cache, MODIFY.DAT) wait: RestorePending puts them
    // back when the case ends before its entry wrote them, or when something
    // else is to read them, DropPending forgets them once the entry wrote them.
    void Restore();
    void RestorePending(bool modify = true, bool abortOnFailure = true);
    void DropPending();
    // MODIFY.DAT is to be the base case's (modify00.dat) when the case ends early.
    void SetModifyPending() { m_baseModifyPending = true; }
    // The run leaves the solution of the last case it solved in SOLUTION.FIL
    // (also when it stops in the case after it); false when it cannot.
    bool PutBackLastCaseSolution();
    void LeaveLastCaseSolution();
    // Whether SOLUTION.FIL holds the solution of the case just finished.
    void SetCaseSolved(bool solved) { m_caseSolved = solved; }
    // The saved copy of the base case's matrix.
    static const char* SavedMatrix();

private:
    RunCommon& m_run;
    RunControl& m_control;
    bool m_caseSolved = false;        // SOLUTION.FIL holds the solution of the case just finished
    bool m_solutionKept = false;      // kLastCaseSolution holds the last solved case's solution
    bool m_baseFilesPending = false;  // the base case's files the case entry writes are not put back yet
    bool m_baseModifyPending = false; // MODIFY.DAT is to be the base case's (modify00.dat)
};

// What the model's type adds to the run: a periodic model's edition and run
// files, a scheduling model's passes, a global model's plants.
class ModelKind
{
public:
    ModelKind(RunCommon& run, RunControl& control);

    bool Periodic() const { return m_periodic; }
    bool Schedules() const { return m_schedules; }
    bool Global() const { return m_global; }
    // The plants of a global model: their model names and folders.
    std::vector<std::pair<CString, CString>> Plants() const;
    // The schedule exchange files a periodic run starts without; the
    // schedule session starts afresh too (no integer solve asked for, no
    // count of unchanged integer solves left from an earlier run).
    void RemovePeriodicRunFiles();
    // The global model's split of the case's solution (SPLIT); false when
    // the case ends there (the engine ended it: neither reported nor exported).
    bool SplitCase() const;

private:
    RunCommon& m_run;
    RunControl& m_control;
    bool m_periodic = false;  // a periodic model: the periodic edition and its run files
    bool m_schedules = false; // a periodic model that schedules (SX): the scheduling passes run
    bool m_global = false;    // a global model: its plants generated in their own folders first
};

// The end of a case and the run's output of it: the results export, the
// listings, the matrix outputs, the reports written ahead.
class CaseOutput
{
public:
    CaseOutput(RunCommon& run, RunControl& control, BaseCaseFiles& baseFiles, const ModelKind& kind)
        : m_run(run), m_control(control), m_baseFiles(baseFiles), m_kind(kind)
    {
    }

    // The case of that number is under way from now.
    void BeginCase(int caseNumber);
    Clock::time_point CaseStart() const { return m_caseStart; }
    // The case being run and not yet finished (-1: none).
    int ActiveCase() const { return m_activeCase; }
    void SetActiveCase(int caseNumber) { m_activeCase = caseNumber; }
    // The case has ended: it joins the report, and the observer is told
    // when `observe`.
    void EndCase(const CRunCaseOutcome& outcome, bool observe = true);

    // `caseEnd` false: a scheduling pass stores the case's results and
    // listings, the case itself goes on.
    void FinishCase(CRunCaseOutcome& outcome, Clock::time_point start, bool caseEnd = true);
    // The case under way, stored before (a scheduling pass), keeps its
    // results with the status it now has; a failure is said on the run log.
    void SetStoredCaseStatus(const CRunCaseOutcome& outcome);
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
    // The cases whose results the writer could not store fail as cases
    // whose results were not stored; with bAll the case waiting to be handed
    // over is written first and the writer is waited for. nCaseEnding: the
    // case that ends now, after which the run stops (0: none follows).
    void TakeCaseWriteFailures(bool bAll, int nCaseEnding = 0);
    // A run that does not solve: the solution the model folder holds is
    // finished as the run's one case (exported, listed), which is how the
    // Reports command makes its reports. False when there is no solution.
    bool FinishWithoutSolving();
    // The primal/dual listing's file name when the report is chosen, else empty.
    CString PrimalDualListing() const;
    // The engine adds each case's report to the summary and full listings:
    // those of an earlier run are removed first, so each run's listing holds
    // its own cases only (`cases`: the run's case numbers).
    void RemoveEarlierListings(const std::vector<int>& cases);
    // The listings of the run's model that its cases append to (a name with
    // the case number's place names one listing per case, written once).
    static std::vector<CString> AppendedListings(const CModelSettingValues& settings);
    // The run's reports after its cases, and the reports written ahead
    // handed over to them.
    void WriteRunReports(const std::vector<int>& finished, const std::vector<int>& infeasible);
    // Reports written ahead of a run that did not complete are not kept.
    void DropReportsAhead() { m_reportsAhead.reset(); }
    // The cases the run's reports and results maintenance cover, with the
    // analysis solves stored as cases.
    std::vector<int> WithAnalysisCases(const std::vector<int>& cases) const;
    // The run log's lines on how the case ended: its status, and for an
    // infeasible case the rows outside their limits and the table limits it
    // cannot meet (which it also keeps in `outcome`).
    std::vector<CString> EndingLines(CRunCaseOutcome& outcome) const;

    // The output tables were emptied (a scheduling pass): the next case's
    // export writes the run's own tables again, as a first case does.
    void OutputTablesDropped() { m_outputTablesDropped = true; }
    // A solved case's results were refused: no case follows.
    bool StopAfterCase() const { return m_stopAfterCase; }
    // The engine's messages the case's results take: those of the run up to
    // that count (-1: all).
    void SetEngineMessageLimit(int count) { m_engineMessageLimit = count; }

private:
    // A case whose results the results database refused: said on the run
    // log as an error, kept for the report; a solved case stops the run.
    // The run stops after the case nStopsAfter (0: this one), the case
    // being solved when an earlier case's write failed.
    void ResultsNotStored(CRunCaseOutcome& outcome, const CString& message, bool stopRun, int nStopsAfter = 0);
    // The reports of the cases stored since the last call are written
    // ahead; `exported`, the case whose results were just handed over, is
    // stored next. A case stored again is reported again at the end.
    void WriteReportsAhead(const CRunCaseOutcome& outcome, bool exported, bool caseEnd);
    void WriteListings();
    // The flow-map listing of a periodic case, when table REPORT asks for it;
    // false when the report writer refused it.
    bool WriteFlowMap();
    // The matrix dump and matrix tables of a solved case (a dump that cannot
    // be written ends the run), then the solution for the scheduling product.
    void WriteCaseMatrixOutputs(const CRunCaseOutcome& outcome);
    void AddListing(const CString& path);

    RunCommon& m_run;
    RunControl& m_control;
    BaseCaseFiles& m_baseFiles;
    const ModelKind& m_kind;
    Clock::time_point m_caseStart;
    int m_activeCase = -1; // the case being run and not yet finished (-1: none)
    // The buffers table REPORT is read into for each periodic case's flow map.
    std::unique_ptr<CScenarioTableReader> m_flowMapReader;
    bool m_outputTablesDropped = false;
    // An analysis solve was stored as a case: the run's solution is begun.
    bool m_analysisSolvesStored = false;
    // The case numbers of the analysis solves stored, in the order stored:
    // the run's reports and its results-database maintenance cover them too.
    std::vector<int> m_analysisCases;
    bool m_resultsNoteWritten = false;
    bool m_resultsStored = false; // a case's results reached the results database
    bool m_stopAfterCase = false; // a solved case's results were refused: no case follows
    int m_engineMessageLimit = -1;
    // The run's reports written ahead, and whether that was tried.
    std::unique_ptr<IReportGenerator> m_reportsAhead;
    bool m_reportsAheadTried = false;
    std::vector<int> m_casesToReportAhead; // handed to the writer, not yet reported
    std::set<int> m_casesReportedAhead;
};

// The scheduling passes of a periodic model that schedules, and the MIP
// solves of a case they count.
class SchedulingPasses
{
public:
    SchedulingPasses(RunCommon& run, RunControl& control, CaseOutput& output)
        : m_run(run), m_control(control), m_output(output)
    {
    }

    // A case starts without passes and MIP solves.
    void BeginCase();
    // The case's integer solve (MIPSOLVE) of its recursion.
    void NoteMipSolve();
    bool CaseMipSolved() const { return m_caseMipSolved; }
    // The scheduling passes may solve the MIP (the review dialog's box sets it).
    bool& MipAllowed() { return m_mipAllowed; }
    // A scheduling model's MIPORD.DAT for the integer solve (SXCreateMipOrd),
    // else none.
    void ScheduleMipOrder(bool always);
    // The scheduling passes of a solved case: store it, build its schedule,
    // hand the deviations back, solve again. `runCases` false: a failed
    // integer solve ends the run.
    void RunPasses(CRunCaseOutcome& outcome, bool runCases);
    // After the case's results: the SX log sorted, and the schedule of the case.
    void ScheduleOfCase(CRunCaseOutcome& outcome);

private:
    // The case stored as solved before a schedule that could not be built is
    // stored again, and listed, with the status RUNSTATUS_ERROR.
    void StoreAbortedCase(CRunCaseOutcome& outcome);
    // Warning 279 on the iteration log, and the run ends at once (result 2).
    [[noreturn]] void PassReportFailed(const CString& path, const CString& why);

    RunCommon& m_run;
    RunControl& m_control;
    CaseOutput& m_output;
    int m_schedulePasses = 0; // scheduling passes of the case
    int m_caseMipSolves = 0;  // MIPSOLVE solves of the case (the scheduling passes count them)
    bool m_caseMipSolved = false;
    bool m_mipAllowed = true; // the scheduling passes may solve the MIP
};

// The LP recursion of a case: its passes, the integer phase of a MIP.
class RecursionStep
{
public:
    RecursionStep(RunCommon& run, RunControl& control, SchedulingPasses& schedules, const ModelKind& kind)
        : m_run(run), m_control(control), m_schedules(schedules), m_kind(kind)
    {
    }

    // `runCases` false: the generated matrix alone is solved, and a failed
    // integer solve ends the run.
    void Recursion(CRunCaseOutcome& outcome, Clock::time_point start, bool runCases);

private:
    // The recursion passes with one solve keyword and pass code; false when
    // the case ended early (a failed solve, or the engine ended the case).
    bool RecursionPasses(CRunCaseOutcome& outcome, Clock::time_point start, const char* keyword, const char* passCode);
    // The recursion ended without converging because its pass limit (MAXPASS,
    // or MAXPASS1 in the first MIP phase) was reached.
    int StatusOfUnconvergedEnd(int pass, const char* passCode) const;

    RunCommon& m_run;
    RunControl& m_control;
    SchedulingPasses& m_schedules;
    const ModelKind& m_kind;
};

class CaseLoop;

// The nonlinear solves of the cases: a case's solve after its LP start, and
// the cases stacked for the nonlinear matrix generator's table-load run.
class NonlinearCaseSteps
{
public:
    NonlinearCaseSteps(RunCommon& run, RunControl& control, CaseOutput& output, SchedulingPasses& schedules,
                       const ModelKind& kind)
        : m_run(run), m_control(control), m_output(output), m_schedules(schedules), m_kind(kind)
    {
    }
    void SetCaseLoop(CaseLoop& loop) { m_loop = &loop; }

    // The run is on the nonlinear road (the SLP solver is on): the nonlinear
    // runs take its cases, not the LP recursion alone.
    bool NonlinearRoad() const;
    // The nonlinear solver solves each case after its LP recursion.
    bool NonlinearCases() const;
    void SolveNonlinearCase(CRunCaseOutcome& outcome);
    // The run's base problem is solved: a worker process hands back none of
    // its engine messages (this process has them).
    void BaseSolved();
    // Whether the cases are being stacked: each case's LP road ends in StackCase.
    bool Stacking() const { return static_cast<bool>(m_stackCase); }
    // The end of a case's LP road while the cases are stacked.
    void StackCase(CRunCaseOutcome& outcome);
    // A case that failed before it was stacked (its tables hold errors): a
    // worker process hands it back with its run log text and messages, so
    // that the run ends it as failed for what it said.
    void HandBackFailedCase(const CRunCaseOutcome& outcome);
    // The hand-off to the table-load run: what it asks of this run.
    BOOL StackCases(const std::vector<int>& cases, const std::function<bool(const MatrixGeneratorCaseEnd&)>& caseEnd);
    BOOL FinishStackedCase(const NonlinearCaseResult& result);

private:
    RunCommon& m_run;
    RunControl& m_control;
    CaseOutput& m_output;
    SchedulingPasses& m_schedules;
    const ModelKind& m_kind;
    CaseLoop* m_loop = nullptr;
    bool m_firstCaseSolved = true; // no nonlinear case solved yet
    // While the matrix generator stacks the cases: called at the end of
    // each case's LP road instead of the case's solve and finish; the
    // outcomes wait for the nonlinear solves that finish them.
    std::function<bool(const MatrixGeneratorCaseEnd&)> m_stackCase;
    std::map<int, CRunCaseOutcome> m_stackedOutcomes;
    // The engine's messages a stacked case's results take: those of the run
    // up to the case's end (-1: all).
    std::map<int, int> m_stackedMessageCounts;
    // A worker process's stacking: where the next case's engine messages
    // and run log text start.
    int m_handBackMessages = 0;
    std::uintmax_t m_handBackLogOffset = 0;
    bool m_handBackFirst = true;
    // The shares of the cases that worker processes stack, the first (this
    // process's) left out; empty when this process stacks them all.
    std::vector<std::vector<int>> WorkerShares() const;
    // The worker folders of the last stacking, removed while its cases are
    // solved and finished (waited for at the run's end).
    StackFolderRemoval m_stackFolders;
    // Ends the run when a stop was asked for, or (when `userExitCounts`)
    // when the run status says the user ended the solve.
    void AbortIfStopped(bool userExitCounts);
    void HandBackCase(const CRunCaseOutcome& outcome);
    // Takes a case a worker stacked as if this process had stacked it.
    void TakeWorkerCase(int caseNumber, const CString& workerFolder, const CString& failure,
                        const std::vector<CaseInfoLine>& lines);
};

// The loop over the run's cases: the base solve, each case's entry, its
// changes and matrix, its solves, and how it ends.
class CaseLoop
{
public:
    CaseLoop(RunCommon& run, RunControl& control, BaseCaseFiles& baseFiles, CaseOutput& output,
             RecursionStep& recursion, NonlinearCaseSteps& nonlinear, SchedulingPasses& schedules,
             const ModelKind& kind)
        : m_run(run), m_control(control), m_baseFiles(baseFiles), m_output(output), m_recursion(recursion),
          m_nonlinear(nonlinear), m_schedules(schedules), m_kind(kind), m_runCases(run.request.runCases)
    {
    }

    void Run();
    // Generates the matrix; a failure ends the run, except that a case's
    // generation that finds errors in the tables as the case has them
    // answers false (the case fails, the run goes on). A global model's
    // plants are generated first: before the cases those the run chose (all
    // when no dialog chose), for a case only those the case changes.
    bool GenerateMatrix(const CAssembledCase* current = nullptr);

    // The case numbers of the run, in run order.
    const std::vector<int>& Cases() const { return m_cases; }
    void SetCases(std::vector<int> cases) { m_cases = std::move(cases); }
    // FALSE: the generated matrix is solved once, without cases.
    bool RunCases() const { return m_runCases; }
    void SetRunCases(bool runCases) { m_runCases = runCases; }
    // The case's matrix was generated again.
    bool CaseRegenerated() const { return m_caseRegenerated; }

private:
    // Returns false when the run ends (no further case).
    bool OneCase(int caseIndex, bool first);
    // Each enabled simulation server's output exchange file, removed before
    // a case so that a server that fails to run leaves no old results.
    void RemoveServerOutputFiles();
    void RemoveTempFilesBeforeCase(bool first);
    // The first case's clean-up of what the run makes again: the ".flx"
    // flowsheets (CreateResultFlowsheetsOn) and the solution tracking
    // tables of the results database (SolutionTrackingDatabaseTables).
    void CleanFirstCaseOutputs();
    // Whether the case's changes leave the matrix the base case solves as it is.
    bool ChangesNothing(const CAssembledCase& current) const;
    // The case's settings rows over the run's starting settings, its MIP
    // use, and a new matrix when the case changes what generation reads.
    // False when the case failed (its outcome says how).
    bool PrepareCase(CAssembledCase& current, CRunCaseOutcome& outcome);
    // The settings of each plant's model file that the run does not take,
    // named with the plant, as the model's own are.
    void NamePlantSettings();
    // TRUE when the case's scenario condition holds: the run log gets W699,
    // the case is reported as truncated and not solved.
    bool TruncatedByScenario(CAssembledCase& current, CRunCaseOutcome& outcome);

    RunCommon& m_run;
    RunControl& m_control;
    BaseCaseFiles& m_baseFiles;
    CaseOutput& m_output;
    RecursionStep& m_recursion;
    NonlinearCaseSteps& m_nonlinear;
    SchedulingPasses& m_schedules;
    const ModelKind& m_kind;
    std::vector<int> m_cases;
    bool m_runCases = true;
    bool m_caseRegenerated = false;   // the case's matrix was generated again
    bool m_windup = false;            // the case's solver options ask for the closing WINDUP solve
    bool m_unreadTablesNamed = false; // the run log names the tables no part of the run reads
};

// The flowsheet files (".flo", ".flx") of the model folder (of its parent
// for a global model) and of the folder's immediate sub-folders, in that
// order, each listed once.
std::vector<std::filesystem::path> CollectFlowsheetFiles(const CQuorModelFile& model);

// The run from its start to its end: the engine editions, the run log, the
// cases of the run and the checks before them, the hand-off to a nonlinear
// run, the reports after the cases and the close of the run's output.
class StandardRun
{
public:
    StandardRun(const CRunRequest& request, CRunReport& report, CQuorModelFile& model, SavedRunSettings& saved,
                RunAppServices& services);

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
    // Ends the run before anything is written when a workbook the run writes
    // is open in another program.
    void CheckWorkbooksUnlocked();
    // With the server results store: the store is tried before the first
    // case; one that refuses is said once and no case is solved.
    bool ResultsStoreReachable();
    // The run was stopped by the user: USER EXIT in the run log and the report.
    void NoteUserExit();
    // What is left when a step ended the run: the base case's files and the
    // last case's solution put back, the cases that ended written.
    void EndAbortedRun();
    // A failure no step caught (an exception of the code below the run)
    // ends the run as aborted: the run log and the report name the step
    // and the case it failed in and what failed.
    void NoteFailedStep();
    // A run that stored no results beside an earlier run's results database:
    // the run log and the report say whose those results are.
    void NoteEarlierRunsResults();

    RunCommon m_run;
    RunControl m_control;
    BaseCaseFiles m_baseFiles;
    ModelKind m_kind;
    CaseOutput m_output;
    SchedulingPasses m_schedules;
    RecursionStep m_recursion;
    NonlinearCaseSteps m_nonlinear;
    CaseLoop m_loop;
};

} // namespace standardrun
