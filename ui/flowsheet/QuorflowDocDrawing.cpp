// The flowsheet's geometry for the current zoom (cell origins, node
// rectangles, arrow size) and the drawing pass that turns nodes and route
// positions into a display list.
#include "ui/flowsheet/FlowsheetDrawing.h"
#include "ui/flowsheet/FlowsheetSettings.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "util/LogFontText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// Turns the routed grid into pixels and then into display list primitives. Column and row steps
// are sums of zoom units (lanes, label bands, gaps, node heights) scaled by m_dZoom, so geometry
// is stale once zoom, options or lanes change. DrawFlowsheet therefore recomputes it first, node
// rectangles before cell origins, because the origins read the row heights set with the
// rectangles. Paths are then drawn by replaying their route positions with a moving pen, whose
// lane offsets must mirror the column and row steps. The cell origins stay behind after drawing
// and serve hit testing during a drop.
int Count(const std::vector<CFlowsheetLanes>& lists, int index)
{
    return index >= 0 && index < static_cast<int>(lists.size()) ? static_cast<int>(lists[index].Paths().size()) : 0;
}

// Cuts toward zero. Terms of a sum are cut separately, so code that computes the same position
// twice must group its terms alike or it lands a pixel off.
int Truncate(double value)
{
    return static_cast<int>(value);
}

// Converts a pixel height to points at 96 pixels per inch, where 16 pixels make 12 points. The
// integer division cuts, so 11 pixels give 8, and a height of 1 would give 0, which is raised to
// 1.
FontSpec FontOfHeight(const char* face, int pixels, bool fixedPitch)
{
    FontSpec font;
    font.face = face;
    font.pointSize = std::max(1, pixels * 3 / 4);
    font.fixedPitch = fixedPitch;
    return font;
}

} // namespace

int CQuorflowDoc::LanesBefore(int column) const
{
    return Count(m_gapBefore, column);
}

int CQuorflowDoc::LanesAfter(int column) const
{
    return Count(m_gapAfter, column);
}

int CQuorflowDoc::LanesBelow(int row) const
{
    return Count(m_rowChannels, row);
}

int CQuorflowDoc::ExtraHeight(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rowExtraHeight.size()) ? m_rowExtraHeight[row] : 0;
}

void CQuorflowDoc::ComputeLabelBandAndMargins()
{
    const double z = m_dZoom;
    // Cutting -3z toward zero and subtracting it adds the whole part of 3z: zoom 10 gives 5 + 30 =
    // 35 pixels.
    m_nMarginX = m_nMarginY = 5 - Truncate(z * -3);
    m_nNodeWidthUnits = 2;
    int b = 6;
    if (m_pOptions)
    {
        if (!m_pOptions->m_strLabelProperty.IsEmpty())
            b += 15;
        if (m_pOptions->m_bShowPathNames)
            b += 15;
        if (m_pOptions->m_bShowPathRates)
            b += 12;
    }
    // The band is counted in zoom units, not pixels. With a label property and rates it is 6 + 15
    // + 12 = 33. Below zoom 4 DrawPath writes no labels, so the band shrinks to 2.
    m_nLabelBand = z < 4 ? 2 : b;
}

// Left pixel of the nodes in each column, plus one entry past the last column so that x[c + 1]
// closes a cell. Each step adds the node's own width of 2 units to the lanes, the gap and the two
// label bands between neighbours.
std::vector<int> CQuorflowDoc::ColumnLefts(int x0) const
{
    const double z = m_dZoom;
    const int b = m_nLabelBand;
    std::vector<int> x(m_nMaxColumn + 2);
    const int b0 = LanesBefore(0);
    // At zoom 10 with x0 = 35 and no lanes before column 0 this is 10 + 35 + 10 + 5 = 60. The
    // label band is added only when there are lanes on this side.
    x[0] = Truncate((b0 + 1 + (b0 > 0 ? b : 0)) * z) + x0 + Truncate(z) + 5;
    for (int c = 1; c <= m_nMaxColumn + 1; ++c)
        x[c] =
            x[c - 1] + Truncate((LanesBefore(c) + LanesAfter(c - 1) + m_nColumnGap + 2 * b + 2) * z) + Truncate(2 * z);
    return x;
}

