// The application's commands: their states by program state, from the rules
// of the menus; commands of subsystems this build lacks; the headless handlers.
#include "ui/commands/AppCommands.h"
#include "ui/commands/ModelCommands.h"
#include "appcore/QUOR32App.h"
#include "analysis/diagnostics/SolutionEvaluation.h"
#include "appcore/RunLog.h"
#include "appcore/SolutionEvaluation.h"
#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "model/ApplicationModel.h"
#include "model/ModelSummary.h"
#include "run/FileOpening.h"
#include "run/ServiceInstallation.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/AppProfile.h"
#include "platform/uicore/CommandRouter.h"
#include "platform/uicore/DocTemplate.h"
#include "platform/workbook/TrackedDispatch.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/CommandIds.h"
#include "resources/MenuResources.h"
#include "validation/DataValidationChoices.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/RecordingFileOpenings.h"
#include "platform/os/Path.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include "util/HelpTopics.h"
#include <gtest/gtest.h>

#include <optional>

#include <filesystem>
#include <fstream>
#include <set>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace
{
enum StateIndex
{
    NoModel,
    Idle,
    Running,
    GlobalModel,
    PeriodicSchedule,
    kStates
};

AppCommandState MakeState(StateIndex index)
{
    AppCommandState s;
    s.recursionAutomatic = true;
    s.showCaseProgressChart = true;
    s.showSolutionProgressChart = false;
    switch (index)
    {
    case NoModel: break;
    case Idle: s.modelOpen = true; break;
    case Running:
        s.modelOpen = true;
        s.idle = false;
        break;
    case GlobalModel:
        s.modelOpen = true;
        s.modelType = MODELTYPE_GLOBAL;
        break;
    case PeriodicSchedule:
        s.modelOpen = true;
        s.modelType = MODELTYPE_PERIODIC;
        s.periodicSchedule = true;
        s.modelTxtExists = true;
        break;
    default: break;
    }
    return s;
}

// 'E' enabled, 'C' enabled and checked, 'c' disabled and checked, '-' disabled;
// one letter per state: no model, idle, running, global, periodic scheduling.
struct RuleRow
{
    UINT id;
    const char* states;
};

const RuleRow kRules[] = {
    {3, "-E-EE"},     // Start: a model open, idle, type 0-3
    {32888, "--E--"}, // Stop: a run is active
    {32889, "ccCcc"}, // Recursion Mode Automatic: enabled during a run, checked while automatic
    {32794, "EE-EE"}, // Model > Open: idle
    {32795, "-E-EE"}, // Model > Close: a model open and idle
    {5, "EE-EE"},     // Command Prompt: idle
    {6, "EEEEE"},     // Explore Model Folder: always
    {33120, "CCCCC"}, // Show Case Progress Chart: always, checked with the option
    {33118, "EEEEE"}, // Show Solution Progress Chart: option off
    {33033, "-----"}, // Synchronize scrolling: needs two text windows
    {32980, "EEEEE"}, // Ctrl+I: no rule of its own
    {33007, "EEEEE"}, // Ctrl+M
    {57667, "EEEEE"}, // Help Topics
    {33308, "EEEEE"}, // Product Support on the Web
    {33354, "EEEEE"}, // the user group link
    {33351, "EEEEE"}, // Launch RVQ Viewer
    {33394, "EEEEE"}, // AO Sensitivity Analysis
    {33446, "-----"}, // User Tools: no tool configured
    {57600, "-----"}, // File > New: always disabled
    {57601, "EE-EE"}, // File > Open: idle
    {32776, "-E-EE"}, // Open Report: a model open, idle
    {32778, "-EEEE"}, // Open Flowsheet: a model open
    {32860, "-EEEE"}, // Open Spreadsheet: a model open
    {32905, "-E-EE"}, // Refresh Model Tree: a model open and idle (no tree loaded)
    {57616, "-----"}, // recent files, recent models, local model files: none listed
    {57347, "-----"},
    {32852, "-----"},
    {32927, "EE-EE"}, // Program Options: idle
    {32934, "EE-EE"}, // Report Settings: idle
    {32780, "-E-EE"}, // Data Validation: a model open, idle
    {32886, "-E-EE"}, // Reports: a model open, idle
    {33002, "-E-EE"}, // Save Model File: a model open, idle, saving on
    {32933, "EE-EE"}, // Multiple Model Execution: idle
    {33210, "---E-"}, // Generate Global Model Tables: a global model open, idle
    {32772, "----E"}, // QUOR-SX Graphics: a periodic scheduling model with Model.txt, idle
    {32942, "----E"}, // QUOR-SX Configuration: a periodic scheduling model, idle
    // Commands of subsystems this build does not have: disabled in every state.
    {32920, "-----"},
    {45811, "-----"},
    {33107, "-----"}, // Submodel Calculator: only with the window
    {33092, "-E-EE"}, // Publish Plan: a model open, idle (the adapter is asked when it runs)
    {33400, "-----"}, // Planning Model Update: no utility component's planning side here
};
} // namespace

