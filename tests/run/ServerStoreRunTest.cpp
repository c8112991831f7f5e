// A run of the example refinery whose results go to the SQL Server results
// store, against a throw-away PostgreSQL server the test starts on loopback:
// the database is made from our scripts on first use, every case is stored,
// and every Pr* table of the server holds the rows of the run's SQLite file.
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "run/ServiceInstallation.h"
#include "run/StandardModelRun.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "reports/generator/RunReportGenerator.h"
#include "results/sqlstore/DbSqlSvr.h"
#include "results/sqlstore/SqlStoreService.h"
#include "run/RunIdentity.h"
#include "tables/worksheet/WksFile.h"
#include "tests/run/ServerRunFixture.h"
#include "tests/platform/db/PostgresServer.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/Logging.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

class ServerStoreRunTest : public ServerRunFixture
{
protected:
    static std::unique_ptr<CDbConnection> OpenServer(const char* database)
    {
        auto c = std::make_unique<CDbConnection>();
        c->OpenOdbc(BuildConnectString({{"DRIVER", "PostgreSQL ANSI"},
                                        {"SERVER", "127.0.0.1"},
                                        {"PORT", CString(std::to_string(Server()->GetPort()).c_str())},
                                        {"DATABASE", database},
                                        {"UID", "postgres"},
                                        {"PWD", CPostgresServer::kPassword},
                                        {"ConnSettings", "SET client_encoding TO 'UTF8'"}}));
        return c;
    }

    // Runs a fresh copy of the example refinery into the server's database.
    fs::path RunIntoServer(const char* folder, const char* database, bool accessAlso, CRunReport& report)
    {
        const fs::path model = m_home.path() / folder / "Refinery";
        if (!fs::exists(model)) // a second run of a folder runs the same copy again
        {
            EXPECT_TRUE(testsupport::CopyExampleModel("Refinery", model));
        }
        CString error;
        EXPECT_TRUE(OpenApplicationModel(CString(model.string().c_str()), error)) << error.str();
        if (!theApp.m_model)
            return model;
        CModelSettingValues& s = theApp.m_model->m_settings;
        s.m_DatabaseOutputFormat.SetValue("SQL Server");
        s.m_DatabaseOutputConnection.SetValue(StoreConnection(database));
        s.m_CreateAccessDbAlso.SetValue(accessAlso ? 1 : 0);
        CRunRequest request;
        EXPECT_TRUE(RunStandardModel(request, report)) << report.failure.str();
        return model;
    }

    static CString OrderedSelect(const CDbDialect& dialect, const CString& table, const std::vector<CString>& columns)
    {
        CString list, order;
        for (const CString& c : columns)
        {
            list += (list.IsEmpty() ? "" : ", ") + dialect.QuoteIdentifier(c);
            order += (order.IsEmpty() ? "" : ", ") + dialect.QuoteIdentifier(c) + " NULLS FIRST";
        }
        return "SELECT " + list + " FROM " + dialect.QuoteIdentifier(table) + " ORDER BY " + order;
    }

    static bool SameValue(const CDbValue& a, const CDbValue& b)
    {
        if (a.IsNull() || b.IsNull())
            return a.IsNull() == b.IsNull();
        auto numeric = [](const CDbValue& v)
        {
            return v.GetKind() == CDbValue::kindInt || v.GetKind() == CDbValue::kindDouble ||
                   v.GetKind() == CDbValue::kindBool;
        };
        if (numeric(a) && numeric(b))
            return std::fabs(a.AsDouble() - b.AsDouble()) <= 1e-9 * std::max(1.0, std::fabs(a.AsDouble()));
        if (a.GetKind() == CDbValue::kindDate || b.GetKind() == CDbValue::kindDate)
            return std::fabs(a.AsDate() - b.AsDate()) < 1.0 / 86400;
        CString x = a.AsText(), y = b.AsText();
        x.TrimRight();
        y.TrimRight();
        return x == y;
    }

