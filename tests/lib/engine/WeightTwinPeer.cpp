// The MathProg twin of the weight-basis refinery (tests/data/engine/weight.mod
// with weight.dat), solved by glpsol for every case as make_engine_models.py
// solves it, reaches the optimum and the activities recorded in
// weight-expected.txt, which the engine's own test checks without glpsol.
#include "WeightExpected.h"

#include "tests/support/PeerRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace weighttest;

namespace
{

bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-8 * std::max(1.0, std::fabs(b));
}

TEST(WeightTwinPeer, GlpsolReachesTheRecordedOptimumOfEveryCase)
{
    const std::string data = std::string(QUOR_TEST_DATA_DIR) + "/engine";
    const std::vector<WeightCase> expected = ReadWeightCases(data + "/weight-expected.txt");
    ASSERT_EQ(expected.size(), 3u);
    const fs::path dir = fs::temp_directory_path() / ("quor-weight-peer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const WeightCase& want : expected)
    {
        SCOPED_TRACE(want.name);
        const std::string caseData = (dir / "case.dat").string();
        {
            std::ofstream out(caseData);
            out << "data;\n";
            if (want.parameter != "-")
                out << "param " << want.parameter << " := " << want.parameterValue << ";\n";
            out << "end;\n";
        }
        std::string error;
        const std::string log = lptest::RunPeer(
            "glpsol", {"-m", data + "/weight.mod", "-d", data + "/weight.dat", "-d", caseData}, dir.string(), error);
        ASSERT_FALSE(log.empty()) << error;
        ASSERT_NE(log.find("OPTIMAL LP SOLUTION FOUND"), std::string::npos) << log;
        WeightCase got;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
            ReadResultLine(line, got);
        EXPECT_TRUE(Near(got.objective, want.objective)) << got.objective << " vs " << want.objective;
        ASSERT_EQ(got.activities.size(), want.activities.size()) << log;
        for (const auto& [name, value] : want.activities)
            EXPECT_TRUE(got.activities.count(name) && Near(got.activities[name], value)) << name;
    }
    fs::remove_all(dir);
}

} // namespace
