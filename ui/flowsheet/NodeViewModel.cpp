/*
 * Turns one node of the document's displayed flowsheet into a display list and remembers where
 * everything landed. Draw lays out one row per stream, fills m_shapes, m_node and m_labels, and
 * Select, StreamShape and HitTest answer from that last drawing, so a Draw has to come before
 * them. Navigation only moves two indexes into the document's displayed nodes, which Clamp pulls
 * back into range after a rebuild. The print job borrows the same model, changes its factor and
 * the document's mode and flag, and puts them back when it is destroyed.
 */
#include "ui/flowsheet/NodeViewModel.h"

#include "ui/flowsheet/FlowsheetDialogModels.h"
#include "ui/flowsheet/FlowsheetDrawing.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "util/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// Converts a pixel height to points at 96 pixels per inch, so 20 pixels give 15 points. One pixel
// would give 0 in integer division, hence the floor of 1.
FontSpec StreamFont(int pixels)
{
    FontSpec font;
    font.face = "Courier New";
    font.fixedPitch = true;
    font.pointSize = std::max(1, pixels * 3 / 4);
    return font;
}

// Right and bottom edges are outside, so a point on the border between two touching bands belongs
// to one of them only.
bool Inside(const DlRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The node's geometry put back when the view has drawn it enlarged.
struct EnlargedNode
{
    // The initialisers save the node's geometry before the body overwrites it. The node belongs to
    // the document, so the object must live only as long as the drawing call that reads the
    // enlarged box.
    EnlargedNode(CNodeObject& node, int x, int y, int width, int height)
        : m_node(node), m_x(node.m_nX), m_y(node.m_nY), m_width(node.m_nWidth), m_height(node.m_nHeight)
    {
        node.m_nX = x;
        node.m_nY = y;
        node.m_nWidth = width;
        node.m_nHeight = height;
    }
    ~EnlargedNode()
    {
        m_node.m_nX = m_x;
        m_node.m_nY = m_y;
        m_node.m_nWidth = m_width;
        m_node.m_nHeight = m_height;
    }
    EnlargedNode(const EnlargedNode&) = delete;
    EnlargedNode& operator=(const EnlargedNode&) = delete;

    CNodeObject& m_node;
    int m_x, m_y, m_width, m_height;
};

} // namespace

// Both indexes start equal, which is what CanGoBack reads as nothing to go back to.
CNodeViewModel::CNodeViewModel(CQuorflowDoc& document) : m_document(document)
{
    m_nCurrent = m_nPrevious = document.m_nSelectedNode;
    Clamp();
}

void CNodeViewModel::Clamp()
{
    // The inner max keeps the upper bound from falling below the lower one. With no displayed
    // nodes both indexes become 0, which is not a valid node, so users of the index still check
    // for an empty list.
    const int count = static_cast<int>(m_document.m_arrNodes.size());
    m_nCurrent = std::clamp(m_nCurrent, 0, std::max(count - 1, 0));
    m_nPrevious = std::clamp(m_nPrevious, 0, std::max(count - 1, 0));
}

// StepNext relies on the range check here: on the last node it passes an index one past the end
// and gets FALSE.
BOOL CNodeViewModel::GoTo(int node)
{
    if (node < 0 || node >= static_cast<int>(m_document.m_arrNodes.size()) || node == m_nCurrent)
        return FALSE;
    m_nPrevious = m_nCurrent;
    m_nCurrent = node;
    ResetSelection();
    return TRUE;
}

BOOL CNodeViewModel::StepBack()
{
    // At node 0 the first test already fails, so GoTo is not asked for node -1.
    return m_nCurrent > 0 && GoTo(m_nCurrent - 1);
}

BOOL CNodeViewModel::StepNext()
{
    return GoTo(m_nCurrent + 1);
}

BOOL CNodeViewModel::GoBack()
{
    if (!CanGoBack())
        return FALSE;
    // Swapping instead of calling GoTo makes the button a toggle: from current 5 and previous 2 it
    // goes to 2, and pressed again back to 5.
    std::swap(m_nCurrent, m_nPrevious);
    ResetSelection();
    return TRUE;
}

