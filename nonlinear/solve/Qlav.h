// The solve driver object of a nonlinear run: it owns the SLP solver's
// control object, the problem store the control object hands out, the
// callbacks through which the solver and its LP steps report back and the
// nonlinearity factory of the simulation terms, and it keeps the working
// state of the solves it drives. One lives for one run: constructed, started
// (StartSolver answers 0), used by the case solves, released (Release), then
// destroyed; the destructor releases nothing of the solver's.
#pragma once

#include "formats/NonlinearStatus.h"
#include "formats/TableFilTable.h"
#include "nonlinear/scd/ScdRecords.h"

#include "platform/afx/String.h"
#include "lib/nlmodel/QVTCaseCollection.h"
#include "lib/slp/QLAV_Control.h"
#include "results/NameModel.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CCrudeDistMdl;
class CModelSettingValues;
class CQLAVParallelSolveData;
class CQuorModelFile;
class IQLAV_Control;
class IQVTMgr;
class NonLinearityFactoryBase;
class QUOR_QLAV_ControlCallBack;
class CQlavLpCallBacks;
class CQlavGenSimContext;

// Start-up results of CQlav::StartSolver.
enum QlavStartResult
{
    kQlavStarted = 0,
    kQlavNoControlObject = 1,
    kQlavServerFailed = 2,
    kQlavHostCallBackFailed = 3,
    kQlavLpCallBackFailed = 4,
    kQlavMessageCallBackFailed = 6, // also: the problem object not instantiated
    kQlavFactoryRefused = 7,
    kQlavNoProblemObject = 66,
};

// The host's factory of simulation terms (SI, GNR, DORF, NLEQ, ZEQA): the
// programs that have one install its maker; without one such labels fail to
// load, naming label and line.
using QlavFactoryMaker = std::unique_ptr<NonLinearityFactoryBase> (*)(CQuorModelFile& model);
void SetQlavNonLinearityFactoryMaker(QlavFactoryMaker maker);

// The run's cases by solve status: those a run with automatic penalties
// solves again, and those that converged meanwhile with their status text and
// objective (the first kept).
struct VenkCaseLists
{
    std::vector<int> infeasibleCases;
    std::vector<int> convergedCases;
    std::map<int, std::pair<CString, double>> caseResults;
};
VenkCaseLists& GetVenkCaseLists();

class CQlav
{
public:
    CQlav();
    ~CQlav();
    CQlav(const CQlav&) = delete;
    CQlav& operator=(const CQlav&) = delete;

    // Creates the control object, the callbacks and the problem store for
    // m_pModel; the reasons of a failure go to `log`. 0 on success, else a
    // QlavStartResult. What a failed start made stays until Release.
    int StartSolver(std::ostream& log);
    // The model files of the solve: every local model of a global model,
    // else the model itself (the files stay the application's).
    void CollectModelFiles();
    // Releases the solver objects and forgets the solve's references.
    void Release();

