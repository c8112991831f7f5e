// The main window acting as a user: the model from the command line and from
// the last session, the status panes, a run started with F5 and stopped from
// the toolbar, closing during a run, window placement.
#include "ui/commands/ModelCommands.h"
#include "appcore/QUOR32App.h"
#include "appcore/AppSession.h"
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "app/gui/StatusPanes.h"
#include "host/CaseBarChartDrawing.h"
#include "run/gui/RunPanes.h"
#include "run/ExecutionChoices.h"
#include "tests/results/SqliteQuery.h"
#include "cases/AssembledCase.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/CommandActions.h"
#include "platform/os/AppProfile.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <algorithm>
#include <fstream>

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QApplication>
#include <QStatusBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QUrl>

namespace
{
QString PaneText(CMainFrame& frame, UINT id)
{
    auto* label = frame.findChild<QLabel*>(QStringLiteral("pane%1").arg(id));
    return label && label->isVisibleTo(&frame) ? label->text() : QString();
}

bool Enabled(CMainFrame& frame, UINT id)
{
    frame.Actions().UpdateAction(id);
    return frame.Actions().FindAction(id)->isEnabled();
}

CAppProfile Profile()
{
    CAppProfile profile("QuorWin");
    profile.SetRegistryKey("TarvoTech");
    return profile;
}
} // namespace

TEST_F(RefineryGuiTest, OpensTheModelOfTheCommandLineAndAgainAtTheNextStart)
{
    {
        GuiCommandLine line = TestCommandLine({FolderText() + "/QuorModel.qorx"});
        std::unique_ptr<CMainFrame> frame = StartWindow(line);
        frame->show();
        QApplication::processEvents();
        frame->Panes().UpdatePanes();
        const QString pane0 = frame->findChild<QLabel*>(QStringLiteral("pane0"))->text();
        EXPECT_TRUE(pane0.endsWith(QStringLiteral("Refinery"))) << pane0.toStdString();
        EXPECT_TRUE(FolderText().endsWith(pane0)) << pane0.toStdString() << " " << FolderText().toStdString();
        EXPECT_EQ(PaneText(*frame, ID_INDICATOR_MODEL_TYPE), QStringLiteral("Standard"));
        EXPECT_TRUE(PaneText(*frame, ID_INDICATOR_DISK_SPACE).contains(QStringLiteral("MB")))
            << PaneText(*frame, ID_INDICATOR_DISK_SPACE).toStdString();
        EXPECT_EQ(frame->ModelCombo()->currentText(), QStringLiteral("Refinery"));
        EXPECT_TRUE(Enabled(*frame, ID_RUN_START));
        EXPECT_FALSE(Enabled(*frame, ID_RUN_STOP));
        EXPECT_TRUE(Enabled(*frame, ID_MODEL_CLOSE));
        frame->close();
        frame.reset();
        ShutDownWindow();
    }
    testsupport::AppStateGuard::RestartSettings();
    GetProgramOptions().Model.Empty();
    {
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({}));
        EXPECT_EQ(frame->ModelCombo()->currentText(), QStringLiteral("Refinery"));
        EXPECT_TRUE(Enabled(*frame, ID_RUN_START));

        // Model > Close leaves no model.
        frame->Actions().Execute(ID_MODEL_CLOSE);
        EXPECT_FALSE(Enabled(*frame, ID_RUN_START));
        EXPECT_EQ(frame->ModelCombo()->count(), 0);
        EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("pane0"))->text(), QStringLiteral("(No Model)"));
        frame.reset();
        ShutDownWindow();
    }
}

