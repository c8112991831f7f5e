// Independent solver programs on the files a run hands the solve entry: cbc on
// the small MIP, glpsol maximising the run form of the fast Netlib subset.
#include "tests/support/NetlibData.h"
#include "tests/support/PeerRun.h"
#include "tests/support/RunForm.h"
#include "SolutionFileFixtures.h"
#include "SolverTestSupport.h"

#include "appcore/QUOR32App.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"
#include "formats/SolutionFile.h"
#include "solvers/SolveLp.h"
#include "matrixtools/EditBoundsList.h"

#include <gtest/gtest.h>

using namespace solvertest;

namespace
{

// Solves the same matrices with separate programs and with SolveLp, and requires equal objectives
// on both solver paths. A model folder holds the files of both sides: the peer runs there first
// and its objective is parsed from its output or solution file, then the run's steps follow in
// order, load before solve. The sign depends on the form of the file. cbc minimises the plain MPS,
// so its value is negated, whereas glpsol maximises the run form and compares directly. The last
// test also edits bounds between two solves and lets a Python script make the same edit for the
// peer.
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

// cbc runs once, outside the path loop, since its answer depends only on the plain file; both
// paths are then measured against that number.
TEST(SolveLpPeer, MipStepsMatchTheCbcProgram)
{
    ModelFolder folder("mippeer");
    folder.Write("plain.mps", kSmallMip);
    std::string error;
    const std::string out = lptest::RunPeer("cbc", {"plain.mps", "-solve", "-quit"}, folder.Path(), error);
    // An empty output means the peer gave nothing to compare with. The test fails then instead of
    // passing without a comparison.
    ASSERT_FALSE(out.empty()) << error;
    double peer = 0;
    ASSERT_TRUE(lptest::CoinObjective(out, peer)) << out;
    for (SolverPath path : {SolverPath::First, SolverPath::Second})
    {
        SCOPED_TRACE(PathName(path));
        // Matrix and configuration are written again for each path, and lpcommon.sol, the problem
        // saved by the previous path, is removed so that MIPLOAD has to create its own.
        ASSERT_TRUE(folder.WriteMatrix(kSmallMip, error)) << error;
        folder.Remove("lpcommon.sol");
        folder.WriteConfig();
        PrepareRun(path);
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPLOAD", false), SOLVELP_OPTIMAL);
        double objective = 0;
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPSOLVE", false, objective), SOLVELP_OPTIMAL);
        // cbc minimises the plain file and the run maximises the negated objective, hence the
        // minus sign: -21.85 from cbc corresponds to 21.85 here.
        EXPECT_NEAR(objective, -peer, 1e-7);
        // With the flag true after MIPSOLVE the integer columns stay at the values just found, so
        // this LP has to return the integer optimum and not the higher value of the relaxation.
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPMODEL", true, objective), SOLVELP_OPTIMAL);
        EXPECT_NEAR(objective, -peer, 1e-7);
    }
}

TEST(SolveLpPeer, GlpsolAgreesOnTheRunFormOfSmallNetlibProblems)
{
    // Each name goes through glpsol once and then through both paths. glpsol reads a run-form file
    // written here, while SolveNetlibThroughSolveLp takes only the problem name.
    for (const char* name : {"afiro", "sc50a", "adlittle", "blend", "share2b", "recipe"})
    {
        SCOPED_TRACE(name);
        std::string error;
        const std::string source = lptest::NetlibFile(name, error);
        ASSERT_FALSE(source.empty()) << error;
        ModelFolder folder(std::string("glpk-") + name);
        // The converted matrix carries the negated objective, which is why glpsol is called with
        // --max.
        ASSERT_TRUE(lptest::WriteRunForm(source, folder.File("MPSPROB.MPS"), error)) << error;
        const std::string out =
            lptest::RunPeer("glpsol", {"--freemps", "MPSPROB.MPS", "--max", "-w", "glpsol.sol"}, folder.Path(), error);
        ASSERT_FALSE(out.empty()) << error;
        double peer = 0;
        std::string status;
        ASSERT_TRUE(lptest::GlpsolObjective(folder.File("glpsol.sol"), peer, status)) << out;
        for (SolverPath path : {SolverPath::First, SolverPath::Second})
        {
            const NetlibRun run = SolveNetlibThroughSolveLp(name, path);
            ASSERT_EQ(run.result, SOLVELP_OPTIMAL) << run.error;
            // Both numbers come from the run form, so unlike in the cbc test no sign changes. The
            // error is relative because the optima of these problems differ widely in size.
            EXPECT_LT(lptest::RelativeError(run.objective, peer), 1e-6) << run.objective << " vs glpsol " << peer;
        }
    }
}

TEST(SolveLpPeer, GlpsolAgreesOnTheSolutionFileFixtures)
{
    // The objectives the writer tests work with, and the solution file's
    // objective record and header on both paths.
    struct Case
    {
        const char* mps;
        double objective;
    } cases[] = {{kWriterLp, kWriterLpObjective}, {kPeriodicLp, kPeriodicLpObjective}};
    // Each fixture is checked twice: glpsol confirms the constant the writer tests rely on, and
    // then the solution file of each path has to carry glpsol's value.
    for (const Case& c : cases)
    {
        ModelFolder folder("glpk-writer");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(c.mps, error)) << error;
        const std::string out =
            lptest::RunPeer("glpsol", {"--freemps", "MPSPROB.MPS", "--max", "-w", "glpsol.sol"}, folder.Path(), error);
        ASSERT_FALSE(out.empty()) << error;
        double peer = 0;
        std::string status;
        ASSERT_TRUE(lptest::GlpsolObjective(folder.File("glpsol.sol"), peer, status)) << out;
        // A wrong constant in the fixtures shows up here, apart from whatever the solver paths do.
        EXPECT_NEAR(peer, c.objective, 1e-9);
        for (SolverPath path : {SolverPath::First, SolverPath::Second})
        {
            SCOPED_TRACE(PathName(path));
            // Drops the problem saved by the path before, so LOAD builds it from the matrix again.
            folder.Remove("lpcommon.sol");
            folder.WriteConfig();
            PrepareRun(path);
            ASSERT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
            ASSERT_EQ(SolveLp(folder.Dir(), "nul", "", false), SOLVELP_OPTIMAL);
            SolutionFileData data;
            CString message;
            ASSERT_TRUE(ReadSolutionFile(CString(folder.File("SOLUTION.FIL")), data, message)) << message.str();
            EXPECT_NEAR(data.header.objective, peer, 1e-5);
            // Record 0 is the objective row and its first value the activity, so the same number
            // has to appear in the header and in this record.
            EXPECT_NEAR(data.records[0].values[0], peer, 1e-5);
        }
    }
}

} // namespace

