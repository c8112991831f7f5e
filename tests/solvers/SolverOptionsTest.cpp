// The option file as both readers take it, and the parameters and controls
// made from it and from the model settings.
#include "SolverTestSupport.h"

#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "model/settings/SettingItem.h"
#include "platform/afx/Exception.h"
#include "solvers/PlexSolver.h"
#include "solvers/XpressSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

using namespace solvertest;

namespace
{

// Reads CONFIG.LPS through the first path's reader; an abort gives its message.
bool ReadThroughFirstPath(const ModelFolder& folder, CPlexSolver& solver, CString& abortMessage)
{
    solver.m_modelDirectory = folder.Dir();
    try
    {
        solver.ReadOptions();
        return true;
    }
    catch (CUserException* e)
    {
        e->Delete();
        const std::vector<CString> shown = ShownMessages();
        abortMessage = shown.empty() ? CString() : shown.back();
        return false;
    }
}

TEST(SolverOptions, FileValuesAreConvertedAndLimited)
{
    ModelFolder folder("options");
    folder.WriteConfig("icmax = 5000000\n" // limited to 1000000, key in lower case
                       "IMETHOD   = 7\n"   // out of range: primal simplex
                       "INODEMAX = -3\n"   // limited to 0
                       "EPSOPT = 1.5D-7\n" // Fortran exponent
                       "ADVANCED BASIS=basis.001\n"
                       "RHSRANGE = NO\n" // the report settings decide
                       "CMASK = PURC**** SELL****;comment\n"
                       "FUTUREKEY = 12\n"); // unknown: noted and ignored
    PrepareRun(SolverPath::First);
    CQuorModelFile& model = *theApp.m_model;
    model.m_settings.m_RangeReportOn.SetValue(1);
    CPlexSolver solver;
    CString message;
    ASSERT_TRUE(ReadThroughFirstPath(folder, solver, message)) << message.str();
    model.m_settings.m_RangeReportOn.SetValue(0);
    const CLpOptions& o = solver.m_options;
    EXPECT_EQ(o.ICMAX, 1000000);
    EXPECT_EQ(o.IMETHOD, 0);
    EXPECT_EQ(o.INODEMAX, 0);
    EXPECT_DOUBLE_EQ(o.EPSOPT, 1.5e-7);
    EXPECT_EQ(o.EPSRHS, CLpOptions::kUnsetDouble); // "* EPSRHS" lines are comments
    EXPECT_EQ(solver.m_advancedBasisName, "basis.001");
    EXPECT_EQ(o.RHSRANGE, 1);
    EXPECT_EQ(o.COSTRANGE, 1);
    EXPECT_EQ(o.CMASK, "PURC**** SELL****");
}

TEST(SolverOptions, UnknownKeyIsNotedInTheLog)
{
    ModelFolder folder("unknown");
    folder.WriteConfig("FUTUREKEY = 12\n");
    PrepareRun(SolverPath::First);
    CPlexSolver solver;
    CString message;
    solver.m_modelDirectory = folder.Dir();
    solver.StepSetup(folder.Dir(), "RUN.LST", "");
    ASSERT_TRUE(ReadThroughFirstPath(folder, solver, message)) << message.str();
    solver.shutDown();
    solver.StepSetup(folder.Dir(), "nul", ""); // closes the listing
    EXPECT_NE(folder.Read("RUN.LST").find("CONFIG.LPS(8): unknown key \"FUTUREKEY\" ignored"), std::string::npos)
        << folder.Read("RUN.LST");
}

TEST(SolverOptions, FileErrorsAbortWithFileAndLine)
{
    struct Case
    {
        const char* extra; // nullptr: no file
        const char* message;
    } cases[] = {{"ILAST = 1\n\nICMAX = 5\n", "No = in CONFIG.LPS(9) line: "},
                 {"ICMAX 5\n", "No = in CONFIG.LPS(8) line: ICMAX 5"},
                 {nullptr, "Error opening \"CONFIG.LPS\""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ModelFolder folder("badoptions");
        if (c.extra)
            folder.WriteConfig(c.extra);
        PrepareRun(SolverPath::First);
        CPlexSolver solver;
        CString message;
        EXPECT_FALSE(ReadThroughFirstPath(folder, solver, message));
        EXPECT_EQ(message, c.message);
    }
}

TEST(SolverOptions, FirstPathParametersFollowTheTable)
{
    // Shows the input: PREIND
    PrepareRun(SolverPath::First);
    CPlexSolver solver;
    solver.m_nRows = 500;
    solver.SetParameters();
    EXPECT_EQ(solver.m_parameters.at(1020), 100000); // ICMAX unset: 10 x rows, at least 100000
    EXPECT_EQ(solver.m_parameters.at(1019), 2);      // IFLOG unset
    EXPECT_EQ(solver.m_parameters.at(1030), 1);      // PREIND
    EXPECT_EQ(solver.m_parameters.count(1014), 0u);  // EPSOPT unset: not set
    solver.m_nRows = 20000;
    solver.m_options.ICMAX = 3000;
    solver.m_options.IMETHOD = 1;
    solver.m_options.IFLOG = 5;
    solver.m_options.EPSOPT = 1e-8;
    solver.m_parameters.clear();
    solver.SetParameters();
    EXPECT_EQ(solver.m_parameters.at(1020), 3000);
    EXPECT_EQ(solver.m_parameters.at(1019), 1);
    EXPECT_EQ(solver.m_parameters.at(1009), 0); // dual pricing from DPRIIND with a dual method
    EXPECT_EQ(solver.m_parameters.count(1029), 0u);
    EXPECT_EQ(solver.m_parameters.at(1014), 1e-8);
    EXPECT_EQ(solver.Solver().Options().iterationLimit, 3000);
    EXPECT_EQ(solver.Solver().Options().dualTolerance, 1e-8);
}

TEST(SolverOptions, SecondPathControlsFollowTheSettings)
{
    // Shows the input: MAXLPITER, ZTOLZE, CUTOFF
    PrepareRun(SolverPath::Second);
    CXpressSolver solver;
    solver.m_nRows = 30000;
    solver.SetControls();
    EXPECT_EQ(solver.m_controls.at(8007), 300000); // MAXLPITER unset: 10 x rows
    EXPECT_EQ(solver.m_controls.at(8028), -100);   // GPRINT 4: minus PrintNthNode
    EXPECT_EQ(solver.m_controls.at(8011), -1);     // IFPRES on
    EXPECT_EQ(solver.m_controls.count(7013), 0u);  // CUTOFF 1e30: not set
    EXPECT_EQ(solver.m_controls.at(7020), 0.0001);
    EXPECT_TRUE(solver.Solver().Options().presolve);
    ASSERT_NE(theApp.m_model->m_settings.m_ZTOLZE.GetValue(), 2e-7);

    // ZTOLZE is the feasibility tolerance of the solve.
    theApp.m_model->m_settings.m_ZTOLZE.SetValue(2e-7);
    CXpressSolver tight;
    tight.m_nRows = 30000;
    tight.SetControls();
    EXPECT_EQ(tight.m_controls.at(7003), 2e-7);
}

// Numbers 0 to 999 from a fixed seed: the fixtures below are the same in
// every run.
class Numbers
{
public:
    explicit Numbers(std::uint32_t seed) : m_seed(seed) {}
    int Next()
    {
        m_seed = m_seed * 1664525u + 1013904223u;
        return static_cast<int>((m_seed >> 8) % 1000);
    }

private:
    std::uint32_t m_seed;
};

void AddColumn(lp::LpProblem& p, const std::vector<std::pair<int, double>>& entries, double cost, double upper,
               char type)
{
    for (const auto& [row, value] : entries)
    {
        p.rowIndex.push_back(row);
        p.value.push_back(value);
    }
    p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
    p.obj.push_back(cost);
    p.colLower.push_back(0);
    p.colUpper.push_back(upper);
    p.colType.push_back(type);
    ++p.numCols;
}

// A knapsack with two weights a column (20 binary columns, each limit half
// the weights' sum): the search takes over a hundred nodes and finds several
// solutions before the best.
lp::LpProblem KnapsackSearch()
{
    lp::LpProblem p;
    p.numRows = 2;
    p.sense = lp::ObjSense::Maximize;
    Numbers numbers(7);
    double sums[2] = {0, 0};
    for (int j = 0; j < 20; ++j)
    {
        std::vector<std::pair<int, double>> entries;
        double profit = 10;
        for (int i = 0; i < 2; ++i)
        {
            const double weight = 20 + numbers.Next() % 80;
            sums[i] += weight;
            profit += weight / 2;
            entries.emplace_back(i, weight);
        }
        AddColumn(p, entries, profit, 1, lp::kBinary);
    }
    for (const double sum : sums)
    {
        p.rowLower.push_back(-lp::kInfinity);
        p.rowUpper.push_back(std::floor(sum / 2));
    }
    return p;
}

// Fixed-charge flows from 6 sources to 5 sinks: an arc's flow is at most its
// capacity when the arc is opened (a binary column with its cost), each sink
// takes its demand, each source gives at most its supply. Flow covers close
// the root's gap: without them the search takes nodes.
lp::LpProblem FixedChargeFlows()
{
    constexpr int kSources = 6, kSinks = 5, kArcs = kSources * kSinks;
    lp::LpProblem p;
    p.numRows = kSinks + kArcs + kSources;
    Numbers numbers(12);
    std::vector<double> capacity(kArcs);
    for (int a = 0; a < kArcs; ++a)
        capacity[a] = 20 + numbers.Next() % 30;
    std::vector<double> flowCost(kArcs), openCost(kArcs);
    for (int a = 0; a < kArcs; ++a)
    {
        flowCost[a] = 1 + numbers.Next() % 10;
        openCost[a] = 50 + numbers.Next() % 100;
    }
    for (int a = 0; a < kArcs; ++a)
        AddColumn(p, {{a % kSinks, 1}, {kSinks + a, 1}, {kSinks + kArcs + a / kSinks, 1}}, flowCost[a], lp::kInfinity,
                  lp::kContinuous);
    for (int a = 0; a < kArcs; ++a)
        AddColumn(p, {{kSinks + a, -capacity[a]}}, openCost[a], 1, lp::kBinary);
    for (int k = 0; k < kSinks; ++k)
    {
        p.rowLower.push_back(30 + numbers.Next() % 30);
        p.rowUpper.push_back(lp::kInfinity);
    }
    for (int a = 0; a < kArcs; ++a)
    {
        p.rowLower.push_back(-lp::kInfinity);
        p.rowUpper.push_back(0);
    }
    for (int i = 0; i < kSources; ++i)
    {
        p.rowLower.push_back(-lp::kInfinity);
        p.rowUpper.push_back(60 + numbers.Next() % 40);
    }
    return p;
}

struct Search
{
    lp::LpStatus status;
    double objective;
    int nodes, iterations;
};

// The MIP searched with the options a solver path makes from the settings:
// the defaults but for the one named.
Search SearchWith(SolverPath path, const lp::LpProblem& problem, const char* name, const char* value)
{
    // The model's settings outlive a run's preparation: each search starts
    // from the defaults.
    PrepareRun(path);
    CModelSettingValues& s = theApp.m_model->m_settings;
    for (const char* each :
         {"MAXNOD", "MAXSOL", "N_OPTCR", "N_OPTCA", "ZTOLIS", "CUTSTRAT", "NDSEL1", "HEURFREQ", "FLOWCOVERS", "PROBE"})
        s.m_list.FindByName(each)->SetValueText(GetDefaultModelSettings().m_list.FindByName(each)->GetValueText());
    if (name != nullptr)
        s.m_list.FindByName(name)->SetValueText(value);
    auto solve = [&](auto& solver)
    {
        solver.m_nRows = problem.numRows;
        EXPECT_TRUE(solver.Solver().Load(problem));
        const lp::LpStatus status = solver.Solver().SolveMip();
        return Search{status, solver.Solver().ObjValue(), solver.Solver().Nodes(), solver.Solver().Iterations()};
    };
    if (path == SolverPath::First)
    {
        CPlexSolver solver;
        solver.SetParameters();
        return solve(solver);
    }
    CXpressSolver solver;
    solver.SetControls();
    return solve(solver);
}

// The branch-and-bound settings of both paths change the search of a MIP:
// the limits and gaps end it sooner at a worse solution, the integer
// tolerance sooner, the cut, heuristic and node selection switches make it
// another.
TEST(SolverOptions, MipSettingsStopOrChangeTheSearch)
{
    // Shows the input: HEURFREQ, FLOWCOVERS, PROBE, CUTSTRAT, MAXNOD, MAXSOL, NDSEL1, N_OPTCR, N_OPTCA, ZTOLIS
    enum Effect
    {
        SoonerWorse, // fewer nodes, a solution below the best
        Sooner,      // fewer nodes
        Other,       // the same best by another search
    };
    const lp::LpProblem knapsack = KnapsackSearch(), flows = FixedChargeFlows();
    const struct
    {
        SolverPath path;
        const lp::LpProblem& problem;
        const char* setting;
        const char* value;
        lp::LpStatus status;
        Effect effect;
    } cases[] = {
        {SolverPath::Second, knapsack, "MAXNOD", "5", lp::LpStatus::NodeLimit, SoonerWorse},
        {SolverPath::Second, knapsack, "MAXSOL", "1", lp::LpStatus::SolutionLimit, SoonerWorse}, // the first solution
        {SolverPath::Second, knapsack, "N_OPTCR", "0.05", lp::LpStatus::Optimal, SoonerWorse}, // within 5% of the bound
        {SolverPath::Second, knapsack, "N_OPTCA", "30", lp::LpStatus::Optimal, SoonerWorse},   // within 30 of it
        {SolverPath::Second, knapsack, "ZTOLIS", "0.1", lp::LpStatus::Optimal,
         Sooner},                                                                      // near-integer counts as integer
        {SolverPath::Second, knapsack, "CUTSTRAT", "0", lp::LpStatus::Optimal, Other}, // no cuts
        {SolverPath::Second, knapsack, "NDSEL1", "2", lp::LpStatus::Optimal, Other},   // by best bound
        {SolverPath::Second, knapsack, "NDSEL1", "3", lp::LpStatus::Optimal, Other},   // depth first
        {SolverPath::First, knapsack, "HEURFREQ", "-1", lp::LpStatus::Optimal, Other}, // no heuristics
        {SolverPath::First, knapsack, "PROBE", "-1", lp::LpStatus::Optimal, Other},    // no probing
        {SolverPath::First, flows, "FLOWCOVERS", "-1", lp::LpStatus::Optimal, Other},  // no flow covers
    };
    // The search with the defaults, by path and problem.
    std::map<std::pair<SolverPath, const lp::LpProblem*>, Search> bests;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        const auto key = std::make_pair(c.path, &c.problem);
        if (bests.count(key) == 0)
            bests.emplace(key, SearchWith(c.path, c.problem, nullptr, nullptr));
        const Search& best = bests.at(key);
        ASSERT_EQ(best.status, lp::LpStatus::Optimal);
        const Search r = SearchWith(c.path, c.problem, c.setting, c.value);
        EXPECT_EQ(r.status, c.status);
        if (c.effect == Other)
        {
            EXPECT_NEAR(r.objective, best.objective, 1e-6);
            EXPECT_TRUE(r.nodes != best.nodes || r.iterations != best.iterations)
                << r.nodes << " nodes and " << r.iterations << " iterations as without it";
        }
        else
        {
            EXPECT_LT(r.nodes, best.nodes);
        }
        if (c.effect == SoonerWorse)
        {
            EXPECT_LT(r.objective, best.objective - 1);
        }
    }
    EXPECT_GT(bests.at({SolverPath::Second, &knapsack}).nodes, 50); // a search to shorten
    SearchWith(SolverPath::Second, knapsack, nullptr, nullptr);     // the defaults left behind
}

} // namespace
