// The lines that open and close a run's log: when the run started and ended
// and how long it took, and the opening of the execution log file.
#pragma once

#include "platform/afx/String.h"

#include <chrono>

// Long date and time form of the log lines, in the C locale
// ("Thursday, December 17, 2026 03:19:05").
CString FormatLogDateTime(std::chrono::system_clock::time_point when);
// Elapsed time as the run end writes it: "HH:MM:SS", with a leading
// "D:" day field from one day on (the span rounded to whole seconds).
CString FormatRunElapsed(double seconds);

// Makes the file the run's execution log (kind 3): what an earlier run left in
// it is cleared, then the start line "Run Start: ..." is written. FALSE when
// the file cannot be opened.
BOOL OpenRunLog(const CString& path);
// Writes "Run End : ..." and "Run Time: ..." and closes the log; its file stays.
void CloseRunLog(std::chrono::system_clock::time_point start);
