// The whole run of a model (open, generate, solve, cases with their
// recursion passes, listings) against the sum of its solver times, and
// against the clp program solving the run's own MPSPROB.MPS once.
//
// Counters per model: run_s (open and run), solve_s (the time spent in the
// solves of the run), ratio (run_s / solve_s; the goal is at most 1.3) and
// clp_s (clp on the generated MPSPROB.MPS, when clp is installed).
//
// The models: examples/Refinery, and every model folder named in
// QUOR_BENCH_MODELS (separated by ':'); each is copied into a temporary
// folder first. Run by hand: BUILD/bench/run/bench_run_model.

#include <benchmark/benchmark.h>

#include "app/core/QUOR32App.h"
#include "engine/run/ApplicationStartup.h"
#include "engine/run/StandardModelRun.h"
#include "model/ModelSummary.h"
#include "platform/os/Process.h"
#include "util/MessageBoxes.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

// Adds up the time between the start of each solve step and the next step.
class SolveTimer : public IRunObserver
{
public:
    void OnStep(const char* step) override
    {
        Close();
        if (std::string(step) == "solve")
        {
            m_open = true;
            m_start = Clock::now();
        }
    }
    void OnPass(int, int, double, int, double) override { Close(); }
    void OnCaseEnd(const CRunCaseOutcome&) override { Close(); }
    void Close()
    {
        if (m_open)
            m_seconds += std::chrono::duration<double>(Clock::now() - m_start).count();
        m_open = false;
    }
    double m_seconds = 0;

private:
    bool m_open = false;
    Clock::time_point m_start;
};

double ClpSeconds(const fs::path& matrix)
{
    const auto start = Clock::now();
    DWORD code = 0;
    ProcessOptions options;
    options.stdoutFile = "/dev/null";
    options.stderrFile = "/dev/null";
    if (!CProcess::Run("clp", {CString(matrix.string().c_str()), "-maximize", "-solve"}, options, 600000, code) ||
        code != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void RunModel(benchmark::State& state, const fs::path& source)
{
    const fs::path folder = fs::temp_directory_path() / ("quor-bench-run-" + std::to_string(::getpid())) /
                            source.filename();
    double solve = 0;
    double total = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder.parent_path());
        fs::copy(source, folder, fs::copy_options::recursive);
        state.ResumeTiming();
        const auto start = Clock::now();
        CString error;
        if (!OpenApplicationModel(CString(folder.string().c_str()), error))
        {
            state.SkipWithError(error.GetString());
            return;
        }
        SolveTimer timer;
        CRunRequest request;
        request.observer = &timer;
        CRunReport report;
        if (!RunStandardModel(request, report))
        {
            state.SkipWithError(report.failure.GetString());
            return;
        }
        total += std::chrono::duration<double>(Clock::now() - start).count();
        solve += timer.m_seconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["run_s"] = total / n;
    state.counters["solve_s"] = solve / n;
    state.counters["ratio"] = solve > 0 ? total / solve : 0;
    state.counters["clp_s"] = ClpSeconds(folder / "MPSPROB.MPS");
    fs::remove_all(folder.parent_path());
}
} // namespace

int main(int argc, char** argv)
{
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 0);
    CStartupRequest startup;
    startup.consoleProgram = true;
    CStartupOutcome outcome;
    StartApplication(startup, outcome);
    EnableMessageBoxes(FALSE);

    std::vector<fs::path> models{fs::path(QUOR_SOURCE_DIR) / "examples" / "Refinery"};
    if (const char* more = std::getenv("QUOR_BENCH_MODELS"))
    {
        std::string list = more;
        for (std::size_t at = 0; at <= list.size();)
        {
            const std::size_t colon = list.find(':', at);
            const std::string item = list.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
            if (!item.empty())
                models.push_back(item);
            if (colon == std::string::npos)
                break;
            at = colon + 1;
        }
    }
    for (const fs::path& model : models)
        benchmark::RegisterBenchmark(("Run/" + model.filename().string()).c_str(),
                                     [model](benchmark::State& s) { RunModel(s, model); })
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
