// The run object of a nonlinear run and the session entry. A run object
// lives for exactly one run: it owns the solve driver (CQlav), copies the
// run's saved-solution numbers from the settings, and changes a few
// settings for the run that its destructor puts back. While it exists it is
// the current run object, which the case solves and the accessors below
// reach.
#pragma once

#include "formats/ModelType.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>

class CModelSettingValues;
class CQlav;
class CQuorModelFile;

class CVENK
{
public:
    // While the application's analysis mode is set, each case is solved once.
    explicit CVENK(CQuorModelFile& model);
    ~CVENK();
    CVENK(const CVENK&) = delete;
    CVENK& operator=(const CVENK&) = delete;

    // The settings the run changes for its cases (SolveOn, the resolve
    // passes, the least pool flow of a multistart, the multistart once
    // switched to); the destructor puts them back. A case that starts from
    // the run's first settings gets them again through this.
    void ApplyRunSettings(CModelSettingValues& settings) const;

    // Starts the solver; the reasons of a failure go to `log`.
    BOOL Initialize(std::ostream& log);
    int PostInitialize(void*) { return 0; }
    void ReleaseSolver();

    std::unique_ptr<CQlav> m_pQlav;
    int m_nLoadPreviousCaseBasis = 0;
    int m_nBasisIn = 0;
    int m_nBasisOut = 0;
    BOOL m_bRunReports = TRUE;
    int m_nSavedStartWithExistingLpBasis = 0;
    int m_nSavedResolve = 0;
    int m_nSavedUseSxDll = 0;
    int m_nModelType = MODELTYPE_STANDARD;
    BOOL m_bExportResults = TRUE;
    CString m_strLogName; // the solver log: "nul" or the run listing's name with ".lst"
    // Set when a case whose global optimality cannot be proved switched the
    // run to the multistart.
    bool m_bSwitchedToMultiStart = false;

private:
    CQuorModelFile& m_model;
    int m_nSavedSolveOn = 1;
    double m_dSavedSmallestPoolActivity = 0;
};

// The run object of the run under way, or null outside a run.
CVENK* CurrentVenkRun();

// The serial road of a nonlinear run: makes the run object current, names
// and opens the solver log, starts the solver and, when it started, runs the
// cases (`runCases`, the run's case loop: each case is solved through the
// current run object); then releases the solver and deletes the run
// object, whatever way the cases ended. 0 when the solver did not start,
// else the result of `runCases`.
int RunVenkSession(CQuorModelFile& model, int modelType, const std::function<int()>& runCases);

// The road of a nonlinear run with the table load: makes the run object
// current, empties the nonlinear data of the model and its local models,
// works in the model folder with VENK_UseLinearInitialization 0 for the run,
// starts the solver and, when it started, runs the cases (`runCases`, the
// parallel case driver); then releases the solver, deletes the run object
// and puts the setting back, whatever way the run ended. 0 when the model
// folder cannot be entered or the solver did not start, else the result of
// `runCases`.
int RunVenkModel(CQuorModelFile& model, int modelType, const std::function<int()>& runCases);

// The case driver of a run whose problems the matrix generator prepared
// ("MPI_CASE_INFO.DAT" and a QVT file per case): the runCases of
// RunVenkModel. The parallel road is not available here (said once): the
// cases are solved one after the other, each from its own problem file with
// the exchange files its LP road left put back, and each is finished by the
// run under way (CurrentTableLoadRunHooks) before the next starts. 1 when
// the run ended normally (in an analysis only when the last solve
// converged, or converged with active penalties), 0 when the case list is
// missing or unreadable, a case is missing from it during an analysis, a
// case could not be finished, the solver failed or the run was stopped.
int RunVenkCasesParallel(CQuorModelFile& model);

// Whether a run's cases may go the parallel road: more than one case, no
// proof of global optimality asked for, and not in an analysis.
bool CasesMaySolveInParallel(const CModelSettingValues& s, std::size_t cases);
// Whether they go it: where they may and the road's estimate is the shorter
// (appcore/ParallelRoad.h). The table load's head start of the solver farm
// asks the same.
bool CasesSolveInParallel(const CModelSettingValues& s, std::size_t cases);
// The run log's line for cases that may go the parallel road but are solved
// in turn because its estimate is the longer; empty otherwise.
CString ParallelRoadDeclined(const CModelSettingValues& s, std::size_t cases);

// The solver log's path for a log name: "nul" is the null device.
CString VenkSolverLogPath(const CString& modelFolder, const CString& logName);

// Removes from the model folder what the solver of an earlier run left: its
// logs (the control, report, history, trace and LP logs), the multistart's
// best problem and the last nonlinear solution "VENK_Solution.dat" unless
// the run starts from it (`keepLastSolution`). The solver's logs grow over
// a run's cases and passes; each run starts them anew. The run's solver log,
// which may be the engine's listing, and the engine's modification files
// stay.
void ClearVenkRunFiles(const CString& modelFolder, bool keepLastSolution);

// The accessors of the current run (a run object must exist): the saved
// nonlinear solution to start from (the case's LOADSOL when its file exists,
// else QLAV_BasisIn; *fromCase set true when it is the case's) and the
// number to save under (the case's SAVESOL when 0 or more, else
// QLAV_BasisOut). 0 means none.
int GetVenkStartSolutionNumber(bool* fromCase = nullptr);
int GetVenkSaveSolutionNumber();
int IsLoadPreviousCaseBasisOn();
