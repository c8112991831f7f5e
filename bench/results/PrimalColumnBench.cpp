// 200,000 PrPrimalColumn rows written through the results access layer as the
// row writers call it (add, set each column, update) into a new results file,
// against the sqlite3 program's .import of the same rows as CSV into the same
// table in one transaction. Goal: within 1.5 times the sqlite3 program's time.
// Both sides run the same number of iterations, QUOR_BENCH_ITERATIONS (default
// 3), each one whole write of the rows: an instruction count of the program
// (callgrind, --trace-children=yes for the sqlite3 side) then sets as many
// writes of ours against as many sqlite3 runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/ResultsSchema.h"

namespace
{
constexpr long kRows = 200000;

int Iterations()
{
    const char* text = std::getenv("QUOR_BENCH_ITERATIONS");
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : 3;
}

std::filesystem::path Folder()
{
    return std::filesystem::temp_directory_path() / "quor-bench-results";
}

CString RowName(long i)
{
    CString s;
    s.Format("SCOL%05ld", i % 100000);
    return s;
}

void BM_AccessLayer(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder() / "BENCH");
        CQuorModelFile model;
        model.m_strModelName = "BENCH";
        CResultsContext e;
        e.m_pMainModel = &model;
        e.m_strBaseDirectory = CString(Folder().string().c_str());
        state.ResumeTiming();

        COpenResultsTable* t = e.Tables().OpenTable("PrPrimalColumn", "BENCH");
        for (const CResultsColumnDef& c : FindResultsTable("PrPrimalColumn")->columns)
            e.Tables().CDefineField(t, c.name, c.kind, c.size);
        e.Tables().CEndDefineFields(t);
        for (long i = 0; i < kRows; ++i)
        {
            e.Tables().CAddNewRecord(t);
            e.Tables().CSetIntegerValue(t, "SolutionID", 1);
            e.Tables().CSetIntegerValue(t, "CaseID", 1);
            e.Tables().CSetIntegerValue(t, "PeriodID", 0);
            e.Tables().CSetIntegerValue(t, "NodeID", 0);
            e.Tables().CSetIntegerValue(t, "SequenceID", i);
            e.Tables().CSetTextValue(t, "ColumnName", RowName(i));
            e.Tables().CSetTextValue(t, "Status", "BS");
            e.Tables().CSetDoubleValue(t, "Activity", i * 0.25);
            e.Tables().CSetDoubleValue(t, "Cost", 1.5);
            e.Tables().CSetDoubleValue(t, "LoBound", 0);
            e.Tables().CSetDoubleValue(t, "HiBound", 1000);
            e.Tables().CSetDoubleValue(t, "MarginalValue", -0.5);
            e.Tables().CUpdateRecord(t);
        }
        e.CommitResults();
        e.CloseDatabases();
    }
}

void BM_SqliteImport(benchmark::State& state)
{
    const std::filesystem::path csv = Folder().parent_path() / "quor-bench-results.csv";
    {
        std::ofstream out(csv);
        for (long i = 0; i < kRows; ++i)
            out << "1,1,0,0," << i << "," << static_cast<const char*>(RowName(i)) << ",BS," << i * 0.25
                << ",1.5,0,1000,-0.5\n";
    }
    const std::filesystem::path db = Folder().parent_path() / "quor-bench-import.db";
    const std::string create =
        "CREATE TABLE PrPrimalColumn (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, NodeID INTEGER, "
        "SequenceID INTEGER, ColumnName VARCHAR(128), Status VARCHAR(2), Activity DOUBLE, Cost DOUBLE, "
        "LoBound DOUBLE, HiBound DOUBLE, MarginalValue DOUBLE);";
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove(db);
        state.ResumeTiming();
        const std::string command = "sqlite3 '" + db.string() + "' -cmd \"" + create +
                                    "\" -cmd 'BEGIN' -cmd '.mode csv' -cmd \".import '" + csv.string() +
                                    "' PrPrimalColumn\" 'COMMIT' > /dev/null";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sqlite3 failed");
    }
}

} // namespace

BENCHMARK(BM_AccessLayer)->Unit(benchmark::kMillisecond)->Iterations(Iterations());
BENCHMARK(BM_SqliteImport)->Unit(benchmark::kMillisecond)->Iterations(Iterations());
BENCHMARK_MAIN();
