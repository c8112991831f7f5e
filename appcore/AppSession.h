// The application session: the facts of the program's state that the run, the
// engine host, the solvers, the nonlinear solve, the analyses, the exchanges
// and the window's commands read and set, each once under one name, in small
// roles: the run control, the open model, the case in hand, the session's
// switches, the analysis bounds, the solves of the case, the program's
// identity, the run in hand, what the program is busy with, the opening of a
// model, the start-up's facts, the solver library's and the engine host's own
// state, the run switches and what the desktop keeps for its commands; and the
// few steps over the application object that the data validation, the input
// image export and the multiple model execution take. One object implements
// them over the application object (run/AppSessionAdapter.h); the programs
// install it at start-up (a test program its own), and what a subsystem keeps
// of its own stays in that subsystem's services. A step object that exists is
// handed the session; other code reaches it through AppSession(), which throws
// std::logic_error until it is installed.
#pragma once

#include "appcore/LibraryObject.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "util/OwningContainers.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class CCaseState;
class CCrdAllocList;
class CEngineLibraries;
class CEngineMessageList;
class CExtendedTagProcessor;
class CFixedMipVariableList;
class CLocalModelLists;
class CLPColIndex;
class CLPRowColIndex;
class CModelExecutionList;
class COleDateTime;
class CQuorModelFile;
class CQuorPeriodList;
class CQuorWinGlobalOptions;
class CRecentFileList;
class CRowColValue;
class CSmcRowInfo;
class CUserToolList;
class CWarningMsg;
struct QuorEngineHostArea;

// The user's stop request, the run's status and the application's idle state.
class ISessionRunControl
{
public:
    virtual ~ISessionRunControl() = default;
    // The user asked the run to stop.
    virtual bool StopRequested() const = 0;
    virtual void SetStopRequested(bool stop) = 0;
    // The engine's last word on the run ("CONVERGED SOLUTION", "USER EXIT", ...).
    virtual CString RunStatus() const = 0;
    virtual void SetRunStatus(const CString& status) = 0;
    // False while a run, load, analysis or exchange is active.
    virtual bool Idle() const = 0;
    virtual void SetIdle(bool idle) = 0;
    // The Stop command: the run's stop request, and the application idle
    // (the engine's message pump reports that as a stop).
    virtual void RequestStop() = 0;
    // The last run (or validation) failed.
    virtual bool RunFailed() const = 0;
    virtual void SetRunFailed(bool failed) = 0;
    // The code the engine gave when it aborted the run.
    virtual int EngineStopCode() const = 0;
    virtual void SetEngineStopCode(int code) = 0;
};

