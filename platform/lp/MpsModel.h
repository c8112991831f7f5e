// A matrix as read from an MPS file by the solver's reader: rows and columns
// in file order, every coefficient the file gives (explicit zeros included,
// since later updates change them), right-hand sides, ranges, bounds, column
// types and special ordered sets.
#pragma once

#include "platform/lp/LpProblem.h"
#include "platform/lp/LpTypes.h"

#include <string>
#include <vector>

namespace lp
{

struct MpsModel
{
    std::string name;
    // Rows in file order. Types 'N', 'L', 'G', 'E'.
    std::vector<std::string> rowNames;
    std::vector<char> rowTypes;
    std::vector<double> rhs;             // 0 where the file gives none
    std::vector<double> range;           // 0 where the file gives none
    std::vector<unsigned char> hasRange; // 1 where the file gives a range
    int objectiveRow = -1;               // the first N row, or the one OBJNAME names
    ObjSense sense = ObjSense::Minimize; // from an OBJSENSE section; minimise otherwise
    // Columns in file order; the matrix covers every row, N rows included, and
    // the entries of a column keep the order of the file.
    std::vector<std::string> colNames;
    std::vector<int> colStart{0};
    std::vector<int> rowIndex;
    std::vector<double> value;
    std::vector<double> colLower;
    std::vector<double> colUpper; // 1e30 for no upper bound, -1e30 for no lower
    std::vector<char> colType;    // ColType per column
    std::vector<LpSos> sos;
    std::vector<std::string> warnings; // "file(line): text" for conventions applied

    int NumRows() const { return static_cast<int>(rowNames.size()); }
    int NumCols() const { return static_cast<int>(colNames.size()); }
    int NumEntries() const { return colStart.back(); }
    int NumFreeRows() const; // N rows, the objective row included

    // Activity limits of row i after the RANGES rules: L [rhs-|R|, rhs],
    // G [rhs, rhs+|R|], E [rhs, rhs+R] for R > 0 and [rhs+R, rhs] for R < 0,
    // N unlimited. Infinite limits are -1e30 / 1e30.
    double RowLower(int i) const;
    double RowUpper(int i) const;
    // The objective's constant term: the right-hand side of the objective row
    // (glpsol reads it the same way; some readers take its negative).
    double ObjectiveConstant() const;

    // The neutral problem: the objective row becomes the objective; the other
    // N rows are dropped, or kept as rows without limits when keepFreeRows is set.
    // rowMap, when given, receives for every file row its problem row (-1 when dropped).
    LpProblem ToProblem(bool keepFreeRows = false, std::vector<int>* rowMap = nullptr) const;
};

} // namespace lp
