// Independent solver programs on the files a run hands the solve entry: cbc on
// the small MIP, glpsol maximising the run form of the fast Netlib subset.
#include "NetlibData.h"
#include "PeerRun.h"
#include "RunForm.h"
#include "SolutionFileFixtures.h"
#include "SolverTestSupport.h"

#include "app/core/QUOR32App.h"
#include "formats/SolutionFile.h"
#include "solvers/SolveLp.h"

#include <gtest/gtest.h>

using namespace solvertest;

namespace {

const char* const kSmallMip =
    "NAME          SMALLMIP\nROWS\n N  COST\n L  KNAP\n L  LINK\nCOLUMNS\n"
    "    MARKER                 'MARKER'                 'INTORG'\n"
    "    X1        COST        -8.0   KNAP         5.0\n"
    "    X2        COST       -11.0   KNAP         7.0\n"
    "    X3        COST        -6.0   KNAP         4.0\n"
    "    X4        COST        -4.0   KNAP         3.0\n"
    "    X4        LINK        -1.0\n"
    "    MARKER                 'MARKER'                 'INTEND'\n"
    "    W         COST        -0.5   LINK         1.0\n"
    "RHS\n    RHS       KNAP        14.0   LINK         0.7\n"
    "BOUNDS\n UP BND       X1           1.0\n UP BND       X2           1.0\n UP BND       X3           1.0\n"
    " UP BND       X4           1.0\n UP BND       W            2.5\nENDATA\n";

TEST(SolveLpPeer, MipStepsMatchTheCbcProgram) {
  ModelFolder folder("mippeer");
  folder.Write("plain.mps", kSmallMip);
  std::string error;
  const std::string out = lptest::RunPeer("cbc", {"plain.mps", "-solve", "-quit"}, folder.Path(), error);
  ASSERT_FALSE(out.empty()) << error;
  double peer = 0;
  ASSERT_TRUE(lptest::CoinObjective(out, peer)) << out;
  for (SolverPath path : {SolverPath::First, SolverPath::Second}) {
    SCOPED_TRACE(PathName(path));
    ASSERT_TRUE(folder.WriteMatrix(kSmallMip, error)) << error;
    folder.Remove("lpcommon.sol");
    folder.WriteConfig();
    PrepareRun(path);
    ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPLOAD", false), SOLVELP_OPTIMAL);
    ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPSOLVE", false), SOLVELP_OPTIMAL);
    EXPECT_NEAR(theApp.m_lastObjectiveValue, -peer, 1e-7);
    ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPMODEL", true), SOLVELP_OPTIMAL);
    EXPECT_NEAR(theApp.m_lastObjectiveValue, -peer, 1e-7);
  }
}

TEST(SolveLpPeer, GlpsolAgreesOnTheRunFormOfSmallNetlibProblems) {
  for (const char* name : {"afiro", "sc50a", "adlittle", "blend", "share2b", "recipe"}) {
    SCOPED_TRACE(name);
    std::string error;
    const std::string source = lptest::NetlibFile(name, error);
    ASSERT_FALSE(source.empty()) << error;
    ModelFolder folder(std::string("glpk-") + name);
    ASSERT_TRUE(lptest::WriteRunForm(source, folder.File("MPSPROB.MPS"), error)) << error;
    const std::string out =
        lptest::RunPeer("glpsol", {"--freemps", "MPSPROB.MPS", "--max", "-w", "glpsol.sol"}, folder.Path(), error);
    ASSERT_FALSE(out.empty()) << error;
    double peer = 0;
    std::string status;
    ASSERT_TRUE(lptest::GlpsolObjective(folder.File("glpsol.sol"), peer, status)) << out;
    for (SolverPath path : {SolverPath::First, SolverPath::Second}) {
      const NetlibRun run = SolveNetlibThroughSolveLp(name, path);
      ASSERT_EQ(run.result, SOLVELP_OPTIMAL) << run.error;
      EXPECT_LT(lptest::RelativeError(run.objective, peer), 1e-6) << run.objective << " vs glpsol " << peer;
    }
  }
}

TEST(SolveLpPeer, GlpsolAgreesOnTheSolutionFileFixtures) {
  // The objectives the writer tests work with, and the solution file's
  // objective record and header on both paths.
  struct Case {
    const char* mps;
    double objective;
  } cases[] = {{kWriterLp, kWriterLpObjective}, {kPeriodicLp, kPeriodicLpObjective}};
  for (const Case& c : cases) {
    ModelFolder folder("glpk-writer");
    std::string error;
    ASSERT_TRUE(folder.WriteMatrix(c.mps, error)) << error;
    const std::string out =
        lptest::RunPeer("glpsol", {"--freemps", "MPSPROB.MPS", "--max", "-w", "glpsol.sol"}, folder.Path(), error);
    ASSERT_FALSE(out.empty()) << error;
    double peer = 0;
    std::string status;
    ASSERT_TRUE(lptest::GlpsolObjective(folder.File("glpsol.sol"), peer, status)) << out;
    EXPECT_NEAR(peer, c.objective, 1e-9);
    for (SolverPath path : {SolverPath::First, SolverPath::Second}) {
      SCOPED_TRACE(PathName(path));
      folder.Remove("lpcommon.sol");
      folder.WriteConfig();
      PrepareRun(path);
      ASSERT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
      ASSERT_EQ(SolveLp(folder.Dir(), "nul", "", false), SOLVELP_OPTIMAL);
      SolutionFileData data;
      CString message;
      ASSERT_TRUE(ReadSolutionFile(CString(folder.File("SOLUTION.FIL")), data, message)) << message.str();
      EXPECT_NEAR(data.header.objective, peer, 1e-5);
      EXPECT_NEAR(data.records[0].values[0], peer, 1e-5);
    }
  }
}

}  // namespace
