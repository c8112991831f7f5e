// The workbook editor writing workbooks of many sheets, as the program's
// writers and the benchmarks' model generator do: n sheets added to a new
// workbook, a few cells each, and the workbook saved; and the generated
// standard model of the engine benchmarks (bench/common) written whole, U
// units (a sheet each), with the cases of a whole run. Counters: the time
// per sheet (items per second: sheets), which the goal keeps level as the
// sheets grow (the editor linear in sheets and relationships).
//
//   build/bench/tables/bench_tables_workbook_writer [--benchmark_filter=...]
#include "bench/common/GeneratedModel.h"
#include "platform/workbook/XlsxEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

fs::path BenchFolder()
{
    return fs::temp_directory_path() / ("bench-workbook-writer-" + std::to_string(::getpid()));
}

void BM_AddSheetsAndSave(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<unsigned char> bytes;
    for (auto _ : state)
    {
        CXlsxEditor x;
        x.CreateNew("S0");
        for (int s = 1; s < n; ++s)
        {
            const int sheet = x.AddSheet(CString(("S" + std::to_string(s)).c_str()));
            if (sheet < 0)
            {
                state.SkipWithError(x.GetErrorMessage().GetString());
                return;
            }
            x.SetText(sheet, 0, 0, "ROWNAMES");
            x.SetNumber(sheet, 1, 1, s);
        }
        if (!x.SaveToMemory(bytes))
        {
            state.SkipWithError(x.GetErrorMessage().GetString());
            return;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(n) * static_cast<int64_t>(state.iterations()));
}

// One sheet of a row of n cells written left to right, then n rows of one
// cell: the cells of a row are found by their columns, which must not cost a
// pass over the row for each cell written at its end.
void BM_WideRowAndSave(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<unsigned char> bytes;
    for (auto _ : state)
    {
        CXlsxEditor x;
        x.CreateNew("WIDE");
        for (int c = 0; c < n; ++c)
            x.SetNumber(0, 0, c, c);
        for (int r = 1; r <= n; ++r)
            x.SetNumber(0, r, 0, r);
        if (!x.SaveToMemory(bytes))
        {
            state.SkipWithError(x.GetErrorMessage().GetString());
            return;
        }
    }
    state.SetItemsProcessed(2 * static_cast<int64_t>(n) * static_cast<int64_t>(state.iterations()));
}

void BM_WriteGeneratedModel(benchmark::State& state)
{
    const int units = static_cast<int>(state.range(0));
    const fs::path home = BenchFolder();
    benchmodels::GeneratedModelFolder written;
    for (auto _ : state)
    {
        written = benchmodels::WriteGeneratedModel(home, {units, true, false, false, 0, 3});
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(home, ec);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(written.Tables()) * static_cast<int64_t>(state.iterations()));
}

} // namespace

BENCHMARK(BM_AddSheetsAndSave)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideRowAndSave)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteGeneratedModel)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
