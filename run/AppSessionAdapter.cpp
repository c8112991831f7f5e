#include "run/AppSessionAdapter.h"

#include "appcore/CaseStatusReporting.h"
#include "appcore/LibraryObject.h"
#include "appcore/NonlinearAppAdapter.h"
#include "appcore/QUOR32App.h"
#include "appcore/RecentFileList.h"
#include "cases/CaseState.h"
#include "host/EngineMessages.h"
#include "model/AppRunServices.h"
#include "model/CrudeReferenceTables.h"
#include "model/ModelOpenLists.h"
#include "results/runrecords/RunRecords.h"
#include "results/runrecords/InputImageCaseTables.h"
#include "results/runrecords/RunRecords.h"
#include "run/AnalysisAppAdapter.h"
#include "run/ModelExecutionList.h"
#include "run/RunMessages.h"
#include "solvers/tags/ExtendedTagRunCalls.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"

bool CAppSessionAdapter::StopRequested() const
{
    return m_app.m_bStopRequested;
}

void CAppSessionAdapter::SetStopRequested(bool stop)
{
    m_app.m_bStopRequested = stop;
}

CString CAppSessionAdapter::RunStatus() const
{
    return m_app.m_strRunStatus;
}

void CAppSessionAdapter::SetRunStatus(const CString& status)
{
    m_app.m_strRunStatus = status;
}

bool CAppSessionAdapter::Idle() const
{
    return m_app.m_bIdle != FALSE;
}

void CAppSessionAdapter::SetIdle(bool idle)
{
    m_app.SetIdle(idle ? TRUE : FALSE);
}

bool CAppSessionAdapter::RunFailed() const
{
    return m_app.m_bRunFailed;
}

void CAppSessionAdapter::SetRunFailed(bool failed)
{
    m_app.m_bRunFailed = failed;
}

CQuorModelFile* CAppSessionAdapter::Model() const
{
    return m_app.m_model.get();
}

const CLocalModelLists* CAppSessionAdapter::LocalModels() const
{
    return m_app.m_localModels.get();
}

CLocalModelLists& CAppSessionAdapter::EnsureLocalModels()
{
    return GetLocalModelLists(m_app);
}

CQuorModelFile* CAppSessionAdapter::FindModel(const CString& name) const
{
    return FindModelFile(m_app, name);
}

CString CAppSessionAdapter::SelectedModel() const
{
    return m_app.m_strSelectedModel;
}

CQuorPeriodList& CAppSessionAdapter::Periods()
{
    return GetPeriodList(m_app);
}

int CAppSessionAdapter::FindPeriod(const CString& name)
{
    return m_app.FindPeriod(name);
}

CCaseState& CAppSessionAdapter::Cases()
{
    return GetCaseState(m_app);
}

void CAppSessionAdapter::RefreshCases(CCaseState& state)
{
    RefreshCaseContext(m_app, state);
}

CString CAppSessionAdapter::ResultsDatabasePath(const CString& modelName)
{
    return GetResultsDatabasePath(m_app, modelName);
}

CString CAppSessionAdapter::ModelDirectory() const
{
    return m_app.m_modelDirectory;
}

void CAppSessionAdapter::SetModelDirectory(const CString& directory)
{
    m_app.m_modelDirectory = directory;
}

bool CAppSessionAdapter::CloseOutputFiles()
{
    return ::CloseOutputFiles(m_app) != FALSE;
}

int CAppSessionAdapter::CurrentCaseNumber() const
{
    return m_app.m_nCurrentCaseNumber;
}

void CAppSessionAdapter::SetCurrentCaseNumber(int caseNumber)
{
    m_app.m_nCurrentCaseNumber = caseNumber;
}

void CAppSessionAdapter::CurrentCaseInfo(int& caseNumber, CString& description) const
{
    m_app.GetCurrentCaseInfo(caseNumber, description);
}

bool CAppSessionAdapter::RunsCases() const
{
    return m_app.m_bCases != FALSE;
}

