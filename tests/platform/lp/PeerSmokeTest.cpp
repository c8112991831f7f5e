// One check per independent solver program that setup installs: the cbc
// optimum of a small MIP and glpsol's optimum of a run-form Netlib file equal
// ours through both driver paths.
#include "tests/support/NetlibData.h"
#include "tests/support/PeerRun.h"
#include "tests/support/RunForm.h"
#include "platform/lp/PlexLP.h"
#include "platform/lp/XpressLP.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace lptest;

namespace
{

// max 5a + 4b + 3c + 2d  s.t. knapsack rows; a..c integer in [0, 10], d binary.
std::string SmallMip()
{
    // resize pads the 21-character NAME record with blanks, so the 0xFF byte becomes the 68th
    // character of that line.
    std::string s = "NAME          MPSPROB";
    s.resize(67, ' ');
    s += '\xFF';
    // The markers make all four columns integer, and BV keeps D at 0 or 1. The best point is A =
    // 1, B = 0, C = 2, D = 1: 5 + 6 + 2.5 = 13.5, with the rows at 5.5, 8 and 8 against limits of
    // 6.5, 11 and 8.
    s += "\nROWS\n N  OBJFN\n L  C1\n L  C2\n L  C3\nCOLUMNS\n"
         "    MARKER    'MARKER'                 'INTORG'\n"
         "    A         OBJFN     5\n    A         C1        2\n    A         C2        4\n    A         C3        3\n"
         "    B         OBJFN     4\n    B         C1        3\n    B         C2        1\n    B         C3        4\n"
         "    C         OBJFN     3\n    C         C1        1\n    C         C2        2\n    C         C3        2\n"
         "    D         OBJFN     2.5\n    D         C1        1.5\n    D         C3        1\n"
         "    MARKER    'MARKER'                 'INTEND'\n"
         "RHS\n    RHS1      C1        6.5\n    RHS1      C2        11\n    RHS1      C3        8\n"
         "BOUNDS\n UP BND1      A         10\n UP BND1      B         10\n UP BND1      C         10\n"
         " BV BND1      D\nENDATA\n";
    return s;
}

TEST(PeerSmoke, CbcOptimumOfSmallMip)
{
    const testsupport::TempFolder folder("lp-peer-cbc");
    const fs::path dir = folder.path();
    // The unnamed stream closes at the end of this statement, so the whole file is on disk before
    // cbc starts.
    std::ofstream(dir / "MPSPROB.MPS", std::ios::binary) << SmallMip();
    std::string error;
    // The file states no sense and cbc minimises by default: without -max it would report 0, as
    // every cost is positive.
    const std::string out = RunPeer("cbc", {"MPSPROB.MPS", "-max", "-solve", "-quit"}, dir.string(), error);
    ASSERT_FALSE(out.empty()) << error;
    double peer;
    ASSERT_TRUE(CoinObjective(out, peer)) << out;

    CPlexLP c;
    c.m_modelDirectory = CString(dir.string());
    ASSERT_TRUE(c.ReadMpsFile(c.BuildPath("MPSPROB.MPS"), true)) << c.LastError();
    ASSERT_TRUE(c.LoadProblem(true));
    ASSERT_EQ(c.OptimizeMip(), 0);
    EXPECT_EQ(c.GetStat(), 101);
    EXPECT_NEAR(c.m_objValue, peer, 1e-6);
    CXpressLP x;
    x.m_modelDirectory = CString(dir.string());
    ASSERT_TRUE(x.ReadProblem(x.BuildPath("MPSPROB.MPS"), true));
    ASSERT_TRUE(x.LoadGlobal());
    ASSERT_EQ(x.Maxim("pg"), 0);
    EXPECT_EQ(x.m_mipStatus, 6);
    EXPECT_NEAR(x.m_objValue, peer, 1e-6);
}

TEST(PeerSmoke, GlpsolOnRunForm)
{
    const testsupport::TempFolder folder("lp-peer-glpsol");
    const fs::path dir = folder.path();
    std::string error;
    const std::string source = NetlibFile("adlittle", error);
    ASSERT_FALSE(source.empty()) << error;
    // Only glpsol reads this file; the drivers below are given the same problem by name.
    ASSERT_TRUE(WriteRunForm(source, (dir / "MPSPROB.MPS").string(), error)) << error;
    const std::string out =
        RunPeer("glpsol", {"--freemps", "MPSPROB.MPS", "--max", "-w", "glpsol.sol"}, dir.string(), error);
    ASSERT_FALSE(out.empty()) << error;
    double peer;
    std::string status;
    // The objective comes from the solution file written by -w; the console output only shows that
    // glpsol ran.
    ASSERT_TRUE(GlpsolObjective((dir / "glpsol.sol").string(), peer, status));
    EXPECT_EQ(status, "f"); // feasible (optimal basic solution)
    // The zeros are no expected values: the reference here is the optimum glpsol found.
    const NetlibProblem p{"adlittle", 0, 0, 0, 0};
    for (DriverPath path : {DriverPath::First, DriverPath::Second})
    {
        const NetlibOutcome r = SolveNetlibThroughDriver(p, path, lp::LpMethod::Primal);
        ASSERT_EQ(r.status, lp::LpStatus::Optimal) << r.error;
        // The tolerance is relative, unlike the MIP check's absolute 1e-6: at an objective near
        // 200000 it allows a difference of about 0.2.
        EXPECT_LT(RelativeError(r.objective, peer), 1e-6) << r.objective << " vs " << peer;
    }
}

} // namespace
