// The simulation servers' answers taken into the restored problem: every
// record of every enabled server's "_Out.txt" file changes a bound, an
// objective coefficient or a matrix coefficient, or carries a message or a
// return code; every value read is kept on the model as an output value.
#pragma once

#include "platform/afx/String.h"

#include <utility>
#include <vector>

struct CTargetProblem;

// The models whose servers a step reads, with the name suffix of each: for a
// global model every local model in order (its name and its model code, which
// ends its matrix names); for any other model the step's model directory with
// an empty suffix.
std::vector<std::pair<CString, CString>> SimulatorUpdateModels(const CString& modelDirectory);

// 1 when done or nothing to do, 2 when a server's file could not be read or
// held a short line (the operation stopped there).
int ApplySimulatorUpdateFiles(CTargetProblem& problem, const CString& modelName, const CString& nameSuffix);

// The simulation-interface warnings listing of the case ("QUOR-SI-Warnings"
// with ".lst"); empty: none. The run control names it before the passes.
void SetSiWarningsListing(const CString& path);
void AppendSiWarning(const CString& text);
