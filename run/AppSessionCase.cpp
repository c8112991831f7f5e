// The application session over the application object: the case in hand
// (ISessionCase).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"

int CAppSessionAdapter::CurrentCaseNumber() const
{
    return m_app.m_nCurrentCaseNumber;
}

void CAppSessionAdapter::SetCurrentCaseNumber(int caseNumber)
{
    m_app.m_nCurrentCaseNumber = caseNumber;
}

// Leaves the work to the application, which fills both references; nothing is checked or defaulted
// here.
void CAppSessionAdapter::CurrentCaseInfo(int& caseNumber, CString& description) const
{
    m_app.GetCurrentCaseInfo(caseNumber, description);
}

bool CAppSessionAdapter::RunsCases() const
{
    return m_app.m_bCases != FALSE;
}

// The field is a BOOL, so the bool is written out as TRUE or FALSE. RunsCases() compares with
// FALSE and so returns what was set here.
void CAppSessionAdapter::SetRunsCases(bool runCases)
{
    m_app.m_bCases = runCases ? TRUE : FALSE;
}

bool CAppSessionAdapter::PenaltyRerun() const
{
    return m_app.m_bPenaltyRerun;
}

void CAppSessionAdapter::SetPenaltyRerun(bool rerun)
{
    m_app.m_bPenaltyRerun = rerun;
}

CString CAppSessionAdapter::ListingBaseName() const
{
    return m_app.m_strListingBaseName;
}

void CAppSessionAdapter::SetListingBaseName(const CString& name)
{
    m_app.m_strListingBaseName = name;
}

bool CAppSessionAdapter::MipActivated() const
{
    return m_app.m_bMipActivated;
}

void CAppSessionAdapter::SetMipActivated(bool activated)
{
    m_app.m_bMipActivated = activated;
}

int CAppSessionAdapter::UnchangedMipPasses() const
{
    return m_app.m_unchangedMipPasses;
}

// Starts a new series of passes. Without this call the count of an earlier series would carry on
// into the next.
void CAppSessionAdapter::ResetUnchangedMipPasses()
{
    m_app.m_unchangedMipPasses = 0;
}

// Raises the count by one and compares it with no limit; a caller that wants to stop after a
// number of passes has to read UnchangedMipPasses().
void CAppSessionAdapter::CountUnchangedMipPass()
{
    ++m_app.m_unchangedMipPasses;
}
