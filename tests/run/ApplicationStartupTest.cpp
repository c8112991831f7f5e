// Start-up and shut-down of the programs: options and recent lists across a
// restart, a damaged options store, the model open at the last exit, the
// environment switches and the starts that end at once.
#include "appcore/QUOR32App.h"
#include "appcore/UnhandledExceptionLog.h"
#include "run/ApplicationStartup.h"
#include "run/FileOpening.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/ProgramSettings.h"
#include "platform/os/Path.h"
#include "platform/os/SettingsStore.h"
#include "tests/support/TestData.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/ScopedMessageBoxes.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Fixture for whole program starts and ends within one process. The steps talk to each other
// through theApp and the program options, which outlive a single start, so a test shows what was
// really stored by calling Restart between two starts.
class ApplicationStartupTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT_ has left the test body early. Environment variables belong to the
    // whole process, so without this they would reach the next test's start.
    void TearDown() override
    {
        ::unsetenv("LST_REPORT");
        ::unsetenv("GENEPS");
        // Reopening a model points this path into the test's own folder, which goes away with the
        // fixture.
        SetUnhandledExceptionLogPath("");
        theApp.m_bAutomated = false;
    }

    // Starts the desktop program (or the console program) with the arguments.
    BOOL Start(CStartupOutcome& outcome, std::vector<std::string> arguments = {}, bool console = false)
    {
        CStartupRequest request;
        request.arguments = std::move(arguments);
        request.version = "12.0.345";
        request.consoleProgram = console;
        return StartApplication(request, outcome);
    }
    // Ends the program and drops what it held in memory, as the end of the
    // process does; the next start reads everything again.
    static void Restart()
    {
        // Must come first, while options, model and lists are still in memory: values the tests
        // set there reach the next start only through what the shut-down stores.
        ShutDownApplication();
        theApp.m_options.reset();
        theApp.m_model.reset();
        theApp.m_pRecentFileList.reset();
        theApp.m_pRecentModelList.reset();
        theApp.m_bSettingsReady = false;
        // The settings are read anew as well; otherwise the next start could be served from memory
        // and prove nothing about the stored file.
        testsupport::AppStateGuard::RestartSettings();
    }
    fs::path CopyRefinery()
    {
        // The folder lies directly under m_home, so HomeDirectory set to m_home and Model set to
        // "Refinery" together name it.
        const fs::path folder = m_home.path() / "Refinery";
        // EXPECT_ rather than ASSERT_, because ASSERT_ can only be used in a function returning
        // void.
        EXPECT_TRUE(testsupport::CopyExampleModel("Refinery", folder));
        return folder;
    }
    static std::string Read(const fs::path& path)
    {
        // Binary, so that comparisons are byte for byte. A file that cannot be opened reads as an
        // empty text.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Declared first, hence built before the message boxes and the folder and destroyed after
    // them.
    testsupport::AppStateGuard m_guard;
    testsupport::ScopedMessageBoxes m_boxes{FALSE};
    testsupport::TempFolder m_home{"startup"};
};

