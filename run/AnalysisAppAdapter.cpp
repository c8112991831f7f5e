/*
 * Answers the analyses from an application object held by reference, which must outlive the
 * adapter; an automated session shows no dialogs.
 */
#include "run/AnalysisAppAdapter.h"

#include "appcore/QUOR32App.h"
#include "cases/CaseState.h"
#include "model/AppRunServices.h"
#include "model/ModelOpenLists.h"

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
