/*
 * Builds the application's command table: an entry joins an id range to a rule that sets the
 * enabled and checked state and to a handler that does the work. The constructor fills it through
 * Add, AddDisabled and their relatives, which push onto m_infos and m_rules in step and give the
 * same range to the command router. Rules judge a fresh AppCommandState snapshot taken from the
 * session, the options and the open model. Work that needs a window, the desktop or another
 * process goes through m_hooks, whose entries may be empty, so handlers test a hook before calling
 * it and answer through Report. The longer commands are the On... methods further down, and
 * several of them share OnStartExecution.
 */
#include "ui/commands/AppCommands.h"
#include "ui/commands/ApplicationHelpers.h"
#include "ui/commands/AoReportCommands.h"
#include "ui/commands/AoViewers.h"
#include "ui/commands/ScdCommands.h"

#include "validation/DataValidationChoices.h"
#include "ui/assistants/AssistantCatalogue.h"

#include "ui/commands/FileCommands.h"
#include "ui/commands/GlobalModelTablesCommand.h"
#include "ui/commands/InputSolutionFile.h"
#include "ui/commands/MultipleModelExecution.h"
#include "ui/commands/ModelCommands.h"
#include "ui/commands/MatrixComparisonCommand.h"
#include "ui/commands/ModelComparisonCommand.h"
#include "ui/commands/SolutionComparisonCommand.h"
#include "ui/commands/SolutionTrackingCommand.h"
#include "ui/commands/UserTools.h"
#include "appcore/AppSession.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/NotAvailable.h"
#include "appcore/RecentFileList.h"
#include "appcore/UserToolList.h"
#include "appcore/MatrixGenerator.h"
#include "appcore/FrameNotifications.h"
#include "appcore/Integration.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/SolutionAnalyses.h"
#include "appcore/StatusDisplay.h"
#include "run/CaseComparisonRun.h"
#include "run/DataValidationRun.h"
#include "run/ExtendedTagExport.h"
#include "run/ScenarioToolBridge.h"
#include "run/FileOpening.h"
#include "run/ModelExecutionList.h"
#include "run/RunCommands.h"
#include "run/StandardModelRun.h"
#include "management/ManagementCommands.h"
#include "model/PeriodicScheduling.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "ui/assistants/AssistantCatalogue.h"
#include "analysis/diagnostics/ErrorAssistant.h"
#include "analysis/diagnostics/SolutionEvaluation.h"
#include "platform/db/DbConnectString.h"
#include "platform/os/AppProfile.h"
#include "platform/os/Environment.h"
#include "platform/os/MessagePath.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/os/Shell.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "tables/excel/InvertPdist.h"
#include "util/FileUtils.h"
#include "util/HelpTopics.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"
#include "util/RegistryHelpers.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace
{
// What a direct call of an always-disabled command is told.
const char kNewAnswer[] = "New: a model is not made empty here; open a model folder with Open.";
const char kDocumentAnswer[] = "This command works in a document window: open one first.";
const char kTreeAnswer[] = "This command works in a model tree: open a model first.";

constexpr UINT kInvertDistributionsFailed = 43;
// The main window's caption, handed to the matrix comparison program.
const char kMainWindowCaption[] = "Quor";

// Rule for commands that stay usable without a model and during a run. It ignores the snapshot, so
// a handler registered with it must cope with both situations itself.
void Always(const AppCommandState&, CCmdUI& ui)
{
    ui.Enable(TRUE);
}

void Beep()
{
    GetMessagePresenter().Beep(MB_OK);
}

// Turns the out-parameter call into a value, for commands that need some folder to start in even
// when no model is open.
CString ModelFolderOrHome()
{
    CString folder;
    GetCurrentModelOrHomeDirectory(folder);
    return folder;
}

// Default for the startProgram hook. TRUE means that the program was started, not that it later
// succeeded, since its exit status is collected by a thread that reports to nobody. error is
// written on failure only.
BOOL DefaultStartProgram(const CString& program, const std::vector<CString>& args, const CString& folder,
                         CString& error)
{
    // The program runs on its own beside the window; a thread of its own
    // collects it when it ends, so it leaves no defunct process behind while
    // the window runs on.
    auto process = std::make_shared<CProcess>();
    // Standard input comes from the null device, so the started program cannot wait for or take
    // input from the terminal the window was launched in.
    CProcess::Options options;
    options.workingDirectory = folder;
    options.stdinFromNull = TRUE;
    if (process->Start(program, args, options))
    {
        // The lambda copies the shared_ptr, which keeps the CProcess alive after this function has
        // returned. A plain reference to a local object would dangle, because the detached thread
        // may wait for hours.
        std::thread([process]() { process->Wait(); }).detach();
        return TRUE;
    }
    error = process->GetLastError();
    return FALSE;
}

BOOL DefaultOpenWithDesktop(const CString& target, CString& error)
{
    return ShellOpenDocument(target, &error);
}

bool IsWebAddress(const CString& text)
{
    CString lower = text;
    lower.MakeLower();
    return lower.Find("http://") == 0 || lower.Find("https://") == 0;
}

// A condition of a command's update rule and what the command needs when
// the condition does not hold.
struct Needed
{
    bool met;
    const char* needs;
};

// Enables the command when every condition holds; otherwise its status tip
// names what the first failing one needs.
void EnableWhen(CCmdUI& ui, std::initializer_list<Needed> conditions)
{
    // The order of the list decides which tip the user sees, so callers put the condition to be
    // met first at the front. The list is built before the call, which means that later conditions
    // are computed even when an earlier one fails; each must therefore cope with a closed model by
    // itself.
    for (const Needed& condition : conditions)
        if (!condition.met)
        {
            ui.Enable(FALSE);
            ui.SetNeeds(condition.needs);
            return;
        }
    // Reached when no condition failed, which includes an empty list.
    ui.Enable(TRUE);
}

// These phrases complete the words "needs ..." in a status tip, so they start with a small letter
// and carry no full stop. Where a setting can meet the need, the phrase names the place to change
// it.
const char kNeedsModel[] = "an open model (Model > Open...)";
const char kNeedsIdle[] = "the run or analysis in progress to end";
const char kNeedsNonlinear[] =
    "a nonlinear model (Model Settings > General: Use Advanced Optimization, the setting UseQlavOn)";
const char kNeedsMatrixGenerator[] = "a model that uses the nonlinear matrix generator (Model Settings > General: "
                                     "Advanced Non-Linear (QVT), the setting UseVenkMGOn)";
const char kNeedsRun[] = "a run in progress";
const char kNeedsUserInterface[] = "the window's user interface (it is suppressed)";
const char kNeedsPeriodic[] = "a periodic model (Model Type)";
const char kNeedsScheduling[] = "scheduling in the periodic model (QUOR-SX)";
const char kNeedsNoAssistant[] = "no other data assistant window to be open";
const char kNeedsAssayProduct[] = "the assay-management product, an outside product this platform lacks";
const char kNeedsMatrixCompareProgram[] =
    "the matrix comparison program, an outside product this platform lacks (its server entry under "
    "SOFTWARE\\Classes in HKEY_LOCAL_MACHINE.settings)";
const char kNeedsTableGrid[] = "the model's tables in the table grid (a model that uses the nonlinear matrix "
                               "generator; View > Reload Table Grid)";

// What a data assistant that cannot open needs, by its rule.
CString DataAssistantNeeds(const AppCommandState& s, AssistantModelRule rule)
{
    // The checks follow the general conditions before the model type. With no model open, for
    // example, the answer is kNeedsModel even for an assistant that also demands a periodic model,
    // because the type cannot be judged yet.
    if (!s.modelOpen)
        return kNeedsModel;
    if (!s.idle)
        return kNeedsIdle;
    if (!s.dataAssistantAllowed)
        return kNeedsNoAssistant;
    // Reached only with a model open, the program idle and no other assistant in the way, so what
    // remains is the rule's demand on the model type. A rule without such a demand falls to the
    // default, where the thing lacking is a window that offers the assistant.
    switch (rule)
    {
    case ASSIST_GLOBAL: return "a global model (Model Type)";
    case ASSIST_NOT_GLOBAL: return "a model that is not global (Model Type)";
    case ASSIST_PERIODIC: return kNeedsPeriodic;
    default: return "the window";
    }
}

// The open model uses the nonlinear matrix generator.
bool ModelUsesMatrixGenerator()
{
    // The null test lets rules call this with no model open; the answer is then false. EnableWhen
    // depends on that, as its conditions are computed up front.
    const CQuorModelFile* model = AppSession().Model();
    return model && model->m_settings.m_UseVenkMGOn.GetValue() != 0;
}

} // namespace

// Takes the snapshot that rules are judged against. It is a copy, not a live view, so a rule sees
// one consistent picture, and a caller that changes the session must take a new one. Fields that
// belong to the windows, such as childWindows, are not set here; CAppCommands::State adds them
// through a hook.
AppCommandState CurrentAppCommandState()
{
    AppCommandState s;
    CQuorWinGlobalOptions& options = GetProgramOptions();
    IAppSession& session = AppSession();
    CQuorModelFile* model = session.Model();
    // Both halves are required: the options hold the chosen model's name and the session holds the
    // loaded object. The block below dereferences model on the strength of this flag.
    s.modelOpen = !options.Model.IsEmpty() && model != nullptr;
    s.idle = session.Idle();
    s.dataAssistantAllowed = session.CanOpenDataAssistant();
    // Without an open model the fields set in this block keep the defaults of AppCommandState, so
    // rules that test them should also ask for modelOpen or be content with the default.
    if (s.modelOpen)
    {
        s.modelType = model->m_settings.m_ModelType.GetValue();
        s.periodicSchedule = IsPeriodicScheduleModel() != FALSE;
        // The schedule's model structure file, in whatever case the folder spells it.
        CString structure;
        s.modelTxtExists = FindFileInFolder(GetCurrentModelDirectory(), "Model.txt", structure) != FALSE;
        const CModelSettingValues& settings = model->m_settings;
        // Either setting is enough: Access can be the main output, or an Access database can be
        // written beside another one.
        s.accessOutput = settings.IsAccessOutput() || settings.m_CreateAccessDbAlso.GetValue() != 0;
        s.useQlav = settings.m_UseQlavOn.GetValue() != 0;
    }
    // The template is looked up by its member name and may not be registered, in which case the
    // pointer is null and no schedule document counts as open.
    const CDocTemplate* schedule = CDocTemplateRegistry::Get().ByMember("m_pScheduleTemplate");
    s.scheduleDocumentOpen = schedule && !schedule->Documents().empty();
    // The empty test comes first so that a directory check is not made on an empty path. An option
    // that names a deleted folder counts as no home directory.
    s.homeDirectoryExists = !options.HomeDirectory.IsEmpty() && IsDirectoryPath(options.HomeDirectory);
    s.recursionAutomatic = session.RecursionAutomatic();
    s.saveModelFileOn = session.SaveModelFileOn();
    s.ctrlIOption = session.InteractiveSchedule();
    s.stopMipAtFeasible = session.StopAtIntegerSolution();
    s.suppressUserInterface = session.UserInterfaceSuppressed();
    s.severalTextWindows = session.SeveralTextWindows();
    s.syncScrollTextWindows = session.SyncScrollTextWindows();
    s.showCaseProgressChart = options.ShowCaseProgressChart != 0;
    s.showSolutionProgressChart = options.ShowSolutionProgressChart != 0;
    s.userTools = session.UserTools().GetCount();
    // Either list may be null; its size is then 0, which disables the whole id range of that menu.
    const CRecentFileList* recentFiles = session.RecentFiles();
    const CRecentFileList* recentModels = session.RecentModels();
    s.recentFiles = recentFiles ? recentFiles->GetSize() : 0;
    s.recentModels = recentModels ? recentModels->GetSize() : 0;
    // Counts the entries the menu would show, so that the rule for the local model files can
    // compare a slot number with it.
    s.localModels = static_cast<int>(LocalModelFileMenuItems().size());
    s.modelTreeLoaded = Services::Get().frame().IsModelTreeLoaded() != FALSE;
    return s;
}

