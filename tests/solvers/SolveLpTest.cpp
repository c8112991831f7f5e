// The solve entry through both solver paths: Netlib problems in the run form,
// step keywords, result codes, the MIP protocol and the matrix update file.
#include "tests/support/NetlibData.h"
#include "tests/support/NetlibExpectations.h"
#include "SolverTestSupport.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "formats/ModifyFile.h"
#include "formats/SolutionFile.h"
#include "solvers/SolveLp.h"

#include <coin/ClpConfig.h>
#include <coin/ClpSimplex.hpp>
#include <gtest/gtest.h>

#include <cmath>

using namespace solvertest;

namespace
{

// Drives SolveLp as a run does, step by step in a model folder, and checks return codes,
// objectives, messages and the files each step leaves. A test writes a matrix and configuration,
// calls PrepareRun for a path, loads, and only then solves; later steps work on the problem that
// LOAD saved in lpcommon.sol. Objectives have the opposite sign of the plain MPS text because the
// run form maximises the negated objective. Settings and flags of theApp outlast a folder, so
// tests that change them for one step restore them.
const SolverPath kPaths[] = {SolverPath::First, SolverPath::Second};

// Each name must occur in the list NetlibProblems returns; the test fails on one that does not, so
// a misspelt entry cannot drop out unnoticed.
const char* const kFastNetlib[] = {"afiro",   "sc50a",   "sc50b",  "kb2",    "adlittle", "blend",
                                   "share2b", "boeing2", "bore3d", "recipe", "vtpbase",  "e226"};

TEST(SolveLpNetlib, FastSubsetReachesMinusThePublishedOptimumOnBothPaths)
{
    std::vector<lptest::NetlibProblem> all = lptest::NetlibProblems();
    // Without the problem list there would be nothing to compare with, so missing data is a
    // failure here and not a silent pass.
    ASSERT_FALSE(all.empty()) << "no optima.csv under " << lptest::NetlibSourceDir();
    for (SolverPath path : kPaths)
    {
        for (const char* name : kFastNetlib)
        {
            SCOPED_TRACE(std::string(name) + ", " + PathName(path));
            const auto it = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.name == name; });
            ASSERT_NE(it, all.end());
            const NetlibRun run = SolveNetlibThroughSolveLp(name, path);
            ASSERT_TRUE(run.converted) << run.error;
            // The load result is checked apart from the solve result, which tells a matrix that
            // was not accepted from an LP that was not solved.
            EXPECT_EQ(run.loadResult, SOLVELP_OPTIMAL);
            ASSERT_EQ(run.result, SOLVELP_OPTIMAL) << run.error;
            // Where a deviation is registered for the problem, the value agreed by independent
            // solvers replaces the published one.
            const lptest::NetlibDeviation* d = lptest::FindDeviation(name);
            const double expected = d ? d->agreedOptimum : it->optimum;
            // The optimum in the list belongs to the minimised problem, so the run's objective is
            // negated before the two are compared.
            EXPECT_LT(lptest::RelativeError(-run.objective, expected), 1e-6) << run.objective << " vs " << -expected;
            // The objective record, every row and every column.
            EXPECT_EQ(run.solutionRecords, it->rows + it->cols);
        }
    }
}

// Small problems in plain MPS form (minimising); the tests convert them to
// the run form, which maximises the negated objective.
const char* const kInfeasible = "NAME          INFEAS\nROWS\n N  COST\n G  LO\n L  HI\nCOLUMNS\n"
                                "    X         COST         1.0   LO           1.0\n    X         HI           1.0\n"
                                "RHS\n    RHS       LO           2.0   HI           1.0\nENDATA\n";
// X earns 1 per unit and appears only in LO, a row without an upper limit, so the negated
// objective grows without end.
const char* const kUnbounded =
    "NAME          UNBND\nROWS\n N  COST\n G  LO\nCOLUMNS\n"
    "    X         COST        -1.0   LO           1.0\n    Y         COST         1.0   LO           1.0\n"
    "RHS\n    RHS       LO           1.0\nENDATA\n";

