#include "host/CaseStatusPane.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

namespace
{
TEST(CaseStatusPane, RowsProgressStatusesAndTheOverallBar)
{
    testsupport::AppStateGuard guard;
    CCaseStatusPaneModel pane;
    pane.SetRunCases({3, 12});
    pane.Reset(TRUE);
    EXPECT_FALSE(pane.IsLogButtonEnabled());
    pane.AddRunCaseRows();
    ASSERT_EQ(pane.GetRows().size(), 2u);
    EXPECT_EQ(pane.GetItemText(pane.GetRows()[0], 0), "   003");
    EXPECT_EQ(pane.GetRows()[1].text, "UNKNOWN");
    EXPECT_EQ(GetCaseStatusStyle(pane.GetRows()[1].code).TextColour(), RGB(64, 191, 64)); // green
    EXPECT_TRUE(pane.IsLogButtonEnabled());

    pane.SetCaseProgress(3, 100);
    pane.SetCaseStatus(3, 1);
    pane.SetCaseProgress(12, 40);
    pane.SetCaseStatus(12, 0);
    EXPECT_NEAR(pane.GetOverallPosition(), 700.0, 1e-3);
    EXPECT_EQ(pane.GetStatusLine(), "Solving");
    pane.SetCaseProgress(12, 100);
    pane.SetCaseStatus(12, 2);
    EXPECT_EQ(pane.GetStatusLine(), "Completed");
    EXPECT_EQ(pane.GetRows()[1].text, "MAXPASS");
    EXPECT_EQ(GetCaseStatusStyle(pane.GetRows()[1].code).TextColour(), RGB(236, 146, 57)); // orange

    struct Word
    {
        unsigned code;
        const char* word;
        int style;
    };
    for (const Word& w :
         {Word{9, "MAXTIME", 9}, Word{10, "ACTIVEPENALTIES", 10}, Word{42, "UNKNOWN", 0}, Word{5, "INFEASIBLE", 5}})
    {
        int style = -1;
        EXPECT_EQ(CaseStatusWord(w.code, style), w.word);
        EXPECT_EQ(style, w.style);
    }
    EXPECT_EQ(ReportedCasePercent(130, false), 99);
    EXPECT_EQ(ReportedCasePercent(130, true), 100);
    EXPECT_EQ(ReportedCasePercent(-3, false), 0);

    pane.SetCaseObjective(3, 12345678.9);
    EXPECT_EQ(pane.GetItemText(pane.GetRows()[0], 3), "12345678.900   ");
    // The column widens when the text less 20 pixels is wider than 80.
    EXPECT_FALSE(pane.SetCaseObjective(3, 12345678.9, [](const CString& t) { return 8 * t.GetLength(); }));
    EXPECT_TRUE(pane.SetCaseObjective(3, 12345678.9, [](const CString& t) { return 10 * t.GetLength(); }));
    EXPECT_EQ(pane.GetObjectiveColumnWidth(), 100);
}

// An infeasible or unbounded case shows no objective: where the solver
// stopped is not a solution, and an objective reported after the status is
// not taken; a later solve of the case (an analysis) shows its own again.
TEST(CaseStatusPane, ACaseWithoutASolutionShowsNoObjective)
{
    testsupport::AppStateGuard guard;
    CCaseStatusPaneModel pane;
    pane.SetRunCases({1, 4});
    pane.Reset(TRUE);
    pane.AddRunCaseRows();
    pane.SetCaseObjective(4, 75); // an interim pass
    for (const unsigned code : {4u, 5u})
    {
        pane.SetCaseStatus(4, code);
        pane.SetCaseObjective(4, 90);
        EXPECT_EQ(pane.GetItemText(pane.GetRows()[1], 3), "no solution   ") << code;
    }
    pane.SetCaseStatus(1, 1);
    pane.SetCaseObjective(1, 400);
    EXPECT_EQ(pane.GetItemText(pane.GetRows()[0], 3), "   400.000   ");
    pane.SetCaseStatus(4, 0);
    pane.SetCaseObjective(4, 88);
    EXPECT_EQ(pane.GetItemText(pane.GetRows()[1], 3), "    88.000   ");
}

TEST(CaseStatusPane, AStopMarksTheUnfinishedCases)
{
    testsupport::AppStateGuard guard;
    CCaseStatusPaneModel pane;
    pane.SetRunCases({3, 12, 15});
    pane.Reset(TRUE);
    pane.AddRunCaseRows();
    pane.SetCaseProgress(3, 100);
    pane.SetCaseStatus(3, 1);
    pane.SetCaseProgress(12, 40);
    pane.SetCaseStatus(12, 7); // the user stops during case 12
    EXPECT_EQ(pane.GetRows()[0].text, "OPTIMAL");
    EXPECT_EQ(pane.GetRows()[1].text, "USER");
    EXPECT_EQ(pane.GetRows()[2].text, "USER");
    EXPECT_EQ(pane.GetRows()[2].code, CASE_STYLE_USER_EXIT);
    EXPECT_EQ(pane.GetStatusLine(), "Execution aborted");
    pane.SetCaseStatus(12, 8);
    EXPECT_EQ(pane.GetRows()[1].text, "ERROR");
    EXPECT_EQ(pane.GetStatusLine(), "Error in Matrix Generation");

    // The base case alone: a stop empties the list.
    CCaseStatusPaneModel base;
    base.Reset(TRUE);
    base.AddRunCaseRows();
    EXPECT_EQ(base.GetItemText(base.GetRows()[0], 0), "   000");
    base.SetCaseStatus(0, 7);
    EXPECT_TRUE(base.GetRows().empty());
    EXPECT_EQ(base.GetStatusLine(), "Execution aborted");
}
} // namespace

TEST(CaseStatusPane, PlacementOfTheShownPanes)
{
    // The free client area 900 x 600 from (0, 50); the status pane docked at its top left,
    // the chart at its right edge 200 wide.
    const CPaneRect area{0, 50, 900, 650};
    const CPaneRect status{0, 50, 900, 200};
    struct Case
    {
        bool upperHalf, besideChart;
        CPaneRect expected;
    };
    for (const Case& c : {Case{false, false, {0, 50, 900, 650}}, Case{true, false, {0, 50, 900, 350}},
                          Case{false, true, {0, 50, 600, 650}}, Case{true, true, {0, 50, 600, 350}}})
    {
        const CPaneRect placed = PlaceCaseStatusPane(area, status, c.upperHalf, c.besideChart);
        EXPECT_EQ(placed.left, c.expected.left);
        EXPECT_EQ(placed.top, c.expected.top);
        EXPECT_EQ(placed.right, c.expected.right) << c.upperHalf << c.besideChart;
        EXPECT_EQ(placed.bottom, c.expected.bottom) << c.upperHalf << c.besideChart;
    }
    const CPaneRect chart{700, 300, 900, 650};
    const CPaneRect beside = PlaceBarChartPane(area, chart, true);
    EXPECT_EQ(beside.left, 600);
    EXPECT_EQ(beside.top, 50);
    EXPECT_EQ(beside.bottom, 650);
    EXPECT_EQ(beside.right, 900);
    const CPaneRect alone = PlaceBarChartPane(area, chart, false);
    EXPECT_EQ(alone.left, 0) << "only the left edge moves";
    EXPECT_EQ(alone.top, 300);
}
