// Message texts of the table request, added to the string table at start-up (host/ProgramStrings.h).
#pragma once

#include "platform/afx/Types.h"

inline constexpr UINT kIdsMergingCaseValues = 455; // "Merging case values for table: %1"
inline constexpr UINT kIdsTableFileMissing = 2510; // the source file %1 does not exist

// Adds the texts above to the string table (once; ids already present keep their text).
void InstallTableRequestStrings();
