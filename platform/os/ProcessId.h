// The process's own id without a system call each time it is asked for.
#pragma once

#include <sys/types.h>

// The id of this process, asked of the system once and again in a child made
// by fork: the saves, the held folders and the workbooks' read-ahead helpers
// ask for it at each call, to tell a forked child from its parent.
pid_t CurrentProcessId();
