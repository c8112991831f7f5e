#include "appcore/NonlinearAppState.h"

#include "appcore/NonlinearAppAdapter.h"
#include "appcore/QUOR32App.h"

namespace
{
std::unique_ptr<INonlinearAppState>& Installed()
{
    static std::unique_ptr<INonlinearAppState> state = std::make_unique<CNonlinearAppAdapter>(QuorApp());
    return state;
}
} // namespace

INonlinearAppState& NonlinearApp()
{
    return *Installed();
}

void SetNonlinearApp(std::unique_ptr<INonlinearAppState> state)
{
    Installed() = state ? std::move(state) : std::make_unique<CNonlinearAppAdapter>(QuorApp());
}