TEST(AppCommands, UpdateRulesByProgramState)
{
    const CAppCommands& commands = AppCommands();
    for (const RuleRow& row : kRules)
        for (int s = 0; s < kStates; ++s)
        {
            const CCmdUI ui = commands.Evaluate(row.id, MakeState(static_cast<StateIndex>(s)));
            const char want = row.states[s];
            EXPECT_EQ(ui.m_bEnabled != FALSE, want == 'E' || want == 'C') << "command " << row.id << " state " << s;
            EXPECT_EQ(ui.m_nCheck != 0, want == 'C' || want == 'c') << "command " << row.id << " state " << s;
        }
    AppCommandState qlav = MakeState(Idle);
    qlav.useQlav = true;
    EXPECT_TRUE(commands.Evaluate(33399, qlav).m_bEnabled) << "Create Input Solution File";
    EXPECT_FALSE(commands.Evaluate(33399, MakeState(Idle)).m_bEnabled);
    qlav.idle = false;
    EXPECT_FALSE(commands.Evaluate(33399, qlav).m_bEnabled);
    AppCommandState savingOff = MakeState(Idle);
    savingOff.saveModelFileOn = false;
    EXPECT_FALSE(commands.Evaluate(33002, savingOff).m_bEnabled) << "Save Model File with saving switched off";
    AppCommandState withTool = MakeState(Idle);
    withTool.userTools = 2;
    EXPECT_TRUE(commands.Evaluate(33447, withTool).m_bEnabled);
    EXPECT_FALSE(commands.Evaluate(33448, withTool).m_bEnabled);
    AppCommandState lists = MakeState(Running);
    lists.recentFiles = 2;
    lists.recentModels = 1;
    lists.localModels = 1;
    lists.modelTreeLoaded = true;
    EXPECT_TRUE(commands.Evaluate(57617, lists).m_bEnabled);
    EXPECT_FALSE(commands.Evaluate(57618, lists).m_bEnabled);
    EXPECT_FALSE(commands.Evaluate(57347, lists).m_bEnabled) << "no model switch during a run";
    EXPECT_TRUE(commands.Evaluate(32852, lists).m_bEnabled);
    EXPECT_FALSE(commands.Evaluate(32853, lists).m_bEnabled);
    EXPECT_EQ(commands.Evaluate(32905, lists).m_nCheck, 1);
    lists.idle = true;
    EXPECT_TRUE(commands.Evaluate(57347, lists).m_bEnabled);
    withTool.severalTextWindows = true;
    withTool.syncScrollTextWindows = true;
    EXPECT_EQ(commands.Evaluate(33033, withTool).m_nCheck, 1);
}

TEST(AppCommands, EveryCommandOfTheMenusKeysAndToolbarHasAnEntry)
{
    std::set<UINT> ids;
    for (UINT menu : {128u, 171u, 1804u, 201u})
        for (UINT id : MenuCommandIds(*FindMenuResource(menu)))
            ids.insert(id);
    for (const AcceleratorResource& key : AcceleratorTable128())
        ids.insert(key.command);
    for (UINT id : ToolbarResource128())
        if (id != 0)
            ids.insert(id);
    // What the main window carries out itself.
    const std::set<UINT> frameCommands = {ID_FILE_CLOSE,      ID_APP_EXIT,         ID_VIEW_TOOLBAR,
                                          ID_VIEW_STATUS_BAR, ID_CLOSE_ALL,        ID_WINDOW_CASCADE,
                                          ID_WINDOW_ARRANGE,  ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT,
                                          ID_APP_ABOUT,       ID_MODEL_COMBO};
    for (UINT id : ids)
    {
        if (frameCommands.count(id))
            continue;
        EXPECT_NE(AppCommands().FindInfo(id), nullptr) << "command " << id;
        EXPECT_NE(FindCommandString(id), nullptr) << "command " << id << " has no prompt";
    }
}

class AppCommandsHandlers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(TRUE);
        auto log = std::make_unique<CHeadlessRunLog>();
        m_log = log.get();
        Services::Get().SetRunLog(std::move(log));
        m_router.SetChainProvider([]() { return std::vector<ICommandTarget*>{&AppCommands()}; });
        m_saved = AppCommands().Hooks();
        AppCommands().Hooks().startProgram = [this](const CString& program, const std::vector<CString>& args,
                                                    const CString& folder, CString& error) -> BOOL
        {
            m_started.push_back(program);
            m_args = args;
            m_folder = folder;
            error = "not found";
            return program == m_workingProgram;
        };
        AppCommands().Hooks().openWithDesktop = [this](const CString& target, CString&) -> BOOL
        {
            m_opened.push_back(target);
            return TRUE;
        };
    }
    void TearDown() override
    {
        AppCommands().Hooks() = m_saved;
        SetMessagePresenter(m_previous);
        Services::Get().ResetToHeadless();
    }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CHeadlessRunLog* m_log = nullptr;
    CCommandRouter m_router;
    AppCommandHooks m_saved;
    std::vector<CString> m_started;
    std::vector<CString> m_opened;
    std::vector<CString> m_args;
    CString m_folder;
    CString m_workingProgram = "x-terminal-emulator";
};

// The children of this process that have ended and were not collected.
int DefunctChildren()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && state == 'Z' &&
            parent == static_cast<int>(::getpid()))
            ++count;
    }
    return count;
}

