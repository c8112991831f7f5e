#include "appcore/AppSession.h"

#include <stdexcept>

namespace
{
std::unique_ptr<IAppSession>& Installed()
{
    static std::unique_ptr<IAppSession> session;
    return session;
}
} // namespace

IAppSession& AppSession()
{
    if (!Installed())
        throw std::logic_error("The application session is used before the program installed it");
    return *Installed();
}

void SetAppSession(std::unique_ptr<IAppSession> session)
{
    Installed() = std::move(session);
}