TEST_F(ApplicationStartupTest, OptionsAndRecentListsSurviveARestart)
{
    CStartupOutcome outcome;
    ASSERT_TRUE(Start(outcome));
    EXPECT_TRUE(outcome.firstStart);
    EXPECT_TRUE(outcome.warnings.empty());
    EXPECT_EQ(theApp.m_strVersion, CString("12.0.345"));
    // The build number is the last part of the version text: "12.0.345" gives 345.
    EXPECT_EQ(theApp.GetVersionBuild(), 345);
    ASSERT_TRUE(theApp.m_pRecentFileList && theApp.m_pRecentModelList);
    theApp.m_pRecentFileList->Add("/data/plans/Result.flo");
    theApp.m_pRecentModelList->Add("/data/models/Refinery");
    // The newest entry goes to the front: Refinery then Gulf are added, so Gulf is expected at
    // index 0 after the restart.
    theApp.m_pRecentModelList->Add("/data/models/Gulf");
    GetProgramOptions().SpreadSheetExt = "xlsx";
    GetProgramOptions().HomeDirectory = m_home.str().c_str();
    Restart();

    ASSERT_TRUE(Start(outcome));
    EXPECT_FALSE(outcome.firstStart);
    ASSERT_EQ(theApp.m_pRecentFileList->GetSize(), 1);
    EXPECT_EQ((*theApp.m_pRecentFileList)[0], CString("/data/plans/Result.flo"));
    ASSERT_EQ(theApp.m_pRecentModelList->GetSize(), 2);
    EXPECT_EQ((*theApp.m_pRecentModelList)[0], CString("/data/models/Gulf"));
    EXPECT_EQ(GetProgramOptions().SpreadSheetExt, CString("xlsx"));
    // The desktop program shows the recent files with their whole paths.
    EXPECT_EQ(theApp.m_pRecentFileList->m_nMaxDisplayLength, -1);
    ShutDownApplication();
}

TEST_F(ApplicationStartupTest, ADamagedOptionsStoreStartsWithDefaultsAndSaysWhichFile)
{
    const std::string hive = CSettingsStore::Global().GetHiveFilePath(SettingsHive::CurrentUser);
    // An ofstream does not create missing folders, so the hive's folder has to exist before the
    // write below.
    fs::create_directories(fs::path(hive).parent_path());
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the settings are read again.
    std::ofstream(hive) << "; quor settings HKEY_CURRENT_USER\nthis line is not a setting\n";
    testsupport::AppStateGuard::RestartSettings();

    CStartupOutcome outcome;
    ASSERT_TRUE(Start(outcome));
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_NE(outcome.warnings[0].Find(hive.c_str()), -1) << outcome.warnings[0].str();
    EXPECT_NE(outcome.warnings[0].Find("default options"), -1);
    EXPECT_TRUE(GetProgramOptions().HomeDirectory.IsEmpty());
    EXPECT_EQ(GetProgramOptions().VisibleDuringOle, 1u);
    ShutDownApplication();
}

TEST_F(ApplicationStartupTest, TheModelOpenAtTheLastExitIsReopenedExceptForAutomationAndTheConsoleProgram)
{
    const fs::path folder = CopyRefinery();
    CStartupOutcome outcome;
    ASSERT_TRUE(Start(outcome));
    GetProgramOptions().HomeDirectory = m_home.str().c_str();
    GetProgramOptions().Model = "Refinery";
    Restart();

    // The console start must leave the stored model name alone, since the desktop start after it
    // still has to find and reopen "Refinery".
    ASSERT_TRUE(Start(outcome, {}, true));
    EXPECT_FALSE(outcome.modelReopened);
    Restart();

    ASSERT_TRUE(Start(outcome));
    ASSERT_TRUE(outcome.modelReopened);
    EXPECT_EQ(fs::path(PathToUtf8(theApp.m_model->GetModelFileFullPath())), folder / "QuorModel.qorx");
    EXPECT_EQ(GetUnhandledExceptionLogPath(), CString((folder / "QUORUnhandledExcp.log").string().c_str()));
    EXPECT_EQ((*theApp.m_pRecentModelList)[0], CString(folder.string().c_str()));
    // With model-file saving off the exit never writes the model file.
    const std::string before = Read(folder / "QuorModel.qorx");
    // Flips the 0/1 switch so that the model in memory differs from its file; otherwise equal
    // bytes after the exit would not show that nothing was written.
    theApp.m_model->m_settings.m_UseLstReportsOn.SetValue(1 - theApp.m_model->m_settings.m_UseLstReportsOn.GetValue());
    theApp.m_bModelFileSavingEnabled = false;
    Restart();
    EXPECT_EQ(Read(folder / "QuorModel.qorx"), before);
    theApp.m_bModelFileSavingEnabled = true;

    // Unlike the console start, an automation start also forgets the model name, which is why it
    // is set again below.
    ASSERT_TRUE(Start(outcome, {"/Automation"}));
    EXPECT_FALSE(outcome.modelReopened);
    EXPECT_TRUE(GetProgramOptions().Model.IsEmpty());
    Restart();

    // A model folder that is gone is not tried again.
    ASSERT_TRUE(Start(outcome));
    GetProgramOptions().Model = "Refinery";
    Restart();
    // Removed between exit and start, so the name is still stored when the start finds the folder
    // missing. Only the name is dropped then; the home directory stays.
    fs::remove_all(folder);
    ASSERT_TRUE(Start(outcome));
    EXPECT_FALSE(outcome.modelReopened);
    EXPECT_TRUE(GetProgramOptions().Model.IsEmpty());
    EXPECT_EQ(GetProgramOptions().HomeDirectory, CString(m_home.str().c_str()));
    ShutDownApplication();
}

