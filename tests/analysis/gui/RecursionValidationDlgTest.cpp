// The recursion validation dialog acting as a user: a blank name refused
// with warning 505, trailing blanks removed, the open flag returned.
#include "analysis/gui/RecursionValidationDlg.h"

#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// The name and the flag are set as members before exec and read from them after it. The first
// dialog is refused once and then accepted, the second cancelled.
TEST(RecursionValidationDlg, BlankNamesAreRefusedAndTrailingBlanksRemoved)
{
    testsupport::AppStateGuard guard;
    CHeadlessMessagePresenter presenter;
    // The presenter records the warning instead of showing a box, which would hold up the queued
    // function.
    IMessagePresenter* previous = SetMessagePresenter(&presenter);

    CRecursionValidationDlg dialog;
    dialog.m_strFileName = "RecVal";
    dialog.m_bOpen = 1;
    bool stayedOpen = false;
    QString shownName;
    QTimer::singleShot(0,
                       [&]()
                       {
                           auto* name = dialog.findChild<QLineEdit*>("id1253");
                           shownName = name->text();
                           auto* ok = dialog.findChild<QPushButton*>("id1");
                           name->clear();
                           // Three typed blanks are not an empty text, so this shows that a name
                           // made up of blanks is refused as well.
                           QTest::keyClicks(name, "   ");
                           QTest::mouseClick(ok, Qt::LeftButton);
                           stayedOpen = dialog.isVisible();
                           name->clear();
                           // Blanks stand before, inside and after the name; the result keeps the
                           // first two kinds and loses what follows the 2.
                           QTest::keyClicks(name, "  Report 2 \t ");
                           auto* open = dialog.findChild<QCheckBox*>("id1254");
                           // The box starts ticked because m_bOpen is 1, so one click clears it
                           // and the flag comes back as 0.
                           QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(8, open->height() / 2));
                           QTest::mouseClick(ok, Qt::LeftButton);
                       });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(shownName, QStringLiteral("RecVal"));
    EXPECT_TRUE(stayedOpen);
    // One message for two presses of OK: the second press was accepted without a warning.
    ASSERT_EQ(presenter.GetMessages().size(), 1u);
    EXPECT_EQ(presenter.GetMessages()[0].text, "A File Name must be specified.");
    EXPECT_EQ(dialog.m_strFileName, "  Report 2"); // leading blanks stay
    EXPECT_EQ(dialog.m_bOpen, 0);

    // Cancel keeps the caller's values.
    CRecursionValidationDlg cancelled;
    cancelled.m_strFileName = "Keep";
    QTimer::singleShot(0,
                       [&]()
                       {
                           // The text is changed before Cancel, as an untouched field could not
                           // show that the edit is thrown away.
                           cancelled.findChild<QLineEdit*>("id1253")->setText(QStringLiteral("Other"));
                           QTest::mouseClick(cancelled.findChild<QPushButton*>("id2"), Qt::LeftButton);
                       });
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    EXPECT_EQ(cancelled.m_strFileName, "Keep");
    SetMessagePresenter(previous);
}
} // namespace
