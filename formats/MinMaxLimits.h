// The bounds of a matrix that a MIN or MAX cell of the planner's tables gave
// (purchases, sales, capacities, process limits), and whether a solution is
// held by one of them: a case is limited by its MIN/MAX bounds when at least
// one such bound is met with a nonzero reduced cost (a column) or dual value
// (a row), so that moving it would move the optimum. Structural bounds (a
// lower bound of 0, a column fixed at 1, a FIX cell) are not among them.
//
// minmax.dat keeps them between the engine's last pass of a case and the
// nonlinear solve of that case, one a line: "C" (column) or "R" (row), a
// blank, "L" (the lower bound or limit) or "U" (the upper one), a blank, the
// matrix name.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <string_view>
#include <vector>

struct SolutionFileData;

struct MinMaxLimit
{
    std::string name; // the matrix column or row
    bool row = false;
    bool upper = false; // the upper bound (MAX), else the lower one (MIN)
};

// True when the solution meets one of the limits with a nonzero reduced cost
// or dual value. A lower bound of 0 in the solution never counts: it is the
// bound every activity has.
bool LimitedByMinMax(const std::vector<MinMaxLimit>& limits, const SolutionFileData& solution);

std::string BuildMinMaxLimitsText(const std::vector<MinMaxLimit>& limits);
// False with the file and line for a line not of the form above.
bool ParseMinMaxLimitsText(std::string_view text, const CString& path, std::vector<MinMaxLimit>& limits,
                           CString& error);
bool ReadMinMaxLimitsFile(const CString& path, std::vector<MinMaxLimit>& limits, CString& error);
bool WriteMinMaxLimitsFile(const CString& path, const std::vector<MinMaxLimit>& limits, CString& error);
