/*
 * Edits the solver's problem in place for an analysis and takes those edits back afterwards.
 * Holding the objective turns its row into an equality with a column that can be bounded;
 * releasing it needs the column index and the constant that holding gave back. Solver options
 * follow the same pairing: the list returned on setting them is what the restore takes.
 */
#include "analysis/base/AnalysisProblem.h"

#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"

#include <algorithm>

std::string SolverErrorText(const IQLAV_Control& control)
{
    std::string text;
    control.GetErrorMessage(1, text);
    return text;
}

void RemoveLinearTerm(IQVTMgr& problem, int row, int column)
{
    auto& terms = problem.Terms();
    // remove_if only moves the kept terms forward, and erase then cuts off the tail. Terms of the
    // same row and column that are not linear stay.
    terms.erase(std::remove_if(terms.begin(), terms.end(),
                               [&](const CQVTTerm& t)
                               { return t.IsLinear() && t.m_nRow == row && t.m_nColumn == column; }),
                terms.end());
}

void KeepSolvedPoint(const IQLAV_Control& control, IQVTMgr& problem)
{
    std::vector<double> x;
    control.GetColumnValues(x);
    auto& columns = problem.Columns();
    for (std::size_t j = 0; j < columns.size() && j < x.size(); ++j)
    {
        columns[j].m_dValue = x[j];
        columns[j].m_bHasValue = true;
    }
}

int HoldObjectiveAsColumn(CQVTModelData& data, double lower, double level, double& constant)
{
    CQVTColumn& objective = data.GetOrAddColumn(kObjectiveName);
    objective.m_dLower = lower;
    objective.m_dUpper = kQvtInfinity;
    objective.m_dValue = level;
    objective.m_bHasValue = true;
    const int column = objective.m_nIndex;
    constant = 0;
    if (CQVTRow* row = data.FindRow(kObjectiveName))
    {
        // The row becomes terms - OBJFN = -constant, so the column equals the terms plus the
        // constant: with a constant of 50, terms of 200 give OBJFN 250.
        constant = row->m_dRhs;
        row->m_cType = 'E';
        row->m_dRhs = -constant;
        data.SetCoefficient(row->m_nIndex, column, -1.0);
    }
    return column;
}

void ReleaseObjectiveColumn(IQLAV_Control& control, IQVTMgr& problem, int column, double constant)
{
    CQVTModelData& d = problem.GetModelData();
    if (CQVTRow* row = d.FindRow(kObjectiveName))
    {
        RemoveLinearTerm(problem, row->m_nIndex, column);
        row->m_cType = 'N';
        row->m_dRhs = constant;
    }
    // The column is freed but stays in the problem, so the indices of the other columns do not
    // shift.
    CQVTColumn& c = problem.Columns()[static_cast<std::size_t>(column)];
    c.m_dLower = -kQvtInfinity;
    c.m_dUpper = kQvtInfinity;
    control.SetOption("OBJROWNAME", kObjectiveName);
    control.SetOption("OPTDIRECTION", "MAXIMIZE");
}

SolverOptions SetSolverOptions(IQLAV_Control& control, const SolverOptions& options)
{
    SolverOptions saved;
    // All old values are read before the first new one is set, so a keyword listed twice is saved
    // with its original value both times.
    for (const auto& [keyword, value] : options)
    {
        std::string before;
        control.GetOption(keyword, before);
        saved.emplace_back(keyword, before);
    }
    for (const auto& [keyword, value] : options)
        control.SetOption(keyword, value);
    return saved;
}

void RestoreSolverOptions(IQLAV_Control& control, const SolverOptions& saved)
{
    for (const auto& [keyword, value] : saved)
        control.SetOption(keyword, value);
}