// The open model, its plants, its periods and its cases.
class ISessionModels
{
public:
    virtual ~ISessionModels() = default;
    // Null when no model is open.
    virtual CQuorModelFile* Model() const = 0;
    // The open model's file, made (empty) on first use; an opening loads
    // the model into it.
    virtual CQuorModelFile& EnsureModel() = 0;
    // The plants of the open global model; null when none is loaded.
    virtual const CLocalModelLists* LocalModels() const = 0;
    // The plants' lists, made on first use.
    virtual CLocalModelLists& EnsureLocalModels() = 0;
    // The open model file or the first local model file of that name
    // (ignoring case); null when none.
    virtual CQuorModelFile* FindModel(const CString& name) const = 0;
    // The model the model trees have chosen.
    virtual CString SelectedModel() const = 0;
    virtual void SetSelectedModel(const CString& name) = 0;
    // The model trees' pane layout (-1: the default view; 1: the panes of
    // advanced optimization just switched on; 0 otherwise).
    virtual void SetTreeLayoutState(int state) = 0;
    // The model settings sheet switched advanced optimization on: the model
    // trees rearrange their panes.
    virtual void SetAdvancedOptimizationSwitchedOn(bool switchedOn) = 0;
    // The plants of the open global model read again from its model list,
    // and their model files made again (FALSE when one could not be read).
    virtual void LoadLocalModels() = 0;
    virtual BOOL LoadLocalModelFiles() = 0;
    // The first period's start date, when valid, into the open model's CommonStartDate.
    virtual void SetStartDateFromFirstPeriod() = 0;
    // The periods of the open model.
    virtual CQuorPeriodList& Periods() = 0;
    // The number of the period of that name, from 1; -1 when none.
    virtual int FindPeriod(const CString& name) = 0;
    // The periods read again from the open model's PERIODS table.
    virtual void ReadPeriods() = 0;
    // The nonlinear mode the program last recorded: the open model's when it
    // was loaded, the one before the edit once its settings were edited: 2
    // UseVenkMGOn, 1 UseQlavOn, else 0.
    virtual int NonlinearMode() const = 0;
    // The label of the profit the charts show ("Profit, <money> thousands/<time>").
    virtual CString ProfitLabel() = 0;
    // The model directory text handed to the solve steps.
    virtual CString ModelDirectory() const = 0;
    virtual void SetModelDirectory(const CString& directory) = 0;
    // The model's cases and the case in hand (made on first use).
    virtual CCaseState& Cases() = 0;
    // Gives a case state the open model's context again: the model, the
    // analysis mode, the plants and the periods.
    virtual void RefreshCases(CCaseState& state) = 0;
    // The results database of the named model (empty: the open one).
    virtual CString ResultsDatabasePath(const CString& modelName) = 0;
    // Closes what a run left open (the results databases and the input
    // image among them), so that another program may open them. Always true.
    virtual bool CloseOutputFiles() = 0;
};

// The case in hand: its number, whether the run solves the model's cases,
// the penalty re-run, the iteration listing and the integer solves a
// schedule asks for.
class ISessionCase
{
public:
    virtual ~ISessionCase() = default;
    virtual int CurrentCaseNumber() const = 0;
    virtual void SetCurrentCaseNumber(int caseNumber) = 0;
    // The number and description of the case being run (0 and empty: none).
    virtual void CurrentCaseInfo(int& caseNumber, CString& description) const = 0;
    // The run solves the model's cases (false: the generated matrix once).
    virtual bool RunsCases() const = 0;
    virtual void SetRunsCases(bool runCases) = 0;
    // The infeasible cases are being run again with penalties.
    virtual bool PenaltyRerun() const = 0;
    virtual void SetPenaltyRerun(bool rerun) = 0;
    // The iteration listing's base name of the run (empty: no listing).
    virtual CString ListingBaseName() const = 0;
    virtual void SetListingBaseName(const CString& name) = 0;
    // The schedule asked for an integer solve.
    virtual bool MipActivated() const = 0;
    virtual void SetMipActivated(bool activated) = 0;
    // Consecutive integer solves that left the integers as they were.
    virtual int UnchangedMipPasses() const = 0;
    virtual void ResetUnchangedMipPasses() = 0;
    virtual void CountUnchangedMipPass() = 0;
};

// The switches of the session: who drives the program and what it may show.
class ISessionSwitches
{
public:
    virtual ~ISessionSwitches() = default;
    // An automation client drives the program: nobody looks at a window.
    virtual bool Automated() const = 0;
    virtual void SetAutomated(bool automated) = 0;
    // No dialog or box waits for a person.
    virtual bool UserInterfaceSuppressed() const = 0;
    virtual void SetUserInterfaceSuppressed(bool suppressed) = 0;
    // A run shows its dialogs (an analysis's among them).
    virtual bool RunDialogsShown() const = 0;
    virtual void SetRunDialogsShown(bool shown) = 0;
    // 0: the next run's execution dialog confirms itself at once, as if OK
    // were pressed; 1 (normally): it is shown and waits.
    virtual BYTE ExecutionDialogShown() const = 0;
    // No question is ever asked and nothing is opened for a person.
    virtual bool Unattended() const = 0;
    virtual void SetUnattended(bool unattended) = 0;
};

