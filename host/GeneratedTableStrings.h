// Message texts of the generated table workbooks (receipts, shipments and the
// scheduling product), added to the string table at start-up (host/ProgramStrings.h).
#pragma once

#include "platform/afx/Types.h"
#include "resources/StringIds.h"

void InstallGeneratedTableStrings();
