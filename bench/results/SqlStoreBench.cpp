// 1M result rows of 14 columns (PrBlendQuality) through the server results
// store (the typed setters, then COPY by the connect wrapper) against psql's
// own \copy of the same rows into the same table, on a PostgreSQL server the
// benchmark starts on loopback. The goal: the store takes at most twice
// psql's time.

#include <benchmark/benchmark.h>

#include "results/sqlstore/ConnectWrapper.h"
#include "results/sqlstore/DbSqlSvr.h"
#include "tests/platform/db/PostgresServer.h"
#include "util/Logging.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{

// Used by the store loop, the copy file and both item counts, so the two sides stay at the same
// number of rows.
constexpr int kRows = 1000000;
const char kDatabase[] = "QuorBench";

// One server for the whole run, constructed on the first call and shared by both benchmarks.
CPostgresServer& Server()
{
    static CPostgresServer server;
    return server;
}

// The port is asked of the running server, so this call constructs the server if nothing has done
// so before.
CString Connection()
{
    CString s;
    s.Format("Data Source=127.0.0.1;Port=%d;Initial Catalog=%s;User ID=postgres;Password=%s", Server().GetPort(),
             kDatabase, CPostgresServer::kPassword);
    return s;
}

// Runs psql through the shell. The arguments are pasted in as they are, so the caller has to quote
// them for the shell. PGPASSWORD spares the password prompt, and -X keeps a personal psqlrc from
// changing the behaviour.
void Psql(const std::string& args)
{
    const std::string cmd = "PGPASSWORD=" + std::string(CPostgresServer::kPassword) + " psql -X -q -h 127.0.0.1 -p " +
                            std::to_string(Server().GetPort()) + " -U postgres -d " + kDatabase + " " + args +
                            " >/dev/null";
    std::system(cmd.c_str());
}

// Both sides take their doubles from here, so they load equal values. Row 2000 in column 6 gives 2
// + 6 = 8.
double Value(int row, int column)
{
    return row * 0.001 + column;
}

// The order matters. The store loop picks names by index, with integers at 0 to 5, doubles at 6 to
// 11 and short integers at 12 and 13, and CopyFile() writes its fields in this same order.
const char* const kColumns[] = {"SolutionID", "CaseID",        "PeriodID", "NodeID",       "BlendID",
                                "QualityID",  "BlendValue",    "Value",    "InitialValue", "MinValue",
                                "MaxValue",   "MarginalValue", "OriginID", "ReportOrder"};

// The rows as psql's \copy reads them, written once.
std::string CopyFile()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = (std::filesystem::temp_directory_path() / "quor-bench-store.tsv").string();
    std::ofstream out(path);
    std::string line;
    for (int r = 0; r < kRows; ++r)
    {
        // Row 13 begins 1, 1, 1, 6, 13, 13, since 13 % 12 is 1 and 13 % 7 is 6. Its first double
        // is 6.013 and its last two fields are 1 and 13. The store loop uses the same formulas, so
        // a change belongs in both places.
        line = "1\t1\t" + std::to_string(r % 12) + "\t" + std::to_string(r % 7) + "\t" + std::to_string(r) + "\t" +
               std::to_string(r % 50);
        for (int c = 6; c < 12; ++c)
        {
            line += '\t';
            CPgConnectWrapper::AppendCopyDouble(line, Value(r, c));
        }
        line += "\t1\t" + std::to_string(r % 100) + "\n";
        out << line;
    }
    return path;
}

// Has to succeed before either benchmark enters its loop, since both begin by truncating a table
// that must already exist. Only success is remembered; after a failure the next call tries again.
bool Ready(benchmark::State& state)
{
    if (!Server().IsRunning())
    {
        state.SkipWithError("PostgreSQL is not available");
        return false;
    }
    static bool created = false;
    if (!created)
    {
        // Declared ahead of the store, which is given its address: locals are destroyed in reverse
        // order, so the log outlives the store.
        Logging log;
        DbSqlSvr store(&log);
        store.StartSQLServer(std::filesystem::temp_directory_path().string().c_str(), Connection());
        created = store.EnsureConfiguredDatabase();
    }
    return created;
}

void BM_StoreBulkWrite(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
    {
        // Emptying the table and connecting a new store are left out of the time, so each
        // iteration measures a load into an empty table.
        state.PauseTiming();
        Psql("-c 'TRUNCATE \"PrBlendQuality\"'");
        Logging log;
        DbSqlSvr store(&log);
        store.StartSQLServer(std::filesystem::temp_directory_path().string().c_str(), Connection());
        state.ResumeTiming();
        const CString t = "PrBlendQuality";
        for (int r = 0; r < kRows; ++r)
        {
            store.BulkWrite(t, 1);
            store.SetLongIntegerValue(t, 1, kColumns[0], 10, 1);
            store.SetLongIntegerValue(t, 1, kColumns[1], 6, 1);
            store.SetLongIntegerValue(t, 1, kColumns[2], 8, r % 12);
            store.SetLongIntegerValue(t, 1, kColumns[3], 6, r % 7);
            store.SetLongIntegerValue(t, 1, kColumns[4], 7, r);
            store.SetLongIntegerValue(t, 1, kColumns[5], 9, r % 50);
            for (int c = 6; c < 12; ++c)
                store.SetDoubleValue(t, 1, kColumns[c], 10, Value(r, c));
            store.SetShortIntegerValue(t, 1, kColumns[12], 8, 1);
            store.SetShortIntegerValue(t, 1, kColumns[13], 11, static_cast<short>(r % 100));
            store.QueueRecord(t, 1);
        }
        // Called once after the last row is queued and still inside the timed part. The error text
        // is read only after it.
        store.updateTable(nullptr);
        if (!store.GetLastError().IsEmpty())
            state.SkipWithError(store.GetLastError().GetString());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PsqlCopy(benchmark::State& state)
{
    if (!Ready(state))
        return;
    // Written before the loop, so making the file is not part of psql's time.
    const std::string file = CopyFile();
    std::string columns;
    // The names are joined as "SolutionID", "CaseID" and so on. The double quotes are required
    // because PostgreSQL folds unquoted names to lower case.
    for (const char* c : kColumns)
        columns += std::string(columns.empty() ? "" : ", ") + "\"" + c + "\"";
    for (auto _ : state)
    {
        state.PauseTiming();
        Psql("-c 'TRUNCATE \"PrBlendQuality\"'");
        state.ResumeTiming();
        // The whole \copy command sits in single quotes for the shell. Each '\'' closes them, adds
        // a literal quote and opens them again, so psql receives the file path in single quotes.
        Psql("-c '\\copy \"PrBlendQuality\" (" + columns + ") FROM '\\''" + file + "'\\'''");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// The count is fixed at three for both benchmarks, so each side loads three million rows.
BENCHMARK(BM_StoreBulkWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PsqlCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
