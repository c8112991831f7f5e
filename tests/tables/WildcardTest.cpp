/*
 * Pins the matching rules that select table rows and columns, from the plain wildcard match up to
 * pairs of values and the translation of a value from one selection to another. The inputs are
 * literals, so no table is opened; the CBaseTbl functions are called without an object.
 */
#include "tables/BaseTbl.h"
#include "tables/Wildcard.h"

#include <gtest/gtest.h>

TEST(Wildcard, MatchTable)
{
    // "?" stands for exactly one character, so "AC" fails "A?C", while "*" may stand for none, so
    // "A" matches "A*". Case counts, and "A**" is not the same as "A*".
    struct Case
    {
        const char* text;
        const char* pattern;
        int expected;
    } cases[] = {
        {"", "", 1},       {"A", "", 0},     {"", "*", 1},          {"ABC", "*", 1},      {"A", "A*", 1},
        {"ABC", "A*", 1},  {"BA", "A*", 0},  {"ABC", "A?C", 1},     {"AC", "A?C", 0},     {"A", "A**", 0},
        {"abc", "ABC", 0}, {"XAB", "*B", 1}, {"AXBXC", "A*B*C", 1}, {"AXBX", "A*B*C", 0}, {"", "?", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchWildcard(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
}

TEST(Wildcard, Tokens)
{
    const char* line = "NAME  12.5";
    char token[16];
    // The returned pointer stands on the first blank after the token, offset 4; skipping the two
    // blanks leads to "12.5" at offset 6.
    const char* at = CopyToken(token, line);
    EXPECT_STREQ(token, "NAME");
    EXPECT_EQ(at, line + 4);
    EXPECT_EQ(SkipBlanks(at), line + 6);
}

TEST(SelectionMatching, SelectionsAndEllipses)
{
    EXPECT_TRUE(CBaseTbl::MatchSelection("ABCDEF", "...CD..."));
    EXPECT_TRUE(CBaseTbl::MatchSelection("CDEF", "...CD"));
    EXPECT_FALSE(CBaseTbl::MatchSelection("ABEF", "...CD..."));
    // The "X" before the closing dots does not restrict the value.
    EXPECT_TRUE(CBaseTbl::MatchSelection("anything", "X..."));
    EXPECT_TRUE(CBaseTbl::MatchSelection("any", "*"));
    EXPECT_TRUE(CBaseTbl::MatchSelection("", ""));
    EXPECT_FALSE(CBaseTbl::MatchSelection("A", ""));
}

TEST(SelectionMatching, PairsAndTranslation)
{
    // Both values must fit their selections and agree in the text under the wildcard: "12" equals
    // "12" here, "12" and "13" differ below.
    EXPECT_TRUE(CBaseTbl::MatchPair("A12", "A*", "B12", "B*"));
    EXPECT_FALSE(CBaseTbl::MatchPair("A12", "A*", "B13", "B*"));
    EXPECT_TRUE(CBaseTbl::MatchPair("A1X", "A?X", "B1Y", "B?Y"));
    EXPECT_FALSE(CBaseTbl::MatchPair("A1X", "A?X", "B2Y", "B?Y"));
    EXPECT_FALSE(CBaseTbl::MatchPair("C12", "A*", "B12", "B*"));
    // Ellipses: the middle text must stand after the first character of each value.
    EXPECT_TRUE(CBaseTbl::MatchPair("xCDy", "...CD...", "zEFw", "...EF..."));
    EXPECT_FALSE(CBaseTbl::MatchPair("CDy", "...CD...", "zEFw", "...EF..."));
    EXPECT_FALSE(CBaseTbl::MatchPair("xCDy", "...CD...", "zEFw", "EF"));

    EXPECT_EQ(CBaseTbl::TranslateValue("A12", "A*", "B*"), "B12");
    // After a "?" the rest of the target selection is not added: "B" and the matched "1" remain,
    // without "Y".
    EXPECT_EQ(CBaseTbl::TranslateValue("A1X", "A?X", "B?Y"), "B1");
    EXPECT_EQ(CBaseTbl::TranslateValue("xCDy", "...CD...", "...EF..."), "xEFy");
    EXPECT_EQ(CBaseTbl::TranslateValue("v", "", "T"), "T");
    EXPECT_EQ(CBaseTbl::TranslateValue("", "S", ""), "S");
}
