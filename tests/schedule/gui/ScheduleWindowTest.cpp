// The schedule window in the main window on Qt's offscreen platform, acting
// as a user: a .shd opened through File > Open and saved again, the screen
// commands, clicks and keys on the Gantt chart and the tank graph, the
// flowsheet and its animation, the information file in the text view, and
// printing to PDF and SVG checked by pdfinfo and xmllint.
#include "ui/commands/FileCommands.h"
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "app/gui/StatusPanes.h"
#include "gui/framework/CommandActions.h"
#include "resources/CommandIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/gui/SchedView.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/schedule/gui/SchedulePlan.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

namespace
{
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

// The scheduler's moves, counted, on top of the plain one.
struct CountingScheduler : CBasicScheduler
{
    int* moves;
    explicit CountingScheduler(int* counter) : moves(counter) {}
    void MoveBatch(CSchedDoc& doc, CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart, double dEnd) override
    {
        ++*moves;
        CBasicScheduler::MoveBatch(doc, unit, batch, dStart, dEnd);
    }
};

class ScheduleWindowTest : public GuiTest
{
protected:
    // Opens the file through File > Open in a started window.
    CSchedView* Open(CMainFrame& frame, const std::filesystem::path& path)
    {
        SetChooseFilesHook([path](const FileDialogRequest&, int&) { return std::vector<CString>{path.c_str()}; });
        EXPECT_EQ(frame.Router().Execute(ID_FILE_OPEN), RouteResult::Executed);
        SetChooseFilesHook({});
        auto* view = frame.findChild<CSchedView*>();
        if (view)
        {
            view->resize(800, 600);
            view->setFocus();
        }
        return view;
    }
    // A started window showing the plan, opened from its file.
    CSchedView* StartWithPlan(std::unique_ptr<CMainFrame>& frame)
    {
        frame = StartWindow(TestCommandLine({}));
        if (!frame)
            return nullptr;
        frame->show();
        const std::filesystem::path path = m_folder.path() / "plan.shd";
        WriteSchedule(path);
        return Open(*frame, path);
    }
    void TearDown() override
    {
        CSchedView::SetSavePathChooser({});
        GuiTest::TearDown();
    }
    testsupport::TempFolder m_folder{"schedule-window"};
};

QPoint Centre(const CVRKBatchObject& b)
{
    return {(b.m_nAux1 + b.m_nAux3) / 2, (b.m_nAux2 + b.m_nAux4) / 2};
}
} // namespace

TEST_F(ScheduleWindowTest, AFileWithEveryFieldOpensThroughFileOpenAndSavesByteForByte)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({}));
    ASSERT_TRUE(frame);
    frame->show();
    // A copy: closing writes SCHED.INI and HISTORY.HST beside the schedule.
    const std::filesystem::path original = m_folder.path() / "full.shd";
    std::filesystem::copy_file(testsupport::TestDataFile("schedule/shd/full.shd"), original);
    CSchedView* view = Open(*frame, original);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Document().m_nDisplayMode, kDisplayFlowsheet);
    // The schedule window brings its own menu.
    EXPECT_EQ(frame->MenuBarId(), 258u);
    const std::filesystem::path copy = m_folder.path() / "copy.shd";
    CSchedView::SetSavePathChooser([&](const CString&) { return CString(copy.c_str()); });
    EXPECT_EQ(frame->Router().Execute(ID_FILE_SAVE_AS), RouteResult::Executed);
    EXPECT_EQ(FileBytes(copy), FileBytes(testsupport::TestDataFile("schedule/shd/full.shd")));
    EXPECT_EQ(view->Document().GetPathName(), copy.c_str());
    frame.reset();
    ShutDownWindow();
}