void CAppSessionAdapter::SetRunsCases(bool runCases)
{
    m_app.m_bCases = runCases ? TRUE : FALSE;
}

bool CAppSessionAdapter::PenaltyRerun() const
{
    return m_app.m_bPenaltyRerun;
}

void CAppSessionAdapter::SetPenaltyRerun(bool rerun)
{
    m_app.m_bPenaltyRerun = rerun;
}

CString CAppSessionAdapter::ListingBaseName() const
{
    return m_app.m_strListingBaseName;
}

void CAppSessionAdapter::SetListingBaseName(const CString& name)
{
    m_app.m_strListingBaseName = name;
}

bool CAppSessionAdapter::MipActivated() const
{
    return m_app.m_bMipActivated;
}

void CAppSessionAdapter::SetMipActivated(bool activated)
{
    m_app.m_bMipActivated = activated;
}

int CAppSessionAdapter::UnchangedMipPasses() const
{
    return m_app.m_unchangedMipPasses;
}

void CAppSessionAdapter::ResetUnchangedMipPasses()
{
    m_app.m_unchangedMipPasses = 0;
}

void CAppSessionAdapter::CountUnchangedMipPass()
{
    ++m_app.m_unchangedMipPasses;
}

bool CAppSessionAdapter::Automated() const
{
    return m_app.m_bAutomated;
}

void CAppSessionAdapter::SetAutomated(bool automated)
{
    m_app.m_bAutomated = automated;
}

bool CAppSessionAdapter::UserInterfaceSuppressed() const
{
    return m_app.m_bSuppressUserInterface != 0;
}

void CAppSessionAdapter::SetUserInterfaceSuppressed(bool suppressed)
{
    m_app.m_bSuppressUserInterface = suppressed ? 1 : 0;
}

bool CAppSessionAdapter::RunDialogsShown() const
{
    return m_app.m_bShowRunDialogs;
}

void CAppSessionAdapter::SetRunDialogsShown(bool shown)
{
    m_app.m_bShowRunDialogs = shown;
}

bool CAppSessionAdapter::Unattended() const
{
    return m_app.m_bUnattended;
}

int CAppSessionAdapter::AnalysisMode() const
{
    return m_app.m_nAnalysisMode;
}

void CAppSessionAdapter::SetAnalysisMode(int mode)
{
    m_app.m_nAnalysisMode = mode;
}

std::map<CString, double>& CAppSessionAdapter::Minima(AnalysisBoundKind kind)
{
    switch (kind)
    {
    case AnalysisBoundKind::Product: return m_app.m_ProductMinMap;
    case AnalysisBoundKind::Capacity: return m_app.m_CapacityMinMap;
    case AnalysisBoundKind::Column: return m_app.m_ColumnMinMap;
    default: return m_app.m_FeedstockMinMap;
    }
}

std::map<CString, double>& CAppSessionAdapter::Maxima(AnalysisBoundKind kind)
{
    switch (kind)
    {
    case AnalysisBoundKind::Product: return m_app.m_ProductMaxMap;
    case AnalysisBoundKind::Capacity: return m_app.m_CapacityMaxMap;
    case AnalysisBoundKind::Column: return m_app.m_ColumnMaxMap;
    default: return m_app.m_FeedstockMaxMap;
    }
}

void CAppSessionAdapter::ClearBounds()
{
    m_app.ClearAnalysisMaps();
}

int CAppSessionAdapter::SolveCount() const
{
    return m_app.m_solveCount;
}

void CAppSessionAdapter::SetSolveCount(int count)
{
    m_app.m_solveCount = count;
}

int CAppSessionAdapter::SolutionId() const
{
    return m_app.m_nSolutionId;
}

void CAppSessionAdapter::SetSolutionId(int id)
{
    m_app.m_nSolutionId = id;
}

int CAppSessionAdapter::RecursionPass() const
{
    return m_app.m_recursionPass;
}

void CAppSessionAdapter::SetRecursionPass(int pass)
{
    m_app.m_recursionPass = pass;
}

bool CAppSessionAdapter::RecursionPassDone() const
{
    return m_app.m_bRecursionPassDone != FALSE;
}

