// The engine's table request (ReadModelTable) on large tables of a model made
// at run time: .xlsx workbooks written once with the program's workbook
// editor into a temporary folder (one per size, two sheets each), tables of 500 x 30, 3000 x 100 and
// 10000 x 200 cells read from one sheet or merged from two sheets (the second
// repeats half the rows with equal values, adds as many new rows and a few
// new columns), with and without a current case that changes a few hundred
// cells. The worksheet cache keeps the workbook open between reads, as it
// does between the tables of one engine run; the "Cold" variant releases it
// before every read. A child process writes each workbook, so that the
// reported peak memory (peakMB, the process's peak so far) is that of the
// requests, beside the size of what a request delivers (deliveredMB).
//
// Each benchmark reports rows/s and cells/s delivered, and a label with a
// checksum of everything delivered (out-cells, keys, texts, values), so that
// two builds can be compared for identical results.
//
// Run by hand: BUILD/bench/engine/bench_engine_table_request, or with
// --benchmark_filter=size:0 (or 1, 2) for one size; writing the workbook of
// the 10000-row size takes a minute or two before its first read.

#include <benchmark/benchmark.h>

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/CaseTable.h"
#include "host/ModelTableReader.h"
#include "host/ProgramStrings.h"
#include "formats/engine/EngineContract.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "run/AppSessionAdapter.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Size
{
    int rows;
    int columns;
};
constexpr Size kSizes[] = {{500, 30}, {3000, 100}, {10000, 200}};
constexpr int kExtraColumns = 5;  // new columns of the second source
constexpr int kCaseChanges = 300; // value changes of the current case
constexpr int kRowKeyWidth = 8;
constexpr int kColumnKeyWidth = 8;
constexpr int kTextWidth = 24;

CString RowKey(int r)
{
    CString s;
    s.Format("R%05d", r);
    return s;
}
CString ColumnKey(int c)
{
    CString s;
    s.Format("C%04d", c);
    return s;
}
double CellValue(int r, int c)
{
    return (r % 97) * 10.0 + c * 0.25;
}

// Sheet of rows [firstRow, firstRow + rows) under the columns
// [0, columns) and, when extra > 0, the new columns [columns, columns + extra).
bool WriteSheet(CXlsxEditor& editor, int sheet, int firstRow, int rows, int columns, int extra)
{
    editor.SetText(sheet, 0, 0, "* Generated table of the benchmark model");
    const int header = 2;
    std::vector<CWorkbookValue> block;
    block.reserve(static_cast<std::size_t>(rows) + 1);
    block.push_back(CWorkbookValue::MakeText("ROWNAMES"));
    for (int r = 0; r < rows; ++r)
        block.push_back(CWorkbookValue::MakeText(RowKey(firstRow + r)));
    if (!editor.WriteColumnBlock(sheet, 0, header, block))
        return false;
    block.clear();
    block.push_back(CWorkbookValue::MakeText("TEXT"));
    for (int r = 0; r < rows; ++r)
        block.push_back(CWorkbookValue::MakeText("Stream " + RowKey(firstRow + r)));
    if (!editor.WriteColumnBlock(sheet, 1, header, block))
        return false;
    for (int c = 0; c < columns + extra; ++c)
    {
        block.clear();
        block.push_back(CWorkbookValue::MakeText(ColumnKey(c)));
        for (int r = 0; r < rows; ++r)
            block.push_back((firstRow + r + c) % 11 == 0 ? CWorkbookValue::MakeEmpty()
                                                         : CWorkbookValue::MakeNumber(CellValue(firstRow + r, c)));
        if (!editor.WriteColumnBlock(sheet, 2 + c, header, block))
            return false;
    }
    editor.SetText(sheet, header + rows + 1, 0, "#QUOREND");
    return true;
}