TEST_F(ScheduleWindowTest, ScreensBarsTanksAndKeys)
{
    std::unique_ptr<CMainFrame> frame;
    CSchedView* view = StartWithPlan(frame);
    ASSERT_NE(view, nullptr);
    // The keys of the accelerator table reach the window's commands while it is active.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    view->setFocus();
    CSchedDoc& doc = view->Document();
    int moves = 0;
    doc.SetScheduler(std::make_unique<CountingScheduler>(&moves));
    CCommandRouter& router = frame->Router();

    // The screen menu and next and previous.
    auto selected = [&doc]()
    {
        std::vector<bool> flags;
        for (POSITION pos = doc.m_listScreens.GetHeadPosition(); pos;)
            flags.push_back(doc.m_listScreens.GetNext(pos)->m_bActive);
        return flags;
    };
    EXPECT_EQ(router.Execute(2003), RouteResult::Executed);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(router.Execute(ID_SCHEDULE_NEXT_SCREEN), RouteResult::Executed);
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(router.Execute(ID_SCHEDULE_PREVIOUS_SCREEN), RouteResult::Executed);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(router.Execute(2001), RouteResult::Executed);
    // Screen 4 is not there.
    EXPECT_EQ(router.Execute(2004), RouteResult::Disabled);

    // A click selects a bar; the arrow keys move it through the scheduler.
    view->LayOut();
    CVRKBatchObject& second = BatchOf(doc, 2);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Centre(second));
    EXPECT_TRUE(CSchedViewState::IsSelected(second));
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(second.m_dStartTime, 1.0 + view->m_dMoveIncrementHours / 24);
    QTest::keyClick(view, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(second.m_dStartTime, 1.0);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(CSchedViewState::IsSelected(second));

    // A click on the tank cell opens its graph; the tool tip reads it; the next click returns.
    view->LayOut();
    const CVRKTankObject& tank = *doc.m_listScreens.GetHead()->m_mapTanks.begin()->second;
    const QPoint cell((tank.m_rcGraph[0] + tank.m_rcGraph[2]) / 2, (tank.m_rcGraph[1] + tank.m_rcGraph[3]) / 2);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(doc.m_nDisplayMode, kDisplayTankGraphFirst);
    EXPECT_EQ(doc.m_pCurrentTank, doc.FindMaterial("WBALCRD"));
    // Day 1.5 of the 7 across the plot, between the level points of days 1 and 3.
    const int left = view->width() / 10 + 30, right = view->width() - view->width() / 10;
    QTest::mouseMove(view, QPoint(left + (right - left) * 3 / 14, view->height() / 2));
    EXPECT_FALSE(view->ToolTip().time.IsEmpty());
    EXPECT_FALSE(view->ToolTip().value.IsEmpty());
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(doc.m_nDisplayMode, kDisplayGantt);

    // The flowsheet and its animation, frames in order on the timer.
    EXPECT_EQ(router.Execute(ID_SCHEDULE_FLOWSHEET), RouteResult::Executed);
    EXPECT_EQ(doc.m_nDisplayMode, kDisplayFlowsheet);
    view->m_nAnimationDelay = 1;
    std::vector<double> frames;
    QObject::connect(&view->AnimationTimer(), &QTimer::timeout, view,
                     [&]()
                     {
                         if (doc.m_nDisplayMode == kDisplayFlowsheetForward)
                             frames.push_back(doc.m_dFlowsheetTime);
                     });
    QTest::keyClick(view, Qt::Key_F8);
    EXPECT_EQ(doc.m_nDisplayMode, kDisplayFlowsheetForward);
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc.m_nDisplayMode == kDisplayFlowsheet; }, 5000));
    ASSERT_GE(frames.size(), 2u);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GT(frames[i], frames[i - 1]);
    EXPECT_EQ(doc.m_dFlowsheetTime, 3.0);

    // Flowsheet editing moves the tank by 5 pixels.
    EXPECT_EQ(router.Execute(ID_SCHEDULE_EDIT_FLOWSHEET), RouteResult::Executed);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(110, 120));
    EXPECT_EQ(doc.m_pEditMaterial, doc.FindMaterial("WBALCRD"));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(doc.FindMaterial("WBALCRD")->m_nExtraB, 105);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(doc.m_nDisplayMode, kDisplayFlowsheet);

    // The information file opens in the program's text view.
    const int windows = static_cast<int>(frame->MdiArea()->subWindowList().size());
    EXPECT_EQ(router.Execute(2001), RouteResult::Executed);
    EXPECT_EQ(router.Execute(ID_SCHEDULE_INFO_FILE), RouteResult::Executed);
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "SX-Info.TXT"));
    EXPECT_EQ(static_cast<int>(frame->MdiArea()->subWindowList().size()), windows + 1);

    // The schedule window made the active one again activates its view: a
    // selection shown before is gone. So does the main window activated
    // again while it is the active one; a focus change alone does not.
    QMdiSubWindow* scheduleWindow = nullptr;
    for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
        if (w->widget() == view)
            scheduleWindow = w;
    ASSERT_NE(scheduleWindow, nullptr);
    ASSERT_NE(frame->MdiArea()->activeSubWindow(), scheduleWindow) << "the text view is active";
    doc.m_bSelectionShown = true;
    frame->MdiArea()->setActiveSubWindow(scheduleWindow);
    EXPECT_FALSE(doc.m_bSelectionShown);
    doc.m_bSelectionShown = true;
    view->clearFocus();
    view->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(doc.m_bSelectionShown);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(scheduleWindow, &activate);
    EXPECT_FALSE(doc.m_bSelectionShown);
    frame.reset();
    ShutDownWindow();
}

