// The submodel calculator as other programs drive it: a calculator opened on
// a .smc file without a window, its evaluation over the application's input
// and result lists, and the refresh of a file's coefficients from the table
// cache with its log, saved back.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Opens the file, applies the application's inputs, evaluates (solving when
// asked, saving to savePath when given) and closes. Returns the evaluation's
// code (0, 2 to 6), or -1 when the file cannot be opened.
int EvaluateSubmodelCalculatorFile(const CString& smcPath, const CString& savePath, BOOL solve);

// Opens the file, refreshes its coefficients from the model's table cache
// (the log beside it) and saves it back through a temporary file; FALSE when
// it cannot be opened, refreshed or written.
BOOL RefreshSmcFileCoefficients(const CString& smcPath);
