// Ranging on small problems held by the SLP solver: each column's largest
// and smallest value with the objective at its floor, the bounds the base
// solution answers without a solve of their own, the indices from the
// stored solves, a failing direction skipped and named, a stop between
// columns, and the problem's own objective back afterwards.
#include "analysis/ranging/FeedRangeMain.h"
#include "appcore/QUOR32App.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// Maximise 3 A + 2 B with A + B <= 10, A <= 8, B <= 8; Y is bounded by no
// row, so maximising it has no end. The optimum is A 8, B 2, OBJFN 28.
struct SmallRefinery
{
    testsupport::TempFolder folder{"ranging-run"};
    CQuorModelFile model;
    IQLAV_Control control;
    IQVTMgr* problem = nullptr;
    CQlav qlav;

    explicit SmallRefinery(bool withFreeColumn, const char* capacityRow = "CAP")
    {
        model.SetModelDirectory(CString(folder.path().string().c_str()));
        model.m_settings.m_UsePercentageReductionOn.SetValue(1);
        model.m_settings.m_PercentageReduction.SetValue(10); // floor 25.2
        control.InitializeServer(folder.path().string(), folder.path().string(), 0);
        control.CreateProblem();
        control.AttachToProblem(problem);
        const int objective = problem->AddRow("OBJFN", 'N');
        const int a = problem->AddColumn("PURCAAA"), b = problem->AddColumn("PURCBBB");
        problem->Columns()[a].m_dUpper = 8;
        problem->Columns()[b].m_dUpper = 8;
        auto& data = problem->GetModelData();
        data.SetCoefficient(objective, a, 3.0);
        data.SetCoefficient(objective, b, 2.0);
        const int cap = problem->AddRow(capacityRow, 'L');
        problem->Rows()[static_cast<std::size_t>(cap)].m_dRhs = 10;
        data.SetCoefficient(cap, a, 1.0);
        data.SetCoefficient(cap, b, 1.0);
        if (withFreeColumn)
            data.SetCoefficient(problem->AddRow("LINK", 'G'), problem->AddColumn("PURCYYY"), 1.0);
        control.SetOption("OPTDIRECTION", "MAXIMIZE");
        control.Initialize();
        control.RunStep(kQlavStepSolve);
        qlav.m_pModel = &model;
        qlav.m_pControl = &control;
        qlav.m_pProblem = problem;
    }
    ~SmallRefinery()
    {
        qlav.m_pControl = nullptr;
        qlav.m_pProblem = nullptr;
    }
};

std::map<CString, double> ValuesOf(const CFeedstockInfoDataBlock& block, const CString& variable)
{
    std::map<CString, double> byCase;
    for (const CFeedstockInfo& row : block.m_Results)
        if (row.m_strVariableName == variable)
            byCase[row.m_strRangeCase] = row.m_dVariableValue;
    return byCase;
}

