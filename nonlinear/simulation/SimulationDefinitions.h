// The simulation-interface definitions of a model: the input table (tags) and
// the output table (row, column pairs) of every enabled server, read from the
// server's workbook into the model's input and output lists, and the real
// simulation-server service of the program.
#pragma once

#include "appcore/SimulationServers.h"

#include "platform/afx/String.h"

#include <vector>

class CQuorModelFile;

// Results of LoadSimulationDefinitions.
enum SimulationDefinitionsResult : int
{
    SIMDEF_TABLE_ERROR = -1, // a table could not be read (message 695 written)
    SIMDEF_LOADED = 1,       // the lists were rebuilt
    SIMDEF_NO_COLUMN = 2,    // an output table has no "Column" column
};

// Rebuilds the model's input and output lists from its enabled servers'
// tables; `periodCodes` are the periods of a model with periods (empty
// without).
int LoadSimulationDefinitions(CQuorModelFile& model, const std::vector<CString>& periodCodes = {});

class CSimulationServers : public ISimulationServers
{
public:
    BOOL IsAvailable() override { return TRUE; }
    // The lists on success; both emptied otherwise.
    int ReadSiServerTables(CQuorModelFile& model) override;
    CString UnavailableReason() override { return CString(); }
    // A note of the simulation-interface listing (and, as a warning, of the run log).
    void WriteSiMessage(const CString& text) override;
};