// One table serves two purposes: the constructor registers a command for each row, and OnHelpLink
// uses the same row to find the settings key that holds the address. A new link needs a row here
// and a command id, with no further code.
const std::vector<HelpLink>& HelpLinks()
{
    static const std::vector<HelpLink> links = {
        {ID_PRODUCT_SUPPORT_ON_THE_WEB, "ProductSupport"},
        {ID_DOCUMENTATION, "Documentation"},
        {ID_TRAINING, "Training"},
        {ID_SUPPORT_LIVE_CHAT, "LiveChat"},
        {ID_JOIN_THE_QUOR_LINKED_IN_GROUP, "UserGroup"},
    };
    return links;
}

// The single command table, built on the first call. Nothing that the constructor runs may call
// this function, because re-entering the initialisation of a local static is undefined. Rules and
// handlers capture the object's address, so it must stay where it is for the life of the program.
CAppCommands& AppCommands()
{
    static CAppCommands commands;
    return commands;
}

CString CAppCommands::NotAvailableText(const AppCommandInfo& info)
{
    return info.missing;
}

// Gives an answer in three places: m_lastReport for a caller that asks afterwards, the run log,
// and a message to the user. It returns void, which lets void handlers write "return Report(...)"
// to answer and leave in one statement.
void CAppCommands::Report(const CString& text, bool error)
{
    m_lastReport = text;
    WriteRunMessage(text, error ? RUNMSG_ERROR : RUNMSG_INFO);
    if (error)
        ShowWarning(text);
    else
        ShowInformation(text);
}

// Registers one command or a range with inclusive ends. m_infos and m_rules are parallel vectors
// joined by index, so the two push_backs belong together; an entry added to one alone would shift
// the rules of the commands after it.
void CAppCommands::Add(UINT first, UINT last, const char* name, StateRule rule, CommandHandler handler)
{
    m_infos.push_back(AppCommandInfo{first, last, name, true, ""});
    m_rules.push_back(rule);
    AddCommandRange(first, last, std::move(handler),
                    [this, rule](CCmdUI& ui)
                    {
                        // The snapshot is gathered anew whenever the router asks for the command's
                        // state, so menus follow the session without any notification. An empty
                        // rule leaves the CCmdUI as the router prepared it.
                        if (rule)
                            rule(State(), ui);
                    });
}

// Registers a command that is disabled in any state. answer is the text for a direct call, and
// needs is the optional tip for the greyed entry.
void CAppCommands::AddDisabled(UINT first, UINT last, const char* name, const char* answer, const char* needs)
{
    m_infos.push_back(AppCommandInfo{first, last, name, false, answer});
    // The lambda keeps the pointer, not the text, so needs must point to a string that lives as
    // long as the table: a literal, or a string kept in m_answers.
    const auto disable = [needs](CCmdUI& ui)
    {
        ui.Enable(FALSE);
        if (needs != nullptr)
            ui.SetNeeds(needs);
    };
    m_rules.push_back([disable](const AppCommandState&, CCmdUI& ui) { disable(ui); });
    // The handler gets its own copy of the entry. A reference into m_infos would be left dangling
    // when a later registration makes the vector grow.
    const AppCommandInfo info = m_infos.back();
    // The rule disables the command, so the router never runs it; a direct
    // call (automation, a test) is still told why.
    AddCommandRange(
        first, last, [this, info](UINT) { Report(NotAvailableText(info), true); }, disable);
}

// Composes the two texts for AddDisabled and stores them in m_answers, because AddDisabled holds
// on to character pointers and local strings would be gone when the menu is next drawn.
void CAppCommands::AddUnavailable(UINT id, const char* name, const char* component)
{
    // The outside product has no form on this platform: the command stays
    // disabled and a direct call names the product.
    m_answers.push_back(FormatNotAvailable(component, name));
    // This reference is read again after the second push_back below, so m_answers must be a
    // container that keeps its earlier elements in place as it grows.
    const CString& answer = m_answers.back();
    // The greyed command's tip: "needs the ..., an outside product this platform lacks".
    CString needs = component;
    // Lowers the first letter to fit the middle of a sentence: "The scenario evaluation tool"
    // becomes "the scenario evaluation tool, an outside product this platform lacks". The cast to
    // unsigned char is needed because tolower is undefined for negative values, and the empty test
    // guards needs[0].
    if (!needs.IsEmpty())
        needs.SetAt(0, static_cast<char>(std::tolower(static_cast<unsigned char>(needs[0]))));
    m_answers.push_back(needs + ", an outside product this platform lacks");
    AddDisabled(id, id, name, answer.GetString(), m_answers.back().GetString());
}

// Registers the setup wizard, one command for each entry of DataAssistants() and the toolbar's
// drop-down button. The lambdas consult m_hooks when they run, not when they are registered, so
// hooks that the window installs after construction take effect.
void CAppCommands::AddDataAssistantCommands()
{
    // False both when no hook is installed and when the window does not offer this assistant. The
    // handler below tells the two apart by looking at openDataAssistant.
    auto has = [this](UINT id) { return m_hooks.hasDataAssistant && m_hooks.hasDataAssistant(id); };
    auto allowed = [has](UINT id, const AppCommandState& s)
    {
        CDataAssistantState state;
        // The state passed on gets no flag of its own for an assistant window that is already
        // open, so this condition is folded into bModelOpen. With such a window open, the check is
        // made as if no model were open; DataAssistantNeeds still names the real reason in the
        // tip.
        state.bModelOpen = s.modelOpen && s.dataAssistantAllowed;
        state.bIdle = s.idle;
        state.nModelType = s.modelType;
        return has(id) && CanOpenDataAssistant(id, state);
    };
    Add(
        ID_DATA_ASSISTANT_SETUP, ID_DATA_ASSISTANT_SETUP, "Data Assistants: Setup",
        [this](const AppCommandState& s, CCmdUI& ui) {
            // No model is asked for, since the setup can run without one.
            EnableWhen(ui, {{s.idle, kNeedsIdle}, {m_hooks.runWizardSetup != nullptr, "the window"}});
        },
        [this](UINT)
        {
            if (m_hooks.runWizardSetup)
                m_hooks.runWizardSetup();
            else
                Report("Data Assistants: Setup: not available without the window.", true);
        });
    for (const CDataAssistantInfo& info : DataAssistants())
    {
        // The id and the rule are copied into the lambdas, so nothing registered here refers back
        // to the loop variable.
        const UINT id = info.nCommand;
        Add(
            id, id, "Data Assistant",
            [allowed, id, rule = info.rule](const AppCommandState& s, CCmdUI& ui)
            {
                ui.Enable(allowed(id, s));
                // The tip is composed after Enable, from the same snapshot, so that it agrees with
                // the state just set.
                if (!ui.m_bEnabled)
                    ui.SetNeeds(DataAssistantNeeds(s, rule));
            },
            [this, has, id](UINT)
            {
                // A direct call does not pass through the update rule, so the handler repeats the
                // test for the assistant. It does not repeat those for the model and the idle
                // state.
                if (has(id) && m_hooks.openDataAssistant)
                    m_hooks.openDataAssistant(id);
                else if (!m_hooks.openDataAssistant)
                    Report("Data Assistant: not available without the window.", true);
                else
                    Report("Data Assistant: this assistant cannot be opened for the open model.", true);
            });
    }
    // The toolbar button drops menu 171 down: usable while an assistant may open.
    Add(
        ID_DATA_ASSISTANT_MENU, ID_DATA_ASSISTANT_MENU, "Data Assistants",
        [](const AppCommandState& s, CCmdUI& ui) {
            // The handler of this button is empty: the button only opens a menu, and the entries
            // of that menu are the commands registered above.
            EnableWhen(ui,
                       {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}, {s.dataAssistantAllowed, kNeedsNoAssistant}});
        },
        [](UINT) {});
}

// Registers commands that a schedule window carries out. They are disabled here, but the handler
// still answers, so a call that arrives with no such window active is told which file to open.
void CAppCommands::AddScheduleWindowCommand(UINT first, UINT last)
{
    m_infos.push_back(AppCommandInfo{first, last, "Schedule window command", true, ""});
    m_rules.push_back(
        [](const AppCommandState&, CCmdUI& ui)
        {
            ui.Enable(FALSE);
            ui.SetNeeds("a schedule window (open a .shd file)");
        });
    AddCommandRange(
        first, last, [this](UINT) { Report("This command works in a schedule window: open a .shd file first.", true); },
        [](CCmdUI& ui) { ui.Enable(FALSE); });
}

// Joins the program's snapshot with what the window knows. The hook runs last and can therefore
// also override fields that CurrentAppCommandState has set.
AppCommandState CAppCommands::State() const
{
    AppCommandState state = CurrentAppCommandState();
    if (m_hooks.addWindowState)
        m_hooks.addWindowState(state);
    return state;
}

// Returns the first entry whose inclusive range holds the id, or null for an unregistered id. The
// pointer leads into m_infos and stays valid only until the next registration.
const AppCommandInfo* CAppCommands::FindInfo(UINT nID) const
{
    for (const AppCommandInfo& info : m_infos)
        if (nID >= info.first && nID <= info.last)
            return &info;
    return nullptr;
}

// Judges a command against a state supplied by the caller and without the router. Some rules also
// read the live session, options or matrix generator, so a made-up state does not decide those
// results alone.
CCmdUI CAppCommands::Evaluate(UINT nID, const AppCommandState& state) const
{
    CCmdUI ui(nID);
    for (size_t i = 0; i < m_infos.size(); ++i)
        if (nID >= m_infos[i].first && nID <= m_infos[i].last)
        {
            if (m_rules[i])
                m_rules[i](state, ui);
            // The first matching range decides, as in FindInfo. If two ranges overlapped, the one
            // registered earlier would win in both methods.
            break;
        }
    return ui;
}