void CAppSessionAdapter::SetRecursionPassDone(bool done)
{
    m_app.m_bRecursionPassDone = done ? TRUE : FALSE;
}

double CAppSessionAdapter::Objective() const
{
    return m_app.m_dObjective;
}

void CAppSessionAdapter::SetObjective(double objective)
{
    m_app.m_dObjective = objective;
}

bool CAppSessionAdapter::MipModel() const
{
    return m_app.m_bMipModel != 0;
}

void CAppSessionAdapter::SetMipModel(bool mip)
{
    m_app.m_bMipModel = mip ? 1 : 0;
}

bool CAppSessionAdapter::ResultsDatabaseOn() const
{
    return m_app.IsResultsDatabaseOn() != FALSE;
}

int CAppSessionAdapter::StatusPassCount() const
{
    return m_app.m_nStatusPassCount;
}

void CAppSessionAdapter::SetStatusPassCount(int count)
{
    m_app.m_nStatusPassCount = count;
}

int CAppSessionAdapter::StatusItemsOutOfTolerance() const
{
    return m_app.m_nStatusItemsOutOfTolerance;
}

void CAppSessionAdapter::SetStatusItemsOutOfTolerance(int count)
{
    m_app.m_nStatusItemsOutOfTolerance = count;
}

CString CAppSessionAdapter::Version() const
{
    return m_app.m_strVersion;
}

void CAppSessionAdapter::ResetBestObjectives()
{
    m_app.m_dBestObjective = 1e30;
    m_app.m_dBestObjective2 = 1e30;
}

void CAppSessionAdapter::SetGenerationDone(bool done)
{
    m_app.m_bGenerationDone = done;
}

void CAppSessionAdapter::SetMatrixGeneratorModelLoaded(bool loaded)
{
    m_app.m_bMatrixGeneratorModelLoaded = loaded;
}

bool CAppSessionAdapter::ReloadMatrixGenerator() const
{
    return m_app.m_bReloadMatrixGenerator;
}

void CAppSessionAdapter::SetReloadMatrixGenerator(bool reload)
{
    m_app.m_bReloadMatrixGenerator = reload;
}

void CAppSessionAdapter::SetStartCommandDone(bool done)
{
    m_app.m_bStartCommandDone = done;
}

void CAppSessionAdapter::SetRunStart(const COleDateTime& start)
{
    m_app.m_dtRunStart = start;
}

void CAppSessionAdapter::SetRunEnd(const COleDateTime& end)
{
    m_app.m_dtRunEnd = end;
}

void CAppSessionAdapter::ClearRunEnd()
{
    m_app.m_dtRunEnd = COleDateTime();
    m_app.m_dtRunEnd.SetStatus(COleDateTime::null);
}

CString CAppSessionAdapter::UserNameOverride() const
{
    return m_app.m_strUserNameOverride;
}

CString CAppSessionAdapter::UserDomainOverride() const
{
    return m_app.m_strUserDomainOverride;
}

CString CAppSessionAdapter::MachineNameOverride() const
{
    return m_app.m_strMachineNameOverride;
}

CString CAppSessionAdapter::MachineDomainOverride() const
{
    return m_app.m_strMachineDomainOverride;
}

CString CAppSessionAdapter::LastRunId()
{
    return ReadLastRunId(m_app);
}

BOOL CAppSessionAdapter::WriteCaseRunRecords()
{
    return ::WriteCaseRunRecords(m_app);
}

void CAppSessionAdapter::WriteTagMappingTables(CQuorModelFile* model)
{
    ::WriteTagMappingTables(m_app, model);
}

void CAppSessionAdapter::WriteOldFormatGlobalTables()
{
    MergeQrCapIdTable(m_app);
    WriteQrDayDemandTable(m_app);
    WriteQrDaySupplyTable(m_app);
}

void CAppSessionAdapter::CompleteLegacyTables(CQuorModelFile* model)
{
    ::CompleteLegacyTables(m_app, model);
}

