// The engine library through the program's loader and host: a generic LP
// given as ROWS and BOUNDS tables is generated, solved by the program's solve
// entry and reaches its optimum; the files it leaves are read back by the
// program's own readers.
#include "EngineRunFixture.h"

#include "engine/EngineLibraries.h"
#include "formats/SolutionFile.h"

#include <gtest/gtest.h>

using enginetest::EngineRunFixture;

namespace {

class QuorEngineRun : public EngineRunFixture
{
};

}  // namespace

TEST_F(QuorEngineRun, AGenericLpFromRowsAndBoundsReachesItsOptimum)
{
    ASSERT_TRUE(OpenModel("tiny"));
    const EngineCallResult g = Generate();
    ASSERT_FALSE(g.aborted) << g.failure.str();
    ASSERT_EQ(g.result, 0) << MessageText();
    for (const char* file : {"MPSPROB.MPS", "tables.map", "tables.fil", "Vtworg.dat", "modify00.dat", "case.fil"})
        EXPECT_TRUE(Exists(file)) << file;
    const enginetest::SolveResult s = Solve();
    EXPECT_EQ(s.load, 1);
    ASSERT_EQ(s.result, 1);
    EXPECT_NEAR(s.objective, 11.0, 1e-9);
    const EngineCallResult r = Recurse("    ");
    EXPECT_EQ(r.result, 0);
    EXPECT_FALSE(Exists("recurse.dat")) << "one pass: no further pass is asked for";
}
