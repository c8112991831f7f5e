// Writing the data an assay product returns: 2,000 assay rows for 300
// crudes (600,000 cells) into an assay workbook through the exchange's cell
// writer, which opens the workbook, writes every cell and saves it through a
// temporary name. openpyxl-write.py writes the same cells for comparison.
#include "integration/assay/AssayManager.h"

#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{

constexpr int kRows = 2000;
constexpr int kCrudes = 300;

std::filesystem::path Workbook()
{
    static const std::filesystem::path path = []
    {
        const auto p = std::filesystem::temp_directory_path() / "quor-bench-assays.xlsx";
        CXlsxEditor editor;
        editor.CreateNew("ASSAYS");
        editor.SetText(0, 0, 0, "ROWNAMES");
        editor.SetText(0, 0, 1, "TEXT");
        for (int c = 0; c < kCrudes; ++c)
        {
            CString tag;
            tag.Format("C%02d", c);
            editor.SetText(0, 0, 2 + c, tag);
        }
        for (int r = 0; r < kRows; ++r)
        {
            CString name;
            name.Format("PROP%04d", r);
            editor.SetText(0, 1 + r, 0, name);
        }
        editor.SaveAs(PathFromUtf8(p.string()));
        return p;
    }();
    return path;
}

void WriteReturnedAssays(benchmark::State& state)
{
    const CString path = PathFromUtf8(Workbook().string());
    for (auto _ : state)
    {
        assay::AssaySheetEntryLists lists;
        auto list = std::make_unique<assay::AssaySheetEntryList>(path, "ASSAYS");
        list->entries.reserve(static_cast<size_t>(kRows) * kCrudes);
        for (int c = 0; c < kCrudes; ++c)
            for (int r = 0; r < kRows; ++r)
            {
                auto e = std::make_unique<assay::AssayDataEntry>();
                e->row = 1 + r;
                e->column = 2 + c;
                e->value = 0.001 * (r + 1) + c;
                list->entries.push_back(std::move(e));
            }
        lists.push_back(std::move(list));
        assay::CAssayManager manager;
        if (!manager.WriteSheetEntries(lists))
            state.SkipWithError("the workbook was not written");
    }
    state.counters["cells"] = static_cast<double>(kRows) * kCrudes;
}
BENCHMARK(WriteReturnedAssays)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