// A client's start (quorwin /Automation) reopens none of the planner's
// models: the client's first calls act on no model until it opens one, and
// the next planner's start reopens none either.
TEST_F(RefineryGuiTest, AnAutomationStartReopensNoModel)
{
    {
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_EQ(frame->ModelCombo()->currentText(), QStringLiteral("Refinery"));
        EXPECT_FALSE(AppSession().Automated());
        frame.reset();
        ShutDownWindow();
    }
    testsupport::AppStateGuard::RestartSettings();
    GetProgramOptions().Model.Empty();
    {
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({QStringLiteral("/Automation")}));
        ASSERT_TRUE(frame);
        // The start-up and shut-down tools read the same switch.
        EXPECT_TRUE(AppSession().Automated());
        EXPECT_EQ(frame->ModelCombo()->count(), 0);
        EXPECT_FALSE(Enabled(*frame, ID_RUN_START));
        EXPECT_TRUE(GetProgramOptions().Model.IsEmpty()) << GetProgramOptions().Model.GetString();
        frame.reset();
        ShutDownWindow();
    }
}

TEST_F(GuiTest, AModelPathThatDoesNotExistIsNamedAndTheWindowOpensEmpty)
{
    ModalAnswerer answers;
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({QStringLiteral("/no/such/place/Model7")}));
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("/no/such/place/Model7")));
    EXPECT_FALSE(Enabled(*frame, ID_RUN_START));
    EXPECT_EQ(frame->ModelCombo()->count(), 0);
    frame.reset();
    ShutDownWindow();
}

TEST(GuiCommandLine, SwitchesAndPaths)
{
    GuiCommandLine line = ParseGuiCommandLine({"/RegServer", "-unregserver", "/Other", "-x", "model"});
    EXPECT_TRUE(line.registerOnly);
    EXPECT_TRUE(line.unregisterOnly);
    EXPECT_EQ(line.modelPath, QStringLiteral("/Other")); // a path, not a switch
    EXPECT_EQ(line.unknownSwitches, QStringList{QStringLiteral("-x")});
}

TEST_F(RefineryGuiTest, F5RunsTheModelAndTheToolbarStopEndsItWithUserExit)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->activateWindow();
    QApplication::setActiveWindow(frame.get());

    bool closeRefused = false;
    bool stopPressed = false;
    bool runTimer = false;
    QString stopTooltip;
    QTimer during;
    during.setInterval(5);
    QObject::connect(&during, &QTimer::timeout,
                     [&]()
                     {
                         if (theApp.m_bIdle || stopPressed)
                             return;
                         runTimer = frame->Actions().IsRunTimerActive();
                         closeRefused = !frame->close() && frame->isVisible();
                         frame->Actions().UpdateAction(ID_RUN_STOP);
                         QWidget* stop =
                             frame->MainToolBar()->widgetForAction(frame->Actions().FindAction(ID_RUN_STOP));
                         if (stop && stop->isEnabled())
                         {
                             stopPressed = true;
                             QTest::mouseClick(stop, Qt::LeftButton);
                         }
                     });
    during.start();
    ExecutionDialogAnswerer confirm;
    // Closing the window during the run is refused with a box.
    confirm.ExpectBoxes();
    QTest::keyClick(frame.get(), Qt::Key_F5);
    EXPECT_EQ(confirm.shown, 1);
    during.stop();

    EXPECT_TRUE(stopPressed);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(runTimer);
    EXPECT_FALSE(frame->Actions().IsRunTimerActive());
    EXPECT_EQ(LastRunStatus(), "USER EXIT");
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("pane0"))->text(), QStringLiteral("USER EXIT"));
    EXPECT_TRUE(theApp.m_bIdle);
    EXPECT_TRUE(Enabled(*frame, ID_RUN_START));
    frame.reset();
    ShutDownWindow();
}

// With the execution log on show, the case status pane takes the upper half
// of the free area, leaving room for the log; without it, the whole height.
TEST_F(RefineryGuiTest, TheCaseStatusPaneLeavesRoomForTheExecutionLogOnlyWhenItIsShown)
{
    // Shows the input: ShowExecutionLog
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->resize(QSize(1280, 800));
    frame->show();
    QApplication::processEvents();
    GetProgramOptions().ShowSolutionProgressChart = 1;
    GetProgramOptions().ShowCaseProgressChart = 0;
    int heights[2] = {};
    for (const int log : {1, 0})
    {
        GetProgramOptions().ShowExecutionLog = log;
        frame->ShowProgressPanes();
        QTest::qWait(50);
        ASSERT_TRUE(frame->SolutionStatusPane()->isVisible());
        heights[log] = frame->SolutionStatusPane()->height();
    }
    EXPECT_GT(heights[0], heights[1] + 100) << heights[0] << " without the log, " << heights[1] << " with it";
    frame.reset();
    ShutDownWindow();
}

