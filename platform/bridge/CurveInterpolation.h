// Piecewise-linear interpolation over a curve given as point pairs, as the
// results export uses it to turn a value of one quality into the value of
// a related quality (INDEX curves).
#pragma once

// The points are taken in the order of their abscissae; a point holding 1e30
// (or -1e30) in either coordinate is passed over, and of points sharing an
// abscissa the first counts. Inside the points y follows the segment around
// x; outside them the nearest end segment is extended. The slope is that
// segment's dy/dx. Answers 0 on success, 1 when fewer than two points
// remain or x is itself unset (y and slope are then 1e30).
int InterpolateCurve(const double* pX, const double* pY, int nPoints, double x, double& y, double& slope);
