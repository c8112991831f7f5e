// The application session over the application object: the run switches of the
// Run menu and the keyboard (ISessionRunSwitches).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"

bool CAppSessionAdapter::RecursionAutomatic() const
{
    return m_app.m_bRecursionAutomatic != FALSE;
}

void CAppSessionAdapter::SetRecursionAutomatic(bool automatic)
{
    m_app.m_bRecursionAutomatic = automatic ? TRUE : FALSE;
}

bool CAppSessionAdapter::InteractiveSchedule() const
{
    return m_app.m_bInteractiveSchedule;
}

void CAppSessionAdapter::SetInteractiveSchedule(bool interactive)
{
    m_app.m_bInteractiveSchedule = interactive;
}
