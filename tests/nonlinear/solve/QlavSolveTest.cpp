// The solve driver's cases on one nonlinear problem: the first case loads the
// problem and keeps it as the base, later cases put the base back and apply
// their own "modify.dat", each solve ends with its status, run status text
// and solution files.
#include "appcore/MatrixGenerator.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/SchedulePasses.h"
#include "appcore/Services.h"
#include "appcore/SolutionAnalyses.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "formats/CaseInfoFile.h"
#include "formats/RecursionFiles.h"
#include "formats/SolutionFile.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/VenkEqn.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/QlavControlCallBack.h"
#include "nonlinear/solve/QlavParallel.h"
#include "nonlinear/solve/SolveSx.h"
#include "nonlinear/solve/Venk.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "nonlinear/solve/VrkMpsFile.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <tuple>

namespace
{

// Haverly's first pooling problem, profit maximised; from sulphur 1.2 a
// local solve reaches the best profit 400 (B's cost 16) or 750 (cost 13).
const char kHaverly[] = "NAME      HAVERLY1\n"
                        "XTNDFMT\n"
                        "XLINEAR\n"
                        " N  OBJFN             -6            A\n"
                        " N  OBJFN             -16           B\n"
                        " N  OBJFN             9             PX\n"
                        " N  OBJFN             15            PY\n"
                        " N  OBJFN             -1            CX\n"
                        " N  OBJFN             5             CY\n"
                        " E  POOL              1             A\n"
                        " E  POOL              1             B\n"
                        " E  POOL              -1            PX\n"
                        " E  POOL              -1            PY\n"
                        " E  QPOOL             3             A\n"
                        " E  QPOOL             1             B\n"
                        " E  QPOOL             -1            PX                QSUL\n"
                        " E  QPOOL             -1            PY                QSUL\n"
                        " L  SPECX             1             PX                QSUL\n"
                        " L  SPECX             -2.5          PX\n"
                        " L  SPECX             -0.5          CX\n"
                        " L  SPECY             1             PY                QSUL\n"
                        " L  SPECY             -1.5          PY\n"
                        " L  SPECY             0.5           CY\n"
                        " L  DEMX              1             PX\n"
                        " L  DEMX              1             CX\n"
                        " L  DEMY              1             PY\n"
                        " L  DEMY              1             CY\n"
                        "RHS\n"
                        "    RHS1              DEMX              100\n"
                        "    RHS1              DEMY              200\n"
                        "BOUNDS\n"
                        " LO BND1              QSUL              1\n"
                        " UP BND1              QSUL              3\n"
                        "INITIAL\n"
                        "                      QSUL              1.2\n"
                        "ENDATA\n";

// A modify.dat record line in its fixed columns.
std::string Record(double value, const std::string& row, const std::string& column)
{
    char line[80];
    std::snprintf(line, sizeof line, "%-15s%-13.6g%3s%-9s %-9s", "", value, "", row.c_str(), column.c_str());
    return std::string(line) + "\n";
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class QlavSolveCases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.SetModelDirectory(folder.str().c_str());
        model.m_strModelName = "POOL";
        Write(folder / "nexf.mps", kHaverly);
        theApp.m_strListingBaseName = "";
        GetVenkCaseLists() = VenkCaseLists();
        theApp.m_bIdle = false; // as during a run: no stop asked for
    }
    void TearDown() override
    {
        GetCaseState(theApp).m_pCurrentCase = nullptr;
        theApp.m_bIdle = true;
    }

    // Runs `cases` in one session; each gets the started driver.
    void Session(const std::function<void(CQlav&)>& cases)
    {
        RunVenkSession(model, MODELTYPE_STANDARD,
                       [&]
                       {
                           CVENK* run = CurrentVenkRun();
                           EXPECT_NE(run, nullptr);
                           if (run != nullptr)
                               cases(*run->m_pQlav);
                           return 1;
                       });
    }

    // The run's one selected case, as a run with cases has it.
    CCaseState& SelectCase(int number)
    {
        CCaseState& state = GetCaseState(theApp);
        state.m_arrSelectedCases.RemoveAll();
        state.m_arrSelectedCases.Add(number);
        theApp.m_bCases = TRUE;
        return state;
    }

    NonlinearStatus Solve(CQlav& qlav, int saveBase, int loadProblem, int caseNumber)
    {
        current.m_nCase = caseNumber;
        current.m_strName.Format("Case %d", caseNumber);
        GetCaseState(theApp).m_pCurrentCase = &current;
        const CString label = "CASE " + CString(std::to_string(caseNumber).c_str());
        const int updates = 0;
        log.str("");
        return qlav.Solve(log, &saveBase, &loadProblem, &label, &updates);
    }

    testsupport::TempFolder folder{"qlav-solve"};
    CQuorModelFile model;
    CAssembledCase current{1, -1, "POOL", "Case 1"};
    std::ostringstream log;
};

} // namespace

TEST_F(QlavSolveCases, LaterCasesStartFromTheBaseWithTheirOwnChanges)
{
    Session(
        [&](CQlav& qlav)
        {
            // The first case: loaded, kept as the base, solved.
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
            EXPECT_EQ(theApp.m_strRunStatus, "CONVERGED SOLUTION");
            EXPECT_TRUE(std::filesystem::exists(folder / "baseVenk.qvt"));
            EXPECT_TRUE(std::filesystem::exists(folder / "VENK_Solution.dat"));
            EXPECT_TRUE(std::filesystem::exists(folder / "solutionfil.fil"));
            EXPECT_FALSE(std::filesystem::exists(folder / "VENK_Solution.dat.0")) << "the pass's copy is gone";

            // B's cost 13 on the base problem (Haverly 3).
            Write(folder / "modify.dat", "* case 2\n" + Record(-13, "OBJFN", "B"));
            qlav.m_bReloadBase = true;
            current.m_nSaveSol = 7;
            ASSERT_EQ(Solve(qlav, 0, 0, 2), NonlinearStatus::Converged) << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 750, 1e-4);
            EXPECT_NE(log.str().find("Making VENK modifications for CASE 2"), std::string::npos) << log.str();
            EXPECT_TRUE(std::filesystem::exists(folder / "Venk000007.qvt"));
            EXPECT_TRUE(std::filesystem::exists(folder / "VENK_Solution.007"));
            current.m_nSaveSol = -1;

            // No demand at all: the case is infeasible, said so, and listed.
            Write(folder / "modify.dat", Record(-1, "DEMX", "RHS") + Record(-1, "DEMY", "RHS"));
            EXPECT_EQ(Solve(qlav, 0, 0, 3), NonlinearStatus::Infeasible) << log.str();
            EXPECT_EQ(theApp.m_strRunStatus, "INFEASIBLE SOLUTN");
            EXPECT_EQ(GetVenkCaseLists().infeasibleCases, std::vector<int>{3});

            // The next case puts back what case 3 changed (case 2's cost is
            // gone with the base restore) and solves the base problem again;
            // a GOCR start asked for, without its server, changes nothing.
            Write(folder / "modify.dat", "* no changes\n");
            model.m_settings.m_VENK_UseGOCRInitialization.SetValue(1);
            ASSERT_EQ(Solve(qlav, 0, 0, 4), NonlinearStatus::Converged) << log.str();
            model.m_settings.m_VENK_UseGOCRInitialization.SetValue(0);
            EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
            EXPECT_NE(log.str().find("no GOCR start point"), std::string::npos) << log.str();
        });
}

// Proving global optimality needs the multistart over parallel processes
// or the global-optimality server; neither is here, so the case is solved
// from its start point and the solve log says why.
TEST_F(QlavSolveCases, AMultistartKeepsItsBestPointAndWithoutItTheCaseIsSolvedFromItsStart)
{
    // Shows the input: VENK_MS_MaxSolve
    model.m_settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(1);
    model.m_settings.m_VENK_MS_MaxSolve.SetValue(5);
    // The multistart: its best point restored from MS_Best.qvt, which goes.
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
            EXPECT_FALSE(std::filesystem::exists(folder / "MS_Best.qvt"));
            std::vector<double> objectives(6);
            ASSERT_EQ(qlav.m_pControl->GetMultiStartObjectives(6, objectives.data()), 0);
            // The best of the starts is the case's solution.
            double best = -1e30;
            for (double v : objectives)
                best = v != 1e30 ? std::max(best, v) : best;
            EXPECT_NEAR(best, qlav.m_dObjective, 1e-9 * std::fabs(best));
        });
    // A best point that cannot be read fails the case.
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            Write(folder / "MS_Best.qvt", "QVT1 damaged");
            log.str("");
            EXPECT_FALSE(qlav.TakeMultiStartBest(log, 0));
            EXPECT_NE(log.str().find("MS_Best.qvt"), std::string::npos) << log.str();
            EXPECT_FALSE(std::filesystem::exists(folder / "MS_Best.qvt"));
        });
    // Without the multistart the global-optimality server is wanted.
    model.m_settings.m_VENK_MS_On.SetValue(0);
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
            EXPECT_NE(log.str().find("The global-optimality server is not available"), std::string::npos) << log.str();
        });
    model.m_settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(0);
    model.m_settings.m_VENK_MS_On.SetValue(1);
    model.m_settings.m_VENK_MS_MaxSolve.SetValue(20);
}

