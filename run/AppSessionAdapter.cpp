/*
 * Wraps the one application object in three adapters and passes ownership of each to its service's
 * setter.
 */
#include "run/AppSessionAdapter.h"

#include "appcore/NonlinearAppAdapter.h"
#include "run/AnalysisAppAdapter.h"

void InstallAppSession(CQUOR32App& app)
{
    SetAppSession(std::make_unique<CAppSessionAdapter>(app));
    SetNonlinearApp(std::make_unique<CNonlinearAppAdapter>(app));
    SetAnalysisApp(std::make_unique<CAnalysisAppAdapter>(app));
}
