/*
 * Turns the chart model into a display list and fills a layout record with the geometry it used.
 * Text metrics and the model's range fix the margins first; what they leave is the plot, whose
 * height over the range gives the pixels per unit. Grid, bars and axes are all placed from that
 * scale and the pixel row of value zero. Drawing also updates the grid step stored in the model,
 * which is why the model is not const.
 */
#include "host/CaseBarChartDrawing.h"

#include "host/ProgressBarDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
DlColour Colour(COLORREF c)
{
    return DlColour{GetRValue(c), GetGValue(c), GetBValue(c), 255};
}

// The two ends of a bar's gradient; the dark one also colours its frame.
struct BarColours
{
    COLORREF light, dark;
};

BarColours ColoursOf(int state)
{
    switch (state)
    {
    case CASE_BAR_RED: return {RGB(255, 128, 128), RGB(128, 0, 0)};
    case CASE_BAR_ORANGE: return {RGB(255, 185, 115), RGB(217, 108, 0)};
    // Green also serves any state that is neither red nor orange.
    default: return {RGB(128, 255, 128), RGB(0, 128, 0)};
    }
}

// The format must hold exactly one floating-point conversion, since the value is passed as a
// double.
CString Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

CString FormatInt(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}
} // namespace

CDisplayList DrawCaseBarChart(CCaseBarChartModel& model, int width, int height, const ITextMetrics& metrics,
                              int scrollOffset, CaseBarChartLayout* layout)
{
    CDisplayList list(width, height);
    CaseBarChartLayout local;
    CaseBarChartLayout& out = layout ? *layout : local;
    // Cleared up front so that the early return for a small control leaves no geometry from a
    // previous drawing.
    out = CaseBarChartLayout();
    FontSpec font;
    FontSpec bold = font;
    bold.bold = true;
    const int h = metrics.LineHeight(font);
    const DlColour black{0, 0, 0, 255};
    const DlColour axis{0, 64, 0, 255};
    const DlColour background{255, 255, 255, 255};
    const float minimum = model.GetMinimum(), maximum = model.GetMaximum();

    // The grid step and the width of the value labels.
    int tickLabelWidth = 0;
    if (maximum - minimum > 0)
    {
        // Counts the integer digits of the larger magnitude and adds one place, which leaves room
        // for a minus sign: 1000 gives 3 + 1 = 4 digits, so five eights are measured. A magnitude
        // below 1 still counts as one digit.
        const int d = static_cast<int>(std::log10(std::max(std::fabs(maximum), std::fabs(minimum)))) + 1;
        const int n = std::max(d, 1) + 1;
        tickLabelWidth =
            metrics.TextWidth(CString(std::string(static_cast<size_t>(std::min(n, 20)), '8').c_str()), bold);
    }
    // The grid loops advance by this step and would not end with a step of 0.
    const int step = std::max(model.ComputeTickStep(height, metrics.LineHeight(bold)), 1);
    const int labelWidth = std::max({metrics.TextWidth(Format("%.0f", maximum), font),
                                     metrics.TextWidth(Format("%.0f", minimum), font), tickLabelWidth});

    list.Rectangle({0, 0, width, height}, background, background, true, false);
    const DlRect p{10, 10, width - 10, height - 10};
    if (p.Width() < 50 || p.Height() < 50)
        return list;
    int titleHeight = 0, bottomHeight = 0, leftWidth = 0;
    if (!model.GetTitle().IsEmpty())
    {
        list.Text({p.left, 10, p.right, h + 14}, model.GetTitle(), bold, black, DL_HCENTER | DL_TOP);
        titleHeight = h + 10;
    }
    if (!model.GetBottomTitle().IsEmpty())
    {
        list.Text({p.left, p.bottom - h - 4, p.right, p.bottom}, model.GetBottomTitle(), bold, black,
                  DL_HCENTER | DL_TOP);
        bottomHeight = h + 4;
    }
    if (!model.GetVerticalTitle().IsEmpty())
    {
        // Read upwards along the value axis, centred on the plot's height: a
        // column one line wide and as tall as the title (at most the plot).
        const int top = p.top + titleHeight, bottom = p.bottom - (h + 8) - bottomHeight;
        const int length = std::min(metrics.TextWidth(model.GetVerticalTitle(), bold) + 4, bottom - top);
        const int middle = (top + bottom) / 2;
        out.verticalTitle = {p.left, middle - (length + 1) / 2, p.left + h + 4, middle + length / 2 + 1};
        list.Text(out.verticalTitle, model.GetVerticalTitle(), bold, black, DL_HCENTER | DL_VCENTER, true, 900);
        leftWidth = h + 4;
    }
    // The plot gives up h + 8 pixels at the bottom for the strip of case labels, and space on the
    // left for the vertical title and the value labels.
    const DlRect a{p.left + leftWidth + labelWidth + 4, p.top + titleHeight, p.right,
                   p.bottom - (h + 8) - bottomHeight};
    out.plot = a;
    const bool hasBars = !model.GetBars().empty();
    // The model keeps its minimum below its maximum, so the divisor is positive. Without bars the
    // scale is 0, which also suppresses the grid.
    const float scale = hasBars ? static_cast<float>(a.bottom - a.top) / (maximum - minimum) : 0.0f;
    out.scale = scale;
    int zeroY = a.bottom;
    if (hasBars)
    {
        // The minimum is negative, so adding its scaled value moves the zero row up. With a plot
        // from 100 to 300 and a range of -500 to 1500 the scale is 0.1 and zero lies at 300 - 50 =
        // 250. A range wholly above zero keeps the bottom row, one wholly below takes the top.
        if (minimum < 0 && maximum > 0)
            zeroY = a.bottom + NearestPixel(minimum * scale);
        else if (maximum <= 0 && minimum < 0)
            zeroY = a.top;
    }
    out.zeroY = zeroY;

    // The value grid with its labels; the zero line has neither.
    if (scale != 0)
    {
        if (maximum > 0)
            for (float v = static_cast<float>(step); v < maximum; v += static_cast<float>(step))
            {
                const int y = zeroY - NearestPixel(v * scale);
                list.Line({a.left, y}, {a.right, y}, black);
                list.Text({2, y - 5, a.left - 4, y + h - 3}, FormatInt(NearestPixel(v)), bold, black,
                          DL_RIGHT | DL_VCENTER);
            }
        if (minimum < 0)
            for (float v = -static_cast<float>(step); v > minimum; v -= static_cast<float>(step))
            {
                const int y = zeroY - NearestPixel(v * scale);
                list.Line({a.left, y}, {a.right, y}, black);
                // The cast truncates toward zero, so the small offset keeps a float just above a
                // whole number, such as -199.9995, from being labelled -199.
                list.Text({2, y - 5, a.left - 4, y + h - 3}, FormatInt(static_cast<int>(v - 0.001)), bold, black,
                          DL_RIGHT | DL_VCENTER);
            }
    }

    // The bars, each in a slot as wide as the longest label (at least a bar).
    const int slot = std::max(model.GetBarWidth(), metrics.TextWidth(model.GetLongestLabel(), font));
    out.slotWidth = slot;
    const int strip = h + 8;
    int i = 0;
    for (const CaseBar& bar : model.GetBars())
    {
        // Slots are 10 pixels apart: with a slot of 12 the bars start 10, 32 and 54 pixels right
        // of the axis, less the scroll offset.
        const int x = a.left + 10 + (slot + 10) * i++ - scrollOffset;
        const int pixels = NearestPixel(bar.value * scale);
        if (!bar.label.IsEmpty())
        {
            list.Text({x, a.bottom, x + slot, a.bottom + strip}, bar.label, bold, black, DL_HCENTER | DL_VCENTER);
            out.contentWidth = x + slot + 20;
        }
        // Keeps top above bottom for either sign: 30 pixels span zeroY - 30 to zeroY, and -30
        // pixels span zeroY to zeroY + 30.
        const DlRect r{x, zeroY - std::max(pixels, 0), x + model.GetBarWidth(), zeroY - std::min(pixels, 0)};
        // Stored before the solution check so that the rectangles keep the same indices as the
        // model's bars.
        out.bars.push_back(r);
        if (!bar.solution)
            continue; // no solution, no bar
        const BarColours colours = ColoursOf(bar.state);
        AddGradientLines(list, r, colours.light, colours.dark, true);
        // The frame lies one pixel outside the bar, so a bar of value 0 still gets a frame two
        // pixels high.
        list.Rectangle({r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}, Colour(colours.dark), background, false,
                       true);
    }

    // The axes.
    list.Line({a.left, a.top}, {a.left, a.bottom}, axis, 2);
    list.Line({a.left, zeroY}, {a.right, zeroY}, axis, 2);
    return list;
}
