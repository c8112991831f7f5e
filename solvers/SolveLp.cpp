/*
 * Runs one step on the optimizer the settings pick and maps its result to the shared SolveLpResult
 * codes. Each call makes a new solver, runs it through SolveWith and destroys it on return, so no
 * solver object is reused between steps. The two solvers number their outcomes differently, hence
 * the separate mappings.
 */
#include "solvers/SolveLp.h"

#include "model/settings/ModelSettingValues.h"
#include "solvers/PlexSolver.h"
#include "solvers/SolverSupport.h"
#include "solvers/XpressSolver.h"

#include <cfenv>
#include <memory>
#include <optional>

namespace
{

// The step's result code, and the objective of the solution file it wrote.
template <class Solver>
int SolveWith(Solver& solver, const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip,
              double& objective)
{
    const int result = solver.Solve(modelDirectory, listing, keyword, fixedMip);
    if (const std::optional<double> written = solver.SolutionObjective())
        objective = *written;
    return result;
}

} // namespace

int SolveLp(const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip)
{
    double objective = 0;
    return SolveLp(modelDirectory, listing, keyword, fixedMip, objective);
}

int SolveLp(const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip, double& objective)
{
    // Every floating-point exception masked, rounding to nearest.
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);

    if (CurrentModelSettings().m_UseCplex.GetValue() != 0)
    {
        const auto solver = std::make_unique<CPlexSolver>();
        const int result = SolveWith(*solver, modelDirectory, listing, keyword, fixedMip, objective);
        // This path's 2 and 3 are swapped against the shared codes: 2 leaves as 3, and 3 as 2.
        if (result == 2)
            return SOLVELP_UNBOUNDED;
        if (result == 3)
            return SOLVELP_INFEASIBLE;
        return result;
    }
    const auto solver = std::make_unique<CXpressSolver>();
    const int result = SolveWith(*solver, modelDirectory, listing, keyword, fixedMip, objective);
    // A raw 3 would read as unbounded to the caller, so it becomes 6, a failure of this case only;
    // 5 is this path's unbounded and leaves as 3.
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
