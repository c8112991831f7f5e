// The TRANCOL report of a nonlinear solve: the options that ask the solver
// for it (TRANCOLREPORT and the masks of the model's REPORT table), and the
// report files after a converged solve, "tr<label>.qvttc" and
// "TrancolReport<label>.dat" in the solver's folder, where the label is the
// case number as "%06d", or "base" without a case.
#pragma once

#include "platform/afx/String.h"

class CAssembledCase;
class CModelSettingValues;
class CQuorModelFile;
class IQLAV_Control;

// TranColReportOn, TRNCLXLS or CreateQVTTCFile.
bool TrancolReportWanted(const CModelSettingValues& settings);
// The masks of REPORT, appended to the texts: TRMASK, TRMASK1..9 into the
// row mask and TCMASK, TCMASK1..9 into the column mask, each text followed
// by a blank; a mask without rows is "PURC**** SELL****".
void ReadTrancolMasks(const CQuorModelFile& model, CString& rowMask, CString& columnMask);
void SetTrancolOptions(IQLAV_Control& control, const CQuorModelFile& model);
CString TrancolLabel(const CAssembledCase* current);
// Has the solver write the files; a failure is said on the run log (the
// solve's status stays).
void WriteTrancolReport(IQLAV_Control& control, const CAssembledCase* current);
