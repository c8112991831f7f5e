// How many instances of a program run: the single-instance rule of the
// desktop program counts the live processes of one user under the program's
// name, read from /proc. A zombie (ended, not yet reaped by its parent) is
// no instance.
#pragma once

#include "platform/afx/Types.h"

// Counts the live processes whose program file name is the given name
// (compared ignoring case, as far as the kernel keeps the name: 15
// characters). With an owner of 0 or above only the processes of that real
// user id count. FALSE when the processes cannot be listed.
BOOL CountProgramProcesses(const char* exeName, int& count, long owner);

// FALSE when this user runs more than one live process of the program;
// TRUE otherwise, also when the processes cannot be counted.
BOOL IsOnlyInstanceOf(const char* exeName);