// The infeasible problem wants X at least 2 and at most 1. Each pair of path and problem gets a
// folder of its own, so no saved problem carries over.
TEST(SolveLpResults, InfeasibleAndUnboundedGiveTheirCodesOnBothPaths)
{
    struct Case
    {
        const char* mps;
        int expected;
    } cases[] = {{kInfeasible, SOLVELP_INFEASIBLE}, {kUnbounded, SOLVELP_UNBOUNDED}};
    for (SolverPath path : kPaths)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(PathName(path)) + " " + std::to_string(c.expected));
            ModelFolder folder("codes");
            std::string error;
            ASSERT_TRUE(folder.WriteMatrix(c.mps, error)) << error;
            folder.WriteConfig();
            PrepareRun(path);
            // Loading does not solve, so it succeeds for both problems; the differing code appears
            // only in the LP step.
            EXPECT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
            EXPECT_EQ(SolveLp(folder.Dir(), "nul", "", false), c.expected);
            SolutionFileData data;
            CString message;
            // A solution file has to exist even though no optimum was found, and its header code
            // tells the two outcomes apart.
            ASSERT_TRUE(ReadSolutionFile(CString(folder.File("SOLUTION.FIL")), data, message)) << message.str();
            EXPECT_EQ(data.header.statusCode, c.expected == SOLVELP_UNBOUNDED ? "UN" : "NO");
            int marked = 0;
            for (const SolutionRecord& r : data.records)
                marked += r.status == SOLSTAT_UNBOUNDED;
            // An unbounded run may name one record as the direction, but it need not, so none is
            // accepted too.
            EXPECT_LE(marked, 1);
            if (c.expected == SOLVELP_INFEASIBLE)
            {
                EXPECT_EQ(marked, 0);
            }
        }
    }
}

const char* const kTiny =
    "NAME          TINY\nROWS\n N  COST\n L  LIM1\n G  LIM2\n E  MYEQN\nCOLUMNS\n"
    "    X1        COST         1.0   LIM1         1.0\n"
    "    X1        LIM2         1.0\n"
    "    X2        COST         2.0   LIM1         1.0\n"
    "    X2        MYEQN       -1.0\n"
    "    X3        COST        -1.0   MYEQN        1.0\n"
    "    X3        LIM1         0.0\n"
    "RHS\n    RHS       LIM1         4.0   LIM2         1.0\n    RHS       MYEQN        7.0\n"
    "BOUNDS\n UP BND       X1           4.0\n LO BND       X2          -1.0\n UP BND       X2           1.0\n"
    "ENDATA\n";

