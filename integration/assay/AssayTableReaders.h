// One assay table read into a library record: one crude record per crude
// column, with the crude's named values, its cuts and each cut's properties.
// The row names say the kind of item, the property and the cut; the tag
// rules below split them (fixed-width names, or parts separated by ':' with
// extended tags). With rowPrefixTags set a property is named by the row's
// prefix (its first four characters, five for a starred row); otherwise by
// the kind of row: V "VOL", W "WGT", D by the assay basis met so far, I the
// quality. The session's assay basis is 1 after a V row and 0
// after a W row, and keeps its value from call to call.
#pragma once

#include "integration/assay/AssayRecords.h"
#include "platform/afx/String.h"

class CQuorIoTable;
class CTableFilTable;

namespace assay
{

CString GetAssayCutTag(const CString& row, bool extendedTags);
CString GetAssayPropertyTag(const CString& row, bool extendedTags, bool rowPrefixTags);
bool IsAssayPropertyRow(const CString& row);
bool IsStarredCutValueRow(const CString& row);

// A model input table read with its starred rows (and formulas kept).
void ReadAssayTableCrudes(AssayLibraryRecord& library, const CQuorIoTable& table, bool rowPrefixTags,
                          bool extendedTags);
// A table of the engine's table cache: no starred rows, no U and P rows.
void ReadCachedAssayTableCrudes(AssayLibraryRecord& library, const CTableFilTable& table, bool rowPrefixTags,
                                bool extendedTags);

} // namespace assay
