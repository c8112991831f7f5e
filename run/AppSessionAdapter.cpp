#include "run/AppSessionAdapter.h"

#include "appcore/LibraryObject.h"
#include "appcore/QUOR32App.h"
#include "cases/CaseState.h"
#include "host/EngineLibraries.h"
#include "host/EngineMessages.h"
#include "host/HostCallbackTable.h"
#include "model/AppRunServices.h"
#include "model/CrudeReferenceTables.h"
#include "model/ModelOpenLists.h"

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

int CAppSessionAdapter::EngineStopCode() const
{
    return m_app.m_nEngineStopCode;
}

void CAppSessionAdapter::SetEngineStopCode(int code)
{
    m_app.m_nEngineStopCode = code;
}

CQuorModelFile* CAppSessionAdapter::Model() const
{
    return m_app.m_model.get();
}

const CLocalModelLists* CAppSessionAdapter::LocalModels() const
{
    return m_app.m_localModels.get();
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

CLocalModelLists& CAppSessionAdapter::EnsureLocalModels()
{
    return GetLocalModelLists(m_app);
}

int CAppSessionAdapter::FindPeriod(const CString& name)
{
    return m_app.FindPeriod(name);
}

CString CAppSessionAdapter::ModelDirectory() const
{
    return m_app.m_modelDirectory;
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

int CAppSessionAdapter::CurrentCaseNumber() const
{
    return m_app.m_nCurrentCaseNumber;
}

void CAppSessionAdapter::SetCurrentCaseNumber(int caseNumber)
{
    m_app.m_nCurrentCaseNumber = caseNumber;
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

int CAppSessionAdapter::RecursionPass() const
{
    return m_app.m_recursionPass;
}

void CAppSessionAdapter::SetObjective(double objective)
{
    m_app.m_dObjective = objective;
}

void CAppSessionAdapter::SetStatusPassCount(int count)
{
    m_app.m_nStatusPassCount = count;
}

void CAppSessionAdapter::SetStatusItemsOutOfTolerance(int count)
{
    m_app.m_nStatusItemsOutOfTolerance = count;
}

bool CAppSessionAdapter::InputImageExportRunning() const
{
    return m_app.m_bInputImageExportRunning;
}

bool CAppSessionAdapter::NonlinearSolveRunning() const
{
    return m_app.m_bNonlinearSolveRunning;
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
}
