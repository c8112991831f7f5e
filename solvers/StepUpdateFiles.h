// The update files a solve step applies to a restored problem, the same for
// both solver paths: the MIP solve relaxes the recursion columns, removes the
// LP update files and applies the coefficient targets; every other step but
// the wind-up applies MODIFY.DAT, and after a recursion pass also the targets,
// the simulator updates and the correlation coefficients.
#pragma once

#include "appcore/AppSession.h"
#include "formats/RunFiles.h"
#include "solvers/SimulatorUpdates.h"
#include "solvers/SolverSupport.h"

template <class Solver>
void ApplyStepUpdateFiles(Solver& solver)
{
    if (solver.m_step == SolveStep::MipSolve)
    {
        solver.RelaxRColumnBounds();
        DeleteModelFile(solver, runfiles::kModify);
        DeleteModelFile(solver, "QUORSTEP.DAT");
        solver.ApplyTargets();
    }
    else if (solver.m_step != SolveStep::Windup)
    {
        solver.ApplyModifyFile();
        if (AppSession().RecursionPassDone())
        {
            solver.ApplyTargets();
            for (const auto& [name, suffix] : SimulatorUpdateModels(solver.m_modelDirectory))
                solver.ApplySimulatorUpdates(name, suffix);
            solver.ApplyDorfCoefficients();
        }
    }
}
