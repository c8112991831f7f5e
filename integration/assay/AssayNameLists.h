// Name lists of the assay readers (the cut tags already seen) and of other
// callers: exact, case-sensitive comparisons, searched from the first name.
#pragma once

#include "platform/afx/String.h"

#include <vector>

namespace assay
{

bool IsNameInList(CString name, const std::vector<CString>& list);
// Appends the name when it is not in the list; true when appended.
bool AddNameToList(CString name, std::vector<CString>& list);
// The index of the first equal name, -1 when none.
int FindNameInList(CString name, const std::vector<CString>& list);

} // namespace assay