    // Every Pr* table of the SQLite file, row by row, in the server's database.
    void ExpectServerHoldsTheFilesRows(const fs::path& file, const char* database)
    {
        CDbConnection sqlite;
        sqlite.OpenFile(CString(file.string().c_str()), true);
        auto server = OpenServer(database);
        int compared = 0;
        for (const CDbTableInfo& t : sqlite.ListTables())
        {
            if (t.m_strName.Left(2) != "Pr" || t.m_strType.CompareNoCase("VIEW") == 0)
                continue;
            SCOPED_TRACE(t.m_strName.str());
            std::vector<CString> columns;
            for (const CDbColumnInfo& c : sqlite.ListColumns(t.m_strName))
                columns.push_back(c.m_strName);
            auto local = sqlite.OpenRecordset(OrderedSelect(sqlite.GetDialect(), t.m_strName, columns));
            std::unique_ptr<CDbRecordset> remote;
            try
            {
                remote = server->OpenRecordset(OrderedSelect(server->GetDialect(), t.m_strName, columns));
            }
            catch (CDbException* e)
            {
                ADD_FAILURE() << "the server's table cannot be read: " << e->m_strError.str();
                e->Delete();
                continue;
            }
            ASSERT_EQ(remote->GetRecordCount(), local->GetRecordCount());
            for (long row = 0; !local->IsEOF(); local->MoveNext(), remote->MoveNext(), ++row)
                for (int i = 0; i < static_cast<int>(columns.size()); ++i)
                    ASSERT_TRUE(SameValue(local->GetValue(i), remote->GetValue(i)))
                        << "row " << row << " column " << columns[i].str() << ": file "
                        << local->GetValue(i).AsText().str() << ", server " << remote->GetValue(i).AsText().str();
            ++compared;
        }
        EXPECT_GT(compared, 20) << "the file holds the run's Pr* tables";
    }

    // Every report view of the SQLite file is a view of the server's
    // database too, giving as many rows.
    void ExpectServerHoldsTheFilesViews(const fs::path& file, const char* database)
    {
        CDbConnection sqlite;
        sqlite.OpenFile(CString(file.string().c_str()), true);
        auto server = OpenServer(database);
        int compared = 0;
        for (const CDbTableInfo& t : sqlite.ListTables())
        {
            if (t.m_strType.CompareNoCase("VIEW") != 0)
                continue;
            SCOPED_TRACE(t.m_strName.str());
            const long rows =
                sqlite.QueryValue("SELECT COUNT(*) FROM " + sqlite.GetDialect().QuoteIdentifier(t.m_strName)).AsInt();
            try
            {
                EXPECT_EQ(
                    server->QueryValue("SELECT COUNT(*) FROM " + server->GetDialect().QuoteIdentifier(t.m_strName))
                        .AsInt(),
                    rows);
            }
            catch (CDbException* e)
            {
                ADD_FAILURE() << "the server's view cannot be read: " << e->m_strError.str();
                e->Delete();
            }
            ++compared;
        }
        EXPECT_GT(compared, 20) << "the file holds the report views";
    }
};

TEST_F(ServerStoreRunTest, EveryCaseIsStoredInTheServerAsInTheResultsFile)
{
    struct Variant
    {
        const char* folder;
        const char* database;
        bool accessAlso;
    };
    for (const Variant& v : {Variant{"server", "Quor Results", false}, Variant{"both", "Quor Both", true}})
    {
        SCOPED_TRACE(v.folder);
        CRunReport report;
        const fs::path model = RunIntoServer(v.folder, v.database, v.accessAlso, report);
        ASSERT_EQ(report.cases.size(), 6u) << report.resultsFailure.str();
        EXPECT_EQ(report.FailedCases(), 0);
        EXPECT_TRUE(report.resultsFailure.IsEmpty()) << report.resultsFailure.str();
        // The database was made on first use; the run's six cases are in it.
        auto server = OpenServer(v.database);
        EXPECT_EQ(server->QueryValue("SELECT COUNT(DISTINCT \"CaseID\") FROM \"PrCase\"").AsInt(), 6);
        EXPECT_EQ(server->QueryValue("SELECT COUNT(*) FROM \"PrSolution\"").AsInt(), 1);
        ExpectServerHoldsTheFilesRows(model / "Results.Mdb", v.database);
        ExpectServerHoldsTheFilesViews(model / "Results.Mdb", v.database);
        // A first use of a new database is no error in the store's log.
        for (const auto& entry : fs::directory_iterator(model))
            if (entry.path().filename().string().rfind("DbExport", 0) == 0)
            {
                std::ifstream in(entry.path());
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                EXPECT_EQ(text.find("Error!"), std::string::npos) << entry.path() << ":\n" << text;
                EXPECT_EQ(text.find("FATAL"), std::string::npos) << entry.path() << ":\n" << text;
            }
        // The run is stored under the user's and the machine's names as the
        // system gives them.
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        const passwd* user = ::getpwuid(::geteuid());
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(server->QueryValue("SELECT \"UserName\" FROM \"QuorStoreRun\"").AsText().str(), user->pw_name);
        EXPECT_EQ(server->QueryValue("SELECT \"MachineName\" FROM \"QuorStoreRun\"").AsText().str(), host);
        // The store's password never reaches the stored settings.
        EXPECT_EQ(server
                      ->QueryValue("SELECT COUNT(*) FROM \"PrSetting\" WHERE \"TextValue\" LIKE ?",
                                   {CDbValue(CString("%") + CPostgresServer::kPassword + "%")})
                      .AsInt(),
                  0);
    }
}

