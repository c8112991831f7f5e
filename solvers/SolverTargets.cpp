// The further updates of both solver classes over the shared implementation.
#include "solvers/MatrixTargets.h"
#include "solvers/PlexSolver.h"
#include "solvers/XpressSolver.h"

namespace
{

template <class Solver>
CTargetProblem TargetsOf(Solver& s)
{
    CTargetProblem p = CTargetProblem::Of(s);
    p.log = [&s](const CString& text) { s.printLog(text); };
    p.warning = [&s](const CString& text) { s.Warning("%s", (LPCTSTR)text); };
    return p;
}

} // namespace

int CPlexSolver::ApplyTargets()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplyTargetFile(p);
}

int CPlexSolver::ApplySxUpdates()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplySxUpdateFile(p);
}

int CPlexSolver::ApplyDorfCoefficients()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplyDorfCoefficientFile(p);
}

void CPlexSolver::RelaxRColumnBounds()
{
    CTargetProblem p = TargetsOf(*this);
    RelaxRColumns(p);
}

void CPlexSolver::ScaleRColumnBounds()
{
    CTargetProblem p = TargetsOf(*this);
    ScaleRColumns(p);
}

int CXpressSolver::ApplyTargets()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplyTargetFile(p);
}

int CXpressSolver::ApplySxUpdates()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplySxUpdateFile(p);
}

int CXpressSolver::ApplyDorfCoefficients()
{
    CTargetProblem p = TargetsOf(*this);
    return ApplyDorfCoefficientFile(p);
}

void CXpressSolver::RelaxRColumnBounds()
{
    CTargetProblem p = TargetsOf(*this);
    RelaxRColumns(p);
}

void CXpressSolver::ScaleRColumnBounds()
{
    CTargetProblem p = TargetsOf(*this);
    ScaleRColumns(p);
}