TEST_F(RefineryGuiTest, AFullRunFillsTheCaseStatusRowsAndTheChart)
{
    // Shows the input: ShowSolutionProgressChart, ShowCaseProgressChart
    // Case 3 made infeasible: its reformer capacity at most -5.
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Cases.xlsx").string().c_str())));
        ASSERT_TRUE(book.SetNumber(0, 9, 1, -5));
        ASSERT_TRUE(book.Save());
    }
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    GetProgramOptions().ShowSolutionProgressChart = 1;
    GetProgramOptions().ShowCaseProgressChart = 1;
    // Every case: Stack All Cases in the execution dialog.
    ExecutionDialogAnswerer confirm(
        [](QDialog& dialog)
        {
            auto* all = dialog.findChild<QCheckBox*>(QStringLiteral("id1430"));
            if (all && !all->isChecked())
                QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
        });
    frame->Actions().Execute(ID_RUN_START);
    EXPECT_EQ(confirm.shown, 1);
    EXPECT_TRUE(frame->SolutionStatusPane()->isVisibleTo(frame.get()));

    // One row per case run, each with its status word and objective.
    const CCaseStatusPaneModel& rows = frame->CaseStatus()->Model();
    ASSERT_GE(rows.GetRows().size(), 4u);
    QTableWidget* list = frame->CaseStatus()->List();
    ASSERT_EQ(list->rowCount(), static_cast<int>(rows.GetRows().size()));
    int optimal = 0;
    for (int r = 0; r < list->rowCount(); ++r)
    {
        const CStatusItem& item = rows.GetRows()[static_cast<size_t>(r)];
        const QString word = list->item(r, 2)->text();
        SCOPED_TRACE(item.key.str());
        EXPECT_EQ(item.progress, 1.0f);
        if (item.key == "003")
        {
            EXPECT_EQ(word, QStringLiteral("INFEASIBLE"));
            EXPECT_EQ(item.code, 5); // red
            // Where the solver stopped is no solution: no objective, no bar.
            EXPECT_EQ(list->item(r, 3)->text().trimmed(), QStringLiteral("no solution"));
            const std::vector<CaseBar>& bars = frame->CaseChart()->Model().GetBars();
            const auto bar = std::find_if(bars.begin(), bars.end(), [](const CaseBar& b) { return b.label == "3"; });
            ASSERT_NE(bar, bars.end());
            EXPECT_FALSE(bar->solution);
            EXPECT_EQ(bar->value, 0.0f);
            continue;
        }
        EXPECT_EQ(word, QStringLiteral("OPTIMAL"));
        EXPECT_NE(item.objective, 0.0);
        EXPECT_EQ(list->item(r, 3)->text().trimmed(), QString::asprintf("%.3f", item.objective));
        ++optimal;
    }
    EXPECT_EQ(optimal, list->rowCount() - 1);
    EXPECT_EQ(frame->CaseStatus()->StatusLine()->text(), QStringLiteral("Completed"));
    EXPECT_TRUE(frame->CaseStatus()->LogButton()->isEnabled());
    // The run stored its results and wrote its listings, as a console run
    // does: every case selected, one summary listing.
    EXPECT_TRUE(std::filesystem::exists(Folder() / "SummarySolution.lst"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "SummarySolution001.lst"));
    EXPECT_EQ(resultstest::Sqlite((Folder() / "Results.Mdb").string(), "SELECT COUNT(*) FROM PrCase"),
              std::to_string(rows.GetRows().size()) + "\n");

    // Both panes shown: the chart takes the right third at full height, the
    // status pane the rest of the width; View Execution Log puts it in the
    // upper half and opens the run's log once, bringing it back after.
    frame->resize(1200, 800);
    frame->show();
    frame->ShowProgressPanes();
    QDockWidget* status = frame->SolutionStatusPane();
    auto* chartPane = frame->findChild<QDockWidget*>(QStringLiteral("39793"));
    ASSERT_NE(chartPane, nullptr);
    // The docks are laid out once the frame is shown at its size, however
    // long that takes on a busy machine.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get(), 30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&]()
        {
            return chartPane->isVisible() && status->isVisible() && frame->width() == 1200 &&
                   status->geometry().right() <= chartPane->geometry().left() &&
                   chartPane->geometry().top() <= status->geometry().top();
        },
        30000));
    EXPECT_TRUE(chartPane->isVisibleTo(frame.get()));
    EXPECT_GE(chartPane->geometry().top(), frame->menuBar()->geometry().bottom());
    EXPECT_LE(chartPane->geometry().top(), status->geometry().top()) << "the chart's column is the frame's full height";
    EXPECT_LE(status->geometry().right(), chartPane->geometry().left());
    QMdiArea* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const int windowsBefore = area->subWindowList().size();
    QTest::mouseClick(frame->CaseStatus()->LogButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return area->subWindowList().size() > windowsBefore; }, 30000));
    ASSERT_EQ(area->subWindowList().size(), windowsBefore + 1);
    QMdiSubWindow* log = area->currentSubWindow();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->windowTitle().contains(QStringLiteral(".lst"), Qt::CaseInsensitive))
        << log->windowTitle().toStdString();
    QTest::mouseClick(frame->CaseStatus()->LogButton(), Qt::LeftButton);
    EXPECT_EQ(area->subWindowList().size(), windowsBefore + 1) << "the open log is brought to the front";

    // The chart: one bar per case, the infeasible one red, its display list one bar rectangle each.
    const CCaseBarChartModel& chart = frame->CaseChart()->Model();
    ASSERT_EQ(chart.GetBars().size(), rows.GetRows().size());
    for (const CaseBar& bar : chart.GetBars())
        EXPECT_EQ(bar.state, bar.label == "3" ? CASE_BAR_RED : CASE_BAR_GREEN) << bar.label.str();
    EXPECT_EQ(chart.GetVerticalTitle(), theApp.GetProfitLabel());
    CaseBarChartLayout layout;
    CFixedTextMetrics metrics;
    CCaseBarChartModel copy = chart;
    DrawCaseBarChart(copy, 600, 400, metrics, 0, &layout);
    EXPECT_EQ(layout.bars.size(), chart.GetBars().size());
    frame.reset();
    ShutDownWindow();
}

