// The SLP solver on generated pooling problems: B blocks of Haverly's first
// problem (two crudes into a pool of one quality, a third component straight
// to two blends with sulphur specifications), the blocks' demands and costs
// varied and one shared limit on the crudes bought, so that the LP couples
// them. Each round builds the store, solves the LP with the qualities frozen
// and then the SLP. Counters per size: the major iterations, and per major
// iteration the median of (time outside the LP solve) / (LP time), which
// the goal keeps at or below 0.3. BM_IpoptPooling solves the same problems
// with IPOPT (limited-memory Hessian, exact first derivatives, from the same
// frozen-LP point) for the solve time and the objective it reaches.
//
//   build/bench/slp/bench_slp [--benchmark_filter=...]
#include "bench/common/PoolingProblem.h"
#include "lib/slp/QLAV_Control.h"
#ifdef QUOR_BENCH_IPOPT
#include "tests/lib/slp/IpoptOracle.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{

void BM_SlpPooling(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    std::vector<double> ratios;
    double iterations = 0, lpShare = 0, objective = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        control.AttachToProblem(store);
        BuildPooling(*store, blocks);
        state.ResumeTiming();
        control.RunStep(kQlavStepLpInit);
        // Per major iteration: wall time and LP time between two reports
        // (iteration -1 comes before the first LP).
        auto last = std::chrono::steady_clock::now();
        double lastLp = 0;
        struct Timer : IQLAV_ControlCallBack
        {
            std::function<void(int)> tick;
            int OnIterationData(int* result, const IterationData& d) override
            {
                *result = 0;
                tick(d.m_nIteration);
                return 0;
            }
        } timer;
        timer.tick = [&](int iteration)
        {
            const auto now = std::chrono::steady_clock::now();
            const double lpNow = control.Solver()->LpSeconds();
            const double wall = std::chrono::duration<double>(now - last).count();
            const double lp = lpNow - lastLp;
            if (iteration >= 0 && lp > 0)
                ratios.push_back((wall - lp) / lp);
            lastLp = lpNow;
            last = now;
        };
        control.RegisterCallBack(&timer);
        const int status = control.RunStep(kQlavStepSolve);
        const CSlpSolver* solver = control.Solver();
        if (status != kSlpConverged)
            state.SkipWithError(SlpStatusText(status));
        iterations += solver->Iterations();
        objective = solver->ObjectiveValue();
        lpShare += solver->LpSeconds() / std::max(1e-12, solver->TotalSeconds());
        last = std::chrono::steady_clock::now();
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["major_iterations"] = iterations / static_cast<double>(state.iterations());
    state.counters["lp_share"] = lpShare / static_cast<double>(state.iterations());
    state.counters["overhead_median"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["objective"] = objective;
}

#ifdef QUOR_BENCH_IPOPT
void BM_IpoptPooling(benchmark::State& state)
{
    const int blocks = static_cast<int>(state.range(0));
    double objective = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        IQLAV_Control control;
        IQVTMgr* store = nullptr;
        control.AttachToProblem(store);
        BuildPooling(*store, blocks);
        control.RunStep(kQlavStepLpInit);
        std::vector<double> start, end;
        control.GetColumnValues(start);
        const CNlpOracle oracle(*store, true);
        state.ResumeTiming();
        if (!oracle.SolveFrom(start, end, objective, false))
            state.SkipWithError("IPOPT did not end optimal");
    }
    state.counters["objective"] = objective;
}
BENCHMARK(BM_IpoptPooling)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK(BM_SlpPooling)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
