// The Output Database page, its options dialog and the connection string of
// the connection dialog, without a window.
#include "appcore/QUOR32App.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/DbConnectString.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/settings/SettingsTestSupport.h"
#include "ui/settings/ModelSettingsSheet.h"
#include "ui/settings/OutputDatabasePage.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace settingstest;

namespace
{
// Run() hands the sheet the same settings object that S() returns, so a test prepares values
// through S(), runs the sheet and reads the accepted values back through S().
class OutputDatabasePageTest : public ::testing::Test
{
protected:
    // SetUp runs after the members are constructed, so the guard already exists when this
    // application flag changes.
    void SetUp() override { theApp.m_bModelFileSavingEnabled = false; }
    BOOL Run() { return RunModelSettingsSheet(m_model, S(), GetProgramOptions(), FALSE); }
    CModelSettingValues& S() { return m_model.m_settings; }

    testsupport::AppStateGuard m_guard;
    CQuorModelFile m_model;
};

constexpr const char* kPage = "Output Database";
} // namespace

TEST_F(OutputDatabasePageTest, DatabaseTypeDecidesConnectionTypeAccessCopyAndFileName)
{
    S().m_DatabaseOutputConnectionType.SetValue("ODBC");
    S().m_AccessVersion.SetValue("Access 2007 (12.0)");
    RecordingPresenter boxes;
    ScriptedSheets sheets;
    std::map<std::string, CString> seen;
    // The handler plays the user and is called once per showing of the sheet. Returning true
    // presses OK. The first OK is refused, so the sheet comes back with attempt 1 and the second
    // half runs.
    sheets.On(0,
              [&](SheetScreen& s)
              {
                  if (s.attempt == 0)
                  {
                      // Choosing the type also changes the connection type: the stored ODBC gives
                      // way to OLE-DB.
                      s.Set(kPage, IDC_OUTDB_TYPE, OUTDB_SQL_SERVER);
                      seen["sql type"] = s.Show(kPage)[IDC_OUTDB_CONNECTION_TYPE];
                      s.Set(kPage, IDC_OUTDB_ACCESS_ALSO, "0");
                      // The file name matters only when an Access file is written, so it is
                      // disabled for SQL Server with the Access copy off. The index 6 must match
                      // the position of the Output Database page in the sheet.
                      seen["file enabled"] =
                          IsFieldEnabled(*FindField(s.run.pages[6], "DatabaseOutputFile"), s.Show(kPage)) ? "1" : "0";
                      return true; // refused: no connection string
                  }
                  // Going back to Access undoes both earlier choices: the connection type becomes
                  // <None> and the copy flag, just set to 0, returns to 1.
                  s.Set(kPage, IDC_OUTDB_TYPE, OUTDB_ACCESS);
                  seen["access type"] = s.Show(kPage)[IDC_OUTDB_CONNECTION_TYPE];
                  seen["access copy"] = s.Show(kPage)[IDC_OUTDB_ACCESS_ALSO];
                  // Typed without an extension on purpose. The stored name gains .accdb because
                  // the model's Access version is 2007.
                  s.Show(kPage)[IDC_OUTDB_FILE] = "run5";
                  return true;
              });
    EXPECT_TRUE(Run());
    EXPECT_EQ(seen["sql type"].str(), "OLE-DB");
    EXPECT_EQ(seen["file enabled"].str(), "0");
    EXPECT_EQ(seen["access type"].str(), "<None>");
    EXPECT_EQ(seen["access copy"].str(), "1");
    // One refusal and one message box belong to the first attempt; the values checked below come
    // from the second.
    ASSERT_EQ(sheets.refused.size(), 1u);
    EXPECT_EQ(sheets.refused[0].messageId, 1938u);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(S().m_DatabaseOutputFormat.GetValue().str(), "Access");
    EXPECT_EQ(S().m_DatabaseOutputConnectionType.GetValue().str(), "<None>");
    EXPECT_EQ(S().m_CreateAccessDbAlso.GetValue(), 1);
    EXPECT_EQ(S().m_DatabaseOutputFile.GetValue().str(), "run5.accdb");
}

