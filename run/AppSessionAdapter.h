// The application session of appcore/AppSession.h over the application
// object. Its members are declared here by role and defined in one file per
// role, named after the role: ISessionRunControl's in
// run/AppSessionRunControl.cpp, ISessionEngine's in run/AppSessionEngine.cpp.
#pragma once

#include "appcore/AppSession.h"

// Declared by name only, since this header needs just a reference to it. A source file that
// reaches into its members has to include appcore/QUOR32App.h.
class CQUOR32App;

// Keeps nothing of its own besides the reference to the application object, so a value set here is
// seen at once by code that reads the application directly, and two adapters over one object would
// agree. A const member leaves the adapter unchanged but can still pass the application on as
// changeable, because constness does not reach through a reference member. Being final, the class
// cannot be derived from; a variant has to implement IAppSession itself.
class CAppSessionAdapter final : public IAppSession
{
public:
    // The application is borrowed, not copied or owned, so it must outlive the adapter. The
    // constructor only binds the reference and calls nothing on the application.
    explicit CAppSessionAdapter(CQUOR32App& app) : m_app(app) {}

    // ISessionRunControl
    bool StopRequested() const override;
    void SetStopRequested(bool stop) override;
    CString RunStatus() const override;
    void SetRunStatus(const CString& status) override;
    bool Idle() const override;
    void SetIdle(bool idle) override;
    // Hands over to the application's own RequestStop instead of setting a field, so what belongs
    // to a stop request is decided there.
    void RequestStop() override;
    bool RunFailed() const override;
    void SetRunFailed(bool failed) override;
    int EngineStopCode() const override;
    void SetEngineStopCode(int code) override;

    // ISessionModels
    CQuorModelFile* Model() const override;
    // Gives a reference where Model() gives a pointer, so the caller has no null to test for here.
    CQuorModelFile& EnsureModel() override;
    const CLocalModelLists* LocalModels() const override;
    CLocalModelLists& EnsureLocalModels() override;
    CQuorModelFile* FindModel(const CString& name) const override;
    CString SelectedModel() const override;
    void SetSelectedModel(const CString& name) override;
    void SetTreeLayoutState(int state) override;
    void SetAdvancedOptimizationSwitchedOn(bool switchedOn) override;
    void LoadLocalModels() override;
    // Unlike LoadLocalModels(), this one reports a result. The application's BOOL comes back as it
    // is, so test it against FALSE rather than comparing it with TRUE.
    BOOL LoadLocalModelFiles() override;
    void SetStartDateFromFirstPeriod() override;
    CQuorPeriodList& Periods() override;
    int FindPeriod(const CString& name) override;
    void ReadPeriods() override;
    int NonlinearMode() const override;
    CString ProfitLabel() override;
    CString ModelDirectory() const override;
    void SetModelDirectory(const CString& directory) override;
    CCaseState& Cases() override;
    void RefreshCases(CCaseState& state) override;
    CString ResultsDatabasePath(const CString& modelName) override;
    bool CloseOutputFiles() override;

    // ISessionCase
    int CurrentCaseNumber() const override;
    void SetCurrentCaseNumber(int caseNumber) override;
    // Number and description come back together through the two references, so the caller needs
    // both variables ready and must expect their old values to be lost.
    void CurrentCaseInfo(int& caseNumber, CString& description) const override;
    bool RunsCases() const override;
    void SetRunsCases(bool runCases) override;
    bool PenaltyRerun() const override;
    void SetPenaltyRerun(bool rerun) override;
    CString ListingBaseName() const override;
    void SetListingBaseName(const CString& name) override;
    bool MipActivated() const override;
    void SetMipActivated(bool activated) override;
    int UnchangedMipPasses() const override;
    // The count has no free setter: it can be put back to zero or raised by one. After a reset and
    // two counted passes UnchangedMipPasses() gives 2.
    void ResetUnchangedMipPasses() override;
    void CountUnchangedMipPass() override;

    // ISessionSwitches
    bool Automated() const override;
    void SetAutomated(bool automated) override;
    bool UserInterfaceSuppressed() const override;
    void SetUserInterfaceSuppressed(bool suppressed) override;
    bool RunDialogsShown() const override;
    void SetRunDialogsShown(bool shown) override;
    // The application's value as a byte, not a bool. A value such as 2 would arrive as 2, so test
    // it against zero rather than comparing it with 1 or TRUE.
    BYTE ExecutionDialogShown() const override;
    bool Unattended() const override;
    void SetUnattended(bool unattended) override;

    // ISessionAnalysis
    int AnalysisMode() const override;
    void SetAnalysisMode(int mode) override;
    // The application's own map, not a copy: entries written through the reference are the bounds
    // that later calls return. Reading with [] adds a missing name with the value 0.0, which would
    // then stand as a bound; use find to ask whether a name has one.
    std::map<CString, double>& Minima(AnalysisBoundKind kind) override;
    // Lower and upper bounds of a kind lie in separate maps, so a name can have one without the
    // other, and a pair has to be written with two calls.
    std::map<CString, double>& Maxima(AnalysisBoundKind kind) override;
    void ClearBounds() override;

