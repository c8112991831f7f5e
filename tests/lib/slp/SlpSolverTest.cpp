// The SLP on problems with published optima: HS71 and HS76 (Hock and
// Schittkowski's test set) written with product terms, and Haverly's three
// pooling problems, whose best profits are 400, 600 and 750.
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/slp/NexfText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace
{

std::string Fixture(const std::string& name)
{
    return (testsupport::TestDataDir() / "slp" / name).string();
}

struct Solved
{
    IQLAV_Control control;
    IQVTMgr* store = nullptr;
    int status = -1;

    explicit Solved(const std::string& file, const std::vector<std::pair<std::string, std::string>>& options = {})
    {
        EXPECT_EQ(control.LoadProblem(Fixture(file)), 0);
        control.AttachToProblem(store);
        for (const auto& [k, v] : options)
            control.SetOption(k, v);
    }
    int Run()
    {
        status = control.RunStep(kQlavStepSolve);
        return status;
    }
    double Value(const std::string& column) const
    {
        std::vector<double> x;
        control.GetColumnValues(x);
        return x[store->FindColumn(column)];
    }
    double Dual(const std::string& row) const
    {
        std::vector<double> d;
        control.GetRowDuals(d);
        return d[store->FindRow(row)];
    }
    double Objective() const
    {
        double f = 0;
        control.GetObjectiveValue(f);
        return f;
    }
    double Infeasibility() const { return control.Solver()->TotalInfeasibility(); }
};

} // namespace

TEST(SlpSolver, Hs71ReachesThePublishedOptimum)
{
    Solved s("hs71.nexf");
    ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
    EXPECT_NEAR(s.Objective(), 17.0140173, 1e-6);
    EXPECT_NEAR(s.Value("X1"), 1.0, 1e-6);
    EXPECT_NEAR(s.Value("X2"), 4.7429994, 1e-6);
    EXPECT_NEAR(s.Value("X3"), 3.8211503, 1e-6);
    EXPECT_NEAR(s.Value("X4"), 1.3794082, 1e-6);
    EXPECT_LT(s.Infeasibility(), 1e-6);
}

TEST(SlpSolver, Hs76ReachesTheOptimumWithTheFirstRowsMultiplier)
{
    Solved s("hs76.nexf");
    ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
    EXPECT_NEAR(s.Objective(), -103.0 / 22.0, 1e-6);
    EXPECT_NEAR(s.Value("X1"), 3.0 / 11.0, 1e-6);
    EXPECT_NEAR(s.Value("X2"), 23.0 / 11.0, 1e-6);
    EXPECT_NEAR(s.Value("X3"), 0.0, 1e-6);
    EXPECT_NEAR(s.Value("X4"), 6.0 / 11.0, 1e-6);
    // d objective / d limit: raising the first row's limit lowers the minimum by 5/11.
    EXPECT_NEAR(s.Dual("C1"), -5.0 / 11.0, 1e-6);
    EXPECT_NEAR(s.Dual("C2"), 0.0, 1e-9);
}

