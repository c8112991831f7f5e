#include "platform/os/NoFollowFile.h"

#include "platform/os/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace
{

// The system's own device and process files (/dev/stdout is a link) are
// opened as they are, never replaced.
bool IsSystemFile(const std::string& path)
{
    return path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
}

} // namespace

int PrepareNoFollowOpen(const std::string& utf8Path)
{
    if (IsSystemFile(utf8Path))
        return 0;
    struct stat st
    {
    };
    if (::lstat(utf8Path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(utf8Path.c_str());
    return O_NOFOLLOW;
}

namespace
{
// `changed`: the open may have made the file, or removed a link of its name.
int OpenNoFollow(const std::string& utf8Path, bool append, unsigned mode, bool& changed)
{
    changed = true;
    // An append to a regular file that is there makes no file: it is opened
    // without O_CREAT (and made after all when it went in the meantime).
    int noFollow = 0;
    bool there = false;
    if (!IsSystemFile(utf8Path))
    {
        // A file its folder's kept listing holds no entry for is made
        // exclusively without a look first: whatever is there after all (a
        // link too) makes the open fail, and it is then looked at as below.
        const int listed = HintFromFolderListing(utf8Path);
        if (listed == 0)
        {
            const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_CREAT | O_EXCL | (append ? O_APPEND : 0);
            int fd;
            do
                fd = ::open(utf8Path.c_str(), flags, static_cast<mode_t>(mode));
            while (fd < 0 && errno == EINTR);
            if (fd >= 0)
                return fd;
        }
        // One it holds is opened as it is, without a look first and never
        // through a link: a link (or nothing of that spelling) fails the
        // open, and what is there is then looked at as below.
        else if (listed == 1)
        {
            const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC);
            int fd;
            do
                fd = ::open(utf8Path.c_str(), flags);
            while (fd < 0 && errno == EINTR);
            if (fd >= 0)
            {
                changed = false;
                return fd;
            }
        }
        struct stat st
        {
        };
        if (::lstat(utf8Path.c_str(), &st) == 0)
        {
            if (S_ISLNK(st.st_mode))
                ::unlink(utf8Path.c_str());
            else
                there = S_ISREG(st.st_mode);
        }
        noFollow = O_NOFOLLOW;
    }
    const int create = append && there ? 0 : O_CREAT;
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | noFollow | (append ? O_APPEND : O_TRUNC);
    int fd;
    do
        fd = ::open(utf8Path.c_str(), flags | create, static_cast<mode_t>(mode));
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == ENOENT && create == 0)
        do
            fd = ::open(utf8Path.c_str(), flags | O_CREAT, static_cast<mode_t>(mode));
        while (fd < 0 && errno == EINTR);
    return fd;
}
} // namespace

int OpenDescriptorNoFollow(const std::string& utf8Path, bool append, unsigned mode)
{
    bool changed = false;
    const int fd = OpenNoFollow(utf8Path, append, mode, changed);
    if (fd >= 0 && changed && !IsSystemFile(utf8Path))
        NoteOwnChangeInFolderListing(utf8Path);
    return fd;
}

std::FILE* OpenFileNoFollow(const std::string& utf8Path, bool append)
{
    const int fd = OpenDescriptorNoFollow(utf8Path, append);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, append ? "ab" : "wb");
    if (f == nullptr)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

bool WriteFileNoFollow(const std::string& utf8Path, const std::string& bytes, bool append)
{
    std::FILE* f = OpenFileNoFollow(utf8Path, append);
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int error = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written)
        errno = error;
    return written && closed;
}

bool OpenStreamNoFollow(std::ofstream& out, const std::string& utf8Path, bool append)
{
    const int fd = OpenDescriptorNoFollow(utf8Path, append);
    if (fd < 0)
        return false;
    // The descriptor's own entry names the file it holds open: the stream
    // opens that file, whatever the path names by now.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // layout-allow: plain-writer the file the no-follow open holds, by its descriptor
    out.open(self, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    ::close(fd);
    return out.is_open();
}
