#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "cases/CaseState.h"
#include "model/AppRunServices.h"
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

int CAppSessionAdapter::SolveCount() const
{
    return m_app.m_solveCount;
}

double CAppSessionAdapter::Objective() const
{
    return m_app.m_lastObjectiveValue;
}

bool CAppSessionAdapter::MipModel() const
{
    return m_app.m_bMipModel != 0;
}

bool CAppSessionAdapter::ResultsDatabaseOn() const
{
    return m_app.IsResultsDatabaseOn() != FALSE;
}

int CAppSessionAdapter::StatusItemsOutOfTolerance() const
{
    return m_app.m_nStatusItemsOutOfTolerance;
}

void InstallAppSession(CQUOR32App& app)
{
    SetAppSession(std::make_unique<CAppSessionAdapter>(app));
}