CAppCommands::CAppCommands()
{
    InstallModelManagement();
    // Two hooks have a default that works without a window. The others stay empty until they are
    // installed, and the handlers registered below test for that.
    m_hooks.startProgram = DefaultStartProgram;
    m_hooks.openWithDesktop = DefaultOpenWithDesktop;

    // ---- File ----
    // Models are folders of tables: New stays disabled, as the window has it.
    AddDisabled(ID_FILE_NEW, ID_FILE_NEW, "New", kNewAnswer);
    Add(
        ID_FILE_OPEN, ID_FILE_OPEN, "Open",
        [](const AppCommandState& s, CCmdUI& ui) {
            // Commands that could swap or alter the model ask for idle, because a run in progress
            // works with that model.
            EnableWhen(ui, {{s.idle, kNeedsIdle}});
        },
        [](UINT) { OnFileOpen(); });
    Add(
        ID_OPEN_SPREADSHEET, ID_OPEN_SPREADSHEET, "Open Spreadsheet",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}});
        },
        [](UINT) { OnOpenSpreadsheet(); });
    Add(
        ID_OPEN_REPORT, ID_OPEN_REPORT, "Open Report",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            EnableWhen(
                ui,
                {{s.modelOpen, kNeedsModel}, {!s.suppressUserInterface, kNeedsUserInterface}, {s.idle, kNeedsIdle}});
        },
        [](UINT) { OnOpenReport(); });
    Add(
        ID_OPEN_FLOWSHEET, ID_OPEN_FLOWSHEET, "Open Flowsheet",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}});
        },
        [](UINT) { OnOpenFlowsheet(); });
    Add(
        ID_OPEN_QUOR_LOG_MDB_DATABASE, ID_OPEN_QUOR_LOG_MDB_DATABASE, "Open QUOR Log Mdb Database",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // The option is read from the program options directly, since the snapshot carries no
            // field for it.
            EnableWhen(ui, {{s.idle, kNeedsIdle},
                            {GetProgramOptions().CreateLogDatabase != 0,
                             "the program option Create Log Database (Program Options > Output Database)"}});
        },
        [this](UINT) { OnOpenLogDatabase(); });
    Add(
        ID_SAVE_MODEL_FILE, ID_SAVE_MODEL_FILE, "Save Model File",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel},
                            {s.idle, kNeedsIdle},
                            {s.saveModelFileOn, "the model setting that saves the model file"}});
        },
        [this](UINT) { OnSaveModelFile(); });
    // One entry serves the whole block of menu slots. The offset from the first id is the slot
    // number: with three local models, offsets 0 to 2 are enabled and offset 3 onward is greyed.
    Add(
        ID_LOCAL_MODEL_FILE_FIRST, ID_LOCAL_MODEL_FILE_LAST, "Open Local Model File",
        [](const AppCommandState& s, CCmdUI& ui)
        { ui.Enable(static_cast<int>(ui.m_nID - ID_LOCAL_MODEL_FILE_FIRST) < s.localModels); },
        [](UINT id) { OnOpenLocalModelFile(id); });
    // The table grid's view takes Print Setup itself; elsewhere the printer setup.
    Add(ID_FILE_PRINT_SETUP, ID_FILE_PRINT_SETUP, "Print Setup", Always,
        [this](UINT)
        {
            // Printer setup belongs to the window, so without the hook there is nothing to show
            // and the command says so instead of doing nothing.
            if (m_hooks.printSetup)
                m_hooks.printSetup();
            else
                Report("Print Setup: not available without the window.", true);
        });
    Add(
        ID_FILE_SEND_MAIL, ID_FILE_SEND_MAIL, "Send",
        [](const AppCommandState& s, CCmdUI& ui) {
            // childWindows comes from the addWindowState hook; without a window it keeps its
            // default.
            EnableWhen(ui, {{s.childWindows, "an open document window"}});
        },
        [this](UINT) { OnSendMail(); });
    // Uses the slot arithmetic of the local model files, with the length of the recent-file list
    // as the limit.
    Add(
        ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, "Recent File",
        [](const AppCommandState& s, CCmdUI& ui)
        { ui.Enable(static_cast<int>(ui.m_nID - ID_FILE_MRU_FIRST) < s.recentFiles); },
        [](UINT id) { OnOpenRecentFile(id); });

    // ---- View ----
    Add(
        ID_REFRESH_MODEL_TREE, ID_REFRESH_MODEL_TREE, "Refresh Model Tree",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}});
            // Set after EnableWhen, so the check mark shows a loaded tree even while the command
            // is greyed.
            ui.SetCheck(s.modelTreeLoaded ? 1 : 0);
        },
        [](UINT) { Services::Get().frame().RefreshModelTree(1, TREEHINT_RELOAD); });
    Add(
        ID_SHOW_CASE_PROGRESS_CHART, ID_SHOW_CASE_PROGRESS_CHART, "Show Case Progress Chart",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            ui.Enable(TRUE);
            ui.SetCheck(s.showCaseProgressChart ? 1 : 0);
        },
        [this](UINT id)
        {
            CQuorWinGlobalOptions& options = GetProgramOptions();
            // The option is an integer used as a flag: any non-zero value turns to 0, and 0 turns
            // to 1. It is changed before the hook is called and also when there is no window, so
            // the choice is kept either way.
            options.ShowCaseProgressChart = options.ShowCaseProgressChart ? 0 : 1;
            if (m_hooks.showChartPane)
                m_hooks.showChartPane(id, options.ShowCaseProgressChart != 0);
        });
    Add(
        ID_SHOW_SOLUTION_PROGRESS_CHART, ID_SHOW_SOLUTION_PROGRESS_CHART, "Show Solution Progress Chart",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            ui.Enable(TRUE);
            ui.SetCheck(s.showSolutionProgressChart ? 1 : 0);
        },
        [this](UINT id)
        {
            CQuorWinGlobalOptions& options = GetProgramOptions();
            options.ShowSolutionProgressChart = options.ShowSolutionProgressChart ? 0 : 1;
            if (m_hooks.showChartPane)
                m_hooks.showChartPane(id, options.ShowSolutionProgressChart != 0);
        });
    // The table grid of the matrix generator: offered while the model uses it.
    auto usesMatrixGenerator = [] { return ModelUsesMatrixGenerator(); };
    Add(
        ID_RELOAD_TABLE_GRID, ID_RELOAD_TABLE_GRID, "Reload Table Grid",
        [usesMatrixGenerator](const AppCommandState&, CCmdUI& ui) {
            // No test for an open model is needed here, as ModelUsesMatrixGenerator answers false
            // without one.
            EnableWhen(ui, {{usesMatrixGenerator(), kNeedsMatrixGenerator}});
        },
        [this](UINT) { OnReloadTableGrid(); });
    Add(
        ID_RESTORE_TABLE_GRID, ID_RESTORE_TABLE_GRID, "Restore Table Grid",
        [usesMatrixGenerator](const AppCommandState&, CCmdUI& ui)
        {
            // Restoring shows data that the component already holds, so the component must exist
            // and its window must be closed. Reload Table Grid differs: it saves the model and
            // resets the generator's data first, through OnReloadTableGrid.
            EnableWhen(ui, {{usesMatrixGenerator(), kNeedsMatrixGenerator},
                            {MatrixGeneratorOperations().HasComponent() != FALSE, kNeedsTableGrid},
                            {!NonlinearApp().TableGridLoaded(), "the table grid's window to be closed (it is open)"}});
        },
        [](UINT) { MatrixGeneratorOperations().ReloadTableGrid(); });
    Add(
        ID_QUOR_SX_GRAPHICS, ID_QUOR_SX_GRAPHICS, "QUOR-SX Graphics",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // The conditions run from the general to the particular. A schedule window that is
            // already open blocks the command, and the structure file must exist; QUOR-SX
            // Configuration below asks for neither.
            EnableWhen(ui, {{s.idle, kNeedsIdle},
                            {s.modelType == MODELTYPE_PERIODIC, kNeedsPeriodic},
                            {s.periodicSchedule, kNeedsScheduling},
                            {!s.scheduleDocumentOpen, "the schedule window to be closed"},
                            {s.modelTxtExists, "MODEL.Txt in the model folder (QUOR-SX Configuration)"}});
        },
        [this](UINT)
        {
            if (m_hooks.loadScheduleGraphics)
                m_hooks.loadScheduleGraphics();
            else
                Report("QUOR-SX Graphics: not available without the window.", true);
        });
    Add(
        ID_QUOR_SX_CONFIGURATION, ID_QUOR_SX_CONFIGURATION, "QUOR-SX Configuration",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            EnableWhen(ui, {{s.idle, kNeedsIdle},
                            {s.modelType == MODELTYPE_PERIODIC, kNeedsPeriodic},
                            {s.periodicSchedule, kNeedsScheduling}});
        },
        [this](UINT)
        {
            if (m_hooks.editScheduleStructure)
                m_hooks.editScheduleStructure();
            else
                Report("QUOR-SX Configuration: not available without the window.", true);
        });

    // ---- Model ----
    Add(
        ID_MODEL_OPEN, ID_MODEL_OPEN, "Open Model",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.idle, kNeedsIdle}});
        },
        [this](UINT)
        {
            // The folder can only be chosen in a window. Code that already knows the folder can
            // call OpenModelFolder itself.
            if (!m_hooks.chooseModelFolder)
                return Report("Open Model: there is no window to choose the model folder in.", true);
            const CString folder = m_hooks.chooseModelFolder();
            // An empty folder means that the choice was cancelled, and the current model then
            // stays as it is.
            if (!folder.IsEmpty())
                OpenModelFolder(folder);
        });
    // The two commonest rules are kept as named objects. Add stores a copy in the table and
    // another in the router's lambda, so these locals may go out of scope.
    const StateRule idle = [](const AppCommandState& s, CCmdUI& ui) { EnableWhen(ui, {{s.idle, kNeedsIdle}}); };
    const StateRule openAndIdle = [](const AppCommandState& s, CCmdUI& ui) {
        EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}});
    };
    Add(ID_MODEL_NEW, ID_MODEL_NEW, "New Model", idle, [](UINT) { OnNewModel(); });
    Add(ID_MODEL_CLOSE, ID_MODEL_CLOSE, "Close Model", openAndIdle, [this](UINT) { OnCloseModel(); });
    Add(ID_SAVE_MODEL_AS, ID_SAVE_MODEL_AS, "Save Model As", openAndIdle, [](UINT) { OnSaveModelAs(); });
    Add(
        ID_MODEL_CLEANUP, ID_MODEL_CLEANUP, "Cleanup Model(s)",
        [](const AppCommandState& s, CCmdUI& ui) {
            // Works on the home directory, not on the open model, so it asks for that directory to
            // exist and for no model.
            EnableWhen(
                ui, {{s.homeDirectoryExists, "a home directory that exists (Program Options)"}, {s.idle, kNeedsIdle}});
        },
        [](UINT) { OnCleanupModels(); });
    Add(
        ID_PURGE_DATABASE_RECORDS_BY_RUN_ID, ID_PURGE_DATABASE_RECORDS_BY_RUN_ID, "Purge Database Records by Run ID",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // The purge applies to results in an Access database, either as the main output or as
            // the additional one; see accessOutput in the snapshot.
            EnableWhen(ui, {{s.modelOpen, kNeedsModel},
                            {s.idle, kNeedsIdle},
                            {s.accessOutput, "results kept in an Access database (Output Database settings)"}});
        },
        [](UINT) { OnPurgeDatabaseByRunId(); });
    Add(ID_DELETE_MODEL, ID_DELETE_MODEL, "Delete Model", idle, [](UINT) { OnDeleteModel(); });
    Add(ID_ARCHIVE_MODEL, ID_ARCHIVE_MODEL, "Archive Model", openAndIdle, [](UINT) { OnArchiveModel(); });
    Add(ID_ARCHIVE_ALL_HOME_DIRECTORY_MODELS, ID_ARCHIVE_ALL_HOME_DIRECTORY_MODELS, "Archive All Home Directory Models",
        idle, [](UINT) { OnArchiveAllModels(); });
    Add(ID_UNARCHIVE_MODEL, ID_UNARCHIVE_MODEL, "Unarchive Model", idle, [](UINT) { OnUnarchiveModel(); });
    Add(ID_COMPARE_MODELS, ID_COMPARE_MODELS, "Compare Models", idle, [](UINT) { CompareModelsCommand(); });
    // Called in the middle of the Model commands to keep the table in the order of the menus.
    AddDataAssistantCommands();
    Add(ID_SOLUTION_TRACKING, ID_SOLUTION_TRACKING, "Solution Tracking", Always,
        [](UINT) { SolutionTrackingCommand(); });
    Add(
        ID_SUBMODEL_CALCULATOR, ID_SUBMODEL_CALCULATOR, "Submodel Calculator",
        [this](const AppCommandState& s, CCmdUI& ui)
        {
            // The hook is converted to bool explicitly, because the braces of Needed do not accept
            // the explicit conversion of a std::function.
            EnableWhen(ui, {{static_cast<bool>(m_hooks.openSubmodelCalculator), "the window"},
                            {s.modelOpen, kNeedsModel},
                            {s.idle, kNeedsIdle},
                            {s.dataAssistantAllowed, kNeedsNoAssistant}});
        },
        [this](UINT)
        {
            if (m_hooks.openSubmodelCalculator)
                m_hooks.openSubmodelCalculator();
            else
                Report("Submodel Calculator: not available without the window.", true);
        });
    // The five list commands differ only in the method they call, so a table of member pointers
    // replaces five near-identical registrations. A further list needs one more row.
    const struct
    {
        UINT id;
        const char* name;
        void (IMatrixGeneratorOperations::*show)();
    } lists[] = {
        {ID_SHOW_MATERIALS, "Show Materials", &IMatrixGeneratorOperations::OnShowMaterials},
        {ID_SHOW_SUBMODELS, "Show Submodels", &IMatrixGeneratorOperations::OnShowSubmodels},
        {ID_SHOW_QUALITIES, "Show Qualities", &IMatrixGeneratorOperations::OnShowQualities},
        {ID_SHOW_UTILITIES, "Show Utilities", &IMatrixGeneratorOperations::OnShowUtilities},
        {ID_SHOW_CAPACITIES, "Show Capacities", &IMatrixGeneratorOperations::OnShowCapacities},
    };
    // The handler copies the member pointer out of the row, since the table is a local of the
    // constructor and is gone when the command runs. MatrixGeneratorOperations() is called anew
    // each time instead of being captured.
    for (const auto& list : lists)
        Add(
            list.id, list.id, list.name,
            [](const AppCommandState&, CCmdUI& ui) {
                EnableWhen(ui, {{MatrixGeneratorOperations().HasComponent() != FALSE, kNeedsTableGrid}});
            },
            [show = list.show](UINT) { (MatrixGeneratorOperations().*show)(); });
    // The menu button of the lists: CanUseMatrixGenerator.
    Add(
        ID_TABLE_GRID_ASSISTANT_MENU, ID_TABLE_GRID_ASSISTANT_MENU, "Table Grid Assistant",
        [usesMatrixGenerator](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{usesMatrixGenerator(), kNeedsMatrixGenerator}, {s.idle, kNeedsIdle}});
        },
        [](UINT) {});
    // Idle is part of the condition here, unlike for the recent files, because choosing an entry
    // replaces the open model. With two recent models, offsets 0 and 1 are enabled while the
    // program is idle.
    Add(
        ID_MODEL_MRU_FIRST, ID_MODEL_MRU_LAST, "Recent Models",
        [](const AppCommandState& s, CCmdUI& ui)
        { ui.Enable(s.idle && static_cast<int>(ui.m_nID - ID_MODEL_MRU_FIRST) < s.recentModels); },
        [](UINT id) { OnOpenRecentModel(id); });

    // ---- Run ----
    Add(
        ID_RUN_START, ID_RUN_START, "Start Model Execution",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // OnStartExecution tests the model type once more, since it is also called directly,
            // by OnReports and for each model of a multiple execution.
            EnableWhen(ui, {{s.modelOpen, kNeedsModel},
                            {s.idle, kNeedsIdle},
                            {IsKnownModelType(s.modelType), "a model of a known Model Type"}});
        },
        [this](UINT) { OnStartExecution(); });
    Add(
        ID_RUN_STOP, ID_RUN_STOP, "Stop Model Execution",
        [](const AppCommandState& s, CCmdUI& ui) {
            // "In progress" means that the session is not idle. Data validation also clears the
            // idle flag, so Stop is enabled then too, and OnDataValidation reads and clears the
            // request.
            EnableWhen(ui, {{!s.idle, kNeedsRun}});
        },
        [this](UINT) { OnStopExecution(); });
    Add(
        ID_RUN_RECURSION_AUTOMATIC, ID_RUN_RECURSION_AUTOMATIC, "Recursion Mode Automatic",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // The mode can be switched during a run only, whereas its check mark is kept up to
            // date in any state.
            EnableWhen(ui, {{!s.idle, kNeedsRun}});
            ui.SetCheck(s.recursionAutomatic ? 1 : 0);
        },
        [this](UINT)
        {
            Beep();
            // Flips the session's flag first and tells the window afterwards, so that whatever the
            // hook redraws reads the new value.
            AppSession().SetRecursionAutomatic(!AppSession().RecursionAutomatic());
            if (m_hooks.runSwitchesChanged)
                m_hooks.runSwitchesChanged();
        });
    // Available in any state, so the switch can be set before a run as well as during one.
    Add(ID_RUN_CTRL_I_OPTION, ID_RUN_CTRL_I_OPTION, "Interactive scheduling (Ctrl+I)", Always,
        [this](UINT)
        {
            Beep();
            AppSession().SetInteractiveSchedule(!AppSession().InteractiveSchedule());
            if (m_hooks.runSwitchesChanged)
                m_hooks.runSwitchesChanged();
        });
    // Pressing the key again before a solver has read the request takes it back, because the
    // handler flips the flag.
    Add(ID_KEY_CTRL_M, ID_KEY_CTRL_M, "Stop the MIP search at a feasible solution (Ctrl+M)", Always,
        [](UINT)
        {
            Beep();
            // The request the solvers' integer-search callbacks read and clear.
            AppSession().SetStopAtIntegerSolution(!AppSession().StopAtIntegerSolution());
        });
    Add(
        ID_MULTIPLE_MODEL_EXECUTION, ID_MULTIPLE_MODEL_EXECUTION, "Multiple Model Execution",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.idle, kNeedsIdle}});
        },
        [this](UINT) { OnMultipleModelExecution(); });
    Add(
        ID_DATA_VALIDATION, ID_DATA_VALIDATION, "Data Validation",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}});
        },
        [this](UINT) { OnDataValidation(); });
    Add(
        ID_CASE_COMPARISON_REPORT, ID_CASE_COMPARISON_REPORT, "Case Comparison Report",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}});
        },
        [this](UINT) { OnCaseComparison(); });
    // The wizard is a program of its own over the current model's results.
    Add(
        ID_CASE_COMPARISON_WIZARD, ID_CASE_COMPARISON_WIZARD, "Case Comparison Wizard",
        [](const AppCommandState&, CCmdUI& ui) {
            // Asks for a model name but not for idle, so the wizard can be started while a run is
            // going on. The handler checks the loaded model as well.
            EnableWhen(ui, {{!GetProgramOptions().Model.IsEmpty(), kNeedsModel}});
        },
        [this](UINT) { OnCaseComparisonWizard(); });
    Add(
        ID_ERROR_ASSISTANT, ID_ERROR_ASSISTANT, "Error Assistant",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // CanShowErrorAssistant is computed even if the conditions before it fail, and it is
            // given the idle state to judge by. Standing last, its tip appears only when a model
            // is open and the program is idle.
            EnableWhen(ui, {{!GetProgramOptions().Model.IsEmpty(), kNeedsModel},
                            {s.idle, kNeedsIdle},
                            {CanShowErrorAssistant(s.idle),
                             "error or warning messages from a run (none are held: no run gave any yet)"}});
        },
        [](UINT) { ShowErrorAssistant(); });
    Add(
        ID_INVERT_PDIST_DISTRIBUTIONS, ID_INVERT_PDIST_DISTRIBUTIONS, "Invert PDIST Distributions",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}});
        },
        [this](UINT) { OnInvertDistributions(); });
    Add(
        ID_MATRIX_COMPARISON, ID_MATRIX_COMPARISON, "Matrix Comparison",
        [](const AppCommandState&, CCmdUI& ui) {
            // The condition looks for the outside comparison program and not for a model, since
            // the matrices to compare need not be the open model's.
            EnableWhen(ui, {{CanRunMatrixComparison(), kNeedsMatrixCompareProgram}});
        },
        [this](UINT) { MatrixComparisonCommand(kMainWindowCaption, m_hooks.openWithDesktop); });
    // Enabled in any state, because the router does not run a command whose rule disables it and
    // this answer has to get through.
    Add(ID_COMMAND_33462, ID_COMMAND_33462, "Matrix Comparison answered", Always,
        [this](UINT) { MatrixComparisonAnswered(m_hooks.openWithDesktop); });
    Add(ID_SOLUTION_COMPARISON, ID_SOLUTION_COMPARISON, "Solution Comparison", idle,
        [](UINT) { SolutionComparisonCommand(); });
    Add(
        ID_REPORTS, ID_REPORTS, "Reports",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}});
        },
        [this](UINT) { OnReports(); });
    Add(ID_LAUNCH_RVQ_VIEWER, ID_LAUNCH_RVQ_VIEWER, "Launch RVQ Viewer", Always, [](UINT) { OnLaunchReportViewer(); });
    Add(
        ID_GENERATE_TEXT_REPORT, ID_GENERATE_TEXT_REPORT, "Generate Text Report",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.idle, kNeedsIdle}});
        },
        [](UINT) { OnGenerateAoReport(); });
    Add(ID_AO_SENSITIVITY_ANALYSIS, ID_AO_SENSITIVITY_ANALYSIS, "AO Sensitivity Analysis", Always,
        [](UINT) { OnAoSensitivity(); });
    // The toolbar's toggle: checked while the open model uses the SLP solver.
    Add(
        ID_TOGGLE_AO, ID_TOGGLE_AO, "Turn on QUOR-AO",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}});
            // Model() is dereferenced only after modelOpen and idle have been found true.
            // EnableWhen has already been called at this point but does not leave the rule, so the
            // guard has to be repeated.
            ui.SetCheck(s.modelOpen && s.idle && AppSession().Model()->m_settings.m_UseQlavOn.GetValue() != 0 ? 1 : 0);
        },
        [this](UINT)
        {
            // Turning the option on or off is left wholly to the window's hook, so no setting is
            // changed when there is none.
            if (m_hooks.toggleAo)
                m_hooks.toggleAo();
            else
                Report(FormatNotAvailableWithoutWindow("The advanced optimisation toggle", "turning QUOR-AO on or off"),
                       true);
        });
    // A model of short names saved as one workbook in the extended-tag format.
    Add(
        ID_SAVE_MODEL_TO_EXTENDED_TAG_FORMAT_SPREADSHEET, ID_SAVE_MODEL_TO_EXTENDED_TAG_FORMAT_SPREADSHEET,
        "Save Model To Extended Tag Format Spreadsheet",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // The pointer is fetched here and tested again inside the list. The third condition is
            // computed even when modelOpen is false, and without the test it would dereference
            // null.
            const CQuorModelFile* model = AppSession().Model();
            EnableWhen(ui, {{s.modelOpen, kNeedsModel},
                            {s.idle, kNeedsIdle},
                            {model && model->m_settings.m_UseExtendedTagsOn.GetValue() == 0,
                             "a model of short names (the setting UseExtendedTagsOn off)"}});
        },
        [this](UINT)
        {
            CExtendedTagExportReport report;
            // report.failure carries the reason of a failed export. On success the same structure
            // names the workbook that was written.
            if (!SaveModelToExtendedTagWorkbook(report))
                return Report("Save Model To Extended Tag Format Spreadsheet: " + report.failure, true);
            if (GetProgramOptions().Beep)
                Beep();
            // A success goes to the run log alone, without the message box that Report would add.
            WriteRunMessage("Written: " + report.workbook, RUNMSG_INFO);
        });
    // Shortcut distillation (ui/commands/ScdCommands.cpp).
    {
        // Adapters that let the free functions of the distillation commands use this object's
        // Report and program starter without knowing CAppCommands.
        const auto report = [this](const CString& text, bool error) { Report(text, error); };
        // Looks the hook up at the moment of the call, so a hook replaced after construction is
        // honoured. Without a hook it returns false and leaves error as it was.
        const auto start =
            [this](const CString& program, const std::vector<CString>& args, const CString& folder, CString& error)
        { return m_hooks.startProgram && m_hooks.startProgram(program, args, folder, error); };
        auto planRule = [](const AppCommandState& s, CCmdUI& ui) { ui.Enable(ScdCommandEnabled(s, true)); };
        Add(ID_SD_CALIBRATION_PERFORM, ID_SD_CALIBRATION_PERFORM, "Shortcut Distillation Calibration", planRule,
            [report](UINT) { OnScdCalibrationPerform(report); });
        Add(
            ID_SD_CALIBRATION_VIEW, ID_SD_CALIBRATION_VIEW, "Shortcut Distillation Calibration View",
            [](const AppCommandState& s, CCmdUI& ui) { ui.Enable(ScdCommandEnabled(s, false)); },
            [report](UINT) { OnScdCalibrationView(report); });
        const std::pair<UINT, int> views[] = {{ID_SD_VISUALIZATION_INITIAL, kScdViewInitial},
                                              {ID_SD_VISUALIZATION_FINAL, kScdViewFinal},
                                              {ID_SD_VISUALIZATION_CALIBRATION, kScdViewCalibration}};
        // The init-capture "mode = mode" is needed because a lambda cannot capture a structured
        // binding by name in C++17.
        for (const auto& [id, mode] : views)
            Add(id, id, "Shortcut Distillation Visualization", planRule,
                [report, start, mode = mode](UINT) { OnShowDistillationView(mode, start, report); });
    }
    // The analyses: open model, idle program and the nonlinear solution in use.
    const StateRule analysisRule = [](const AppCommandState& s, CCmdUI& ui) {
        // The nonlinear condition comes before idle, so for a model that can never run these
        // analyses the tip names the setting and not the run in progress.
        EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.useQlav, kNeedsNonlinear}, {s.idle, kNeedsIdle}});
    };
    // The four commands share one handler, which tells them apart by the id passed to it.
    for (UINT id :
         {ID_PARAMETRIC_PERFORM, ID_RANGING_PERFORM, ID_BASKET_REDUCTION_PERFORM, ID_GOAL_PROGRAMMING_PERFORM})
        Add(id, id, "Advanced Optimization", analysisRule, [](UINT command) { OnAnalysisPerform(command); });
    for (UINT id : {ID_PARAMETRIC_VIEW, ID_RANGING_VIEW, ID_BASKET_REDUCTION_VIEW, ID_GOAL_PROGRAMMING_VIEW})
        Add(id, id, "Advanced Optimization", analysisRule, [](UINT command) { SolutionAnalyses().View(command); });
    // Tarvo Assay Management, in the Run and the Tools menu alike: the
    // outside product, and for a global model a local model chosen in the
    // model combo.
    const StateRule assayRule = [](const AppCommandState& s, CCmdUI& ui)
    {
        // True when the model box shows the global model itself and not one of its local models.
        // The names are compared without regard to case. Because the test needs IsGlobalModelType
        // as well, a model of another type is not blocked even though its selected name equals the
        // open one.
        const bool globalItself = IsGlobalModelType(s.modelType) &&
                                  AppSession().SelectedModel().CompareNoCase(GetProgramOptions().Model) == 0;
        // The outside product stands first: while it is not available, opening a model would not
        // help, and the tip should not suggest it.
        EnableWhen(ui, {{GetIntegration().IsAssayManagementAvailable(), kNeedsAssayProduct},
                        {s.modelOpen, kNeedsModel},
                        {s.idle, kNeedsIdle},
                        {!s.suppressUserInterface, kNeedsUserInterface},
                        {!globalItself, "a local model chosen in the model box (not the global model itself)"}});
    };
    for (UINT id : {ID_RUN_ASSAY_MANAGEMENT, ID_TOOLS_ASSAY_MANAGEMENT})
        Add(id, id, "Tarvo Assay Management", assayRule, [](UINT) { GetIntegration().AssayManagement(); });
    Add(
        ID_SOLUTION_EVALUATION, ID_SOLUTION_EVALUATION, "Solution Evaluation",
        [](const AppCommandState&, CCmdUI& ui) { ui.Enable(CanLaunchSolutionEvaluation(AppSession())); },
        [](UINT) { OnLaunchSolutionEvaluation(AppSession()); });
    AddUnavailable(ID_SCENARIO_EVALUATION_TOOL, "Scenario Evaluation Tool", "The scenario evaluation tool");
    Add(
        ID_GENERATE_GLOBAL_MODEL_TABLES, ID_GENERATE_GLOBAL_MODEL_TABLES, "Generate Global Model Tables",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // OnGenerateGlobalModelTables checks the model again through IsGlobal(), for calls
            // that do not come through the menu.
            EnableWhen(ui, {{s.modelOpen, kNeedsModel},
                            {s.idle, kNeedsIdle},
                            {IsGlobalModelType(s.modelType), "a global model (Model Type)"}});
        },
        [this](UINT) { OnGenerateGlobalModelTables(); });
    Add(ID_CREATE_INPUT_SOLUTION_FILE, ID_CREATE_INPUT_SOLUTION_FILE, "Create Input Solution File", analysisRule,
        [](UINT) { OnCreateInputSolutionFile(); });
    Add(
        ID_PLANNING_MODEL_UPDATE, ID_PLANNING_MODEL_UPDATE, "Planning Model Update",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // Availability is asked of the integration object whenever the menu is drawn, not once
            // at start-up.
            EnableWhen(ui, {{s.modelOpen, kNeedsModel},
                            {s.idle, kNeedsIdle},
                            {GetIntegration().IsPlanningModelUpdateAvailable(),
                             "the utility component's planning side, an outside product this platform lacks"}});
        },
        [](UINT) { GetIntegration().PlanningModelUpdate(); });

    // ---- Integration ----
    Add(
        ID_INTEGRATION_PUBLISH_PLAN, ID_INTEGRATION_PUBLISH_PLAN, "Publish Plan",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}});
        },
        [](UINT) { GetIntegration().PublishPlan(); });
    Add(
        ID_INTEGRATION_SEND_ASSAYS, ID_INTEGRATION_SEND_ASSAYS, "Send Assays",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.idle, kNeedsIdle}});
        },
        [](UINT) { GetIntegration().SendAssays(); });
    Add(
        ID_INTEGRATION_PRODUCTION_TARGETS, ID_INTEGRATION_PRODUCTION_TARGETS, "Production Targets",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.modelOpen, kNeedsModel}, {s.idle, kNeedsIdle}});
        },
        [](UINT) { GetIntegration().ProductionTargets(); });
    Add(
        ID_INTEGRATION_CONFIGURATION, ID_INTEGRATION_CONFIGURATION, "Configuration",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.idle, kNeedsIdle}});
        },
        [](UINT) { GetIntegration().Configuration(); });

    // ---- Tools ----
    Add(
        ID_PROGRAM_OPTIONS, ID_PROGRAM_OPTIONS, "Program Options",
        [](const AppCommandState& s, CCmdUI& ui) {
            // Opens the page stored in the options, read when the command runs, so a changed start
            // page counts from the next use. Report Settings below shows the same dialog with a
            // fixed page.
            EnableWhen(ui, {{s.idle, kNeedsIdle}});
        },
        [this](UINT) { OnProgramOptions(GetProgramOptions().ProgramOptionsStartPage); });
    Add(
        ID_REPORT_SETTINGS, ID_REPORT_SETTINGS, "Report Settings",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.idle, kNeedsIdle}});
        },
        [this](UINT) { OnProgramOptions(OPTIONS_PAGE_REPORT); });
    Add(ID_FLOWSHEET_PROGRAM_OPTIONS, ID_FLOWSHEET_PROGRAM_OPTIONS, "Flowsheet Program Options", Always,
        [this](UINT)
        {
            // A void return of Report leaves the lambda early, so the hook below is called only
            // when it is set.
            if (!m_hooks.flowsheetProgramOptions)
                return Report("Flowsheet Program Options: there is no window to show the options in.", true);
            m_hooks.flowsheetProgramOptions();
        });
    Add(ID_EDIT_USER_TOOLS_MENU, ID_EDIT_USER_TOOLS_MENU, "Edit User Tools Menu", Always,
        [this](UINT)
        {
            if (!m_hooks.editUserTools)
                return Report("Edit User Tools Menu: there is no window to edit the tools in.", true);
            m_hooks.editUserTools(AppSession().UserTools());
        });
    Add(
        ID_USER_TOOL_FIRST, ID_USER_TOOL_LAST, "User Tools",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // With two tools defined, offsets 0 and 1 are enabled; the slots after them are greyed
            // with a tip that tells how to add a tool.
            EnableWhen(ui, {{static_cast<int>(ui.m_nID - ID_USER_TOOL_FIRST) < s.userTools,
                             "a tool added with Tools > Edit User Tools Menu"}});
        },
        [this](UINT id) { OnUserTool(id); });
    // The periodic charts are the outside charting component's.
    Add(
        ID_QUOR_PERIODIC_CHARTS_FROM_DATABASE_TABLES, ID_QUOR_PERIODIC_CHARTS_FROM_DATABASE_TABLES,
        "QUOR Periodic Charts from Database Tables",
        [](const AppCommandState& s, CCmdUI& ui) {
            // The command is offered for an idle periodic model, and choosing it gives the
            // explanation below in place of the charts.
            EnableWhen(ui, {{s.idle, kNeedsIdle}, {s.modelType == MODELTYPE_PERIODIC, kNeedsPeriodic}});
        },
        [this](UINT)
        {
            Report(FormatNotAvailable("The periodic charting component",
                                      "the periodic charts from the database tables were not shown"),
                   true);
        });
    Add(ID_EXPLORE_MODEL_FOLDER, ID_EXPLORE_MODEL_FOLDER, "Explore Model Folder", Always,
        [this](UINT) { OnExploreModelFolder(); });
    Add(
        ID_COMMAND_PROMPT, ID_COMMAND_PROMPT, "Command Prompt",
        [](const AppCommandState& s, CCmdUI& ui) {
            EnableWhen(ui, {{s.idle, kNeedsIdle}});
        },
        [this](UINT) { OnCommandPrompt(); });
    Add(ID_SQL_SERVER_MANAGEMENT_TOOL, ID_SQL_SERVER_MANAGEMENT_TOOL, "SQL Server Management Tool", Always,
        [this](UINT) { OnDatabaseTool(); });

    // ---- Window (the application's part) ----
    Add(
        ID_WINDOW_SYNC_SCROLL, ID_WINDOW_SYNC_SCROLL, "Synchronize scrolling",
        [](const AppCommandState& s, CCmdUI& ui)
        {
            // Scrolling together makes sense with several text windows only. The check mark shows
            // the stored choice even while the command is greyed.
            ui.Enable(s.severalTextWindows);
            ui.SetCheck(s.syncScrollTextWindows ? 1 : 0);
        },
        [](UINT) { AppSession().SetSyncScrollTextWindows(!AppSession().SyncScrollTextWindows()); });

    // ---- Help ----
    Add(ID_HELP_FINDER, ID_HELP_FINDER, "Help Topics", Always, [this](UINT) { OnHelpTopics(); });
    // The handler receives the command id and finds the row again by it, so nothing from the loop
    // has to be captured.
    for (const HelpLink& link : HelpLinks())
        Add(link.command, link.command, link.entry, Always, [this](UINT id) { OnHelpLink(id); });
    Add(ID_COMMAND_33297, ID_COMMAND_33297, "Command 33297", Always, {});

    // ---- Commands the views and panes of other subsystems carry out ----
    // A view that holds one of these comes before the application in the
    // chain and decides its state; without such a view they are disabled.
    for (UINT id : {ID_FILE_SAVE,
                    ID_FILE_SAVE_AS,
                    ID_FILE_PRINT,
                    ID_FILE_PRINT_PREVIEW,
                    ID_EDIT_UNDO,
                    ID_EDIT_CUT,
                    ID_EDIT_COPY,
                    ID_EDIT_PASTE,
                    ID_EDIT_FIND,
                    ID_EDIT_FIND_NEXT,
                    ID_EDIT_FIND_PREVIOUS,
                    ID_EDIT_GOTO,
                    ID_VIEW_NEXT_PAGE,
                    ID_VIEW_PREVIOUS_PAGE,
                    ID_WINDOW_NEW,
                    ID_WINDOW_SPLIT,
                    ID_SHORTTAG_TO_EXTENDEDTAG,
                    ID_NEXT_PANE,
                    ID_PREV_PANE,
                    ID_CONTEXT_HELP})
        AddDisabled(id, id, "Document window command", kDocumentAnswer);
    // These have an answer of their own because what they call for is a model tree, not a document
    // window. AddDisabled is given no needs text here, so the greyed entries get no tip.
    for (UINT id : {ID_EXPAND_TREE, ID_COLLAPSE_TREE, ID_SHOW_UNUSED_TABLES, ID_TREE_EDIT_LABEL, ID_TREE_ALT_S,
                    ID_RESTORE_DEFAULT_VIEW})
        AddDisabled(id, id, "Model tree command", kTreeAnswer);
    // The schedule window's own commands: its document carries them out; with
    // no schedule window active they are disabled, and a call that still
    // reaches them says what they need.
    for (UINT id : {ID_SCHEDULE_KEY_CTRL_SHIFT_K, ID_SCHEDULE_KEY_F7, ID_SCHEDULE_KEY_F8, ID_SCHEDULE_PREVIOUS_SCREEN,
                    ID_SCHEDULE_NEXT_SCREEN, ID_SCHEDULE_FLOWSHEET, ID_SCHEDULE_EDIT_FLOWSHEET, ID_SCHEDULE_INFO_FILE,
                    ID_BATCH_INFORMATION, ID_SCHEDULE_SAVE_TO_DATABASE, ID_SCHEDULE_VIEW_QUALITIES})
        AddScheduleWindowCommand(id, id);
    // A single entry covers the whole inclusive range of 19 ids, from 2001 to 2019.
    AddScheduleWindowCommand(2001, 2019);
}

