// The limits of a matrix that come from table cells: a column's bound or a
// row's limit with the table, row and column of the cell that gave it, so
// that a case no plan can meet names the entry the planner typed ("SELL RGS
// MIN 500") beside the matrix rows. The engine writes the limits of the
// matrix it generates; after an infeasible solve the solver writes those whose
// removal alone lets the problem be met, each with the value it had there.
//
// One limit a line, fields separated by tabs:
//   C|R  matrix name  MIN|MAX|FIX  table  row  column  value
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <vector>

namespace formats
{

struct TableLimit
{
    bool row = false;  // a row's limit, else a column's bound
    std::string name;  // the matrix row or column
    std::string kind;  // "MIN", "MAX" or "FIX"
    std::string table; // the cell that gave it
    std::string tableRow;
    std::string tableColumn;
    double value = 0;

    // "SELL RGS MIN 500"
    std::string Text() const;
};

bool WriteTableLimits(const CString& path, const std::vector<TableLimit>& limits, CString& error);
// False with `error` set when the file cannot be read or a line is not a limit.
bool ReadTableLimits(const CString& path, std::vector<TableLimit>& limits, CString& error);

} // namespace formats
