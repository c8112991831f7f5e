#include "util/LocaleSwitch.h"
#include "util/NumberFormat.h"
#include "util/PrintBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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

// The figures most reports show (a few decimals, below 2^31 once scaled) and
// the ones next to a half at the last decimal: the digits are those of
// fixed-point printing, each half of the exact value rounded as printing
// rounds it, a negative figure that rounds to zero keeping its sign.
TEST(FormatNumberGrouped, FiguresNearAHalfRoundAsFixedPointPrinting)
{
    SeparatorGuard guard('.', ',');
    uint64_t state = 42;
    const auto next = [&state]
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 11;
    };
    const auto check = [](double value, unsigned decimals)
    {
        std::string shown = FormatNumberGrouped(value, decimals);
        shown.erase(std::remove(shown.begin(), shown.end(), ','), shown.end());
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.*f", static_cast<int>(decimals), value);
        std::string want = expected;
        if (want == "-0" || value == 0.0)
            want = "0";
        EXPECT_EQ(shown, want) << std::hexfloat << value << " / " << decimals;
    };
    for (const double value : {0.0005, 0.0015, 2.675, 1.005, 1.0005, 0.125, 0.375, -0.0004, -0.0005, 2147483.6475,
                               2147483.6485, 2147483.648, 214748364.75, 0.5, 1.5, 2.5, -2.5, 1e-9, -1e-9})
        for (unsigned decimals = 0; decimals <= 10; ++decimals)
            check(value, decimals);
    for (int i = 0; i < 200000; ++i)
    {
        const unsigned decimals = static_cast<unsigned>(next() % 8);
        const double scale = std::pow(10.0, static_cast<int>(decimals));
        // A whole number of halves of the last decimal, nudged by a few units
        // of the last place, or a figure of any size up to 2^32 scaled.
        const double halves = static_cast<double>(next() % (1ull << 33));
        double value = (halves + 0.5 * static_cast<double>(next() % 2)) / scale;
        const int nudge = static_cast<int>(next() % 9) - 4;
        for (int k = 0; k < std::abs(nudge); ++k)
            value = std::nextafter(value, nudge < 0 ? 0.0 : 1e300);
        if (next() % 4 == 0)
            value = static_cast<double>(next()) / 9007199254740992.0 * std::pow(10.0, static_cast<int>(next() % 10));
        check(next() % 2 ? -value : value, decimals);
    }
}

// Written to a caller's room, the text is the one FormatNumberGrouped gives,
// the exponent notation of a long figure included, and the thread's print
// buffer keeps what it held.
TEST(FormatNumberGrouped, TextWrittenToARoomIsTheSame)
{
    SeparatorGuard guard('.', ',');
    const char* buffer = FormatNumberGrouped(2.5, 1);
    uint64_t state = 7;
    std::vector<std::pair<double, unsigned>> cases = {{0.0, 4},    {-0.0, 2},  {-0.3, 0},    {-0.00001, 4},
                                                      {1e30, 0},   {1e40, 2},  {1e200, 2},   {-1e120, 0},
                                                      {123.5, 20}, {2.675, 2}, {-1234.5, 1}, {1e-9, 10}};
    for (int i = 0; i < 5000; ++i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
        cases.emplace_back(std::ldexp(mantissa, static_cast<int>((state >> 3) % 120) - 40),
                           static_cast<unsigned>(state % 12));
    }
    for (const auto& [value, decimals] : cases)
    {
        char room[kNumberGroupedMaxLength];
        const size_t length = FormatNumberGroupedTo(room, value, decimals);
        ASSERT_LE(length, kNumberGroupedMaxLength);
        const std::string written(room, length);
        EXPECT_STREQ(buffer, "2.5") << "the print buffer was written";
        EXPECT_EQ(written, std::string(FormatNumberGrouped(value, decimals))) << value << " / " << decimals;
        FormatNumberGrouped(2.5, 1);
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
