// One external-model evaluation per linearisation of a generated block of
// 2,000 equations (x_i - 0.5 x_{i-1} - 0.1 sqrt(x_i + 1) - 0.01 u = 0, over
// the test engine of tests/support/zeqa), against the LP of that
// linearisation (J dx = -r, |dx| <= 1, minimise the sum of dx) solved by CLP.
// Counters: the median over the iterations of (host time of the evaluation,
// outside the engine's own evaluation) / (LP time), which the goal keeps at
// or below 0.3, and both times.
//
//   build/bench/externalmodels/bench_zeqa_evaluation
#include "appcore/ExternalModels.h"
#include "appcore/Services.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "nonlinear/externalmodels/ExternalModelHost.h"
#include "nonlinear/externalmodels/ZEQAInstance.h"
#include "platform/lp/LpProblem.h"
#include "platform/lp/LpSolver.h"
#include "platform/os/Environment.h"
#include "platform/os/Registry.h"
#include "util/RegistryHelpers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kEquations = 2000;

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Writes the block as text: variable U first, then X0 to X1999, the port that carries U, and one
// equation per X. Each equation takes in its predecessor, so E1 reads X1 - 0.5*X0 - 0.1*sqrt(X1 +
// 1) - 0.01*U. An existing file is overwritten.
fs::path WriteBlock(const fs::path& folder)
{
    const fs::path file = folder / "chain.blk";
    std::ofstream out(file);
    out << "var U 1 0 10 2\n";
    for (int i = 0; i < kEquations; ++i)
        out << "var X" << i << " 1 0 100 0\n";
    out << "port FEED in U\n";
    for (int i = 0; i < kEquations; ++i)
    {
        out << "eq E" << i << " EQ X" << i;
        // X0 has no predecessor, so E0 goes without this term.
        if (i > 0)
            out << " - 0.5*X" << i - 1;
        out << " - 0.1*sqrt(X" << i << " + 1) - 0.01*U\n";
    }
    return file;
}

// J dx = -r with |dx| <= 1: the LP of one linearisation.
lp::LpProblem Linearisation(const CZEQAInstance& instance, const std::vector<double>& residuals,
                            const std::vector<double>& jacobian)
{
    // Only the first block is read, so the instance must hold exactly the one block for the sizes
    // to agree with the residuals and the Jacobian.
    const CZEQABlock& b = *instance.m_blocks[0];
    const int n = b.m_nVariableCount;
    // The equations list their nonzeros row by row, while the LP wants them column by column, so
    // they are gathered per column first. Variable and equation numbers count from 1 and are
    // lowered by one here; the nonzero positions index the Jacobian array as they stand.
    std::vector<std::vector<std::pair<int, double>>> columns(static_cast<size_t>(n));
    for (const auto& e : b.m_equations)
        for (size_t k = 0; k < e->m_engineVariables.size(); ++k)
            columns[static_cast<size_t>(e->m_engineVariables[k] - 1)].emplace_back(
                e->m_nIndex - 1, jacobian[static_cast<size_t>(e->m_nonZeroPositions[k])]);
    lp::LpProblem p;
    p.numRows = b.m_nEquationCount;
    p.numCols = n;
    for (const auto& column : columns)
    {
        for (const auto& [row, value] : column)
        {
            p.rowIndex.push_back(row);
            p.value.push_back(value);
        }
        // Pushed after the column's entries, so this is the offset at which the column ends and
        // the next one starts.
        p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
    }
    p.obj.assign(static_cast<size_t>(n), 1.0);
    p.colLower.assign(static_cast<size_t>(n), -1.0);
    p.colUpper.assign(static_cast<size_t>(n), 1.0);
    for (int r = 0; r < p.numRows; ++r)
    {
        // Equal lower and upper bounds make the row an equality: a residual of 0.02 gives a row
        // fixed at -0.02.
        p.rowLower.push_back(-residuals[static_cast<size_t>(r)]);
        p.rowUpper.push_back(-residuals[static_cast<size_t>(r)]);
    }
    return p;
}