void CAppSessionAdapter::CloseOutputDatabase()
{
    ::CloseOutputFiles(m_app);
    CompactOutputDatabase(m_app);
}

void CAppSessionAdapter::UpdateRunLogTotalTime()
{
    ::UpdateRunLogTotalTime(m_app);
}

BOOL CAppSessionAdapter::DropOutputTables(CQuorModelFile* model)
{
    return ::DropOutputTables(m_app, model);
}

void CAppSessionAdapter::WriteCaseStatusXml(BOOL finished, BOOL stopped, double percent)
{
    ::WriteCaseStatusXml(m_app, finished, stopped, percent);
}

void CAppSessionAdapter::UpdateRecursionProgress(int pass)
{
    ::UpdateRecursionProgress(m_app, pass);
}

void CAppSessionAdapter::WriteExtendedTagFlowsheets(const CString& runDirectory, int caseNumber)
{
    ::WriteExtendedTagFlowsheets(m_app, runDirectory, caseNumber);
}

bool CAppSessionAdapter::DataValidationRunning() const
{
    return m_app.m_bDataValidationRunning;
}

void CAppSessionAdapter::SetDataValidationRunning(bool running)
{
    m_app.m_bDataValidationRunning = running;
}

bool CAppSessionAdapter::InputImageExportRunning() const
{
    return m_app.m_bInputImageExportRunning;
}

void CAppSessionAdapter::SetInputImageExportRunning(bool running)
{
    m_app.m_bInputImageExportRunning = running;
}

bool CAppSessionAdapter::NonlinearSolveRunning() const
{
    return m_app.m_bNonlinearSolveRunning;
}

bool CAppSessionAdapter::ScenarioBatchRunning() const
{
    return m_app.m_bScenarioBatchRunning;
}

void CAppSessionAdapter::SetScenarioBatchRunning(bool running)
{
    m_app.m_bScenarioBatchRunning = running;
}

BOOL CAppSessionAdapter::PrepareExtendedTags()
{
    return ::PrepareExtendedTags(m_app);
}

void CAppSessionAdapter::SortExtendedTagDictionaries()
{
    SortDictionaries(m_app);
}

void CAppSessionAdapter::WriteExtendedTagMatrixCopies(const CString& modelDirectory)
{
    ::WriteExtendedTagMatrixCopies(m_app, modelDirectory);
}

void CAppSessionAdapter::BuildWarningSuppressionLists()
{
    ::BuildWarningSuppressionLists(m_app);
}

bool CAppSessionAdapter::TableLoadErrors() const
{
    return m_app.m_bTableLoadErrors;
}

void CAppSessionAdapter::SetTableLoadErrors(bool errors)
{
    m_app.m_bTableLoadErrors = errors;
}

void CAppSessionAdapter::SetRunKind(int kind)
{
    m_app.m_nRunKind = kind;
}

BOOL CAppSessionAdapter::WriteCaseTablesToInputImage(CQuorModelFile& model, const CString& table)
{
    return ::WriteCaseTablesToInputImage(m_app, model, table);
}

void CAppSessionAdapter::LoadModelExecutionList(CModelExecutionList& list) const
{
    list.Load(m_app);
}

void CAppSessionAdapter::StoreModelExecutionList(const CModelExecutionList& list)
{
    list.Store(m_app);
}

CString CAppSessionAdapter::ModelToOpen() const
{
    return m_app.m_strModelToOpen;
}

void CAppSessionAdapter::SetModelToOpen(const CString& folder)
{
    m_app.m_strModelToOpen = folder;
}

bool CAppSessionAdapter::OpenFromFile() const
{
    return m_app.m_bOpenFromFile;
}

void CAppSessionAdapter::SetOpenFromFile(bool fromFile)
{
    m_app.m_bOpenFromFile = fromFile;
}

bool CAppSessionAdapter::SaveModelAfterLoad() const
{
    return m_app.m_bSaveModelAfterLoad;
}

void CAppSessionAdapter::SetSaveModelAfterLoad(bool save)
{
    m_app.m_bSaveModelAfterLoad = save;
}

