// The host callback table the program hands to every engine entry, with the
// engine parameter block behind it.
#pragma once

#include "formats/engine/EngineContract.h"

// Stores the address of each host service into its slot. Slot 2 (the held
// work files) and every slot from 15 to 99 are filled (services whose
// subsystem is not present answer their failure codes); slots 3 to 14 stay
// null and an engine must not call them.
void FillHostCallbackTable(QuorHostCallbackTable& table);

// The application's host area (callback table and parameter block), made and
// filled on first use; the table never changes afterwards.
QuorEngineHostArea& GetHostArea();
