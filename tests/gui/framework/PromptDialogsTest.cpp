// The small prompts acting as a user: the 50-character entry, the three
// captioned buttons and their results, the check box answer kept on Escape,
// and the modeless status line.
#include "gui/framework/PromptDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Acts on the dialog once it runs modally.
void WhenShown(QDialog& dialog, std::function<void()> action)
{
    // DoModal() blocks the test, so the action is queued beforehand and runs inside the dialog's
    // own event loop. Passing the dialog as context drops the timer if the dialog is destroyed
    // first, so the captured reference is not used after that.
    QTimer::singleShot(0, &dialog,
                       [&dialog, action]()
                       {
                           if (!dialog.isVisible())
                               return;
                           action();
                       });
}

// Finds the button by its object name, "id" followed by the control id: 1 gives "id1". The same
// number is what DoModal() returns for that button in these tests.
void Click(QDialog& dialog, int id)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id%1").arg(id)), Qt::LeftButton);
}
} // namespace

TEST(PromptDialogs, EnterDialogTakesAtMostFiftyCharacters)
{
    CEnterDialog dialog;
    dialog.m_strCaption = "Rename Table";
    dialog.m_strPrompt = "New name:";
    dialog.m_strText = "BUY";
    WhenShown(dialog,
              [&dialog]()
              {
                  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("id1104"));
                  // Selecting the text first makes the typing replace BUY. Of the 60 characters
                  // typed the last ten are refused at the limit of 50.
                  edit->selectAll();
                  QTest::keyClicks(edit, QString(60, QLatin1Char('x')));
                  Click(dialog, 1);
              });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_strText.str(), std::string(50, 'x'));
    // The widgets belong to the dialog object and outlive the modal run, so caption and prompt can
    // still be read after it closes.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rename Table"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("id1103"))->text(), QStringLiteral("New name:"));

    // Cancel leaves the text as it was; a longer initial text shows whole.
    CEnterDialog second;
    // Longer than the limit on purpose: 50 restricts typing, and must not cut a text that was
    // already there.
    second.m_strText = CString(std::string(70, 'y').c_str());
    WhenShown(second,
              [&second]()
              {
                  auto* edit = second.findChild<QLineEdit*>(QStringLiteral("id1104"));
                  EXPECT_EQ(edit->text().size(), 70);
                  QTest::keyClicks(edit, QStringLiteral("zz"));
                  EXPECT_EQ(edit->text().size(), 70) << "cannot be made longer";
                  Click(second, 2);
              });
    EXPECT_EQ(second.DoModal(), 2);
    // The length shows that nothing was lost from the initial text, neither by the limit nor by
    // Cancel.
    EXPECT_EQ(second.m_strText.GetLength(), 70);
    EXPECT_TRUE(second.windowTitle().isEmpty());
}

TEST(PromptDialogs, EnterDlgHasNoLimit)
{
    CEnterDlg dialog;
    WhenShown(dialog,
              [&dialog]()
              {
                  // 80 characters, well past the 50 at which the other entry dialog stops.
                  QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("id1104")),
                                   QString(80, QLatin1Char('a')));
                  Click(dialog, 1);
              });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_strText.GetLength(), 80);
}

TEST(PromptDialogs, GenericDialogAnswersByButton)
{
    struct Case
    {
        int button; // 0: Escape
        int result;
    };
    // A new dialog is built for each pass, so no answer carries over. The last case shows that
    // Escape gives the same result as the Cancel button, 2.
    for (const Case c : {Case{1, 1}, Case{59150, 59150}, Case{2, 2}, Case{0, 2}})
    {
        CGenericDialogQuor dialog;
        dialog.m_strCaption = "Converting Model";
        dialog.m_strMessage = "The model was made by an earlier version.";
        dialog.m_strOkText = "Continue";
        dialog.m_strCancelText = "Cancel";
        // An empty Archive text still gives a button that answers 59150.
        WhenShown(dialog,
                  [&dialog, c]()
                  {
                      EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("id59150"))->text().isEmpty());
                      if (c.button == 0)
                          QTest::keyClick(&dialog, Qt::Key_Escape);
                      else
                          Click(dialog, c.button);
                  });
        EXPECT_EQ(dialog.DoModal(), c.result) << "button " << c.button;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Converting Model"));
    }
}

TEST(PromptDialogs, CheckBoxAnswerOnOkAndInitialStateOnEscape)
{
    CWarningWithCheckDlg dialog;
    // The last argument is the initial state of the check box, so the single click below clears
    // it.
    dialog.SetTexts("Failed to Add Block", "View the summary", true);
    WhenShown(dialog,
              [&dialog]()
              {
                  dialog.findChild<QCheckBox*>(QStringLiteral("id1422"))->click();
                  Click(dialog, 1);
              });
    EXPECT_EQ(dialog.DoModal(), 1);
    // OK takes over the state on screen, which the click changed from true to false.
    EXPECT_FALSE(dialog.m_bChecked);

    CWarningWithCheckDlg escaped;
    escaped.SetTexts("Failed to Add Block", "View the summary", true);
    WhenShown(escaped,
              [&escaped]()
              {
                  // The same click as above, but the dialog is left with Escape.
                  escaped.findChild<QCheckBox*>(QStringLiteral("id1422"))->click();
                  QTest::keyClick(&escaped, Qt::Key_Escape);
              });
    EXPECT_EQ(escaped.DoModal(), 2);
    // The box was already cleared on screen, yet the answer is still the initial true: a changed
    // box counts only when the dialog is confirmed.
    EXPECT_TRUE(escaped.m_bChecked);
}

TEST(PromptDialogs, StatusBoxWrapsALongLineWithoutResizing)
{
    MessageDlg box;
    // Create() returns at once instead of running a modal loop, so the test can work on the box
    // directly without WhenShown().
    ASSERT_TRUE(box.Create());
    EXPECT_FALSE(box.isModal());
    // The text shown until the first SetMessage().
    EXPECT_EQ(box.Label()->text(), QStringLiteral("(info)"));
    const QSize size = box.size();
    // 400 letters without a space offer no word boundary to wrap at, a hard case for keeping the
    // size.
    box.SetMessage(CString(std::string(400, 'w').c_str()));
    EXPECT_TRUE(box.Label()->wordWrap());
    EXPECT_EQ(box.size(), size);
    // The label keeps the whole message, whatever part of it fits in the box.
    EXPECT_EQ(box.Label()->text().size(), 400);
}