BOOL CNodeViewModel::Select(int side, int path)
{
    if (side == 0)
    {
        m_selection = {};
        return TRUE;
    }
    // Callers name the sides -1 and 1 while m_shapes is indexed 0 and 1. A stream counts as
    // selectable when the last drawing holds a shape for it, so before the first Draw only the
    // node can be selected.
    if ((side != -1 && side != 1) || !StreamShape(side < 0 ? 0 : 1, path, false))
        return FALSE;
    m_selection = {side, path};
    return TRUE;
}

CString CNodeViewModel::PreviousButtonText() const
{
    return m_nCurrent > 0 ? TrimmedRight(m_document.m_arrNodes[m_nCurrent - 1]->GetTag()) : CString("<None>");
}

CString CNodeViewModel::NextButtonText() const
{
    return m_nCurrent + 1 < static_cast<int>(m_document.m_arrNodes.size())
               ? TrimmedRight(m_document.m_arrNodes[m_nCurrent + 1]->GetTag())
               : CString("<None>");
}

CString CNodeViewModel::PreviousButtonTip() const
{
    return m_nCurrent > 0 ? "Goto " + PreviousButtonText() : CString();
}

CString CNodeViewModel::NextButtonTip() const
{
    return m_nCurrent + 1 < static_cast<int>(m_document.m_arrNodes.size()) ? "Goto " + NextButtonText() : CString();
}

CString CNodeViewModel::BackButtonTip() const
{
    return CanGoBack() && m_nPrevious < static_cast<int>(m_document.m_arrNodes.size())
               ? "Goto " + TrimmedRight(m_document.m_arrNodes[m_nPrevious]->GetTag())
               : CString();
}

// Collects the paths of the node's ports on one side, leaving out hidden and undisplayed ones.
// Draw gives each result one row, so the list is sorted and freed of duplicates: ports naming
// paths 4, 1, 4 give 1, 4.
std::vector<int> CNodeViewModel::Streams(int side) const
{
    std::vector<int> out;
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_document.m_arrNodes.size()))
        return out;
    const CNodeObject& node = *m_document.m_arrNodes[m_nCurrent];
    for (const CPathRate& port : side == 0 ? node.m_aInTotals : node.m_aOutTotals)
        if (port.m_nPath >= 0 && port.m_nPath < static_cast<int>(m_document.m_arrPaths.size()) &&
            m_document.m_arrPaths[port.m_nPath]->m_bDisplayed && !m_document.m_arrPaths[port.m_nPath]->IsHidden())
            out.push_back(port.m_nPath);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// A link is stored only on the node it leaves. Products are therefore read from the current node's
// own links, while feeds need a search through the links of the other displayed nodes. Links from
// the node to itself are left out on both sides, and a neighbour joined by several links is listed
// once.
std::vector<int> CNodeViewModel::AdjacentNodes(int side, int path) const
{
    std::vector<int> out;
    const auto add = [&out](int node)
    {
        if (std::find(out.begin(), out.end(), node) == out.end())
            out.push_back(node);
    };
    const std::vector<CNodeObject*>& nodes = m_document.m_arrNodes;
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(nodes.size()))
        return out;
    if (side == 0)
    {
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i)
            if (i != m_nCurrent && nodes[i]->m_bDisplayed)
                for (const CNodePathRate& link : nodes[i]->m_aLinks)
                    if (link.m_nPath == path && link.m_nNode == m_nCurrent)
                        add(i);
    }
    else
        for (const CNodePathRate& link : nodes[m_nCurrent]->m_aLinks)
            if (link.m_nPath == path && link.m_nNode != m_nCurrent)
                add(link.m_nNode);
    return out;
}

