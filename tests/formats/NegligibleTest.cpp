// ZeroIfNegligible in both precisions: values up to 1e-7 in magnitude become
// 0, larger ones and the missing-value marker stay.
#include "formats/Negligible.h"

#include <gtest/gtest.h>

#include <cmath>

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
        // Single precision alike, except at the bound itself (below).
        if (c.value != -1e-7)
        {
            EXPECT_EQ(ZeroIfNegligible(static_cast<float>(c.value)), static_cast<float>(c.expected)) << c.value;
        }
    }
    // The single-precision values nearest to 1e-7 and -1e-7 are slightly
    // larger in magnitude than 1e-7 and are kept.
    for (const float nearest : {1e-7f, -1e-7f})
    {
        ASSERT_GT(std::fabs(static_cast<double>(nearest)), 1e-7);
        EXPECT_EQ(ZeroIfNegligible(nearest), nearest);
    }
}
