// The scheduler's receipt allocation LPs: a small dense problem maximised by
// the optimizer of the application's solver choice, one call per object.
#pragma once

#include "platform/afx/Types.h"

#include <vector>

// The dense problem: `rowCount` rows, the objective row 0 first (sense 'N',
// right-hand side 0), the others 'E' or 'L' (also 'G'); `matrix[i]` points to
// the `columnCount` coefficients of row i. Every column lies within 0 and
// 999999. `solution` receives the column values (zeros after a failure, which
// has been shown to the user).
class CCplexOptimizeReceipt
{
public:
    // Row 0 becomes an empty equality row in the problem: its coefficients in
    // the caller's matrix are set to 0 and its sense to 'E'. Negative column
    // values are returned as 0.
    BOOL OptimizeReceipt(int rowCount, int columnCount, int, int, char* sense, double* rhs, double** matrix,
                         double* solution);

    std::vector<int> m_colStart, m_colCount, m_elementRow;
    std::vector<double> m_objective, m_upper, m_lower, m_elementValue;
};

class CXpressOptimizeReceipt
{
public:
    // Row 0 stays in the problem as a free row with the objective; the column
    // values are returned as the optimizer gives them.
    BOOL OptimizeReceipt(int rowCount, int columnCount, int, int, char* sense, double* rhs, double** matrix,
                         double* solution);

    std::vector<int> m_colStart, m_colCount, m_elementRow;
    std::vector<double> m_objective, m_upper, m_lower, m_elementValue;
};
