// The application session over the application object: what the start-up
// reads into the session (ISessionStartup).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "model/AppRunServices.h"

void CAppSessionAdapter::SetCommandLine(const CString& commandLine)
{
    m_app.m_lpCmdLine = commandLine;
}

void CAppSessionAdapter::SetListReport(bool on)
{
    m_app.m_bListReport = on;
}

void CAppSessionAdapter::SetGenEps(int genEps)
{
    m_app.m_nGenEps = genEps;
}

void CAppSessionAdapter::SetHardwareThreads(int threads)
{
    m_app.m_nHardwareThreads = threads;
}

bool CAppSessionAdapter::ListReport() const
{
    return m_app.m_bListReport;
}

int CAppSessionAdapter::HardwareThreads() const
{
    return m_app.m_nHardwareThreads;
}
