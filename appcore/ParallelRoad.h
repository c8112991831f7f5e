// Whether the stacked cases of a run with the matrix generator go the
// parallel road (the LP starts shared with worker processes, the solves on
// the solver processes under mpiexec) or are stacked and solved one after
// another in this process. The road pays a start-up of its own (mpiexec, the
// worker and solver processes, their table loads) that the solves it shares
// out must earn back: it is taken only where its estimate is the shorter.
#pragma once

#include <cstddef>

struct ParallelRoadEstimate
{
    int processes = 1;          // the processes the cases would be shared among
    double caseSeconds = 0;     // one case's LP start, solve and finish
    double startSeconds = 0;    // the road's own start-up
    double serialSeconds = 0;   // every case in turn in this process
    double parallelSeconds = 0; // the start-up and the largest share
    bool Wins() const { return processes > 1 && parallelSeconds < serialSeconds; }
};

// The estimate for `cases` cases over at most `processors` processes of a
// model whose loaded tables hold `tableNumbers` numbers; `startSeconds` is
// the road's start-up.
ParallelRoadEstimate EstimateParallelRoad(std::size_t cases, int processors, std::size_t tableNumbers,
                                          double startSeconds);
// The same for the model whose tables the matrix generator holds (the
// processors: VENK_CaseStackNumberOfProcessors) with a start-up of half a
// second (QUOR_FARM_START_SECONDS replaces it, for tests that take the road
// on small fixtures).
ParallelRoadEstimate EstimateParallelRoadOfLoadedModel(std::size_t cases, int processors);
