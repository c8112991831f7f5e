// The submodel calculator as a planner finds it: after a run of the model,
// Model > Data Assistants > Submodel Calculator, the submodels and the case
// chosen in its dialog, the calculator's window open on the block.
#include "appcore/QUOR32App.h"
#include "app/gui/MainFrame.h"
#include "gui/framework/CommandActions.h"
#include "resources/CommandIds.h"
#include "smc/gui/SubmodelCalculatorWindow.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace
{

// The menu of the given title inside a menu (or the menu bar's popups).
QMenu* SubMenu(const QList<QAction*>& actions, const QString& title)
{
    // Titles are compared exactly, with the mnemonic's ampersand, and only one level deep: the
    // test calls this once for the menu bar and again for the menu found. Plain actions have no
    // menu and are skipped.
    for (QAction* action : actions)
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    return nullptr;
}

} // namespace

TEST_F(RefineryGuiTest, TheSubmodelCalculatorOpensFromTheModelMenuAfterARun)
{
    int status = -1;
    // The model is run by the command-line program in a process of its own, before the window
    // opens the folder. The quotes keep paths with spaces whole, and 2>&1 puts error output into
    // the log printed if the status is not 0.
    const std::string log = testsupport::CommandOutput("cd '" + m_home.str() + "' && QUOR_SETTINGS_DIR='" +
                                                           (m_home.path() / "settings").string() +
                                                           "' '" QUOR_PROGRAM "' run '" + Folder().string() + "' 2>&1",
                                                       &status);
    ASSERT_EQ(status, 0) << log;
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->show();
    ASSERT_TRUE(theApp.m_model);

    QMenu* model = SubMenu(frame->menuBar()->actions(), QStringLiteral("&Model"));
    ASSERT_NE(model, nullptr);
    QMenu* assistants = SubMenu(model->actions(), QStringLiteral("Data Assis&tants"));
    ASSERT_NE(assistants, nullptr);
    QAction* item = frame->Actions().FindAction(ID_SUBMODEL_CALCULATOR);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(assistants->actions().contains(item));
    // Refreshes the enabled state, which the next check reads and on which the trigger below
    // depends.
    frame->Actions().UpdateMenu(assistants);
    ASSERT_TRUE(item->isEnabled()) << item->statusTip().toStdString();

    // The dialog: the case says which data is shown; SCDU chosen, OK.
    QString caseShown;
    // Counts the ticks that found the dialog; exactly 1 means that the first OK closed it.
    int answered = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout,
                     [&]()
                     {
                         auto* dialog = qobject_cast<CSelectSubmodelsDialog*>(QApplication::activeModalWidget());
                         if (dialog == nullptr)
                             return;
                         ++answered;
                         caseShown = dialog->CaseBox()->currentText();
                         // An exact match keeps a longer name containing SCDU from being picked.
                         // OK is clicked even when nothing is found, so the test cannot hang here.
                         const QList<QListWidgetItem*> found =
                             dialog->SubmodelList()->findItems(QStringLiteral("SCDU"), Qt::MatchExactly);
                         if (!found.isEmpty())
                             found.front()->setSelected(true);
                         dialog->OkButton()->click();
                     });
    timer.start();
    // Blocks while the dialog is open, so the timer must already be running.
    item->trigger();
    timer.stop();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(caseShown, QStringLiteral("base model"));

    CSubmodelCalculatorWidget* calculator = nullptr;
    // The calculator's window may appear only after the trigger has returned, so events are
    // processed for up to 3000 ms until one is found.
    EXPECT_TRUE(QTest::qWaitFor(
        [&]()
        {
            const QList<CSubmodelCalculatorWidget*> windows = frame->findChildren<CSubmodelCalculatorWidget*>();
            calculator = windows.isEmpty() ? nullptr : windows.front();
            return calculator != nullptr;
        },
        3000));
    ASSERT_NE(calculator, nullptr);
    ASSERT_NE(calculator->Calculator().Data(), nullptr);
    // The column's name starts with SCDU, which ties the loaded data to the submodel picked in the
    // dialog.
    EXPECT_NE(calculator->Calculator().Data()->FindColumn("SCDULCR"), nullptr);
    // The calculator is a descendant of the frame and is destroyed with it, so its pointer must
    // not be used after this.
    frame.reset();
    ShutDownWindow();
}
