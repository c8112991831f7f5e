#include "engine/ProgramStrings.h"

#include "cases/CaseStrings.h"
#include "engine/CombinedTableWorkbook.h"
#include "engine/GeneratedTableStrings.h"
#include "engine/ServerPass.h"
#include "engine/ShutdownTable.h"
#include "engine/TableRequestStrings.h"
#include "model/ModelStrings.h"

#include <mutex>

void InstallEngineStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       InstallTableRequestStrings();
                       InstallGeneratedTableStrings();
                       InstallBlendTableStrings();
                       InstallShutdownStrings();
                       InstallServerPassStrings();
                   });
}

void InstallProgramStrings()
{
    InstallModelStrings();
    InstallCaseStrings();
    InstallEngineStrings();
}
