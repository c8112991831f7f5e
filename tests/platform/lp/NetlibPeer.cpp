// Independent solvers on the same files: glpsol maximising each run-form
// Netlib file agrees with both driver paths, and the clp program on each
// original file agrees with the neutral solver. Problems above 30000
// nonzeros are left to the slow set (glpsol takes minutes on them).
#include "tests/support/NetlibData.h"
#include "tests/support/PeerRun.h"
#include "tests/support/RunForm.h"

#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace lptest;

namespace
{

constexpr int kMaxNonzeros = 30000;

std::vector<NetlibProblem> PeerProblems()
{
    std::vector<NetlibProblem> out;
    for (const NetlibProblem& p : NetlibProblems())
        if (p.nonzeros <= kMaxNonzeros)
            out.push_back(p);
    return out;
}

class NetlibPeer : public ::testing::TestWithParam<NetlibProblem>
{
};

TEST_P(NetlibPeer, GlpsolAgreesWithBothDriverPaths)
{
    const NetlibProblem& p = GetParam();
    std::string error;
    const std::string source = NetlibFile(p.name, error);
    ASSERT_FALSE(source.empty()) << error;
    const fs::path dir = testsupport::BuildDir() / "test-data" / "netlib-peer" / p.name;
    fs::create_directories(dir);
    ASSERT_TRUE(WriteRunForm(source, (dir / "MPSPROB.MPS").string(), error)) << error;
    const std::string out =
        RunPeer("glpsol", {"--freemps", "MPSPROB.MPS", "--max", "-w", "glpsol.sol"}, dir.string(), error);
    ASSERT_FALSE(out.empty()) << error;
    double peer;
    std::string status;
    ASSERT_TRUE(GlpsolObjective((dir / "glpsol.sol").string(), peer, status)) << out;
    for (DriverPath path : {DriverPath::First, DriverPath::Second})
    {
        const NetlibOutcome r = SolveNetlibThroughDriver(p, path, lp::LpMethod::Dual);
        ASSERT_EQ(r.status, lp::LpStatus::Optimal) << r.error;
        EXPECT_LT(RelativeError(r.objective, peer), 1e-6) << r.objective << " vs glpsol " << peer;
    }
}

TEST_P(NetlibPeer, ClpProgramAgreesWithNeutralSolver)
{
    const NetlibProblem& p = GetParam();
    std::string error;
    const std::string source = NetlibFile(p.name, error);
    ASSERT_FALSE(source.empty()) << error;
    const std::string out =
        RunPeer("clp", {source, "-dualsimplex", "-quit"}, fs::path(source).parent_path().string(), error);
    ASSERT_FALSE(out.empty()) << error;
    double peer;
    ASSERT_TRUE(CoinObjective(out, peer)) << out;
    const NetlibOutcome r = SolveNetlib(p, lp::LpMethod::Dual);
    ASSERT_EQ(r.status, lp::LpStatus::Optimal) << r.error;
    // The clp program takes minus the objective row's right-hand side as the
    // constant, we (and glpsol) take it as it stands: compare without it.
    const double ours = r.objective - 2 * r.objConstant;
    EXPECT_LT(RelativeError(ours, peer), 1e-6) << ours << " vs clp " << peer;
}

std::string Name(const ::testing::TestParamInfo<NetlibProblem>& info)
{
    std::string s = info.param.name;
    for (char& c : s)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Netlib, NetlibPeer, ::testing::ValuesIn(PeerProblems()), Name);

} // namespace
