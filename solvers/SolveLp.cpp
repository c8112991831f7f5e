#include "solvers/SolveLp.h"

#include "model/settings/ModelSettingValues.h"
#include "solvers/PlexSolver.h"
#include "solvers/SolverSupport.h"
#include "solvers/XpressSolver.h"

#include <cfenv>
#include <memory>

int SolveLp(const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip)
{
    // Every floating-point exception masked, rounding to nearest.
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);

    if (CurrentModelSettings().m_UseCplex.GetValue() != 0)
    {
        const auto solver = std::make_unique<CPlexSolver>();
        const int result = solver->Solve(modelDirectory, listing, keyword, fixedMip);
        if (result == 2)
            return SOLVELP_UNBOUNDED;
        if (result == 3)
            return SOLVELP_INFEASIBLE;
        return result;
    }
    const auto solver = std::make_unique<CXpressSolver>();
    const int result = solver->Solve(modelDirectory, listing, keyword, fixedMip);
    if (result == 3)
        return 6;
    if (result == 5)
        return SOLVELP_UNBOUNDED;
    return result;
}

void GetOptimizerVersionText(CString& text)
{
    text = CurrentModelSettings().m_UseCplex.GetValue() != 0 ? CPlexSolver::GetVersionText()
                                                             : CXpressSolver::GetVersionText();
}
