/*
 * Feeds case statuses, progress and objectives to the status pane's model and checks the rows,
 * overall bar and status line that result. Case numbers given to SetRunCases become rows in
 * AddRunCaseRows, after Reset, and later calls find a row by its case number. A second test
 * follows a user stop, with several cases and with the base case alone.
 */
#include "engine/CaseStatusPane.h"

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
    // The two cases average (100 + 40) / 2 = 70 percent, which is 700 on a bar of 1000.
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
    // An unknown code such as 42 gives UNKNOWN with style 0; style starts at -1 so that a call
    // leaving it unset would show.
    for (const Word& w : {Word{9, "MAXTIME", 9}, Word{10, "ACTIVEPENALTIES", 10}, Word{42, "UNKNOWN", 0},
                          Word{5, "INFEASIBLE", 5}})
    {
        int style = -1;
        EXPECT_EQ(CaseStatusWord(w.code, style), w.word);
        EXPECT_EQ(style, w.style);
    }
    // Without the flag the percentage stops at 99 even for 130; with it 100 is reached, and a
    // negative value becomes 0.
    EXPECT_EQ(ReportedCasePercent(130, false), 99);
    EXPECT_EQ(ReportedCasePercent(130, true), 100);
    EXPECT_EQ(ReportedCasePercent(-3, false), 0);

    pane.SetCaseObjective(3, 12345678.9);
    EXPECT_EQ(pane.GetItemText(pane.GetRows()[0], 3), "12345678.900   ");
    // The column widens when the text less 20 pixels is wider than 80.
    EXPECT_FALSE(pane.SetCaseObjective(3, 12345678.9, [](const CString& t) { return 8 * t.GetLength(); }));
    // At 8 pixels a character the twelve characters measure 96, and the 76 left after the 20 is
    // not above 80; at 10 they measure 120, and the 100 left becomes the width.
    EXPECT_TRUE(pane.SetCaseObjective(3, 12345678.9, [](const CString& t) { return 10 * t.GetLength(); }));
    EXPECT_EQ(pane.GetObjectiveColumnWidth(), 100);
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
    // Case 3 has finished and keeps its result, while the stop marks case 12 and also case 15,
    // which has reported nothing yet.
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