TEST(SlpSolver, HaverlyProblemsFromAGoodStartReachTheirBestProfit)
{
    // Haverly 2 raises X's demand to 600, Haverly 3 lowers B's cost to 13.
    // Haverly 1 has two local optima: the all-B pool (sulphur 1, profit 400,
    // the best) and the all-A pool (sulphur 3, profit 100); Haverly 2 the
    // same pools with profits 400 and 600 (now the best). Which one a local
    // solve reaches depends on the start.
    struct Case
    {
        const char* name;
        double demandX, costB, startQ, profit, quality;
    } cases[] = {
        {"haverly1 from 1.2", 100, 16, 1.2, 400, 1.0},
        {"haverly2 from 1.2", 600, 16, 1.2, 400, 1.0}, // a local optimum
        {"haverly3 from 1.2", 100, 13, 1.2, 750, 1.5},
        {"haverly1 from 2.9", 100, 16, 2.9, 100, 3.0},
        {"haverly2 from 2.9", 600, 16, 2.9, 600, 3.0},
        // At sulphur 2 the frozen LP buys nothing (the scan's plateau of
        // profit 0): no flow, no gradient to leave by, a stationary point.
        {"haverly1 from 2.0", 100, 16, 2.0, 0, -1},
        {"haverly3 from 2.0", 100, 13, 2.0, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Solved s("haverly1.nexf");
        CQVTModelData& data = s.store->GetModelData();
        data.SetRhs(s.store->FindRow("DEMX"), c.demandX);
        data.SetCoefficient(s.store->FindRow("PROFIT"), s.store->FindColumn("B"), -c.costB);
        ASSERT_EQ(s.control.SetInitialPoint({"QSUL"}, {c.startQ}), 0);
        // As a run does it: the LP with the quality frozen gives the flows to start from.
        ASSERT_EQ(s.control.RunStep(kQlavStepLpInit), kSlpConverged);
        ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
        EXPECT_NEAR(s.Objective(), c.profit, 1e-6 * std::max(1.0, c.profit));
        if (c.quality > 0)
        {
            EXPECT_NEAR(s.Value("QSUL"), c.quality, 1e-6);
        }
        EXPECT_LT(s.Infeasibility(), 1e-6);
    }
}

TEST(SlpSolver, AnLpSolutionWithAStaleQualityKeepsItsFlowsThroughTheFrozenLp)
{
    // Haverly 1's best point (the all-B pool: B 100 into Y with C 100,
    // profit 400) with the sulphur still at the all-A guess 3, as the
    // engine's LP solution reaches the solver after a recursion. Frozen at
    // 3 the LP would move the flows to the all-A optimum (100), from which
    // the solve stays there; the start keeps its flows and the first
    // linearisation brings the quality to 1. A start the frozen LP betters
    // (no flow at all) takes its flows, as the cases above show.
    Solved s("haverly1.nexf");
    ASSERT_EQ(s.control.SetInitialPoint({"A", "B", "PX", "PY", "CX", "CY", "QSUL"}, {0, 100, 0, 100, 0, 100, 3}), 0);
    ASSERT_EQ(s.control.RunStep(kQlavStepLpInit), kSlpConverged);
    EXPECT_NEAR(s.Value("B"), 100, 1e-9);
    ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
    EXPECT_NEAR(s.Objective(), 400, 1e-6 * 400);
    EXPECT_NEAR(s.Value("QSUL"), 1.0, 1e-6);
    EXPECT_LT(s.Infeasibility(), 1e-6);
}

TEST(SlpSolver, LinearProblemSolvesOneLp)
{
    // One LP, no iteration beyond it, its optimum and duals. The second
    // problem starts off its row (x = 0 below 0.5 x >= 1) and its row's
    // dual (6, 2 at the scaled objective) outweighs the violation's weight
    // (FEASOBJFACT 1): the LP's optimum is still the solution.
    struct Case
    {
        const char* text;
        const char* row;
        double objective, dual;
    };
    const Case cases[] = {
        {"XLINEAR\n N  OBJ  1  X\n N  OBJ  1  Y\n L  C  1  X\n L  C  2  Y\nRHS\n    RHS1  C  4\nENDATA\n", "C", 4, 1},
        {"XLINEAR\n N  OBJ  -3  X\n G  C  0.5  X\nRHS\n    RHS1  C  1\nENDATA\n", "C", -6, -6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        ASSERT_TRUE(LoadNexf(control, store, c.text, "lin.nexf"));
        ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
        double f = 0;
        control.GetObjectiveValue(f);
        EXPECT_NEAR(f, c.objective, 1e-12);
        EXPECT_EQ(control.Solver()->Iterations(), 1);
        std::vector<double> d;
        control.GetRowDuals(d);
        EXPECT_NEAR(d[store->FindRow(c.row)], c.dual, 1e-12);
    }
}

namespace
{

class CountingCallBack : public IQLAV_ControlCallBack
{
public:
    int OnIterationData(int* result, const IterationData& data) override
    {
        iterations.push_back(data.m_nIteration);
        *result = stopAfter >= 0 && data.m_nIteration >= stopAfter ? -1 : 0;
        return 0;
    }
    std::vector<int> iterations;
    int stopAfter = -1;
};

class StopAtOnce : public IHNX_CplexControlCallBack, public IHNX_XpressControlCallBack
{
public:
    bool OnControl() override { return ++polls < 3; }
    int polls = 0;
};

} // namespace

TEST(SlpSolver, CallBacksSeeEveryIterationAndCanStop)
{
    {
        CountingCallBack cb;
        Solved s("hs71.nexf");
        s.control.RegisterCallBack(&cb);
        ASSERT_EQ(s.Run(), kSlpConverged);
        ASSERT_GE(cb.iterations.size(), 2u);
        EXPECT_EQ(cb.iterations.front(), -1);
        for (std::size_t k = 1; k < cb.iterations.size(); ++k)
            EXPECT_EQ(cb.iterations[k], static_cast<int>(k) - 1);
    }
    {
        CountingCallBack cb;
        cb.stopAfter = 1;
        Solved s("hs71.nexf");
        s.control.RegisterCallBack(&cb);
        EXPECT_EQ(s.Run(), kSlpStopped);
        EXPECT_EQ(cb.iterations.back(), 1);
    }
    for (const char* solver : {"QLAV_CPLEX", "QLAV_XPRESS", "XPRESS"})
    {
        // The LP's event handler polls the callback registered for the
        // sub-solver the options name: a stop there ends the LP within its
        // iterations, and the LP log takes that sub-solver's name.
        SCOPED_TRACE(solver);
        const bool xpress = std::string(solver).find("XPRESS") != std::string::npos;
        testsupport::TempFolder folder;
        StopAtOnce stop;
        if (xpress)
            HNXXpressRegisterClientCallBack(&stop);
        else
            HNXCplexRegisterClientCallBack(&stop);
        Solved s("hs71.nexf", {{"SOLVER", solver}});
        s.control.InitializeServer("", folder.path().string(), 0);
        EXPECT_EQ(s.Run(), kSlpStopped);
        HNXXpressRegisterClientCallBack(nullptr);
        HNXCplexRegisterClientCallBack(nullptr);
        EXPECT_LE(s.control.Solver()->LpIterations(), 100);
        EXPECT_TRUE(std::filesystem::exists(folder.path() / (xpress ? "Xpress.log" : "Cplex.log")));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / (xpress ? "Cplex.log" : "Xpress.log")));
    }
}