// What an analysis map bounds: the ranging bounds by feedstock, product and
// capacity, and the bounds by model column (or row) that the nonlinear
// solve applies before it solves.
enum class AnalysisBoundKind
{
    Feedstock,
    Product,
    Capacity,
    Column,
};

// The analysis under way and its maps, from a name to its bound (1e30: no
// value), which the next solve applies.
class ISessionAnalysis
{
public:
    virtual ~ISessionAnalysis() = default;
    // The analysis under way (AnalysisMode of appcore/SolutionAnalyses.h; 0 none).
    virtual int AnalysisMode() const = 0;
    virtual void SetAnalysisMode(int mode) = 0;
    virtual std::map<CString, double>& Minima(AnalysisBoundKind kind) = 0;
    virtual std::map<CString, double>& Maxima(AnalysisBoundKind kind) = 0;
    // Empties every map.
    virtual void ClearBounds() = 0;
};

// The solves of the case in hand: their count, the recursion passes, the
// case's objective and the run's stored solution.
class ISessionSolve
{
public:
    virtual ~ISessionSolve() = default;
    // Raised before each optimization; -1 at each case start.
    virtual int SolveCount() const = 0;
    virtual void SetSolveCount(int count) = 0;
    // The run's solution in the results database (0: none recorded yet).
    virtual int SolutionId() const = 0;
    virtual void SetSolutionId(int id) = 0;
    // The recursion pass of the case, from 0 (-1: none yet).
    virtual int RecursionPass() const = 0;
    virtual void SetRecursionPass(int pass) = 0;
    // A recursion pass of the case has run.
    virtual bool RecursionPassDone() const = 0;
    virtual void SetRecursionPassDone(bool done) = 0;
    // The case's objective, as the case ended or the engine last reported it.
    virtual double Objective() const = 0;
    virtual void SetObjective(double objective) = 0;
    // The case's model has integer columns.
    virtual bool MipModel() const = 0;
    virtual void SetMipModel(bool mip) = 0;
    // The run writes a results database.
    virtual bool ResultsDatabaseOn() const = 0;
    // The passes and the items out of tolerance of the engine's last report.
    virtual int StatusPassCount() const = 0;
    virtual void SetStatusPassCount(int count) = 0;
    virtual int StatusItemsOutOfTolerance() const = 0;
    virtual void SetStatusItemsOutOfTolerance(int count) = 0;
};

// The program's identity as its listings, logs and result tables name it.
class ISessionProgram
{
public:
    virtual ~ISessionProgram() = default;
    // The program's version text ("12.0.345").
    virtual CString Version() const = 0;
    virtual void SetVersion(const CString& version) = 0;
    // The version text every solver object starts with.
    virtual CString ProgramVersionText() const = 0;
    // The run's optimizer version.
    virtual CString OptimizerVersionText() const = 0;
    virtual void SetOptimizerVersionText(const CString& text) = 0;
    // The RUNID of the older result tables.
    virtual CString RunIdText() const = 0;
    virtual void SetRunIdText(const CString& text) = 0;
    virtual CString LegalNotice() const = 0;
};

