/*
 * Installs the model library's three string blocks under a once flag: concurrent first calls wait
 * for one installation, and later calls do nothing.
 */
#include "model/ModelStrings.h"

#include "model/OpenModelSupport.h"
#include "model/nonlinear/SectionValues.h"
#include "model/settings/ModelSettings.h"

#include <mutex>

void InstallModelStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       InstallModelOpeningStrings();
                       InstallNonlinearSectionStrings();
                       InstallModelSettingsReportStrings();
                   });
}
