// Members called through the dispatch table refuse what they cannot do and
// say why: setters outside their ranges, members that need a model while
// none is open, cases the model lacks, changes while a run is going, and
// model folders that are none.
#include "integration/automation/AutomationAppAdapter.h"
#include "integration/automation/AutomationDispatch.h"
#include "integration/automation/DocumentAutomation.h"

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "host/ModelTableBuffers.h"
#include "model/QuorModelFile.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/settings/SettingItem.h"
#include "model/settings/SettingLimits.h"
#include "platform/workbook/XlsxEditor.h"
#include "tests/model/settings/SettingEdges.h"
#include "run/ServiceInstallation.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/commands/AppCommands.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Fixture whose tests each work on their own copy of the Refinery example, opened through m_doc
// into the process-wide theApp. Tests ask through Call and then look at theApp.m_model or at the
// files in Folder() to see what a refused call left behind. What SetUp changes for the whole
// process, TearDown has to put back, or the next test starts from it.
class AutomationRefusalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallServiceImplementations();
        InstallAutomationAppState(theApp);
        theApp.LoadSettings();
        m_presenter.SetLogSink(nullptr);
        // The previous presenter is kept before the first assertion below. A fatal failure in
        // SetUp skips the test body but still runs TearDown, which hands m_previous back whatever
        // came of the copy and the opening.
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(FALSE);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", Folder()));
        ASSERT_TRUE(m_doc.OpenModel(Path(Folder())));
        // The tests dereference theApp.m_model without asking again, so a model that did not open
        // has to end the test here.
        ASSERT_TRUE(theApp.m_model);
    }
    // Runs after failed tests too, so it relies on nothing a test body was to finish. Run state
    // such as the unattended flag, the current case and the idle flag is set to fixed values
    // rather than to remembered ones.
    void TearDown() override
    {
        GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
        ReleaseWksFileCache(TRUE);
        // The presenter installed by SetUp is a member of this fixture. The global pointer has to
        // let go of it here, before the fixture and the presenter with it are destroyed.
        SetMessagePresenter(m_previous);
        EnableMessageBoxes(TRUE);
        theApp.m_bUnattended = false;
        theApp.m_nCurrentCaseNumber = 0;
        theApp.SetIdle(TRUE);
        Services::Get().ResetToHeadless();
    }

    static CString Path(const fs::path& p) { return CString(p.string().c_str()); }
    // The one path for copying, opening, editing and reading the run log. A test that looks for
    // ExecutionLog.lst here therefore looks in the folder the run wrote to.
    fs::path Folder() const { return m_home.path() / "Refinery"; }

    // The member called by name as a client calls it: its answer and why it
    // refused (empty when it did not).
    struct Answer
    {
        COleVariant result;
        std::string refusal;
    };
    // Turns the name into its dispatch ID and invokes it as a method, with a new AutomationFailure
    // for each call, so an empty refusal speaks of this call alone. A refusal is expected to come
    // with S_OK and its text in failure.refusal. Members that answer with an error status need
    // CallRaw further down, as this helper counts such a status as a test failure.
    Answer Call(const char* member, std::vector<COleVariant> args = {})
    {
        Answer a;
        AutomationFailure failure;
        const HRESULT hr =
            InvokeAutomationMember(m_doc, GetAutomationIDOfName(member), AUTOMATION_METHOD, args, a.result, failure);
        // A status other than S_OK fails the test but does not end it, so the caller still gets
        // whatever result and refusal were filled in.
        EXPECT_EQ(hr, S_OK) << member << ": " << failure.text.str();
        a.refusal = failure.refusal.str();
        return a;
    }
    // Checks the type as well as the value: an empty variant is neither false nor true here. A
    // member that answers nothing fails both IsFalse and IsTrue, which is why some tests below
    // write EXPECT_FALSE(IsTrue(...)) instead of EXPECT_TRUE(IsFalse(...)).
    static bool IsFalse(const COleVariant& v) { return v.vt == VT_BOOL && v.boolVal == VARIANT_FALSE; }
    // Compared against VARIANT_FALSE and not VARIANT_TRUE, so any value other than 0 counts as
    // true, not just -1.
    static bool IsTrue(const COleVariant& v) { return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE; }
    static COleVariant Text(const std::string& s) { return COleVariant(CString(s.c_str())); }
    static COleVariant Long(long n) { return COleVariant(n); }

    // Declaration order matters: members are destroyed from last to first, so m_doc goes first,
    // then the presenter, then the temporary folder, and the application state guard last of all.
    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"automation-refusal"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CDocumentAutomation m_doc;
};

