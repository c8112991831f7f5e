#include "appcore/IntegrationAppState.h"

#include <stdexcept>

namespace
{
std::unique_ptr<IIntegrationAppState>& InstalledState()
{
    static std::unique_ptr<IIntegrationAppState> state;
    return state;
}

std::unique_ptr<IAutomationState>& InstalledAutomation()
{
    static std::unique_ptr<IAutomationState> state;
    return state;
}

template <class T>
T& Require(const std::unique_ptr<T>& installed, const char* service)
{
    if (!installed)
        throw std::logic_error(std::string(service) + " is used before the program installed it");
    return *installed;
}
} // namespace

IIntegrationModels& IntegrationModels()
{
    return Require(InstalledState(), "The integration's open-model service");
}

IIntegrationSession& IntegrationSession()
{
    return Require(InstalledState(), "The integration's session service");
}

IAutomationState& AutomationState()
{
    return Require(InstalledAutomation(), "The automation state service");
}

void SetIntegrationAppState(std::unique_ptr<IIntegrationAppState> state)
{
    InstalledState() = std::move(state);
}

void SetAutomationState(std::unique_ptr<IAutomationState> state)
{
    InstalledAutomation() = std::move(state);
}
