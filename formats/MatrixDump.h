// The matrix dump MPSBCD.MPS (per case "MPSBCD%03d.MPS") and the scheduling
// extract VRK_MPSPROB.MPS, written from the problem arrays of the LP driver
// (MatrixView) in the fixed MPS layout: rows " %c  %-9s", coefficients,
// right-hand sides ("RHS1") and ranges ("BND1") "    %-9s %-9s %s", bounds
// " %2s %-9s %-9s %s" ("BND1"). Values take the shortest text that reads
// back to the same double.
#pragma once

#include "formats/MatrixView.h"
#include "platform/afx/String.h"

#include <string>

// "MPSBCD%03d.MPS" for a case number above 0, else "MPSBCD.MPS".
CString MpsBcdFileName(int caseNumber);
// The value text of the dumps.
std::string FormatDumpValue(double value);

// The whole dump; FALSE with "rhs column coefficient %d >= %d" when the row
// order names a constrained row beyond the driver's row capacity.
bool BuildMpsBcdDumpText(const MatrixView& problem, std::string& text, CString& error);
// Writes the dump (through a temporary file); FALSE with "Error opening "<path>""
// when it cannot be written, or the message above.
bool WriteMpsBcdDump(const CString& path, const MatrixView& problem, CString& error);

// The scheduling extract: a COLUMNS section with the coefficients of the rows
// whose names begin with "OBJFN", "VBAL", "WBAL", "UBAL" or "CCAP".
std::string BuildVrkMpsProbText(const MatrixView& problem);
bool WriteVrkMpsProb(const CString& path, const MatrixView& problem, CString& error);
