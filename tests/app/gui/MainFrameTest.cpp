// The main window acting as a user: the model from the command line and from
// the last session, the status panes, a run started with F5 and stopped from
// the toolbar, closing during a run, window placement.
#include "app/commands/ModelCommands.h"
#include "app/core/QUOR32App.h"
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "app/gui/StatusPanes.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/gui/CommandActions.h"
#include "platform/os/AppProfile.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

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
        GuiCommandLine line = ParseGuiCommandLine({FolderText() + "/QuorModel.qorx"});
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
        std::unique_ptr<CMainFrame> frame = StartWindow(ParseGuiCommandLine({}));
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

TEST_F(GuiTest, AModelPathThatDoesNotExistIsNamedAndTheWindowOpensEmpty)
{
    ModalAnswerer answers;
    std::unique_ptr<CMainFrame> frame = StartWindow(ParseGuiCommandLine({QStringLiteral("/no/such/place/Model7")}));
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
    std::unique_ptr<CMainFrame> frame = StartWindow(ParseGuiCommandLine({FolderText()}));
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
    QObject::connect(&during, &QTimer::timeout, [&]() {
        if (theApp.m_bIdle || stopPressed)
            return;
        runTimer = frame->Actions().IsRunTimerActive();
        closeRefused = !frame->close() && frame->isVisible();
        frame->Actions().UpdateAction(ID_RUN_STOP);
        QWidget* stop = frame->MainToolBar()->widgetForAction(frame->Actions().FindAction(ID_RUN_STOP));
        if (stop && stop->isEnabled())
        {
            stopPressed = true;
            QTest::mouseClick(stop, Qt::LeftButton);
        }
    });
    during.start();
    QTest::keyClick(frame.get(), Qt::Key_F5);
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

TEST_F(RefineryGuiTest, AFullRunFillsTheSolutionStatusPane)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(ParseGuiCommandLine({FolderText()}));
    GetProgramOptions().ShowSolutionProgressChart = 1;
    frame->Actions().Execute(ID_RUN_START);
    EXPECT_TRUE(frame->SolutionStatusPane()->isVisibleTo(frame.get()));
    ASSERT_GT(frame->CaseList()->count(), 0);
    EXPECT_TRUE(frame->CaseList()->item(0)->text().contains(QStringLiteral("OPTIMAL"), Qt::CaseInsensitive))
        << frame->CaseList()->item(0)->text().toStdString();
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
        EXPECT_EQ(frame.size(), QSize(1024, 720));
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