// The model's multistart settings reach the solve: the number of starts,
// the seed of their points, the time limit and the stop after starts that
// improve nothing.
TEST_F(QlavSolveCases, TheMultistartTakesTheModelsStartsSeedAndLimits)
{
    // Shows the input: VENK_MS_RandomSeed, VENK_MS_MaxTime, VENK_MS_MaxSolveNoImp
    model.m_settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(1);
    // The objectives of the start and of each seeded start solved.
    auto run = [&](int maxSolve, int seed, int maxTime, int maxNoImprovement)
    {
        model.m_settings.m_VENK_MS_MaxSolve.SetValue(maxSolve);
        model.m_settings.m_VENK_MS_RandomSeed.SetValue(seed);
        model.m_settings.m_VENK_MS_MaxTime.SetValue(maxTime);
        model.m_settings.m_VENK_MS_MaxSolveNoImp.SetValue(maxNoImprovement);
        std::vector<double> objectives(40);
        Session(
            [&](CQlav& qlav)
            {
                ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
                ASSERT_EQ(qlav.m_pControl->GetMultiStartObjectives(40, objectives.data()), 0);
            });
        while (!objectives.empty() && objectives.back() == 1e30)
            objectives.pop_back();
        return objectives;
    };
    EXPECT_EQ(run(3, 0, 100000, 1000).size(), 4u);
    EXPECT_EQ(run(25, 0, 100000, 1000).size(), 26u);
    // No time left after the start: no seeded start.
    EXPECT_EQ(run(20, 0, 0, 1000).size(), 1u);
    // The start's end is the best; two starts that improve nothing end it.
    EXPECT_EQ(run(20, 0, 100000, 2).size(), 3u);
    // Each seed has its own sequence of starts, the same in every run.
    const std::vector<double> seeded = run(12, 977, 100000, 1000);
    EXPECT_EQ(run(12, 977, 100000, 1000), seeded);
    EXPECT_NE(run(12, 0, 100000, 1000), seeded);
}

