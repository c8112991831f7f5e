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
}

// A knapsack with two weights a column (20 binary columns, each limit half
// the weights' sum): the search takes over a hundred nodes and finds several
// solutions before the best.
lp::LpProblem KnapsackSearch()
{
    constexpr int kColumns = 20;
    lp::LpProblem p;
    p.numRows = 2;
    p.numCols = kColumns;
    p.sense = lp::ObjSense::Maximize;
    std::uint32_t seed = 7;
    auto next = [&]
    {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(20 + (seed >> 8) % 1000 % 80);
    };
    double sums[2] = {0, 0};
    for (int j = 0; j < kColumns; ++j)
    {
        double profit = 10;
        for (int i = 0; i < 2; ++i)
        {
            const double weight = next();
            sums[i] += weight;
            profit += weight / 2;
            p.rowIndex.push_back(i);
            p.value.push_back(weight);
        }
        p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
        p.obj.push_back(profit);
        p.colLower.push_back(0);
        p.colUpper.push_back(1);
        p.colType.push_back(lp::kBinary);
    }
    for (const double sum : sums)
    {
        p.rowLower.push_back(-lp::kInfinity);
        p.rowUpper.push_back(std::floor(sum / 2));
    }
    return p;
}

// The second path's branch-and-bound limits, gaps and integer tolerance
// from the settings change the search of a MIP.
TEST(SolverOptions, SecondPathMipSettingsStopOrWidenTheSearch)
{
    struct Result
    {
        lp::LpStatus status;
        double objective;
        int nodes;
    };
    // The model's settings outlive a run's preparation: each search starts
    // from the defaults, and the test leaves them so.
    auto defaults = []
    {
        for (const char* each : {"MAXNOD", "MAXSOL", "N_OPTCR", "N_OPTCA", "ZTOLIS"})
            theApp.m_model->m_settings.m_list.FindByName(each)->SetValueText(
                GetDefaultModelSettings().m_list.FindByName(each)->GetValueText());
    };
    auto search = [&](const char* name, double value)
    {
        PrepareRun(SolverPath::Second);
        defaults();
        CModelSettingValues& s = theApp.m_model->m_settings;
        if (name != nullptr)
        {
            char text[32];
            std::snprintf(text, sizeof text, "%g", value);
            s.m_list.FindByName(name)->SetValueText(text);
        }
        CXpressSolver solver;
        solver.m_nRows = 2;
        solver.SetControls();
        EXPECT_TRUE(solver.Solver().Load(KnapsackSearch()));
        const lp::LpStatus status = solver.Solver().SolveMip();
        return Result{status, solver.Solver().ObjValue(), solver.Solver().Nodes()};
    };
    const Result best = search(nullptr, 0); // the settings at their defaults
    ASSERT_EQ(best.status, lp::LpStatus::Optimal);
    EXPECT_GT(best.nodes, 50);
    const struct
    {
        const char* setting;
        double value;
        lp::LpStatus status;
        bool worse; // a solution below the best (the search ends sooner in every case)
    } cases[] = {
        {"MAXNOD", 5, lp::LpStatus::NodeLimit, true},     // five nodes
        {"MAXSOL", 1, lp::LpStatus::SolutionLimit, true}, // the first solution
        {"N_OPTCR", 0.05, lp::LpStatus::Optimal, true},   // within 5% of the bound
        {"N_OPTCA", 30, lp::LpStatus::Optimal, true},     // within 30 of the bound
        {"ZTOLIS", 0.1, lp::LpStatus::Optimal, false},    // near-integer points count as integer
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        const Result r = search(c.setting, c.value);
        EXPECT_EQ(r.status, c.status);
        EXPECT_LT(r.nodes, best.nodes);
        if (c.worse)
        {
            EXPECT_LT(r.objective, best.objective - 1);
        }
    }
    defaults();
}

} // namespace
