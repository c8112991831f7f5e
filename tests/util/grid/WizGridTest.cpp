#include "util/grid/WizGrid.h"

#include "tests/util/grid/TestGridBinding.h"

#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/InputCodes.h"
#include "util/NumberFormat.h"

#include <gtest/gtest.h>

namespace
{
class WizGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        SetNumberGroupingSeparators('.', ',');
        grid.InitGrid(5);
    }
    void TearDown() override
    {
        ResetNumberGroupingSeparators();
        SetMessagePresenter(m_previous);
    }

    // Types text into a cell as a user does: the first character opens the
    // editor, the rest goes into it, Enter commits.
    BOOL Type(int row, int col, const char* text)
    {
        grid.SelectCell(row, col);
        grid.OnChar(static_cast<unsigned char>(text[0]));
        grid.SetEditorText(text);
        return grid.CommitEdit();
    }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    TestGrid grid;
};

TEST_F(WizGridTest, KeysMoveAndSetTheEdgeFlags)
{
    EXPECT_EQ(grid.GetCurrentColumn(), LOWER); // the row-number column is never current
    grid.SelectCell(4, KIND);
    grid.OnKeyDown(VK_DOWN);
    EXPECT_TRUE(grid.IsPastLastRow());
    EXPECT_EQ(grid.GetCurrentRow(), 4);
    grid.OnKeyDown(VK_TAB); // columns wrap, skipping the row numbers
    EXPECT_FALSE(grid.IsPastLastRow());
    EXPECT_EQ(grid.GetCurrentColumn(), LOWER);
    grid.OnKeyDown(VK_LEFT);
    EXPECT_EQ(grid.GetCurrentColumn(), KIND);
    grid.OnKeyDown(VK_TAB, TRUE);
    EXPECT_EQ(grid.GetCurrentColumn(), UNIT);
    grid.SelectCell(0, NAME);
    grid.OnKeyDown(VK_UP);
    EXPECT_TRUE(grid.IsPastFirstRow());
}

TEST_F(WizGridTest, TypedNumbersTextsAndListsGiveTheirCells)
{
    // Grouping separators are dropped and the leading number read.
    EXPECT_TRUE(Type(0, AMOUNT, "1,234.5abc"));
    EXPECT_EQ(grid.GetCellText(0, AMOUNT), "1,234.50");
    EXPECT_DOUBLE_EQ(grid.GetCellValue(0, AMOUNT), 1234.5);
    EXPECT_TRUE(grid.IsCellModified(0, AMOUNT));
    // The editor reopens on the plain number; the same value again is no change.
    grid.AcceptCellText(0, AMOUNT);
    grid.OnKeyDown(VK_F2);
    EXPECT_EQ(grid.GetEditorKind(), WizEditorKind::EditBox);
    EXPECT_EQ(grid.GetEditorText(), "1234.5");
    grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    EXPECT_FALSE(grid.IsCellModified(0, AMOUNT));

    // A text column limits the editor to its width.
    grid.SelectCell(1, NAME);
    grid.OnChar('N');
    EXPECT_EQ(grid.GetEditorText(), "N");
    EXPECT_EQ(grid.GetEditorTextLimit(), 6);

    // Yes/no keeps "Yes" before "No"; a fixed list is sorted; letters open no list.
    grid.SelectCell(1, ACTIVE);
    EXPECT_TRUE(grid.OnChar('Y'));
    EXPECT_FALSE(grid.IsEditorActive());
    grid.OnLButtonDblClk(1, ACTIVE);
    ASSERT_EQ(grid.GetEditorList(), (std::vector<CString>{"Yes", "No"}));
    grid.SetEditorListSelection(1);
    grid.OnEditorMessage(WIZ_EDIT_COMMIT_TAB);
    EXPECT_EQ(grid.GetCellText(1, ACTIVE), "No");
    EXPECT_EQ(grid.GetCurrentColumn(), UNIT);
    grid.OnLButtonDblClk(1, KIND);
    EXPECT_EQ(grid.GetEditorList(), (std::vector<CString>{"Purchase", "Sale"}));

    // A new text typed into a suggestion column joins its list.
    EXPECT_TRUE(Type(2, UNIT, "m3"));
    EXPECT_EQ(grid.GetCellText(2, UNIT), "m3");
    grid.OnLButtonDblClk(3, UNIT);
    EXPECT_EQ(grid.GetEditorList(), (std::vector<CString>{"bbl", "m3", "t"}));
}

TEST_F(WizGridTest, OutOfLimitsIsRefusedAndTheOldValueKept)
{
    ASSERT_TRUE(Type(0, VALUE, "7"));
    m_presenter.Clear();
    EXPECT_FALSE(Type(0, VALUE, "250"));
    EXPECT_EQ(grid.GetCellText(0, VALUE), "7.00");
    EXPECT_TRUE(grid.IsEditorActive()); // the editor stays open for a correction
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(m_presenter.GetMessages()[0].text, "The value 250 is outside the allowed range 0 to 100.");
    // Moving away with the mouse keeps the refused text out as well.
    grid.OnLButtonDown(1, VALUE);
    EXPECT_EQ(grid.GetCellText(0, VALUE), "7.00");
}