// Shared by Program Options and Report Settings, which differ in the start page only. The window's
// dialog is passed on as a callback, so ShowProgramOptions can do its work around it.
void CAppCommands::OnProgramOptions(int startPage)
{
    if (!m_hooks.runProgramOptions)
        return Report("Program Options: there is no window to show the options in.", true);
    ShowProgramOptions(startPage, m_hooks.runProgramOptions);
}

namespace
{
// The cases a run ended without solving, named as the console's last line
// counts them.
CString FailedCasesText(const CRunReport& report)
{
    const int failed = report.FailedCases();
    // Empty when nothing useful can be counted: the run did not complete, the user ended it, or no
    // case failed.
    if (!report.completed || report.userExit || failed == 0)
        return CString();
    CString text;
    text.Format("%d of %d cases failed (", failed, static_cast<int>(report.cases.size()));
    bool first = true;
    CString reason;
    int reasonCase = 0;
    // Lists the failed cases in run order. If cases 2 and 4 of 5 fail for the same reason R, the
    // text reads "2 of 5 cases failed (case 2: W (R), case 4: W (as case 2))", where W is the word
    // for the status.
    for (const CRunCaseOutcome& c : report.cases)
    {
        if (!c.Failed())
            continue;
        CString one;
        // A skipped case never reached the solver, so its status code says nothing and a fixed
        // phrase is used instead.
        one.Format("%scase %d: %s", first ? "" : ", ", c.caseNumber,
                   c.skipped ? "the case could not be applied" : RunStatusWord(c.statusCode));
        text += one;
        first = false;
        // The reason a solve gave, once for the cases it is the same for.
        if (c.failure.IsEmpty())
            continue;
        // Only the reason printed last is remembered. Reasons in the order A, A, B, A give A in
        // full, a reference, B in full and then A in full again. reasonCase stays at the case
        // where the text was printed, so references point to the full wording.
        if (c.failure == reason)
            text += " (as case " + CString(std::to_string(reasonCase)) + ")";
        else
        {
            text += " (" + c.failure + ")";
            reason = c.failure;
            reasonCase = c.caseNumber;
        }
    }
    return text + ")";
}
} // namespace

