/*
 * Turns one flowsheet node into display list entries and turns rates into the texts shown beside
 * the drawing. DrawNode is the entry point: it picks a line-drawn symbol, a picture file or a
 * built-in picture, then puts the tag and, if asked, the description over it. Options, zoom, fonts
 * and text measures all come in through the NodeDrawContext, so its options and metrics pointers
 * must be set before a node is drawn. FormatRate, GetRateUnitText and ConvertRate belong together:
 * they share the same conversion rules and must be changed together.
 */
#include "ui/flowsheet/FlowsheetDrawing.h"

#include "platform/uicore/DibBitmap.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{

const DlColour kBlack{0, 0, 0};
const DlColour kBlue{0, 0, 255};
const DlColour kRed{255, 0, 0};
const DlColour kMagenta{255, 0, 255};
const DlColour kCyan{0, 255, 255};
const DlColour kWhite{255, 255, 255};

// The automatic width grows by one for every 10 of zoom: zoom 25 gives 2 + 2 = 4. The fixed width
// ignores the zoom.
int OutlineWidth(const CFlowsheetOptions& o, double zoom)
{
    return o.m_bAutoNodeLineThickness ? static_cast<int>(zoom / 10) + 2 : o.m_nNodeLineThickness;
}

// Lines through the points in order, each with the pen.
void Polyline(CDisplayList& list, std::initializer_list<DlPoint> points, DlColour colour, int width,
              DlPenStyle style = DlPenStyle::Solid)
{
    // The first point only starts the line. A closed outline has to repeat its first point at the
    // end, as the blender's does.
    const DlPoint* previous = nullptr;
    for (const DlPoint& p : points)
    {
        if (previous)
            list.Line(*previous, p, colour, width, style);
        previous = &p;
    }
}

void DrawHexagon(CDisplayList& list, const CNodeObject& n, DlColour colour, int width)
{
    const int x = n.m_nX, y = n.m_nY, w = n.m_nWidth, h = n.m_nHeight;
    // Height of the slanted parts: a width of 40 gives 16, so the upright sides run from y + 16 to
    // y + h - 16. The height must be at least 0.8 of the width, or those sides turn over.
    const int a = static_cast<int>(0.4 * w);
    DlPolygon hexagon{
        {{x, y + a}, {x, y + h - a}, {x + w / 2, y + h}, {x + w, y + h - a}, {x + w, y + a}, {x + w / 2, y}},
        colour,
        kWhite,
        false};
    hexagon.width = width;
    list.Add(std::move(hexagon));
}