// The run in hand: what a run starts from and leaves behind, the run's
// times, who runs it, and the results records it writes.
class ISessionRun
{
public:
    virtual ~ISessionRun() = default;
    // No case of the run has a best objective yet.
    virtual void ResetBestObjectives() = 0;
    // The matrix generation of the model is done (a run need not generate again).
    virtual void SetGenerationDone(bool done) = 0;
    // The nonlinear matrix generator has the model loaded.
    virtual void SetMatrixGeneratorModelLoaded(bool loaded) = 0;
    // A setting that changes how tables load was turned on: the next run
    // reads every table afresh.
    virtual bool ReloadMatrixGenerator() const = 0;
    virtual void SetReloadMatrixGenerator(bool reload) = 0;
    // The last start command has ended.
    virtual void SetStartCommandDone(bool done) = 0;
    // The start and end of the last run or load; a run under way has no end.
    virtual void SetRunStart(const COleDateTime& start) = 0;
    virtual void SetRunEnd(const COleDateTime& end) = 0;
    virtual void ClearRunEnd() = 0;
    // The user's and the machine's names and domains the run records carry
    // instead of the system's (empty: the system's).
    virtual CString UserNameOverride() const = 0;
    virtual CString UserDomainOverride() const = 0;
    virtual CString MachineNameOverride() const = 0;
    virtual CString MachineDomainOverride() const = 0;
    // The run id of the last run the results database holds.
    virtual CString LastRunId() = 0;
    // The run records of the case just finished.
    virtual BOOL WriteCaseRunRecords() = 0;
    // The results tables a completed run writes at its end: the tag mapping
    // tables, a global model's merged day tables of the old output format,
    // the legacy tables; then the output files closed and the output
    // database compacted, and the run log's total time.
    virtual void WriteTagMappingTables(CQuorModelFile* model) = 0;
    virtual void WriteOldFormatGlobalTables() = 0;
    virtual void CompleteLegacyTables(CQuorModelFile* model) = 0;
    virtual void CloseOutputDatabase() = 0;
    virtual void UpdateRunLogTotalTime() = 0;
    // The output tables of the model emptied (a scheduling pass stores its
    // case again); FALSE when they could not be.
    virtual BOOL DropOutputTables(CQuorModelFile* model) = 0;
    // The analyses' tables and the crude models' tables of the model
    // emptied the same way (a clean-up of those tables).
    virtual BOOL DropAnalysisTables(CQuorModelFile* model) = 0;
    virtual BOOL DropCrudeModelTables(CQuorModelFile* model) = 0;
    // The case status file, and the recursion pass the progress display shows.
    virtual void WriteCaseStatusXml(BOOL finished, BOOL stopped, double percent) = 0;
    virtual void UpdateRecursionProgress(int pass) = 0;
    // The extended-tag flowsheets of the case, into the run folder.
    virtual void WriteExtendedTagFlowsheets(const CString& runDirectory, int caseNumber) = 0;
    // The next run of a global model generates every local model again.
    virtual void SetGenerateLocalModels(bool generate) = 0;
};

// What the program is busy with.
class ISessionActivity
{
public:
    virtual ~ISessionActivity() = default;
    virtual bool DataValidationRunning() const = 0;
    virtual void SetDataValidationRunning(bool running) = 0;
    virtual bool InputImageExportRunning() const = 0;
    virtual void SetInputImageExportRunning(bool running) = 0;
    virtual bool NonlinearSolveRunning() const = 0;
    virtual bool ScenarioBatchRunning() const = 0;
    virtual void SetScenarioBatchRunning(bool running) = 0;
    // The shortcut distillation calibration runs.
    virtual void SetScdCalibrationRun(bool running) = 0;
    // A data-assistant document opened or closed (the open ones are counted).
    virtual void AssistantDocumentOpened() = 0;
    virtual void AssistantDocumentClosed() = 0;
};

// What the data validation asks of the program besides the shared facts:
// the extended tags' dictionaries and matrix copies, the warnings the run
// suppresses, the table load's errors and the kind of run under way.
class ISessionValidation
{
public:
    virtual ~ISessionValidation() = default;
    // Fills the extended tags' dictionaries from their reference tables;
    // FALSE when those could not be read.
    virtual BOOL PrepareExtendedTags() = 0;
    virtual void SortExtendedTagDictionaries() = 0;
    // The extended-tag copies of the generated matrix, into the folder.
    virtual void WriteExtendedTagMatrixCopies(const CString& modelDirectory) = 0;
    // The lists of warnings the model's settings suppress.
    virtual void BuildWarningSuppressionLists() = 0;
    // The last table load found errors.
    virtual bool TableLoadErrors() const = 0;
    virtual void SetTableLoadErrors(bool errors) = 0;
    // The model type the run is for (0 standard, 1 periodic, 2 global, 3 global periodic).
    virtual void SetRunKind(int kind) = 0;
};

