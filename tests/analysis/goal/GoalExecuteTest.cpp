// The goal programming run on a small problem held by the SLP solver: the
// passes solved before a failing one stay recorded and are written, the
// failed pass is named, and the problem's own objective is back afterwards;
// a stop between solves ends the run as a user exit.
#include "analysis/goal/AnalysisCommands.h"
#include "analysis/goal/GoalProgramMain.h"
#include "appcore/QUOR32App.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

// A problem held by the SLP solver in a model folder of its own, with the
// run object that hands it to an analysis.
struct SlpProblem
{
    testsupport::TempFolder folder{"goal-run"};
    CQuorModelFile model;
    IQLAV_Control control;
    IQVTMgr* problem = nullptr;
    CQlav qlav;

    SlpProblem()
    {
        model.SetModelDirectory(CString(folder.path().string().c_str()));
        control.InitializeServer(folder.path().string(), folder.path().string(), 0);
        control.CreateProblem();
        control.AttachToProblem(problem);
        qlav.m_pModel = &model;
        qlav.m_pControl = &control;
        qlav.m_pProblem = problem;
    }
    ~SlpProblem()
    {
        qlav.m_pControl = nullptr;
        qlav.m_pProblem = nullptr;
    }
    // The base solve, maximising OBJFN; its objective.
    double Solve()
    {
        control.SetOption("OPTDIRECTION", "MAXIMIZE");
        EXPECT_EQ(control.Initialize(), 0);
        control.RunStep(kQlavStepSolve);
        double base = 0;
        control.GetObjectiveValue(base);
        return base;
    }
};

TEST(GoalProgrammingRun, APassThatFailsKeepsThePassesBeforeItAndNamesItself)
{
    testsupport::AppStateGuard guard;
    SlpProblem p;
    CQuorModelFile& model = p.model;
    IQLAV_Control& control = p.control;
    IQVTMgr* problem = p.problem;
    ASSERT_NE(problem, nullptr);
    CQlav& qlav = p.qlav;
    // Maximise X (at most 10); Y is free of every row: maximising it has no end.
    const int objective = problem->AddRow("OBJFN", 'N');
    const int x = problem->AddColumn("X"), y = problem->AddColumn("Y");
    problem->Columns()[x].m_dUpper = 10;
    problem->GetModelData().SetCoefficient(objective, x, 1.0);
    problem->GetModelData().SetCoefficient(problem->AddRow("LINK", 'G'), y, 1.0);
    ASSERT_NEAR(p.Solve(), 10, 1e-6);

    CGoalInfoDataBlock block;
    block.m_nSolutionID = 3;
    block.m_goalNames = {"X", "Y"};
    CGoalProgramMain run(block);
    run.m_directions = {1, 0};         // minimise X, then maximise Y
    run.m_allowedChanges = {0.5, 0.1}; // OBJFN may fall by half
    run.m_dPrimaryChange = 0.5;
    std::vector<CString> stored;
    run.m_store = [&](const AnalysisTableRows& rows, CString&)
    {
        stored.push_back(rows.table + ":" + CString(std::to_string(rows.rows.size()).c_str()));
        return TRUE;
    };
    // A DISPLAY row of the problem is recorded with every solve; an unknown one is said and left out.
    run.m_displays = {{"LINK", "", "Y's row"}, {"NOPE", "", ""}};
    theApp.SetIdle(FALSE); // a run is under way: no stop asked
    EXPECT_FALSE(run.Execute(qlav, model));
    EXPECT_FALSE(run.m_bUserExit);
    EXPECT_EQ(run.m_strFailedPass, "MAX_Y");
    ASSERT_EQ(run.m_analyses.size(), 2u); // the base and the first goal
    EXPECT_EQ(run.m_analyses[1]->m_strAnalysisName, "Minimize X");
    EXPECT_NEAR(run.m_analyses[1]->m_arrVariables[1]->m_dActivity, 5, 1e-3); // X with OBJFN at its floor
    for (const auto& info : run.m_analyses)
    {
        ASSERT_EQ(info->m_arrDisplays.size(), 2u);
        EXPECT_EQ(info->m_arrDisplays[1]->m_strName, "LINK");
    }
    bool said = false;
    for (const CString& line : run.m_Lines)
        said = said || line.Find("NOPE") != -1;
    EXPECT_TRUE(said);
    EXPECT_TRUE(run.WriteGoalResults());
    EXPECT_TRUE(run.WriteAnalysisHeader());
    EXPECT_EQ(stored.front(), "PrGoalProgramming:4"); // two goals, two solves
    // The problem's own objective is back.
    EXPECT_EQ(problem->Rows()[static_cast<std::size_t>(problem->FindRow("OBJFN"))].m_cType, 'N');
    std::string option;
    control.GetOption("OBJROWNAME", option);
    EXPECT_EQ(option, "OBJFN");

    // A stop asked between the solves ends the run as a user exit before the next one.
    CGoalInfoDataBlock again;
    again.m_goalNames = {"X"};
    CGoalProgramMain stopped(again);
    stopped.m_directions = {1};
    stopped.m_allowedChanges = {0.5};
    stopped.m_store = run.m_store;
    theApp.SetIdle(TRUE); // the Stop command
    EXPECT_FALSE(stopped.Execute(qlav, model));
    EXPECT_TRUE(stopped.m_bUserExit);
    EXPECT_EQ(stopped.m_strFailedPass, "MIN_X");
    EXPECT_EQ(stopped.m_analyses.size(), 1u);
}