// A program the window starts beside itself (the database tool, the case
// comparison wizard, a user tool) is collected when it ends: no defunct
// process is left while the window runs on.
TEST_F(AppCommandsHandlers, StartedProgramsAreCollectedWhenTheyEnd)
{
    ASSERT_TRUE(m_saved.startProgram);
    const int before = DefunctChildren();
    CString error;
    ASSERT_TRUE(m_saved.startProgram("true", {}, CString(), error)) << error.str();
    ASSERT_TRUE(m_saved.startProgram("true", {}, CString(), error)) << error.str();
    // Each ends at once; give the collection a moment, then look again.
    for (int i = 0; i < 100 && DefunctChildren() > before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(DefunctChildren(), before);
}

// New, the outside products' commands and the document window and model
// tree commands without their window are disabled; a direct call (automation,
// a test) says what they need or names the product, in the run log too.
TEST_F(AppCommandsHandlers, DisabledCommandsSayWhatTheyNeedWhenReachedAnyway)
{
    const std::pair<UINT, const char*> cases[] = {
        {ID_FILE_NEW, "New: a model is not made empty here; open a model folder with Open."},
        {ID_TOOLS_ASSAY_MANAGEMENT, "The assay-management product is not available on this platform; Tarvo Assay "
                                    "Management was not done."},
        {ID_SCENARIO_EVALUATION_TOOL, "The scenario evaluation tool is not available on this platform; Scenario "
                                      "Evaluation Tool was not done."},
        {ID_EDIT_COPY, "This command works in a document window: open one first."},
        {ID_EXPAND_TREE, "This command works in a model tree: open a model first."},
    };
    for (const auto& [id, said] : cases)
    {
        SCOPED_TRACE(said);
        m_presenter.Clear();
        EXPECT_EQ(m_router.Execute(id), RouteResult::Disabled);
        EXPECT_TRUE(m_presenter.GetMessages().empty());
        const CommandEntry* entry = AppCommands().FindCommandEntry(id);
        ASSERT_NE(entry, nullptr);
        entry->handler(id);
        ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
        EXPECT_EQ(m_presenter.GetMessages()[0].text, CString(said));
        bool logged = false;
        for (const auto& line : m_log->GetLines())
            logged = logged || line.text == CString(said);
        EXPECT_TRUE(logged);
    }
}

// Print Setup is always enabled: the window's printer setup, or, without a
// window, an answer saying it needs one.
TEST_F(AppCommandsHandlers, PrintSetupOpensTheWindowsPrinterSetup)
{
    EXPECT_EQ(m_router.Execute(ID_FILE_PRINT_SETUP), RouteResult::Executed);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(m_presenter.GetMessages()[0].text, CString("Print Setup: not available without the window."));
    int shown = 0;
    AppCommands().Hooks().printSetup = [&shown]() { ++shown; };
    m_presenter.Clear();
    EXPECT_EQ(m_router.Execute(ID_FILE_PRINT_SETUP), RouteResult::Executed);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(m_presenter.GetMessages().empty());
}

// Open QUOR Log Mdb Database shows the run-log database of the home
// directory in the database browser; a database not made yet, or a browser
// that is not installed, is said.
TEST_F(AppCommandsHandlers, TheRunLogDatabaseOpensInTheDatabaseBrowser)
{
    // Shows the input: CreateLogDatabase, DatabaseLogDir
    testsupport::TempFolder home("log-database");
    GetProgramOptions().HomeDirectory = CString(home.str().c_str());
    GetProgramOptions().DatabaseLogDir.Empty();
    GetProgramOptions().CreateLogDatabase = 0;
    EXPECT_FALSE(AppCommands().Evaluate(ID_OPEN_QUOR_LOG_MDB_DATABASE, MakeState(Idle)).m_bEnabled);
    GetProgramOptions().CreateLogDatabase = 1;
    ASSERT_TRUE(AppCommands().Evaluate(ID_OPEN_QUOR_LOG_MDB_DATABASE, MakeState(Idle)).m_bEnabled);

    EXPECT_EQ(m_router.Execute(ID_OPEN_QUOR_LOG_MDB_DATABASE), RouteResult::Executed);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("does not exist yet"), -1);
    EXPECT_TRUE(m_started.empty());

    std::ofstream(home.path() / "QRLOG11.Mdb") << "";
    const CString path = JoinPath(GetProgramOptions().HomeDirectory, "QRLOG11.Mdb");
    m_workingProgram = "sqlitebrowser";
    EXPECT_EQ(m_router.Execute(ID_OPEN_QUOR_LOG_MDB_DATABASE), RouteResult::Executed);
    ASSERT_EQ(m_started, std::vector<CString>{"sqlitebrowser"});
    EXPECT_EQ(m_args, std::vector<CString>{path});
    EXPECT_EQ(m_presenter.GetMessages().size(), 1u);

    // A log database folder that is there holds the database shown; one that
    // is gone leaves the home directory's.
    testsupport::TempFolder logs("log-database-folder");
    std::ofstream(logs.path() / "QRLOG11.Mdb") << "";
    GetProgramOptions().DatabaseLogDir = CString(logs.str().c_str());
    EXPECT_EQ(m_router.Execute(ID_OPEN_QUOR_LOG_MDB_DATABASE), RouteResult::Executed);
    EXPECT_EQ(m_args, std::vector<CString>{JoinPath(GetProgramOptions().DatabaseLogDir, "QRLOG11.Mdb")});
    GetProgramOptions().DatabaseLogDir = CString((logs.path() / "gone").c_str());
    EXPECT_EQ(m_router.Execute(ID_OPEN_QUOR_LOG_MDB_DATABASE), RouteResult::Executed);
    EXPECT_EQ(m_args, std::vector<CString>{path});
    EXPECT_EQ(m_presenter.GetMessages().size(), 1u);
    GetProgramOptions().DatabaseLogDir.Empty();

    m_workingProgram = "x-terminal-emulator";
    EXPECT_EQ(m_router.Execute(ID_OPEN_QUOR_LOG_MDB_DATABASE), RouteResult::Executed);
    ASSERT_EQ(m_presenter.GetMessages().size(), 2u);
    EXPECT_NE(m_presenter.GetMessages()[1].text.Find("apt install sqlitebrowser"), -1)
        << m_presenter.GetMessages()[1].text.str();
}

