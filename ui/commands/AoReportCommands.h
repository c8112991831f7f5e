// Run > AO Execution Report > Generate Text Report: an RVQ result file of
// the model folder chosen in the Open dialog becomes a text report beside
// it, renamed after the model ("AO Execution Report_case1.log" for
// Crude_case1.rvq of model Crude) and opened as a text document. Headless
// the dialog chooses nothing (the hook of ui/commands/FileCommands.h).
#pragma once

#include "platform/afx/String.h"

// The chosen path without ".rvq" (any letter case), else the whole path.
CString AoReportBaseName(const CString& chosen);
// The report's name after the rename: the folder, "AO Execution Report" and
// what follows the last occurrence of the model name in the file name; the
// report's own name when the file name does not hold the model name.
CString AoReportFinalName(const CString& report, const CString& modelName);
// Command 33352; the number of diagnostics of each kind the report lists.
void OnGenerateAoReport(int diagnostics = 10);
