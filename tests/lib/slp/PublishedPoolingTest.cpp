// The SLP on the published pooling instances (Ben-Tal 4 and 5, Adhya 1 to 4,
// Foulds 2; tests/data/slp/pooling, written from the published data by its
// script) from the all-zero start and from seeded random starts. Every
// end point is checked by means apart from the SLP: feasible within 1e-6, a
// KKT point of the problem with our duals under an oracle's own analytic
// derivatives, a point IPOPT started there does not better unless it is a
// saddle point, and with the
// qualities fixed at ours an LP whose optimum is our objective and which no
// quality moved by 0.01 improves. A local solve may end at a local optimum
// or a saddle point; the test states where the starts end. Every start
// converges but the few the test names, with the reason.
#include "platform/lp/LpSolver.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/lib/slp/IpoptOracle.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>

namespace
{

std::string PoolingFixture(const std::string& name)
{
    return (testsupport::TestDataDir() / "slp" / "pooling" / (name + ".nexf")).string();
}

// A small portable generator, so that the starts are the same everywhere.
class SplitMix
{
public:
    explicit SplitMix(std::uint64_t seed) : m_state(seed) {}
    double Uniform()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t m_state;
};

// The LP of the store with every quality column fixed at x: its optimal
// objective, or NaN when the LP has no optimum.
double FixedQualityLp(const IQVTMgr& store, const std::vector<double>& x, const std::vector<bool>& fixed)
{
    bool twoFlows = false;
    const lp::LpProblem p = FixedQualityProblem(store, x, fixed, &twoFlows);
    EXPECT_FALSE(twoFlows) << "a term with two flows";
    lp::LpSolver solver;
    if (!solver.Load(p) || solver.SolveLp(lp::LpMethod::Dual) != lp::LpStatus::Optimal)
        return std::nan("");
    return solver.ObjValue();
}

struct Instance
{
    const char* name;
    double bestProfit;
    int reachedWithin; // the seeded starts it takes to reach the best-known profit
};

struct EndPoint
{
    int status = -1;
    double profit = 0;
    bool saddle = false;     // IPOPT from the point finds a better one: a KKT point, not a local optimum
    bool unfinished = false; // IPOPT from the point did not end within its iterations
};

// Solves from a start (empty: the file's, all zero) as a run does: the LP
// with the qualities frozen first, then the SLP; checks the end point.
EndPoint SolveAndCheck(const Instance& instance, const std::vector<double>& start)
{
    EndPoint out;
    IQLAV_Control control;
    IQVTMgr* store = nullptr;
    EXPECT_EQ(control.LoadProblem(PoolingFixture(instance.name)), 0);
    control.AttachToProblem(store);
    std::vector<std::string> names;
    control.GetColumnNames(names);
    if (!start.empty())
    {
        EXPECT_EQ(control.SetInitialPoint(names, start), 0);
    }
    // The file's start (no flow) takes the run's road: the LP with the
    // qualities frozen gives the flows. A seeded start is a whole point and
    // starts the solve as it is: the frozen LP at random qualities mostly
    // buys nothing and leaves every pool empty, a saddle point.
    if (start.empty())
    {
        EXPECT_EQ(control.RunStep(kQlavStepLpInit), kSlpConverged);
    }
    out.status = control.RunStep(kQlavStepSolve);
    std::vector<double> x, duals;
    control.GetColumnValues(x);
    control.GetRowDuals(duals);
    control.GetObjectiveValue(out.profit);

    const CNlpOracle oracle(*store, true);
    std::string where;
    EXPECT_NEAR(oracle.Objective(x), out.profit, 1e-9 * std::max(1.0, std::fabs(out.profit)));
    // A solve that did not converge says so and is not checked further: it
    // must never read as a solution.
    if (out.status != kSlpConverged)
    {
        EXPECT_TRUE(out.status == kSlpIterationLimit || out.status == kSlpStepReductionsExhausted)
            << SlpStatusText(out.status);
        return out;
    }
    EXPECT_LE(oracle.MaxViolation(x, &where), 1e-6) << where;
    EXPECT_LE(oracle.KktResidual(x, duals, &where), 1e-5) << where;

    // IPOPT from our point: never worse (the flows of a pooling optimum are
    // not unique, so they may move); better only from a saddle point, such
    // as one with an empty pool, which the test counts.
    std::vector<double> end;
    double endProfit = 0;
    const double tol = 1e-6 * std::max(1.0, std::fabs(out.profit));
    if (oracle.SolveFrom(x, end, endProfit))
    {
        EXPECT_GE(endProfit, out.profit - tol);
        out.saddle = endProfit > out.profit + tol;
    }
    else
        out.unfinished = true;

    // With the qualities fixed the rest is an LP, solved at our objective;
    // no quality of a pool in use moved by 0.01 gives a better one.
    const int n = static_cast<int>(x.size());
    const std::vector<bool> fixed = QualityColumns(*store);
    EXPECT_NEAR(FixedQualityLp(*store, x, fixed), out.profit, 1e-6 * std::max(1.0, std::fabs(out.profit)));
    for (int j = 0; j < n; ++j)
    {
        if (!fixed[j] || oracle.IsUndetermined(j, x))
            continue;
        for (double delta : {-0.01, 0.01})
        {
            std::vector<double> moved = x;
            moved[j] = std::clamp(x[j] + delta, store->Columns()[j].m_dLower, store->Columns()[j].m_dUpper);
            const double profit = FixedQualityLp(*store, moved, fixed);
            if (!std::isnan(profit))
            {
                EXPECT_LE(profit, out.profit + 1e-6 * std::max(1.0, std::fabs(out.profit)))
                    << names[j] << " moved by " << delta;
            }
        }
    }
    return out;
}

// A seeded start: flows within their bound (or the pool size order of
// magnitude), qualities within theirs.
std::vector<double> SeededStart(const IQVTMgr& probe, SplitMix& random)
{
    std::vector<double> start;
    for (const CQVTColumn& c : probe.Columns())
    {
        const double hi = c.m_dUpper < 1e20 ? c.m_dUpper : 100.0;
        start.push_back(c.m_dLower + random.Uniform() * (hi - c.m_dLower));
    }
    return start;
}

// The seeded starts that still end without converging (instance, start).
// Adhya 1 from start 10 leaves an infeasible rest once the breakers' weight
// has risen to 100, at profit 63.93, where rows are priced at that weight:
// the LP keeps a step bound priced and the region closes on the point (not
// a KKT point), the predicted gain left being the removal of a violation at
// the LP's rounding.
const std::set<std::pair<std::string, int>> kRestingStarts = {{"adhya1", 10}};

void RunStarts(int seededStarts)
{
    // The best-known profit is reached from one of the first three seeded
    // starts on every instance; other starts end at local optima or saddle
    // points, which the output counts.
    const Instance instances[] = {
        {"bental4", 450.0, 3},    {"bental5", 3500.0, 3},   {"adhya1", 549.80305, 3}, {"adhya2", 549.80305, 3},
        {"adhya3", 561.04469, 3}, {"adhya4", 877.64574, 3}, {"foulds2", 1100.0, 3},
    };
    std::ostringstream summary;
    for (const Instance& instance : instances)
    {
        SCOPED_TRACE(instance.name);
        IQVTMgr probe;
        std::string error;
        ASSERT_TRUE(probe.LoadNexf(PoolingFixture(instance.name), error)) << error;
        SplitMix random(20261219);
        double best = -1e30;
        int reached = 0, saddles = 0, unfinished = 0, unconverged = 0;
        for (int s = -1; s < seededStarts; ++s)
        {
            SCOPED_TRACE(s < 0 ? std::string("the file's start") : "seeded start " + std::to_string(s));
            const std::vector<double> start = s >= 0 ? SeededStart(probe, random) : std::vector<double>();
            const EndPoint end = SolveAndCheck(instance, start);
            if (end.status != kSlpConverged)
            {
                EXPECT_TRUE(kRestingStarts.count({instance.name, s}))
                    << "ends " << SlpStatusText(end.status) << " at profit " << end.profit;
                ++unconverged;
                continue;
            }
            EXPECT_LE(end.profit, instance.bestProfit * (1 + 1e-6));
            best = std::max(best, end.profit);
            reached += end.profit >= instance.bestProfit * (1 - 1e-4);
            saddles += end.saddle;
            unfinished += end.unfinished;
        }
        if (seededStarts >= instance.reachedWithin)
        {
            EXPECT_NEAR(best, instance.bestProfit, 1e-4 * instance.bestProfit);
        }
        summary << instance.name << ": " << reached << " of " << seededStarts + 1 << " starts reach "
                << instance.bestProfit << " (best " << best << "), " << saddles << " end at a saddle point, "
                << unfinished << " where IPOPT does not finish, " << unconverged << " do not converge\n";
    }
    // Which starts end where: stated in the test's output.
    std::cout << summary.str();
}

} // namespace

