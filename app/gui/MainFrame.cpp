/*
 * Builds the main window around a tabbed document area and ties it to the command router, the
 * model trees, the status panes and the two docks that follow a run. A command travels from its
 * menu item, key or button through the router along a chain that starts at the active document
 * window and ends at the program-wide commands. InstallServices, called on a finished frame, makes
 * the frame reachable the other way, through global services and hooks. Run reports then come in
 * through the observer and fill the case rows and chart bars. ModelChanged brings the display in
 * line with the model, and closeEvent stores the placement that RestoreWindowPlacement reads.
 */
#include "app/gui/MainFrame.h"
#include "ui/commands/UserTools.h"

#include "ui/commands/AppCommands.h"
#include "ui/assistants/gui/AssistantView.h"
#include "ui/commands/ModelCommands.h"
#include "appcore/AppSession.h"
#include "appcore/UserToolList.h"
#include "appcore/ScheduleChecks.h"
#include "appcore/Services.h"
#include "app/gui/DesktopRegistration.h"
#include "app/gui/FrameServices.h"
#include "app/gui/StatusPanes.h"
#include "run/gui/ExecutionDialog.h"
#include "run/gui/ModelExecutionDialog.h"
#include "run/gui/RunPanes.h"
#include "run/FileOpening.h"
#include "management/gui/ManagementDialogs.h"
#include "run/StandardModelRun.h"
#include "model/PeriodicScheduling.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/ChildFrame.h"
#include "gui/framework/CommandActions.h"
#include "gui/framework/CommandIcons.h"
#include "gui/framework/HelpRoute.h"
#include "gui/framework/QtMessagePresenter.h"
#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"
#include "platform/os/AppProfile.h"
#include "platform/os/Path.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "resources/MenuResources.h"
#include "schedule/document/SchedDoc.h"
#include "util/HelpTopics.h"
#include "util/ModelFolderFiles.h"
#include "util/text/QuorTxtDoc.h"
#include "util/MessageBoxes.h"
#include "util/RegistryHelpers.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace
{
// Lies in the same profile section as the placement text but holds the binary result of saveState,
// so the docks can fall back to their default while the stored rectangle is still used.
const char kDockStateEntry[] = "WindowDockState";

CAppProfile Profile()
{
    return ProgramProfile();
}

// The window's first size, before a placement is stored: most of the screen
// it opens on (the docks' tabs need the width), and never more than the
// screen has.
QRect DefaultFrameGeometry(const QWidget& frame)
{
    // The frame may have no screen of its own; then the primary screen counts, and without any
    // screen a fixed rectangle is returned.
    const QScreen* screen = frame.screen() != nullptr ? frame.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QRect(0, 0, 1024, 720);
    const QRect area = screen->availableGeometry();
    // Nine tenths of the area, but at least 1024 by 720 where that fits. A width of 1920 gives
    // 1728; 1100 gives 1024, because nine tenths would be 990; 800 gives the full 800.
    const QSize size(std::max(std::min(1024, area.width()), area.width() * 9 / 10),
                     std::max(std::min(720, area.height()), area.height() * 9 / 10));
    // Made at the origin and then moved, because the available area need not begin at 0,0, for
    // example on a second monitor.
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(area.center());
    return placed;
}

// Follows the run's cases in the Solution Status pane.
class CFrameRunObserver : public IRunObserver
{
public:
    explicit CFrameRunObserver(CMainFrame& frame) : m_frame(frame) {}
    void OnRunStart(int) override { m_frame.ResetCaseProgress(); }
    // Pass 3 hands 30.0 to ReportedCasePercent and pass 12 hands 120.0, so the cap below 100 rests
    // on that function and its false argument. An objective of exactly 1e30 is not shown, and the
    // row keeps the value it had.
    void OnPass(int caseNumber, int pass, double objective, int, double) override
    {
        // An interim report: ten percent a pass, never 100 before the case ends.
        m_frame.SetCasePercent(caseNumber, ReportedCasePercent(pass * 10.0, false));
        m_frame.SetCaseStatus(caseNumber, RUNSTATUS_UNKNOWN);
        if (objective != 1e30)
            m_frame.SetCaseObjective(caseNumber, objective);
    }
    void OnCaseEnd(const CRunCaseOutcome& outcome) override
    {
        // A truncated case gets no final report: its row stays as the last pass left it, below 100
        // percent and with the unknown status.
        if (outcome.truncated)
            return;
        // The final report: 100 percent, the status, the objective.
        m_frame.SetCasePercent(outcome.caseNumber, ReportedCasePercent(100.0, true));
        // A skipped case shows as an error whatever its status code says.
        m_frame.SetCaseStatus(outcome.caseNumber, outcome.skipped ? RUNSTATUS_ERROR : outcome.statusCode);
        if (outcome.objective != 1e30)
            m_frame.SetCaseObjective(outcome.caseNumber, outcome.objective);
    }

private:
    // A plain reference is enough because the frame owns the observer through m_runObserver.
    CMainFrame& m_frame;
};
} // namespace

