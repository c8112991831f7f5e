// A linear or mixed-integer problem in the neutral form the solver takes:
// column-major matrix, column bounds, row activity limits, column types,
// special ordered sets and branching priorities.
#pragma once

#include "platform/lp/LpTypes.h"

#include <string>
#include <vector>

namespace lp
{

struct LpSos
{
    int type = 1;     // 1 or 2
    int priority = 0; // branching priority (lower value branches first)
    std::vector<int> members;
    std::vector<double> weights; // empty: 1, 2, 3, ...
};

struct LpProblem
{
    int numRows = 0;
    int numCols = 0;
    // Column-major matrix: the entries of column j are [colStart[j], colStart[j+1]).
    std::vector<int> colStart{0};
    std::vector<int> rowIndex;
    std::vector<double> value;
    std::vector<double> obj;
    std::vector<double> colLower;
    std::vector<double> colUpper;
    std::vector<double> rowLower; // row activity limits; infinite beyond 1e20
    std::vector<double> rowUpper;
    std::vector<char> colType; // empty: all continuous; else ColType per column
    std::vector<int> priority; // empty: none; else per column, lower branches first
    std::vector<LpSos> sos;
    std::vector<std::string> rowNames; // may be empty
    std::vector<std::string> colNames; // may be empty
    double objConstant = 0;
    ObjSense sense = ObjSense::Minimize;

    int NumEntries() const { return colStart.empty() ? 0 : colStart.back(); }
    bool IsMip() const;
    // Checks sizes and indices; on failure `error` says what is wrong.
    bool Validate(std::string& error) const;
};

} // namespace lp
