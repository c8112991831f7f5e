#include "solvers/UnmetLimits.h"

#include "formats/RunFiles.h"
#include "platform/lp/LpDriver.h"
#include "platform/lp/LpSolver.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace
{

// A candidate found in the problem: the row or column, its limits there and
// the limits without the table's cell.
struct Candidate
{
    const formats::TableLimit* limit;
    int index;
    double lower, upper;         // as in the problem
    double freeLower, freeUpper; // without the cell
};

// Sets the sides of the limits the candidate's cell gave (a MIN the lower,
// a MAX the upper, a FIX both): without the cell, or back as they were.
// Two cells of one row or column each keep to their own side.
void SetLimits(lp::LpProblem& p, const Candidate& c, bool without)
{
    const auto k = static_cast<std::size_t>(c.index);
    if (c.limit->kind != "MAX")
        (c.limit->row ? p.rowLower : p.colLower)[k] = without ? c.freeLower : c.lower;
    if (c.limit->kind != "MIN")
        (c.limit->row ? p.rowUpper : p.colUpper)[k] = without ? c.freeUpper : c.upper;
}

// Each solve starts afresh: a basis left by an infeasible solve is no sound
// start for the next.
bool Feasible(const lp::LpProblem& p, std::vector<double>* rows = nullptr, std::vector<double>* columns = nullptr)
{
    lp::LpSolver solver;
    if (!solver.Load(p) || solver.SolveLp(lp::LpMethod::Dual) != lp::LpStatus::Optimal)
        return false;
    if (rows != nullptr)
        *rows = solver.RowActivities();
    if (columns != nullptr)
        *columns = solver.ColValues();
    return true;
}

// True when the point is outside the candidate's limits in the problem.
bool Outside(const Candidate& c, const std::vector<double>& rows, const std::vector<double>& columns)
{
    const double v = (c.limit->row ? rows : columns)[static_cast<std::size_t>(c.index)];
    const double tolerance = 1e-7 * (1 + std::fabs(v));
    return v < c.lower - tolerance || v > c.upper + tolerance;
}

} // namespace

std::vector<formats::TableLimit> FindUnmetLimits(const lp::LpProblem& problem,
                                                 const std::vector<formats::TableLimit>& candidates, int mostSolves)
{
    std::unordered_map<std::string, int> rows, columns;
    for (int i = 0; i < static_cast<int>(problem.rowNames.size()); ++i)
        rows.emplace(problem.rowNames[static_cast<std::size_t>(i)], i);
    for (int j = 0; j < static_cast<int>(problem.colNames.size()); ++j)
        columns.emplace(problem.colNames[static_cast<std::size_t>(j)], j);
    std::vector<Candidate> found;
    for (const formats::TableLimit& l : candidates)
    {
        const auto& names = l.row ? rows : columns;
        const auto at = names.find(l.name);
        if (at == names.end())
            continue;
        const auto k = static_cast<std::size_t>(at->second);
        Candidate c{&l,
                    at->second,
                    l.row ? problem.rowLower[k] : problem.colLower[k],
                    l.row ? problem.rowUpper[k] : problem.colUpper[k],
                    0,
                    0};
        // A column without a cell starts at 0 and has no upper bound; a row
        // without one has no limits.
        const double noLower = l.row ? -lp::kInfinity : std::min(c.lower, 0.0);
        c.freeLower = l.kind == "MAX" ? c.lower : noLower;
        c.freeUpper = l.kind == "MIN" ? c.upper : lp::kInfinity;
        if (c.freeLower != c.lower || c.freeUpper != c.upper)
            found.push_back(c);
    }
    if (found.empty())
        return {};
    // Feasibility alone: no objective, integer columns relaxed.
    lp::LpProblem p = problem;
    p.obj.assign(p.obj.size(), 0.0);
    p.colType.clear();
    p.priority.clear();
    p.sos.clear();
    if (Feasible(p))
        return {};
    for (const Candidate& c : found)
        SetLimits(p, c, true);
    std::vector<double> rowValues, columnValues;
    if (!Feasible(p, &rowValues, &columnValues))
        return {};
    for (const Candidate& c : found)
        SetLimits(p, c, false);
    // The limits the point found without any of them breaks are tried first;
    // those named keep the order of the list.
    std::vector<const Candidate*> order;
    for (const Candidate& c : found)
        order.push_back(&c);
    std::stable_partition(order.begin(), order.end(),
                          [&](const Candidate* c) { return Outside(*c, rowValues, columnValues); });
    std::vector<bool> named(found.size(), false);
    int solves = 0;
    for (const Candidate* c : order)
    {
        if (solves++ == mostSolves)
            break;
        SetLimits(p, *c, true);
        named[static_cast<std::size_t>(c - found.data())] = Feasible(p);
        SetLimits(p, *c, false);
    }
    std::vector<formats::TableLimit> unmet;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (named[i])
        {
            formats::TableLimit l = *found[i].limit;
            l.value = l.kind == "MAX" ? found[i].upper : found[i].lower;
            unmet.push_back(l);
        }
    return unmet;
}

void WriteUnmetLimits(CLpDriver& driver)
{
    const CString path = driver.BuildPath(runfiles::kUnmetLimits);
    std::vector<formats::TableLimit> limits;
    CString error;
    const CString limitsPath = driver.BuildPath(runfiles::kTableLimits);
    std::vector<formats::TableLimit> unmet;
    if (ReadTableLimits(limitsPath, limits, error))
        unmet = FindUnmetLimits(driver.Solver().Problem(), limits);
    if (unmet.empty() || !formats::WriteTableLimits(path, unmet, error))
        RemoveUnmetLimits(driver);
}

void RemoveUnmetLimits(CLpDriver& driver)
{
    // A solve that met its limits, after one that did too, finds nothing to remove.
    const std::string path = CLpDriver::FsPath(driver.BuildPath(runfiles::kUnmetLimits));
    if (!KnownAbsentInFolderListing(path))
        std::remove(path.c_str());
}

void NoteUnmetLimits(CLpDriver& driver, bool infeasible)
{
    if (infeasible)
        WriteUnmetLimits(driver);
    else
        RemoveUnmetLimits(driver);
}
