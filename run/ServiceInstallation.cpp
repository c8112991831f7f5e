/*
 * Connects the shared services to their implementations at start-up and adapts the database
 * maintenance request to the SQL Server store's plan. The plan and the identity source are only
 * registered here; they run later and look up the open model at that moment, so neither needs a
 * model at start-up. Both answer with failure when no model is open.
 */
#include "run/ServiceInstallation.h"

#include "appcore/ModelExecution.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "run/RunCommands.h"
#include "run/RunIdentity.h"
#include "model/QuorModelFile.h"
#include "host/ProgramStrings.h"
#include "run/LegacyEngineTables.h"
#include "modeldb/ModelDatabaseService.h"
#include "reports/generator/RunReportGenerator.h"
#include "results/collector/SolutionCollector.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/LegacyTables.h"
#include "results/sqlstore/SqlStoreService.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "tables/WksTbl.h"

#include <algorithm>
#include <memory>

namespace
{

// The maintenance plan of the SQL Server results store, run on the open
// model's output connection; a plan that fails is said on the run log.
int RunStoreMaintenancePlan(const CDbMaintenanceRequest& r)
{
    // Without an open model there is no output connection; this failure returns 0 without a run
    // log message.
    const CQuorModelFile* model = AppSession().Model();
    if (!model)
        return 0;
    MaintenancePlanRequest request;
    request.userName = r.userName;
    request.machineName = r.machineName;
    request.homeDirectory = r.homeDirectory;
    request.modelName = r.modelName;
    request.mode = r.mode;
    // The case list as the plan takes it: "%d, " per case.
    std::size_t at = 0;
    while (at < r.caseList.size())
    {
        // The last number has no comma after it, so the missing position is clamped to the end of
        // the list and the next `at` ends the loop. "1, 5,,7" becomes "1, 5, 7, ": blanks are
        // trimmed and empty items dropped.
        const std::size_t comma = std::min(r.caseList.find(',', at), r.caseList.size());
        CString number(r.caseList.substr(at, comma - at));
        number.Trim();
        if (!number.IsEmpty())
            request.cases += number + ", ";
        at = comma + 1;
    }
    CString why;
    const int result =
        RunSqlServerMaintenancePlan(model->m_settings.m_DatabaseOutputConnection.GetValue(), request, why);
    // 0 is the plan's failure answer, and `why` then holds the reason.
    if (result == 0)
        WriteRunMessage(why, RUNMSG_WARNING);
    return result;
}

} // namespace

void InstallServiceImplementations()
{
    // Must stay first: resetting after any of the lines below would discard the services they had
    // set.
    Services::Get().ResetToHeadless();
    InstallProgramStrings();
    InstallWorksheetTableReaders();
    InstallModelDatabaseService();
    Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    InstallResultsServices();
    InstallRunRecords();
    InstallLegacyTablesWriter(&CallEngineTablesEntry);
    collector::InstallSolutionCollector();
    InstallSqlServerStore();
    SetDbMaintenancePlan(&RunStoreMaintenancePlan);
    // The server store keeps with each run who stored it, as the plan names them.
    SetServerRunIdentitySource(
        [](MaintenancePlanRequest& who)
        {
            // On false `who` is left untouched. Otherwise only the identity fields are filled, not
            // the mode or the cases.
            const CQuorModelFile* model = AppSession().Model();
            if (!model)
                return false;
            const CDbMaintenanceRequest r = MakeDbMaintenanceIdentity(*model);
            who.userName = r.userName;
            who.machineName = r.machineName;
            who.homeDirectory = r.homeDirectory;
            who.modelName = r.modelName;
            return true;
        });
    InstallRunReportGenerator();
    SetMatrixGenerationOnlyRoutine(&RunMatrixGenerationOnly);
}
