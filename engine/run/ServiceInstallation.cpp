#include "engine/run/ServiceInstallation.h"

#include "app/core/Services.h"
#include "engine/ProgramStrings.h"
#include "model/database/ModelDatabaseService.h"
#include "results/export/ResultsServices.h"
#include "tables/WksTbl.h"

void InstallServiceImplementations()
{
    Services::Get().ResetToHeadless();
    InstallProgramStrings();
    InstallWorksheetTableReaders();
    InstallModelDatabaseService();
    InstallResultsServices();
}
