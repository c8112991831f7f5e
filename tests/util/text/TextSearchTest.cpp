/*
 * Checks the pattern search in two ways: against a brute-force scan on random short texts, and
 * with fixed texts for whole words and accented letters. NaiveMatch decides whether the pattern
 * fits at one position. The random test calls it at each position, keeps the first and last hit,
 * and expects FindForward and FindBackward to return just those.
 */
#include "util/text/TextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
// The plain definition of a match, to check the skipping search against.
bool NaiveMatch(const std::string& text, std::size_t p, const std::string& pattern, bool matchCase)
{
    // Without this check text[p + i] could run past the end. It also means a '?' needs a real
    // character to stand for.
    if (p + pattern.size() > text.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        char t = text[p + i];
        char c = pattern[i];
        if (c == '?')
            continue;
        if (!matchCase)
        {
            // toupper is undefined for negative values, and a byte above 127 is negative where
            // char is signed, hence the detour through unsigned char.
            t = static_cast<char>(std::toupper(static_cast<unsigned char>(t)));
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (t != c)
            return false;
    }
    return true;
}

// The fixed seed gives the same 400 rounds on each run, so a failure can be repeated.
TEST(TextSearch, SkippingSearchFindsWhatAPlainScanFinds)
{
    // Small alphabets make many near misses, the cases a wrong shift would skip.
    std::mt19937 random(7);
    const std::string alphabet = "abAB?c";
    for (int round = 0; round < 400; ++round)
    {
        std::string text, pattern;
        const int textLength = static_cast<int>(random() % 60);
        for (int i = 0; i < textLength; ++i)
            text += alphabet[random() % 5]; // no '?' in the text
        // One to five characters, never an empty pattern. The text may be shorter or empty; then
        // both expected results stay npos.
        const int patternLength = 1 + static_cast<int>(random() % 5);
        for (int i = 0; i < patternLength; ++i)
            pattern += alphabet[random() % alphabet.size()];
        for (bool matchCase : {true, false})
        {
            SCOPED_TRACE("text '" + text + "' pattern '" + pattern + "' case " + std::to_string(matchCase));
            const CTextSearch search(pattern.c_str(), matchCase);
            std::size_t expectedFirst = CTextSearch::npos, expectedLast = CTextSearch::npos;
            for (std::size_t p = 0; p < text.size(); ++p)
                if (NaiveMatch(text, p, pattern, matchCase))
                {
                    if (expectedFirst == CTextSearch::npos)
                        expectedFirst = p;
                    expectedLast = p;
                }
            EXPECT_EQ(search.FindForward(text.data(), text.size(), 0, text.size()), expectedFirst);
            EXPECT_EQ(search.FindBackward(text.data(), text.size(), text.size(), 0), expectedLast);
        }
    }
}

TEST(TextSearch, WholeWordAndCodePageCase)
{
    const std::string text = "UNIT1 UNIT10 unit1_x (unit1)";
    const CTextSearch word("unit1", false, true);
    EXPECT_EQ(word.FindForward(text.data(), text.size(), 0, text.size()), 0u);
    // Starting at 1 passes over the match at 0. The next whole word stands behind the bracket at
    // 21, so at 22.
    EXPECT_EQ(word.FindForward(text.data(), text.size(), 1, text.size()), 22u); // UNIT10 and unit1_x are no words
    const CTextSearch any("unit1", false, false);
    // Without the whole-word rule the first five letters of UNIT10, at 6, are enough.
    EXPECT_EQ(any.FindForward(text.data(), text.size(), 1, text.size()), 6u);

    // Accented letters of the program's code page fold for a plain pattern.
    const std::string accented = "caf\xC9";
    EXPECT_EQ(CTextSearch("CAF\xE9", false).FindForward(accented.data(), accented.size(), 0, 4), 0u);
    EXPECT_EQ(CTextSearch("CAF\xE9", true).FindForward(accented.data(), accented.size(), 0, 4), CTextSearch::npos);
}
} // namespace
