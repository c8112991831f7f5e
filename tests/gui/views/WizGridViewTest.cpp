// The grid widget acting as a user: edits typed with QTest into a binding
// with all nine column types give the cells the grid's rules say, and the
// same cells as the same edits made directly through CWizGrid.
#include "gui/views/WizGridView.h"

#include "tests/support/AppStateGuard.h"
#include "tests/util/grid/TestGridBinding.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/InputCodes.h"
#include "util/MessageBoxes.h"
#include "util/NumberFormat.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
class WizGridViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        SetNumberGroupingSeparators('.', ',');
        for (TestGrid* grid : {&shown, &twin})
        {
            grid->m_bShowFooter = TRUE;
            grid->InitGrid(5);
        }
        view = std::make_unique<CWizGridView>(shown);
        view->resize(1200, 400);
        view->show();
        QApplication::setActiveWindow(view.get());
    }
    void TearDown() override
    {
        view.reset();
        ResetNumberGroupingSeparators();
        SetMessagePresenter(m_previous);
    }

    void Click(int row, int col)
    {
        const QRect cell = view->visualRect(view->GridModel()->index(row, col));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The widget that takes the editor's keys.
    QWidget* EditorInput()
    {
        QWidget* editor = view->Editor();
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            return combo->lineEdit() ? static_cast<QWidget*>(combo->lineEdit()) : combo;
        if (auto* parts = qobject_cast<CDateTimeEditor*>(editor))
        {
            for (int i = 0; i < 3; ++i)
                if (parts->Part(i)->hasFocus())
                    return parts->Part(i);
            return parts->Part(0);
        }
        return editor;
    }
    // Clicks the cell, types the text (its first character opens the editor) and presses Enter.
    void TypeInto(int row, int col, const QString& text)
    {
        Click(row, col);
        QTest::keyClick(view.get(), text.at(0).toLatin1());
        ASSERT_NE(view->Editor(), nullptr);
        QTest::keyClicks(EditorInput(), text.mid(1));
        QTest::keyClick(EditorInput(), Qt::Key_Return);
    }
    // The same through the grid: what the editors hand it.
    BOOL TypeTwin(int row, int col, const char* text)
    {
        twin.SelectCell(row, col);
        twin.OnChar(static_cast<unsigned char>(text[0]));
        twin.SetEditorText(text);
        return twin.OnEditorMessage(WIZ_EDIT_COMMIT) && !twin.IsEditorActive();
    }
    void ExpectSameCells()
    {
        for (int r = 0; r < shown.GetRowCount(); ++r)
            for (int c = 1; c < shown.GetColumnCount(); ++c)
            {
                SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
                EXPECT_EQ(shown.GetCellText(r, c), twin.GetCellText(r, c));
                EXPECT_EQ(shown.IsCellMarked(r, c), twin.IsCellMarked(r, c));
                EXPECT_EQ(shown.IsCellModified(r, c), twin.IsCellModified(r, c));
            }
        for (int c = 1; c < shown.GetColumnCount(); ++c)
            EXPECT_EQ(shown.GetColumnTotalText(c), twin.GetColumnTotalText(c));
    }
    QVariant Shown(int row, int col, int role) const
    {
        return view->GridModel()->data(view->GridModel()->index(row, col), role);
    }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    TestGrid shown, twin;
    std::unique_ptr<CWizGridView> view;
};