// The steps depend on each other. The actions need the router, the menu bar, toolbar and key
// commands need the actions, and the observer and the default state come after the docks.
// ModelChanged must stay last, since it uses the trees, docks, panes and toolbar together.
CMainFrame::CMainFrame()
{
    setObjectName(QStringLiteral("QuorWinClass"));
    setWindowTitle(QStringLiteral("Quor"));
    setAcceptDrops(true);
    InitDesktopResources();
    setWindowIcon(QIcon(QStringLiteral(":/desktop/quorwin.svg")));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setViewMode(QMdiArea::TabbedView);
    m_mdi->setTabPosition(QTabWidget::South);
    m_mdi->setTabsClosable(true);
    m_mdi->setTabsMovable(false);
    m_mdi->setDocumentMode(true);
    setCentralWidget(m_mdi);
    SetDocumentArea(m_mdi);
    // The tabs read their texts with mnemonics; a title's "&" ("Supply &
    // Demand") is doubled so the tab shows it as it is.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &CMainFrame::ScheduleTabTexts);

    m_actions = new CCommandActions(m_router, this);
    // The chain is put together anew on each request, so it follows the active window without
    // being told. Its order is the priority: a target further up is asked before the frame, and
    // the frame before the program's commands.
    m_router.SetChainProvider(
        [this]()
        {
            // The active view, its document and the child frame come first.
            std::vector<ICommandTarget*> chain = ActiveChildChain();
            chain.push_back(&m_target);
            chain.push_back(&AppCommands());
            return chain;
        });
    BuildCommands();

    UpdateMenuBar();
    // The screens of the active schedule window follow the screen popup's fixed items.
    m_actions->SetDynamicList(ID_SCHED_SCREEN_FIRST,
                              []()
                              {
                                  std::vector<std::pair<UINT, CString>> items;
                                  CChildFrame* frame = ActiveChildFrame();
                                  auto* schedule = frame ? dynamic_cast<CSchedDoc*>(frame->Document()) : nullptr;
                                  if (!schedule)
                                      return items;
                                  // The caption at index n gets the id ID_SCHED_SCREEN_FIRST + n.
                                  // Captions beyond ID_SCHED_SCREEN_LAST are left out, so the list
                                  // does not run into ids outside its range.
                                  UINT id = ID_SCHED_SCREEN_FIRST;
                                  for (const CString& caption : schedule->GetScreenMenuCaptions())
                                      if (id <= ID_SCHED_SCREEN_LAST)
                                          items.emplace_back(id++, caption);
                                  return items;
                              });
    // Every key of accelerator table 128 works, also for commands without a menu item.
    for (const AcceleratorResource& key : AcceleratorTable128())
        m_actions->Action(key.command);
    m_actions->SetDynamicList(ID_USER_TOOL_FIRST, []() { return UserToolMenuItems(AppSession().UserTools()); });
    BuildToolBar();
    BuildModelTreeCommands();

    m_panes = new CStatusPanes(statusBar(), this);
    BuildDocks();
    m_runObserver = std::make_unique<CFrameRunObserver>(*this);

    // Qt also sends this signal with no window when the last one closes; UpdateMenuBar then finds
    // no active child frame and goes back to bar 128. Having m_actions as the context ends the
    // connection when the actions are destroyed.
    connect(m_mdi, &QMdiArea::subWindowActivated, m_actions,
            [this]()
            {
                UpdateMenuBar();
                m_actions->ScheduleToolbarUpdate();
            });
    // The application object lives longer than the frame, so the connection is bound to m_actions
    // and goes away with it.
    connect(qApp, &QApplication::focusChanged, m_actions, [this]() { m_actions->ScheduleToolbarUpdate(); });
    // The panes are polled twice a second, so a state that changes without any signal still shows
    // within half a second.
    m_paneTimer.setInterval(500);
    connect(&m_paneTimer, &QTimer::timeout, this,
            [this]()
            {
                m_panes->UpdatePanes();
                // The line pane shows what the active view's rule says.
                CCmdUI line(ID_INDICATOR_LINE);
                // A fresh CCmdUI goes through the whole command chain. When no target sets a text,
                // the pane is cleared instead of keeping the line of a window that is no longer
                // active.
                m_router.Update(line);
                m_panes->SetPaneText(ID_INDICATOR_LINE, line.m_bTextSet ? line.m_strText : CString());
            });
    m_paneTimer.start();

    setGeometry(DefaultFrameGeometry(*this));
    // Taken while the toolbar and docks exist and both docks are hidden, so this is the layout
    // that ApplyDefaultLayout and a failed restore go back to. Taken before BuildDocks, it would
    // not know the docks.
    m_defaultState = saveState();
    ModelChanged();
}

CMainFrame::~CMainFrame()
{
    // The windows closing with the frame no longer change its menus.
    if (m_mdi)
        disconnect(m_mdi, &QMdiArea::subWindowActivated, nullptr, nullptr);
    // Cleared only while the registered area is this frame's own; an area registered by another
    // frame stays.
    if (DocumentArea() == m_mdi)
        SetDocumentArea(nullptr);
    AppCommandHooks& hooks = AppCommands().Hooks();
    hooks.addWindowState = nullptr;
    hooks.activeDocumentPath = nullptr;
    hooks.modelChanged = nullptr;
    hooks.runSwitchesChanged = nullptr;
    hooks.showChartPane = nullptr;
    hooks.runStarting = nullptr;
    hooks.runEnded = nullptr;
    hooks.runObserver = nullptr;
    hooks.chooseModelFolder = nullptr;
    hooks.printSetup = nullptr;
    ReleaseModelTreeHooks();
}

