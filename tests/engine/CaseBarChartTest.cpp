/*
 * Builds one bar chart model step by step and checks its captions, value range, bar states and
 * grid step; later expectations rely on the bars left by earlier calls.
 */
#include "engine/CaseBarChart.h"

#include <gtest/gtest.h>

namespace
{
TEST(CaseBarChart, BarsRangeStatesAndTheGridStep)
{
    CCaseBarChartModel chart;
    chart.Reset(MakeProfitCaption("$", "DAY"));
    EXPECT_EQ(chart.GetVerticalTitle(), "Profit, $k/DAY");
    EXPECT_EQ(chart.GetTitle(), "Case Progress");
    chart.AddCaseBar(7);
    EXPECT_EQ(chart.GetMaximum(), 1000); // all zero: 0 to 1000
    chart.SetCaseValue(7, 250);
    EXPECT_EQ(chart.GetMinimum(), 0);
    EXPECT_EQ(chart.GetMaximum(), 250);
    chart.SetCaseValue(8, -120);
    EXPECT_EQ(chart.GetMinimum(), -120);
    chart.SetCaseValue(7, 260); // the same bar
    // Cases 7 and 8 hold the first two places, so the named bar is third, and names match whatever
    // their letter case.
    chart.SetBarValue("ab", 1);
    chart.SetBarValue("AB", 2); // the same bar too
    ASSERT_EQ(chart.GetBars().size(), 3u);
    EXPECT_EQ(chart.GetBars()[2].value, 2);
    // Both values are ignored rather than clamped, so the bar keeps 260.
    chart.SetCaseValue(7, 1e35f);
    chart.SetCaseValue(7, 2e10f);
    EXPECT_EQ(chart.GetBars()[0].value, 260);

    struct StateCase
    {
        int code;
        int state;
    };
    for (const StateCase& c : {StateCase{4, CASE_BAR_RED}, StateCase{0, CASE_BAR_RED}, StateCase{1, CASE_BAR_GREEN},
                               StateCase{9, CASE_BAR_ORANGE}, StateCase{11, CASE_BAR_ORANGE}})
    {
        chart.SetCaseStatus(7, c.code);
        EXPECT_EQ(chart.GetBars()[0].state, c.state) << c.code;
    }

    // Grid steps: 16-pixel lines on a 300-pixel control.
    CCaseBarChartModel nine;
    // At 9 over 300 pixels a unit gets about 33 pixels, more than a 16-pixel line, so the step is
    // 1; at 1000 a step of 200 gives five intervals of 60 pixels.
    nine.SetBarValue("1", 9);
    EXPECT_EQ(nine.ComputeTickStep(300, 16), 1);
    CCaseBarChartModel thousand;
    thousand.SetBarValue("1", 1000);
    EXPECT_EQ(thousand.ComputeTickStep(300, 16), 200);
}
} // namespace