TEST(SolveLpSteps, KeywordsIgnoreCaseAndLoadWritesTheNullSolution)
{
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("keywords");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kTiny, error)) << error;
        folder.WriteConfig();
        // A basis left by an earlier run. LOAD has to delete it, since it belongs to another
        // problem.
        folder.Write("BASIS.DAT", "stale");
        PrepareRun(path);
        // Lower case on purpose; the keyword has to work as LOAD does.
        EXPECT_EQ(SolveLp(folder.Dir(), "RUN.LST", "load", false), SOLVELP_OPTIMAL);
        EXPECT_FALSE(folder.Exists("BASIS.DAT"));
        EXPECT_TRUE(folder.Exists("lpcommon.sol"));
        EXPECT_TRUE(folder.Exists("penalty.dat"));
        // Kept as raw bytes because its size is compared with that of the solved file further
        // down.
        const std::string nullSolution = folder.Read("SOLUTION.FIL");
        SolutionFileData data;
        CString message;
        ASSERT_TRUE(ParseSolutionFile(nullSolution, "SOLUTION.FIL", data, message)) << message.str();
        // Four rows counting the objective, and three columns.
        ASSERT_EQ(data.records.size(), 4u + 3u);
        for (const SolutionRecord& r : data.records)
        {
            // Before any solve each record is marked free and all six of its values are zero,
            // limits included.
            EXPECT_EQ(r.status, SOLSTAT_FREE);
            for (double v : r.values)
                EXPECT_EQ(v, 0);
        }
        // An unknown keyword is an LP step: min x1 + x2 - 7 at x1 = 1, x2 = -1.
        double objective = 0;
        EXPECT_EQ(SolveLp(folder.Dir(), "RUN.LST", "SOMETHING", false, objective), SOLVELP_OPTIMAL);
        EXPECT_NEAR(objective, 7.0, 1e-9);
        // The LP step leaves a basis behind, unlike LOAD, which removed the stale one.
        EXPECT_TRUE(folder.Exists("BASIS.DAT"));
        const std::string solved = folder.Read("SOLUTION.FIL");
        // The size depends only on the numbers of rows and columns, so solving replaces the
        // contents without changing the length.
        EXPECT_EQ(solved.size(), nullSolution.size());
        ASSERT_TRUE(ParseSolutionFile(solved, "SOLUTION.FIL", data, message)) << message.str();
        EXPECT_EQ(data.header.statusCode, "OP");
        EXPECT_EQ(data.records[0].name, "OBJFN");
        EXPECT_NEAR(data.records[0].values[0], 7.0, 1e-5);
        EXPECT_EQ(data.records[1].values[2], -1e30f); // an L row has no lower limit
        // WINDUP solves but leaves the solution file and the saved problem alone.
        const std::string saved = folder.Read("lpcommon.sol");
        // Removed so that its absence after WINDUP shows that the step writes no basis either.
        folder.Remove("BASIS.DAT");
        EXPECT_EQ(SolveLp(folder.Dir(), "RUN.LST", "windup", false), SOLVELP_OPTIMAL);
        EXPECT_EQ(folder.Read("SOLUTION.FIL"), solved);
        EXPECT_EQ(folder.Read("lpcommon.sol"), saved);
        EXPECT_FALSE(folder.Exists("BASIS.DAT"));
        EXPECT_NE(folder.Read("RUN.LST").find("Start optimization"), std::string::npos);
    }
}

// The limits come from two settings and are checked during LOAD, before a saved problem exists.
TEST(SolveLpSteps, SecondPathRefusesAMatrixAboveTheSizeLimit)
{
    // Shows the input: LPMatrixRows, LPMatrixColumns
    ModelFolder folder("sizelimit");
    std::string error;
    ASSERT_TRUE(folder.WriteMatrix(kTiny, error)) << error;
    folder.WriteConfig();
    PrepareRun(SolverPath::Second);
    // The messages are read back from the run log, which works only with the headless one; the
    // check below stops the test if another is installed.
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    // The matrix has 4 rows and 3 columns: LPMatrixRows, then LPMatrixColumns, below them.
    struct Limit
    {
        int rows, columns;
        const char* counts;
    };
    // Only one limit is too small in each case, so each has to trigger the refusal by itself: 4
    // rows against 3, then 3 columns against 2.
    for (const Limit& limit : {Limit{3, 100000, "*** Rows=4 Max Rows=3, Columns=3 Max Columns=100000."},
                               Limit{100000, 2, "*** Rows=4 Max Rows=100000, Columns=3 Max Columns=2."}})
    {
        CModelSettingValues& s = theApp.m_model->m_settings;
        s.m_LPMatrixRows.SetValue(limit.rows);
        s.m_LPMatrixColumns.SetValue(limit.columns);
        // Drops the lines of the case before, as the error count below has to cover this LOAD
        // alone.
        log->ClearLines();
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_FAILED);
        // Put back straight after the call and ahead of the fatal checks, so that a failure below
        // cannot leave the small limits to later tests.
        s.m_LPMatrixRows.SetValue(100000);
        s.m_LPMatrixColumns.SetValue(100000);
        std::vector<CString> errors;
        // Only error lines count, and their trailing white space is cut so that the texts can be
        // compared exactly.
        for (const RunLogLine& l : log->GetLines())
            if (l.severity == RUNMSG_ERROR)
                errors.push_back(CString(l.text).TrimRight());
        ASSERT_EQ(errors.size(), 3u);
        EXPECT_EQ(errors[0], "*** ERROR. LP Matrix Row/Column Count Exceeded.");
        EXPECT_EQ(errors[1], limit.counts);
        // The refusal goes to the run log alone; no message is shown to the user, unlike for a
        // damaged matrix.
        EXPECT_TRUE(ShownMessages().empty());
        // The folder serves both cases, so this also makes sure that the second one starts without
        // a saved problem.
        EXPECT_FALSE(folder.Exists("lpcommon.sol"));
    }
}

