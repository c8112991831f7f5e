// The recursion update of the engine library against the CLP solve of the
// pass it follows, on generated pooling models of growing size: P pools, each
// fed by three crudes of their own with fixed sulphur, and P blends with a
// sulphur limit, blend b taking pools b .. b+4 (so 5 P consumers) and a
// crude of its own. The matrix and its recursion are built as the generation
// builds them (placeholders resolved, error columns with their distributions),
// solved with the program's LP solver (COIN-OR CLP), and the update follows:
// every pool's quality and distributions recomputed from the flows, damped,
// set in the matrix and compared with the base matrix into MODIFY.DAT
// records.
//
// Each size reports, as counters: solve_s (the CLP solve of the pass),
// update_s (the update), ratio (update / solve; goal below 0.1), coefs (the
// recursed coefficients) and ns_per_coef (update time per recursed
// coefficient; linear cost keeps it flat across sizes).
//
// Run by hand: BUILD/bench/engine/bench_engine_recursion_update

#include <benchmark/benchmark.h>

#include "lib/engine/CaseComparison.h"
#include "lib/engine/GeneratedModel.h"
#include "lib/engine/RecursionModel.h"
#include "lib/engine/RecursionPass.h"
#include "platform/lp/LpSolver.h"

#include <chrono>
#include <string>
#include <vector>

using namespace qengine;

