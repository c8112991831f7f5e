/*
 * Adds, for each prepared capacity row, a level column and an equality row that ties it to the
 * row's activity. PrepareLevels only stores the names; CompleteLevels does the work on the
 * problem, so it must come second. It edits the problem's own row, column and term lists in place,
 * reaching entries by index because the lists grow as it goes.
 */
#include "analysis/outside/QVTOperations.h"

#include "lib/nlmodel/QVTMgr.h"

void IQVTOperations::PrepareLevels(IQVTMgr&, const std::vector<std::string>& rows)
{
    m_rows = rows;
}

bool IQVTOperations::CompleteLevels(IQVTMgr& problem, std::string& error)
{
    // All names are checked before the first edit, so a failure leaves the problem as it was.
    for (const std::string& name : m_rows)
        if (problem.FindRow(name) < 0)
        {
            error = "the capacity " + name + " is no row of the problem";
            return false;
        }
    CQVTModelData& data = problem.GetModelData();
    for (const std::string& name : m_rows)
    {
        const std::string level = name + kLevelSuffix;
        if (problem.FindColumn(level) >= 0 && problem.FindRow(level) >= 0)
            continue; // made by an earlier run on the same problem
        const int source = problem.FindRow(name);
        // Taken by value: its limits are read at the end, after the row and column lists may have
        // grown.
        const CQVTRow row = problem.Rows()[static_cast<std::size_t>(source)];
        CQVTColumn& column = data.GetOrAddColumn(level);
        const int levelColumn = column.m_nIndex;
        const int levelRow = data.GetOrAddRow(level, 'E').m_nIndex;
        problem.Rows()[static_cast<std::size_t>(levelRow)].m_dRhs = 0;
        // The row's terms, linear and product terms alike, then minus the level.
        std::vector<CQVTTerm> copies;
        // Collected first and appended afterwards, as appending to the list being walked would
        // upset the loop.
        for (const CQVTTerm& term : problem.Terms())
            if (term.m_nRow == source)
            {
                CQVTTerm copy = term;
                copy.m_nRow = levelRow;
                copies.push_back(copy);
            }
        for (const CQVTTerm& copy : copies)
            problem.Terms().push_back(copy);
        std::vector<CQVTNonLinearityTerm> nonlinear;
        for (const CQVTNonLinearityTerm& term : problem.NonLinearities())
            if (term.m_nRow == source)
            {
                CQVTNonLinearityTerm copy = term;
                copy.m_nRow = levelRow;
                nonlinear.push_back(copy);
            }
        for (CQVTNonLinearityTerm& copy : nonlinear)
            problem.NonLinearities().push_back(std::move(copy));
        // With right-hand side 0 the row reads activity - level = 0: an activity of 80 forces the
        // level to 80.
        data.SetCoefficient(levelRow, levelColumn, -1.0);
        // The activity limits of the capacity row become the column's bounds.
        CQVTColumn& made = problem.Columns()[static_cast<std::size_t>(levelColumn)];
        made.m_dLower = row.GetLowerLimit();
        made.m_dUpper = row.GetUpperLimit();
    }
    return true;
}

std::unique_ptr<IQVTOperations> CreateQVTOperationsObject()
{
    return std::make_unique<IQVTOperations>();
}
