// The run object of a nonlinear run and its session: the solver is started
// once around the run's cases, the run object is reachable while they run,
// and every setting the run changes is back afterwards, however the cases
// end.
#include "appcore/QUOR32App.h"
#include "appcore/SolutionAnalyses.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/Venk.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace
{

// Gives each setting a start value that a session visibly moves away from: resolve goes 1 to 0,
// the solve switch and the QuorSx switch go 0 to 1, and the smallest pool activity goes 0 to 1e-8.
// ExpectSettingsBack compares with these same literals, so a value changed here must be changed
// there too.
void SetRunSettings(CQuorModelFile& model, const testsupport::TempFolder& folder)
{
    model.SetModelDirectory(folder.str().c_str());
    model.m_strModelName = "POOL";
    CModelSettingValues& s = model.m_settings;
    s.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(1);
    s.m_VENK_ResolveOn.SetValue(1);
    s.m_UseQuorSxDllOn.SetValue(0);
    s.m_QLAV_StartWithExistingLpBasisOn.SetValue(0);
    // Two different numbers, so that swapping the start and save solution numbers would show when
    // they are read back as 5 and 6.
    s.m_QLAV_BasisIn.SetValue(5);
    s.m_QLAV_BasisOut.SetValue(6);
    s.m_SolveOn.SetValue(0);
    s.m_QLAV_SmallestNzPoolColActivity.SetValue(0);
    s.m_VENK_MS_On.SetValue(1);
    s.m_VENK_MS_RandomVar.SetValue(2);
}

// Holds only for a model prepared by SetRunSettings and only once the session has ended, since it
// also requires that no run object is current any more.
void ExpectSettingsBack(const CQuorModelFile& model)
{
    const CModelSettingValues& s = model.m_settings;
    EXPECT_EQ(s.m_VENK_ResolveOn.GetValue(), 1);
    EXPECT_EQ(s.m_UseQuorSxDllOn.GetValue(), 0);
    EXPECT_EQ(s.m_QLAV_StartWithExistingLpBasisOn.GetValue(), 0);
    EXPECT_EQ(s.m_SolveOn.GetValue(), 0);
    EXPECT_EQ(s.m_QLAV_SmallestNzPoolColActivity.GetValue(), 0);
    EXPECT_EQ(CurrentVenkRun(), nullptr);
}

} // namespace