// Top pixel of each row, again with one closing entry. A step reads the lanes and extra height of
// the row above, so m_rowExtraHeight must be filled first. With row gap 2, no lanes, extra height
// 3 and zoom 10, a step is (2 + 3 + 0 + 3) * 10 + 6 = 86.
std::vector<int> CQuorflowDoc::RowTops(int y0) const
{
    const double z = m_dZoom;
    std::vector<int> y(m_nMaxRow + 2);
    y[0] = y0;
    for (int r = 1; r <= m_nMaxRow + 1; ++r)
        y[r] = y[r - 1] + Truncate((m_nRowGap + 3 + LanesBelow(r - 1) + ExtraHeight(r - 1)) * z) + 6;
    return y;
}

void CQuorflowDoc::ComputeCellOrigins()
{
    ComputeLabelBandAndMargins();
    const int m = m_nMarginX;
    // The margin goes into both lists and is subtracted again below. Where nodes are placed from
    // the margin, a cell's corner therefore lies one margin to the left of and above its node, 35
    // pixels at zoom 10.
    const std::vector<int> x = ColumnLefts(m), y = RowTops(m);
    m_cellOrigins.assign(x.size(), std::vector<DlPoint>(y.size()));
    for (size_t c = 0; c < x.size(); ++c)
        for (size_t r = 0; r < y.size(); ++r)
            m_cellOrigins[c][r] = {x[c] - m, y[r] - m};
    m_nTotalWidth = m_cellOrigins.back().back().x;
    m_nTotalHeight = m_cellOrigins.back().back().y;
}

// Places the nodes that hold a grid cell and measures the extent of the drawing. It dereferences
// m_pOptions, so the caller must have checked it.
void CQuorflowDoc::ComputeNodeRects()
{
    const CFlowsheetOptions& o = *m_pOptions;
    const double z = m_dZoom;
    // One number carries both height options: positive for a minimum, negative for a common
    // height, 0 for neither. The minimum wins when both flags are set.
    const int h0 = o.m_bMinimumNodeHeight ? o.m_nMinimumNodeHeight : o.m_bSameNodeHeight ? -o.m_nSameNodeHeight : 0;
    m_nMaxX = m_nMaxY = -1;
    ComputeLabelBandAndMargins();
    const int b = m_nLabelBand;
    const int x0 = m_nLayoutMode == 2 ? m_nOriginX : m_nMarginX;
    const int y0 = m_nLayoutMode == 2 ? m_nOriginY : m_nMarginY;
    // Rows can run up to node count + 1, hence the size. The tallest node of a row sets its extra
    // height, and the scan must finish before RowTops reads the values below.
    m_rowExtraHeight.assign(m_arrNodes.size() + 2, 0);
    for (int c = 0; c <= m_nMaxColumn; ++c)
        for (int r = 0; r <= m_nMaxRow; ++r)
            if (const int node = GridCell(c, r); node >= 0)
                m_rowExtraHeight[r] = std::max(m_rowExtraHeight[r], m_arrNodes[node]->GetHeightInSlots(h0) + 1);
    const std::vector<int> x = ColumnLefts(x0), y = RowTops(y0);
    for (int c = 0; c <= m_nMaxColumn; ++c)
        for (int r = 0; r <= m_nMaxRow; ++r)
        {
            const int index = GridCell(c, r);
            if (index < 0)
                continue;
            CNodeObject& node = *m_arrNodes[index];
            node.m_nX = x[c];
            node.m_nY = y[r];
            node.m_nPlacedColumn = c;
            node.m_nPlacedRow = r;
            node.m_nWidth = Truncate(2 * z);
            node.m_nHeight = Truncate(z * (node.GetHeightInSlots(h0) + 1));
            // The hit rectangle starts 10 + z pixels above the node: a top of 100 at zoom 10 gives
            // 80.
            node.SetHitRect(x[c], Truncate(y[r] - 10 - z), x[c] + node.m_nWidth, y[r] + node.m_nHeight);
            const int a = LanesAfter(c);
            // For an inner column this repeats the step of ColumnLefts, so the extent ends at x[c
            // + 1]. The last column has no neighbour and reserves room only for its own outgoing
            // lanes and their band, or one unit without lanes.
            const double d = c == m_nMaxColumn ? (a > 0 ? (b + 1 + a) * z : z)
                                               : (LanesBefore(c + 1) + 2 * b + 2 + m_nColumnGap + a) * z;
            m_nMaxX = std::max(m_nMaxX, x[c] + node.m_nWidth + Truncate(d));
            m_nMaxY = std::max(m_nMaxY, y[r] + Truncate((m_nRowGap + 3 + LanesBelow(r) + ExtraHeight(r)) * z) + 6);
        }
    // Zoom 10 gives a length of 7 and a half width of 2. The floor of 1 keeps the head from
    // collapsing at zoom 1, where both products cut to 0.
    m_nArrowLength = std::max(1, Truncate(z * 3 * 0.25));
    m_nArrowHalfWidth = std::max(1, Truncate(z * 0.25));
}