TEST_F(WizGridViewTest, NumbersBoundsTotalsAndARefusedValue)
{
    TypeInto(0, LOWER, "10");
    TypeInto(0, UPPER, "5");
    TypeTwin(0, LOWER, "10");
    TypeTwin(0, UPPER, "5");
    // A lower bound above its upper bound: both cells marked, shown highlighted.
    EXPECT_TRUE(shown.IsCellMarked(0, LOWER));
    EXPECT_TRUE(shown.IsCellMarked(0, UPPER));
    EXPECT_TRUE(Shown(0, UPPER, WizMarkedRole).toBool());
    EXPECT_EQ(Shown(0, UPPER, Qt::BackgroundRole).value<QColor>(), QPalette().color(QPalette::Highlight));
    EXPECT_EQ(Shown(0, LOWER, Qt::DisplayRole).toString(), QStringLiteral("10.00000"));

    // Currency with grouping; the total breaks its upper check of 100 + 10.
    TypeInto(0, AMOUNT, "1,00");
    TypeInto(1, AMOUNT, "50");
    TypeTwin(0, AMOUNT, "1,00");
    TypeTwin(1, AMOUNT, "50");
    EXPECT_EQ(shown.GetCellText(0, AMOUNT), "100.00");
    const int footer = shown.GetRowCount();
    EXPECT_EQ(Shown(footer, AMOUNT, Qt::DisplayRole).toString(), QStringLiteral("150.00"));
    EXPECT_TRUE(Shown(footer, AMOUNT, WizTotalHighlightRole).toBool());

    // A value outside 0..100 is refused with its message; the editor stays, the old value is kept.
    TypeInto(1, VALUE, "7");
    TypeTwin(1, VALUE, "7");
    m_presenter.Clear();
    TypeInto(1, VALUE, "250");
    EXPECT_NE(view->Editor(), nullptr);
    EXPECT_EQ(shown.GetCellText(1, VALUE), "7.00");
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(m_presenter.GetMessages()[0].text, "The value 250 is outside the allowed range 0 to 100.");
    QTest::keyClick(EditorInput(), Qt::Key_Escape);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(shown.GetCellText(1, VALUE), "7.00");
    EXPECT_FALSE(TypeTwin(1, VALUE, "250"));
    twin.OnEditorMessage(WIZ_EDIT_CANCEL);

    // Down from the editor commits and moves; past the last row the owner is told.
    TypeInto(4, LOWER, "1");
    EXPECT_EQ(shown.GetCurrentRow(), 4);
    TypeTwin(4, LOWER, "1");
    bool pastLastRow = false;
    QObject::connect(view.get(), &CWizGridView::PastEdge, [&]() { pastLastRow = shown.IsPastLastRow(); });
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_TRUE(pastLastRow);
    // The owner hears of it once: a click later does not repeat it.
    pastLastRow = false;
    Click(4, LOWER);
    EXPECT_FALSE(pastLastRow);
    ExpectSameCells();
}