// Each command is registered with two functions, one that carries it out and one that sets its
// enabled or checked state. Both capture the frame and look at its widgets when called, so this
// can run before the toolbar exists.
void CMainFrame::BuildCommands()
{
    auto always = [](CCmdUI& ui) { ui.Enable(TRUE); };
    m_target.AddCommand(
        ID_APP_EXIT, [this](UINT) { close(); }, always);
    m_target.AddCommand(
        ID_FILE_CLOSE, [this](UINT) { m_mdi->closeActiveSubWindow(); },
        [this](CCmdUI& ui) { ui.Enable(m_mdi->activeSubWindow() != nullptr); });
    // The handler also hides the panes that follow a run, and the rule therefore asks for an idle
    // session besides at least one open window.
    m_target.AddCommand(
        ID_CLOSE_ALL,
        [this](UINT)
        {
            m_mdi->closeAllSubWindows();
            HideProgressPanes();
        },
        [this](CCmdUI& ui) { ui.Enable(!m_mdi->subWindowList().isEmpty() && AppSession().Idle()); });
    m_target.AddCommand(
        ID_VIEW_TOOLBAR, [this](UINT) { m_toolbar->setVisible(!m_toolbar->isVisible()); },
        [this](CCmdUI& ui)
        {
            ui.Enable(TRUE);
            ui.SetCheck(m_toolbar->isVisible() ? 1 : 0);
        });
    m_target.AddCommand(
        ID_VIEW_STATUS_BAR, [this](UINT) { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this](CCmdUI& ui)
        {
            ui.Enable(TRUE);
            ui.SetCheck(statusBar()->isVisible() ? 1 : 0);
        });
    // Tile, cascade and arrange work only when the documents are not tabs.
    auto arrangeRule = [this](CCmdUI& ui)
    { ui.Enable(m_mdi->viewMode() == QMdiArea::SubWindowView && !m_mdi->subWindowList().isEmpty()); };
    // The rule shared by this and the next three commands is false as long as the tabbed view set
    // in the constructor is in force.
    m_target.AddCommand(
        ID_WINDOW_CASCADE, [this](UINT) { m_mdi->cascadeSubWindows(); }, arrangeRule);
    m_target.AddCommand(
        ID_WINDOW_TILE_HORZ, [this](UINT) { m_mdi->tileSubWindows(); }, arrangeRule);
    m_target.AddCommand(
        ID_WINDOW_TILE_VERT, [this](UINT) { m_mdi->tileSubWindows(); }, arrangeRule);
    m_target.AddCommand(
        ID_WINDOW_ARRANGE, [this](UINT) { m_mdi->tileSubWindows(); }, arrangeRule);
    m_target.AddCommand(
        ID_RESTORE_DEFAULT_VIEW, [this](UINT) { RestoreDefaultView(); }, always);
    m_target.AddCommand(
        ID_APP_ABOUT,
        [this](UINT)
        {
            QMessageBox::about(this, QStringLiteral("About Tarvo Quor"),
                               QStringLiteral("Tarvo Quor\nRefinery and petrochemical planning "
                                              "workstation\nVersion %1")
                                   .arg(ToQString(AppSession().Version())));
        },
        always);
}

// Walks the toolbar resource in order. An id of 0 is a separator, the model combo becomes a
// widget, two ids become buttons with a drop-down menu, and any other id shows its shared action.
// Each special case must end in continue, or the id would get a plain action as well.
void CMainFrame::BuildToolBar()
{
    m_toolbar = addToolBar(QStringLiteral("Standard"));
    m_toolbar->setObjectName(QStringLiteral("toolbar128"));
    m_toolbar->setIconSize(QSize(16, 16));
    for (UINT id : ToolbarResource128())
    {
        if (id == 0)
        {
            m_toolbar->addSeparator();
            continue;
        }
        if (id == ID_MODEL_COMBO)
        {
            m_modelCombo = new QComboBox(m_toolbar);
            m_modelCombo->setObjectName(QStringLiteral("cmd%1").arg(ID_MODEL_COMBO));
            m_modelCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            m_modelCombo->setMinimumContentsLength(12);
            m_modelCombo->setToolTip(ToQString(CommandTooltip(ID_MODEL_COMBO)));
            m_toolbar->addWidget(m_modelCombo);
            continue;
        }
        if (id == ID_DATA_ASSISTANT_MENU || id == ID_TABLE_GRID_ASSISTANT_MENU)
        {
            // Without the resource, or with one that has no popup, the button still appears but
            // its menu stays empty.
            const MenuResource* resource = FindMenuResource(id == ID_DATA_ASSISTANT_MENU ? 171 : 1804);
            auto* button = new QToolButton(m_toolbar);
            button->setObjectName(QStringLiteral("button%1").arg(id));
            button->setText(id == ID_DATA_ASSISTANT_MENU ? QStringLiteral("Data Assistants")
                                                         : QStringLiteral("Table Grid"));
            button->setToolTip(ToQString(CommandTooltip(id)));
            button->setIcon(CommandIcon(id));
            button->setPopupMode(QToolButton::InstantPopup);
            auto* menu = new QMenu(button);
            if (resource && !resource->popups.empty())
                m_actions->FillMenu(menu, resource->popups.front().items);
            // This menu hangs on a button and not on the menu bar, so its items get their enabled
            // and checked states here, each time just before it opens.
            connect(menu, &QMenu::aboutToShow, m_actions, [this, menu]() { m_actions->UpdateMenu(menu); });
            button->setMenu(menu);
            m_toolbar->addWidget(button);
            continue;
        }
        m_toolbar->addAction(m_actions->Action(id));
    }
    m_actions->BuildToolBar(m_toolbar, {});
}

