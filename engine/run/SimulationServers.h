// The run's side of the model's simulation servers that are outside
// programs: the SI warnings listing of each case ("QUOR-SI-Warnings001.lst"),
// and after every recursion pass that goes on, the decision whether the
// servers run (MINSIPASS, MAXSIPASS, LSINTOL, GSINTOL against the pass and
// NTOL) and their start, each with the model name and its parameters.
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

// After recursion pass `pass` (0 after the case's first solve) with the NTOL
// value `ntol`: runs every enabled outside-program server of the model when
// "recurse.dat" exists and the pass limits let it; a skipped run is said in
// the listing. FALSE, with the reason, when a program could not be started.
BOOL RunSimulationServersForPass(const CQuorModelFile& model, int pass, float ntol, CString& error);
