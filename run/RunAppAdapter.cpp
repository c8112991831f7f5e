/*
 * Forwards the run's interruption, progress and schedule calls to fields of the application
 * object, so the state outlives an adapter. BeginRun and EndRun bracket a run by switching the
 * idle state off and on. Inside that bracket, BeginRunSolves and ResetSolveCount put counters back
 * to their starting values.
 */
#include "run/RunAppAdapter.h"

#include "appcore/QUOR32App.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/SiOutputValue.h"
#include "solvers/LPCol.h"

void CRunAppAdapter::BeginRun()
{
    // EndRun leaves these flags alone, so a cancel stays readable after the run until the next
    // BeginRun.
    m_app.m_bStopRequested = false;
    m_app.m_bRunCancelled = false;
    m_app.m_strRunStatus.Empty();
    m_app.SetIdle(FALSE);
}

void CRunAppAdapter::EndRun()
{
    m_app.SetIdle(TRUE);
}

void CRunAppAdapter::Cancel()
{
    // Just raises the flag; nothing is halted here, so running code has to poll Cancelled().
    m_app.m_bRunCancelled = true;
}

bool CRunAppAdapter::Cancelled() const
{
    return m_app.m_bRunCancelled;
}

double CRunAppAdapter::RunStart() const
{
    return static_cast<double>(m_app.m_dtRunStart);
}

void CRunAppAdapter::MarkRunEnd()
{
    m_app.m_dtRunEnd = COleDateTime::GetCurrentTime();
}

void CRunAppAdapter::MarkCaseStart()
{
    m_app.m_dtCaseStart = COleDateTime::GetCurrentTime();
}

void CRunAppAdapter::MarkCaseEnd()
{
    m_app.m_dtCaseEnd = COleDateTime::GetCurrentTime();
}

bool CRunAppAdapter::CaseStatusFileWritten() const
{
    // Judged by the format text being non-empty; the disk is not looked at.
    return !m_app.m_strCaseStatusFileFormat.IsEmpty();
}

void CRunAppAdapter::SetCurrentCase(int caseNumber, const CString& description)
{
    m_app.m_nCurrentCaseNumber = caseNumber;
    m_app.m_strCurrentCaseDescription = description;
}

void CRunAppAdapter::BeginRunSolves()
{
    m_app.m_bRecursionPassDone = FALSE;
    m_app.m_recursionPass = -1;
    ClearSolverIndexes();
    // Output values left from an earlier run would otherwise mix with the new ones; the local
    // models' lists are emptied too.
    if (m_app.m_model)
        m_app.m_model->m_siOutputValues.DeleteAll();
    if (m_app.m_localModels)
        for (INT_PTR i = 0; i < m_app.m_localModels->m_localModelFiles.GetSize(); ++i)
            if (CQuorModelFile* local = m_app.m_localModels->m_localModelFiles.GetAt(i))
                local->m_siOutputValues.DeleteAll();
}

void CRunAppAdapter::ResetSolveCount()
{
    // Unlike BeginRunSolves, this does not delete the output values or reset m_recursionPassDone.
    m_app.m_solveCount = -1;
    m_app.m_recursionPass = -1;
    ClearSolverIndexes();
}

void CRunAppAdapter::SetConvergenceCount(int count)
{
    m_app.m_nConvergenceCount = count;
}

CString CRunAppAdapter::OutputDatabaseText(int index) const
{
    // Index 0 gives the first text and any other value, such as 2 or -1, the second.
    return m_app.m_outputDatabaseTexts[index == 0 ? 0 : 1];
}

bool CRunAppAdapter::ReviewMode() const
{
    return m_app.m_bScheduleReviewMode;
}

void CRunAppAdapter::SetReviewMode(bool review)
{
    m_app.m_bScheduleReviewMode = review;
}

void CRunAppAdapter::WritePeriodTable(CQuorModelFile& model)
{
    m_app.WriteQrPeriodTable(&model);
}
