// Reporting of services that this platform does not offer (yet).
#pragma once

#include "platform/afx/String.h"

// Writes "<service> is not available on this platform; <operation> was not done."
// to the run log as an error, so an unattended run shows why a step failed.
void ReportNotAvailable(const char* service, const char* operation);
// The same words as a note (severity information): for an optional
// component whose absence leaves the run's results whole, so that a run
// that did all it could does not end with an error on the terminal.
void NoteNotAvailable(const char* service, const char* operation);
// The text of that message.
CString FormatNotAvailable(const char* service, const char* operation);
// For what the window provides and a program without it lacks (the console
// program, a test without the window's parts): "<service>: not available
// without the window; <operation> was not done.", to the run log as an error.
void ReportNotAvailableWithoutWindow(const char* service, const char* operation);
CString FormatNotAvailableWithoutWindow(const char* service, const char* operation);