// Each refused row is checked three ways: the answer is FALSE, the reason starts with the member's
// name, and the setting still shows the text it had just before the call.
TEST_F(AutomationRefusalTest, SettersRefuseValuesOutsideTheirRanges)
{
    struct Case
    {
        const char* member;
        std::vector<COleVariant> args;
        bool taken;
        // Has to name a setting of the model in a refused row, because the check after the call
        // looks it up without testing for null. Only rows that are taken may leave it null.
        const char* setting; // read back after a refusal: unchanged
    };
    const std::string longText(100000, 'x');
    // The refused rows come first and the taken ones last, so the refusals are measured against
    // the model's own values. For TableColumns the upper edge is tried on both sides: 15001 is
    // refused and 15000 is taken.
    const std::vector<Case> cases = {
        {"SetTableColumns", {Long(2147483647)}, false, "TableColumns"},
        {"SetTableColumns", {Long(-1)}, false, "TableColumns"},
        {"SetTableColumns", {Long(15001)}, false, "TableColumns"},
        {"SetTableRowColumns", {Long(2147483647)}, false, "TableRowColumns"},
        {"SetTableRowColumns", {Long(999)}, false, "TableRowColumns"},
        {"SetTableRows", {Long(799)}, false, "TableRows"},
        {"SetLPMatrixRows", {Long(999)}, false, "LPMatrixRows"},
        {"SetLPMatrixColumns", {Long(1999)}, false, "LPMatrixColumns"},
        {"SetLPNonZeros", {Long(49999)}, false, "LPNonZeros"},
        {"SetRecursedItems", {Long(1499)}, false, "RecursedItems"},
        {"SetRecursedCoefficients", {Long(8999)}, false, "RecursedCoefficients"},
        {"SetIntegerSetting", {Text("TableColumns"), Long(2147483647)}, false, "TableColumns"},
        {"SetIntegerSettingModel", {Text("Refinery"), Text("TableRows"), Long(0)}, false, "TableRows"},
        {"SetDatabaseOutputFormat", {Text("NoSuchFormat")}, false, "DatabaseOutputFormat"},
        {"SetDatabaseOutputFormat", {Text("/tmp")}, false, "DatabaseOutputFormat"},
        {"SetDatabaseOutputFormat", {Text(longText)}, false, "DatabaseOutputFormat"},
        {"SetStringSetting", {Text("MONEY"), Text("")}, false, "MONEY"},
        {"SetStringSetting", {Text("MONEY"), Text(longText)}, false, "MONEY"},
        {"SetStringSetting", {Text("TITLE1"), Text(std::string(25, 't'))}, false, "TITLE1"},
        {"SetDoubleSetting", {Text("ATOL"), COleVariant(std::nan(""))}, false, "ATOL"},
        // The ends of the ranges are taken.
        {"SetTableColumns", {Long(200)}, true, nullptr},
        {"SetTableColumns", {Long(15000)}, true, nullptr},
        {"SetTableRowColumns", {Long(1000000)}, true, nullptr},
        {"SetDatabaseOutputFormat", {Text("SQL Server")}, true, nullptr},
        {"SetStringSetting", {Text("MONEY"), Text("EUR")}, true, nullptr},
    };
    for (const Case& c : cases)
    {
        // Read anew for each row, so a row is judged by what its own call did and not by what
        // earlier rows stored.
        const CString before =
            c.setting ? theApp.m_model->m_settings.m_list.FindByName(c.setting)->GetValueText() : CString();
        const Answer a = Call(c.member, c.args);
        if (c.taken)
        {
            EXPECT_TRUE(IsTrue(a.result)) << c.member << ": " << a.refusal;
            EXPECT_EQ(a.refusal, "") << c.member;
            continue;
        }
        EXPECT_TRUE(IsFalse(a.result)) << c.member;
        // Searching backwards from position 0 can only match at position 0, so this asks whether
        // the reason starts with "member: ". Anything else gives npos and fails.
        EXPECT_EQ(a.refusal.rfind(std::string(c.member) + ": ", 0), 0u) << c.member << ": " << a.refusal;
        EXPECT_TRUE(theApp.m_model->m_settings.m_list.FindByName(c.setting)->GetValueText() == before) << c.member;
    }
    // The whole sentence is compared once, where the loop looks only at its start. By now the
    // taken rows have stored 15000, so the range named in the text is that of the setting and does
    // not depend on its current value.
    EXPECT_EQ(Call("SetTableColumns", {Long(2147483647)}).refusal,
              "SetTableColumns: TableColumns may be 200 to 15000; nothing was stored");
    // A setter that answers nothing still stores nothing and says why.
    const long maxStep = static_cast<long>(m_doc.GetMaxStep());
    // SetMaxStep gives no result to test, so the only signs of the refusal are the reason and the
    // getter's unchanged value, read before and after.
    EXPECT_NE(Call("SetMaxStep", {COleVariant(7.0)}).refusal, "");
    EXPECT_EQ(static_cast<long>(m_doc.GetMaxStep()), maxStep);
}

// Every road a client has to a setting (SetSetting's text, the typed setter,
// the setting's own member) takes each range's ends and refuses just beyond
// them, naming the member; a refused value leaves the setting as it was.
TEST_F(AutomationRefusalTest, EverySettingRoadTakesTheRangesEndsAndRefusesBeyond)
{
    // Setting name to the member that sets just that setting. A setting that is not listed is
    // tried by SetSetting and the typed setter only, so a new member of this kind has to be added
    // here to be tested.
    const std::map<std::string, const char*> named = {
        {"MAXPASS", "SetMaxPass"},
        {"MAXPASS1", "SetMaxPass1"},
        {"MAXIPASS", "SetMaxIPass"},
        {"MAXSTEP", "SetMaxStep"},
        {"P2", "SetP2"},
        {"P3", "SetP3"},
        {"TIME", "SetTimeText"},
        {"NOTE1", "SetNote"},
        {"DatabaseModelID", "SetDatabaseModelID"},
        {"DatabaseOutputFormat", "SetDatabaseOutputFormat"},
    };
    CModelSettingValues& settings = theApp.m_model->m_settings;
    for (const settingedges::Edge& edge : settingedges::Edges())
    {
        // Each edge has to name a setting the model has, as the lookup is dereferenced at once.
        // The reference stays good through the loop because the model is not reopened in this
        // test.
        CSettingItem& item = *settings.m_list.FindByName(edge.name);
        const int type = item.GetValueType();
        // The calls of the roads that can carry the text.
        const auto roads = [&](const std::string& value)
        {
            std::vector<std::pair<const char*, std::vector<COleVariant>>> calls = {
                {"SetSetting", {Text(edge.name), Text(value)}}};
            int whole = 0;
            double number = 0;
            // Starts as VT_EMPTY and stays so when a number setting gets a text that does not
            // parse. That is the mark tested below for returning with SetSetting alone, since such
            // a value cannot be passed as a number at all.
            COleVariant typed;
            if (type == SETTING_TYPE_INT && TryParseSettingInt(value.c_str(), whole))
                typed = Long(whole);
            else if (type == SETTING_TYPE_DOUBLE && TryParseSettingDouble(value.c_str(), number))
                typed = COleVariant(number);
            else if (type == SETTING_TYPE_STRING)
                typed = Text(value);
            if (typed.vt == VT_EMPTY)
                return calls;
            calls.push_back({type == SETTING_TYPE_INT      ? "SetIntegerSetting"
                             : type == SETTING_TYPE_DOUBLE ? "SetDoubleSetting"
                                                           : "SetStringSetting",
                             {Text(edge.name), typed}});
            if (const auto own = named.find(edge.name); own != named.end())
            {
                // The setting's own member takes the value without a name in front. SetNote is the
                // exception in its arguments: it wants a number after the text, and 1 goes with
                // the setting NOTE1 in the map.
                std::vector<COleVariant> args = {typed};
                if (std::string(own->second) == "SetNote")
                    args.push_back(Long(1));
                calls.push_back({own->second, args});
            }
            return calls;
        };
        for (const std::string& value : edge.taken)
            for (const auto& [member, args] : roads(value))
            {
                // Back to the default before each road. The roads store the same value one after
                // another, so without this the second and third would pass on what the first one
                // stored.
                item.SetValueText(GetDefaultModelSettings().m_list.FindByName(edge.name)->GetValueText());
                const Answer a = Call(member, args);
                EXPECT_EQ(a.refusal, "") << member << " " << edge.name << " " << settingedges::Shown(value);
                // A text setting has to read back as it was written. A number is parsed and
                // formatted again first, because the setting shows its own form of the number and
                // not the client's spelling.
                CString expected = value.c_str();
                if (type == SETTING_TYPE_INT)
                    expected = FormatSettingInt(ParseSettingInt(value.c_str()));
                else if (type == SETTING_TYPE_DOUBLE)
                    expected = FormatSettingDouble(ParseSettingDouble(value.c_str()));
                EXPECT_EQ(item.GetValueText(), expected) << member << " " << edge.name;
            }
        for (const std::string& value : edge.refused)
            for (const auto& [member, args] : roads(value))
            {
                // What stands here is the value left by the last taken call or by an earlier
                // refusal, not necessarily the default. Only the comparison with it after the call
                // counts.
                const CString before = item.GetValueText();
                const Answer a = Call(member, args);
                EXPECT_EQ(a.refusal.rfind(std::string(member) + ": ", 0), 0u)
                    << member << " " << edge.name << " " << settingedges::Shown(value) << ": " << a.refusal;
                // The setting has to be named as well as the member, since the member's name need
                // not contain it: SetTimeText sets TIME.
                EXPECT_NE(a.refusal.find(edge.name), std::string::npos) << a.refusal;
                // Not IsFalse, because a member such as SetMaxPass answers nothing and its result
                // stays empty.
                EXPECT_FALSE(IsTrue(a.result)) << member;
                EXPECT_EQ(item.GetValueText(), before) << member << " " << edge.name;
            }
        // Leaves the default behind, so an edge value of this setting does not influence the
        // settings that follow.
        item.SetValueText(GetDefaultModelSettings().m_list.FindByName(edge.name)->GetValueText());
    }
    // A name the model has no setting of, and a case selection of cases the
    // model lacks, are refused by SetSetting as by the typed setters.
    EXPECT_EQ(Call("SetSetting", {Text("NoSuchSetting"), Text("1")}).refusal,
              "SetSetting: the model has no setting named \"NoSuchSetting\"");
    // The example model has the cases 1 to 6, so 77 is a well-formed selection that fails only
    // because there is no such case.
    EXPECT_EQ(Call("SetSetting", {Text("CaseStack"), Text("77")}).refusal.rfind("SetSetting: Case 77 is not among", 0),
              0u);
}

