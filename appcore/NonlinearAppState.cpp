/*
 * Holds the one installed state for the process; constinit has the holder ready before any dynamic
 * initialiser could use it.
 */
#include "appcore/NonlinearAppState.h"

#include "appcore/InstalledService.h"

namespace
{
constinit InstalledService<INonlinearAppState> g_nonlinear;
} // namespace

INonlinearAppState& NonlinearApp()
{
    return g_nonlinear.Get("The nonlinear application services are used before the program installed them");
}

void SetNonlinearApp(std::unique_ptr<INonlinearAppState> state)
{
    g_nonlinear.Install(std::move(state));
}
