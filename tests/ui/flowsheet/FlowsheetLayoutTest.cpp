// Placing nodes in the grid, routing links through it, and the drawing of
// both into a display list with fixed text metrics.
#include "formats/FlowsheetFile.h"
#include "tests/ui/flowsheet/FlowsheetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

class FlowsheetLayoutTest : public FlowsheetTest
{
protected:
    // Opens a data file written by the engine's writer.
    std::unique_ptr<CQuorflowDoc> Open(const formats::FlowsheetData& data)
    {
        const CString path = CString(m_folder.File("Result" + std::to_string(++m_files) + ".flo").c_str());
        CString error;
        EXPECT_TRUE(formats::WriteFlowsheetFile(path, data, error)) << error.str();
        auto doc = std::make_unique<CQuorflowDoc>();
        EXPECT_TRUE(doc->OnOpenDocument(path));
        return doc;
    }
    int m_files = 0;
};

// Purchases and sales first (the anchors), a crude unit feeding three
// process units, each feeding one more, all of them selling.
formats::FlowsheetData ThreeBranchChain()
{
    formats::FlowsheetData d;
    d.model = "Chain";
    d.nodes = {{"BUY", "", 0}, {"SELL", "", 0}, {"SCDU", "", 1}, {"P1", "", 0}, {"P2", "", 0},
               {"P3", "", 0},  {"Q1", "", 0},   {"Q2", "", 0},   {"Q3", "", 0}};
    d.streams = {{"ANS", "", "BBLS", true}, {"S1", "", "BBLS", true}, {"S2", "", "BBLS", true},
                 {"S3", "", "BBLS", true},  {"T1", "", "BBLS", true}, {"T2", "", "BBLS", true},
                 {"T3", "", "BBLS", true},  {"U1", "", "BBLS", true}};
    d.links = {{"BUY", "SCDU", "ANS", 100, 100}, {"SCDU", "P1", "S1", 30, 30},  {"SCDU", "P2", "S2", 30, 30},
               {"SCDU", "P3", "S3", 40, 40},     {"P1", "Q1", "T1", 30, 30},    {"P2", "Q2", "T2", 30, 30},
               {"P3", "Q3", "T3", 40, 40},       {"Q1", "SELL", "U1", 30, 100}, {"Q2", "SELL", "U1", 30, 100},
               {"Q3", "SELL", "U1", 40, 100}};
    d.utilities = {{"KWH", "", "", true}};
    d.utilityLinks = {{"BUY", "SCDU", "KWH", 5, 5}};
    return d;
}

std::pair<int, int> Cell(const CQuorflowDoc& doc, const char* tag)
{
    const CNodeObject& node = *doc.m_arrNodes.at(doc.FindNodeById(doc.FindNodeByTag(tag)));
    if (!node.m_bDisplayed)
        return {-1, -1};
    return {node.m_nPlacedColumn, node.m_nPlacedRow};
}

const CPathObject& Path(const CQuorflowDoc& doc, const char* tag)
{
    return *doc.m_arrAllPaths.at(doc.FindPathByTag(tag));
}

std::vector<int> Segments(const CPathObject& path)
{
    std::vector<int> codes;
    for (const CPathPosition& p : path.m_aPositions)
        codes.push_back(p.m_nSegment);
    return codes;
}

} // namespace

