// The application session over the application object: who drives the
// program and what it may show (ISessionSwitches).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"

// StartApplication sets this from the embedded and automation switches of the command line, and
// sets it to true for a register command as well. ReopenLastModel reads it and opens nothing when
// it is true.
bool CAppSessionAdapter::Automated() const
{
    return m_app.m_bAutomated;
}

void CAppSessionAdapter::SetAutomated(bool automated)
{
    m_app.m_bAutomated = automated;
}

bool CAppSessionAdapter::UserInterfaceSuppressed() const
{
    return m_app.m_bSuppressUserInterface != 0;
}

void CAppSessionAdapter::SetUserInterfaceSuppressed(bool suppressed)
{
    m_app.m_bSuppressUserInterface = suppressed ? 1 : 0;
}

bool CAppSessionAdapter::RunDialogsShown() const
{
    return m_app.m_bShowRunDialogs;
}

void CAppSessionAdapter::SetRunDialogsShown(bool shown)
{
    m_app.m_bShowRunDialogs = shown;
}

bool CAppSessionAdapter::Unattended() const
{
    return m_app.m_bUnattended;
}

void CAppSessionAdapter::SetUnattended(bool unattended)
{
    m_app.m_bUnattended = unattended;
}

// The BYTE is passed on as stored and not narrowed to a bool, so test it for nonzero; it may hold
// more than 0 and 1.
BYTE CAppSessionAdapter::ExecutionDialogShown() const
{
    return m_app.m_bShowExecutionDialog;
}
