#include "appcore/IntegrationAppState.h"

#include "appcore/InstalledService.h"

namespace
{
constinit InstalledService<IIntegrationAppState> g_state;
constinit InstalledService<IAutomationState> g_automation;
} // namespace

IIntegrationModels& IntegrationModels()
{
    return g_state.Get("The integration's open-model service is used before the program installed it");
}

IIntegrationSession& IntegrationSession()
{
    return g_state.Get("The integration's session service is used before the program installed it");
}

IAutomationState& AutomationState()
{
    return g_automation.Get("The automation state service is used before the program installed it");
}

void SetIntegrationAppState(std::unique_ptr<IIntegrationAppState> state)
{
    g_state.Install(std::move(state));
}

void SetAutomationState(std::unique_ptr<IAutomationState> state)
{
    g_automation.Install(std::move(state));
}
