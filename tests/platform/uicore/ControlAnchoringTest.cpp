// Anchoring arithmetic: shared growth, fixed sizes, negative growth with its
// rounding, the drag limits, popup placement in the work area and staged
// progress.
#include "platform/uicore/ControlAnchoring.h"

#include <gtest/gtest.h>

namespace
{
ControlAnchor Anchor(int edges, float left, float right, float top, float bottom, AnchorRect control)
{
    ControlAnchor a;
    a.edges = edges;
    a.SetProportions(left, right, top, bottom);
    a.Measure(control, {0, 0, 200, 100});
    return a;
}
} // namespace

TEST(ControlAnchoring, EdgesFollowTheGrowthByTheirProportions)
{
    const int lr = ANCHOR_LEFT | ANCHOR_RIGHT;
    struct Case
    {
        ControlAnchor anchor;
        AnchorRect client;
        AnchorRect expected;
    };
    const Case cases[] = {
        // Left and right at 0 and 0: both margins kept, the whole growth is width.
        {Anchor(lr, 0, 0, 0, 0, {10, 10, 90, 30}), {0, 0, 300, 100}, {10, 10, 190, 30}},
        // 0.5 and 0.5: the width is kept, the control moves by half the growth.
        {Anchor(lr, 0.5f, 0.5f, 0, 0, {10, 10, 90, 30}), {0, 0, 300, 100}, {60, 10, 140, 30}},
        // Two controls side by side share the added width.
        {Anchor(lr, 0, 0.5f, 0, 0, {10, 10, 95, 30}), {0, 0, 300, 100}, {10, 10, 145, 30}},
        {Anchor(lr, 0.5f, 0, 0, 0, {105, 10, 190, 30}), {0, 0, 300, 100}, {155, 10, 290, 30}},
        // Bottom alone at 0: the height and the distance to the bottom are kept.
        {Anchor(ANCHOR_BOTTOM, 0, 0, 0, 0, {10, 60, 90, 80}), {0, 0, 200, 150}, {10, 110, 90, 130}},
        // No flags: the control stays.
        {Anchor(0, 1, 1, 1, 1, {10, 60, 90, 80}), {0, 0, 400, 400}, {10, 60, 90, 80}},
        // Shrinking moves anchored edges the other way; -12.5 rounds to -12.
        {Anchor(lr, 0.5f, 0.5f, 0, 0, {10, 10, 90, 30}), {0, 0, 175, 100}, {-2, 10, 77, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.anchor.Reposition(c.client, c.anchor.control), c.expected)
            << c.expected.left << "," << c.expected.top << "," << c.expected.right << "," << c.expected.bottom;
    EXPECT_EQ(RoundAnchorProduct(-12.5f), -12);
    EXPECT_EQ(RoundAnchorProduct(12.5f), 12);
    EXPECT_EQ(RoundAnchorProduct(12.6f), 13);
    // Proportions of edges without a flag are stored as 0.
    EXPECT_EQ(Anchor(ANCHOR_LEFT, 0.3f, 0.7f, 0.2f, 0.2f, {}).rightProportion, 0.0f);
}

TEST(ControlAnchoring, DragLimitsMoveTheRightAndBottomEdges)
{
    // Dragging the left edge past the minimum width moves the right edge instead.
    AnchorRect r{150, 10, 200, 500};
    ClampTrackingRect({100, 50}, {1000, 300}, r);
    EXPECT_EQ(r, (AnchorRect{150, 10, 250, 310}));
}

TEST(ControlAnchoring, PopupStaysInsideTheWorkArea)
{
    const AnchorRect work{0, 0, 1000, 700};
    EXPECT_EQ(PlacePopup(500, 100, {200, 80}, work), (AnchorRect{400, 100, 600, 180}));
    EXPECT_EQ(PlacePopup(990, 690, {200, 80}, work), (AnchorRect{800, 620, 1000, 700})) << "moved left and up";
    EXPECT_EQ(PlacePopup(10, 5, {200, 80}, work), (AnchorRect{0, 5, 200, 85})) << "never left of the area";
}

TEST(ControlAnchoring, StagedProgressRunsBetweenTheStageEnds)
{
    CStagedProgress progress;
    EXPECT_EQ(progress.BeginStage(20), 0);
    EXPECT_EQ(progress.BeginStage(40), 20);
    EXPECT_EQ(progress.Detail(50), 30);
    EXPECT_EQ(progress.BeginStage(40), 40);
    EXPECT_EQ(progress.Detail(50), 40) << "an empty stage stays at its start";
}
