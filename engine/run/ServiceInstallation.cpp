#include "engine/run/ServiceInstallation.h"

#include "app/core/Services.h"
#include "engine/ProgramStrings.h"
#include "model/database/ModelDatabaseService.h"
#include "results/collector/SolutionCollector.h"
#include "results/export/ResultsServices.h"
#include "results/sqlstore/SqlStoreService.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "tables/WksTbl.h"

#include <memory>

void InstallServiceImplementations()
{
    Services::Get().ResetToHeadless();
    InstallProgramStrings();
    InstallWorksheetTableReaders();
    InstallModelDatabaseService();
    Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    InstallResultsServices();
    collector::InstallSolutionCollector();
    InstallSqlServerStore();
}
