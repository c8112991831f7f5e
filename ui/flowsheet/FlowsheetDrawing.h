// The flowsheet in pixels: rate and label texts, the palette, and the node
// symbols, drawn into a display list that the views replay on a widget, a
// printer or an SVG file.
#pragma once

#include "platform/uicore/DisplayList.h"
#include "ui/flowsheet/FlowsheetObjects.h"
#include "ui/flowsheet/FlowsheetOptions.h"

// Palette index 0-8: red, yellow, green, cyan, blue, magenta, black, grey,
// white; any other index is black.
// The icon of a built-in picture name ("Tank*", compared case-sensitively);
// nullptr for any other text.
const char* BuiltinPictureIcon(const CString& name);
DlColour GetColorValue(int index);

// The rate as shown: converted to the unit the options ask for, grouped by
// the thousands separator and right-aligned in 10 characters, or " %9.3E"
// when the grouped digits do not fit. The sign is never shown.
CString FormatRate(double rate, float vtw, const CFlowsheetOptions& options, BOOL volumeBasis);
// " %9.3f".
CString FormatPropertyValue(double value);
CString GetRateUnitText(const CPathObject& path, const CFlowsheetOptions& options);
// Undoes the unit conversion of the rate texts.
float ConvertRate(BOOL flag, BOOL volumeBasis, float vtw, float rate);

// What a node draws with.
struct NodeDrawContext
{
    double zoom = 3;
    FontSpec tagFont, descriptionFont;
    const CFlowsheetOptions* options = nullptr;
    const ITextMetrics* metrics = nullptr;
    FsRect avoid; // all zero: the short tag centred above the node
};

// The whole node: symbol or picture, tag, description.
void DrawNode(CDisplayList& list, const CNodeObject& node, const NodeDrawContext& context);
void DrawNodeSymbol(CDisplayList& list, const CNodeObject& node, const NodeDrawContext& context);
void DrawTagLabel(CDisplayList& list, const CNodeObject& node, const NodeDrawContext& context,
                  DlColour colour = {0, 0, 0}, const DlColour* background = nullptr);
