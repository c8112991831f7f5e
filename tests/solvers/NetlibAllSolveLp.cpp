// The whole Netlib set through the solve entry on both solver paths. Every
// problem is reported; none is skipped silently.
#include "tests/support/NetlibData.h"
#include "tests/support/NetlibExpectations.h"
#include "SolverTestSupport.h"

#include "solvers/SolveLp.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace solvertest;

namespace
{

// Problems a solver path does not bring within 1e-6 of the published value,
// with the value independent solvers reach on the same file and why.
struct PathDeviation
{
    const char* name;
    SolverPath path;
    double agreedOptimum;
    const char* reason;
};
const PathDeviation kPathDeviations[] = {
    {"pilot87", SolverPath::First, 301.7103474,
     "the clp and glpsol command-line programs both give 301.7103474 on this file, 1.26e-6 below the published "
     "value; this path's primal simplex at the default tolerances ends there too"},
};

const PathDeviation* FindPathDeviation(const std::string& name, SolverPath path)
{
    for (const PathDeviation& d : kPathDeviations)
        if (name == d.name && path == d.path)
            return &d;
    return nullptr;
}

class NetlibAllSolveLp : public ::testing::TestWithParam<SolverPath>
{
};

TEST_P(NetlibAllSolveLp, EveryProblemReachesMinusItsOptimum)
{
    const std::vector<lptest::NetlibProblem> all = lptest::NetlibProblems();
    ASSERT_GE(all.size(), 80u) << "no optima.csv under " << lptest::NetlibSourceDir();
    for (const lptest::NetlibProblem& p : all)
    {
        SCOPED_TRACE(p.name + ", " + PathName(GetParam()));
        const NetlibRun run = SolveNetlibThroughSolveLp(p.name, GetParam());
        ASSERT_TRUE(run.converted) << run.error;
        ASSERT_EQ(run.result, SOLVELP_OPTIMAL) << run.error;
        const lptest::NetlibDeviation* d = lptest::FindDeviation(p.name);
        const PathDeviation* pd = FindPathDeviation(p.name, GetParam());
        const double expected = pd ? pd->agreedOptimum : d ? d->agreedOptimum : p.optimum;
        const char* reason = pd ? pd->reason : d ? d->reason : nullptr;
        if (reason)
            std::cout << p.name << ", " << PathName(GetParam()) << ": checked against " << expected << ": " << reason
                      << "\n";
        EXPECT_LT(lptest::RelativeError(-run.objective, expected), 1e-6)
            << run.objective << " vs " << -expected << (reason ? std::string(" (") + reason + ")" : std::string());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, NetlibAllSolveLp, ::testing::Values(SolverPath::First, SolverPath::Second));

} // namespace
