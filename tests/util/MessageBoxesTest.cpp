#include "util/MessageBoxes.h"

#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "util/HeadlessMessagePresenter.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

namespace
{

constexpr UINT kTextId = 4200001;    // "Plain text"
constexpr UINT kCaptionId = 4200002; // "My Caption"
constexpr UINT kSwappedId = 4200003; // placeholders out of order
constexpr UINT kRepeatId = 4200004;  // "%1" twice
constexpr UINT kSixId = 4200005;
constexpr UINT kPercentId = 4200006;

void AddTestStrings()
{
    static const StringTableEntry kEntries[] = {
        {kTextId, "Plain text"},        {kCaptionId, "My Caption"}, {kSwappedId, "second=%2 first=%1"},
        {kRepeatId, "%1 and %1 again"}, {kSixId, "%6%5%4%3%2%1"},   {kPercentId, "%1 is 100%d done %% [%-4s]"},
    };
    static const bool added = (AddStringTableEntries(kEntries, std::size(kEntries)), true);
    (void)added;
}

class MessageBoxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddTestStrings();
        m_presenter.SetLogSink({});
        m_presenter.SetHasActiveWindow(TRUE);
        SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(TRUE);
    }
    const MessageBoxRequest& Last() const { return m_presenter.GetMessages().back(); }

    CHeadlessMessagePresenter m_presenter;
    testsupport::AppStateGuard m_state; // after the presenter: gone first, uninstalling it
};

} // namespace

TEST_F(MessageBoxesTest, DisabledBoxesShowNothingAndLetTheCallerGoOn)
{
    EnableMessageBoxes(FALSE);
    EXPECT_FALSE(AreMessageBoxesEnabled());
    EXPECT_EQ(AskYesNo("q?"), IDNO);
    EXPECT_EQ(AskYesNoId(kTextId), IDNO);
    EXPECT_EQ(AskOkCancel("q?"), IDOK);
    EXPECT_EQ(AskOkCancelId(kTextId), IDOK);
    EXPECT_EQ(ShowInformation("i"), IDOK);
    EXPECT_EQ(ShowInformationId(kTextId), IDOK);
    EXPECT_EQ(ShowNotice("n"), 1);
    EXPECT_EQ(ShowNoticeId(kTextId), 1);
    EXPECT_EQ(ShowWarning("w", TRUE), FALSE);
    EXPECT_EQ(ShowWarningId(kTextId, TRUE), FALSE);
    EXPECT_EQ(ShowWarningFormat3(kSwappedId, "a", "b", "c", TRUE), FALSE);
    EXPECT_EQ(ShowWarningWithDetail(kTextId, "x", "T1"), FALSE);
    EXPECT_EQ(ShowFileErrorMessage(2, "f.txt"), FALSE);
    EXPECT_TRUE(m_presenter.GetMessages().empty());
    EXPECT_TRUE(m_presenter.GetBeeps().empty());
}

