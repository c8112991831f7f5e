// The engine's table request for every table of a generated model whose
// 10,000 materials carry long names (extended tags, each shortened to its
// code on the way to the engine), against the same model with short names.
// Goal: the long-name model's requests take at most 1.2 times as long.
//
// The model is written at run time into a temporary folder: one workbook with
// the tables BUY and SELL (10,000 rows each, the material names in ROWNAMES)
// for each naming. The long names are measured twice: every iteration
// starting the processor afresh, as a run's preparation does, so that each
// name gets its code again; and with the codes already made, as the later
// cases of a run read the tables.
//
// Run by hand: BUILD/bench/tags/bench_tags_long_names; compare the times. On
// a busy machine compare instructions instead (bench/README.md):
//   valgrind --tool=callgrind --toggle-collect='*TimedRequests*'
//            BUILD/bench/tags/bench_tags_long_names --benchmark_filter='long:0$' --benchmark_min_time=0

#include <benchmark/benchmark.h>

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/ModelTableReader.h"
#include "formats/engine/EngineContract.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "run/AppSessionAdapter.h"
#include "solvers/tags/ExtendedTagProcessor.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kMaterials = 10000;
constexpr int kRowKeyWidth = 8;
constexpr int kColumnKeyWidth = 8;
constexpr int kTextWidth = 24;
const char* const kTables[] = {"BUY", "SELL"};
const char* const kColumns[] = {"COST", "MIN", "MAX"};

CString MaterialName(int i, bool longNames)
{
    CString s;
    if (longNames)
        s.Format("REFINERY MATERIAL NUMBER %05d", i);
    else
        s.Format("M%05d", i);
    return s;
}

bool WriteWorkbook(const std::filesystem::path& path, bool longNames)
{
    CXlsxEditor editor;
    if (!editor.CreateNew(kTables[0]) || editor.AddSheet(kTables[1]) != 1)
        return false;
    for (int sheet = 0; sheet < 2; ++sheet)
    {
        std::vector<CWorkbookValue> block;
        block.push_back(CWorkbookValue::MakeText("ROWNAMES"));
        for (int i = 0; i < kMaterials; ++i)
            block.push_back(CWorkbookValue::MakeText(MaterialName(i, longNames)));
        if (!editor.WriteColumnBlock(sheet, 0, 0, block))
            return false;
        block.clear();
        block.push_back(CWorkbookValue::MakeText("TEXT"));
        for (int i = 0; i < kMaterials; ++i)
            block.push_back(CWorkbookValue::MakeText("Material"));
        if (!editor.WriteColumnBlock(sheet, 1, 0, block))
            return false;
        for (int c = 0; c < 3; ++c)
        {
            block.clear();
            block.push_back(CWorkbookValue::MakeText(kColumns[c]));
            for (int i = 0; i < kMaterials; ++i)
                block.push_back(CWorkbookValue::MakeNumber(i % 50 + c));
            if (!editor.WriteColumnBlock(sheet, 2 + c, 0, block))
                return false;
        }
    }
    return editor.SaveAs(CString(path.string().c_str()));
}

struct Buffers
{
    std::vector<char> rowKeys = std::vector<char>(static_cast<std::size_t>(kMaterials) * kRowKeyWidth);
    std::vector<char> columnKeys = std::vector<char>(16 * kColumnKeyWidth);
    std::vector<char> texts = std::vector<char>(static_cast<std::size_t>(kMaterials) * kTextWidth);
    std::vector<float> values = std::vector<float>(static_cast<std::size_t>(kMaterials) * 16);
    int rows = 0, columns = 0, textColumns = 0;
    char error1[8], error2[8];

    int Read(const char* table)
    {
        std::string name = table;
        name.resize(8, ' ');
        const std::string model(kModelNameWidth, ' ');
        return ReadModelTable(name.c_str(), model.c_str(), kMaterials, 16, kMaterials * 16, kRowKeyWidth,
                              kColumnKeyWidth, kTextWidth, &rows, &columns, &textColumns, rowKeys.data(),
                              columnKeys.data(), texts.data(), values.data(), error1, error2, 0);
    }
};