// Here the matrix goes in through Write and not WriteMatrix, which converts the text to the form
// the solve entry accepts.
TEST(SolveLpSteps, MatrixWithoutMarkerByteEndsTheRunWithAMessage)
{
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("marker");
        folder.Write("MPSPROB.MPS", kTiny); // plain MPS: no marker byte
        folder.WriteConfig();
        PrepareRun(path);
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_FAILED);
        const std::vector<CString> shown = ShownMessages();
        // Exactly one message: the step must not report the same failure twice. The check also
        // guards the access to shown[0].
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].Find("Corrupt or missing MpsProb.mps"), -1);
        EXPECT_FALSE(folder.Exists("lpcommon.sol"));
    }
}

TEST(SolveLpSteps, DamagedMatrixIsRefusedWithFileAndLine)
{
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("damaged");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kTiny, error)) << error;
        std::string text = folder.Read("MPSPROB.MPS");
        // The line end in the search text matters: it finds the RHS section header and not the
        // data lines, where the vector name RHS is followed by blanks.
        const size_t at = text.find("RHS\n");
        ASSERT_NE(at, std::string::npos);
        text.insert(at, "SOMETHING\n"); // an unknown section
        // The text is the converted matrix read back, so all of it but the inserted line is still
        // valid and the refusal can come only from there.
        folder.Write("MPSPROB.MPS", text);
        folder.WriteConfig();
        PrepareRun(path);
        EXPECT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_FAILED);
        const std::vector<CString> shown = ShownMessages();
        ASSERT_EQ(shown.size(), 1u);
        // The opening bracket is part of the search, since the position in the file follows it.
        // Find gives -1 when the text is absent.
        EXPECT_NE(shown[0].Find("MPSPROB.MPS("), -1) << shown[0].str();
        EXPECT_NE(shown[0].Find("SOMETHING"), -1) << shown[0].str();
        EXPECT_FALSE(folder.Exists("lpcommon.sol"));
    }
}

// One line of the update file. A special kind of change is given by a constant in place of an
// index: MODIFY_RHS and MODIFY_RANGE stand in the column position, MODIFY_LOWER and MODIFY_UPPER
// in the row position.
std::string Record(long row, long col, double value, const char* rowName, const char* colName)
{
    return FormatModifyRecord(row, col, value, rowName, colName) + "\n";
}

// The tiny problem with every change of the update file built in.
const char* const kTinyModified =
    "NAME          TINY\nROWS\n N  COST\n L  LIM1\n G  LIM2\n E  MYEQN\nCOLUMNS\n"
    "    X1        COST         1.0   LIM1         1.0\n"
    "    X1        LIM2         1.0\n"
    "    X2        COST         3.0   LIM1         1.0\n"
    "    X2        MYEQN       -1.0\n"
    "    X3        COST        -1.0   MYEQN        1.0\n"
    "    X3        LIM1         2.0\n"
    "RHS\n    RHS       LIM1        20.0   LIM2         1.0\n    RHS       MYEQN        7.0\n"
    "RANGES\n    RNG       LIM1         6.0\n"
    "BOUNDS\n LO BND       X1           1.5\n UP BND       X1           4.0\n LO BND       X2          -1.0\n"
    " UP BND       X2           1.0\nENDATA\n";

