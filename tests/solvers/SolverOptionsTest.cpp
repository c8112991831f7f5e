// The option file as both readers take it, and the parameters and controls
// made from it and from the model settings.
#include "SolverTestSupport.h"

#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "platform/afx/Exception.h"
#include "solvers/PlexSolver.h"
#include "solvers/XpressSolver.h"

#include <gtest/gtest.h>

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

} // namespace
