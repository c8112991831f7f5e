#include "util/LocaleSwitch.h"
#include "util/NumberFormat.h"
#include "util/PrintBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

struct SeparatorGuard
{
    SeparatorGuard(char d, char t) { SetNumberGroupingSeparators(d, t); }
    ~SeparatorGuard() { ResetNumberGroupingSeparators(); }
};

} // namespace

TEST(FormatNumberGrouped, GroupsIntegerDigitsByThrees)
{
    SeparatorGuard guard('.', ',');
    const struct
    {
        double value;
        unsigned decimals;
        const char* text;
    } cases[] = {
        {1234567.891, 2, "1,234,567.89"},
        {-1234.5, 1, "-1,234.5"},
        {-123, 0, "-123"},
        {0, 3, "0"},
        {-0.0, 2, "0"},
        {-0.3, 0, "0"},
        {999, 0, "999"},
        {1000, 0, "1,000"},
        {-1000, 0, "-1,000"},
        {-100, 0, "-100"},
        {-100000, 0, "-100,000"},
        {123456, 1, "123,456.0"},
        {12, 3, "12.000"},
        {-0.25, 2, "-0.25"},
        {1e30, 0, "1,000,000,000,000,000,019,884,624,838,656"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FormatNumberGrouped(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
}

// Without its separators the text is the C library's fixed-point text, for
// values across the whole range and every usual number of decimals.
TEST(FormatNumberGrouped, DigitsAreThoseOfFixedPointPrinting)
{
    SeparatorGuard guard('.', ',');
    unsigned long long state = 12345;
    for (int i = 0; i < 20000; ++i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
        const double value = std::ldexp(mantissa, static_cast<int>((state >> 3) % 200) - 100);
        const unsigned decimals = static_cast<unsigned>(state % 11);
        std::string shown = FormatNumberGrouped(value, decimals);
        shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.*f", static_cast<int>(decimals), value);
        std::string want = expected;
        if (want == "-0" || value == 0.0)
            want = "0";
        if (want.size() < CPrintBuffer::BUFFER_SIZE - 20)
        {
            EXPECT_EQ(shown, want) << value << " / " << decimals;
        }
    }
}

TEST(FormatNumberGrouped, UsesTheLocaleSeparators)
{
    SeparatorGuard guard(',', '.');
    EXPECT_STREQ(FormatNumberGrouped(1234.5, 2), "1.234,50");
    EXPECT_STREQ(FormatNumberGrouped(-9876543.25, 1), "-9.876.543,2");
}

TEST(FormatNumberGrouped, WritesIntoTheThreadBufferAndNeverBeyondIt)
{
    SeparatorGuard guard('.', ',');
    const char* text = FormatNumberGrouped(1.5, 1);
    EXPECT_EQ(text, CPrintBuffer::GetThreadBuffer());
    // Too long for the buffer when grouped: exponent notation instead.
    text = FormatNumberGrouped(1e200, 2);
    EXPECT_LT(std::strlen(text), static_cast<size_t>(CPrintBuffer::BUFFER_SIZE));
    EXPECT_STREQ(text, "1.00e+200");
    text = FormatNumberGrouped(1.0, 4000000000u);
    EXPECT_LT(std::strlen(text), static_cast<size_t>(CPrintBuffer::BUFFER_SIZE));
}

TEST(LocaleSwitch, LeavesTheProcessLocaleAlone)
{
    std::string before = std::setlocale(LC_ALL, nullptr);
    {
        CLocaleSwitch sw(LC_NUMERIC, "de_DE.UTF-8");
        EXPECT_EQ(sw.GetCategory(), LC_NUMERIC);
        EXPECT_STREQ(sw.GetRequestedLocale(), "de_DE.UTF-8");
        EXPECT_EQ(std::string(sw.GetSavedLocale()), std::setlocale(LC_NUMERIC, nullptr));
        EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
    }
    EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));
}
