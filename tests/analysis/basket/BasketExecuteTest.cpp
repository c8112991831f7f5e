// The basket reduction on a small problem held by the SLP solver: the fewest
// feedstocks that keep the margin within the tolerance, the final economic
// solve on them, the problem's own objective and bounds back afterwards; a
// feedstock column the problem lacks is named with its table and row.
#include "analysis/basket/BasketReduction.h"
#include "analysis/basket/FeedBasketMain.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

struct Feed
{
    const char* column;
    double margin;
    double upper;
};

// By default margin 3 A + 2 B with A at most 40, B at most 30 and A + B at
// most 50: both feeds give 140, A alone 120.
class SmallBasket : public ::testing::Test
{
protected:
    void SetUp() override { Build(); }
    // The problem solved afresh (the run's base solve): the feeds share one
    // crude unit of 50.
    void Build(const std::vector<Feed>& feeds = {{"PURCA", 3, 40}, {"PURCB", 2, 30}})
    {
        m_model.SetModelDirectory(CString(m_folder.path().string().c_str()));
        m_control.InitializeServer(m_folder.path().string(), m_folder.path().string(), 0);
        m_control.CreateProblem();
        m_control.AttachToProblem(m_problem);
        const int objective = m_problem->AddRow("OBJFN", 'N');
        const int cap = m_problem->AddRow("CCAPCDU", 'L');
        m_problem->Rows()[cap].m_dRhs = 50;
        for (const Feed& feed : feeds)
        {
            const int column = m_problem->AddColumn(feed.column);
            m_problem->Columns()[column].m_dUpper = feed.upper;
            CQVTModelData& d = m_problem->GetModelData();
            d.SetCoefficient(objective, column, feed.margin);
            d.SetCoefficient(cap, column, 1);
        }
        m_control.SetOption("OPTDIRECTION", "MAXIMIZE");
        m_control.Initialize();
        m_control.RunStep(kQlavStepSolve);
        m_qlav.m_pModel = &m_model;
        m_qlav.m_pControl = &m_control;
        m_qlav.m_pProblem = m_problem;
        theApp.SetIdle(FALSE); // a run is under way
        m_model.m_settings.m_UsePercentageReductionOn.SetValue(1);
    }
    void TearDown() override
    {
        m_qlav.m_pControl = nullptr;
        m_qlav.m_pProblem = nullptr;
    }
    BOOL Reduce(double percent, CFeedBasketMain& analysis)
    {
        m_model.m_settings.m_PercentageReduction.SetValue(percent);
        return analysis.Execute(m_qlav, m_model, 1);
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_folder{"basket-run"};
    CQuorModelFile m_model;
    IQLAV_Control m_control;
    IQVTMgr* m_problem = nullptr;
    CQlav m_qlav;
    CFeedstockBasketInfoDataBlock m_block;
};

TEST_F(SmallBasket, TheToleranceDecidesHowManyFeedsStay)
{
    for (const auto& [percent, kept, final] : {std::tuple{10.0, 2, 140.0}, std::tuple{20.0, 1, 120.0}})
    {
        Build();
        CFeedBasketMain analysis(m_block);
        analysis.m_FeedColumns = {"PURCA", "PURCB"};
        ASSERT_TRUE(Reduce(percent, analysis)) << percent;
        EXPECT_EQ(analysis.m_nMinimumCount, kept) << percent;
        EXPECT_NEAR(analysis.m_dFinalObjective, final, 1e-4) << percent;
        EXPECT_NEAR(analysis.m_dBaseObjective, 140, 1e-6);
        ASSERT_EQ(analysis.m_analyses.size(), 2u);
        EXPECT_EQ(analysis.m_analyses[1]->m_strAnalysisName, "Maximize Final ObjFn");
        // The problem is the case's own again: its objective row and B's bound.
        EXPECT_EQ(m_problem->Rows()[static_cast<std::size_t>(m_problem->FindRow("OBJFN"))].m_cType, 'N');
        EXPECT_DOUBLE_EQ(m_problem->Columns()[static_cast<std::size_t>(m_problem->FindColumn("PURCB"))].m_dUpper, 30);
        std::string option;
        m_control.GetOption("OBJROWNAME", option);
        EXPECT_EQ(option, "OBJFN");
    }
}

// After the reduction the listing is written in the model folder, and its
// workbook beside it only with CreateRangingSpreadsheetsOn.
TEST_F(SmallBasket, TheWorkbookIsWrittenOnlyWithCreateRangingSpreadsheetsOn)
{
    // Shows the input: CreateRangingSpreadsheetsOn
    for (const int on : {0, 1})
    {
        SCOPED_TRACE(on);
        Build();
        CFeedBasketMain analysis(m_block);
        analysis.m_FeedColumns = {"PURCA", "PURCB"};
        ASSERT_TRUE(Reduce(20, analysis));
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            if (entry.path().stem() == analysis.m_strAnalysisName.str())
                std::filesystem::remove(entry.path());
        m_model.m_settings.m_CreateRangingSpreadsheetsOn.SetValue(on);
        WriteBasketReductionFiles(m_model, analysis);
        std::vector<std::string> written;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
            if (entry.path().stem() == analysis.m_strAnalysisName.str())
                written.push_back(entry.path().extension().string());
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, on != 0 ? (std::vector<std::string>{".lst", ".xls"}) : std::vector<std::string>{".lst"});
    }
}