// The counters carry the result. The time the benchmark library prints covers the whole loop body,
// including the repeated engine evaluation and the LP's building and solving.
void BM_ZeqaEvaluationPerLinearisation(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / "quor-bench-zeqa";
    fs::create_directories(folder);
    SetEnvironmentVariable("QUOR_SETTINGS_DIR", folder.string().c_str());
    SetEnvironmentVariable(kZeqaHostLibraryEnv, QUOR_ZEQA_TEST_ENGINE);
    WriteRegistryString(folder.string().c_str(), kZeqaEngineKey, "zeqatop", HKEY_LOCAL_MACHINE);
    WriteRegistryString(folder.string().c_str(), kZeqaProgramKey, "Directory", HKEY_LOCAL_MACHINE);
    InstallExternalModelHost();
    IExternalModels& service = Services::Get().externalModels();
    if (service.StartEngine(0, 2, 0, "1e-6", folder.string().c_str()) != IExternalModels::StartOk)
    {
        state.SkipWithError("the test engine did not start");
        return;
    }
    CZEQAInstance& instance = *FindZeqaInstance();
    CString name = "CHAIN";
    const fs::path block = WriteBlock(folder);
    if (instance.AddBlock(name, "M", "chain.blk", block.string().c_str(), ZEQA_RTM) != ZEQA_OK)
    {
        state.SkipWithError("the block was not added");
        return;
    }
    const int columns = CExternalModelHost::MapSolverColumns(instance);
    const int rows = instance.SolverOutputCount(), entries = instance.SolverDerivativeCount();
    // Allocated once, outside the loop, so that no allocation of these arrays falls into the timed
    // evaluation.
    std::vector<double> x(static_cast<size_t>(columns), 1.0), residuals(static_cast<size_t>(rows)),
        jacobian(static_cast<size_t>(entries));
    std::vector<double> ratios;
    double host = 0, lp = 0;
    int step = 0;
    for (auto _ : state)
    {
        // Moves the point at each step, with values from 1.00 to 1.06: at step 0 entry 8 gets
        // 1.01, at step 1 it gets 1.02. The pattern repeats after seven steps.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 1.0 + 0.01 * static_cast<double>((i + static_cast<size_t>(step)) % 7);
        ++step;
        const auto t0 = std::chrono::steady_clock::now();
        // Fills the residuals and the Jacobian that the LP below is built from, so it has to come
        // first.
        service.EvaluateForSolver(x.data(), columns, residuals.data(), rows, jacobian.data(), entries);
        const auto t1 = std::chrono::steady_clock::now();
        // The engine's own share: the same evaluation inside the engine alone.
        instance.ExecuteScript("EVALUATE EQUATIONS");
        instance.ExecuteScript("EVALUATE JACOBIAN");
        const auto t2 = std::chrono::steady_clock::now();
        const lp::LpProblem problem = Linearisation(instance, residuals, jacobian);
        // A new solver for each step, so no basis is carried over from the previous LP.
        lp::LpSolver solver;
        solver.Load(problem);
        // Taken after building and loading, so that the LP time is that of the solve alone.
        const auto t3 = std::chrono::steady_clock::now();
        solver.SolveLp(lp::LpMethod::Dual);
        const auto t4 = std::chrono::steady_clock::now();
        // The two evaluations are timed separately, so the second can come out longer than the
        // first; the share is then counted as zero.
        const double outside = std::max(0.0, Seconds(t1 - t0) - Seconds(t2 - t1));
        host += outside;
        lp += Seconds(t4 - t3);
        // The floor of a nanosecond keeps the division finite.
        ratios.push_back(outside / std::max(1e-9, Seconds(t4 - t3)));
    }
    // Puts only the middle element in its sorted place: with 20 ratios that is index 10, the upper
    // of the two middle values.
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
    state.counters["median_host_over_lp"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    // Unlike the ratio, both times are means over the iterations, in milliseconds.
    state.counters["host_ms"] = 1e3 * host / static_cast<double>(std::max<size_t>(1, ratios.size()));
    state.counters["lp_ms"] = 1e3 * lp / static_cast<double>(std::max<size_t>(1, ratios.size()));
    Services::Get().SetExternalModels(nullptr);
}
// The fixed count sets how many ratios the median is taken from.
BENCHMARK(BM_ZeqaEvaluationPerLinearisation)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
