#include "util/LogFontText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
LOGFONT MakeFont(const char* face)
{
    LOGFONT lf;
    std::memset(&lf, 0, sizeof(lf));
    lf.lfHeight = -13;
    lf.lfWeight = 400;
    lf.lfPitchAndFamily = 34;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}
} // namespace

TEST(LogFontText, FormatAndParseRoundTrip)
{
    char buf[255];
    FormatLogFont(MakeFont("Arial"), buf, sizeof(buf));
    EXPECT_STREQ(buf, "-13 0 0 0 400 0 0 0 0 0 0 0 34 Arial");

    const LOGFONT back = ParseLogFont(buf);
    const LOGFONT arial = MakeFont("Arial");
    EXPECT_EQ(std::memcmp(&back, &arial, sizeof(LOGFONT)), 0);

    FormatLogFont(MakeFont("Courier New"), buf, sizeof(buf));
    EXPECT_STREQ(ParseLogFont(buf).lfFaceName, "Courier New");

    FormatLogFont(MakeFont("Arial"), buf, 10); // cut at the buffer length
    EXPECT_STREQ(buf, "-13 0 0 0");
}

TEST(LogFontText, ParseEdges)
{
    LOGFONT lf = MakeFont("X");
    EXPECT_TRUE(ParseLogFont(lf, ""));
    const LOGFONT zero{};
    EXPECT_EQ(std::memcmp(&lf, &zero, sizeof(LOGFONT)), 0);

    // A face name longer than 31 characters is cut; bytes are truncated.
    lf = ParseLogFont("1 2 3 4 700 257 1 0 0 0 0 0 0    ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_STREQ(lf.lfFaceName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfWeight, 700);

    // Too few numbers: refused, the rest stays zero.
    EXPECT_FALSE(ParseLogFont(lf, "-13 0 0 Arial"));
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_STREQ(lf.lfFaceName, "");
}
