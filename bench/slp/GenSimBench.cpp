// The SLP over the host's own terms: a generated model of 200 user
// equations (z = sqrt(x)·ln(y + 1) + exp(0.1·x), each over its own x and y,
// the x coupled by one limit) and 50 curves (q = c(x), 20 points of x^1.5).
// Counters: the major iterations and, per major iteration, the median of
// (time in the general-simulation manager) / (LP time), which the goal keeps
// at or below 0.3, beside the whole overhead outside the LP, the two times'
// medians in microseconds, the points the manager was asked at, the
// linearisations among them and the user-equation runs.
//
//   build/bench/slp/bench_slp_gensim
#include "nonlinear/gensim/GenSimContext.h"
#include "nonlinear/gensim/GenSimManager.h"
#include "nonlinear/gensim/GenSimNonLinearityFactory.h"

#include "appcore/BlendCorrelations.h"
#include "model/Curve.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/QLAV_Vars.h"
#include "model/nonlinear/UserDefinedEquation.h"
#include "model/nonlinear/VenkEqn.h"
#include "lib/slp/QLAV_Control.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Generates a nonlinear model, solves it with the SLP and measures how much time goes to the
// general-simulation manager compared with the LP. BuildModel returns the model's NEXF text and
// fills the matching equations, curves and column names in the context, which the manager is given
// by pointer, so the context must outlive the solve. TimedEvaluator then takes the manager's place
// in the registry and forwards its calls under a clock. A callback after the solver's iterations
// turns the running totals into per-iteration samples, whose medians become counters.
class BenchContext : public IGenSimContext
{
public:
    // Hands out the address of a member, so the context must stay where it is while the solver
    // uses it.
    std::vector<CQuorModelFile*> RunModels() override { return {&model}; }
    const GenSimModelNames& ModelNames(int) override { return names; }
    CString PlantCode(int) override { return CString(); }
    int PeriodCount(int) override { return 1; }
    CString PeriodName(int, int) override { return CString(); }
    int PassCounter() override { return 0; }
    std::ostream* DorfTrace() override { return nullptr; }
    std::ostream* EquationTrace() override { return nullptr; }
    void WriteRunMessage(const CString&, int) override {}
    bool CurveWarnings() override { return false; }
    IBlendCorrelations& BlendCorrelations() override { return none; }
    IExternalModels* ExternalModels() override { return nullptr; }

    CQuorModelFile model;
    GenSimModelNames names;
    CNoBlendCorrelations none;
};