TEST_F(WizGridTest, LinkedBoundsMarkTheCellsThatBreakThem)
{
    // Lower 10, upper 5: both bound cells marked.
    Type(0, LOWER, "10");
    Type(0, UPPER, "5");
    EXPECT_TRUE(grid.IsCellMarked(0, LOWER));
    EXPECT_TRUE(grid.IsCellMarked(0, UPPER));

    // A value 7 between 5 and 10: an upper bound of 6 marks it, 8 unmarks it.
    Type(1, LOWER, "5");
    Type(1, UPPER, "10");
    Type(1, VALUE, "7");
    EXPECT_FALSE(grid.IsCellMarked(1, VALUE));
    Type(1, UPPER, "6");
    EXPECT_TRUE(grid.IsCellMarked(1, VALUE));
    Type(1, UPPER, "8");
    EXPECT_FALSE(grid.IsCellMarked(1, VALUE));

    // Deleting a bound: its marks go, and the value is checked against the bound left.
    Type(1, UPPER, "6");
    ASSERT_TRUE(grid.IsCellMarked(1, VALUE));
    grid.SelectCell(1, UPPER);
    grid.OnKeyDown(VK_DELETE);
    EXPECT_TRUE(grid.IsCellEmpty(1, UPPER));
    EXPECT_FALSE(grid.IsCellMarked(1, VALUE));
    EXPECT_FALSE(grid.IsCellMarked(1, LOWER));
    Type(1, LOWER, "9");
    EXPECT_TRUE(grid.IsCellMarked(1, VALUE));
}

TEST_F(WizGridTest, TotalsAndTheirChecks)
{
    Type(0, AMOUNT, "100");
    Type(1, AMOUNT, "50");
    EXPECT_EQ(grid.GetColumnTotalText(AMOUNT), "150.00");
    EXPECT_TRUE(grid.IsColumnTotalHighlighted(AMOUNT)); // above 100 + 10
    grid.GetColumn(AMOUNT).m_dTolerance = WIZ_UNSET;
    EXPECT_FALSE(grid.IsColumnTotalHighlighted(AMOUNT));
    // The lower check allows the tolerance below it.
    grid.GetColumn(AMOUNT).m_dUpperCheck = WIZ_UNSET;
    grid.GetColumn(AMOUNT).m_dLowerCheck = 155;
    grid.GetColumn(AMOUNT).m_dTolerance = 10;
    EXPECT_FALSE(grid.IsColumnTotalHighlighted(AMOUNT));
    grid.GetColumn(AMOUNT).m_dLowerCheck = 161;
    EXPECT_TRUE(grid.IsColumnTotalHighlighted(AMOUNT));
    grid.SetColumnFixedTotal(AMOUNT, 42);
    EXPECT_EQ(grid.GetColumnTotalText(AMOUNT), "42.00");
}

TEST_F(WizGridTest, DateAndTimeCellsTakeDigitsAndCheckWhatIsTyped)
{
    grid.SelectCell(0, DATE);
    EXPECT_TRUE(grid.OnChar('x'));
    EXPECT_FALSE(grid.IsEditorActive());
    grid.OnChar('4');
    ASSERT_EQ(grid.GetEditorKind(), WizEditorKind::Date);
    EXPECT_EQ(grid.GetDateEntry().GetPartText(0), "4");
    grid.OnEditorMessage(WIZ_EDIT_COMMIT_TAB); // the next part, not the next cell
    EXPECT_EQ(grid.GetDateEntry().GetFocusedPart(), 1);
    EXPECT_EQ(grid.GetCurrentColumn(), DATE);
    grid.GetDateEntry().SetPartText(1, "31");
    grid.GetDateEntry().SetPartText(2, "2021");
    m_presenter.Clear();
    EXPECT_FALSE(grid.CommitEdit());
    EXPECT_TRUE(grid.IsCellEmpty(0, DATE));
    EXPECT_EQ(m_presenter.GetBeeps().size(), 1u);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(m_presenter.GetMessages()[0].text, GetDateEntryMessage(DATE_ENTRY_DAY_RANGE_30));
    grid.GetDateEntry().SetPartText(1, "30");
    EXPECT_TRUE(grid.CommitEdit());
    EXPECT_EQ(grid.GetCellText(0, DATE), "04/30/2021");
    EXPECT_EQ(grid.GetCellDateTime(0, DATE).GetDay(), 30);
    EXPECT_TRUE(grid.IsCellModified(0, DATE));

    grid.SelectCell(0, TIME);
    grid.OnChar('9');
    grid.GetTimeEntry().SetPartText(1, "75");
    grid.GetTimeEntry().SetPartText(2, "0");
    EXPECT_FALSE(grid.CommitEdit());
    grid.GetTimeEntry().SetPartText(1, "5");
    EXPECT_TRUE(grid.CommitEdit());
    EXPECT_EQ(grid.GetCellText(0, TIME), "09:05:00");
}

