// The sheet "General Program Options": the five pages of the program options
// made from their field tables on the generic property page, with the
// Restart Excel rule and the pages' checks.
#pragma once

#include "ui/commands/ProgramOptionsFields.h"

class QWidget;

// Runs the sheet modally on run.values at run.startPage; fills lastPage and
// pagesShown, and after OK the values taken back. TRUE on OK.
bool RunProgramOptionsSheet(ProgramOptionsSheetRun& run, QWidget* parent);
