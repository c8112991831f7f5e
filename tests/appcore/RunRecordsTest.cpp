/*
 * Pins down how the small run records compare, sort and start out, which sorted lists and searches
 * over them depend on.
 */
#include "appcore/RunRecords.h"

#include <gtest/gtest.h>

TEST(RunRecords, WarningFilterMatchesByKeyAndLeadingText)
{
    struct Case
    {
        const char* entryText;
        const char* probeKey;
        const char* probeText;
        bool matches;
    };
    const Case cases[] = {
        {"", "M1:W120", "any text at all", true}, // empty entry text: any text
        {"", "M1:W120", "", true},
        {"Column", "M1:W120", "Column ABC is free", true},
        {"Column", "M1:W120", "Col", false},        // only the first letters
        {"Column", "M1:W120", "", false},           // empty probe matches only empty entries
        {"Column", "M1:w120", "Column ABC", false}, // keys are case-sensitive
        {"Column", "M1:W120", "column ABC", false}, // texts too
    };
    for (const Case& c : cases)
    {
        CWarningMsg entry("M1:W120", c.entryText);
        CWarningMsg probe(c.probeKey, c.probeText);
        // The operands are not interchangeable: the message stands on the left and the filter
        // entry on the right, and the entry's text has to lead the message's text. Swapped,
        // "Column" against "Column ABC is free" would be asked the other way round.
        EXPECT_EQ(probe == entry, c.matches) << c.entryText << " / " << c.probeText;
    }
}

TEST(RunRecords, Ordering)
{
    // The key decides first, so the texts "z" and "a" play no part until the keys are equal.
    EXPECT_TRUE(CWarningMsg("A", "z") < CWarningMsg("B", "a"));
    EXPECT_TRUE(CWarningMsg("A", "a") < CWarningMsg("A", "b"));
    EXPECT_FALSE(CWarningMsg("A", "b") < CWarningMsg("A", "b"));

    CRowColValue v("ROW", "COL");
    // A value that was not given starts at 1e30, not at 0.
    EXPECT_EQ(v.m_dValue, 1e30);
    EXPECT_TRUE(CRowColValue("R", "B") < CRowColValue("S", "A"));
    EXPECT_TRUE(CRowColValue("R", "A") < CRowColValue("R", "B"));
    EXPECT_TRUE(CRowColValue("R", "A") == CRowColValue("R", "A"));
    EXPECT_FALSE(CRowColValue("R", "A") == CRowColValue("R", "a"));

    // The tag alone makes two entries equal or ordered; the index is carried along, so 5 and 9 do
    // not matter.
    EXPECT_TRUE(CTagIndex("ABC", 5) == CTagIndex("ABC", 9));
    EXPECT_TRUE(CTagIndex("ABC", 9) < CTagIndex("ABD", 1));
}

TEST(RunRecords, CaseResultStartsWithZeroValidTimes)
{
    CCaseResultData data;
    EXPECT_EQ(static_cast<double>(data.m_dtStart), 0.0);
    EXPECT_EQ(static_cast<double>(data.m_dtEnd), 0.0);
    EXPECT_EQ(data.m_dtStart.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(data.m_dtEnd.GetStatus(), COleDateTime::valid);
}