// An opened model of the nonlinear matrix generator has its tables loaded at
// once (the windows of the model before let go first), unless the program
// option DoNotLoadAOTables says not to.
TEST_F(AppCommandsHandlers, AnOpenedNonlinearModelLoadsItsTablesUnlessTheOptionSaysNot)
{
    // Shows the input: DoNotLoadAOTables
    GetProgramOptions().Load();
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_settings.m_UseVenkMGOn.SetValue(1);
    int changed = 0;
    AppCommands().Hooks().modelChanged = [&changed]() { ++changed; };
    for (const int skip : {0, 1})
    {
        SCOPED_TRACE(skip);
        GetProgramOptions().DoNotLoadAOTables = skip;
        const int before = changed;
        LoadTableGridOfOpenedModel();
        EXPECT_EQ(changed, before + (skip ? 0 : 1));
    }
    theApp.m_model.reset();
}

// Send hands the active window's file to the desktop's mail program as an
// attachment; without a file, or without xdg-email, it says so.
TEST_F(AppCommandsHandlers, SendAttachesTheActiveWindowsFileToANewMessage)
{
    testsupport::TempFolder folder("send");
    CString active;
    AppCommands().Hooks().addWindowState = [](AppCommandState& s) { s.childWindows = true; };
    AppCommands().Hooks().activeDocumentPath = [&active]() { return active; };
    EXPECT_EQ(m_router.Execute(ID_FILE_SEND_MAIL), RouteResult::Executed);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("no file to send"), -1);

    std::ofstream(folder.path() / "Summary.lst") << "listing\n";
    active = CString((folder.path() / "Summary.lst").string().c_str());
    m_workingProgram = "xdg-email";
    EXPECT_EQ(m_router.Execute(ID_FILE_SEND_MAIL), RouteResult::Executed);
    ASSERT_EQ(m_started, std::vector<CString>{"xdg-email"});
    EXPECT_EQ(m_args, (std::vector<CString>{"--attach", active}));
    EXPECT_EQ(m_presenter.GetMessages().size(), 1u);

    m_workingProgram = "x-terminal-emulator";
    EXPECT_EQ(m_router.Execute(ID_FILE_SEND_MAIL), RouteResult::Executed);
    ASSERT_EQ(m_presenter.GetMessages().size(), 2u);
    EXPECT_NE(m_presenter.GetMessages()[1].text.Find("xdg-utils"), -1) << m_presenter.GetMessages()[1].text.str();
}

// The periodic charts are the outside charting component's: a periodic
// model's command names it as not available on this platform.
TEST_F(AppCommandsHandlers, PeriodicChartsNameTheChartingComponent)
{
    CQuorModelFile& model = CreateApplicationModel(theApp);
    GetProgramOptions().Model = "Periodic";
    EXPECT_EQ(m_router.Execute(ID_QUOR_PERIODIC_CHARTS_FROM_DATABASE_TABLES), RouteResult::Disabled);
    model.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    EXPECT_EQ(m_router.Execute(ID_QUOR_PERIODIC_CHARTS_FROM_DATABASE_TABLES), RouteResult::Executed);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(
        m_presenter.GetMessages()[0].text.Find("The periodic charting component is not available on this platform"), -1)
        << m_presenter.GetMessages()[0].text.str();
}

TEST_F(AppCommandsHandlers, PlanningModelUpdateReachedAnywayNamesTheMissingComponent)
{
    EXPECT_EQ(m_router.Execute(ID_PLANNING_MODEL_UPDATE), RouteResult::Disabled);
    EXPECT_TRUE(m_presenter.GetMessages().empty());

    const CommandEntry* entry = AppCommands().FindCommandEntry(ID_PLANNING_MODEL_UPDATE);
    ASSERT_NE(entry, nullptr);
    entry->handler(ID_PLANNING_MODEL_UPDATE);
    const char* expected =
        "The utility component's planning side is not available on this platform; Planning Model Update was not done.";
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find(expected), -1) << m_presenter.GetMessages()[0].text.str();
    bool logged = false;
    for (const auto& line : m_log->GetLines())
        logged = logged || line.text.Find(expected) >= 0;
    EXPECT_TRUE(logged);
}

TEST_F(AppCommandsHandlers, CommandPromptTriesTheTerminalsInOrder)
{
    ::setenv("TERMINAL", "my-terminal", 1);
    EXPECT_EQ(m_router.Execute(ID_COMMAND_PROMPT), RouteResult::Executed);
    ::unsetenv("TERMINAL");
    EXPECT_EQ(m_started, (std::vector<CString>{"my-terminal", "x-terminal-emulator"}));
    EXPECT_TRUE(m_presenter.GetMessages().empty());

    m_started.clear();
    m_workingProgram = "none";
    EXPECT_EQ(m_router.Execute(ID_COMMAND_PROMPT), RouteResult::Executed);
    EXPECT_EQ(m_started, (std::vector<CString>{"x-terminal-emulator", "xterm"}));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("no terminal"), -1);
}

