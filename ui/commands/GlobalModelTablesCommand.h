// Run > Generate Global Model Tables (command 33210): the global model's case
// 0 made from the MODELS table's CASE column, then the AUTO_GLOBAL_* tables.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// "AUTO_CASE_GLOBAL_000": the case workbook the command writes in the model folder.
extern const char* const kGlobalCaseWorkbook;

// The command on the open model, which must be a global model. When MODELS
// has a CASE column, writes the case workbook (case 0 assigning each local
// model its CASE number), makes it the only enabled CASE source while the
// cases are read and assembled, puts the CASE sources back as they were
// (whatever way the command ends), builds every case's modifications and
// makes case 0 current for the generation. TRUE when the eight tables were
// written (message 914 shown); FALSE after the message that says why (10262,
// 733, 915) or, when the generation failed, after its own.
BOOL GenerateGlobalModelTablesCommand();