// Checks two separate defences: the capacity for buffers is brought into limits without a
// complaint, and the run then refuses the stored value by name. The limit here is wider than the
// setter's: SetTableColumns stops at 15000, the capacity of TableColumns at 100000.
TEST_F(AutomationRefusalTest, ATableSizeNoTableMayHaveIsNamedAndAllocatesNothing)
{
    // Stored past the setters (an edited model file): the readers' buffers
    // stay within what a table may hold, and the run names the setting.
    EXPECT_EQ(SizeSettingCapacity(INT_MAX, "TableColumns"), 100000);
    // Both ends are brought in: a huge value becomes the setting's upper limit and -5 becomes 1,
    // so a capacity is at least one. A value between the limits, such as 30000 rows, passes
    // unchanged.
    EXPECT_EQ(SizeSettingCapacity(INT_MAX, "TableRowColumns"), 50000000);
    EXPECT_EQ(SizeSettingCapacity(-5, "TableRows"), 1);
    EXPECT_EQ(SizeSettingCapacity(30000, "TableRows"), 30000); // above the sheet's question, still taken
    // Stored straight into the setting objects, which passes by the range check that the
    // automation setters make.
    theApp.m_model->m_settings.m_TableColumns.SetValue(INT_MAX);
    theApp.m_model->m_settings.m_TableRowColumns.SetValue(INT_MAX);
    // Constructing it is the check. With both sizes at INT_MAX, an allocation that took them as
    // they stand would throw and fail the test here.
    const CModelTableBuffers buffers(theApp.m_model->m_settings, 8);
    // Both settings are out of range at this point, and the text expected is the one for
    // TableColumns alone.
    EXPECT_EQ(TableSizeSettingsProblem(theApp.m_model->m_settings),
              "the setting TableColumns is 2147483647; a table may have at most 100000");
    // The variant needs VT_BOOL given explicitly: a short by itself would be taken as a number and
    // not as FALSE.
    const Answer run = Call("RunModel", {COleVariant(static_cast<short>(0), VT_BOOL)});
    EXPECT_TRUE(IsFalse(run.result));
    // The reason is looked for in the run log and not in the refusal, so the run has to have got
    // far enough to write its log into the model folder.
    std::ifstream log(Folder() / "ExecutionLog.lst");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("the setting TableColumns is 2147483647; a table may have at most 100000"),
              std::string::npos)
        << text.str();
}

// A value of the model file that its setting cannot take is named with the
// value as written when the run starts, and the run does not go on with the
// default in its place.
TEST_F(AutomationRefusalTest, AModelFileValueTheSettingCannotTakeStopsTheRunNamingIt)
{
    // Closed before the file is edited, so that opening it again below reads the edited text.
    m_doc.CloseModel();
    const fs::path file = Folder() / "QuorModel.qorx";
    // Read and later written in binary, so the rest of the file keeps its bytes, line ends
    // included.
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t at = text.find("<Settings>");
    ASSERT_NE(at, std::string::npos);
    // "<Settings>" is 10 characters long, so at + 10 is the place just after the tag and the new
    // entry becomes the first child of the list.
    text.insert(at + 10, "<Setting><Name>ARANGE</Name><Value>1e308</Value></Setting>");
    // The stream is a temporary: it is closed at the end of this statement, so the whole text is
    // on disk before the model is opened again.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    ASSERT_TRUE(m_doc.OpenModel(Path(Folder())));
    // The model opens in spite of the bad entry, and the getter gives 30. Reading the setting
    // alone does not show that the file held something else, which is why the run has to say so.
    EXPECT_EQ(m_doc.GetIntegerSetting("ARANGE"), 30);
    const Answer run = Call("RunModel", {COleVariant(static_cast<short>(0), VT_BOOL)});
    EXPECT_TRUE(IsFalse(run.result));
    std::ifstream log(Folder() / "ExecutionLog.lst");
    std::stringstream logged;
    logged << log.rdbuf();
    EXPECT_NE(logged.str().find("The setting ARANGE of the model file has the value \"1e308\": ARANGE takes a whole "
                                "number (ARANGE may be 1 to 600); the run does not start until a value is stored "
                                "in the setting or the model file is saved."),
              std::string::npos)
        << logged.str();
    // A solved case would leave its status in the log, so its absence shows that the run stopped
    // before solving and did not go on with 30.
    EXPECT_EQ(logged.str().find("Optimal"), std::string::npos) << "a case was solved";
    // Once the client stores a value, the run goes on with it.
    ASSERT_TRUE(m_doc.SetIntegerSetting("ARANGE", 30));
    EXPECT_TRUE(theApp.m_model->GetRefusedSettings().empty());
}

