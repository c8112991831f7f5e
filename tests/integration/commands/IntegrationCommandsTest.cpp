// The integration commands: what they answer without their outside
// components, the integration server list, and the production-targets
// program's arguments.
#include "integration/IntegrationCommands.h"
#include "integration/ServerListModel.h"

#include "appcore/Integration.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "tests/support/AppStateGuard.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

std::string RunLogText()
{
    std::string all;
    for (const RunLogLine& line : dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog()).GetLines())
        all += std::string(line.text.GetString()) + "\n";
    return all;
}

class IntegrationCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        EnableMessageBoxes(FALSE);
        GetProgramOptions().SvcServers.RemoveAll();
        GetProgramOptions().SvcServerAndPorts.RemoveAll();
        GetProgramOptions().SvcServerNickNameDefault.Empty();
        GetProgramOptions().SvcServerAndPortDefault.Empty();
    }
    void TearDown() override { SetIntegration(nullptr); }
    testsupport::AppStateGuard guard;
};

TEST_F(IntegrationCommandsTest, EveryCommandSaysWhatIsMissing)
{
    struct Case
    {
        void (*run)(IIntegration&);
        const char* text;
    };
    InstallIntegration(IntegrationWindows());
    for (const Case& c :
         {
             Case{[](IIntegration& i) { i.PublishPlan(); }, "plan-publishing adapter is not available"},
             Case{[](IIntegration& i) { i.PlanningModelUpdate(); }, "is not available on this platform"},
             Case{[](IIntegration& i) { i.SendAssays(); }, "Cannot send Assays while no model loaded."},
             Case{[](IIntegration& i) { i.Configuration(); }, "no window to show the integration servers"},
             Case{[](IIntegration& i) { i.ProductionTargets(); }, "production-targets program is not available"},
         })
    {
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        c.run(GetIntegration());
        EXPECT_NE(RunLogText().find(c.text), std::string::npos) << RunLogText();
    }
    SetIntegration(nullptr);
    GetIntegration().AssayManagement();
    EXPECT_NE(RunLogText().find("assay-management product is not available on this platform"), std::string::npos);
    EXPECT_FALSE(GetIntegration().IsPlanningModelUpdateAvailable());
}

TEST_F(IntegrationCommandsTest, ServerListKeepsNamesAddressesAndTheDefaultInStep)
{
    CServerListModel dialog(GetProgramOptions());
    dialog.Open();
    EXPECT_TRUE(dialog.m_bSendToThisServer); // no default yet: the first one added becomes it
    dialog.SetFields(" Main*  ", "host:a", "95:00");
    EXPECT_EQ(dialog.m_strDisplayName, " Main  ");
    EXPECT_EQ(dialog.m_strServerName, "hosta");
    EXPECT_TRUE(dialog.AddOrUpdate());
    EXPECT_EQ(GetProgramOptions().SvcServerNickNameDefault, "Main");
    EXPECT_EQ(GetProgramOptions().SvcServerAndPortDefault, "hosta:9500");

    dialog.SetFields("Main", "other", "1");
    EXPECT_FALSE(dialog.AddOrUpdate());
    EXPECT_EQ(dialog.m_messages.back(), "Service Name \"Main\" already exists! Cannot Add");
    dialog.SetFields("main", "other", "1");
    dialog.m_bSendToThisServer = false;
    EXPECT_TRUE(dialog.AddOrUpdate()); // names differing in case coexist
    EXPECT_EQ(dialog.ListLines(), (std::vector<CString>{"*Main", "main"}));

    // Updating the default with its box unchecked clears the default; OK refuses.
    dialog.SelectLine(0);
    EXPECT_TRUE(dialog.m_bSendToThisServer);
    dialog.m_bSendToThisServer = false;
    EXPECT_TRUE(dialog.AddOrUpdate());
    EXPECT_TRUE(GetProgramOptions().SvcServerNickNameDefault.IsEmpty());
    EXPECT_FALSE(dialog.Ok());
    EXPECT_EQ(dialog.m_messages.back(), "No Default Service Set.\nYou will not be able to send data until that is "
                                        "completed.");

    // Deleting the default server clears the default.
    dialog.SelectLine(1);
    dialog.m_bSendToThisServer = true;
    EXPECT_TRUE(dialog.AddOrUpdate());
    EXPECT_EQ(GetProgramOptions().SvcServerNickNameDefault, "main");
    dialog.SelectLine(1);
    dialog.Delete();
    EXPECT_TRUE(GetProgramOptions().SvcServerNickNameDefault.IsEmpty());
    EXPECT_EQ(dialog.Names(), (std::vector<CString>{"Main"}));

    dialog.SetFields("", "h", "1");
    EXPECT_FALSE(dialog.AddOrUpdate());
    EXPECT_EQ(dialog.m_messages.back(), "Please complete all entry boxes before adding.");
    EXPECT_FALSE(dialog.Test("/tmp"));
    EXPECT_EQ(dialog.m_messages.back(), "Please complete all entry boxes before Testing Connection.");
}

TEST_F(IntegrationCommandsTest, ProductionTargetsArgumentsDoubleTheFolderSeparatorsOnly)
{
    const std::vector<CString> access = ProductionTargetsArguments("C:\\models\\ref", "Results.Mdb", CString());
    ASSERT_EQ(access.size(), 2u);
    EXPECT_EQ(access[0], "C:\\\\models\\\\ref\\\\");
    EXPECT_EQ(access[1], "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\models\\ref\\Results.Mdb");
    const std::vector<CString> sql =
        ProductionTargetsArguments("m", "r", "Server=\"db\";Uid=planner;Pwd=secret;Database=q");
    EXPECT_EQ(sql[1].Find("secret"), -1);
    EXPECT_EQ(sql[1].Find('"'), -1);
}

} // namespace

// Before sending, the default server is confirmed in the server list unless
// the planner chose not to be asked; sending needs both its name and address.
TEST_F(IntegrationCommandsTest, SendingConfirmsTheDefaultServerAsTheOptionsSay)
{
    // Shows the input: SvcDontShowDlgBeforeSending, SvcServerNickNameDefault, SvcServerAndPortDefault
    struct Case
    {
        const char* name;
        const char* address;
        int dontShow;
        const char* caption; // the list's caption, nullptr when it is not shown
        bool send;
    };
    const Case cases[] = {
        {"", "", 0, "No Server Selected", false},
        {"", "", 1, "No Server Selected", false}, // no default: asked anyway
        {"Main", "host:9500", 0, "Confirm Default Server", true},
        {"Main", "host:9500", 1, nullptr, true},
        {"Main", "", 0, "Confirm Default Server", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + c.address + " " + std::to_string(c.dontShow));
        CQuorWinGlobalOptions& o = GetProgramOptions();
        o.SvcServerNickNameDefault = c.name;
        o.SvcServerAndPortDefault = c.address;
        o.SvcDontShowDlgBeforeSending = c.dontShow;
        IntegrationWindows windows;
        int shown = 0;
        CString caption;
        bool box = false;
        windows.serverDialog = [&](CServerListModel& dialog)
        {
            ++shown;
            caption = dialog.m_strCaption;
            box = dialog.m_bDontShowBeforeSending;
            return true;
        };
        CIntegrationCommands commands(windows);
        EXPECT_EQ(commands.ConfirmIntegrationServer(), c.send);
        EXPECT_EQ(shown, c.caption ? 1 : 0);
        if (c.caption)
        {
            EXPECT_EQ(caption, c.caption);
            EXPECT_EQ(box, c.dontShow != 0);
        }
    }
}