TEST_F(AppCommandsHandlers, HelpLinksOpenOnlyConfiguredWebAddresses)
{
    CAppProfile profile("QuorWin");
    profile.SetRegistryKey("TarvoTech");
    profile.WriteProfileString(kHelpLinksSection, "Training", "https://example.org/training");
    profile.WriteProfileString(kHelpLinksSection, "Documentation", "file:///etc/passwd");

    EXPECT_EQ(m_router.Execute(ID_TRAINING), RouteResult::Executed);
    EXPECT_EQ(m_opened, std::vector<CString>{"https://example.org/training"});

    m_router.Execute(ID_DOCUMENTATION);
    m_router.Execute(ID_SUPPORT_LIVE_CHAT);
    EXPECT_EQ(m_opened.size(), 1u);
    ASSERT_EQ(m_presenter.GetMessages().size(), 2u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("not an http or https address"), -1);
    EXPECT_NE(m_presenter.GetMessages()[1].text.Find("\"LiveChat\""), -1);
    EXPECT_NE(m_presenter.GetMessages()[1].text.Find("Help Links"), -1);
}

// Help that is not installed is said with the path as the file system spells it.
TEST_F(AppCommandsHandlers, MissingHelpIsNamedWithTheFileSystemsPath)
{
    testsupport::TempFolder help("help");
    SetHelpFolder(CString(help.File("none").c_str()));
    EXPECT_EQ(m_router.Execute(ID_HELP_FINDER), RouteResult::Executed);
    SetHelpFolder(CString());
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    const CString text = m_presenter.GetMessages()[0].text;
    EXPECT_NE(text.Find(CString((help.File("none") + "/index.html").c_str())), -1) << text.str();
    EXPECT_EQ(text.Find('\\'), -1) << text.str();
}

TEST_F(AppCommandsHandlers, UserToolsStartWithAnArgumentVectorAndRecursionModeToggles)
{
    CUserToolMenuItem tool;
    tool.m_strCommand = "/usr/bin/env";
    tool.m_strMenuText = "Env";
    tool.m_strArguments = "one \"two words\" \"say \"\"hi\"\"\" ;rm";
    tool.m_strInitialDirectory = "/tmp";
    theApp.m_userTools.DeleteAll();
    theApp.m_userTools.Add(tool);
    m_workingProgram = "/usr/bin/env";
    EXPECT_EQ(m_router.Execute(ID_USER_TOOL_FIRST), RouteResult::Executed);
    EXPECT_EQ(m_started, std::vector<CString>{"/usr/bin/env"});
    EXPECT_EQ(m_args, (std::vector<CString>{"one", "two words", "say \"hi\"", ";rm"}));
    EXPECT_EQ(m_folder, "/tmp");
    EXPECT_EQ(m_router.Execute(ID_USER_TOOL_FIRST + 1), RouteResult::Disabled);
    theApp.m_userTools.DeleteAll();

    // Alt+I works only during a run.
    EXPECT_EQ(m_router.Execute(ID_RUN_RECURSION_AUTOMATIC), RouteResult::Disabled);
    theApp.SetIdle(FALSE);
    const BOOL before = theApp.m_bRecursionAutomatic;
    EXPECT_EQ(m_router.Execute(ID_RUN_RECURSION_AUTOMATIC), RouteResult::Executed);
    EXPECT_NE(theApp.m_bRecursionAutomatic, before);
    EXPECT_EQ(m_router.Execute(ID_RUN_STOP), RouteResult::Executed);
    EXPECT_TRUE(theApp.m_bIdle);
    EXPECT_TRUE(theApp.m_bStopRequested);
    theApp.m_bRecursionAutomatic = before;
    theApp.m_bStopRequested = false;
}

// Ctrl+I, Ctrl+M and Synchronize scrolling each turn their own switch over
// and back, and the update rules see each one apart from the others.
TEST_F(AppCommandsHandlers, TheRunSwitchesAndSyncScrollingEachToggleTheirOwnFlag)
{
    const struct
    {
        UINT command;
        bool (*on)();
        void (*set)(bool);
        bool AppCommandState::*seen;
    } switches[] = {
        {ID_RUN_CTRL_I_OPTION, [] { return AppSession().InteractiveSchedule(); },
         [](bool on) { AppSession().SetInteractiveSchedule(on); }, &AppCommandState::ctrlIOption},
        // The request the solvers' integer-search callbacks read.
        {ID_KEY_CTRL_M, [] { return AppSession().StopAtIntegerSolution(); },
         [](bool on) { AppSession().SetStopAtIntegerSolution(on); }, &AppCommandState::stopMipAtFeasible},
        {ID_WINDOW_SYNC_SCROLL, [] { return AppSession().SyncScrollTextWindows(); },
         [](bool on) { AppSession().SetSyncScrollTextWindows(on); }, &AppCommandState::syncScrollTextWindows},
    };
    const bool severalWindows = theApp.m_bSeveralTextWindows;
    theApp.m_bSeveralTextWindows = true;
    for (const auto& s : switches)
        s.set(false);
    for (const auto& toggled : switches)
    {
        SCOPED_TRACE(toggled.command);
        EXPECT_EQ(m_router.Execute(toggled.command), RouteResult::Executed);
        const AppCommandState state = AppCommands().State();
        for (const auto& s : switches)
        {
            EXPECT_EQ(s.on(), &s == &toggled) << s.command;
            EXPECT_EQ(state.*s.seen, &s == &toggled) << s.command;
        }
        EXPECT_EQ(m_router.Execute(toggled.command), RouteResult::Executed);
        EXPECT_FALSE(toggled.on());
    }
    theApp.m_bSeveralTextWindows = severalWindows;
}

