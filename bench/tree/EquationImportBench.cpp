// Importing a workbook of user equations against a plain read of the same
// workbook by python3's openpyxl.
//
// The workbook is written once by the export: 5,000 equations in 50 groups
// and 10,000 variables (each equation names four of them).
//
//   Import     ImportUserEquations (read, rows applied, lists sorted,
//              variables bound) and the refill of the equations tree
//   Openpyxl   python3 -c "load_workbook(read_only=True); iterate the rows"
//              (skipped with a message when openpyxl is not installed)
//
// Goal: Import at most 2x Openpyxl. Run by hand: BUILD/bench/tree/bench_equation_import.

#include <benchmark/benchmark.h>

#include "bench/common/BenchTools.h"
#include "model/QuorModelFile.h"
#include "ui/tree/EquationExchange.h"
#include "ui/tree/QuorTreeViewBase.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kEquations = 5000;
constexpr int kGroups = 50;
constexpr int kVariables = 10000;

const std::string& Workbook()
{
    static const std::string path = []
    {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("quor-bench-equations-" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(folder);
        CQuorModelFile model;
        for (int g = 0; g < kGroups; ++g)
            model.DefineUserEquationGroup(("G" + std::to_string(g)).c_str(), "group", "", false);
        for (int e = 0; e < kEquations; ++e)
        {
            std::string formula;
            for (int k = 0; k < 4; ++k)
                formula += (k ? " + " : "") + std::string("V") + std::to_string((e * 2 + k) % kVariables) +
                           (k % 2 ? "*2" : "");
            model.FindOrAddUserEquation(("E" + std::to_string(e)).c_str(), "equation", formula.c_str(), "LE",
                                        ("G" + std::to_string(e % kGroups)).c_str(), false, true, false, 10);
        }
        for (int v = 0; v < kVariables; ++v)
            model.FindOrAddUserEquationVariable(("V" + std::to_string(v)).c_str(), "variable", "", false, false, 0, 100,
                                                1e30, 1);
        const std::string file = (folder / "Equations.xlsx").string();
        CStringArray messages;
        if (!ExportUserEquations(model, file.c_str(), messages))
            std::abort();
        return file;
    }();
    return path;
}

void Import(benchmark::State& state)
{
    const std::string path = Workbook();
    for (auto _ : state)
    {
        CQuorModelFile model;
        CStringArray messages;
        if (!ImportUserEquations(model, path.c_str(), kEquationExchangeSheet, messages))
            state.SkipWithError("the import failed");
        CQuorTreeViewBase tree(ExplorerTreeKind::NLEquations);
        tree.SetModelFile(&model);
        tree.SetContextSource([]() { return TreeFillContext(); });
        tree.InitTree();
        benchmark::DoNotOptimize(tree.Tree().Root().ChildCount());
    }
}

void Openpyxl(benchmark::State& state)
{
    if (RunTool({"python3", "-c", "import openpyxl"}) != 0)
    {
        state.SkipWithError("python3's openpyxl is not installed");
        return;
    }
    const std::string script = "import openpyxl, sys\n"
                               "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                               "n = sum(1 for row in wb.active.iter_rows(values_only=True))\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(RunTool({"python3", "-c", script, Workbook()}));
}
} // namespace

BENCHMARK(Import)->Unit(benchmark::kMillisecond);
BENCHMARK(Openpyxl)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
