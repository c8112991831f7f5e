// The control object of the SLP solver library: options, the problem store,
// the solve steps and the results a nonlinear run reads back. Every int
// operation answers 0 on success, else a non-zero code with the text for
// GetErrorMessage. Options are "KEYWORD value" pairs, every keyword kept and
// read back as set, unknown ones too; the method's keywords reach the SLP
// when a step runs.
//
// Files in the work directory (the model folder given to InitializeServer):
// QLAV_Control.log (options, sizes, iterations, end status of each step) and
// QLAV_Report.log (options in force, the keywords that have no effect, end
// status); the LP log (Xpress.log or Cplex.log by SOLVER) and the working
// basis of the LP steps (xpress.bss or cplex.bas), which a warm solve starts
// from when it exists and every solve leaves.
#pragma once

#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAVParallelSolveData.h"
#include "lib/slp/QLAV_ControlCallBack.h"
#include "lib/slp/SlpSolver.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The working basis files of the two LP sub-solver roads.
inline constexpr char kXpressWorkingBasis[] = "xpress.bss";
inline constexpr char kCplexWorkingBasis[] = "cplex.bas";

// Step codes of RunStep.
enum QlavStep
{
    kQlavStepLpInit = 2,
    kQlavStepSolve = 4,
    kQlavStepAfterLogs = 9,
    kQlavStepMultiStartMpi = 13,
};

// The LP sub-solver's diagnosis of an infeasible or unbounded end, in the
// work folder.
inline constexpr const char* kLpDiagnosisFile = "lpsolver.inf";

class IQLAV_Control : public IQLAV_OptionTarget
{
public:
    IQLAV_Control();
    ~IQLAV_Control() override;

    int InitializeServer(const std::string& programFolder, const std::string& modelFolder, int flags);
    int RegisterCallBack(IQLAV_ControlCallBack* callBack);
    int CreateProblem();
    int SetNonLinearityFactory(NonLinearityFactoryBase* factory);
    int AttachToProblem(IQVTMgr*& problem);
    // Takes over a problem built elsewhere (the crude model's estimator)
    // as the control object's problem; `problem` then points at it.
    int AttachToProblem(std::unique_ptr<IQVTMgr> store, IQVTMgr*& problem);
    int ReleaseProblem();
    int ReleaseServer();

    int SetOption(const std::string& keyword, const std::string& value) override;
    int GetOption(const std::string& keyword, std::string& value) const;
    // "KEYWORD value" lines ("*" and blank lines skipped); a damaged line
    // (one that is not text, a keyword that is no name, a number that is
    // not one) leaves every option as it was, and the error names the file,
    // the line and what is wrong there. With `knownKeywordsOnly` (a user's
    // file over the options already set) a keyword must also be one the
    // solver knows: an option set already, one the solver reads, or an
    // option of its LP or NLP sub-solver ("CPLEX.", "XPRESS.", "CONOPT.").
    int ReadOptionsFile(const std::string& path, bool knownKeywordsOnly = false);
    int WriteOptionsFile(const std::string& path) const;
    // The text WriteOptionsFile writes.
    std::string OptionsText() const;
    const std::string& GetWorkDirectory() const { return m_strWorkDirectory; }
    int SetTolerance(double tolerance);

    int SetCaseName(const std::string& name);
    int SetCaseDescription(const std::string& text);
    int LoadProblem(const std::string& nexfPath);
    // Start values by column name (unset columns keep theirs).
    int SetInitialPoint(const std::vector<std::string>& names, const std::vector<double>& values);
    // VENK_Solution files: two heading lines, then "name value". Reading
    // sets start values; a damaged line changes nothing (1). A file most of
    // whose names are no column of the problem is another model's solution:
    // nothing is set, kSolutionOfAnotherModel with the counts in the text.
    int ReadSolutionFile(const std::string& path);
    static constexpr int kSolutionOfAnotherModel = 2;
    int WriteSolutionFile(const std::string& path) const;

