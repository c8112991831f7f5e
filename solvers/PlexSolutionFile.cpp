// SOLUTION.FIL on the first solver path.
#include "app/core/QUOR32App.h"
#include "formats/SolutionFile.h"
#include "model/settings/ModelSettingValues.h"
#include "solvers/PlexSolver.h"

#include <cmath>
#include <cstring>

namespace
{

SolutionHeader MakeHeader(int rowRecords, int totalRecords, int nonzeros, int iterations, double objective,
                          int status, double tolerance)
{
    SolutionHeader h;
    h.rowRecords = rowRecords;
    h.totalRecords = totalRecords;
    h.nonzeros = nonzeros;
    h.iterations = iterations;
    h.objective = objective;
    h.SetProblemStatus(status == 1   ? SolutionProblemStatus::Optimal
                       : status == 2 ? SolutionProblemStatus::Unbounded
                       : status == 3 ? SolutionProblemStatus::Infeasible
                                     : SolutionProblemStatus::Other);
    h.tolerance = tolerance;
    return h;
}

bool IsPeriodicModelType()
{
    const int type = CurrentModelSettings().m_ModelType.GetValue();
    return type == 1 || type == 3;
}

} // namespace

void CPlexSolver::WriteNullSolutionFile()
{
    const int rowRecords = m_nRows + m_nFreeRows + 1;
    const SolutionHeader h = MakeHeader(rowRecords, rowRecords + m_nCols, static_cast<int>(m_matind.size()), 0, 0,
                                        0, m_optimalityTolerance);
    CSolutionFileWriter w;
    w.WriteSolutionHeader(h);
    theApp.m_lastObjectiveValue = 0;
    w.WriteSoln(0, "OBJFN", SOLSTAT_FREE, 0, 0, 0, 0, 0, 0);
    int index = 1, freeRow = 0;
    for (int p : m_rowOrder)
    {
        const CString& name = p >= 0 ? m_rowNames[p] : m_freeRowNames[freeRow++];
        w.WriteSoln(index++, name, SOLSTAT_FREE, 0, 0, 0, 0, 0, 0);
    }
    for (int j = 0; j < m_nCols; ++j)
        w.WriteSoln(rowRecords + j, m_colNames[j], SOLSTAT_FREE, 0, 0, 0, 0, 0, 0);
    CString error;
    if (!w.Save(BuildPath(kSolutionFile), error))
        Abort("%s", (LPCTSTR)error);
}