// A run that ran to its end answers TRUE, but the cases it did not solve are
// the caller's last error, as the console's last line names them; a run whose
// cases all solved leaves it empty.
TEST_F(AutomationRefusalTest, ARunWithAFailedCaseNamesItInTheLastError)
{
    // Adds a seventh case to the model's six, with a minimum of 500 on the sale of RGS that the
    // model cannot meet. The run therefore covers seven cases, one of them infeasible, which gives
    // "1 of 7".
    const char* xml = "<Cases><Case Id=\"7\" Name=\"Unmet gasoline\">"
                      "<Table Name=\"SELL\"><Row Name=\"RGS\"><Column Name=\"MIN\" Value=\"500\"/></Row></Table>"
                      "</Case></Cases>";
    ASSERT_TRUE(IsTrue(Call("UpdateCaseTable", {Text(xml), Text("Unmet.xlsx")}).result));
    const COleVariant no(static_cast<short>(0), VT_BOOL);
    const Answer failed = Call("RunModel", {no});
    EXPECT_TRUE(IsTrue(failed.result)) << failed.refusal;
    EXPECT_EQ(failed.refusal.rfind("RunModel: 1 of 7 cases failed (case 7: Infeasible)", 0), 0u) << failed.refusal;
    // Leaves case 7 in the model but out of the selection, so the second run covers only cases
    // that solve and its reason has to be empty.
    ASSERT_TRUE(IsTrue(Call("SetCases", {Text("1-6")}).result));
    const Answer solved = Call("RunModel", {no});
    EXPECT_TRUE(IsTrue(solved.result));
    EXPECT_EQ(solved.refusal, "");
}

// A run that stops before it stores, beside the results an earlier run
// left: RunModel's last error says whose the folder's results are.
TEST_F(AutomationRefusalTest, ARunThatStoresNothingNamesTheEarlierRunsResults)
{
    const COleVariant no(static_cast<short>(0), VT_BOOL);
    ASSERT_TRUE(IsTrue(Call("RunModel", {no}).result));
    {
        // The inner block ends the editor's life before the run, so the run reads the saved
        // workbook with the editor already gone.
        CXlsxEditor book;
        ASSERT_TRUE(book.Open(CString((Folder() / "Refinery.xlsx").string().c_str())));
        ASSERT_TRUE(book.SetText(book.FindSheet("SELL"), 1, 2, "abc")); // SELL BUT PRICE
        ASSERT_TRUE(book.Save()) << book.GetErrorMessage().str();
    }
    const Answer failed = Call("RunModel", {no});
    EXPECT_TRUE(IsFalse(failed.result));
    // The expected text stops at "the earlier run of ", because what identifies that run differs
    // from one test run to the next.
    EXPECT_NE(failed.refusal.find("; its messages are in the run log. This run stored no results: the results in " +
                                  (Folder() / "Results.Mdb").string() +
                                  " and the reports beside it are those of the earlier run of "),
              std::string::npos)
        << failed.refusal;
}

// A case the solve fails on says why in the caller's last error: a crude
// cost of 1e25 (an objective coefficient the solver takes for infinite) is
// named with its input cell, once for the cases that fail alike.
TEST_F(AutomationRefusalTest, ACaseTheSolveFailsNamesTheReasonInTheLastError)
{
    // Cases 7 and 8 carry the same cost, so that both fail for the same reason and the message can
    // be checked for giving it once.
    const char* xml = "<Cases><Case Id=\"7\" Name=\"Crude out of scale\">"
                      "<Table Name=\"BUY\"><Row Name=\"LCR\"><Column Name=\"COST\" Value=\"1e25\"/></Row></Table>"
                      "</Case><Case Id=\"8\" Name=\"Again\">"
                      "<Table Name=\"BUY\"><Row Name=\"LCR\"><Column Name=\"COST\" Value=\"1e25\"/></Row></Table>"
                      "</Case></Cases>";
    ASSERT_TRUE(IsTrue(Call("UpdateCaseTable", {Text(xml), Text("Scale.xlsx")}).result));
    // Case 1 solves and the other two fail, which makes the "2 of 3" expected below.
    ASSERT_TRUE(IsTrue(Call("SetCases", {Text("1,7,8")}).result));
    const Answer failed = Call("RunModel", {COleVariant(static_cast<short>(0), VT_BOOL)});
    EXPECT_TRUE(IsTrue(failed.result)) << failed.refusal;
    EXPECT_EQ(failed.refusal.rfind("RunModel: 2 of 3 cases failed (case 7: Error (The solve ended on an error: the LP "
                                   "solver stopped without a solution",
                                   0),
              0u)
        << failed.refusal;
    // The message has to lead from the matrix back to the input: the coefficient with its row and
    // column, then the table, row and column of the cell it came from.
    EXPECT_NE(failed.refusal.find("the matrix coefficient 1e+25 (row OBJFN, column PURCLCR), from the input 1e+25 "
                                  "(table BUY, row LCR, column COST), is out of scale"),
              std::string::npos)
        << failed.refusal;
    // The second failure refers back to case 7 in place of repeating the reason, which keeps the
    // text short when many cases fail alike.
    EXPECT_NE(failed.refusal.find("), case 8: Error (as case 7))"), std::string::npos) << failed.refusal;
}