// Each seeded start of the multistart keeps its own time limit when the
// model asks for one: a tiny limit ends every seeded start before it
// converges (each named on the control log), while the solve from the
// problem's own start keeps the base run's limit, and its end, the best,
// is the case's solution. Without the switch the seeded starts converge.
TEST_F(QlavSolveCases, EachSeededStartOfTheMultistartKeepsItsOwnTimeLimit)
{
    // Shows the input: VENK_UseMaxTimeMS, VENK_MaxTimeMSValue
    model.m_settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(1);
    model.m_settings.m_VENK_MS_MaxSolve.SetValue(4);
    model.m_settings.m_VENK_MaxTimeMSValue.SetValue(1e-9);
    for (const int limited : {0, 1})
    {
        SCOPED_TRACE(limited);
        model.m_settings.m_VENK_UseMaxTimeMS.SetValue(limited);
        std::filesystem::remove(folder / "QLAV_Control.log");
        Session(
            [&](CQlav& qlav)
            {
                ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
                EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
                std::vector<double> objectives(5);
                ASSERT_EQ(qlav.m_pControl->GetMultiStartObjectives(5, objectives.data()), 0);
                EXPECT_NEAR(objectives[0], 400, 1e-4) << "the problem's own start";
                std::ifstream in(folder / "QLAV_Control.log");
                const std::string control((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                for (int k = 1; k <= 4; ++k)
                {
                    EXPECT_EQ(objectives[static_cast<std::size_t>(k)] == 1e30, limited == 1) << k;
                    const std::string named = "Multistart start " + std::to_string(k) +
                                              ": ended by its own time limit of 1e-09 min (MAXTIMEMSVALUE)";
                    EXPECT_EQ(control.find(named) != std::string::npos, limited == 1) << named << "\n" << control;
                }
                EXPECT_NE(control.find("Multistart best: start 0"), std::string::npos) << control;
            });
    }
    model.m_settings.m_VENK_UseMaxTimeMS.SetValue(0);
    model.m_settings.m_VENK_MaxTimeMSValue.SetValue(60);
    model.m_settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(0);
    model.m_settings.m_VENK_MS_MaxSolve.SetValue(20);
}

#ifdef QUOR_SOLVFARM_DIR
TEST_F(QlavSolveCases, TheMultistartOverSolverProcessesEndsAtTheSameBestPointAsInProcess)
{
    // Shows the input: VENK_GO_MultiProcess_On, VENK_GO_NumberOfProcessors
    // solvfarm is found on PATH, mpiexec where it is installed.
    const char* path = std::getenv("PATH");
    const std::string kept = path != nullptr ? path : "";
    setenv("PATH", (std::string(QUOR_SOLVFARM_DIR) + ":" + kept).c_str(), 1);
    model.m_settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(1);
    model.m_settings.m_VENK_MS_MaxSolve.SetValue(6);
    std::vector<double> points[2];
    double objectives[2] = {0, 0};
    for (int multiProcess : {0, 1})
    {
        SCOPED_TRACE(multiProcess);
        model.m_settings.m_VENK_GO_MultiProcess_On.SetValue(multiProcess);
        model.m_settings.m_VENK_GO_NumberOfProcessors.SetValue(2);
        Session(
            [&](CQlav& qlav)
            {
                ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
                objectives[multiProcess] = qlav.m_dObjective;
                qlav.m_pControl->GetColumnValues(points[multiProcess]);
                std::ifstream control(folder / "QLAV_Control.log");
                const std::string text((std::istreambuf_iterator<char>(control)), std::istreambuf_iterator<char>());
                EXPECT_EQ(text.find("MPI Command Line: ") != std::string::npos, multiProcess == 1) << text;
            });
    }
    setenv("PATH", kept.c_str(), 1);
    EXPECT_EQ(objectives[1], objectives[0]);
    EXPECT_EQ(points[1], points[0]);
    EXPECT_FALSE(std::filesystem::exists(folder / "MPI_QVT.qvt"));
    model.m_settings.m_VENK_GO_MultiProcess_On.SetValue(0);
    model.m_settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(0);
    model.m_settings.m_VENK_MS_MaxSolve.SetValue(20);
}

// Solver processes started ahead of a run's cases are handed the options of
// the settings when their first case is listed; where the solve's options
// differ at the end (here an iteration limit set meanwhile), every case is
// solved with the solve's, never with those the processes were handed.
TEST_F(QlavSolveCases, CasesOfSolverProcessesStartedAheadAreSolvedWithTheSolvesFinalOptions)
{
    const char* path = std::getenv("PATH");
    const std::string kept = path != nullptr ? path : "";
    setenv("PATH", (std::string(QUOR_SOLVFARM_DIR) + ":" + kept).c_str(), 1);
    CModelSettingValues& s = model.m_settings;
    s.m_VENK_CaseStackNumberOfProcessors.SetValue(2);
    const int iterations = s.m_QLAV_MaxIterations.GetValue();
    std::map<int, std::pair<int, int>> solved; // case -> (its iterations, its status)
    Session(
        [&](CQlav& qlav)
        {
            // Case 1 as the serial road solves it, and its problem for both cases.
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            const int unlimited = qlav.m_pControl->Solver()->Iterations();
            ASSERT_GT(unlimited, 1);
            std::vector<CaseInfoLine> lines;
            for (int number : {1, 2})
                lines.push_back({number, "baseVenk.qvt", 8, 7, false});
            {
                CSolverFarmHeadStart head(model, 2);
                ASSERT_TRUE(SolversTakeStackedCases());
                for (const CaseInfoLine& line : lines)
                    ListStackedCaseForSolvers(line);
                CString error;
                ASSERT_TRUE(WriteCaseInfoFile(CString((folder / kCaseInfoFile).c_str()), lines, error)) << error;
                s.m_QLAV_MaxIterations.SetValue(1);
                NonlinearStatus status = NonlinearStatus::None;
                EXPECT_TRUE(qlav.SolveCasesParallel(status, {1, 2},
                                                    [&](const CQLAVParallelSolveData& d)
                                                    {
                                                        solved[d.m_nCase] = {d.m_nIterations, d.m_nStatus};
                                                        return true;
                                                    }));
            }
        });
    s.m_QLAV_MaxIterations.SetValue(iterations);
    s.m_VENK_CaseStackNumberOfProcessors.SetValue(1);
    setenv("PATH", kept.c_str(), 1);
    ASSERT_EQ(solved.size(), 2u);
    for (const auto& [number, end] : solved)
    {
        SCOPED_TRACE(number);
        EXPECT_EQ(end.first, 1);
    }
}

// A worker's case listed for the processes started ahead and then dropped
// by the run (its worker failed after it had made its problem): the list
// they read loses it while its problem file stays for any process that read
// the list before (a missing file fails every reading of a list naming it),
// the run's own cases are all solved, and the file goes with the processes.
TEST_F(QlavSolveCases, AWorkersCaseDroppedAfterItWasListedAheadLeavesTheOtherCasesSolved)
{
    const char* path = std::getenv("PATH");
    const std::string kept = path != nullptr ? path : "";
    setenv("PATH", (std::string(QUOR_SOLVFARM_DIR) + ":" + kept).c_str(), 1);
    model.m_settings.m_VENK_CaseStackNumberOfProcessors.SetValue(2);
    std::map<int, int> solved; // case -> its status
    const auto dropped = folder / "MGCase000003.qvt";
    // Case 1's problem for every case, from a session of its own: the
    // processes started ahead are taken by the solve where its options are
    // theirs, as in a run.
    Session([&](CQlav& qlav) { ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str(); });
    Session(
        [&](CQlav& qlav)
        {
            std::filesystem::copy_file(folder / "baseVenk.qvt", dropped);
            // Without processes started ahead nothing had it listed.
            EXPECT_FALSE(DropWorkerCaseForSolvers(3));
            // Options that hang on the cases' rows hold the go until the run
            // lists a case of its own: no process has taken the dropped one,
            // and none is waited for on it.
            Write(folder / "QLAV_Options_STD.dat", "FEASREDUCTION 10\n");
            CSolverFarmHeadStart head(model, 3);
            ASSERT_TRUE(SolversTakeStackedCases());
            ListWorkerCaseForSolvers({3, "MGCase000003.qvt", 8, 7, false});
            ASSERT_TRUE(DropWorkerCaseForSolvers(3));
            EXPECT_FALSE(DropWorkerCaseForSolvers(3));
            EXPECT_TRUE(std::filesystem::exists(dropped));
            std::vector<CaseInfoLine> lines;
            CString error;
            bool more = false;
            ASSERT_TRUE(ReadCaseInfoFile(CString(folder.str().c_str()), lines, error, &more)) << error;
            EXPECT_TRUE(lines.empty());
            EXPECT_TRUE(more);
            lines = {{1, "baseVenk.qvt", 8, 7, false}, {2, "baseVenk.qvt", 8, 7, false}};
            for (const CaseInfoLine& line : lines)
                ListStackedCaseForSolvers(line);
            ASSERT_TRUE(WriteCaseInfoFile(CString((folder / kCaseInfoFile).c_str()), lines, error)) << error;
            NonlinearStatus status = NonlinearStatus::None;
            EXPECT_TRUE(qlav.SolveCasesParallel(status, {1, 2},
                                                [&](const CQLAVParallelSolveData& d)
                                                {
                                                    solved[d.m_nCase] = d.m_nStatus;
                                                    return true;
                                                }));
            EXPECT_FALSE(std::filesystem::exists(dropped));
            std::ifstream control(folder / "QLAV_Control.log");
            const std::string text((std::istreambuf_iterator<char>(control)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text.find("ended by its id"), std::string::npos) << text;
        });
    model.m_settings.m_VENK_CaseStackNumberOfProcessors.SetValue(1);
    setenv("PATH", kept.c_str(), 1);
    ASSERT_EQ(solved.size(), 2u);
    for (const auto& [number, status] : solved)
        EXPECT_NE(status, kParallelSolveFailed) << number;
}
#endif

TEST_F(QlavSolveCases, ASavedSolutionKeepsTheBasisACaseStartingFromItStartsFrom)
{
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            EXPECT_TRUE(std::filesystem::exists(folder / "xpress.bss"));
            // SAVESOL 5 keeps the solution and its basis.
            current.m_nSaveSol = 5;
            ASSERT_EQ(Solve(qlav, 0, 0, 2), NonlinearStatus::Converged) << log.str();
            current.m_nSaveSol = -1;
            ASSERT_TRUE(std::filesystem::exists(folder / "VENK_Solution.005"));
            ASSERT_TRUE(std::filesystem::exists(folder / "xpress.bss.005"));
            // LOADSOL 5 starts from both: its LP steps need fewer simplex
            // iterations than the same start without the basis copy, whose
            // working basis is removed rather than left from the case before.
            int iterations[2] = {0, 0};
            for (int withBasis : {1, 0})
            {
                if (!withBasis)
                    std::filesystem::remove(folder / "xpress.bss.005");
                current.m_nLoadSol = 5;
                ASSERT_EQ(Solve(qlav, 0, 0, 3 + withBasis), NonlinearStatus::Converged) << log.str();
                current.m_nLoadSol = -1;
                EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
                iterations[withBasis] = qlav.m_pControl->Solver()->LpIterations();
            }
            EXPECT_LT(iterations[1], iterations[0]);
        });
}

TEST_F(QlavSolveCases, TheSolveKeepsAProfileLogOnlyWhenAskedFor)
{
    auto profileText = [&]
    {
        std::ifstream in(folder / "QuorProfile.log");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // Another activity's log stays as it is.
    Write(folder / "QuorProfile.log", "the generation's log\n");
    Session([&](CQlav& qlav) { ASSERT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::Converged) << log.str(); });
    EXPECT_EQ(profileText(), "the generation's log\n");
    ::setenv("QUOR_PROFILE", "SOLVE_VENK", 1);
    Session([&](CQlav& qlav) { ASSERT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::Converged) << log.str(); });
    ::unsetenv("QUOR_PROFILE");
    const std::string text = profileText();
    EXPECT_EQ(text.find("the generation's log"), std::string::npos);
    EXPECT_NE(text.find("Solve NLP"), std::string::npos) << text;
    EXPECT_NE(text.find("Initialize Problem"), std::string::npos) << text;
}

// SxUpdates.Txt lines in their fixed columns: a coefficient (column, row,
// value) and a bound (type, column, value).
std::string SxCoefficient(const std::string& column, const std::string& row, double value)
{
    char line[80];
    std::snprintf(line, sizeof line, "    %-8s  %-8s  %-12g", column.c_str(), row.c_str(), value);
    return std::string(line) + "\n";
}

std::string SxBound(const std::string& type, const std::string& column, double value)
{
    char line[80];
    std::snprintf(line, sizeof line, " %-2s BND1      %-8s  %-12g", type.c_str(), column.c_str(), value);
    return std::string(line) + "\n";
}

