// A read-only view of the problem arrays an LP driver holds after it has
// loaded or restored a problem, for the writers of the penalty file and the
// matrix dumps. The spans point into the driver's own arrays.
//
// Two shapes:
//  - objective apart (the CPLEX driver): the rows are the constrained rows,
//    the objective is the columns' objective coefficients, and the matrix's
//    other N rows are kept as free rows with entries of their own (each
//    entry's index is a column position) and a row order that interleaves
//    constrained and free rows as in the matrix file;
//  - objective in the matrix (the Xpress driver): row 0 is the objective row,
//    every row (N rows included) is a problem row, and the objective row's
//    coefficients are entries of the matrix.
#pragma once

#include <span>
#include <string>

struct MatrixView
{
    bool objectiveInMatrix = false;

    std::span<const std::string> rowNames;
    std::span<const char> rowSense; // 'N', 'L', 'G', 'E' or 'R' (ranged)
    std::span<const double> rhs;
    std::span<const double> range;

    std::span<const std::string> colNames;
    std::span<const double> objective;
    std::span<const double> lower; // -1e20 or less: minus infinity
    std::span<const double> upper; // 1e20 or more: plus infinity
    std::span<const int> colStart; // per column, into rowIndex / values
    std::span<const int> colCount;
    std::span<const int> rowIndex; // per entry: row (for free-row entries: column)
    std::span<const double> values;

    // Objective apart only.
    std::span<const std::string> freeRowNames;
    std::span<const int> freeRowKept;  // 1 = kept
    std::span<const int> freeRowStart; // into rowIndex / values
    std::span<const int> freeRowCount;
    std::span<const int> rowOrder; // constrained row number, or negative for the next free row
    int rowCapacity = 0;           // rows the driver has room for

    int RowCount() const { return static_cast<int>(rowNames.size()); }
    int ColumnCount() const { return static_cast<int>(colNames.size()); }
    int FreeRowCount() const { return static_cast<int>(freeRowNames.size()); }
};
