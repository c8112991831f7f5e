// The solver option file CONFIG.LPS, written from the current model's
// settings and its REPORT table before every case.
#pragma once

#include "platform/afx/String.h"

class CQuorModelFile;

// The text of the option file for the model (lines ended by CR LF).
// windup is set when one of the ranging or TRANCOL report settings asks for a
// closing WINDUP solve after the case.
CString BuildConfigLpsText(const CQuorModelFile& model, bool& windup);

// Writes "config.lps" in the model folder as a whole file (temporary file and
// rename). Returns 1 when a WINDUP solve is wanted after the case, else 0;
// a file that cannot be written is left to the solver to report.
int WriteConfigLps(const CQuorModelFile& model);
