/*
 * Tests the logic behind the text view without a window: find history, searching, folding, keys,
 * scrolling, the go-to box, print pages and short tag lists. Most tests load a text into
 * CTxtDocText and build a helper on top of it, which reads lines and pages from that document. A
 * view gets its size and then OnInitialUpdate before it is used. Searches take their text and
 * options from the history, so SaveFindSettings comes before FindNext or FindPrevious.
 */
#include "util/text/FindHistory.h"
#include "util/text/ShortTagPairs.h"
#include "util/text/TxtDocText.h"
#include "util/text/TxtGoTo.h"
#include "util/text/TxtPrintLayout.h"
#include "util/text/TxtViewState.h"

#include "platform/os/AppProfile.h"
#include "resources/StringIds.h"
#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/InputCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Swaps in a presenter that records messages instead of showing them, and puts the former one back
// before this one is destroyed with the fixture.
class TxtViewTest : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = SetMessagePresenter(&m_presenter); }
    void TearDown() override { SetMessagePresenter(m_previous); }

    // Each call builds a new object over the same profile.
    CFindHistory History() { return CFindHistory(m_profile); }

    testsupport::AppStateGuard m_guard;
    CAppProfile m_profile{"QuorWin"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

// Joins the lines with CR LF and puts none after the last, so the text has exactly count lines.
// Whatever is appended must bring its own line break.
std::string NumberedLines(int count, const std::string& prefix = "line ")
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        if (i)
            text += "\r\n";
        text += prefix + std::to_string(i);
    }
    return text;
}

TEST_F(TxtViewTest, FindHistoryQuotesDeduplicatesAndKeepsTen)
{
    CFindHistory history = History();
    // Eleven saves into a list of ten. Each passes on the list as stored so far and puts its own
    // text on top, so the oldest, "text 0", falls out.
    for (int i = 0; i < 11; ++i)
        history.SaveFindSettings(CString("text ") + CString(std::to_string(i)), history.LoadList(), TRUE, FALSE);
    EXPECT_EQ(history.GetFindStringCount(), 10);
    EXPECT_EQ(history.GetFindString(0), "text 10");
    EXPECT_EQ(history.GetFindString(9), "text 1"); // "text 0" dropped
    // Stored between quotes, read without them.
    EXPECT_EQ(m_profile.GetProfileString("Find", "String0"), "\"text 10\"");
    EXPECT_TRUE(history.GetFindMatchCase());

    // A text differing only in case keeps one entry, as typed last, at the top.
    history.SaveFindSettings("TEXT 5", history.LoadList(), FALSE, TRUE);
    // Still ten: "TEXT 5" replaces "text 5" instead of pushing out the last entry.
    EXPECT_EQ(history.GetFindStringCount(), 10);
    EXPECT_EQ(history.GetFindString(0), "TEXT 5");
    EXPECT_EQ(history.GetFindString(1), "text 10");
    EXPECT_TRUE(history.GetFindWrapBeep());
    EXPECT_EQ(history.InitialList("text 2").front(), "text 2");
}

TEST_F(TxtViewTest, FindNextWrapsAndFindPreviousWrapsFromTheStart)
{
    CTxtDocText doc;
    doc.LoadText("alpha\r\nbeta\r\n" + std::string("?255  0  0}") + "gamma beta\r\nend");
    CTxtViewState view(doc);
    view.SetViewSize(10, 40);
    view.OnInitialUpdate();
    CFindHistory history = History();
    // The last two arguments are match case and the beep on wrapping, here off and on.
    history.SaveFindSettings("beta", {}, FALSE, TRUE);

    TxtFindResult r = view.FindNext(history);
    EXPECT_TRUE(r.found && !r.wrapped);
    EXPECT_EQ(view.GetFoundLine(), 1);
    EXPECT_EQ(r.statusId, AFX_IDS_IDLEMESSAGE);
    r = view.FindNext(history); // the colour marker is not part of the columns
    EXPECT_EQ(view.GetFoundLine(), 2);
    // "gamma " is six characters; with the 11 characters of the marker the column would be 17.
    EXPECT_EQ(view.GetFoundColumn(), 6);
    r = view.FindNext(history);
    EXPECT_TRUE(r.wrapped);
    EXPECT_EQ(view.GetFoundLine(), 1);
    EXPECT_EQ(r.statusId, IDS_TXT_PASSED_END);
    EXPECT_EQ(LoadResourceString(r.statusId), "Passed the end of the file");
    EXPECT_TRUE(r.beeped); // "Wrap Beep" on

    // From line 0, column 0 upwards: straight to the end of the text.
    view.ForgetFound();
    // With the found position forgotten, the search starts at the top of the text. Nothing lies
    // above, so it wraps at once and takes the last match.
    r = view.FindPrevious(history);
    EXPECT_TRUE(r.wrapped);
    EXPECT_EQ(r.statusId, IDS_TXT_PASSED_START);
    EXPECT_EQ(view.GetFoundLine(), 2);

    history.SaveFindSettings("delta", history.LoadList(), FALSE, FALSE);
    m_presenter.Clear();
    r = view.FindNext(history);
    EXPECT_FALSE(r.found);
    // A failed search also drops the former match, so no stale line stays marked as found.
    EXPECT_EQ(view.GetFoundLine(), -1);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(m_presenter.GetMessages()[0].text, "The string 'delta' was not found.");
}

