/*
 * Reduces the input to clean, strictly increasing points, then evaluates one straight segment at
 * x.
 */
#include "platform/bridge/CurveInterpolation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
bool IsUnset(double v)
{
    return std::fabs(v) >= 1e30 || std::isnan(v);
}
} // namespace

int InterpolateCurve(const double* pX, const double* pY, int nPoints, double x, double& y, double& slope)
{
    y = 1e30;
    slope = 1e30;
    if (!pX || !pY || IsUnset(x))
        return 1;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < nPoints; ++i)
        if (!IsUnset(pX[i]) && !IsUnset(pY[i]))
            points.emplace_back(pX[i], pY[i]);
    // A stable sort keeps the given order among equal abscissae, so unique leaves the first;
    // distinct abscissae also keep the slope's divisor from being zero.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    points.erase(
        std::unique(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        points.end());
    if (points.size() < 2)
        return 1;
    // The segment [k, k + 1] that holds x, or the end segment nearest to it.
    std::size_t k = 0;
    // With abscissae 0, 10, 20: x = 15 and x = 25 both stop at k = 1, x = -5 at k = 0.
    while (k + 2 < points.size() && x > points[k + 1].first)
        ++k;
    const auto& a = points[k];
    const auto& b = points[k + 1];
    slope = (b.second - a.second) / (b.first - a.first);
    y = a.second + (x - a.first) * slope;
    return 0;
}
