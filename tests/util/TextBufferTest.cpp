/*
 * Checks counting and in-place editing on plain character buffers. The edits run one after another
 * on the same buffer, so each expected text is the input of the next call.
 */
#include "util/TextBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TextBuffer, Counting)
{
    // Matches may overlap: "aa" is found at positions 0 and 1.
    EXPECT_EQ(CountSubstring("aaa", "aa"), 2);
    EXPECT_EQ(CountSubstrings("..\\..\\a", "..\\"), 2);
    EXPECT_EQ(CountSubstring("a-b-c", "-"), 2); // one-character pattern
    EXPECT_EQ(CountSubstring("abc", ""), 0);
    EXPECT_EQ(CountChar("1-3-5", '-'), 2);
    EXPECT_EQ(CountCharInString("", '-'), 0);
}

TEST(TextBuffer, InPlaceEdits)
{
    char buf[64] = "abcdef";
    RemoveLeadingChars(buf, 0);
    EXPECT_STREQ(buf, "abcdef");
    RemoveLeadingChars(buf, 2);
    EXPECT_STREQ(buf, "cdef");
    InsertText(buf, "XY");
    EXPECT_STREQ(buf, "XYcdef");
    ReplaceCharInPlace(buf, 'c', '-');
    EXPECT_STREQ(buf, "XY-def");
    // A count beyond the length empties the text.
    RemoveLeadingChars(buf, 99);
    EXPECT_STREQ(buf, "");
}

TEST(TextBuffer, ReplaceAll)
{
    // Each " 00" becomes " ", leaving " 1 2"; the returned pointer is the buffer itself.
    char buf[64] = " 001 002";
    EXPECT_EQ(ReplaceAllSubstrings(buf, " 00", " "), buf);
    EXPECT_STREQ(buf, " 1 2");

    std::strcpy(buf, "a,b");
    ReplaceCharByText(buf, ',', ",,"); // replacement holds the pattern: not replaced again
    EXPECT_STREQ(buf, "a,,b");
    ReplaceTextByChar(buf, ",,", ';');
    EXPECT_STREQ(buf, "a;b");
    ReplaceAllSubstrings(buf, "", "x"); // empty pattern: unchanged, no endless loop
    EXPECT_STREQ(buf, "a;b");
}
