// String ids of the case code and their registration in the string table.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "resources/StringIds.h"

// Adds the case texts to the program's string table (once per process).
void InstallCaseStrings();

// The string's text with %1..%n replaced by the given texts (first occurrence each).
CString FormatCaseString(UINT nID, LPCTSTR s1 = nullptr, LPCTSTR s2 = nullptr, LPCTSTR s3 = nullptr,
                         LPCTSTR s4 = nullptr, LPCTSTR s5 = nullptr, LPCTSTR s6 = nullptr);
CString IntText(int n);
CString DoubleText(double d); // "%g"
