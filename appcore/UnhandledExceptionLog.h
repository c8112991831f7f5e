// The unhandled-exception log: a fatal signal (access violation, stack
// overflow, floating-point or illegal-instruction trap, abort) or a C++
// exception that nothing caught adds one dated line naming it to
// "QUORUnhandledExcp.log" and ends the process with status 255; for an
// exception the name is its type and its text.
//
// The handler uses only calls that are safe in a signal handler and runs on
// a stack of its own, so a stack overflow is logged too. Each line is written
// as a line end, the local date as "Thursday, December 17, 2026", a colon and
// the name; the file does not end with a line end.
#pragma once

#include "platform/afx/String.h"

#include <string>

// Installs the handlers for the fatal signals and the C++ terminate handler
// (once; later calls only renew the alternate stack of the calling thread).
void InstallUnhandledExceptionHandlers();

// The log file's path; empty: "QUORUnhandledExcp.log" in the current folder.
// Start-up points it into the folder of the model that is open.
void SetUnhandledExceptionLogPath(const CString& path);
CString GetUnhandledExceptionLogPath();

// The name written for a signal and its code (si_code): the names of the
// table of the program's exception codes, "Unknown Error" for any other.
const char* UnhandledExceptionName(int signalNumber, int signalCode, bool stackOverflow);

// Writes the line for the name into the log file (the path set, else the bare
// name) and returns whether it was written; does not end the process. Safe
// in a signal handler.
bool AppendUnhandledExceptionLine(const char* name);

// A hook that saves the current log window before the process ends (the GUI
// installs it); it must not throw. Null: nothing is saved.
void SetUnhandledExceptionSaveHook(void (*hook)());

// The exception being handled, as "type: text" (the framework's exceptions by
// their class name and message, the standard ones by their type and what()),
// "Unknown Error" when there is none. To be called in a catch block or the
// terminate handler; the exception is neither taken nor deleted.
std::string DescribeCurrentException();
