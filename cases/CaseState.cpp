#include "cases/CaseState.h"

#include "app/core/QUOR32App.h"
#include "cases/ScenarioExecutionLogic.h"
#include "model/QuorModelFile.h"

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
    return m_pModel && m_pModel->IsGlobalModel();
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
    {
        app.m_caseState = std::unique_ptr<CCaseState, void (*)(CCaseState*)>(new CCaseState,
                                                                             [](CCaseState* p) { delete p; });
        if (app.m_model)
            app.m_caseState->m_pModel = app.m_model.get();
    }
    return *app.m_caseState;
}
