// The case bar chart laid out as a display list: titles, the value grid with
// its labels, one bar per case with its label (a gradient from the state's
// light to its dark colour, framed in the dark one) and the two axes. Text is
// measured through ITextMetrics, so a test lays the chart out with fixed
// metrics and the window paints the same list.
#pragma once

#include "host/CaseBarChart.h"
#include "platform/uicore/DisplayList.h"
#include "platform/uicore/TextMetrics.h"

struct CaseBarChartLayout
{
    DlRect plot;              // the plot area (empty when the chart is too small to draw)
    int zeroY = 0;            // the zero line
    float scale = 0;          // pixels per value unit
    int slotWidth = 0;        // the width each bar's slot takes
    int contentWidth = 0;     // where the last label ends (the scroll range follows it)
    std::vector<DlRect> bars; // each bar's rectangle, in bar order
    DlRect verticalTitle;     // the area the value axis's title covers, turned to read upwards
};

// Lays the chart out in a window of the size, scrolled left by scrollOffset
// pixels; the model's grid step is recomputed for the height.
CDisplayList DrawCaseBarChart(CCaseBarChartModel& model, int width, int height, const ITextMetrics& metrics,
                              int scrollOffset = 0, CaseBarChartLayout* layout = nullptr);