// Besides the reason, each member has to give the failure value of its own type, since a client
// that looks only at the result has nothing else to go by.
TEST_F(AutomationRefusalTest, WithNoModelOpenMembersThatNeedOneSaySo)
{
    m_doc.CloseModel();
    ASSERT_TRUE(GetProgramOptions().Model.IsEmpty());
    struct Case
    {
        const char* member;
        std::vector<COleVariant> args;
        COleVariant failure; // VT_EMPTY: a member that answers nothing
    };
    const COleVariant no(static_cast<short>(0), VT_BOOL);
    // The failure values differ by member: FALSE for the setters with an answer, -1 for the count
    // of tables, "!" for a sheet name and 0 for GetMaxPass. A bare 0 does not tell a client that
    // it failed, so the reason matters most there.
    const std::vector<Case> cases = {
        {"RunModel", {no}, no},
        {"SetStringSetting", {Text("MONEY"), Text("EUR")}, no},
        {"SetCases", {Text("1")}, no},
        {"SetTableColumns", {Long(300)}, no},
        {"GetNumberOfAssignedTables", {Text("CASE")}, Long(-1)},
        {"GetTableSheet", {Text("CASE"), Long(1)}, Text("!")},
        {"GetMaxPass", {}, Long(0)},
        {"SetMaxPass", {Long(5)}, COleVariant()},
        {"CloseModel", {}, COleVariant()},
        {"SaveModelFile", {no}, COleVariant()},
    };
    for (const Case& c : cases)
    {
        const Answer a = Call(c.member, c.args);
        // The whole text is compared, so nothing may follow the reason.
        EXPECT_EQ(a.refusal, std::string(c.member) + ": no model is open");
        // The type is compared first because it decides which field of the variant holds the
        // value. For a member that answers nothing, VT_EMPTY on both sides is the whole check and
        // none of the branches below applies.
        EXPECT_EQ(a.result.vt, c.failure.vt) << c.member;
        if (c.failure.vt == VT_I4)
        {
            EXPECT_EQ(a.result.lVal, c.failure.lVal) << c.member;
        }
        else if (c.failure.vt == VT_BSTR)
        {
            EXPECT_EQ(CStringFromBstr(a.result.bstrVal), CStringFromBstr(c.failure.bstrVal)) << c.member;
        }
        else if (c.failure.vt == VT_BOOL)
        {
            EXPECT_TRUE(IsFalse(a.result)) << c.member;
        }
    }
    // No run took place in the closed model's folder.
    EXPECT_FALSE(fs::exists(Folder() / "ExecutionLog.lst"));
    // What needs no model still answers.
    EXPECT_EQ(Call("GetVersion").refusal, "");
}

// The model has the cases 1 to 6. The rows try numbers just outside them, selections that are no
// list, and case XML in several broken forms, then some calls that have to be taken.
TEST_F(AutomationRefusalTest, CasesTheModelLacksAreRefusedByName)
{
    struct Case
    {
        const char* member;
        std::vector<COleVariant> args;
        const char* refusal; // the start of it; empty: taken
    };
    // The rows that are taken stand at the end, and the last one sets case 2, which is checked
    // after the loop. A range is refused only if it meets no case: "50-60" has none, while
    // "001-999" covers all six. Inserting a taken row after SetCaseNumber may change the value
    // that check expects.
    const std::vector<Case> cases = {
        {"SetCases", {Text("77")}, "SetCases: Case 77 is not among the model's cases (1, 2, 3, 4, 5, 6)"},
        {"SetCases", {Text("abc")}, "SetCases: the case selection \"abc\" is not a list"},
        {"SetCases", {Text("1,x")}, "SetCases: the case selection"},
        {"SetCases", {Text("50-60")}, "SetCases: no case of the model lies in 50-60"},
        {"SetCases", {Text("3-1")}, "SetCases: the case selection"},
        {"SetCaseNumber", {Long(999)}, "SetCaseNumber: Case 999 is not among"},
        {"RunCaseComparison", {Long(50), Long(60)}, "RunCaseComparison: a comparison needs two of the model's cases"},
        {"SetRecInvsp", {Text("nosuchmodel"), Long(2)}, "SetRecInvsp: there is no model named \"nosuchmodel\""},
        {"GetRecInvsp", {Text("nosuchmodel")}, "GetRecInvsp: there is no model named \"nosuchmodel\""},
        {"SetStringSetting", {Text("CaseStack"), Text("77")}, "SetStringSetting: Case 77 is not among"},
        {"GetCapacities", {Long(0)}, "GetCapacities: Case 0 is not among the model's cases (1, 2, 3, 4, 5, 6)"},
        {"GetCapacities", {Long(7)}, "GetCapacities: Case 7 is not among"},
        {"GetCapacities", {Long(-1)}, "GetCapacities: Case -1 is not among"},
        {"GetSales", {Long(99)}, "GetSales: Case 99 is not among"},
        {"GetPurchases", {Long(0)}, "GetPurchases: Case 0 is not among"},
        {"GetProcessLimits", {Long(7)}, "GetProcessLimits: Case 7 is not among"},
        {"RunParametricAnalysis",
         {Long(77), Long(1), COleVariant(static_cast<short>(0), VT_BOOL), COleVariant(static_cast<short>(0), VT_BOOL)},
         "RunParametricAnalysis: Case 77 is not among"},
        {"SetCasesXml", {Text("")}, "SetCasesXml: no case XML was given"},
        {"SetCasesXml", {Text("<Cases/>")}, "SetCasesXml: the case XML selects no case"},
        {"SetCasesXml", {Text("<Run><Case><Number>1</Number></Case></Run>")}, "SetCasesXml: the case XML selects no"},
        {"SetCasesXml", {Text("<Cases><Case Number=\"x\"/></Cases>")}, "SetCasesXml: a <Case> of the case XML has no"},
        {"SetCasesXml", {Text("<Cases><Case Description=\"Base\"/></Cases>")}, "SetCasesXml: a <Case> of the"},
        {"SetCasesXml", {Text("<Cases><Case Number=\"7\"/></Cases>")}, "SetCasesXml: Case 7 is not among"},
        {"SetCasesXml", {Text("<Cases><Case")}, "SetCasesXml: "},
        {"SetCasesXml", {Text("<Cases><Case Number=\"2\"/></Cases>")}, ""},
        {"GetCapacities", {Long(6)}, ""},
        {"GetSales", {Long(1)}, ""},
        {"SetCases", {Text("1,3,5-6")}, ""},
        {"SetCases", {Text("001-999")}, ""},
        {"SetCaseNumber", {Long(2)}, ""},
    };
    for (const Case& c : cases)
    {
        const CString before = m_doc.GetSelectedCaseString();
        const Answer a = Call(c.member, c.args);
        // An empty text marks a row that has to be taken. For such a row the selection is not
        // compared, as the call may rightly change it.
        if (*c.refusal == '\0')
        {
            EXPECT_EQ(a.refusal, "") << c.member;
            continue;
        }
        EXPECT_EQ(a.refusal.rfind(c.refusal, 0), 0u) << a.refusal;
        // A refused selection must not be half applied: "1,x" starts with a valid case, yet the
        // selection has to stay as it was.
        EXPECT_EQ(m_doc.GetSelectedCaseString(), before) << c.member;
    }
    // The 2 comes from the last row. The refused 999 earlier in the table left no trace in it.
    EXPECT_EQ(theApp.m_nCurrentCaseNumber, 2);
    EXPECT_EQ(Call("GetRecInvsp", {Text("nosuchmodel")}).result.lVal, -1);
    // What GetCases answers selects its cases, in the three forms.
    CString listed, hierarchy;
    ASSERT_TRUE(m_doc.GetCases(&listed));
    ASSERT_TRUE(m_doc.GetCaseHierarchy(&hierarchy));
    for (const CString& xml : {listed, hierarchy, CString("<Run><Cases><Case><Number>3</Number></Case></Cases></Run>")})
    {
        EXPECT_EQ(Call("SetCasesXml", {COleVariant(xml)}).refusal, "") << xml.str();
        // Only the third text starts with "<Run>", and it selects case 3 alone. The two texts the
        // document gave list the model's cases and so select all six. The selection is written
        // with three digits to a case.
        EXPECT_EQ(m_doc.GetSelectedCaseString(), xml.Find("<Run>") == 0 ? "003" : "001,002,003,004,005,006");
    }
}