void CPlexSolver::WriteSolutionFile()
{
    // Tolerances; an optimal solution with unscaled infeasibilities widens the feasibility one.
    const double optTol = m_optimalityTolerance;
    double feasTol = m_feasibilityTolerance;
    if (m_rawStatus == 5)
        feasTol *= 10;
    int unbRow = -1, unbCol = -1;
    if (m_status == 2)
        GetIjDiv(unbRow, unbCol);
    if (m_bWindup)
        return;  // the file of the previous step stays; the arrays serve the reports

    const bool periodic = IsPeriodicModelType();
    const int rowRecords = m_nRows + m_nFreeRows + 1;
    const SolutionHeader h = MakeHeader(rowRecords, rowRecords + m_nCols, static_cast<int>(m_matind.size()),
                                        m_iterations, m_objValue, m_status, optTol);
    theApp.m_lastObjectiveValue = m_objValue;
    CSolutionFileWriter w;
    w.WriteSolutionHeader(h);
    w.WriteSoln(0, "OBJFN", SOLSTAT_FREE, m_objValue, -m_objValue, -kInf, kInf, 1, 1);

    const bool haveSolution = m_x.size() == static_cast<size_t>(m_nCols) &&
                              m_slack.size() == static_cast<size_t>(m_nRows) &&
                              m_pi.size() == static_cast<size_t>(m_nRows);
    auto x = [&](int j) { return haveSolution ? m_x[j] : 0.0; };
    int index = 1, freeRow = 0;
    int firstObjfn = -1, lastObjfn = -1;
    CRowRecordIndex& xref = RowRecordIndex();
    auto keepIndex = [&](std::vector<int>& entries, int row, int record) {
        if (xref.IsAllocated() && row >= 0 && row < static_cast<int>(entries.size()))
            entries[row] = record;
    };
    for (int p : m_rowOrder)
    {
        if (p < 0)
        {
            const int f = freeRow++;
            keepIndex(xref.m_free, f, index);
            double activity = 0;
            for (int k = m_freeRowBeg[f]; k < m_freeRowBeg[f] + m_freeRowCnt[f]; ++k)
                activity += m_freeRowVal[k] * x(m_freeRowInd[k]);
            w.WriteSoln(index++, m_freeRowNames[f], SOLSTAT_FREE, activity, -activity, -kInf, kInf, 0, 0);
            continue;
        }
        keepIndex(xref.m_constrained, p, index);
        const double rhs = m_rhs[p];
        double slack = haveSolution ? m_slack[p] : 0.0;
        const double dual = haveSolution ? m_pi[p] : 0.0;
        double lower = -kInf, upper = kInf;
        int status = SOLSTAT_BASIC;
        const bool tight = std::fabs(dual) >= optTol;
        switch (m_sense[p])
        {
        case 'L':
            upper = rhs;
            status = tight ? SOLSTAT_UPPER : SOLSTAT_BASIC;
            break;
        case 'G':
            lower = rhs;
            status = tight ? SOLSTAT_LOWER : SOLSTAT_BASIC;
            break;
        case 'E':
            lower = upper = rhs;
            status = SOLSTAT_FIXED;
            if (periodic && std::strncmp(m_rowNames[p], "OBJFN00", 7) == 0)
            {
                if (firstObjfn < 0)
                    firstObjfn = p;
                lastObjfn = p;
            }
            break;
        case 'R':
            // The driver's slack of a ranged row is activity - rhs; negated it is rhs - activity.
            slack = -slack;
            lower = rhs + m_rngval[p];
            upper = rhs;
            if (slack == 0)
                status = tight ? SOLSTAT_UPPER : SOLSTAT_LOWER;
            else
                status = tight ? SOLSTAT_LOWER : SOLSTAT_BASIC;
            break;
        default: break;
        }
        const double activity = rhs - slack;
        if (activity > upper + feasTol || activity < lower - feasTol)
            status = SOLSTAT_INFEASIBLE;
        if (m_status == 2 && p == unbRow)
            status = SOLSTAT_UNBOUNDED;
        w.WriteSoln(index++, m_rowNames[p], status, activity, slack, lower, upper, -dual, 0);
    }
    for (int j = 0; j < m_nCols; ++j)
    {
        const double value = x(j);
        const double dj = haveSolution && j < static_cast<int>(m_dj.size()) ? m_dj[j] : 0.0;
        int status;
        if (std::fabs(dj) < optTol)
            status = SOLSTAT_BASIC;
        else if (m_lb[j] == m_ub[j])
            status = SOLSTAT_FIXED;
        else if (value <= m_lb[j] + feasTol)
            status = SOLSTAT_LOWER;
        else
            status = SOLSTAT_UPPER;
        if (value > m_ub[j] + feasTol || value < m_lb[j] - feasTol)
            status = SOLSTAT_INFEASIBLE;
        if (m_status == 2 && j == unbCol)
            status = SOLSTAT_UNBOUNDED;
        double objfn = 0;
        if (periodic && firstObjfn >= 0)
        {
            for (int k = m_matbeg[j]; k < m_matbeg[j] + m_matcnt[j]; ++k)
            {
                const int r = m_matind[k];
                if (r >= firstObjfn && r <= lastObjfn && std::strncmp(m_rowNames[r], "OBJFN00", 7) == 0)
                {
                    objfn = m_matval[k];
                    break;
                }
            }
        }
        w.WriteSoln(rowRecords + j, m_colNames[j], status, value, m_obj[j], m_lb[j], m_ub[j], dj, objfn);
    }
    CString error;
    if (!w.Save(BuildPath(kSolutionFile), error))
        Abort("%s", (LPCTSTR)error);
}
