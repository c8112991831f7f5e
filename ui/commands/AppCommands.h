// The application object's commands: every command id of the menus, the
// accelerators and the toolbar, with its update rule and its handler, as the
// last target of the command chain.
#pragma once

#include "ui/commands/ProgramOptionsFields.h"
#include "formats/ModelType.h"
#include "platform/uicore/CommandTarget.h"

#include <deque>
#include <map>
#include <functional>
#include <vector>

class CUserToolList;
class IRunObserver;
struct CRunRequest;
struct CRunReport;

// The program state the update rules read. CurrentAppCommandState() takes it
// from the application session and the program options; the window adds what
// only it knows (child windows, the model tree).
struct AppCommandState
{
    bool modelOpen = false;             // the options name a current model
    bool idle = true;                   // no run, load or analysis is active
    int modelType = MODELTYPE_STANDARD; // QuorModelType
    bool periodicSchedule = false;      // a periodic model with scheduling
    bool recursionAutomatic = true;
    bool ctrlIOption = false;       // the Ctrl+I run option (interactive scheduling)
    bool stopMipAtFeasible = false; // the Ctrl+M run option
    bool suppressUserInterface = false;
    int engineMessages = 0; // messages the engine reported in the last run
    bool severalTextWindows = false;
    bool syncScrollTextWindows = false;
    bool showCaseProgressChart = false;
    bool showSolutionProgressChart = false;
    bool modelTreeLoaded = false;
    bool childWindows = false; // an MDI child window exists
    bool scheduleDocumentOpen = false;
    bool modelTxtExists = false; // "Model.txt" in the model folder
    int userTools = 0;           // user tools in the Tools menu
    int recentFiles = 0;         // entries of the recent-file list
    int recentModels = 0;        // entries of the recent-model list
    int localModels = 0;         // local models offered by Open Local Model File
    bool saveModelFileOn = true; // Save Model File writes the model files
    bool homeDirectoryExists = false;
    bool accessOutput = false;         // the results go to Access, or CreateAccessDbAlso is set
    bool dataAssistantAllowed = false; // the session's CanOpenDataAssistant
    bool useQlav = false;              // the current model's UseQlavOn
};

AppCommandState CurrentAppCommandState();

// The state rule of a command.
using StateRule = std::function<void(const AppCommandState& state, CCmdUI& cmdUI)>;

// One command of the program as this build has it.
struct AppCommandInfo
{
    UINT first = 0;
    UINT last = 0;
    const char* name = "";    // the command as the user knows it
    bool built = true;        // FALSE: always disabled here (no window or outside product)
    const char* missing = ""; // for such a command: what a direct call is told
};

// What the commands need from the window and the desktop. The headless
// defaults start programs with an argument vector and open folders and
// addresses with the desktop's handler; the window installs its own.
struct AppCommandHooks
{
    // Starts a program with its arguments in the folder; FALSE with the reason.
    std::function<BOOL(const CString& program, const std::vector<CString>& args, const CString& folder, CString& error)>
        startProgram;
    // Opens a folder, file or http(s) address with the desktop's handler.
    std::function<BOOL(const CString& target, CString& error)> openWithDesktop;
    // File > Print Setup: the printer setup dialog (setup only).
    std::function<void()> printSetup;
    // Asks for a model folder (Model > Open); empty when the user cancelled.
    std::function<CString()> chooseModelFolder;
    // The window's part of the state (child windows, model tree).
    std::function<void(AppCommandState& state)> addWindowState;
    // Called after the model was opened or closed, and after the Ctrl+I and
    // Alt+I switches changed (the frame refreshes its panes).
    std::function<void()> modelChanged;
    std::function<void()> runSwitchesChanged;
    // Around a run: the window starts and stops its run-time updates; the
    // observer (may be null) follows the run's cases and passes.
    std::function<void()> runStarting;
    // Before a run: the execution dialog's choice of cases; FALSE when the
    // planner cancelled (nothing runs). None: every case of the model.
    std::function<bool(CRunRequest& request)> chooseRun;
    std::function<void()> runEnded;
    // Multiple Model Execution: the dialog over the application's stored
    // list and choices, which it updates on "&Run"; FALSE on Cancel. None:
    // the command says it needs the window (under automation the stored
    // list runs without the dialog).
    std::function<bool()> chooseMultipleModels;
    // Submodel Calculator: the selection dialog, then the calculator's window.
    std::function<void()> openSubmodelCalculator;
    IRunObserver* runObserver = nullptr;
    // The chart pane toggles: shows or hides the pane.
    std::function<void(UINT command, bool show)> showChartPane;
    // Edit User Tools Menu: the "Tools" dialog over the list (changed only on OK).
    std::function<void(CUserToolList& tools)> editUserTools;
    // The Invert PDIST Distributions dialog: the input and output
    // distribution table names, changed in place; false after Cancel.
    std::function<bool(CString& input, CString& output)> invertDistributions;
    // Program Options and Report Settings: the sheet "General Program Options".
    ProgramOptionsSheetHook runProgramOptions;
    // Flowsheet Program Options: the flowsheet's program-wide setup sheet.
    std::function<void()> flowsheetProgramOptions;
    // The data assistants whose windows this program has, and their opening.
    std::function<bool(UINT command)> hasDataAssistant;
    std::function<void(UINT command)> openDataAssistant;
    // Data Assistants > Setup...: the wizard setup sheet.
    std::function<void()> runWizardSetup;
    // QUOR-SX Graphics: builds the schedule of the solved plan on a new
    // schedule document and shows it.
    std::function<void()> loadScheduleGraphics;
    // QUOR-SX Configuration: the model structure dialog over MODEL.Txt.
    std::function<void()> editScheduleStructure;
    // The advanced optimisation toggle (CQUOR32App::OnToggleAo of the settings).
    std::function<void()> toggleAo;
    // Shows the log file in the log window of its kind (3: the table-load
    // log), opening it or bringing it to the front with its new content.
    std::function<void(const CString& path, int kind)> openLogWindow;
    // The file of the active document window's document; empty when there is
    // none or its document has no file.
    std::function<CString()> activeDocumentPath;
    // Closes the data assistants' windows, each asking first about a change
    // it holds unsaved; false when one stays open (the planner cancelled).
    std::function<bool()> closeDataAssistants;
};