bool CAppSessionAdapter::SaveModelSuppressed() const
{
    return m_app.m_bSaveModelSuppressed;
}

bool CAppSessionAdapter::SaveModelFileOn() const
{
    return m_app.m_bSaveModelFileOn;
}

void CAppSessionAdapter::SetSaveModelFileOn(bool on)
{
    m_app.m_bSaveModelFileOn = on;
}

void CAppSessionAdapter::ClearModelLoadFlags()
{
    m_app.m_bGenerationDone = false;
    m_app.m_bMatrixGeneratorModelLoaded = false;
    m_app.m_bCloseModelRequested = false;
}

CRecentFileList* CAppSessionAdapter::RecentFiles() const
{
    return m_app.m_pRecentFileList.get();
}

CRecentFileList* CAppSessionAdapter::RecentModels() const
{
    return m_app.m_pRecentModelList.get();
}

void CAppSessionAdapter::AddToRecentFileList(const CString& folder)
{
    m_app.AddToRecentFileList(folder);
}

void CAppSessionAdapter::ClearEngineMessages()
{
    if (m_app.m_engineMessages)
        m_app.m_engineMessages->RemoveAll();
}

BOOL CAppSessionAdapter::LoadModel()
{
    return m_app.LoadModel();
}

BOOL CAppSessionAdapter::ValidateHomeAndModel(bool showMessages)
{
    return m_app.ValidateHomeAndModel(showMessages);
}

void CAppSessionAdapter::SaveSettings(bool backupModelFiles)
{
    m_app.SaveSettings(backupModelFiles);
}

void CAppSessionAdapter::RefreshDocumentTitles()
{
    m_app.RefreshDocumentTitles();
}

BOOL CAppSessionAdapter::SaveAllModelFiles()
{
    return m_app.SaveAllModelFiles();
}

void CAppSessionAdapter::SetCommandLine(const CString& commandLine)
{
    m_app.m_lpCmdLine = commandLine;
}

void CAppSessionAdapter::SetListReport(bool on)
{
    m_app.m_bListReport = on;
}

void CAppSessionAdapter::SetGenEps(int genEps)
{
    m_app.m_nGenEps = genEps;
}

void CAppSessionAdapter::SetHardwareThreads(int threads)
{
    m_app.m_nHardwareThreads = threads;
}

void CAppSessionAdapter::SetVersion(const CString& version)
{
    m_app.m_strVersion = version;
}

CString CAppSessionAdapter::ProgramVersionText() const
{
    return m_app.m_programVersionText;
}

CString CAppSessionAdapter::OptimizerVersionText() const
{
    return m_app.m_optimizerVersionText;
}

void CAppSessionAdapter::SetOptimizerVersionText(const CString& text)
{
    m_app.m_optimizerVersionText = text;
}

CString CAppSessionAdapter::RunIdText() const
{
    return m_app.m_runIdText;
}

void CAppSessionAdapter::SetRunIdText(const CString& text)
{
    m_app.m_runIdText = text;
}

CString CAppSessionAdapter::LegalNotice() const
{
    return m_app.m_strLegalNotice;
}

LibraryObject<CExtendedTagProcessor>& CAppSessionAdapter::TagProcessorHolder()
{
    return m_app.m_tagProcessor;
}

LibraryObject<CLPColIndex>& CAppSessionAdapter::ColumnNameIndexHolder()
{
    return m_app.m_columnNameIndex;
}

LibraryObject<CLPRowColIndex>& CAppSessionAdapter::ElementIndexHolder()
{
    return m_app.m_elementIndex;
}

LibraryObject<CFixedMipVariableList>& CAppSessionAdapter::FixedMipVariablesHolder()
{
    return m_app.m_fixedMipVariables;
}

std::size_t CAppSessionAdapter::MatrixEntryLimit() const
{
    return m_app.m_matrixEntryLimit;
}

double CAppSessionAdapter::FirstConditionNumber() const
{
    return m_app.m_firstConditionNumber;
}

void CAppSessionAdapter::SetFirstConditionNumber(double kappa)
{
    m_app.m_firstConditionNumber = kappa;
}

