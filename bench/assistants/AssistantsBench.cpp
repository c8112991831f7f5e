// The Supply & Demand assistant without its window over a large BUY: the
// wizard made (open), the purchases grid filled, paged to the last record,
// one cell typed and stored, and the four tables saved. The workbook is the
// one of bench_wizard (BUY with six periods, a formula every tenth row); its
// peer figure is bench/wizard/openpyxl_load_save.py on the same workbook
// (QUOR_BENCH_KEEP=1 keeps it and prints its path). The page counters are
// the cost of one line of scrolling at the first and at the last record.
#include "bench/common/GeneratedModel.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "ui/assistants/SDBinding.h"
#include "util/MessageBoxes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const int kPeriods = 6;
const int kPageSteps = 200;

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void OpenPageEditSave(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string source = benchmodels::MakeSupplyDemandWorkbook(rows, kPeriods);
    const std::string folder = std::filesystem::path(source).parent_path().string();
    const std::string path = folder + "/Work.xlsx";
    EnableMessageBoxes(FALSE);
    CXlsxEditor::SetOfficeProgramForTesting("/nonexistent/soffice");
    CWizardOptions options;
    InitWizardOptions(options);
    double open = 0, fill = 0, bottom = 0, edit = 0, save = 0, pageFirst = 0, pageLast = 0;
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

        auto start = std::chrono::steady_clock::now();
        CSDWizard wizard(&model, &options, FALSE);
        open += Since(start);
        if (wizard.m_bFailed || wizard.m_buyRows.GetSize() != rows)
        {
            state.SkipWithError("the wizard did not read BUY");
            break;
        }
        start = std::chrono::steady_clock::now();
        CSDSelection selection;
        CSDWizGrid grid(SDT_BUY);
        grid.Setup();
        CSDGridBinding binding(wizard, grid, selection);
        binding.Fill();
        fill += Since(start);

        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPageSteps; ++i)
            binding.Scroll(SDS_LINE_DOWN);
        pageFirst += Since(start) / kPageSteps;
        start = std::chrono::steady_clock::now();
        binding.Scroll(SDS_BOTTOM);
        bottom += Since(start);
        binding.Scroll(SDS_THUMB_POSITION, rows - kSDGridRows - kPageSteps);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPageSteps; ++i)
            binding.Scroll(SDS_LINE_DOWN);
        pageLast += Since(start) / kPageSteps;

        start = std::chrono::steady_clock::now();
        grid.CommitText(kSDGridRows - 1, SDC_VALUE, "76");
        binding.Commit();
        edit += Since(start);

        start = std::chrono::steady_clock::now();
        if (!wizard.SaveSupplyDemandTables())
        {
            state.SkipWithError("the save failed");
            break;
        }
        save += Since(start);
    }
    using benchmark::Counter;
    state.counters["open_s"] = Counter(open, Counter::kAvgIterations);
    state.counters["fill_s"] = Counter(fill, Counter::kAvgIterations);
    state.counters["bottom_s"] = Counter(bottom, Counter::kAvgIterations);
    state.counters["edit_s"] = Counter(edit, Counter::kAvgIterations);
    state.counters["save_s"] = Counter(save, Counter::kAvgIterations);
    state.counters["line_first_us"] = Counter(pageFirst * 1e6, Counter::kAvgIterations);
    state.counters["line_last_us"] = Counter(pageLast * 1e6, Counter::kAvgIterations);
    if (std::getenv("QUOR_BENCH_KEEP"))
        std::printf("workbook: %s\n", source.c_str());
    else
        std::filesystem::remove_all(folder);
    CXlsxEditor::SetOfficeProgramForTesting("");
}
} // namespace

BENCHMARK(OpenPageEditSave)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