// Runs two sessions on one model, one that returns and one that throws. The second also depends on
// the first having cleaned up, because it starts from whatever settings the first left behind.
TEST(VenkSession, TheRunObjectLivesAroundTheCasesAndPutsTheSettingsBack)
{
    testsupport::TempFolder folder("venk-session");
    CQuorModelFile model;
    SetRunSettings(model, folder);
    theApp.m_strListingBaseName = "Run1";
    // A copy taken before the session starts, so it holds the values from before the run's
    // changes. Assigning it back inside the callback undoes those changes, as a case reset to the
    // first settings would.
    CModelSettingValues before;
    before.m_list.AssignFrom(&model.m_settings.m_list);
    int casesRun = 0;
    const int result = RunVenkSession(model, MODELTYPE_STANDARD,
                                      [&]
                                      {
                                          ++casesRun;
                                          CVENK* run = CurrentVenkRun();
                                          EXPECT_NE(run, nullptr);
                                          // EXPECT_NE does not leave the callback, so this guard
                                          // keeps a missing run object from being dereferenced
                                          // below. The 0 returned then also fails the check for 7
                                          // after the session.
                                          if (run == nullptr)
                                              return 0;
                                          const CQlav& qlav = *run->m_pQlav;
                                          EXPECT_NE(qlav.m_pControl, nullptr);
                                          EXPECT_NE(qlav.m_pProblem, nullptr);
                                          EXPECT_NE(qlav.m_pHostCallBack, nullptr);
                                          EXPECT_EQ(qlav.m_pProblem->GetModelName(), "POOL");
                                          std::string details = qlav.m_strDetailsPath.str();
                                          // The path may be built with either separator; both
                                          // forms are brought to forward slashes before the
                                          // comparison with the folder's path.
                                          std::replace(details.begin(), details.end(), '\\', '/');
                                          EXPECT_EQ(details, folder / "Run1.lst");
                                          EXPECT_EQ(run->m_strLogName, "Run1.lst");
                                          // Proving global optimality solves each case once.
                                          const CModelSettingValues& s = model.m_settings;
                                          EXPECT_EQ(s.m_VENK_ResolveOn.GetValue(), 0);
                                          EXPECT_EQ(s.m_UseQuorSxDllOn.GetValue(), 1);
                                          EXPECT_EQ(s.m_SolveOn.GetValue(), 1);
                                          // A multistart proving global optimality keeps
                                          // almost every pool flow.
                                          EXPECT_EQ(s.m_QLAV_SmallestNzPoolColActivity.GetValue(), 1e-8);
                                          // A case starting from the run's first settings
                                          // gets the run's changes again, and the multistart
                                          // once switched to.
                                          model.m_settings.m_list.AssignFrom(&before.m_list);
                                          // The snapshot had multistart on. Turning it off here
                                          // means that the 1 expected after ApplyRunSettings can
                                          // only come from the m_bSwitchedToMultiStart flag set on
                                          // the next line.
                                          model.m_settings.m_VENK_MS_On.SetValue(0);
                                          run->m_bSwitchedToMultiStart = true;
                                          run->ApplyRunSettings(model.m_settings);
                                          EXPECT_EQ(s.m_VENK_ResolveOn.GetValue(), 0);
                                          EXPECT_EQ(s.m_SolveOn.GetValue(), 1);
                                          EXPECT_EQ(s.m_VENK_MS_On.GetValue(), 1);
                                          model.m_settings.m_VENK_MS_On.SetValue(1);
                                          // No current case: the run's own numbers.
                                          EXPECT_EQ(GetVenkStartSolutionNumber(), 5);
                                          EXPECT_EQ(GetVenkSaveSolutionNumber(), 6);
                                          // As the scheduling solve does: changed for the run only.
                                          model.m_settings.m_QLAV_StartWithExistingLpBasisOn.SetValue(1);
                                          // A value unlike 0 or 1, to show that the session hands
                                          // back the callback's own result and not a status of its
                                          // own.
                                          return 7;
                                      });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(casesRun, 1);
    // The callback left the existing-basis setting at 1, so the 0 expected here proves that
    // changes made by the cases are undone as well as those made by the session.
    ExpectSettingsBack(model);

    // Cases that end by an exception (a stopped or aborted run) leave the same state.
    theApp.m_strListingBaseName = "";
    // The lambda needs its explicit int return type: its body only throws, so the type would
    // otherwise be deduced as void.
    EXPECT_THROW(RunVenkSession(model, MODELTYPE_STANDARD,
                                [&]() -> int
                                {
                                    // The two names differ on purpose: the log name is the word
                                    // nul while the details path is /dev/null, so neither points
                                    // into the run's folder.
                                    EXPECT_EQ(CurrentVenkRun()->m_strLogName, "nul");
                                    EXPECT_EQ(CurrentVenkRun()->m_pQlav->m_strDetailsPath, "/dev/null");
                                    throw std::runtime_error("aborted");
                                }),
                 std::runtime_error);
    ExpectSettingsBack(model);
}

TEST(VenkSession, ACaseFollowsTheAnalysisModeAsItStandsWhenTheCaseStarts)
{
    // A run that an analysis takes up after it started (a case's basket
    // reduction) solves its cases once from then on.
    testsupport::TempFolder folder("venk-mode");
    CQuorModelFile model;
    SetRunSettings(model, folder);
    // With the proof of global optimality left on, resolve would be 0 from the start; switched
    // off, the analysis mode is the only thing in this test that can turn it off.
    model.m_settings.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(0);
    theApp.m_nAnalysisMode = 0;
    RunVenkSession(model, MODELTYPE_STANDARD,
                   [&]
                   {
                       EXPECT_EQ(model.m_settings.m_VENK_ResolveOn.GetValue(), 1);
                       // Changing the mode alone does not touch the model. The new mode takes
                       // effect when ApplyRunSettings is called, which is why the check for 0
                       // comes after that call.
                       theApp.m_nAnalysisMode = 4;
                       CurrentVenkRun()->ApplyRunSettings(model.m_settings);
                       EXPECT_EQ(model.m_settings.m_VENK_ResolveOn.GetValue(), 0);
                       return 1;
                   });
    // theApp is shared by the tests in this program, so the mode is put back before a later test
    // can start with it.
    theApp.m_nAnalysisMode = 0;
    // Resolve was turned off in the middle of the session, not at its start, and still returns to
    // 1.
    EXPECT_EQ(model.m_settings.m_VENK_ResolveOn.GetValue(), 1);
}