// The model's goal settings as the run takes them: maximise 3 A + 2 B with
// A + B <= 10, A and B at most 8 (OBJFN 28 at A 8, B 2); OBJFN may fall by
// 10 % (to 25.2) while A is minimised (5.2), then A may rise by 5 % (to 5.46)
// while B goes the way GP_TertiaryGoal says (maximised 4.8, minimised 4.41);
// the final solve maximises OBJFN with B held within
// GP_MaxChangeTeritiaryGoal percent of its level.
TEST(GoalProgrammingRun, TheTertiaryGoalsDirectionAndFinalChangeComeFromTheSettings)
{
    // Shows the input: GP_TertiaryGoal, GP_MaxChangeTeritiaryGoal, GP_SecondaryCol, GP_TertiaryCol, GP_SecondaryGoal
    // Shows the input: GP_MaxChangePrimaryGoal, GP_MaxChangeSecondaryGoal
    testsupport::AppStateGuard guard;
    const struct
    {
        int tertiaryGoal;
        double finalChange, wantB, wantFinal;
    } cases[] = {{0, 0, 4.8, 25.2}, {1, 0, 4.41, 25.2}, {0, 50, 4.8, 25.46}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.tertiaryGoal << " " << c.finalChange);
        SlpProblem p;
        IQVTMgr* problem = p.problem;
        ASSERT_NE(problem, nullptr);
        const int objective = problem->AddRow("OBJFN", 'N');
        const int a = problem->AddColumn("A"), b = problem->AddColumn("B");
        problem->Columns()[a].m_dUpper = 8;
        problem->Columns()[b].m_dUpper = 8;
        auto& data = problem->GetModelData();
        data.SetCoefficient(objective, a, 3.0);
        data.SetCoefficient(objective, b, 2.0);
        const int cap = problem->AddRow("CAP", 'L');
        problem->Rows()[static_cast<std::size_t>(cap)].m_dRhs = 10;
        data.SetCoefficient(cap, a, 1.0);
        data.SetCoefficient(cap, b, 1.0);
        ASSERT_NEAR(p.Solve(), 28, 1e-6);

        CModelSettingValues& s = p.model.m_settings;
        s.m_GP_SecondaryCol.SetValue("A");
        s.m_GP_SecondaryGoal.SetValue(1);
        s.m_GP_MaxChangePrimaryGoal.SetValue(10);
        s.m_GP_TertiaryCol.SetValue("B");
        s.m_GP_TertiaryGoal.SetValue(c.tertiaryGoal);
        s.m_GP_MaxChangeSecondaryGoal.SetValue(5);
        s.m_GP_MaxChangeTeritiaryGoal.SetValue(c.finalChange);
        CGoalInfoDataBlock block;
        CGoalProgramMain run(block);
        SetUpGoalProgramming(s, block, run);
        run.m_store = [](const AnalysisTableRows&, CString&) { return TRUE; };
        theApp.SetIdle(FALSE);
        ASSERT_TRUE(run.Execute(p.qlav, p.model));
        ASSERT_EQ(run.m_analyses.size(), 4u); // the base, the two goals and the final solve
        EXPECT_EQ(run.m_analyses[2]->m_strAnalysisName, c.tertiaryGoal == 0 ? "Maximize B" : "Minimize B");
        double level = 0;
        for (const auto& v : run.m_analyses[2]->m_arrVariables)
            if (v->m_strName == "B")
                level = v->m_dActivity;
        EXPECT_NEAR(level, c.wantB, 1e-2);
        EXPECT_NEAR(p.qlav.m_dObjective, c.wantFinal, 1e-2);
    }
}

} // namespace
