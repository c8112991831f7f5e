// "Recursion Validation..." on an MPS file of the model folder. The report
// name and the open flag are asked in dialog 285, filled from the model's
// settings RecursionValidationReport and OpenRecursionValidationReportOn and
// stored back on OK. With the program busy the matrix's recursed
// coefficients are matched against its error distributions and the report
// (model folder, name, ".lst") is written; it opens in the file viewer when
// asked. A run that writes no report says why.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class QWidget;

// FALSE when no model is open, the planner cancelled or no report was
// written; TRUE when the report was written.
BOOL RecursionValidationWithDialog(const CString& matrixFile, QWidget* parent);
