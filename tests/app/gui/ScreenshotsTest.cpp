// Pictures of the window for people (scripts/screenshot runs these on a
// virtual X display; the ordinary test runs leave them out).
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "run/FileOpening.h"
#include "gui/framework/CommandActions.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

using Screenshots = RefineryGuiTest;

// The window as a planner first sees it: no model open.
TEST_F(Screenshots, DISABLED_MainWindowOnStart)
{
    const QByteArray folder = qgetenv("QUOR_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "QUOR_SCREENSHOT_DIR names the folder for the pictures";
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({}));
    frame->resize(1200, 760);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QTest::qWait(300);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(frame->winId());
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/main-window-on-start.png")));
    frame.reset();
    ShutDownWindow();
}

TEST_F(Screenshots, DISABLED_MainWindowWithRefinery)
{
    const QByteArray folder = qgetenv("QUOR_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "QUOR_SCREENSHOT_DIR names the folder for the pictures";
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->resize(1200, 760);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QTest::qWait(300);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(frame->winId());
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/main-window-refinery.png")));
    frame.reset();
    ShutDownWindow();
}

// A first run from the window: the execution dialog with the default report
// selection, then the window after the run with its panes listing what the
// run wrote and the Supply & Demand assistant open in a tab.
TEST_F(Screenshots, DISABLED_FirstRunFromTheWindow)
{
    const QByteArray folder = qgetenv("QUOR_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "QUOR_SCREENSHOT_DIR names the folder for the pictures";
    const QString dir = QString::fromLocal8Bit(folder);
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->resize(1200, 760);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    {
        ExecutionDialogAnswerer confirm(
            [&dir](QDialog& dialog)
            {
                QTest::qWait(200);
                EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/execution-dialog-first-run.png")));
            });
        frame->Actions().Execute(ID_RUN_START);
        ASSERT_EQ(confirm.shown, 1);
    }
    frame->Actions().Execute(45812);
    QTest::qWait(300);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(frame->winId());
    EXPECT_TRUE(picture.save(dir + QStringLiteral("/main-window-after-run.png")));
    // The base case's summary report, opened as the planner opens it from the
    // model folder.
    const std::string report = (Folder() / "SummarySolution000001.htm").string();
    ASSERT_TRUE(OpenFileByType(CString(report.c_str())));
    // The run's panes make room for the report.
    frame->SolutionStatusPane()->hide();
    frame->CaseChartPane()->hide();
    QTest::qWait(500);
    const QPixmap reportPicture = QGuiApplication::primaryScreen()->grabWindow(frame->winId());
    EXPECT_TRUE(reportPicture.save(dir + QStringLiteral("/report-summary-solution.png")));
    frame.reset();
    ShutDownWindow();
}
