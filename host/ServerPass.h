// The simulation-interface server pass (host callback slot 52): once per
// recursion pass the engine asks the host to run every enabled server of a
// model. The pass decides from the pass number and the NTOL value whether
// servers run at all, collects the input tags' values from the engine,
// writes the input exchange file of a user-program server and starts the
// program (argument vector, time-out), or hands the values to a workbook
// server and turns its answers into the output exchange file the engine
// reads.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

extern "C"
{
    // Slot 52: `periods` is 0 for a model without periods; the model name is a
    // 256-character blank-padded field. The number of server runs that did not
    // answer RETURN CODE 0, or -1 (stop the recursion, or an error that ended
    // the pass), -2, -3, -4 (workbook and furnace failures) or -18 (an exchange
    // file line could not be written).
    int HostRunSpyroExchange(int periods, const char* modelName256);
}

// What the pass asks of the engine, and the time a user program may take.
struct ServerPassEnvironment
{
    // The engine's value of a tag (16 characters, blank-padded); `period` is
    // 0 without periods, else the 1-based period. TRUE when the engine has a
    // value for the tag.
    std::function<BOOL(const char* tag16, int period, float& value)> serverValue;
    // The NTOL value of the last pass.
    std::function<float()> ntol;
    // With the global periodic engine 8-character tags are not read as
    // period tags.
    BOOL globalPeriodicEngine = FALSE;
    // Milliseconds a user program may run before it is stopped.
    DWORD programTimeoutMs = 60u * 60u * 1000u;
};

// The environment of the engine edition the run uses (the parameter block's
// model type); the program time-out is the one set below.
ServerPassEnvironment EngineServerPassEnvironment();
// The time a user program of a server may run (default one hour).
void SetServerProgramTimeout(DWORD timeoutMs);

// The pass itself for the named model.
int RunServerPass(int periods, const CString& modelName, const ServerPassEnvironment& environment);

// The simulation-interface log: a program-wide text file that receives a copy
// of the pass's messages while it is open. Open appends to the file.
BOOL OpenSimulationInterfaceLog(const CString& path);
void CloseSimulationInterfaceLog();
BOOL IsSimulationInterfaceLogOpen();
// Writes the text as it stands; nothing while the log is not open.
void WriteSimulationInterfaceLog(const CString& text);

// The "Parameters" of a server as separate program arguments (blanks
// separate them, double quotes group them).
std::vector<CString> SplitServerParameters(const CString& text);

// Adds the message texts of the server pass and the exchange files to the
// string table (once).
void InstallServerPassStrings();