// The model's equations, curves and its NEXF text.
std::string BuildModel(BenchContext& c, int equations, int curves)
{
    // One stream per section lets a single pass add each equation's part to all of them; the
    // return statement joins them in file order.
    std::ostringstream xlinear, nonlinear, rhs, bounds;
    std::vector<std::string> columns;
    CQLAV_Vars& lists = c.model.m_nonlinearVars;
    for (int i = 0; i < equations; ++i)
    {
        const std::string k = std::to_string(i), X = "X" + k, Y = "Y" + k, Z = "Z" + k, E = "E" + k;
        auto* eq = new CUserDefinedEquation(CString(E.c_str()));
        eq->SetExpression(("sqrt(" + X + ")*ln(" + Y + "+1)+exp(0.1*" + X + ")").c_str());
        for (const std::string& v : {X, Y})
        {
            eq->m_variableNames.Add(CString(v.c_str()));
            // The variables go into the model's list first, because LinkVariables is given that
            // list to work with.
            c.model.m_userEquationVariables.InsertSorted(new CUserDefinedEquationVariable(CString(v.c_str())));
        }
        eq->LinkVariables(c.model.m_userEquationVariables);
        c.model.m_userEquations.Add(eq);
        auto* r = new CUsrEqn(CString(E.c_str()));
        r->m_strEquation = CString(E.c_str());
        // The record refers to the same equation object that the model's list holds, not to a
        // copy.
        r->m_pEquation = eq;
        for (const std::string& v : {X, Y})
        {
            r->m_VariableNames.Add(CString(v.c_str()));
            r->m_ColumnNames.Add(CString(v.c_str()));
            // The index is taken before the push, so it is the position the name is about to get:
            // X3 gets 6 and Y3 gets 7. These positions refer to the list passed to
            // userEquations.Set, so that order must not change afterwards.
            r->m_inputIndexes.push_back(static_cast<int>(columns.size()));
            columns.push_back(v);
        }
        lists.Items(CQLAV_Vars::ItemUsrEqn).Add(r);
        xlinear << " N  OBJ  1  " << Z << "\n N  OBJ  -0.5  " << X << "\n N  OBJ  -0.5  " << Y << "\n";
        // The row reads -Z + f(X, Y) = 0, which makes Z equal to the equation's value. Every X
        // also enters XCAP with coefficient 1, the only row that ties the equations together.
        xlinear << " E  " << E << "  -1  " << Z << "\n L  XCAP  1  " << X << "\n";
        // The number after NLEQ counts from 1 while row names count from 0, so row E0 carries
        // NLEQ:1.
        nonlinear << " E  " << E << "  NLEQ:" << i + 1 << "  1 " << X << " " << Y << "\n";
        // The bounds keep X in 1 to 5 and Y in 2 to 5, so the arguments of sqrt and ln stay
        // positive.
        bounds << " LO BND1  " << X << "  1\n UP BND1  " << X << "  5\n LO BND1  " << Y << "  2\n UP BND1  " << Y
               << "  5\n";
    }
    // Records are looked up by row name in a sorted list.
    CQlavOwningArray<CObject>& records = lists.Items(CQLAV_Vars::ItemUsrEqn);
    // The order is by text, not by number: E10 comes before E2, so the order of creation would not
    // do. The cast holds because only CUsrEqn records were added to this list.
    std::sort(records.GetData(), records.GetData() + records.GetSize(),
              [](CObject* a, CObject* b)
              { return static_cast<CUsrEqn*>(a)->m_strName.Compare(static_cast<CUsrEqn*>(b)->m_strName) < 0; });
    c.names.userEquations.Set(columns);
    std::vector<std::string> curveNames;
    for (int j = 0; j < curves; ++j)
    {
        // Curves reuse the X columns of the first equations, so there must not be more curves than
        // equations; otherwise a curve would refer to a column without bounds. The call below uses
        // 50 against 200.
        const std::string k = std::to_string(j), X = "X" + k, Q = "QC" + k;
        auto* curve = new CCurve(j + 1);
        curve->m_strEquation = CString(Q.c_str());
        curve->m_strColumnName = CString(X.c_str());
        for (int p = 0; p < 20; ++p)
        {
            CCurveValue& v = curve->GetOrAddPoint(p + 1);
            // Twenty points have 19 gaps, so p = 0 gives 1 and p = 19 gives 5: the curve covers
            // exactly the range that the bounds allow X.
            v.m_dX = 1 + 4.0 * p / 19;
            v.m_dY = std::pow(v.m_dX, 1.5);
        }
        lists.Items(CQLAV_Vars::ItemCurve).Add(curve);
        curveNames.push_back(X);
        xlinear << " N  OBJ  -0.05  " << Q << "\n";
        // The row reads Q - c(X) = 0. The number after GNR matches the one given to the CCurve
        // constructor, also counted from 1.
        nonlinear << " E  " << Q << "  1 " << Q << "\n E  " << Q << "  GNR:" << j + 1 << "  -1 " << X << "\n";
    }
    c.names.curves.Set(curveNames);
    // For 200 equations the limit is 600, an average of 3 per X where the bounds alone would allow
    // 5.
    rhs << "    RHS1  XCAP  " << 3 * equations << "\n";
    return "XLINEAR\n" + xlinear.str() + "NONLINEAR\n" + nonlinear.str() + "RHS\n" + rhs.str() + "BOUNDS\n" +
           bounds.str() + "XOPTION\n    OPTDIRECTION  MAXIMIZE\nENDATA\n";
}