TEST_F(WizGridViewTest, TextDateTimeAndListEditors)
{
    // A text column takes no more than its width.
    TypeInto(0, NAME, "abcdefghij");
    TypeTwin(0, NAME, "abcdef");
    EXPECT_EQ(shown.GetCellText(0, NAME), "abcdef");

    // The date editor: a digit opens it, Tab moves to the next part, Enter commits.
    Click(0, DATE);
    QTest::keyClick(view.get(), '4');
    auto* date = qobject_cast<CDateTimeEditor*>(view->Editor());
    ASSERT_NE(date, nullptr);
    QTest::keyClick(EditorInput(), Qt::Key_Tab);
    EXPECT_EQ(shown.GetCurrentColumn(), DATE);
    QTest::keyClicks(EditorInput(), "31");
    QTest::keyClick(EditorInput(), Qt::Key_Tab);
    QTest::keyClicks(EditorInput(), "2021");
    m_presenter.Clear();
    QTest::keyClick(EditorInput(), Qt::Key_Return);
    // April has 30 days: refused with its message, the editor kept.
    EXPECT_NE(view->Editor(), nullptr);
    EXPECT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_TRUE(shown.IsCellEmpty(0, DATE));
    date->Part(1)->setFocus();
    date->Part(1)->selectAll();
    QTest::keyClicks(date->Part(1), "30");
    QTest::keyClick(date->Part(1), Qt::Key_Return);
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(shown.GetCellText(0, DATE), "04/30/2021");
    twin.SelectCell(0, DATE);
    twin.OnChar('4');
    twin.OnEditorMessage(WIZ_EDIT_COMMIT_TAB);
    twin.GetDateEntry().SetPartText(1, "30");
    twin.OnEditorMessage(WIZ_EDIT_COMMIT_TAB);
    twin.GetDateEntry().SetPartText(2, "2021");
    twin.OnEditorMessage(WIZ_EDIT_COMMIT);

    // The time editor.
    Click(0, TIME);
    QTest::keyClick(view.get(), '9');
    QTest::keyClick(EditorInput(), Qt::Key_Tab);
    QTest::keyClicks(EditorInput(), "5");
    QTest::keyClick(EditorInput(), Qt::Key_Tab);
    QTest::keyClicks(EditorInput(), "0");
    QTest::keyClick(EditorInput(), Qt::Key_Return);
    EXPECT_EQ(shown.GetCellText(0, TIME), "09:05:00");
    twin.SelectCell(0, TIME);
    twin.OnChar('9');
    twin.GetTimeEntry().SetPartText(1, "5");
    twin.GetTimeEntry().SetPartText(2, "0");
    twin.OnEditorMessage(WIZ_EDIT_COMMIT);

    // Yes/no keeps "Yes" first; a fixed list is sorted; F2 opens them, Down chooses.
    Click(1, ACTIVE);
    QTest::keyClick(view.get(), Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(view->Editor());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEditable());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Yes"));
    list->setCurrentIndex(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(shown.GetCellText(1, ACTIVE), "No");
    twin.SelectCell(1, ACTIVE);
    twin.OnKeyDown(VK_F2);
    twin.SetEditorListSelection(1);
    twin.OnEditorMessage(WIZ_EDIT_COMMIT);

    Click(1, KIND);
    QTest::keyClick(view.get(), Qt::Key_F2);
    list = qobject_cast<QComboBox*>(view->Editor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Purchase"));
    list->setCurrentIndex(0);
    QTest::keyClick(list, Qt::Key_Tab); // commits and moves right
    EXPECT_EQ(shown.GetCellText(1, KIND), "Purchase");
    twin.SelectCell(1, KIND);
    twin.OnKeyDown(VK_F2);
    twin.SetEditorListSelection(0);
    twin.OnEditorMessage(WIZ_EDIT_COMMIT_TAB);
    EXPECT_EQ(shown.GetCurrentColumn(), twin.GetCurrentColumn());

    // Suggestions: a new text joins the column's list.
    TypeInto(2, UNIT, "m3");
    TypeTwin(2, UNIT, "m3");
    EXPECT_EQ(shown.GetCellText(2, UNIT), "m3");
    EXPECT_EQ(shown.GetColumn(UNIT).m_listEntries.back(), "m3");
    ExpectSameCells();
}

TEST_F(WizGridViewTest, DoubleClickOpensAnEditorWhoseValueIsStored)
{
    TypeInto(2, VALUE, "7");
    TypeTwin(2, VALUE, "7");
    // A double-click opens the edit box on the cell's value; the typed value is stored by Enter,
    // by a click elsewhere and by Tab alike.
    struct Case
    {
        int row, col;
        const char* typed;
        int keyOrClick; // 0: a click on another cell
        const char* stored;
    };
    const Case cases[] = {
        {2, VALUE, "5", Qt::Key_Return, "75.00"},
        {3, NAME, "xy", Qt::Key_Tab, "xy"},
        {1, LOWER, "3", 0, "3.00000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        const QRect cell = view->visualRect(view->GridModel()->index(c.row, c.col));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_NE(view->Editor(), nullptr);
        EXPECT_TRUE(EditorInput()->hasFocus());
        QTest::keyClicks(EditorInput(), c.typed);
        if (c.keyOrClick)
            QTest::keyClick(EditorInput(), static_cast<Qt::Key>(c.keyOrClick));
        else
            Click(4, NAME);
        EXPECT_EQ(view->Editor(), nullptr);
        EXPECT_EQ(shown.GetCellText(c.row, c.col), c.stored);
    }
}

TEST_F(WizGridViewTest, ReadOnlyCellsAndRowDelete)
{
    shown.SetCellValueAndLock(0, AMOUNT, 3.14159, TRUE);
    twin.SetCellValueAndLock(0, AMOUNT, 3.14159, TRUE);
    view->Sync();
    EXPECT_EQ(Shown(0, AMOUNT, Qt::ForegroundRole).value<QColor>(),
              QPalette().color(QPalette::Disabled, QPalette::Text));
    m_presenter.Clear();
    Click(0, AMOUNT);
    QTest::keyClick(view.get(), '1'); // a read-only cell takes no typing
    EXPECT_EQ(view->Editor(), nullptr);
    EXPECT_EQ(m_presenter.GetBeeps().size(), 1u);

    for (int r = 0; r < 5; ++r)
    {
        TypeInto(r, NAME, QString(QChar('a' + r)));
        TypeTwin(r, NAME, CString(static_cast<char>('a' + r)));
    }
    EXPECT_TRUE(shown.DeleteRow(1));
    EXPECT_TRUE(twin.DeleteRow(1));
    view->Sync();
    EXPECT_EQ(Shown(1, NAME, Qt::DisplayRole).toString(), QStringLiteral("c"));
    EXPECT_EQ(Shown(4, NAME, Qt::DisplayRole).toString(), QString());
    EXPECT_EQ(Shown(4, ROWNO, Qt::DisplayRole).toInt(), 5);
    // Delete empties a cell.
    Click(0, NAME);
    QTest::keyClick(view.get(), Qt::Key_Delete);
    twin.SelectCell(0, NAME);
    twin.OnKeyDown(VK_DELETE);
    EXPECT_TRUE(shown.IsCellEmpty(0, NAME));
    ExpectSameCells();
}
} // namespace
