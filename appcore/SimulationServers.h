// Simulation-interface servers: outside simulators whose input and output
// sheets make blocks of a nonlinear model. The nonlinear generation asks for
// their tables here; until the servers' subsystem installs its own, the
// headless answer is "not available", and a model with a server in use is
// refused rather than generated without its blocks.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorModelFile;

// Results of ReadSiServerTables.
enum SiServerTablesResult : int
{
    SISERVER_TABLE_ERROR = -1,   // a table could not be read (the message was shown)
    SISERVER_NOT_AVAILABLE = 0,  // this platform has no simulation-interface servers
    SISERVER_TABLES_READ = 1,    // the input and output tables are in the model's lists
    SISERVER_NOTHING_READ = 2,   // nothing usable was read
    SISERVER_NOTHING_USABLE = 3, // likewise, for the server's other reasons
};

class ISimulationServers
{
public:
    virtual ~ISimulationServers() = default;
    virtual BOOL IsAvailable() = 0;
    // Reads the input and output tables of the model's simulation servers
    // into the model's nonlinear-model lists.
    virtual int ReadSiServerTables(CQuorModelFile& model) = 0;
    // What a refused generation says of the service: empty when available.
    virtual CString UnavailableReason() = 0;
    // A line of the servers' message file (validation of their sheets).
    virtual void WriteSiMessage(const CString& text);
};

class CUnavailableSimulationServers : public ISimulationServers
{
public:
    BOOL IsAvailable() override { return FALSE; }
    int ReadSiServerTables(CQuorModelFile& model) override;
    CString UnavailableReason() override;
};
