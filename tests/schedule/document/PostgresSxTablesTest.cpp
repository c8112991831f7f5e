// The SX result tables of one schedule written twice through the program's
// results writer: into the model's SQLite results file and into a
// throw-away PostgreSQL server on loopback (the server store, through
// unixODBC's PostgreSQL driver); psql gives the SQLite file's rows back.
#include "tests/platform/db/PostgresServer.h"
#include "tests/results/SqliteQuery.h"
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include "app/core/QUOR32App.h"
#include "app/core/ResultTableWriter.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnectString.h"
#include "results/QuorDbExport.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace schedtest;

TEST(PostgresSxTables, TheServerStoreHoldsTheSqliteFilesRows)
{
    CPostgresServer server;
    if (!server.IsRunning())
        GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available: " << CPostgresServer::MissingPackage();
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("pg-sxtables");
    std::filesystem::create_directories(home.path() / "MAIN");
    MessageRecorder messages;
    InstallResultsServices();
    InstallRunRecords();
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "MAIN";
    model.SetModelDirectory(CString(home.File("MAIN").c_str()));
    model.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    theApp.m_nCurrentCaseNumber = 0;
    theApp.m_runIdText = "PG1";
    CSchedDoc doc(Settings(home.File("MAIN"), {1.0, 2.0}));
    ASSERT_TRUE(doc.OnOpenDocument(ShdFixture("full.shd").c_str()));
    for (auto& [name, material] : doc.m_mapMaterials)
        material->m_bIsTank = true;
    ASSERT_TRUE(doc.WriteScheduleTables());
    GetResultTableWriter().CloseDatabases();

    CQuorDbExport toServer;
    toServer.m_strBaseDirectory = CString(home.str().c_str());
    toServer.m_pMainModel = &model;
    toServer.m_strOutputConnection = BuildConnectString({{"DRIVER", "PostgreSQL ANSI"},
                                                         {"SERVER", "127.0.0.1"},
                                                         {"PORT", CString(std::to_string(server.GetPort()).c_str())},
                                                         {"DATABASE", "postgres"},
                                                         {"UID", "postgres"},
                                                         {"PWD", CPostgresServer::kPassword},
                                                         {"ConnSettings", "SET client_encoding TO 'UTF8'"}});
    SetResultTableWriter(std::make_unique<CDbExportTableWriter>(&toServer));
    ASSERT_TRUE(doc.WriteScheduleTables());
    GetResultTableWriter().CloseDatabases();
    SetResultTableWriter(nullptr);
    CloseOutputDatabases(theApp);

    const std::string file = home.File("MAIN/Results.Mdb");
    const auto psql = [&](const std::string& sql)
    {
        return resultstest::RunCommand("PGPASSWORD=" + std::string(CPostgresServer::kPassword) +
                                       " psql -X -q --csv -t -h 127.0.0.1 -p " + std::to_string(server.GetPort()) +
                                       " -U postgres -d postgres -c '" + sql + "' 2>&1");
    };
    // Whole numbers as psql prints them (sqlite3 adds ".0" to a real).
    const auto sqlite = [&](const std::string& sql)
    {
        const std::string out = resultstest::RunCommand("sqlite3 -csv '" + file + "' '" + sql + "' 2>&1");
        return std::regex_replace(out, std::regex("\\.0(?=[,\\n])"), "");
    };
    for (const char* sql :
         {"SELECT \"RUNID\", \"CASE\", \"Time\", \"Tank\" FROM \"SXTNKINV\" ORDER BY \"Tank\", \"Date\"",
          "SELECT \"StartTime\", \"Tank\", \"Material\", \"Amount\" FROM \"SXDEBUG\" ORDER BY 2, 3, 1",
          "SELECT COUNT(*) FROM \"SXUNITOP\"", "SELECT COUNT(*) FROM \"SXSKDYQL\""})
    {
        const std::string fromServer = psql(sql);
        EXPECT_FALSE(fromServer.empty()) << sql;
        EXPECT_EQ(fromServer, sqlite(sql)) << sql;
    }
    EXPECT_NE(sqlite("SELECT COUNT(*) FROM SXTNKINV"), "0\n");
    // The inventories as numbers: the two programs print doubles to different digits.
    const auto numbers = [](const std::string& text)
    {
        std::vector<double> values;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            values.push_back(std::stod(line));
        return values;
    };
    const char* inventories = "SELECT \"Inventory\" FROM \"SXTNKINV\" ORDER BY \"Tank\", \"Date\"";
    const std::vector<double> stored = numbers(psql(inventories)), local = numbers(sqlite(inventories));
    ASSERT_EQ(stored.size(), local.size());
    for (size_t i = 0; i < stored.size(); ++i)
        EXPECT_NEAR(stored[i], local[i], 1e-9 * (1.0 + std::fabs(local[i]))) << i;
}