void DrawTank(CDisplayList& list, const CPFTankObject& t, const NodeDrawContext& c)
{
    const CFlowsheetOptions& o = *c.options;
    const bool coloured = t.IsColored() != FALSE;
    const int outline = OutlineWidth(o, c.zoom);
    const int level = o.m_bAutoStreamLineThickness ? static_cast<int>(c.zoom / 10) + 1 : o.m_nStreamLineThickness;
    const DlColour outlineColour = coloured ? kBlue : kBlack, levelColour = coloured ? kRed : kBlack,
                   markerColour = coloured ? kBlue : kBlack;
    const int x = t.m_nX, y = t.m_nY, w = t.m_nWidth, h = t.m_nHeight;
    // The walls start at Wt, a quarter of the width below the top, and the roof fills the space
    // above. With x = 100, y = 100, w = 40, h = 60 this gives L 100, R 140, B 160, C 120 and Wt
    // 110.
    const int L = x, R = x + w, T = y, B = y + h, C = (2 * x + w) / 2, Wt = y + w / 4;
    const int Lr = x - w / 4, Rr = x + w + w / 4;
    double heel = 0, volume = 0;
    // Without a positive capacity both fractions stay 0, which avoids the division and puts both
    // levels on the tank's floor.
    if (t.m_dCapacity > 0)
    {
        heel = t.m_dHeel / t.m_dCapacity;
        volume = (o.m_bOpeningVolume ? t.m_dOpeningVolume : t.m_dClosingVolume) / t.m_dCapacity;
    }
    // Fractions are measured up from the floor over the wall height, and y grows downwards. With B
    // = 160 and Wt = 110, a heel of 0.1 lies at 155 and a volume of 0.5 at 135.
    const int Hy = B - static_cast<int>((B - Wt) * heel);
    const int Vy = B - static_cast<int>((B - Wt) * volume);
    // Out of range means the volume lies below the heel (Hy < Vy) or above the wall tops (Vy <
    // Wt). The first case fills the band between the two levels, the second the roof triangle.
    // This is added before the walls and roof lines so that they are drawn over it.
    const bool outOfRange = o.m_bShowVolume && (Hy < Vy || Vy < Wt);
    if (outOfRange)
    {
        const DlColour fill = coloured ? kRed : kWhite;
        if (Hy < Vy)
        {
            DlRectangle band{{L, Hy, R + 1, Vy + 1}, levelColour, fill};
            band.width = level;
            list.Add(band);
        }
        else
        {
            DlPolygon roof{{{C, T}, {L, Wt}, {R, Wt}}, levelColour, fill};
            roof.width = level;
            list.Add(std::move(roof));
        }
    }
    Polyline(list, {{L, Wt}, {L, B}, {R, B}, {R, Wt}}, outlineColour, outline);
    // The roof runs from the peak through the wall top and on to an overhang of a quarter width on
    // each side. In the example the slope is 10 / 20 = 0.5 and the eaves end at 100 + 30 * 0.5 =
    // 115. A node too narrow to have a half width gets slope 0 instead of a division by zero.
    const double slope = C - L > 0 ? static_cast<double>(Wt - T) / (C - L) : 0;
    const int E = T + static_cast<int>((C - Lr) * slope);
    list.Line({C, T}, {Lr, E}, outlineColour, outline);
    list.Line({C, T}, {Rr, E}, outlineColour, outline);
    if (!outOfRange && o.m_bShowVolume)
    {
        if (coloured)
            list.Rectangle({L, Vy, R + 1, B + 1}, kCyan, kCyan, true, false);
        list.Line({L, Vy}, {R, Vy}, levelColour, level);
    }
    if (Vy != Wt)
        list.Line({L, Wt}, {R, Wt}, markerColour, 1, DlPenStyle::Dot);
    if (o.m_bShowHeel && Hy != Vy)
        list.Line({L, Hy}, {R, Hy}, markerColour, 1, DlPenStyle::Dot);
}

// The stock picture of the node's chosen name, else the default one of its kind.
CString StockPicture(const CNodeObject& node)
{
    if (const char* icon = BuiltinPictureIcon(node.GetBitmapName()))
        return icon;
    switch (node.GetMemberTypeCode())
    {
    case FS_SALES: return "flowsheet-sales";
    case FS_PURCHASES: return "flowsheet-purchases";
    case FS_BLENDER: return "flowsheet-blender";
    case FS_TANK: return "flowsheet-tank";
    default: return node.IsCrudeUnit() ? "flowsheet-crude-tower" : "flowsheet-tower";
    }
}

// A bitmap file read once per path; a file that cannot be read is reported
// once per drawing and left out.
bool DrawBitmapFile(CDisplayList& list, const CNodeObject& node)
{
    const CString& name = node.GetBitmapName();
    auto dib = std::make_shared<DibBlock>();
    CString error;
    // On failure nothing has been added to the list, and the false result makes DrawNode use the
    // stock picture instead.
    if (!LoadDibFile(name, *dib, error))
    {
        ShowWarning("Error reading bitmap file [" + name + "]: " + error);
        return false;
    }
    list.Bitmap({node.m_nX, node.m_nY, node.m_nX + node.m_nWidth, node.m_nY + node.m_nHeight}, std::move(dib));
    return true;
}

void DrawDescriptionColumn(CDisplayList& list, const CNodeObject& node, const NodeDrawContext& c)
{
    if (c.zoom <= 3)
        return;
    CString text = node.GetDescription();
    text.TrimRight();
    const int y0 = node.m_nY + static_cast<int>(c.zoom * 0.5);
    const double d = c.zoom - 1;
    const int height = c.metrics->LineHeight(c.descriptionFont);
    // One character per row, each centred by its own width, with rows zoom - 1 apart.
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const CString ch(text[i], 1);
        const int width = c.metrics->TextWidth(ch, c.descriptionFont);
        const int x = node.m_nX + node.m_nWidth / 2 - width / 2;
        const int y = y0 + static_cast<int>(i * d);
        list.Text({x, y, x + width, y + height}, ch, c.descriptionFont, kBlack, DL_LEFT | DL_TOP, false);
        // Stops when the next character's row would reach the node's bottom edge. At zoom 11 and
        // height 50 the rows start 5 below the top and are 10 apart: after the fourth character, 5
        // * 10 + 5 = 55 >= 50 ends the column. The test follows the drawing, so the first
        // character appears even in a very low node.
        if ((i + 2) * d + y0 >= node.m_nY + node.m_nHeight)
            break;
    }
}

} // namespace

