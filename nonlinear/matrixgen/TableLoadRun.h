// The run of a model that uses both the SLP solver and the matrix generator
// (UseQlavOn and UseVenkMGOn): the tables are loaded into the matrix
// generator once and kept between runs; a load that found invalid data
// stops the run when AO_DisableSolveIfTableLoadHasErrors asks (and the next
// run loads again); a run that neither generates nor solves only finishes
// the results; otherwise the matrix generator stacks the selected cases and
// the nonlinear case driver solves them, and in the automatic penalties mode
// the cases that came out infeasible are run again with penalties applied,
// their results added to the run's.
#pragma once

#include "nonlinear/solve/VenkNonlinearRuns.h"

class CTableLoadNonlinearRuns : public CVenkNonlinearRuns
{
public:
    BOOL RunWithTableLoad(CQuorModelFile& model) override;
    // `rerun`: the penalty re-run the run starts itself. 0 when the run
    // stopped, else 1 or the result of the case driver.
    static int RunWithTableLoad(CQuorModelFile& model, bool rerun);
};
