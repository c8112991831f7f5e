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

// The name of the economic objective, its row and, held as one, its column.
inline constexpr char kObjectiveName[] = "OBJFN";

// The solver's text of its last error.
std::string SolverErrorText(const IQLAV_Control& control);

// Removes the linear term of the column in the row (nothing when there is none).
void RemoveLinearTerm(IQVTMgr& problem, int row, int column);

// Every column's value of the last solve as the start of the next one
// (columns added since keep the values they were given).
void KeepSolvedPoint(const IQLAV_Control& control, IQVTMgr& problem);

// OBJFN as a column held at or above `lower`, starting at `level`, its row
// an equality that defines the column. The column's index; `constant` is
// the row's right-hand side before (0 without the row).
int HoldObjectiveAsColumn(CQVTModelData& data, double lower, double level, double& constant);
// The inverse of HoldObjectiveAsColumn: OBJFN the maximised objective row
// again with its right-hand side `constant`, and the column free and out of it.
void ReleaseObjectiveColumn(IQLAV_Control& control, IQVTMgr& problem, int column, double constant);

// Solver options by keyword and value.
using SolverOptions = std::vector<std::pair<std::string, std::string>>;
// Sets the options and gives back the values they had.
SolverOptions SetSolverOptions(IQLAV_Control& control, const SolverOptions& options);
void RestoreSolverOptions(IQLAV_Control& control, const SolverOptions& saved);
