/*
 * Builds progress bars as display-list entries, with no drawing to a window here. The overall
 * control turns a position into a fraction, has the bar drawn in the default style and puts the
 * percentage over it. The bar clamps its fraction, sizes the fill in whole pixels and leaves the
 * shading to the gradient routine, which draws one line per pixel step.
 */
#include "host/ProgressBarDrawing.h"

#include <algorithm>
#include <cstdio>

namespace
{
DlColour Colour(COLORREF c)
{
    return DlColour{GetRValue(c), GetGValue(c), GetBValue(c), 255};
}

// Linear step i of d between two channel values, worked in float so that the division keeps its
// fraction: from 128 to 0 with d = 4, steps 1 to 3 give 96, 64 and 32. d must not be 0; the one
// loop that calls this runs only when d is above 1.
std::uint8_t Channel(int from, int to, int i, int d)
{
    const float value =
        static_cast<float>(from) - static_cast<float>(i) * static_cast<float>(from - to) / static_cast<float>(d);
    return static_cast<std::uint8_t>(static_cast<int>(value) & 0xFF);
}

// The default style of the overall bar.
const CaseStatusStyle kDefaultStyle = {"", RGB(0, 128, 0), RGB(255, 255, 255), RGB(128, 255, 128), RGB(0, 192, 0)};
} // namespace

int NearestPixel(double x)
{
    // The cast truncates towards zero, so this rounds to the nearest pixel only for x of 0 or
    // more: 2.4 gives 2 and 2.5 gives 3.
    return static_cast<int>(x + 0.5);
}

void AddGradientLines(CDisplayList& list, DlRect r, COLORREF from, COLORREF to, bool vertical)
{
    // A line's end point is not painted, as a two-point polyline.
    if (vertical)
    {
        list.Line({r.left, r.top}, {r.left, r.bottom}, Colour(from));
        list.Line({r.right, r.top}, {r.right, r.bottom}, Colour(to));
    }
    else
    {
        list.Line({r.left, r.top}, {r.right - 1, r.top}, Colour(from));
        list.Line({r.left, r.bottom}, {r.right - 1, r.bottom}, Colour(to));
    }
    const int d = vertical ? r.right - r.left : r.bottom - r.top;
    for (int i = 1; i < d; ++i)
    {
        const DlColour c{Channel(GetRValue(from), GetRValue(to), i, d), Channel(GetGValue(from), GetGValue(to), i, d),
                         Channel(GetBValue(from), GetBValue(to), i, d), 255};
        if (vertical)
            list.Line({r.left + i, r.top}, {r.left + i, r.bottom}, c);
        else
            list.Line({r.left, r.top + i}, {r.right - 1, r.top + i}, c);
    }
}

void AddProgressBar(CDisplayList& list, DlRect rect, const CaseStatusStyle& style, double fraction)
{
    list.Rectangle(rect, Colour(style.outline), Colour(style.background));
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The fill is inset to leave the outline visible. A bar from 0 to 200 at a fraction of 0.25
    // gets a right edge of 50.
    const DlRect fill{rect.left + 1, rect.top + 1, rect.left + NearestPixel((rect.right - rect.left) * fraction),
                      rect.bottom - 2};
    AddGradientLines(list, fill, style.fillFrom, style.fillTo, false);
}

void AddPercentText(CDisplayList& list, DlRect rect, double fraction)
{
    char text[32];
    std::snprintf(text, sizeof text, "%3.0f%%", fraction * 100.0);
    FontSpec bold;
    bold.bold = true;
    bold.pointSize = 10; // about 13 pixels
    list.Text(rect, text, bold, DlColour{0, 0, 0, 255}, DL_HCENTER | DL_TOP, false);
}

CDisplayList DrawProgressControl(int width, int height, double minimum, double maximum, double position)
{
    CDisplayList list(width, height);
    // Equal limits are caught before the division, which would otherwise be by zero.
    double fraction = minimum == maximum ? 0.5 : position / (maximum - minimum);
    fraction = std::clamp(fraction, 0.0, 1.0);
    const DlRect rect{0, 0, width, height};
    AddProgressBar(list, rect, kDefaultStyle, fraction);
    if (fraction != 0)
        AddPercentText(list, rect, fraction);
    return list;
}
