/*
 * Runs the installers of the text blocks in a fixed order: the program-wide routine does the model
 * and case blocks, then calls the engine routine, which can also be called alone.
 */
#include "host/ProgramStrings.h"

#include "cases/CaseStrings.h"
#include "host/CombinedTableWorkbook.h"
#include "host/GeneratedTableStrings.h"
#include "host/ServerPass.h"
#include "host/ShutdownTable.h"
#include "host/TableRequestStrings.h"
#include "model/ModelStrings.h"

#include <mutex>

void InstallEngineStrings()
{
    static std::once_flag once;
    // Threads that arrive together wait until the first has installed the blocks; if an installer
    // throws, the flag stays unset and the next call tries again.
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
