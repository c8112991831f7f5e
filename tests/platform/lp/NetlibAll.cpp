// The whole Netlib LP set through the solver's reader and the neutral
// solver: each objective within a relative 1e-6 of the published optimum.
#include "tests/support/NetlibData.h"
#include "tests/support/NetlibExpectations.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace lptest;

namespace
{

class NetlibAll : public ::testing::TestWithParam<NetlibProblem>
{
};

TEST_P(NetlibAll, DualSimplexReachesPublishedOptimum)
{
    const NetlibProblem& p = GetParam();
    const NetlibOutcome r = SolveNetlib(p, lp::LpMethod::Dual);
    ASSERT_TRUE(r.read) << r.error;
    ASSERT_EQ(r.status, lp::LpStatus::Optimal) << lp::LpStatusText(r.status);
    if (const NetlibDeviation* d = FindDeviation(p.name))
    {
        // Reported, not skipped: the value the independent solvers agree on is checked instead.
        std::cout << p.name << ": published " << p.optimum << " not reached: " << d->reason << "\n";
        EXPECT_LT(RelativeError(r.objective, d->agreedOptimum), d->tolerance)
            << r.objective << " vs " << d->agreedOptimum;
        return;
    }
    EXPECT_LT(RelativeError(r.objective, p.optimum), 1e-6) << r.objective << " vs " << p.optimum;
}

// The run form (objective negated and maximised) through both driver paths,
// with the saved-problem round trip.
TEST_P(NetlibAll, RunFormThroughBothDriverPaths)
{
    const NetlibProblem& p = GetParam();
    const NetlibDeviation* d = FindDeviation(p.name);
    const double expected = d ? d->agreedOptimum : p.optimum;
    for (DriverPath path : {DriverPath::First, DriverPath::Second})
    {
        SCOPED_TRACE(path == DriverPath::First ? "first path" : "second path");
        const NetlibOutcome r = SolveNetlibThroughDriver(p, path, lp::LpMethod::Dual);
        ASSERT_TRUE(r.read) << r.error;
        ASSERT_EQ(r.status, lp::LpStatus::Optimal) << r.error;
        EXPECT_LT(RelativeError(-r.objective, expected), ObjectiveTolerance(d)) << r.objective << " vs " << -expected;
    }
}

std::string Name(const ::testing::TestParamInfo<NetlibProblem>& info)
{
    std::string s = info.param.name;
    for (char& c : s)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Netlib, NetlibAll, ::testing::ValuesIn(NetlibProblems()), Name);

} // namespace
