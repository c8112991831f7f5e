#include "platform/afx/String.h"
#include "platform/afx/Codepage.h"

#include <gtest/gtest.h>

TEST(CString, FindMidClamp)
{
    CString s("ABCDEF");
    EXPECT_EQ(s.Find('Z'), -1);
    EXPECT_EQ(s.Find("CD"), 2);
    EXPECT_EQ(s.Find('A', 10), -1);
    EXPECT_EQ(s.Mid(4, 100), "EF");
    EXPECT_EQ(s.Mid(-3, 2), "AB");
    EXPECT_EQ(s.Mid(10), "");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(3), "DEF");
}

TEST(Codepage, RoundTripAllBytes)
{
    std::string all;
    for (int i = 1; i < 256; ++i)
        all += static_cast<char>(i);
    std::string back;
    ASSERT_TRUE(Utf8ToCp1252Strict(Cp1252ToUtf8(all), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
}
