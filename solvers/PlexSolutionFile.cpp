// SOLUTION.FIL on the first solver path.
#include "appcore/AppSession.h"
#include "formats/ModelType.h"
#include "formats/SolutionFile.h"
#include "model/settings/ModelSettingValues.h"
#include "solvers/PlexSolver.h"
#include "solvers/SolutionRecords.h"
#include "solvers/SolverSupport.h"

namespace
{

SolutionHeader MakeHeader(int rowRecords, int totalRecords, int nonzeros, int iterations, double objective, int status,
                          double tolerance)
{
    SolutionHeader h;
    h.rowRecords = rowRecords;
    h.totalRecords = totalRecords;
    h.nonzeros = nonzeros;
    h.iterations = iterations;
    h.objective = objective;
    h.SetProblemStatus(status == PLEX_OPTIMAL      ? SolutionProblemStatus::Optimal
                       : status == PLEX_UNBOUNDED  ? SolutionProblemStatus::Unbounded
                       : status == PLEX_INFEASIBLE ? SolutionProblemStatus::Infeasible
                                                   : SolutionProblemStatus::Other);
    h.tolerance = tolerance;
    return h;
}

} // namespace

// Writes the record layout of a full solution with zero values. Record 0 is the objective, rows
// follow from 1 in file order and columns start at rowRecords: with 3 matrix rows and 1 free row,
// rowRecords is 5, rows take 1 to 4 and the first column is record 5.
void CPlexSolver::WriteNullSolutionFile()
{
    const int rowRecords = m_nRows + m_nFreeRows + 1;
    const SolutionHeader h =
        MakeHeader(rowRecords, rowRecords + m_nCols, static_cast<int>(m_matind.size()), 0, 0, 0, m_optimalityTolerance);
    CSolutionFileWriter w;
    w.WriteSolutionHeader(h);
    AppSession().SetLastSolutionObjective(0);
    w.WriteSoln(0, "OBJFN", SOLSTAT_FREE, 0, 0, 0, 0, 0, 0);
    int index = 1, freeRow = 0;
    for (int p : m_rowOrder)
    {
        // A negative entry stands for a free row. Free rows are taken from their own list in turn,
        // so their order there must match their order in m_rowOrder.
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
    SolutionTolerances tol{m_optimalityTolerance, m_feasibilityTolerance};
    // This widens the local copy alone: 1e-6 becomes 1e-5 for the checks of this file, and the
    // member keeps its value.
    if (m_rawStatus == PLEX_OPTIMAL_UNSCALED_INFEASIBLE)
        tol.feasibility *= 10;
    // Both stay at -1, which matches no row or column, unless the problem is unbounded.
    int unbRow = -1, unbCol = -1;
    if (m_status == PLEX_UNBOUNDED)
        GetIjDiv(unbRow, unbCol);
    if (m_bWindup)
        return; // the file of the previous step stays; the arrays serve the reports

    const int rowRecords = m_nRows + m_nFreeRows + 1;
    const SolutionHeader h = MakeHeader(rowRecords, rowRecords + m_nCols, static_cast<int>(m_matind.size()),
                                        m_iterations, m_objValue, m_status, tol.optimality);
    AppSession().SetLastSolutionObjective(m_objValue);
    CSolutionFileWriter w;
    w.WriteSolutionHeader(h);
    w.WriteSoln(0, "OBJFN", SOLSTAT_FREE, m_objValue, -m_objValue, -kInf, kInf, 1, 1);
    // Rows must be written before columns, because WriteRowRecords returns the OBJFN00 rows that
    // the column coefficients are looked up with.
    const CObjfn00Rows objfn = WriteRowRecords(w, tol, unbRow);
    WriteColumnRecords(w, tol, unbCol, objfn, rowRecords);
    CString error;
    if (!w.Save(BuildPath(kSolutionFile), error))
        Abort("%s", (LPCTSTR)error);
}

// Guards the solver arrays: when a size does not fit the problem, the writers use zeros instead of
// reading past the end. The reduced costs are not covered here and are checked where they are
// read.
bool CPlexSolver::HaveSolutionValues() const
{
    return m_x.size() == static_cast<size_t>(m_nCols) && m_slack.size() == static_cast<size_t>(m_nRows) &&
           m_pi.size() == static_cast<size_t>(m_nRows);
}

CObjfn00Rows CPlexSolver::WriteRowRecords(CSolutionFileWriter& w, const SolutionTolerances& tol, int unbRow)
{
    // Matrix rows in file order: free rows from their coefficients, the
    // others from the solver's slack and dual (the dual written negated).
    const bool have = HaveSolutionValues();
    // Periodic models carry the OBJFN00 coefficients.
    const bool periodic = IsPeriodicModelType(CurrentModelSettings().m_ModelType.GetValue());
    CObjfn00Rows objfn;
    CRowRecordIndex& xref = RowRecordIndex();
    // Remembers which record a row went to, provided the cross-reference is allocated and has room
    // for that row.
    auto keepIndex = [&](std::vector<int>& entries, int row, int record)
    {
        if (xref.IsAllocated() && row >= 0 && row < static_cast<int>(entries.size()))
            entries[row] = record;
    };
    int index = 1, freeRow = 0;
    for (int p : m_rowOrder)
    {
        if (p < 0)
        {
            const int f = freeRow++;
            keepIndex(xref.m_free, f, index);
            double activity = 0;
            // Without solution values the loop ends at once, so m_x is not read and the activity
            // stays 0.
            for (int k = m_freeRowBeg[f]; have && k < m_freeRowBeg[f] + m_freeRowCnt[f]; ++k)
                activity += m_freeRowVal[k] * m_x[m_freeRowInd[k]];
            w.WriteSoln(index++, m_freeRowNames[f], SOLSTAT_FREE, activity, -activity, -kInf, kInf, 0, 0);
            continue;
        }
        keepIndex(xref.m_constrained, p, index);
        const double rhs = m_rhs[p];
        // The driver's slack of a ranged row is activity - rhs; negated it is rhs - activity.
        const double slack = !have ? 0.0 : m_sense[p] == 'R' ? -m_slack[p] : m_slack[p];
        const double dual = have ? m_pi[p] : 0.0;
        double lower = -kInf, upper = kInf;
        switch (m_sense[p])
        {
        case 'L': upper = rhs; break;
        case 'G': lower = rhs; break;
        case 'E': lower = upper = rhs; break;
        // The range is added to the right-hand side, so it must be zero or negative for the limits
        // to be in order: rhs 10 and range -4 give 6 to 10. An activity of 7 has the driver slack
        // -3, which was negated to 3 and gives 10 - 3 = 7 again below.
        case 'R':
            lower = rhs + m_rngval[p];
            upper = rhs;
            break;
        default: break;
        }
        if (periodic)
            objfn.Note(p, m_sense[p], m_rowNames[p]);
        // Later tests win: the status from slack and dual gives way to infeasible, and that to
        // unbounded for the row GetIjDiv named.
        int status = RowRecordStatus(m_sense[p], slack, dual, tol.optimality);
        const double activity = rhs - slack;
        if (IsOutsideLimits(activity, lower, upper, tol.feasibility))
            status = SOLSTAT_INFEASIBLE;
        if (m_status == PLEX_UNBOUNDED && p == unbRow)
            status = SOLSTAT_UNBOUNDED;
        w.WriteSoln(index++, m_rowNames[p], status, activity, slack, lower, upper, -dual, 0);
    }
    return objfn;
}

void CPlexSolver::WriteColumnRecords(CSolutionFileWriter& w, const SolutionTolerances& tol, int unbCol,
                                     const CObjfn00Rows& objfn, int rowRecords)
{
    const bool have = HaveSolutionValues();
    for (int j = 0; j < m_nCols; ++j)
    {
        const double value = have ? m_x[j] : 0.0;
        const double dj = have && j < static_cast<int>(m_dj.size()) ? m_dj[j] : 0.0;
        int status = ColumnRecordStatus(value, m_lb[j], m_ub[j], dj, tol);
        if (m_status == PLEX_UNBOUNDED && j == unbCol)
            status = SOLSTAT_UNBOUNDED;
        // Hands over the column's own slice of the entry arrays, m_matcnt[j] entries from
        // m_matbeg[j], for use with the rows noted while the row records were written.
        const double coefficient =
            objfn.Coefficient(m_matind.data() + m_matbeg[j], m_matval.data() + m_matbeg[j], m_matcnt[j], m_rowNames);
        w.WriteSoln(rowRecords + j, m_colNames[j], status, value, m_obj[j], m_lb[j], m_ub[j], dj, coefficient);
    }
}
