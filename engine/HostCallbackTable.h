// The host callback table the program hands to every engine entry, with the
// engine parameter block behind it.
#pragma once

#include "formats/engine/EngineContract.h"

// Stores the address of each host service into its slot. Slots 2 to 14 stay
// null, and so do the slots whose services are not available in this build
// (tables, cases, the server exchange, results tables, formulas, tag
// mapping, external models, spreadsheet writers); an engine
// must not call a null slot.
void FillHostCallbackTable(QuorHostCallbackTable& table);

// The application's host area (callback table and parameter block), made and
// filled on first use; the table never changes afterwards.
QuorEngineHostArea& GetHostArea();