TEST_F(OutputDatabasePageTest, OutputFileNamesTakeTheAccessVersionsExtension)
{
    struct Case
    {
        const char* version;
        const char* typed;
        const char* stored;
    };
    // A missing extension is added, a foreign one is replaced (run5.xyz becomes run5.Mdb), and an
    // empty name falls back to Results with the version's extension.
    for (const Case& c : {Case{"Access 97 (8.0)", "run5", "run5.Mdb"}, Case{"Access 2007 (12.0)", "run5", "run5.accdb"},
                          Case{"Access 97 (8.0)", "run5.xyz", "run5.Mdb"}, Case{"Access 97 (8.0)", "", "Results.Mdb"}})
    {
        S().m_AccessVersion.SetValue(c.version);
        // The page is built anew in each round, after the version is set, so that normalize works
        // with this round's version.
        const PropertySheetPage page = MakeOutputDatabasePage(MakeSettingsSheetContext(m_model, S()));
        EXPECT_EQ(FindField(page, "DatabaseOutputFile")->normalize(c.typed).str(), c.stored) << c.typed;
    }
}

TEST_F(OutputDatabasePageTest, ClassicFormatRuleSetsTheLegacyTableFlags)
{
    struct Case
    {
        bool qlav, tags, database, periodic;
        const char* type;
        const char* old;
        const char* oldAfter;
        const char* legacy;
        const char* period;
    };
    // Tags, database or the SQL Server type clear the classic flag and all the table flags checked
    // here. With qlav the classic flag stays 1 but the tables are still cleared. Periodic alone,
    // with the classic flag at 0, turns on only CreateQRPRIMLR among them.
    const Case cases[] = {
        {false, false, false, false, "Access", "1", "1", "1", "1"},
        {false, false, false, true, "Access", "0", "0", "0", "1"},
        {false, true, false, false, "Access", "1", "0", "0", "0"},
        {false, false, true, false, "Access", "1", "0", "0", "0"},
        {false, false, false, false, "SQL Server", "1", "0", "0", "0"},
        {true, false, false, false, "Access", "1", "1", "0", "0"},
    };
    for (const Case& c : cases)
    {
        // The map starts with two keys, so the table flags compared below must be written by the
        // rule, even where "0" is expected.
        PropertyValues v = {{"DatabaseOutputFormat", c.type}, {"UseOldOutputDatabaseFormatOn", c.old}};
        ApplyClassicFormatRule(v, c.qlav, c.tags, c.database, c.periodic);
        EXPECT_EQ(v["UseOldOutputDatabaseFormatOn"].str(), c.oldAfter);
        EXPECT_EQ(v["CreateQRCASE"].str(), c.legacy);
        EXPECT_EQ(v["CreateRWUNITOP"].str(), c.legacy);
        EXPECT_EQ(v["CreateQRPRIMLR"].str(), c.period);
    }
}

