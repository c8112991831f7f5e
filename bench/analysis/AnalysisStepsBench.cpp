// The analyses' solve loops on generated pooling problems (20 blocks, 40
// purchases):
//   BM_RangingColumns   ranging of the 40 purchase columns (the base and up to
//                       80 solves): counters solves, solver_s, outside_s and
//                       outside_ratio = outside / solver (goal 0.25 or less);
//   BM_ParametricSteps  50 steps of the shared crude limit, each solved warm
//                       from the step before and then the same 50 cold:
//                       counters warm_s, cold_s and warm_ratio = warm / cold
//                       (goal 0.5 or less).
//
//   build/bench/analysis/bench_analysis_steps [--benchmark_filter=...]
#include "analysis/outside/ParametricSolver.h"
#include "analysis/ranging/FeedRangeMain.h"
#include "appcore/QUOR32App.h"
#include "bench/common/PoolingProblem.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
#include "run/AppSessionAdapter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// BuildPooling gets this count, and both benchmarks derive their ranges from it: two purchase
// columns per block give 2 * 20 = 40 columns, and the crude limit ends at 120 * 20 = 2400.
constexpr int kBlocks = 20;

// The steady clock does not follow changes of the system time, so a difference is not disturbed by
// them.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Each iteration builds and solves its own problem with the benchmark's timer paused, then times
// one ranging run. The run reports its solver time itself, and the rest of the elapsed time counts
// as outside.
void BM_RangingColumns(benchmark::State& state)
{
    double solver = 0, outside = 0, solves = 0;
    InstallAppSession(theApp);
    theApp.SetIdle(FALSE);
    for (auto _ : state)
    {
        state.PauseTiming();
        CQuorModelFile model;
        // Execute receives these settings below, so both values have to be in place before it.
        model.m_settings.m_UsePercentageReductionOn.SetValue(1);
        model.m_settings.m_PercentageReduction.SetValue(5);
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        // The store starts as null and is dereferenced right after this, so the attachment has to
        // come first and set it.
        control.AttachToProblem(store);
        BuildPooling(*store, kBlocks, true);
        control.SetOption("OPTDIRECTION", "MAXIMIZE");
        control.RunStep(kQlavStepLpInit);
        control.RunStep(kQlavStepSolve);
        CQlav qlav;
        qlav.m_pModel = &model;
        qlav.m_pControl = &control;
        qlav.m_pProblem = store;
        CFeedstockInfoDataBlock block;
        for (int b = 0; b < kBlocks; ++b)
        {
            // Block 7 gives PURCA07 and PURCB07: seven characters and the terminator, within the
            // 16 of each buffer.
            char a[16], c[16];
            std::snprintf(a, sizeof a, "PURCA%02d", b);
            std::snprintf(c, sizeof c, "PURCB%02d", b);
            block.m_SelectedColumns.push_back(a);
            block.m_SelectedColumns.push_back(c);
        }
        CFeedRangeMain run(block);
        state.ResumeTiming();
        // The counters need the length of this one call, which the benchmark's own timer does not
        // give, so a second clock is read around it.
        const auto started = std::chrono::steady_clock::now();
        if (!run.Execute(qlav, model.m_settings, 1))
            state.SkipWithError("the ranging run failed");
        const double total = Seconds(started);
        state.PauseTiming();
        solver += run.m_dSolverSeconds;
        outside += total - run.m_dSolverSeconds;
        solves += static_cast<double>(run.m_analyses.size());
        // The control lives on this iteration's stack and qlav only points to it, so qlav is
        // detached while the control still exists.
        qlav.m_pControl = nullptr;
        qlav.m_pProblem = nullptr;
        state.ResumeTiming();
    }
    // The sums run over all iterations; dividing by their number gives the figures of an average
    // run.
    const double n = static_cast<double>(state.iterations());
    state.counters["solves"] = solves / n;
    state.counters["solver_s"] = solver / n;
    state.counters["outside_s"] = outside / n;
    state.counters["outside_ratio"] = solver > 0 ? outside / solver : 0;
}

// Solves one study on a problem built anew, so that a cold study takes over nothing from the warm
// one before it. Only SolveParametricProblem is inside the returned seconds; the base solve and
// the preparation are not.
double ParametricStudy(bool cold, int& steps)
{
    IQLAV_Control control;
    IQVTMgr* store = nullptr;
    control.AttachToProblem(store);
    BuildPooling(*store, kBlocks, true);
    control.SetOption("OPTDIRECTION", "MAXIMIZE");
    control.RunStep(kQlavStepLpInit);
    control.RunStep(kQlavStepSolve);
    ParametricStudyHandle study = nullptr;
    CreateParametricAnalysisForQUOR(&study, "", 0, 0, 0, 0, 0, 0, 0);
    SetControlObject(study, &control);
    SetParametricColdSteps(study, cold);
    ParametricDataRecord record;
    record.type = 3;
    record.initial = 120.0 * kBlocks * 0.6;
    record.final = 120.0 * kBlocks;
    // The range goes from 1440 to 2400. Fifty values have 49 gaps between them, so delta is 960 /
    // 49, about 19.59; dividing by 50 would add a step.
    record.delta = (record.final - record.initial) / 49;
    std::strcpy(record.name, "CRUDES");
    AddParametricDataObject(study, &record);
    ProcessParametricDataObject(study);
    // The count is taken after the record has been processed and before the clock starts.
    steps = ParametricStepCount(study);
    const auto started = std::chrono::steady_clock::now();
    SolveParametricProblem(study, 0, 0);
    const double seconds = Seconds(started);
    CleanUpParametricSolver(&study);
    return seconds;
}

void BM_ParametricSteps(benchmark::State& state)
{
    double warm = 0, cold = 0;
    int steps = 0;
    InstallAppSession(theApp);
    theApp.SetIdle(FALSE);
    for (auto _ : state)
    {
        // Both calls write steps, so the counter shows the count of the last cold study and is not
        // averaged.
        warm += ParametricStudy(false, steps);
        cold += ParametricStudy(true, steps);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["steps"] = steps;
    state.counters["warm_s"] = warm / n;
    state.counters["cold_s"] = cold / n;
    state.counters["warm_ratio"] = cold > 0 ? warm / cold : 0;
}

} // namespace

BENCHMARK(BM_RangingColumns)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParametricSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