// Cases chosen in the execution dialog reach the run and the settings as the
// dialog's headless choices say for the same clicks.
TEST_F(RefineryGuiTest, CasesChosenInTheExecutionDialogAreTheCasesThatRun)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    QStringList listed;
    ExecutionDialogAnswerer confirm(
        [&](QDialog& dialog)
        {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id1148"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            // Every case is ticked at first, as a console run runs them all.
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("id1879"))->text(), QString::number(list->count()));
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(Qt::Unchecked);
            // The second and the fourth case ticked, then Generate and Solve on.
            for (int row : {1, 3})
                list->item(row)->setCheckState(Qt::Checked);
            for (const char* id : {"id1428", "id1429"})
            {
                auto* box = dialog.findChild<QCheckBox*>(QString::fromLatin1(id));
                if (!box->isChecked())
                    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            }
            EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("id1879"))->text(), QStringLiteral("2"));
        });
    frame->Actions().Execute(ID_RUN_START);
    ASSERT_EQ(confirm.shown, 1);
    ASSERT_GE(listed.size(), 4);

    // The same choices made headless.
    CModelSettingValues twinSettings;
    CExecutionChoices twin(twinSettings);
    std::vector<int> numbers;
    for (const QString& line : listed)
        numbers.push_back(line.left(3).toInt());
    twin.m_caseText = "";
    {
        CAutoDestructArray<CPtrArray, CAssembledCase*> cases;
        for (int n : numbers)
            cases.Add(new CAssembledCase(n, n, "Refinery", "case"));
        twin.LoadCaseList(cases, "Refinery");
    }
    for (int i = 0; i < static_cast<int>(numbers.size()); ++i)
        twin.SetChecked(i, i == 1 || i == 3);
    const CModelSettingValues& stored = theApp.m_model->m_settings;
    EXPECT_EQ(stored.m_CaseStack.GetValue(), twin.m_caseText);
    EXPECT_EQ(stored.m_CaseStackOn.GetValue(), 1);
    EXPECT_EQ(stored.m_GenerateOn.GetValue(), 1);
    EXPECT_EQ(stored.m_SolveOn.GetValue(), 1);

    // Exactly those cases ran, in list order.
    const CCaseStatusPaneModel& rows = frame->CaseStatus()->Model();
    ASSERT_EQ(rows.GetRows().size(), 2u);
    EXPECT_EQ(rows.GetRows()[0].key, FormatCaseKey(numbers[1]));
    EXPECT_EQ(rows.GetRows()[1].key, FormatCaseKey(numbers[3]));
    frame.reset();
    ShutDownWindow();
}

