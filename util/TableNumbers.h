// The numbers a table cell may hold. Every reader hands its cells to the
// engine as single-precision values, so a NaN, an infinity or a magnitude
// beyond the largest single-precision number cannot be delivered: it would
// reach the matrix as NaN or infinity, or be clamped without a word. The
// readers refuse such a cell and name its table, row and column.
#pragma once

#include <cmath>
#include <limits>

inline constexpr double kLargestTableNumber = std::numeric_limits<float>::max();

// TRUE when the value is finite and within +-kLargestTableNumber. The marker
// 1e30 (no value) passes.
inline bool IsTableNumber(double value)
{
    return std::isfinite(value) && std::fabs(value) <= kLargestTableNumber;
}

// What is wrong with a value that is not a table number, for messages.
inline const char* TableNumberFault(double value)
{
    if (std::isnan(value))
        return "not a number (NaN)";
    if (std::isinf(value))
        return "an infinite number";
    return "a number beyond the range of the tables (+-3.4E+38)";
}