TEST(RangingRun, EachColumnRangesWithinTheObjectiveFloor)
{
    testsupport::AppStateGuard guard;
    SmallRefinery refinery(false);
    double base = 0;
    refinery.control.GetObjectiveValue(base);
    ASSERT_NEAR(base, 28, 1e-6);

    CFeedstockInfoDataBlock block;
    block.m_nSolutionID = 4;
    block.m_SelectedColumns = {"PURCAAA", "PURCBBB"};
    CFeedRangeMain run(block);
    run.m_nRangeTypeID = 1;
    std::map<CString, std::size_t> stored;
    run.m_store = [&](const AnalysisTableRows& rows, CString&)
    {
        stored[rows.table] = rows.rows.size();
        return TRUE;
    };
    theApp.SetIdle(FALSE);
    ASSERT_TRUE(run.Execute(refinery.qlav, refinery.model.m_settings, 1));
    EXPECT_NEAR(run.m_dFloor, 25.2, 1e-9);

    // AAA is at its upper bound in the base: its MAX comes from the base solve.
    const auto a = ValuesOf(block, "AAA"), b = ValuesOf(block, "BBB");
    const std::map<CString, double> wantA{{"!Base", 8}, {"AAAMAX", 8}, {"AAAMIN", 5.2}, {"BBBMAX", 5.2}, {"BBBMIN", 8}};
    const std::map<CString, double> wantB{
        {"!Base", 2}, {"AAAMAX", 2}, {"AAAMIN", 4.8}, {"BBBMAX", 4.8}, {"BBBMIN", 0.6}};
    ASSERT_EQ(a.size(), wantA.size());
    for (const auto& [rangeCase, value] : wantA)
    {
        EXPECT_NEAR(a.at(rangeCase), value, 1e-3) << rangeCase.str();
        EXPECT_NEAR(b.at(rangeCase), wantB.at(rangeCase), 1e-3) << rangeCase.str();
    }
    for (const CFeedstockInfo& row : block.m_Results)
    {
        EXPECT_GE(row.m_dObjective, 25.2 - 1e-3) << row.m_strRangeCase.str();
    }
    ASSERT_EQ(run.m_analyses.size(), 5u);
    EXPECT_EQ(run.m_analyses[1]->m_strText, "Maximize");
    EXPECT_EQ(run.m_analyses[1]->m_strAnalysisName, "AAA");

    // Shares of the base total 10: AAA 0.52..0.8 around 0.8, BBB 0.06..0.48 around 0.2.
    const auto& first = *run.m_analyses.front();
    EXPECT_NEAR(first.m_arrVariables[0]->m_dFlexibilityIndex, 0.35, 1e-3);
    EXPECT_NEAR(first.m_arrVariables[0]->m_dUtilityIndex, 0, 1e-3);
    EXPECT_NEAR(first.m_arrVariables[1]->m_dFlexibilityIndex, 0.7, 1e-3);
    EXPECT_NEAR(first.m_arrVariables[1]->m_dUtilityIndex, 0.35, 1e-3);

    EXPECT_TRUE(run.WriteRangeResults());
    EXPECT_TRUE(run.WriteAnalysisHeader());
    EXPECT_EQ(stored["PrFeedstockRange"], 10u);
    EXPECT_EQ(stored["PrRangeAnalysis"], 1u);
    EXPECT_EQ(stored["PrAnalysisVariableIndex"], 2u);

    // The problem's own objective is back.
    IQVTMgr& problem = *refinery.problem;
    EXPECT_EQ(problem.Rows()[static_cast<std::size_t>(problem.FindRow("OBJFN"))].m_cType, 'N');
    std::string option;
    refinery.control.GetOption("OBJROWNAME", option);
    EXPECT_EQ(option, "OBJFN");
}

TEST(RangingRun, FinalEconomicEvaluationsReoptimiseTheMarginWithTheColumnHeld)
{
    // Shows the input: ResolveObjfnOn
    testsupport::AppStateGuard guard;
    SmallRefinery refinery(false);
    refinery.model.m_settings.m_ResolveObjfnOn.SetValue(1);
    CFeedstockInfoDataBlock block;
    block.m_SelectedColumns = {"PURCAAA", "PURCBBB"};
    CFeedRangeMain run(block);
    theApp.SetIdle(FALSE);
    ASSERT_TRUE(run.Execute(refinery.qlav, refinery.model.m_settings, 1));
    // Each end is the margin's optimum with the column held at the end the
    // ranging solve found (or, for AAA's MAX, the bound the base met).
    const struct
    {
        const char* rangeCase;
        double a, b, margin;
    } want[] = {{"AAAMAX", 8, 2, 28}, {"AAAMIN", 5.2, 4.8, 25.2}, {"BBBMAX", 5.2, 4.8, 25.2}, {"BBBMIN", 8, 0.6, 25.2}};
    const auto a = ValuesOf(block, "AAA"), b = ValuesOf(block, "BBB");
    for (const auto& w : want)
    {
        ASSERT_EQ(a.count(w.rangeCase), 1u) << w.rangeCase;
        EXPECT_NEAR(a.at(w.rangeCase), w.a, 1e-3) << w.rangeCase;
        EXPECT_NEAR(b.at(w.rangeCase), w.b, 1e-3) << w.rangeCase;
        for (const CFeedstockInfo& row : block.m_Results)
        {
            if (row.m_strRangeCase == w.rangeCase)
            {
                EXPECT_NEAR(row.m_dObjective, w.margin, 1e-3) << w.rangeCase;
            }
        }
    }
    bool previous = false;
    int evaluations = 0;
    for (const CString& line : run.m_Lines)
    {
        previous = previous || line.Find("Case Maximize AAA - Previous Solve Value = 8") != -1;
        evaluations += line.Find("Final Economic Results") != -1 ? 1 : 0;
    }
    EXPECT_TRUE(previous);
    EXPECT_EQ(evaluations, 4);
    IQVTMgr& problem = *refinery.problem;
    EXPECT_EQ(problem.Rows()[static_cast<std::size_t>(problem.FindRow("OBJFN"))].m_cType, 'N');
    EXPECT_DOUBLE_EQ(problem.Columns()[static_cast<std::size_t>(problem.FindColumn("PURCAAA"))].m_dLower, 0.0);
    EXPECT_DOUBLE_EQ(problem.Columns()[static_cast<std::size_t>(problem.FindColumn("PURCBBB"))].m_dUpper, 8.0);
}