    // ISessionSolve
    int SolveCount() const override;
    void SetSolveCount(int count) override;
    int SolutionId() const override;
    void SetSolutionId(int id) override;
    int RecursionPass() const override;
    void SetRecursionPass(int pass) override;
    bool RecursionPassDone() const override;
    void SetRecursionPassDone(bool done) override;
    double Objective() const override;
    void SetObjective(double objective) override;
    bool MipModel() const override;
    void SetMipModel(bool mip) override;
    bool ResultsDatabaseOn() const override;
    int StatusPassCount() const override;
    void SetStatusPassCount(int count) override;
    int StatusItemsOutOfTolerance() const override;
    void SetStatusItemsOutOfTolerance(int count) override;

    // ISessionProgram
    CString Version() const override;
    void SetVersion(const CString& version) override;
    CString ProgramVersionText() const override;
    CString OptimizerVersionText() const override;
    void SetOptimizerVersionText(const CString& text) override;
    CString RunIdText() const override;
    void SetRunIdText(const CString& text) override;
    CString LegalNotice() const override;

    // ISessionRun
    void ResetBestObjectives() override;
    void SetGenerationDone(bool done) override;
    void SetMatrixGeneratorModelLoaded(bool loaded) override;
    bool ReloadMatrixGenerator() const override;
    void SetReloadMatrixGenerator(bool reload) override;
    void SetStartCommandDone(bool done) override;
    void SetRunStart(const COleDateTime& start) override;
    void SetRunEnd(const COleDateTime& end) override;
    void ClearRunEnd() override;
    CString UserNameOverride() const override;
    CString UserDomainOverride() const override;
    CString MachineNameOverride() const override;
    CString MachineDomainOverride() const override;
    CString LastRunId() override;
    BOOL WriteCaseRunRecords() override;
    void WriteTagMappingTables(CQuorModelFile* model) override;
    void WriteOldFormatGlobalTables() override;
    void CompleteLegacyTables(CQuorModelFile* model) override;
    void CloseOutputDatabase() override;
    void UpdateRunLogTotalTime() override;
    BOOL DropOutputTables(CQuorModelFile* model) override;
    // This member and DropCrudeModelTables() pass the model pointer on untested, together with the
    // application, and return the BOOL of the free function of the same name.
    BOOL DropAnalysisTables(CQuorModelFile* model) override;
    BOOL DropCrudeModelTables(CQuorModelFile* model) override;
    void WriteCaseStatusXml(BOOL finished, BOOL stopped, double percent) override;
    void UpdateRecursionProgress(int pass) override;
    void WriteExtendedTagFlowsheets(const CString& runDirectory, int caseNumber) override;
    void SetGenerateLocalModels(bool generate) override;

    // ISessionActivity
    bool DataValidationRunning() const override;
    void SetDataValidationRunning(bool running) override;
    bool InputImageExportRunning() const override;
    void SetInputImageExportRunning(bool running) override;
    bool NonlinearSolveRunning() const override;
    bool ScenarioBatchRunning() const override;
    void SetScenarioBatchRunning(bool running) override;
    void SetScdCalibrationRun(bool running) override;
    void AssistantDocumentOpened() override;
    void AssistantDocumentClosed() override;

    // ISessionValidation
    BOOL PrepareExtendedTags() override;
    void SortExtendedTagDictionaries() override;
    void WriteExtendedTagMatrixCopies(const CString& modelDirectory) override;
    void BuildWarningSuppressionLists() override;
    bool TableLoadErrors() const override;
    void SetTableLoadErrors(bool errors) override;
    void SetRunKind(int kind) override;

    // ISessionInputImage
    BOOL WriteCaseTablesToInputImage(CQuorModelFile& model, const CString& table) override;

    // ISessionModelExecution
    void LoadModelExecutionList(CModelExecutionList& list) const override;
    void StoreModelExecutionList(const CModelExecutionList& list) override;
    // Returns a fresh vector by value, so the caller may sort or shorten it without touching the
    // application's choice. A later change of that choice does not show in it either.
    std::vector<CString> ModelExecutionFolders() const override;
    bool ModelExecutionRunsCases() const override;
    bool ModelExecutionCleansUp() const override;

