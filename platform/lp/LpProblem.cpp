/*
 * Gives solve outcomes a readable text, tells whether a problem needs branch and bound, and checks
 * a problem's arrays before a solver indexes them. LpSolver::Load calls Validate first and copies
 * the problem only when it passes, so the solver's later loops over columns and entries rely on
 * these checks. Validate's own order matters too, as its later checks index with what the earlier
 * ones proved.
 */
#include "platform/lp/LpProblem.h"

#include <cmath>

namespace lp
{

const char* LpStatusText(LpStatus status)
{
    switch (status)
    {
    case LpStatus::NotSolved: return "not solved";
    case LpStatus::Optimal: return "optimal";
    case LpStatus::Infeasible: return "infeasible";
    case LpStatus::Unbounded: return "unbounded";
    case LpStatus::InfeasibleOrUnbounded: return "infeasible or unbounded";
    case LpStatus::IterationLimit: return "iteration limit";
    case LpStatus::TimeLimit: return "time limit";
    case LpStatus::NodeLimit: return "node limit";
    case LpStatus::SolutionLimit: return "solution limit";
    case LpStatus::Stopped: return "stopped";
    case LpStatus::Error: return "error";
    }
    // Reached only by a value that matches no case above.
    return "unknown";
}

bool LpProblem::IsMip() const
{
    for (char t : colType)
        if (t != kContinuous)
            return true;
    // Semi-continuous columns have already counted as non-continuous; a set alone also makes the
    // problem mixed-integer, even with an empty colType.
    return !sos.empty();
}

bool LpProblem::Validate(std::string& error) const
{
    auto bad = [&](const std::string& what)
    {
        error = what;
        return false;
    };
    // Must precede the casts: with numCols -1, n + 1 would wrap to 0, an empty colStart would
    // match it, and colStart[0] would be read out of bounds.
    if (numRows < 0 || numCols < 0)
        return bad("negative row or column count");
    const size_t n = static_cast<size_t>(numCols), m = static_cast<size_t>(numRows);
    if (colStart.size() != n + 1 || colStart[0] != 0)
        return bad("column starts do not match the column count");
    // Starts {0, 2, 1} fail at column 1. Rising from 0, the last start is the entry count and
    // cannot be negative.
    for (size_t j = 0; j < n; ++j)
        if (colStart[j + 1] < colStart[j])
            return bad("column starts decrease at column " + std::to_string(j));
    const size_t nz = static_cast<size_t>(colStart[n]);
    // Longer arrays pass; entries past nz belong to no column.
    if (rowIndex.size() < nz || value.size() < nz)
        return bad("matrix arrays shorter than the entry count");
    for (size_t k = 0; k < nz; ++k)
        if (rowIndex[k] < 0 || static_cast<size_t>(rowIndex[k]) >= m)
            return bad("row index out of range in entry " + std::to_string(k));
    if (obj.size() != n || colLower.size() != n || colUpper.size() != n)
        return bad("column arrays do not match the column count");
    if (rowLower.size() != m || rowUpper.size() != m)
        return bad("row arrays do not match the row count");
    if (!colType.empty() && colType.size() != n)
        return bad("column types do not match the column count");
    if (!priority.empty() && priority.size() != n)
        return bad("priorities do not match the column count");
    if (!rowNames.empty() && rowNames.size() != m)
        return bad("row names do not match the row count");
    if (!colNames.empty() && colNames.size() != n)
        return bad("column names do not match the column count");
    for (const LpSos& s : sos)
    {
        if (s.type != 1 && s.type != 2)
            return bad("special ordered set of type " + std::to_string(s.type));
        if (!s.weights.empty() && s.weights.size() != s.members.size())
            return bad("set weights do not match its members");
        for (int j : s.members)
            if (j < 0 || static_cast<size_t>(j) >= n)
                return bad("set member out of range");
    }
    return true;
}

} // namespace lp