TEST(RangingRun, DisplayItemsAreRecordedForEverySolveAndUnknownOnesSaid)
{
    testsupport::AppStateGuard guard;
    SmallRefinery refinery(false);
    CFeedstockInfoDataBlock block;
    block.m_SelectedColumns = {"PURCBBB"};
    CFeedRangeMain run(block);
    run.m_displays = {{"CAP", "", "Capacity used"}, {"NOSUCH", "", "Not in the problem"}, {"PURCAAA", "", "A"}};
    std::map<CString, std::size_t> stored;
    run.m_store = [&](const AnalysisTableRows& rows, CString&)
    {
        stored[rows.table] = rows.rows.size();
        return TRUE;
    };
    theApp.SetIdle(FALSE);
    ASSERT_TRUE(run.Execute(refinery.qlav, refinery.model.m_settings, 1));
    ASSERT_EQ(run.m_analyses.size(), 3u); // the base, BBB's MAX and MIN
    for (const auto& info : run.m_analyses)
    {
        ASSERT_EQ(info->m_arrDisplays.size(), 3u) << info->m_strLabel.str();
        EXPECT_EQ(info->m_arrDisplays[1]->m_strName, "CAP");
        EXPECT_EQ(info->m_arrDisplays[2]->m_strName, "PURCAAA");
        // The capacity row holds both purchases.
        double bbb = 0;
        for (const auto& v : info->m_arrVariables)
            bbb = v->m_dActivity;
        EXPECT_NEAR(info->m_arrDisplays[1]->m_dActivity, info->m_arrDisplays[2]->m_dActivity + bbb, 1e-6);
    }
    bool said = false;
    for (const CString& line : run.m_Lines)
        said = said || line.Find("NOSUCH") != -1;
    EXPECT_TRUE(said);
    ASSERT_TRUE(run.WriteAnalysisHeader());
    EXPECT_EQ(stored["PrDisplay"], 3u);
    EXPECT_EQ(stored["PrAnalysisDisplayResult"], 9u);
}

TEST(RangingRun, AFailingDirectionIsSkippedAndAStopEndsTheRun)
{
    testsupport::AppStateGuard guard;
    SmallRefinery refinery(true);
    CFeedstockInfoDataBlock block;
    block.m_SelectedColumns = {"PURCYYY", "PURCAAA"};
    CFeedRangeMain run(block);
    run.m_store = [](const AnalysisTableRows&, CString&) { return TRUE; };
    theApp.SetIdle(FALSE);
    // YYY has no end upwards; its MIN is the base's zero, the run goes on to AAA.
    ASSERT_TRUE(run.Execute(refinery.qlav, refinery.model.m_settings, 1));
    ASSERT_EQ(run.m_failedPasses.size(), 1u);
    EXPECT_EQ(run.m_failedPasses[0], "YYYMAX");
    const auto a = ValuesOf(block, "AAA");
    EXPECT_NEAR(a.at("AAAMIN"), 5.2, 1e-3);
    EXPECT_EQ(ValuesOf(block, "YYY").count("YYYMAX"), 0u);

    CFeedstockInfoDataBlock again;
    again.m_SelectedColumns = {"PURCBBB"};
    CFeedRangeMain stopped(again);
    theApp.SetIdle(TRUE); // the Stop command
    EXPECT_FALSE(stopped.Execute(refinery.qlav, refinery.model.m_settings, 1));
    EXPECT_TRUE(stopped.m_bUserExit);
    EXPECT_EQ(stopped.m_analyses.size(), 1u); // the base only
}