// Times the manager's calls.
struct TimedEvaluator : INLModelExtCachedEvaluator
{
    void Evaluate() override
    {
        ++evaluations;
        Time([&] { manager->Evaluate(); });
    }
    void UpdateDerivatives() override
    {
        ++linearisations;
        Time([&] { manager->UpdateDerivatives(); });
    }
    // Adds to a running total that is never reset within a solve; readers take differences between
    // two moments.
    void Time(const std::function<void()>& f)
    {
        const auto start = std::chrono::steady_clock::now();
        f();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Not owned. It must be set before this object is registered, since both calls use it without
    // a check.
    GenSimManager* manager = nullptr;
    double seconds = 0;
    long evaluations = 0, linearisations = 0;
};

void BM_SlpGenSim(benchmark::State& state)
{
    // These collect samples from all solves, so each median is over the iterations of every run
    // together.
    std::vector<double> managerRatios, overheadRatios, managerMicros, lpMicros;
    double iterations = 0, evaluations = 0, linearisations = 0, calculations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        BenchContext context;
        const std::string nexf = BuildModel(context, 200, 50);
        GenSimNonLinearityFactory factory;
        IQLAV_Control control;
        control.SetNonLinearityFactory(&factory);
        IQVTMgr* store = nullptr;
        control.AttachToProblem(store);
        store->SetNonLinearityFactory(&factory);
        factory.CreateManager(&control, &context);
        std::string error;
        if (!store->LoadNexfText(nexf, "bench.nexf", error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        factory.SizeCaches();
        TimedEvaluator timed;
        timed.manager = factory.Manager();
        factory.GetExtCacheEvalRegistry()->UnregisterEvaluator(factory.Manager());
        // The manager was taken out first so that its work is done once, and only through the
        // timer. Left registered, it would also be called directly, outside the clock.
        factory.GetExtCacheEvalRegistry()->RegisterEvaluator(&timed);
        state.ResumeTiming();
        auto last = std::chrono::steady_clock::now();
        double lastLp = 0, lastManager = 0;
        struct Timer : IQLAV_ControlCallBack
        {
            // A local struct cannot use the enclosing function's variables, so the lambda assigned
            // below carries the references to the clocks and sample lists.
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
            // Solver and evaluator report totals, so the previous values are subtracted. If LP
            // time goes from 0.040 to 0.050 s and manager time from 0.006 to 0.008 s, the sample
            // is 0.002 / 0.010 = 0.2.
            const double lp = control.Solver()->LpSeconds() - lastLp;
            const double manager = timed.seconds - lastManager;
            const double wall = std::chrono::duration<double>(now - last).count();
            if (iteration >= 0 && lp > 0)
            {
                managerRatios.push_back(manager / lp);
                managerMicros.push_back(manager * 1e6);
                lpMicros.push_back(lp * 1e6);
                // This overhead includes the manager's time: with 0.013 s of wall time and 0.010 s
                // of LP it is 0.3.
                overheadRatios.push_back((wall - lp) / lp);
            }
            // The baselines move on even when no sample was taken, so the time of a skipped call
            // is not charged to the next one.
            lastLp = control.Solver()->LpSeconds();
            lastManager = timed.seconds;
            last = now;
        };
        control.RegisterCallBack(&timer);
        const int status = control.RunStep(kQlavStepSolve);
        if (status != kSlpConverged)
            state.SkipWithError(SlpStatusText(status));
        iterations += control.Solver()->Iterations();
        evaluations += static_cast<double>(timed.evaluations);
        linearisations += static_cast<double>(timed.linearisations);
        calculations += static_cast<double>(timed.manager->Calculations());
        state.PauseTiming();
        // The registry belongs to the factory, which is destroyed after the timer object; removing
        // the entry keeps no pointer to a dead object there.
        factory.GetExtCacheEvalRegistry()->UnregisterEvaluator(&timed);
        state.ResumeTiming();
    }
    auto median = [](std::vector<double> v)
    {
        // Sorts its own copy, so the caller's samples keep their order. For an even count it takes
        // the upper middle value: 1, 2, 3, 4 gives 3. No samples give 0.
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["major_iterations"] = iterations / static_cast<double>(state.iterations());
    // Per major iteration: points the manager was asked at, of them
    // linearisations, and user-equation formula runs.
    state.counters["points"] = evaluations / iterations;
    state.counters["linearisations"] = linearisations / iterations;
    state.counters["equation_runs"] = calculations / iterations;
    state.counters["manager_median"] = median(managerRatios);
    state.counters["overhead_median"] = median(overheadRatios);
    state.counters["manager_us_median"] = median(managerMicros);
    state.counters["lp_us_median"] = median(lpMicros);
}

} // namespace

BENCHMARK(BM_SlpGenSim)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