    // Clips every start value into its column's bounds.
    int InitialValueBoundReset();
    int Initialize();
    // Whether a solve starts from the working basis file when there is one
    // (on unless switched off).
    int SetWarmStart(int on);
    // kQlavStepSolve solves from the last step's end (or the start values);
    // kQlavStepLpInit solves the LP with every term frozen;
    // kQlavStepMultiStartMpi is the multistart.
    int RunStep(int step);

    // The multistart (kQlavStepMultiStartMpi): the problem is solved from its start, then
    // from MS_MAXSOLVE seeded points drawn within each column's sampling
    // bounds (MultiStartPoints.h), reporting each start through
    // OnMultiStartEvent; the best converged end is kept as the control
    // object's solution and saved, as the problem with that point for its
    // start values, to MS_Best.qvt in the work directory (with TRANCOLREPORT
    // 1 also its TRANCOL files MS_Best.qvttc and MS_Best.dat). It ends early
    // after MS_MAXTIME seconds, after MS_MAXSOLVENOIMP starts in a row that
    // found nothing better, or on a stop. The answer is 0 with a best point,
    // else the status of the solve from the start.
    int SetMpiExecDirectory(const std::string& folder);
    const std::string& GetMpiExecDirectory() const { return m_strMpiExecDirectory; }
    // Accepted for the host's call order; the multistart keeps nothing of them.
    int SetStartPointFlag(int on);
    int SetMultiStartFlag(int on);
    int SetPresolveProblem(IQVTMgr* problem, int presolve, int keep);
    // Solves seeded start `index` (0: the problem's own start) and leaves it
    // as the last step; `objective` is its end's objective. The same index
    // and MS_RANDOMSEED give the same start point in every process. A seeded
    // start takes the time limit of MAXTIMEMSVALUE (minutes) in place of the
    // base run's (MAXTIMEBASEVALUE) when USEMAXTIMEMS is on; one it ends is
    // named on the control log.
    int SolveSeededStart(int index, double& objective);
    // The objectives of the last multistart (the start's first, then each
    // seeded start's in index order, 1e30 where a start found no solution),
    // `count` values, 1e30 beyond the starts solved; 1 before a multistart.
    int GetMultiStartObjectives(int count, double* values) const;
    // The same objectives, all of them (empty before a multistart).
    const std::vector<double>& MultiStartObjectives() const { return m_MultiStartObjectives; }
    // The last step's end as a solver process sends it: status, objective,
    // and the column and row arrays (the case number and token are the
    // caller's to set). 1 before a step.
    int GetSolveData(CQLAVParallelSolveData& data) const;
    // An end another process solved on this same problem: the next frozen
    // LP does nothing and the next solve takes this end in
    // place of solving (with its status, point, duals and reduced costs),
    // so the host finishes the case exactly as after its own solve.
    int AdoptSolveResult(const CQLAVParallelSolveData& data);

    // The multistart over parallel processes: handed the seeded starts, it
    // answers their ends (objective, 1e30 without a solution, and point by
    // column) or false with the reason. Unset: every start is solved here.
    struct MultiStartEnd
    {
        int index = 0;
        int status = -1;
        double objective = 1e30;
        std::vector<double> x;
        std::vector<double> duals;
        std::vector<double> reducedCosts;
        int iterations = 0;
        int lpIterations = 0;
    };
    // Solves the seeded starts `indices` elsewhere (other processes); an end
    // whose status is kParallelUnanswered (no process answered for it) is
    // solved here.
    std::function<bool(const std::vector<int>& indices, std::vector<MultiStartEnd>& ends, std::string& error)>
        solveStartsElsewhere;
    // The next solve starts from the problem's start values, not from the
    // last solve's point.
    void ForgetLastSolve()
    {
        m_solver.reset();
        m_nLastStatus = -1;
    }
    // The last step's result (-1 before one).
    int LastStatus() const { return m_nLastStatus; }

