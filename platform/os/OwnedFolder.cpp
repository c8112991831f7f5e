/*
 * Makes private uniquely named folders and clears away those whose owner has died. Make holds an
 * flock on a file inside the folder for the object's life, and the kernel drops it when the
 * process is killed. RemoveOrphanedFolders has OwnedFolderOwnerGone probe that lock for each
 * candidate before deleting it.
 */
#include "platform/os/OwnedFolder.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr std::time_t kMakingSeconds = 60;

} // namespace

COwnedFolder::~COwnedFolder()
{
    Remove();
}

bool COwnedFolder::Make(const std::string& base, const std::string& prefix, std::string& error)
{
    Remove();
    std::string path = (std::filesystem::path(base) / (prefix + "XXXXXX")).string();
    if (::mkdtemp(path.data()) == nullptr)
    {
        error = "a folder in " + base + " could not be made: " + std::strerror(errno);
        return false;
    }
    const std::string lock = path + "/" + kOwnedFolderLockFile;
    // Close-on-exec, since a started program inheriting the descriptor would keep the lock after
    // the owner died.
    m_lock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock < 0 || ::flock(m_lock, LOCK_EX | LOCK_NB) != 0)
    {
        error = lock + " could not be locked: " + std::strerror(errno);
        if (m_lock >= 0)
            ::close(m_lock);
        m_lock = -1;
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        return false;
    }
    m_path = path;
    return true;
}

void COwnedFolder::Remove()
{
    if (!m_path.empty())
    {
        std::error_code ignored;
        // Deleted while the lock is still held, so a concurrent sweep finds the lock taken.
        std::filesystem::remove_all(m_path, ignored);
        m_path.clear();
    }
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

bool OwnedFolderOwnerGone(const std::string& folder, const std::function<bool(const std::string&)>& stillUsed)
{
    const std::string lock = folder + "/" + kOwnedFolderLockFile;
    const int fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0)
    {
        // Non-blocking: a live owner makes this fail at once instead of waiting.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }
    struct stat st
    {
    };
    // Errors other than a missing lock file count as in use. A folder changed 59 seconds ago is
    // kept; at 60, stillUsed decides.
    if (errno != ENOENT || ::lstat(folder.c_str(), &st) != 0 || std::time(nullptr) - st.st_mtime < kMakingSeconds)
        return false;
    return !(stillUsed && stillUsed(folder));
}

int RemoveOrphanedFolders(const std::string& base, const std::string& prefix,
                          const std::function<bool(const std::string&)>& stillUsed)
{
    std::error_code ec;
    // Collected first, so nothing is deleted under the running iterator.
    std::vector<std::string> orphans;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec))
    {
        const std::string name = entry.path().filename().string();
        struct stat st
        {
        };
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0 ||
            ::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (OwnedFolderOwnerGone(entry.path().string(), stillUsed))
            orphans.push_back(entry.path().string());
    }
    int removed = 0;
    // On error remove_all returns the largest count, which passes > 0, so ec is tested too.
    for (const std::string& folder : orphans)
        if (std::filesystem::remove_all(folder, ec) > 0 && !ec)
            ++removed;
    return removed;
}