// A second run numbers its solution after the first one's, so the two never
// share rows in the server. The purge runs once a run is stored and takes
// only the older runs of its own model folder: a copy of the model in
// another folder keeps its run.
TEST_F(ServerStoreRunTest, APurgeKeepsTheNewestRunOfEachFolder)
{
    CRunReport first, second, third;
    RunIntoServer("first", "Quor Twice", false, first);
    ASSERT_EQ(first.cases.size(), 6u);
    RunIntoServer("second", "Quor Twice", false, second);
    ASSERT_EQ(second.cases.size(), 6u);
    // The second folder's run as earlier versions stored it, the names
    // without a domain as "\\user" and "host.": the purge takes it as this
    // user's and machine's all the same.
    OpenServer("Quor Twice")
        ->Execute("UPDATE \"QuorStoreRun\" SET \"UserName\" = '\\' || \"UserName\", \"MachineName\" = "
                  "\"MachineName\" || '.' WHERE \"SolutionID\" = 2");
    RunIntoServer("second", "Quor Twice", false, third);
    ASSERT_EQ(third.cases.size(), 6u);
    auto server = OpenServer("Quor Twice");
    EXPECT_EQ(server
                  ->QueryValue("SELECT COUNT(*) FROM (SELECT \"SolutionID\", \"CaseID\" FROM \"PrCase\" GROUP BY 1, 2 "
                               "HAVING COUNT(*) > 1) d")
                  .AsInt(),
              0)
        << "no case is stored twice under one solution";
    auto solutions = server->OpenRecordset("SELECT \"SolutionID\" FROM \"PrSolution\" ORDER BY 1");
    std::vector<long long> ids;
    for (; !solutions->IsEOF(); solutions->MoveNext())
        ids.push_back(solutions->GetValue(0).AsInt());
    EXPECT_EQ(ids, (std::vector<long long>{1, 3})) << "the first folder's run and the second folder's newest";
    EXPECT_EQ(server->QueryValue("SELECT COUNT(*) FROM \"QuorStoreBatch\"").AsInt(), 0);

    // The reports of the first folder's model are of its run, as this user
    // and machine stored it; another user has none there.
    const CDbMaintenanceRequest who = MakeDbMaintenanceIdentity(*theApp.m_model);
    int round = 0;
    for (const bool sameUser : {true, false, true})
    {
        // The third time the runs are as earlier versions stored them, the
        // names without a domain as "\\user" and "host.": still this user's.
        if (++round == 3)
            server->Execute("UPDATE \"QuorStoreRun\" SET \"UserName\" = '\\' || \"UserName\", \"MachineName\" = "
                            "\"MachineName\" || '.'");
        CRunReportGenerator generator;
        generator.SetResultsConnection(StoreConnection("Quor Twice"));
        CReportedModel reported;
        reported.name = "Refinery";
        reported.homeDirectory = CString((m_home.path() / "first").string().c_str());
        reported.userName = sameUser ? who.userName : CString("\\someone else");
        reported.machineName = who.machineName;
        generator.SetReportedModel(reported);
        CString why;
        EXPECT_EQ(generator.CheckSolution(0, 10, why), sameUser ? kReportSolutionAvailable : kReportSolutionMissing)
            << why.str();
    }
}

