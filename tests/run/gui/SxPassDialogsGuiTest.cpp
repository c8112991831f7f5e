// The scheduling passes' two dialogs as a user sees them: the continuation
// dialog shows the last pass's violations and the pass, and answers the
// button pressed (closing it is Terminate); the dialog after a review takes
// the user's tick unless the box started ticked.
#include "run/gui/SxPassDialogsGui.h"
#include "run/SxPassDialogs.h"
#include "util/MessagePresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Runs `act` on the next modal dialog, then closes it if it is still open.
void OnNextDialog(std::function<void(QDialog&)> act)
{
    QTimer::singleShot(30,
                       [act]()
                       {
                           if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                           {
                               act(*dialog);
                               if (dialog->isVisible())
                                   dialog->reject();
                           }
                       });
}

TEST(SxPassDialogsGui, TheContinuationDialogAnswersItsButtons)
{
    const std::map<CString, CString> values = CSxContinueChoices{3, 1}.Values();
    for (const auto& [button, choice] :
         {std::pair{"continue", 0}, std::pair{"viewGraphics", 1}, std::pair{"terminate", 2}, std::pair{"", 2}})
    {
        QString shown;
        OnNextDialog(
            [&, name = button](QDialog& d)
            {
                shown = d.findChild<QLineEdit*>("infeasiblePeriod")->text() + "/" +
                        d.findChild<QLineEdit*>("recursionPass")->text();
                if (*name != '\0')
                    d.findChild<QPushButton*>(name)->click();
            });
        EXPECT_EQ(RunSxContinueDialog(nullptr, values), choice) << button;
        EXPECT_EQ(shown, "3/1");
    }
}

TEST(SxPassDialogsGui, TheBoxAfterAReviewIsTheUsersUnlessItStartedTicked)
{
    for (const bool solved : {true, false})
    {
        std::map<CString, CString> values = CSxAfterReviewChoices::Start(solved, false).Values();
        bool enabled = false;
        OnNextDialog(
            [&](QDialog& d)
            {
                auto* box = d.findChild<QCheckBox*>("mipInvocationEnabled");
                enabled = box->isEnabled();
                if (enabled)
                    box->setChecked(true);
                d.findChild<QPushButton*>("continue")->click();
            });
        EXPECT_EQ(RunSxContinueAfterReviewDialog(nullptr, values), IDOK);
        EXPECT_EQ(enabled, !solved);
        EXPECT_EQ(values["MIP Invocation Enabled"], "1");
    }
    std::map<CString, CString> values = CSxAfterReviewChoices::Start(false, false).Values();
    OnNextDialog([](QDialog& d) { d.findChild<QPushButton*>("terminate")->click(); });
    EXPECT_EQ(RunSxContinueAfterReviewDialog(nullptr, values), IDCANCEL);
}

} // namespace