TEST_F(QlavSolveCases, SchedulingUpdatesChangeTheCaseAndADamagedFileChangesNothing)
{
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            EXPECT_EQ(qlav.ApplySxUpdates(true, log), 1) << "no file";
            // B's cost 13 (Haverly 3) and names the problem does not have.
            Write(folder / "SxUpdates.Old", "an earlier file\n");
            Write(folder / "SxUpdates.Txt", "COLUMNS\n" + SxCoefficient("B", "OBJFN", -13) +
                                                SxCoefficient("NOSUCH", "OBJFN", 1) + SxCoefficient("B", "DEMX", 1) +
                                                "BOUNDS\n" + SxBound("UP", "RHS1", 5) + SxBound("FX", "QSUL", 2) +
                                                SxBound("UP", "QSUL", 3) + "ENDATA\n" + SxCoefficient("B", "OBJFN", 0));
            qlav.m_bReloadBase = true;
            const int saveBase = 0, loadProblem = 0, updates = 1;
            const CString label = "CASE 2";
            current.m_nCase = 2;
            log.str("");
            ASSERT_EQ(qlav.Solve(log, &saveBase, &loadProblem, &label, &updates), NonlinearStatus::Converged)
                << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 750, 1e-4);
            EXPECT_NE(log.str().find("Coefficient column NOSUCH missing"), std::string::npos) << log.str();
            EXPECT_NE(log.str().find("Nonzero equation DEMX column B missing"), std::string::npos) << log.str();
            EXPECT_NE(log.str().find("Skipping FX column QSUL"), std::string::npos) << log.str();
            EXPECT_FALSE(std::filesystem::exists(folder / "SxUpdates.Txt"));
            std::ifstream old(folder / "SxUpdates.Old");
            std::string first;
            std::getline(old, first);
            EXPECT_EQ(first, "COLUMNS") << "the file used is kept as the old copy";

            // A line too short for its fields, or a value that is no number:
            // the lines before it change nothing either, the file stays.
            const std::string damaged[] = {SxCoefficient("B", "OBJFN", -20) + "    B         OBJFN\n",
                                           SxCoefficient("B", "OBJFN", -20) + "    B         OBJFN     ten       \n"};
            for (const std::string& text : damaged)
            {
                Write(folder / "SxUpdates.Txt", "COLUMNS\n" + text);
                log.str("");
                EXPECT_EQ(qlav.ApplySxUpdates(true, log), 0);
                const int b = qlav.m_pProblem->FindColumn("B"), objective = qlav.m_pProblem->FindRow("OBJFN");
                EXPECT_EQ(qlav.m_pProblem->GetModelData().FindCoefficient(objective, b)->m_dCoef, -13);
                EXPECT_NE(log.str().find("SxUpdates.Txt(3)"), std::string::npos) << log.str();
                EXPECT_TRUE(std::filesystem::exists(folder / "SxUpdates.Txt"));
            }
        });
}

TEST_F(QlavSolveCases, ModificationsRecordWhatTheyReplaceAndSayWhatTheyCannotFind)
{
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::Converged) << log.str();
            IQVTMgr& p = *qlav.m_pProblem;
            const auto col = [&](const char* n) { return p.Columns()[static_cast<std::size_t>(p.FindColumn(n))]; };
            const auto row = [&](const char* n) { return p.Rows()[static_cast<std::size_t>(p.FindRow(n))]; };
            // The engine's bound codes (LO, UP, FX) and the names MIN, MAX, FIX.
            Write(folder / "modify.dat",
                  Record(5, "MIN", "A") + Record(50, "UP", "B") + Record(7, "FIX", "CX") + Record(90, "DEMX", "RHS") +
                      Record(20, "DEMY", "RNG") + Record(-12, "OBJFN", "B") + Record(1, "MIN", "NOPE") +
                      Record(1, "FIX", "NOPE") + Record(1, "NOROW", "RHS") + Record(1, "DEMX", "PY") +
                      // The engine's recursion: a new estimate on the pool's
                      // columns and its error column's distribution.
                      Record(-2, "QPOOL", "PX") + Record(-2, "QPOOL", "PY") + Record(-1, "SPECX", "RSUL"));
            qlav.ApplyCaseModifications(log);
            EXPECT_EQ(col("A").m_dLower, 5);
            EXPECT_EQ(col("B").m_dUpper, 50);
            EXPECT_EQ(col("CX").m_dLower, 7);
            EXPECT_EQ(col("CX").m_dUpper, 7);
            EXPECT_EQ(row("DEMX").m_dRhs, 90);
            EXPECT_TRUE(row("DEMY").m_bHasRange);
            EXPECT_EQ(qlav.m_ModifyRecords.size(), 6u);
            const std::string text = log.str();
            for (const char* said :
                 {"  Failed to find column NOPE or conflicting bounds\n", "  Failed to find column NOPE\n",
                  "  Failed to find row NOROW\n", "  Failed to find row DEMX column PY\n"})
                EXPECT_NE(text.find(said), std::string::npos) << said << "\n" << text;
            EXPECT_NE(text.find("  3 coefficients of the matrix's recursion left to the quality variables\n"),
                      std::string::npos)
                << text;
            EXPECT_EQ(text.find("QPOOL"), std::string::npos) << text;
            EXPECT_EQ(text.find("RSUL"), std::string::npos) << text;
            for (const CQVTTerm& t : p.Terms())
            {
                if (t.m_nRow == p.FindRow("QPOOL") && !t.IsLinear())
                {
                    EXPECT_EQ(t.m_dCoef, -1);
                }
            }

            // A damaged file changes nothing, and says where it is damaged.
            const std::string before = p.SerializeProblem();
            Write(folder / "modify.dat", Record(3, "MIN", "A") + "               1.5x          DEMX      RHS\n");
            log.str("");
            qlav.ApplyCaseModifications(log);
            EXPECT_EQ(p.SerializeProblem(), before);
            EXPECT_NE(log.str().find("modify.dat(2)"), std::string::npos) << log.str();

            // The next file first puts every replaced value back.
            Write(folder / "modify.dat", "; nothing\n");
            qlav.ApplyCaseModifications(log);
            EXPECT_TRUE(qlav.m_ModifyRecords.empty());
            EXPECT_EQ(col("A").m_dLower, 0);
            EXPECT_EQ(col("B").m_dUpper, 1e20);
            EXPECT_EQ(col("CX").m_dLower, 0);
            EXPECT_EQ(row("DEMX").m_dRhs, 100);
            EXPECT_FALSE(row("DEMY").m_bHasRange);
            double costB = 0;
            for (const CQVTTerm& t : p.Terms())
                if (t.m_nRow == p.FindRow("OBJFN") && t.m_nColumn == p.FindColumn("B") && t.IsLinear())
                    costB = t.m_dCoef;
            EXPECT_EQ(costB, -16);
        });
}

// The premium demand of Haverly's problem may be exceeded by up to 50 at a
// penalty per unit (uDEMY, costed in the penalty row Epenrow): at 1 a unit
// the 50 extra sales (2 a unit) are worth it, so a converged solve leaves the
// penalty column active; at 5 a unit they are not.
TEST_F(QlavSolveCases, AConvergedSolveWithAnActivePenaltyColumnEndsWithActivePenalties)
{
    // Shows the input: ApplyPenalties
    std::string nexf = kHaverly;
    nexf.insert(nexf.find("RHS\n"), " L  DEMY              -1            uDEMY\n"
                                    " E  Epenrow           -1            uDEMY\n"
                                    " E  Epenrow           1             Epencol\n"
                                    " N  OBJFN             -1            Epencol\n");
    nexf.insert(nexf.find("INITIAL\n"), " UP BND1              uDEMY             50\n");
    Write(folder / "nexf.mps", nexf);
    model.m_settings.m_ApplyPenalties.SetValue(1);
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::ActivePenalties) << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 450, 1e-4);
            EXPECT_EQ(theApp.m_strRunStatus, "ACTIVE PENALTIES");
            // The solver lists the case's penalty coefficients for the check.
            std::ifstream listed(folder / "penalty000001.dat");
            const std::string text{std::istreambuf_iterator<char>(listed), {}};
            EXPECT_NE(text.find("Epenrow"), std::string::npos) << text;
            EXPECT_NE(text.find("uDEMY"), std::string::npos) << text;

            Write(folder / "modify.dat", Record(-5, "Epenrow", "uDEMY"));
            qlav.m_bReloadBase = true;
            ASSERT_EQ(Solve(qlav, 0, 0, 2), NonlinearStatus::Converged) << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
            EXPECT_EQ(theApp.m_strRunStatus, "CONVERGED SOLUTION");

            // Without penalties applied the columns are not checked.
            model.m_settings.m_ApplyPenalties.SetValue(0);
            Write(folder / "modify.dat", "* no changes\n");
            ASSERT_EQ(Solve(qlav, 0, 0, 3), NonlinearStatus::Converged) << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 450, 1e-4);
        });
    model.m_settings.m_ApplyPenalties.SetValue(0);
}

// A later case puts the base problem back from baseVenk.qvt: a damaged copy
// ends that case before its solve, naming the file and where it is damaged,
// and leaves no solution file of its own.
TEST_F(QlavSolveCases, ACaseWhoseBaseProblemFileIsDamagedFails)
{
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            const auto base = folder / "baseVenk.qvt";
            const auto size = std::filesystem::file_size(base);
            for (const auto& [what, damage] :
                 std::initializer_list<std::pair<const char*, std::function<void()>>>{
                     {"truncated", [&] { std::filesystem::resize_file(base, size / 2); }},
                     {"a byte changed", [&]
                      {
                          std::fstream f(base, std::ios::in | std::ios::out | std::ios::binary);
                          f.seekp(static_cast<std::streamoff>(size - 9));
                          f.put('\x5a');
                      }}})
            {
                SCOPED_TRACE(what);
                ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str(); // a sound base again
                damage();
                std::filesystem::remove(folder / "solutionfil.fil");
                qlav.m_bReloadBase = true;
                EXPECT_LE(Solve(qlav, 0, 0, 2), NonlinearStatus::None) << log.str();
                EXPECT_NE(log.str().find("baseVenk.qvt"), std::string::npos) << log.str();
                EXPECT_NE(log.str().find("offset"), std::string::npos) << log.str();
                EXPECT_FALSE(std::filesystem::exists(folder / "solutionfil.fil"));
            }
        });
}

