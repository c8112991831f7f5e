#include "run/AnalysisAppAdapter.h"

#include "appcore/QUOR32App.h"
#include "cases/CaseState.h"
#include "model/AppRunServices.h"
#include "model/ModelOpenLists.h"
#include "results/runrecords/RunRecords.h"

namespace
{

std::unique_ptr<IAnalysisApp>& Installed()
{
    static std::unique_ptr<IAnalysisApp> installed = std::make_unique<CAnalysisAppAdapter>(QuorApp());
    return installed;
}

} // namespace

IAnalysisApp& AnalysisApp()
{
    return *Installed();
}

void SetAnalysisApp(std::unique_ptr<IAnalysisApp> app)
{
    Installed() = app ? std::move(app) : std::make_unique<CAnalysisAppAdapter>(QuorApp());
}

CQuorModelFile* CAnalysisAppAdapter::Model() const
{
    return m_app.m_model.get();
}

const CLocalModelLists* CAnalysisAppAdapter::LocalModels() const
{
    return m_app.m_localModels.get();
}

int CAnalysisAppAdapter::AnalysisMode() const
{
    return m_app.m_nAnalysisMode;
}

void CAnalysisAppAdapter::SetAnalysisMode(int mode)
{
    m_app.m_nAnalysisMode = mode;
}

bool CAnalysisAppAdapter::Automated() const
{
    return m_app.m_bAutomated;
}

bool CAnalysisAppAdapter::ShowsDialogs() const
{
    return !m_app.m_bAutomated && m_app.m_bShowRunDialogs;
}

bool CAnalysisAppAdapter::StopRequested() const
{
    return m_app.m_bStopRequested;
}

void CAnalysisAppAdapter::SetIdle(bool idle)
{
    m_app.SetIdle(idle ? TRUE : FALSE);
}

CString CAnalysisAppAdapter::RunStatus() const
{
    return m_app.m_strRunStatus;
}

void CAnalysisAppAdapter::GenerateLocalModelsNextRun()
{
    m_app.m_bGenerateLocalModels = true;
}

std::map<CString, double>& CAnalysisAppAdapter::Minima(AnalysisBoundKind kind)
{
    switch (kind)
    {
    case AnalysisBoundKind::Product: return m_app.m_ProductMinMap;
    case AnalysisBoundKind::Capacity: return m_app.m_CapacityMinMap;
    case AnalysisBoundKind::Column: return m_app.m_ColumnMinMap;
    default: return m_app.m_FeedstockMinMap;
    }
}

std::map<CString, double>& CAnalysisAppAdapter::Maxima(AnalysisBoundKind kind)
{
    switch (kind)
    {
    case AnalysisBoundKind::Product: return m_app.m_ProductMaxMap;
    case AnalysisBoundKind::Capacity: return m_app.m_CapacityMaxMap;
    case AnalysisBoundKind::Column: return m_app.m_ColumnMaxMap;
    default: return m_app.m_FeedstockMaxMap;
    }
}

void CAnalysisAppAdapter::ClearBounds()
{
    m_app.ClearAnalysisMaps();
}

CCaseState& CAnalysisAppAdapter::CaseState()
{
    return GetCaseState(m_app);
}

void CAnalysisAppAdapter::RefreshCaseContext(CCaseState& state)
{
    ::RefreshCaseContext(m_app, state);
}

const CQuorPeriodList& CAnalysisAppAdapter::Periods()
{
    return GetPeriodList(m_app);
}

CString CAnalysisAppAdapter::PeriodNameList()
{
    return m_app.GetPeriodNameList();
}

CString CAnalysisAppAdapter::ResultsDatabasePath(const CString& modelName)
{
    return GetResultsDatabasePath(m_app, modelName);
}

CQuorModelFile* CAnalysisAppAdapter::FindModelFile(const CString& name)
{
    return ::FindModelFile(m_app, name);
}

BOOL CAnalysisAppAdapter::CloseOutputFiles()
{
    return ::CloseOutputFiles(m_app);
}