TEST_F(GuiTest, WindowPlacementRoundTripsAndADamagedOneGivesTheDefaultLayout)
{
    {
        CMainFrame frame;
        frame.setGeometry(40, 50, 800, 600);
        frame.SolutionStatusPane()->show();
        frame.SaveWindowPlacement();
    }
    {
        CMainFrame frame;
        frame.RestoreWindowPlacement();
        EXPECT_EQ(frame.geometry().size(), QSize(800, 600));
        EXPECT_TRUE(frame.SolutionStatusPane()->isVisibleTo(&frame));
    }
    CAppProfile profile = Profile();
    profile.WriteProfileString("Quor", "WindowPos", "0,1,0,0,0,0,500,500,100,100");
    const BYTE junk[] = {1, 2, 3, 4, 5};
    profile.WriteProfileBinary("Quor", "WindowDockState", junk, sizeof junk);
    {
        CMainFrame frame;
        frame.RestoreWindowPlacement();
        // Without a placement the window takes most of its screen, and no more.
        const QRect area = frame.screen()->availableGeometry();
        EXPECT_GE(frame.width(), area.width() * 85 / 100);
        EXPECT_GE(frame.height(), area.height() * 85 / 100);
        EXPECT_TRUE(area.contains(frame.geometry())) << frame.width() << "x" << frame.height();
        EXPECT_FALSE(frame.SolutionStatusPane()->isVisibleTo(&frame));
        EXPECT_TRUE(frame.MainToolBar()->isVisibleTo(&frame));
    }
    profile.WriteProfileString("Quor", "WindowPos", "2,3,-1,-1,-1,-1,10,10,700,500");
    {
        CMainFrame frame;
        EXPECT_EQ(frame.RestoreWindowPlacement(), 3);
        EXPECT_EQ(frame.geometry().size(), QSize(690, 490));
        // Restore Default View forgets the placement.
        frame.Actions().Execute(ID_RESTORE_DEFAULT_VIEW);
        EXPECT_EQ(profile.GetProfileString("Quor", "WindowPos", "none"), "none");
    }
}

TEST_F(GuiTest, DisabledCommandsNeverRunFromAnyPath)
{
    CMainFrame frame;
    frame.InstallServices();
    theApp.m_bIdle = TRUE;
    // No model: Start is disabled for the action, the key and a direct route.
    QAction* start = frame.Actions().FindAction(ID_RUN_START);
    start->setEnabled(true); // even when the action was left enabled by mistake
    EXPECT_EQ(frame.Actions().Execute(ID_RUN_START), RouteResult::Disabled);
    start->trigger();
    EXPECT_EQ(frame.Router().Execute(ID_RUN_START), RouteResult::Disabled);
    EXPECT_TRUE(theApp.m_bIdle);
}