// A case whose rows the server refuses is failed: the run stops after it,
// says why, and neither the server nor the results file keeps anything of
// it, whichever of the case's tables was refused.
TEST_F(ServerStoreRunTest, ACaseTheServerRefusesFailsAndEndsTheRun)
{
    for (const char* table : {"PrCase", "PrPrimalColumn"})
    {
        SCOPED_TRACE(table);
        const std::string database = std::string("Quor Refused ") + table;
        {
            Logging log;
            DbSqlSvr store(&log);
            store.StartSQLServer(CString(m_home.str().c_str()), StoreConnection(database.c_str()));
            ASSERT_TRUE(store.EnsureConfiguredDatabase()) << store.GetLastError().str();
        }
        OpenServer(database.c_str())
            ->Execute("ALTER TABLE \"" + CString(table) + "\" ADD CONSTRAINT \"refused\" CHECK (\"CaseID\" <> 1)");
        CRunReport report;
        const fs::path model = RunIntoServer(table, database.c_str(), false, report);
        ASSERT_EQ(report.cases.size(), 1u) << "no case runs after the one not stored";
        EXPECT_TRUE(report.cases[0].resultsNotStored);
        EXPECT_EQ(report.resultsFailureCase, 1);
        EXPECT_NE(report.resultsFailure.Find("refused"), -1) << report.resultsFailure.str();
        auto server = OpenServer(database.c_str());
        for (const char* stored : {"PrSolution", "PrModel", "PrCase", "PrPrimalRow", "QuorStoreRun"})
            EXPECT_EQ(server->QueryValue("SELECT COUNT(*) FROM \"" + CString(stored) + "\"").AsInt(), 0) << stored;
        CDbConnection file;
        file.OpenFile(CString((model / "Results.Mdb").string().c_str()), true);
        EXPECT_FALSE(file.TableExists("PrCase") && file.QueryValue("SELECT COUNT(*) FROM PrCase").AsInt() > 0);
    }
}

// A store that refuses the connection is tried before the first case: no
// case is run, and the server's reason is said once, without the password.
TEST_F(ServerStoreRunTest, AStoreThatRefusesIsSaidOnceBeforeAnyCase)
{
    const fs::path model = m_home.path() / "wrong" / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(model.string().c_str()), error)) << error.str();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_DatabaseOutputFormat.SetValue("SQL Server");
    CString connection = StoreConnection("Quor Wrong");
    connection.Replace(CPostgresServer::kPassword, "not-the-password");
    s.m_DatabaseOutputConnection.SetValue(connection);
    // Nothing is said to run.
    struct RunStarts : IRunObserver
    {
        void OnRunStart(int) override { ++count; }
        int count = 0;
    } starts;
    CRunRequest request;
    request.observer = &starts;
    CRunReport report;
    EXPECT_TRUE(RunStandardModel(request, report)) << report.failure.str();
    EXPECT_EQ(starts.count, 0);
    EXPECT_TRUE(report.cases.empty());
    EXPECT_EQ(report.resultsFailureCase, 0);
    EXPECT_NE(report.resultsFailure.Find("password authentication failed"), -1) << report.resultsFailure.str();
    EXPECT_EQ(report.resultsFailure.Find("Unable to open database"), -1) << report.resultsFailure.str();
    EXPECT_EQ(report.resultsFailure.Find("not-the-password"), -1) << report.resultsFailure.str();
    std::ifstream in(report.runLogPath.str());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t said = 0;
    for (std::size_t at = log.find("password authentication failed"); at != std::string::npos;
         at = log.find("password authentication failed", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << log;
}

// The store's first use of a database it makes logs no failure: the first
// look that finds no database is no error.
TEST_F(ServerStoreRunTest, ANewDatabasesFirstUseLogsNoFailure)
{
    const fs::path folder = m_home.path() / "fresh";
    fs::create_directories(folder);
    {
        CSqlServerStoreService service;
        service.m_strModelDir = CString(folder.string().c_str());
        CString why;
        ASSERT_TRUE(service.Connect(StoreConnection("Quor Fresh"), -1, why)) << why.str();
        service.EndRun();
    }
    EXPECT_EQ(OpenServer("Quor Fresh")->QueryValue("SELECT COUNT(*) FROM \"PrCase\"").AsInt(), 0);
    std::ifstream in(folder / "DbExport.log");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("FATAL"), std::string::npos) << text;
    EXPECT_EQ(text.find("does not exist"), std::string::npos) << text;
}