// The input image's keyword sheets that a save in the extended-tag format copies.
class ISessionInputImage
{
public:
    virtual ~ISessionInputImage() = default;
    // The model's CASE or EXPERT table into the image (FALSE: the copy ended).
    virtual BOOL WriteCaseTablesToInputImage(CQuorModelFile& model, const CString& table) = 0;
};

// The choice of the "Multiple Model Execution" dialog, kept until the program ends.
class ISessionModelExecution
{
public:
    virtual ~ISessionModelExecution() = default;
    virtual void LoadModelExecutionList(CModelExecutionList& list) const = 0;
    virtual void StoreModelExecutionList(const CModelExecutionList& list) = 0;
    // The stored choice as it stands: the folders in their stored order,
    // "Run Cases" and "Run Cleanup after each model has finished executing".
    virtual std::vector<CString> ModelExecutionFolders() const = 0;
    virtual bool ModelExecutionRunsCases() const = 0;
    virtual bool ModelExecutionCleansUp() const = 0;
};

// The opening of a model: the folder asked for and how, the recent lists,
// the generation state a new model forgets, and the application's own steps
// of an opening (the load, the settings, the titles, the model files).
class ISessionModelOpening
{
public:
    virtual ~ISessionModelOpening() = default;
    // The model folder an open command is to open (empty: none asked for).
    virtual CString ModelToOpen() const = 0;
    virtual void SetModelToOpen(const CString& folder) = 0;
    // The model is opened because one of its files was opened.
    virtual bool OpenFromFile() const = 0;
    virtual void SetOpenFromFile(bool fromFile) = 0;
    // The model files are saved once the model has loaded.
    virtual bool SaveModelAfterLoad() const = 0;
    virtual void SetSaveModelAfterLoad(bool save) = 0;
    // Saving the model files is suppressed for this session.
    virtual bool SaveModelSuppressed() const = 0;
    virtual void SetSaveModelSuppressed(bool suppressed) = 0;
    // An older model is archived as it was found, before its conversion
    // (its model file is not saved first).
    virtual bool ArchiveBeforeConversion() const = 0;
    // The model is opened right after it was restored from an archive.
    virtual void SetOpenedFromArchive(bool fromArchive) = 0;
    // The user refused the conversion of the open model's file.
    virtual bool ModelReadOnly() const = 0;
    // The folder of the current model: the home directory joined with the
    // model name (empty: none).
    virtual void SetCurrentModelFolder(const CString& homeDirectory, const CString& modelName) = 0;
    // Saving the open model's file is allowed (on at start; an automation
    // client may turn it off).
    virtual bool ModelSaveAllowed() const = 0;
    // The model files may be saved.
    virtual bool SaveModelFileOn() const = 0;
    virtual void SetSaveModelFileOn(bool on) = 0;
    // The opened model's files may be written (off for a model opened only
    // to be read, or one whose conversion the user refused).
    virtual bool ModelFileSavingEnabled() const = 0;
    virtual void SetModelFileSavingEnabled(bool enabled) = 0;
    // Forgets the generation done, the matrix generator's loaded model and
    // a request to close the model.
    virtual void ClearModelLoadFlags() = 0;
    // A table load stopped with invalid data and asked for the model to close.
    virtual bool ModelCloseRequested() const = 0;
    // The recent files and the recent model folders; null until loaded.
    virtual CRecentFileList* RecentFiles() const = 0;
    virtual CRecentFileList* RecentModels() const = 0;
    // Puts a model folder at the top of the recent model list.
    virtual void AddToRecentFileList(const CString& folder) = 0;
    // Forgets the engine's messages of the last run (when there is a list).
    virtual void ClearEngineMessages() = 0;
    // Loads the model the program options name.
    virtual BOOL LoadModel() = 0;
    // Checks the home folder and the model the program options name.
    virtual BOOL ValidateHomeAndModel(bool showMessages) = 0;
    virtual void SaveSettings(bool backupModelFiles) = 0;
    // The documents' titles name the open model again.
    virtual void RefreshDocumentTitles() = 0;
    virtual BOOL SaveAllModelFiles() = 0;
};

