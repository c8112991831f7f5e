// The progress bars of the run's panes as display lists: a bar outlined in
// its style's colour on its background, filled from the left in proportion
// to a fraction with one-pixel lines shading from the light fill colour at
// the top to the dark one at the bottom, and the fraction as a percentage.
#pragma once

#include "host/CaseStatusPane.h"
#include "platform/uicore/DisplayList.h"

// nearest(x): the integer part of x + 0.5.
int NearestPixel(double x);

// Lines from one colour to another across a rectangle: with vertical set the
// lines run top to bottom and the colour changes left to right; otherwise
// they run left to right and the colour changes top to bottom. The two edge
// lines take the end colours; each inner line the colour at its place.
void AddGradientLines(CDisplayList& list, DlRect rect, COLORREF from, COLORREF to, bool vertical);

// A bar of a style: the outlined background, then the shaded fill of the
// fraction (clamped to 0..1).
void AddProgressBar(CDisplayList& list, DlRect rect, const CaseStatusStyle& style, double fraction);

// "%3.0f%%" of the fraction, centred at the top of the rectangle in bold.
void AddPercentText(CDisplayList& list, DlRect rect, double fraction);

// The overall bar of the pane: the default style (green), its fraction from
// a position in a range (half a bar when the range is empty), the percentage
// drawn unless the fraction is 0.
CDisplayList DrawProgressControl(int width, int height, double minimum, double maximum, double position);
