// The SX result tables of a large schedule written through the program's
// results writer into a SQLite results file, against sqlite3's own .import
// of the same rows from CSV files (the floor: the rows read back with
// sqlite3 after the write). The schedule: 500 tanks over 12 periods of 2
// days, each tank with a level point at every interval end (the whole day
// inside each interval interpolated) and two inflows per interval: 12,500
// SXTNKINV and 12,000 SXDEBUG rows.
//
//   WriteSxTables          WriteScheduleTables and the close that stores the rows
//   SqliteImport           sqlite3 .import of the two tables' CSV into a new file
//   WriteSxTablesToServer  the same tables into the server store: a
//                          throw-away PostgreSQL server on loopback (skipped
//                          without PostgreSQL and its ODBC driver)
//   PsqlCopy               psql's \copy of SqliteImport's CSV files into
//                          tables of the same columns on that server
//
// Goals: WriteSxTables at most 2x SqliteImport, WriteSxTablesToServer at
// most 2x PsqlCopy. Measured (load average 61 on 15 cores): 252 ms against
// 198 ms, 1.27x. On the server (load average 13-15, three interleaved
// runs): 146-165 ms against 90-98 ms, 1.6x-1.7x, with the rows sent by COPY
// on the client library's connection; the ODBC driver's INSERT batches took
// 550-569 ms against 83 ms, 6.6x-6.8x (bench/README.md).
// Run by hand: BUILD/bench/schedule/bench_schedule_tables.

#include <benchmark/benchmark.h>

#include "appcore/QUOR32App.h"
#include "appcore/ResultTableWriter.h"
#include "platform/db/DbConnectString.h"
#include "results/QuorDbExport.h"
#include "tests/platform/db/PostgresServer.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/RunRecords.h"
#include "schedule/document/SchedDoc.h"
#include "util/MessageBoxes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;
constexpr int kPeriods = 12;
constexpr int kTanks = 500;
constexpr double kPeriodDays = 2.0;

fs::path Home()
{
    static const fs::path home = []
    {
        fs::path p = fs::temp_directory_path() / ("quor-sxbench-" + std::to_string(::getpid()));
        fs::create_directories(p / "MAIN");
        return p;
    }();
    return home;
}

void SetUpModel()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    EnableMessageBoxes(FALSE);
    InstallResultsServices();
    InstallRunRecords();
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "MAIN";
    model.SetModelDirectory(CString((Home() / "MAIN").string().c_str()));
    model.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
    theApp.m_runIdText = "BNCH";
}

std::unique_ptr<CSchedDoc> MakeDocument()
{
    CSchedSettings s;
    s.modelFolder = (Home() / "MAIN").string().c_str();
    for (int p = 1; p <= kPeriods; ++p)
    {
        CString name;
        name.Format("%c", 'A' + p - 1);
        s.periodNames.push_back(name);
        s.periodLengths.push_back(kPeriodDays);
    }
    s.nRestPeriods = 0;
    auto doc = std::make_unique<CSchedDoc>(s);
    doc->InitPeriodCounts();
    doc->ComputePeriodStartsAndEnds();
    doc->m_dtStart = COleDateTime(2027, 1, 1, 0, 0, 0);
    for (int i = 0; i < kTanks; ++i)
    {
        auto* m = new CVRKMaterialObject(kPeriods + 1, 0.0, 0, 1.0);
        m->m_strName.Format("WBAL%03d", i);
        auto* first = new CVRKLevelObject;
        first->m_dLevel = 500.0;
        m->m_arrLevels.Add(first);
        for (int p = 0; p < kPeriods; ++p)
        {
            auto* iv = new CVRKIntervalObject;
            iv->m_dStart = p * kPeriodDays;
            iv->m_dEnd = (p + 1) * kPeriodDays;
            for (int k = 0; k < 2; ++k)
            {
                auto* member = new CVRKIntervalMemberObject;
                member->m_strName.Format("PURC%03d", (i + k) % 1000);
                member->m_dAmount = 10.0 + k + p;
                iv->m_arrMembers.Add(member);
            }
            m->m_arrIntervals.Add(iv);
            auto* level = new CVRKLevelObject;
            level->m_dTime = iv->m_dEnd;
            level->m_dLevel = 500.0 + 7.0 * p - i % 13;
            m->m_arrLevels.Add(level);
        }
        doc->m_mapMaterials[m->m_strName] = m;
    }
    return doc;
}

std::string Db()
{
    return (Home() / "MAIN" / "Results.Mdb").string();
}

void WriteSxTables(benchmark::State& state)
{
    SetUpModel();
    auto doc = MakeDocument();
    for (auto _ : state)
    {
        state.PauseTiming();
        GetResultTableWriter().CloseDatabases();
        fs::remove(Db());
        state.ResumeTiming();
        if (!doc->WriteScheduleTables())
            state.SkipWithError("the tables were not written");
        GetResultTableWriter().CloseDatabases();
    }
}
BENCHMARK(WriteSxTables)->Unit(benchmark::kMillisecond)->Iterations(5);

