// Text for the pages of the HTML reports.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <string_view>

// Markup characters as entities, every character beyond ASCII as its numeric
// character reference (so the page reads the same whatever code page a
// browser assumes), control characters as blanks.
CString EscapeReportHtml(const CString& text);
// The same appended to `out`: the text up to its first NUL, escaped.
void AppendEscapedReportHtml(std::string_view text, std::string& out);
// The most bytes one byte of a text takes escaped ("&#8482;").
constexpr size_t kReportHtmlEscapedMax = 8;
// The same written at `out`, which has room for kReportHtmlEscapedMax bytes
// a byte of the text; returns the end of what was written.
char* PutEscapedReportHtml(std::string_view text, char* out);
// A text cell's text: without its trailing blanks (spaces, tabs, line and
// page breaks).
std::string_view ReportCellText(std::string_view text);
// A text cell as a report page shows it: the text without its trailing
// blanks (spaces, tabs, line and page breaks), escaped, appended to `out`.
void AppendReportCellHtml(std::string_view text, std::string& out);

// The whole of a file the reports wrote or read; false when it cannot be read.
bool ReadReportFile(const CString& path, std::string& bytes);