class BenchFolder
{
public:
    BenchFolder()
    {
        m_dir = std::filesystem::temp_directory_path() / ("quor-long-names-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::filesystem::path& Dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

BenchFolder& Folder()
{
    static BenchFolder folder;
    return folder;
}

// Makes the application's model read the workbook of the naming.
bool OpenModel(bool longNames)
{
    const char* file = longNames ? "long.xlsx" : "short.xlsx";
    const std::filesystem::path path = Folder().Dir() / file;
    if (!std::filesystem::exists(path) && !WriteWorkbook(path, longNames))
        return false;
    ReleaseWksFileCache(TRUE);
    Services::Get().ResetToHeadless();
    InstallWorksheetTableReaders();
    // The long-name look-up reaches the open model through the session.
    InstallAppSession(theApp);
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "BENCH";
    model.SetModelDirectory(Folder().Dir().string().c_str());
    model.m_settings.m_UseExtendedTagsOn.SetValue(longNames ? 1 : 0);
    model.m_tables.DeleteAll(); // the tables of the other naming
    for (int sheet = 0; sheet < 2; ++sheet)
    {
        auto* table = new CQuorModelFileTable(kTables[sheet], 0);
        table->AddSourceText(CString(file) + "[" + kTables[sheet] + "]", true, COleDateTime());
        model.m_tables.Add(table);
    }
    model.SortTables();
    if (longNames)
        Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    return true;
}

// One request of every table; answers the engine's result (0 when all were read).
int RequestEveryTable(Buffers& buffers, long long& rows)
{
    for (const char* table : kTables)
    {
        const int result = buffers.Read(table);
        if (result != 0)
            return result;
        rows += buffers.rows;
    }
    return 0;
}

// The requests of the timed loop, and the first requests before it (the
// workbook read into the cache, the long names given their codes). Neither
// inlined nor folded into one, so that callgrind can count either alone
// (--toggle-collect='*TimedRequests*' or '*FirstRequests*').
[[gnu::noipa]] int TimedRequests(Buffers& buffers, long long& rows)
{
    return RequestEveryTable(buffers, rows);
}
[[gnu::noipa]] int FirstRequests(Buffers& buffers, long long& rows)
{
    return RequestEveryTable(buffers, rows);
}

void TableRequests(benchmark::State& state)
{
    // 0: short names; 1: long names, each iteration making the codes afresh
    // (a run's first table requests); 2: long names whose codes are made
    // (the requests of the later cases of a run).
    const bool longNames = state.range(0) != 0;
    const bool freshCodes = state.range(0) == 1;
    if (!OpenModel(longNames))
    {
        state.SkipWithError("the benchmark workbook was not written");
        return;
    }
    Buffers buffers;
    long long rows = 0;
    // One request of each table before the timing: the workbook is read
    // into the cache, and the long names get their codes.
    int result = FirstRequests(buffers, rows);
    rows = 0;
    for (auto _ : state)
    {
        if (result != 0)
            break;
        if (freshCodes)
            GetTagProcessor(theApp).Reset();
        result = TimedRequests(buffers, rows);
    }
    if (result != 0)
    {
        state.SkipWithError(("the table request answered " + std::to_string(result)).c_str());
        return;
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.SetLabel(!longNames ? "short names" : freshCodes ? "long names, codes made" : "long names, codes known");
}

} // namespace

BENCHMARK(TableRequests)->ArgName("long")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The table requests reach the application's facts through the session.
    InstallAppSession(theApp);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The workbook cache is emptied before the statics go: the folder's
    // removal at exit would otherwise meet a cache already destroyed.
    ReleaseWksFileCache(TRUE);
    return 0;
}
