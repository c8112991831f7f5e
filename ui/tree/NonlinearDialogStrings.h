// The texts of the dialogs and commands over the model's servers, Tibo
// tables, property formulas and user equations.
#pragma once

#include "platform/afx/String.h"

// Adds the texts to the string table (once; also the evaluator's IDS_SCENARIO_POSITION).
void InstallNonlinearDialogStrings();

// Message IDS_SCENARIO_POSITION with the one-based position of a formula's error.
CString FormulaErrorText(int nErrorPosition);