// What the start-up reads into the session: the command line, the
// environment switches and the machine.
class ISessionStartup
{
public:
    virtual ~ISessionStartup() = default;
    // The command line after the program name.
    virtual void SetCommandLine(const CString& commandLine) = 0;
    // The listing report ("LST_REPORT") and the generation's precision ("GENEPS").
    virtual void SetListReport(bool on) = 0;
    virtual void SetGenEps(int genEps) = 0;
    virtual void SetHardwareThreads(int threads) = 0;
    virtual bool ListReport() const = 0;
    virtual int HardwareThreads() const = 0;
};

// What the solver library keeps between its calls: the holders of its own
// objects (which it makes on first use, null until then), the limits and
// figures of its solves and the request to stop at an integer solution.
class ISessionSolverState
{
public:
    virtual ~ISessionSolverState() = default;
    virtual LibraryObject<CExtendedTagProcessor>& TagProcessorHolder() = 0;
    // A name of exactly three characters is its own alias when the tag
    // processor makes a new alias.
    virtual bool KeepThreeLetterAliases() const = 0;
    virtual LibraryObject<CLPColIndex>& ColumnNameIndexHolder() = 0;
    virtual LibraryObject<CLPRowColIndex>& ElementIndexHolder() = 0;
    // The integer columns fixed by the last integer solve.
    virtual LibraryObject<CFixedMipVariableList>& FixedMipVariablesHolder() = 0;
    // The upper limit of the matrix entry estimate (0: none).
    virtual std::size_t MatrixEntryLimit() const = 0;
    // The basis condition numbers of the run's first and last solves (1e30: none).
    virtual double FirstConditionNumber() const = 0;
    virtual void SetFirstConditionNumber(double kappa) = 0;
    virtual void SetLastConditionNumber(double kappa) = 0;
    // The objective of the last successful global search.
    virtual void SetMipObjective(double objective) = 0;
    // End the integer search at the next integer solution.
    virtual bool StopAtIntegerSolution() const = 0;
    virtual void SetStopAtIntegerSolution(bool stop) = 0;
};

// The engine's host side: what the engine is handed and reports back, and
// the facts of the models it reads its tables from.
class ISessionEngine
{
public:
    virtual ~ISessionEngine() = default;
    // The messages the engine reported (made on first use).
    virtual CEngineMessageList& EngineMessages() = 0;
    // The two lists of warnings the message tables suppress (list: 0 or 1).
    virtual CAutoDestructArray<CPtrArray, CWarningMsg*>& SuppressedWarnings(int list) = 0;
    // The loaded engine libraries (made on first use).
    virtual CEngineLibraries& EngineLibraries() = 0;
    // The callbacks handed to the engine (made and filled on first use).
    virtual QuorEngineHostArea& HostCallbacks() = 0;
    // The four counters of the engine's last status report.
    virtual void SetStatusCounters(int first, int second, int third, int fourth) = 0;
    // The models under comparison (which: 1 or 2); null when none.
    virtual CQuorModelFile* CompareModel(int which) const = 0;
    // The compared model whose tables are read (1 or 2; 0 none).
    virtual int CompareModelSelector() const = 0;
    // The title kept when the run was prepared, and its setting into the
    // open model's title settings (false: too long, empty or no model).
    virtual CString ModelTitle() const = 0;
    virtual bool SetModelTitle(const CString& title) = 0;
    // The program's options; null before they are read.
    virtual const CQuorWinGlobalOptions* Options() const = 0;
    // The model's settings list names the table.
    virtual bool TableInSettingsList(const CString& tableName, const CQuorModelFile& model) const = 0;
    // The periods and the cases when they are made; null before (nothing
    // is made by asking).
    virtual const CQuorPeriodList* PeriodsIfMade() const = 0;
    virtual const CCaseState* CasesIfMade() const = 0;
    // The crude units of CRDALLOC with their crudes (made on first use), and
    // their reading again from the table (false when it failed).
    virtual CCrdAllocList& CrudeAllocations() = 0;
    virtual bool ReadCrudeAllocations() = 0;
};

