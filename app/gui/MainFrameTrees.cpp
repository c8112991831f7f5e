// The main frame's model trees and model selector, and the File menu's
// dynamic entries and Open dialog.
#include "ui/commands/AppCommands.h"
#include "ui/commands/FileCommands.h"
#include "appcore/AppSession.h"
#include "appcore/MatrixGenerator.h"
#include "app/gui/AoViewerWindow.h"
#include "app/gui/TableGridView.h"
#include "app/gui/ScdWindows.h"
#include "app/gui/MainFrame.h"
#include "app/gui/ModelSelector.h"
#include "app/gui/OptionsSheet.h"
#include "app/gui/ToolsDialog.h"
#include "model/PeriodicScheduling.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/CommandActions.h"
#include "gui/framework/ProgramPrinter.h"
#include "gui/framework/QtText.h"
#include "resources/CommandIds.h"
#include "schedule/document/SchedulePassDocument.h"
#include "schedule/gui/StructureDialogs.h"
#include "run/gui/ExecutionDialog.h"
#include "run/gui/SxPassDialogsGui.h"
#include "matrixtools/gui/EditBoundsDialog.h"
#include "matrixtools/gui/EditBoundsWindow.h"
#include "ui/assistants/gui/AssistantWindows.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "ui/flowsheet/gui/FlowsheetDialogs.h"
#include "ui/settings/ModelSettingsSheet.h"
#include "ui/settings/LpSheets.h"
#include "ui/settings/NonDefaultSettings.h"
#include "ui/settings/ConoptSheet.h"
#include "ui/settings/QlavSheet.h"
#include "ui/settings/RecursionSheet.h"
#include "ui/settings/ReportSettingsSheet.h"
#include "reports/gui/InvertDistributionsDialog.h"
#include "ui/settings/VenkSheet.h"
#include "ui/settings/gui/SettingsWindows.h"
#include "ui/tree/SettingsCommands.h"
#include "ui/tree/gui/ModelDialogsGui.h"
#include "ui/tree/gui/QuorModelTree.h"
#include "ui/wizard/gui/WizardDialogs.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// The combo box and m_actions must exist before this runs, because the selector, the connection
// and the dynamic lists use them at once. Callbacks held by the frame's own members, such as
// m_trees and m_target, go with the frame. Those stored outside it, in AppCommands,
// TreeSettingsSheets and the other hook setters, do not, so each one that captures this has a
// matching reset in ReleaseModelTreeHooks. A new hook that captures the frame needs the same pair.
void CMainFrame::BuildModelTreeCommands()
{
    // The frame owns the selector and m_trees is given only its bare pointer, so replacing
    // m_selector later means calling SetSelector again.
    m_selector = std::make_unique<CComboModelSelector>(m_modelCombo);
    m_trees.SetSelector(m_selector.get());
    // Each model's explorer panes dock on the frame's left side.
    m_trees.SetFactory([this](CQuorModelFile& model, BOOL loadLayout, int basePaneId) -> std::unique_ptr<CModelTreeSet>
                       { return std::make_unique<CQuorModelTree>(*this, model, loadLayout, basePaneId); });
    RegisterModelConversionDialog();
    RegisterSxPassDialogs();
    ModelTreeFrameHooks& hooks = m_trees.Hooks();
    // Every id other than ID_SHOW_CASE_PROGRESS_CHART means the Solution Status pane here and in
    // showPane. A third pane would need its own case in both. Qt reports a pane as not visible
    // while the main window itself is hidden.
    hooks.isPaneVisible = [this](UINT pane)
    { return (pane == ID_SHOW_CASE_PROGRESS_CHART ? m_caseChart : m_solutionStatus)->isVisible(); };
    hooks.showPane = [this](UINT pane, bool show)
    { (pane == ID_SHOW_CASE_PROGRESS_CHART ? m_caseChart : m_solutionStatus)->setVisible(show); };
    hooks.selectorChanged = [this]() { m_modelCombo->adjustSize(); };
    hooks.invalidate = [this]() { update(); };
    hooks.sendTextToTableGrid = [](const CString& modelName)
    { MatrixGeneratorOperations().SendTextToTableGrid(modelName); };

    // Qt emits activated only when the user picks an entry, even the one already current. Filling
    // the list or moving the selection from code therefore does not come back into
    // OnModelComboSelect.
    connect(m_modelCombo, &QComboBox::activated, this,
            [this]()
            {
                // Override cursors form a stack, so this call needs exactly one restore. A return
                // added between the two would leave the wait cursor on the whole application.
                QApplication::setOverrideCursor(Qt::WaitCursor);
                m_trees.OnModelComboSelect();
                QApplication::restoreOverrideCursor();
            });

    // The tree commands go to the active tree set while its panes exist.
    for (UINT id : {ID_TREE_ALT_S, ID_EXPAND_TREE, ID_COLLAPSE_TREE, ID_TREE_EDIT_LABEL})
        m_target.AddCommand(
            id, [this](UINT command) { m_trees.OnTreeCommand(command); },
            [this](CCmdUI& ui) { ui.Enable(m_trees.IsModelTreeLoaded()); });

    // Edit Bounds, the schedule window's command: the bounds of the solved
    // columns of a periodic scheduling model for its next solve.
    m_target.AddCommand(
        ID_EDIT_BOUNDS,
        [this](UINT)
        {
            CEditBoundsDlg dialog(GetCurrentModelDirectory(), this);
            dialog.exec();
        },
        [](CCmdUI& ui) {
            // The tests run from left to right, so the periodic scheduling check is reached only
            // with a model open and the session idle. An Edit Bounds window that is already open
            // disables the command too.
            ui.Enable(AppSession().Model() && AppSession().Idle() && IsPeriodicScheduleModel() &&
                      !IsEditBoundsWindowOpen());
        });

    // Print Setup: the page setup of the program's printer.
    m_target.AddCommand(
        ID_FILE_PRINT_SETUP, [this](UINT) { RunProgramPrinterSetup(this); }, [](CCmdUI& ui) { ui.Enable(TRUE); });

    m_actions->SetDynamicList(ID_FILE_MRU_FIRST, []() { return RecentFileMenuItems(); });
    m_actions->SetDynamicList(ID_MODEL_MRU_FIRST, []() { return RecentModelMenuItems(); });
    m_actions->SetDynamicList(ID_LOCAL_MODEL_FILE_FIRST, []() { return LocalModelFileMenuItems(); });
    // The chosen filter's index goes back through the reference chosenIndex, and the paths are the
    // return value. An empty list means that the user cancelled.
    SetChooseFilesHook([this](const FileDialogRequest& request, int& chosenIndex)
                       { return ChooseFilesToOpen(this, request, chosenIndex); });
    AppCommands().Hooks().editUserTools = [this](CUserToolList& tools) { EditUserTools(tools, this); };
    AppCommands().Hooks().invertDistributions = [this](CString& input, CString& output)
    { return RunInvertDistributionsDialog(input, output, this); };
    AppCommands().Hooks().flowsheetProgramOptions = [this]() { RunFlowsheetSetupSheet(this); };
    InstallScdCommandWindows(this);
    InstallAoViewerWindows(this);
    InstallTableGridWindows(this);
    AppCommands().Hooks().runWizardSetup = [this]() { RunWizardSetupSheet(this); };
    AppCommands().Hooks().loadScheduleGraphics = []() { LoadAndViewScheduleGraphics(); };
    AppCommands().Hooks().editScheduleStructure = []()
    {
        // The dialog appears only when Load succeeds; otherwise the command ends here without
        // showing it.
        CStructureDlg dialog;
        if (dialog.Load())
            dialog.exec();
    };
    InstallWizardFormatChooser();
    AppCommands().Hooks().hasDataAssistant = [](UINT command) { return HasDataAssistantWindow(command) != FALSE; };
    AppCommands().Hooks().openDataAssistant = [](UINT command) { OpenDataAssistant(command); };
    // A flowsheet's Data Assistants: the window's command once the flowsheet's
    // own has ended; the general one drops the Data Assistants menu down.
    SetFlowsheetMainCommandPoster(
        [this](UINT command)
        {
            // A zero timer runs its function from the event loop, after the handler that posted
            // the command has returned. With the frame as context, a command still waiting when
            // the frame is destroyed is dropped instead of running on a dead pointer.
            QTimer::singleShot(0, this,
                               [this, command]()
                               {
                                   // Toolbar buttons are found by object name, "button" followed
                                   // by the command number in decimal, so command 33303 would look
                                   // for "button33303". Renaming the buttons breaks this lookup
                                   // without a compile error. When the menu command finds no
                                   // button it goes to Execute like any other command.
                                   auto* menu = findChild<QToolButton*>(QStringLiteral("button%1").arg(command));
                                   if (command == ID_DATA_ASSISTANT_MENU && menu)
                                       menu->showMenu();
                                   else
                                       m_actions->Execute(command);
                               });
        });
    AppCommands().Hooks().runProgramOptions = [this](ProgramOptionsSheetRun& run)
    { return RunProgramOptionsSheet(run, this); };
    InstallSettingsSheetWindows(this);
    // The trees' settings items open the model settings sheet and the
    // non-default settings dialog of the model they show.
    TreeSettingsSheets().general = [](CQuorModelFile& model, BOOL periodicScheduling)
    { return RunModelSettingsSheet(model, model.m_settings, GetProgramOptions(), periodicScheduling); };
    TreeSettingsSheets().recursion = [](CQuorModelFile& model)
    { return RunRecursionSettingsSheet(model, GetProgramOptions()); };
    TreeSettingsSheets().reporting = [](CQuorModelFile& model)
    { return RunReportSettingsSheet(model, model.m_settings, GetProgramOptions()); };
    TreeSettingsSheets().qlav = [](CQuorModelFile& model) { return RunQlavSettingsSheet(model, GetProgramOptions()); };
    TreeSettingsSheets().conopt = [](CQuorModelFile& model) { return RunConoptSettingsSheet(model); };
    TreeSettingsSheets().venk = [](CQuorModelFile& model) { return RunVenkSettingsSheet(model, GetProgramOptions()); };
    // This entry reports TRUE however the sheet ended, while the neighbouring entries that return
    // a value pass on their sheet's own result.
    TreeSettingsSheets().xpress = [](CQuorModelFile& model)
    {
        RunXpressSettingsSheet(model, GetProgramOptions());
        return TRUE;
    };
    TreeSettingsSheets().cplex = [](CQuorModelFile& model)
    { return RunCplexSettingsSheet(model, GetProgramOptions()); };
    TreeSettingsSheets().nonDefault = [](CQuorModelFile& model, const CString& section)
    { ShowNonDefaultSettingsDialog(model, section); };
    // The first function opens the model settings sheet and the second the report settings sheet;
    // the order of the arguments decides which is which.
    SetExecutionDialogSheets([]() { RunModelSettingsSheetFromExecutionDialog(); },
                             []() { RunOpenModelReportSettingsSheet(); });
    SetAskToolArgumentsHook([this](const CString& menuText, CString& arguments)
                            { return AskToolArguments(this, menuText, arguments); });
}