TEST(SolveLpUpdates, ModifyFileChangesMatchAFreshMatrixWithTheChangesBuiltIn)
{
    // Run form: rows OBJFN 0, LIM1 1, LIM2 2, MYEQN 3; columns X1 4, X2 5, X3 6.
    const std::string modify = "* updates of pass 1\n" + Record(1, 6, 2.0, "LIM1", "X3") + // the explicit zero
                               Record(0, 5, -3.0, "OBJFN", "X2") +                         // objective (negated)
                               Record(1, MODIFY_RHS, 20.0, "LIM1", "") +                   // right-hand side
                               Record(1, MODIFY_RANGE, 6.0, "LIM1", "") +                  // range
                               "*END\n" + Record(MODIFY_LOWER, 4, 1.5, "", "X1");          // after *END: applied
    // Each path solves the problem twice over, once with the changes in the matrix and once with
    // them applied from MODIFY.DAT, and the two objectives have to agree.
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        double fresh = 0;
        double objective = 0;
        {
            ModelFolder folder("modified");
            std::string error;
            ASSERT_TRUE(folder.WriteMatrix(kTinyModified, error)) << error;
            folder.WriteConfig();
            PrepareRun(path);
            ASSERT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
            ASSERT_EQ(SolveLp(folder.Dir(), "nul", "", false, objective), SOLVELP_OPTIMAL);
            // Saved before the inner folder goes out of scope, because objective is overwritten by
            // the steps below.
            fresh = objective;
        }
        // min x1 + 2 x2 - 7 with x1 + 3 x2 >= 0 and x1 >= 1.5: x1 = 1.5, x2 = -0.5.
        EXPECT_NEAR(fresh, 6.5, 1e-9);
        ModelFolder folder("modify");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kTiny, error)) << error;
        folder.WriteConfig();
        PrepareRun(path);
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "", false, objective), SOLVELP_OPTIMAL);
        // The unchanged problem first: 7 here and 6.5 after the update show that the file made the
        // difference.
        EXPECT_NEAR(objective, 7.0, 1e-9);
        // Written after a solve and without another LOAD, so the changes have to reach the saved
        // problem and not the matrix file.
        folder.Write("MODIFY.DAT", modify);
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "", false, objective), SOLVELP_OPTIMAL)
            << (ShownMessages().empty() ? "" : ShownMessages()[0].str());
        EXPECT_NEAR(objective, fresh, 1e-9);
        // The changes stay with the saved problem.
        folder.Remove("MODIFY.DAT");
        // With the update file gone, the same objective can come only from lpcommon.sol, where the
        // previous step has to have stored the changed problem.
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "", false, objective), SOLVELP_OPTIMAL);
        EXPECT_NEAR(objective, fresh, 1e-9);
    }
}

TEST(SolveLpUpdates, RecordOutsideTheProblemIsRefusedWithFileAndLine)
{
    // Rows are numbered 0 to 3 and columns go on from there, 4 to 6. Row 9 and column 99 lie
    // beyond the problem, and 2 as a column is really the row LIM2, so it has to be refused
    // although the number itself exists.
    struct Case
    {
        std::string record;
        const char* text;
    } cases[] = {{Record(9, 5, 1.0, "NOROW", "X2"), "Attempt to modify row 9"},
                 {Record(1, 99, 1.0, "LIM1", "NOCOL"), "Attempt to modify column 99"},
                 {Record(MODIFY_UPPER, 2, 1.0, "", "LIM2"), "Attempt to modify column 2"}};
    for (SolverPath path : kPaths)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(PathName(path)) + " " + c.text);
            ModelFolder folder("badmodify");
            std::string error;
            ASSERT_TRUE(folder.WriteMatrix(kTiny, error)) << error;
            folder.WriteConfig();
            PrepareRun(path);
            ASSERT_EQ(SolveLp(folder.Dir(), "nul", "LOAD", false), SOLVELP_OPTIMAL);
            // Taken after LOAD as the reference for the comparison at the end.
            const std::string saved = folder.Read("lpcommon.sol");
            // A good record first: nothing of the file may be applied.
            folder.Write("MODIFY.DAT", Record(1, MODIFY_RHS, 20.0, "LIM1", "") + c.record);
            EXPECT_EQ(SolveLp(folder.Dir(), "nul", "", false), SOLVELP_FAILED);
            const std::vector<CString> shown = ShownMessages();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].Find("MODIFY.DAT(2)"), -1) << shown[0].str();
            EXPECT_NE(shown[0].Find(c.text), -1) << shown[0].str();
            // Byte for byte the same problem: the right-hand side of 20 from the good first record
            // must not have been stored.
            EXPECT_EQ(folder.Read("lpcommon.sol"), saved);
        }
    }
}

