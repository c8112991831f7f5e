// The scheduling log of an SX case (SXLog.Txt in the model folder), made
// readable after the passes: its lines sorted, and each run of lines of one
// key (the first three characters) shown with the key once, the pass number
// (characters 4 and 5) once per pass, and an empty line between keys.
#pragma once

#include "platform/afx/String.h"

#include <vector>

// 1 when the file was rewritten, or at once when the scheduling library
// keeps its own log (`useQuorSxDll`); otherwise the result of the warning
// shown: reading names the file with "Unable to open file", writing with
// "Unable to open or write to". `lines` receives the lines read, sorted.
int FormatSxLog(const CString& folder, bool useQuorSxDll, std::vector<CString>& lines);