// The benchmark model, made once for the whole program; the workbook of each
// size is written on the first read of one of its tables.
class BenchModel
{
public:
    static BenchModel& Get()
    {
        if (!s_model)
            s_model.reset(new BenchModel);
        return *s_model;
    }
    // Closes the cached workbook and removes the folder while the program's
    // statics are still alive.
    static void Drop() { s_model.reset(); }
    // FALSE with the reason in error() when the workbook could not be written.
    bool Prepare(int sizeIndex)
    {
        if (m_written[sizeIndex])
            return true;
        const Size& size = kSizes[sizeIndex];
        CString file, one, two;
        file.Format("bench%d.xlsx", size.rows);
        one.Format("T%d", size.rows);
        two.Format("M%d", size.rows);
        // The workbook is written by a child process: the editor's document of
        // the whole workbook would otherwise set this process's peak memory,
        // which the benchmark reports for the requests alone.
        const pid_t child = ::fork();
        if (child < 0)
            return Fail("the workbook writer could not be started");
        if (child == 0)
        {
            CXlsxEditor editor;
            const int sheetA = editor.CreateNew("A") ? 0 : -1;
            const int sheetB = sheetA == 0 ? editor.AddSheet("B") : -1;
            const bool ok = sheetA == 0 && sheetB > 0 && WriteSheet(editor, sheetA, 0, size.rows, size.columns, 0) &&
                            WriteSheet(editor, sheetB, size.rows / 2, size.rows, size.columns, kExtraColumns) &&
                            editor.SaveAs(CString((m_dir / file.GetString()).string().c_str()));
            if (!ok)
                std::fprintf(stderr, "%s\n", editor.GetErrorMessage().GetString());
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return Fail("the workbook was not written");
        CQuorModelFile& model = *theApp.m_model;
        auto* single = new CQuorModelFileTable(one, 0);
        single->AddSourceText(file + "[A]", true, COleDateTime());
        model.m_tables.Add(single);
        auto* merged = new CQuorModelFileTable(two, 0);
        merged->AddSourceText(file + "[A]", true, COleDateTime());
        merged->AddSourceText(file + "[B]", true, COleDateTime());
        model.m_tables.Add(merged);
        model.SortTables();
        m_written[sizeIndex] = true;
        return true;
    }
    const std::string& error() const { return m_error; }
    ~BenchModel()
    {
        ReleaseWksFileCache(TRUE);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    BenchModel()
    {
        Services::Get().ResetToHeadless();
        InstallWorksheetTableReaders();
        m_dir = std::filesystem::temp_directory_path() / ("quor-table-request-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        CQuorModelFile& model = CreateApplicationModel(theApp);
        model.m_strModelName = "BENCH";
        model.SetModelDirectory(m_dir.string().c_str());
    }
    bool Fail(const char* what)
    {
        m_error = what;
        return false;
    }

    static inline std::unique_ptr<BenchModel> s_model;
    std::filesystem::path m_dir;
    bool m_written[std::size(kSizes)] = {};
    std::string m_error;
};

struct Buffers
{
    int maxRows, maxColumns, valueCapacity;
    std::vector<char> rowKeys, columnKeys, texts;
    std::vector<float> values;
    int rows = 0, columns = 0, textColumns = 0;
    char error1[8], error2[8];

    Buffers(int maxRows_, int maxColumns_)
        : maxRows(maxRows_), maxColumns(maxColumns_), valueCapacity(maxRows_ * maxColumns_),
          rowKeys(static_cast<std::size_t>(maxRows_) * kRowKeyWidth),
          columnKeys(static_cast<std::size_t>(maxColumns_) * kColumnKeyWidth),
          texts(static_cast<std::size_t>(maxRows_) * kTextWidth), values(static_cast<std::size_t>(valueCapacity))
    {
    }
    int Read(const std::string& table)
    {
        std::string name = table;
        name.resize(8, ' ');
        const std::string model(kModelNameWidth, ' ');
        return ReadModelTable(name.c_str(), model.c_str(), maxRows, maxColumns, valueCapacity, kRowKeyWidth,
                              kColumnKeyWidth, kTextWidth, &rows, &columns, &textColumns, rowKeys.data(),
                              columnKeys.data(), texts.data(), values.data(), error1, error2, 0);
    }
    // FNV-1a over everything delivered.
    std::uint64_t Checksum() const
    {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const void* p, std::size_t n)
        {
            const auto* b = static_cast<const unsigned char*>(p);
            for (std::size_t i = 0; i < n; ++i)
                h = (h ^ b[i]) * 1099511628211ull;
        };
        mix(&rows, sizeof rows);
        mix(&columns, sizeof columns);
        mix(&textColumns, sizeof textColumns);
        mix(rowKeys.data(), static_cast<std::size_t>(rows) * kRowKeyWidth);
        mix(columnKeys.data(), static_cast<std::size_t>(columns) * kColumnKeyWidth);
        mix(texts.data(), static_cast<std::size_t>(rows) * kTextWidth);
        mix(values.data(), static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * sizeof(float));
        return h;
    }
};

// A current case that changes kCaseChanges cells of the table: most of them
// delivered cells, some on new rows, and one new column.
CAssembledCase* MakeCase(const std::string& table, const Size& size)
{
    CCaseState& state = GetCaseState(theApp);
    auto* c = new CAssembledCase(1, "BENCH");
    auto* t = new CCaseTable(table.c_str());
    c->m_arrTables.Add(t);
    for (int i = 0; i < kCaseChanges; ++i)
    {
        const bool newRow = i % 10 == 9;
        const int r = newRow ? 900000 + i : (i * 37) % size.rows;
        const CString column = i % 50 == 0 ? CString("CASECOL") : ColumnKey((i * 13) % size.columns);
        t->m_arrValues.Add(new CCaseValue(newRow ? "N" + RowKey(i).Mid(1) : RowKey(r), column, i * 0.5, nullptr,
                                          static_cast<int>(t->m_arrValues.GetSize())));
    }
    state.m_arrAssembledCases.Add(c);
    state.m_pCurrentCase = c;
    return c;
}

void DropCase()
{
    CCaseState& state = GetCaseState(theApp);
    state.m_pCurrentCase = nullptr;
    state.m_arrAssembledCases.DeleteAll();
}

enum Variant
{
    Single = 0,
    Merged = 1,
    SingleWithCase = 2,
    MergedWithCase = 3,
    SingleCold = 4,
};

void TableRequest(benchmark::State& state)
{
    BenchModel& model = BenchModel::Get();
    if (!model.Prepare(static_cast<int>(state.range(0))))
    {
        state.SkipWithError(model.error().c_str());
        return;
    }
    const Size size = kSizes[state.range(0)];
    const auto variant = static_cast<Variant>(state.range(1));
    const bool merged = variant == Merged || variant == MergedWithCase;
    const bool withCase = variant == SingleWithCase || variant == MergedWithCase;
    const bool cold = variant == SingleCold;
    const std::string table = (merged ? "M" : "T") + std::to_string(size.rows);
    Buffers buffers(size.rows * 2 + kCaseChanges, size.columns + kExtraColumns + 2);
    if (withCase)
        MakeCase(table, size);

    long long rows = 0;
    long long cells = 0;
    int result = 0;
    for (auto _ : state)
    {
        if (cold)
            ReleaseWksFileCache(TRUE);
        result = buffers.Read(table);
        if (result != 0)
            break;
        rows += buffers.rows;
        cells += static_cast<long long>(buffers.rows) * buffers.columns;
    }
    if (withCase)
        DropCase();
    if (result != 0)
    {
        state.SkipWithError(("the table request answered " + std::to_string(result)).c_str());
        return;
    }
    // The process's peak resident memory so far (the workbooks are written by
    // child processes), against the bytes the request delivers.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["deliveredMB"] = static_cast<double>(buffers.rows) *
                                    (static_cast<double>(buffers.columns) * sizeof(float) + kRowKeyWidth + kTextWidth) /
                                    (1024.0 * 1024.0);
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.counters["cells/s"] = benchmark::Counter(static_cast<double>(cells), benchmark::Counter::kIsRate);
    char label[64];
    std::snprintf(label, sizeof label, "%dx%d sum %016llx", buffers.rows, buffers.columns,
                  static_cast<unsigned long long>(buffers.Checksum()));
    state.SetLabel(label);
}

BENCHMARK(TableRequest)
    ->ArgNames({"size", "variant"})
    ->ArgsProduct({{0, 1, 2}, {Single, Merged, SingleWithCase, MergedWithCase}})
    ->Args({2, SingleCold})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The table requests reach the application's facts through the session.
    InstallAppSession(theApp);
    benchmark::Initialize(&argc, argv);
    InstallProgramStrings();
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    BenchModel::Drop();
    benchmark::Shutdown();
    return 0;
}
