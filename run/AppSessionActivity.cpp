// The application session over the application object: what the program is
// busy with (ISessionActivity).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"
#include "model/AppRunServices.h"

// The flag is kept in the application object, so code that reads the application directly sees the
// same state as callers of the session.
bool CAppSessionAdapter::DataValidationRunning() const
{
    return m_app.m_bDataValidationRunning;
}

void CAppSessionAdapter::SetDataValidationRunning(bool running)
{
    m_app.m_bDataValidationRunning = running;
}

bool CAppSessionAdapter::InputImageExportRunning() const
{
    return m_app.m_bInputImageExportRunning;
}

void CAppSessionAdapter::SetInputImageExportRunning(bool running)
{
    m_app.m_bInputImageExportRunning = running;
}

// This class has no matching setter, so callers can ask about the solve but cannot change the
// state through the session.
bool CAppSessionAdapter::NonlinearSolveRunning() const
{
    return m_app.m_bNonlinearSolveRunning;
}

bool CAppSessionAdapter::ScenarioBatchRunning() const
{
    return m_app.m_bScenarioBatchRunning;
}

void CAppSessionAdapter::SetScenarioBatchRunning(bool running)
{
    m_app.m_bScenarioBatchRunning = running;
}

void CAppSessionAdapter::SetScdCalibrationRun(bool running)
{
    m_app.m_bScdCalibrationRun = running;
}

// A count and not a flag, so that with two documents open, closing one leaves 1 and the other
// still counts.
void CAppSessionAdapter::AssistantDocumentOpened()
{
    ++m_app.m_nOpenAssistantDocuments;
}

// Call it once for each AssistantDocumentOpened(); the count is lowered unconditionally.
void CAppSessionAdapter::AssistantDocumentClosed()
{
    --m_app.m_nOpenAssistantDocuments;
}