// A document title with "&" (the Supply & Demand assistant) shows the "&" in
// its tab, not a mnemonic underline.
TEST_F(RefineryGuiTest, ATabShowsTheAmpersandOfItsTitle)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->show();
    frame->Actions().Execute(45812);
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    QMdiSubWindow* window = area->currentSubWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->windowTitle().contains(QLatin1Char('&'))) << window->windowTitle().toStdString();
    auto* tabs = area->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QString expected = window->windowTitle();
    expected.replace(QLatin1Char('&'), QStringLiteral("&&"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tabs->tabText(tabs->currentIndex()) == expected; }, 1000))
        << tabs->tabText(tabs->currentIndex()).toStdString();
    frame.reset();
    ShutDownWindow();
}

namespace
{
// The tab bar of the eight tree panes docked in the window, once shown.
QTabBar* TreePanesTabBar(CMainFrame& frame)
{
    QTabBar* bar = nullptr;
    const bool shown = QTest::qWaitFor(
        [&]
        {
            for (QTabBar* b : frame.findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
                if (b->isVisible() && b->count() == 8)
                    bar = b;
            return bar != nullptr;
        },
        2000);
    return shown ? bar : nullptr;
}
} // namespace

// The eight tree panes' tabs of a nonlinear model show their names in full,
// each with its name as its tooltip, in a window of an ordinary size.
TEST_F(RefineryGuiTest, TheTreePanesTabsShowTheirNames)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("PoolingAO", m_home.path() / "PoolingAO"));
    std::unique_ptr<CMainFrame> frame =
        StartWindow(TestCommandLine({QString::fromStdString((m_home.path() / "PoolingAO").string())}));
    frame->resize(1024, 700);
    frame->show();
    QApplication::processEvents();
    QTabBar* bar = TreePanesTabBar(*frame);
    ASSERT_NE(bar, nullptr);
    // The panes as wide as a planner keeps them, narrower than their tabs.
    QList<QDockWidget*> panes;
    for (QDockWidget* dock : frame->findChildren<QDockWidget*>())
        if (frame->dockWidgetArea(dock) == Qt::LeftDockWidgetArea && !frame->tabifiedDockWidgets(dock).isEmpty())
            panes << dock;
    ASSERT_EQ(panes.size(), 8);
    frame->resizeDocks({panes.front()}, {260}, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_LT(bar->width(), 400);
    for (int i = 0; i < bar->count(); ++i)
    {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
        EXPECT_EQ(bar->tabToolTip(i), bar->tabText(i));
    }
    frame.reset();
    ShutDownWindow();
}

// At the window's usual sizes (its default on a 1600x1000 screen, a small
// 1024x768 screen, a mid-size one) the eight tabs fit side by side in the
// width the window gives the panes: none is cut by the bar's end or its
// scroll buttons, and each is wider than its name. A run's progress panes
// (the Case Chart at the right) take their width from the documents, not
// from the panes.
struct TabsWindow
{
    QSize size;
    bool progressPanes;
};

void PrintTo(const TabsWindow& window, std::ostream* out)
{
    *out << window.size.width() << "x" << window.size.height() << (window.progressPanes ? " with progress panes" : "");
}

class TreePanesTabsTest : public RefineryGuiTest, public ::testing::WithParamInterface<TabsWindow>
{
};