    // ISessionModelOpening
    CString ModelToOpen() const override;
    void SetModelToOpen(const CString& folder) override;
    bool OpenFromFile() const override;
    void SetOpenFromFile(bool fromFile) override;
    bool SaveModelAfterLoad() const override;
    void SetSaveModelAfterLoad(bool save) override;
    bool SaveModelSuppressed() const override;
    void SetSaveModelSuppressed(bool suppressed) override;
    bool ArchiveBeforeConversion() const override;
    void SetOpenedFromArchive(bool fromArchive) override;
    bool ModelReadOnly() const override;
    void SetCurrentModelFolder(const CString& homeDirectory, const CString& modelName) override;
    bool ModelSaveAllowed() const override;
    bool SaveModelFileOn() const override;
    void SetSaveModelFileOn(bool on) override;
    bool ModelFileSavingEnabled() const override;
    void SetModelFileSavingEnabled(bool enabled) override;
    void ClearModelLoadFlags() override;
    bool ModelCloseRequested() const override;
    CRecentFileList* RecentFiles() const override;
    CRecentFileList* RecentModels() const override;
    void AddToRecentFileList(const CString& folder) override;
    void ClearEngineMessages() override;
    BOOL LoadModel() override;
    BOOL ValidateHomeAndModel(bool showMessages) override;
    void SaveSettings(bool backupModelFiles) override;
    void RefreshDocumentTitles() override;
    BOOL SaveAllModelFiles() override;

    // ISessionStartup
    void SetCommandLine(const CString& commandLine) override;
    void SetListReport(bool on) override;
    void SetGenEps(int genEps) override;
    void SetHardwareThreads(int threads) override;
    bool ListReport() const override;
    int HardwareThreads() const override;

    // ISessionSolverState
    LibraryObject<CExtendedTagProcessor>& TagProcessorHolder() override;
    bool KeepThreeLetterAliases() const override;
    LibraryObject<CLPColIndex>& ColumnNameIndexHolder() override;
    LibraryObject<CLPRowColIndex>& ElementIndexHolder() override;
    LibraryObject<CFixedMipVariableList>& FixedMipVariablesHolder() override;
    std::size_t MatrixEntryLimit() const override;
    double FirstConditionNumber() const override;
    void SetFirstConditionNumber(double kappa) override;
    void SetLastConditionNumber(double kappa) override;
    void SetMipObjective(double objective) override;
    bool StopAtIntegerSolution() const override;
    void SetStopAtIntegerSolution(bool stop) override;

    // ISessionEngine
    CEngineMessageList& EngineMessages() override;
    // The number 1 means the second list; 0 and every other number, negative ones included, give
    // the first. The reference is to the application's own array, so additions last beyond the
    // call.
    CAutoDestructArray<CPtrArray, CWarningMsg*>& SuppressedWarnings(int list) override;
    // Makes the object on the first call and returns the one the application holds from then on,
    // as EngineMessages() and HostCallbacks() do too. Merely asking for it can therefore create
    // it.
    CEngineLibraries& EngineLibraries() override;
    QuorEngineHostArea& HostCallbacks() override;
    void SetStatusCounters(int first, int second, int third, int fourth) override;
    // Takes 2 for the second compare model and any other number for the first, so 0 or 3 raises no
    // error. The numbering differs from SuppressedWarnings(), where 1 picks the second list.
    CQuorModelFile* CompareModel(int which) const override;
    int CompareModelSelector() const override;
    CString ModelTitle() const override;
    bool SetModelTitle(const CString& title) override;
    // Null while the application's smart pointer holds no options, so test before use. The object
    // stays the application's and must not be deleted by the caller.
    const CQuorWinGlobalOptions* Options() const override;
    bool TableInSettingsList(const CString& tableName, const CQuorModelFile& model) const override;
    // Asks without making anything: null while the application has no period list. Periods()
    // returns a reference and so cannot report that there is none.
    const CQuorPeriodList* PeriodsIfMade() const override;
    // Null while the application has no case state, for callers that must not bring one into
    // being.
    const CCaseState* CasesIfMade() const override;
    CCrdAllocList& CrudeAllocations() override;
    bool ReadCrudeAllocations() override;

    // ISessionCalculator
    CalculatorEvaluation Calculator() override;

    // ISessionRunSwitches
    bool RecursionAutomatic() const override;
    void SetRecursionAutomatic(bool automatic) override;
    bool InteractiveSchedule() const override;
    void SetInteractiveSchedule(bool interactive) override;

    // ISessionDesktop
    CUserToolList& UserTools() override;
    CString OpenFileFilter() const override;
    void SetOpenFileFilter(const CString& filter) override;
    bool SeveralTextWindows() const override;
    void SetSeveralTextWindows(bool several) override;
    bool SyncScrollTextWindows() const override;
    void SetSyncScrollTextWindows(bool sync) override;
    bool CanOpenDataAssistant() const override;

private:
    // A reference member cannot be bound again, so the adapter stays with the object given at
    // construction, and the compiler provides no copy assignment.
    CQUOR32App& m_app;
};

// Installs the session over the application object, and the nonlinear
// subsystems' and the analyses' services (appcore/NonlinearAppState.h,
// appcore/AnalysisAppState.h) over the same object.
void InstallAppSession(CQUOR32App& app);
