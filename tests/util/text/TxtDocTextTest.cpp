#include "util/text/TxtDocText.h"

#include "platform/afx/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct LineView
{
    CString text;
    BOOL startsPage = FALSE;
    int colour = -2;
};

LineView Line(const CTxtDocText& doc, int i)
{
    LineView v;
    doc.GetLineText(i, v.text, v.startsPage, v.colour);
    return v;
}

template <class F>
bool ThrowsInvalidArg(F f)
{
    try
    {
        f();
    }
    catch (CInvalidArgException* e)
    {
        e->Delete();
        return true;
    }
    return false;
}

TEST(TxtDocMarkers, ColourMarkerRoundTripAndHelpers)
{
    const CString marker = MakeColorMarker(RGB(255, 0, 7));
    EXPECT_EQ(marker, "?255  0  7}");
    EXPECT_EQ(ParseColorMarker(marker + "text"), static_cast<int>(RGB(255, 0, 7)));
    EXPECT_EQ(ParseColorMarker("?255  0  7"), -1);   // too short
    EXPECT_EQ(ParseColorMarker("?255  0  7)x"), -1); // no closing brace
    EXPECT_EQ(ParseColorMarker("x255  0  7}x"), -1);
    EXPECT_EQ(ParseFixedWidthInt("  12345", 4), 12);
    EXPECT_EQ(ParseFixedWidthInt("7", 3), 7);

    EXPECT_EQ(CompareWildcard("abcd", "a?c", 3), 0);
    EXPECT_NE(CompareWildcard("aBc", "a?C", 3), 0);
    EXPECT_EQ(CompareWildcardNoCase("aBc", "A?C", 3), 0);
    EXPECT_NE(CompareWildcard("ab", "ab?", 3), 0); // '?' does not match the end of the text
}

TEST(TxtDocLoad, EmptyAndPlainTexts)
{
    CTxtDocText doc;
    EXPECT_FALSE(doc.LoadText(""));
    EXPECT_EQ(doc.GetLineCount(), 0);

    doc.LoadText("first\r\nsecond line\r\nlast");
    EXPECT_EQ(doc.GetLineCount(), 3);
    EXPECT_EQ(doc.GetPageCount(), 0);
    EXPECT_EQ(doc.GetContentsCount(), 0);
    EXPECT_EQ(doc.GetMaxLineWidth(), 13); // the CR LF counts as written
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(doc.GetPageOfLine(i), 0);
    EXPECT_EQ(Line(doc, 1).text, "second line");
    EXPECT_EQ(Line(doc, 2).text, "last");

    // Bare line feeds lose no character, and a long last line is measured.
    doc.LoadText("ab\ncd\nA much longer last line");
    EXPECT_EQ(Line(doc, 0).text, "ab");
    EXPECT_EQ(Line(doc, 1).text, "cd");
    EXPECT_EQ(doc.GetMaxLineWidth(), 24); // as every line after the first: its line feed counted

    // NUL bytes become dots and are reported.
    EXPECT_TRUE(doc.LoadText(std::string("a\0b", 3)));
    EXPECT_EQ(doc.GetText(), "a.b");
}

