/*
 * Checks the estimate that weighs solving cases one after another against sharing them among
 * processes that cost a start-up time.
 */
#include "appcore/ParallelRoad.h"

#include <gtest/gtest.h>

namespace
{

struct RoadCase
{
    const char* what;
    std::size_t cases;
    int processors;
    std::size_t numbers;
    double start;
    bool wins;
    // The smaller of cases and processors: 3 cases on 15 processors give 3.
    int processes;
};

TEST(ParallelRoadTest, TheRoadIsTakenOnlyWhereItsEstimateIsTheShorter)
{
    const RoadCase table[] = {
        // The PoolingAO example: cases of milliseconds never earn the start-up back.
        {"five small cases on every processor", 5, 15, 43, 0.5, false, 5},
        // The generated pooling model of the parallel benchmark: 0.3 s a case.
        {"eight cases of 0.3 s on four processors", 8, 4, 2970, 0.5, true, 4},
        {"two cases of 0.3 s: the one saved is below the start-up", 2, 2, 2970, 0.5, false, 2},
        {"one processor", 8, 1, 100000, 0.5, false, 1},
        {"one case", 1, 8, 100000, 0.5, false, 1},
        {"no start-up counted: any share wins", 3, 2, 43, 0.0, true, 2},
        {"processors beyond the cases are not counted", 3, 15, 10000, 0.5, true, 3},
    };
    for (const RoadCase& c : table)
    {
        const ParallelRoadEstimate e = EstimateParallelRoad(c.cases, c.processors, c.numbers, c.start);
        // At 0.3 s a case, eight cases on four processors take about 2.4 s in series against 0.5 +
        // 2 * 0.3 = 1.1 s; two cases on two take 0.6 s against 0.8 s.
        EXPECT_EQ(e.Wins(), c.wins) << c.what << ": serial " << e.serialSeconds << " s, parallel " << e.parallelSeconds
                                    << " s";
        EXPECT_EQ(e.processes, c.processes) << c.what;
    }
}

TEST(ParallelRoadTest, TheParallelEstimateIsTheStartUpAndTheLargestShare)
{
    const ParallelRoadEstimate e = EstimateParallelRoad(7, 3, 2000, 0.5);
    EXPECT_DOUBLE_EQ(e.serialSeconds, 7 * e.caseSeconds);
    // Seven cases on three processes split as 3, 2 and 2, so the largest share is 3 cases.
    EXPECT_DOUBLE_EQ(e.parallelSeconds, 0.5 + 3 * e.caseSeconds);
}

} // namespace
