// Publish Plan: the XML texts handed to the plan-publishing adapter, the
// plan types it answers, the dialog's periods from the results database's
// PrPeriod, and the command's order of calls against a double of the adapter.
#include "integration/IntegrationCommands.h"
#include "integration/PublishPlan.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "platform/os/Path.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

namespace
{

TEST(PublishPlanTexts, ContextSelectionAndPlanTypes)
{
    PublishContext c;
    c.connectionType = "<None>";
    c.format = "Access";
    c.resultsDb = "/m&n/Results.Mdb";
    c.connection = "Provider=Microsoft.Jet.OleDb.4.0;Data Source=/m&n/Results.Mdb";
    c.modelDir = "/m&n";
    EXPECT_EQ(BuildPublishContextXml(c),
              "<?xml version='1.0'?><Variables><DbConnectionType>None</DbConnectionType><DbType>Access</DbType>"
              "<QuorResultsDb>/m&amp;n/Results.Mdb</QuorResultsDb><DbConnectionString>Provider=Microsoft.Jet.OleDb."
              "4.0;Data Source=/m&amp;n/Results.Mdb</DbConnectionString><ModelDir>/m&amp;n</ModelDir></Variables>");

    // Texts holding markup read back as they are, each in its own element:
    // none can end its element or add another.
    c.connectionType = "ODBC</DbConnectionType><x>";
    c.format = "SQL\"Server'";
    c.resultsDb = "/a<b>/R.Mdb";
    c.connection = "Driver={x};Server=h</DbConnectionString><ModelDir>/elsewhere</ModelDir>;PWD=a&b";
    c.modelDir = "/m]]>&lt;\x01n";
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromString(BuildPublishContextXml(c))) << BuildPublishContextXml(c);
    const std::vector<CXmlElement> fields = doc.GetRoot().GetChildren();
    ASSERT_EQ(fields.size(), 5u);
    const CString expected[] = {c.connectionType, c.format, c.resultsDb, c.connection, "/m]]>&lt;n"};
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].GetText(), expected[i]) << fields[i].GetName().str();

    PublishSelection s{"12", "3", "1,2", "Monthly", "A<B"};
    EXPECT_EQ(BuildPublishSelectionXml(s), "<?xml version='1.0'?><Variables><SOLUTION>12</SOLUTION><CASE>3</CASE>"
                                           "<PERIODS>1,2</PERIODS><PLANTYPE>Monthly</PLANTYPE><LOCATION>A&lt;B"
                                           "</LOCATION></Variables>");

    std::vector<CString> names;
    EXPECT_TRUE(ReadPlanTypes("<Types><Generic><Name>Weekly</Name></Generic><generic><NAME>Monthly</NAME></generic>"
                              "<Other><Name>No</Name></Other><Name>Nor</Name></Types>",
                              names));
    EXPECT_EQ(names, (std::vector<CString>{"Monthly", "Weekly"}));
    EXPECT_FALSE(ReadPlanTypes("not xml <", names));
}

class PublishPlanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services::Get().SetRunLog(std::make_unique<CHeadlessRunLog>());
        EnableMessageBoxes(FALSE);
    }
    void TearDown() override
    {
        SetPlanPublishingAdapterFactory(nullptr);
        SetIntegration(nullptr);
    }
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder;
};

TEST_F(PublishPlanTest, PeriodsComeAsTheChosenSolutionsPeriodIds)
{
    const CString db = PathFromUtf8((folder.path() / "Results.db").string());
    {
        CDbConnection c;
        c.OpenFile(db, false, true);
        c.Execute("CREATE TABLE PrPeriod (SolutionID INTEGER, CaseID INTEGER, PeriodId INTEGER, Tag TEXT)");
        for (auto [sol, cs, id, tag] : std::vector<std::tuple<int, int, int, const char*>>{
                 {7, 2, 1, "P1"}, {7, 2, 2, "P2"}, {7, 3, 5, "P1"}, {8, 2, 9, "P2"}, {7, 2, -1, "ALL"}})
            c.Execute("INSERT INTO PrPeriod VALUES (?, ?, ?, ?)",
                      {CDbValue(sol), CDbValue(cs), CDbValue(id), CDbValue(tag)});
    }
    CPublishPlanModel dialog;
    dialog.resultsDatabase = db;
    dialog.planTypes = {"Weekly", "Monthly"};
    dialog.locations = {"South", "North"};
    dialog.Open({"P2", "P1"});
    EXPECT_EQ(dialog.periods, (std::vector<CString>{"P1", "P2"}));
    EXPECT_EQ(dialog.planType, "Weekly");
    EXPECT_EQ(dialog.location, "North");
    dialog.rows.push_back({{"7", "", "", "", "2", "", "", ""}});
    dialog.selectedRow = 0;
    dialog.selectedPeriods = {1, 0};
    EXPECT_EQ(dialog.OnOk().periods, "1,2");

    CPublishPlanModel none;
    none.Open({});
    EXPECT_EQ(none.periods, (std::vector<CString>{"0"}));
    none.rows.push_back({{"7", "", "", "", "2", "", "", ""}});
    none.selectedRow = 0;
    EXPECT_EQ(none.OnOk().periods, "0");
}

