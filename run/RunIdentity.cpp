/*
 * Answers who runs a model and on which machine, and passes that identity with a case list to the
 * installed database maintenance plan. Names come from the session's overrides first and from the
 * system second. The plan is one function shared by the whole process, and it must be installed
 * before RunDbMaintenancePlan can call it.
 */
#include "run/RunIdentity.h"

#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "appcore/StatusDisplay.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Environment.h"

namespace
{
DbMaintenancePlan g_plan;

// A null system function means there is no second source, so the answer is then empty unless an
// override is set.
CString OrOverride(const CString& overrideText, BOOL (*system)(CString&))
{
    if (!overrideText.IsEmpty())
        return overrideText;
    CString value;
    // Emptied after a failed call so that nothing the call left in the text passes for a name.
    if (system == nullptr || !system(value))
        value.Empty();
    return value;
}
} // namespace

CString GetLoginUserName()
{
    return OrOverride(AppSession().UserNameOverride(), &GetUserName);
}

CString GetUserDomainName()
{
    return OrOverride(AppSession().UserDomainOverride(), nullptr);
}

CString GetMachineName()
{
    return OrOverride(AppSession().MachineNameOverride(), &GetComputerName);
}

CString GetMachineDomainName()
{
    return OrOverride(AppSession().MachineDomainOverride(), nullptr);
}

void SetDbMaintenancePlan(DbMaintenancePlan plan)
{
    g_plan = std::move(plan);
}

CDbMaintenanceRequest MakeDbMaintenanceIdentity(const CQuorModelFile& model)
{
    CDbMaintenanceRequest request;
    // The names as the system gives them; a domain, where there is one, in
    // its usual place (DOMAIN\user, host.domain).
    const CString userDomain = GetUserDomainName(), machineDomain = GetMachineDomainName();
    // Domain PLANT and user anna give PLANT\anna; without a domain there is no backslash. The cut
    // to 255 applies to the name alone, so the joined text can be longer.
    request.userName = (userDomain.IsEmpty() ? CString() : userDomain + "\\") + GetLoginUserName().Left(255);
    request.machineName = GetMachineName().Left(255) + (machineDomain.IsEmpty() ? CString() : "." + machineDomain);
    const CString folder = model.GetModelDirectory();
    const CString name = model.m_strModelName;
    request.modelName = name;
    // Drops the model name and the separator before it: /models/demo (12 characters) with the name
    // demo (4) keeps 12 - 4 - 1 = 7, which is /models. Only lengths are compared, so the folder is
    // taken to end in the model name.
    request.homeDirectory =
        folder.GetLength() > name.GetLength() ? folder.Left(folder.GetLength() - name.GetLength() - 1) : CString();
    return request;
}

BOOL RunDbMaintenancePlan(CQuorModelFile& model, const std::string& caseList, CDbMaintenanceRequest* made)
{
    CModelSettingValues& s = model.m_settings;
    if (s.m_SolveOn.GetValue() == 0)
        return TRUE;
    if (!s.IsSqlServerOutput())
        return FALSE;
    CDbMaintenanceRequest request = MakeDbMaintenanceIdentity(model);
    request.caseList = caseList;
    if (s.m_DatabasePurgeOn.GetValue() != 0)
    {
        Services::Get().status().SetStatusText("Database Maintenance: Purge Existing");
        request.mode = DBMAINT_PURGE_EXISTING;
    }
    else if (s.m_OnlyUniqueCasesInTablesOn.GetValue() != 0)
    {
        Services::Get().status().SetStatusText("Database Maintenance: Keep Only Unique Cases");
        request.mode = DBMAINT_KEEP_ONLY_UNIQUE_CASES;
    }
    // Filled before the mode and the plan are checked, so a caller can see the request even when
    // those checks answer FALSE; the two returns further up leave it untouched.
    if (made != nullptr)
        *made = request;
    if (request.mode == 0)
        return FALSE;
    if (!g_plan)
    {
        ReportNotAvailable("The SQL Server results store", "the database maintenance plan was not run");
        return FALSE;
    }
    return g_plan(request) == 1 ? TRUE : FALSE;
}
