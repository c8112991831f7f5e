// SOLUTION.FIL on the second solver path.
#include "app/core/QUOR32App.h"
#include "formats/SolutionFile.h"
#include "model/settings/ModelSettingValues.h"
#include "solvers/XpressSolver.h"

#include <cmath>
#include <cstring>

SolutionHeader CXpressSolver::SolutionFileHeader() const
{
    SolutionHeader h;
    h.rowRecords = m_nRows;
    h.totalRecords = m_nRows + m_nCols;
    h.nonzeros = static_cast<int>(m_matind.size());
    h.iterations = m_iterations;
    h.objective = m_objValue;
    h.SetProblemStatus(m_lpStatus == 0   ? SolutionProblemStatus::NotStarted
                       : m_lpStatus == 1 ? SolutionProblemStatus::Optimal
                       : m_lpStatus == 2 ? SolutionProblemStatus::Infeasible
                       : m_lpStatus == 5 ? SolutionProblemStatus::Unbounded
                                         : SolutionProblemStatus::Other);
    h.tolerance = m_optimalityTolerance;
    return h;
}

void CXpressSolver::WriteNullSolutionFile()
{
    // Every row (the objective row first, under its own name) and every
    // column: status 1, all values 0.
    theApp.m_lastObjectiveValue = 0;
    CSolutionFileWriter w;
    w.WriteSolutionHeader(SolutionFileHeader());
    for (int i = 0; i < m_nRows; ++i)
        w.WriteSoln(i, m_rowNames[i], SOLSTAT_FREE, 0, 0, 0, 0, 0, 0);
    for (int j = 0; j < m_nCols; ++j)
        w.WriteSoln(m_nRows + j, m_colNames[j], SOLSTAT_FREE, 0, 0, 0, 0, 0, 0);
    CString error;
    if (!w.Save(BuildPath(kSolutionFile), error))
        Abort("%s", (LPCTSTR)error);
}

void CXpressSolver::WriteSolutionFile()
{
    if (m_bWindup)
        return;
    const double optTol = m_optimalityTolerance, feasTol = m_feasibilityTolerance;
    int unbRow = -1, unbCol = -1;
    if (m_lpStatus == 5)
    {
        const int v = GetUnbVec();
        if (v >= 0 && v < m_nRows)
            unbRow = v;
        else if (v >= m_nRows)
            unbCol = v - m_nRows;
    }
    theApp.m_lastObjectiveValue = m_objValue;
    CSolutionFileWriter w;
    w.WriteSolutionHeader(SolutionFileHeader());

    const bool have = m_x.size() == static_cast<size_t>(m_nCols) && m_slack.size() == static_cast<size_t>(m_nRows) &&
                      m_pi.size() == static_cast<size_t>(m_nRows);
    const int type = CurrentModelSettings().m_ModelType.GetValue();
    const bool periodic = type == 1 || type == 3;
    int firstObjfn = -1, lastObjfn = -1;
    for (int i = 0; i < m_nRows; ++i)
    {
        const double rhs = m_rhs[i];
        double slack = have ? m_slack[i] : 0.0;
        if (i == 0)
            slack = -m_objValue;
        const double dual = have ? m_pi[i] : 0.0;
        double lower = -kInf, upper = kInf;
        int status = SOLSTAT_BASIC;
        const bool tight = std::fabs(dual) >= optTol;
        switch (m_rowType[i])
        {
        case 'N': status = SOLSTAT_FREE; break;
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
            if (periodic && std::strncmp(m_rowNames[i], "OBJFN00", 7) == 0)
            {
                if (firstObjfn < 0)
                    firstObjfn = i;
                lastObjfn = i;
            }
            break;
        case 'R':
            lower = rhs - m_range[i];
            upper = rhs;
            if (slack == 0)
                status = tight ? SOLSTAT_UPPER : SOLSTAT_LOWER;
            else
                status = tight ? SOLSTAT_LOWER : SOLSTAT_BASIC;
            break;
        default: break;
        }
        const double activity = rhs - slack;
        if (status != SOLSTAT_FREE && (activity > upper + feasTol || activity < lower - feasTol))
            status = SOLSTAT_INFEASIBLE;
        if (i == unbRow)
            status = SOLSTAT_UNBOUNDED;
        w.WriteSoln(i, m_rowNames[i], status, activity, slack, lower, upper, dual, 0);
    }
    for (int j = 0; j < m_nCols; ++j)
    {
        const double value = have ? m_x[j] : 0.0;
        const double dj = have && j < static_cast<int>(m_dj.size()) ? m_dj[j] : 0.0;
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
        if (j == unbCol)
            status = SOLSTAT_UNBOUNDED;
        double objfn = 0;
        if (periodic && firstObjfn >= 0)
            for (int k = m_matbeg[j]; k < m_matbeg[j] + m_matcnt[j]; ++k)
            {
                const int r = m_matind[k];
                if (r >= firstObjfn && r <= lastObjfn && std::strncmp(m_rowNames[r], "OBJFN00", 7) == 0)
                {
                    objfn = m_matval[k];
                    break;
                }
            }
        double cost = 0;
        for (int k = m_matbeg[j]; k < m_matbeg[j] + m_matcnt[j]; ++k)
            if (m_matind[k] == 0)
                cost += m_matval[k];
        w.WriteSoln(m_nRows + j, m_colNames[j], status, value, cost, m_lb[j], m_ub[j], dj, objfn);
    }
    CString error;
    if (!w.Save(BuildPath(kSolutionFile), error))
        Abort("%s", (LPCTSTR)error);
}