void CMainFrame::BuildDocks()
{
    m_solutionStatus = new QDockWidget(QStringLiteral("Solution Status:"), this);
    // saveState and restoreState tell docks and toolbars apart by object name. Changing this name,
    // the other dock's or the toolbar's would make stored layouts lose their place for it.
    m_solutionStatus->setObjectName(QStringLiteral("39792"));
    m_solutionStatus->setAllowedAreas(Qt::TopDockWidgetArea);
    m_caseStatus = new CCaseStatusPaneWidget(m_solutionStatus);
    m_solutionStatus->setWidget(m_caseStatus);
    addDockWidget(Qt::TopDockWidgetArea, m_solutionStatus);

    m_caseChart = new QDockWidget(QStringLiteral("Case Chart"), this);
    m_caseChart->setObjectName(QStringLiteral("39793"));
    m_caseChart->setAllowedAreas(Qt::RightDockWidgetArea);
    m_chart = new CCaseBarChartWidget(m_caseChart);
    m_caseChart->setWidget(m_chart);
    addDockWidget(Qt::RightDockWidgetArea, m_caseChart);

    // Both start hidden, which also makes hidden their state in the default layout that the
    // constructor saves later.
    m_solutionStatus->hide();
    m_caseChart->hide();
    m_caseStatus->SetViewLogHandler([this]() { ViewExecutionLog(); });
}

// Works in frame coordinates, with top the first free row and bottom the row just past the last
// one. QRect::bottom is inclusive, hence the added 1: a menu bar 24 rows high at row 0 has bottom
// 23, and the free area starts at 24. Hidden bars take no room, and a toolbar docked elsewhere
// than at the top is not counted.
CPaneRect CMainFrame::FreeClientArea() const
{
    // Below the menu bar and the toolbar, above the status bar, the frame's whole width.
    int top = menuBar() && menuBar()->isVisible() ? menuBar()->geometry().bottom() + 1 : 0;
    if (m_toolbar && m_toolbar->isVisible() && toolBarArea(m_toolbar) == Qt::TopToolBarArea)
        top = std::max(top, m_toolbar->geometry().bottom() + 1);
    const int bottom = statusBar() && statusBar()->isVisible() ? statusBar()->geometry().top() : height();
    return CPaneRect{0, top, width(), bottom};
}

// The placement function decides the rectangle; only its height is applied to this dock, as a top
// dock gets its width from the layout. Its width still matters beside the chart: an area 1000 wide
// with a status pane of 700 asks for a chart of 300, which the left panes may reduce.
void CMainFrame::ShowCaseStatusPane(bool upperHalf, bool besideChart)
{
    m_solutionStatus->show();
    const CPaneRect area = FreeClientArea();
    const CPaneRect placed =
        PlaceCaseStatusPane(area, CPaneRect{area.left, area.top, area.right, area.bottom}, upperHalf, besideChart);
    // Beside the chart the right dock takes the frame's full height, the status pane the rest of the width.
    setCorner(Qt::TopRightCorner, besideChart ? Qt::RightDockWidgetArea : Qt::TopDockWidgetArea);
    resizeDocks({m_solutionStatus}, {placed.Height()}, Qt::Vertical);
    if (besideChart && m_caseChart->isVisible())
        resizeDocks({m_caseChart}, {ChartWidthBesideLeftPanes(area.Width() - placed.Width(), LeftPanesWidth())},
                    Qt::Horizontal);
}

int CMainFrame::LeftPanesWidth() const
{
    // Tabbed panes share one place: the one on show has its width.
    int left = 0;
    // A dock tabbed behind another can count as visible, yet nothing of it is on screen, so its
    // empty visible region rules it out. Floating docks take no width from the frame.
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        if (dockWidgetArea(dock) == Qt::LeftDockWidgetArea && dock->isVisible() && !dock->isFloating() &&
            !dock->visibleRegion().isEmpty())
            left = std::max(left, dock->width());
    return left;
}

