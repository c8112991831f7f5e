// String ids of model management and their registration in the string table.
#pragma once

#include "platform/afx/Types.h"
#include "resources/StringIds.h"

// Adds the texts to the program's string table (once per process).
void InstallManagementStrings();
