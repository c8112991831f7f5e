/*
 * Keeps the analysis services in one file-local slot, filled by the setter and read by the
 * accessor.
 */
#include "appcore/AnalysisAppState.h"

#include "appcore/InstalledService.h"

namespace
{
// constinit forbids dynamic initialization, so static constructors elsewhere cannot run before it.
constinit InstalledService<IAnalysisApp> g_analysis;
} // namespace

IAnalysisApp& AnalysisApp()
{
    return g_analysis.Get("The analysis application services are used before the program installed them");
}

void SetAnalysisApp(std::unique_ptr<IAnalysisApp> app)
{
    g_analysis.Install(std::move(app));
}