// Builds the label from left to right: three characters of the tag, the chosen property or a mark,
// the description, the rate with its unit, and the nodes at the other end. The unformatted rate is
// added to total only when rates are shown. nameEnd is taken before the rate is appended, because
// Draw shortens the text at that point.
CString CNodeViewModel::StreamLabel(const CPathObject& path, int index, int side, double& total, int& nameEnd) const
{
    const CFlowsheetOptions& o = *m_document.Options();
    const CNodeObject& node = *m_document.m_arrNodes[m_nCurrent];
    CString text = path.GetTag().Left(3);
    const bool hasProperties = !path.m_aProperties.empty();
    const CPathProperty* shown = nullptr;
    if (!o.m_strLabelProperty.IsEmpty())
        for (const CPathProperty& p : path.m_aProperties)
            if (p.m_strCode == o.m_strLabelProperty)
            {
                shown = &p;
                break;
            }
    if (shown)
    {
        char number[64];
        // Beyond 9999 in either direction the value switches to exponent form, so that it keeps to
        // its 14 columns: 10500 is written as 1.0500e+04.
        std::snprintf(number, sizeof number, std::fabs(shown->m_fValue) > 9999 ? "* %s%14.4e" : "* %s%14.4f",
                      shown->m_strCode.GetString(), static_cast<double>(shown->m_fValue));
        text += number;
    }
    else
    {
        text += hasProperties ? "*" : " ";
        // Streams without the chosen property get blanks in its place, which keeps their
        // descriptions from starting far left of the others.
        if (!o.m_strLabelProperty.IsEmpty() && text.GetLength() <= 11)
            text += "                  ";
    }
    if (o.m_bShowPathNames)
        text += " " + path.GetDescription();
    nameEnd = text.GetLength();
    if (o.m_bShowPathRates)
    {
        const float rate = node.GetPathRate(side, index);
        text += o.m_bPeriodic ? FormatPropertyValue(rate) : FormatRate(rate, path.GetVtw(), o, path.m_bVolumeBasis);
        text += " " + GetRateUnitText(path, o);
        total += rate;
    }
    if (o.m_bShowPathDestinations)
    {
        const std::vector<int> others = AdjacentNodes(side, index);
        text += side == 1 ? " to: " : " from: ";
        // At most 15 tags are listed; a sixteenth neighbour shows up only as the two dots.
        for (size_t i = 0; i < others.size() && i < 15; ++i)
        {
            if (i > 0)
                text += ',';
            text += TrimmedRight(m_document.m_arrNodes[others[i]]->GetTag());
        }
        if (others.size() > 15)
            text += "..";
    }
    return text;
}

