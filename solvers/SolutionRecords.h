// The rules both solution-file writers (CPlexSolver, CXpressSolver) apply to
// a record: the status of a constrained row and of a column, the
// infeasibility mark, and the OBJFN00 coefficient of a periodic model's
// columns.
#pragma once

#include "platform/afx/String.h"

#include <vector>

struct SolutionTolerances
{
    double optimality = 1e-6;
    double feasibility = 1e-6;
};

// A constrained row by its sense ('L', 'G', 'E', 'R', other) from its dual
// and, for a ranged row, its slack as written (rhs - activity, the rhs at the
// upper limit): L 4 or 2, G 5 or 2, E 3, R 4 / 5 at its upper limit and 5 / 2
// off it (tight dual first), other 2.
int RowRecordStatus(char sense, double slack, double dual, double optimality);

// A column: 2 with a reduced cost below the optimality tolerance, else 3
// with equal bounds, 5 at (within the feasibility tolerance of) its lower
// bound, else 4; 6 when it lies outside its bounds.
int ColumnRecordStatus(double value, double lower, double upper, double reducedCost, const SolutionTolerances& tol);

// Outside [lower, upper] by more than the tolerance.
bool IsOutsideLimits(double activity, double lower, double upper, double feasibility);

// The span of a periodic model's OBJFN00 rows (the first and last "E" row
// whose name begins with "OBJFN00") and a column's coefficient in the first
// of them it has.
class CObjfn00Rows
{
public:
    void Note(int row, char sense, const char* name);
    bool IsEmpty() const { return m_first < 0; }
    // The column's coefficient in the first of its rows within the span that
    // is an OBJFN00 row; 0 when it has none.
    double Coefficient(const int* rows, const double* values, int count, const std::vector<CString>& rowNames) const;

private:
    int m_first = -1;
    int m_last = -1;
};
