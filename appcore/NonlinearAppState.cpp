#include "appcore/NonlinearAppState.h"

#include <stdexcept>

namespace
{
std::unique_ptr<INonlinearAppState>& Installed()
{
    static std::unique_ptr<INonlinearAppState> state;
    return state;
}
} // namespace

INonlinearAppState& NonlinearApp()
{
    if (!Installed())
        throw std::logic_error("The nonlinear application services are used before the program installed them");
    return *Installed();
}

void SetNonlinearApp(std::unique_ptr<INonlinearAppState> state)
{
    Installed() = std::move(state);
}
