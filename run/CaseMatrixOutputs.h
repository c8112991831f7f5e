// The matrix outputs at the end of a solved case: the matrix dump
// MPSBCD.MPS (MPSBCD%03d.MPS for a case) when CreateMPSBCDOn is on, and the
// PrMps matrix tables of the results database when they are asked for.
#pragma once

#include "cases/AssembledCase.h"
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
// database). The tables of a nonlinear case (UseQlavOn or UseVenkMGOn) hold
// its NEXF matrix evaluated at its solution; `cases`, the run's assembled
// cases, give the case's load-solution number. A nonlinear generation
// (UseVenkMGOn) writes no dump. A table that cannot be written is said in
// the run log and the run goes on.
int WriteMpsBcdFile(const CQuorModelFile& model, int caseNumber, bool writeTables, CString& error,
                    CAssembledCaseArray* cases = nullptr);

// The TRANCOL file a nonlinear case's solve left in the model folder, stored
// in PrTrancolBasis and PrTrancolNonBasis when TranColReportOn or TRNCLXLS
// asks for the tables (with a results database), or only removed when
// CreateQVTTCFile alone asked for it. The file is gone afterwards.
void ExportNonlinearTrancolFile(const CQuorModelFile& model, const CAssembledCase* current, bool resultsOn);
