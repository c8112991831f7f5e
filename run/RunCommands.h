// The run commands of the application: start a run of the open model (the
// planner's F5), stop it, and the update rules of both.
#pragma once

#include "run/StandardModelRun.h"

// The text of message 2646 (the input database cannot be reached).
CString InputDatabaseFailedText();

// Starts one run of the open model: refused with message 2646 (shown, and
// put in report.failure) when the model reads its tables from a database
// whose connection has failed, the run state then left as it was; otherwise
// the run state is reset and the run routine of the model's type runs. A
// model type without a run routine in this build ends with a failure text.
BOOL StartModelExecution(const CRunRequest& request, CRunReport& report);

// Generates the current model's matrix with the engine and does nothing
// else (no case, solve, results or reports), for any model type: a global
// model's local models first, each of the type its edition joins (warning
// 645 or 646 names the first that is not, before anything is generated),
// then the global matrix; a model that hands its tables to the nonlinear
// generator (UseQlavOn and UseVenkMGOn) goes through the table-load run.
// GenerateOn and SolveOn are 1 and 0 for the call and put back on every
// exit. False when a check or a step failed, or the run was stopped.
bool RunMatrixGenerationOnly();

// Update rules: Start needs an open model of type 0 to 3 and an idle
// program; Stop needs a run in progress.
BOOL CanStartExecution();
BOOL CanStopExecution();