// F5 in the window makes the run command's check: a model whose input
// database cannot be reached is not run, and the run state stays as it was.
// Reports runs the model without generating or solving, which it leaves so.
TEST_F(AppCommandsHandlers, StartAndReportsRefuseAModelWhoseInputDatabaseFailed)
{
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_dbConnection.SetDbSourceKind(7);
    model.m_dbConnection.m_bConnectionUsable = false;
    GetProgramOptions().Model = "Refinery";
    theApp.m_bRunFailed = true;
    theApp.m_bStartCommandDone = false;
    for (UINT command : {ID_RUN_START, ID_REPORTS})
    {
        SCOPED_TRACE(command);
        m_presenter.Clear();
        EXPECT_EQ(m_router.Execute(command), RouteResult::Executed);
        ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
        EXPECT_NE(m_presenter.GetMessages()[0].text.Find("The Input Database connection failed"), -1)
            << m_presenter.GetMessages()[0].text.str();
        EXPECT_TRUE(theApp.m_bRunFailed);
        EXPECT_FALSE(theApp.m_bStartCommandDone);
    }
    // The Reports command's switches are its own: the model keeps its own.
    EXPECT_EQ(model.m_settings.m_GenerateOn.GetValue(), 1);
    EXPECT_EQ(model.m_settings.m_SolveOn.GetValue(), 1);
}

// Data Validation opens the listings it wrote when the model's
// OpenDataValidationReportOn asks for it, and only then.
TEST_F(AppCommandsHandlers, DataValidationOpensItsListingsWhenTheModelAsks)
{
    // Shows the input: OpenDataValidationReportOn
    InstallServiceImplementations();
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    testsupport::TempFolder home("validation-opens");
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", home.path() / "Refinery"));
    CString error;
    ASSERT_TRUE(OpenApplicationModel((home.path() / "Refinery").string().c_str(), error)) << error.str();
    testsupport::CRecordingFileOpenings windows;
    SetFileOpeningWindows(&windows);
    for (const int open : {0, 1})
    {
        theApp.m_model->m_settings.m_OpenDataValidationReportOn.SetValue(open);
        windows.opened.clear();
        EXPECT_EQ(m_router.Execute(ID_DATA_VALIDATION), RouteResult::Executed);
        const std::vector<std::string> listings = {"text Validation.lst", "text MatrixListingFileReport.lst"};
        EXPECT_EQ(windows.Names(), open != 0 ? listings : std::vector<std::string>());
    }
    SetFileOpeningWindows(nullptr);
    GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
}

// Data Validation writes the matrix listing its dialog shows: greyed while
// the folder holds no matrix to list, none is written; the validation
// without its dialog generates the matrix for its listing, and the dialog
// then offers it ticked and the listing is written.
TEST_F(AppCommandsHandlers, DataValidationWritesTheMatrixListingItsDialogShows)
{
    InstallServiceImplementations();
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    testsupport::TempFolder home("validation-listing");
    const std::filesystem::path folder = home.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", folder));
    CString error;
    ASSERT_TRUE(OpenApplicationModel(folder.string().c_str(), error)) << error.str();
    theApp.m_model->m_settings.m_MatrixListingOn.SetValue(1);
    const bool dialogsShown = theApp.m_bShowRunDialogs;
    theApp.m_bShowRunDialogs = true;
    const struct
    {
        const char* name;
        bool dialog;
        bool shownTicked; // the dialog's Matrix Listing enabled and ticked
        bool written;
    } cases[] = {{"no matrix yet", true, false, false},
                 {"without the dialog", false, false, true},
                 {"the matrix there", true, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "MatrixListingFileReport.lst");
        std::optional<bool> shown;
        SetDataValidationDialog(c.dialog ? DataValidationDialogRunner(
                                               [&shown](CDataValidationChoices& choices, CModelSettingValues& s)
                                               {
                                                   const CDataValidationChoices::Enabled e =
                                                       choices.UpdateControlStates();
                                                   shown = e.matrixListing && choices.matrixListingOn != 0;
                                                   return choices.Accept(s) != FALSE;
                                               })
                                         : DataValidationDialogRunner());
        EXPECT_EQ(m_router.Execute(ID_DATA_VALIDATION), RouteResult::Executed);
        if (c.dialog)
        {
            ASSERT_TRUE(shown.has_value()) << "the dialog was not shown";
            EXPECT_EQ(*shown, c.shownTicked);
        }
        EXPECT_EQ(std::filesystem::exists(folder / "MatrixListingFileReport.lst"), c.written);
        EXPECT_TRUE(std::filesystem::exists(folder / "Validation.lst"));
    }
    SetDataValidationDialog(nullptr);
    theApp.m_bShowRunDialogs = dialogsShown;
    GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
}