TEST_F(OutputDatabasePageTest, OptionsDialogEnablesByTypeAndTakesBackOnlyOnOk)
{
    // Looks a control up by id and evaluates it against the values the dialog opens with. An id
    // without a field counts as disabled, so a true result also shows that the control exists.
    const auto enabled = [](const PropertySheetRun& run, UINT id)
    {
        const ControlValues controls = InitialControls(run.pages[0], run.values);
        for (const PropertyField& f : run.pages[0].fields)
            if (f.controlId == id)
                return IsFieldEnabled(f, controls);
        return false;
    };
    PropertyValues values = {{"DatabaseOutputFormat", "SQL Server"},
                             {"CreateAccessDbAlso", "0"},
                             {"CompactDatabase", "1"},
                             {"SolutionTrackingDatabaseTables", "1"},
                             {"UseOldOutputDatabaseFormatOn", "1"},
                             {"CreateCubeForSqlServer", "0"}};
    OutputDatabaseOptionsInput in;
    in.qlav = true;
    PropertySheetRun run = MakeOutputDatabaseOptionsRun(values, in);
    EXPECT_FALSE(enabled(run, 1272)) << "compaction needs an Access file";
    EXPECT_TRUE(enabled(run, 1422));
    EXPECT_FALSE(enabled(run, IDC_OUTOPT_SOLUTION_TRACKING));
    EXPECT_FALSE(enabled(run, IDC_OUTOPT_CLASSIC));
    // Disabled boxes open in two ways. Compaction keeps its stored 1, while solution tracking and
    // the classic format show 0 although their stored values are 1.
    const ControlValues opened = InitialControls(run.pages[0], run.values);
    EXPECT_EQ(opened.at(1272).str(), "1") << "a greyed box keeps its value";
    EXPECT_EQ(opened.at(IDC_OUTOPT_SOLUTION_TRACKING).str(), "0");
    EXPECT_EQ(opened.at(IDC_OUTOPT_CLASSIC).str(), "0");

    values["DatabaseOutputFormat"] = "Access";
    in.qlav = false;
    EXPECT_FALSE(enabled(MakeOutputDatabaseOptionsRun(values, in), 1422));

    // Checking the classic format sets every legacy flag; OK takes them back.
    ScriptedSheets sheets;
    sheets.On(IDD_OUTPUT_DATABASE_OPTIONS,
              [](SheetScreen& s)
              {
                  s.Set("Output Database Options", IDC_OUTOPT_CLASSIC, "1");
                  s.Set("Output Database Options", 1304, "1");
                  // One handler serves both runs below: without the key "keep" it presses OK, and
                  // once the test adds that key it presses Cancel.
                  return s.run.values.count("keep") == 0;
              });
    ASSERT_TRUE(RunOutputDatabaseOptions(values, in));
    EXPECT_EQ(values["UseOldOutputDatabaseFormatOn"].str(), "1");
    EXPECT_EQ(values["OutputMpsDatabaseTables"].str(), "1");
    EXPECT_EQ(values["CreateQRTABLES"].str(), "1");
    values["keep"] = "1";
    // Set to 0 so that a wrong copy back would show: the handler checks the same boxes again, and
    // in the first run this value ended as 1.
    values["OutputMpsDatabaseTables"] = "0";
    EXPECT_FALSE(RunOutputDatabaseOptions(values, in));
    EXPECT_EQ(values["OutputMpsDatabaseTables"].str(), "0") << "Cancel takes nothing back";
}

TEST_F(OutputDatabasePageTest, FromAnExecutionDialogThePageIsViewOnly)
{
    theApp.m_bSettingsFromExecutionDialog = true;
    const PropertySheetPage page = MakeOutputDatabasePage(MakeSettingsSheetContext(m_model, S()));
    // The flag is on only while the page is built. The checks below run with it off, so the
    // view-only state must already be fixed in the page's fields, buttons and defaults rule.
    theApp.m_bSettingsFromExecutionDialog = false;
    const ControlValues controls = InitialControls(page, SettingsToValues(S(), {page}));
    for (const PropertyField& f : page.fields)
        if (!f.hidden)
        {
            EXPECT_FALSE(IsFieldEnabled(f, controls)) << f.controlId;
        }
    for (const PageButton& b : page.buttons)
        EXPECT_FALSE(b.enabled(controls)) << b.controlId;
    EXPECT_FALSE(page.defaultsEnabled(controls));
}