TEST_F(TxtViewTest, FindRevealsAMatchInACollapsedRegionAndScrollsToIt)
{
    std::string text = NumberedLines(50) + "\r\n#region Outer\r\n#region Inner\r\nneedle\r\n#endregion\r\n#endregion";
    CTxtDocText doc;
    doc.LoadText(text);
    CTxtViewState view(doc);
    view.SetViewSize(10, 40);
    view.OnInitialUpdate();
    ASSERT_TRUE(view.GetFolds().IsHidden(52));
    CFindHistory history = History();
    history.SaveFindSettings("needle", {}, FALSE, FALSE);
    EXPECT_TRUE(view.FindNext(history).found);
    EXPECT_EQ(view.GetFoundLine(), 52);
    EXPECT_FALSE(view.GetFolds().IsHidden(52));
    EXPECT_EQ(view.GetTopLine(), 48);
    EXPECT_EQ(view.GetLineVisibility(52), 0);
}

TEST_F(TxtViewTest, KeysSelectionCopyAndStatus)
{
    std::string text = "\f?  0  0255}first page\r\nx\r\n\fsecond page\r\n" + NumberedLines(100);
    CTxtDocText doc;
    doc.LoadText(text);
    CTxtViewState view(doc);
    view.SetViewSize(20, 30);
    view.OnInitialUpdate();

    // Shift+Page Down from no selection: old top .. old top + rows - 1.
    EXPECT_TRUE(view.OnKeyDown(VK_NEXT, TRUE, FALSE));
    // A page moves by 19 of the 20 rows, so the last line of the old screen becomes the first of
    // the new one.
    EXPECT_EQ(view.GetTopLine(), 19);
    EXPECT_EQ(view.GetSelectionFirst(), 0);
    EXPECT_EQ(view.GetSelectionLast(), 19);
    EXPECT_EQ(view.GetStatusText(), "Pg 2, Ln 20, Col 1");
    view.OnKeyDown(VK_ESCAPE, FALSE, FALSE);
    EXPECT_FALSE(view.HasSelection());
    EXPECT_FALSE(view.OnKeyDown('A', FALSE, FALSE));

    // Copy carries no form feed and no colour marker.
    view.SetSelection(0, 2);
    // Both ends of the selection are included, and the last line gets its CR LF too.
    EXPECT_EQ(view.GetCopyText(), "first page\r\nx\r\nsecond page\r\n");

    view.OnKeyDown(VK_END, FALSE, TRUE);
    // The document has 3 + 100 lines, so the last full screen starts at 103 - 20 = 83.
    EXPECT_EQ(view.GetTopLine(), doc.GetLineCount() - 20);
    view.OnKeyDown(VK_HOME, FALSE, TRUE);
    EXPECT_EQ(view.GetTopLine(), 0);
}

TEST_F(TxtViewTest, LargeListingScrollsWithAShiftedThumb)
{
    CTxtDocText doc;
    doc.LoadText(NumberedLines(70000, ""));
    CTxtViewState view(doc);
    view.SetViewSize(30, 80);
    view.OnInitialUpdate();
    // Thumb positions stand for steps of 1 << 2 = 4 lines, which brings the last line, 69999, down
    // to position 17499.
    EXPECT_EQ(view.GetScrollShift(), 2);
    EXPECT_EQ(view.GetVScrollMax(), 17499);
    EXPECT_TRUE(view.VScroll(SB_THUMBTRACK, 17499));
    // 17499 * 4 = 69996. The thumb may go beyond the last full screen, which would start at 69970,
    // so only four lines remain to paint.
    EXPECT_EQ(view.GetTopLine(), 69996);
    // A paint reads only the rows on screen.
    const auto rows = view.GetPaintRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back().text, "69999");
}

TEST_F(TxtViewTest, GoToClampsWhatIsTyped)
{
    std::string text;
    for (int page = 0; page < 3; ++page)
        text += "\f" + NumberedLines(10) + "\r\n";
    CTxtDocText doc;
    doc.LoadText(text);
    // Index 12 is the third line of the second page, as pages start at 0, 10 and 20. The box shows
    // it counted from 1.
    CTxtGoTo goTo(doc, 12);
    EXPECT_EQ(goTo.GetLineText(), "13");
    EXPECT_EQ(goTo.GetPageText(), "2");
    EXPECT_EQ(goTo.GetPageRangeText(), "1-3");
    goTo.OnLineChanged("0");
    EXPECT_EQ(goTo.GetTarget(), 0);
    goTo.OnLineChanged("x");
    EXPECT_EQ(goTo.GetTarget(), 0);
    goTo.OnPageChanged("9");
    EXPECT_EQ(goTo.GetPageText(), "3");
    // Page 9 is cut to the last page, 3, and the target becomes that page's first line.
    EXPECT_EQ(goTo.GetTarget(), 20);
    goTo.OnLineChanged("100000");
    EXPECT_EQ(goTo.GetTarget(), doc.GetLineCount() - 1);

    CTxtDocText plain;
    plain.LoadText("a\r\nb");
    CTxtGoTo noPages(plain, 0);
    // A text without form feeds has no page table, so the upper end is unknown and page entry is
    // disabled.
    EXPECT_EQ(noPages.GetPageRangeText(), "1-?");
    EXPECT_FALSE(noPages.IsPageEnabled());
    EXPECT_FALSE(noPages.IsSectionListEnabled());
}

