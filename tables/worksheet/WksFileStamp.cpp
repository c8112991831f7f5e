/*
 * Turns stat results into comparable stamps, so a changed file can be noticed without reading it.
 * The path, descriptor and status entry points all end in StampOfStatus, which checks the kind of
 * file. A failed system call and the wrong kind of file give the same unset stamp.
 */
#include "tables/worksheet/WksFileStamp.h"

#include "platform/os/Path.h"

#include <sys/stat.h>
#include <time.h>

namespace
{
std::int64_t Nanoseconds(const struct timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
} // namespace

namespace
{
WksFileStamp StampOfStatus(const struct stat& st, bool folder)
{
    WksFileStamp stamp;
    // Leaving before any field is filled keeps size at -1, which IsSet tests; an empty file has
    // size 0 and is set.
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.modifiedNs = Nanoseconds(st.st_mtim);
    stamp.changedNs = Nanoseconds(st.st_ctim);
    return stamp;
}

WksFileStamp StampOf(const CString& path, bool folder)
{
    struct stat st
    {
    };
    if (::stat(PathToUtf8(path).c_str(), &st) != 0)
        return WksFileStamp();
    return StampOfStatus(st, folder);
}
} // namespace

WksFileStamp GetWksFileStampOfDescriptor(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return WksFileStamp();
    return StampOfStatus(st, false);
}

WksFileStamp GetWksFileStampOfStatus(const struct stat& st)
{
    return StampOfStatus(st, false);
}

WksFileStamp GetWksFileStamp(const CString& path)
{
    return StampOf(path, false);
}

WksFileStamp GetWksFolderStamp(const CString& path)
{
    return StampOf(path, true);
}

bool IsWksFileStampSettled(const WksFileStamp& stamp, std::int64_t nowNs, std::int64_t marginNs)
{
    // With a margin of 2 s, a file modified 3 s ago is settled; one modified exactly 2 s ago is
    // not.
    return stamp.IsSet() && stamp.modifiedNs < nowNs - marginNs;
}

std::int64_t WksWallClockNs()
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}
