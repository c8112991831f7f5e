// The solve entry of every LP or MIP step of a run.
#pragma once

#include "platform/afx/String.h"

// Result codes of SolveLp, the same for both solver paths.
enum SolveLpResult : int
{
    SOLVELP_FAILED = 0,  // ends the run
    SOLVELP_OPTIMAL = 1, // optimal, or a step that needs no optimization
    SOLVELP_INFEASIBLE = 2,
    SOLVELP_UNBOUNDED = 3,
    // any other value: the step failed for this case only
};

// Solves one step in the model directory: `keyword` is "LOAD", "MIPLOAD",
// "MIPMODEL", "MIPSOLVE", "WINDUP" (without regard to case) or anything else
// for an LP step; `listing` is the run's listing ("nul": none); `fixedMip`
// tells that a MIP solve of the run has fixed integer columns. The model
// setting UseCplex picks the solver path.
int SolveLp(const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip);
// The same, handing back the objective of the solution file the step writes
// (0 for the empty one of LOAD and MIPLOAD); a step that writes none (WINDUP,
// a step ended early) leaves `objective` as it stands.
int SolveLp(const char* modelDirectory, const char* listing, const char* keyword, bool fixedMip, double& objective);

// The optimizer's version text of the path the settings pick.
void GetOptimizerVersionText(CString& text);
