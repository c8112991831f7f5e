/*
 * Runs the program's settings code through simulated program runs: values are stored, the settings
 * are loaded, changed and saved, and the application state is cleared before they are loaded
 * again. A fixture gives its tests a settings folder and installs hooks that copy what the
 * settings code hands out into file-scope records. Assertions then compare those records, the
 * stored values and the global application object. Values to be picked up at startup must be
 * stored before the load, and a restart must follow the save it is meant to check. The last test
 * needs none of this and looks up setting values by name directly.
 */
#include "model/ProgramSettings.h"

#include "tests/support/AppStateGuard.h"
#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/ModelSettingValues.h"
#include "model/settings/ModelSettings.h"
#include "platform/os/AppProfile.h"
#include "util/RegistryHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// The first test checks that the application arrives at this same key, so values the other tests
// store here are the ones the startup load reads.
const CString kOptionsKey("Software\\TarvoTech\\QuorWin\\Options");

// The hooks capture nothing, so they leave their arguments in file-scope records like this one.
// SetUp must clear the records, or counts from one test would show up in the next.
struct SaveCall
{
    int count = 0;
    CString version;
    CString header;
    BOOL backups = FALSE;
};
SaveCall g_save;
struct ViewCall
{
    int count = 0;
    BOOL systemColours = FALSE;
    LOGFONT screen{};
    LOGFONT printer{};
};
ViewCall g_view;

// A fresh application state over a settings folder of its own, with hooks
// that record what the settings code hands to the window layer and the model.
class ProgramSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetApp();
        g_save = SaveCall{};
        g_view = ViewCall{};
        ProgramSettingsHooks hooks;
        hooks.saveLocalModelFiles = [](const CString& v, const CString& h, BOOL b)
        {
            ++g_save.count;
            g_save.version = v;
            g_save.header = h;
            g_save.backups = b;
        };
        hooks.applyTextViewSettings = [](BOOL sys, const LOGFONT& screen, const LOGFONT& printer)
        {
            ++g_view.count;
            g_view.systemColours = sys;
            g_view.screen = screen;
            g_view.printer = printer;
        };
        // The filter text encodes the flag it was called with: "html" for TRUE, "htm" for FALSE. A
        // test can tell from the stored filter which one was passed.
        hooks.buildOpenFileFilter = [](BOOL html) { return CString(html ? "html" : "htm"); };
        SetProgramSettingsHooks(hooks);
    }
    void TearDown() override
    {
        // The recording hooks are replaced by empty ones, so code run after this fixture no longer
        // writes to its records.
        SetProgramSettingsHooks(ProgramSettingsHooks{});
        ResetApp();
    }
    // What a new run of the program starts with.
    static void ResetApp()
    {
        CQUOR32App& app = theApp;
        app.m_options.reset();
        app.m_pRecentFileList.reset();
        app.m_pRecentModelList.reset();
        app.m_userTools.DeleteAll();
        app.m_nNumPreviewPages = 0;
        app.m_bSettingsReady = false;
        app.m_strOptionsKey.Empty();
        app.m_model.reset();
    }
    // The save and view records are not cleared here, so their counts run on across a restart
    // within one test.
    static void Restart()
    {
        ResetApp();
        testsupport::AppStateGuard::RestartSettings();
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so both resets of
    // the application run while it is alive.
    testsupport::AppStateGuard m_dir;
};

// Asks a real child process, which shows that a variable is inherited and not just set in this
// process. An unset variable and an empty one both give an empty string, because printenv's exit
// status is not looked at.
std::string ChildSees(const char* name)
{
    std::string cmd = std::string("printenv ") + name;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p)
        return "<no child>";
    char buf[512] = {};
    // Reads at most 511 bytes; a longer value would be cut there.
    size_t n = std::fread(buf, 1, sizeof(buf) - 1, p);
    ::pclose(p);
    std::string s(buf, n);
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}
} // namespace

