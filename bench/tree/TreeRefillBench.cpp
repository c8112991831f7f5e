// Refilling every explorer tree of a large model against listing its folder
// with find.
//
// The model folder is written once into a temporary folder: 20,000 non-empty
// output files whose names match the trees' masks (numbered reports,
// listings, solution workbooks, report maps, matrix files, flowsheets) and
// the workbooks of a model of 2,000 tables with 3 sources each.
//
//   Refill     InitTree of the eight trees (a nonlinear model, so all eight)
//              inside one refresh scope, as a pane set refills them
//   Find       find DIR -maxdepth 1 -printf '%s %f\n' on the folder
//
// Goal: Refill at most 3x Find. Run by hand: BUILD/bench/tree/bench_tree_refill.

#include <benchmark/benchmark.h>

#include "bench/common/BenchTools.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "ui/tree/QuorTreeViewBase.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
constexpr int kOutputFiles = 20000;
constexpr int kTables = 2000;

const std::string& ModelFolder()
{
    static const std::string path = []
    {
        const auto folder =
            std::filesystem::temp_directory_path() / ("quor-bench-tree-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(folder);
        const char* const patterns[] = {
            "FullSolution%d.htm", "FullSolution%d.txt",    "Validation%d.txt", "CYCLE%d.lst",  "SDMAP%d.Xls",
            "PrimalDual%d.Xls",   "SummarySolution%d.Xls", "MpsProb%d.Mps",    "Result%d.flo", "!PDIST%d.Xls"};
        for (int i = 0; i < kOutputFiles; ++i)
        {
            char name[64];
            std::snprintf(name, sizeof name, patterns[i % 10], i / 10);
            std::ofstream((folder / name).string()) << "x\n";
        }
        for (int i = 0; i < kTables / 10; ++i)
            std::ofstream((folder / ("book" + std::to_string(i) + ".xls")).string()) << "x\n";
        return folder.string();
    }();
    // The folder goes when the program ends.
    static const struct Remover
    {
        ~Remover()
        {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    } remover;
    return path;
}

std::unique_ptr<CQuorModelFile> MakeModel()
{
    auto model = std::make_unique<CQuorModelFile>();
    model->m_strModelName = "Bench";
    model->SetModelDirectory(ModelFolder().c_str());
    model->m_settings.m_UseQlavOn.SetValue(1);
    for (int t = 0; t < kTables; ++t)
    {
        const std::string name = "T" + std::to_string(t);
        auto* table = new CQuorModelFileTable(name.c_str(), 3 + t % 6);
        for (int s = 0; s < 3; ++s)
            table->AddSourceText(
                ("book" + std::to_string((t + s) % (kTables / 10)) + ".xls[" + name + "_" + std::to_string(s) + "]")
                    .c_str(),
                true, COleDateTime());
        model->m_tables.Add(table);
    }
    return model;
}

void Refill(benchmark::State& state)
{
    auto model = MakeModel();
    TreeFillContext context;
    context.currentModelDirectory = ModelFolder().c_str();
    context.currentModelName = "Bench";
    std::vector<std::unique_ptr<CQuorTreeViewBase>> trees;
    for (int i = 0; i < kExplorerTreeCount; ++i)
    {
        trees.push_back(std::make_unique<CQuorTreeViewBase>(static_cast<ExplorerTreeKind>(i)));
        trees.back()->SetModelFile(model.get());
        trees.back()->SetContextSource([context]() { return context; });
    }
    for (auto _ : state)
    {
        int items = 0;
        // As a pane set refills: one listing of the folder for all eight.
        const CTreeRefreshScope listings;
        for (auto& tree : trees)
        {
            tree->InitTree();
            items += tree->Tree().Root().ChildCount();
        }
        benchmark::DoNotOptimize(items);
    }
}

void Find(benchmark::State& state)
{
    const std::string folder = ModelFolder();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunTool({"find", folder, "-maxdepth", "1", "-printf", "%s %f\n"}));
}
} // namespace

BENCHMARK(Refill)->Unit(benchmark::kMillisecond);
BENCHMARK(Find)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