// A password holding ';' (and '}') reaches the server in each form a
// connection text may give it: in double quotes, in braces (a '}' doubled),
// and in an ODBC connection string with its own keys.
TEST_F(ServerStoreRunTest, APasswordHoldingASemicolonWorksQuotedOrInBraces)
{
    OpenServer("postgres")->Execute("CREATE ROLE \"semi\" LOGIN SUPERUSER PASSWORD 'p;w}x'");
    const CString port(std::to_string(Server()->GetPort()).c_str());
    const struct
    {
        const char* database;
        CString connection;
    } forms[] = {
        {"Quor Quoted",
         "Data Source=127.0.0.1;Port=" + port + ";Initial Catalog=Quor Quoted;User ID=semi;Password=\"p;w}x\""},
        {"Quor Braces",
         "Data Source=127.0.0.1;Port=" + port + ";Initial Catalog={Quor Braces};User ID=semi;Password={p;w}}x}"},
        {"Quor Odbc",
         "DRIVER={PostgreSQL ANSI};SERVER=127.0.0.1;PORT=" + port + ";DATABASE={Quor Odbc};UID=semi;PWD={p;w}}x}"},
    };
    for (const auto& form : forms)
    {
        SCOPED_TRACE(form.database);
        const fs::path folder = m_home.path() / form.database;
        fs::create_directories(folder);
        CSqlServerStoreService service;
        service.m_strModelDir = CString(folder.string().c_str());
        CString why;
        EXPECT_TRUE(service.Connect(form.connection, -1, why)) << why.str();
        EXPECT_EQ(why.Find("p;w"), -1) << why.str();
        service.EndRun();
        EXPECT_EQ(OpenServer(form.database)->QueryValue("SELECT COUNT(*) FROM \"PrCase\"").AsInt(), 0);
    }
}

// The server stopped while the run goes on: the store and its reason are
// said once, as an error; the cases stored before are whole in the server
// and have their reports, the others none.
TEST_F(ServerStoreRunTest, AServerStoppedMidRunIsSaidOnceAndTheStoredCasesAreReported)
{
    struct StopAfterCase : IRunObserver
    {
        void OnCaseEnd(const CRunCaseOutcome& outcome) override
        {
            if (outcome.caseNumber == 2)
                Server()->Stop();
        }
    } stopper;
    const fs::path model = m_home.path() / "stopped" / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(model.string().c_str()), error)) << error.str();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_DatabaseOutputFormat.SetValue("SQL Server");
    s.m_DatabaseOutputConnection.SetValue(StoreConnection("Quor Stopped"));
    CRunRequest request;
    request.observer = &stopper;
    CRunReport report;
    RunStandardModel(request, report);
    ASSERT_TRUE(Server()->Start()) << Server()->Log();
    ASSERT_FALSE(report.resultsFailure.IsEmpty());
    EXPECT_NE(report.resultsFailure.Find("Connection refused"), -1) << report.resultsFailure.str();
    std::ifstream in(report.runLogPath.str());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t said = 0;
    for (std::size_t at = log.find("Connection refused"); at != std::string::npos;
         at = log.find("Connection refused", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << log;
    // The cases the server holds are the run's first ones, each with its reports.
    auto server = OpenServer("Quor Stopped");
    std::vector<long long> stored;
    for (auto rows = server->OpenRecordset("SELECT DISTINCT \"CaseID\" FROM \"PrCase\" ORDER BY 1"); !rows->IsEOF();
         rows->MoveNext())
        stored.push_back(rows->GetValue(0).AsInt());
    ASSERT_FALSE(stored.empty()) << log;
    for (long long c = 1; c <= 6; ++c)
    {
        char name[64];
        std::snprintf(name, sizeof name, "SummarySolution%06lld.htm", c);
        const bool held = std::find(stored.begin(), stored.end(), c) != stored.end();
        EXPECT_EQ(fs::exists(model / name), held) << name << "\n" << log;
    }
}

} // namespace