// Finds the cell for a point, including the free column right of the grid and the free row below
// it, so that a drop can extend the grid. Shared edges belong to the first cell met, scanning
// column by column. The outputs are also written for a hit on the selected node's own cell,
// although the result is then FALSE.
BOOL CQuorflowDoc::HitTestCell(int px, int py, int& column, int& row) const
{
    if (m_cellOrigins.empty())
        return FALSE;
    const auto origin = [this](int c, int r) { return m_cellOrigins[c][r]; };
    bool found = false;
    for (int c = 0; c <= m_nMaxColumn && !found; ++c)
    {
        for (int r = 0; r <= m_nMaxRow && !found; ++r)
        {
            const DlPoint p = origin(c, r), q = origin(c + 1, r + 1);
            const bool inRow = p.y <= py && py <= q.y;
            if (inRow && p.x <= px && px <= q.x)
            {
                column = c;
                row = r;
                found = true;
            }
            else if (inRow && c == m_nMaxColumn)
            {
                // No cell of this row has matched up to the last column, so the point goes to the
                // column after it.
                column = m_nMaxColumn + 1;
                row = r;
                found = true;
            }
        }
        // Reached only when no row of this column matched. The test is by x alone and yields the
        // row after the last.
        if (!found && origin(c, m_nMaxRow + 1).x <= px && px <= origin(c + 1, m_nMaxRow + 1).x)
        {
            column = c;
            row = m_nMaxRow + 1;
            found = true;
        }
    }
    // GridCell gives -1 for a free cell and -999 outside the grid, so neither equals the index of
    // a selected node.
    return found && GridCell(column, row) != m_nSelectedNode;
}

namespace
{

// A stored description: its face, weight and slant; its own height unless the
// zoom sizes it. An empty or unreadable description is the built-in one.
FontSpec FontOfDescription(const CString& text, const char* fallback, int zoomedHeight, bool automatic)
{
    LOGFONT lf{};
    if (text.IsEmpty() || !ParseLogFont(lf, text) || lf.lfFaceName[0] == '\0')
        ParseLogFont(lf, fallback);
    // A LOGFONT height is negative when it means character height, so the sign is dropped: -13
    // becomes 13.
    const int height = automatic ? zoomedHeight : std::max<int>(1, std::abs(static_cast<int>(lf.lfHeight)));
    // The low two bits of lfPitchAndFamily hold the pitch, and 1 is FIXED_PITCH.
    FontSpec font = FontOfHeight(lf.lfFaceName, height, (lf.lfPitchAndFamily & 3) == 1);
    font.bold = lf.lfWeight >= 700;
    font.italic = lf.lfItalic != 0;
    return font;
}

} // namespace

// A negative nAutomaticHeight takes the height from the zoom: zoom 10 gives 20 pixels, or 15
// points. Either height counts only while m_bAutoFontSizing is set; otherwise the described height
// is used.
FontSpec CQuorflowDoc::NodeCodeFont(int nAutomaticHeight) const
{
    return FontOfDescription(m_strFontSpecs[FLOWSHEET_FONT_NODE_CODE], kFlowsheetDefaultFonts[FLOWSHEET_FONT_NODE_CODE],
                             nAutomaticHeight >= 0 ? nAutomaticHeight : Truncate(m_dZoom + 10), m_bAutoFontSizing);
}

FontSpec CQuorflowDoc::NodeNameFont(int nAutomaticHeight) const
{
    return FontOfDescription(m_strFontSpecs[FLOWSHEET_FONT_NODE_NAME], kFlowsheetDefaultFonts[FLOWSHEET_FONT_NODE_NAME],
                             nAutomaticHeight >= 0 ? nAutomaticHeight : Truncate(m_dZoom + 1), m_bAutoFontSizing);
}

