// The four results readers on a PostgreSQL server the test starts, its
// tables loaded by psql from the same results.sql as the SQLite file.
#include "tests/platform/db/PostgresServer.h"
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/schedule/document/SchedResultsChecks.h"
#include "tests/support/AppStateGuard.h"

#include "app/core/Services.h"
#include "results/export/ResultsServices.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace schedtest;

namespace
{
TEST(PostgresSchedResults, TheReadersTakeTheTablesFromTheServer)
{
    CPostgresServer server;
    if (!server.IsRunning())
        GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available: " << CPostgresServer::MissingPackage();
    const std::string psql = "PGPASSWORD=" + std::string(CPostgresServer::kPassword) +
                             " psql -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " + std::to_string(server.GetPort()) +
                             " -U postgres ";
    ASSERT_EQ(std::system((psql + "-d postgres -c 'CREATE DATABASE quorsched' >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((psql + "-d quorsched -f '" +
                           testsupport::TestDataFile("schedule/results/results.sql").string() + "' >/dev/null")
                              .c_str()),
              0);

    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("pgresults");
    Services::Get().SetResultsDb(std::make_unique<CResultsDatabaseService>());
    CSchedSettings settings = Settings(folder.str(), {1.0, 2.0, 4.0});
    settings.resultsDatabase.Format(
        "Data Source=127.0.0.1;Port=%d;Initial Catalog={quorsched};User ID=postgres;Password={%s}", server.GetPort(),
        CPostgresServer::kPassword);
    settings.solutionId = 5;
    for (int pass = 0; pass < 2; ++pass)
    {
        CSchedDoc doc(settings);
        ASSERT_TRUE(doc.OnNewDocument());
        if (pass == 0)
            CheckEconomicSummary(&doc);
        else
            CheckQualitiesInventoriesAndDescriptions(&doc);
    }
}
} // namespace