TEST_F(ProgramSettingsTest, FirstStartWritesEveryOptionWithItsDefault)
{
    EXPECT_TRUE(LoadSettingsAtStartup());
    EXPECT_TRUE(theApp.m_bSettingsReady);
    EXPECT_EQ(theApp.m_strOptionsKey.str(), kOptionsKey.str());

    DWORD dw = 99;
    // In these reads the fallback differs from the expected value, for example 0 against 1 here
    // and 99 against 0 for PreviewPages. A match therefore comes from a stored value.
    EXPECT_TRUE(ReadRegistryDword(dw, kOptionsKey, "Beep", 0, HKEY_CURRENT_USER));
    EXPECT_EQ(dw, 1u);
    EXPECT_TRUE(ReadRegistryDword(dw, kOptionsKey, "PreviewPages", 99, HKEY_CURRENT_USER));
    EXPECT_EQ(dw, 0u);
    EXPECT_TRUE(ReadRegistryDword(dw, kOptionsKey, "IHEUR", 0, HKEY_CURRENT_USER));
    // DWORD is unsigned, so a stored -1 reads as 4294967295 until it is cast back.
    EXPECT_EQ(static_cast<int>(dw), -1);
    CString text;
    EXPECT_TRUE(ReadRegistryString(text, kOptionsKey, "DatabaseOutputFormat", "", HKEY_CURRENT_USER));
    EXPECT_EQ(text.str(), "Access 9.0");
    EXPECT_TRUE(ReadRegistryString(text, kOptionsKey, "HomeDirectory", "x", HKEY_CURRENT_USER));
    EXPECT_TRUE(text.IsEmpty());
    CAppProfile profile("QuorWin");
    profile.SetRegistryKey("TarvoTech");
    EXPECT_EQ(profile.GetProfileInt("Quor Tools", "ToolNumber", 99), 0u);

    // The window layer got the colour scheme, the parsed font and the filter.
    EXPECT_EQ(g_view.count, 1);
    EXPECT_TRUE(g_view.systemColours);
    EXPECT_EQ(g_view.screen.lfWeight, 400);
    EXPECT_STREQ(g_view.screen.lfFaceName, "Fixedsys");
    EXPECT_EQ(theApp.m_strOpenFileFilter.str(), "htm");
    EXPECT_EQ(g_save.count, 0) << "no model open: no model file saved";

    // The exit writes "SolvingModel" = 1 after saving.
    SaveSettingsAtExit();
    EXPECT_TRUE(ReadRegistryDword(dw, kOptionsKey, "SolvingModel", 0, HKEY_CURRENT_USER));
    EXPECT_EQ(dw, 1u);
}

// The stored text view options reach the window layer, and the Multiple Model
// Execution dialog's choices come back as they were left.
TEST_F(ProgramSettingsTest, StoredViewAndMultipleRunOptionsAreTakenAtStartup)
{
    // Shows the input: ReportColors, ReportFont, PrinterFont, MultipleRunCases, MultipleRunCleanup
    ASSERT_TRUE(WriteRegistryDword(0, kOptionsKey, "ReportColors", HKEY_CURRENT_USER));
    // The first number becomes the height (-13), the fifth the weight (700) and the closing word
    // the face name (Courier).
    ASSERT_TRUE(
        WriteRegistryString("-13 0 0 0 700 1 0 0 0 1 2 1 49 Courier", kOptionsKey, "ReportFont", HKEY_CURRENT_USER));
    ASSERT_TRUE(
        WriteRegistryString("-10 0 0 0 400 0 0 0 0 1 2 1 49 Times", kOptionsKey, "PrinterFont", HKEY_CURRENT_USER));
    ASSERT_TRUE(WriteRegistryDword(1, kOptionsKey, "MultipleRunCases", HKEY_CURRENT_USER));
    ASSERT_TRUE(WriteRegistryDword(1, kOptionsKey, "MultipleRunCleanup", HKEY_CURRENT_USER));
    LoadSettingsAtStartup();
    ASSERT_EQ(g_view.count, 1);
    EXPECT_FALSE(g_view.systemColours);
    EXPECT_STREQ(g_view.screen.lfFaceName, "Courier");
    EXPECT_EQ(g_view.screen.lfHeight, -13);
    EXPECT_EQ(g_view.screen.lfWeight, 700);
    EXPECT_STREQ(g_view.printer.lfFaceName, "Times");
    EXPECT_EQ(g_view.printer.lfHeight, -10);
    EXPECT_TRUE(theApp.m_bMultipleRunCases);
    EXPECT_TRUE(theApp.m_bMultipleRunCleanup);

    // The dialog's choices, changed, are what the next start finds.
    theApp.m_bMultipleRunCases = FALSE;
    // Only one of the two flags was changed. Had the save not written it, the next load would find
    // the 1 stored above and the check for FALSE would fail.
    theApp.SaveSettings(false);
    Restart();
    LoadSettingsAtStartup();
    EXPECT_FALSE(theApp.m_bMultipleRunCases);
    EXPECT_TRUE(theApp.m_bMultipleRunCleanup);
}