TEST(SlpSolver, ASolveLeavesItsBasisAndTheNextOneStartsFromIt)
{
    // HS71 solved once leaves the working basis; solved again from its end
    // point, the solve that finds the basis needs fewer simplex
    // iterations than the one without (whose file was removed), and both
    // end at the same point.
    testsupport::TempFolder folder;
    std::vector<std::string> names;
    std::vector<double> end;
    {
        Solved s("hs71.nexf", {{"SOLVER", "QLAV_XPRESS"}});
        s.control.InitializeServer("", folder.str(), 0);
        ASSERT_EQ(s.Run(), kSlpConverged);
        s.control.GetColumnNames(names);
        s.control.GetColumnValues(end);
    }
    const auto basis = folder.path() / kXpressWorkingBasis;
    ASSERT_TRUE(std::filesystem::exists(basis));
    const std::string kept = basis.string() + ".kept";
    std::filesystem::copy_file(basis, kept);
    int iterations[2] = {0, 0};
    for (int withBasis : {1, 0})
    {
        SCOPED_TRACE(withBasis);
        std::filesystem::remove(basis);
        if (withBasis)
            std::filesystem::copy_file(kept, basis);
        Solved s("hs71.nexf", {{"SOLVER", "QLAV_XPRESS"}});
        s.control.InitializeServer("", folder.str(), 0);
        ASSERT_EQ(s.control.SetInitialPoint(names, end), 0);
        ASSERT_EQ(s.Run(), kSlpConverged);
        EXPECT_NEAR(s.Objective(), 17.0140173, 1e-6);
        iterations[withBasis] = s.control.Solver()->LpIterations();
    }
    EXPECT_LT(iterations[1], iterations[0]);
}

// A numbered case's penalty file is named by its number padded to six
// digits, however many digits the case name has; other names write none.
TEST(SlpSolver, PenaltyFileIsNamedByTheCaseNumber)
{
    const std::pair<const char*, const char*> cases[] = {
        {"000001", "penalty000001.dat"},
        {"42", "penalty000042.dat"},
        {"0012345678901", "penalty12345678901.dat"},
    };
    for (const auto& [caseName, file] : cases)
    {
        SCOPED_TRACE(caseName);
        testsupport::TempFolder folder;
        Solved s("hs71.nexf");
        s.control.InitializeServer("", folder.str(), 0);
        s.control.SetCaseName(caseName);
        ASSERT_EQ(s.Run(), kSlpConverged);
        EXPECT_TRUE(std::filesystem::exists(folder.path() / file));
    }
    for (const char* caseName : {"base", "000000"})
    {
        SCOPED_TRACE(caseName);
        testsupport::TempFolder folder;
        Solved s("hs71.nexf");
        s.control.InitializeServer("", folder.str(), 0);
        s.control.SetCaseName(caseName);
        ASSERT_EQ(s.Run(), kSlpConverged);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_NE(entry.path().filename().string().rfind("penalty", 0), 0u) << entry.path();
    }
}