TEST_F(MessageBoxesTest, EnabledBoxesCarryTextCaptionAndStyle)
{
    struct Case
    {
        int (*show)();
        int expectedResult;
        const char* text;
        const char* caption;
        UINT style;
    };
    const Case cases[] = {
        {[] { return ShowWarning("w1"); }, FALSE, "w1", "Error", MB_ICONWARNING | MB_OK},
        {[] { return ShowWarningId(kTextId); }, FALSE, "Plain text", "Error", MB_ICONWARNING | MB_OK},
        {[] { return ShowInformation("i1"); }, IDOK, "i1", "", MB_ICONINFORMATION | MB_OK},
        {[] { return ShowInformation("i2", "Cap"); }, IDOK, "i2", "Cap", MB_ICONINFORMATION | MB_OK},
        {[] { return ShowInformationId(kTextId, kCaptionId); }, IDOK, "Plain text", "My Caption",
         MB_ICONINFORMATION | MB_OK},
        {[] { return ShowNotice("n1"); }, IDOK, "n1", "Warning", MB_ICONINFORMATION | MB_OK},
        {[] { return ShowNotice("n2", "Cap"); }, IDOK, "n2", "Cap", MB_ICONINFORMATION | MB_OK},
        {[] { return ShowNoticeId(kTextId, 0); }, IDOK, "Plain text", "Warning", MB_ICONINFORMATION | MB_OK},
        {[] { return AskOkCancel("q1"); }, IDOK, "q1", "", MB_ICONWARNING | MB_OKCANCEL},
        {[] { return AskOkCancelId(kTextId, kCaptionId); }, IDOK, "Plain text", "My Caption",
         MB_ICONWARNING | MB_OKCANCEL},
        {[] { return AskYesNo("q2"); }, IDNO, "q2", "", MB_ICONQUESTION | MB_YESNO},
        {[] { return AskYesNoId(kTextId, 0); }, IDNO, "Plain text", "", MB_ICONQUESTION | MB_YESNO},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        size_t before = m_presenter.GetMessages().size();
        EXPECT_EQ(c.show(), c.expectedResult);
        ASSERT_EQ(m_presenter.GetMessages().size(), before + 1);
        EXPECT_EQ(Last().text, c.text);
        EXPECT_EQ(Last().caption, c.caption);
        EXPECT_EQ(Last().style, c.style);
        EXPECT_EQ(Last().owner, MessageOwner::ActiveWindow);
    }
    EXPECT_TRUE(m_presenter.GetBeeps().empty());
}

TEST_F(MessageBoxesTest, WarningBeepsOnlyWhenAskedAndEnabled)
{
    ShowWarning("a", FALSE);
    EXPECT_TRUE(m_presenter.GetBeeps().empty());
    ShowWarning("b", TRUE);
    ASSERT_EQ(m_presenter.GetBeeps().size(), 1u);
    EXPECT_EQ(m_presenter.GetBeeps()[0], MB_OK);
    ShowWarning("c", 0x100); // only the low byte of the flag counts
    EXPECT_EQ(m_presenter.GetBeeps().size(), 1u);
}

TEST_F(MessageBoxesTest, OwnerIsActiveThenMainThenNone)
{
    m_presenter.SetHasActiveWindow(FALSE);
    m_presenter.SetHasMainWindow(TRUE);
    ShowWarning("w");
    EXPECT_EQ(Last().owner, MessageOwner::MainWindow);
    m_presenter.SetHasMainWindow(FALSE);
    AskYesNo("q");
    EXPECT_EQ(Last().owner, MessageOwner::None);
}

TEST_F(MessageBoxesTest, NoticeWithoutAnyWindowIsNotShown)
{
    m_presenter.SetHasActiveWindow(FALSE);
    m_presenter.SetHasMainWindow(FALSE);
    EXPECT_EQ(ShowNotice("nobody sees this"), 0);
    EXPECT_EQ(ShowNoticeId(kTextId, kCaptionId), 0);
    EXPECT_TRUE(m_presenter.GetMessages().empty());
}

TEST_F(MessageBoxesTest, WarningWithDetailBracketsOnlyANonEmptySource)
{
    ShowWarningWithDetail(kTextId, "x", "");
    EXPECT_EQ(Last().text, "Plain text\n\nx");
    ShowWarningWithDetail(kTextId, "x", nullptr);
    EXPECT_EQ(Last().text, "Plain text\n\nx");
    ShowWarningWithDetail(kTextId, "x", "T1");
    EXPECT_EQ(Last().text, "Plain text\n\nx[T1]");
    EXPECT_EQ(Last().caption, "Error");
}

