/*
 * Passes stop requests, run switches and desktop settings straight through to the application
 * object. Nothing is cached, so a value set by one member shows in the next read and in the
 * application itself. Where the application answers with a BOOL, the members turn it into a bool
 * on the way out, and a bool becomes TRUE or FALSE on the way in.
 */
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"

void CAppSessionAdapter::RequestStop()
{
    m_app.RequestStop();
}

BYTE CAppSessionAdapter::ExecutionDialogShown() const
{
    return m_app.m_bShowExecutionDialog;
}

bool CAppSessionAdapter::ModelCloseRequested() const
{
    return m_app.m_bCloseModelRequested;
}

// Comparing with FALSE makes any nonzero BOOL count as true, so a stored 2 still reads as true.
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

bool CAppSessionAdapter::StopMipAtFeasible() const
{
    return m_app.m_bStopMipAtFeasible;
}

void CAppSessionAdapter::SetStopMipAtFeasible(bool stop)
{
    m_app.m_bStopMipAtFeasible = stop;
}

CUserToolList& CAppSessionAdapter::UserTools()
{
    return m_app.m_userTools;
}

CString CAppSessionAdapter::OpenFileFilter() const
{
    return m_app.m_strOpenFileFilter;
}

void CAppSessionAdapter::SetOpenFileFilter(const CString& filter)
{
    m_app.m_strOpenFileFilter = filter;
}

bool CAppSessionAdapter::SeveralTextWindows() const
{
    return m_app.m_bSeveralTextWindows;
}

bool CAppSessionAdapter::SyncScrollTextWindows() const
{
    return m_app.m_bSyncScrollTextWindows;
}

void CAppSessionAdapter::SetSyncScrollTextWindows(bool sync)
{
    m_app.m_bSyncScrollTextWindows = sync;
}

bool CAppSessionAdapter::CanOpenDataAssistant() const
{
    return m_app.CanOpenDataAssistant() != FALSE;
}
