// ZeroIfNegligible in both precisions: values up to 1e-7 in magnitude become
// 0, larger ones and the missing-value marker stay.
#include "util/Negligible.h"

#include <gtest/gtest.h>

TEST(ZeroIfNegligible, BothPrecisions)
{
    struct Case
    {
        double value;
        double expected;
    };
    const Case cases[] = {{1e-8, 0.0}, {-1e-7, 0.0}, {0.0, 0.0}, {2e-7, 2e-7}, {-3.5, -3.5}, {1e30, 1e30}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ZeroIfNegligible(c.value), c.expected) << c.value;
        EXPECT_EQ(ZeroIfNegligible(static_cast<float>(c.value)), static_cast<float>(c.expected)) << c.value;
    }
    // The single-precision value nearest to 1e-7 is slightly larger than
    // 1e-7 and is kept.
    const float nearest = 1e-7f;
    ASSERT_GT(static_cast<double>(nearest), 1e-7);
    EXPECT_EQ(ZeroIfNegligible(nearest), nearest);
}
