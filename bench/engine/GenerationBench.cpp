// Matrix generation of the engine library (libquorengine.so) against the
// solve of the matrix it writes and against glpsol's translation of an
// equivalent MathProg model (glpsol --check: generation only), on standard
// models of growing size written at run time into a temporary folder (the
// generated models of bench/common: U process units, U = 10, 100 and 1000,
// about 210, 2,100 and 21,000 rows and 600, 6,000 and 60,000 columns).
//
// Each size reports, as counters: gen_s (QUORMG1 through the program's
// loader: every table read through the host from the workbook on disk, the
// matrix, the table cache and the model index written), solve_s (the solve
// entry's LOAD and LP step on that matrix), each the fastest of the
// iterations, full_s (the engine's FULL listing of that solution), and
// glpsol_s (glpsol --check on the twin, the fastest of three runs after the
// iterations). gen_s and solve_s are work inside this process, warm after
// the first iteration; glpsol_s is a whole process, so glpsol_s / gen_s is
// no like-for-like ratio: the generation's goals are measured as whole
// processes (the program's start and its first generation included) by
// run-generation-processes.py.
// Goals: generation at least 5x faster than glpsol's translation and below
// the solve time, its cost and the listing's growing linearly with the model
// (ten times the units at most eleven times the time). The periodic models
// (PQRSMG1, twelve periods of bench/common's model with the crude carried
// over) have the same goals against their own twins, and so have the global
// models (bench/common's global models: ten plants of 100 units, about
// 21,000 rows, and four periodic plants of 20 units over twelve periods,
// about 20,000), whose generation is every plant's (QUORMG1 or PQRSMG1 in
// its own folder) and the global one (MQRSMG1 or XQRSMG1) together. The
// global ones also report gen_med_s and solve_med_s (the medians of the
// iterations) and gen_cpu_s (the median CPU time of the process's threads
// over a generation, which a loaded machine disturbs less than the wall
// time).
//
// Run by hand: BUILD/bench/engine/bench_engine_generation; the workbook of
// the largest size takes a minute or two to write before its first run.
// QUOR_BENCH_GENERATION_HOME names a folder that keeps the models between
// runs (each written there once), so that a run under callgrind need not
// write the workbooks. The instruction counts of bench/README.md come from
//   QUOR_BENCH_GENERATION_HOME=/tmp/gen valgrind --tool=callgrind
//     --toggle-collect=QUORMG1 --toggle-collect='SolveLp*'
//     bench_engine_generation --benchmark_filter=/1000
// (one command line), QUORMG1 and SolveLp read from callgrind_annotate
// --inclusive=yes.

#include <benchmark/benchmark.h>

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "bench/common/GeneratedModel.h"
#include "bench/engine/GenerationHost.h"
#include "host/EngineLibraries.h"
#include "host/EngineMessages.h"
#include "host/HostCallbackTable.h"
#include "host/HostRunControl.h"
#include "run/StandardEngineCalls.h"
#include "host/KeptTableCells.h"
#include "host/TableReadCache.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/MemoryTuning.h"
#include "platform/os/Process.h"
#include "solvers/SolveLp.h"
#include "tables/worksheet/WksFile.h"
#include "tables/WksTbl.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using benchmodels::GeneratedModelFolder;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The CPU time of the process so far (every thread's), in seconds.
double ProcessCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// glpsol's translation of the folder's twin (--check), the fastest of three.
double GlpsolCheckSeconds(const std::string& folder)
{
    double fastest = 1e30;
    for (int i = 0; i < 3; ++i)
    {
        const auto t = std::chrono::steady_clock::now();
        CProcess glp;
        ProcessOptions options;
        options.stdoutFile = CString((fs::path(folder) / "glpsol.log").string().c_str());
        options.stdinFromNull = TRUE;
        if (glp.StartUtf8("glpsol", {"--check", "-m", folder + "/twin.mod", "-d", folder + "/twin.dat"}, options))
            glp.Wait(INFINITE);
        fastest = std::min(fastest, Seconds(t));
    }
    return fastest;
}

