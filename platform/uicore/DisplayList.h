// A display list: what an owner-drawn view draws, laid out without a window
// and replayed by one painter on a widget, a printer or an SVG file.
#pragma once

#include "platform/afx/String.h"
#include "platform/uicore/DibBitmap.h"
#include "platform/uicore/TextMetrics.h"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

struct DlColour
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const DlColour&, const DlColour&) = default;
};

struct DlPoint
{
    int x = 0, y = 0;
    friend bool operator==(const DlPoint&, const DlPoint&) = default;
};

struct DlRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const DlRect&, const DlRect&) = default;
};

// How a line or an outline is stroked: the pen styles of the drawings the
// views have always made (dashed and dotted streams, hidden links).
enum class DlPenStyle : std::uint8_t
{
    Solid,
    Dash,
    Dot,
    DashDot,
    DashDotDot,
};

// How a shape is filled: solid, or with hatch lines in the fill colour over
// a transparent ground.
enum class DlHatch : std::uint8_t
{
    None, // solid fill
    Horizontal,
    Vertical,
    ForwardDiagonal,  // top left to bottom right
    BackwardDiagonal, // bottom left to top right
    Cross,
    DiagonalCross,
};

struct DlLine
{
    DlPoint from, to;
    DlColour colour;
    int width = 1;
    DlPenStyle style = DlPenStyle::Solid;
};

// GCC 12 takes the moves of a DlItem holding another alternative for reads
// of this one's members (-Wmaybe-uninitialized, a false report): every member
// has its default.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
struct DlPolygon
{
    std::vector<DlPoint> points;
    DlColour pen, fill;
    bool filled = true;
    DlPenStyle style = DlPenStyle::Solid;
    DlHatch hatch = DlHatch::None;
    int width = 1;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

struct DlRectangle
{
    DlRect rect;
    DlColour pen, fill;
    bool filled = true;
    bool outlined = true;
    DlPenStyle style = DlPenStyle::Solid;
    DlHatch hatch = DlHatch::None;
    int width = 1;
};

// A linear gradient across the rectangle, left to right or top to bottom.
struct DlGradient
{
    DlRect rect;
    DlColour from, to;
    bool vertical = false;
};

enum DlAlign : unsigned
{
    DL_LEFT = 0,
    DL_HCENTER = 1,
    DL_RIGHT = 2,
    DL_TOP = 0,
    DL_VCENTER = 4,
    DL_BOTTOM = 8,
};

struct DlText
{
    DlRect rect; // the text is aligned within it and clipped to it when clip is set
    CString text;
    FontSpec font;
    DlColour colour;
    unsigned align = DL_LEFT | DL_TOP;
    bool clip = true;
    // Tenths of a degree counter-clockwise: 900 reads upwards. A turned
    // text's rect is the area it covers on the page; it is aligned within
    // that area turned back about its centre (for 900 the rect's height is
    // the text's width, and its bottom edge the rect's right edge).
    int angle = 0;
};

// A named picture of the program's own icon set.
struct DlImage
{
    DlRect rect;
    CString name;
};

// A device-independent bitmap (a picture a user chose, a stored symbol)
// stretched into the rectangle; the block is shared, not copied, between
// lists.
struct DlBitmap
{
    DlRect rect;
    std::shared_ptr<const DibBlock> dib;
};

using DlItem = std::variant<DlLine, DlPolygon, DlRectangle, DlGradient, DlText, DlImage, DlBitmap>;

class CDisplayList
{
public:
    explicit CDisplayList(int width = 0, int height = 0) : m_width(width), m_height(height) {}

    void Line(DlPoint from, DlPoint to, DlColour colour, int width = 1, DlPenStyle style = DlPenStyle::Solid)
    {
        m_items.push_back(DlLine{from, to, colour, width, style});
    }
    void Polygon(std::vector<DlPoint> points, DlColour pen, DlColour fill, bool filled = true)
    {
        m_items.push_back(DlPolygon{std::move(points), pen, fill, filled});
    }
    void Rectangle(DlRect r, DlColour pen, DlColour fill, bool filled = true, bool outlined = true)
    {
        m_items.push_back(DlRectangle{r, pen, fill, filled, outlined});
    }
    void Gradient(DlRect r, DlColour from, DlColour to, bool vertical = false)
    {
        m_items.push_back(DlGradient{r, from, to, vertical});
    }
    void Text(DlRect r, const CString& text, const FontSpec& font, DlColour colour, unsigned align = DL_LEFT | DL_TOP,
              bool clip = true, int angle = 0)
    {
        m_items.push_back(DlText{r, text, font, colour, align, clip, angle});
    }
    void Image(DlRect r, const CString& name) { m_items.push_back(DlImage{r, name}); }
    void Bitmap(DlRect r, std::shared_ptr<const DibBlock> dib) { m_items.push_back(DlBitmap{r, std::move(dib)}); }
    // Any item built in full (a styled or hatched shape).
    void Add(DlItem item) { m_items.push_back(std::move(item)); }

    const std::vector<DlItem>& Items() const { return m_items; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    void Clear() { m_items.clear(); }

private:
    int m_width;
    int m_height;
    std::vector<DlItem> m_items;
};
