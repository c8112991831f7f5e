// A number that tells one object of the model's lists from every other of
// this run (servers, Tibo tables and formulas may share their names), so
// that a tree item finds its object again without holding a pointer.
#pragma once

#include <atomic>

inline int NextObjectSerial()
{
    static std::atomic<int> next{1};
    return next++;
}
