// The user exit programs of a run: "UserCase" before every case after the
// first, "UserMod" after every recursion pass that goes on. Each is the file
// of that name with the extension "pif", else "bat", in the model folder,
// started with the model name as its one argument and waited for.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

enum UserExitResult
{
    UserExitNone,  // the model folder has no such program
    UserExitRan,   // it ran (how it ended is not looked at)
    UserExitFailed // it exists but could not be started: the run ends
};

UserExitResult RunUserExitProgram(const CString& modelFolder, const CString& modelName, const char* name,
                                  CString& error);

// Starts the program in the folder with the one argument and waits for it.
// FALSE when it could not be started; the error is "<program> failed to
// execute." and the cause (file or path not found, not executable, ...).
BOOL RunProgramAndWait(const CString& program, const CString& argument, const CString& folder, CString& error);
// The same with several arguments.
BOOL RunProgramAndWait(const CString& program, const std::vector<CString>& arguments, const CString& folder,
                       CString& error);
