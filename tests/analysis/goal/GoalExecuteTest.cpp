// The goal programming run on a small problem held by the SLP solver: the
// passes solved before a failing one stay recorded and are written, the
// failed pass is named, and the problem's own objective is back afterwards;
// a stop between solves ends the run as a user exit.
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

TEST(GoalProgrammingRun, APassThatFailsKeepsThePassesBeforeItAndNamesItself)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("goal-run");
    CQuorModelFile model;
    model.SetModelDirectory(CString(folder.path().string().c_str()));
    IQLAV_Control control;
    control.InitializeServer(folder.path().string(), folder.path().string(), 0);
    control.CreateProblem();
    IQVTMgr* problem = nullptr;
    control.AttachToProblem(problem);
    ASSERT_NE(problem, nullptr);
    // Maximise X (at most 10); Y is free of every row: maximising it has no end.
    const int objective = problem->AddRow("OBJFN", 'N');
    const int x = problem->AddColumn("X"), y = problem->AddColumn("Y");
    problem->Columns()[x].m_dUpper = 10;
    problem->GetModelData().SetCoefficient(objective, x, 1.0);
    problem->GetModelData().SetCoefficient(problem->AddRow("LINK", 'G'), y, 1.0);
    control.SetOption("OPTDIRECTION", "MAXIMIZE");
    ASSERT_EQ(control.Initialize(), 0);
    control.RunStep(kQlavStepSolve);
    double base = 0;
    control.GetObjectiveValue(base);
    ASSERT_NEAR(base, 10, 1e-6);

    CQlav qlav;
    qlav.m_pModel = &model;
    qlav.m_pControl = &control;
    qlav.m_pProblem = problem;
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
    qlav.m_pControl = nullptr;
    qlav.m_pProblem = nullptr;
}

} // namespace