// Looks the note up without inserting anything, so asking about a folder leaves the map unchanged.
// An empty string means that no earlier-results note is held for it.
CString CAppCommands::EarlierResultsNote(const CString& folder) const
{
    const auto it = m_earlierResults.find(folder);
    return it == m_earlierResults.end() ? CString() : it->second;
}

// Runs the open model from the choice of the run to the user tools that follow it. outcome may be
// null; otherwise it is filled on each return path, so a caller also gets a report when the type
// is refused or the dialog is cancelled.
void CAppCommands::OnStartExecution(CRunReport* outcome)
{
    // Cleared before anything can return, so that a refused or cancelled start does not leave the
    // texts of the run before it.
    m_lastRunFailedCases.Empty();
    m_lastRunEarlierResults.Empty();
    CRunReport report;
    const AppCommandState state = State();
    if (!IsKnownModelType(state.modelType))
    {
        report.failure = "Start Model Execution: this type of model cannot run.";
        Report(report.failure, true);
        if (outcome)
            *outcome = report;
        return;
    }
    // Workbook servers the run left tracked are quit when the command ends,
    // also when an exception leaves it.
    struct QuitTrackedOnExit
    {
        ~QuitTrackedOnExit() { QuitTrackedExcelInstances(); }
    } quitTracked;
    IAppSession& session = AppSession();
    // Both the session's switch and the stored preference must allow dialogs. The result is fixed
    // here and used again after the run, so the start and the end of one run treat dialogs alike.
    const bool showDialogs = session.RunDialogsShown() && session.ExecutionDialogShown() != 0;
    CRunRequest request;
    // Three ways to the request: without dialogs, the confirmed settings; with dialogs and a hook,
    // what the user chose; with dialogs but no hook, the default request.
    if (!showDialogs)
        request = ConfirmedExecutionRequest();
    else if (m_hooks.chooseRun && !m_hooks.chooseRun(request))
    {
        if (outcome)
            *outcome = report;
        return;
    }
    // Called after the last point where the user can cancel, so runStarting is not sent for a run
    // that never begins. runEnded below is its counterpart.
    if (m_hooks.runStarting)
        m_hooks.runStarting();
    // Determined before the run, so that the note about earlier results is filed under the folder
    // the run was started for. The loaded model's directory is preferred; the current one is used
    // if that is empty.
    const CString folder = session.Model() && !session.Model()->GetModelDirectory().IsEmpty()
                               ? session.Model()->GetModelDirectory()
                               : GetCurrentModelDirectory();
    RunCurrentStandardModel(m_hooks.runObserver, &request, &report);
    m_lastRunFailedCases = FailedCasesText(report);
    m_lastRunEarlierResults = report.earlierResults;
    // The folder's results stay marked as an earlier run's until a run of
    // it stores its own; a run that generated only or could not start
    // leaves them as they were.
    if (!report.earlierResults.IsEmpty())
    {
        CString note;
        note.Format(
            "Of the earlier run of %s (solution %ld): the last run stored no results",
            static_cast<LPCTSTR>(report.earlierStoredAt.IsEmpty() ? CString("unknown date") : report.earlierStoredAt),
            report.earlierSolution);
        // Assignment replaces a note left by a previous run of the same folder, so one note per
        // folder is kept.
        m_earlierResults[folder] = note;
    }
    else if (report.started && !request.generateOnly)
        m_earlierResults.erase(folder);
    // Sent after the notes are up to date, so a window that redraws on this signal and asks for
    // EarlierResultsNote gets the new text.
    if (m_hooks.runEnded)
        m_hooks.runEnded();
    // A run started with the run dialog's OK opens the solution evaluation when the model asks for it.
    if (showDialogs && m_hooks.chooseRun && session.Model() &&
        session.Model()->m_settings.m_RunQuorDoctorOn.GetValue() != 0)
        OnLaunchSolutionEvaluation(session);
    // A run that could not start or ended early says why; the run log has
    // the text already.
    CString box;
    // A run the user ended needs no explanation, and the input-database failure is left out by
    // comparing texts, so its wording must keep coming from InputDatabaseFailedText.
    if (showDialogs && !report.completed && !report.userExit && !report.failure.IsEmpty() &&
        report.failure != InputDatabaseFailedText())
        box = "Start Model Execution: " + report.failure;
    // Nothing the folder shows of results is this run's: said with the
    // failure, or alone when the run ended without storing.
    if (showDialogs && !report.earlierResults.IsEmpty())
        box += (box.IsEmpty() ? CString("Start Model Execution: ") : CString("\n")) + report.earlierResults + ".";
    if (!box.IsEmpty())
    {
        // Sets the last report and warns directly instead of calling Report, which would write the
        // text to the run log a second time.
        m_lastReport = box;
        ShowWarning(m_lastReport);
    }
    if (AnyUserToolRunsAfterExecution(session.UserTools()))
        RunUserToolsAfterExecution(session.UserTools());
    // Filled at the very end, after the user tools have run. The tracked Excel instances are quit
    // later still, when quitTracked goes out of scope.
    if (outcome)
        *outcome = report;
}

