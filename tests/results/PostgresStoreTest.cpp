// The server results store against a PostgreSQL server the test starts on
// loopback: the database made from our scripts, result rows bulk-written and
// read back by psql value for value, the error log, a batch whose connection
// is ended before its commit, the maintenance plan, the keyed merge, the
// common data and the purge by run id.
#include <gtest/gtest.h>

#include "platform/afx/Codepage.h"
#include "platform/db/DbConnection.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/ResultsSchema.h"
#include "results/sqlstore/CommonData.h"
#include "results/sqlstore/DbSqlSvr.h"
#include "results/sqlstore/RunIdPurge.h"
#include "results/sqlstore/SqlStoreService.h"
#include "tests/platform/db/PostgresServer.h"
#include "util/Logging.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Each test writes through a store or service and then reads the tables with psql, which runs as
// its own session and so sees only committed rows. One server serves the whole suite and its
// database lives on from test to test, while the folder and log belong to a single test. A test
// therefore first empties the tables whose earlier rows would disturb its result. MakeStore
// connects and makes the database when missing, so it has to run before SQL that expects the
// tables. WriteRun queues and flushes the rows of a run, and Psql returns the raw text that the
// expectations compare.
const char kDatabase[] = "Quor Results";

// Makes one sh word of the text. A quote inside closes the quoted part, adds an escaped quote and
// opens it again, so it's becomes 'it'\''s'. Everything else stays literal between single quotes,
// which the SQL here needs for its double-quoted names, backslashes and $$.
std::string ShellQuote(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class PostgresStore : public ::testing::Test
{
protected:
    // A server that did not start raises nothing here; SetUp asks IsRunning before each test and
    // skips it.
    static void SetUpTestSuite() { s_server = std::make_unique<CPostgresServer>(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        // The skip returns from SetUp with m_dir still empty. The test body is then not run, but
        // TearDown is.
        if (!s_server->IsRunning())
            GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available";
        // The process id keeps test processes running at the same time apart. Tests of one process
        // use the same name in turn, each finding it fresh because TearDown removed it.
        m_dir = std::filesystem::temp_directory_path() / ("quor-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // The error_code overload does not throw, so a folder that is absent or cannot be removed
        // does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // Builds the connection text. Braces keep a value whole when it holds a space or a semicolon:
    // the password wrong;pw goes in as Password={wrong;pw} instead of ending at the semicolon.
    static CString Connection(const char* password = CPostgresServer::kPassword, const char* database = kDatabase)
    {
        CString s;
        s.Format("Data Source=127.0.0.1;Port=%d;Initial Catalog={%s};User ID=postgres;Password={%s}",
                 s_server->GetPort(), database, password);
        return s;
    }

    // psql's unaligned rows, "|" between fields, one line per row.
    static std::string Psql(const std::string& sql, const std::string& database = kDatabase)
    {
        // -X ignores a user's psqlrc, -q drops command tags and -At prints bare rows, so a
        // statement without rows that succeeds returns an empty string. Errors come back in the
        // same text through 2>&1 and show up in the comparison. Each row ends with a newline,
        // hence expectations such as "1\n".
        const std::string cmd = "PGPASSWORD=" + std::string(CPostgresServer::kPassword) +
                                " psql -X -q -At -F '|' -h 127.0.0.1 -p " + std::to_string(s_server->GetPort()) +
                                " -U postgres -d " + ShellQuote(database) + " -c " + ShellQuote(sql) + " 2>&1";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r"))
        {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    // A store started on the test's folder, its database made when missing.
    std::unique_ptr<DbSqlSvr> MakeStore()
    {
        // The store is given a pointer to the fixture's log, which outlives it because the store
        // is local to a test body.
        auto store = std::make_unique<DbSqlSvr>(&m_log);
        store->StartSQLServer(m_dir.string().c_str(), Connection());
        // Checked before the database is made, so a store has to count as connected even while its
        // database is still missing. EXPECT is used since gtest's ASSERT macros cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(store->IsConnected());
        EXPECT_TRUE(store->EnsureConfiguredDatabase()) << store->GetLastError().GetString();
        return store;
    }

    // A pointer, so that the server starts and stops with the suite and not with the program's
    // static objects.
    static std::unique_ptr<CPostgresServer> s_server;
    Logging m_log;
    std::filesystem::path m_dir;
};

std::unique_ptr<CPostgresServer> PostgresStore::s_server;

// Gives two lower-case digits per byte, the form of PostgreSQL's encode(..., 'hex'). The loop
// variable must be unsigned: 0xE9 then gives the indexes 14 and 9, "e9", where a negative char
// would index before the table.
std::string Hex(const std::string& s)
{
    static const char* d = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s)
    {
        out += d[c >> 4];
        out += d[c & 15];
    }
    return out;
}

// Who stored a run, as the maintenance plan names them.
struct Who
{
    // The defaults are the values the maintenance plan test asks for, leading backslash and
    // trailing dot included. A run that should not match changes one of them.
    const char* user = "\\planner";
    const char* machine = "plant1.";
    const char* home = "/models";
};

// Stores a run in three flushes: QuorStoreRun with PrSolution, then PrModel, then the cases
// together. The results of updateTable are not looked at here, so a caller that cares reads
// GetLastError afterwards.
void WriteRun(DbSqlSvr& s, long solution, const char* model, const std::vector<std::pair<long, CString>>& cases,
              const Who& who = Who())
{
    // Every record follows the same order: BulkWrite opens it for a table, the setters fill
    // columns, QueueRecord closes it. The number after a column name equals the name's length,
    // such as 6 for CaseID. The last argument of SetTextValue is the text's length, or 0 for a
    // terminated string, which is still stored whole.
    s.BulkWrite("QuorStoreRun", 1);
    s.SetLongIntegerValue("QuorStoreRun", 1, "SolutionID", 10, solution);
    s.SetTextValue("QuorStoreRun", 1, "UserName", 8, who.user, 0);
    s.SetTextValue("QuorStoreRun", 1, "MachineName", 11, who.machine, 0);
    s.SetTextValue("QuorStoreRun", 1, "HomeDirectory", 13, who.home, 0);
    s.SetTextValue("QuorStoreRun", 1, "ModelName", 9, model, 0);
    s.QueueRecord("QuorStoreRun", 1);
    s.BulkWrite("PrSolution", 1);
    s.SetLongIntegerValue("PrSolution", 1, "SolutionID", 10, solution);
    // A day count from 1899-12-30: 45292 is 2024-01-01 and .75 is 18:00, the value the read-back
    // test expects.
    s.SetDateTimeValue("PrSolution", 1, "DateTime", 8, 45292.75);
    s.SetTextValue("PrSolution", 1, "Description", 11, "Run", 3);
    s.SetLongIntegerValue("PrSolution", 1, "ModelID", 7, 1);
    s.QueueRecord("PrSolution", 1);
    s.updateTable(nullptr);
    s.BulkWrite("PrModel", 1);
    s.SetLongIntegerValue("PrModel", 1, "SolutionID", 10, solution);
    s.SetLongIntegerValue("PrModel", 1, "ModelID", 7, 1);
    s.SetTextValue("PrModel", 1, "ModelName", 9, model, 0);
    s.QueueRecord("PrModel", 1);
    s.updateTable(nullptr);
    for (const auto& [id, text] : cases)
    {
        s.BulkWrite("PrCase", 1);
        s.SetLongIntegerValue("PrCase", 1, "SolutionID", 10, solution);
        s.SetLongIntegerValue("PrCase", 1, "CaseID", 6, id);
        s.SetTextValue("PrCase", 1, "Description", 11, text, text.GetLength());
        // Both numbers have a short exact text on the server, 1e+30 and -0.125, so they can be
        // compared as strings.
        s.SetDoubleValue("PrCase", 1, "ObjectiveFunction", 17, id == 1 ? 1e30 : -0.125);
        // A column that is not set is stored as null. Only case 1 can therefore be joined to a
        // PrSolutionStatus row.
        if (id == 1)
            s.SetShortIntegerValue("PrCase", 1, "SolutionStatus", 14, 1); // case 2: null
        s.QueueRecord("PrCase", 1);
    }
    s.updateTable(nullptr);
}

} // namespace

TEST_F(PostgresStore, DatabaseFromOurScriptsHasTheSchemasColumns)
{
    // Columns are read in ordinal order and joined to one text per table, so a column in the wrong
    // place fails the test just as a wrong type does.
    auto store = MakeStore();
    const std::string rows = Psql("SELECT table_name, column_name, data_type, coalesce(character_maximum_length, 0) "
                                  "FROM information_schema.columns WHERE table_schema = 'public' "
                                  "ORDER BY table_name, ordinal_position");
    std::map<std::string, std::string> actual;
    std::istringstream in(rows);
    // The text before the first bar is the key and the rest is kept: PrCase|CaseID|integer|0 adds
    // "CaseID|integer|0" to the entry for PrCase.
    for (std::string line; std::getline(in, line);)
        actual[line.substr(0, line.find('|'))] += line.substr(line.find('|') + 1) + "\n";
    for (const CResultsTableDef& t : GetResultsSchema())
    {
        std::string expected;
        for (const CResultsColumnDef& c : t.columns)
        {
            // Kinds without a case of their own are expected as double precision. Size "0" matches
            // the coalesce in the query, which turns the null length of columns that are not sized
            // text into 0.
            std::string type = "double precision", size = "0";
            switch (c.kind)
            {
            case ResultsColumnKind::Long: type = "integer"; break;
            case ResultsColumnKind::Short: type = "smallint"; break;
            case ResultsColumnKind::Date:
            case ResultsColumnKind::TimeStamp: type = "timestamp without time zone"; break;
            case ResultsColumnKind::Time: type = "time without time zone"; break;
            case ResultsColumnKind::Memo: type = "text"; break;
            case ResultsColumnKind::Text:
                type = "character varying";
                // A text column with no positive size is expected to be 255 wide; one of size 50
                // gives character varying|50.
                size = std::to_string(c.size > 0 ? c.size : 255);
                break;
            default: break;
            }
            expected += std::string(c.name) + "|" + type + "|" + size + "\n";
        }
        // A table the database lacks yields an empty text from the map and so differs from its
        // expected columns. Tables the schema does not list are not compared.
        EXPECT_EQ(expected, actual[t.name]) << t.name;
    }
    EXPECT_EQ("1\n", Psql("SELECT count(*) FROM information_schema.views WHERE table_name = 'RN_Settings'"));
    // A second pass on the database that exists changes nothing and succeeds.
    EXPECT_TRUE(store->EnsureConfiguredDatabase());
}

TEST_F(PostgresStore, RunOfTwoCasesReadBackValueForValueAndPurgedByRunId)
{
    auto store = MakeStore();
    Psql("TRUNCATE \"PrSolution\", \"PrModel\", \"PrCase\", \"PrSolutionStatus\"");
    // A batch row an earlier run left, long ago.
    Psql("INSERT INTO \"QuorStoreBatch\" VALUES ('left', 'PrCase', 1, now() - interval '2 days')");
    // Tab, newline and backslash have a meaning of their own in COPY text, the quotes have one in
    // SQL, and the last three bytes are Windows-1252 characters outside ASCII. All of them have to
    // arrive as plain data.
    const CString hostile("O'Brien\t\"tab\"\nline\\back; DROP TABLE \"PrCase\"; -- \xE9\xE8\x80");
    WriteRun(*store, 1, "Refinery", {{1, hostile}, {2, CString("plain")}});
    EXPECT_TRUE(store->GetLastError().IsEmpty()) << store->GetLastError().GetString();

    // The description is read as hex because its own newline would break psql's row format. The
    // server holds UTF-8, so the byte E9 is expected as c3a9 and 80 as e282ac.
    EXPECT_EQ("1|" + Hex(Cp1252ToUtf8(hostile.str())) + "|1e+30|1\n2|" + Hex("plain") + "|-0.125|NULL\n",
              Psql("SELECT \"CaseID\", encode(convert_to(\"Description\", 'UTF8'), 'hex'), "
                   "\"ObjectiveFunction\"::text, coalesce(\"SolutionStatus\"::text, 'NULL') "
                   "FROM \"PrCase\" ORDER BY \"CaseID\""));
    EXPECT_EQ("2024-01-01 18:00:00|Run|Refinery\n",
              Psql("SELECT s.\"DateTime\", s.\"Description\", m.\"ModelName\" FROM \"PrSolution\" s "
                   "JOIN \"PrModel\" m USING (\"SolutionID\")"));
    // The batch rows go once their commits are known, and those left long ago.
    EXPECT_EQ("0\n", Psql("SELECT count(*) FROM \"QuorStoreBatch\""));

    // The purge list shows cases whose status is known.
    Psql("INSERT INTO \"PrSolutionStatus\" VALUES (1, 'Optimal')");
    CDbConnection* db = store->GetConnection();
    ASSERT_NE(nullptr, db);
    const std::vector<CStoredRunCase> listed = ListStoredRunCases(*db);
    // Case 2 has a null status and is left out of the list. This is an ASSERT because the next
    // lines read listed[0].
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(1, listed[0].caseId);
    EXPECT_EQ(CString("Optimal"), listed[0].status);
    EXPECT_EQ(hostile, listed[0].caseName);

    CString why;
    // The pairs are run id and case id. Taking case 1 leaves case 2 and with it the run's
    // PrSolution row.
    ASSERT_TRUE(PurgeRunCases(*db, {{1, 1}}, why)) << why.GetString();
    EXPECT_EQ("2\n1\n", Psql("SELECT \"CaseID\" FROM \"PrCase\"") + Psql("SELECT count(*) FROM \"PrSolution\""));
    // Case 2 is the run's last, so its purge must take the PrSolution and PrModel rows as well. It
    // was absent from the list, yet can be purged by its ids.
    ASSERT_TRUE(PurgeRunCases(*db, {{1, 2}}, why)) << why.GetString();
    EXPECT_EQ("0|0|0\n", Psql("SELECT (SELECT count(*) FROM \"PrCase\"), (SELECT count(*) FROM \"PrSolution\"), "
                              "(SELECT count(*) FROM \"PrModel\")"));
}

TEST_F(PostgresStore, FailingStatementGoesToQuorSqlLogAndTheNextOnesRun)
{
    auto store = MakeStore();
    // Clears what earlier tests may have logged, since the count of log rows is compared below.
    Psql("DELETE FROM \"QuorSqlLog\"; DROP TABLE IF EXISTS \"AfterFailure\"");
    // The empty statement in the middle must neither stop the run nor be logged: the log is
    // expected to hold one row, for the insert.
    store->m_pendingSql = {"INSERT INTO \"NoSuchTable\" VALUES ('it''s')", "",
                           "CREATE TABLE \"AfterFailure\" (x integer)"};
    store->ExecuteSql();
    EXPECT_TRUE(store->m_pendingSql.empty());
    store->EndStoreRun();
    // The logged command must be the statement as it was sent. Quotes are doubled once more inside
    // the SQL literal, so 'it''s' is written ''it''''s'' here.
    EXPECT_EQ("1|t\n",
              Psql("SELECT count(*), bool_and(\"ErrorMessage\" LIKE '%NoSuchTable%' AND "
                   "\"SQLCommand\" = 'INSERT INTO \"NoSuchTable\" VALUES (''it''''s'')') FROM \"QuorSqlLog\""));
    // A count of 0 instead of an error text shows that the table exists, so the statement after
    // the failing one did run.
    EXPECT_EQ("0\n", Psql("SELECT count(*) FROM \"AfterFailure\""));
}

// A batch whose connection is lost is sent again whole and written once,
// whether its rows were sent at the table's end or streamed while they were
// queued, and wherever the connection was lost.
TEST_F(PostgresStore, BackendEndedBeforeTheCommitWritesEveryRowOnce)
{
    struct Variant
    {
        const char* name;
        size_t streamBytes; // 0: the wrapper's own
        int endAtRow;       // the backend ended while this row is queued; -1: before the first commit
    };
    const Variant variants[] = {
        {"sent at the end, ended before the commit", 0, -1},
        {"streamed, ended before the commit", 1024, -1},
        {"streamed, ended while rows are queued", 1024, 2500},
    };
    for (const Variant& v : variants)
    {
        SCOPED_TRACE(v.name);
        auto store = MakeStore();
        Psql("TRUNCATE \"PrNode\"");
        // Opens the record for row 0 before the wrapper is fetched, so that the stream size and
        // the hook are set on the wrapper that takes this batch, ahead of its first queued row.
        store->BulkWrite("PrNode", 1);
        auto* wrapper = dynamic_cast<CPgConnectWrapper*>(store->m_pConnectWrapper.get());
        ASSERT_NE(nullptr, wrapper);
        if (v.streamBytes != 0)
            wrapper->m_nStreamBytes = v.streamBytes;
        int ended = 0;
        // Ends the store's server process from psql's own session. pg_terminate_backend gives 1
        // when the signal was sent and an error text counts as 0, so the later check that ended is
        // 1 proves the connection really was cut, and once.
        const auto endBackend = [&]
        {
            ended += std::atoi(
                Psql("SELECT pg_terminate_backend(" + std::to_string(wrapper->GetBackendPid()) + ")::int").c_str());
        };
        if (v.endAtRow < 0)
            wrapper->m_beforeCommit = [&](int nTry)
            {
                // Only the first try is cut; otherwise the second could not succeed.
                if (nTry == 1)
                    endBackend();
            };
        const int rows = 5000;
        for (int i = 0; i < rows; ++i)
        {
            // Row 0 uses the record opened before the loop.
            if (i)
                store->BulkWrite("PrNode", 1);
            if (i == v.endAtRow)
            {
                // A process id of 0 would mean there is no server process to end yet, and the
                // variant would test nothing. At this point rows 0 to 2499 are queued and the rest
                // follow after the loss.
                ASSERT_NE(0, wrapper->GetBackendPid()) << "the rows before were streamed";
                endBackend();
            }
            store->SetLongIntegerValue("PrNode", 1, "SolutionID", 10, 7);
            store->SetLongIntegerValue("PrNode", 1, "NodeID", 6, i);
            store->QueueRecord("PrNode", 1);
        }
        // 0 means success: the lost first try must not reach the caller, neither here nor as a
        // last error below.
        EXPECT_EQ(0, store->updateTable(nullptr));
        EXPECT_EQ(1, ended);
        EXPECT_EQ(2, wrapper->GetLastTries());
        // The first number shows that no row is missing or doubled in total, the second that the
        // 5000 ids differ. Rows written by both tries would give 10000|5000.
        EXPECT_EQ(std::to_string(rows) + "|" + std::to_string(rows) + "\n",
                  Psql("SELECT count(*), count(DISTINCT \"NodeID\") FROM \"PrNode\""));
        EXPECT_TRUE(store->GetLastError().IsEmpty()) << store->GetLastError().GetString();
    }
}

// The rows held since the last flush (a case's tables) are one transaction:
// a refusal in a later table, streamed part-way or not, keeps the earlier
// tables' rows out too and is said at the flush; the next batch goes through.
TEST_F(PostgresStore, ARefusalAnywhereInABatchWritesNoneOfItsTables)
{
    for (size_t streamBytes : {size_t(0), size_t(512)})
    {
        SCOPED_TRACE(streamBytes ? "streamed" : "sent at the flush");
        auto store = MakeStore();
        Psql("TRUNCATE \"PrCase\", \"PrNode\"");
        store->BulkWrite("PrNode", 1);
        auto* wrapper = dynamic_cast<CPgConnectWrapper*>(store->m_pConnectWrapper.get());
        ASSERT_NE(nullptr, wrapper);
        if (streamBytes)
            wrapper->m_nStreamBytes = streamBytes;
        // These rows are valid by themselves. They are queued ahead of the failing table to show
        // that they are taken back with it.
        for (int i = 0; i < 100; ++i)
        {
            store->BulkWrite("PrNode", 1);
            store->SetLongIntegerValue("PrNode", 1, "SolutionID", 10, 7);
            store->SetLongIntegerValue("PrNode", 1, "NodeID", 6, i);
            store->QueueRecord("PrNode", 1);
        }
        for (int i = 1; i <= 400; ++i)
        {
            store->BulkWrite("PrCase", 1);
            store->SetLongIntegerValue("PrCase", 1, "CaseID", 6, i);
            // Only row 300 of 400 is too long, so good rows stand on both sides of it. The
            // temporary string lives until the end of this declaration, by when the CString has
            // its own copy.
            const CString text(i == 300 ? std::string(200, 'x').c_str() : "short");
            store->SetTextValue("PrCase", 1, "Description", 11, text, text.GetLength());
            store->QueueRecord("PrCase", 1);
        }
        // 1 means the batch failed. The refusal is read here, at the flush, and not from the
        // QueueRecord calls.
        EXPECT_EQ(1, store->updateTable(nullptr));
        EXPECT_GE(store->GetLastError().Find("COPY"), 0) << store->GetLastError().GetString();
        EXPECT_EQ(1, wrapper->GetLastTries()) << "a lasting failure is not sent again";
        EXPECT_EQ("0|0\n", Psql("SELECT (SELECT count(*) FROM \"PrCase\"), (SELECT count(*) FROM \"PrNode\")"));
        // Queues the same node ids again on the same store. Exactly 100 rows afterwards show that
        // the store still works and that nothing of the refused batch came along.
        for (int i = 0; i < 100; ++i)
        {
            store->BulkWrite("PrNode", 1);
            store->SetLongIntegerValue("PrNode", 1, "SolutionID", 10, 7);
            store->SetLongIntegerValue("PrNode", 1, "NodeID", 6, i);
            store->QueueRecord("PrNode", 1);
        }
        EXPECT_EQ(0, store->updateTable(nullptr));
        EXPECT_EQ("100\n", Psql("SELECT count(*) FROM \"PrNode\""));
    }
}

// A run killed while it hands a case's rows over leaves nothing of the
// case: not its PrSolution and PrModel rows, nor the tables handed over whole.
TEST_F(PostgresStore, AKilledRunLeavesNothingOfItsCase)
{
    // The returned store is destroyed at the end of this statement, so no store object is carried
    // across the fork. The child makes its own.
    MakeStore();
    Psql("TRUNCATE \"PrSolution\", \"PrModel\", \"PrCase\", \"PrPrimalRow\", \"QuorStoreRun\"");
    // The child sends one byte when its rows are handed over, and the parent waits for it, so the
    // kill cannot come too early.
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child uses no gtest assertions and leaves only by the kill or _exit. Returning from here
    // would run the fixture's teardown in the child and end the server the parent still needs.
    if (child == 0)
    {
        ::close(ready[0]);
        Logging log;
        DbSqlSvr store(&log);
        store.StartSQLServer(m_dir.string().c_str(), Connection());
        // The first BulkWrite comes before the wrapper is fetched, and the record it opens is the
        // one filled below, which is why no second BulkWrite for PrSolution follows.
        auto* wrapper = [&]
        {
            store.BulkWrite("PrSolution", 1);
            return dynamic_cast<CPgConnectWrapper*>(store.m_pConnectWrapper.get());
        }();
        if (wrapper)
            wrapper->m_nStreamBytes = 4096; // the rows are on the server, uncommitted
        // The case: its run rows, then its tables one after the other.
        store.SetLongIntegerValue("PrSolution", 1, "SolutionID", 10, 9);
        store.QueueRecord("PrSolution", 1);
        store.BulkWrite("PrModel", 1);
        store.SetLongIntegerValue("PrModel", 1, "SolutionID", 10, 9);
        store.SetTextValue("PrModel", 1, "ModelName", 9, "Refinery", 8);
        store.QueueRecord("PrModel", 1);
        store.BulkWrite("PrCase", 1);
        store.SetLongIntegerValue("PrCase", 1, "SolutionID", 10, 9);
        store.SetLongIntegerValue("PrCase", 1, "CaseID", 6, 1);
        store.QueueRecord("PrCase", 1);
        for (int i = 0; i < 2000; ++i)
        {
            store.BulkWrite("PrPrimalRow", 1);
            store.SetLongIntegerValue("PrPrimalRow", 1, "SolutionID", 10, 9);
            store.SetLongIntegerValue("PrPrimalRow", 1, "SequenceID", 10, i);
            store.QueueRecord("PrPrimalRow", 1);
        }
        // updateTable has not been called, so the case is handed over but not flushed. The child
        // then pauses with the store alive, and SIGKILL lets no destructor run that could still
        // write.
        const char byte = 1;
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end, so a child that dies early makes read return 0 and
    // fails the test instead of blocking it.
    ASSERT_EQ(1, ::read(ready[0], &byte, 1));
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The counts come only after waitpid, when the child is certainly gone. Its open transaction
    // can no longer be committed and the server drops it.
    EXPECT_EQ("0|0|0|0\n", Psql("SELECT (SELECT count(*) FROM \"PrSolution\"), (SELECT count(*) FROM \"PrModel\"), "
                                "(SELECT count(*) FROM \"PrCase\"), (SELECT count(*) FROM \"PrPrimalRow\")"));
}

TEST_F(PostgresStore, BadInputIsNamedAndWritesNothing)
{
    auto store = MakeStore();
    // A missing table: the batch fails whole, the table is named, the error
    // file in the model folder has the line.
    store->BulkWrite("PrNoSuchTable", 1);
    store->SetLongIntegerValue("PrNoSuchTable", 1, "SolutionID", 10, 1);
    store->QueueRecord("PrNoSuchTable", 1);
    store->updateTable(nullptr);
    EXPECT_GE(store->GetLastError().Find("PrNoSuchTable"), 0) << store->GetLastError().GetString();
    // The store was started on m_dir, which is new for this test, so the first line of the file
    // belongs to the failure just caused.
    std::ifstream err(m_dir / "SqlUpdateError.txt");
    std::string line;
    ASSERT_TRUE(std::getline(err, line));
    EXPECT_NE(std::string::npos, line.find("PrNoSuchTable"));

    // A value too long for its column: no row of the batch is written.
    Psql("TRUNCATE \"PrCase\"");
    // Row 1 would fit and row 2 does not. The count of 0 shows that the good row is not kept
    // alone.
    for (int i = 1; i <= 2; ++i)
    {
        store->BulkWrite("PrCase", 1);
        store->SetLongIntegerValue("PrCase", 1, "CaseID", 6, i);
        const CString text(i == 2 ? std::string(200, 'x').c_str() : "short");
        store->SetTextValue("PrCase", 1, "Description", 11, text, text.GetLength());
        store->QueueRecord("PrCase", 1);
    }
    store->updateTable(nullptr);
    EXPECT_EQ("0\n", Psql("SELECT count(*) FROM \"PrCase\""));

    // A wrong password: refused, the database named, the password never shown.
    CSqlServerStoreService service;
    service.m_strModelDir = m_dir.string().c_str();
    CString why;
    // The semicolon in this password also tests the splitting of the connection text: a part of it
    // must not end up in the message.
    EXPECT_FALSE(service.Connect(Connection("wrong;pw"), 1, why));
    EXPECT_GE(why.Find(kDatabase), 0) << why.GetString();
    EXPECT_LT(why.Find("wrong;pw"), 0) << why.GetString();
    // The same service object must be able to connect after a refusal.
    EXPECT_TRUE(service.Connect(Connection(), 1, why)) << why.GetString();
}

TEST_F(PostgresStore, ExportRecordsReachTheServerThroughTheConnectedStore)
{
    MakeStore(); // the database from our scripts
    Psql("TRUNCATE \"PrCase\"");
    CQuorModelFile model;
    model.m_strModelName = "MODEL";
    model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
    std::filesystem::create_directories(m_dir / "MODEL");
    CResultsContext e;
    e.m_strBaseDirectory = m_dir.string().c_str();
    e.m_pMainModel = &model;
    {
        // The service lives only in this block, so it is ended and gone before the tables are
        // closed and psql reads them.
        CSqlServerStoreService service;
        service.m_strModelDir = m_dir.string().c_str();
        CString why;
        ASSERT_TRUE(service.Connect(Connection(), 1, why)) << why.GetString();
        COpenResultsTable* t = e.Tables().OpenTable("PrCase", "MODEL");
        // The fields are defined and the definition closed before the first record is added. The
        // chain stops at the first step that fails, and a null table is tested before it is used.
        ASSERT_TRUE(t && e.Tables().CDefineField(t, "SolutionID", ResultsColumnKind::Long, 0, TRUE) &&
                    e.Tables().CDefineField(t, "CaseID", ResultsColumnKind::Long, 0, TRUE) &&
                    e.Tables().CDefineField(t, "Description", ResultsColumnKind::Text, 50, TRUE) &&
                    e.Tables().CEndDefineFields(t, TRUE));
        for (long c : {1L, 2L})
            ASSERT_TRUE(e.Tables().CAddNewRecord(t) && e.Tables().CSetIntegerValue(t, "SolutionID", 7) &&
                        e.Tables().CSetIntegerValue(t, "CaseID", c) &&
                        e.Tables().CSetTextValue(t, "Description", "it's case") && e.Tables().CUpdateRecord(t));
        // The store's run ends (a model was loaded): what it holds is written.
        service.EndRun();
    }
    e.CloseDatabases();
    EXPECT_EQ("7|1|it's case\n7|2|it's case\n",
              Psql("SELECT \"SolutionID\", \"CaseID\", \"Description\" FROM \"PrCase\" ORDER BY 2"));
}

// The plan's runs are those of the user, machine, home folder and model it
// names, every field matched; runs stored without who stored them stay.
TEST_F(PostgresStore, MaintenancePlanMatchesEveryFieldOfWhoStoredTheRun)
{
    auto store = MakeStore();
    Psql("TRUNCATE \"PrSolution\", \"PrModel\", \"PrCase\", \"PrSolutionID\", \"QuorStoreRun\"");
    Who other;
    WriteRun(*store, 1, "Refinery", {{1, CString("a")}, {2, CString("b")}});
    // The comma expression changes one field and passes the result. Resetting other before the
    // next run makes runs 2, 3 and 4 differ from the plan's values in exactly one field each.
    WriteRun(*store, 2, "Refinery", {{1, CString("c")}}, (other.home = "/elsewhere", other));
    other = Who();
    WriteRun(*store, 3, "Refinery", {{1, CString("d")}}, (other.user = "\\someone", other));
    other = Who();
    WriteRun(*store, 4, "Refinery", {{1, CString("e")}}, (other.machine = "plant2.", other));
    WriteRun(*store, 5, "Other", {{1, CString("f")}});
    // The same model in capitals. The plan below must treat it as Refinery, since this run loses
    // its case.
    WriteRun(*store, 6, "REFINERY", {{1, CString("g")}});
    Psql("DELETE FROM \"QuorStoreRun\" WHERE \"SolutionID\" = 1"); // stored before runs were recorded
    WriteRun(*store, 7, "Refinery", {{1, CString("h")}});
    // One above the highest id stored, and the id the run written after the first plan uses.
    EXPECT_EQ(8, store->GetNextSolutionId());

    MaintenancePlanRequest r;
    r.userName = "\\planner";
    r.machineName = "plant1.";
    r.homeDirectory = "/models";
    r.modelName = "Refinery";
    // The trailing comma and blank must not add a case: the list means case 1 alone.
    r.cases = "1, ";
    r.mode = 3;
    EXPECT_EQ(1, store->ExecuteDbMaintenancePlan(r)) << store->GetLastError().GetString();
    // Runs 6 and 7 match the plan. Run 6 loses case 1, while run 7, the newest match, keeps it.
    // Run 1 stays because its QuorStoreRun row was deleted, and runs 2 to 5 each differ in one
    // field.
    EXPECT_EQ("1|1\n1|2\n2|1\n3|1\n4|1\n5|1\n7|1\n",
              Psql("SELECT \"SolutionID\", \"CaseID\" FROM \"PrCase\" ORDER BY 1, 2"));
    WriteRun(*store, 8, "Refinery", {{2, CString("i")}});
    r.mode = 4;
    EXPECT_EQ(1, store->ExecuteDbMaintenancePlan(r)) << store->GetLastError().GetString();
    // Mode 4 takes whole runs: 7 goes and 8, now the newest match, stays, although the list of
    // cases still names case 1. Run 6 had already lost its only case.
    EXPECT_EQ("1\n2\n3\n4\n5\n8\n", Psql("SELECT \"SolutionID\" FROM \"PrSolution\" ORDER BY 1"));
    EXPECT_EQ("2\n3\n4\n5\n8\n", Psql("SELECT \"SolutionID\" FROM \"QuorStoreRun\" ORDER BY 1"));
    r.mode = 2;
    // This mode is refused with -1.
    EXPECT_EQ(-1, store->ExecuteDbMaintenancePlan(r));
    // Each entry is a case and the highest run that has it under this home folder and model. Runs
    // 3 and 4 both hold case 1, so 4 is given, because user and machine do not count here. Run 2
    // has another home folder, run 5 another model, and run 1 no record of who stored it.
    EXPECT_EQ(CString("1:4;2:8;"), store->GetCaseSolutionList("/models/Refinery/"));
}

// Runs started together each get their own solution id, above every id
// stored, none given twice; those that start on a new database all find it made.
TEST_F(PostgresStore, RunsStartedTogetherShareNoSolutionIdAndAllFindTheirDatabase)
{
    MakeStore();
    Psql("TRUNCATE \"PrSolution\", \"PrSolutionID\"; INSERT INTO \"PrSolution\" (\"SolutionID\") VALUES (41)");
    const int kRuns = 8;
    // One place per thread, sized beforehand, so the threads write without a lock.
    std::vector<int> ids(kRuns, 0);
    // Declared before the stores and thus destroyed after them, as each store holds a pointer to
    // its log. The unique_ptr keeps a log's address fixed while the vector grows.
    std::vector<std::unique_ptr<Logging>> logs;
    std::vector<std::unique_ptr<DbSqlSvr>> stores;
    for (int i = 0; i < kRuns; ++i)
    {
        logs.push_back(std::make_unique<Logging>());
        stores.push_back(std::make_unique<DbSqlSvr>(logs.back().get()));
        stores.back()->StartSQLServer(m_dir.string().c_str(), Connection());
    }
    // A starting gate: each thread counts itself off and then yields until the count is 0, so the
    // eight calls begin nearly together.
    std::atomic<int> waiting{kRuns};
    std::vector<std::thread> runs;
    for (int i = 0; i < kRuns; ++i)
        runs.emplace_back(
            [&, i]
            {
                --waiting;
                while (waiting.load() > 0)
                    std::this_thread::yield();
                ids[i] = stores[i]->GetNextSolutionId();
            });
    for (std::thread& t : runs)
        t.join();
    // Sorting puts equal ids side by side, where adjacent_find sees them, and puts the lowest
    // first, so a single comparison with 41 covers every id.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids.end(), std::adjacent_find(ids.begin(), ids.end())) << "an id was given twice";
    EXPECT_GT(ids.front(), 41);
    // Stores started together on a database not made yet: one makes it, the
    // others wait and find it made.
    Psql("DROP DATABASE IF EXISTS \"Quor Together\"", "postgres");
    // char and not bool: vector<bool> packs several values into one word, which threads cannot
    // write independently.
    std::vector<char> made(kRuns, 0);
    std::vector<CString> why(kRuns);
    // The gate can be set again only because the first threads have been joined.
    waiting = kRuns;
    runs.clear();
    for (int i = 0; i < kRuns; ++i)
        runs.emplace_back(
            [&, i]
            {
                // Each thread has its own log and store. Results are kept in made and why and
                // checked after the join.
                Logging log;
                DbSqlSvr store(&log);
                store.StartSQLServer(m_dir.string().c_str(), Connection(CPostgresServer::kPassword, "Quor Together"));
                --waiting;
                while (waiting.load() > 0)
                    std::this_thread::yield();
                made[i] = store.EnsureConfiguredDatabase() ? 1 : 0;
                why[i] = store.GetLastError();
            });
    for (std::thread& t : runs)
        t.join();
    for (int i = 0; i < kRuns; ++i)
        EXPECT_TRUE(made[i]) << why[i].GetString();
    EXPECT_EQ("1\n", Psql("SELECT count(*) FROM information_schema.tables WHERE table_name = 'QuorStoreRun'",
                          "Quor Together"));
    // A store whose ids ran behind its rows (rows copied in) still goes above them.
    Psql("INSERT INTO \"PrSolution\" (\"SolutionID\") VALUES (500)");
    // The ids given so far lie far below the copied-in row 500, so the next id has to be taken
    // from the stored rows: 501.
    EXPECT_EQ(501, stores[0]->GetNextSolutionId());
}

// A database made by an earlier version (no record of who stored a run, ids
// one above the highest stored) is brought up to date on first use, its
// rows kept.
TEST_F(PostgresStore, AnEarlierVersionsDatabaseIsBroughtUpToDateOnFirstUse)
{
    MakeStore();
    // Puts the database back into the older form: no QuorStoreRun table, no sequence, and a
    // function that derives the id from the highest stored row. Run 12 is there to show that rows
    // survive.
    Psql("TRUNCATE \"PrSolution\"; INSERT INTO \"PrSolution\" (\"SolutionID\") VALUES (12);"
         "DROP TABLE \"QuorStoreRun\"; DROP SEQUENCE \"QuorSolutionId\";"
         "CREATE OR REPLACE FUNCTION \"GetNextSolutionId\"() RETURNS integer LANGUAGE sql AS "
         "$$ SELECT COALESCE(MAX(\"SolutionID\"), 0) + 1 FROM \"PrSolution\" $$");
    CSqlServerStoreService service;
    service.m_strModelDir = m_dir.string().c_str();
    CString why;
    // Connect alone must do the update; the test does not call EnsureConfiguredDatabase again.
    ASSERT_TRUE(service.Connect(Connection(), 1, why)) << why.GetString();
    EXPECT_EQ("1|1|12\n", Psql("SELECT (SELECT count(*) FROM information_schema.tables WHERE table_name = "
                               "'QuorStoreRun'), (SELECT count(*) FROM pg_class WHERE relname = 'QuorSolutionId'), "
                               "(SELECT max(\"SolutionID\") FROM \"PrSolution\")"));
    // The first id follows the stored 12. The second must be 14 although no run 13 was stored,
    // where the older function would give 13 twice.
    EXPECT_EQ(13, service.NextSolutionId(Connection()));
    EXPECT_EQ(14, service.NextSolutionId(Connection())) << "an id is given once";
}

TEST_F(PostgresStore, RecordsetModeMergesByRowKeyInOneTransaction)
{
    auto store = MakeStore();
    Psql("TRUNCATE \"PrCase\"; INSERT INTO \"PrCase\" (\"SolutionID\", \"CaseID\", \"Description\", "
         "\"ObjectiveFunction\") VALUES (5, 1, 'old', 1)");
    // Direct mode off and recordset mode on select the keyed merge in place of plain appending.
    // Both are set before the first BulkWrite.
    store->m_bDirectMode = false;
    store->m_bRecordsetMode = true;
    store->MarkOpen();
    // Run 5, case 1 exists and must be updated; case 9 does not and must be inserted.
    const std::pair<long, const char*> records[] = {{1, "changed's"}, {9, "new"}};
    for (const auto& [id, text] : records)
    {
        store->BulkWrite("PrCase", 1);
        store->SetLongIntegerValue("PrCase", 1, "SolutionID", 10, 5);
        store->SetLongIntegerValue("PrCase", 1, "CaseID", 6, id);
        store->SetTextValue("PrCase", 1, "Description", 11, text, 0);
        store->QueueRecord("PrCase", 1);
    }
    EXPECT_EQ(0, store->updateTable(nullptr));
    // Case 1 keeps its objective of 1 because the record did not set that column. For case 9 the
    // column is null, which psql prints as nothing after the last bar.
    EXPECT_EQ("5|1|changed's|1\n5|9|new|\n",
              Psql("SELECT \"SolutionID\", \"CaseID\", \"Description\", \"ObjectiveFunction\" FROM \"PrCase\" "
                   "ORDER BY 2"));
    EXPECT_TRUE(store->m_queuedRecords.empty());
}

TEST_F(PostgresStore, CommonDataReadsSettingsAndRuns)
{
    auto store = MakeStore();
    // An empty answer proves that every statement went through, since an error text would be
    // returned here. The last column of PrSettingType selects the value column that is read: 1
    // text, 2 integer, 4 date.
    EXPECT_EQ(
        "",
        Psql(
            "TRUNCATE \"PrSetting\", \"PrSettingType\", \"PrSolution\";"
            "INSERT INTO \"PrSettingType\" VALUES (1, 'VOL', 1), (2, 'MAXPASS', 2), (3, 'Started', 4), (4, 'Odd', 0);"
            "INSERT INTO \"PrSetting\" (\"SolutionID\", \"CaseID\", \"ModelID\", \"SettingTypeID\", \"TextValue\", "
            "\"IntegerValue\", \"DateValue\") VALUES (2, 1, 1, 1, NULL, NULL, NULL), (2, 1, 1, 1, 'BBL', NULL, NULL),"
            "(2, 1, 1, 2, NULL, 30, NULL), (2, 1, 1, 3, NULL, NULL, '2000-01-01 12:00:00'), (2, 1, 1, 4, 'x', 1, NULL);"
            "INSERT INTO \"PrSolution\" (\"SolutionID\", \"ModelID\") VALUES (2, 7)"));
    QUORDBCommonData data(store->GetConnection());
    // Before LoadSolutions has run, a run that is stored is still unknown and gives -1. The same
    // call returns 7 at the end.
    EXPECT_EQ(-1, data.GetModelId(2));
    data.LoadSettings();
    data.LoadSolutions();
    // VOL is stored twice under the same key, once without a value. The empty row must not hide
    // BBL.
    EXPECT_EQ(CString("BBL"), data.LookupValue("VOL", 2, 1, 1).AsText());
    EXPECT_EQ(30, data.LookupValue("MAXPASS", 2, 1, 1).AsInt());
    // The date comes back as a day count: 36526 is 2000-01-01 and .5 is noon.
    EXPECT_DOUBLE_EQ(36526.5, data.LookupValue("Started", 2, 1, 1).AsDate());
    // The row holds a text and an integer, but its type 0 selects neither, so the lookup is null.
    EXPECT_TRUE(data.LookupValue("Odd", 2, 1, 1).IsNull());
    // Setting names are matched by case: VOL is found, vol is not.
    EXPECT_TRUE(data.LookupValue("vol", 2, 1, 1).IsNull());
    EXPECT_EQ(7, data.GetModelId(2));
}
