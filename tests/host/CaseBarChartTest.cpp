#include "host/CaseBarChart.h"
#include "host/CaseBarChartDrawing.h"
#include "host/ProgressBarDrawing.h"

#include <gtest/gtest.h>

#include <variant>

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
    chart.SetBarValue("ab", 1);
    chart.SetBarValue("AB", 2); // the same bar too
    ASSERT_EQ(chart.GetBars().size(), 3u);
    EXPECT_EQ(chart.GetBars()[2].value, 2);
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
    nine.SetBarValue("1", 9);
    EXPECT_EQ(nine.ComputeTickStep(300, 16), 1);
    CCaseBarChartModel thousand;
    thousand.SetBarValue("1", 1000);
    EXPECT_EQ(thousand.ComputeTickStep(300, 16), 200);
}

// A case that ends infeasible or unbounded has no bar: its value falls to 0
// (the range follows), the objective reported after the status is not
// taken, and the drawing keeps its slot and label but draws no bar there.
TEST(CaseBarChart, ACaseWithoutASolutionHasNoBar)
{
    const auto rectangles = [](const CDisplayList& list)
    {
        int n = 0;
        for (const DlItem& item : list.Items())
            n += std::holds_alternative<DlRectangle>(item);
        return n;
    };
    CCaseBarChartModel chart;
    chart.Reset(MakeProfitCaption("$", "DAY"));
    chart.SetCaseValue(1, 400);
    chart.SetCaseValue(4, 900); // an interim pass
    CFixedTextMetrics metrics;
    const int before = rectangles(DrawCaseBarChart(chart, 400, 400, metrics, 0));
    EXPECT_EQ(chart.GetMaximum(), 900);
    chart.SetCaseStatus(4, 5);
    chart.SetCaseValue(4, 90);
    ASSERT_EQ(chart.GetBars().size(), 2u);
    EXPECT_EQ(chart.GetBars()[1].value, 0);
    EXPECT_EQ(chart.GetBars()[1].state, CASE_BAR_RED);
    EXPECT_EQ(chart.GetMaximum(), 400);
    CaseBarChartLayout layout;
    const CDisplayList list = DrawCaseBarChart(chart, 400, 400, metrics, 0, &layout);
    EXPECT_EQ(layout.bars.size(), 2u);
    EXPECT_EQ(rectangles(list), before - 1);
    // Solved again (an analysis), it has its bar again.
    chart.SetCaseStatus(4, 1);
    chart.SetCaseValue(4, 380);
    EXPECT_EQ(chart.GetBars()[1].value, 380);
    EXPECT_EQ(rectangles(DrawCaseBarChart(chart, 400, 400, metrics, 0)), before);
}

// The chart laid out with fixed metrics (7 x 14 pixels a character): the
// zero line splits the plot by the range, bars stand on it or hang below it,
// slots follow the longest label, the grid is labelled and too small a
// window draws nothing.
TEST(CaseBarChartDrawing, BarsStandOnTheZeroLineAndSlotsFollowTheLongestLabel)
{
    CCaseBarChartModel chart;
    chart.Reset(MakeProfitCaption("$", "DAY"));
    chart.SetCaseValue(1, 300);
    chart.SetCaseValue(2, -100);
    chart.SetBarValue("1234567", 150); // 7 characters: 49 pixels
    CFixedTextMetrics metrics;
    CaseBarChartLayout layout;
    const CDisplayList list = DrawCaseBarChart(chart, 400, 400, metrics, 0, &layout);
    const DlRect& a = layout.plot;
    ASSERT_GT(a.Height(), 0);
    EXPECT_FLOAT_EQ(layout.scale, static_cast<float>(a.Height()) / 400.0f);
    EXPECT_EQ(layout.zeroY, a.bottom + NearestPixel(-100 * layout.scale));
    EXPECT_EQ(layout.slotWidth, 49);
    ASSERT_EQ(layout.bars.size(), 3u);
    EXPECT_EQ(layout.bars[0].bottom, layout.zeroY);
    EXPECT_EQ(layout.bars[0].top, layout.zeroY - NearestPixel(300 * layout.scale));
    EXPECT_EQ(layout.bars[1].top, layout.zeroY); // a negative value hangs below
    EXPECT_EQ(layout.bars[1].bottom, layout.zeroY - NearestPixel(-100 * layout.scale));
    EXPECT_EQ(layout.bars[1].left - layout.bars[0].left, 49 + 10);
    EXPECT_EQ(layout.bars[0].Width(), chart.GetBarWidth());
    int titles = 0, gridLabels = 0;
    for (const DlItem& item : list.Items())
        if (const auto* text = std::get_if<DlText>(&item))
        {
            titles += text->text == "Case Progress" || text->text == "Cases" || text->text == "Profit, $k/DAY";
            gridLabels += text->align == (DL_RIGHT | DL_VCENTER);
        }
    EXPECT_EQ(titles, 3);
    EXPECT_GT(gridLabels, 1);

    // Scrolled: every bar moves left by the offset.
    CaseBarChartLayout scrolled;
    DrawCaseBarChart(chart, 400, 400, metrics, 30, &scrolled);
    EXPECT_EQ(scrolled.bars[2].left, layout.bars[2].left - 30);

    CaseBarChartLayout tiny;
    const CDisplayList nothing = DrawCaseBarChart(chart, 60, 60, metrics, 0, &tiny);
    EXPECT_TRUE(tiny.bars.empty());
    EXPECT_EQ(nothing.Items().size(), 1u); // the background only
}
} // namespace
