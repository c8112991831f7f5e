// The run of a standard model: generation of the matrix, the base solve, and
// for every selected case its modifications, the recursion passes, the
// results export and the listings, with how each case ended.
#pragma once

#include "platform/afx/String.h"

#include <vector>

// Run status codes of a case, as the case status pane shows them.
enum RunStatusCode : int
{
    RUNSTATUS_UNKNOWN = 0,
    RUNSTATUS_OPTIMAL = 1,
    RUNSTATUS_MAX_PASSES = 2,
    RUNSTATUS_MAX_IPASSES = 3,
    RUNSTATUS_UNBOUNDED = 4,
    RUNSTATUS_INFEASIBLE = 5,
    RUNSTATUS_NOT_RECURSED = 6,
    RUNSTATUS_USER_STOP = 7,
    RUNSTATUS_ERROR = 8,
};

// The word of a status code ("Optimal", "Infeasible", ...).
const char* RunStatusWord(int statusCode);

// How one case of the run ended.
struct CRunCaseOutcome
{
    int caseNumber = 0; // 0: the generated matrix without case modifications
    CString title;
    int statusCode = RUNSTATUS_UNKNOWN;
    double objective = 1e30; // 1e30: no solution
    int passes = 0;          // recursion passes solved
    int itemsOutOfTolerance = 0;
    bool skipped = false;          // the engine could not apply the case
    bool truncated = false;        // its scenario condition held: not solved, not failed
    bool fromSolutionFile = false; // not solved by the run: the folder's solution file was reported
    bool notExported = false;      // solved, but its solution is not the case's answer: not stored
    double seconds = 0;            // elapsed time of the case
    bool resultsNotStored = false; // the results database did not take the case's results
    bool nonlinear = false;        // objective and status are the nonlinear solve's, not the last LP pass's
    // An infeasible case: the rows (or columns) outside their limits where
    // the solver ended, as "rows A, B and 3 more"; empty when none is marked.
    CString infeasibleRows;
    // The limits from table cells the LP could not meet, each one's removal
    // alone letting it be met, as "SELL RGS MIN 500, CAPS CRFM MAX 18"; empty
    // when no table limit alone is to blame.
    CString unmetLimits;
    // A case that ended on an error in a solve: the solve's reason (the
    // solver's status, the entry out of scale and the input cell it was
    // made from), as the run log says it; empty otherwise.
    CString failure;
    bool Failed() const { return !truncated && (skipped || statusCode != RUNSTATUS_OPTIMAL); }
};

// A recursion pass of a case as the observer is told of it.
struct RunPassRecord
{
    int pass = 0;
    double objective = 0;
    int itemsOutOfTolerance = 0;
    double seconds = 0;
};

// Told of the run's progress (a console line, the case status pane).
class IRunObserver
{
public:
    virtual ~IRunObserver() = default;
    virtual void OnRunStart(int selectedCases) {}
    // After each recursion pass of a case.
    virtual void OnPass(int caseNumber, int pass, double objective, int itemsOutOfTolerance, double seconds) {}
    virtual void OnCaseEnd(const CRunCaseOutcome& outcome) {}
    // After every solve, with its keyword ("LOAD", "MIPSOLVE", "WINDUP", ""
    // for a recursion pass, ...) and the solver's result.
    virtual void OnSolve(const char* keyword, int result) {}
    // Between the steps of the run, with the step's name ("generate",
    // "solve", "case", "recurse", "listing"); the run checks for a stop
    // request right after.
    virtual void OnStep(const char* step) {}
};

// What the run is asked to do (the execution dialog's choices).
struct CRunRequest
{
    // Case numbers in run order; empty: every case of the model.
    std::vector<int> cases;
    // FALSE: solve the generated matrix once, without cases.
    bool runCases = true;
    // The matrix alone (local models before the global one): no case,
    // solve, results or reports; the earlier run's export description stays.
    bool generateOnly = false;
    // A periodic model's down-the-page listing: the period (from 1), 0 for all.
    int downReportPeriod = 0;
    // The plants' down-the-page listings of a global periodic model: the same.
    int localDownReportPeriod = 0;
    // A worker of a stacked run (quor stack-worker): the cases are stacked
    // and not solved, and each stacked case is handed back in the model folder.
    bool stackWorker = false;
    IRunObserver* observer = nullptr;
};

// The end of a run.
struct CRunReport
{
    BOOL completed = FALSE; // the run reached its end (cases may still have failed)
    BOOL userExit = FALSE;  // stopped by the user
    BOOL started = FALSE;   // the run began: its own log took the place of the last run's
    CString runStatus;      // "USER EXIT" after a stop
    CString failure;        // why the run ended early
    std::vector<CRunCaseOutcome> cases;
    CString runLogPath;             // the run log this run wrote; empty when it wrote none
    std::vector<CString> listings;  // listing files written
    std::vector<CString> databases; // results databases written (the model's, then the run log's)
    std::vector<CString> reports;   // report files written after the cases
    // Why some of the reports asked for were not written (the run log's
    // error); empty when every report was written.
    CString reportsFailure;
    // Why a case's results were not stored (the first such case; empty when
    // every case was stored). A solved case whose results the database
    // refused ends the run after it; the database keeps the earlier cases.
    CString resultsFailure;
    int resultsFailureCase = 0; // 0: the store refused before the first case
    // Where the results went when a server results store took them (its
    // database and server, never the password); empty otherwise.
    CString resultsStore;
    // A run that stored no results beside the results an earlier run left in
    // the model's results database: which run those are (said in the run
    // log); empty otherwise.
    CString earlierResults;
    // Those results' solution id and the date and time they were stored.
    long earlierSolution = 0;
    CString earlierStoredAt;
    // A scheduling pass's report could not be added to the iteration log:
    // the run ended there, without finishing the case or the run.
    BOOL passReportFailed = FALSE;
    int FailedCases() const;
};

class CQuorModelFile;

// Fills the engine parameter block for a run of the model from its settings
// and the program options: the texts (extensions, home directory, program
// version, run id), the table and matrix sizes, the section switches, the
// solver tolerances and penalty escalation, the run's switches (MIP, extended
// tags, solution id). The data validation mark is kept as it is.
void PrepareEngineParameterBlock(const CQuorModelFile& model);

// Runs the open model, which must be a standard model.
// Every failure is also written to the run log when one is open. The model's
// settings are the same after the run as before it.
BOOL RunStandardModel(const CRunRequest& request, CRunReport& report);
// The run of a periodic model (model type 1): the standard run's steps with
// the periodic engine edition, and the schedule exchange files of a
// periodic run removed at its start and before its cases. 1 when the run
// reached its end, 0 when it stopped early, 2 when a scheduling pass's
// report could not be added to the iteration log.
int RunPeriodicModel(const CRunRequest& request, CRunReport& report);
// The runs of a global model (type 2) and of a global periodic one (type 3):
// the standard run's steps with the multi-plant (extended) edition, each
// plant generated in its own folder before the global matrix, and the
// engine's split of every solved case before it is finished.
BOOL RunGlobalModel(const CRunRequest& request, CRunReport& report);
BOOL RunGlobalPeriodicModel(const CRunRequest& request, CRunReport& report);
