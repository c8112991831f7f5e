// The members of the application session that the model trees, the listing
// windows and the main window read.
#include "appcore/QUOR32App.h"
#include "run/AppSessionAdapter.h"

void CAppSessionAdapter::ReadPeriods()
{
    m_app.ReadPeriodsTable();
}

int CAppSessionAdapter::NonlinearMode() const
{
    return m_app.m_nNonlinearMode;
}

CString CAppSessionAdapter::ProfitLabel()
{
    return m_app.GetProfitLabel();
}

void CAppSessionAdapter::SetUnattended(bool unattended)
{
    m_app.m_bUnattended = unattended;
}

void CAppSessionAdapter::SetSeveralTextWindows(bool several)
{
    m_app.m_bSeveralTextWindows = several;
}

bool CAppSessionAdapter::SyncScrollTextWindows() const
{
    return m_app.m_bSyncScrollTextWindows;
}

bool CAppSessionAdapter::RecursionAutomatic() const
{
    return m_app.m_bRecursionAutomatic != FALSE;
}

bool CAppSessionAdapter::ModelFileSavingEnabled() const
{
    return m_app.m_bModelFileSavingEnabled;
}

bool CAppSessionAdapter::ModelSaveAllowed() const
{
    return m_app.m_bModelSaveAllowed;
}

CUserToolList& CAppSessionAdapter::UserTools()
{
    return m_app.m_userTools;
}
