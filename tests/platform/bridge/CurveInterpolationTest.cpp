#include "platform/bridge/CurveInterpolation.h"
#include "platform/bridge/DotNetUtilWrapper.h"

#include <gtest/gtest.h>

TEST(CurveInterpolation, SegmentsEndsAndUnsetPoints)
{
    // Points out of order, one unset, one repeated abscissa.
    const double xs[] = {30, 10, 1e30, 20, 20};
    const double ys[] = {90, 50, 7, 70, 0};
    struct Case
    {
        double x, y, slope;
    } cases[] = {
        {10, 50, 2}, {15, 60, 2}, {20, 70, 2}, {25, 80, 2}, {5, 40, 2}, {40, 110, 2},
    };
    for (const Case& c : cases)
    {
        double y = 0, slope = 0;
        EXPECT_EQ(InterpolateCurve(xs, ys, 5, c.x, y, slope), 0) << c.x;
        EXPECT_DOUBLE_EQ(y, c.y) << c.x;
        EXPECT_DOUBLE_EQ(slope, c.slope) << c.x;
    }
    // A falling curve gives a negative slope through the bridge object.
    const double fx[] = {0, 10}, fy[] = {100, 80};
    IDotNetUtilWrapper* w = IDotNetUtilWrapper::CreateInstance();
    double y = 0, slope = 0;
    EXPECT_EQ(w->Interpolate(fx, fy, 2, 5, y, slope), 0);
    EXPECT_DOUBLE_EQ(y, 90);
    EXPECT_DOUBLE_EQ(slope, -2);
    IDotNetUtilWrapper::Destroy(w);
    // Fewer than two set points, or an unset value, fail.
    const double one[] = {1, 1e30}, oneY[] = {5, 6};
    EXPECT_NE(InterpolateCurve(one, oneY, 2, 1, y, slope), 0);
    EXPECT_EQ(y, 1e30);
    EXPECT_NE(InterpolateCurve(xs, ys, 5, 1e30, y, slope), 0);
}
