// The application session over the application object: the program's
// identity (ISessionProgram).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"

// After the start-up this is the version text of the request, which StartApplication stores
// through SetVersion.
CString CAppSessionAdapter::Version() const
{
    return m_app.m_strVersion;
}

void CAppSessionAdapter::SetVersion(const CString& version)
{
    m_app.m_strVersion = version;
}

// Read from a member of its own, so SetVersion does not change this text.
CString CAppSessionAdapter::ProgramVersionText() const
{
    return m_app.m_programVersionText;
}

CString CAppSessionAdapter::OptimizerVersionText() const
{
    return m_app.m_optimizerVersionText;
}

void CAppSessionAdapter::SetOptimizerVersionText(const CString& text)
{
    m_app.m_optimizerVersionText = text;
}

// Returns the stored text only; LastRunId looks its answer up through ReadLastRunId instead.
CString CAppSessionAdapter::RunIdText() const
{
    return m_app.m_runIdText;
}

void CAppSessionAdapter::SetRunIdText(const CString& text)
{
    m_app.m_runIdText = text;
}

CString CAppSessionAdapter::LegalNotice() const
{
    return m_app.m_strLegalNotice;
}
