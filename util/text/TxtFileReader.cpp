/*
 * Reads a regular file whole and accepts the bytes only if the file held still meanwhile. Each
 * attempt opens the file, takes its stamp, reads to the end, takes the stamp again and compares it
 * with what the path now names; a mismatch starts over. The stamp handed back lets a caller detect
 * later changes by comparing it with a fresh one.
 */
#include "util/text/TxtFileReader.h"

#include "platform/os/Path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int kReadTries = 3;

CTxtFileStamp StampOf(const struct stat& st)
{
    CTxtFileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds are joined in one number, so two writes within the same second can
    // still differ.
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

CString ErrorText(const CString& path, int err)
{
    CString text;
    text.Format("The file %s could not be read: %s.", path.GetString(), std::strerror(err));
    return text;
}

// Large listings are read into memory backed by large pages where the
// system offers them on request: touching 80 MB in 4 KB pages costs more
// than reading the file. Only a hint; nothing depends on it.
void AskForLargePages(char* data, std::size_t size)
{
    constexpr std::size_t kLargePage = 2u << 20;
    if (size < 2 * kLargePage)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The start is rounded up and the end down, so only whole large pages inside the buffer are
    // named. A buffer from 3 MB to 8 MB gives the range 4 MB to 8 MB.
    const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kLargePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// One read of the whole file; FALSE with errno kept on a failure.
bool ReadOnce(int fd, std::string& bytes, std::int64_t sizeHint)
{
    bytes.clear();
    if (sizeHint > 0)
    {
        bytes.reserve(static_cast<std::size_t>(sizeHint) + 1);
        // The request must come before resize, which fills the storage with zeros and so touches
        // its pages.
        AskForLargePages(bytes.data(), bytes.capacity());
    }
    char buffer[1 << 16];
    // Large files are read straight into the string's storage.
    if (sizeHint > 0)
    {
        bytes.resize(static_cast<std::size_t>(sizeHint));
        std::size_t got = 0;
        while (got < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0)
            {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        // The file may have shrunk since its size was taken; the unread tail is cut off.
        bytes.resize(got);
    }
    // Reads on past the expected size, so bytes added meanwhile are taken in and the end of the
    // file is really reached.
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}
} // namespace

CTxtFileStamp GetTxtFileStamp(const CString& path)
{
    struct stat st
    {
    };
    // A failed stat gives a default stamp instead of an error.
    if (::stat(PathToUtf8(path).c_str(), &st) != 0)
        return {};
    return StampOf(st);
}

TxtReadStatus ReadTxtFile(const CString& path, std::string& bytes, CTxtFileStamp& stamp, CString& strError)
{
    bytes.clear();
    strError.Empty();
    const std::string native = PathToUtf8(path);
    for (int attempt = 0; attempt < kReadTries; ++attempt)
    {
        const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
        {
            strError = ErrorText(path, errno);
            return TxtReadStatus::Unreadable;
        }
        struct stat before
        {
        };
        if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode))
        {
            const int err = S_ISDIR(before.st_mode) ? EISDIR : errno;
            ::close(fd);
            strError = ErrorText(path, err);
            return TxtReadStatus::Unreadable;
        }
        const bool ok = ReadOnce(fd, bytes, static_cast<std::int64_t>(before.st_size));
        // Kept now because the following fstat and close may overwrite errno.
        const int readErr = errno;
        struct stat after
        {
        };
        const bool statted = ::fstat(fd, &after) == 0;
        ::close(fd);
        if (!ok)
        {
            bytes.clear();
            strError = ErrorText(path, readErr);
            return TxtReadStatus::Unreadable;
        }
        // The path may also have been replaced by another file (a rename over it).
        const CTxtFileStamp atPath = GetTxtFileStamp(path);
        // A log growing from 1000 to 1200 bytes during the read has two different stamps and is
        // read again, without a pause. The caller's stamp is written only on success.
        if (statted && StampOf(before) == StampOf(after) && atPath == StampOf(after) &&
            static_cast<std::int64_t>(bytes.size()) == after.st_size)
        {
            stamp = StampOf(after);
            return TxtReadStatus::Read;
        }
    }
    bytes.clear();
    strError.Format("The file %s kept changing while it was read and was not opened; try again when the "
                    "program writing it has finished.",
                    path.GetString());
    return TxtReadStatus::KeepsChanging;
}
