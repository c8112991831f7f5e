/*
 * Keeps the application session in one file-local slot shared by its accessor and setter.
 */
#include "appcore/AppSession.h"

#include "appcore/InstalledService.h"

namespace
{
// Constant initialization leaves no start-up order to depend on.
constinit InstalledService<IAppSession> g_session;
} // namespace

IAppSession& AppSession()
{
    return g_session.Get("The application session is used before the program installed it");
}

void SetAppSession(std::unique_ptr<IAppSession> session)
{
    g_session.Install(std::move(session));
}
