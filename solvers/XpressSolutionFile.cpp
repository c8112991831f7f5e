// SOLUTION.FIL on the second solver path.
#include "appcore/AppSession.h"
#include "formats/ModelType.h"
#include "formats/SolutionFile.h"
#include "model/settings/ModelSettingValues.h"
#include "solvers/SolutionRecords.h"
#include "solvers/SolverSupport.h"
#include "solvers/XpressSolver.h"

// Writes the solver's problem and results as solution file records: the header first, then the
// rows numbered from 0, then the columns numbered on from m_nRows. Before a solve a file of zeros
// can be written; after one, the row pass must run before the column pass, because it collects the
// OBJFN00 rows the column records need. Both ways store the last objective in the session and call
// Abort when the file cannot be saved. The record passes put zeros where no solution values are at
// hand.
SolutionHeader CXpressSolver::SolutionFileHeader() const
{
    SolutionHeader h;
    h.rowRecords = m_nRows;
    h.totalRecords = m_nRows + m_nCols;
    h.nonzeros = static_cast<int>(m_matind.size());
    h.iterations = m_iterations;
    h.objective = m_objValue;
    h.SetProblemStatus(m_lpStatus == XLP_NOT_STARTED  ? SolutionProblemStatus::NotStarted
                       : m_lpStatus == XLP_OPTIMAL    ? SolutionProblemStatus::Optimal
                       : m_lpStatus == XLP_INFEASIBLE ? SolutionProblemStatus::Infeasible
                       : m_lpStatus == XLP_UNBOUNDED  ? SolutionProblemStatus::Unbounded
                                                      : SolutionProblemStatus::Other);
    h.tolerance = m_optimalityTolerance;
    return h;
}

void CXpressSolver::WriteNullSolutionFile()
{
    // Every row (the objective row first, under its own name) and every
    // column: status 1, all values 0.
    AppSession().SetLastSolutionObjective(0);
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
    // A windup leaves the session's last objective and the solution file as they are.
    if (m_bWindup)
        return;
    const SolutionTolerances tol{m_optimalityTolerance, m_feasibilityTolerance};
    int unbRow = -1, unbCol = -1;
    if (m_lpStatus == XLP_UNBOUNDED)
    {
        // The index counts the rows first and the columns after them: with 10 rows, 3 marks row 3
        // and 12 marks column 2. A negative index leaves both marks at -1, which no loop index
        // equals.
        const int v = GetUnbVec();
        if (v >= 0 && v < m_nRows)
            unbRow = v;
        else if (v >= m_nRows)
            unbCol = v - m_nRows;
    }
    AppSession().SetLastSolutionObjective(m_objValue);
    CSolutionFileWriter w;
    w.WriteSolutionHeader(SolutionFileHeader());
    const CObjfn00Rows objfn = WriteRowRecords(w, tol, unbRow);
    WriteColumnRecords(w, tol, unbCol, objfn);
    CString error;
    if (!w.Save(BuildPath(kSolutionFile), error))
        Abort("%s", (LPCTSTR)error);
}

// The three arrays must fit the present problem exactly, or the record writers take 0 for the
// values. The reduced costs are not covered here, so WriteColumnRecords checks the size of m_dj
// itself.
bool CXpressSolver::HaveSolutionValues() const
{
    return m_x.size() == static_cast<size_t>(m_nCols) && m_slack.size() == static_cast<size_t>(m_nRows) &&
           m_pi.size() == static_cast<size_t>(m_nRows);
}

CObjfn00Rows CXpressSolver::WriteRowRecords(CSolutionFileWriter& w, const SolutionTolerances& tol, int unbRow)
{
    // Every row comes from the solver, the objective row first (its slack
    // minus the objective value); duals as the solve step left them.
    const bool have = HaveSolutionValues();
    // Periodic models carry the OBJFN00 coefficients.
    const bool periodic = IsPeriodicModelType(CurrentModelSettings().m_ModelType.GetValue());
    CObjfn00Rows objfn;
    for (int i = 0; i < m_nRows; ++i)
    {
        const double rhs = m_rhs[i];
        // With a right-hand side of 0 and an objective of 250, the slack of row 0 is -250 and its
        // activity below comes to 0 - (-250) = 250.
        const double slack = i == 0 ? -m_objValue : have ? m_slack[i] : 0.0;
        const double dual = have ? m_pi[i] : 0.0;
        double lower = -kInf, upper = kInf;
        switch (m_rowType[i])
        {
        case 'L': upper = rhs; break;
        case 'G': lower = rhs; break;
        case 'E': lower = upper = rhs; break;
        case 'R':
            // A right-hand side of 100 with a range of 30 gives the limits 70 and 100.
            lower = rhs - m_range[i];
            upper = rhs;
            break;
        default: break;
        }
        if (periodic)
            objfn.Note(i, m_rowType[i], m_rowNames[i]);
        const double activity = rhs - slack;
        int status = SOLSTAT_FREE;
        if (m_rowType[i] != 'N')
        {
            // The later tests win: a row outside its limits is infeasible whatever its slack and
            // dual say, and the unbounded mark replaces both. An N row has no limits to break and
            // stays free unless it carries that mark.
            status = RowRecordStatus(m_rowType[i], slack, dual, tol.optimality);
            if (IsOutsideLimits(activity, lower, upper, tol.feasibility))
                status = SOLSTAT_INFEASIBLE;
        }
        if (i == unbRow)
            status = SOLSTAT_UNBOUNDED;
        w.WriteSoln(i, m_rowNames[i], status, activity, slack, lower, upper, dual, 0);
    }
    return objfn;
}

void CXpressSolver::WriteColumnRecords(CSolutionFileWriter& w, const SolutionTolerances& tol, int unbCol,
                                       const CObjfn00Rows& objfn)
{
    const bool have = HaveSolutionValues();
    for (int j = 0; j < m_nCols; ++j)
    {
        const double value = have ? m_x[j] : 0.0;
        const double dj = have && j < static_cast<int>(m_dj.size()) ? m_dj[j] : 0.0;
        int status = ColumnRecordStatus(value, m_lb[j], m_ub[j], dj, tol);
        if (j == unbCol)
            status = SOLSTAT_UNBOUNDED;
        const int* rows = m_matind.data() + m_matbeg[j];
        const double* values = m_matval.data() + m_matbeg[j];
        // The cost is the column's entry in the objective row (row 0).
        double cost = 0;
        // Repeated entries in row 0 add up: 2 and 3 give a cost of 5.
        for (int k = 0; k < m_matcnt[j]; ++k)
            if (rows[k] == 0)
                cost += values[k];
        w.WriteSoln(m_nRows + j, m_colNames[j], status, value, cost, m_lb[j], m_ub[j], dj,
                    objfn.Coefficient(rows, values, m_matcnt[j], m_rowNames));
    }
}
