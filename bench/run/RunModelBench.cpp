// The whole run of a model (open, generate, solve, cases with their
// recursion passes, listings) against the sum of its solver times, and
// against the clp program solving the run's own MPSPROB.MPS once.
//
// Counters per model: run_s (open and run), solve_s (the time spent in the
// solves of the run), ratio (run_s / solve_s, both inside this process) and
// clp_s (clp on the generated MPSPROB.MPS as a whole process, when clp is
// installed: beside the in-process run it is no like-for-like ratio). The
// run's goal is measured as whole processes against the run's floor by
// bench/run/run-model-processes.py.
//
// The models: examples/Refinery; the engine benchmark's generated models
// (bench/common) of QUOR_BENCH_UNITS units each (separated by ':'; 100 and
// 1000 when not set), with three cases (QUOR_BENCH_CASES more) and a summary listing, written on
// their benchmark's first run (and dated an hour back); and every model
// folder named in QUOR_BENCH_MODELS (separated by ':'). Each is copied into
// a temporary folder before every run, keeping the files' modification
// times, so that the host keeps the tables it reads as it would for
// workbooks not written the moment before. The generated models have more
// tables than a model's usual 500, and run as they are opened. Run by hand:
// BUILD/bench/run/bench_run_model (the workbook of the largest generated
// model takes a while to write; QUOR_BENCH_MODEL_HOME names a folder where
// the generated models are kept from one run to the next).

#include <benchmark/benchmark.h>

#include <algorithm>

#include "appcore/QUOR32App.h"
#include "bench/common/GeneratedModel.h"
#include "host/HostCallbackTable.h"
#include "run/ApplicationStartup.h"
#include "run/AppSessionAdapter.h"
#include "run/StandardModelRun.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "platform/os/Process.h"
#include "util/MessageBoxes.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
using Clock = std::chrono::steady_clock;

// Adds up, per step the run announces (generate, case, solve, recurse,
// listing), the time from its start to the next step, pass or case end.
class StepTimer : public IRunObserver
{
public:
    void OnStep(const char* step) override
    {
        Close();
        m_step = step;
        m_start = Clock::now();
    }
    void OnPass(int, int, double, int, double) override { Close(); }
    void OnCaseEnd(const CRunCaseOutcome&) override { Close(); }
    void Close()
    {
        if (!m_step.empty())
            m_seconds[m_step] += std::chrono::duration<double>(Clock::now() - m_start).count();
        m_step.clear();
    }
    double Seconds(const std::string& step) const
    {
        const auto it = m_seconds.find(step);
        return it == m_seconds.end() ? 0 : it->second;
    }
    std::map<std::string, double> m_seconds;

private:
    std::string m_step;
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

fs::path BenchFolder()
{
    return fs::temp_directory_path() / ("quor-bench-run-" + std::to_string(::getpid()));
}

// The model folder to copy before each run.
struct ModelSource
{
    fs::path folder;
};

// Copies the model folder with the files' modification times, as a model's
// workbooks stand before a run: not written the moment before it.
void CopyKeepingTimes(const fs::path& from, const fs::path& to)
{
    fs::copy(from, to, fs::copy_options::recursive);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(from))
        if (e.is_regular_file())
            fs::last_write_time(to / fs::relative(e.path(), from), e.last_write_time());
}

// Dates the files of a model written for the benchmark an hour back, as a
// model written before the session would be.
void DateBack(const fs::path& folder)
{
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            fs::last_write_time(e.path(), earlier);
}