TEST(RangingRun, ACapacityRowIsRangedOnItsLevelColumn)
{
    testsupport::AppStateGuard guard;
    SmallRefinery refinery(false, "CCAPCDU");
    CFeedstockInfoDataBlock block;
    block.m_SelectedColumns = {"CCAPCDU"};
    CFeedRangeMain run(block);
    theApp.SetIdle(FALSE);
    ASSERT_TRUE(run.Execute(refinery.qlav, refinery.model.m_settings, 3));
    // The unit runs full in the base (its MAX needs no solve); at the floor
    // 25.2 the least it can run is A 8 with B 0.6.
    const auto cdu = ValuesOf(block, "CDU");
    const std::map<CString, double> want{{"!Base", 10}, {"CDUMAX", 10}, {"CDUMIN", 8.6}};
    ASSERT_EQ(cdu.size(), want.size());
    for (const auto& [rangeCase, value] : want)
    {
        EXPECT_NEAR(cdu.at(rangeCase), value, 1e-3) << rangeCase.str();
    }
    const IQVTMgr& problem = *refinery.problem;
    const int level = problem.FindColumn("CCAPCDU_LVL");
    ASSERT_GE(level, 0);
    EXPECT_DOUBLE_EQ(problem.Columns()[static_cast<std::size_t>(level)].m_dUpper, 10.0);
    EXPECT_GE(problem.FindRow("CCAPCDU"), 0); // the capacity row itself is untouched
}

TEST(RangingRun, MinimumFeedstockPhasesCountTheFeedstocksAtTheBaseAndEachDirection)
{
    // Shows the input: PerformCrudeReductionAlsoOn, PercentageReduction
    testsupport::AppStateGuard guard;
    SmallRefinery refinery(false);
    refinery.model.m_settings.m_PercentageReduction.SetValue(20); // floor 22.4: AAA alone (24) is enough
    refinery.model.m_settings.m_PerformCrudeReductionAlsoOn.SetValue(1);
    CFeedstockInfoDataBlock block;
    block.m_SelectedColumns = {"PURCAAA", "PURCBBB"};
    CFeedRangeMain run(block);
    theApp.SetIdle(FALSE);
    ASSERT_TRUE(run.Execute(refinery.qlav, refinery.model.m_settings, 1));
    std::map<CString, int> counts(run.m_MinimumFeedstockCounts.begin(), run.m_MinimumFeedstockCounts.end());
    // The base needs AAA only; AAA's MIN (2.4) and BBB's MAX (7.6) need both.
    EXPECT_EQ(counts, (std::map<CString, int>{{"!Base", 1}, {"AAAMIN", 2}, {"BBBMAX", 2}}));
    const auto a = ValuesOf(block, "AAA"), b = ValuesOf(block, "BBB");
    EXPECT_NEAR(a.at("!Base"), 8, 1e-3);
    EXPECT_NEAR(b.at("!Base"), 0, 1e-6);
    EXPECT_NEAR(a.at("AAAMIN"), 2.4, 1e-3);
    EXPECT_NEAR(b.at("BBBMAX"), 7.6, 1e-3);
    for (const CFeedstockInfo& row : block.m_Results)
    {
        EXPECT_GE(row.m_dObjective, 22.4 - 1e-3) << row.m_strRangeCase.str();
        if (row.m_strRangeCase == "!Base")
        {
            EXPECT_NEAR(row.m_dObjective, 24, 1e-3); // the economics with BBB shut
        }
    }
    // The problem is the case's own again: bounds, objective, no active big-M row.
    const IQVTMgr& problem = *refinery.problem;
    EXPECT_DOUBLE_EQ(problem.Columns()[static_cast<std::size_t>(problem.FindColumn("PURCBBB"))].m_dUpper, 8.0);
    EXPECT_DOUBLE_EQ(problem.Columns()[static_cast<std::size_t>(problem.FindColumn("PURCAAA"))].m_dLower, 0.0);
    EXPECT_EQ(problem.Rows()[static_cast<std::size_t>(problem.FindRow("OBJFN"))].m_cType, 'N');
    for (const char* row : {"M_PURCAAA", "M_PURCBBB"})
    {
        ASSERT_GE(problem.FindRow(row), 0) << row;
        EXPECT_EQ(problem.Rows()[static_cast<std::size_t>(problem.FindRow(row))].m_cType, 'N') << row;
    }
    std::string option;
    refinery.control.GetOption("OBJROWNAME", option);
    EXPECT_EQ(option, "OBJFN");
}

