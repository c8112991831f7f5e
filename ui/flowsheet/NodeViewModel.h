// The node view without a window: one displayed node of a flowsheet drawn
// large, its feed streams coming in from the left edge and its products
// leaving to the right, each with an arrow, a square at its outer end and a
// label; which node is shown and which was shown before; the node at the
// other end of a stream, for the jump a click on its square makes; and the
// texts of the navigation buttons. The widget replays the display list and
// hands its clicks to HitTest.
#pragma once

#include "platform/uicore/DisplayList.h"
#include "ui/flowsheet/FlowsheetDrawing.h"
#include "ui/flowsheet/FlowsheetObjects.h"

#include <vector>

class CQuorflowDoc;

class CNodeViewModel
{
public:
    // Starts on the document's selected node.
    explicit CNodeViewModel(CQuorflowDoc& document);

    int CurrentNode() const { return m_nCurrent; }
    int PreviousNode() const { return m_nPrevious; }
    // Makes the node current, remembering the one before; FALSE (nothing
    // changes) for an index outside the displayed nodes or the current node.
    BOOL GoTo(int node);
    BOOL StepBack();
    BOOL StepNext();
    BOOL GoBack();
    // The navigation buttons: the previous and next node's tags, "<None>" at the ends.
    CString PreviousButtonText() const;
    CString NextButtonText() const;
    BOOL CanGoBack() const { return m_nPrevious != m_nCurrent; }
    // Keeps the current node inside the displayed nodes after a rebuild.
    void Clamp();
    // The previous, next and back buttons' tooltips: "Goto " and the tag
    // they lead to, empty where the button leads nowhere.
    CString PreviousButtonTip() const;
    CString NextButtonTip() const;
    CString BackButtonTip() const;

    // What is selected: side -1 a feed stream, 1 a product stream (path is
    // the stream), 0 the node itself. Every change of node selects the node.
    struct Selection
    {
        int side = 0;
        int path = -1;
        bool operator==(const Selection&) const = default;
    };
    const Selection& Selected() const { return m_selection; }
    void ResetSelection() { m_selection = {}; }
    // Selects a stream drawn on that side (-1 feeds, 1 products) or, with
    // side 0, the node; FALSE (nothing changes) for a stream not drawn there.
    BOOL Select(int side, int path = -1);

    // The streams drawn on a side (0 feeds, 1 products): displayed path
    // indexes in ascending order.
    std::vector<int> Streams(int side) const;
    // The displayed nodes at the other end of the stream on that side.
    std::vector<int> AdjacentNodes(int side, int path) const;

    // Lays the node view out for a window of width x height and draws it.
    void Draw(CDisplayList& list, int width, int height, const ITextMetrics& metrics, const DlRect& buttons);

    struct Hit
    {
        enum Kind
        {
            None,
            Square, // the outer end of a stream: a jump
            Band,   // the stream's line
            Node,
        } kind = None;
        int side = 0; // 0 feeds, 1 products
        int path = -1;
    };
    // The square or the line band of a stream in the last drawing; null when
    // the stream is not drawn on that side.
    const DlRect* StreamShape(int side, int path, bool square) const;
    // What lies under a point of the last drawing.
    Hit HitTest(int x, int y) const;
    // The stream labels of the last drawing, feeds then products.
    const std::vector<CString>& Labels() const { return m_labels; }

    // Printer dots per inch over 300 while printing, 1 on the screen: label
    // heights are capped at 40 times it, so a label is at most as high on
    // paper whatever the printer's resolution.
    double PrintFactor() const { return m_dPrintFactor; }
    void SetPrintFactor(double factor) { m_dPrintFactor = factor; }

private:
    friend class CNodeViewPrintJob;
    // `nameEnd`: where the tag and description end (the rate and the rest
    // follow); the label's length when nothing follows.
    CString StreamLabel(const CPathObject& path, int index, int side, double& total, int& nameEnd) const;

    void DrawSelection(CDisplayList& list, const NodeDrawContext& context, const FontSpec& streamFont);

    struct Shape
    {
        int path;
        DlRect square, band;
        DlRect labelRect;
        CString label;
    };
    CQuorflowDoc& m_document;
    int m_nCurrent = 0, m_nPrevious = 0;
    std::vector<Shape> m_shapes[2];
    DlRect m_node;
    std::vector<CString> m_labels;
    Selection m_selection;
    DlRect m_enlarged; // the node's box while it is drawn enlarged
    double m_dPrintFactor = 1.0;
};

// One print job of a node view: for its time the document lays out for the
// printer (layout mode 2), its printing flag is set and the view's labels
// follow the printer's resolution; the end restores the view's node, its
// factor and the document's mode.
class CNodeViewPrintJob
{
public:
    CNodeViewPrintJob(CNodeViewModel& view, CQuorflowDoc& document, int printerDotsPerInchY);
    ~CNodeViewPrintJob();
    CNodeViewPrintJob(const CNodeViewPrintJob&) = delete;
    CNodeViewPrintJob& operator=(const CNodeViewPrintJob&) = delete;
    // The node a page shows; the node shown before it is left as it was.
    void ShowNode(int node);

private:
    CNodeViewModel& m_view;
    CQuorflowDoc& m_document;
    int m_nNode, m_nPrevious, m_nLayoutMode;
    double m_dPrintFactor;
};