void RunModel(benchmark::State& state, const ModelSource& source)
{
    const fs::path folder = BenchFolder() / "run" / source.folder.filename();
    std::map<std::string, double> steps;
    double total = 0;
    std::size_t cases = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directories(folder.parent_path());
        CopyKeepingTimes(source.folder, folder);
        state.ResumeTiming();
        const auto start = Clock::now();
        CString error;
        if (!OpenApplicationModel(CString(folder.string().c_str()), error))
        {
            state.SkipWithError(error.GetString());
            return;
        }
        StepTimer timer;
        CRunRequest request;
        request.observer = &timer;
        CRunReport report;
        if (!RunStandardModel(request, report) || report.FailedCases() > 0)
        {
            state.SkipWithError(report.failure.IsEmpty() ? "a case failed" : report.failure.GetString());
            return;
        }
        cases = report.cases.size();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        for (const auto& [step, seconds] : timer.m_seconds)
            steps[step] += seconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["run_s"] = total / n;
    const double solve = steps["solve"];
    state.counters["solve_s"] = solve / n;
    state.counters["ratio"] = solve > 0 ? total / solve : 0;
    // The engine's entries: the generation, the case entries, the recursion
    // passes (with the flowsheet file) and the listings.
    for (const char* step : {"generate", "case", "recurse", "listing"})
        state.counters[std::string(step) + "_s"] = steps[step] / n;
    state.counters["cases"] = static_cast<double>(cases);
    state.counters["clp_s"] = ClpSeconds(folder / "MPSPROB.MPS");
    fs::remove_all(folder);
}

// The generated models' number of cases: QUOR_BENCH_CASES, three at least.
int Cases()
{
    const char* text = std::getenv("QUOR_BENCH_CASES");
    return std::max(3, text != nullptr ? std::atoi(text) : 3);
}

std::vector<std::string> Split(const char* text)
{
    std::vector<std::string> items;
    const std::string list = text != nullptr ? text : "";
    for (std::size_t at = 0; at <= list.size();)
    {
        const std::size_t colon = list.find(':', at);
        const std::string item = list.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        if (!item.empty())
            items.push_back(item);
        if (colon == std::string::npos)
            break;
        at = colon + 1;
    }
    return items;
}
} // namespace

int main(int argc, char** argv)
{
    ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 0);
    CStartupRequest startup;
    startup.consoleProgram = true;
    CStartupOutcome outcome;
    InstallAppSession(theApp);
    StartApplication(startup, outcome);
    EnableMessageBoxes(FALSE);

    std::vector<ModelSource> models{{fs::path(QUOR_SOURCE_DIR) / "examples" / "Refinery"}};
    for (const std::string& item : Split(std::getenv("QUOR_BENCH_MODELS")))
        models.push_back({item});
    for (const ModelSource& model : models)
        benchmark::RegisterBenchmark(("Run/" + model.folder.filename().string()).c_str(),
                                     [model](benchmark::State& s) { RunModel(s, model); })
            ->Unit(benchmark::kMillisecond);
    const char* units = std::getenv("QUOR_BENCH_UNITS");
    for (const std::string& item : Split(units != nullptr ? units : "100:1000"))
    {
        const int n = std::atoi(item.c_str());
        if (n <= 0)
            continue;
        benchmark::RegisterBenchmark(("Run/GEN" + std::to_string(n)).c_str(),
                                     [n](benchmark::State& s)
                                     {
                                         // Written once, on the benchmark's first run; with
                                         // QUOR_BENCH_MODEL_HOME, kept in that folder and used again by
                                         // later runs of the benchmark (a profiler's run then measures
                                         // the model run alone).
                                         static std::map<int, benchmodels::GeneratedModelFolder> written;
                                         const char* keep = std::getenv("QUOR_BENCH_MODEL_HOME");
                                         const bool kept = keep != nullptr && *keep != '\0';
                                         if (written.count(n) == 0)
                                         {
                                             written[n] = benchmodels::WriteGeneratedModel(
                                                 kept ? fs::path(keep) : BenchFolder() / "models",
                                                 {n, true, kept, false, 0, Cases()});
                                             DateBack(written[n].Folder());
                                         }
                                         RunModel(s, {written[n].Folder()});
                                     })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
    return 0;
}