    // Solves the current case: the set-up, the problem loaded from
    // "nexf.mps" (`loadProblem` non-zero; saved as the base case when
    // `saveBase` is non-zero too) or the case started on the problem already
    // in the solver, the case problem saved under its SAVESOL number, the
    // input lists, the solve passes and the end of the solve with the
    // solution files. NonlinearStatus::None when the call ended before the
    // first solve, else the last solve's status. Everything said goes to
    // `log` and the run messages.
    NonlinearStatus Solve(std::ostream& log, const int* saveBase, const int* loadProblem, const CString* logName,
                          const int* scheduleUpdates);
    // The parallel road of the cases: every case of the case list is solved
    // at once by solvfarm under mpiexec, and `finish` finishes each result
    // on this thread as it arrives (cases that sent none are handed over as
    // failed, named in the message list). FALSE, with the reason said, when
    // the processes could not be started (mpiexec or solvfarm missing, a
    // cluster form, the listener failing): nothing of the run was stored.
    // `status` is Converged, or None after a stop.
    // The engine's files of a solved case (the wide solution file with the
    // rows and columns blamed for an infeasible or unbounded end, the
    // recursion files, the PGUESS workbook) and the solution's diagnostics.
    // Null: the solution the solver holds. With solve data (a case solved
    // elsewhere) the control first takes the data's end; the data's message
    // list names the problem rows of an infeasible or unbounded end, and the
    // PGUESS workbook is named after the data's case. False when the data
    // is of another problem (said in the run log, nothing written).
    bool ExportParallelSolution(std::ostream& log, const CQLAVParallelSolveData* data);
    BOOL SolveCasesParallel(NonlinearStatus& status, const std::vector<int>& cases,
                            const std::function<bool(const CQLAVParallelSolveData&)>& finish);
    // The solver processes over `taskList` (the case list, or a problem
    // file whose multistart starts are the tasks): the driver's common part
    // of both parallel roads. `workers` solver processes (0: as many as
    // VENK_CaseStackNumberOfProcessors allows for `cases`). FALSE with
    // `error` when they could not be started; `stopped` after the user's
    // stop.
    // The multistart's seeded starts on the solver processes (the control
    // object's solveStartsElsewhere).
    bool SolveStartsOnFarm(const std::vector<int>& indices, std::vector<IQLAV_Control::MultiStartEnd>& ends,
                           std::string& error);
    BOOL RunSolverFarm(const std::string& taskList, const std::set<int>& tasks, int cases, int workers,
                       const std::function<bool(std::unique_ptr<CQLAVParallelSolveData>)>& onResult, std::string& error,
                       bool& stopped);
    // One solve of the loaded problem and its status (also recorded).
    NonlinearStatus SolveQlav(std::ostream& log);
    // The solve status, run status text and case lists of a solve's end.
    void RecordSolveStatus(NonlinearStatus status);
    // Applies the case's "modify.dat" to the problem (after putting back
    // what the previous case changed); 0 always. A damaged file changes
    // nothing and is said with its line.
    int ApplyCaseModifications(std::ostream& log);
    void RollbackModifications(int traceLevel, std::ostream& log);
    // Applies the scheduling side's matrix updates "SxUpdates.Txt" (new
    // coefficients of existing non-zeros, LO and UP bounds by column name)
    // for the rest of the run, then deletes "SxUpdates.Old" and, with
    // `keep`, renames the file to it. 1 when there is no file, else 0. A line
    // too short for its fields or a value that is no number changes nothing
    // of the file and is said with the file and line; the file stays.
    int ApplySxUpdates(bool keep, std::ostream& log);
    // VRK_MPSPROB.Mps of the loaded problem (BuildVrkMpsText) in the model
    // folder, replacing an older one; a file that cannot be written is said
    // in a warning. Always 0.
    int WriteVrkMpsFile();
    // The LP sub-solver's diagnosis of an infeasible or unbounded solve
    // ("lpsolver.inf", "lpsolver_0.inf" on the parallel multistart road):
    // the row numbers of its "R<n>" lines and the column numbers of its
    // "C<n>" lines (1-based, each once, in the order read) into
    // m_ProblemRows and m_ProblemColumns; other lines are no part of it. A
    // missing file, or a line whose number is no whole number, leaves both
    // empty and says so in a warning (naming file and line); true always.
    bool ReadLpSolverDiagnosis();
    // After a multistart that ended with a point: the best point restored
    // from MS_Best.qvt, its TRANCOL files taken over; false when the file
    // cannot be read (the case then fails).
    bool TakeMultiStartBest(std::ostream& log, int status);
    // Takes the point the case's LP road ended at as the start of its
    // solve: the LP solution's columns ("SOLUTION.FIL") and the qualities
    // its recursion converged to ("Recursion.fil"); false with the reason
    // when there is no LP solution.
    bool ReadLpSolution(CString& error);
    // The run log's lines about the solved point: variables held at a
    // global-optimisation or step bound, recursed qualities at a bound
    // while their pool carries flow, PCALCed qualities of an empty pool
    // (nothing after an infeasible or unbounded end).
    void WriteSolutionDiagnostics();
    // With VENK_CreatePguessAO: the solved pool qualities as the PGUESS
    // table of the next run, "!PGUESS_AO" + the case's number in each
    // model's folder.
    // `caseNumber` 0 or more names the workbook after that case (below 1:
    // "!PGUESS_AO." and the extension) instead of the current case.
    void WritePguessAoWorkbook(int caseNumber = -1);
    // The models' nonlinear lists (the current model's, then each local
    // model's of the solve) saved beside a saved problem, and loaded back
    // when the problem is; false with the reason. A file that cannot be read
    // whole changes no list.
    bool SaveBaseVars(const CString& path, CString& error);
    bool LoadBaseVars(const CString& path, CString& error);
    // Run window lines (the run log); a timed one carries the time of day.
    void PostRunMessage(const char* text);
    void PostTimedRunMessage(const char* text);

