// After an LP ends infeasible: the limits from table cells the problem
// cannot meet. Each limit a table cell gave (the run folder's list of them)
// is taken back in turn, a MIN to none, a MAX to none, a FIX to both, and
// the problem solved for feasibility alone; the limits whose removal alone
// lets it be met are written for the case's end to name, each with the value
// it had in the problem solved.
#pragma once

#include "formats/TableLimits.h"
#include "platform/lp/LpProblem.h"

#include <vector>

class CLpDriver;

// The limits of `candidates` whose removal alone makes `problem` (the
// continuous relaxation, any objective) feasible, their values taken from
// the problem. None when the problem is feasible, when removing every
// candidate still leaves it infeasible, or when no candidate names a row or
// column of the problem. At most `mostSolves` limits are tried, those the
// problem without any of them breaks first.
std::vector<formats::TableLimit> FindUnmetLimits(const lp::LpProblem& problem,
                                                 const std::vector<formats::TableLimit>& candidates,
                                                 int mostSolves = 50);

// Writes the run folder's unmet limits for the driver's loaded (infeasible)
// problem; removes the file when there are none.
void WriteUnmetLimits(CLpDriver& driver);
// Removes the run folder's unmet limits: the solve did not end infeasible.
void RemoveUnmetLimits(CLpDriver& driver);
// After a driver's LP step: an infeasible LP names the table limits it
// cannot meet, written by WriteUnmetLimits; otherwise the file is removed.
void NoteUnmetLimits(CLpDriver& driver, bool infeasible);