TEST(SlpSolver, InfeasibleProblemsEndWithTheirCodes)
{
    // x * y = 1 with x, y in [0, 0.5]: the breakers stay at every weight.
    IQLAV_Control control;
    IQVTMgr* store = nullptr;
    ASSERT_TRUE(LoadNexf(control, store,
                         "XLINEAR\n N  OBJ  1  X\n E  R  1  X  Y\nRHS\n  RHS1  R  1\n"
                         "BOUNDS\n UP BND1  X  0.5\n UP BND1  Y  0.5\nINITIAL\n   X  0.2\n   Y  0.2\n",
                         "inf.nexf"));
    EXPECT_EQ(control.RunStep(kQlavStepSolve), kSlpBreakersLeft);
    // Options without breakers: the first LP has no solution, so breakers
    // go on every row to bring the point back, and stay.
    control.SetOption("FEASREDUCTION", "NO");
    EXPECT_EQ(control.RunStep(kQlavStepSolve), kSlpBreakersLeft);
    // An iteration limit.
    control.SetOption("FEASREDUCTION", "YES");
    control.SetOption("MAXITERATIONS", "1");
    EXPECT_EQ(control.RunStep(kQlavStepSolve), kSlpIterationLimit);
}

TEST(SlpSolver, FrozenLpStartsTheSolveFromItsFlows)
{
    // Haverly 1 with the pool sulphur frozen at 1.2: the LP's flows are
    // feasible for that quality, and the solve from there reaches 400.
    Solved s("haverly1.nexf");
    s.control.SetInitialPoint({"QSUL"}, {1.2});
    ASSERT_EQ(s.control.RunStep(kQlavStepLpInit), kSlpConverged);
    EXPECT_NEAR(s.Value("QSUL"), 1.2, 1e-12);
    EXPECT_GT(s.Value("PY"), 0);
    ASSERT_EQ(s.Run(), kSlpConverged);
    EXPECT_NEAR(s.Objective(), 400, 1e-4);
}

TEST(SlpSolver, OptionsAreKeptAsSetAndNumbersChecked)
{
    IQLAV_Control control;
    testsupport::TempFolder folder("slp");
    control.InitializeServer("", folder.str(), 0);
    EXPECT_EQ(control.SetOption("MyOwnKeyword", "some value"), 0);
    EXPECT_EQ(control.SetOption("FEASREDUCTION", "AUTOFEAS"), 0);
    EXPECT_NE(control.SetOption("MAXITERATIONS", "many"), 0);
    std::string text;
    control.GetErrorMessage(1, text);
    EXPECT_NE(text.find("MAXITERATIONS"), std::string::npos);
    std::string v;
    control.GetOption("MYOWNKEYWORD", v);
    EXPECT_EQ(v, "some value");
    control.GetOption("FEASREDUCTION", v);
    EXPECT_EQ(v, "10");
    const std::string path = folder / "QLAV_Options.dat";
    ASSERT_EQ(control.WriteOptionsFile(path), 0);
    IQLAV_Control again;
    ASSERT_EQ(again.ReadOptionsFile(path), 0);
    again.GetOption("MYOWNKEYWORD", v);
    EXPECT_EQ(v, "some value");
    // A non-number in the file names file, line and keyword, and changes nothing.
    std::ofstream(path) << "MAXITERATIONS 10\nSTEPSIZE big\n";
    EXPECT_NE(again.ReadOptionsFile(path), 0);
    again.GetErrorMessage(1, text);
    EXPECT_NE(text.find("(2): option STEPSIZE"), std::string::npos) << text;
    EXPECT_NE(again.GetOption("MAXITERATIONS", v), 0);
}