// KNAP has room for 14 and X2, X3 and X4 fill it exactly, 7 + 4 + 3, for a gain of 21. LINK lets W
// rise to 0.7 above X4, here 1.7, which adds another 0.85. W lies outside the integer markers and
// may take fractions.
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
// The cbc and clp command-line programs on the plain file give -21.85 (the
// integer optimum: X2 = X3 = X4 = 1, W = 0.85) and -22.35 (the relaxation).
constexpr double kMipOptimum = 21.85;
// Reached for example with X1 = X2 = 1, X3 = 0.5 and W = 0.7: 8 + 11 + 3 + 0.35. It lies above the
// integer optimum, so the tests can tell from the objective which problem was solved.
constexpr double kRelaxationOptimum = 22.35;

TEST(SolveLpMip, ProtocolSolvesTheRelaxationThenKeepsTheIntegersFixed)
{
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("mip");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kSmallMip, error)) << error;
        folder.WriteConfig();
        PrepareRun(path);
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "MIPLOAD", false), SOLVELP_OPTIMAL);
        double objective = 0;
        // Before any MIPSOLVE and with the flag false, MIPMODEL ignores the integer marks and
        // gives the relaxation.
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "MIPMODEL", false, objective), SOLVELP_OPTIMAL);
        EXPECT_NEAR(objective, kRelaxationOptimum, 1e-7);
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "MIPSOLVE", false, objective), SOLVELP_OPTIMAL);
        EXPECT_NEAR(objective, kMipOptimum, 1e-7);
        SolutionFileData data;
        CString message;
        ASSERT_TRUE(ReadSolutionFile(CString(folder.File("SOLUTION.FIL")), data, message)) << message.str();
        const double expected[] = {0, 1, 1, 1};
        // Column records start after RowCount records, a count that includes the objective, and
        // the first four columns are the integer ones.
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(data.records[data.RowCount() + j].values[0], expected[j], 1e-6);
        // The next relaxation keeps the integer columns where the MIP put them.
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "MIPMODEL", true, objective), SOLVELP_OPTIMAL);
        EXPECT_NEAR(objective, kMipOptimum, 1e-7);
        const std::string solution = folder.Read("SOLUTION.FIL");
        // WINDUP with the flag true still has to leave the solution file of the step before it
        // alone.
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "WINDUP", true), SOLVELP_OPTIMAL);
        EXPECT_EQ(folder.Read("SOLUTION.FIL"), solution);
    }
}

