// The members of the application session that the model trees, the listing
// windows and the main window read.
#include "appcore/QUOR32App.h"
#include "run/AppSessionAdapter.h"

int CAppSessionAdapter::NonlinearMode() const
{
    return m_app.m_nNonlinearMode;
}

CString CAppSessionAdapter::ProfitLabel()
{
    return m_app.GetProfitLabel();
}

void CAppSessionAdapter::SetSeveralTextWindows(bool several)
{
    m_app.m_bSeveralTextWindows = several;
}

bool CAppSessionAdapter::ModelSaveAllowed() const
{
    return m_app.m_bModelSaveAllowed;
}

