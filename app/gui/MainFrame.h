// The program's main window: tabbed documents in the middle, the menu bar,
// toolbar 128, the status bar and the progress panes.
#pragma once

#include "ui/commands/ModelTreeSets.h"
#include "host/CaseStatusPane.h"
#include "platform/uicore/CommandRouter.h"
#include "platform/uicore/WindowPlacement.h"

#include <QMainWindow>
#include <QTimer>
#include <QUrl>

#include <memory>

class CCommandActions;
class CStatusPanes;
class CCaseBarChartWidget;
class CCaseStatusPaneWidget;
class IRunObserver;
class QComboBox;
class QDockWidget;
class QMdiArea;
class QToolBar;
class QToolButton;

class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    CMainFrame();
    ~CMainFrame() override;

    CCommandRouter& Router() { return m_router; }
    CCommandActions& Actions() { return *m_actions; }
    CStatusPanes& Panes() { return *m_panes; }
    QMdiArea* MdiArea() const { return m_mdi; }
    QToolBar* MainToolBar() const { return m_toolbar; }
    QComboBox* ModelCombo() const { return m_modelCombo; }
    QDockWidget* SolutionStatusPane() const { return m_solutionStatus; }
    QDockWidget* CaseChartPane() const { return m_caseChart; }
    ICommandTarget& FrameTarget() { return m_target; }
    // The model trees of the open model and of a global model's local models.
    CModelTreeSets& ModelTrees() { return m_trees; }

    // Installs the window's services (status, frame notifications, event
    // pump, messages) and hooks the application's commands to the window.
    void InstallServices();

    // After a model was opened or closed: panes, model selector, buttons.
    void ModelChanged();
    void SelectModelInCombo(const CString& modelName);
    void ShowScheduleButtons();
    // The Feasibility pane: the intraperiod infeasibilities of the first
    // open schedule of a periodic scheduling model.
    void UpdateFeasibilityPane();
    // The menu bar of the active window's template: the schedule window's
    // own menu (258), else the main menu (128).
    void UpdateMenuBar();
    UINT MenuBarId() const { return m_menuBarId; }
    void ShowProgressPanes();
    void HideProgressPanes();
    // Shows and places a progress pane in the free client area (see PlaceCaseStatusPane, PlaceBarChartPane).
    void ShowCaseStatusPane(bool upperHalf, bool besideChart);
    void ShowBarChartPane(bool besideStatusPane);
    // The case status pane's "View Execution Log": the pane in the upper half, and
    // the execution log's window to the front (opened from the run's log file when closed).
    void ViewExecutionLog();

    // Per-case progress in the Solution Status pane.
    void ResetCaseProgress();
    void SetCaseStatus(int caseNumber, int statusCode);
    void SetCaseObjective(int caseNumber, double objective);
    void SetCasePercent(int caseNumber, int percent);
    CCaseStatusPaneWidget* CaseStatus() const { return m_caseStatus; }
    CCaseBarChartWidget* CaseChart() const { return m_chart; }

    // Window placement under "Quor"/"WindowPos" and the dock layout beside it.
    void SaveWindowPlacement();
    // Applies the stored placement; a missing or damaged one gives the
    // default layout. Returns the show command used.
    int RestoreWindowPlacement(int showCommand = kShowNormal);
    void RestoreDefaultView();

    // Opens dropped files and folders, in order.
    void OpenDroppedUrls(const QList<QUrl>& urls);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The tab texts of the document windows: their titles with "&" doubled.
    void ScheduleTabTexts();
    void UpdateTabTexts();
    // Below the menu bar and toolbar, above the status bar.
    CPaneRect FreeClientArea() const;
    // The width of the panes docked on the left (0 with none on show).
    int LeftPanesWidth() const;
    // The Case Chart's width, at most `wanted`, that leaves the panes on the
    // left their width `left` and the documents a strip.
    int ChartWidthBesideLeftPanes(int wanted, int left) const;
    static constexpr int kDocumentsStrip = 200;
    void BuildCommands();
    // The model trees, the model selector and the File menu's open dialogs.
    void BuildModelTreeCommands();
    void ModelChangedTrees();
    void ReleaseModelTreeHooks();
    void BuildToolBar();
    void BuildDocks();
    void ApplyDefaultLayout();
    void RunStarting();
    void RunEnded();
    void OpenLogWindow(const CString& path, int kind);
    // The case's row and bar, added when the run first reports it.
    void EnsureCaseRow(int caseNumber);

    CCommandRouter m_router;
    CCommandTarget m_target;
    CModelTreeSets m_trees;
    std::unique_ptr<IModelSelector> m_selector;
    CCommandActions* m_actions = nullptr;
    CStatusPanes* m_panes = nullptr;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolbar = nullptr;
    QComboBox* m_modelCombo = nullptr;
    QDockWidget* m_solutionStatus = nullptr;
    QDockWidget* m_caseChart = nullptr;
    CCaseStatusPaneWidget* m_caseStatus = nullptr;
    // The model (home folder and name) whose case progress the panes show.
    CString m_strProgressModel;
    CCaseBarChartWidget* m_chart = nullptr;
    QTimer m_paneTimer;
    UINT m_menuBarId = 0;
    QByteArray m_defaultState;
    std::unique_ptr<IRunObserver> m_runObserver;
};
