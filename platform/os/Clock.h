// The monotonic clock and sleeping. Environment.h (included here) has the
// user and host names, environment variables and the current folder.
#pragma once

#include "platform/afx/Types.h"
#include "platform/os/Environment.h"

// Milliseconds since an arbitrary start, from the monotonic clock; wraps
// around after about 49.7 days, as the 32-bit tick count does.
DWORD GetTickCount();
// The same without wrapping.
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