// The submodel calculator's evaluation: the changes a client hands in and
// the lists the calculator fills.
struct CalculatorEvaluation
{
    std::vector<std::unique_ptr<CRowColValue>>& inputs;
    std::vector<std::unique_ptr<CSmcRowInfo>>& rowInfo;
    std::vector<std::unique_ptr<CRowColValue>>& values;
    std::vector<std::unique_ptr<CRowColValue>>& poolProperties;
};

// The submodel calculator's exchange lists: the changes an evaluation makes
// and the lists it fills, which the automation hands in and reads back.
class ISessionCalculator
{
public:
    virtual ~ISessionCalculator() = default;
    virtual CalculatorEvaluation Calculator() = 0;
};

// The run switches the planner sets from the Run menu and the keyboard:
// the recursion mode (Alt+I: manual) and a scheduling run's stop at each
// scheduling step (Ctrl+I). Ctrl+M's request, that the integer search end at
// its next integer solution, is the solver state's StopAtIntegerSolution.
class ISessionRunSwitches
{
public:
    virtual ~ISessionRunSwitches() = default;
    virtual bool RecursionAutomatic() const = 0;
    virtual void SetRecursionAutomatic(bool automatic) = 0;
    virtual bool InteractiveSchedule() const = 0;
    virtual void SetInteractiveSchedule(bool interactive) = 0;
};

// What the desktop keeps for its commands: the user tools of the Tools
// menu, the file filter of File > Open, the text windows and their
// scrolling, and whether a data assistant may open.
class ISessionDesktop
{
public:
    virtual ~ISessionDesktop() = default;
    virtual CUserToolList& UserTools() = 0;
    // The filter File > Open offers (empty: the program's default).
    virtual CString OpenFileFilter() const = 0;
    virtual void SetOpenFileFilter(const CString& filter) = 0;
    // More than one text window is open; their scrolling is kept in step.
    virtual bool SeveralTextWindows() const = 0;
    virtual void SetSeveralTextWindows(bool several) = 0;
    virtual bool SyncScrollTextWindows() const = 0;
    virtual void SetSyncScrollTextWindows(bool sync) = 0;
    // A model is open, nothing runs and no data assistant document is open
    // (at most one is open at a time).
    virtual bool CanOpenDataAssistant() const = 0;
};

// The roles in one object, as the application object's adapter serves them.
class IAppSession : public ISessionRunControl,
                    public ISessionModels,
                    public ISessionCase,
                    public ISessionSwitches,
                    public ISessionAnalysis,
                    public ISessionSolve,
                    public ISessionProgram,
                    public ISessionRun,
                    public ISessionActivity,
                    public ISessionValidation,
                    public ISessionInputImage,
                    public ISessionModelExecution,
                    public ISessionModelOpening,
                    public ISessionStartup,
                    public ISessionSolverState,
                    public ISessionEngine,
                    public ISessionCalculator,
                    public ISessionRunSwitches,
                    public ISessionDesktop
{
};

// The installed session; throws std::logic_error until it is installed.
IAppSession& AppSession();
// Installs the session (null removes it). Install on the user-interface
// thread before work starts: a replaced session is destroyed at once.
void SetAppSession(std::unique_ptr<IAppSession> session);