    NonlinearStatus m_nSolveStatus = NonlinearStatus::None;
    int m_nNameCount1 = 0;
    int m_nNameCount2 = 0;
    int m_nVariables = 0;
    int m_nEquations = 0;
    int m_nNonZeros = 0;
    double m_dObjective = 0;
    double m_dPreviousObjective = 0;
    CString m_strLogName;     // the case label of the solve
    CString m_strDetailsPath; // the run's solver log, absolute
    CString m_strProblemFile; // the case's QVT problem file (empty: the problem from NEXF)
    CQuorModelFile* m_pModel = nullptr;
    std::vector<CQuorModelFile*> m_ModelFiles;
    int m_nSolveState = 0;
    // The objectives of the starts of the last solve's multistart, the
    // problem's own start first (1e30 where a start found no solution);
    // empty when the last solve ran none.
    std::vector<double> m_MultiStartObjectives;

    // The solver objects while started (owned by this object).
    IQLAV_Control* m_pControl = nullptr;
    IQVTMgr* m_pProblem = nullptr;
    QUOR_QLAV_ControlCallBack* m_pHostCallBack = nullptr;
    NonLinearityFactoryBase* m_pNonLinearityFactory = nullptr;
    // The LP steps' stop polling and message lines (none on the CONOPT road).
    CQlavLpCallBacks* m_pLpCallBacks = nullptr;

    // The distillation points T01 to T99 of the shortcut crude model.
    int m_nPointCount = 99;
    std::vector<int> m_pPointMarks;
    std::vector<double> m_pPointFractions;
    std::vector<CString> m_PointNames;
    bool m_bReloadBase = false;
    // A shortcut distillation model takes part (the last model prepared has
    // one); set by LoadShortcutDistillationModel.
    bool m_bHasScdModel = false;
    // The solve's problem is the case's own QVT file (m_strProblemFile, in
    // the model folder): it holds the case's changes and start already.
    bool m_bProblemFromCaseFile = false;

    // The shortcut distillation crude model (QlavScd.cpp). The builder's
    // steps on the driver's unit tables: TRUE when all succeeded,
    // else FALSE with the message of the step that failed last; an empty
    // quality list is no model (TRUE, " No MicroCut Properties").
    bool LoadShortcutDistillationModel(CQuorModelFile* model, CCrudeDistMdl& crude, CString& error,
                                       const std::vector<std::string>& microCuts,
                                       const std::vector<std::string>& crudes,
                                       const std::vector<std::string>& qualities, const std::vector<double>& fvts,
                                       CQualityLimitArray& limits);
    // The lists from the model's MICROCUT table, then the build.
    bool ReadMicroCutsAndLoadModel(CQuorModelFile* model, CCrudeDistMdl& crude, CString& error,
                                   std::vector<std::string>& microCuts, std::vector<std::string>& crudes,
                                   std::vector<std::string>& qualities, std::vector<double>& fvts,
                                   const std::vector<std::string>& requestedTags, CQualityLimitArray& limits);
    // ATMDISTL, VACDISTL, NCRDCUTS and NCUTPOOL of the model from the
    // engine's table cache into the driver's copies.
    void ReadScdTables(CQuorModelFile* model);
    CTableFilTable m_AtmdistlTable;
    CTableFilTable m_VacdistlTable;
    CTableFilTable m_NcrdcutsTable;
    CTableFilTable m_NcutpoolTable;
    CCrudeTBP m_CrudeTbp;
    // What the last build passed over (run-log warnings).
    std::vector<std::string> m_ScdWarnings;
    // The XBOUNDS table and the analyses' bound overrides. ApplyXBounds sets
    // the MIN, MAX and FIX bounds of the named columns of every model of the
    // solve (a fixed column stays as it is); ReadXBoundsSelection reads the
    // INCLUDE and EXCLUDE choices (TRUE when any cell gave one) and
    // AddExcludedVariableSets makes a derived-property set "<name>_DP" of
    // each excluded column while m_bXBoundsOn is set. ApplyAnalysisBoundOverrides
    // sets the bounds of the application's column maps (a column's bound,
    // else a row's limit; 1e30 sets nothing), then empties the analysis maps.
    int ApplyXBounds();
    bool ReadXBoundsSelection();
    void AddExcludedVariableSets();
    int ApplyAnalysisBoundOverrides();
    // The finite box of a multistart or a global-optimisation solve, before
    // the passes: the temporarily bounded columns' least sampled activity,
    // the GOBOUNDS tables (DEFAULT: the fallbacks; other rows: named
    // limits), the models' quality limits, and the fallbacks for every
    // column not fixed that has an infinite bound; model bounds under the
    // global-optimisation bounding without a multistart, else sampling
    // bounds. A changed problem is saved as nexf.qvt (and nexf.mps). 0 when
    // done, 1 when the column pass failed.
    int ApplyGlobalOptimizationBounds(std::ostream& log);
    // A GOBOUNDS row's column name in the solve's problem: a periodic
    // model's key gets the first period, a local model's key inside a
    // global solve its tag, a blend-specification column its 8th-place dot.
    static std::string GoBoundsRecordName(const std::string& key, bool periodic, bool solveGlobal, bool visitedGlobal,
                                          const std::string& firstPeriod, const std::string& tag);
    std::map<const CQuorModelFile*, int> m_TempBoundListIds; // the solver's lists of temporarily bounded columns
    bool m_bXBoundsOn = false;
    bool m_bExcludeByDefault = false;
    std::vector<CString> m_IncludeList;
    std::vector<CString> m_ExcludeList;

