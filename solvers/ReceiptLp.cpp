/*
 * Turns a dense receipt matrix into a column-wise LP and maximises it, with one variant for each
 * solver. Both variants first copy the objective out of row 0, then gather the nonzero
 * coefficients by column, build the bounded problem from them and run the primal method. They
 * differ in row 0, which one empties and the other keeps, and in how they judge and return the
 * answer. The vectors of the calling object serve as work space and are refilled on each call.
 */
#include "solvers/ReceiptLp.h"

#include "platform/afx/String.h"
#include "platform/lp/LpSolver.h"
#include "util/MessageBoxes.h"

#include <cstdarg>

namespace
{

// Since each column has this finite limit above and 0 below, the maximisation cannot run off to
// infinity.
constexpr double kReceiptUpper = 999999.0;

// Holds references, so passing it by value still fills the vectors of the object that made it.
struct DenseForm
{
    std::vector<int>& start;
    std::vector<int>& count;
    std::vector<int>& row;
    std::vector<double>& objective;
    std::vector<double>& upper;
    std::vector<double>& lower;
    std::vector<double>& value;
};

// Must run while row 0 still holds the objective. It also zeroes the solution, which is what the
// caller sees after a later failure.
void BuildColumns(int m, int n, double** matrix, double* solution, DenseForm f)
{
    f.start.assign(n, 0);
    f.count.assign(n, 0);
    f.objective.assign(n, 0.0);
    f.upper.assign(n, kReceiptUpper);
    f.lower.assign(n, 0.0);
    f.row.clear();
    f.value.clear();
    for (int j = 0; j < n; ++j)
    {
        f.objective[j] = matrix[0][j];
        solution[j] = 0;
    }
}

// Stores the nonzeros of each column one after another. A first column of 5, 0, 2 gives rows 0 and
// 2, start 0 and count 2, so the next column starts at 2.
void FillColumns(int m, int n, double** matrix, DenseForm f)
{
    for (int j = 0; j < n; ++j)
    {
        f.start[j] = static_cast<int>(f.row.size());
        for (int i = 0; i < m; ++i)
            if (matrix[i][j] != 0)
            {
                f.row.push_back(i);
                f.value.push_back(matrix[i][j]);
            }
        f.count[j] = static_cast<int>(f.row.size()) - f.start[j];
    }
}

lp::LpProblem MakeProblem(int m, int n, const char* sense, const double* rhs, bool objectiveRowFree, DenseForm f)
{
    lp::LpProblem p;
    p.numRows = m;
    p.numCols = n;
    p.colStart.assign(1, 0);
    for (int j = 0; j < n; ++j)
    {
        for (int k = f.start[j]; k < f.start[j] + f.count[j]; ++k)
        {
            p.rowIndex.push_back(f.row[k]);
            p.value.push_back(f.value[k]);
        }
        // The starts have n + 1 entries, the last being the total number of nonzeros.
        p.colStart.push_back(static_cast<int>(p.rowIndex.size()));
    }
    p.obj = f.objective;
    p.colLower = f.lower;
    p.colUpper = f.upper;
    for (int i = 0; i < m; ++i)
    {
        // A sense other than E, L or G, such as the N of the objective row, leaves the row
        // unlimited on both sides.
        double lo = -lp::kInfinity, up = lp::kInfinity;
        switch (sense[i])
        {
        case 'E': lo = up = rhs[i]; break;
        case 'L': up = rhs[i]; break;
        case 'G': lo = rhs[i]; break;
        default: break;
        }
        p.rowLower.push_back(lo);
        p.rowUpper.push_back(up);
    }
    (void)objectiveRowFree;
    p.sense = lp::ObjSense::Maximize;
    return p;
}

BOOL Fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    return ShowWarning(text);
}

} // namespace

BOOL CCplexOptimizeReceipt::OptimizeReceipt(int m, int n, int, int, char* sense, double* rhs, double** matrix,
                                            double* solution)
{
    DenseForm f{m_colStart, m_colCount, m_elementRow, m_objective, m_upper, m_lower, m_elementValue};
    BuildColumns(m, n, matrix, solution, f);
    // Row 0 stays as an empty equality row.
    for (int j = 0; j < n; ++j)
        matrix[0][j] = 0;
    sense[0] = 'E';
    FillColumns(m, n, matrix, f);
    lp::LpSolver solver;
    lp::LpOptions o;
    o.presolve = false;
    solver.SetOptions(o);
    if (!solver.Load(MakeProblem(m, n, sense, rhs, false, f)))
        return Fail("CCplexOptimizeReceipt::OptimizeReceipt CPXcopylpwnames failed");
    solver.SolveLp(lp::LpMethod::Primal);
    if (!solver.HasSolution())
        return Fail("CCplexOptimizeReceipt::OptimizeReceipt CPXsolution failed");
    const std::vector<double>& x = solver.ColValues();
    // The lower bounds are 0, so a value just below it is solver tolerance and is cut off.
    for (int j = 0; j < n; ++j)
        solution[j] = x[j] < 0 ? 0 : x[j];
    return TRUE;
}

BOOL CXpressOptimizeReceipt::OptimizeReceipt(int m, int n, int, int, char* sense, double* rhs, double** matrix,
                                             double* solution)
{
    DenseForm f{m_colStart, m_colCount, m_elementRow, m_objective, m_upper, m_lower, m_elementValue};
    BuildColumns(m, n, matrix, solution, f);
    FillColumns(m, n, matrix, f);
    lp::LpSolver solver;
    if (!solver.Load(MakeProblem(m, n, sense, rhs, true, f)))
        return Fail("Error %d during %s", 1, "XPRSloadlp");
    const lp::LpStatus status = solver.SolveLp(lp::LpMethod::Primal);
    if (status == lp::LpStatus::Error)
        return Fail("Error %d during %s", 1, "XPRSmaxim");
    if (solver.ColValues().size() != static_cast<size_t>(n))
        return Fail("Optimizer error %d during receipt allocation\n\nThis message should normally never appear.  "
                    "Please contact Tarvo QUOR.",
                    1);
    const std::vector<double>& x = solver.ColValues();
    for (int j = 0; j < n; ++j)
        solution[j] = x[j];
    return TRUE;
}
