#include "host/ProgressBarDrawing.h"

#include <gtest/gtest.h>

namespace
{
TEST(ProgressBarDrawing, BarFillGradientAndPercent)
{
    // Half of a 100 x 20 control: the outline, then lines from the top edge
    // (light) to the bottom edge (dark) across the filled half, then "50%".
    const CDisplayList list = DrawProgressControl(100, 20, 0, 1000, 500);
    ASSERT_TRUE(std::holds_alternative<DlRectangle>(list.Items().front()));
    const auto& first = std::get<DlLine>(list.Items()[1]);
    EXPECT_EQ(first.from, (DlPoint{1, 1}));
    EXPECT_EQ(first.to, (DlPoint{49, 1}));
    EXPECT_EQ(first.colour, (DlColour{128, 255, 128, 255}));
    const auto& bottom = std::get<DlLine>(list.Items()[2]);
    EXPECT_EQ(bottom.from.y, 18);
    EXPECT_EQ(bottom.colour, (DlColour{0, 192, 0, 255}));
    // 2 edge lines and 16 inner ones (the fill is 17 pixels high).
    const auto& text = std::get<DlText>(list.Items().back());
    EXPECT_EQ(text.text, " 50%");
    EXPECT_EQ(list.Items().size(), 1u + 2u + 16u + 1u);

    // An empty range shows half a bar; nothing filled shows no text.
    EXPECT_EQ(std::get<DlText>(DrawProgressControl(100, 20, 5, 5, 0).Items().back()).text, " 50%");
    const CDisplayList empty = DrawProgressControl(100, 20, 0, 1000, 0);
    EXPECT_FALSE(std::holds_alternative<DlText>(empty.Items().back()));
}
} // namespace
