// The analytics workbooks of the Reports tree: where the shared templates
// are, and the check of a name the user types for a workbook. That must be a
// plain file title: no folder part, no "..", no leading dot, at most 50
// characters, so that a command never reaches outside its folder.
#pragma once

#include "platform/afx/String.h"

#include <vector>

// The folder of the shared template workbooks: share/quor/Analytics beside
// the program's folder, unless set (empty: that one again).
CString GetAnalyticsTemplateFolder();
void SetAnalyticsTemplateFolder(const CString& folder);

// Empty when the typed workbook title is acceptable, else why it is not.
CString CheckAnalyticsName(const CString& title);
