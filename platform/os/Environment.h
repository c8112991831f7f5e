// The process's surroundings: user and host names, environment variables and
// the current folder, as Windows-1252 text (converted from and to UTF-8).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// The login name of the user running the program; FALSE when none is known.
BOOL GetUserName(CString& name);
// The host name (the part before the first dot); FALSE when none is known.
BOOL GetComputerName(CString& name);

// FALSE (and `value` emptied) when the variable is not set.
BOOL GetEnvironmentVariable(LPCTSTR name, CString& value);
// A null value removes the variable.
BOOL SetEnvironmentVariable(LPCTSTR name, LPCTSTR value);

// The current folder as a program path ('/' separators); empty when unknown.
CString GetCurrentDirectory();
BOOL SetCurrentDirectory(const CString& path);
// FALSE when the process's working folder has been removed (or can no longer
// be named): libraries that ask for it then fail, some of them badly.
BOOL WorkingFolderExists();
