// The application session over the application object: what the solver
// library keeps between its calls (ISessionSolverState).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "appcore/IntegrationAppState.h"
#include "results/runrecords/RunRecords.h"

// Returns the holder itself by reference and not the object in it, so a change made through the
// reference is a change in the application object. The reference must not outlive that object. The
// three holder methods below work the same way.
LibraryObject<CExtendedTagProcessor>& CAppSessionAdapter::TagProcessorHolder()
{
    return m_app.m_tagProcessor;
}

LibraryObject<CLPColIndex>& CAppSessionAdapter::ColumnNameIndexHolder()
{
    return m_app.m_columnNameIndex;
}

LibraryObject<CLPRowColIndex>& CAppSessionAdapter::ElementIndexHolder()
{
    return m_app.m_elementIndex;
}

LibraryObject<CFixedMipVariableList>& CAppSessionAdapter::FixedMipVariablesHolder()
{
    return m_app.m_fixedMipVariables;
}

std::size_t CAppSessionAdapter::MatrixEntryLimit() const
{
    return m_app.m_matrixEntryLimit;
}

double CAppSessionAdapter::FirstConditionNumber() const
{
    return m_app.m_firstConditionNumber;
}

// Kept apart from the last condition number: writing one leaves the other as it was, so the caller
// decides which value counts as the first.
void CAppSessionAdapter::SetFirstConditionNumber(double kappa)
{
    m_app.m_firstConditionNumber = kappa;
}

void CAppSessionAdapter::SetLastConditionNumber(double kappa)
{
    m_app.m_lastConditionNumber = kappa;
}

void CAppSessionAdapter::SetMipObjective(double objective)
{
    m_app.m_mipObjective = objective;
}

// Any nonzero BOOL reads as true; the setter stores just TRUE or FALSE.
bool CAppSessionAdapter::StopAtIntegerSolution() const
{
    return m_app.m_bStopAtIntegerSolution != FALSE;
}

void CAppSessionAdapter::SetStopAtIntegerSolution(bool stop)
{
    m_app.m_bStopAtIntegerSolution = stop ? TRUE : FALSE;
}

bool CAppSessionAdapter::KeepThreeLetterAliases() const
{
    return m_app.m_bKeepThreeLetterAliases;
}