// The fewest feedstocks of the base are counted among the ranged ones, or
// with UseAllFeedstocksInFBR among every feedstock of the model: ranging AAA
// alone, BBB stays open (the margin 28) unless it counts too (shut: 24).
TEST(RangingRun, UseAllFeedstocksInFBRCountsEveryFeedstockOfTheModel)
{
    // Shows the input: UseAllFeedstocksInFBR
    for (const int all : {0, 1})
    {
        SCOPED_TRACE(all);
        testsupport::AppStateGuard guard;
        SmallRefinery refinery(false);
        refinery.model.m_settings.m_PercentageReduction.SetValue(20); // floor 22.4: AAA alone (24) is enough
        refinery.model.m_settings.m_PerformCrudeReductionAlsoOn.SetValue(1);
        refinery.model.m_settings.m_UseAllFeedstocksInFBR.SetValue(all);
        CFeedstockInfoDataBlock block;
        block.m_SelectedColumns = {"PURCAAA"};
        CFeedRangeMain run(block);
        run.m_AllFeedstockColumns = {"PURCAAA", "PURCBBB"};
        theApp.SetIdle(FALSE);
        ASSERT_TRUE(run.Execute(refinery.qlav, refinery.model.m_settings, 1));
        bool base = false;
        for (const CFeedstockInfo& row : block.m_Results)
            if (row.m_strRangeCase == "!Base")
            {
                base = true;
                EXPECT_NEAR(row.m_dObjective, all != 0 ? 24 : 28, 1e-3);
            }
        EXPECT_TRUE(base);
        EXPECT_EQ(run.m_MinimumFeedstockCounts.front().second, 1);
    }
}

// X at least g(Z) = (Z² - 1)² + 0.3 Z, a double well in Z (the squares as
// bilinear rows W = Z·Z, V = W·W), the margin -X: from the start Z = 1 the
// base solve finds the right-hand well, X 0.294 at Z 0.962 (the left-hand
// one is deeper: X -0.306 at Z -1.036). With a floor ten times the margin
// below it (X at most 3.23) BBB (Z) ranges across both wells, and its MIN
// ends on the left. AAA's MIN then starts from the base with
// StartFromBaseSolutionOn and ends in the base's own well; without it, it
// starts where the solve before it ended and ends in the deeper one.
TEST(RangingRun, StartFromBaseSolutionOnStartsEachSolveAtTheBasePoint)
{
    // Shows the input: StartFromBaseSolutionOn
    const char kProblem[] = "NAME       Wells\nXLINEAR\n"
                            " N  OBJFN  -1  PURCAAA\n"
                            " E  RW  1  W\n E  RW  -1  PURCBBB  PURCBBB\n"
                            " E  RV  1  V\n E  RV  -1  W  W\n"
                            " G  RG  1  PURCAAA\n G  RG  -1  V\n G  RG  2  W\n G  RG  -0.3  PURCBBB\n"
                            "RHS\n    RHS1  RG  1\n"
                            "BOUNDS\n LO BND1  PURCAAA  -10\n UP BND1  PURCAAA  10\n"
                            " LO BND1  PURCBBB  -3\n UP BND1  PURCBBB  3\n UP BND1  W  9\n UP BND1  V  81\n"
                            "INITIAL\n   PURCAAA  1\n   PURCBBB  1\n   W  1\n   V  1\nENDATA\n";
    for (const int fromBase : {1, 0})
    {
        SCOPED_TRACE(fromBase);
        testsupport::AppStateGuard guard;
        testsupport::TempFolder folder("ranging-wells");
        CQuorModelFile model;
        model.SetModelDirectory(CString(folder.path().string().c_str()));
        model.m_settings.m_UsePercentageReductionOn.SetValue(1);
        model.m_settings.m_PercentageReduction.SetValue(1000);
        model.m_settings.m_StartFromBaseSolutionOn.SetValue(fromBase);
        IQLAV_Control control;
        control.InitializeServer(folder.path().string(), folder.path().string(), 0);
        control.CreateProblem();
        IQVTMgr* problem = nullptr;
        control.AttachToProblem(problem);
        std::string error;
        ASSERT_TRUE(problem->LoadNexfText(kProblem, "wells.nexf", error)) << error;
        control.SetOption("OPTDIRECTION", "MAXIMIZE");
        control.Initialize();
        control.RunStep(kQlavStepSolve);
        double base = 0;
        control.GetObjectiveValue(base);
        ASSERT_NEAR(base, -0.294, 2e-3);
        CQlav qlav;
        qlav.m_pModel = &model;
        qlav.m_pControl = &control;
        qlav.m_pProblem = problem;
        CFeedstockInfoDataBlock block;
        block.m_SelectedColumns = {"PURCBBB", "PURCAAA"};
        CFeedRangeMain run(block);
        theApp.SetIdle(FALSE);
        ASSERT_TRUE(run.Execute(qlav, model.m_settings, 1));
        const auto a = ValuesOf(block, "AAA"), b = ValuesOf(block, "BBB");
        EXPECT_NEAR(b.at("BBBMIN"), -1.714, 2e-3) << "across both wells";
        EXPECT_NEAR(a.at("AAAMIN"), fromBase != 0 ? 0.294 : -0.306, 2e-3);
        qlav.m_pControl = nullptr;
        qlav.m_pProblem = nullptr;
    }
}

