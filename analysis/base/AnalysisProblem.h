// The edits the analyses make on the nonlinear problem the solver holds: a
// linear term taken out, the objective held as a column of its own, and
// solver options set for the analysis's solves and put back after them.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CQVTModelData;
class IQLAV_Control;
class IQVTMgr;

// Removes the linear term of the column in the row (nothing when there is none).
void RemoveLinearTerm(IQVTMgr& problem, int row, int column);

// OBJFN as a column held at or above `lower`, starting at `level`, its row
// an equality that defines the column. The column's index; `constant` is
// the row's right-hand side before (0 without the row).
int HoldObjectiveAsColumn(CQVTModelData& data, double lower, double level, double& constant);

// Solver options by keyword and value.
using SolverOptions = std::vector<std::pair<std::string, std::string>>;
// Sets the options and gives back the values they had.
SolverOptions SetSolverOptions(IQLAV_Control& control, const SolverOptions& options);
void RestoreSolverOptions(IQLAV_Control& control, const SolverOptions& saved);