// A user's options file over the options a run set: damage (bytes that are
// not text, a keyword that is no name or no option of the solver, a number
// that is none or outside its option's range, a keyword given twice, a line
// no options file holds) is refused naming the file's line, and no option
// changes; the options the solver knows are taken.
TEST(SlpSolver, AUsersOptionsFileIsTakenWholeOrRefusedByLine)
{
    testsupport::TempFolder folder("slp");
    const std::string path = folder / "QLAV_Options_STD.dat";
    const struct
    {
        std::string text;
        const char* refusal; // empty: taken
    } cases[] = {
        {"* mine\r\nLINEARINITSOLVE 0\r\nCPLEX.ITLIM 50\r\nTRACELEVEL 2\n\nOPTDIRECTION MINIMIZE", ""},
        {"", ""},
        {"LINEARINITSOLVE 0\nlorem ipsum dolor\n", "(2): \"lorem\" is not an option of the solver"},
        {"LINEARINITSOLVE 0\n\x01\x9c\xff junk\n", "(2): the line holds bytes that are not text"},
        {"#$%& 1\n", "(1): \"#$%&\" is not an option keyword"},
        {"MS_MAXSOLVE abc\n", "(1): option MS_MAXSOLVE: \"abc\" is not a number"},
        {"LINEARINITSOLVE 1\nMAXITERATIONS 0\nQABSTOL 0\n", ""},
        {"LINEARINITSOLVE -5\n", "(1): option LINEARINITSOLVE: -5 is outside its range (it takes 0 (off) or 1 (on))"},
        {"* x\nMAXITERATIONS 2.5\n",
         "(2): option MAXITERATIONS: 2.5 is outside its range (it takes a whole number of at least 0)"},
        {"QRELTOL -1e-6\n", "(1): option QRELTOL: -1e-6 is outside its range (it takes a number of at least 0)"},
        {"RESCNVGTOL 1e-6\n\nrescnvgtol 1e-7\n", "(3): option RESCNVGTOL is given again (first at line 1)"},
        {"\n\nRESCNVGTOL " + std::string(5 << 20, '9') + "\n", "(3): the line is longer than 4096 characters"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 60));
        IQLAV_Control control;
        control.SetOption("LINEARINITSOLVE", "1");
        control.SetOption("OPTDIRECTION", "MAXIMIZE");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        std::string value, error;
        if (*c.refusal == 0)
        {
            EXPECT_EQ(control.ReadOptionsFile(path, true), 0);
            continue;
        }
        EXPECT_NE(control.ReadOptionsFile(path, true), 0);
        control.GetErrorMessage(1, error);
        EXPECT_EQ(error, path + c.refusal);
        control.GetOption("LINEARINITSOLVE", value);
        EXPECT_EQ(value, "1");
    }
    // Taken whole: the user's values over the run's.
    IQLAV_Control control;
    control.SetOption("OPTDIRECTION", "MAXIMIZE");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << cases[0].text;
    ASSERT_EQ(control.ReadOptionsFile(path, true), 0);
    std::string value;
    control.GetOption("OPTDIRECTION", value);
    EXPECT_EQ(value, "MINIMIZE");
    control.GetOption("CPLEX.ITLIM", value);
    EXPECT_EQ(value, "50");
}

TEST(SlpSolver, SolutionFilesGoBackAndForthAndDamagedOnesChangeNothing)
{
    testsupport::TempFolder folder("slp");
    Solved s("haverly1.nexf");
    s.control.SetInitialPoint({"QSUL"}, {1.2});
    ASSERT_EQ(s.Run(), kSlpConverged);
    const std::string path = folder / "VENK_Solution.dat";
    ASSERT_EQ(s.control.WriteSolutionFile(path), 0);
    // A file that cannot be written says where.
    const std::string nowhere = folder / "missing/VENK_Solution.dat";
    EXPECT_NE(s.control.WriteSolutionFile(nowhere), 0);
    std::string why;
    s.control.GetErrorMessage(1, why);
    EXPECT_NE(why.find(nowhere), std::string::npos) << why;

    Solved t("haverly1.nexf");
    ASSERT_EQ(t.control.ReadSolutionFile(path), 0);
    EXPECT_EQ(t.store->Columns()[t.store->FindColumn("QSUL")].m_dValue, s.Value("QSUL"));
    EXPECT_EQ(t.store->Columns()[t.store->FindColumn("PY")].m_dValue, s.Value("PY"));

    std::ofstream(path) << "head\nhead\nQSUL 2.5\nPY x\n";
    Solved u("haverly1.nexf");
    EXPECT_NE(u.control.ReadSolutionFile(path), 0);
    std::string text;
    u.control.GetErrorMessage(1, text);
    EXPECT_NE(text.find("(4)"), std::string::npos) << text;
    EXPECT_EQ(u.store->Columns()[u.store->FindColumn("QSUL")].m_dValue, 2.0);
}

