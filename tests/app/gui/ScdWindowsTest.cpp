// The shortcut distillation windows on the offscreen platform: the SCD file
// dialog by its control ids, the calibration tables' read-only view, and the
// commands from the main window's items.
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "app/gui/ScdWindows.h"
#include "model/QuorModelFile.h"
#include "gui/framework/CommandActions.h"
#include "util/ModelFolderFiles.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>

// A modal window blocks the call that opens it, so the tests start a repeating timer first and let
// its slot play the user: it looks up the active modal widget, reads it and clicks. The
// calibration view needs no timer, as the call that shows it returns the window at once. The menu
// test triggers the main window's actions one by one and compares the dialogs and message boxes
// that each brought up.
TEST_F(GuiTest, ScdFileDialogOffersThePlanFilesAndReturnsTheTypedName)
{
    testsupport::TempFolder folder("scdgui");
    // The numbered file is written first although the expected list below has it last, so the
    // comparison does not lean on the order of creation.
    for (const char* name : {"SCDConfigPlanFinal000002.scd", "SCDConfigPlanFinal.scd"})
        std::ofstream(folder / name) << "x\n";
    QStringList offered;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]()
                     {
                         // A tick that comes before the dialog is up finds no modal widget, or
                         // another one, and leaves the work to a later tick.
                         auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                         if (!dialog || dialog->objectName() != QStringLiteral("id1809"))
                             return;
                         auto* files = dialog->findChild<QComboBox*>(QStringLiteral("id1372"));
                         for (int i = 0; files && i < files->count(); ++i)
                             offered << files->itemText(i);
                         // The offered names are read before this edit. The typed name is neither
                         // in the list nor on disk, so getting it back shows that free text is
                         // accepted.
                         if (files)
                             files->setEditText(QStringLiteral("typed.scd"));
                         // The click ends the modal call. Each tick that finds the dialog appends
                         // to the offered names, so the exact comparison below also needs the
                         // dialog to close at the first click.
                         if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("id1")))
                             ok->click();
                     });
    timer.start();
    CSCDFileDlg dlg;
    ASSERT_TRUE(RunScdFileDialog(dlg, folder.str().c_str()));
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("SCDConfigPlanFinal.scd"), QStringLiteral("SCDConfigPlanFinal000002.scd")}));
    EXPECT_EQ(dlg.m_strFile, "typed.scd");
}

TEST_F(GuiTest, CalibrationViewShowsEveryTableReadOnly)
{
    // The tables differ in shape: PrScd has two fields and one row, PrScdCut one field and two
    // rows. A row count of 2 can therefore come only from PrScdCut.
    std::vector<CScdCalibrationTable> tables(2);
    tables[0].name = "PrScd";
    tables[0].fields = {"SolutionID", "Description"};
    tables[0].rows = {{"7", "SCD TESTRUN"}};
    tables[1].name = "PrScdCut";
    tables[1].fields = {"Tag"};
    tables[1].rows = {{"SAT1HN1"}, {"SAT1KE1"}};
    QWidget* window = ShowScdCalibrationTables("Results.Mdb", tables);
    ASSERT_NE(window, nullptr);
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    auto* cuts = window->findChild<QTableWidget*>(QStringLiteral("PrScdCut"));
    ASSERT_NE(cuts, nullptr);
    EXPECT_EQ(cuts->rowCount(), 2);
    // Row and column count from 0, so (1, 0) is the second row's only cell.
    EXPECT_EQ(cuts->item(1, 0)->text(), QStringLiteral("SAT1KE1"));
    EXPECT_EQ(cuts->editTriggers(), QAbstractItemView::NoEditTriggers);
    window->close();
}

// The commands from the window's own items ("cmd" + id) on the example
// refinery with the shortcut model switched on: Visualization Initial offers
// the plan files in the SCD file dialog, and with no visualisation program
// it and Visualization Calibration say so; the calibration View of a model
// not run yet names the missing results database; Perform on a model without
// test runs says the calibration failed, then the View's message.
TEST_F(RefineryGuiTest, TheShortcutCommandsRunFromTheWindowsItems)
{
    // Shows the input: VENK_ShortcutDistlOn
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    ASSERT_TRUE(theApp.m_model);
    // Set before any action is updated, because the enabled state checked in the run lambda is
    // worked out from the model as it is then.
    theApp.m_model->m_settings.m_VENK_ShortcutDistlOn.SetValue(1);
    std::ofstream(Folder() / "SCDConfigPlanInitial.scd") << "x\n";
    QStringList boxes, dialogs;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]()
                     {
                         QWidget* modal = QApplication::activeModalWidget();
                         // QMessageBox derives from QDialog, so it has to be tested first; the
                         // other way round, boxes would be listed as dialogs and their text lost.
                         if (auto* box = qobject_cast<QMessageBox*>(modal))
                         {
                             boxes << box->text();
                             box->done(QMessageBox::Cancel);
                         }
                         else if (auto* dialog = qobject_cast<QDialog*>(modal))
                         {
                             dialogs << dialog->objectName();
                             // Only the SCD file dialog is accepted. Any other dialog is rejected,
                             // so that an unexpected one shows up in the list instead of blocking
                             // the test.
                             if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("id1"));
                                 ok && dialog->objectName() == QStringLiteral("id1809"))
                                 ok->click();
                             else
                                 dialog->reject();
                         }
                     });
    timer.start();
    auto run = [&](int id)
    {
        // Cleared for each command, so the expectations after a call see only what that command
        // brought up.
        boxes.clear();
        dialogs.clear();
        auto* action = frame->findChild<QAction*>(QStringLiteral("cmd%1").arg(id));
        EXPECT_NE(action, nullptr) << id;
        if (action == nullptr)
            return;
        // Triggering a disabled QAction does nothing, so the state is refreshed and checked first;
        // a greyed item then fails here and not only as an empty list of boxes.
        frame->Actions().UpdateAction(static_cast<UINT>(id));
        EXPECT_TRUE(action->isEnabled()) << id;
        action->trigger();
        // Runs the event loop for more than two timer intervals, so a box that opens after the
        // trigger has returned is still answered.
        QTest::qWait(50);
    };
    const QString noProgram = QStringLiteral("The SCD visualisation program is not available on this platform");
    run(33282);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("id1809")}) << GetCurrentModelDirectory().str();
    EXPECT_EQ(boxes, QStringList{noProgram});
    run(33281);
    EXPECT_EQ(boxes, QStringList{noProgram});
    run(33218);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("is missing. Please update the database or rerun the model.")))
        << boxes[0].toStdString();
    // Further boxes may follow the failure message, so only the first is compared, once the list
    // is known not to be empty.
    run(33217);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes[0], QStringLiteral("The shortcut distillation calibration failed: see the run log."));
    EXPECT_TRUE(theApp.m_bRunFailed);
    frame.reset();
    ShutDownWindow();
}