// No demand may be met at all (both limits -1): the solve ends infeasible,
// the solver's diagnosis names the two demand rows, the run log says so
// and the solution file marks them.
TEST_F(QlavSolveCases, AnInfeasibleSolveNamesTheRowsItsDiagnosisBlames)
{
    auto* runLog = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(runLog, nullptr);
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            EXPECT_FALSE(std::filesystem::exists(folder / "lpsolver.inf"));
            Write(folder / "modify.dat", Record(-1, "DEMX", "RHS") + Record(-1, "DEMY", "RHS"));
            qlav.m_bReloadBase = true;
            runLog->ClearLines();
            ASSERT_EQ(Solve(qlav, 0, 0, 2), NonlinearStatus::Infeasible) << log.str();
            const IQVTMgr& p = *qlav.m_pProblem;
            EXPECT_EQ(qlav.m_ProblemRows, (std::vector<int>{p.FindRow("DEMX") + 1, p.FindRow("DEMY") + 1}));
            std::string said;
            for (const RunLogLine& line : runLog->GetLines())
                said += line.text.str() + "\n";
            // Each says whose row it is: the last LP subproblem's, not a row the
            // case's end finds outside its limits.
            for (const char* row : {"DEMX", "DEMY"})
                EXPECT_NE(said.find(std::string("*** Infeasible problem due to row ") + row +
                                    ", as the LP subproblem of the nonlinear solve's last iteration found it"),
                          std::string::npos)
                    << said;
            SolutionFileData solution;
            CString error;
            ASSERT_TRUE(ReadSolutionFile((folder / "solutionfil.fil").c_str(), solution, error, SolutionLayout::Wide))
                << error.GetString();
            for (const SolutionRecord& r : solution.records)
                EXPECT_EQ(r.status == SOLSTAT_UNBOUNDED, r.name == "DEMX" || r.name == "DEMY") << r.name.GetString();

            // With multistart on several processes the diagnosis is the
            // library's own as well: this process solved.
            model.m_settings.m_VENK_MS_On.SetValue(1);
            model.m_settings.m_VENK_GO_MultiProcess_On.SetValue(1);
            runLog->ClearLines();
            ASSERT_EQ(Solve(qlav, 0, 0, 3), NonlinearStatus::Infeasible) << log.str();
            EXPECT_EQ(qlav.m_ProblemRows, (std::vector<int>{p.FindRow("DEMX") + 1, p.FindRow("DEMY") + 1}));
        });
    model.m_settings.m_VENK_MS_On.SetValue(0);
    model.m_settings.m_VENK_GO_MultiProcess_On.SetValue(0);
}

// The diagnosis as read back: "R<n>" rows and "C<n>" columns, each once; a
// line whose number is none, or no file, gives empty lists and a warning.
TEST_F(QlavSolveCases, TheLpDiagnosisIsReadWholeOrNotAtAll)
{
    auto* runLog = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(runLog, nullptr);
    const struct
    {
        const char* text; // nullptr: no file
        std::vector<int> rows, columns;
        const char* warning;
    } cases[] = {
        {"R12\nR12\nC7\nX3\n", {12}, {7}, nullptr}, {"R3\r\n\nC1\r\n", {3}, {1}, nullptr},
        {"R1\nR2x\n", {}, {}, "lpsolver.inf(2)"},   {"C\n", {}, {}, "lpsolver.inf(1)"},
        {nullptr, {}, {}, "lpsolver.inf"},
    };
    Session(
        [&](CQlav& qlav)
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE(c.text != nullptr ? c.text : "no file");
                std::filesystem::remove(folder / "lpsolver.inf");
                if (c.text != nullptr)
                    Write(folder / "lpsolver.inf", c.text);
                runLog->ClearLines();
                qlav.m_ProblemRows = {99};
                EXPECT_TRUE(qlav.ReadLpSolverDiagnosis());
                EXPECT_EQ(qlav.m_ProblemRows, c.rows);
                EXPECT_EQ(qlav.m_ProblemColumns, c.columns);
                std::string warned;
                for (const RunLogLine& line : runLog->GetLines())
                    if (line.severity == RUNMSG_WARNING)
                        warned += line.text.str() + "\n";
                if (c.warning != nullptr)
                    EXPECT_NE(warned.find(c.warning), std::string::npos) << warned;
                else
                    EXPECT_EQ(warned, "");
            }
        });
}

// A stop asked for during the solve ends it at the next iteration: the run
// status is USER EXIT (the case driver then ends the run), with no failure.
TEST_F(QlavSolveCases, AStopDuringTheSolveEndsItWithUserExit)
{
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_NE(qlav.m_pHostCallBack, nullptr);
            qlav.m_pHostCallBack->stopRequested = [] { return true; };
            EXPECT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            qlav.m_pHostCallBack->stopRequested = nullptr;
            EXPECT_EQ(theApp.m_strRunStatus, "USER EXIT");
            EXPECT_EQ(qlav.m_pControl->LastStatus(), kSlpStopped);
            EXPECT_EQ(log.str().find("Failure during Solve"), std::string::npos) << log.str();
        });
}

TEST_F(QlavSolveCases, ResolvePassesStopWhenTheObjectiveSettles)
{
    // Shows the input: VENK_MaxResolvePasses, VENK_ResolveOn, RelativeResolveTolerance
    model.m_settings.m_VENK_ResolveOn.SetValue(1);
    model.m_settings.m_VENK_MaxResolvePasses.SetValue(4);
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::Converged) << log.str();
            // The second pass starts where the first ended and ends there.
            EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
            EXPECT_NEAR(qlav.m_dPreviousObjective, 400, 1e-4);
            // A relative tolerance the first pass's change meets (from the
            // start's 1e30 to 400, a relative change of 1) stops the case
            // after that pass, before a second one.
            model.m_settings.m_RelativeResolveTolerance.SetValue(1);
            ASSERT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::Converged) << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
            EXPECT_EQ(qlav.m_dPreviousObjective, 1e30);
        });
}

// The solver's report names each option of the options file it keeps
// without taking (the quality bounds' relaxation, the minimum pool flows,
// the presolve, ...), and none it takes (the seeded starts' time limit
// among them).
TEST_F(QlavSolveCases, TheReportNamesTheOptionsTheSolverDoesNotTake)
{
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::Converged) << log.str();
            std::ifstream in(folder / "QLAV_Report.log");
            const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const char* option : {"RELAXQBOUNDS", "EPSILON_ON", "EPSILON_VALUE", "MAXEPSILONITER",
                                       "USEPGUESSFORQBAR", "NLPRESOLVE", "INITIALIZATIONTYPE", "VAROPTCRRATIO"})
                EXPECT_NE(report.find(std::string("Option ") + option + " has no effect"), std::string::npos)
                    << option << "\n"
                    << report;
            for (const char* option :
                 {"MAXITERATIONS", "RELMIPITERATIONS", "STEPSIZE", "USEMAXTIMEMS", "MAXTIMEMSVALUE"})
                EXPECT_EQ(report.find(std::string("Option ") + option + " has no effect"), std::string::npos) << option;
        });
}

