/*
 * Puts the program's working services in place of the headless defaults, through one call that a
 * program makes before it uses them.
 */
#include "engine/run/ServiceInstallation.h"

#include "app/core/Services.h"
#include "engine/ProgramStrings.h"
#include "engine/run/LegacyEngineTables.h"
#include "model/database/ModelDatabaseService.h"
#include "results/collector/SolutionCollector.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/LegacyTables.h"
#include "results/sqlstore/SqlStoreService.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "tables/WksTbl.h"

#include <memory>

void InstallServiceImplementations()
{
    // The reset has to come first: run after the installs, it would put the headless services back
    // over those just set, such as the tag lookup.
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
}