// The rules and handlers reach the application's facts through the session
// installed at the time of each call (AppSession()), not one held here: the
// command target lives as long as the program, and the session may be
// installed again meanwhile.
class CAppCommands : public CCommandTarget
{
public:
    CAppCommands();

    void SetHooks(AppCommandHooks hooks) { m_hooks = std::move(hooks); }
    AppCommandHooks& Hooks() { return m_hooks; }

    // The state the rules see now: CurrentAppCommandState() plus the window's part.
    AppCommandState State() const;

    // The command's build state; null for an id that is not a command of the program.
    const AppCommandInfo* FindInfo(UINT nID) const;
    const std::vector<AppCommandInfo>& Infos() const { return m_infos; }

    // The state of a command in a given program state (the rule alone).
    CCmdUI Evaluate(UINT nID, const AppCommandState& state) const;

    // The text an always-disabled command says, in a message box and the run log.
    static CString NotAvailableText(const AppCommandInfo& info);

    // The last text the help-link commands and the model commands reported
    // (for tests and the status bar).
    const CString& LastReport() const { return m_lastReport; }
    // The cases the last Run command ran to its end but did not solve, as
    // "1 of 6 cases failed (case 4: Infeasible)"; empty when every case
    // solved or the run did not end.
    const CString& LastRunFailedCases() const { return m_lastRunFailedCases; }
    // When the last run of the model in `folder` stored no results beside
    // the results an earlier run left there: which run the folder's results
    // and reports are of, as the model trees mark them; empty otherwise
    // (also once a later run of the folder stored its own).
    CString EarlierResultsNote(const CString& folder) const;
    // What the last Run command said of the results an earlier run left when
    // it stored none ("This run stored no results: ..."); empty otherwise.
    const CString& LastRunEarlierResults() const { return m_lastRunEarlierResults; }

private:
    void Add(UINT first, UINT last, const char* name, StateRule rule, CommandHandler handler);
    // A command that is always disabled; a direct call still reports `answer`,
    // and its tip says what it `needs` when given.
    void AddDisabled(UINT first, UINT last, const char* name, const char* answer, const char* needs = nullptr);
    // An always-disabled command of an outside product this platform lacks.
    void AddUnavailable(UINT id, const char* name, const char* component);
    // Menu 171 and its toolbar button: enabled by the assistant's rules when
    // the window has the assistant; without a window they say so.
    void AddDataAssistantCommands();
    // A command of the schedule window: disabled here, carried out by the window.
    void AddScheduleWindowCommand(UINT first, UINT last);
    void OnProgramOptions(int startPage);
    void Report(const CString& text, bool error);

    // The Run command. While m_bShowRunDialogs is cleared the execution
    // dialog confirms itself at once (its stored choices) and a failure goes
    // to the run log only. The run's end goes to `outcome` when given.
    void OnStartExecution(CRunReport* outcome = nullptr);
    void OnMultipleModelExecution();
    void OnGenerateGlobalModelTables();
    void OnStopExecution();
    void OnDataValidation();
    void OnReports();
    void OnCaseComparison();
    int OnInvertDistributions();
    void OnDatabaseTool();
    void OnOpenLogDatabase();
    void OnSendMail();
    void OnCaseComparisonWizard();
    // Starts the program of the program folder with the arguments; a
    // failure is reported naming the program.
    void StartCompanionProgram(const char* name, const std::vector<CString>& arguments);
    void OnSaveModelFile();
    void OnCloseModel();
    // Reload Table Grid: the model file saved, the tables loaded again into
    // the matrix generator (the model closed when the load asks for it),
    // then the grid reloaded on the selected model and the trees refreshed.
    void OnReloadTableGrid();
    void OnCommandPrompt();
    void OnExploreModelFolder();
    void OnHelpLink(UINT nID);
    void OnHelpTopics();
    void OnUserTool(UINT nID);

    std::vector<AppCommandInfo> m_infos;
    // The answers of AddUnavailable's commands (a deque: the infos point into it).
    std::deque<CString> m_answers;
    std::vector<StateRule> m_rules; // same order as m_infos
    AppCommandHooks m_hooks;
    CString m_lastReport;
    CString m_lastRunFailedCases;
    CString m_lastRunEarlierResults;
    // The folders whose results are an earlier run's (folder -> note).
    std::map<CString, CString> m_earlierResults;
};

// The application's command target, made on first use.
CAppCommands& AppCommands();

// The settings of the help links: section "Help Links", entries by command.
struct HelpLink
{
    UINT command;
    const char* entry;
};
const std::vector<HelpLink>& HelpLinks();
constexpr const char* kHelpLinksSection = "Help Links";