FontSpec CQuorflowDoc::StreamNameFont() const
{
    FontSpec font =
        FontOfDescription(m_strFontSpecs[FLOWSHEET_FONT_STREAM_NAME],
                          kFlowsheetDefaultFonts[FLOWSHEET_FONT_STREAM_NAME], Truncate(m_dZoom + 1), m_bAutoFontSizing);
    // PathLabelText pads its fields with spaces, which line up only in a fixed pitch, so the
    // described pitch is overridden.
    font.fixedPitch = true;
    return font;
}

// Builds the label from the tag, then property value, description and rate as the options ask.
// Asterisks appear only for a path that has properties. side goes to GetPathRate; DrawPath passes
// 1 at the source and 0 at the target.
CString CQuorflowDoc::PathLabelText(const CPathObject& path, const CNodeObject& node, int side) const
{
    const CFlowsheetOptions& o = *m_pOptions;
    const bool hasProperties = !path.m_aProperties.empty();
    CString text = path.GetTag();
    if (!o.m_strLabelProperty.IsEmpty())
    {
        for (const CPathProperty& p : path.m_aProperties)
            if (p.m_strCode == o.m_strLabelProperty)
            {
                char value[96];
                // Both formats use a width of 14, so a three-character code adds 2 + 3 + 14 = 19
                // characters. Values beyond 9999 in size switch to exponent form to stay within
                // that width.
                std::snprintf(value, sizeof value, std::fabs(p.m_fValue) <= 9999 ? "* %s%14.4f" : "* %s%14.4e",
                              p.m_strCode.GetString(), static_cast<double>(p.m_fValue));
                text += value;
                break;
            }
        // A length of 8 is taken to mean that only the tag is there and no value was added. The
        // filler is 1 + 18 = 19 characters, so the parts that follow line up with labels that do
        // have a value.
        if (text.GetLength() == 8)
            text += CString(hasProperties ? "*" : " ") + CString(' ', 18);
    }
    if (o.m_bShowPathNames)
        text += (hasProperties && text.IsEmpty() ? "* " : "  ") + path.GetDescription();
    if (o.m_bShowPathRates)
    {
        text += hasProperties && text.IsEmpty() ? "*" : " ";
        const int shown = FindPathById(path.GetId());
        const float rate = node.GetPathRate(side, shown);
        text += o.m_bPeriodic ? FormatPropertyValue(rate) : FormatRate(rate, path.GetVtw(), o, path.m_bVolumeBasis);
        text += " " + GetRateUnitText(path, o);
    }
    return text;
}

// Draws the head with its point at tip. y grows downward, so the base of a down arrow lies at
// tip.y - L. With L = 7 and W = 2, a right arrow at (50, 20) has the corners (43, 22) and (43,
// 18).
void CQuorflowDoc::DrawArrow(CDisplayList& list, int direction, DlPoint tip, DlColour colour, int width,
                             DlPenStyle style) const
{
    const int L = m_nArrowLength, W = m_nArrowHalfWidth;
    DlPoint a, b;
    switch (direction)
    {
    case 0: // down
        a = {tip.x - W, tip.y - L};
        b = {tip.x + W, tip.y - L};
        break;
    case 1: // up
        a = {tip.x - W, tip.y + L};
        b = {tip.x + W, tip.y + L};
        break;
    case 2: // left
        a = {tip.x + L, tip.y + W};
        b = {tip.x + L, tip.y - W};
        break;
    default: // right
        a = {tip.x - L, tip.y + W};
        b = {tip.x - L, tip.y - W};
        break;
    }
    const CFlowsheetOptions& o = *m_pOptions;
    // Either option gives a closed triangle, and only m_bFilledArrows fills it. Without them the
    // head is two open strokes.
    if (o.m_bFilledArrows || o.m_bFullArrows)
    {
        DlPolygon head{{a, b, tip}, colour, colour, o.m_bFilledArrows != FALSE};
        head.style = style;
        head.width = width;
        list.Add(std::move(head));
        return;
    }
    list.Line(tip, a, colour, width, style);
    list.Line(tip, b, colour, width, style);
}

