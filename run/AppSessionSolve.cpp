// The application session over the application object: the solves of the
// case in hand (ISessionSolve).
#include "run/AppSessionAdapter.h"

#include "appcore/QUOR32App.h"

// The adapter only stores the number. Whoever runs a solve has to read it, add one and write it
// back through SetSolveCount.
int CAppSessionAdapter::SolveCount() const
{
    return m_app.m_solveCount;
}

void CAppSessionAdapter::SetSolveCount(int count)
{
    m_app.m_solveCount = count;
}

int CAppSessionAdapter::SolutionId() const
{
    return m_app.m_nSolutionId;
}

void CAppSessionAdapter::SetSolutionId(int id)
{
    m_app.m_nSolutionId = id;
}

int CAppSessionAdapter::RecursionPass() const
{
    return m_app.m_recursionPass;
}

void CAppSessionAdapter::SetRecursionPass(int pass)
{
    m_app.m_recursionPass = pass;
}

// The member is a BOOL, so any nonzero value reads as true. The setter writes only TRUE or FALSE,
// and what it stores therefore reads back the same.
bool CAppSessionAdapter::RecursionPassDone() const
{
    return m_app.m_bRecursionPassDone != FALSE;
}

void CAppSessionAdapter::SetRecursionPassDone(bool done)
{
    m_app.m_bRecursionPassDone = done ? TRUE : FALSE;
}

double CAppSessionAdapter::Objective() const
{
    return m_app.m_dObjective;
}

void CAppSessionAdapter::SetObjective(double objective)
{
    m_app.m_dObjective = objective;
}

// The member is compared with 0, so a stored 2 reads as true just as 1 does; SetMipModel itself
// writes only 1 or 0.
bool CAppSessionAdapter::MipModel() const
{
    return m_app.m_bMipModel != 0;
}

void CAppSessionAdapter::SetMipModel(bool mip)
{
    m_app.m_bMipModel = mip ? 1 : 0;
}

// Asks a method of the application object at each call, so the answer is not a value kept in this
// class.
bool CAppSessionAdapter::ResultsDatabaseOn() const
{
    return m_app.IsResultsDatabaseOn() != FALSE;
}

int CAppSessionAdapter::StatusPassCount() const
{
    return m_app.m_nStatusPassCount;
}

void CAppSessionAdapter::SetStatusPassCount(int count)
{
    m_app.m_nStatusPassCount = count;
}

int CAppSessionAdapter::StatusItemsOutOfTolerance() const
{
    return m_app.m_nStatusItemsOutOfTolerance;
}

void CAppSessionAdapter::SetStatusItemsOutOfTolerance(int count)
{
    m_app.m_nStatusItemsOutOfTolerance = count;
}
