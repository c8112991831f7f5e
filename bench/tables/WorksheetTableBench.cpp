// Reading every sheet of a large workbook as a model table (key "ROWNAMES",
// every column) through the one-go worksheet table read, the path model input
// tables take. The workbook is named by QUOR_BENCH_WORKBOOK (the script
// run-model-table-bench.sh makes one and compares with openpyxl).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tables/TableReaderFactory.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"

namespace
{
void ReadAllSheetsAsModelTables(benchmark::State& state)
{
    const char* path = std::getenv("QUOR_BENCH_WORKBOOK");
    const char* sheetsText = std::getenv("QUOR_BENCH_SHEETS");
    if (!path || !sheetsText)
    {
        state.SkipWithError("set QUOR_BENCH_WORKBOOK and QUOR_BENCH_SHEETS");
        return;
    }
    int sheets = std::atoi(sheetsText);
    InstallWorksheetTableReaders();
    long long cells = 0;
    for (auto _ : state)
    {
        for (int s = 1; s <= sheets; ++s)
        {
            CIoTableDescription description;
            CString sheet;
            sheet.Format("S%03d", s);
            description.SetWksSource(path, sheet, "");
            CString format;
            CColumnArray keyColumns, dataColumns;
            CIoRowArray rows, specials, comments;
            int readOnly, formulas, openFlag;
            int status = ReadWorksheetTablePart(description, s, "ROWNAMES", "*", "*", format, keyColumns, dataColumns,
                                                rows, specials, comments, readOnly, formulas, openFlag, FALSE);
            if (status != 0)
            {
                state.SkipWithError("a sheet did not read");
                return;
            }
            cells += static_cast<long long>(rows.GetSize()) * dataColumns.GetSize();
        }
        ReleaseWksFileCache(TRUE);
    }
    state.counters["cells"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadAllSheetsAsModelTables)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

BENCHMARK_MAIN();