int CMainFrame::ChartWidthBesideLeftPanes(int wanted, int left) const
{
    // The chart would take its width from the documents and then from the
    // panes on the left, whose tabs would then be cut behind scroll buttons:
    // it has what the panes and a strip of documents leave.
    if (left == 0)
        return wanted;
    // Two separators lie between the three columns: left panes to documents, and documents to
    // chart.
    const int separators = 2 * style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    const int room = width() - left - kDocumentsStrip - separators;
    // With a frame of 1200, left panes of 300 and 210 for strip and separators, the room is 690: a
    // wish for 500 is met, one for 800 becomes 690. When the room is small or even negative, the
    // chart's minimum width wins.
    return std::max(m_caseChart->minimumSizeHint().width(), std::min(wanted, room));
}

void CMainFrame::ShowBarChartPane(bool besideStatusPane)
{
    // Measured before the chart is shown, because showing it can already squeeze the left panes
    // and the width to protect would be lost.
    const int left = LeftPanesWidth();
    m_caseChart->show();
    const CPaneRect area = FreeClientArea();
    const CPaneRect placed = PlaceBarChartPane(
        area, CPaneRect{area.right - m_caseChart->width(), area.top, area.right, area.bottom}, besideStatusPane);
    setCorner(Qt::TopRightCorner, besideStatusPane ? Qt::RightDockWidgetArea : Qt::TopDockWidgetArea);
    resizeDocks({m_caseChart}, {ChartWidthBesideLeftPanes(placed.Width(), left)}, Qt::Horizontal);
}

// Shows the status pane in its upper-half form, then looks for the log in two steps: first among
// the open documents marked with kind 3, then on disk. An open window is only activated and not
// read again.
void CMainFrame::ViewExecutionLog()
{
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    ShowCaseStatusPane(true, options.ShowCaseProgressChart != 0);
    // The execution log's window, when it is still open, comes to the front.
    for (const auto& tmpl : CDocTemplateRegistry::Get().Templates())
        for (const auto& document : tmpl->Documents())
            if (auto* log = dynamic_cast<CQuorTxtDoc*>(document.get()); log && log->m_nLogKind == 3)
            {
                for (QMdiSubWindow* window : m_mdi->subWindowList())
                    if (auto* frame = qobject_cast<CChildFrame*>(window); frame && frame->Document() == log)
                    {
                        m_mdi->setActiveSubWindow(frame);
                        return;
                    }
            }
    // Else the run's log file, when it exists, opens as the execution log.
    const CQuorModelFile* model = AppSession().Model();
    // The log's name comes from the model's settings, so without a model there is no file to look
    // for.
    if (!model)
        return;
    // A setting of "run1" gives run1.lst in the current model's folder.
    const CString path = JoinPath(GetCurrentModelDirectory(), model->m_settings.m_ExecutionLog.GetValue() + ".lst");
    // With the error code the check reports a missing or unreadable path as false instead of
    // throwing, and the method then ends without opening anything.
    std::error_code ec;
    if (std::filesystem::is_regular_file(PathToUtf8(path), ec))
        OpenLogWindow(path, 3);
}

void CMainFrame::OpenLogWindow(const CString& path, int kind)
{
    // A window already showing the log is closed first, so that the one
    // opened shows what the file holds now.
    const std::string wanted = PathToUtf8(path);
    // subWindowList returns a list of its own, so closing windows inside the loop does not disturb
    // it. Kind and path must both match; the same file open under another kind is left alone.
    for (QMdiSubWindow* window : m_mdi->subWindowList())
        if (auto* frame = qobject_cast<CChildFrame*>(window))
            if (auto* log = dynamic_cast<CQuorTxtDoc*>(frame->Document());
                log && log->m_nLogKind == kind && PathToUtf8(log->GetPathName()) == wanted)
                frame->close();
    CDocTemplate* text = CDocTemplateRegistry::Get().ByMember("m_pTextDocTemplate");
    // The mark is set on the document after opening; ViewExecutionLog and the search above
    // recognise a log window by it. A missing template or a failed open simply leaves nothing to
    // mark.
    if (auto* log = text ? dynamic_cast<CQuorTxtDoc*>(text->OpenDocumentFile(path)) : nullptr)
        log->m_nLogKind = kind;
}

