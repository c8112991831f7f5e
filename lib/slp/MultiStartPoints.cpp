/*
 * Draws reproducible start points: MultiStartPoint derives a generator from seed and index, then
 * takes one uniform number per column, in store order, and scales it to the range MultiStartRange
 * gives. Reordering the columns therefore changes the points.
 */
#include "lib/slp/MultiStartPoints.h"

#include "lib/nlmodel/QVTMgr.h"

#include <algorithm>
#include <cmath>

std::uint64_t CMultiStartRandom::Next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53.
double CMultiStartRandom::Uniform()
{
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

std::pair<double, double> MultiStartRange(const CQVTColumn& c)
{
    auto finite = [](double v) { return v > -kQvtInfinity && v < kQvtInfinity; };
    double lo = finite(c.m_dSampleLower) ? c.m_dSampleLower : c.m_dLower;
    double hi = finite(c.m_dSampleUpper) ? c.m_dSampleUpper : c.m_dUpper;
    // Sampling bounds never reach outside the column's own.
    if (finite(c.m_dLower))
        lo = std::max(lo, c.m_dLower);
    if (finite(c.m_dUpper))
        hi = std::min(hi, c.m_dUpper);
    // A lower bound of 20 with no upper gives 20 to 120.
    if (!finite(lo) && !finite(hi))
        return {-kMultiStartSpan / 2, kMultiStartSpan / 2};
    if (!finite(hi))
        hi = lo + kMultiStartSpan;
    if (!finite(lo))
        lo = hi - kMultiStartSpan;
    if (hi < lo)
        hi = lo;
    return {lo, hi};
}

std::vector<double> MultiStartPoint(const IQVTMgr& store, std::uint64_t seed, int index)
{
    // The start's own stream: the seed's stream skipped by the index, mixed
    // once more so that neighbouring starts share no values.
    CMultiStartRandom mix(seed ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(index)));
    CMultiStartRandom random(mix.Next());
    std::vector<double> x;
    x.reserve(store.Columns().size());
    for (const CQVTColumn& c : store.Columns())
    {
        const auto [lo, hi] = MultiStartRange(c);
        double v = lo + random.Uniform() * (hi - lo);
        // Rounding can leave the range: in 0.4 to 2.6, 0.45 rounds to 0 and is clamped to 1. A
        // range without a whole number, such as 0.2 to 0.8, keeps the fractional value.
        if ((c.m_cKind == 'B' || c.m_cKind == 'I') && std::ceil(lo) <= std::floor(hi))
            v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
        x.push_back(v);
    }
    return x;
}
