// The reporting and analytics hand-overs after a run.
#include "engine/run/RunReports.h"
#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"

#include <gtest/gtest.h>

namespace
{

TEST(RunReportsTest, ConnectionKeywordsAndWhenTheComponentsAreAsked)
{
    const CString connection = "Provider=SQLOLEDB.1; Data Source = PLANTDB\\SQL ;Initial Catalog=Results;User ID=x";
    EXPECT_EQ(ConnectionKeywordValue(connection, "Data Source"), CString("PLANTDB\\SQL"));
    EXPECT_EQ(ConnectionKeywordValue(connection, "Initial Catalog"), CString("Results"));
    EXPECT_EQ(ConnectionKeywordValue(connection, "Password"), CString(""));

    CQuorModelFile model;
    // Results not stored: no reports, and no component is asked.
    int asked = 0;
    struct Generator : IRunReportGenerator
    {
        int& asked;
        std::vector<int> cases;
        explicit Generator(int& a) : asked(a) {}
        BOOL Generate(const CRunReportRequest& r, CString&) override
        {
            ++asked;
            cases = r.caseNumbers;
            return TRUE;
        }
    };
    SetRunReportGeneratorFactory([&] { return std::make_unique<Generator>(asked); });
    EXPECT_FALSE(GenerateRunReports(model, {1, 2}, false, "/home"));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(GenerateRunReports(model, {1, 2}, true, "/home"));
    EXPECT_EQ(asked, 1);
    model.m_settings.m_UseHtmlReportsOn.SetValue(0);
    model.m_settings.m_UseTxtReportsOn.SetValue(0);
    EXPECT_FALSE(GenerateRunReports(model, {1, 2}, true, "/home"));
    EXPECT_EQ(asked, 1);
    SetRunReportGeneratorFactory(nullptr);

    // The analytics request only for a SQL Server results database with the cube on.
    CAnalyticsRequest sent;
    EXPECT_FALSE(RunAnalyticsExport(model, &sent));
    EXPECT_TRUE(sent.connection.IsEmpty());
}

} // namespace