// Needs a fully constructed frame: the hooks use the panes, docks and actions, and the observer's
// pointer is handed out here. Setting the hooks again replaces those of a frame installed earlier.
void CMainFrame::InstallServices()
{
    Services& services = Services::Get();
    auto presenter = std::make_unique<CQtMessagePresenter>();
    presenter->SetMainWindow(this);
    services.SetMessages(std::move(presenter));
    services.SetStatus(std::make_unique<CFrameStatusDisplay>(this));
    services.SetFrame(std::make_unique<CFrameNotifications>(this));
    services.SetEvents(std::make_unique<CQtEventPump>());
    CDocTemplate::SetNotShownReporter([](const CString& text) { ShowWarning(text); });

    AppCommandHooks& hooks = AppCommands().Hooks();
    hooks.addWindowState = [this](AppCommandState& state) { state.childWindows = !m_mdi->subWindowList().isEmpty(); };
    hooks.activeDocumentPath = [this]() -> CString
    {
        const CChildFrame* frame = ActiveChildFrame();
        return frame && frame->Document() ? frame->Document()->GetPathName() : CString();
    };
    hooks.modelChanged = [this]() { ModelChanged(); };
    hooks.closeDataAssistants = []() { return CloseAssistantFrames(); };
    hooks.runSwitchesChanged = [this]() { m_panes->UpdatePanes(); };
    hooks.showChartPane = [this](UINT id, bool show)
    {
        // Any id other than the case progress chart's means the status pane.
        QDockWidget* pane = id == ID_SHOW_CASE_PROGRESS_CHART ? m_caseChart : m_solutionStatus;
        pane->setVisible(show);
        if (show)
            pane->raise();
    };
    hooks.runStarting = [this]() { RunStarting(); };
    hooks.runEnded = [this]() { RunEnded(); };
    hooks.openLogWindow = [this](const CString& path, int kind) { OpenLogWindow(path, kind); };
    hooks.printSetup = [this]()
    {
        // One printer for the program's session, as the framework keeps it.
        static QPrinter printer;
        QPageSetupDialog dialog(&printer, this);
        dialog.exec();
    };
    // Only a bare pointer is passed on. The frame keeps ownership, and its destructor clears this
    // hook before the observer goes.
    hooks.runObserver = m_runObserver.get();
    hooks.chooseRun = [this](CRunRequest& request) { return ChooseRunInDialog(request, this); };
    hooks.chooseMultipleModels = [this]()
    { return RunModelExecutionDialog(this, [this]() { RunCleanupOptionsDialog(this); }); };
    hooks.chooseModelFolder = [this]()
    {
        const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Open Model"),
                                                                 ToQPath(GetProgramOptions().HomeDirectory));
        // Qt returns an empty string when the dialog is cancelled, so the caller must expect an
        // empty folder.
        return FromQPath(folder);
    };
    hooks.openWithDesktop = [](const CString& target, CString& error) -> BOOL
    {
        const QString text = ToQString(target);
        // Only a text containing "://" is read as a URL. Anything else is a local path, which
        // keeps a drive letter such as "C:" from being taken for a URL scheme.
        const QUrl url = text.contains(QLatin1String("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
        if (QDesktopServices::openUrl(url))
            return TRUE;
        error = "the desktop has no handler for it";
        return FALSE;
    };
    // F1 shows the help topic of the window holding the focus; the main window's is "Help_Contents".
    SetHelpPageOpener(hooks.openWithDesktop);
    SetHelpTopic(this, QStringLiteral("Help_Contents"));
    InstallHelpKey();
}

void CMainFrame::RunStarting()
{
    m_actions->SetRunActive(true);
    ShowProgressPanes();
    m_panes->UpdatePanes();
}

// The progress is reset before the message is set, and the idle text stands in when the run left
// no status text.
void CMainFrame::RunEnded()
{
    m_actions->SetRunActive(false);
    m_panes->Progress()->Reset();
    const CString status = LastRunStatus();
    m_panes->SetMessage(status.IsEmpty() ? m_panes->IdleText() : status);
    m_panes->UpdatePanes();
}

// The zero timer puts the work off until control is back in the event loop, when QMdiArea has
// finished its own tab update for the same event. Texts set at once could be overwritten by it.
void CMainFrame::ScheduleTabTexts()
{
    QTimer::singleShot(0, this, &CMainFrame::UpdateTabTexts);
}

void CMainFrame::UpdateTabTexts()
{
    // Tabs and windows are matched by index. That holds because the tabs follow the order of
    // creation and the constructor forbids moving them; with movable tabs the titles would land on
    // the wrong ones.
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // Runs again on every activation, so the unique connection keeps a window from being connected
    // twice. A window not yet seen is picked up on the next pass.
    for (QMdiSubWindow* window : windows)
        connect(window, &QWidget::windowTitleChanged, this, &CMainFrame::ScheduleTabTexts, Qt::UniqueConnection);
    auto* tabs = m_mdi->findChild<QTabBar*>();
    if (!tabs)
        return;
    for (int i = 0; i < tabs->count() && i < windows.size(); ++i)
    {
        QString text = windows[i]->windowTitle();
        // A title of "Supply & Demand" is set as "Supply && Demand", which the tab draws with a
        // single "&".
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (tabs->tabText(i) != text)
            tabs->setTabText(i, text);
    }
}

void CMainFrame::ModelChanged()
{
    // Another model opened (or none): the case progress, reports,
    // comparisons and calculators of the model before are not shown under
    // the new one's title.
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    const CString model = options.Model.IsEmpty() ? CString() : options.HomeDirectory + "/" + options.Model;
    // Compared with the model the progress display belongs to, so reopening the same model keeps
    // its results and windows.
    if (model.Compare(m_strProgressModel) != 0 && m_caseStatus && m_chart)
    {
        // False when no model was open before: windows already open then stay. Going from one
        // model to another, or from one to none, closes them.
        const bool another = !m_strProgressModel.IsEmpty();
        // Stored before the steps below, so a further call of this method while they run finds the
        // same name and does not start the clean-up again.
        m_strProgressModel = model;
        ResetCaseProgress();
        HideProgressPanes();
        if (another)
            m_mdi->closeAllSubWindows();
    }
    // From here on the steps run on every call, also when the model's name is unchanged.
    ModelChangedTrees();
    ShowScheduleButtons();
    m_panes->ShowIdleText();
    m_panes->UpdatePanes();
    m_actions->ScheduleToolbarUpdate();
}

void CMainFrame::SelectModelInCombo(const CString& modelName)
{
    m_trees.FillModelCombo(modelName, FALSE);
}

void CMainFrame::UpdateMenuBar()
{
    UINT id = 128;
    if (CChildFrame* frame = ActiveChildFrame())
        if (CDocument* document = frame->Document())
            if (CDocTemplate* docTemplate = document->GetDocTemplate())
            {
                // A template may borrow the menu of another one, and then the lender's resource id
                // decides.
                const CDocTemplate* owner =
                    docTemplate->GetSharedMenuTemplate() ? docTemplate->GetSharedMenuTemplate() : docTemplate;
                if (owner->GetResourceId() == 258 && dynamic_cast<CSchedDoc*>(document))
                    id = 258;
            }
    // Window changes are frequent, and most need no other bar; leaving here saves the rebuild. The
    // id is recorded only once its resource is found, so a failed lookup keeps both the old bar
    // and the old id.
    if (id == m_menuBarId)
        return;
    const MenuResource* menu = FindMenuResource(id);
    if (!menu)
        return;
    m_menuBarId = id;
    // Clearing the bar removes the actions but does not delete their menus, so these are released
    // here. The deletion is deferred because a command from one of these menus may still be
    // running.
    for (QAction* popup : menuBar()->actions())
        if (QMenu* menu = popup->menu())
            menu->deleteLater();
    menuBar()->clear();
    m_actions->BuildMenuBar(menuBar(), *menu);
}

void CMainFrame::UpdateFeasibilityPane()
{
    m_panes->SetPaneText(ID_INDICATOR_FEASIBILITY,
                         ScheduleFeasibilityText(AppSession().Model() && IsPeriodicScheduleModel()));
}

// Hides the toolbar buttons and not the actions behind them, since the same action can also stand
// in a menu.
void CMainFrame::ShowScheduleButtons()
{
    const bool show =
        !GetProgramOptions().Model.IsEmpty() && AppSession().Model() != nullptr && IsPeriodicScheduleModel();
    for (UINT id : SchedulingToolbarCommands())
        if (QAction* action = m_actions->FindAction(id))
            if (QWidget* button = m_toolbar->widgetForAction(action))
                button->setVisible(show);
}

// The chart comes first, because ShowCaseStatusPane afterwards divides the width and resizes the
// chart only if it is already visible. The options pair up crosswise to their names:
// ShowCaseProgressChart governs the chart, ShowSolutionProgressChart the status pane.
void CMainFrame::ShowProgressPanes()
{
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    HideProgressPanes();
    if (options.ShowCaseProgressChart != 0)
        ShowBarChartPane(options.ShowSolutionProgressChart != 0);
    if (options.ShowSolutionProgressChart != 0)
        ShowCaseStatusPane(options.ShowExecutionLog != 0, options.ShowCaseProgressChart != 0);
}

void CMainFrame::HideProgressPanes()
{
    m_solutionStatus->hide();
    m_caseChart->hide();
}

void CMainFrame::ResetCaseProgress()
{
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    m_caseStatus->Reset(options.ShowSolutionProgressChart != 0);
    m_chart->Model().Reset(AppSession().Model() ? AppSession().ProfitLabel() : CString());
    m_chart->update();
}

// The status pane's model alone decides whether a case is known, so a row and its bar must always
// be added together. The three setters below call this first, which lets reports arrive in any
// order and for cases not announced before.
void CMainFrame::EnsureCaseRow(int caseNumber)
{
    if (m_caseStatus->Model().FindItem(FormatCaseKey(caseNumber)))
        return;
    m_caseStatus->AddCaseRow(caseNumber, CASE_STYLE_OPTIMAL, "UNKNOWN");
    m_chart->Model().AddCaseBar(caseNumber);
    m_chart->update();
}

void CMainFrame::SetCaseStatus(int caseNumber, int statusCode)
{
    EnsureCaseRow(caseNumber);
    m_caseStatus->SetCaseStatus(caseNumber, static_cast<unsigned>(statusCode));
    m_chart->Model().SetCaseStatus(caseNumber, statusCode);
    m_chart->update();
}

void CMainFrame::SetCaseObjective(int caseNumber, double objective)
{
    EnsureCaseRow(caseNumber);
    m_caseStatus->SetCaseObjective(caseNumber, objective);
    // The chart stores a float while the pane gets the full double, so large values lose digits in
    // the chart: 16777217 becomes 16777216.
    m_chart->Model().SetCaseValue(caseNumber, static_cast<float>(objective));
    m_chart->update();
}

// The percentage goes to the status pane only, though a case seen for the first time gets its bar
// in the chart too.
void CMainFrame::SetCasePercent(int caseNumber, int percent)
{
    EnsureCaseRow(caseNumber);
    m_caseStatus->SetCaseProgress(caseNumber, static_cast<float>(percent));
}

void CMainFrame::SaveWindowPlacement()
{
    WindowPlacement p;
    // For a maximized or minimized window this is the size it returns to, not the one it has now.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    // Minimized is tested first, as Qt can report a window as minimized and maximized at once.
    // Such a window is stored as minimized, and the flag below keeps the fact that it was
    // maximized.
    p.showCommand = isMinimized() ? kShowMinimized : isMaximized() ? kShowMaximized : kShowNormal;
    p.flags = isMaximized() ? kPlacementRestoreToMaximized : 0;
    p.minX = p.minY = p.maxX = p.maxY = -1;
    p.left = normal.left();
    p.top = normal.top();
    // The stored edges are exclusive while those of QRect are inclusive. A window at 100 and 800
    // wide has right() 899 and is stored as 900; RestoreWindowPlacement takes the 1 off again.
    // Changing one side alone would make the window grow or shrink with each session.
    p.right = normal.right() + 1;
    p.bottom = normal.bottom() + 1;
    CAppProfile profile = Profile();
    profile.WriteProfileString(kPlacementSection, kPlacementEntry, FormatWindowPlacement(p));
    const QByteArray state = saveState();
    profile.WriteProfileBinary(kPlacementSection, kDockStateEntry, reinterpret_cast<const BYTE*>(state.constData()),
                               static_cast<UINT>(state.size()));
}

void CMainFrame::ApplyDefaultLayout()
{
    setGeometry(DefaultFrameGeometry(*this));
    restoreState(m_defaultState);
    // Shown explicitly after the state is restored, so the default view has both bars even if the
    // user had switched them off.
    m_toolbar->show();
    statusBar()->show();
    HideProgressPanes();
}

// Returns the show command that the caller is to show the window with; the method itself does not
// show it. Without a readable placement the default layout is used and the caller's command comes
// back unchanged.
int CMainFrame::RestoreWindowPlacement(int showCommand)
{
    CAppProfile profile = Profile();
    WindowPlacement p;
    if (!ParseWindowPlacement(profile.GetProfileString(kPlacementSection, kPlacementEntry, ""), p))
    {
        ApplyDefaultLayout();
        return showCommand;
    }
    setGeometry(QRect(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1)));
    std::vector<BYTE> state;
    // A missing or rejected dock state costs only the docks their layout; the rectangle set above
    // remains.
    if (!profile.GetProfileBinary(kPlacementSection, kDockStateEntry, state) ||
        !restoreState(QByteArray(reinterpret_cast<const char*>(state.data()), static_cast<int>(state.size()))))
    {
        restoreState(m_defaultState);
        HideProgressPanes();
    }
    const int show = PlacementShowCommand(p, showCommand);
    if (show == kShowMaximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    return show;
}

void CMainFrame::RestoreDefaultView()
{
    CAppProfile profile = Profile();
    profile.WriteProfileString(kPlacementSection, kPlacementEntry, nullptr);
    profile.WriteProfileString(kPlacementSection, kDockStateEntry, nullptr);
    // The maximized state has to end before the default layout sets its geometry, which is meant
    // for a normal window.
    setWindowState(Qt::WindowNoState);
    ApplyDefaultLayout();
    m_trees.RestoreDefaultView();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Checked before anything is asked or stored, so an attempt to close during a run changes
    // nothing.
    if (!AppSession().Idle())
    {
        // A run is active: the window stays.
        if (GetProgramOptions().Beep)
            QApplication::beep();
        event->ignore();
        return;
    }
    // A change the planner made and did not save is saved or dropped as
    // they answer, the data assistants' first; Cancel keeps the window.
    if (!CloseAssistantFrames() || !SettleUnsavedModelChanges())
    {
        event->ignore();
        return;
    }
    // saveState records which docks are visible. Hiding the run's panes first keeps them from
    // reappearing at the next start.
    HideProgressPanes();
    SaveWindowPlacement();
    // Comes after the placement is saved, so whatever closing the model does to the window no
    // longer reaches the stored layout.
    if (GetProgramOptions().CloseModelonExit && !GetProgramOptions().Model.IsEmpty())
        CloseCurrentModel();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    activateWindow();
    OpenDroppedUrls(event->mimeData()->urls());
    event->acceptProposedAction();
}

// Takes the items one by one in the order dropped. Several models in one drop are opened in turn,
// while other files open by their type beside them; entries that are not local files are passed
// over.
void CMainFrame::OpenDroppedUrls(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls)
    {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        // The suffix is the text after the last dot, so "plan.v2.qorx" counts as a model file, in
        // upper or lower case.
        if (info.isDir() || info.fileName().compare(QStringLiteral("QuorModel.qorx"), Qt::CaseInsensitive) == 0 ||
            info.suffix().compare(QStringLiteral("qorx"), Qt::CaseInsensitive) == 0)
        {
            // During a run a dropped model is ignored without a message. ModelChanged follows only
            // a successful open, so a failed one leaves the display as it was.
            if (AppSession().Idle() && OpenModelFolder(FromQString(info.absoluteFilePath())))
                ModelChanged();
        }
        else
            OpenFileByType(FromQString(info.absoluteFilePath()));
    }
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Qt can send a resize before the panes exist, hence the first test. The others keep a run's
    // message, or a progress display that has a range, from being replaced by the idle text.
    if (m_panes && AppSession().Idle() && m_panes->Progress()->Maximum() == 0)
        m_panes->ShowIdleText();
}