const char* BuiltinPictureIcon(const CString& name)
{
    // Each key ends in "*", the mark by which DrawNode tells built-in names from file names. A new
    // entry must keep it, or its name would be taken for a file when custom bitmaps are on.
    static const std::map<CString, const char*> stock = {
        {"Blend*", "flowsheet-blender"},       {"Sales*", "flowsheet-sales"},
        {"Purchases*", "flowsheet-purchases"}, {"Crude Tower*", "flowsheet-crude-tower"},
        {"Normal Tower*", "flowsheet-tower"},  {"Tank*", "flowsheet-tank"},
        {"Sphere*", "flowsheet-sphere"},       {"Rectangle*", "flowsheet-rectangle"}};
    const auto it = stock.find(name);
    return it == stock.end() ? nullptr : it->second;
}

DlColour GetColorValue(int index)
{
    switch (index)
    {
    case 0: return kRed;
    case 1: return {255, 255, 0};
    case 2: return {0, 255, 0};
    case 3: return kCyan;
    case 4: return kBlue;
    case 5: return kMagenta;
    case 7: return {128, 128, 128};
    case 8: return kWhite;
    default: return kBlack;
    }
}

CString FormatRate(double rate, float vtw, const CFlowsheetOptions& o, BOOL volumeBasis)
{
    // Volume wins when both options are set. A weight rate of 1000 with vtw 0.8 becomes 1250 in
    // volume, and a volume rate of 1000 becomes 800 in weight. A vtw of 0 blocks the division but
    // not the multiplication, which then gives 0.
    if (o.m_bVolumeFlowRates)
    {
        if (!volumeBasis && vtw > 0)
            rate /= vtw;
    }
    else if (o.m_bWeightFlowRates && volumeBasis && vtw >= 0)
        rate *= vtw;
    char digits[64];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(std::fabs(rate) + 0.5));
    std::string grouped;
    const std::string plain = digits;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        // A separator goes in wherever a multiple of three digits remains: "1235" gets one before
        // its second digit, where three are left.
        if (i > 0 && (plain.size() - i) % 3 == 0)
            grouped += GetNumberThousandsSeparator();
        grouped += plain[i];
    }
    // At most 9 characters pass, so the padded text starts with at least one blank. With a
    // one-character separator 9,999,999 still fits, while 10,000,000 goes to the exponent form.
    if (grouped.size() < 10)
        return CString(std::string(10 - grouped.size(), ' ') + grouped);
    char text[64];
    std::snprintf(text, sizeof text, " %9.3E", std::fabs(rate + 0.5));
    // The decimal point of " d.dddE+xx", wherever the width put it.
    for (char* c = text; *c; ++c)
        if (*c == '.')
        {
            *c = GetNumberDecimalSeparator();
            break;
        }
    return text;
}

// Unlike FormatRate this keeps the sign. The width is a minimum: -2.5 fills 10 characters, but a
// value needing more than 9 makes the text longer and breaks a column's alignment.
CString FormatPropertyValue(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, " %9.3f", value);
    return text;
}

// The volume and weight tests repeat those of FormatRate, so the unit changes only where the
// number was converted. A weight path with vtw 0, for example, keeps its own unit under the volume
// option.
CString GetRateUnitText(const CPathObject& path, const CFlowsheetOptions& o)
{
    if (o.m_bModelFlowsheet || o.m_bPeriodic)
        return path.m_strUnit;
    if (o.m_bVolumeFlowRates)
        return !path.m_bVolumeBasis && path.GetVtw() > 0 ? o.m_strVolumeUnit : path.m_strUnit;
    if (o.m_bWeightFlowRates)
        return path.m_bVolumeBasis && path.GetVtw() >= 0 ? o.m_strWeightUnit : path.m_strUnit;
    return path.m_strUnit;
}

// A TRUE flag reverses FormatRate's volume conversion (1250 * 0.8 = 1000), FALSE its weight
// conversion (800 / 0.8 = 1000). The options are not looked at here, so the caller must know that
// a conversion took place: FALSE divides a volume rate even if it was shown unchanged.
float ConvertRate(BOOL flag, BOOL volumeBasis, float vtw, float rate)
{
    if (flag)
        return !volumeBasis && vtw > 0 ? rate * vtw : rate;
    // A factor of 0 has no inverse: the rate stays as it is.
    return volumeBasis && vtw > 0 ? rate / vtw : rate;
}

