// The outer scheduling solve of a case of a periodic scheduling model solved
// by the nonlinear solver: the case's problem is solved, its schedule built
// from the stored solution, the schedule's intraperiod violations reported,
// and the problem solved again with the schedule's updates (SxUpdates.Txt),
// until the schedule is feasible, the pass limit is reached or the user
// stops.
#pragma once

#include "appcore/NonlinearRuns.h"
#include "formats/NonlinearStatus.h"
#include "platform/afx/String.h"

#include <ostream>

class CQlav;
class CQuorModelFile;

// How the outer solve ended: the last solve's status, and whether the case
// cannot go on (its store or its schedule build failed; said in the run log).
struct SolveSxResult
{
    NonlinearStatus status = NonlinearStatus::None;
    bool failed = false;
    int schedulePasses = 0; // schedule passes made
    int solves = 0;         // nonlinear solves made
};

// `saveBase` and `loadProblem` go to the first solve, `label` to every solve
// as its log name. QLAV_StartWithExistingLpBasisOn is 1 from the end of the
// first solve to the return, so that every further solve starts from the
// basis in the solver; its value from before is put back on every return.
SolveSxResult SolveSx(CQlav& qlav, CQuorModelFile& model, std::ostream& log, int saveBase, int loadProblem,
                      const CString& label, const NonlinearSchedulePasses& passes);
