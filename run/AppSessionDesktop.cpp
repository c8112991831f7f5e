// The application session over the application object: what the desktop keeps
// for its commands (ISessionDesktop).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"

// The list itself and not a copy, so tools added or removed through the reference change what the
// application holds.
CUserToolList& CAppSessionAdapter::UserTools()
{
    return m_app.m_userTools;
}

// Returned by value: changing the returned string leaves the stored filter alone until
// SetOpenFileFilter() is called.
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

// Asks the application at each call instead of keeping the answer, so ask right before opening.
bool CAppSessionAdapter::CanOpenDataAssistant() const
{
    return m_app.CanOpenDataAssistant() != FALSE;
}

void CAppSessionAdapter::SetSeveralTextWindows(bool several)
{
    m_app.m_bSeveralTextWindows = several;
}