// A re-solved case's report and LP logs hold every pass, the second under
// its header, and only this case's passes; no gathering file is left. A
// case solved in one pass has its logs as the solver wrote them.
TEST_F(QlavSolveCases, TheLogsOfEveryPassOfAReSolvedCaseAreGathered)
{
    const auto read = [&](const std::string& name)
    {
        std::ifstream in(folder / name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto count = [](const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    model.m_settings.m_VENK_MaxResolvePasses.SetValue(4);
    for (const int cplex : {1, 0})
    {
        SCOPED_TRACE(cplex ? "CPLEX" : "Xpress");
        model.m_settings.m_UseCplex.SetValue(cplex);
        const std::string lpLog = cplex ? "Cplex.log" : "Xpress.log";
        Session(
            [&](CQlav& qlav)
            {
                // One pass, then a case re-solved (it settles in its second pass).
                for (const int resolve : {0, 1})
                {
                    SCOPED_TRACE(resolve ? "re-solved" : "one pass");
                    model.m_settings.m_VENK_ResolveOn.SetValue(resolve);
                    ASSERT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::Converged) << log.str();
                    const std::string report = read("QLAV_Report.log"), lp = read(lpLog);
                    EXPECT_EQ(count(report, "End status"), resolve ? 2 : 1) << report;
                    EXPECT_EQ(count(report, " --> Log File: " + folder / "QLAV_Report.log"), resolve) << report;
                    EXPECT_EQ(count(lp, " --> Log File: " + folder / lpLog), resolve) << lp;
                    EXPECT_NE(lp.find("LP: optimal"), std::string::npos) << lp;
                    for (const char* gathered : {"QLAV_Report_Temp.log", "Cplex_Temp.log", "XpressX_Temp.log"})
                        EXPECT_FALSE(std::filesystem::exists(folder / gathered)) << gathered;
                }
            });
    }
    model.m_settings.m_VENK_ResolveOn.SetValue(0);
}

// Solver scripts in the model folder are named, as our solver runs none.
TEST_F(QlavSolveCases, SolverScriptsInTheModelFolderAreNamedAsNotRun)
{
    auto* runLog = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(runLog, nullptr);
    Write(folder / "postsolve.ebs", "Sub Main\nEnd Sub\n");
    Session(
        [&](CQlav& qlav)
        {
            runLog->ClearLines();
            ASSERT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::Converged) << log.str();
            std::string warned;
            for (const RunLogLine& line : runLog->GetLines())
                if (line.severity == RUNMSG_WARNING)
                    warned += line.text.str() + "\n";
            EXPECT_NE(warned.find("postsolve.ebs in the model folder is not run: solver scripts are not available"),
                      std::string::npos)
                << warned;
            EXPECT_EQ(warned.find("presolve.ebs"), std::string::npos) << warned;
        });
    std::filesystem::remove(folder / "postsolve.ebs");
}

TEST_F(QlavSolveCases, EquationVariablesReachTheSolverAsOneListEachOnce)
{
    auto equation = [](std::initializer_list<const char*> columns)
    {
        auto* e = new CUsrEqn("UEQ");
        for (const char* c : columns)
            e->m_ColumnNames.Add(c);
        return e;
    };
    CQlavOwningArray<CObject>& items = model.m_nonlinearVars.Items(CQLAV_Vars::ItemUsrEqn);
    items.Add(equation({"A", "B"}));
    items.Add(equation({"B", "PX", "A"}));
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::Converged) << log.str();
            EXPECT_EQ(static_cast<CVenkEqn*>(items[0])->m_inputIndexes, (std::vector<int>{0, 1}));
            EXPECT_EQ(static_cast<CVenkEqn*>(items[1])->m_inputIndexes, (std::vector<int>{1, 2, 0}));
            ASSERT_EQ(qlav.m_InputListIds.size(), 1u);
            std::vector<double> values;
            ASSERT_EQ(qlav.m_pControl->GetInputListValues(qlav.m_InputListIds[0].first, values), 0);
            EXPECT_EQ(values.size(), 3u);
            EXPECT_EQ(qlav.m_InputListIds[0].second, 0) << "no external-model equations, no list";

            // A variable the problem lacks ends the solve before it starts.
            items.Add(equation({"NOSUCH"}));
            EXPECT_EQ(Solve(qlav, 0, 1, 1), NonlinearStatus::None);
            EXPECT_NE(log.str().find("Failure during VENK User Defined Equations Input List Definition"),
                      std::string::npos)
                << log.str();
            EXPECT_NE(log.str().find("NOSUCH"), std::string::npos) << log.str();
        });
}

// The scheduling side's extract: the balance, capacity and objective rows'
// coefficients in the shifted form, names padded to 9 or written whole.
TEST(VrkMpsExtract, HoldsTheCoefficientsOfTheRowsWithTheNamedPrefixes)
{
    IQVTMgr problem;
    std::string error;
    ASSERT_TRUE(problem.LoadNexfText("NAME      VRK\n"
                                     "XLINEAR\n"
                                     " N  OBJFNX            1.5           LONGCOLUMN1\n"
                                     " L  VBA               2             A\n"
                                     " L  VBALRES           -1.5          A\n"
                                     " L  VBALRES           0.999999      B\n"
                                     " E  QPOOL             1             A\n"
                                     " L  CCAPCDU12345      1             B\n"
                                     " L  CCAPCDU12345      0             A\n"
                                     "ENDATA\n",
                                     "vrk.nexf", error))
        << error;
    EXPECT_EQ(BuildVrkMpsText(problem), "NAME          MPSOUT FOR KRL VRK MODEL\n"
                                        "COLUMNS\n"
                                        "    LONGCOLUMN1 OBJFNX    0.150000E+01\n"
                                        "    A         VBALRES   -.150000E+01\n"
                                        "    B         VBALRES   0.999999E+00\n"
                                        "    B         CCAPCDU12345 0.100000E+01\n"
                                        "    A         CCAPCDU12345 0.000000E+00\n"
                                        "ENDATA\n");
}

// Under KRL_VRK a case started on the loaded problem writes the extract,
// replacing the one a run left before.
TEST_F(QlavSolveCases, UnderKrlVrkACaseStartWritesTheExtractOfItsProblem)
{
    Write(folder / "VRK_MPSPROB.Mps", "an older extract\n");
    ::setenv("KRL_VRK", "1", 1);
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            qlav.m_bReloadBase = true;
            ASSERT_EQ(Solve(qlav, 0, 0, 2), NonlinearStatus::Converged) << log.str();
        });
    ::unsetenv("KRL_VRK");
    std::ifstream in(folder / "VRK_MPSPROB.Mps");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("NAME          MPSOUT FOR KRL VRK MODEL\nCOLUMNS\n", 0), 0u) << text;
    EXPECT_NE(text.find("    B         OBJFN     -.160000E+02\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("POOL"), std::string::npos) << text;
    EXPECT_EQ(text.size() - text.rfind("ENDATA\n"), 7u) << text;
}

// A LOADSOL file of another model fails its case, saying which file and
// why, and leaves the problem as it was for the next case.
TEST_F(QlavSolveCases, AStartSolutionOfAnotherModelFailsItsCaseAndTheNextRuns)
{
    Write(folder / "VENK_Solution.006", "* Nonlinear solution other\n* 3 columns\nCRUDE1 5\nCRUDE2 7\nA 1\n");
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            current.m_nLoadSol = 6;
            EXPECT_EQ(Solve(qlav, 0, 0, 2), NonlinearStatus::Failed) << log.str();
            current.m_nLoadSol = -1;
            EXPECT_NE(log.str().find("VENK_Solution.006: 2 of its 3 columns are no column of the problem"),
                      std::string::npos)
                << log.str();
            EXPECT_EQ(theApp.m_strRunStatus, "FAILED TO INITIALIZE");
            qlav.m_bReloadBase = true;
            ASSERT_EQ(Solve(qlav, 0, 0, 3), NonlinearStatus::Converged) << log.str();
            EXPECT_NEAR(qlav.m_dObjective, 400, 1e-4);
        });
}

namespace
{
// A pass document for the outer scheduling solve: each pass's schedule has
// one violation, and its build writes the updates the next solve applies
// (B's cost 13, and a column the problem lacks that names the pass).
class UpdatingPassDocument : public ISchedulePassDocument
{
public:
    UpdatingPassDocument(std::filesystem::path folder, std::vector<std::string>& saved)
        : m_folder(std::move(folder)), m_saved(saved)
    {
    }
    void SetPassIndex(int pass) override { m_pass = pass; }
    void SetReportMessages(bool) override {}
    void SetReview(bool) override {}
    bool BuildSchedule(bool, int pass, bool) override
    {
        Write(m_folder / "SxUpdates.Txt", "COLUMNS\n" + SxCoefficient("B", "OBJFN", -13) +
                                              SxCoefficient("PASS" + std::to_string(pass + 1), "OBJFN", 1) +
                                              "ENDATA\n");
        return true;
    }
    bool HasNoMessagesToReport() const override { return true; }
    void GetMessages(CStringArray&) const override {}
    void GetPassReport(CStringArray& lines) const override { lines.Add("Schedule report"); }
    int ReportScheduleInfeasibilities(CStringArray& lines) override
    {
        lines.Add("        TANK1 overflow on day 2");
        return 1;
    }
    bool Failed() const override { return false; }
    bool Infeasible() const override { return true; }
    bool ApplyScheduleModifications(int) override { return true; }
    bool Save(const CString& path) override
    {
        const std::string text = path.str();
        m_saved.push_back(text.substr(text.find_last_of("/\\") + 1));
        return true;
    }
    bool WriteScheduleTables() override { return true; }

private:
    std::filesystem::path m_folder;
    std::vector<std::string>& m_saved;
    int m_pass = 0;
};
} // namespace