TEST(SlpSolver, PoolingExampleFromTheRecursionsPointEndsNoWorse)
{
    // The engine's recursion of examples/Pooling converged at profit 100
    // with the pool all HSA (sulphur 3, viscosity index 40); the one-quality
    // glpsol scan (tests/data/pooling) puts the best profit at 400 with the
    // pool all LSB (sulphur 1, viscosity index 60). The file's temporary
    // lower bounds of 0.001 on the pool flows make the profit-100 point
    // infeasible (GS2's sulphur with a trace of a 3 % pool); lifted here.
    struct Case
    {
        const char* name;
        double sulphur, viscosity; // start qualities; 0: the file's INITIAL
        double profit, endSulphur, endViscosity;
    } cases[] = {
        {"from the recursion's flows", 0, 0, 100, 3, 40},
        {"from the all-LSB pool", 1, 60, 400, 1, 60},
        {"from near the all-LSB pool", 1.2, 58, 400, 1, 60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Solved s("pooling-example.nexf");
        for (CQVTColumn& column : s.store->Columns())
            column.m_bTempBound = false;
        if (c.sulphur != 0)
        {
            ASSERT_EQ(s.control.SetInitialPoint({"QSULPOL", "QVISPOL"}, {c.sulphur, c.viscosity}), 0);
            ASSERT_EQ(s.control.RunStep(kQlavStepLpInit), kSlpConverged);
        }
        ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
        EXPECT_NEAR(s.Objective(), c.profit, 1e-6 * c.profit);
        EXPECT_LE(s.Objective(), 400 * (1 + 1e-9));
        EXPECT_NEAR(s.Value("QSULPOL"), c.endSulphur, 1e-6);
        EXPECT_NEAR(s.Value("QVISPOL"), c.endViscosity, 1e-5);
        EXPECT_LT(s.Infeasibility(), 1e-6);
    }
}

TEST(SlpSolver, LeastPoolFlowsThatHoldTheSolveOffASolutionAreLeftOut)
{
    // Two periods, the second's prices doubled at half weight. The engine's
    // recursion ends at profit 2000 with each period's pool all HSA (sulphur
    // 3) and nothing of it in the premium blend (sulphur at most 1.5); the
    // file's least flows of 0.001 of each pool into that blend leave no
    // feasible point near that start, and the solve runs out of iterations
    // with breakers left. Solved again without them from the file's start,
    // it ends at the recursion's point, feasible. The frozen LP is the one
    // the recursion solved, without the least flows: it has a solution.
    for (const char* start : {"the file's start", "the frozen LP's flows"})
    {
        SCOPED_TRACE(start);
        Solved s("periodic-pool.nexf", {{"MAXITERATIONS", "300"}, {"FEASOBJFACT", "10000"}});
        if (std::string(start) != "the file's start")
        {
            ASSERT_EQ(s.control.RunStep(kQlavStepLpInit), kSlpConverged);
        }
        ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
        EXPECT_NEAR(s.Objective(), 2000, 1e-6 * 2000);
        EXPECT_LT(s.Infeasibility(), 1e-6);
        EXPECT_NEAR(s.Value("QSULPOL1"), 3, 1e-6);
        EXPECT_EQ(s.Value("BPOLGS21"), 0);
        // The iterations counted are the kept solve's, not the discarded one's.
        EXPECT_LT(s.control.Solver()->Iterations(), 300);
    }
}

TEST(SlpSolver, HeavyBreakerWeightStillConverges)
{
    // The run hands the solver a breaker weight of 10000. The merit weighs
    // violation by the LP's multipliers, so the steps are not judged by their
    // second-order violation alone. With the file's temporary bounds kept the
    // recursion's profit-100 point is infeasible, and the solve goes on into
    // the basin of the all-LSB pool (400 less what the 0.001 flows cost).
    Solved s("pooling-example.nexf", {{"FEASOBJFACT", "10000"}});
    ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
    EXPECT_GT(s.Objective(), 399.9);
    EXPECT_LE(s.Objective(), 400);
    EXPECT_LT(s.Infeasibility(), 1e-6);
    Solved h("haverly1.nexf", {{"FEASOBJFACT", "10000"}});
    h.control.SetInitialPoint({"QSUL"}, {1.2});
    ASSERT_EQ(h.control.RunStep(kQlavStepLpInit), kSlpConverged);
    ASSERT_EQ(h.Run(), kSlpConverged);
    EXPECT_NEAR(h.Objective(), 400, 4e-4);
}

TEST(SlpSolver, LocalImprovementLiftsTheTemporaryBoundsAfterConvergence)
{
    // The file's least pool flows of 0.001 keep pool into GS1, at a loss of
    // 7 a unit, in the converged plan; with GLOBALOPTIM 1 the solve resumes
    // from there without them and closes that flow.
    struct Case
    {
        const char* globalOptim;
        double low, high, flowToGs1;
    } cases[] = {{"0", 399.9, 400 - 1e-3, 1e-3}, {"1", 400 - 4e-4, 400 + 1e-9, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("GLOBALOPTIM ") + c.globalOptim);
        Solved s("pooling-example.nexf", {{"FEASOBJFACT", "10000"}, {"GLOBALOPTIM", c.globalOptim}});
        ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
        EXPECT_GE(s.Objective(), c.low);
        EXPECT_LE(s.Objective(), c.high);
        EXPECT_NEAR(s.Value("BPOLGS1"), c.flowToGs1, 1e-7);
        EXPECT_LT(s.Infeasibility(), 1e-6);
    }
    // The resumed solve converges inside its region: a further round would
    // solve the same problem from that point again, and is left out, so
    // more rounds allowed take no more iterations than one.
    int iterations[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
    {
        Solved s("pooling-example.nexf",
                 {{"FEASOBJFACT", "10000"}, {"GLOBALOPTIM", "1"}, {"MAXIMPROVELOCALITER", k == 0 ? "1" : "3"}});
        ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
        iterations[k] = s.control.Solver()->Iterations();
    }
    EXPECT_EQ(iterations[1], iterations[0]);
}

TEST(SlpSolver, SoftTemporaryBoundsGiveWayBelowTheirPenalty)
{
    // With SOFTBNDMODE 1 the least pool flows are soft: the flow into GS1,
    // at a loss of 7 a unit, closes when its penalty costs less than that
    // and stays at 0.001 when it costs more. The objective is the model's
    // own, without the penalty the closed flow pays.
    struct Case
    {
        const char* penalty;
        double objective, flowToGs1;
    } cases[] = {{"2", 400, 0}, {"1000", 400 - 7e-3, 1e-3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("SOFTBNDPENALTY ") + c.penalty);
        Solved s("pooling-example.nexf",
                 {{"FEASOBJFACT", "10000"}, {"GLOBALOPTIM", "0"}, {"SOFTBNDMODE", "1"}, {"SOFTBNDPENALTY", c.penalty}});
        ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
        EXPECT_NEAR(s.Objective(), c.objective, 1e-6);
        EXPECT_NEAR(s.Value("BPOLGS1"), c.flowToGs1, 1e-7);
        EXPECT_LT(s.Infeasibility(), 1e-6);
    }
}

TEST(SlpSolver, NamedListsGiveTheSolveByListAndByName)
{
    Solved s("haverly1.nexf");
    ASSERT_EQ(s.control.SetInitialPoint({"QSUL"}, {1.2}), 0);
    int flows = 0, pairs = 0, scaled = 0;
    ASSERT_EQ(s.control.DefineInputList({"PY", "QSUL", "B"}, flows), 0);
    ASSERT_EQ(s.control.DefineNonZeroList({"QPOOL", "SPECY", "DEMY"}, {"PY", "QSUL", "A"}, pairs), 0);
    ASSERT_EQ(s.control.DefineScaledRowList({"QPOOL"}, scaled), 0);
    EXPECT_EQ(s.control.UpdateScaledRows(scaled, {1e6}), 0);
    // Names the problem lacks refuse the list and are named.
    int refused = 0;
    std::string text;
    EXPECT_NE(s.control.DefineInputList({"PY", "NOPE"}, refused), 0);
    s.control.GetErrorMessage(1, text);
    EXPECT_NE(text.find("NOPE"), std::string::npos) << text;
    EXPECT_NE(s.control.UpdateScaledRows(scaled, {1, 2}), 0);
    std::vector<double> values;
    EXPECT_NE(s.control.GetInputListValues(pairs, values), 0) << "a list is read as its own kind";

    ASSERT_EQ(s.control.RunStep(kQlavStepLpInit), kSlpConverged);
    ASSERT_EQ(s.Run(), kSlpConverged) << SlpStatusText(s.status);
    ASSERT_EQ(s.control.GetInputListValues(flows, values), 0);
    EXPECT_EQ(values, (std::vector<double>{s.Value("PY"), s.Value("QSUL"), s.Value("B")}));
    double q = 0, dual = 0;
    ASSERT_EQ(s.control.GetColumnValue("QSUL", q), 0);
    EXPECT_EQ(q, s.Value("QSUL"));
    ASSERT_EQ(s.control.GetRowDual("QPOOL", dual), 0);
    EXPECT_EQ(dual, s.Dual("QPOOL"));
    // The final linearisation: d(-PY·QSUL)/dPY = -QSUL, d(PY·QSUL)/dQSUL = PY
    // in SPECY, and DEMY has no coefficient of A.
    ASSERT_EQ(s.control.GetNonZeroListValues(pairs, values), 0);
    EXPECT_NEAR(values[0], -s.Value("QSUL"), 1e-9);
    EXPECT_NEAR(values[1], s.Value("PY"), 1e-9);
    EXPECT_EQ(values[2], 0);
}

// A discrete part the solve cannot honour is refused by name, never solved
// as if it were continuous; the run takes the refusal as a failed solve.
TEST(SlpSolver, ADiscretePartItCannotHonourIsRefusedByName)
{
    const struct
    {
        const char* sets;
        const char* named;
    } cases[] = {
        {" S3  SETA  X\n S3  SETA  Y\n", "set SETA is of type S3"},
        {" XX  SETB  X\n", "set SETB is of type XX"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sets);
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        ASSERT_TRUE(LoadNexf(control, store,
                             std::string("XLINEAR\n N  OBJ  1  X\n N  OBJ  1  Y\n L  C  1  X\n L  C  1  Y\n"
                                         "RHS\n    RHS1  C  4\nSETS\n") +
                                 c.sets + "ENDATA\n",
                             "sets.nexf"));
        const int status = control.RunStep(kQlavStepSolve);
        EXPECT_EQ(status, kSlpLibraryError);
        EXPECT_EQ(NonlinearStatusOfSlp(status), NonlinearStatus::Failed);
        std::string text;
        control.GetErrorMessage(1, text);
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
    }
    // Each end of the solver, once more in the run's words.
    const std::pair<int, NonlinearStatus> ends[] = {
        {kSlpConverged, NonlinearStatus::Converged},
        {kSlpUnbounded, NonlinearStatus::Unbounded},
        {kSlpBreakersLeft, NonlinearStatus::Infeasible},
        {kSlpLpInfeasible, NonlinearStatus::Infeasible},
        {kSlpIterationLimit, NonlinearStatus::IterationLimit},
        {kSlpStepReductionsExhausted, NonlinearStatus::IterationLimit},
        {kSlpTimeLimit, NonlinearStatus::TimeLimit},
        {kSlpStopped, NonlinearStatus::Failed},
    };
    for (const auto& [code, status] : ends)
        EXPECT_EQ(NonlinearStatusOfSlp(code), status) << SlpStatusText(code);
}

// A start the LP road handed over holds the end to it when it meets the rows
// within the precision of its activities: a balance of a million off by 0.01
// is met, off by a thousand it is not.
TEST(SlpSolver, AStartOffTheRowsOnlyByItsPrecisionHoldsTheSolve)
{
    const struct
    {
        double x;
        bool held;
    } starts[] = {{1000000.01, true}, {1001000, false}};
    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.x);
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        ASSERT_TRUE(LoadNexf(control, store,
                             "XLINEAR\n N  OBJ  1  X\n E  BAL  1  X\n E  BAL  -1  Y\n L  CAP  1  Y  Z\n"
                             "RHS\n    RHS1  CAP  2000000\nBOUNDS\n UP BND Y 1000000\n LO BND Z 1\n"
                             " UP BND Z 2\nINITIAL\n   X  " +
                                 std::to_string(start.x) + "\n   Y  1000000\n   Z  1\nENDATA\n",
                             "start.nexf"));
        ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
        ASSERT_NE(control.Solver(), nullptr);
        EXPECT_EQ(control.Solver()->StartNote().find("not held to it") == std::string::npos, start.held)
            << control.Solver()->StartNote();
        // A solve held to its start ends no worse than the start.
        double f = 0;
        control.GetObjectiveValue(f);
        if (start.held)
        {
            EXPECT_GE(f, start.x - 1e-6);
        }
    }
}
