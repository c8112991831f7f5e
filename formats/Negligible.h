// Values too small to matter become 0, except the missing-value marker 1e30:
// how the readers of solution values (the solution files, the results
// collector, the Edit Bounds tool) take the values they read.
#pragma once

#include <cmath>

// 0 when the value is not the marker 1e30 (compared in the value's own
// precision) and its magnitude, taken in double precision, is at most 1e-7;
// otherwise the value unchanged.
inline double ZeroIfNegligible(double value)
{
    return value != 1e30 && std::fabs(value) <= 1e-7 ? 0.0 : value;
}

inline float ZeroIfNegligible(float value)
{
    return value != 1e30f && std::fabs(static_cast<double>(value)) <= 1e-7 ? 0.0f : value;
}
