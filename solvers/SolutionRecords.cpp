/*
 * Turns solver numbers into the status codes and the OBJFN00 coefficient of solution records. The
 * status functions work from their arguments alone. CObjfn00Rows keeps a row span that Note must
 * have built, in ascending row order, before Coefficient is asked.
 */
#include "solvers/SolutionRecords.h"

#include "formats/SolutionFile.h"
#include "model/settings/ModelSettingValues.h"
#include "solvers/SolverSupport.h"

#include <cmath>
#include <cstring>

namespace
{

bool IsObjfn00Name(const char* name)
{
    return std::strncmp(name, "OBJFN00", 7) == 0;
}

} // namespace

int RowRecordStatus(char sense, double slack, double dual, double optimality)
{
    const bool tight = std::fabs(dual) >= optimality;
    switch (sense)
    {
    case 'L': return tight ? SOLSTAT_UPPER : SOLSTAT_BASIC;
    case 'G': return tight ? SOLSTAT_LOWER : SOLSTAT_BASIC;
    case 'E': return SOLSTAT_FIXED;
    case 'R':
        // Only an exact zero slack counts as the upper limit; no tolerance applies.
        if (slack == 0)
            return tight ? SOLSTAT_UPPER : SOLSTAT_LOWER;
        return tight ? SOLSTAT_LOWER : SOLSTAT_BASIC;
    default: return SOLSTAT_BASIC;
    }
}

int ColumnRecordStatus(double value, double lower, double upper, double reducedCost, const SolutionTolerances& tol)
{
    int status;
    // The reduced cost is tested before the bounds, so a fixed column with reduced cost 0 is
    // basic, not fixed.
    if (std::fabs(reducedCost) < tol.optimality)
        status = SOLSTAT_BASIC;
    else if (lower == upper)
        status = SOLSTAT_FIXED;
    else if (value <= lower + tol.feasibility)
        status = SOLSTAT_LOWER;
    else
        status = SOLSTAT_UPPER;
    // Comes last to override: 10.1 over an upper bound of 10 gives 6 whatever the reduced cost.
    if (IsOutsideLimits(value, lower, upper, tol.feasibility))
        status = SOLSTAT_INFEASIBLE;
    return status;
}

bool IsOutsideLimits(double activity, double lower, double upper, double feasibility)
{
    return activity > upper + feasibility || activity < lower - feasibility;
}

void CObjfn00Rows::Note(int row, char sense, const char* name)
{
    if (sense != 'E' || !IsObjfn00Name(name))
        return;
    if (m_first < 0)
        m_first = row;
    m_last = row;
}

double CObjfn00Rows::Coefficient(const int* rows, const double* values, int count,
                                 const std::vector<CString>& rowNames) const
{
    if (m_first < 0)
        return 0;
    for (int k = 0; k < count; ++k)
    {
        const int r = rows[k];
        // The span may enclose other rows, so the name is checked again: with rows 3 and 7 noted,
        // row 5 need not be one.
        if (r >= m_first && r <= m_last && IsObjfn00Name(rowNames[r]))
            return values[k];
    }
    return 0;
}