TEST_F(FlowsheetLayoutTest, ThreeBranchChainReadsLeftToRight)
{
    const auto doc = Open(ThreeBranchChain());
    const std::pair<const char*, std::pair<int, int>> expected[] = {
        {"BUY", {0, 0}}, {"SCDU", {1, 0}}, {"P1", {2, 0}}, {"P2", {2, 1}},  {"P3", {2, 2}},
        {"Q1", {3, 0}},  {"Q2", {4, 0}},   {"Q3", {5, 0}}, {"SELL", {6, 0}}};
    for (const auto& [tag, cell] : expected)
        EXPECT_EQ(Cell(*doc, tag), cell) << tag;
    EXPECT_EQ(doc->m_nMaxColumn, 6);
    EXPECT_EQ(doc->m_nMaxRow, 2);

    // Straight to the right neighbour; between neighbouring columns through
    // the gap lane; anything else down to the row lane and along it.
    EXPECT_EQ(Segments(Path(*doc, "ANS")), (std::vector<int>{0, 1}));
    EXPECT_EQ(Segments(Path(*doc, "S2")), (std::vector<int>{0, 2, 4, 1}));
    EXPECT_EQ(Segments(Path(*doc, "T2")), (std::vector<int>{0, 2, 6, 8, 5, 1})) << "P2 (2,1) to Q2 (4,0)";
    // The utility is not in the process stream view.
    EXPECT_TRUE(Path(*doc, "KWH").m_aPositions.empty());

    // U1 leaves three nodes for one sales node: one input port on SELL.
    const CNodeObject& sell = *doc->m_arrNodes[doc->FindNodeById(doc->FindNodeByTag("SELL"))];
    EXPECT_EQ(sell.m_nInCount, 1);
    EXPECT_FLOAT_EQ(sell.GetPathRate(0, doc->FindPathById(doc->FindPathByTag("U1"))), 100);
}

TEST_F(FlowsheetLayoutTest, StoredPositionsConflictsZeroRatesSharedPortsAndStreamView)
{
    auto data = ThreeBranchChain();
    data.links.push_back({"SCDU", "Q3", "S3", 0.4, 0.4});
    const auto doc = Open(data);

    // Two nodes stored in one cell: the first keeps it, the second is placed
    // as if it had none and loses its stored position.
    CNodeObject& p1 = *doc->m_arrAllNodes[doc->FindNodeByTag("P1")];
    CNodeObject& p2 = *doc->m_arrAllNodes[doc->FindNodeByTag("P2")];
    p1.SetGridColumn(7);
    p1.SetGridRow(3);
    p2.SetGridColumn(7);
    p2.SetGridRow(3);
    doc->RebuildFlowsheet();
    EXPECT_EQ(Cell(*doc, "P1"), std::make_pair(7, 3));
    EXPECT_EQ(p2.m_nGridColumn, -1);
    EXPECT_EQ(p2.m_nGridRow, -1);
    EXPECT_EQ(Cell(*doc, "P2"), std::make_pair(2, 1)) << "its requested row, the cell above left free";

    // S3 leaves SCDU twice (to P3 and, at 0.4, to Q3): one output port, the
    // second route starting at the lane (segment 3).
    const std::vector<int> shared = Segments(Path(*doc, "S3"));
    EXPECT_EQ(std::count(shared.begin(), shared.end(), 0), 1) << "one new port";
    EXPECT_EQ(std::count(shared.begin(), shared.end(), 3), 1);

    // Without zero rates shown, the 0.4 link is not routed.
    doc->Options()->m_bShowZeroPathRates = FALSE;
    doc->RebuildFlowsheet();
    const std::vector<int> alone = Segments(Path(*doc, "S3"));
    EXPECT_EQ(std::count(alone.begin(), alone.end(), 3), 0);
    const CNodeObject& q3 = *doc->m_arrNodes[doc->FindNodeById(doc->FindNodeByTag("Q3"))];
    EXPECT_EQ(q3.FindInTotal(doc->FindPathById(doc->FindPathByTag("S3"))), -1);

    // Stream view 1: only utilities are routed.
    doc->Options()->m_nStreamView = 1;
    doc->RebuildFlowsheet();
    EXPECT_TRUE(Path(*doc, "ANS").m_aPositions.empty());
    EXPECT_EQ(Segments(Path(*doc, "KWH")), (std::vector<int>{0, 1}));
}

