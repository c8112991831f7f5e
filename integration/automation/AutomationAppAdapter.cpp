/*
 * Sets up and clears the application fields that redirect progress, messages, stop requests and
 * user identity while a client drives a run. BeginClientRun and EndClientRun form a pair: the
 * second empties what the first filled, so no override carries over into later work.
 */
#include "integration/automation/AutomationAppAdapter.h"

#include "appcore/QUOR32App.h"

void CAutomationAppAdapter::BeginClientRun(const CString& progress, const CString& messages, const CString& stop,
                                           const CString& user, const CString& computer)
{
    m_app.m_strCaseStatusFileFormat = progress;
    m_app.m_strMessageFeedFile = messages;
    m_app.m_strStopRequestFile = stop;
    m_app.m_strMachineNameOverride = computer;
    m_app.m_nMessageFeedCount = 0;
    const int slash = user.Find('\\');
    // "PLANT\anna" splits at index 5 into domain "PLANT" and user "anna"; a name without a
    // backslash is taken whole as the user.
    if (slash >= 0)
    {
        m_app.m_strUserDomainOverride = user.Left(slash);
        m_app.m_strUserNameOverride = user.Mid(slash + 1);
    }
    else
        m_app.m_strUserNameOverride = user;
}

void CAutomationAppAdapter::EndClientRun()
{
    // Case results and the model to open are dropped here too, though BeginClientRun does not set
    // them.
    m_app.m_CaseResults.DeleteAll();
    m_app.m_strModelToOpen.Empty();
    m_app.m_strCaseStatusFileFormat.Empty();
    m_app.m_strMessageFeedFile.Empty();
    m_app.m_strStopRequestFile.Empty();
    m_app.m_strUserNameOverride.Empty();
    m_app.m_strMachineNameOverride.Empty();
    m_app.m_strUserDomainOverride.Empty();
    m_app.m_nMessageFeedCount = 0;
}

void InstallAutomationAppState(CQUOR32App& app)
{
    SetAutomationState(std::make_unique<CAutomationAppAdapter>(app));
}
