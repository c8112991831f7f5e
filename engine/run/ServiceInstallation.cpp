#include "engine/run/ServiceInstallation.h"

#include "app/core/Services.h"
#include "engine/ProgramStrings.h"
#include "results/export/ResultsServices.h"
#include "tables/WksTbl.h"

void InstallServiceImplementations()
{
    Services::Get().ResetToHeadless();
    InstallProgramStrings();
    InstallWorksheetTableReaders();
    InstallResultsServices();
}