// Uses the hook that is called as a run starts to make calls in the middle of it, on the same
// thread and the same document, then checks both the answers and that the run's model is
// untouched.
TEST_F(AutomationRefusalTest, WhileARunIsGoingTheModelIsNeitherChangedNorClosedNorReplaced)
{
    // Calls of other clients served while the run lets the window process
    // its messages.
    const fs::path other = m_home.path() / "Other";
    // A complete model, so that OpenModel can be refused only because a run is going and not
    // because of the folder.
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", other));
    // A copy of the hooks as they were. The hook set below refers to local variables of this test
    // and has to be gone before they are.
    const AppCommandHooks saved = AppCommands().Hooks();
    std::vector<Answer> during;
    AppCommands().Hooks().runStarting = [&]
    {
        // Stops a second round. Should the RunModel call below start a run of its own, that run
        // would call this hook again. The list is no longer empty by then, so the hook returns at
        // once.
        if (!during.empty())
            return;
        // The order is relied on below: entries 0 to 4 are the calls that have to be refused, in
        // the order of members, entry 1 is OpenModel, and entry 5 is the getter, which may answer
        // during a run.
        during.push_back(Call("CloseModel"));
        during.push_back(Call("OpenModel", {Text(other.string())}));
        during.push_back(Call("SetMaxPass", {Long(3)}));
        during.push_back(Call("SetStringSetting", {Text("MONEY"), Text("EUR")}));
        during.push_back(Call("RunModel", {COleVariant(static_cast<short>(0), VT_BOOL)}));
        during.push_back(Call("GetMaxPass"));
    };
    const long maxPass = m_doc.GetMaxPass();
    const BOOL ran = m_doc.RunModel(FALSE);
    // Put back before the first assertion that can leave the test, so a failure cannot leave a
    // hook behind that points at dead locals.
    AppCommands().SetHooks(saved);
    EXPECT_TRUE(ran);
    ASSERT_EQ(during.size(), 6u);
    const char* const members[] = {"CloseModel", "OpenModel", "SetMaxPass", "SetStringSetting", "RunModel"};
    for (size_t i = 0; i < std::size(members); ++i)
        EXPECT_EQ(during[i].refusal, std::string(members[i]) + ": a run is going; nothing was changed");
    EXPECT_TRUE(IsFalse(during[1].result));
    EXPECT_EQ(during[5].refusal, "");
    EXPECT_EQ(during[5].result.lVal, maxPass);
    // The run's model stayed open, unchanged, and nothing was written in
    // the other folder.
    ASSERT_TRUE(theApp.m_model);
    // Asks whether both paths lead to the same folder and does not compare their text, so a
    // different spelling of the path does not matter.
    EXPECT_TRUE(fs::equivalent(theApp.m_model->GetModelDirectory().str(), Folder()));
    EXPECT_EQ(m_doc.GetMaxPass(), maxPass);
    EXPECT_FALSE(fs::exists(other / "ExecutionLog.lst"));
}

TEST_F(AutomationRefusalTest, FailuresThatOnceGaveNoReasonGiveOne)
{
    const fs::path empty = m_home.path() / "Empty";
    // An existing folder with a file in it but no model. CleanupModel has to refuse it and leave
    // the file, which is checked at the end.
    fs::create_directories(empty);
    std::ofstream(empty / "keep.txt") << "not a model";
    struct Case
    {
        const char* member;
        std::vector<COleVariant> args;
        const char* refusal;
    };
    // Where a path follows in the message only the words before it are given, since the folder's
    // name changes from run to run.
    const std::vector<Case> cases = {
        {"OpenModel", {Text("")}, "OpenModel: no model folder was given"},
        {"OpenModel", {Text(std::string(100000, 'a'))}, "OpenModel: the path has 100000 characters"},
        {"OpenModel", {Text((m_home.path() / "missing").string())}, "OpenModel: there is no folder"},
        {"OpenModel", {Text((Folder() / "QuorModel.qorx").string())}, "OpenModel: \""},
        {"OpenModel", {Text(empty.string())}, "OpenModel: the model \""},
        {"CleanupModel", {Text(empty.string())}, "CleanupModel: the folder \""},
        {"RunMultipleModels", {}, "RunMultipleModels: no model run succeeded"},
    };
    for (const Case& c : cases)
    {
        const Answer a = Call(c.member, c.args);
        EXPECT_TRUE(IsFalse(a.result)) << c.member;
        EXPECT_EQ(a.refusal.rfind(c.refusal, 0), 0u) << a.refusal;
        // Catches a reason that repeats its input in full: the path of 100000 characters has to be
        // described by its length.
        EXPECT_LT(a.refusal.size(), 1000u) << c.member;
    }
    // The folder that is no model's was left as it was; the open model too.
    EXPECT_TRUE(fs::exists(empty / "keep.txt"));
    ASSERT_TRUE(theApp.m_model);
}
} // namespace