TEST_F(ProgramSettingsTest, MissingHomeFolderForgetsTheModel)
{
    // Shows the input: HomeDirectory, Model
    const std::string home = (m_dir.SettingsDir() / "home").string();
    // Creates the home folder and the model folder in one call; the copy below needs its target
    // folder to exist.
    std::filesystem::create_directories(home + "/Model1");
    std::filesystem::copy_file(std::filesystem::path(QUOR_TEST_DATA_DIR) / "model/handwritten/QuorModel.qorx",
                               home + "/Model1/QuorModel.qorx");
    ASSERT_TRUE(WriteRegistryString(home.c_str(), kOptionsKey, "HomeDirectory", HKEY_CURRENT_USER));
    ASSERT_TRUE(WriteRegistryString("Model1", kOptionsKey, "Model", HKEY_CURRENT_USER));

    // The result is false here, with settings already stored, and true in the first-start test,
    // where none were.
    EXPECT_FALSE(LoadSettingsAtStartup());
    EXPECT_EQ(GetProgramOptions().Model.str(), "Model1");

    // An open model is saved with the version, message 66 and the backup flag.
    CQuorModelFile& model = CreateApplicationModel(theApp);
    ASSERT_TRUE(model.LoadFromDirectory("Model1", (home + "/Model1").c_str())) << model.GetLastError().GetString();
    model.m_settings.m_MAXPASS.SetValue(77);
    theApp.m_strVersion = "1.2.3";
    theApp.SaveSettings(true);
    // A second object reads the folder again, so the 77 and "1.2.3" must have reached the disk.
    CQuorModelFile reread;
    ASSERT_TRUE(reread.LoadFromDirectory("Model1", (home + "/Model1").c_str()));
    EXPECT_EQ(reread.m_settings.m_MAXPASS.GetValue(), 77);
    EXPECT_EQ(reread.m_strVersion.str(), "1.2.3");
    EXPECT_EQ(g_save.count, 1);
    EXPECT_EQ(g_save.version.str(), "1.2.3");
    EXPECT_EQ(g_save.header.str(),
              "This file is maintained by QUOR.  Do not modify or try to read values from this file!");
    EXPECT_TRUE(g_save.backups);

    // The stored options still name this folder when the next start looks for it. The restart also
    // drops the open model, which is why the later save leaves the hook count at 1.
    std::filesystem::remove_all(home);
    Restart();
    EXPECT_FALSE(LoadSettingsAtStartup());
    EXPECT_TRUE(GetProgramOptions().Model.IsEmpty());
    theApp.SaveSettings(false);
    EXPECT_EQ(g_save.count, 1) << "no model: nothing saved";
    CString text("x");
    // With "x" as the fallback, an empty result shows that a blank value was written over
    // "Model1".
    EXPECT_TRUE(ReadRegistryString(text, kOptionsKey, "Model", "x", HKEY_CURRENT_USER));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ProgramSettingsTest, RecentModelsPreviewPagesAndToolsSurviveARestart)
{
    LoadSettingsAtStartup();
    // The repeated name moves to the front instead of being added twice: A, then B A, then A B,
    // which leaves two entries.
    for (const char* m : {"/models/A", "/models/B", "/models/A"})
        theApp.AddToRecentFileList(m);
    theApp.m_nNumPreviewPages = 2;
    CUserToolMenuItem tool;
    tool.m_strCommand = "/usr/bin/true";
    theApp.m_userTools.Add(tool);
    theApp.SaveSettings(false);

    Restart();
    LoadSettingsAtStartup();
    // The reset released this list, so it exists again only if the load rebuilt it. Stopping here
    // keeps the lines below from using a null pointer.
    ASSERT_TRUE(theApp.m_pRecentModelList);
    ASSERT_EQ(theApp.m_pRecentModelList->GetSize(), 2);
    EXPECT_EQ((*theApp.m_pRecentModelList)[0].str(), "/models/A");
    EXPECT_EQ((*theApp.m_pRecentModelList)[1].str(), "/models/B");
    EXPECT_EQ(theApp.m_nNumPreviewPages, 2);
    ASSERT_EQ(theApp.m_userTools.GetCount(), 1);
    EXPECT_EQ(theApp.m_userTools.GetAt(0).m_strCommand.str(), "/usr/bin/true");
}

TEST_F(ProgramSettingsTest, ModelEnvironmentIsSetAndInherited)
{
    GetProgramOptions().HomeDirectory = "/srv/models";
    GetProgramOptions().Model = "Gulf";
    theApp.m_strShareDirectory.Empty();
    theApp.SetModelEnvironmentVariables();
    EXPECT_EQ(ChildSees("HOMEDIR"), "/srv/models");
    EXPECT_EQ(ChildSees("MODEL"), "Gulf");
    // Read in this process because ChildSees cannot tell an empty variable from an unset one,
    // whereas getenv returns null for the latter.
    const char* share = std::getenv("SHAREDIR");
    ASSERT_NE(share, nullptr) << "set also when empty";
    EXPECT_STREQ(share, "");
}

TEST(SettingsLookup, ReadsAValueByNameAndGivesEmptyForUnknownNames)
{
    CModelSettingValues values;
    EXPECT_FALSE(LookupSettingValueText(values, "MAXPASS").IsEmpty());
    EXPECT_EQ(LookupSettingValueText(values, "VOL").str(), "BBLS");
    EXPECT_TRUE(LookupSettingValueText(values, "NoSuchSetting").IsEmpty());
    EXPECT_TRUE(LookupSettingValueText(values, "vol").IsEmpty()) << "names are case-sensitive";
    // A null name gives empty text, just as an unknown name does.
    EXPECT_TRUE(LookupSettingValueText(values, nullptr).IsEmpty());

    // The catalogue's look-up gives the text it keeps under the name.
    CModelSettingValues defaults;
    CModelSettings catalogue(values, defaults, "");
    // Checked first so that the comparison below cannot pass with two empty texts.
    EXPECT_FALSE(catalogue.LookupValueText("MAXPASS").IsEmpty());
    EXPECT_EQ(catalogue.LookupValueText("MAXPASS").str(), catalogue.GetSection("MAXPASS").str());
    EXPECT_TRUE(catalogue.LookupValueText("NoSuchSetting").IsEmpty());
}
