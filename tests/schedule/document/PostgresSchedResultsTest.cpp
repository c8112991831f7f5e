// The four results readers on a PostgreSQL server the test starts, its
// tables written there by the program's results writer from the same
// results.sql as the SQLite file.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/schedule/document/SchedResultsChecks.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/PostgresStore.h"

#include "appcore/ResultsDatabase.h"
#include "appcore/ResultsTable.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "platform/db/DbConnectString.h"
#include "results/export/ResultsServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace schedtest;

using PostgresSchedResults = testsupport::PostgresStoreTest;

TEST_F(PostgresSchedResults, TheReadersTakeTheTablesFromTheServer)
{
    ASSERT_EQ(Psql({"-v", "ON_ERROR_STOP=1", "-c", "CREATE DATABASE quorsched"}), "");
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("pgresults");
    Services::Get().SetResultsDb(std::make_unique<CResultsDatabaseService>());
    CSchedSettings settings = Settings(folder.str(), {1.0, 2.0, 4.0});
    // The server as an ODBC connection text: the results database the readers open.
    settings.resultsDatabase = BuildConnectString(StoreConnectionParts("quorsched"));
    settings.solutionId = 5;

    // The tables as the program's results writer puts them on a server,
    // copied from the SQLite file the sqlite3 program makes from results.sql.
    const std::string sqlite = folder / "Results.sqlite";
    const std::string make =
        "sqlite3 '" + sqlite + "' < '" + testsupport::TestDataFile("schedule/results/results.sql").string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    IResultsDatabase& results = Services::Get().resultsDb();
    std::vector<CString> tables;
    ASSERT_TRUE(results.ListTables(sqlite.c_str(), tables));
    for (const CString& name : tables)
    {
        CResultsQuery query;
        query.table = name;
        CResultsTable table;
        ASSERT_TRUE(results.ReadTable(sqlite.c_str(), query, table)) << name.GetString();
        ASSERT_TRUE(results.WriteTable(settings.resultsDatabase, table, TRUE)) << name.GetString();
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        CSchedDoc doc(settings);
        ASSERT_TRUE(doc.OnNewDocument());
        if (pass == 0)
            CheckEconomicSummary(&doc);
        else
            CheckQualitiesInventoriesAndDescriptions(&doc);
    }
    // What the readers wrote to the run log, when they failed.
    if (HasFailure())
        if (auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog()))
            for (const auto& line : log->GetLines())
                ADD_FAILURE() << line.text.GetString();
}