namespace
{
// A member called by name, whatever its status: the user exception of a
// getter is its reason too.
struct RawAnswer
{
    // Says where the reason came from: with S_OK it is the refusal, with any other status the text
    // of the error the member raised.
    HRESULT hr = S_OK;
    COleVariant result;
    std::string reason;
};

// Like Call, but it takes any status as an answer. It is needed for the sweep over the whole
// dispatch table, where some members refuse by raising an error and have no result to give.
RawAnswer CallRaw(CDocumentAutomation& doc, const CString& member, std::vector<COleVariant> args)
{
    RawAnswer a;
    AutomationFailure failure;
    a.hr = InvokeAutomationMember(doc, GetAutomationIDOfName(member), AUTOMATION_METHOD, args, a.result, failure);
    a.reason = a.hr == S_OK ? failure.refusal.str() : failure.text.str();
    return a;
}

// One harmless argument of each kind, used to build a call of the right shape for any member. A
// kind without a branch of its own gets an empty variant.
COleVariant Neutral(AutomationKind kind)
{
    switch (kind)
    {
    case AutomationKind::Text: return COleVariant(CString("x"));
    case AutomationKind::Short: return COleVariant(static_cast<short>(1));
    case AutomationKind::Long: return COleVariant(1L);
    case AutomationKind::Double: return COleVariant(1.0);
    case AutomationKind::Bool: return COleVariant(static_cast<short>(0), VT_BOOL);
    case AutomationKind::Date: return COleVariant(1.0);
    default: return COleVariant();
    }
}
} // namespace

