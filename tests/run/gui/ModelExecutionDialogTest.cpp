// Dialog 209 "Multiple Model Execution" acting as a user: Add through the
// folder picker (a folder listed in other letters is refused), the sorted
// list, Remove and Run enabled by the list, and Run storing the choice that
// the next opening shows again.
#include "run/gui/ModelExecutionDialog.h"

#include "appcore/QUOR32App.h"
#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace
{
// Controls are found by object name, "id" plus the number, so 1187 looks up "id1187". A missing
// one is reported by number, but EXPECT_NE does not end the function and the null goes back to the
// caller.
template <class W>
W* Find(QWidget& dialog, int id)
{
    W* widget = dialog.findChild<W*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(widget, nullptr) << "control " << id;
    return widget;
}

QStringList Items(QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

TEST(ModelExecutionDialog, AddRemoveAndRunKeepTheSortedListForTheNextOpening)
{
    testsupport::AppStateGuard state;
    CHeadlessMessagePresenter presenter;
    // The presenter is a local of this test, so the previous one has to be put back before the
    // test returns.
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    // The dialog fills its list from this global, so a folder left there would have Run enabled at
    // the first check.
    theApp.m_multipleModelFolders.RemoveAll();

    // One entry for each of the four Add clicks below: two new folders, the first again in other
    // letters, and an empty string for a cancelled picker. The later dialogs share the lambda but
    // never press Add, as front() on the emptied deque would be undefined.
    std::deque<CString> picked = {"/models/Refinery", "/models/Global", "/MODELS/refinery", ""};
    auto choose = [&picked]()
    {
        const CString folder = picked.front();
        picked.pop_front();
        return folder;
    };
    {
        CModelExecutionDlg dialog(choose, nullptr);
        QListWidget* list = Find<QListWidget>(dialog, 1187);
        QPushButton* run = Find<QPushButton>(dialog, 1);
        QPushButton* add = Find<QPushButton>(dialog, 16147);
        QPushButton* remove = Find<QPushButton>(dialog, 16148);
        EXPECT_FALSE(run->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(dialog, 1190)->isEnabled()) << "no clean-up options without their dialog";
        for (int i = 0; i < 4; ++i)
            add->click();
        // Refinery went in first, yet Global stands before it, so the order is by name and not by
        // click.
        EXPECT_EQ(Items(list), (QStringList{"/models/Global", "/models/Refinery"}));
        ASSERT_EQ(presenter.GetMessages().size(), 1u) << "the same folder in other letters, and a cancel";
        EXPECT_NE(presenter.GetMessages()[0].text.Find("has already been selected"), -1);
        EXPECT_TRUE(run->isEnabled());

        list->item(0)->setSelected(true);
        EXPECT_TRUE(remove->isEnabled());
        remove->click();
        EXPECT_EQ(Items(list), (QStringList{"/models/Refinery"}));
        EXPECT_FALSE(remove->isEnabled());
        Find<QCheckBox>(dialog, 1188)->setChecked(true);
        run->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The dialog is gone here, so the choice is read from what Run stored in theApp.
    ASSERT_EQ(theApp.m_multipleModelFolders.GetSize(), 1);
    EXPECT_EQ(theApp.m_multipleModelFolders[0], "/models/Refinery");
    EXPECT_TRUE(theApp.m_bMultipleRunCases);
    EXPECT_FALSE(theApp.m_bMultipleRunCleanup);

    // Cancel of a later opening keeps the stored choice.
    CModelExecutionDlg again(choose, nullptr);
    EXPECT_EQ(Items(Find<QListWidget>(again, 1187)), (QStringList{"/models/Refinery"}));
    EXPECT_TRUE(Find<QCheckBox>(again, 1188)->isChecked());
    Find<QPushButton>(again, 2)->click();
    EXPECT_EQ(theApp.m_multipleModelFolders.GetSize(), 1);

    // The choice is kept with the program options: the next start shows it.
    theApp.m_bMultipleRunCleanup = TRUE;
    theApp.SaveSettings(false);
    // Memory is cleared between saving and loading. Without this the last dialog would show the
    // old values even if nothing had been saved.
    theApp.m_multipleModelFolders.RemoveAll();
    theApp.m_bMultipleRunCases = FALSE;
    theApp.m_bMultipleRunCleanup = FALSE;
    testsupport::AppStateGuard::RestartSettings();
    theApp.LoadSettings();
    {
        CModelExecutionDlg restarted(choose, nullptr);
        EXPECT_EQ(Items(Find<QListWidget>(restarted, 1187)), (QStringList{"/models/Refinery"}));
        EXPECT_TRUE(Find<QCheckBox>(restarted, 1188)->isChecked());
        EXPECT_TRUE(Find<QCheckBox>(restarted, 1189)->isChecked());
    }

    // theApp outlives the test, so its three fields are emptied again for whatever runs next.
    theApp.m_multipleModelFolders.RemoveAll();
    theApp.m_bMultipleRunCases = FALSE;
    theApp.m_bMultipleRunCleanup = FALSE;
    SetMessagePresenter(previous);
}
} // namespace