    // The models of the solve, the case's changes and the kept solution.
    std::vector<CNameModel> m_NameModels;
    CQVTChangeLog m_ModifyRecords;
    CString m_strKeptSolution; // the kept pass's solution copy, empty when none
    CString m_strKeptProblem;  // the kept pass's problem copy, empty when none
    // The identifiers of each model's input lists (by its record in
    // m_NameModels): its user equations' and external-model equations'
    // variables, 0 where the model has none.
    std::vector<std::pair<int, int>> m_InputListIds;
    std::vector<std::string> m_LpStartNames; // the LP point a case starts from
    std::vector<double> m_LpStartValues;
    double m_dKeptObjective = 0;
    int m_nKeptPass = -1;
    std::vector<int> m_ProblemRows;
    std::vector<int> m_ProblemColumns;

private:
    // The solve's crude model: prepared for each model of the solve, its
    // matrix into the problem, its final configuration at the end.
    void PrepareScdModels(std::ostream& log);
    void FinishScdModel(std::ostream& log);
    std::unique_ptr<CCrudeDistMdl> m_pScdModel;
    bool m_bScdModelOk = true;
    bool m_bScdGenerateMatrix = true;
    struct SolveState;
    bool LoadFromNexf(std::ostream& log, bool saveBase);
    // The case's problem from m_strProblemFile; false (said) when the file is
    // missing or damaged.
    bool RestoreCaseProblem(std::ostream& log);
    // The start ReadLpSolution took, into the problem (once).
    void ApplyLpStart();
    bool StartCase(std::ostream& log, SolveState& state);
    // Reads the saved solution `start` (its basis with it) the case starts
    // from; false when it is another model's (the case fails).
    bool ReadStartSolution(std::ostream& log, SolveState& state, int start, bool fromCase);
    void SaveCaseProblem(std::ostream& log, SolveState& state);
    bool DefineInputLists(std::ostream& log);
    bool RunSolvePasses(std::ostream& log, SolveState& state);
    // The case's RVQ result file in the model folder.
    void WriteCaseRvqFile(const std::string& folder);
    NonlinearStatus FinishSolve(std::ostream& log, SolveState& state);
    void BuildModelList();
    void KeepBestSolution(std::ostream& log, double objective, int pass, bool last);
    bool PenaltiesActive() const;

    std::unique_ptr<IQLAV_Control> m_control;
    std::unique_ptr<QUOR_QLAV_ControlCallBack> m_hostCallBack;
    std::unique_ptr<CQlavLpCallBacks> m_lpCallBacks;
    std::unique_ptr<NonLinearityFactoryBase> m_factory;
    std::unique_ptr<CQlavGenSimContext> m_genSim;
    // The host terms' steps before a solve: the generated type names, the
    // manager's caches and name lists, EXTERNALNLS and the trace files.
    void PrepareGenSim();
};