    int GetObjectiveValue(double& value) const;
    int GetColumnCount(int& count) const;
    int GetColumnNames(std::vector<std::string>& names) const;
    int GetColumnValues(std::vector<double>& values) const;
    int GetColumnBounds(std::vector<double>& lower, std::vector<double>& upper) const;
    int GetReducedCosts(std::vector<double>& values) const;
    int GetStepBoundColumns(std::vector<std::string>& names) const;
    int GetRowCount(int& count) const;
    int GetRowNames(std::vector<std::string>& names) const;
    int GetRowTypes(std::vector<char>& types) const;
    int GetRowActivities(std::vector<double>& values) const;
    int GetRowDuals(std::vector<double>& values) const;
    int GetRowRhs(std::vector<double>& values) const;
    int GetRowRanges(std::vector<double>& values) const;
    int GetRowSlacks(std::vector<double>& values) const;
    int GetRowNumberOffset() const { return 0; }
    // The final linearisation of a row: (column name, coefficient); non-zero
    // when the row is unknown.
    int GetEquationNonZeros(const std::string& row, std::vector<std::pair<std::string, double>>& nonZeros) const;
    // The TRANCOL file and its text report of the last solve, for the row
    // and column masks of the options ROWMASK and COLUMNMASK; relative names
    // are in the work directory. 0 written; 10 the masks choose no basic or
    // no non-basic variable; 11 no optimal basis at the final point; 13 a
    // file could not be written.
    int WriteTrancolReport(const std::string& trancolFile, const std::string& reportFile);
    // The RVQ result file of the last solve (lib/slp/RvqFile.h): the
    // options, sizes, iterations with their worst rows, end status, the rows
    // outside their limits and the active step bounds. Non-zero with the
    // reason when there was no solve or the file cannot be written.
    int WriteRvqFile(const std::string& path);
    int WriteLogMessage(const std::string& text);
    int GetErrorMessage(int which, std::string& text) const;

    // Named lists of the problem, known by the identifier their definition
    // gives (from 1): an input list of columns, a scaled-row list of rows
    // with the scales the violation test takes for them, a non-zero list of
    // (row, column) pairs. A name the problem lacks refuses the list,
    // naming it.
    int DefineInputList(const std::vector<std::string>& names, int& id);
    int DefineScaledRowList(const std::vector<std::string>& rows, int& id);
    int UpdateScaledRows(int id, const std::vector<double>& scales);
    // The sampling lower bounds of an input list's columns (`count` values,
    // one per column of the list).
    int UpdateSetVarSampleLoBnd(int id, int count, const double* values);
    int DefineNonZeroList(const std::vector<std::string>& rows, const std::vector<std::string>& columns, int& id);
    // By list: the columns' values and reduced costs of the last step, the
    // pairs' coefficients in the final linearisation (0 where the row has
    // none for the column).
    int GetInputListValues(int id, std::vector<double>& values) const;
    int GetInputListReducedCosts(int id, std::vector<double>& values) const;
    int GetNonZeroListValues(int id, std::vector<double>& values) const;
    // By name: a column's value, a row's activity and dual.
    int GetColumnValue(const std::string& name, double& value) const;
    int GetRowActivity(const std::string& name, double& value) const { return GetRowValue(name, false, value); }
    int GetRowDual(const std::string& name, double& value) const { return GetRowValue(name, true, value); }

    // By packed names (`count` names of one width back to back, trailing
    // blanks not part of a name), at the point the solver is evaluating, or
    // else at the last step's end (before one: the start values): one value
    // per name. A name that is no column fails (1) naming it in
    // GetLastMessage; the arrays are then left as they were from that name on.
    int GetVariableValues(const std::string& packedNames, int count, double* values);
    int GetVariableBounds(const std::string& packedNames, int count, double* lower, double* upper);
    int GetReducedCosts(const std::string& packedNames, int count, double* values);
    // Matrix coefficients by packed "ROW COLUMN" names; a value of 1e35 leaves
    // its coefficient as it is. Afterwards GetLastMessage lists the
    // coefficients whose sign changed ("ROW COLUMN old -> new" lines; empty
    // when none did). A pair the problem lacks fails (1) naming it; the pairs
    // before it are set.
    int SetCoefficientValues(const std::string& packedNames, int count, const double* values);
    // The text of the last by-name operation (kind 1).
    int GetLastMessage(int kind, std::string& text) const;
    // The columns the by-name fetches read so far.
    const std::vector<int>& FetchedColumns() const { return m_fetchedColumns; }

