// String ids of the submodel calculator and their registration in the string table.
#pragma once

#include "platform/afx/Types.h"
#include "resources/StringIds.h"

// The refresh log's line for a changed row text. Its string id is taken by
// another text of the program, so the line is kept here.
constexpr const char* kSmcTextChangedLine = "Text changed: Row: %s Col: %s Old: %s New: %s\n";

// Adds the calculator's texts to the string table (once; later calls do nothing).
void InstallSmcStrings();