TEST_F(FlowsheetLayoutTest, DrawingPlacesNodesRoutesAndArrowsAtTheirPixels)
{
    formats::FlowsheetData d;
    d.nodes = {{"BUY", "", 0}, {"SELL", "", 0}, {"SCDU", "Crude unit", 1}};
    d.streams = {{"ANS", "", "BBLS", true}, {"GSL", "", "BBLS", true}};
    d.links = {{"BUY", "SCDU", "ANS", 100, 100}, {"SCDU", "SELL", "GSL", 90, 90}};
    const auto doc = Open(d);
    ASSERT_EQ(doc->m_dZoom, 3.0);
    CDisplayList list;
    const CFixedTextMetrics metrics;
    doc->DrawFlowsheet(list, metrics);

    // Zoom 3: margin 5 + 9, label band 2, no lanes: columns at 25, 64 and
    // 103, the row at 14; one port each side gives nodes of 6 x 6.
    const CNodeObject& scdu = *doc->m_arrNodes[doc->FindNodeById(doc->FindNodeByTag("SCDU"))];
    EXPECT_EQ(scdu.m_nX, 64);
    EXPECT_EQ(scdu.m_nY, 14);
    EXPECT_EQ(scdu.m_nWidth, 6);
    EXPECT_EQ(scdu.m_nHeight, 6);
    std::vector<DlRect> boxes;
    std::vector<std::pair<DlPoint, DlPoint>> lines;
    std::vector<CString> texts;
    for (const DlItem& item : list.Items())
    {
        if (const auto* r = std::get_if<DlRectangle>(&item))
            boxes.push_back(r->rect);
        if (const auto* l = std::get_if<DlLine>(&item))
            lines.push_back({l->from, l->to});
        if (const auto* t = std::get_if<DlText>(&item))
            texts.push_back(t->text);
    }
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), DlRect{64, 14, 70, 20}), boxes.end()) << "the process box";
    const auto drawn = [&](DlPoint from, DlPoint to)
    { return std::find(lines.begin(), lines.end(), std::make_pair(from, to)) != lines.end(); };
    EXPECT_TRUE(drawn({32, 17}, {63, 17})) << "ANS from BUY's port to SCDU's";
    EXPECT_TRUE(drawn({63, 17}, {61, 18})) << "arrow head: length 2, half width 1";
    EXPECT_TRUE(drawn({63, 17}, {61, 16}));
    EXPECT_NE(std::find(texts.begin(), texts.end(), CString("SCDU")), texts.end()) << "tags at zoom 3";
    EXPECT_GT(list.Width(), 103);

    // Filled arrows are triangles in the path's colour.
    doc->Options()->m_bFilledArrows = TRUE;
    CDisplayList filled;
    doc->DrawFlowsheet(filled, metrics);
    bool triangle = false;
    for (const DlItem& item : filled.Items())
        if (const auto* p = std::get_if<DlPolygon>(&item))
            triangle = triangle || (p->filled && p->points == std::vector<DlPoint>{{61, 18}, {61, 16}, {63, 17}});
    EXPECT_TRUE(triangle);
}

TEST(FlowsheetDrawing, RateTextsAndUnits)
{
    CFlowsheetOptions o;
    EXPECT_EQ(FormatRate(1234567.4, -1, o, TRUE), " 1,234,567");
    EXPECT_EQ(FormatRate(12345678.9, -1, o, TRUE), " 1.235E+07");
    EXPECT_EQ(FormatRate(-75, -1, o, TRUE), "        75") << "no sign";
    o.m_bWeightFlowRates = TRUE;
    o.m_strWeightUnit = "MTONS";
    EXPECT_EQ(FormatRate(100, 0.5f, o, TRUE), "        50");
    CPFStreamObject path(0, "LSR     ", "", "BBLS", FALSE, FALSE, -1, TRUE);
    path.SetVtw(0.5f);
    EXPECT_EQ(GetRateUnitText(path, o), "MTONS");
    EXPECT_FLOAT_EQ(ConvertRate(FALSE, TRUE, 0.5f, 50), 100);
    EXPECT_FLOAT_EQ(ConvertRate(FALSE, TRUE, 0, 50), 50) << "a factor of 0 is not divided by";
    EXPECT_EQ(GetColorValue(4), (DlColour{0, 0, 255}));
    EXPECT_EQ(GetColorValue(42), (DlColour{0, 0, 0}));
}