void RunGeneration(benchmark::State& state, int units, int periods)
{
    TuneMemoryAllocator(); // as the programs do at start-up
    FixLocalTimeZone();
    Services::Get().ResetToHeadless();
    InstallWorksheetTableReaders();
    EnableMessageBoxes(FALSE);
    theApp.m_bUnattended = true;
    const char* keep = std::getenv("QUOR_BENCH_GENERATION_HOME");
    const bool kept = keep != nullptr && *keep != '\0';
    benchmodels::GeneratedModelOptions options;
    options.units = units;
    options.reuse = kept;
    options.blendTables = periods == 0;
    options.periods = periods;
    const GeneratedModelFolder m = benchmodels::WriteGeneratedModel(
        kept ? fs::path(keep) : fs::temp_directory_path() / ("quor-bench-generation-" + std::to_string(::getpid())),
        options);
    std::string openError;
    if (!benchmodels::OpenForGeneration(m, openError))
    {
        state.SkipWithError(openError.c_str());
        return;
    }
    const std::string folder = (m.home / m.name).string();
    double gen = 1e30, solve = 1e30, full = 1e30, glpsol = 1e30;
    // QUOR_BENCH_SKIP_GLPSOL=1: generation and solve alone, for quick
    // comparisons over many repetitions (--benchmark_repetitions).
    const char* skip = std::getenv("QUOR_BENCH_SKIP_GLPSOL");
    const bool skipGlpsol = skip != nullptr && *skip != '\0' && *skip != '0';
    for (auto _ : state)
    {
        // Every generation reads the workbook from disk, as a run's first does
        // (a run's later requests find the tables kept by the host).
        state.PauseTiming();
        ReleaseWksFileCache(TRUE);
        CTableReadCache::Get().Clear();
        CKeptTableCells::Get().SetEnabled(false); // nor from the tables an earlier process kept
        state.ResumeTiming();
        auto t = std::chrono::steady_clock::now();
        const int result = benchmodels::GenerateMatrix(m);
        gen = std::min(gen, Seconds(t));
        if (result != 0)
        {
            const CEngineMessageList& messages = GetEngineMessages();
            static std::string why;
            why = "generation failed: " + std::to_string(result);
            if (messages.GetSize() > 0)
                why += " " + messages.GetAt(0).m_strMessage.str() + " " + messages.GetAt(0).m_strRow.str();
            state.SkipWithError(why.c_str());
            break;
        }
        state.PauseTiming();
        fs::remove(fs::path(folder) / "lpcommon.sol");
        t = std::chrono::steady_clock::now();
        SolveLp(folder.c_str(), "nul", "LOAD", false);
        SolveLp(folder.c_str(), "nul", "", false);
        solve = std::min(solve, Seconds(t));
        // The full listing of the solution: every unit's vectors, the blends.
        t = std::chrono::steady_clock::now();
        const runengine::RunEditionScope edition(periods > 0 ? EngineEdition::Periodic : EngineEdition::Standard);
        const EngineCallResult listed = runengine::Report(m.name, "BenchFull.lst", "FULL");
        full = std::min(full, Seconds(t));
        state.ResumeTiming();
        if (listed.result != 0)
        {
            state.SkipWithError("the full listing failed");
            break;
        }
    }
    // glpsol's translations come after the generations and solves: a
    // three-second run of another program between them leaves the next
    // generation to start on evicted caches.
    if (!skipGlpsol && !state.error_occurred())
        glpsol = GlpsolCheckSeconds(folder);
    state.counters["gen_s"] = gen;
    state.counters["solve_s"] = solve;
    state.counters["full_s"] = full;
    if (!skipGlpsol)
        state.counters["glpsol_s"] = glpsol;
    const int t = std::max(periods, 1);
    // Each period: its money row and carrier, the crude's inventory columns.
    state.counters["rows"] = t * (units * 21 + 2) + (periods > 0 ? 1 : 0);
    state.counters["columns"] = t * (units * 60 + 1) + (periods > 0 ? 3 * periods : 0);
    theApp.SetIdle(TRUE);
    GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
    GetEngineLibraries().ReleaseEdition(EngineEdition::Periodic);
    ReleaseWksFileCache(TRUE);
    std::error_code ec;
    if (!kept)
        fs::remove_all(m.home, ec);
}

