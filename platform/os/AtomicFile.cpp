#include "platform/os/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<bool> g_failBeforeRename{false};

std::string FolderOf(const std::string& file)
{
    size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}
} // namespace

void SetAtomicWriteFailureForTesting(bool fail) { g_failBeforeRename = fail; }

bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes, std::string& err, unsigned mode)
{
    // Only a regular file is ever replaced: renaming over a device or a
    // folder would destroy something that is not ours to write.
    struct stat st{};
    if (::stat(utf8Path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    {
        err = "cannot replace " + utf8Path + ": it is not a regular file";
        return false;
    }
    static std::atomic<unsigned> counter{0};
    const std::string tmp = utf8Path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0)
    {
        err = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        err = what + tmp + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return fail("cannot write ");
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0)
        return fail("cannot write ");
    if (::close(fd) != 0)
    {
        err = "cannot write " + tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (g_failBeforeRename)
    {
        err = "cannot replace " + utf8Path + ": write interrupted (test)";
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), utf8Path.c_str()) != 0)
    {
        err = "cannot replace " + utf8Path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    int dfd = ::open(FolderOf(utf8Path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0)
    {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}
