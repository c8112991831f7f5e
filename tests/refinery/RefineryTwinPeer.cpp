// The MathProg twin of the example refinery, solved by glpsol for every case
// as make_expected.py solves it, reaches the optimum recorded in
// tests/data/refinery/expected.txt: objective, purchases, sales, throughputs,
// capacities, recipes and blend qualities.
#include "tests/support/PeerRun.h"
#include "tests/host/RefineryExpected.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace refinerytest;

namespace
{

bool Near(double a, double b)
{
    // The tolerance is relative to the recorded value b above 1 and absolute below it: b = 2000000
    // allows a difference of 0.02, b = 0.001 allows 1e-8. A NaN result compares false and so
    // fails.
    return std::fabs(a - b) <= 1e-8 * std::max(1.0, std::fabs(b));
}

TEST(RefineryTwinPeer, GlpsolReachesTheRecordedOptimumOfEveryCase)
{
    std::vector<ExpectedCase> expected;
    std::string error;
    ASSERT_TRUE(ReadExpectedCases(RefineryDataDir() + "/expected.txt", expected, error)) << error;
    // The process id keeps test processes running at the same time from overwriting each other's
    // display.txt.
    const fs::path dir = fs::temp_directory_path() / ("quor-refinery-peer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const ExpectedCase& want : expected)
    {
        SCOPED_TRACE("case " + std::to_string(want.number) + " " + want.title);
        const std::string display = (dir / "display.txt").string();
        std::vector<std::string> args{"--math", RefineryDataDir() + "/Refinery.mod"};
        // Each data file needs a -d of its own, and they are passed in the order the case lists
        // them.
        for (const std::string& file : want.dataFiles)
            args.insert(args.end(), {"-d", RefineryDataDir() + "/" + file});
        args.insert(args.end(), {"-y", display});
        const std::string log = lptest::RunPeer("glpsol", args, dir.string(), error);
        ASSERT_FALSE(log.empty()) << error;
        // glpsol can also finish without an optimum, for instance on an infeasible problem, so a
        // log alone proves nothing.
        ASSERT_NE(log.find("OPTIMAL LP SOLUTION FOUND"), std::string::npos) << log;
        std::ifstream in(display);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        ExpectedCase got;
        ASSERT_TRUE(ParseResultLines(text, got, error)) << error;

        EXPECT_TRUE(Near(got.objective, want.objective)) << got.objective << " vs " << want.objective;
        // Equal counts, together with every recorded name being found below, rule out extra
        // columns in the result.
        ASSERT_EQ(got.columns.size(), want.columns.size());
        for (const auto& [name, value] : want.columns)
            EXPECT_TRUE(got.columns.count(name) && Near(got.columns[name].second, value.second)) << name;
        ASSERT_EQ(got.capacityUse.size(), want.capacityUse.size());
        for (const auto& [row, use] : want.capacityUse)
        {
            EXPECT_TRUE(Near(got.capacityUse[row], use)) << row;
            EXPECT_TRUE(Near(got.capacityMarginal[row], want.capacityMarginal.at(row))) << row;
        }
        ASSERT_EQ(got.qualities.size(), want.qualities.size());
        // The quality is a computed number and gets the tolerance; the spec has to match exactly.
        for (const auto& [row, q] : want.qualities)
            EXPECT_TRUE(Near(got.qualities[row].quality, q.quality) && got.qualities[row].spec == q.spec) << row;
    }
    fs::remove_all(dir);
}

} // namespace
