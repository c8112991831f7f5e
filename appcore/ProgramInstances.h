// How many instances of a program run: the single-instance rule of the
// desktop program counts the live processes of one user under the program's
// name, read from /proc. A zombie (ended, not yet reaped by its parent) is
// no instance.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// Counts the live processes whose program file name is the given name
// (compared ignoring case, as far as the kernel keeps the name: 15
// characters). With an owner of 0 or above only the processes of that real
// user id count. FALSE when the processes cannot be listed.
BOOL CountProgramProcesses(const char* exeName, int& count, long owner);

// FALSE when this user runs more than one live process of the program;
// TRUE otherwise, also when the processes cannot be counted.
BOOL IsOnlyInstanceOf(const char* exeName);

// The window's single-instance lock: one window per user and display. An
// flock on "<exeName>-<display>.lock" in the user's settings folder, held
// until the process ends (the kernel lets it go however the process ends).
// The file holds the holder's process id and start time. TRUE when this
// process took it (or already holds it, or the lock cannot be made: a window
// is never kept from starting by a folder it cannot write); FALSE when
// another process holds it, with `holder` naming that process and the
// display ("process 1234, started 2026-12-28 12:00:01, on display :0").
BOOL TakeWindowInstanceLock(const char* exeName, CString& holder);
// Lets the lock go (tests); the next TakeWindowInstanceLock takes it again.
void ReleaseWindowInstanceLock();