TEST_F(TxtViewTest, PrintPagesOfSelectionAndOfFormFeedPages)
{
    CTxtDocText plain;
    plain.LoadText(NumberedLines(200));
    CTxtPrintLayout selection(plain, 60, 129, 10);
    ASSERT_EQ(selection.GetMaxPage(), 2);
    EXPECT_EQ(selection.GetPage(1).firstLine, 10);
    EXPECT_EQ(selection.GetPage(1).lineCount, 60);
    EXPECT_EQ(selection.GetPage(2).firstLine, 70);
    EXPECT_EQ(selection.GetPage(2).lineCount, 60);
    CTxtPrintLayout all(plain, 60);
    EXPECT_EQ(all.GetMaxPage(), 4);
    // Three full pages take 180 of the 200 lines, leaving 20.
    EXPECT_EQ(all.GetPage(4).lineCount, 20);

    // Paged: as the page table says, however many lines a page holds.
    CTxtDocText paged;
    paged.LoadText("\fa\r\nb\r\nc\r\n\fd\r\n\fe\r\nf\r\ng\r\nh");
    CTxtPrintLayout pages(paged, 2);
    ASSERT_EQ(pages.GetMaxPage(), 3);
    EXPECT_EQ(pages.GetPage(1).lineCount, 3);
    EXPECT_EQ(pages.GetPage(2).lineCount, 1);
    EXPECT_EQ(pages.GetPage(3).lineCount, 4);
    CTxtPrintLayout pagedSelection(paged, 2, 1, 4);
    EXPECT_EQ(pagedSelection.GetMinPage(), 1);
    EXPECT_EQ(pagedSelection.GetMaxPage(), 3);
    EXPECT_EQ(pagedSelection.GetPage(1).firstLine, 1);
    EXPECT_EQ(pagedSelection.GetPage(3).lineCount, 1);
}
} // namespace

namespace
{
TEST(ShortTagPairs, TheSelectedLineChoosesItsShortTagAndThePairsAreSorted)
{
    CTxtDocText doc;
    doc.LoadText("\r\n   \r\n  RUN xB3 17\r\nlast");
    CTxtViewState view(doc);
    view.OnInitialUpdate();
    // Nothing is selected yet, which gives an empty text and not the first line.
    EXPECT_EQ(GetFirstSelectedLineText(view), "");
    view.SetSelection(0, 3);
    const CString line = GetFirstSelectedLineText(view);
    // The empty and the blank line are passed over, and the indent of the line taken is trimmed.
    EXPECT_EQ(line, "RUN xB3 17");

    const std::vector<std::vector<TagPair>> dictionaries = {
        {{"zA1", "CRUDE_A"}},
        {},
        {{"xB3", "NAPHTHA_HEAVY"}, {"RUN", "RUN_LONG"}},
        {{"XB3", "OTHER"}},
    };
    CString chosen;
    const auto pairs = CollectTagPairs(dictionaries, line, chosen);
    // "RUN" comes first in the line, but "xB3" comes first in the dictionaries, and that order
    // decides. "zA1" is earlier still but isn't a word of the line.
    EXPECT_EQ(chosen, "xB3"); // the first entry, in dictionary order, naming a word
    // "XB3" and "xB3" differ in case and so stay two pairs.
    const std::vector<TagPair> sorted = {
        {"RUN", "RUN_LONG"}, {"XB3", "OTHER"}, {"xB3", "NAPHTHA_HEAVY"}, {"zA1", "CRUDE_A"}};
    EXPECT_EQ(pairs, sorted);
    // Reuses the variable that still holds "xB3", to show that it is emptied when no tag fits.
    CollectTagPairs(dictionaries, "no tags here", chosen);
    EXPECT_TRUE(chosen.IsEmpty());
}

TEST(ShortTagPairs, TheHighlightedRowComparesTrimmedTagsWithCase)
{
    const std::vector<TagPair> pairs = {{"RUN", "R"}, {" xB3 ", "N"}, {"xB3", "M"}};
    struct Case
    {
        const char* tag;
        int row;
    };
    // Row 1 is stored with blanks around it and still wins over the exact "xB3" in row 2, since
    // both sides are trimmed and the first match counts. An empty tag gives -1.
    for (const Case& c : {Case{"xB3", 1}, Case{"  xB3", 1}, Case{"XB3", -1}, Case{"", -1}, Case{"RUN", 0}})
        EXPECT_EQ(FindTagPairRow(pairs, c.tag), c.row) << c.tag;
}
} // namespace
