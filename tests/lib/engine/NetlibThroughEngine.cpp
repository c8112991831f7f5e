// Netlib LP problems given only as ROWS and BOUNDS tables (model folders made
// by tests/data/engine/make_engine_models.py) run through host, engine and
// the program's solve entry, and reach minus the published optimum (the
// engine maximises) within a relative 1e-6.
#include "EngineRunFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using enginetest::EngineRunFixture;

namespace
{

struct Problem
{
    const char* name;
    double optimum; // published minimum
};

// The published optima of the Netlib LP set.
constexpr Problem kProblems[] = {
    {"afiro", -4.6475314286E+02},    {"sc50a", -6.4575077059E+01}, {"sc50b", -7.0000000000E+01},
    {"adlittle", 2.2549496316E+05},  {"blend", -3.0812149846E+01}, {"share2b", -4.1573224074E+02},
    {"stocfor1", -4.1131976219E+04},
};

class NetlibThroughEngine : public EngineRunFixture
{
};

} // namespace

TEST_F(NetlibThroughEngine, EachProblemReachesItsPublishedOptimum)
{
    for (const Problem& p : kProblems)
    {
        SCOPED_TRACE(p.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(OpenModel(std::string("netlib-") + p.name));
        const EngineCallResult g = Generate();
        ASSERT_FALSE(g.aborted) << g.failure.str();
        ASSERT_EQ(g.result, 0) << MessageText();
        const enginetest::SolveResult s = Solve();
        ASSERT_EQ(s.result, 1);
        EXPECT_EQ(s.load, 1);
        EXPECT_NEAR(s.objective, -p.optimum, 1e-6 * std::fabs(p.optimum));
    }
}
