// The engine's own older result tables of a model (DODBLOCAL, DODBGLOBAL),
// which the export sequence of the older tables calls first.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Calls DODBGLOBAL (bGlobal) or DODBLOCAL with the model's name padded to 256
// characters: the engine writes its tables through the host's table slots.
// The engine's answer; an abort through the host answers its code (2 and
// above); -1 when the edition is not loaded (no engine: nothing is written).
int CallEngineTablesEntry(const CString& strModelName, BOOL bGlobal);