TEST_F(QlavSolveCases, ScheduledCasesSolveAgainWithEachPassesUpdatesUntilThePassLimitOrTerminate)
{
    // Shows the input: MaximumRecursionPasses, SaveShdFilesDuringSXRecursionOn
    std::vector<std::string> saved;
    SetSchedulePassDocumentFactory([&](const ScheduleModifyTarget&)
                                   { return std::make_unique<UpdatingPassDocument>(folder.path(), saved); });
    std::vector<std::string> stored;
    CString shown;
    NonlinearSchedulePasses passes;
    passes.finishCase = [&](double objective, NonlinearStatus)
    {
        stored.push_back(std::to_string(static_cast<int>(std::lround(objective))));
        return true;
    };
    passes.showSchedule = [&](const CString& path) { shown = path; };
    Session(
        [&](CQlav& qlav)
        {
            // As a scheduling model without the scheduling library keeps them.
            model.m_settings.m_MaximumRecursionPasses.SetValue(4);
            model.m_settings.m_SaveShdFilesDuringSXRecursionOn.SetValue(1);
            model.m_settings.m_UseQuorSxDllOn.SetValue(0);
            current.m_nCase = 1;
            GetCaseState(theApp).m_pCurrentCase = &current;
            const CString label = "CASE 1";
            log.str("");
            const SolveSxResult r = SolveSx(qlav, model, log, 1, 1, label, passes);
            EXPECT_EQ(r.status, NonlinearStatus::Converged) << log.str();
            EXPECT_FALSE(r.failed);
            EXPECT_EQ(r.schedulePasses, 3);
            EXPECT_EQ(r.solves, 4);
            // The first solve has Haverly's costs; every later one took up
            // the updates the pass before it wrote, each file once.
            EXPECT_EQ(stored, (std::vector<std::string>{"400", "750", "750"}));
            EXPECT_NEAR(qlav.m_dObjective, 750, 1e-4);
            const std::string text = log.str();
            for (const char* column : {"PASS1", "PASS2", "PASS3"})
                EXPECT_NE(text.find("Coefficient column " + std::string(column) + " missing"), std::string::npos)
                    << column << "\n"
                    << text;
            EXPECT_FALSE(std::filesystem::exists(folder / "SxUpdates.Txt"));
            // The pass reports in the solve log, numbered, with the violation.
            for (const char* header : {"Schedule report Pass 1", "Schedule report Pass 2", "Schedule report Pass 3"})
                EXPECT_NE(text.find(header), std::string::npos) << header;
            EXPECT_EQ(text.find("Schedule report Pass 4"), std::string::npos);
            EXPECT_NE(text.find("TANK1 overflow on day 2"), std::string::npos);
            EXPECT_EQ(saved, (std::vector<std::string>{"SX-Pass-001.shd", "SX-Pass-002.shd", "SX-Pass-003.shd"}));
            EXPECT_TRUE(shown.Right(12) == "\\quor-sx.shd" || shown.Right(12) == "/quor-sx.shd") << shown.str();

            // Terminate before the second pass: one pass, the solve after it, no more.
            saved.clear();
            stored.clear();
            theApp.m_bInteractiveSchedule = true;
            std::vector<int> asked;
            passes.askContinue = [&](int, int pass)
            {
                asked.push_back(pass);
                return pass == 0 ? 0 : 2;
            };
            qlav.m_bReloadBase = true;
            const SolveSxResult t = SolveSx(qlav, model, log, 0, 0, label, passes);
            theApp.m_bInteractiveSchedule = false;
            EXPECT_EQ(t.schedulePasses, 1);
            EXPECT_EQ(t.solves, 2);
            EXPECT_EQ(asked, (std::vector<int>{0, 1}));
            EXPECT_EQ(saved, std::vector<std::string>{"SX-Pass-001.shd"});
        });
    SetSchedulePassDocumentFactory({});
}

