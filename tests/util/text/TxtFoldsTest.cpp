#include "util/text/TxtDocText.h"
#include "util/text/TxtLineFolds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(TxtFolds, RegionDirectives)
{
    struct Case
    {
        const char* text;
        BOOL result, start, end;
        int indent;
        const char* title;
    };
    const Case cases[] = {
        {"#REGION 3, Totals", TRUE, TRUE, FALSE, 3, "Totals"},
        {"#region -2,x", TRUE, TRUE, FALSE, -2, "x"},
        {"#region 12 Totals", TRUE, TRUE, FALSE, 0, "Totals"}, // the run is never part of the title
        {"#regional", TRUE, TRUE, FALSE, 0, "al"},
        {"#EndRegion  Totals ", TRUE, FALSE, TRUE, 0, "Totals"},
        {"#include x", TRUE, FALSE, FALSE, 0, ""},
        {"region", FALSE, FALSE, FALSE, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CString title;
        BOOL start = -1, end = -1;
        int indent = -99;
        EXPECT_EQ(ParseRegionLine(c.text, title, start, end, indent), c.result);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(indent, c.indent);
        EXPECT_EQ(title, c.title);
    }
}

// Lines: 0 head, 1 #region Outer, 2 a, 3 #region 2,Inner, 4 b, 5 #include x,
// 6 #endregion, 7 c, 8 #endregion, 9 tail
const char* const kNested = "head\r\n#region Outer\r\na\r\n  #region 2,Inner\r\nb\r\n#include x\r\n#endregion\r\n"
                            "c\r\n#endregion\r\ntail";

std::vector<int> Visible(CTxtLineFolds& folds)
{
    std::vector<int> lines;
    for (int p = 0; p < folds.GetVisibleCount(); ++p)
        lines.push_back(folds.LineAtVisibleIndex(p));
    return lines;
}

TEST(TxtFolds, NestedRegionsCollapseExpandAndReveal)
{
    CTxtDocText doc;
    doc.LoadText(kNested);
    CTxtLineFolds folds;
    folds.RebuildFolds(doc);

    // Outer open, inner start shown collapsed, its lines and its end hidden.
    EXPECT_FALSE(folds.IsCollapsed(1));
    EXPECT_TRUE(folds.IsStart(3) && folds.IsCollapsed(3) && !folds.IsHidden(3));
    EXPECT_EQ(folds.GetIndent(3), 2);
    EXPECT_EQ(folds.GetIndent(4), 2);
    EXPECT_EQ(folds.GetIndent(2), 0);
    EXPECT_EQ(Visible(folds), (std::vector<int>{0, 1, 2, 3, 7, 8, 9}));
    // "#include x" inside the inner region: no fold mark of its own.
    EXPECT_FALSE(folds.IsStart(5) || folds.IsEnd(5));

    // One click on the inner box shows its lines.
    EXPECT_TRUE(folds.Expand(3));
    EXPECT_EQ(Visible(folds), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Collapsing hides the end line too; expanding the outer of two collapsed
    // regions leaves the inner one's lines hidden.
    EXPECT_TRUE(folds.Collapse(3));
    EXPECT_TRUE(folds.Collapse(1));
    EXPECT_FALSE(folds.Collapse(1)); // already collapsed
    EXPECT_EQ(Visible(folds), (std::vector<int>{0, 1, 9}));
    EXPECT_TRUE(folds.Expand(1));
    EXPECT_EQ(Visible(folds), (std::vector<int>{0, 1, 2, 3, 7, 8, 9}));

    // Revealing a line deep inside opens only the regions around it.
    folds.Collapse(1);
    folds.Reveal(4);
    EXPECT_EQ(Visible(folds), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Reset: two levels again.
    folds.Reset();
    EXPECT_EQ(Visible(folds), (std::vector<int>{0, 1, 2, 3, 7, 8, 9}));
}

TEST(TxtFolds, GrowingLogIsScannedOnceWithItsOpenRegions)
{
    CTxtDocText doc;
    doc.InitNewText();
    doc.AppendText("start\n#region 4,Case 1\nline\n");
    CTxtLineFolds folds;
    folds.RebuildFolds(doc);
    ASSERT_EQ(folds.GetWordCount(), 4);
    doc.AppendText("more\n#endregion\nafter");
    folds.BuildFolds(doc, FALSE);
    ASSERT_EQ(folds.GetWordCount(), doc.GetLineCount());
    // The region opened by the first scan still indents the appended lines.
    EXPECT_EQ(folds.GetIndent(3), 4);
    EXPECT_TRUE(folds.IsInside(3));
    EXPECT_TRUE(folds.IsEnd(4));
    EXPECT_EQ(folds.GetIndent(5), 0);
    EXPECT_FALSE(folds.IsInside(5));
}
} // namespace