// Invert PDIST Distributions: the dialog gets the stored names with the
// model's workbook extension, OK inverts the input into the output and keeps
// the names, a missing input says the inversion failed, Cancel keeps all.
TEST_F(AppCommandsHandlers, InvertDistributionsKeepsTheNamesAndWritesTheOutput)
{
    // Shows the input: InvertDistributionsInputTable, InvertDistributionsOutputTable
    testsupport::TempFolder home("invert");
    std::filesystem::create_directories(home.path() / "Refinery");
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strWorkbookExt = "Xlsx";
    GetProgramOptions().Model = "Refinery";
    theApp.m_bIdle = TRUE;
    theApp.SetCurrentModelFolder(CString(home.str().c_str()), "Refinery");
    {
        CXlsxEditor pdist;
        ASSERT_TRUE(pdist.CreateNew("PDIST"));
        pdist.SetText(0, 0, 0, "ROWNAMES");
        pdist.SetText(0, 0, 1, "C1");
        pdist.SetText(0, 1, 0, "x1");
        pdist.SetNumber(0, 1, 1, 0.25);
        pdist.SetText(0, 2, 0, "x2");
        pdist.SetNumber(0, 2, 1, 0.75);
        ASSERT_TRUE(pdist.SaveAs(CString((home.path() / "Refinery" / "!PDist.Xlsx").string().c_str())));
    }
    std::vector<std::pair<CString, CString>> shown;
    CString answer = "Inverted";
    bool confirm = true;
    AppCommands().Hooks().invertDistributions = [&](CString& input, CString& output)
    {
        shown.push_back({input, output});
        output = answer;
        return confirm;
    };
    EXPECT_EQ(m_router.Execute(ID_INVERT_PDIST_DISTRIBUTIONS), RouteResult::Executed);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, CString("!PDist.Xlsx"));
    EXPECT_EQ(shown[0].second, CString("!!PDist.Xlsx"));
    EXPECT_EQ(model.m_settings.m_InvertDistributionsOutputTable.GetValue(), CString("Inverted"));
    CWorkbook inverted;
    ASSERT_TRUE(inverted.Open(CString((home.path() / "Refinery" / "Inverted").string().c_str())))
        << inverted.GetErrorMessage().str();
    EXPECT_TRUE(m_presenter.GetMessages().empty());

    model.m_settings.m_InvertDistributionsInputTable.SetValue("missing");
    answer = "Other.xlsx";
    EXPECT_EQ(m_router.Execute(ID_INVERT_PDIST_DISTRIBUTIONS), RouteResult::Executed);
    EXPECT_EQ(shown.back().first, CString("missing.Xlsx"));
    bool failed = false;
    for (const auto& m : m_presenter.GetMessages())
        failed = failed || m.text.Find("INVDIST failed.") >= 0;
    EXPECT_TRUE(failed);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "Refinery" / "Other.xlsx"));

    confirm = false;
    answer = "Cancelled.xlsx";
    EXPECT_EQ(m_router.Execute(ID_INVERT_PDIST_DISTRIBUTIONS), RouteResult::Executed);
    EXPECT_EQ(model.m_settings.m_InvertDistributionsOutputTable.GetValue(), CString("Other.xlsx"));
}

// The database tool and the case comparison wizard are programs of the
// program folder, given the word QUOR and the model folder (the wizard also
// the model name and the results connection, its double quotes made single
// and without the store's password); a program that cannot start is named.
TEST_F(AppCommandsHandlers, CompanionProgramsStartWithTheModelsFolder)
{
    testsupport::TempFolder home("companions");
    std::filesystem::create_directories(home.path() / "Refinery");
    const CString dbMain = GetProgramDirectoryFilePath("DbMain");
    const CString wizard = GetProgramDirectoryFilePath("QuorCaseComparison");
    GetProgramOptions().Model.Empty();
    m_workingProgram = dbMain;
    EXPECT_EQ(m_router.Execute(ID_SQL_SERVER_MANAGEMENT_TOOL), RouteResult::Executed);
    ASSERT_EQ(m_started, std::vector<CString>{dbMain});
    EXPECT_EQ(m_args, (std::vector<CString>{"QUOR", ""}));
    EXPECT_FALSE(AppCommands().Evaluate(ID_CASE_COMPARISON_WIZARD, MakeState(Idle)).m_bEnabled)
        << "the wizard needs a current model";

    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "Refinery";
    GetProgramOptions().Model = "Refinery";
    GetProgramOptions().HomeDirectory = CString(home.str().c_str());
    theApp.SetCurrentModelFolder(GetProgramOptions().HomeDirectory, "Refinery");
    const CString folder = GetCurrentModelDirectory();
    m_started.clear();
    EXPECT_TRUE(AppCommands().Evaluate(ID_CASE_COMPARISON_WIZARD, MakeState(Idle)).m_bEnabled);
    EXPECT_EQ(m_router.Execute(ID_SQL_SERVER_MANAGEMENT_TOOL), RouteResult::Executed);
    EXPECT_EQ(m_args, (std::vector<CString>{"QUOR", folder}));
    EXPECT_TRUE(m_presenter.GetMessages().empty());

    model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
    model.m_settings.m_DatabaseOutputConnection.SetValue("Data Source=db1;Initial Catalog=\"Plan A\"");
    m_workingProgram = wizard;
    EXPECT_EQ(m_router.Execute(ID_CASE_COMPARISON_WIZARD), RouteResult::Executed);
    ASSERT_EQ(m_started.back(), wizard);
    EXPECT_EQ(m_args, (std::vector<CString>{"QUOR", folder, "Refinery", "Data Source=db1;Initial Catalog='Plan A'"}));
    model.m_settings.m_DatabaseOutputConnection.SetValue(
        "Data Source=db1;Initial Catalog=Plan;User ID=planner;Password={se\"cret}");
    EXPECT_EQ(m_router.Execute(ID_CASE_COMPARISON_WIZARD), RouteResult::Executed);
    ASSERT_EQ(m_args.size(), 4u);
    EXPECT_NE(m_args[3].Find("User ID=planner"), -1) << m_args[3].str();
    EXPECT_EQ(m_args[3].Find("cret"), -1) << "no password on the command line: " << m_args[3].str();
    EXPECT_TRUE(m_presenter.GetMessages().empty());

    m_workingProgram = "nothing";
    EXPECT_EQ(m_router.Execute(ID_CASE_COMPARISON_WIZARD), RouteResult::Executed);
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find(wizard), -1) << m_presenter.GetMessages()[0].text.str();
}