// Replays the positions in the order routing appended them. The variable at is the pen: segments 0
// and 3 only set it, while 1, 2 and 4 to 8 draw from it and move it, so reordering positions would
// connect the wrong points.
void CQuorflowDoc::DrawPath(CDisplayList& list, const CPathObject& path, const ITextMetrics& metrics,
                            bool blackAndWhite) const
{
    const CFlowsheetOptions& o = *m_pOptions;
    const double z = m_dZoom;
    const int b = m_nLabelBand;
    // The same limit IsLinkRouted uses for a rate that counts as zero.
    const float threshold = o.m_bPeriodic ? 0.0f : 0.499999f;
    const int w = o.m_bAutoStreamLineThickness ? Truncate(z / 10 + 1) : o.m_nStreamLineThickness;
    const DlColour k = blackAndWhite ? DlColour{0, 0, 0} : GetColorValue(path.GetColorIndex());
    const FontSpec font = StreamNameFont();
    const int shown = FindPathById(path.GetId());
    const auto label = [&](int x, int y, const CNodeObject& node, int side)
    {
        const CString text = PathLabelText(path, node, side);
        list.Text({x, y, x + metrics.TextWidth(text, font), y + metrics.LineHeight(font)}, text, font, {0, 0, 0},
                  DL_LEFT | DL_TOP, false);
    };
    DlPoint at{0, 0};
    const auto lineTo = [&](DlPoint to, int width = 0, DlPenStyle style = DlPenStyle::Solid)
    {
        list.Line(at, to, k, width ? width : w, style);
        at = to;
    };
    for (const CPathPosition& p : path.m_aPositions)
    {
        const CNodeObject& node = *m_arrNodes.at(p.m_nNode);
        const int X = node.m_nX, Y = node.m_nY, width = node.m_nWidth;
        const int s = p.m_nSlot, l = p.m_nLane, g = p.m_nGap;
        // Ports are one unit apart, the first one unit below the node's top: slot 2 at zoom 10
        // lies 30 pixels down.
        const int portY = Y + Truncate((s + 1) * z);
        switch (p.m_nSegment)
        {
        case 0:
            at = {X + width + 1, portY};
            if (z >= 4)
                label(Truncate(at.x + z), Truncate(at.y - z), node, 1);
            break;
        case 1:
        {
            const DlPoint to{X - 1, portY};
            // The rate arriving at the target decides. A dashed run is drawn 1 wide, whatever
            // thickness is configured.
            const bool dashed = o.m_bDashedZero && node.GetPathRate(0, shown) <= threshold;
            if (z >= 4)
                label(Truncate(to.x - b * z), Truncate(to.y - z), node, 0);
            lineTo(to, dashed ? 1 : w, dashed ? DlPenStyle::Dash : DlPenStyle::Solid);
            DrawArrow(list, 3, to, k, dashed ? 1 : w, dashed ? DlPenStyle::Dash : DlPenStyle::Solid);
            break;
        }
        case 2:
        case 3:
        {
            // Lanes are counted from the node outward or, with the option, from the far side
            // inward. With 3 lanes and a band of 6, lane 0 lies at 7 units or at 10, and lane 2 at
            // 9 or at 8.
            const int q = o.m_bUseRightSideDrawingStart ? (LanesAfter(g) + b - l) + 1 : l + 1 + b;
            const DlPoint to{X + Truncate(q * z + width), portY};
            // Segment 3 starts a further branch from a port whose stub is already drawn, so the
            // pen just jumps to the lane.
            if (p.m_nSegment == 2)
            {
                lineTo(to);
                DrawArrow(list, 3, to, k, w, DlPenStyle::Solid);
            }
            else
                at = to;
            break;
        }
        case 4:
        case 5:
        {
            int x;
            // Side 1 is a lane after the source's column, measured back from the target. The
            // offset is the column step less the one used for segment 2, so both meet on the same
            // lane. With 3 lanes after, 1 before, gap 2 and band 6 the step is 20 units, and lane
            // 0 is 7 from the source and 13 from the target.
            if (p.m_nSide == 1)
                x = o.m_bUseRightSideDrawingStart
                        ? Truncate(X - (l + 1 + LanesBefore(g + 1) + b + m_nColumnGap) * z)
                        : Truncate(X - ((LanesBefore(g + 1) + LanesAfter(g) + b + m_nColumnGap) - l + 1) * z);
            else
            {
                const int q = o.m_bUseLeftSideDrawingStart ? (LanesBefore(g) + b - l) + 1 : l + 1 + b;
                x = X - Truncate(q * z);
            }
            const DlPoint to{x, portY};
            lineTo(to);
            DrawArrow(list, p.m_nSegment == 4 ? 0 : 1, to, k, w, DlPenStyle::Solid);
            break;
        }
        case 6:
        {
            // Here the slot holds the number of the vertical lane, not a port, and the lane is the
            // channel below the row.
            const int q = o.m_bUseRightSideDrawingStart ? (LanesAfter(g) + b - s) + 1 : s + 1 + b;
            const DlPoint to{X + Truncate(q * z) + width,
                             Y + Truncate((l + 1 + ExtraHeight(p.m_nRow) + m_nRowGap) * z)};
            lineTo(to);
            DrawArrow(list, 0, to, k, w, DlPenStyle::Solid);
            break;
        }
        case 7:
        case 8:
        {
            const int q = o.m_bUseLeftSideDrawingStart ? (LanesBefore(g) + b - s) + 1 : s + 1 + b;
            // The channel runs below the source's row, so y is measured from the source node while
            // x is measured from the target.
            const CNodeObject& source = *m_arrNodes.at(p.m_nTargetNode);
            const DlPoint to{X - Truncate(q * z),
                             Truncate((l + 1 + ExtraHeight(p.m_nRow) + m_nRowGap) * z) + source.m_nY};
            lineTo(to);
            DrawArrow(list, p.m_nSegment == 7 ? 2 : 3, to, k, w, DlPenStyle::Solid);
            break;
        }
        default: break;
        }
    }
}