namespace
{

// Sets column bounds in an MPS file (arguments: file, then kind, column and
// value for each bound), as a planner's script would: the bounds the file
// had for those columns are replaced.
const char* const kSetBoundsScript = R"(import sys
path = sys.argv[1]
lines = open(path, encoding="latin-1").read().split("\n")
end = lines.index("ENDATA")
vector = "BND"
if "BOUNDS" in lines:
    given = [l.split() for l in lines[lines.index("BOUNDS") + 1:end] if l.strip()]
    vector = given[0][1] if given else vector
else:
    lines.insert(end, "BOUNDS")
    end += 1
args = sys.argv[2:]
columns = set(args[k + 1] for k in range(0, len(args), 3))
start = lines.index("BOUNDS") + 1
kept = [l for l in lines[start:end] if len(l.split()) < 3 or l.split()[2] not in columns]
lines[start:end] = kept
end = start + len(kept)
for k in range(0, len(args), 3):
    lines.insert(end, " %s %s %s %s" % (args[k], vector, args[k + 1], args[k + 2]))
    end += 1
open(path, "w", encoding="latin-1").write("\n".join(lines))
)";

} // namespace

// Bounds typed into the Edit Bounds list and written by OK are applied by the
// next solve of a periodic model with scheduling: its objective is glpsol's
// on the matrix with those bounds set by a script.
TEST(SolveLpPeer, EditBoundsAreAppliedByTheNextSolve)
{
    // One pass solves the model, caps X2 through the bounds list, has glpsol solve a copy with the
    // same cap, and solves again.
    for (SolverPath path : {SolverPath::First, SolverPath::Second})
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("editbounds-peer");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kPeriodicLp, error)) << error;
        folder.Write("peer.mps", folder.Read("MPSPROB.MPS")); // the matrix as the solve receives it
        folder.WriteConfig();
        PrepareRun(path);
        theApp.m_model->m_settings.m_UseQuorSxDllOn.SetValue(0);
        theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
        // The flag and the model type are global to the application, so both are put back after
        // the second solve.
        SetPeriodicSchedulingFlag(TRUE);
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
        double objective = 0;
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "", false, objective), SOLVELP_OPTIMAL);
        // The starting point without any cap: 2 * 1 + 3 * 3 = 11. It shows that the later drop
        // comes from the edited bounds.
        EXPECT_NEAR(objective, kPeriodicLpObjective, 1e-7);

        // The planner lists X1 and X2 and caps X2 at 1 (it is at 3).
        CEditBoundsList::Sources sources;
        // The list takes its activities from the solution file just written; the filter passed
        // along accepts only "1" and "2".
        sources.readSolved = [](const CString& dir, std::vector<CSolCol>& solved)
        { return ReadSolutionColumns(dir, solved, [](const CString& c) { return c == "1" || c == "2"; }); };
        // Reports that there are no defaults and leaves the vector untouched.
        sources.readDefaults = [](std::vector<CEdtBndScrtch>&, const std::vector<CSolCol>&) { return FALSE; };
        CEditBoundsList list(EditBoundsVariant::Window, folder.Dir(), 56, sources);
        list.Load();
        // The question mark stands for one character, so the pattern brings in X1 and X2 and
        // leaves P1 and P2 out.
        CString box = "X?";
        ASSERT_TRUE(list.Add(box));
        ASSERT_EQ(list.Rows().size(), 2u);
        ASSERT_EQ(list.Rows()[1].name, "X2");
        // The list shows the solved activity, which proves that it read this run's solution and
        // not only the column names.
        EXPECT_EQ(list.Rows()[1].activity, 3.0);
        // Row 1 is X2, as checked above; its new bounds are 0 and 1.
        ASSERT_TRUE(list.ReadBackLine(1, 0.0, 1.0));
        // Closing with OK is what leaves Target_Out.Txt in the folder, the file the next solve has
        // to pick up.
        ASSERT_EQ(list.Ok(), EditBoundsClose::Close);
        ASSERT_TRUE(folder.Exists("Target_Out.Txt"));

        // The peer: the same matrix with X2 in [0, 1].
        const std::string script = lptest::RunPeer(
            "python3", {"-c", kSetBoundsScript, "peer.mps", "LO", "X2", "0", "UP", "X2", "1"}, folder.Path(), error);
        // The script rewrites peer.mps in place and prints nothing, so success is read from the
        // error text and not from the output.
        ASSERT_TRUE(error.empty()) << error;
        const std::string out =
            lptest::RunPeer("glpsol", {"--freemps", "peer.mps", "--max", "-w", "glpsol.sol"}, folder.Path(), error);
        ASSERT_FALSE(out.empty()) << error;
        double peer = 0;
        std::string status;
        ASSERT_TRUE(lptest::GlpsolObjective(folder.File("glpsol.sol"), peer, status)) << out;
        // With X2 at 1 the capacity of 4 leaves 3 for X1: 2 * 3 + 3 * 1 = 9, down from 11.
        EXPECT_NEAR(peer, 9.0, 1e-9) << "X1 takes the capacity X2 leaves";

        // The next step after a recursion pass applies Target_Out.Txt.
        theApp.m_bRecursionPassDone = TRUE;
        // No LOAD comes before this step. The bounds have to reach the problem already saved in
        // the folder.
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "", false, objective), SOLVELP_OPTIMAL);
        theApp.m_bRecursionPassDone = FALSE;
        SetPeriodicSchedulingFlag(FALSE);
        theApp.m_model->m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);
        EXPECT_NEAR(objective, peer, 1e-7);
        // The applied file is found under its .Old name afterwards, so it is no longer there for a
        // later step to take up as new.
        EXPECT_FALSE(folder.Exists("Target_Out.Txt"));
        EXPECT_TRUE(folder.Exists("Target_Out.Old"));
    }
}