void DrawNodeSymbol(CDisplayList& list, const CNodeObject& node, const NodeDrawContext& c)
{
    const CFlowsheetOptions& o = *c.options;
    const bool coloured = node.IsColored() != FALSE;
    const int width = OutlineWidth(o, c.zoom);
    const int x = node.m_nX, y = node.m_nY, w = node.m_nWidth, h = node.m_nHeight;
    switch (node.GetTypeCode())
    {
    case FS_GROUP_NODE:
    {
        // The first member stands for the group, at the group's place.
        CNodeObject& first = *node.GetMember(0);
        first.m_nX = x;
        first.m_nY = y;
        first.m_nWidth = w;
        first.m_nHeight = h;
        first.m_nPlacedColumn = node.m_nPlacedColumn;
        first.m_nPlacedRow = node.m_nPlacedRow;
        DrawNodeSymbol(list, first, c);
        return;
    }
    case FS_SALES: return DrawHexagon(list, node, coloured ? kBlue : kBlack, width);
    case FS_PURCHASES: return DrawHexagon(list, node, coloured ? kRed : kBlack, width);
    case FS_BLENDER:
        return Polyline(
            list,
            {{x + w, y}, {x, y}, {x, y + h - w / 2}, {(w + 2 * x) / 2, y + h}, {x + w, y + h - w / 2}, {x + w, y}},
            coloured ? kMagenta : kBlack, width);
    // The cast is unchecked: an object that returns FS_TANK must really be a CPFTankObject.
    case FS_TANK: return DrawTank(list, static_cast<const CPFTankObject&>(node), c);
    default:
    {
        DlRectangle box{{x, y, x + w, y + h}, kBlack, kWhite};
        box.width = width;
        list.Add(box);
        return;
    }
    }
}

void DrawTagLabel(CDisplayList& list, const CNodeObject& node, const NodeDrawContext& c, DlColour colour,
                  const DlColour* background)
{
    if (c.zoom <= 2)
        return;
    CString full = node.GetTag();
    full.TrimRight();
    const CString shortText = full.Left(4);
    const int y = static_cast<int>(node.m_nY - (c.zoom + 10));
    // A rectangle with any side other than zero switches to the full tag and to the sideways
    // search below; otherwise the first four characters are used.
    const bool avoid = c.avoid.left || c.avoid.top || c.avoid.right || c.avoid.bottom;
    const CString& text = avoid ? full : shortText;
    const int width = c.metrics->TextWidth(text, c.tagFont);
    int x = node.m_nX + node.m_nWidth / 2 - width / 2;
    // Only the label's top left corner is tested. With the rectangle from 100 to 150 across, an x
    // of 110 moves to 130 and then to 150, which is already outside because the right side is
    // excluded.
    if (avoid)
        while (x >= c.avoid.left && x < c.avoid.right && y >= c.avoid.top && y < c.avoid.bottom)
            x += 20;
    const DlRect rect{x, y, x + width, y + c.metrics->LineHeight(c.tagFont)};
    if (background)
        list.Rectangle(rect, *background, *background, true, false);
    list.Text(rect, text, c.tagFont, colour, DL_LEFT | DL_TOP, false);
}

void DrawNode(CDisplayList& list, const CNodeObject& node, const NodeDrawContext& c)
{
    if (!node.m_bDisplayed)
        return;
    const CFlowsheetOptions& o = *c.options;
    if (!o.m_bUseBitmaps && !o.m_bUseCustomBitmaps)
        DrawNodeSymbol(list, node, c);
    else
    {
        const CString& name = node.GetBitmapName();
        // A file is tried only for a non-empty name without "*" and with custom bitmaps on. With
        // only the ordinary bitmaps option set, a file name is ignored and the stock picture is
        // drawn.
        const bool file = o.m_bUseCustomBitmaps && !name.IsEmpty() && name.Find('*') < 0;
        if (!file || !DrawBitmapFile(list, node))
            list.Image({node.m_nX, node.m_nY, node.m_nX + node.m_nWidth, node.m_nY + node.m_nHeight},
                       StockPicture(node));
    }
    // The labels follow the symbol so that they lie on top of it. They use the node passed in, so
    // a group shows its own tag and description over its first member's symbol.
    DrawTagLabel(list, node, c);
    if (o.m_bShowNodeNames)
        DrawDescriptionColumn(list, node, c);
}
