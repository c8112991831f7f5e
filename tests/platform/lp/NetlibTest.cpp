// A fast subset of the Netlib set: small problems that cover ranges, bounds
// of every kind, free rows and an objective constant, by each LP method.
#include "tests/support/NetlibData.h"
#include "tests/support/NetlibExpectations.h"

#include <gtest/gtest.h>

using namespace lptest;

namespace
{

const char* const kFast[] = {"afiro",   "sc50a",    "sc50b",   "sc105",  "kb2",    "adlittle", "blend",
                             "share2b", "stocfor1", "boeing2", "bore3d", "recipe", "vtpbase",  "e226"};

NetlibProblem Find(const std::string& name)
{
    for (const NetlibProblem& p : NetlibProblems())
        if (p.name == name)
            return p;
    return {};
}

TEST(Netlib, DataIsPresent)
{
    // The whole set is listed; an empty list means tests/data/netlib is missing.
    EXPECT_GE(NetlibProblems().size(), 80u) << "no optima.csv under " << NetlibSourceDir();
}

class NetlibFast : public ::testing::TestWithParam<lp::LpMethod>
{
};

TEST_P(NetlibFast, SmallProblemsReachPublishedOptimum)
{
    for (const char* name : kFast)
    {
        SCOPED_TRACE(name);
        const NetlibProblem p = Find(name);
        ASSERT_EQ(p.name, name);
        const NetlibOutcome r = SolveNetlib(p, GetParam());
        ASSERT_TRUE(r.read) << r.error;
        ASSERT_EQ(r.status, lp::LpStatus::Optimal) << lp::LpStatusText(r.status);
        const NetlibDeviation* d = FindDeviation(name);
        const double expected = d ? d->agreedOptimum : p.optimum;
        EXPECT_LT(RelativeError(r.objective, expected), ObjectiveTolerance(d)) << r.objective << " vs " << expected;
    }
}

// The run form through both LP driver paths, with a saved-problem round trip:
// the maximised negated objective is minus the published optimum.
TEST(NetlibDrivers, RunFormThroughBothPaths)
{
    for (DriverPath path : {DriverPath::First, DriverPath::Second})
    {
        for (const char* name : kFast)
        {
            SCOPED_TRACE(std::string(name) + (path == DriverPath::First ? " first path" : " second path"));
            const NetlibProblem p = Find(name);
            const NetlibOutcome r = SolveNetlibThroughDriver(p, path, lp::LpMethod::Dual);
            ASSERT_TRUE(r.read) << r.error;
            ASSERT_EQ(r.status, lp::LpStatus::Optimal) << r.error;
            const NetlibDeviation* d = FindDeviation(name);
            const double expected = d ? d->agreedOptimum : p.optimum;
            EXPECT_LT(RelativeError(-r.objective, expected), ObjectiveTolerance(d))
                << r.objective << " vs " << -expected;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, NetlibFast,
                         ::testing::Values(lp::LpMethod::Primal, lp::LpMethod::Dual, lp::LpMethod::Barrier));

} // namespace