namespace
{

std::string Code(int n)
{
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s(3, '0');
    for (int i = 2; i >= 0; --i, n /= 36)
        s[static_cast<std::size_t>(i)] = kDigits[n % 36];
    return s;
}

constexpr int kFeeds = 3;
constexpr int kPoolsPerBlend = 5;

// Builds the pooling model; the placeholders are those the generation records.
void BuildModel(int pools, GeneratedModel& model)
{
    LpMatrix& m = model.matrix;
    std::vector<QualityPlaceholder> placeholders;
    std::vector<std::string> rows, columns = {"SUL"}, texts;
    std::vector<float> values;
    auto crude = [&](const std::string& name, double sulphur, double cost)
    {
        rows.push_back(name);
        texts.push_back("");
        values.push_back(static_cast<float>(sulphur));
        const int vbal = m.AddRow("VBAL" + name, 'L');
        const int purc = m.AddColumn("PURC" + name);
        m.Set(purc, 0, -cost);
        m.Set(purc, vbal, -1);
        m.Column(purc).upper = 100;
        return vbal;
    };
    std::vector<std::string> poolNames(static_cast<std::size_t>(pools));
    for (int p = 0; p < pools; ++p)
    {
        const std::string pool = Code(p);
        poolNames[static_cast<std::size_t>(p)] = pool;
        const int vbalPool = m.AddRow("VBAL" + pool, 'L');
        const int rbal = m.AddRow("RBAL" + pool, 'E');
        const int rsul = m.AddRow("RSUL" + pool, 'E');
        for (int f = 0; f < kFeeds; ++f)
        {
            const std::string feed = Code(pools + p * kFeeds + f);
            const int vbalFeed = crude(feed, 1.0 + f, 5.0 + 4.0 * (kFeeds - f));
            const int col = m.AddColumn("S" + pool + feed);
            m.Set(col, vbalFeed, 1);
            m.Set(col, vbalPool, -1);
            m.Set(col, rbal, -1);
            m.Set(col, rsul, -999);
            placeholders.push_back({rsul, col, -1, feed, "SUL", {}});
        }
        const int poolColumn = m.AddColumn("S" + pool + "POL");
        m.Set(poolColumn, rbal, 1);
        m.Set(poolColumn, rsul, 999);
        placeholders.push_back({rsul, poolColumn, 1, pool, "SUL", {}});
    }
    for (int b = 0; b < pools; ++b)
    {
        const std::string blend = Code(pools * (kFeeds + 1) + b);
        const std::string own = Code(pools * (kFeeds + 2) + b);
        const int vbalOwn = crude(own, 0.5, 14);
        const int evbl = m.AddRow("EVBL" + blend, 'E');
        const int xsul = m.AddRow("XSUL" + blend, 'G');
        const int vbalBlend = m.AddRow("VBAL" + blend, 'L');
        const double limit = 1.5 + 0.5 * (b % 3);
        const int total = m.AddColumn("BVBL" + blend);
        m.Set(total, evbl, -1);
        m.Set(total, vbalBlend, -1);
        m.Set(total, xsul, limit);
        const int sell = m.AddColumn("SELL" + blend);
        m.Set(sell, 0, 15 + b % 5);
        m.Set(sell, vbalBlend, 1);
        m.Column(sell).upper = 200;
        for (int k = 0; k < kPoolsPerBlend; ++k)
        {
            const std::string pool = poolNames[static_cast<std::size_t>((b + k) % pools)];
            const int col = m.AddColumn("B" + pool + blend);
            m.Set(col, m.FindRow("VBAL" + pool), 1);
            m.Set(col, evbl, 1);
            m.Set(col, xsul, 0);
            placeholders.push_back({xsul, col, -1, pool, "SUL", {}});
        }
        const int col = m.AddColumn("B" + own + blend);
        m.Set(col, vbalOwn, 1);
        m.Set(col, evbl, 1);
        m.Set(col, xsul, -0.5);
    }
    model.tables.emplace_back("BLNALL", rows, columns, texts, values);
    std::vector<EngineIssue> issues;
    BuildRecursion(model, placeholders, nullptr, false, issues);
}

lp::LpProblem ToProblem(const LpMatrix& m)
{
    lp::LpProblem p;
    p.numRows = m.RowCount() - 1;
    p.numCols = m.ColumnCount();
    p.obj.assign(static_cast<std::size_t>(p.numCols), 0);
    for (int i = 1; i < m.RowCount(); ++i)
    {
        const LpRow& r = m.Row(i);
        const double inf = 1e30;
        p.rowLower.push_back(r.type == 'L' || r.type == 'N' ? -inf : r.rhs);
        p.rowUpper.push_back(r.type == 'G' || r.type == 'N' ? inf : r.rhs);
    }
    for (int j = 0; j < m.ColumnCount(); ++j)
    {
        const LpColumn& c = m.Column(j);
        for (const auto& [row, v] : c.entries)
        {
            if (row == 0)
                p.obj[static_cast<std::size_t>(j)] = v;
            else
            {
                p.rowIndex.push_back(row - 1);
                p.value.push_back(v);
            }
        }
        p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
        p.colLower.push_back(c.lower <= -kInfinity ? -1e30 : c.lower);
        p.colUpper.push_back(c.upper >= kInfinity ? 1e30 : c.upper);
    }
    return p;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void RecursionUpdate(benchmark::State& state)
{
    const int pools = static_cast<int>(state.range(0));
    GeneratedModel model;
    BuildModel(pools, model);
    const LpMatrix base = model.matrix;
    const RecursionSettings settings;
    double solveTotal = 0, updateTotal = 0;
    int runs = 0;
    for (auto _ : state)
    {
        lp::LpSolver solver;
        solver.SetObjSense(lp::ObjSense::Maximize);
        if (!solver.Load(ToProblem(model.matrix)))
        {
            state.SkipWithError("the matrix does not load");
            return;
        }
        solver.SetObjSense(lp::ObjSense::Maximize);
        auto t0 = std::chrono::steady_clock::now();
        solver.SolveLp(lp::LpMethod::Dual);
        const double solve = Seconds(t0);
        if (!solver.HasSolution())
        {
            state.SkipWithError("no solution");
            return;
        }
        t0 = std::chrono::steady_clock::now();
        const PassEvaluation eval = EvaluatePass(model, solver.ColValues(), settings);
        UpdateEstimates(model.recursion, eval, settings, runs + 1);
        model.recursion.Apply(model.matrix);
        const CaseDifferences diff = CompareWithBase(base, model.matrix);
        const double update = Seconds(t0);
        benchmark::DoNotOptimize(diff.records.size());
        state.SetIterationTime(update);
        solveTotal += solve;
        updateTotal += update;
        ++runs;
    }
    const double coefs = static_cast<double>(model.recursion.coefficients.size());
    state.counters["solve_s"] = solveTotal / runs;
    state.counters["update_s"] = updateTotal / runs;
    state.counters["ratio"] = updateTotal / solveTotal;
    state.counters["coefs"] = coefs;
    state.counters["ns_per_coef"] = updateTotal / runs / coefs * 1e9;
}

} // namespace

BENCHMARK(RecursionUpdate)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
