// The four readers of the results database on an SQLite file the sqlite3
// program makes from results.sql, against values worked by hand.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/schedule/document/SchedResultsChecks.h"
#include "tests/support/AppStateGuard.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "results/export/ResultsServices.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace schedtest;

namespace
{
// Builds an SQLite results file from results.sql in a temporary folder, installs the results
// service and points the settings at solution 5. Document then makes a document from those
// settings, so a test that changes them does so before calling it. guard is the first member, so
// it is made before the service is replaced and destroyed after the folder and the settings.
struct ResultsFixture
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder{"results"};
    CSchedSettings settings = Settings(folder.str(), {1.0, 2.0, 4.0});

    ResultsFixture()
    {
        // The tables as the sqlite3 program makes them from the SQL script.
        const std::string make = "sqlite3 '" + (folder / "Results.sqlite") + "' < '" +
                                 testsupport::TestDataFile("schedule/results/results.sql").string() + "'";
        // EXPECT, because a constructor cannot hold GoogleTest's ASSERT macros; a failure prints
        // the command.
        EXPECT_EQ(std::system(make.c_str()), 0) << make;
        Services::Get().SetResultsDb(std::make_unique<CResultsDatabaseService>());
        settings.resultsDatabase = (folder / "Results.sqlite").c_str();
        settings.solutionId = 5;
    }
    std::unique_ptr<CSchedDoc> Document()
    {
        auto doc = std::make_unique<CSchedDoc>(settings);
        EXPECT_TRUE(doc->OnNewDocument());
        return doc;
    }
};

TEST(SchedResults, TheEconomicSummary)
{
    ResultsFixture f;
    // The temporary document lives until the end of the full statement, so the pointer stays valid
    // during the check.
    CheckEconomicSummary(f.Document().get());
}

TEST(SchedResults, QualitiesInventoriesAndDescriptions)
{
    ResultsFixture f;
    CheckQualitiesInventoriesAndDescriptions(f.Document().get());
}

TEST(SchedResults, AResultsFileWithoutTheTablesIsReportedWithTheQuery)
{
    ResultsFixture f;
    // SQLite opens a file of zero bytes as a database without tables, so the readers fail at their
    // query.
    WriteBytes(f.folder / "Empty.sqlite", {});
    f.settings.resultsDatabase = (f.folder / "Empty.sqlite").c_str();
    auto doc = f.Document();
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    const struct
    {
        const char* what;
        BOOL (CSchedDoc::*read)();
        const char* query;
    } cases[] = {
        {"economic summary", &CSchedDoc::LoadEconomicSummary,
         "SELECT SolutionID, EconomicSummaryTypeID, Activity, PeriodID FROM PrEconomicSummary  WHERE SolutionID=5 "
         "ORDER BY EconomicSummaryTypeID,PeriodID"},
        {"qualities", &CSchedDoc::LoadStreamQualities, "PrStreamQuality.SolutionID)=5"},
        {"inventories", &CSchedDoc::LoadInventories, "PrInventory.SolutionID)=5"},
        {"descriptions", &CSchedDoc::LoadStreamDescriptions, "FROM PrStream WHERE SolutionID=5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log and the recorder start afresh for each reader, so the one message and the logged
        // line come from that reader.
        log->ClearLines();
        MessageRecorder messages;
        EXPECT_FALSE(((*doc).*c.read)());
        // ASSERT, because the next line takes the first message.
        ASSERT_EQ(messages.Messages().size(), 1u);
        EXPECT_NE(messages.Messages()[0].text.Find(c.query), -1) << messages.Messages()[0].text.GetString();
        bool logged = false;
        for (const auto& line : log->GetLines())
            logged = logged || line.text.Find("Code meaning") != -1;
        EXPECT_TRUE(logged);
    }
}
} // namespace
