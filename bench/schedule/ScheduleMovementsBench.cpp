// The scheduler's material side at the size of a large plant: 500 tanks over
// 12 periods of 2 days, one interval per period, then receipts and shipments
// spread over them as named movements, the levels recomputed and every
// period's limit violations measured.
//
//   Movements/1000    1,000 movements (2 per tank)
//   Movements/10000   10,000 movements (20 per tank)
//
// Goal: ten times the movements within twelve times the time. Measured
// (load average 32, five interleaved runs, medians of five repetitions
// each): 14.8-19.0 ms against 170-196 ms, 11.0x (9.4x to 11.9x); before the
// intervals kept their member totals 16.3-22.5 ms against 247-282 ms,
// 12.2x (11.3x to 16.1x). At load average 14: 22.1 ms against 159 ms, 7.2x.
// Run by hand: BUILD/bench/schedule/bench_schedule_movements.

#include <benchmark/benchmark.h>

#include "schedule/document/SchedDoc.h"

#include <memory>

namespace
{
constexpr int kPeriods = 12;
constexpr int kTanks = 500;
constexpr double kPeriodDays = 2.0;

CSchedSettings BenchSettings()
{
    CSchedSettings s;
    for (int p = 1; p <= kPeriods; ++p)
    {
        CString name;
        name.Format("%c", 'A' + p - 1);
        s.periodNames.push_back(name);
        s.periodLengths.push_back(kPeriodDays);
    }
    s.nRestPeriods = 0;
    return s;
}

std::unique_ptr<CSchedDoc> MakeDocument()
{
    auto doc = std::make_unique<CSchedDoc>(BenchSettings());
    doc->InitPeriodCounts();
    doc->ComputePeriodStartsAndEnds();
    for (int i = 0; i < kTanks; ++i)
    {
        auto* m = new CVRKMaterialObject(kPeriods + 1, 0.0, 0, 1.0);
        m->m_strName.Format("WBAL%03d", i);
        m->m_dOpen = 500.0;
        m->m_dMin = 100.0;
        m->m_dMax = 900.0;
        m->m_dTolerance = 0.0;
        for (int p = 0; p < kPeriods; ++p)
        {
            auto* iv = new CVRKIntervalObject;
            iv->m_dStart = p * kPeriodDays;
            iv->m_dEnd = (p + 1) * kPeriodDays;
            m->m_arrIntervals.Add(iv);
        }
        doc->m_mapMaterials[m->m_strName] = m;
    }
    return doc;
}

void Movements(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int perTank = count / kTanks;
    const double horizon = kPeriods * kPeriodDays;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto doc = MakeDocument();
        state.ResumeTiming();
        for (auto& [key, m] : doc->m_mapMaterials)
            for (int k = 0; k < perTank; ++k)
            {
                // Receipts and shipments alternate, each over a span that
                // crosses interval ends at places of its own.
                const double start = horizon * (k + 0.37) / (perTank + 1);
                const double end = start + 0.9 + 0.01 * k;
                CString name;
                name.Format("%s%d", k % 2 == 0 ? "RCPT" : "SHIP", k);
                doc->AddMaterialMovement(key, name, start, end, k % 2 == 0 ? 80.0 : -75.0);
            }
        doc->ComputeScheduleLevels();
        for (int p = 1; p <= kPeriods; ++p)
            doc->ComputeScheduleLimitViolations(p);
        benchmark::DoNotOptimize(doc->m_mapMaterials.size());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(Movements)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace
