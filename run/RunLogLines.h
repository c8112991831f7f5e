// The lines that open and close a run's log: when the run started and ended
// and how long it took, and the opening of the execution log file; the lines
// that bracket a table load in the open log.
#pragma once

#include "platform/afx/String.h"

#include <chrono>

// Long date and time form of the log lines, in the C locale
// ("Thursday, December 17, 2026 03:19:05"); with `shortForm` the locale's
// short date and time ("%c").
CString FormatLogDateTime(std::chrono::system_clock::time_point when, bool shortForm = false);
// Elapsed time as the run end writes it: "HH:MM:SS", with a leading
// "D:" day field from one day on (the span rounded to whole seconds).
CString FormatRunElapsed(double seconds);

// Makes the file the run's execution log (kind 3): what an earlier run left in
// it is cleared, then the start line "Run Start: ..." is written, after the
// version line and an empty line when the current model runs nonlinear
// (UseQlavOn with UseVenkMGOn, a QLAV_BasisIn or without
// VENK_UseLinearInitialization). The date and time take the short form
// with the AlternateFileDialogs option. FALSE when the file cannot be opened.
//
// With `appendSection` what the file holds is kept and the lines are a new
// section after it, opened by an empty line when the file is not empty.
BOOL OpenRunLog(const CString& path, bool appendSection = false);
// Writes "Run End : ..." and "Run Time: ..." and closes the log; its file stays.
void CloseRunLog(std::chrono::system_clock::time_point start);

// A run's log is written beside the run log (the path below) until the run
// has started, so that a start that fails keeps the earlier run's log.
CString StartingRunLogPath(const CString& path);
// The run has started: its log, written so far at StartingRunLogPath, takes
// the place of the earlier log at `path` and stays open there. FALSE when the
// file cannot be moved (the log stays open where it was).
BOOL CommitStartedRunLog(const CString& path);
// The start failed: the log written at StartingRunLogPath, closed, is added
// to the end of the earlier log at `path` as a dated section and removed.
// FALSE when it could not be added (the lines then stay at the starting path).
BOOL AppendFailedStartToRunLog(const CString& path);

// A table load in the open log: the version line ("QUOR version ...") and
// an empty line, then "Load Start: ..."; the start time is the application's
// run start.
void LogLoadStart();
// "Load End: ..." and "Load Time: HH:MM:SS" (whole days dropped); the end
// time is the application's run end. The log stays open.
void LogLoadEnd(std::chrono::system_clock::time_point start);