struct AdapterLog
{
    std::vector<std::string> calls;
    int initialiseStatus = 0;
    std::string context; // the last Initialise's
};

class CAdapterDouble : public IPlanPublishingAdapter
{
public:
    explicit CAdapterDouble(AdapterLog& log) : m_log(log) {}
    int Initialise(const std::string& xml) override
    {
        m_log.calls.push_back("initialise");
        m_log.context = xml;
        return m_log.initialiseStatus;
    }
    int Publish(const std::string& xml) override
    {
        m_log.calls.push_back("publish " + xml);
        return 0;
    }
    int Locations(std::string& xml) override
    {
        m_log.calls.push_back("locations");
        xml = "<Locations/>";
        return 0;
    }
    int PlanTypes(std::string& xml) override
    {
        m_log.calls.push_back("types");
        xml = "<T><Generic><Name>Monthly</Name></Generic></T>";
        return 0;
    }
    void EndPreparation() override { m_log.calls.push_back("end"); }

private:
    AdapterLog& m_log;
};

TEST_F(PublishPlanTest, TheCommandAsksTheAdapterThenPublishesOnlyAfterOk)
{
    CreateApplicationModel(theApp);
    AdapterLog log;
    SetPlanPublishingAdapterFactory([&] { return std::make_unique<CAdapterDouble>(log); });
    IntegrationWindows windows;
    bool ok = false;
    windows.publishPlanDialog = [&](CPublishPlanModel& d)
    {
        d.rows.push_back({{"4", "", "", "", "1", "", "", ""}});
        d.selectedRow = 0;
        return ok;
    };
    InstallIntegration(windows);
    GetIntegration().PublishPlan();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"initialise", "locations", "types", "end"}));
    ok = true;
    log.calls.clear();
    GetIntegration().PublishPlan();
    ASSERT_EQ(log.calls.size(), 5u);
    EXPECT_NE(log.calls.back().find("<SOLUTION>4</SOLUTION><CASE>1</CASE><PERIODS>0</PERIODS>"
                                    "<PLANTYPE>Monthly</PLANTYPE>"),
              std::string::npos)
        << log.calls.back();

    log.calls.clear();
    log.initialiseStatus = 3;
    GetIntegration().PublishPlan();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"initialise", "end"}));
    std::string text;
    for (const RunLogLine& line : dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog()).GetLines())
        text += line.text.GetString();
    EXPECT_NE(text.find("Failed to Initialize QUOR Adapter."), std::string::npos);
}

// The adapter is told how the results are reached: the model's
// DatabaseOutputConnectionType, and for a results server the
// DatabaseOutputConnection.
TEST_F(PublishPlanTest, TheAdapterGetsTheOutputConnectionOfTheModel)
{
    // Shows the input: DatabaseOutputConnection, DatabaseOutputConnectionType
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
    model.m_settings.m_DatabaseOutputConnectionType.SetValue("ODBC");
    model.m_settings.m_DatabaseOutputConnection.SetValue("Driver={x};Server=results-host");
    AdapterLog log;
    SetPlanPublishingAdapterFactory([&] { return std::make_unique<CAdapterDouble>(log); });
    IntegrationWindows windows;
    windows.publishPlanDialog = [&](CPublishPlanModel&) { return false; };
    InstallIntegration(windows);
    GetIntegration().PublishPlan();
    EXPECT_NE(log.context.find("<DbConnectionType>ODBC</DbConnectionType>"), std::string::npos) << log.context;
    EXPECT_NE(log.context.find("<DbConnectionString>Driver={x};Server=results-host</DbConnectionString>"),
              std::string::npos)
        << log.context;
}

} // namespace