// The old shapes are cleared before the early return, so a document without options or nodes
// leaves nothing to hit. Clamp must come before the node is fetched, since a rebuild may have
// shortened the list.
void CNodeViewModel::Draw(CDisplayList& list, int W, int H, const ITextMetrics& metrics, const DlRect& buttons)
{
    m_shapes[0].clear();
    m_shapes[1].clear();
    m_labels.clear();
    list.SetSize(W, H);
    Clamp();
    if (!m_document.Options() || m_document.m_arrNodes.empty())
        return;
    const CFlowsheetOptions& o = *m_document.Options();
    CNodeObject& node = *m_document.m_arrNodes[m_nCurrent];
    // The sign tells GetHeightInSlots which rule applies: positive is a minimum height, negative a
    // fixed one and 0 neither. The minimum wins when both switches are on.
    const int a = o.m_bMinimumNodeHeight ? o.m_nMinimumNodeHeight : o.m_bSameNodeHeight ? -o.m_nSameNodeHeight : 0;
    const int rows = node.GetHeightInSlots(a);
    // A window of 1000 by 800 gives cx 500, hu 50 and u 40, so the node's box below starts at x
    // 450, y 80 and is 100 wide and 680 high.
    const int cx = (W + 1) / 2, hu = W / 20, u = H / 20;
    const int streamWidth =
        o.m_bAutoStreamLineThickness ? static_cast<int>((u - 2) / 10.0 + 1.0) : o.m_nStreamLineThickness;
    const int nodeWidth = o.m_bAutoNodeLineThickness ? static_cast<int>((u - 2) / 10.0 + 2.0) : o.m_nNodeLineThickness;
    // Row spacing. Up to four rows share the height as if there were four, so a few streams do not
    // drift apart; the extra one in the divisor leaves space below the last row. With 680 pixels,
    // 3 rows give 136 and 30 rows give 21.
    const int s = rows > 4 ? (H - 3 * u) / (rows + 1) : (H - 3 * u) / 5;
    int m = s > u - 3 ? 17 * u / 20 : s - 1;
    // With small units the 17/20 rule can reach the row spacing: u 10 and s 8 give m 8, which is
    // cut to 7 so that a label stays inside its row.
    if (m >= s)
        m = s - 1;
    int labelHeight = s < 0 ? 0 : m - streamWidth + 1;
    // At most 40 pixels of a 300 dpi page: the cap follows the print factor
    // and never makes a label higher than its row leaves room for.
    labelHeight = std::clamp(labelHeight, 0, std::max(static_cast<int>(m_dPrintFactor * 40.0), 1));
    const int margin = std::max(streamWidth, 1), f = s / 2, e = s / 2;
    const int x = cx - hu, y = 2 * u, w = 2 * hu, h = H - 3 * u;
    // The box for hits reaches above the drawn one by a label height and 10 pixels. m_enlarged
    // keeps the drawn box itself, which DrawSelection needs after the node has its own geometry
    // back.
    m_node = {x - 1, y - labelHeight - 10, x + w - 1, y + h};
    m_enlarged = {x, y, x + w, y + h};

    const bool printing = m_document.PrintingOptions() && m_document.PrintingOptions()->m_bPrinting;
    const bool blackAndWhite = printing && !m_document.PrintingOptions()->m_bPrintInColor;
    NodeDrawContext context;
    context.zoom = std::max(u - 2, 1);
    // With automatic sizing the node's tag and description follow the view's
    // vertical unit, not the whole flowsheet's zoom (which would draw them a
    // few pixels high in the enlarged node).
    context.tagFont = m_document.NodeCodeFont(std::max(u + 4, 1));
    context.descriptionFont = m_document.NodeNameFont(std::max(u - 1, 1));
    context.options = &o;
    context.metrics = &metrics;
    context.avoid = {buttons.left, buttons.top, buttons.right, buttons.bottom};
    {
        // DrawNode takes the position and size from the node itself, so the large box is lent to
        // it for this block only. The flowsheet's own layout is back in place when the block ends.
        const EnlargedNode enlarged(node, x, y, w, h);
        if (blackAndWhite)
            node.SetColored(FALSE);
        DrawNode(list, node, context);
        if (blackAndWhite)
            node.SetColored(TRUE);
    }

    const FontSpec font = StreamFont(std::max(labelHeight, 1));
    double totals[2] = {0, 0};
    bool properties = false;
    for (int side = 0; side < 2; ++side)
    {
        const std::vector<int> streams = Streams(side);
        for (size_t k = 0; k < streams.size(); ++k)
        {
            const CPathObject& path = *m_document.m_arrPaths[streams[k]];
            // The first stream sits one spacing below the node's top, not on its edge.
            const int Y = y + static_cast<int>(k + 1) * s;
            Shape shape{streams[k], {}, {}};
            const DlColour colour = blackAndWhite ? DlColour{0, 0, 0} : GetColorValue(path.GetColorIndex());
            const float rate = node.GetPathRate(side, streams[k]);
            // Outside periodic flowsheets a rate that would round to zero counts as zero: 0.4 is
            // dashed and 0.6 is solid. Periodic ones dash only at zero or below.
            const bool dashed = o.m_bDashedZero && rate <= (o.m_bPeriodic ? 0.0f : 0.499999f);
            const DlPenStyle style = dashed ? DlPenStyle::Dash : DlPenStyle::Solid;
            DlPoint tip, from;
            if (side == 0)
            {
                // The square is f wide, starting at the margin, and the band fills the rest up to
                // the node. Bands reach half a spacing up and down, so neighbouring rows touch
                // without overlapping and leave no dead strip between them.
                shape.square = {margin, Y - f / 2, margin + f, Y + f / 2};
                shape.band = {f + margin + 1, Y - e, x - 2, Y + e};
                from = {margin, Y};
                tip = {x - 1, Y};
            }
            else
            {
                shape.band = {x + w, Y - e, W - f - margin, Y + e};
                shape.square = {W - f - margin, Y - f / 2, W - margin, Y + f / 2};
                from = {x + w + 1, Y};
                tip = {W - margin, Y};
            }
            list.Line(from, tip, colour, streamWidth, style);
            list.Rectangle(shape.square, colour, {255, 255, 255}, false);
            DlPolygon arrow;
            // The head reaches back f pixels from the tip. For a product the tip is at the outer
            // edge, so the triangle falls exactly into the square; for a feed it points at the
            // node.
            arrow.points = {tip, {tip.x - f, Y + f / 2}, {tip.x - f, Y - f / 2}};
            arrow.pen = arrow.fill = colour;
            arrow.filled = o.m_bFilledArrows != FALSE;
            arrow.style = style;
            arrow.width = streamWidth;
            list.Add(arrow);
            if (AdjacentNodes(side, streams[k]).size() > 1 && side == 0)
            {
                // A plus sign: the square's jump offers a choice.
                const DlRect& q = shape.square;
                list.Line({q.left + 1, (q.top + q.bottom) / 2}, {q.right - 1, (q.top + q.bottom) / 2}, colour);
                list.Line({(q.left + q.right) / 2, q.top + 1}, {(q.left + q.right) / 2, q.bottom - 1}, colour);
            }
            properties = properties || !path.m_aProperties.empty();
            int nameEnd = 0;
            CString label = StreamLabel(path, streams[k], side, totals[side], nameEnd);
            // A feed's label starts after its square and has to end before the arrow head. A
            // product's starts behind the node's border line and ends before its square. In a
            // narrow window the room can become negative.
            const int lx = side == 0 ? margin + f + streamWidth : x + w + 1 + nodeWidth;
            const int room = side == 0 ? x - f - lx - 1 : W - margin - f - lx;
            // A label too long for its room loses its trailing blanks, the
            // padding before its rate (one blank stays) and then the end of
            // its description (the tag and its mark stay), so that the rate
            // stays readable; only then is the end cut.
            const auto tooWide = [&] { return metrics.TextWidth(label, font) > room; };
            label.TrimRight();
            // TrimRight may have shortened the label to nameEnd or less. Then no rate follows the
            // name, and only the cut at the end applies.
            if (nameEnd < label.GetLength())
            {
                while (tooWide() && nameEnd + 1 < label.GetLength() && label[nameEnd] == ' ' &&
                       label[nameEnd + 1] == ' ')
                    label = label.Left(nameEnd) + label.Mid(nameEnd + 1);
                // Takes away the last character of the name each time and moves nameEnd along,
                // down to the tag's three characters and the mark.
                while (tooWide() && nameEnd > 4)
                {
                    label = label.Left(nameEnd - 1) + label.Mid(nameEnd);
                    --nameEnd;
                }
            }
            // With negative room this runs until the label is empty, which is why the rectangle
            // below uses at least 0 for its width.
            while (!label.IsEmpty() && metrics.TextWidth(label, font) > room)
                label = label.Left(label.GetLength() - 1);
            m_labels.push_back(label);
            shape.labelRect = {lx, Y - labelHeight - streamWidth + 1, lx + std::max(room, 0), Y};
            shape.label = label;
            if (!label.IsEmpty())
                list.Text(shape.labelRect, label, font, blackAndWhite ? DlColour{0, 0, 0} : colour, DL_LEFT | DL_BOTTOM,
                          false);
            m_shapes[side].push_back(shape);
        }
    }
    CString footer = properties ? "* Properties Available" : "";
    if (o.m_bShowPathRates && node.m_bDisplayed)
    {
        if (!footer.IsEmpty())
            footer += "    ";
        // A total belongs to no single stream, so -1 goes in where StreamLabel passes the stream's
        // own Vtw, and the volume flag is off.
        CString in = FormatRate(totals[0], -1, o, FALSE), out = FormatRate(totals[1], -1, o, FALSE);
        footer += "Total In: " + in + "    Total Out: " + out;
    }
    if (!footer.IsEmpty())
        list.Text({5, H - labelHeight - 1, W, H}, footer, font, {0, 0, 0}, DL_LEFT | DL_TOP, false);
    // Comes last because the selected text is drawn again on top of what is already in the list.
    if (!printing)
        DrawSelection(list, context, font);
}