// Runs the chosen models one after another through OnStartExecution. An automated session skips
// the choice and takes the list as it stands.
void CAppCommands::OnMultipleModelExecution()
{
    IAppSession& session = AppSession();
    if (!session.Automated())
    {
        if (!m_hooks.chooseMultipleModels)
            return Report("Multiple Model Execution: there is no window to choose the models in.", true);
        // A false result means that the choice was cancelled, and nothing is run or reported.
        if (!m_hooks.chooseMultipleModels())
            return;
    }
    const std::vector<CMultipleModelOutcome> outcomes = RunMultipleModels(
        [this, &session](CRunReport& report)
        {
            // Called once per model before its run, so the window shows the model that
            // RunMultipleModels has just switched to.
            if (m_hooks.modelChanged)
                m_hooks.modelChanged();
            // With the dialogs off, OnStartExecution takes the confirmed request and shows no box
            // at the end, so one failing model does not hold up the rest of the list. The outcome
            // travels back through report.
            session.SetRunDialogsShown(false);
            OnStartExecution(&report);
            session.SetRunDialogsShown(true);
        });
    // Signalled once more after the loop, because the model that is open then may differ from the
    // last one run.
    if (m_hooks.modelChanged)
        m_hooks.modelChanged();
    // The list is loaded again to learn how many models it holds; the summary sets that number
    // against the outcomes obtained.
    CModelExecutionList stored;
    session.LoadModelExecutionList(stored);
    const CString done = MultipleModelSummary(outcomes, static_cast<int>(stored.Folders().size()));
    m_lastReport = done;
    WriteRunMessage(done, RUNMSG_INFO);
    SetStatusBarText(done);
}

