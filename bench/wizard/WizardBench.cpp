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

std::string MakeWorkbook(int nRows)
{
    std::string folder = (std::filesystem::temp_directory_path() / "quor-wizard-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return std::string();
    const std::string path = folder + "/Bench.xlsx";
    CXlsxEditor editor;
    editor.CreateNew("BUY");
    const char* const fixed[] = {"ROWNAMES", "TEXT", "COST", "MIN", "MAX"};
    int column = 0;
    for (const char* name : fixed)
        editor.SetText(0, 0, column++, name);
    for (int k = 1; k <= kPeriods; ++k)
    {
        for (const char* prefix : {"MIN", "MAX", "COST"})
        {
            CString name;
            name.Format("%s%d", prefix, k);
            editor.SetText(0, 0, column++, name);
        }
    }
    const int columns = column;
    for (int r = 1; r <= nRows; ++r)
    {
        CString code, text;
        code.Format("S%05d", r);
        text.Format("Stream %d", r);
        editor.SetText(0, r, 0, code);
        editor.SetText(0, r, 1, text);
        for (int c = 2; c < columns; ++c)
            editor.SetNumber(0, r, c, r + c * 0.5);
        if (r % 10 == 0)
        {
            CString formula;
            formula.Format("D%d+1", r + 1);
            editor.SetFormula(0, r, 4, formula);
        }
    }
    const int periods = editor.AddSheet("PERIODS");
    editor.SetText(periods, 0, 0, "ROWNAMES");
    editor.SetText(periods, 0, 1, "TEXT");
    for (int k = 1; k <= kPeriods; ++k)
    {
        CString code;
        code.Format("%d", k);
        editor.SetText(periods, k, 0, code);
        editor.SetText(periods, k, 1, "period " + code);
    }
    editor.SaveAs(path.c_str());
    return path;
}

void ReadAndSave(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const std::string source = MakeWorkbook(rows);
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