TEST_F(MessageBoxesTest, FileErrorTextFollowsTheCause)
{
    const struct
    {
        int cause;
        const char* text;
    } cases[] = {
        {0, "No error occurred for file C:\\a.txt"},
        {1, "An unspecified file error occurred for file C:\\a.txt"},
        {2, "The file C:\\a.txt could not be located."},
        {14, "The end of file was reached for C:\\a.txt"},
        {15, "An unspecified file error occurred for file C:\\a.txt"},
        {99, "An unspecified file error occurred for file C:\\a.txt"},
        {-1, "An unspecified file error occurred for file C:\\a.txt"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ShowFileErrorMessage(c.cause, "C:\\a.txt"), FALSE);
        EXPECT_EQ(Last().text, c.text) << c.cause;
        EXPECT_EQ(Last().caption, "Error");
    }
    ShowFileErrorMessage(5, "b", "Saving");
    EXPECT_EQ(Last().caption, "Saving");
    EXPECT_EQ(Last().style, MB_ICONWARNING | MB_OK);
}

TEST_F(MessageBoxesTest, MissingStringStillShowsAnEmptyBox)
{
    EXPECT_EQ(LoadResourceString(4299999u), "");
    EXPECT_EQ(ShowWarningId(4299999u), FALSE);
    EXPECT_EQ(Last().text, "");
}

TEST(ResourceStrings, NumberedFormatsFillTheNthStringInTextOrder)
{
    AddTestStrings();
    CString out;
    // The first text fills the first "%s" of the text, whatever its number was.
    FormatResourceString3(out, kSwappedId, "a", "b", "c");
    EXPECT_EQ(out, "second=a first=b");
    FormatResourceString3(out, 10350, "a", "b", "unused");
    EXPECT_EQ(out, "An error occurred while trying to add column a to table b.");
    FormatResourceString6(out, kSixId, "1", "2", "3", "4", "5", "6");
    EXPECT_EQ(out, "123456");
    // A repeated placeholder: only the first becomes a directive.
    FormatResourceString4(out, kRepeatId, "x", "y", "z", "w");
    EXPECT_EQ(out, "x and %1 again");
    // Other directives stay as written instead of reading missing arguments.
    FormatResourceString5(out, kPercentId, "A", "B", "C", "D", "E");
    EXPECT_EQ(out, "A is 100%d done % [B   ]");
    FormatResourceString3(out, 4299999u, "a", "b", "c");
    EXPECT_EQ(out, "");
}

TEST(ResourceStrings, FrameworkFormatReplacesEveryPlaceholder)
{
    AddTestStrings();
    CString out;
    AfxFormatString1(out, kRepeatId, "x");
    EXPECT_EQ(out, "x and x again");
    AfxFormatString2(out, IDS_TBL_ADD_COLUMN_FAILED, "COL", "TBL");
    EXPECT_EQ(out, "An error occurred while trying to add column TBL to table COL.");
    // A text holding a placeholder is not expanded again.
    AfxFormatString2(out, kSwappedId, "%2", "z");
    EXPECT_EQ(out, "second=z first=%2");
    EXPECT_EQ(FormatResourceString(62610, "MODEL.XLS"), "Can not find MODEL.XLS");
    EXPECT_EQ(FormatResourceString(4299999u, 1), "");
}

TEST(HeadlessPresenter, AnswersLikeAnUnattendedRunAndLogs)
{
    CHeadlessMessagePresenter p;
    std::vector<CString> lines;
    p.SetLogSink([&](const CString& line) { lines.push_back(line); });
    EXPECT_EQ(p.ShowMessageBox({"t", "c", MB_YESNOCANCEL | MB_ICONQUESTION}), IDNO);
    EXPECT_EQ(p.ShowMessageBox({"t", "c", MB_OKCANCEL}), IDOK);
    EXPECT_EQ(p.AskThreeButtons({"t", "c", "Save", "Discard", "Back", IDCANCEL}), IDCANCEL);
    std::map<CString, CString> values{{"Name", "A"}};
    EXPECT_EQ(p.ShowCustomDialog(7003, values, IDCANCEL), IDCANCEL);
    ASSERT_EQ(p.GetDialogs().size(), 1u);
    EXPECT_EQ(p.GetDialogs()[0].values.at("Name"), "A");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "[question] c: t");
}
