// "Simplify MPS..." on an MPS file of the model folder. The output name and
// the open flag are asked in dialog 285, filled from the model's settings
// RecursionValidationSimplify and OpenRecursionValidationReportOn and stored
// back on OK. With the program busy, passes run until one removes nothing
// (each simplified matrix replaces the file), then the report is written; at
// the end the program is idle again, the model trees are told that files
// changed and the report opens in the file viewer when asked.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class QWidget;

// FALSE when no model is open or the planner cancelled; else TRUE (the
// passes and the report say their own failures).
BOOL SimplifyMpsWithDialog(const CString& matrixFile, QWidget* parent);
