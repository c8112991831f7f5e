/*
 * Keeps the case working state in step with the application. A request for the state makes it if
 * needed and then refreshes its model context: the model pointer and analysis mode are copied
 * every time, while the local models and periods are compared first and rebuilt on a difference.
 * The lookups then answer from that context, with an empty, null, zero or false result when there
 * is no match or no model.
 */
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

// The comparison function is set before a condition can be added, since the list's order rests on
// it.
CCaseState::CCaseState()
{
    m_aScenarioLogic.m_pfnCompare = &CompareScenarioLogic;
}

// Defined here because the header only forward-declares CScenarioExecutionLogic, whose objects the
// scenario list holds.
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
    // A missing setting, the value 0 and a text that does not start with a number all give 0, so
    // the caller cannot tell them apart.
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

namespace
{

// Whether the state's copies of the local models and periods are the app's
// already: the case state is asked for at every table the engine reads
// (thousands of times in a periodic run), and the lists are made again, each
// name freed and made anew, only when they differ.
bool SameLocalModels(const CLocalModelLists* lists, const CCaseState& state)
{
    // Without lists in the application the copies match only if they are empty too; otherwise old
    // entries would survive a closed model.
    if (lists == nullptr)
        return state.m_arrLocalModelFiles.empty() && state.m_arrLocalModels.empty();
    if (state.m_arrLocalModelFiles.size() != static_cast<std::size_t>(lists->m_localModelFiles.GetSize()))
        return false;
    // Files are compared by pointer and position, null entries included, just as the refresh
    // copies them.
    for (std::size_t i = 0; i < state.m_arrLocalModelFiles.size(); ++i)
        if (state.m_arrLocalModelFiles[i] != lists->m_localModelFiles[static_cast<int>(i)])
            return false;
    // k counts the non-null entries, which are the ones the refresh copies. For an application
    // list of A, null, B the state holds A, B and k ends at 2. If the two skipped differently, the
    // lists would be rebuilt on every call.
    std::size_t k = 0;
    for (int i = 0; i < lists->m_localModelList.GetSize(); ++i)
        if (const CLocalModel* p = lists->m_localModelList[i])
        {
            if (k >= state.m_arrLocalModels.size() || state.m_arrLocalModels[k].m_strTag != p->CodeString ||
                state.m_arrLocalModels[k].m_strName != p->TextString)
                return false;
            ++k;
        }
    // Catches a state that holds more entries than the application now has.
    return k == state.m_arrLocalModels.size();
}

bool SamePeriods(const CQuorPeriodList* periods, const CCaseState& state)
{
    // Same counting as for the local models; with no period list k stays 0, which matches an empty
    // copy only.
    INT_PTR k = 0;
    if (periods != nullptr)
        for (int i = 0; i < periods->m_periods.GetSize(); ++i)
            if (const CQuorPeriod* p = periods->m_periods[i])
            {
                if (k >= state.m_arrPeriods.GetSize() || state.m_arrPeriods[k] != p->name)
                    return false;
                ++k;
            }
    return k == state.m_arrPeriods.GetSize();
}

} // namespace

void RefreshCaseContext(CQUOR32App& app, CCaseState& state)
{
    // A borrowed pointer, valid as long as the application keeps this model, hence taken again on
    // every refresh.
    state.m_pModel = app.m_model.get();
    state.m_nAnalysisMode = app.m_nAnalysisMode;
    if (!SameLocalModels(app.m_localModels.get(), state))
    {
        state.m_arrLocalModelFiles.clear();
        state.m_arrLocalModels.clear();
        if (app.m_localModels)
        {
            const CLocalModelLists& lists = *app.m_localModels;
            for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
                state.m_arrLocalModelFiles.push_back(lists.m_localModelFiles[i]);
            for (int i = 0; i < lists.m_localModelList.GetSize(); ++i)
                if (const CLocalModel* p = lists.m_localModelList[i])
                    state.m_arrLocalModels.push_back({p->CodeString, p->TextString});
        }
    }
    if (!SamePeriods(app.m_periods.get(), state))
    {
        state.m_arrPeriods.RemoveAll();
        if (app.m_periods)
            for (int i = 0; i < app.m_periods->m_periods.GetSize(); ++i)
                if (const CQuorPeriod* p = app.m_periods->m_periods[i])
                    state.m_arrPeriods.Add(p->name);
    }
}