// Undoes BuildModelTreeCommands for what is stored outside the frame, and has to run while the
// frame and its docks still exist. Hiding the trees comes first, since their panes still work with
// the frame at that point. The loadScheduleGraphics and editScheduleStructure hooks stay set,
// which is possible because they capture nothing from the frame.
void CMainFrame::ReleaseModelTreeHooks()
{
    // The panes go while the frame they dock on is whole; their trees
    // remember which folders were expanded.
    m_trees.HideAllModelTrees();
    AppCommands().Hooks().flowsheetProgramOptions = nullptr;
    // The window installers have no separate release function: the call that passed this is
    // repeated with nullptr.
    InstallScdCommandWindows(nullptr);
    InstallAoViewerWindows(nullptr);
    InstallTableGridWindows(nullptr);
    AppCommands().Hooks().runWizardSetup = nullptr;
    AppCommands().Hooks().hasDataAssistant = nullptr;
    AppCommands().Hooks().openDataAssistant = nullptr;
    SetFlowsheetMainCommandPoster(nullptr);
    AppCommands().Hooks().editUserTools = nullptr;
    AppCommands().Hooks().invertDistributions = nullptr;
    AppCommands().Hooks().runProgramOptions = nullptr;
    TreeSettingsSheets().general = nullptr;
    TreeSettingsSheets().recursion = nullptr;
    TreeSettingsSheets().reporting = nullptr;
    TreeSettingsSheets().qlav = nullptr;
    TreeSettingsSheets().conopt = nullptr;
    TreeSettingsSheets().venk = nullptr;
    TreeSettingsSheets().xpress = nullptr;
    TreeSettingsSheets().cplex = nullptr;
    TreeSettingsSheets().nonDefault = nullptr;
    // Counterpart of InstallSettingsSheetWindows, which was given the frame as its parent.
    ReleaseSettingsSheetWindows();
    // Empty braces pass empty functions, which replace the ones set earlier.
    SetExecutionDialogSheets({}, {});
    SetChooseFilesHook({});
    SetAskToolArgumentsHook({});
}

// A model counts as open only when the program options name one and the session holds one. If
// either is missing, the view is updated as for no model, for example when the name is still set
// but the session's model is already null. With a model open, the trees are refreshed only when
// none is active, so an active tree is left as it is.
void CMainFrame::ModelChangedTrees()
{
    if (GetProgramOptions().Model.IsEmpty() || AppSession().Model() == nullptr)
        m_trees.UpdateModelTreeView(TRUE, TRUE);
    else if (m_trees.GetActiveModelTree() == nullptr)
        m_trees.RefreshModelTree(0, 67);
}