TEST(TxtDocLoad, PagesMarkersAndUtf8)
{
    CTxtDocText doc;
    const CString red = MakeColorMarker(RGB(255, 0, 0));
    doc.LoadText(std::string("intro\r\n\f") + red.str() + "Warning\r\nplain\r\n\fpage two");
    // A form feed is put in front, so page 0 starts at line 0.
    EXPECT_EQ(doc.GetPageCount(), 3);
    EXPECT_EQ(doc.GetText()[0], '\f');
    EXPECT_EQ(doc.GetPageStartLine(0), 0);
    EXPECT_EQ(doc.GetPageStartLine(1), 1);
    EXPECT_EQ(doc.GetPageStartLine(2), 3);
    EXPECT_EQ(doc.GetPageOfLine(0), 0);
    EXPECT_EQ(doc.GetPageOfLine(2), 1);
    EXPECT_EQ(doc.GetPageOfLine(3), 2);

    LineView v = Line(doc, 1);
    EXPECT_EQ(v.text, "Warning");
    EXPECT_TRUE(v.startsPage);
    EXPECT_EQ(v.colour, static_cast<int>(RGB(255, 0, 0)));
    v = Line(doc, 2);
    EXPECT_FALSE(v.startsPage);
    EXPECT_EQ(v.colour, -1);
    CString raw;
    doc.GetRawLine(1, raw);
    EXPECT_EQ(raw, CString("\f") + red + "Warning");

    // UTF-8 with a byte-order mark: shown in the code page, the mark dropped,
    // characters the code page lacks as '?'.
    doc.LoadText("\xEF\xBB\xBF"
                 "Caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD");
    EXPECT_EQ(Line(doc, 0).text, "Caf\xE9 \x80 ?");

    EXPECT_TRUE(ThrowsInvalidArg([&] { doc.GetLineText(1, v.text, v.startsPage, v.colour); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { doc.GetRawLine(-1, raw); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { doc.GetPageStartLine(0); }));
    EXPECT_TRUE(ThrowsInvalidArg([&] { doc.GetContentsEntryLine(0); }));
}

// A listing: a first page with a title, four header lines and some ruled
// lines; the contents block (on a page of its own after a banner page, else
// at the end of the first page); then three pages of 70 lines each.
std::string MakeListing(int ruledLines, bool banner)
{
    const std::string dashes(60, '-');
    std::string text = "\fREPORT\r\n";
    for (int i = 0; i < 4; ++i)
        text += "header\r\n";
    for (int i = 0; i < ruledLines; ++i)
        text += dashes + "\r\n";
    text += banner ? "\fTABLE OF CONTENTS\r\n\r\n" : "\r\n";
    text += "  some text that is not an entry\r\n\r\n";
    auto entry = [](const char* title, int page)
    {
        std::string line = std::string(title) + " ........ " + std::to_string(page);
        line.resize(50, ' ');
        return line + "\r\n";
    };
    text += entry("Prices", 3);
    text += entry("Balances", 4);
    text += std::string(30, ' ') + " .... 9\r\n"; // shorter than 50: not an entry
    text += "  \r\n";
    for (int p = 0; p < 3; ++p)
    {
        text += "\fpage body\r\n";
        for (int i = 0; i < 70; ++i)
            text += "line\r\n";
    }
    return text;
}

TEST(TxtDocLoad, ContentsWithAndWithoutBanner)
{
    const struct
    {
        int ruledLines;
        bool banner;
    } cases[] = {{2, true}, {1, false}, {3, false}, {0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ruledLines);
        CTxtDocText doc;
        doc.LoadText(MakeListing(c.ruledLines, c.banner));
        ASSERT_GE(doc.GetLineCount(), 200);
        ASSERT_GE(doc.GetPageCount(), 4);
        EXPECT_EQ(doc.HasBanner(), c.banner ? TRUE : FALSE);
        int e = 0;
        if (c.banner)
        {
            EXPECT_EQ(doc.GetContentsTitle(e), "Banner");
            EXPECT_EQ(doc.GetContentsPage(e++), 1);
        }
        ASSERT_EQ(doc.GetContentsCount(), e + 3);
        EXPECT_EQ(doc.GetContentsTitle(e), "Table of Contents");
        EXPECT_EQ(doc.GetContentsPage(e++), c.banner ? 2 : 1);
        EXPECT_EQ(doc.GetContentsTitle(e), "Prices ");
        EXPECT_EQ(doc.GetContentsPage(e), 3);
        EXPECT_EQ(doc.GetContentsEntryLine(e), doc.GetPageStartLine(2));
        EXPECT_EQ(doc.GetContentsTitle(e + 1), "Balances ");
        EXPECT_EQ(doc.GetContentsPage(e + 1), 4);
    }

    // A banner page whose contents page holds no entry: the contents entry is dropped again.
    CTxtDocText noEntries;
    std::string text = MakeListing(2, true);
    for (size_t at; (at = text.find("........")) != std::string::npos;)
        text.replace(at, 8, "        ");
    noEntries.LoadText(text);
    ASSERT_EQ(noEntries.GetContentsCount(), 1);
    EXPECT_EQ(noEntries.GetContentsTitle(0), "Banner");

    // Too few lines: no contents detection.
    CTxtDocText small;
    small.LoadText("\fa\r\n\fb\r\n\fc\r\n\fd\r\n");
    EXPECT_EQ(small.GetContentsCount(), 0);
}

TEST(TxtDocLoad, ContentsLineLimits)
{
    CTxtDocText doc;
    std::string line = "Title ........ 12";
    line.resize(50, ' ');
    EXPECT_TRUE(doc.ParseContentsLine(line.c_str()));
    EXPECT_EQ(doc.GetContentsTitle(0), "Title ");
    EXPECT_EQ(doc.GetContentsPage(0), 12);
    line.resize(49);
    EXPECT_FALSE(doc.ParseContentsLine(line.c_str()));
    EXPECT_FALSE(doc.ParseContentsLine(CString(' ', 60)));
}

TEST(TxtDocAppend, LinesGrowWithLineFeeds)
{
    CTxtDocText doc;
    doc.InitNewText();
    EXPECT_FALSE(doc.AppendText(""));
    EXPECT_TRUE(doc.AppendText("a\nb"));
    EXPECT_EQ(doc.GetLineCount(), 2);
    EXPECT_EQ(doc.GetText(), "a\r\nb");
    EXPECT_TRUE(doc.AppendText("c\n"));
    EXPECT_EQ(doc.GetLineCount(), 3);
    EXPECT_EQ(Line(doc, 1).text, "bc");
    EXPECT_EQ(Line(doc, 2).text, "");
    EXPECT_EQ(doc.GetMaxLineWidth(), 2);

    // Appending to a document that was never initialised starts its first line.
    CTxtDocText fresh;
    fresh.AppendText("x\n");
    EXPECT_EQ(fresh.GetLineCount(), 2);
    EXPECT_EQ(Line(fresh, 0).text, "x");
}

TEST(TxtDocFind, SearchesDownUpWrapAndWildcards)
{
    CTxtDocText doc;
    const CString marker = MakeColorMarker(RGB(0, 128, 0));
    doc.LoadText(std::string("alpha beta\r\n\f") + marker.str() + "Gamma beta\r\ndelta");

    int line = 0, col = 0;
    BOOL wrapped = TRUE;
    ASSERT_TRUE(doc.FindText(line, col, "beta", wrapped, TRUE, FALSE));
    EXPECT_EQ(line, 0);
    EXPECT_EQ(col, 6);
    EXPECT_FALSE(wrapped);

    // The next match lies behind a form feed and a colour marker: display column.
    col += 4;
    ASSERT_TRUE(doc.FindText(line, col, "beta", wrapped, TRUE, FALSE));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(col, 6);

    // Case and wildcards.
    line = 0, col = 0;
    EXPECT_FALSE(doc.FindText(line, col, "gamma", wrapped, TRUE, FALSE));
    line = 0, col = 0;
    ASSERT_TRUE(doc.FindText(line, col, "g?MMA", wrapped, FALSE, FALSE));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(col, 0);

    // Searching down from the end wraps to the beginning.
    line = 2, col = 5;
    ASSERT_TRUE(doc.FindText(line, col, "alpha", wrapped, TRUE, FALSE));
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(col, 0);

    // Searching up from the start wraps to the end.
    line = 0, col = 0;
    ASSERT_TRUE(doc.FindText(line, col, "delta", wrapped, TRUE, TRUE));
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(line, 2);

    // Hidden marker text is never a match.
    line = 0, col = 0;
    EXPECT_FALSE(doc.FindText(line, col, "128", wrapped, TRUE, FALSE));
    EXPECT_FALSE(doc.FindText(line, col, "missing", wrapped, FALSE, TRUE));
}
} // namespace