TEST_F(SmallBasket, OfTwoBasketsOfOneFeedTheBetterMarginIsKept)
{
    // A (3) and B (2.9) of at most 40 each, C (2) of at most 30: both feeds
    // give 149, A alone 120, B alone 116, C alone 60. A 25 % reduction (a
    // floor of 111.75) keeps one feed, A or B; A is the better margin, in
    // whatever order the feeds come.
    const Feed a{"PURCA", 3, 40}, b{"PURCB", 2.9, 40}, c{"PURCC", 2, 30};
    for (const std::vector<Feed>& feeds : {std::vector<Feed>{a, b, c}, std::vector<Feed>{c, b, a},
                                           std::vector<Feed>{b, a, c}, std::vector<Feed>{b, c, a}})
    {
        Build(feeds);
        CFeedBasketMain analysis(m_block);
        std::string order;
        for (const Feed& feed : feeds)
        {
            analysis.m_FeedColumns.push_back(feed.column);
            order += std::string(feed.column) + " ";
        }
        ASSERT_TRUE(Reduce(25, analysis)) << order;
        EXPECT_EQ(analysis.m_nMinimumCount, 1) << order;
        EXPECT_NEAR(analysis.m_dFinalObjective, 120, 1e-4) << order;
        const auto kept = std::find(analysis.m_FeedColumns.begin(), analysis.m_FeedColumns.end(), CString("PURCA")) -
                          analysis.m_FeedColumns.begin();
        ASSERT_LT(static_cast<std::size_t>(kept), analysis.m_FinalValues.size()) << order;
        EXPECT_NEAR(analysis.m_FinalValues[static_cast<std::size_t>(kept)], 40, 1e-4) << order;
    }
}

TEST_F(SmallBasket, DisplayItemsAreRecordedForTheBaseAndTheFinalSolve)
{
    CFeedBasketMain analysis(m_block);
    analysis.m_FeedColumns = {"PURCA", "PURCB"};
    analysis.m_displays = {{"CCAPCDU", "", "Crude unit"}, {"NOSUCH", "", "Not in the problem"}, {"PURCB", "", "B"}};
    ASSERT_TRUE(Reduce(20, analysis));
    ASSERT_EQ(analysis.m_analyses.size(), 2u);
    // The base runs both feeds (40 + 10), the final A alone (40).
    const double unit[] = {50, 40}, b[] = {10, 0};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const auto& displays = analysis.m_analyses[i]->m_arrDisplays;
        ASSERT_EQ(displays.size(), 3u);
        EXPECT_EQ(displays[0]->m_strName, "OBJFN");
        EXPECT_EQ(displays[1]->m_strName, "CCAPCDU");
        EXPECT_NEAR(displays[1]->m_dActivity, unit[i], 1e-4);
        EXPECT_EQ(displays[2]->m_strName, "PURCB");
        EXPECT_NEAR(displays[2]->m_dActivity, b[i], 1e-4);
    }
    EXPECT_TRUE(std::any_of(analysis.m_Lines.begin(), analysis.m_Lines.end(),
                            [](const CString& l) { return l.Find("NOSUCH") >= 0; }));
}

// A feed the reduction drops is said to be dropped in the run log, as an
// information line (a dropped feed is an outcome, not a fault); the listing
// keeps its feed line.
TEST_F(SmallBasket, TheRunLogSaysWhichFeedIsDropped)
{
    Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
    CFeedBasketMain analysis(m_block);
    analysis.m_FeedColumns = {"PURCA", "PURCB"};
    ASSERT_TRUE(Reduce(20, analysis));
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    std::vector<std::string> dropped;
    for (const RunLogLine& line : log->GetLines())
        if (line.text.Find("dropped from the basket") >= 0)
        {
            dropped.push_back(line.text.str());
            EXPECT_EQ(line.severity, RUNMSG_INFO);
        }
    ASSERT_FALSE(dropped.empty());
    for (const std::string& line : dropped)
        EXPECT_EQ(line, "FeedstockB = 0: dropped from the basket");
    EXPECT_TRUE(std::none_of(analysis.m_Lines.begin(), analysis.m_Lines.end(),
                             [](const CString& l) { return l.Find("dropped") >= 0; }));
}

TEST_F(SmallBasket, AFeedstockWithoutAColumnIsNamedWithItsRowAndNothingIsRecorded)
{
    CFeedBasketMain analysis(m_block);
    analysis.m_FeedColumns = {"PURCA", "PURCZ"};
    analysis.m_FeedSources = {"BUY row A", "BUY row Z"};
    EXPECT_FALSE(Reduce(10, analysis));
    EXPECT_TRUE(analysis.m_analyses.empty());
    EXPECT_TRUE(std::any_of(analysis.m_Lines.begin(), analysis.m_Lines.end(),
                            [](const CString& l) { return l.Find("PURCZ") >= 0 && l.Find("BUY row Z") >= 0; }));
}

} // namespace
