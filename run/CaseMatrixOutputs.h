// The matrix outputs at the end of a solved case: the matrix dump
// MPSBCD.MPS (MPSBCD%03d.MPS for a case) when CreateMPSBCDOn is on, and the
// PrMps matrix tables of the results database when they are asked for.
#pragma once

#include "platform/afx/String.h"

class CQuorModelFile;

// Results of WriteMpsBcdFile.
enum MpsBcdResult : int
{
    MPSBCD_DONE = 0,   // written, or nothing was asked
    MPSBCD_FAILED = 2, // the saved problem could not be read or the dump written: the run ends
};

// Writes the outputs of the problem the case's last solve saved in the model
// folder. `caseNumber` above 0 names the dump after the case; `writeTables`
// asks for the matrix tables (OutputMpsDatabaseTables with a results
// database). A nonlinear generation (UseVenkMGOn) writes nothing. A table
// that cannot be written is said in the run log and the run goes on.
int WriteMpsBcdFile(const CQuorModelFile& model, int caseNumber, bool writeTables, CString& error);
