// Text for the pages of the HTML reports.
#pragma once

#include "platform/afx/String.h"

#include <string>

// Markup characters as entities, every character beyond ASCII as its numeric
// character reference (so the page reads the same whatever code page a
// browser assumes), control characters as blanks.
CString EscapeReportHtml(const CString& text);

// The whole of a file the reports wrote or read; false when it cannot be read.
bool ReadReportFile(const CString& path, std::string& bytes);