// Each cell draws its top and left edges, the last column adds the right one and the last row the
// bottom one. No edge is drawn twice, so dotted lines do not overlay each other.
void CQuorflowDoc::DrawNodeGrid(CDisplayList& list) const
{
    const DlColour black{0, 0, 0};
    const auto edge = [&](int c1, int r1, int c2, int r2)
    { list.Line(m_cellOrigins[c1][r1], m_cellOrigins[c2][r2], black, 1, DlPenStyle::Dot); };
    for (int c = 0; c <= m_nMaxColumn; ++c)
    {
        for (int r = 0; r <= m_nMaxRow; ++r)
        {
            edge(c, r, c + 1, r);
            edge(c, r, c, r + 1);
            if (c == m_nMaxColumn)
                edge(c + 1, r, c + 1, r + 1);
        }
        edge(c, m_nMaxRow + 1, c + 1, m_nMaxRow + 1);
    }
}

NodeDrawContext CQuorflowDoc::NodeContext(const ITextMetrics& metrics) const
{
    // The context holds plain pointers to the options and the metrics, so it must not outlive
    // them.
    NodeDrawContext context;
    context.zoom = m_dZoom;
    context.tagFont = NodeCodeFont();
    context.descriptionFont = NodeNameFont();
    context.options = m_pOptions.get();
    context.metrics = &metrics;
    return context;
}

void CQuorflowDoc::DrawFlowsheet(CDisplayList& list, const ITextMetrics& metrics) const
{
    if (!m_pOptions || m_nLayoutMode == 0)
        return;
    // Drawing is const to its callers, yet it stores fresh geometry that later hit tests read.
    auto& self = const_cast<CQuorflowDoc&>(*this);
    self.ComputeNodeRects();
    self.ComputeCellOrigins();
    const bool printing = m_pPrintingOptions && m_pPrintingOptions->m_bPrinting;
    const bool blackAndWhite = printing && !m_pPrintingOptions->m_bPrintInColor;
    const NodeDrawContext context = NodeContext(metrics);
    for (CNodeObject* node : m_arrNodes)
    {
        // Colour is a state of the node, so it is switched off just for this call and on again
        // after it.
        if (blackAndWhite)
            node->SetColored(FALSE);
        DrawNode(list, *node, context);
        if (blackAndWhite)
            node->SetColored(TRUE);
    }
    if (!printing && m_nSelectedNode >= 0 && m_nSelectedNode < static_cast<int>(m_arrNodes.size()) &&
        m_arrNodes[m_nSelectedNode]->m_bDisplayed)
    {
        const DlColour caption{0, 0, 128};
        DrawTagLabel(list, *m_arrNodes[m_nSelectedNode], context, {255, 255, 255}, &caption);
    }
    for (const CPathObject* path : m_arrPaths)
        if (path->m_bDisplayed && !path->IsHidden())
            DrawPath(list, *path, metrics, blackAndWhite);
    if (m_pOptions->m_bShowNodeGrid && !printing)
        DrawNodeGrid(list);
    // Node extents and grid corners are computed separately and can differ, so the larger one sets
    // the size.
    list.SetSize(std::max(m_nMaxX, m_nTotalWidth) + m_nMarginX, std::max(m_nMaxY, m_nTotalHeight) + m_nMarginY);
}
