// The receipt allocation of the scheduling example against glpsol:
// tests/data/scheduling/check_allocation.py writes each period's allocation
// LP of the crude from its table, solves it with glpsol and holds the run's
// stored allocation against it (feasible, and at the optimum).
#include "tests/app/main/QuorProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(QuorSchedulingAllocation, EachPeriodsCrudeAllocationIsGlpsolsOptimum)
{
    if (!testsupport::HasProgram("glpsol", "glpk-utils"))
        GTEST_SKIP() << "glpsol is not installed";
    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    testsupport::TempFolder home("sched-allocation");
    fs::create_directory(home.path() / "settings");
    const fs::path model = home.path() / "Scheduling";
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", model));
    const quortest::Outcome run = quortest::Quor("run '" + model.string() + "'", home.path() / "settings");
    ASSERT_EQ(run.status, 0) << run.output;
    int status = -1;
    const std::string findings =
        testsupport::CommandOutput("python3 '" + testsupport::TestDataFile("scheduling/check_allocation.py").string() +
                                       "' '" + model.string() + "'",
                                   &status);
    EXPECT_EQ(status, 0) << findings;
}