// The selected stream's label or the node's tag in caption colours; only on
// the screen, printing shows no selection.
void CNodeViewModel::DrawSelection(CDisplayList& list, const NodeDrawContext& context, const FontSpec& streamFont)
{
    const DlColour caption{0, 0, 128}, text{255, 255, 255};
    if (m_selection.side == 0)
    {
        CNodeObject& node = *m_document.m_arrNodes[m_nCurrent];
        const DlRect& r = m_enlarged;
        // Draw has already given the node its layout geometry back, so the large box is lent once
        // more for the label.
        const EnlargedNode enlarged(node, r.left, r.top, r.right - r.left, r.bottom - r.top);
        DrawTagLabel(list, node, context, text, &caption);
        return;
    }
    // If the selected stream is no longer drawn, for example after it was hidden, no shape matches
    // and nothing is highlighted.
    for (const Shape& shape : m_shapes[m_selection.side < 0 ? 0 : 1])
        if (shape.path == m_selection.path && !shape.label.IsEmpty())
        {
            const DlRect& r = shape.labelRect;
            const int width = context.metrics->TextWidth(shape.label, streamFont);
            // The highlight is as wide as the text, but not wider than the label's rectangle.
            list.Rectangle({r.left, r.top, std::min(r.left + width, r.right), r.bottom}, caption, caption, true, false);
            list.Text(r, shape.label, streamFont, text, DL_LEFT | DL_BOTTOM, false);
        }
}