// A semi-continuous column X (0, or within 2 and 5) under a limit L on X:
// maximise 3 X + Y with X + Y at most 4.5. Its relaxation reaches down to 0,
// and when the integer solve has it running its fixed LP keeps it within its
// bounds at its value, not rounded.
TEST(SolveLpMip, ASemiContinuousColumnRelaxesToZeroAndIsNotRoundedWhenFixed)
{
    // With limit 2.5, X runs at 2.5 and Y takes the remaining 2, 7.5 + 2 = 9.5, with or without
    // the integer rule. With limit 1.5 the relaxation puts X at 1.5 and Y at 3 for 7.5, but 1.5
    // lies between 0 and the minimum of 2, so the integer solve has to switch X off and Y alone
    // gives 4.5.
    const struct
    {
        const char* limit;
        double relaxation, integer, x;
    } cases[] = {{"2.5", 9.5, 9.5, 2.5}, {"1.5", 7.5, 4.5, 0}};
    for (SolverPath path : kPaths)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(PathName(path)) + " limit " + c.limit);
            ModelFolder folder("sc");
            const std::string mps = std::string("NAME          SC\nROWS\n N  COST\n L  CAP\n L  LIM\nCOLUMNS\n"
                                                "    X         COST        -3.0   CAP          1.0\n"
                                                "    X         LIM          1.0\n"
                                                "    Y         COST        -1.0   CAP          1.0\n"
                                                "RHS\n    RHS       CAP          4.5   LIM          ") +
                                    c.limit +
                                    "\nBOUNDS\n LO BND       X            2.0\n SC BND       X            5.0\n"
                                    " UP BND       Y           10.0\nENDATA\n";
            std::string error;
            ASSERT_TRUE(folder.WriteMatrix(mps.c_str(), error)) << error;
            folder.WriteConfig();
            PrepareRun(path);
            ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPLOAD", false), SOLVELP_OPTIMAL);
            double objective = 0;
            ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPMODEL", false, objective), SOLVELP_OPTIMAL);
            // The value 7.5 needs X at 1.5, below its lower bound of 2, and so can be reached only
            // if the relaxation opens the range down to 0.
            EXPECT_NEAR(objective, c.relaxation, 1e-7);
            ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPSOLVE", false, objective), SOLVELP_OPTIMAL);
            EXPECT_NEAR(objective, c.integer, 1e-7);
            ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPMODEL", true, objective), SOLVELP_OPTIMAL);
            // Rounding X from 2.5 would show here: at 2 the objective is only 8.5, and 3 breaks
            // the limit.
            EXPECT_NEAR(objective, c.integer, 1e-7);
            SolutionFileData data;
            CString message;
            ASSERT_TRUE(ReadSolutionFile(CString(folder.File("SOLUTION.FIL")), data, message)) << message.str();
            // X is the first column, so its record directly follows the rows.
            EXPECT_NEAR(data.records[data.RowCount()].values[0], c.x, 1e-7);
        }
}

TEST(SolveLpMip, StopAtIntegerSolutionEndsTheSearchWithTheSolutionFound)
{
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("mipstop");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kSmallMip, error)) << error;
        folder.WriteConfig();
        PrepareRun(path);
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPLOAD", false), SOLVELP_OPTIMAL);
        // Set after MIPLOAD, right before the step it is meant for.
        theApp.m_bStopAtIntegerSolution = TRUE;
        double objective = 0;
        ASSERT_EQ(SolveLp(folder.Dir(), "nul", "MIPSOLVE", false, objective), SOLVELP_OPTIMAL);
        // Which integer solution the search holds when it stops is not fixed, so the objective is
        // only bounded: above zero and at most the true optimum.
        EXPECT_GT(objective, 0);
        EXPECT_LE(objective, kMipOptimum + 1e-7);
        // The first path takes the request; the second leaves it set.
        EXPECT_EQ(theApp.m_bStopAtIntegerSolution, path == SolverPath::First ? FALSE : TRUE);
        // The second path leaves the request standing, so it is withdrawn here before another test
        // solves an integer problem.
        theApp.m_bStopAtIntegerSolution = FALSE;
    }
}

TEST(SolveLpResults, ConditionNumberOfTheOptimalBasisWhenAskedFor)
{
    // max x + y (negated in the matrix, as runs hand it over), x + 2y <= 4, x <= 3:
    // basis {x, y}, B = [[1, 2], [1, 0]],
    // B^-1 = [[0, 1], [0.5, -0.5]]: ||B||_1 = 2, ||B^-1||_1 = 1.5, condition number 3.
    const char* const matrix = "NAME          KAPPA\nROWS\n N  OBJFN\n L  ROW1\n L  ROW2\nCOLUMNS\n"
                               "    X         OBJFN       -1.0   ROW1         1.0\n"
                               "    X         ROW2         1.0\n"
                               "    Y         OBJFN       -1.0   ROW1         2.0\n"
                               "RHS\n    RHS       ROW1         4.0   ROW2         3.0\nENDATA\n";
    // The same LP with and without the configuration line; the second pass shows that nothing is
    // computed or logged unless it is asked for.
    for (const char* kappaLine : {"IKAPPA = 1\n", ""})
    {
        SCOPED_TRACE(kappaLine);
        ModelFolder folder("kappa");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(matrix, error)) << error;
        folder.WriteConfig(kappaLine);
        PrepareRun(SolverPath::First);
        // A marker value in both fields: if it is still there after the solve, the step did not
        // touch them.
        theApp.m_firstConditionNumber = theApp.m_lastConditionNumber = 1e30;
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "LOAD", false), SOLVELP_OPTIMAL);
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "", false), SOLVELP_OPTIMAL);
        const bool asked = *kappaLine != '\0';
        const std::string log = folder.Read("RUN.LST");
        // The log line has to be present exactly when it was asked for, so one comparison covers
        // both passes.
        EXPECT_EQ(log.find("Matrix condition number           =              3.0E+00") != std::string::npos, asked)
            << log;
        // Only one LP is solved, so the first and the last condition number are the same. Next to
        // 1e30 a tolerance of 1e-9 amounts to equality, so the marker must be unchanged.
        for (double kappa : {theApp.m_lastConditionNumber, theApp.m_firstConditionNumber})
            EXPECT_NEAR(kappa, asked ? 3.0 : 1e30, 1e-9);
    }
}

} // namespace