TEST(VenkSession, ARunStartsWithoutTheSolverFilesOfTheRunBefore)
{
    // The solver's logs and last solution of an earlier run go when the
    // session starts; numbered solutions, the engine's modification file and
    // the last solution of a run that starts from it stay.
    for (const bool usePrevious : {false, true})
    {
        SCOPED_TRACE(usePrevious);
        // A new folder for each pass, so files left by the first pass cannot decide the result of
        // the second.
        testsupport::TempFolder folder("venk-clear");
        CQuorModelFile model;
        SetRunSettings(model, folder);
        const std::vector<std::string> gone = {"QLAV_Control.log", "QLAV_Report.log", "Xpress.log", "Cplex.log",
                                               "MS_Best.qvt"};
        const std::vector<std::string> kept = {"VENK_Solution.007", "MODIFY.DAT"};
        for (const std::vector<std::string>* names : {&gone, &kept})
            for (const std::string& name : *names)
                std::ofstream(folder / name) << "from the run before\n";
        // Kept out of both lists because its fate depends on the flag: removed in the pass with
        // false, still there in the pass with true.
        std::ofstream(folder / "VENK_Solution.dat") << "from the run before\n";
        theApp.m_strListingBaseName = "";
        // Must be set before the session, since the old files are cleared before the callback
        // runs.
        theApp.m_bUsePreviousVenkSolution = usePrevious;
        bool ran = false;
        RunVenkSession(model, MODELTYPE_STANDARD,
                       [&]
                       {
                           ran = true;
                           for (const std::string& name : gone)
                           {
                               // Looks at the first line instead of the file's existence, because
                               // the solver that has just started may have opened a new log of the
                               // same name. If the file is missing, getline leaves the string
                               // empty and the check passes.
                               std::ifstream in(folder / name);
                               std::string first;
                               std::getline(in, first);
                               EXPECT_NE(first, "from the run before") << name;
                           }
                           for (const std::string& name : kept)
                               EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
                           EXPECT_EQ(std::filesystem::exists(folder / "VENK_Solution.dat"), usePrevious);
                           return 1;
                       });
        theApp.m_bUsePreviousVenkSolution = false;
        // The file checks sit inside the callback; without this one, a session that never called
        // it would pass unnoticed.
        EXPECT_TRUE(ran);
    }
}