void CAppCommands::OnGenerateGlobalModelTables()
{
    IAppSession& session = AppSession();
    if (!session.Model() || !session.Model()->IsGlobal())
        return Report("Generate Global Model Tables: the open model is not a global model.", true);
    // The idle flag is cleared around the work, which greys the commands that ask for idle and
    // enables Stop until it is set again.
    session.SetIdle(false);
    GenerateGlobalModelTablesCommand();
    session.SetIdle(true);
}

void CAppCommands::OnReports()
{
    ISessionModels& models = AppSession();
    if (!models.Model())
        return Report("Reports: no model is open.", true);
    // The reports of the solution the model folder holds: the run neither
    // generates nor solves. Those two switches are this command's, not the
    // model's: they are put back afterwards, whether the run went or its
    // dialog was cancelled.
    CModelSettingValues& settings = models.Model()->m_settings;
    const CString folder = GetCurrentModelDirectory();
    // The two values are copied before they are overwritten, since the settings object is the only
    // other place that holds them.
    const int generate = settings.m_GenerateOn.GetValue();
    const int solve = settings.m_SolveOn.GetValue();
    settings.m_GenerateOn.SetValue(0);
    settings.m_SolveOn.SetValue(0);
    OnStartExecution();
    // The model is fetched again because the run may have closed or replaced it, and the settings
    // reference taken above could then be stale. The folder comparison prevents this model's
    // switches from being written into another model.
    if (CQuorModelFile* model = models.Model();
        model && !GetProgramOptions().Model.IsEmpty() && GetCurrentModelDirectory() == folder)
    {
        model->m_settings.m_GenerateOn.SetValue(generate);
        model->m_settings.m_SolveOn.SetValue(solve);
    }
}

void CAppCommands::OnCaseComparison()
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
        return Report("Case Comparison Report: no model is open.", true);
    // Passes the model by reference, which the null test above makes possible, and the home
    // directory from the options.
    RunCaseComparison(*model, GetProgramOptions().HomeDirectory);
}

void CAppCommands::OnDatabaseTool()
{
    // The word QUOR, then the current model's folder (empty without a model).
    const CString folder = GetProgramOptions().Model.IsEmpty() ? CString() : GetCurrentModelDirectory();
    // Both arguments are always passed, so the program finds the folder in the same position even
    // when it is empty.
    StartCompanionProgram("DbMain", {"QUOR", folder});
}

void CAppCommands::OnOpenLogDatabase()
{
    // The run-log database of the runs: in the log folder when one is set
    // and there, else in the home directory; shown by the database browser
    // as the database tool shows a results file.
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    const CString folder = !options.DatabaseLogDir.IsEmpty() && IsDirectoryPath(options.DatabaseLogDir)
                               ? options.DatabaseLogDir
                               : options.HomeDirectory;
    CString path = JoinPath(folder, "QRLOG11.Mdb");
    CString resolved;
    // The file may be stored with other capitals than written here, and file names on this
    // platform distinguish them. The spelling found on disk replaces the assumed one; if nothing
    // is found, the assumed path serves for the message below.
    if (ResolvePathNoCase(path, resolved))
        path = resolved;
    if (!FileExists(path, TRUE))
        return Report("The run-log database " + path + " does not exist yet: run a model first.", true);
    CString error;
    if (!m_hooks.startProgram || !m_hooks.startProgram("sqlitebrowser", {path}, folder, error))
        Report("The run-log database " + path +
                   " opens in the database browser of the package sqlitebrowser, which is not installed (install it "
                   "with: apt install sqlitebrowser).",
               true);
}

void CAppCommands::OnSendMail()
{
    // The active window's file goes to the desktop's mail program as an
    // attachment of a new message.
    const CString path = m_hooks.activeDocumentPath ? m_hooks.activeDocumentPath() : CString();
    if (path.IsEmpty() || !FileExists(path, TRUE))
        return Report("Send: the active window has no file to send (save it first).", true);
    CString error;
    // The hook test comes first in the condition, so an empty hook is never called; error is then
    // still empty, and the message ends with a plain full stop.
    if (!m_hooks.startProgram || !m_hooks.startProgram("xdg-email", {"--attach", path}, GetPathDirectory(path), error))
        Report("Send: " + path +
                   " goes to the desktop's mail program through xdg-email of the package xdg-utils, which could not "
                   "be started" +
                   (error.IsEmpty() ? CString(".") : ": " + error + "."),
               true);
}

void CAppCommands::OnCaseComparisonWizard()
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    CQuorModelFile* open = AppSession().Model();
    if (!open || options.Model.IsEmpty())
        return Report("Case Comparison Wizard: no model is open.", true);
    CQuorModelFile& model = *open;
    // A model that writes to SQL Server uses its own output connection; for other models a Jet
    // connection string is built from the model and the home directory.
    CString connection = model.m_settings.IsSqlServerOutput() ? model.m_settings.m_DatabaseOutputConnection.GetValue()
                                                              : BuildJetConnectionString(model, options.HomeDirectory);
    // A command line is visible to every user of the machine: the store's
    // password stays out of it (the wizard reads the model's own setting).
    connection = WithoutConnectPasswords(connection);
    // Done after the passwords are taken out, so that step sees the string with its original
    // quoting. A value written as "a b" reaches the wizard as 'a b'.
    connection.Replace('"', '\'');
    StartCompanionProgram("QuorCaseComparison", {"QUOR", GetCurrentModelDirectory(), options.Model, connection});
}

// Starts a program that lies in this program's own directory, with the model's folder, or the home
// directory without one, as working directory. It does not wait for the program to end; only a
// failed start is reported.
void CAppCommands::StartCompanionProgram(const char* name, const std::vector<CString>& arguments)
{
    const CString program = GetProgramDirectoryFilePath(name);
    CString error;
    if (!m_hooks.startProgram || !m_hooks.startProgram(program, arguments, ModelFolderOrHome(), error))
        Report("The program " + program + " could not be started: " + error, true);
}

