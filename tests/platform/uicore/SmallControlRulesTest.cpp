// Which characters a parsed edit takes, and its spin button's limits.
#include "platform/uicore/SmallControlRules.h"

#include <gtest/gtest.h>

// Backspace passes the digits filter, since otherwise a user could not correct a typed number. The
// sign and the point need PARSE_OTHER.
TEST(SmallControlRules, CharacterClassesAndSpinLimits)
{
    struct Case
    {
        int flags;
        char ch;
        bool accepted;
    };
    const Case cases[] = {
        {PARSE_DIGITS, '7', true},
        {PARSE_DIGITS, '\b', true},
        {PARSE_DIGITS, 'a', false},
        {PARSE_DIGITS, '-', false},
        {PARSE_DIGITS | PARSE_OTHER, '-', true},
        {PARSE_DIGITS | PARSE_OTHER, '.', true},
        {PARSE_LETTERS, 'Q', true},
        {PARSE_LETTERS, '3', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsedEditAccepts(c.flags, static_cast<unsigned char>(c.ch)), c.accepted)
            << c.flags << " '" << c.ch << "'";

    // Starts at -1, which no accepted step can produce, and is set back before the refused steps.
    // Results must stay within 0 to 32767, so 32767 + 1 and 0 - 1 are refused, as are empty and
    // partly numeric texts.
    int value = -1;
    EXPECT_TRUE(SpinParsedValue("41", 1, value));
    EXPECT_EQ(value, 42);
    value = -1;
    EXPECT_FALSE(SpinParsedValue("32767", 1, value));
    EXPECT_FALSE(SpinParsedValue("0", -1, value));
    EXPECT_FALSE(SpinParsedValue("", 1, value));
    EXPECT_FALSE(SpinParsedValue("4x", 1, value));
    EXPECT_EQ(value, -1) << "a refused step leaves the value";
}