TEST(RangingRun, EarlierPeriodColumnsAreHeldAtTheBaseAndGivenBackAfterwards)
{
    // Shows the input: FixPreviousPeriodsOn
    testsupport::AppStateGuard guard;
    SmallRefinery refinery(false);
    refinery.model.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    refinery.model.m_settings.m_FixPreviousPeriodsOn.SetValue(1);
    CFeedstockInfoDataBlock block;
    block.m_SelectedColumns = {"PURCAAA"};
    block.m_FixedPeriodColumns = {"PURCBBB", "PURCNONE"}; // a column the problem lacks is passed over
    CFeedRangeMain run(block);
    theApp.SetIdle(FALSE);
    ASSERT_TRUE(run.Execute(refinery.qlav, refinery.model.m_settings, 1));
    // With BBB held at its base 2, AAA can fall only to 7.0667 (3 A + 4 >= 25.2).
    EXPECT_NEAR(ValuesOf(block, "AAA").at("AAAMIN"), 21.2 / 3, 1e-3);
    const IQVTMgr& problem = *refinery.problem;
    const CQVTColumn& bbb = problem.Columns()[static_cast<std::size_t>(problem.FindColumn("PURCBBB"))];
    EXPECT_DOUBLE_EQ(bbb.m_dLower, 0.0);
    EXPECT_DOUBLE_EQ(bbb.m_dUpper, 8.0);
}

TEST(RangingRun, AnUnknownColumnStopsTheRunBeforeAnySolve)
{
    testsupport::AppStateGuard guard;
    SmallRefinery refinery(false);
    CFeedstockInfoDataBlock block;
    block.m_SelectedColumns = {"PURCAAA", "PURCZZZ"};
    CFeedRangeMain run(block);
    EXPECT_FALSE(run.Execute(refinery.qlav, refinery.model.m_settings, 1));
    EXPECT_TRUE(run.m_analyses.empty());
    EXPECT_TRUE(block.m_Results.empty());
}

TEST(RangingNames, ColumnsOfTheSelectedItems)
{
    const RangingModelKind plain, globalPeriodic{true, true, false}, periodic{false, true, false},
        global{true, false, false}, extended{false, false, true};
    struct Case
    {
        int kind;
        const char* item;
        bool group;
        RangingModelKind model;
        const char* want;
    } cases[] = {
        {1, "ANS", false, globalPeriodic, "PURCANSa"},
        {1, "ANS1", false, globalPeriodic, "PURCANSa1"},
        {1, "ANS1", false, periodic, "PURCANS1a"},
        {1, "CRD", true, global, "ASUPCRD."},
        {1, "CRD1", true, global, "ASUPCRD1"},
        {1, "CRD", true, plain, "ABUYCRD"},
        {2, "LPG", false, plain, "SELLLPG"},
        {2, "LPG", false, global, "SELLPG"},
        {2, "LPG1", false, globalPeriodic, "SELLPG1a"},
        {2, "GRP", true, plain, "ASELGRP"},
        {3, "C2CU", false, plain, "CCAP2CU"},
        {3, "C2CU", false, extended, "CCAPC2CU"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(RangingColumnName(c.kind, c.item, c.group, c.model, "a"), c.want) << c.item;
    }
}

TEST(RangingRecords, OneRowPerCaseAndVariableCaseSensitively)
{
    CFeedstockInfoDataBlock block;
    EXPECT_EQ(block.AddFeedstockInfo("AAAMAX", "AAA", 1, 2), 0);
    EXPECT_EQ(block.AddFeedstockInfo("AAAMAX", "AAA", 5, 2), -1); // a duplicate, whatever its value
    EXPECT_EQ(block.AddFeedstockInfo("AAAMAX", "aaa", 1, 2), 0);
    EXPECT_EQ(block.AddFeedstockInfo("!Base", "AAA", 1, 2), 0);
    ASSERT_EQ(block.m_Results.size(), 3u);
    EXPECT_EQ(block.m_Results[0].m_strRangeCase, "!Base");
    EXPECT_EQ(block.m_Results[1].m_strVariableName, "AAA"); // upper case first
    EXPECT_EQ(block.m_Results[1].m_dVariableValue, 1);
}

} // namespace