// Returns 0 when there is no model or its folder does not exist. It returns 1 once the choice of
// tables has been reached, including when that was cancelled or the inversion failed, so 1 is not
// a sign of success.
int CAppCommands::OnInvertDistributions()
{
    CQuorModelFile* open = AppSession().Model();
    if (!open)
    {
        Report("Invert PDIST Distributions: no model is open.", true);
        return 0;
    }
    CQuorModelFile& model = *open;
    if (!IsDirectoryPath(GetCurrentModelDirectory()))
        return 0;
    CModelSettingValues& s = model.m_settings;
    const CString extension = model.GetWorkbookExtension();
    // Completes a table name without an extension: with the extension "xlsx", "Demand" becomes
    // "Demand.xlsx", while "Demand.xls" is left alone. The name is taken by value, so the setting
    // itself is not touched.
    const auto withExtension = [&](CString name)
    {
        if (GetPathExtension(name).IsEmpty())
            name += "." + extension;
        return name;
    };
    CString input = withExtension(s.m_InvertDistributionsInputTable.GetValue());
    CString output = withExtension(s.m_InvertDistributionsOutputTable.GetValue());
    if (!m_hooks.invertDistributions || !m_hooks.invertDistributions(input, output))
        return 1;
    // Stored after the choice is confirmed and before the work, so the names are remembered even
    // if the inversion then fails.
    s.m_InvertDistributionsInputTable.SetValue(input);
    s.m_InvertDistributionsOutputTable.SetValue(output);
    if (!InvertPdistWorkbook(GetModelFilePath(input), GetModelFilePath(output), extension))
        ShowWarningId(kInvertDistributionsFailed);
    else if (GetProgramOptions().Beep)
        Beep();
    return 1;
}

// Validates the open model's data in four stages: the choices, the run itself, clearing up the
// session's flags, and the result. Only the first can be cancelled, and that happens before any
// signal is sent or flag is changed.
void CAppCommands::OnDataValidation()
{
    IAppSession& session = AppSession();
    if (!session.Model())
        return Report("Data Validation: no model is open.", true);
    // In the window the dialog shows the model's validation settings and
    // stores the choices back; unattended (a client's run without its
    // dialogs, or no user interface) the stored settings are the choices.
    // What the dialog shows is what the validation writes: a matrix listing
    // it showed greyed (no matrix to list, the matrix generator's model) is
    // not written.
    bool listingOffered = true;
    if (HasDataValidationDialog() && !session.UserInterfaceSuppressed() && session.RunDialogsShown())
    {
        CDataValidationChoices choices;
        CModelSettingValues& settings = session.Model()->m_settings;
        // The dialog works on a copy of the settings. Cancelling therefore leaves the model
        // untouched, and StoreInSettings writes the copy back only after it is confirmed.
        choices.CopyFromSettings(settings);
        choices.Open(settings, GetCurrentModelDirectory(), COleDateTime::GetCurrentTime());
        if (!ShowDataValidationDialog(choices, settings))
            return;
        choices.StoreInSettings(settings);
        listingOffered = choices.matrixListingAvailable;
    }
    if (m_hooks.runStarting)
        m_hooks.runStarting();
    // Cleared for the duration of the validation, which enables Stop and greys the commands that
    // ask for idle.
    session.SetIdle(false);
    CValidationReport report;
    const BOOL ok = RunDataValidation(report, listingOffered);
    session.SetIdle(true);
    // The request is read before it is cleared. If it stayed set, the next run or validation could
    // take it for its own and stop at once.
    const bool stopped = session.StopRequested();
    session.SetStopRequested(false);
    if (stopped && Services::Get().frame().IsModelTreeLoaded())
        Services::Get().frame().RefreshModelTree(1, TREEHINT_RELOAD);
    if (m_hooks.runEnded)
        m_hooks.runEnded();
    if (GetProgramOptions().Beep != 0)
        GetMessagePresenter().Beep(ok ? MB_OK : MB_ICONWARNING);
    // Reported after the session is idle again and runEnded has been sent, so the window is
    // already usable behind the message. The general sentence is used when the report gives no
    // reason.
    if (!ok)
        return Report("Data Validation: " +
                          (report.failure.IsEmpty() ? CString("the validation did not complete.") : report.failure),
                      true);
    // The model is tested again, since the pointer checked at the start may no longer be current
    // after the validation.
    if (session.Model() && session.Model()->m_settings.m_OpenDataValidationReportOn.GetValue() != 0)
        for (const CString& file : report.written)
            OpenFileByType(file);
    CString done;
    done.Format("Data Validation: %d file(s) written", static_cast<int>(report.written.size()));
    SetStatusBarText(done);
}

void CAppCommands::OnSaveModelFile()
{
    // A file another program changed since the open is replaced only when
    // the planner says so, as at Exit; an automation client or an unattended
    // session is not asked.
    IAppSession& session = AppSession();
    if (!session.Automated() && !session.Unattended() && !session.UserInterfaceSuppressed())
        AskToReplaceFilesChangedOnDisk("Save Model File", false);
    CString reason;
    // The reason is filled in by SaveModelFileCommand on failure; a successful save gives no
    // message here.
    if (!SaveModelFileCommand(&reason))
        Report("Save Model File: " + reason, true);
}

// Leaves a request in the session and returns at once. The work in progress has to notice it, so
// the program is not necessarily idle when this method ends.
void CAppCommands::OnStopExecution()
{
    AppSession().RequestStop();
}

// Rebuilds the table grid from the model's tables. The model file is saved first, so the reset
// that follows does not work from outdated settings on disk.
void CAppCommands::OnReloadTableGrid()
{
    OnSaveModelFile();
    IAppSession& session = AppSession();
    session.SetIdle(false);
    IMatrixGeneratorOperations& mg = MatrixGeneratorOperations();
    mg.ResetModelData();
    session.SetIdle(true);
    // A request to close that arrived during the reset is carried out now that the program is
    // idle. The return matters: the grid must not be filled for a model that has just been closed.
    if (session.ModelCloseRequested())
    {
        OnCloseModel();
        return;
    }
    // The grid is told the selected model before it is reloaded, and the trees are notified last,
    // when the new contents are in place.
    mg.SendTextToTableGrid(session.SelectedModel());
    mg.ReloadTableGrid();
    Services::Get().frame().NotifyModelTrees(0);
    // What the load said, when it read the tables again, in the table-load
    // log's window.
    const CString loadLog = JoinPath(GetCurrentModelDirectory(), "TableLoadLog.lst");
    std::error_code ec;
    // The error_code overload makes a log that was not written read as false instead of throwing.
    if (m_hooks.openLogWindow && std::filesystem::is_regular_file(PathToUtf8(loadLog), ec))
        m_hooks.openLogWindow(loadLog, 3);
}

void CAppCommands::OnCloseModel()
{
    // The data assistants' windows show the model's tables: they close with
    // it, asking as at Exit; Cancel keeps them and the model open.
    if (m_hooks.closeDataAssistants && !m_hooks.closeDataAssistants())
        return;
    // Asked after the assistants have closed, because they may have stored changes in the model on
    // closing. Both questions can end the command, and the model is then still open.
    if (!SettleUnsavedModelChanges())
        return;
    CloseCurrentModel();
    // Sent only after the model is really gone, so a window that refreshes on it finds the new
    // state.
    if (m_hooks.modelChanged)
        m_hooks.modelChanged();
}

void CAppCommands::OnCommandPrompt()
{
    const CString folder = ModelFolderOrHome();
    std::vector<CString> candidates;
    CString terminal;
    // The user's own choice goes to the front of the list. Its value is used as a program name as
    // it stands, since the call below passes no arguments.
    if (GetEnvironmentVariable("TERMINAL", terminal) && !terminal.IsEmpty())
        candidates.push_back(terminal);
    candidates.push_back("x-terminal-emulator");
    candidates.push_back("xterm");
    CString error;
    // The first terminal that starts ends the command. error is shared by the attempts, so the
    // message after the loop carries the text of the last failure written to it.
    for (const CString& program : candidates)
        if (m_hooks.startProgram && m_hooks.startProgram(program, {}, folder, error))
            return;
    Report("Command Prompt: no terminal could be started ($TERMINAL, x-terminal-emulator, xterm): " + error, true);
}

void CAppCommands::OnExploreModelFolder()
{
    // Returns without a message: with the user interface suppressed, neither a file manager nor a
    // warning box is wanted.
    if (AppSession().UserInterfaceSuppressed())
        return;
    const CString folder = ModelFolderOrHome();
    CString error;
    if (!m_hooks.openWithDesktop || !m_hooks.openWithDesktop(folder, error))
        Report("Explore Model Folder: " + folder + " could not be opened: " + error, true);
}

// Resolves the command to its settings key, reads the address configured under that key and opens
// it on the desktop. The addresses live in the settings, so they can be changed without a new
// build.
void CAppCommands::OnHelpLink(UINT nID)
{
    const char* entry = "";
    for (const HelpLink& link : HelpLinks())
        if (link.command == nID)
            entry = link.entry;
    CAppProfile profile = ProgramProfile();
    const CString address = profile.GetProfileString(kHelpLinksSection, entry, "");
    if (address.IsEmpty())
        return Report(CString("No address is configured for this help link: set \"") + entry +
                          "\" in the settings section \"" + kHelpLinksSection + "\".",
                      true);
    // The desktop opener accepts files and other schemes too, so the text from the settings is
    // restricted to web addresses before it is handed over.
    if (!IsWebAddress(address))
        return Report(CString("The help link \"") + entry + "\" is not an http or https address: " + address, true);
    CString error;
    if (!m_hooks.openWithDesktop || !m_hooks.openWithDesktop(address, error))
        Report("The help link " + address + " could not be opened: " + error, true);
}

void CAppCommands::OnHelpTopics()
{
    const CString index = JoinPath(GetHelpFolder(), "index.html");
    std::error_code ec;
    // An unset help folder is tested separately, because the joined path would then be a bare
    // "index.html" that might exist in the current directory. The error_code overload keeps an
    // unreadable folder from throwing.
    if (GetHelpFolder().IsEmpty() || !std::filesystem::exists(PathToUtf8(index), ec))
        return Report("Help is not installed (" + PathForMessage(index) + " is missing).", true);
    CString error;
    if (!m_hooks.openWithDesktop || !m_hooks.openWithDesktop(index, error))
        Report("Help could not be opened: " + error, true);
}

void CAppCommands::OnUserTool(UINT nID)
{
    // The offset from the first id is the tool's position: the first id plus 2 is index 2 and
    // needs at least three tools. An id below the range wraps in the unsigned subtraction and
    // becomes negative in the cast, which the test below catches.
    const int index = static_cast<int>(nID - ID_USER_TOOL_FIRST);
    CUserToolList& tools = AppSession().UserTools();
    // The list can be shorter than the id range, and a direct call does not pass the update rule,
    // so the index is checked before GetAt.
    if (index < 0 || index >= tools.GetCount())
        return;
    RunUserTool(tools.GetAt(index));
}
