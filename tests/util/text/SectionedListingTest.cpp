#include "util/text/SectionedListing.h"
#include "util/text/TxtDocText.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A page of 40 lines whose fifth line is its title.
std::string Page(const std::string& title, const std::vector<std::string>& body = {})
{
    std::string page = "\fDATA VALIDATION\r\nModel GLOBAL\r\n\r\n\r\n" + title + "\r\n";
    int lines = 5;
    for (const std::string& line : body)
    {
        page += line + "\r\n";
        ++lines;
    }
    for (; lines < 40; ++lines)
        page += "  detail line " + std::to_string(lines) + " of " + title + "\r\n";
    return page;
}

TEST(SectionedListing, PagesSharingATitleFormOneSectionAndTheContentsPointToThem)
{
    testsupport::AppStateGuard guard;
    const std::string dots(40, '.');
    std::string text = "\fDATA VALIDATION\r\nJunk line\r\n\r\n\r\nTable of Contents\r\n\r\n";
    text += "Crude Tables " + dots + " 9\r\n";
    text += "Product Tables " + dots + " 9\r\n";
    text += "Junk line\r\n";
    for (int i = 0; i < 30; ++i)
        text += "\r\n";
    text += Page("Crude Tables") + Page("Crude Tables");
    text += Page("Product Tables") + Page("Product Tables") + Page("Product Tables");

    CTxtDocText doc;
    doc.LoadSectionedText(text);
    ASSERT_TRUE(doc.IsSectioned());
    EXPECT_EQ(doc.GetPageCount(), 6);
    EXPECT_EQ(doc.GetSectionCount(), 3);
    const int page1 = 39, page3 = page1 + 2 * 40;
    EXPECT_EQ(doc.GetPageStartLine(1), page1);
    EXPECT_EQ(doc.GetPageStartLine(2), page3);

    // The numbers are rewritten from the pages found; the stray line is blanked,
    // also where it occurs earlier.
    CString line;
    doc.GetRawLine(6, line);
    EXPECT_EQ(line, CString("Crude Tables " + dots + " 1"));
    doc.GetRawLine(7, line);
    EXPECT_EQ(line, CString("Product Tables " + dots + " 3"));
    doc.GetRawLine(8, line);
    EXPECT_EQ(line, "          ");
    doc.GetRawLine(1, line);
    EXPECT_EQ(line, "          ");

    // Contents entry i goes to section i: Product Tables shows page 3 (0-based).
    ASSERT_EQ(doc.GetContentsCount(), 3);
    EXPECT_EQ(doc.GetContentsTitle(2), "Product Tables "); // up to the leader, as every contents title
    EXPECT_EQ(doc.GetContentsEntryLine(2), page3);
    EXPECT_EQ(doc.GetContentsEntryLine(0), 0);
}

TEST(SectionedListing, RenumberingOverwritesTheLastDigitsRightAligned)
{
    struct Case
    {
        const char* line;
        const char* entry;
        const char* expected;
    };
    const Case cases[] = {
        {"Units ...... 9\r\n", "Units::12", "Units ......12\r\n"}, // the 1 takes the blank's place
        {"Units ...... 123 x\r\n", "Units::7", "Units ......   7 x\r\n"},
        {"Units ......\r\n", "Units::7", "Units ......\r\n"}, // no digits: unchanged
        {"Other ...... 9\r\n", "Units::7", "Other ...... 9\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        std::string text = c.line;
        RenumberContents(text, {c.entry});
        EXPECT_EQ(text, c.expected);
    }
    // An entry rewrites at most two lines.
    std::string three = "A 1\nA 1\nA 1\n";
    RenumberContents(three, {"A::5"});
    EXPECT_EQ(three, "A 5\nA 5\nA 1\n");
}
} // namespace