// With SAVESVF the solve steps write the problem in CLP's own save format:
// CLP restores it and solves it to the step's objective, the integer
// columns of the integer step marked as such; without it nothing is written.
TEST(SolveLpMip, SaveSvfWritesTheProblemClpRestores)
{
    // Shows the input: SAVESVF
    const auto restored = [](const std::string& path, ClpSimplex& model)
    {
        // Silences CLP for the test output. restoreModel returns 0 on success, which becomes true
        // here.
        model.setLogLevel(0);
        return model.restoreModel(path.c_str()) == 0;
    };
    for (SolverPath path : kPaths)
    {
        SCOPED_TRACE(PathName(path));
        ModelFolder folder("savesvf");
        std::string error;
        ASSERT_TRUE(folder.WriteMatrix(kSmallMip, error)) << error;
        folder.WriteConfig();
        PrepareRun(path);
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "MIPLOAD", false), SOLVELP_OPTIMAL);
        double objective = 0;
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "MIPMODEL", false, objective), SOLVELP_OPTIMAL);
        // The setting has not been switched on yet, so a complete relaxation step must leave no
        // such file.
        EXPECT_FALSE(folder.Exists("MPSPROB.SAV"));

        theApp.m_model->m_settings.m_SAVESVF.SetValue(1);
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "MIPMODEL", false, objective), SOLVELP_OPTIMAL);
        {
            // A new model for each restore, so nothing from one file can make up for something
            // lacking in the other.
            ClpSimplex model;
            ASSERT_TRUE(restored(folder.File("MPSPROB.SAV"), model));
            EXPECT_EQ(model.numberColumns(), 5);
            // CLP's dual simplex returns 0 for an optimal end, so the restored problem can be
            // solved as it is.
            EXPECT_EQ(model.dual(), 0);
            // The saved problem keeps the run's sense and sign, so the objectives compare without
            // negation.
            EXPECT_NEAR(model.objectiveValue(), objective, 1e-7);
            EXPECT_NEAR(objective, kRelaxationOptimum, 1e-7);
        }
        ASSERT_EQ(SolveLp(folder.Dir(), "RUN.LST", "MIPSOLVE", false, objective), SOLVELP_OPTIMAL);
        {
            ClpSimplex model;
            ASSERT_TRUE(restored(folder.File("MPSPROB.SAV"), model));
            // X1 to X4 come first and are integer; W, the fifth column, has to stay continuous.
            for (int j = 0; j < 5; ++j)
                EXPECT_EQ(model.isInteger(j), j < 4) << j;
            EXPECT_EQ(model.dual(), 0);
            // dual() solves the LP and pays no attention to the integer marks, so the expected
            // value is 22.35 and not the 21.85 the MIPSOLVE step returned.
            EXPECT_NEAR(model.objectiveValue(), kRelaxationOptimum, 1e-7);
        }
        // The setting belongs to the application's model, so later tests would write the file too
        // if it stayed on.
        theApp.m_model->m_settings.m_SAVESVF.SetValue(0);
    }
}
