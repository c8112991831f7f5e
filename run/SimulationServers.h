// The run's side of the model's simulation servers: the SI warnings listing
// of each case ("QUOR-SI-Warnings001.lst"). The servers themselves run inside
// every recursion pass, when the engine calls the host's server pass.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorModelFile;

// TRUE when the model (for a global model: one of its local models) has an
// enabled server.
BOOL HasEnabledSimulationServers(const CQuorModelFile& model);

// Opens the SI warnings listing of the case (0: none current) in the model
// folder, replacing an older one, and writes the date, time and model
// folder. TRUE also when the model has no enabled server (nothing opened);
// FALSE when the listing could not be made.
BOOL OpenSiWarningsListing(const CQuorModelFile& model, int caseNumber);
void CloseSiWarningsListing();
