// The same case exported twice: into the results SQLite file and, through
// unixODBC's PostgreSQL driver with a DSN-less connection text, into a
// throw-away PostgreSQL server on loopback. psql gives the SQLite file's
// rows back, and the SQLite file reads back through its own ODBC driver.
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/PostgresStore.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace
{

bool ExportFixtureCase(CQuorDbExport& e)
{
    e.BeginRun(46000.5);
    e.m_dObjective = 11;
    e.m_strRunStatusWord = "CONVERGED SOLUTION";
    e.m_nCase = 1;
    const bool ok = e.ExportCase(true, false, 1, CString(), 1, false, false) != FALSE;
    e.CloseDatabases();
    return ok;
}

} // namespace

using PostgresResultsExport = testsupport::PostgresStoreTest;

TEST_F(PostgresResultsExport, CaseInTheServerEqualsTheSqliteFile)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    testsupport::TempFolder home{"pg-results"};
    CHeadlessMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    fs::create_directories(home.path() / "FIXLP");
    fs::copy_file(testsupport::TestDataFile("results/SOLUTION.FIL"), home.path() / "FIXLP" / "SOLUTION.FIL");
    CQuorModelFile model;
    model.m_strModelName = "FIXLP";
    model.SetModelDirectory(CString(home.File("FIXLP").c_str()));

    CQuorDbExport toFile;
    toFile.m_strBaseDirectory = CString(home.str().c_str());
    toFile.m_pMainModel = &model;
    ASSERT_TRUE(ExportFixtureCase(toFile)) << toFile.GetLastError().GetString();

    CQuorDbExport toServer;
    toServer.m_strBaseDirectory = CString(home.str().c_str());
    toServer.m_pMainModel = &model;
    toServer.m_strOutputConnection = StoreConnection();
    ASSERT_TRUE(ExportFixtureCase(toServer)) << toServer.GetLastError().GetString();
    // No message or log line names the password.
    for (const CString& line : toServer.m_exportLog)
        EXPECT_EQ(line.Find(CPostgresServer::kPassword), -1) << line.GetString();

    const std::string sqliteFile = home.File("FIXLP/Results.Mdb");
    auto psql = [&](const std::string& sql) { return Psql({"--csv", "-t", "-c", sql}); };
    // Whole numbers as psql prints them (sqlite3 adds ".0" to a real).
    auto sqlite = [&](const std::string& sql)
    {
        const std::string out = resultstest::RunCommand("sqlite3 -csv '" + sqliteFile + "' '" + sql + "' 2>&1");
        return std::regex_replace(out, std::regex("\\.0(?=[,\\n])"), "");
    };
    for (const char* sql :
         {"SELECT \"CaseID\", \"PeriodID\", \"SequenceID\", \"ColumnName\", \"Status\", \"Activity\" "
          "FROM \"PrPrimalColumn\" ORDER BY 3",
          "SELECT \"SequenceID\", \"RowName\", \"Status\", \"Activity\" FROM \"PrPrimalRow\" ORDER BY 1",
          "SELECT \"CaseID\", \"Description\" FROM \"PrCase\"",
          "SELECT \"PeriodID\", \"Tag\", \"Days\" FROM \"PrPeriod\""})
    {
        const std::string fromServer = psql(sql);
        EXPECT_FALSE(fromServer.empty()) << sql;
        EXPECT_EQ(fromServer, sqlite(sql)) << sql;
    }

    // The SQLite file through its ODBC driver, DSN-less.
    const std::string count = sqlite("SELECT COUNT(*) FROM PrPrimalColumn");
    const std::string isql = resultstest::RunCommand(
        "echo 'SELECT COUNT(*) FROM PrPrimalColumn' | isql -b -k 'DRIVER=SQLite3;Database=" + sqliteFile + "' 2>&1");
    EXPECT_NE(isql.find("| " + count.substr(0, count.find('\n'))), std::string::npos) << isql;
    SetMessagePresenter(previous);
}