void SqliteImport(benchmark::State& state)
{
    SetUpModel();
    {
        auto doc = MakeDocument();
        GetResultTableWriter().CloseDatabases();
        fs::remove(Db());
        doc->WriteScheduleTables();
        GetResultTableWriter().CloseDatabases();
    }
    const std::string dir = (Home() / "import").string();
    fs::create_directories(dir);
    for (const char* table : {"SXTNKINV", "SXDEBUG"})
    {
        const std::string csv = dir + "/" + table + ".csv";
        const std::string dump = "sqlite3 -csv -header '" + Db() + "' 'SELECT * FROM " + table + "' > '" + csv + "'";
        if (std::system(dump.c_str()) != 0)
            state.SkipWithError("sqlite3 is not installed");
    }
    const std::string target = dir + "/import.db";
    const std::string import = "sqlite3 '" + target + "' '.import --csv " + dir +
                               "/SXTNKINV.csv SXTNKINV' '.import --csv " + dir + "/SXDEBUG.csv SXDEBUG'";
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
        if (std::system(import.c_str()) != 0)
            state.SkipWithError("sqlite3 .import failed");
    }
}
BENCHMARK(SqliteImport)->Unit(benchmark::kMillisecond)->Iterations(5);

// The server store: a throw-away PostgreSQL server on loopback, started once.
CPostgresServer& Server()
{
    static CPostgresServer server;
    return server;
}

std::string Psql(const std::string& command)
{
    return "PGPASSWORD=" + std::string(CPostgresServer::kPassword) + " psql -X -q -h 127.0.0.1 -p " +
           std::to_string(Server().GetPort()) + " -U postgres -d postgres -c '" + command + "' >/dev/null 2>&1";
}

void WriteSxTablesToServer(benchmark::State& state)
{
    SetUpModel();
    if (!Server().IsRunning())
    {
        state.SkipWithError("PostgreSQL or its ODBC driver is not available");
        return;
    }
    auto doc = MakeDocument();
    static CQuorDbExport toServer;
    toServer.m_strBaseDirectory = CString(Home().string().c_str());
    toServer.m_pMainModel = theApp.m_model.get();
    toServer.m_strOutputConnection = BuildConnectString({{"DRIVER", "PostgreSQL ANSI"},
                                                         {"SERVER", "127.0.0.1"},
                                                         {"PORT", CString(std::to_string(Server().GetPort()).c_str())},
                                                         {"DATABASE", "postgres"},
                                                         {"UID", "postgres"},
                                                         {"PWD", CPostgresServer::kPassword},
                                                         {"ConnSettings", "SET client_encoding TO 'UTF8'"}});
    SetResultTableWriter(std::make_unique<CDbExportTableWriter>(&toServer));
    for (auto _ : state)
    {
        state.PauseTiming();
        GetResultTableWriter().CloseDatabases();
        if (std::system(Psql("DROP TABLE IF EXISTS \"SXTNKINV\", \"SXDEBUG\"").c_str()) != 0)
        {
            state.SkipWithError("psql is not installed");
            break;
        }
        state.ResumeTiming();
        if (!doc->WriteScheduleTables())
        {
            state.SkipWithError("the tables were not written");
            break;
        }
        GetResultTableWriter().CloseDatabases();
    }
    SetResultTableWriter(nullptr);
}
BENCHMARK(WriteSxTablesToServer)->Unit(benchmark::kMillisecond)->Iterations(5);

// psql's \copy of the same rows from CSV into tables of the same columns.
void PsqlCopy(benchmark::State& state)
{
    if (!Server().IsRunning())
    {
        state.SkipWithError("PostgreSQL or its ODBC driver is not available");
        return;
    }
    const std::string dir = (Home() / "import").string();
    if (!fs::exists(dir + "/SXTNKINV.csv"))
    {
        state.SkipWithError("run SqliteImport first: it writes the CSV files");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        const bool made =
            std::system(Psql("DROP TABLE IF EXISTS copy_tnkinv, copy_debug; CREATE TABLE copy_tnkinv (LIKE "
                             "\"SXTNKINV\"); CREATE TABLE copy_debug (LIKE \"SXDEBUG\")")
                            .c_str()) == 0;
        if (!made)
            state.SkipWithError("the copy tables could not be made");
        state.ResumeTiming();
        const std::string copy =
            "PGPASSWORD=" + std::string(CPostgresServer::kPassword) + " psql -X -q -h 127.0.0.1 -p " +
            std::to_string(Server().GetPort()) + " -U postgres -d postgres -c \"\\copy copy_tnkinv FROM '" + dir +
            "/SXTNKINV.csv' CSV HEADER\" -c \"\\copy copy_debug FROM '" + dir + "/SXDEBUG.csv' CSV HEADER\" >/dev/null";
        if (std::system(copy.c_str()) != 0)
            state.SkipWithError("psql \\copy failed");
    }
}
BENCHMARK(PsqlCopy)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
