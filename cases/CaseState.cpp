#include "cases/CaseState.h"

#include "appcore/AppSession.h"
#include "appcore/LibraryObject.h"
#include "appcore/QUOR32App.h"
#include "cases/ScenarioExecutionLogic.h"
#include "model/LocalModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"

#include <cstdlib>

CCaseState::CCaseState()
{
    m_aScenarioLogic.m_pfnCompare = &CompareScenarioLogic;
}

CCaseState::~CCaseState()
{
    m_pCurrentCase = nullptr;
}

CString CCaseState::GetModelName() const
{
    return m_pModel ? m_pModel->m_strModelName : CString();
}

BOOL CCaseState::IsGlobalModel() const
{
    return m_pModel && m_pModel->IsGlobal();
}

CQuorModelFile* CCaseState::FindModelByName(const CString& strName) const
{
    if (m_pModel && m_pModel->m_strModelName.CompareNoCase(strName) == 0)
        return m_pModel;
    for (CQuorModelFile* p : m_arrLocalModelFiles)
        if (p && p->m_strModelName.CompareNoCase(strName) == 0)
            return p;
    return nullptr;
}

int CCaseState::GetIntSetting(const char* pszName) const
{
    if (!m_pModel)
        return 0;
    const CSettingItem* pItem = m_pModel->m_settings.m_list.FindByName(pszName);
    return pItem ? std::atoi(pItem->GetValueText()) : 0;
}

BOOL CCaseState::IsModelInDatabase() const
{
    return m_pModel && m_pModel->m_dbConnection.IsModelDatabase();
}

CCaseState& GetCaseState(CQUOR32App& app)
{
    if (!app.m_caseState)
        app.m_caseState = MakeLibraryObject<CCaseState>();
    RefreshCaseContext(app, *app.m_caseState);
    return *app.m_caseState;
}

CCaseState& GetCaseState()
{
    return AppSession().Cases();
}

void RefreshCaseContext(CQUOR32App& app, CCaseState& state)
{
    state.m_pModel = app.m_model.get();
    state.m_nAnalysisMode = app.m_nAnalysisMode;
    state.m_arrLocalModelFiles.clear();
    state.m_arrLocalModels.clear();
    state.m_arrPeriods.RemoveAll();
    if (app.m_localModels)
    {
        const CLocalModelLists& lists = *app.m_localModels;
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            state.m_arrLocalModelFiles.push_back(lists.m_localModelFiles[i]);
        for (int i = 0; i < lists.m_localModelList.GetSize(); ++i)
            if (const CLocalModel* p = lists.m_localModelList[i])
                state.m_arrLocalModels.push_back({p->CodeString, p->TextString});
    }
    if (app.m_periods)
        for (int i = 0; i < app.m_periods->m_periods.GetSize(); ++i)
            if (const CQuorPeriod* p = app.m_periods->m_periods[i])
                state.m_arrPeriods.Add(p->name);
}