// Three seeded starts in the ordinary suite, twenty in the slow one.
#ifndef QUOR_POOLING_SEEDED_STARTS
#define QUOR_POOLING_SEEDED_STARTS 3
#endif

TEST(PublishedPooling, EndPointsAreFeasibleKktPointsFromTheFilesStartAndSeededOnes)
{
    RunStarts(QUOR_POOLING_SEEDED_STARTS);
}

TEST(PublishedPooling, AStartThatRestsInfeasibleRaisesTheBreakerWeightAndConverges)
{
    // Adhya 1 from its sixth seeded start rests at profit 586.59 with the
    // pool qualities 1.25 off their rows: no step gains at the breakers'
    // weight, and the region closed on the point until the iteration limit.
    // The rest now raises the weight; the solve ends at a feasible KKT point.
    IQVTMgr probe;
    std::string error;
    ASSERT_TRUE(probe.LoadNexf(PoolingFixture("adhya1"), error)) << error;
    SplitMix random(20261219);
    std::vector<double> start;
    for (int s = 0; s <= 5; ++s)
        start = SeededStart(probe, random);
    const EndPoint end = SolveAndCheck({"adhya1", 549.80305, 3}, start);
    EXPECT_EQ(end.status, kSlpConverged) << SlpStatusText(end.status);
}
