// The supply and demand wizard on a large BUY table: reading it into
// records (CSDWizard) and saving 100 changed rows. The workbook is made in a
// temporary folder by the workbook editor: BUY with ROWNAMES, TEXT, COST,
// MIN, MAX and MIN/MAX/COST for six periods, a formula every tenth row;
// PERIODS with the six periods. Compare with openpyxl_load_save.py on the
// same workbook (QUOR_BENCH_KEEP=1 keeps it and prints its path).
//
// LibreOffice is kept out (the recalculation after a save is a separate
// program's work and takes seconds of its own); the save then only names
// the formula cells, with message boxes off.
#include "bench/common/GeneratedModel.h"
#include "model/QuorModelFile.h"
#include "formats/ModelType.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "ui/wizard/SDWizard.h"
#include "util/MessageBoxes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

namespace
{

const int kPeriods = 6;

void ReadAndSave(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string source = benchmodels::MakeSupplyDemandWorkbook(rows, kPeriods);
    const std::string folder = std::filesystem::path(source).parent_path().string();
    const std::string path = folder + "/Work.xlsx";
    EnableMessageBoxes(FALSE);
    CXlsxEditor::SetOfficeProgramForTesting("/nonexistent/soffice");
    CWizardOptions options;
    InitWizardOptions(options);
    double readSeconds = 0, saveSeconds = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
        CQuorModelFile model;
        model.SetModelDirectory(folder.c_str());
        for (const char* table : {"BUY", "PERIODS"})
            model.m_tables.Add(new CQuorModelFileTable(table, path.c_str(), table, folder.c_str(), true, 8,
                                                       COleDateTime::GetCurrentTime()));
        model.SortTables();
        model.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        CSDWizard wizard(&model, &options, FALSE);
        const auto read = std::chrono::steady_clock::now();
        readSeconds += std::chrono::duration<double>(read - start).count();
        if (wizard.m_bFailed || wizard.m_buyRows.GetSize() != rows)
        {
            state.SkipWithError("the wizard did not read BUY");
            break;
        }
        // 100 rows spread over the table: a price and a period maximum.
        for (int i = 0; i < 100; ++i)
        {
            CSupplyDemandRow* row = wizard.m_buyRows.GetAt(i * (rows / 100));
            row->Value(SD_COST).SetValue(row->Value(SD_COST).GetValue() + 1.0);
            row->PeriodValue(SDP_MAX, 2).SetValue(1000.0 + i);
        }
        const auto edit = std::chrono::steady_clock::now();
        if (!wizard.UpdateBuyTable())
        {
            state.SkipWithError("the save failed");
            break;
        }
        saveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - edit).count();
    }
    state.counters["read_s"] = benchmark::Counter(readSeconds, benchmark::Counter::kAvgIterations);
    state.counters["save_s"] = benchmark::Counter(saveSeconds, benchmark::Counter::kAvgIterations);
    if (std::getenv("QUOR_BENCH_KEEP"))
        std::printf("workbook: %s\n", source.c_str());
    else
        std::filesystem::remove_all(folder);
    CXlsxEditor::SetOfficeProgramForTesting("");
}

} // namespace

BENCHMARK(ReadAndSave)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