    // The last step's SLP run (nullptr before one).
    const CSlpSolver* Solver() const { return m_solver.get(); }
    // The method's settings from the options in force; false with the error
    // naming the keyword of a non-number.
    bool BuildSettings(SlpSettings& settings, std::string& error) const;

private:
    int SolveFrom(int step, const std::vector<double>& start, bool warmBasis);
    void WriteSolveFiles(int status);
    bool XpressRoad() const;
    std::string WorkingBasisPath() const;
    int RunMultiStart();
    int MultiStartEvent(int event, double value);
    int Fail(int code, const std::string& text);
    bool IsKnownOptionKeyword(const std::string& upper) const;
    void ControlLog(const std::string& text) const;
    void WriteReport(int status) const;
    void WritePenaltyFile() const;
    void WriteLpDiagnosis(int status) const;
    // Replaces the file with the text; when that fails, removes what an
    // earlier solve left there and logs why.
    void ReplaceOrRemove(const std::string& path, const std::string& text, const char* what) const;

    std::string m_strMpiExecDirectory;
    std::unique_ptr<CQLAVParallelSolveData> m_pAdopted; // taken by the next RunStep(4)
    std::vector<std::string> m_AdoptedStepBounds;
    int TakeAdopted();
    std::vector<double> m_MultiStartObjectives;
    std::string m_strProgramFolder;
    std::string m_strWorkDirectory;
    // How the next solve's notes name its start (empty: "The start").
    std::string m_strStartName;
    // The next solve is a seeded start of the multistart, which takes its own
    // time limit when USEMAXTIMEMS asks for one; the limit it took, in
    // minutes (-1: the base run's).
    bool m_bSeededStart = false;
    double m_dSeededStartMinutes = -1;
    std::string m_strCaseName;
    // The major iterations of the last solve, for the RVQ file.
    std::vector<SlpIterationData> m_iterationHistory;
    std::string m_strCaseDescription;
    std::vector<std::pair<std::string, std::string>> m_Options;
    std::unique_ptr<IQVTMgr> m_pProblem;
    std::unique_ptr<CSlpSolver> m_solver;
    IQLAV_ControlCallBack* m_pCallBack = nullptr;
    NonLinearityFactoryBase* m_pFactory = nullptr;
    mutable std::string m_strError; // the text of the last failure, const operations' too
    int m_nLastStatus = -1;
    bool m_bStarted = false;
    int m_nWarmStart = 1;
    struct NamedList
    {
        int kind = 0;            // 0 columns, 1 scaled rows, 2 non-zero pairs
        std::vector<int> first;  // columns, or rows
        std::vector<int> second; // the pairs' columns
        std::vector<double> scales;
    };
    std::vector<NamedList> m_Lists; // by identifier - 1
    // The registration of the host's cached evaluators (handed to the
    // factory) and the evaluators registered there.
    struct Registration : INLModelExtCachedEvalRegistration
    {
        void RegisterEvaluator(INLModelExtCachedEvaluator* evaluator) override;
        void UnregisterEvaluator(INLModelExtCachedEvaluator* evaluator) override;
        std::vector<INLModelExtCachedEvaluator*> evaluators;
    };
    Registration m_registration;
    std::vector<int> m_fetchedColumns;
    std::vector<char> m_fetchedMark;
    // The columns of the packed lists resolved so far (the evaluators fetch
    // the same lists at every point), each checked against the columns'
    // names when used.
    std::unordered_map<std::string, std::vector<int>> m_packedColumns;
    std::vector<int> m_columnsScratch; // GetVariableValues', reused between fetches
    std::string m_strLastMessage;
    // The columns of packed names; false naming the first unknown one.
    bool PackedColumns(const std::string& packedNames, int count, std::vector<int>& columns);
    const std::vector<double>& PointValues(std::vector<double>& buffer) const;
    const NamedList* FindList(int id, int kind) const;
    int GetRowValue(const std::string& name, bool dual, double& value) const;
};
