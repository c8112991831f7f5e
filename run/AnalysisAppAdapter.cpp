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

bool CAnalysisAppAdapter::ShowsDialogs() const
{
    return !m_app.m_bAutomated && m_app.m_bShowRunDialogs;
}

void CAnalysisAppAdapter::GenerateLocalModelsNextRun()
{
    m_app.m_bGenerateLocalModels = true;
}

CString CAnalysisAppAdapter::PeriodNameList()
{
    return m_app.GetPeriodNameList();
}

BOOL CAnalysisAppAdapter::CloseOutputFiles()
{
    return ::CloseOutputFiles(m_app);
}