// Drives CQlav directly, without a session or a run object, so start and release are called here
// by hand for each solver setting.
TEST(VenkSession, TheSolverRoadDecidesTheCallBacks)
{
    // Shows the input: VENK_Solver
    testsupport::TempFolder folder("venk-roads");
    // Each row pairs a solver with a trace level to save runs. Solver 1 is the one without
    // callbacks; trace levels 2 and 3 become MEDIUM and HIGH, and 7 becomes NONE.
    struct Case
    {
        int solver;
        int traceLevel;
        bool hostCallBack;
        const char* trace;
    } cases[] = {{0, 2, true, "MEDIUM"}, {1, 3, false, "HIGH"}, {2, 7, true, "NONE"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.solver);
        CQuorModelFile model;
        SetRunSettings(model, folder);
        model.m_settings.m_VENK_Solver.SetValue(c.solver);
        model.m_settings.m_QLAV_TraceLevel.SetValue(c.traceLevel);
        CQlav qlav;
        qlav.m_pModel = &model;
        std::ostringstream log;
        // An ASSERT, because the lines below use m_pControl, which is only known to be set after a
        // successful start. The log text is printed if the start fails.
        ASSERT_EQ(qlav.StartSolver(log), kQlavStarted) << log.str();
        EXPECT_EQ(qlav.m_pHostCallBack != nullptr, c.hostCallBack);
        EXPECT_EQ(qlav.m_pLpCallBacks != nullptr, c.hostCallBack);
        std::string trace;
        qlav.m_pControl->GetOption("TRACELEVEL", trace);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(qlav.m_pControl->GetWorkDirectory(), folder.str());
        // Called twice to show that collecting again does not add the model a second time: the
        // list still holds one entry.
        qlav.CollectModelFiles();
        qlav.CollectModelFiles();
        EXPECT_EQ(qlav.m_ModelFiles, std::vector<CQuorModelFile*>{&model});
        // Release clears the driver's pointer to the model but does not own the model, which is a
        // local variable of this loop.
        qlav.Release();
        EXPECT_EQ(qlav.m_pControl, nullptr);
        EXPECT_EQ(qlav.m_pProblem, nullptr);
        EXPECT_EQ(qlav.m_pModel, nullptr);
    }
    // A driver never started releases without harm; its point table is there.
    CQlav idle;
    idle.Release();
    // An ASSERT, because front and back on an empty vector are undefined. The names run from T01
    // to T99 and the last fraction is 0.99, so the last point's number divided by 100 gives its
    // fraction.
    ASSERT_EQ(idle.m_PointNames.size(), 99u);
    EXPECT_EQ(idle.m_PointNames.front(), "T01");
    EXPECT_EQ(idle.m_PointNames.back(), "T99");
    EXPECT_DOUBLE_EQ(idle.m_pPointFractions.back(), 0.99);
}

TEST(VenkSession, TheRunWithTheTableLoadWorksInTheModelFolderAndPutsItsSettingBack)
{
    testsupport::TempFolder folder("venk-model");
    CQuorModelFile model;
    SetRunSettings(model, folder);
    model.m_settings.m_VENK_UseLinearInitialization.SetValue(1);
    theApp.m_strListingBaseName = "";
    // A leftover export from an earlier run; the callback expects it to be gone before the first
    // case starts.
    std::ofstream(folder / "QuorDbExportData.xml") << "<old/>";
    const auto before = std::filesystem::current_path();
    int ran = 0;
    // The cases start from their LP solutions as on the serial road; goal
    // programming alone solves without the linear initialisation.
    int linearInitialization = 1;
    auto cases = [&]
    {
        ++ran;
        EXPECT_NE(CurrentVenkRun(), nullptr);
        EXPECT_EQ(model.m_settings.m_VENK_UseLinearInitialization.GetValue(), linearInitialization);
        // The working directory is compared with the canonical folder because a temporary folder
        // may be reached through a symbolic link, which the current path can report resolved.
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder.path()));
        EXPECT_FALSE(std::filesystem::exists(folder / "QuorDbExportData.xml"));
        return 3;
    };
    EXPECT_EQ(RunVenkModel(model, MODELTYPE_STANDARD, cases), 3);
    EXPECT_EQ(model.m_settings.m_VENK_UseLinearInitialization.GetValue(), 1);
    EXPECT_EQ(std::filesystem::current_path(), before);
    // However the cases end.
    const int mode = theApp.m_nAnalysisMode;
    theApp.m_nAnalysisMode = kAnalysisGoalProgramming;
    linearInitialization = 0;
    // Runs the shared checks first and throws afterwards, so the failure happens while the setting
    // is 0 and the working directory is the model folder; both must then be restored during
    // unwinding.
    EXPECT_THROW(RunVenkModel(model, MODELTYPE_STANDARD,
                              [&]() -> int
                              {
                                  cases();
                                  throw std::runtime_error("the cases failed");
                              }),
                 std::runtime_error);
    theApp.m_nAnalysisMode = mode;
    // Counts both calls, so neither run can have skipped the checks inside the callback.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(model.m_settings.m_VENK_UseLinearInitialization.GetValue(), 1);
    EXPECT_EQ(std::filesystem::current_path(), before);
    ExpectSettingsBack(model);
    // The parallel case driver is not there yet: said, and no case solved.
    CVenkNonlinearRuns runs;
    EXPECT_FALSE(runs.RunWithTableLoad(model));
    EXPECT_EQ(CurrentVenkRun(), nullptr);
}
