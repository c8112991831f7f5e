#include "platform/os/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace
{

constexpr const char kLockFile[] = "QuorRun.lock";

std::string JoinFolder(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "pid 1234\nhost name\nstarted 2026-12-18 07:01:02\n"
std::string HolderRecord()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char started[32] = {};
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S", &local);
    return "pid " + std::to_string(::getpid()) + "\nhost " + host + "\nstarted " + started + "\n";
}

std::string Field(const std::string& record, const char* key)
{
    const std::string prefix = std::string(key) + " ";
    for (std::size_t at = 0; at < record.size();)
    {
        std::size_t end = record.find('\n', at);
        if (end == std::string::npos)
            end = record.size();
        if (record.compare(at, prefix.size(), prefix) == 0)
            return record.substr(at + prefix.size(), end - at - prefix.size());
        at = end + 1;
    }
    return std::string();
}

// Who holds the lock, from what it wrote into the lock file.
std::string DescribeHolder(int fd)
{
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    const std::string record(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::string pid = Field(record, "pid");
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
        return "another process";
    std::string text = "process " + pid;
    const std::string host = Field(record, "host");
    if (!host.empty())
        text += " on " + host;
    const std::string started = Field(record, "started");
    if (!started.empty())
        text += ", started " + started;
    return text;
}

} // namespace

const char* CFolderLock::FileName()
{
    return kLockFile;
}

CFolderLock::~CFolderLock()
{
    Unlock();
}

CFolderLock::Result CFolderLock::Lock(const std::string& utf8Folder, std::string& holder, std::string& error)
{
    Unlock();
    const std::string path = JoinFolder(utf8Folder, kLockFile);
    // A few rounds at most: each repeat means a holder let go in between.
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            const int e = errno;
            error = "cannot open the lock file " + path + ": " + std::strerror(e);
            const bool folderReadOnly = (e == EACCES || e == EROFS || e == EPERM) &&
                                        ::access(utf8Folder.empty() ? "." : utf8Folder.c_str(), W_OK) != 0;
            return folderReadOnly ? Result::ReadOnly : Result::Failed;
        }
        struct stat opened
        {
        };
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        {
            ::close(fd);
            error = "the lock file " + path + " is not a regular file";
            return Result::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        {
            const int e = errno;
            if (e == EWOULDBLOCK)
                holder = DescribeHolder(fd);
            else
                error = "cannot lock " + path + ": " + std::strerror(e);
            ::close(fd);
            return e == EWOULDBLOCK ? Result::Held : Result::Failed;
        }
        // The previous holder may have removed the file between our open and
        // our lock: then the lock is on a file no one else will find.
        struct stat named
        {
        };
        if (::lstat(path.c_str(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        {
            ::close(fd);
            continue;
        }
        const std::string record = HolderRecord();
        // A lock file made just now (or left empty) has no record to cut
        // away: its size is the one seen after the lock was taken, when no
        // other holder can write.
        if ((named.st_size != 0 && ::ftruncate(fd, 0) != 0) ||
            ::pwrite(fd, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()))
        {
            // The lock holds without the record; a refused process then says "another process".
        }
        m_fd = fd;
        m_path = path;
        return Result::Locked;
    }
    error = "cannot lock " + path + ": its holders kept changing";
    return Result::Failed;
}

void CFolderLock::Unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so a process waiting for it finds the name gone and opens afresh.
    struct stat opened
    {
    }, named{};
    if (::fstat(m_fd, &opened) == 0 && ::lstat(m_path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}