TEST_F(ApplicationStartupTest, EnvironmentSwitchesAndStartsThatEndAtOnce)
{
    struct Row
    {
        const char* lstReport; // null: unset
        const char* genEps;
        bool listReport;
        int genEpsMode;
    };
    // LST_REPORT counts as on for 1 and 7, and as off for 0, for text that is no number and when
    // unset. GENEPS takes 1 and 3 as they are; 7, an empty value and unset all give mode 2.
    const Row rows[] = {{nullptr, nullptr, false, 2},
                        {"1", "3", true, 3},
                        {"0", "1", false, 1},
                        {"7", "7", true, 2},
                        {"x", "", false, 2}};
    for (const Row& r : rows)
    {
        // A null row removes the variable instead of setting it. This has to happen before Start,
        // whose result depends on it.
        r.lstReport ? ::setenv("LST_REPORT", r.lstReport, 1) : ::unsetenv("LST_REPORT");
        r.genEps ? ::setenv("GENEPS", r.genEps, 1) : ::unsetenv("GENEPS");
        CStartupOutcome outcome;
        ASSERT_TRUE(Start(outcome, {}, true));
        EXPECT_EQ(theApp.m_bListReport, r.listReport) << (r.lstReport ? r.lstReport : "unset");
        EXPECT_EQ(theApp.m_nGenEps, r.genEpsMode) << (r.genEps ? r.genEps : "unset");
        // The rows share theApp without a Restart, so the last row's false after the fourth row's
        // true shows that a value from an earlier start does not linger.
        ShutDownApplication();
    }

    // The two switches differ in case style and meaning, yet both make Start return FALSE with
    // RegisterOnly as the reason.
    for (const char* registerSwitch : {"/REGSERVER", "/Unregister"})
    {
        CStartupOutcome outcome;
        EXPECT_FALSE(Start(outcome, {registerSwitch}));
        EXPECT_EQ(outcome.end, CStartupOutcome::RegisterOnly) << registerSwitch;
        ShutDownApplication();
    }
}