void CAppSessionAdapter::SetLastConditionNumber(double kappa)
{
    m_app.m_lastConditionNumber = kappa;
}

void CAppSessionAdapter::SetMipObjective(double objective)
{
    m_app.m_mipObjective = objective;
}

bool CAppSessionAdapter::StopAtIntegerSolution() const
{
    return m_app.m_bStopAtIntegerSolution != FALSE;
}

void CAppSessionAdapter::SetStopAtIntegerSolution(bool stop)
{
    m_app.m_bStopAtIntegerSolution = stop ? TRUE : FALSE;
}

int CAppSessionAdapter::EngineStopCode() const
{
    return m_app.m_nEngineStopCode;
}

void CAppSessionAdapter::SetEngineStopCode(int code)
{
    m_app.m_nEngineStopCode = code;
}

CEngineMessageList& CAppSessionAdapter::EngineMessages()
{
    if (!m_app.m_engineMessages)
        m_app.m_engineMessages = MakeLibraryObject<CEngineMessageList>();
    return *m_app.m_engineMessages;
}

CAutoDestructArray<CPtrArray, CWarningMsg*>& CAppSessionAdapter::SuppressedWarnings(int list)
{
    return list == 1 ? m_app.m_aSuppressedWarnings2 : m_app.m_aSuppressedWarnings;
}

CEngineLibraries& CAppSessionAdapter::EngineLibraries()
{
    if (!m_app.m_hEngineLibraries)
        m_app.m_hEngineLibraries = MakeLibraryObject<CEngineLibraries>();
    return *m_app.m_hEngineLibraries;
}

QuorEngineHostArea& CAppSessionAdapter::HostCallbacks()
{
    if (!m_app.m_hostCallbacks)
    {
        m_app.m_hostCallbacks = MakeLibraryObject<QuorEngineHostArea>();
        FillHostCallbackTable(m_app.m_hostCallbacks->callbacks);
    }
    return *m_app.m_hostCallbacks;
}

void CAppSessionAdapter::SetStatusCounters(int first, int second, int third, int fourth)
{
    m_app.m_aStatusCounters[0] = first;
    m_app.m_aStatusCounters[1] = second;
    m_app.m_aStatusCounters[2] = third;
    m_app.m_aStatusCounters[3] = fourth;
}

CQuorModelFile* CAppSessionAdapter::CompareModel(int which) const
{
    return which == 2 ? m_app.m_pCompareModel2 : m_app.m_pCompareModel1;
}

int CAppSessionAdapter::CompareModelSelector() const
{
    return m_app.m_nCompareModelSelector;
}

CString CAppSessionAdapter::ModelTitle() const
{
    return m_app.m_strModelTitle;
}

bool CAppSessionAdapter::SetModelTitle(const CString& title)
{
    return m_app.SetModelTitle(title) != FALSE;
}

const CQuorWinGlobalOptions* CAppSessionAdapter::Options() const
{
    return m_app.m_options.get();
}

bool CAppSessionAdapter::TableInSettingsList(const CString& tableName, const CQuorModelFile& model) const
{
    return m_app.IsTableInSettingsList(tableName, model) != FALSE;
}

const CQuorPeriodList* CAppSessionAdapter::PeriodsIfMade() const
{
    return m_app.m_periods.get();
}

const CCaseState* CAppSessionAdapter::CasesIfMade() const
{
    return m_app.m_caseState.get();
}

CCrdAllocList& CAppSessionAdapter::CrudeAllocations()
{
    return GetCrudeAllocations(m_app);
}

bool CAppSessionAdapter::ReadCrudeAllocations()
{
    return ::ReadCrudeAllocations(m_app) != FALSE;
}

void InstallAppSession(CQUOR32App& app)
{
    SetAppSession(std::make_unique<CAppSessionAdapter>(app));
    SetNonlinearApp(std::make_unique<CNonlinearAppAdapter>(app));
    SetAnalysisApp(std::make_unique<CAnalysisAppAdapter>(app));
}