// Every member of the dispatch table has a call it cannot do, and answers it
// with its failure value and a reason naming the member: the members that
// need a model with none open, the others (and the model's members the
// model has no answer for) with a call of their own. The members left out
// do what any call asks.
TEST_F(AutomationRefusalTest, EveryMemberThatCannotDoWhatItIsAskedSaysWhy)
{
    // The members excused from the test. Only the names are used. The text beside each is for the
    // reader, and gives the reason no call to it can be refused.
    const std::map<std::string, const char*> noBadCall = {
        {"UserControl", "a switch any value sets"},
        {"CloseQuorWin", "ends the program"},
        {"GetSolutionStatusText", "the last run's status"},
        {"GetObjectiveFunctionValue", "the last run's status"},
        {"GetSolutionRecursionPasses", "the last run's status"},
        {"GetSolutionItemsOutOfTolerance", "the last run's status"},
        {"GetVersion", "a constant"},
        {"GetFirstVersionNumber", "a constant"},
        {"GetSecondVersionNumber", "a constant"},
        {"GetThirdVersionNumber", "a constant"},
        {"GetLastRunID", "the last run's status"},
        {"GetLastSolutionID", "the last run's status"},
        {"SetDisplayMessageBox", "a switch any value sets"},
        {"GetMainWindowTitle", "the window's title as it is"},
        {"GetP1", "0, as P1 is no setting (SetP1 says so)"},
        {"SetDatabaseDescription", "any text is a description"},
        {"GetOutputDatabaseFilePath", "the output database's path as the settings give it"},
        {"TestMethod2", "a test member that answers TRUE"},
        {"DoNotSaveDocInstance", "a switch"},
        {"ProcessID", "the process's number"},
        {"KeepAliveCR", "a call that keeps the client's connection"},
        {"SetSuppressUserInterface", "a switch any value sets"},
    };
    const COleVariant no(static_cast<short>(0), VT_BOOL), yes(static_cast<short>(-1), VT_BOOL);
    // A path inside the test's own folder at which nothing is created, so the calls that name it
    // find neither a file nor a folder there.
    const std::string missing = (m_home.path() / "missing").string();
    const std::string smc = (m_home.path() / "missing.smc").string();
    struct Bad
    {
        const char* member;
        std::vector<COleVariant> args;
        const char* reason; // after "member: "
    };
    // These run while the model is open, so each reason has to come from the arguments. Sources of
    // a table count from 1 and CASE has one, hence 0, -1 and 99 are all refused. The title of 73
    // characters is one beyond the 72 allowed.
    const std::vector<Bad> bad = {
        {"OpenModel", {Text("")}, "no model folder was given"},
        {"CleanupModel", {Text(missing)}, "there is no folder"},
        {"RunMultipleModels", {}, "no model run succeeded"},
        {"SetCompareModelNames", {Text(missing), Text(missing)}, "there is no file"},
        {"SetP1", {COleVariant(1.0)}, "the model has no setting P1"},
        {"GetIntegerSetting", {Text("NoSuchSetting")}, "the model has no setting named"},
        {"GetDoubleSetting", {Text("NoSuchSetting")}, "the model has no setting named"},
        {"GetDateSetting", {Text("MAXPASS")}, "the setting \"MAXPASS\" is not a date"},
        {"GetStringSetting", {Text("NoSuchSetting")}, "the model has no setting named"},
        {"GetIntegerSettingModel", {Text("nosuch"), Text("MAXPASS")}, "there is no model named \"nosuch\""},
        {"GetDoubleSettingModel", {Text("nosuch"), Text("DAMP")}, "there is no model named"},
        {"GetDateSettingModel", {Text("nosuch"), Text("SkedDate")}, "there is no model named"},
        {"GetStringSettingModel", {Text("nosuch"), Text("TIME")}, "there is no model named"},
        {"OpenModelFile", {Text("/etc/passwd")}, "\"/etc/passwd\" is no model file"},
        {"GetStandardTable", {Text("BUY"), Text("")}, "the member answers nothing"},
        {"SetWindowPlacement", {Long(99)}, "the show state may be"},
        {"ModelUnarchive", {Text(missing + ".zip"), Text(m_home.path().string())}, "there is no archive"},
        {"ModelUnarchive", {Text((Folder() / "Cases.xlsx").string()), Text(missing)}, "there is no folder"},
        {"SetOdbcDatabaseConnectionInfo", {Text("a"), Text("b"), Text("c")}, "nothing was stored"},
        {"RunSaveToDatabase", {}, "the member saves nothing"},
        {"SaveModelToDatabase", {}, "the member saves nothing"},
        {"EvaluateSubmodelCalculator", {Text(smc), COleVariant(), COleVariant()}, "there is no submodel calculator"},
        {"EvaluateSaveSubmodelCalculator",
         {Text(smc), COleVariant(), COleVariant(), Text(""), no},
         "there is no submodel calculator"},
        {"EvaluateSubmodelCalculatorEx",
         {Text(smc), COleVariant(), COleVariant(), COleVariant()},
         "there is no submodel calculator"},
        {"RefreshSmcFileCoefficients", {Text(""), Text(smc)}, "there is no file"},
        {"TextMethod1", {Text("x"), COleVariant(), COleVariant()}, "the member is a remnant"},
        {"SetQuorWinGlobalOption", {Text("NoSuchOption"), yes}, "there is no program option \"NoSuchOption\""},
        {"GetQuorWinGlobalOption", {Text("NoSuchOption")}, "there is no program option \"NoSuchOption\""},
        {"GetPropertyResult", {Text(""), Text("NOSUCH"), Long(0), Text("")}, "the model Refinery has no property"},
        {"OpenModelEx", {Text("not protected")}, "the model directory does not unprotect"},
        // Members of the open model.
        {"SetModelTitle", {Text(std::string(73, 't'))}, "the title has 73 characters; it may have at most 72"},
        {"SetModelTitle", {Text(std::string(100000, 't'))}, "the title has 100000 characters"},
        {"EnableTable", {Text("CASE"), Long(99), yes}, "the table CASE has no source 99"},
        {"EnableTable", {Text("NOSUCH"), Long(1), yes}, "the model Refinery has no table \"NOSUCH\""},
        {"RemoveTableFile", {Text("CASE"), Long(99)}, "the table CASE has no source 99"},
        {"EnableTableEx", {Text("nosuch"), Text("CASE"), Long(1), yes}, "there is no model named \"nosuch\""},
        {"SetTableFile",
         {Text("CASE"), COleVariant(static_cast<short>(-1)), Text("x.xlsx"), Text("CASE")},
         "the table CASE has no source -1"},
        {"SetTableFile",
         {Text("CASE"), COleVariant(static_cast<short>(32767)), Text("x.xlsx"), Text("CASE")},
         "the table CASE has no source 32767"},
        {"AddTableFile", {Text("CASE"), Text("Cases.xlsx"), Text("CASE")}, "the table CASE has the source"},
        {"GetTableFile", {Text("CASE"), Long(99)}, "the table CASE has no source 99"},
        {"GetTableSheet", {Text("CASE"), Long(0)}, "the table CASE has no source 0"},
        {"IsTableEnabled", {Text("CASE"), Long(-1)}, "the table CASE has no source -1"},
        {"GetNumberOfAssignedTables", {Text("NOSUCH")}, "the model Refinery has no table"},
        {"SetModelDefaultSettings", {Text("nosuch"), Text("General")}, "there is no model named \"nosuch\""},
        {"SetModelDefaultSettings", {Text(""), Text("NoSuchGroup")}, "there is no settings group \"NoSuchGroup\""},
    };
    std::set<std::string> covered;
    // Compares a result with the failure value the dispatch table gives for the member: FALSE for
    // a Bool, failureText for a Text.
    const auto failureValue = [](const AutomationMember& m, const COleVariant& result)
    {
        switch (m.result)
        {
        case AutomationKind::Bool: return result.vt == VT_BOOL && result.boolVal == VARIANT_FALSE;
        case AutomationKind::Text:
            return result.vt == VT_BSTR && CStringFromBstr(result.bstrVal) == CString(m.failureText);
        default: return true; // a status code, a number or nothing: the reason tells
        }
    };
    const std::vector<CString> sourcesBefore = {m_doc.GetTableFile("CASE", 1)};
    for (const Bad& b : bad)
    {
        // Found by the same ID the call uses. The entry supplies the kind of result and the
        // failure text for the check below, and so must not be null.
        const AutomationMember* m = FindAutomationMember(GetAutomationIDOfName(b.member));
        ASSERT_NE(m, nullptr) << b.member;
        const RawAnswer a = CallRaw(m_doc, b.member, b.args);
        EXPECT_EQ(a.reason.rfind(std::string(b.member) + ": " + b.reason, 0), 0u) << b.member << ": " << a.reason;
        EXPECT_LT(a.reason.size(), 1000u) << b.member;
        // With an error status there is no answer to compare, and the reason checked above is all
        // the client gets.
        if (a.hr == S_OK)
        {
            EXPECT_TRUE(failureValue(*m, a.result)) << b.member;
        }
        covered.insert(b.member);
    }
    // Nothing the refused calls named was changed.
    ASSERT_TRUE(theApp.m_model);
    // Still one source: the refused AddTableFile added none and the refused RemoveTableFile took
    // none away.
    EXPECT_EQ(m_doc.GetNumberOfAssignedTables("CASE"), 1);
    EXPECT_EQ(m_doc.GetTableFile("CASE", 1), sourcesBefore[0]);
    // "" is a title: the model then has none.
    EXPECT_EQ(CallRaw(m_doc, "SetModelTitle", {Text("")}).reason, "");
    EXPECT_EQ(m_doc.GetModelTitle(), "");

    // A save that leaves the model file as it was says why.
    ASSERT_TRUE(m_doc.SetIntegerSetting("MAXPASS", 12));
    ASSERT_TRUE(m_doc.SetSuppressUserInterface(TRUE));
    EXPECT_EQ(CallRaw(m_doc, "SaveModelFile", {no}).reason.rfind("SaveModelFile: the model file was not saved", 0), 0u);
    ASSERT_TRUE(m_doc.SetSuppressUserInterface(FALSE));
    // Moves the file's time back by an hour and leaves its content alone. That is enough for the
    // save to take the file as changed elsewhere, so an older time counts as well as a newer one.
    fs::last_write_time(Folder() / "QuorModel.qorx",
                        fs::last_write_time(Folder() / "QuorModel.qorx") - std::chrono::hours(1));
    const RawAnswer changed = CallRaw(m_doc, "SaveModelFile", {yes});
    EXPECT_EQ(changed.reason.rfind("SaveModelFile: The model file ", 0), 0u) << changed.reason;
    EXPECT_NE(changed.reason.find("was changed by another program"), std::string::npos) << changed.reason;
    // Entered by hand, as its calls stand outside the table of bad calls.
    covered.insert("SaveModelFile");

    // With no model open, each member that needs one says so.
    m_doc.CloseModel();
    for (const AutomationMember& m : AutomationMembers())
    {
        // The needs are bit flags, so a member with further needs is still picked up by this test
        // of one bit.
        if (!(m.needs & AUTOMATION_NEEDS_MODEL))
            continue;
        // One argument for each the member declares, of the declared kind, so that the refusal is
        // due to the closed model and not to the number or type of arguments.
        std::vector<COleVariant> args;
        for (AutomationKind kind : m.args)
            args.push_back(Neutral(kind));
        const RawAnswer a = CallRaw(m_doc, m.name, args);
        EXPECT_EQ(a.reason, m.name.str() + ": no model is open");
        // Checked whatever the status was, so here a Bool or Text member has to give its failure
        // value even if it also raised an error.
        EXPECT_TRUE(failureValue(m, a.result)) << m.name.str();
        covered.insert(m.name.str());
    }
    // Makes the test complete: a member added to the dispatch table fails here until it has a row
    // in bad, needs a model, or is listed in noBadCall with a reason.
    for (const AutomationMember& m : AutomationMembers())
        EXPECT_TRUE(covered.count(m.name.str()) || noBadCall.count(m.name.str())) << m.name.str() << " has no bad call";
}
