// The application session over the application object: what the data
// validation asks of the program (ISessionValidation).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "run/RunMessages.h"
#include "solvers/tags/ExtendedTagRunCalls.h"

BOOL CAppSessionAdapter::PrepareExtendedTags()
{
    // The :: picks the free function, which takes the application object; the member of the same
    // name hides it here.
    return ::PrepareExtendedTags(m_app);
}

void CAppSessionAdapter::SortExtendedTagDictionaries()
{
    SortDictionaries(m_app);
}

void CAppSessionAdapter::WriteExtendedTagMatrixCopies(const CString& modelDirectory)
{
    ::WriteExtendedTagMatrixCopies(m_app, modelDirectory);
}

void CAppSessionAdapter::BuildWarningSuppressionLists()
{
    ::BuildWarningSuppressionLists(m_app);
}

// Reading does not reset the flag: once true, it stays so until SetTableLoadErrors(false) is
// called, so clear it before a new load is judged.
bool CAppSessionAdapter::TableLoadErrors() const
{
    return m_app.m_bTableLoadErrors;
}

void CAppSessionAdapter::SetTableLoadErrors(bool errors)
{
    m_app.m_bTableLoadErrors = errors;
}

void CAppSessionAdapter::SetRunKind(int kind)
{
    m_app.m_nRunKind = kind;
}