TEST_F(OutputDatabasePageTest, ConnectionStringsEscapeEveryValue)
{
    ConnectionFields f;
    f.host = "db.example";
    f.port = "5433";
    f.database = "results";
    f.user = "planner";
    // Holds a separator, something that reads as another key, and both braces. Unescaped, the
    // semicolon would end the value early and PWD=x would be read as a key of its own.
    f.password = "a;PWD=x}{=";
    f.driver = "PostgreSQL Unicode";
    const CString text = BuildConnectionString(f);
    CDbConnectParts parts;
    ASSERT_TRUE(ParseConnectString(text, parts));
    // Six fields must give six parts; the values are then read back to show that escaping loses
    // nothing.
    EXPECT_EQ(parts.size(), 6u) << "no value adds a key: " << text.str();
    const ConnectionFields back = ParseConnectionFields(text);
    EXPECT_EQ(back.password.str(), f.password.str());
    EXPECT_EQ(back.host.str(), "db.example");
    EXPECT_EQ(back.port.str(), "5433");
    EXPECT_EQ(back.user.str(), "planner");
    EXPECT_EQ(back.driver.str(), "PostgreSQL Unicode");
    // The masked text must not contain even the start of the password.
    EXPECT_EQ(MaskConnectString(text).Find("a;PWD"), -1);
}

TEST_F(OutputDatabasePageTest, NewConnectionsStartFromTheTemplatePasswordOption)
{
    // Shows the input: ConnectionTemplatePassword
    CQuorWinGlobalOptions stored;
    // A separate options object shows the loaded default. The change below goes to the program's
    // shared options, which is where NewConnectionFields takes the password from.
    stored.Load();
    EXPECT_EQ(stored.ConnectionTemplatePassword.str(), "morvi");
    GetProgramOptions().ConnectionTemplatePassword = "changed";
    const ConnectionFields f = NewConnectionFields();
    EXPECT_EQ(f.password.str(), "changed");
    EXPECT_EQ(f.port.str(), "5432");
    // Copied because f is const and MakeUpper changes the string it is called on.
    CString driver = f.driver;
    EXPECT_NE(driver.MakeUpper().Find("POSTGRES"), -1);
}

TEST_F(OutputDatabasePageTest, TestNamesHostPortAndUserNeverThePassword)
{
    ConnectionFields f;
    f.host = "127.0.0.1";
    f.port = "1"; // nothing listens there
    f.database = "results";
    f.user = "planner";
    f.password = "s3cret-pw";
    // Uses the driver that a new connection would start with.
    f.driver = NewConnectionFields().driver;
    CString message;
    EXPECT_FALSE(TestServerConnection(f, message, 3));
    // The message names the target so the user can see which server failed, but the password must
    // not appear in it.
    EXPECT_NE(message.Find("host 127.0.0.1, port 1, user planner"), -1) << message.str();
    EXPECT_EQ(message.Find("s3cret-pw"), -1) << message.str();
}

TEST_F(OutputDatabasePageTest, TestOfAnAccessOutputOpensItsFile)
{
    testsupport::TempFolder folder("outdb");
    CString message;
    EXPECT_FALSE(TestOutputFile(folder.File("missing.Mdb").c_str(), message));
    EXPECT_NE(message.Find("missing.Mdb"), -1);
    const std::string path = folder.File("Results.Mdb");
    // Creates a real database file with the sqlite3 command-line tool, which must be on the path.
    // Asserted because the checks below need the file.
    ASSERT_EQ(std::system(("sqlite3 '" + path + "' 'CREATE TABLE t(a);'").c_str()), 0);
    EXPECT_TRUE(TestOutputFile(path.c_str(), message)) << message.str();
    ControlValues controls = {{IDC_OUTDB_TYPE, "Access"}, {IDC_OUTDB_FILE, "Results.Mdb"}};
    // The relative name from the page is resolved against the given folder, so this reaches the
    // file created above.
    EXPECT_TRUE(TestOutputFile(OutputAccessFilePath(controls, folder.str().c_str()), message)) << message.str();
    controls[IDC_OUTDB_TYPE] = "SQL Server";
    controls[IDC_OUTDB_ACCESS_ALSO] = "0";
    // With SQL Server and no Access copy there is no Access file, which is reported as an empty
    // path.
    EXPECT_TRUE(OutputAccessFilePath(controls, folder.str().c_str()).IsEmpty());
}