// Menu 171: an assistant the window has is enabled by its model kind while a
// model is open, nothing runs and no assistant is open.
TEST(AppCommands, DataAssistantRules)
{
    CAppCommands& commands = AppCommands();
    const AppCommandHooks saved = commands.Hooks();
    commands.Hooks().hasDataAssistant = [](UINT id)
    { return id == ID_DATA_ASSISTANT_PERIODS || id == ID_DATA_ASSISTANT_SUPPLY_DEMAND; };
    std::vector<UINT> opened;
    commands.Hooks().openDataAssistant = [&opened](UINT id) { opened.push_back(id); };
    struct Case
    {
        UINT id;
        StateIndex state;
        bool allowed;
        bool enabled;
    };
    const Case cases[] = {
        {ID_DATA_ASSISTANT_SUPPLY_DEMAND, Idle, true, true},
        {ID_DATA_ASSISTANT_SUPPLY_DEMAND, Idle, false, false}, // an assistant is open
        {ID_DATA_ASSISTANT_SUPPLY_DEMAND, Running, true, false},
        {ID_DATA_ASSISTANT_SUPPLY_DEMAND, GlobalModel, true, false},
        {ID_DATA_ASSISTANT_PERIODS, Idle, true, false}, // a standard model
        {ID_DATA_ASSISTANT_PERIODS, PeriodicSchedule, true, true},
        {ID_DATA_ASSISTANT_BLENDING, Idle, true, false}, // no window for it
        {ID_DATA_ASSISTANT_MENU, Idle, true, true},
        {ID_DATA_ASSISTANT_MENU, Idle, false, false},
    };
    for (const Case& c : cases)
    {
        AppCommandState state = MakeState(c.state);
        state.dataAssistantAllowed = c.allowed;
        EXPECT_EQ(commands.Evaluate(c.id, state).m_bEnabled != FALSE, c.enabled) << c.id << " " << c.state;
    }
    commands.Hooks() = saved;
}

// The solution evaluation's component, counting its starts.
class CStartCountingEvaluation : public ISolutionEvaluationComponent
{
public:
    explicit CStartCountingEvaluation(int& starts) : m_starts(starts) {}
    void PutText(DispatchId, const CString&) override {}
    void PutFlag(DispatchId, short) override {}
    BOOL Advise(ISolutionEvaluationEvents*, std::uint32_t& cookie) override
    {
        cookie = 1;
        return TRUE;
    }
    void Unadvise(std::uint32_t) override {}
    void CallStart() override { ++m_starts; }
    void CallStartInWindow(std::uint32_t) override { ++m_starts; }
    void CallActivate() override {}
    void CallShutdown() override {}

private:
    int& m_starts;
};

// A run started with the run dialog opens the solution evaluation after it
// when the model asks for it, and only then.
TEST_F(AppCommandsHandlers, ARunFromTheDialogOpensTheSolutionEvaluationWhenTheModelAsks)
{
    // Shows the input: RunQuorDoctorOn
    testsupport::TempFolder home("run-evaluation");
    for (const int on : {0, 1})
    {
        CDocTemplateRegistry::Get().RegisterProgramTemplates([](UINT) { return CString(); });
        InstallSolutionEvaluation();
        int starts = 0;
        SetSolutionEvaluationFactory([&starts] { return std::make_shared<CStartCountingEvaluation>(starts); });
        CQuorModelFile& model = CreateApplicationModel(theApp);
        GetProgramOptions().Model = "Refinery";
        GetProgramOptions().HomeDirectory = home.str().c_str();
        theApp.SetCurrentModelFolder(home.str().c_str(), "Refinery");
        // Output to a server store: the evaluation finds no results file first.
        model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
        model.m_settings.m_RunQuorDoctorOn.SetValue(on);
        theApp.m_bShowRunDialogs = true;
        theApp.m_bShowExecutionDialog = 1;
        AppCommands().Hooks().chooseRun = [](CRunRequest&) { return true; };
        EXPECT_EQ(m_router.Execute(ID_RUN_START), RouteResult::Executed);
        EXPECT_EQ(FindEvaluationDocument() != nullptr, on == 1) << on;
        EXPECT_EQ(starts, on) << on;
        if (CQuorDoctorDoc* doc = FindEvaluationDocument())
            GetEvaluationTemplate()->CloseDocument(doc);
        SetSolutionEvaluationFactory(nullptr);
        CDocTemplateRegistry::Get().Clear();
    }
}

// Start Model Execution quits the workbook servers a run left tracked, also
// when the run does not go ahead (the run dialog cancelled).
TEST_F(AppCommandsHandlers, StartExecutionQuitsTheTrackedWorkbookServers)
{
    CreateApplicationModel(theApp);
    GetProgramOptions().Model = "Refinery";
    theApp.m_bShowRunDialogs = true;
    theApp.m_bShowExecutionDialog = 1;
    bool asked = false;
    AppCommands().Hooks().chooseRun = [&asked](CRunRequest&)
    {
        asked = true;
        return false;
    };
    TrackedDispatch server;
    ASSERT_TRUE(server.CreateTrackedDispatch("Excel.Application"));
    ASSERT_EQ(GetLiveTrackedDispatches().size(), 1u);
    EXPECT_EQ(m_router.Execute(ID_RUN_START), RouteResult::Executed);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(GetLiveTrackedDispatches().empty());
    EXPECT_EQ(server.useCount, 0);
}
