// What the system shows of a file's content without reading it: device,
// inode, size, and the modification and status-change times. A file written
// again (in place or renamed over) gets another stamp: a write sets the
// modification time to the time of the write, and setting that time back
// changes the status-change time. Only a write within the same tick of the
// file system's clock as the stamp's modification time, keeping the size,
// would leave the stamp as it was: a stamp whose modification time is that
// fresh is not settled, and only a settled stamp may stand for the content.
#pragma once

#include "platform/afx/String.h"

#include <cstdint>

struct stat;

struct WksFileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool IsSet() const { return size >= 0; }
    bool operator==(const WksFileStamp&) const = default;
};

// The stamp of the file now; unset when the path names no regular file.
WksFileStamp GetWksFileStamp(const CString& path);
// The same for the file open as `fd`.
WksFileStamp GetWksFileStampOfDescriptor(int fd);
// The same from what a look at the file gave.
WksFileStamp GetWksFileStampOfStatus(const struct stat& st);
// The same for a folder: its times change when an entry is added, removed
// or renamed.
WksFileStamp GetWksFolderStamp(const CString& path);

// The settled test: the modification time lies more than `marginNs` before
// `nowNs` (the wall clock in nanoseconds), so a later write, even one the
// file system's clock records coarsely, cannot leave the same time behind.
bool IsWksFileStampSettled(const WksFileStamp& stamp, std::int64_t nowNs, std::int64_t marginNs);

// The wall clock in nanoseconds, as the file times count it.
std::int64_t WksWallClockNs();
