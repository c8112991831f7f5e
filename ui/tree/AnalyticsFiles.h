// The analytics workbooks of the Reports tree: the templates of the
// analytics folder and the user's workbooks of the model folder, listed,
// copied, renamed and deleted by name. A name the user types must be a plain
// file title: no folder part, no "..", no leading dot, at most 50
// characters, so that a command never reaches outside its folder.
#pragma once

#include "platform/afx/String.h"

#include <vector>

// The names of the regular files of the folder, sorted; empty when the
// folder cannot be read.
std::vector<CString> ListAnalyticsFiles(const CString& folder);

// Empty when the typed workbook title is acceptable, else why it is not.
CString CheckAnalyticsName(const CString& title);