TEST_P(TreePanesTabsTest, FitTheirDock)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("PoolingAO", m_home.path() / "PoolingAO"));
    std::unique_ptr<CMainFrame> frame =
        StartWindow(TestCommandLine({QString::fromStdString((m_home.path() / "PoolingAO").string())}));
    frame->resize(GetParam().size);
    frame->show();
    QApplication::processEvents();
    QTabBar* bar = TreePanesTabBar(*frame);
    ASSERT_NE(bar, nullptr);
    if (GetParam().progressPanes)
    {
        // As a run shows them: the chart beside the status pane.
        GetProgramOptions().ShowCaseProgressChart = 1;
        GetProgramOptions().ShowSolutionProgressChart = 1;
        frame->ShowProgressPanes();
        QTest::qWait(50);
        const auto* chart = frame->findChild<QDockWidget*>(QStringLiteral("39793"));
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(chart->isVisible());
        EXPECT_GT(chart->width(), 150);
    }
    QApplication::processEvents();
    QRect shown = bar->rect();
    for (const QWidget* button : bar->findChildren<QWidget*>())
        if (button->isVisible())
            shown.setRight(std::min(shown.right(), button->x() - 1));
    for (int i = 0; i < bar->count(); ++i)
    {
        SCOPED_TRACE(bar->tabText(i).toStdString());
        const QRect tab = bar->tabRect(i);
        EXPECT_TRUE(shown.contains(tab)) << tab.left() << ".." << tab.right() << " shown up to " << shown.right();
        EXPECT_GT(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)));
    }
    frame.reset();
    ShutDownWindow();
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, TreePanesTabsTest,
                         ::testing::Values(TabsWindow{QSize(1440, 900), false}, TabsWindow{QSize(1024, 768), false},
                                           TabsWindow{QSize(1100, 700), false}, TabsWindow{QSize(1440, 900), true},
                                           TabsWindow{QSize(1280, 800), true}),
                         [](const ::testing::TestParamInfo<TabsWindow>& info)
                         {
                             return std::to_string(info.param.size.width()) + "x" +
                                    std::to_string(info.param.size.height()) +
                                    (info.param.progressPanes ? "WithProgressPanes" : "");
                         });

// A dropped file that is not a model opens by its type: a listing in a text
// window of its own, without a message box.
TEST_F(RefineryGuiTest, ADroppedListingOpensInItsWindow)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->show();
    const std::filesystem::path listing = Folder() / "Dropped.lst";
    std::ofstream(listing) << "A listing dropped on the window\n";
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const int before = area->subWindowList().size();
    {
        ModalAnswerer boxes;
        frame->OpenDroppedUrls({QUrl::fromLocalFile(QString::fromStdString(listing.string()))});
        QApplication::processEvents();
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QStringLiteral("\n")).toStdString();
    }
    ASSERT_EQ(area->subWindowList().size(), before + 1);
    ASSERT_NE(area->currentSubWindow(), nullptr);
    EXPECT_TRUE(area->currentSubWindow()->windowTitle().contains(QStringLiteral("Dropped.lst"), Qt::CaseInsensitive))
        << area->currentSubWindow()->windowTitle().toStdString();
    frame.reset();
    ShutDownWindow();
}

// The window shows the state of the model it has open: after another model
// is opened the case progress of the one before is gone, and so are its
// windows (a report, an assistant).
TEST_F(RefineryGuiTest, AnotherModelOpenedShowsNoCaseProgressOfTheModelBefore)
{
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", m_home.path() / "Blending"));
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_NE(frame, nullptr);
    frame->show();
    frame->SetCaseStatus(1, 1);
    frame->SetCaseObjective(1, 816.4);
    ASSERT_NE(frame->CaseStatus()->Model().FindItem(FormatCaseKey(1)), nullptr);
    auto* area = frame->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const int before = area->subWindowList().size();
    const std::filesystem::path listing = Folder() / "Report.lst";
    std::ofstream(listing) << "A report of the model\n";
    frame->OpenDroppedUrls({QUrl::fromLocalFile(QString::fromStdString(listing.string()))});
    frame->Actions().Execute(45812);
    QApplication::processEvents();
    const int opened = area->subWindowList().size();
    ASSERT_GE(opened, before + 2);
    // The same model again (a title refresh) keeps them.
    frame->ModelChanged();
    ASSERT_NE(frame->CaseStatus()->Model().FindItem(FormatCaseKey(1)), nullptr);
    ASSERT_EQ(area->subWindowList().size(), opened);
    ASSERT_TRUE(OpenModelFolder(CString((m_home.path() / "Blending").string().c_str())));
    frame->ModelChanged();
    QApplication::processEvents();
    EXPECT_EQ(frame->CaseStatus()->Model().FindItem(FormatCaseKey(1)), nullptr);
    EXPECT_TRUE(area->subWindowList().isEmpty()) << area->subWindowList().size();
    frame.reset();
    ShutDownWindow();
}
