// Short names of a model's tables turned into their extended-tag texts: the
// fixed-width codes of a short name cut at fixed positions and joined with
// ":", or, for the tables whose names are matrix names (ROWS, NONLIN,
// BOUNDS, MIP, RATIO ...), expanded by the extended-tag processor
// (IExtendedTagLookup) for the model type of the open model. Host slots 96
// and 97 answer the engine with them; the input image uses them while a model
// is saved in the extended-tag format. Table names and keywords are compared
// exactly (case-sensitive); a name no rule knows comes back unchanged.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

// The emission columns of the blend tables (TYPE, AREA, PHASE, SEASON, ...).
BOOL IsEmissionColumn(const CString& name);

// kind: the table's kind in the model's table list (2: assay tables), -1 when
// not known. crudeUnitCodes: the crude-unit codes of CRDCUTS (for SUBMODS);
// crudeUnitFlag is handed to the processor's column expansion.
CString ConvertRowNameToExtendedTag(const CString& table, int kind, const CString& name,
                                    const CStringArray& crudeUnitCodes, BOOL crudeUnitFlag);
// kind and crudeUnitCodes are not read; they keep the two calls alike.
CString ConvertColumnNameToExtendedTag(const CString& table, int kind, const CString& name,
                                       const CStringArray& crudeUnitCodes, BOOL crudeUnitFlag);
