// Writing and reading a results-shaped table through the recordset model on
// an SQLite file: rows added one by one through an append-only recordset
// (the results writer's pattern), then read back as a snapshot.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

namespace
{
std::string BenchFile()
{
    // One fixed path serves both benchmarks, so each removes any leftover file before opening it.
    return (std::filesystem::temp_directory_path() / "quor-bench-recordset.db").string();
}

// The column order matters: AppendRows sets the values by position, 0 to 4.
void CreateTable(CDbConnection& db)
{
    CDbTableDefInfo t;
    t.m_strName = "PrStream";
    const std::pair<const char*, short> cols[] = {{"SolutionID", DbSqlType::Integer},
                                                  {"CaseID", DbSqlType::SmallInt},
                                                  {"Name", DbSqlType::VarChar},
                                                  {"Activity", DbSqlType::Double},
                                                  {"Marginal", DbSqlType::Double}};
    for (const auto& [name, type] : cols)
    {
        CDbColumnInfo c;
        c.m_strName = name;
        c.m_nSqlType = type;
        c.m_lSize = 16;
        t.m_columns.push_back(c);
    }
    db.CreateTable(t);
}

// Each row needs AddNew, the values, then Update, in that order. CaseID runs through 0 to 49 and
// starts again, so row 50 has case 0 and the name S50.
void AppendRows(CDbConnection& db, long nRows)
{
    auto rs = db.OpenTable("PrStream", true);
    for (long i = 0; i < nRows; ++i)
    {
        rs->AddNew();
        rs->SetValue(0, CDbValue(1));
        rs->SetValue(1, CDbValue(static_cast<int>(i % 50)));
        rs->SetValue(2, CDbValue(CString("S") + CString(std::to_string(i).c_str())));
        rs->SetValue(3, CDbValue(i * 0.25));
        rs->SetValue(4, CDbValue(-i * 0.5));
        rs->Update();
    }
}

// Times the appends and the closing of the database. Removing the old file, opening and creating
// the table happen while the clock is stopped, so every iteration starts from an empty table.
void BM_AppendRows(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove(BenchFile());
        CDbConnection db;
        db.OpenFile(CString(BenchFile().c_str()), false, true);
        CreateTable(db);
        state.ResumeTiming();
        AppendRows(db, state.range(0));
        db.Close();
    }
    // Counts rows, not iterations, so the reported rate is rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove(BenchFile());
}
BENCHMARK(BM_AppendRows)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The table is filled once, before the loop, so just the query and its record count are timed.
void BM_ReadSnapshot(benchmark::State& state)
{
    std::filesystem::remove(BenchFile());
    CDbConnection db;
    db.OpenFile(CString(BenchFile().c_str()), false, true);
    CreateTable(db);
    AppendRows(db, state.range(0));
    for (auto _ : state)
    {
        // Every CaseID is at least 0, so the condition keeps all the rows while still passing
        // through a bound parameter.
        auto rs = db.OpenRecordset("SELECT * FROM PrStream WHERE CaseID >= ?", {CDbValue(0)});
        benchmark::DoNotOptimize(rs->GetRecordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Closed explicitly, because db would otherwise stay open until the function ends, after the
    // file's removal.
    db.Close();
    std::filesystem::remove(BenchFile());
}
BENCHMARK(BM_ReadSnapshot)->Arg(20000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
