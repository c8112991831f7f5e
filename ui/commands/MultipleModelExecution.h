// Run > Multiple Model Execution (command 32933): the model folders the
// dialog chose run one after the other, each opened as the current model and
// run through the Run command with the execution dialog confirmed at once.
#pragma once

#include "run/StandardModelRun.h"
#include "platform/afx/String.h"

#include <functional>
#include <vector>

class CModelSettingValues;

// What became of one listed folder.
struct CMultipleModelOutcome
{
    enum Kind
    {
        Ran,                 // the model ran (see report)
        Missing,             // the folder does not exist
        NotOpened,           // no model could be opened from it
        DatabaseUnreachable, // a model-database model whose input connection failed
    };
    CString folder;
    Kind kind = Missing;
    CRunReport report;
    CString skipped; // why a folder that did not run was skipped
    bool cleanedUp = false;
};

// The run of the open model as the Run command makes it (the execution
// dialog confirmed); fills the report.
using MultipleModelRun = std::function<void(CRunReport& report)>;

// Runs every folder of the application's stored list, in list order: a
// missing folder, one that opens no model and a model-database model whose
// connection failed are skipped (noted in the run log, no message box);
// "Run Cases" sets CaseStackOn and CaseStack ("001-999", or 0 and empty)
// before each run; "Run Cleanup" cleans the folder after its run. The message
// boxes are off during each model's run: a failing model does not stop the
// list at a box. A run the planner stopped ends the list there. The path of the model to open is
// cleared at the end.
std::vector<CMultipleModelOutcome> RunMultipleModels(const MultipleModelRun& run);
// The summary line of a list's run: how many of the listed models ran,
// then each folder that was skipped or whose run failed, with its reason.
CString MultipleModelSummary(const std::vector<CMultipleModelOutcome>& outcomes, int listed);
// What the last RunMultipleModels did, folder by folder.
const std::vector<CMultipleModelOutcome>& LastMultipleModelRun();

// The case settings "Run Cases" gives a model.
void SetMultipleRunCases(CModelSettingValues& settings, bool runCases);

// The run request of the execution dialog confirmed as it opens on the open
// model: its stored choices, written back as OK writes them, and the cases
// its case text checks (none: the base model alone). While Multiple Model
// Execution runs a model with "Run Cases" clear, the base model alone.
CRunRequest ConfirmedExecutionRequest();