TEST_F(ScheduleWindowTest, ThePagePrintsToPdfAndSvg)
{
    std::unique_ptr<CMainFrame> frame;
    CSchedView* view = StartWithPlan(frame);
    ASSERT_NE(view, nullptr);
    const QString pdf = QString::fromStdString(m_folder.File("gantt.pdf"));
    ASSERT_TRUE(view->PrintToPdf(pdf));
    EXPECT_FALSE(view->Document().m_bPrinting);
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo is missing (package poppler-utils)";
    const QString info = RunTool(pdfinfo, {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1")))) << info.toStdString();

    const QString svg = QString::fromStdString(m_folder.File("gantt.svg"));
    ASSERT_TRUE(view->WriteSvg(svg));
    int status = -1;
    const QString lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svg}, &status);
    EXPECT_EQ(status, 0) << lint.toStdString();
    const QString texts = RunTool(QStringLiteral("xmllint"),
                                  {QStringLiteral("--xpath"), QStringLiteral("//*[local-name()='text']/text()"), svg});
    EXPECT_TRUE(texts.contains(QStringLiteral("Pipestill"))) << texts.toStdString();
    frame.reset();
    ShutDownWindow();
}

using Screenshots = ScheduleWindowTest;

TEST_F(Screenshots, DISABLED_ScheduleWindow)
{
    const QByteArray folder = qgetenv("QUOR_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "QUOR_SCREENSHOT_DIR names the folder for the pictures";
    std::unique_ptr<CMainFrame> frame;
    ASSERT_NE(StartWithPlan(frame), nullptr);
    frame->resize(1200, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QTest::qWait(300);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(frame->winId());
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/schedule-window.png")));
    frame.reset();
    ShutDownWindow();
}

// The full-window graph of the crude tank with the mouse over the plot: the
// day and the level under the mouse in the box at the top right.
TEST_F(Screenshots, DISABLED_TankGraphToolTip)
{
    const QByteArray folder = qgetenv("QUOR_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "QUOR_SCREENSHOT_DIR names the folder for the pictures";
    std::unique_ptr<CMainFrame> frame;
    CSchedView* view = StartWithPlan(frame);
    ASSERT_NE(view, nullptr);
    frame->resize(1200, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QTest::qWait(100);
    view->LayOut();
    const CVRKTankObject& tank = *view->Document().m_listScreens.GetHead()->m_mapTanks.begin()->second;
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                      QPoint((tank.m_rcGraph[0] + tank.m_rcGraph[2]) / 2, (tank.m_rcGraph[1] + tank.m_rcGraph[3]) / 2));
    QTest::qWait(100);
    QTest::mouseMove(view, QPoint(view->width() * 2 / 5, view->height() / 2));
    QTest::qWait(300);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(frame->winId());
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/schedule-tank-tooltip.png")));
    frame.reset();
    ShutDownWindow();
}

// A horizontal screen whose first mode has a long name: the mode labels whole
// between the unit's upward name and the time axis.
TEST_F(Screenshots, DISABLED_HorizontalScreen)
{
    const QByteArray folder = qgetenv("QUOR_SCREENSHOT_DIR");
    ASSERT_FALSE(folder.isEmpty()) << "QUOR_SCREENSHOT_DIR names the folder for the pictures";
    std::unique_ptr<CMainFrame> frame;
    CSchedView* view = StartWithPlan(frame);
    ASSERT_NE(view, nullptr);
    CVRKScreenObject& screen = *view->Document().m_listScreens.GetHead();
    screen.m_strName = "Horizontal plant";
    screen.m_lstUnits.GetHead()->m_aModes[0]->m_strMode = "Low sulphur crude";
    frame->resize(1200, 760);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    view->update();
    QTest::qWait(300);
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(frame->winId());
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/schedule-horizontal.png")));
    frame.reset();
    ShutDownWindow();
}