TEST_F(WizGridTest, ReadOnlyCellsListColumnsAndRowDeletion)
{
    grid.SetCellValueAndLock(0, AMOUNT, 3.14159, TRUE);
    grid.SelectCell(0, AMOUNT);
    m_presenter.Clear();
    EXPECT_FALSE(grid.OnChar('1'));
    EXPECT_FALSE(grid.OnKeyDown(VK_F2)); // beeps; the cell's own content is stored again
    grid.OnKeyDown(VK_DELETE);
    EXPECT_EQ(m_presenter.GetBeeps().size(), 3u);
    EXPECT_EQ(grid.GetCellText(0, AMOUNT), "3.14");
    grid.SetCellText(0, KIND, "Sale");
    grid.SelectCell(0, KIND);
    grid.OnKeyDown(VK_DELETE); // a list column cannot be emptied
    EXPECT_EQ(grid.GetCellText(0, KIND), "Sale");

    // Deleting page row 1 of 5 moves the rows below up; the last is emptied.
    for (int r = 0; r < 5; ++r)
        grid.SetCellText(r, NAME, CString(static_cast<char>('a' + r)));
    EXPECT_TRUE(grid.DeleteRow(1));
    EXPECT_EQ(grid.GetCellText(1, NAME), "c");
    EXPECT_EQ(grid.GetCellText(3, NAME), "e");
    EXPECT_TRUE(grid.IsCellEmpty(4, NAME));
    EXPECT_TRUE(grid.IsCellModified(4, NAME));
    EXPECT_FALSE(grid.DeleteRow(4)); // an empty row
    EXPECT_TRUE(grid.SwapRowDown(0, TRUE));
    EXPECT_EQ(grid.GetCellText(0, NAME), "c");
    EXPECT_EQ(grid.GetCurrentRow(), 1);
}

TEST(DateTimeEntry, RegionalOrderYearsAndDays)
{
    DateEntrySettings dmy;
    dmy.order = 1;
    dmy.separator = ".";
    CDateEntry date(dmy);
    date.SetDate(COleDateTime(2021, 3, 5, 0, 0, 0));
    EXPECT_EQ(date.GetText(), "05.03.2021");
    dmy.monthLeadingZero = dmy.dayLeadingZero = FALSE;
    CDateEntry padded(dmy);
    padded.SetDate(COleDateTime(2021, 3, 5, 0, 0, 0));
    EXPECT_EQ(padded.GetText(), " 5. 3.2021");
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(padded.FormatValue(invalid), "..");

    struct Case
    {
        const char* month;
        const char* day;
        const char* year;
        BOOL fourDigits;
        int code;
        int yearRead;
    };
    const Case cases[] = {
        {"1", "1", "38", FALSE, DATE_ENTRY_OK, 2038},
        {"1", "1", "70", FALSE, DATE_ENTRY_OK, 1970},
        {"1", "1", "45", FALSE, DATE_ENTRY_YEAR_RANGE, -1},
        {"2", "29", "2100", TRUE, DATE_ENTRY_DAY_RANGE_28, -1}, // Gregorian: no leap year
        {"2", "29", "2000", TRUE, DATE_ENTRY_OK, 2000},
        {"2", "30", "2024", TRUE, DATE_ENTRY_DAY_RANGE_29, -1},
        {"13", "1", "2024", TRUE, DATE_ENTRY_MONTH_RANGE, -1},
        {"", "1", "2024", TRUE, DATE_ENTRY_MONTH_BLANK, -1},
        {"1", " ", "2024", TRUE, DATE_ENTRY_DAY_BLANK, -1},
        {"12", "32", "99", FALSE, DATE_ENTRY_DAY_RANGE_31, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CString(c.month) + "/" + c.day + "/" + c.year);
        DateEntrySettings mdy;
        mdy.fourDigitYear = c.fourDigits;
        CDateEntry entry(mdy);
        entry.SetPartText(0, c.month);
        entry.SetPartText(1, c.day);
        entry.SetPartText(2, c.year);
        COleDateTime value;
        EXPECT_EQ(entry.GetDate(value, FALSE), c.code);
        if (c.code == DATE_ENTRY_OK)
        {
            EXPECT_EQ(value.GetYear(), c.yearRead);
        }
    }

    // Tab runs through the parts in display order.
    DateEntrySettings ymd;
    ymd.order = 2;
    CDateEntry tabbing(ymd);
    tabbing.SetDate(COleDateTime(2021, 3, 5, 0, 0, 0));
    EXPECT_EQ(tabbing.GetPartText(0), "2021");
    tabbing.NextField();
    tabbing.NextField();
    tabbing.NextField();
    EXPECT_EQ(tabbing.GetFocusedPart(), 0);
}
} // namespace
