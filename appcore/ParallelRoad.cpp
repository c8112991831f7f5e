#include "appcore/ParallelRoad.h"

#include "appcore/MatrixGenerator.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

// One case's LP start, nonlinear solve and finish per number of the loaded
// tables: a generated pooling model of 2,600 numbers takes about 0.25 s a
// case, the PoolingAO example (45 numbers) a few milliseconds.
constexpr double kCaseSecondsPerNumber = 1e-4;
// The road's start-up: mpiexec's start alone takes about 0.3 s of wall time,
// more on a loaded machine; with the worker processes' table loads beside it.
constexpr double kStartSeconds = 0.5;

} // namespace

ParallelRoadEstimate EstimateParallelRoad(std::size_t cases, int processors, std::size_t tableNumbers,
                                          double startSeconds)
{
    ParallelRoadEstimate e;
    const std::size_t n = std::max<std::size_t>(cases, 1);
    e.processes = static_cast<int>(std::max<std::size_t>(1, std::min<std::size_t>(std::max(processors, 1), n)));
    e.caseSeconds = static_cast<double>(tableNumbers) * kCaseSecondsPerNumber;
    e.startSeconds = startSeconds;
    e.serialSeconds = static_cast<double>(n) * e.caseSeconds;
    const std::size_t share = (n + static_cast<std::size_t>(e.processes) - 1) / static_cast<std::size_t>(e.processes);
    e.parallelSeconds = startSeconds + static_cast<double>(share) * e.caseSeconds;
    return e;
}

ParallelRoadEstimate EstimateParallelRoadOfLoadedModel(std::size_t cases, int processors)
{
    std::size_t numbers = 0;
    if (const IMatrixGenerator* mg = MatrixGeneratorHold().m_pMatrixGenerator.get())
        for (const CMatrixGeneratorTable& table : mg->LoadedTables())
            numbers += table.values.size();
    double start = kStartSeconds;
    if (const char* given = std::getenv("QUOR_FARM_START_SECONDS"); given != nullptr && *given != '\0')
    {
        char* end = nullptr;
        const double value = std::strtod(given, &end);
        if (end != given && *end == '\0' && value >= 0)
            start = value;
    }
    return EstimateParallelRoad(cases, processors, numbers, start);
}