// A case solved elsewhere, exported from its solve data: the solution file
// the solver's own export wrote; an infeasible end names the data's rows;
// the data of another problem is refused and writes nothing.
TEST_F(QlavSolveCases, TheSolveDataOfACaseSolvedElsewhereExportsTheSameFiles)
{
    auto* runLog = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(runLog, nullptr);
    auto read = [this]
    {
        std::ifstream in(folder / "solutionfil.fil", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    Session(
        [&](CQlav& qlav)
        {
            ASSERT_EQ(Solve(qlav, 1, 1, 1), NonlinearStatus::Converged) << log.str();
            const std::string own = read();
            ASSERT_FALSE(own.empty());
            CQLAVParallelSolveData data;
            ASSERT_EQ(qlav.m_pControl->GetSolveData(data), 0);
            data.m_nCase = 1;
            // The solver holds no end of its own now: the data's is exported.
            qlav.m_pControl->ForgetLastSolve();
            std::filesystem::remove(folder / "solutionfil.fil");
            EXPECT_TRUE(qlav.ExportParallelSolution(log, &data));
            EXPECT_EQ(read(), own);
            EXPECT_EQ(qlav.m_dObjective, data.m_dObjective);

            // With penalties on large marginals the case keeps a copy of its
            // solution file under its own name, overwriting an older one.
            auto caseCopies = [this]
            {
                std::vector<std::string> names;
                for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
                {
                    const std::string name = entry.path().filename().string();
                    if (name.size() == 15 && name.rfind("Solution", 0) == 0 && name.substr(11) == ".fil")
                        names.push_back(name);
                }
                return names;
            };
            EXPECT_TRUE(caseCopies().empty());
            qlav.m_pModel->m_settings.m_PenaltiesOnLargeMarginals.SetValue(1);
            auto readCopy = [this](const std::string& name)
            {
                std::ifstream in(folder / name, std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            };
            EXPECT_TRUE(qlav.ExportParallelSolution(log, &data));
            const std::vector<std::string> copies = caseCopies();
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(readCopy(copies[0]), own);
            {
                std::ofstream(folder / copies[0]) << "older";
            }
            EXPECT_TRUE(qlav.ExportParallelSolution(log, &data));
            EXPECT_EQ(readCopy(copies[0]), own);
            qlav.m_pModel->m_settings.m_PenaltiesOnLargeMarginals.SetValue(0);

            CQLAVParallelSolveData infeasible = data;
            infeasible.m_nSolverStatus = kSlpLpInfeasible;
            infeasible.m_nStatus = static_cast<int>(NonlinearStatus::Infeasible);
            infeasible.m_Messages = {"DEMX", "DEMY"};
            runLog->ClearLines();
            EXPECT_TRUE(qlav.ExportParallelSolution(log, &infeasible));
            std::string said;
            for (const RunLogLine& line : runLog->GetLines())
                said += line.text.str() + "\n";
            for (const char* row : {"DEMX", "DEMY"})
                EXPECT_NE(said.find(std::string("*** Infeasible problem due to row ") + row), std::string::npos)
                    << said;

            CQLAVParallelSolveData other = data;
            other.m_ColumnNames.pop_back();
            other.m_ColumnValues.pop_back();
            std::filesystem::remove(folder / "solutionfil.fil");
            EXPECT_FALSE(qlav.ExportParallelSolution(log, &other));
            EXPECT_FALSE(std::filesystem::exists(folder / "solutionfil.fil"));
        });
}

namespace
{

// The analyses as far as the basket reduction's choices: a selected case
// asks for one, the dialog answers as told.
class BasketChoices : public CUnavailableSolutionAnalyses
{
public:
    BasketChoices(bool answer, int& shown, std::vector<CString>& kept) : m_answer(answer), m_shown(shown), m_kept(kept)
    {
    }
    BOOL HasFeedstockBasketCase(int) override { return TRUE; }
    BOOL ShowFeedstockBasketDialog(FeedstockBasketSelection& selection) override
    {
        ++m_shown;
        selection.listedFeeds = {"A", "B"};
        return m_answer ? TRUE : FALSE;
    }
    void SetFeedstockBasketSelection(const FeedstockBasketSelection& selection) override
    {
        m_kept = selection.listedFeeds;
    }

private:
    bool m_answer;
    int& m_shown;
    std::vector<CString>& m_kept;
};

} // namespace

// The case road of the matrix generator asks for the basket reduction's
// choices before its first case: Cancel ends the run with the run's settings
// put back; OK hands the choices on; without CaseFBR nothing is asked.
TEST_F(QlavSolveCases, TheCaseRoadAsksForTheBasketChoicesBeforeItsFirstCase)
{
    // Shows the input: CaseFBR
    CTableLoadRunHooks hooks;
    hooks.finishCase = [](const NonlinearCaseResult&) { return TRUE; };
    const CTableLoadRunScope scope(hooks);
    CCaseState& state = SelectCase(1);
    const struct
    {
        int caseFbr;
        bool answer;
        int shown;
        std::vector<CString> kept;
    } rows[] = {
        {1, false, 1, {}},
        {1, true, 1, {"A", "B"}},
        {0, true, 0, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.caseFbr * 10 + row.answer);
        int shown = 0;
        std::vector<CString> kept;
        SetSolutionAnalyses(std::make_unique<BasketChoices>(row.answer, shown, kept));
        model.m_settings.m_CaseFBR.SetValue(row.caseFbr);
        model.m_settings.m_SolveOn.SetValue(0);
        Session([&](CQlav&) { EXPECT_EQ(RunVenkCasesParallel(model), 0) << "no case list: nothing to solve"; });
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(kept, row.kept);
        EXPECT_EQ(model.m_settings.m_SolveOn.GetValue(), 0) << "put back at every exit";
    }
    SetSolutionAnalyses(nullptr);
    state.m_arrSelectedCases.RemoveAll();
    theApp.m_bCases = FALSE;
}

// The matrix generator's case list: missing, damaged or empty, the run asks
// for the matrix to be generated and solves nothing; a case the list lacks is
// skipped with "Errors in case.  Matrix not generated." and the run goes on.
TEST_F(QlavSolveCases, ACaseListThatIsMissingOrDamagedOrLacksTheCaseSolvesNothing)
{
    auto* runLog = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(runLog, nullptr);
    int finished = 0;
    CTableLoadRunHooks hooks;
    hooks.finishCase = [&](const NonlinearCaseResult&)
    {
        ++finished;
        return TRUE;
    };
    const CTableLoadRunScope scope(hooks);
    CCaseState& state = SelectCase(1);
    const struct
    {
        const char* what;
        const char* list; // nullptr: no file
        int result;
        std::vector<std::string> said;
    } rows[] = {
        {"missing", nullptr, 0, {"*** Please generate the matrix.", "the case list cannot be read"}},
        {"damaged", "  X1 MGCase000001.qvt a b 0\n", 0, {"*** Please generate the matrix.", "no number"}},
        {"empty", "", 0, {"*** Please generate the matrix.", "the case list is empty"}},
        {"without the case", "   2 MGCase000002.qvt a b 0\n", 1, {"*** Errors in case.  Matrix not generated."}},
    };
    Write(folder / "MGCase000002.qvt", "case 2's problem");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::filesystem::remove(folder / "MPI_CASE_INFO.DAT");
        if (row.list != nullptr)
            Write(folder / "MPI_CASE_INFO.DAT", row.list);
        runLog->ClearLines();
        finished = 0;
        Session([&](CQlav&) { EXPECT_EQ(RunVenkCasesParallel(model), row.result); });
        std::string said;
        for (const RunLogLine& line : runLog->GetLines())
            said += line.text.str() + "\n";
        for (const std::string& words : row.said)
            EXPECT_NE(said.find(words), std::string::npos) << said;
        EXPECT_EQ(finished, 0) << "no case is finished";
    }
    state.m_arrSelectedCases.RemoveAll();
    theApp.m_bCases = FALSE;
}

// A case whose generated problem file the reader rejects (damaged, or cut
// short) fails with the reader's reason in "<name>_err.log" beside the file,
// which the run log names; an older error log is replaced.
TEST_F(QlavSolveCases, ACaseProblemFileThatCannotBeReadFailsTheCaseWithAnErrorLog)
{
    auto* runLog = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(runLog, nullptr);
    std::vector<NonlinearStatus> ends;
    CTableLoadRunHooks hooks;
    hooks.finishCase = [&](const NonlinearCaseResult& end)
    {
        ends.push_back(end.status);
        return TRUE;
    };
    const CTableLoadRunScope scope(hooks);
    CCaseState& state = SelectCase(1);
    Write(folder / "MPI_CASE_INFO.DAT", "   1 MGCase000001.qvt a b 0\n");
    const auto errorLog = folder / "MGCase000001_err.log";
    Write(errorLog, "an older run's error log");
    for (const auto& [what, bytes, reason] :
         {std::tuple<const char*, const char*, const char*>{"damaged", "not a problem file at all", "not a QVT file"},
          {"cut short", "QVT", "offset"}})
    {
        SCOPED_TRACE(what);
        Write(folder / "MGCase000001.qvt", bytes);
        runLog->ClearLines();
        ends.clear();
        Session([&](CQlav&) { RunVenkCasesParallel(model); });
        std::string said;
        for (const RunLogLine& line : runLog->GetLines())
            said += line.text.str() + "\n";
        EXPECT_NE(said.find("Failed to load QVT file.  Look at the error log file " + errorLog), std::string::npos)
            << said;
        ASSERT_EQ(ends.size(), 1u) << said;
        EXPECT_EQ(ends[0], NonlinearStatus::Failed);
        std::ifstream in(errorLog);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(reason), std::string::npos) << text;
        EXPECT_NE(text.find("MGCase000001.qvt"), std::string::npos) << text;
        EXPECT_EQ(text.find("older run"), std::string::npos) << text;
    }
    state.m_arrSelectedCases.RemoveAll();
    theApp.m_bCases = FALSE;
}

// The solve writes its qualities into the recursion files the LP road left,
// in the double layout, and reads that layout back at the next case's end; a
// model without pools has no such files, and nothing to write is no failure.
TEST(NonlinearRecursionFiles, EachCaseRewritesTheFilesTheCaseBeforeWrote)
{
    testsupport::TempFolder folder{"qlav-recursion"};
    const CString where = folder.str().c_str();
    CString error;
    EXPECT_TRUE(WriteNonlinearRecursionFiles(IQLAV_Control(), where, error)) << error.str();
    EXPECT_FALSE(std::filesystem::exists(folder / "Recursion.fil"));

    CRecursionFile recursion;
    recursion.bounds = {1, 1, 1, 1, 1};
    recursion.firstNames = {"RSUL"};
    recursion.secondNames = {""};
    recursion.columns = {' '};
    recursion.values = {1.2};
    recursion.passes = {CRecursionPass{}};
    ASSERT_TRUE(WriteRecursionFile(folder.str().c_str() + CString("/Recursion.fil"), recursion,
                                   RecursionPrecision::Single, error));
    CPvtwFile weights;
    weights.periods = {' '};
    weights.streams = {"POOL"};
    weights.values = {0.8};
    ASSERT_TRUE(WritePvtwFile(folder.str().c_str() + CString("/PVTW.DAT"), weights, RecursionPrecision::Single, error));

    IQLAV_Control control;
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    std::string text;
    ASSERT_TRUE(store->LoadNexfText(kHaverly, "nexf.mps", text)) << text;
    ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
    std::vector<double> x;
    control.GetColumnValues(x);
    const double sulphur = x[static_cast<std::size_t>(store->FindColumn("QSUL"))];
    for (int caseNumber = 1; caseNumber <= 2; ++caseNumber)
    {
        SCOPED_TRACE(caseNumber);
        ASSERT_TRUE(WriteNonlinearRecursionFiles(control, where, error)) << error.str();
        std::vector<std::pair<std::string, double>> qualities;
        ASSERT_TRUE(ReadRecursedQualities(where, qualities, error)) << error.str();
        ASSERT_EQ(qualities.size(), 1u);
        EXPECT_EQ(qualities[0].first, "QSUL");
        EXPECT_DOUBLE_EQ(qualities[0].second, sulphur);
        CPvtwFile read;
        ASSERT_TRUE(ReadPvtwFile(folder.str().c_str() + CString("/PVTW.DAT"), RecursionPrecision::Double, read, error))
            << error.str();
        EXPECT_EQ(read.streams, weights.streams);
        EXPECT_NEAR(read.values[0], 0.8, 1e-6);
    }
}