TEST_F(ApplicationStartupTest, FilesOpenByTheirTypeAndModelsFromTheirFolder)
{
    struct Row
    {
        const char* path;
        FileOpenKind kind;
    };
    // Extensions match in either case, as .LST and .QORX show. "Result flo 1" is a flowsheet
    // request because a file name precedes "flo 1"; "flo 1" alone is not.
    const Row rows[] = {{"/m/Refinery/SummarySolution.LST", FileOpenKind::Text},
                        {"/m/report.html", FileOpenKind::Report},
                        {"/m/Result flo 1", FileOpenKind::FlowsheetRequest},
                        {"flo 1", FileOpenKind::Other},
                        {"/m/Refinery/QuorModel.QORX", FileOpenKind::Model},
                        {"/m/Refinery/MPSPROB.MPS", FileOpenKind::Matrix},
                        {"/m/archive.zip", FileOpenKind::Archive},
                        {"/m/plan.flo", FileOpenKind::Flowsheet}};
    for (const Row& r : rows)
        EXPECT_EQ(ClassifyFileToOpen(r.path), r.kind) << r.path;

    const fs::path folder = CopyRefinery();
    CStartupOutcome outcome;
    ASSERT_TRUE(Start(outcome, {}, true));
    // Opening the model file records two things: its folder in the recent models and the file
    // itself in the recent files.
    EXPECT_TRUE(OpenFileByType((folder / "QuorModel.qorx").string().c_str()));
    EXPECT_EQ(GetProgramOptions().Model, CString("Refinery"));
    EXPECT_EQ(fs::path(PathToUtf8((*theApp.m_pRecentModelList)[0])), folder);
    EXPECT_EQ(fs::path(PathToUtf8((*theApp.m_pRecentFileList)[0])), folder / "QuorModel.qorx");
    // Without windows a listing is not shown, but it is among the recent files.
    EXPECT_FALSE(OpenFileByType((folder / "Validation.lst").string().c_str()));
    EXPECT_EQ(fs::path(PathToUtf8((*theApp.m_pRecentFileList)[0])), folder / "Validation.lst");
    // An index past the entries added here is refused with FALSE.
    EXPECT_FALSE(OpenRecentFileEntry(7));

    // The copy helpers: a pattern, and a destination that is not a folder.
    fs::create_directory(m_home.path() / "Copy");
    // The destination comes first and the source pattern second, in both copy helpers.
    EXPECT_TRUE(CopyFilesQuietly((m_home.path() / "Copy").string().c_str(), (folder / "*.xlsx").string().c_str()));
    EXPECT_TRUE(fs::exists(m_home.path() / "Copy" / "Cases.xlsx"));
    // Checked before the folder copy below, so that finding the model file afterwards can only be
    // the work of CopyFolderContents.
    EXPECT_FALSE(fs::exists(m_home.path() / "Copy" / "QuorModel.qorx"));
    EXPECT_TRUE(CopyFolderContents((m_home.path() / "Copy").string().c_str(), folder.string().c_str()));
    EXPECT_TRUE(fs::exists(m_home.path() / "Copy" / "QuorModel.qorx"));
    EXPECT_FALSE(CopyFilesQuietly((m_home.path() / "Nowhere").string().c_str(), (folder / "*").string().c_str()));

    // Open, save and close as the Model and File menus do them.
    CloseModelCommand();
    EXPECT_TRUE(GetProgramOptions().Model.IsEmpty());
    EXPECT_FALSE(CanCloseModel());
    EXPECT_FALSE(OpenModelCommand()); // no folder chosen
    // OpenModelCommand takes its folder from this member, so each attempt sets it beforehand; a
    // folder that does not exist makes the command return FALSE.
    theApp.m_strModelToOpen = (m_home.path() / "Missing").string().c_str();
    EXPECT_FALSE(OpenModelCommand());
    theApp.m_strModelToOpen = folder.string().c_str();
    ASSERT_TRUE(OpenModelCommand());
    EXPECT_TRUE(CanCloseModel());
    const std::string modelFile = Read(folder / "QuorModel.qorx");
    // The switch blocks the command itself as well as the menu's enabling check, so a direct call
    // leaves the file's bytes unchanged too.
    theApp.m_bSaveModelFileOn = false;
    EXPECT_FALSE(CanSaveModelFile());
    EXPECT_FALSE(SaveModelFileCommand());
    // Switched on again because theApp is shared with the rest of the program.
    theApp.m_bSaveModelFileOn = true;
    EXPECT_EQ(Read(folder / "QuorModel.qorx"), modelFile);
    theApp.m_strModelToOpen.Empty();

    // A recent model whose folder is gone is not opened and not tried again.
    theApp.m_pRecentModelList->Add((m_home.path() / "Gone").string().c_str());
    // Entry 0 is the "Gone" folder just added, as the newest entry comes first. The failed opening
    // leaves the Model option empty, so a later start has no name to reopen.
    EXPECT_FALSE(OpenRecentModelEntry(0));
    EXPECT_TRUE(GetProgramOptions().Model.IsEmpty());
    ShutDownApplication();
}

} // namespace
