// The scheduling example run as a user runs it: every case is planned, its
// schedule built pass after pass and stored in the schedule tables, which
// tests/data/scheduling/check_example.py holds against the plan the same run
// stored and against the case's flow file. The same model without its
// schedule structure (the periodic twin) plans the same first plan.
#include "tests/app/main/QuorProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The objective `quor run` printed for the first pass of case 1.
double FirstPlanObjective(const std::string& output)
{
    const char* head = "case   1  pass  1  objective";
    const std::size_t at = output.find(head);
    return at == std::string::npos ? std::nan("") : std::strtod(output.c_str() + at + std::strlen(head), nullptr);
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(QuorSchedulingExample, SchedulesEveryCaseAndStoresTablesThatFollowThePlan)
{
    testsupport::TempFolder home("sched-example");
    fs::create_directory(home.path() / "settings");
    const fs::path model = home.path() / "Scheduling", twin = home.path() / "Twin";
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", model));
    ASSERT_TRUE(testsupport::CopyExampleModel("Scheduling", twin));
    fs::remove(twin / "MODEL.Txt");

    const quortest::Outcome run = quortest::Quor("run '" + model.string() + "'", home.path() / "settings");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("5 cases solved"), std::string::npos) << run.output;
    const quortest::Outcome plain = quortest::Quor("run '" + twin.string() + "'", home.path() / "settings");
    ASSERT_EQ(plain.status, 0) << plain.output;
    const double first = FirstPlanObjective(run.output);
    EXPECT_NEAR(first, FirstPlanObjective(plain.output), 1e-6 * std::fabs(first)) << run.output << plain.output;

    // The run log holds each pass's report: its messages, the diesel tank
    // under its minimum while the first lifting loads, the deviations.
    const std::string log = ReadText(model / "ExecutionLog.lst");
    for (const char* line :
         {"The scheduling batch library is not available on this platform: the built-in schedule build is used",
          "QUOR-SX Recursion Messages Pass 1",
          "Intraperiod Violations:", "DSL--Diesel               violates minimum inventory limit in period 2"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("Invalid"), std::string::npos) << log;

    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    int status = -1;
    const std::string findings = testsupport::CommandOutput(
        "python3 '" + testsupport::TestDataFile("scheduling/check_example.py").string() + "' '" + model.string() + "'",
        &status);
    EXPECT_EQ(status, 0) << findings;
    EXPECT_EQ(findings, "");
}
