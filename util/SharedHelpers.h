// Small helpers shared by several subsystems: the locale guard, grouped
// number formatting, locked safe arrays and the clean-up of object maps.
#pragma once

#include "util/LocaleSwitch.h"
#include "util/LockedSafeArray.h"
#include "util/NumberFormat.h"

class CMapStringToOb;

// Empties the map, deleting every non-null object after its key has left the map.
void DeleteAllMapObjects(CMapStringToOb& map);