const DlRect* CNodeViewModel::StreamShape(int side, int path, bool square) const
{
    if (side != 0 && side != 1)
        return nullptr;
    // The result points into m_shapes, so it is valid only until the next Draw, which clears them.
    for (const Shape& shape : m_shapes[side])
        if (shape.path == path)
            return square ? &shape.square : &shape.band;
    return nullptr;
}

// Streams are tried before the node, and a stream's square before its band. The side returned is 0
// or 1, while Select expects -1 or 1, so a caller has to convert it.
CNodeViewModel::Hit CNodeViewModel::HitTest(int x, int y) const
{
    for (int side = 0; side < 2; ++side)
        for (const Shape& shape : m_shapes[side])
        {
            if (Inside(shape.square, x, y))
                return {Hit::Square, side, shape.path};
            if (Inside(shape.band, x, y))
                return {Hit::Band, side, shape.path};
        }
    if (Inside(m_node, x, y))
        return {Hit::Node, 0, -1};
    return {};
}

CNodeViewPrintJob::CNodeViewPrintJob(CNodeViewModel& view, CQuorflowDoc& document, int printerDotsPerInchY)
    : m_view(view), m_document(document), m_nNode(view.CurrentNode()), m_nPrevious(view.PreviousNode()),
      m_nLayoutMode(document.m_nLayoutMode), m_dPrintFactor(view.PrintFactor())
{
    // A document not laid out yet (mode 0) stays so: it has nothing to print.
    if (m_document.m_nLayoutMode != 0)
        m_document.m_nLayoutMode = 2;
    // A 600 dpi printer gives 2.0, which lifts the label cap in Draw from 40 to 80 dots. A
    // resolution of zero or less falls back to 1.
    const double factor = printerDotsPerInchY / 300.0;
    m_view.SetPrintFactor(factor > 0 ? factor : 1.0);
    if (CPrintingOptions* p = m_document.PrintingOptions())
        p->m_bPrinting = TRUE;
}

// The indexes are written back directly, since GoTo would record a new previous node and reset the
// selection. Clamp covers a node list that became shorter during the job.
CNodeViewPrintJob::~CNodeViewPrintJob()
{
    if (CPrintingOptions* p = m_document.PrintingOptions())
        p->m_bPrinting = FALSE;
    m_view.SetPrintFactor(m_dPrintFactor);
    m_document.m_nLayoutMode = m_nLayoutMode;
    m_view.m_nCurrent = m_nNode;
    m_view.m_nPrevious = m_nPrevious;
    m_view.Clamp();
}

void CNodeViewPrintJob::ShowNode(int node)
{
    // Written directly for the same reason: paging through the nodes must not count as navigation.
    // An index out of range shows the nearest valid node.
    m_view.m_nCurrent = node;
    m_view.Clamp();
}