// The global models: each plant generated in its own folder, then the
// global matrix, timed together; the solve of the global matrix; glpsol's
// translation of the twin.
void RunGlobalGeneration(benchmark::State& state, int plants, int units, int periods)
{
    TuneMemoryAllocator();
    FixLocalTimeZone();
    Services::Get().ResetToHeadless();
    InstallWorksheetTableReaders();
    EnableMessageBoxes(FALSE);
    theApp.m_bUnattended = true;
    benchmodels::GeneratedModelOptions options;
    options.units = units;
    options.periods = periods;
    const fs::path home = fs::temp_directory_path() / ("quor-bench-global-" + std::to_string(::getpid()));
    const benchmodels::GeneratedGlobalModel g = benchmodels::WriteGeneratedGlobalModel(home, plants, options);
    GeneratedModelFolder main;
    main.home = g.home;
    main.name = g.name;
    main.periods = periods;
    std::string openError;
    const EngineEdition global = periods > 0 ? EngineEdition::GlobalPeriodic : EngineEdition::Global;
    if (!benchmodels::OpenForGeneration(main, openError) || !GetEngineLibraries().LoadEdition(global))
    {
        state.SkipWithError(openError.empty() ? "the global edition cannot be loaded" : openError.c_str());
        return;
    }
    const std::string folder = g.Folder().string();
    double gen = 1e30, solve = 1e30, glpsol = 1e30;
    std::vector<double> gens, cpus, solves;
    for (auto _ : state)
    {
        state.PauseTiming();
        ReleaseWksFileCache(TRUE);
        CTableReadCache::Get().Clear();
        CKeptTableCells::Get().SetEnabled(false); // nor from the tables an earlier process kept
        state.ResumeTiming();
        const runengine::RunEditionScope edition(global);
        auto t = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuSeconds();
        int result = 0;
        for (const GeneratedModelFolder& plant : g.plants)
            if (result == 0)
                result = runengine::GeneratePlant(plant.name).result;
        if (result == 0)
            result = runengine::Generate(g.name).result;
        gens.push_back(Seconds(t));
        cpus.push_back(ProcessCpuSeconds() - cpu);
        gen = std::min(gen, gens.back());
        if (result != 0)
        {
            static std::string why;
            const CEngineMessageList& messages = GetEngineMessages();
            why = "generation failed: " + std::to_string(result);
            if (messages.GetSize() > 0)
                why += " " + messages.GetAt(0).m_strMessage.str();
            state.SkipWithError(why.c_str());
            break;
        }
        state.PauseTiming();
        fs::remove(fs::path(folder) / "lpcommon.sol");
        t = std::chrono::steady_clock::now();
        SolveLp(folder.c_str(), "nul", "LOAD", false);
        SolveLp(folder.c_str(), "nul", "", false);
        solves.push_back(Seconds(t));
        solve = std::min(solve, solves.back());
        state.ResumeTiming();
    }
    if (!state.error_occurred())
        glpsol = GlpsolCheckSeconds(folder);
    state.counters["gen_s"] = gen;
    state.counters["gen_med_s"] = Median(gens);
    state.counters["gen_cpu_s"] = Median(cpus);
    state.counters["solve_s"] = solve;
    state.counters["solve_med_s"] = Median(solves);
    state.counters["glpsol_s"] = glpsol;
    state.counters["rows"] = plants * std::max(periods, 1) * (units * 21 + 2);
    theApp.SetIdle(TRUE);
    for (EngineEdition e : {EngineEdition::Standard, EngineEdition::Periodic, global})
        GetEngineLibraries().ReleaseEdition(e);
    ReleaseWksFileCache(TRUE);
    std::error_code ec;
    fs::remove_all(home, ec);
}

// Ten plants of 100 units (MQRSMG1 after ten QUORMG1).
void BM_GlobalGeneration(benchmark::State& state)
{
    RunGlobalGeneration(state, static_cast<int>(state.range(0)), 100, 0);
}

// Four periodic plants of 20 units over twelve periods (XQRSMG1 after four
// PQRSMG1).
void BM_GlobalPeriodicGeneration(benchmark::State& state)
{
    RunGlobalGeneration(state, static_cast<int>(state.range(0)), 20, 12);
}

void BM_Generation(benchmark::State& state)
{
    RunGeneration(state, static_cast<int>(state.range(0)), 0);
}

// Periodic models of twelve periods (PQRSMG1): 8 and 80 units, about 2,000
// and 20,000 rows, 5,800 and 58,000 columns; the goals are the standard
// models'.
void BM_PeriodicGeneration(benchmark::State& state)
{
    RunGeneration(state, static_cast<int>(state.range(0)), 12);
}

BENCHMARK(BM_Generation)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PeriodicGeneration)->Arg(8)->Arg(80)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GlobalGeneration)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GlobalPeriodicGeneration)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
