// The whole Netlib set through the solve entry on both solver paths. Every
// problem is reported; none is skipped silently.
#include "NetlibData.h"
#include "NetlibExpectations.h"
#include "SolverTestSupport.h"

#include "solvers/SolveLp.h"

#include <gtest/gtest.h>

using namespace solvertest;

namespace {

class NetlibAllSolveLp : public ::testing::TestWithParam<SolverPath> {};

TEST_P(NetlibAllSolveLp, EveryProblemReachesMinusItsOptimum) {
  const std::vector<lptest::NetlibProblem> all = lptest::NetlibProblems();
  ASSERT_GE(all.size(), 80u) << "no optima.csv under " << lptest::NetlibSourceDir();
  for (const lptest::NetlibProblem& p : all) {
    SCOPED_TRACE(p.name + ", " + PathName(GetParam()));
    const NetlibRun run = SolveNetlibThroughSolveLp(p.name, GetParam());
    ASSERT_TRUE(run.converted) << run.error;
    ASSERT_EQ(run.result, SOLVELP_OPTIMAL) << run.error;
    const lptest::NetlibDeviation* d = lptest::FindDeviation(p.name);
    const double expected = d ? d->agreedOptimum : p.optimum;
    EXPECT_LT(lptest::RelativeError(-run.objective, expected), 1e-6)
        << run.objective << " vs " << -expected << (d ? std::string(" (") + d->reason + ")" : std::string());
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, NetlibAllSolveLp, ::testing::Values(SolverPath::First, SolverPath::Second));

}  // namespace
