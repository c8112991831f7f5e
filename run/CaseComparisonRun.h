// The case comparison command: the options dialog over the cases the model's
// results hold, the choices kept in the model settings, the configuration
// file and the reporting component's comparison run, then the reports asked
// to be opened. An automation call (a first and a last case) confirms the
// dialog's choices without showing it.
#pragma once

#include "platform/afx/String.h"

class CQuorModelFile;
struct CCaseComparisonRequest;

// 1 after OK, 0 after Cancel or when the model folder is not there. With
// the automation's case range, no dialog: the report in the formats of
// CaseComparisonReportHtmlFmt, CaseComparisonReportXlsFmt and
// CaseComparisonReportTextFmt (HTML when none is set), 1 when it was written.
int RunCaseComparison(CQuorModelFile& model, const CString& homeDirectory, int firstAutomationCase = -1,
                      int lastAutomationCase = -1);

// The dialog's OK: the output name checked, PeriodTotalsOn stored, the
// configuration file written and the comparison run. False (the dialog stays
// open) after warning 25; `produced` tells whether reports were written.
bool ConfirmCaseComparison(CQuorModelFile& model, const CString& homeDirectory, CCaseComparisonRequest& request,
                           bool& produced);
