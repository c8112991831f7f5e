// The seeded start points of a multistart. Start k of seed s is one point
// wherever it is drawn: each start has its own generator, seeded from s and
// k, so that a process solving only some of the starts draws the same
// points as one solving them all, in any order.
//
// A column's value is drawn uniformly within its sampling bounds; a side
// without one takes the column's bound, and a side without either lies
// kMultiStartSpan from the other (both open: around 0). Binary and integer
// columns take the nearest whole number within the range.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class IQVTMgr;
struct CQVTColumn;

inline constexpr double kMultiStartSpan = 100.0;

// A small portable generator (split-mix 64), the same on every platform.
class CMultiStartRandom
{
public:
    explicit CMultiStartRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();

private:
    std::uint64_t m_state;
};

// The range a column's start values are drawn from.
std::pair<double, double> MultiStartRange(const CQVTColumn& column);
// Start `index` (from 1) of `seed`, one value per column of the store.
std::vector<double> MultiStartPoint(const IQVTMgr& store, std::uint64_t seed, int index);
