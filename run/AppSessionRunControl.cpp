// The application session over the application object: the user's stop
// request, the run's status, the idle state and the engine's stop code
// (ISessionRunControl).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"

bool CAppSessionAdapter::StopRequested() const
{
    return m_app.m_bStopRequested;
}

void CAppSessionAdapter::SetStopRequested(bool stop)
{
    m_app.m_bStopRequested = stop;
}

CString CAppSessionAdapter::RunStatus() const
{
    return m_app.m_strRunStatus;
}

void CAppSessionAdapter::SetRunStatus(const CString& status)
{
    m_app.m_strRunStatus = status;
}

bool CAppSessionAdapter::Idle() const
{
    return m_app.m_bIdle != FALSE;
}

void CAppSessionAdapter::SetIdle(bool idle)
{
    m_app.SetIdle(idle ? TRUE : FALSE);
}

bool CAppSessionAdapter::RunFailed() const
{
    return m_app.m_bRunFailed;
}

void CAppSessionAdapter::SetRunFailed(bool failed)
{
    m_app.m_bRunFailed = failed;
}

int CAppSessionAdapter::EngineStopCode() const
{
    return m_app.m_nEngineStopCode;
}

void CAppSessionAdapter::SetEngineStopCode(int code)
{
    m_app.m_nEngineStopCode = code;
}

void CAppSessionAdapter::RequestStop()
{
    m_app.RequestStop();
}
