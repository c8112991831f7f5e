// The run of one model's simulation-interface servers inside the nonlinear
// solve: the pass gates, the working lists of each server (and period), the
// run-state inputs, and the exchanges with user programs, workbooks and the
// furnace model. The values the servers return are left in the model's
// output list for the solve's manager.
#pragma once

#include "formats/ModelType.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CQuorModelFile;
class CServer;
class CSiInputValue;
class CSiOutputValue;

// What the runner reads of the run.
struct SimulationRunState
{
    int passCounter = -1;             // 0 on the first pass, below 0 before it
    std::vector<CString> periodCodes; // one per period; empty without periods
    int currentCase = -1;             // -1 outside a case run
    int maxPass = 0;                  // the MAXPASS limit
    int modelType = MODELTYPE_STANDARD;
    int traceLevel = 0;       // 0 NONE to 3 HIGH
    bool quiet = false;       // no per-server progress line
    CString programModelName; // the model open in the program (empty: the model's own)
    DWORD programTimeoutMs = 60u * 60u * 1000u;
};

// Results of RunSimulationServers.
enum SimulationRunResult : int
{
    SIMRUN_RAN = 1,
    SIMRUN_FAILED = 2,
    SIMRUN_NOT_RUN = 4,
};

int RunSimulationServers(CQuorModelFile& model, const SimulationRunState& state);
// Sets the run-state entries (CASE, NPERIODS, MAXPASS, MODELTYPE); always TRUE.
BOOL FillSpecialSimInputs(std::vector<CSiInputValue*>& inputs, const SimulationRunState& state);
// Reads a user program's output file ("<server>_Out.txt") into the outputs
// its lines name (row in columns 1-9, column in 11-19, the value from 21;
// "MESSAGE" lines become run messages). FALSE, said, for a file that cannot
// be opened or a line too short to hold a value.
BOOL ReadUserProgramOutput(const CString& outputPath, std::vector<CSiOutputValue*>& outputs);
BOOL RunUserProgramServer(CQuorModelFile& model, const CServer& server, std::vector<CSiInputValue*>& inputs,
                          std::vector<CSiOutputValue*>& outputs, const SimulationRunState& state);
BOOL RunWorkbookServer(CQuorModelFile& model, const CServer& server, std::vector<CSiInputValue*>& inputs,
                       std::vector<CSiOutputValue*>& outputs, const CString& periodCode);
BOOL RunSpyroServer(CQuorModelFile& model, const CServer& server, std::vector<CSiInputValue*>& inputs,
                    std::vector<CSiOutputValue*>& outputs, const CString& periodCode);
// TRUE when the text begins with "*".
BOOL IsCommentText(const CString& text);
// Reports a furnace-model return code: a known code's message as a warning,
// any other code in the run log and the simulation-interface listing.
// Always FALSE.
BOOL ShowSpyroError(int code);
// A line of the simulation-interface listing (while it is open) and of the
// run log with the severity.
void ReportSimulationMessage(const CString& text, int severity);
