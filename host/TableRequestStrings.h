// Message texts of the table request, added to the string table at start-up (host/ProgramStrings.h).
#pragma once

#include "resources/StringIds.h"

// Adds the texts of IDS_MERGING_CASE_VALUES and IDS_UNABLE_TO_OPEN_FILE (a
// table's source file that does not exist) to the string table (once; ids
// already present keep their text).
void InstallTableRequestStrings();
