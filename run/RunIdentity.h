// Who runs the model (login, machine and their domains; an automation client
// may name someone else), and the database maintenance plan the SQL Server
// results store runs once a run's results are stored.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <string>

class CQuorModelFile;

// Each answers its override on the application object when set, else the
// system's value (empty when unknown). The domains have no system source
// here: only an override gives one.
CString GetLoginUserName();
CString GetUserDomainName();
CString GetMachineName();
CString GetMachineDomainName();

// Maintenance modes of the store.
enum DbMaintenanceMode : int
{
    DBMAINT_KEEP_ONLY_UNIQUE_CASES = 3,
    DBMAINT_PURGE_EXISTING = 4,
};

// What the plan is given.
struct CDbMaintenanceRequest
{
    CString userName;      // "<domain>\<user>"
    CString machineName;   // "<machine>.<machine domain>"
    CString homeDirectory; // the model folder without its own name
    CString modelName;
    std::string caseList;
    int mode = 0;
};

// The user, machine, home folder and model of a run of the model, as the
// plan names them (the store keeps them with each run it stores).
CDbMaintenanceRequest MakeDbMaintenanceIdentity(const CQuorModelFile& model);

// The store's plan: 1 when it ran. The results store installs it; without
// one the plan is not available.
using DbMaintenancePlan = std::function<int(const CDbMaintenanceRequest&)>;
void SetDbMaintenancePlan(DbMaintenancePlan plan);

// TRUE when nothing was to be done (SolveOn off) or the plan ran; FALSE for
// Access output, for no mode (neither DatabasePurgeOn nor
// OnlyUniqueCasesInTablesOn; purge wins over unique cases), and when the
// plan is not available or failed. `made` receives the request.
BOOL RunDbMaintenancePlan(CQuorModelFile& model, const std::string& caseList, CDbMaintenanceRequest* made = nullptr);
