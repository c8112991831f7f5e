// The model comparison of two generated 20,000-row models (examples/Refinery
// with a 20,000-row CAPS, one MAX in a hundred differing; made by
// make-large-models.py) against our table reader reading every sheet of both
// models' workbooks as model tables, the read the comparison cannot avoid.
// The argument 1 adds a keyed table of 20,000 receipts to both, Model2's in
// another order (its rows paired by their keys).
#include "validation/ModelComparison.h"
#include "appcore/Services.h"
#include "tables/TableReaderFactory.h"
#include "tables/excel/SharedExcel.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessagePresenter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#ifndef QUOR_SOURCE_DIR
// Used when the build defines no source folder; the script is then looked for from the current
// directory. The macro must be a string literal, because it is joined to its neighbours in the
// command below.
#define QUOR_SOURCE_DIR "."
#endif

namespace
{
constexpr int kRows = 20000;

// Makes the two models on the first call for each variant and returns the remembered folder
// afterwards. Index 0 holds the plain variant and index 1 the keyed one, so both benchmarks work
// on the same files and the script runs at most once per variant in a process.
std::filesystem::path Folder(bool keyed)
{
    static std::filesystem::path folders[2];
    std::filesystem::path& folder = folders[keyed ? 1 : 0];
    if (folder.empty())
    {
        const auto f = std::filesystem::temp_directory_path() /
                       (keyed ? "quor-bench-model-comparison-keyed" : "quor-bench-model-comparison");
        std::filesystem::create_directories(f);
        // The arguments are the source folder, the target folder, the row count and, for the keyed
        // variant, one more word. Its leading space keeps it apart from the number: "20000 keyed".
        const std::string make = "/usr/bin/python3 '" QUOR_SOURCE_DIR "/bench/analysis/make-large-models.py' '" +
                                 std::string(QUOR_SOURCE_DIR) + "' '" + f.string() + "' " + std::to_string(kRows) +
                                 (keyed ? " keyed" : "");
        // Neither benchmark has anything to measure without the models, so the process ends here.
        if (std::system(make.c_str()) != 0)
            std::abort();
        folder = f;
    }
    return folder;
}

// Folder runs before the loop, so making the models is not part of the time.
void CompareTwoModels(benchmark::State& state)
{
    const std::filesystem::path folder = Folder(state.range(0) != 0);
    Services::Get();
    InstallWorksheetTableReaders();
    CHeadlessMessagePresenter presenter;
    // The presenter is a local object, so the previous one must be put back before this function
    // returns; otherwise a pointer to a dead object would stay installed.
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    for (auto _ : state)
    {
        CModelComparisonRequest request;
        // The first model is named by its file, the second by its folder.
        request.model1Path = (folder / "Model1" / "QuorModel.qorx").string().c_str();
        request.model2Path = (folder / "Model2").string().c_str();
        request.reportFileName = (folder / "ModelComparison.lst").string().c_str();
        if (!RunModelComparison(request))
            state.SkipWithError("the comparison failed");
        // Done in every iteration, so that workbooks kept from one comparison do not shorten the
        // next.
        ReleaseWksFileCache(TRUE);
    }
    SetMessagePresenter(previous);
}
BENCHMARK(CompareTwoModels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Gathers the workbooks and their sheet names before the loop, so the time covers reading the
// tables and releasing the cache, not the search for them.
void ReadBothModels(benchmark::State& state)
{
    const std::filesystem::path folder = Folder(state.range(0) != 0);
    InstallWorksheetTableReaders();
    std::vector<std::pair<std::string, std::vector<std::string>>> books;
    for (const char* model : {"Model1", "Model2"})
        for (const auto& entry : std::filesystem::directory_iterator(folder / model))
            if (entry.path().extension() == ".xlsx")
            {
                std::vector<CString> names;
                std::vector<std::string> sheets;
                // When the listing fails, the book is stored with an empty list and the timed loop
                // reads nothing from it.
                if (ListSheetsWithExcel(entry.path().string().c_str(), names))
                    for (const CString& n : names)
                        sheets.push_back(n.str());
                books.emplace_back(entry.path().string(), sheets);
            }
    for (auto _ : state)
    {
        for (const auto& [path, sheets] : books)
            for (std::size_t s = 0; s < sheets.size(); ++s)
            {
                // The description and all the result arrays are made anew for each sheet, so rows
                // of one sheet do not pile up on those of another.
                CIoTableDescription description;
                description.SetWksSource(path.c_str(), sheets[s].c_str(), "");
                CString format;
                CColumnArray keyColumns, dataColumns;
                CIoRowArray rows, specials, comments;
                int readOnly, formulas, openFlag;
                // The second argument counts from 1 while s counts from 0: the first sheet is
                // passed as 1.
                ReadWorksheetTablePart(description, static_cast<int>(s) + 1, "ROWNAMES", "*", "*", format, keyColumns,
                                       dataColumns, rows, specials, comments, readOnly, formulas, openFlag, FALSE);
            }
        ReleaseWksFileCache(TRUE);
    }
}
BENCHMARK(ReadBothModels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace

// main: bench/common/SessionBenchmarkMain.cpp, which installs the application
// session first.
