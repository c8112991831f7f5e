#include "platform/os/AtomicFile.h"

#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "platform/os/ProcessId.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <mutex>
#include <vector>

namespace
{
std::atomic<bool> g_failBeforeRename{false};

constexpr std::string_view kTmpInfix = ".tmp-";
constexpr size_t kTmpDigits = 16;
constexpr size_t kBufferSize = 64 * 1024;
// The most files kept open without a name at once (each holds a descriptor):
// further ones are written under their names in their held folder.
constexpr size_t kMostUnnamedFiles = 256;

// Whether a file without a name can be linked in by its descriptor alone
// (AT_EMPTY_PATH): only where the system allows this process; found out at
// the first link.
std::atomic<bool> g_linkByDescriptor{true};

std::string DescriptorPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Links the file without a name open as `fd` in under `name`: by the
// descriptor itself where the system lets this process (no walk of the
// descriptor's path), else through that path. Never replaces a file there
// (EEXIST).
bool LinkUnnamedFile(int fd, const std::string& name)
{
    if (g_linkByDescriptor.load(std::memory_order_relaxed))
    {
        if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != ENOENT && errno != EPERM)
            return false;
        g_linkByDescriptor.store(false, std::memory_order_relaxed);
    }
    return ::linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::string FolderOf(const std::string& file)
{
    size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string NameOf(const std::string& file)
{
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// A 64-bit mix in which every bit of the input moves every bit of the output.
uint64_t Mix64(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

// A temporary name's suffix: 64 bits no other program can guess, from a key
// taken from the system's random source once per process (a forked child
// takes its own) and a count of the names made, instead of a call to the
// random source for each file saved.
bool RandomSuffix(std::string& out)
{
    static std::mutex mutex;
    static pid_t keyedBy = 0;
    static uint64_t key[2] = {0, 0};
    static uint64_t count = 0;
    uint64_t n = 0, k0 = 0, k1 = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (keyedBy != CurrentProcessId())
        {
            unsigned char bytes[sizeof key];
            size_t got = 0;
            while (got < sizeof bytes)
            {
                const ssize_t r = ::getrandom(bytes + got, sizeof bytes - got, 0);
                if (r < 0)
                {
                    if (errno == EINTR)
                        continue;
                    return false;
                }
                got += static_cast<size_t>(r);
            }
            std::memcpy(key, bytes, sizeof key);
            keyedBy = CurrentProcessId();
            count = 0;
        }
        n = ++count;
        k0 = key[0];
        k1 = key[1];
    }
    const uint64_t value = Mix64(Mix64(k0 ^ n) + k1) ^ Mix64(k1 + n * 0x9e3779b97f4a7c15ULL);
    static_assert(kTmpDigits == 16, "a suffix is one 64-bit value in hexadecimal");
    static const char digits[] = "0123456789abcdef";
    out.assign(kTmpDigits, '0');
    for (size_t i = 0; i < kTmpDigits; ++i)
        out[i] = digits[(value >> (60 - 4 * i)) & 15];
    return true;
}

long long Nanoseconds(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// When this process started, on the wall clock, in nanoseconds; false when the
// system does not say. The kernel counts a process's start in clock ticks since
// boot, so it is taken back from the boot clock to the wall clock. Rounded down
// to the tick, so a file written just before the start may count as later,
// never the other way round.
bool ReadProcessStartTime(long long& startNs)
{
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // After the command name come the state (field 3) ... the start time (field 22).
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field))
            return false;
    unsigned long long ticks = 0;
    for (char c : field)
    {
        if (c < '0' || c > '9')
            return false;
        ticks = ticks * 10 + static_cast<unsigned>(c - '0');
    }
    long hz = ::sysconf(_SC_CLK_TCK);
    timespec boot{}, now{};
    if (hz <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return false;
    const long long sinceBootNs =
        static_cast<long long>(ticks / static_cast<unsigned long long>(hz)) * 1000000000LL +
        static_cast<long long>(ticks % static_cast<unsigned long long>(hz)) * 1000000000LL / hz;
    startNs = Nanoseconds(now) - (Nanoseconds(boot) - sinceBootNs);
    return true;
}

// The same, worked out once per process (a forked child works out its own):
// every save asks for it.
bool ProcessStartTime(long long& startNs)
{
    struct Start
    {
        pid_t pid = 0;
        bool known = false;
        long long ns = 0;
    };
    static std::mutex mutex;
    static Start start;
    const pid_t pid = CurrentProcessId();
    std::lock_guard<std::mutex> lock(mutex);
    if (start.pid != pid)
    {
        start.pid = pid;
        start.known = ReadProcessStartTime(start.ns);
    }
    startNs = start.ns;
    return start.known;
}

// A leftover temporary of this pattern in a folder: regular, ours, and last
// written before this process started (a save running elsewhere keeps its
// file newer than that).
bool IsStaleTemporary(int dfd, const char* entry, long long startNs)
{
    struct stat st
    {
    };
    return ::fstatat(dfd, entry, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           Nanoseconds(st.st_mtim) < startNs;
}

// The leftovers of each folder, found by one listing per folder and
// process: a run saves hundreds of files into one folder, and listing it on
// every save cost a listing of the whole folder per file written. A
// leftover is older than the process, so none can appear after the listing
// (short of a copy that keeps old times); each is checked again before it
// is removed, and only when its own file is saved, as before.
struct FolderLeftovers
{
    std::map<std::string, std::vector<std::string>> byTarget; // entry names by the file they were to replace
};

// Removes what killed saves of `target` left behind in its folder.
void RemoveStaleTemporaries(const std::string& target)
{
    long long startNs = 0;
    if (!ProcessStartTime(startNs))
        return;
    static std::mutex mutex;
    static pid_t listedBy = 0;
    // Never destroyed: a save made by another object's destructor at exit
    // (the settings store's last flush) still finds the list.
    static auto& folders = *new std::map<std::string, FolderLeftovers>;
    const std::string folder = FolderOf(target);
    const std::string name = NameOf(target);
    std::lock_guard<std::mutex> lock(mutex);
    if (listedBy != CurrentProcessId()) // a forked child lists for itself
    {
        folders.clear();
        listedBy = CurrentProcessId();
    }
    auto [it, first] = folders.try_emplace(folder);
    if (!first && it->second.byTarget.count(name) == 0)
        return; // nothing left of this file when the folder was listed
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dfd = ::dirfd(dir);
    if (first)
        while (const dirent* entry = ::readdir(dir))
        {
            const std::string_view text(entry->d_name);
            const size_t tail = kTmpInfix.size() + kTmpDigits;
            if (text.size() <= tail)
                continue;
            const std::string_view owner = text.substr(0, text.size() - tail);
            if (IsAtomicTemporaryName(owner, text) && IsStaleTemporary(dfd, entry->d_name, startNs))
                it->second.byTarget[std::string(owner)].emplace_back(text);
        }
    if (auto found = it->second.byTarget.find(name); found != it->second.byTarget.end())
    {
        for (const std::string& entry : found->second)
            if (IsStaleTemporary(dfd, entry.c_str(), startNs))
                ::unlinkat(dfd, entry.c_str(), 0);
        it->second.byTarget.erase(found);
    }
    ::closedir(dir);
}

// Freeing a file's blocks may wait for the disk: a file system mounted with
// online discard trims them while the call that drops the file's last name
// or descriptor waits. A file a save replaces is therefore kept open across
// the rename and its descriptor closed on a thread of its own, so that the
// save goes on at once. A forked child, or a queue that has grown long,
// closes at once.
class CLateRelease
{
public:
    static void Close(int fd) { s_release->Take(fd); }

private:
    static constexpr size_t kMostPending = 256;

    void Take(int fd)
    {
        const pid_t pid = CurrentProcessId();
        const pid_t owner = m_owner.load();
        if (owner != 0 && owner != pid)
        {
            ::close(fd);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_owner.load() == 0)
            {
                try
                {
                    std::thread([this] { Run(); }).detach();
                }
                catch (...)
                {
                    m_owner = -1; // no thread: every descriptor is closed at once
                }
                if (m_owner.load() == 0)
                    m_owner = pid;
            }
            if (m_owner.load() == pid && m_pending.size() < kMostPending)
            {
                m_pending.push_back(fd);
                m_wake.notify_one();
                return;
            }
        }
        ::close(fd);
    }

    [[noreturn]] void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_wake.wait(lock, [this] { return !m_pending.empty(); });
            const int fd = m_pending.front();
            m_pending.pop_front();
            lock.unlock();
            ::close(fd);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<int> m_pending;
    std::atomic<pid_t> m_owner{0};

    static CLateRelease* const s_release;
};

// Made as the program or library is loaded, before the engine's writer
// threads drop files, so that they share one made object instead of racing to
// make it; never destroyed: its thread may outlive exit.
CLateRelease* const CLateRelease::s_release = new CLateRelease;

// Whether a file of the file system of `fd` may be held open while its name
// goes. Network and user-space file systems emulate that: NFS and FUSE
// rename the file to a hidden name in its folder until the last close (a
// folder emptied at once then cannot be removed), SMB keeps the name
// pending deletion; and they free no local blocks anyway.
bool MayHoldOpenWhileRemoved(int fd)
{
    constexpr std::uint64_t kNetworkOrUserSpace[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE
        0x01021997, // 9P
    };
    struct statfs fs
    {
    };
    if (::fstatfs(fd, &fs) != 0)
        return false;
    const auto type = static_cast<std::uint64_t>(static_cast<std::uint32_t>(fs.f_type));
    return std::find(std::begin(kNetworkOrUserSpace), std::end(kNetworkOrUserSpace), type) ==
           std::end(kNetworkOrUserSpace);
}

// A descriptor of the regular file at `path` that keeps its blocks while it
// is replaced or removed, or -1 (a file without blocks needs none).
int HoldBlocksOf(const std::string& path, const struct stat& st)
{
    if (!S_ISREG(st.st_mode) || st.st_blocks == 0 || st.st_nlink != 1)
        return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0 && !MayHoldOpenWhileRemoved(fd))
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The umask as /proc/self/status gives it (umask() itself sets as it
// reads); 022 when it cannot be read. Plain system calls: the C++ streams'
// lazily filled locale caches are shared by every thread.
mode_t ReadUmask()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 022;
    std::string text;
    char chunk[4096];
    for (;;)
    {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    const size_t at = text.find("\nUmask:");
    if (at == std::string::npos)
        return 022;
    return static_cast<mode_t>(std::strtoul(text.c_str() + at + 7, nullptr, 8));
}

// The umask, read once per process: every new file asks for it, from
// whichever thread writes it, and the program never changes it.
mode_t CurrentUmask()
{
    static std::mutex mutex;
    static pid_t readBy = 0;
    static mode_t mask = 022;
    std::lock_guard<std::mutex> lock(mutex);
    if (readBy != CurrentProcessId()) // a forked child reads its own
    {
        mask = ReadUmask();
        readBy = CurrentProcessId();
    }
    return mask;
}

// Whether a new file made in `folder` takes the mode asked for less the
// umask: the folder has no default access list. Asked once per folder.
bool PlainModesIn(const std::string& folder)
{
    static std::mutex mutex;
    static auto& answers = *new std::map<std::string, bool>;
    std::lock_guard<std::mutex> lock(mutex);
    const auto known = answers.find(folder);
    if (known != answers.end())
        return known->second;
    const bool plain = ::getxattr(folder.c_str(), "system.posix_acl_default", nullptr, 0) < 0 &&
                       (errno == ENODATA || errno == ENOTSUP);
    if (answers.size() < 64)
        answers.emplace(folder, plain);
    return plain;
}

std::atomic<std::size_t> g_targetLooks{0};

// A look at a save's target: whether it is there, and what it is.
bool LookAtTarget(const std::string& target, struct stat& st)
{
    g_targetLooks.fetch_add(1, std::memory_order_relaxed);
    return ::stat(target.c_str(), &st) == 0;
}

// The held folders (HoldOwnFolder), each with the names saved in it. A run
// holds one or two: a list is enough.
class COwnFolders
{
public:
    static COwnFolders& Get() { return *s_folders; }

    void Hold(std::string folder, bool madeWhenNeeded)
    {
        Trim(folder);
        std::lock_guard<std::mutex> lock(m_mutex);
        Reset();
        for (const Folder& f : m_folders)
            if (f.path == folder)
                return;
        Folder f;
        f.path = std::move(folder);
        f.unmade = madeWhenNeeded;
        m_folders.push_back(std::move(f));
        m_any = true;
    }

    // Makes the held folder of `path` when it was held to be made when
    // needed and is not made yet; true when it was made now (or found made
    // meanwhile, as a folder: files made there under their names refuse to
    // replace anything found in it).
    bool MakeWhenNeeded(const std::string& path)
    {
        if (!m_any.load())
            return false;
        std::string made;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Reset();
            Folder* f = Find(path);
            if (f == nullptr || !f->unmade)
                return false;
            struct stat st
            {
            };
            if (::mkdir(f->path.c_str(), 0777) != 0 &&
                (errno != EEXIST || ::lstat(f->path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
                return false;
            f->unmade = false;
            made = f->path;
        }
        NoteOwnChangeInFolderListing(made);
        return true;
    }

    // The content of the unnamed file kept as `path`; false when there is none.
    bool ReadUnnamed(const std::string& path, std::string& bytes)
    {
        if (!m_any.load())
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        Reset();
        Folder* f = Find(path);
        if (f == nullptr || f->unnamed.empty())
            return false;
        const auto it = f->unnamed.find(NameOf(path));
        if (it == f->unnamed.end())
            return false;
        return ReadWholeOpenFile(it->second, bytes);
    }

    // Where the held folder's new files are made without a name; false when
    // the folder is not held.
    bool SetDestination(std::string folder, std::string destination)
    {
        Trim(folder);
        Trim(destination);
        std::lock_guard<std::mutex> lock(m_mutex);
        Reset();
        for (Folder& f : m_folders)
            if (f.path == folder)
            {
                // Where the folder has no default access list, a new file's
                // mode is the one asked for less the umask, as the file is made.
                f.plainModes = !destination.empty() && PlainModesIn(destination);
                f.destination = std::move(destination);
                return true;
            }
        return false;
    }

    // The folder a new file saved at `path` is made in without a name, while
    // fewer than kMostUnnamedFiles such files are kept; empty when there is none.
    // `plainModes`: a new file made there takes the mode asked for less the
    // umask (the folder has no default access list).
    std::string DestinationFor(const std::string& path, bool& plainModes)
    {
        plainModes = false;
        if (!m_any.load())
            return {};
        std::lock_guard<std::mutex> lock(m_mutex);
        Reset();
        const Folder* f = Find(path);
        if (f == nullptr || f->destination.empty() || m_unnamedCount >= kMostUnnamedFiles)
            return {};
        plainModes = f->plainModes;
        return f->destination;
    }

    // Keeps the open unnamed file `fd` as the held folder's file `path`;
    // false (the descriptor closed) when the folder is no longer held.
    bool KeepUnnamed(const std::string& path, int fd)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Reset();
        Folder* f = Find(path);
        if (f == nullptr)
        {
            ::close(fd);
            return false;
        }
        const auto [it, added] = f->unnamed.try_emplace(NameOf(path), fd);
        if (added)
            ++m_unnamedCount;
        else
        {
            ::close(it->second);
            it->second = fd;
        }
        return true;
    }

    // The descriptor of the unnamed file kept as `path`, handed to the
    // caller (no longer kept); -1 when there is none.
    int TakeUnnamed(const std::string& path)
    {
        if (!m_any.load())
            return -1;
        std::lock_guard<std::mutex> lock(m_mutex);
        Reset();
        return TakeUnnamedLocked(path);
    }

    // Lets go `folder` and every held folder below it.
    void Release(std::string folder)
    {
        Trim(folder);
        if (!m_any.load())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        Reset();
        const std::string below = folder == "/" ? folder : folder + "/";
        const auto released = [&](const Folder& f)
        { return f.path == folder || f.path.compare(0, below.size(), below) == 0; };
        // The files kept without a name go with their folder.
        for (Folder& f : m_folders)
            if (released(f))
                CloseUnnamed(f);
        m_folders.erase(std::remove_if(m_folders.begin(), m_folders.end(), released), m_folders.end());
        m_any = !m_folders.empty();
    }

    bool KnownAbsent(const std::string& path)
    {
        if (!m_any.load())
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        Reset();
        const Folder* f = Find(path);
        return f != nullptr && f->saved.count(NameOf(path)) == 0;
    }

    // A file saved or moved under `path`: a file kept there without a name
    // before is the older one, and goes.
    void NoteSaved(const std::string& path)
    {
        if (!m_any.load())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        Reset();
        if (Folder* f = Find(path))
            f->saved.insert(NameOf(path));
        const int older = TakeUnnamedLocked(path);
        if (older >= 0)
            ::close(older);
    }

private:
    struct Folder
    {
        std::string path;
        std::set<std::string> saved;
        // The folder where its new files are made without a name (empty: in
        // the folder itself, under their names), and those files by name.
        std::string destination;
        bool plainModes = false;
        std::map<std::string, int> unnamed;
        // Held before it is made: made by the first file written there under its name.
        bool unmade = false;
    };

    int TakeUnnamedLocked(const std::string& path)
    {
        Folder* f = Find(path);
        if (f == nullptr || f->unnamed.empty())
            return -1;
        const auto it = f->unnamed.find(NameOf(path));
        if (it == f->unnamed.end())
            return -1;
        const int fd = it->second;
        f->unnamed.erase(it);
        --m_unnamedCount;
        return fd;
    }

    void CloseUnnamed(Folder& f)
    {
        for (const auto& [name, fd] : f.unnamed)
            ::close(fd);
        m_unnamedCount -= f.unnamed.size();
        f.unnamed.clear();
    }

    static void Trim(std::string& folder)
    {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
    }

    // A forked child holds nothing: its parent goes on saving there.
    void Reset()
    {
        if (m_owner != CurrentProcessId())
        {
            m_owner = CurrentProcessId();
            for (Folder& f : m_folders)
                CloseUnnamed(f);
            m_folders.clear();
            m_any = false;
        }
    }

    Folder* Find(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash + 1 == path.size())
            return nullptr;
        const std::string_view folder(path.data(), slash == 0 ? 1 : slash);
        for (Folder& f : m_folders)
            if (f.path == folder)
                return &f;
        return nullptr;
    }

    std::mutex m_mutex;
    std::atomic<bool> m_any{false};
    pid_t m_owner = CurrentProcessId();
    std::vector<Folder> m_folders;
    std::size_t m_unnamedCount = 0;

    static COwnFolders* const s_folders;
};

// Made as the program or library is loaded, before any thread saves, so that
// the writers' threads share one made object instead of racing to make it;
// never destroyed: saves at exit still ask.
COwnFolders* const COwnFolders::s_folders = new COwnFolders;
} // namespace

void SetAtomicWriteFailureForTesting(bool fail)
{
    g_failBeforeRename = fail;
}

void HoldOwnFolder(const std::string& utf8Folder, bool madeWhenNeeded)
{
    COwnFolders::Get().Hold(utf8Folder, madeWhenNeeded);
}

bool ReadWholeOpenFile(int fd, std::string& bytes)
{
    bytes.clear();
    char buffer[1 << 16];
    for (off_t at = 0;;)
    {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

bool ReadHeldUnnamedFile(const std::string& utf8Path, std::string& bytes)
{
    return COwnFolders::Get().ReadUnnamed(utf8Path, bytes);
}

void ReleaseOwnFolder(const std::string& utf8Folder)
{
    COwnFolders::Get().Release(utf8Folder);
}

bool IsKnownAbsent(const std::string& utf8Path)
{
    return COwnFolders::Get().KnownAbsent(utf8Path);
}

void NoteMadeInOwnFolder(const std::string& utf8Path)
{
    COwnFolders::Get().NoteSaved(utf8Path);
}

bool SetOwnFolderDestination(const std::string& utf8Folder, const std::string& utf8Destination)
{
    return COwnFolders::Get().SetDestination(utf8Folder, utf8Destination);
}

bool MoveHeldUnnamedFile(const std::string& fromUtf8, const std::string& toUtf8, bool replaceExisting, bool& moved)
{
    const int fd = COwnFolders::Get().TakeUnnamed(fromUtf8);
    if (fd < 0)
        return false;
    const auto link = [&](const std::string& name) { return LinkUnnamedFile(fd, name); };
    // A name the target folder's kept listing holds is replaced at once;
    // any other is linked in, which refuses to replace a file there after all.
    const bool listed = HintFromFolderListing(toUtf8) == 1;
    // The links of the threads that take their files at once wait here, asleep,
    // for one another rather than spin in the system for the folder's lock.
    static std::mutex s_linking;
    std::lock_guard<std::mutex> linking(s_linking);
    moved = !listed && link(toUtf8);
    if (!moved && replaceExisting && (listed || errno == EEXIST))
    {
        // Linked under a temporary name beside the target and renamed over
        // it: the target is replaced whole, never through a link at it.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            std::string suffix;
            if (!RandomSuffix(suffix))
                break;
            const std::string tmp = toUtf8 + std::string(kTmpInfix) + suffix;
            if (link(tmp))
            {
                moved = ::rename(tmp.c_str(), toUtf8.c_str()) == 0;
                if (!moved)
                    ::unlink(tmp.c_str());
                break;
            }
            if (errno != EEXIST)
                break;
        }
    }
    if (moved)
    {
        NoteOwnChangeInFolderListing(toUtf8);
        ::close(fd);
    }
    else
        // Not moved: still the held folder's file, as a failed rename leaves it.
        COwnFolders::Get().KeepUnnamed(fromUtf8, fd);
    return true;
}

bool DropHeldUnnamedFile(const std::string& utf8Path)
{
    const int fd = COwnFolders::Get().TakeUnnamed(utf8Path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::size_t AtomicTargetLooks()
{
    return g_targetLooks.load(std::memory_order_relaxed);
}

bool IsAtomicTemporaryName(std::string_view target, std::string_view name)
{
    if (name.size() != target.size() + kTmpInfix.size() + kTmpDigits || name.substr(0, target.size()) != target ||
        name.substr(target.size(), kTmpInfix.size()) != kTmpInfix)
        return false;
    for (char c : name.substr(target.size() + kTmpInfix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

CAtomicFile::~CAtomicFile()
{
    Discard();
}

void CAtomicFile::Discard()
{
    bool remove = !m_tmp.empty();
    if (m_fd >= 0)
    {
        // A file written under its own name goes only while that name is
        // still its own: one replaced or removed meanwhile is left as it is.
        struct stat st
        {
        };
        if (m_inPlace && (::fstat(m_fd, &st) != 0 || st.st_nlink == 0))
            remove = false;
        // A file without a name goes with its descriptor.
        if (m_unnamed || m_linkedIn)
            remove = false;
        ::close(m_fd);
        m_fd = -1;
    }
    if (remove && !m_linkedIn)
        ::unlink(m_tmp.c_str());
    m_tmp.clear();
    m_inPlace = false;
    m_unnamed = false;
    m_linkedIn = false;
    m_modeAtCreation = false;
    m_listingAsked = false;
    m_buffer.clear();
}

bool CAtomicFile::Fail(std::string& err, const std::string& what, int error)
{
    m_errno = error;
    err = what + ": " + std::strerror(error);
    Discard();
    return false;
}

bool CAtomicFile::Open(const std::string& utf8Path, std::string& err, unsigned mode, bool targetKnownAbsent)
{
    Discard();
    m_target = utf8Path;
    m_mode = mode;
    m_exactMode = false;
    // What the target is, is looked at once, by Commit, before anything is
    // replaced: only a regular file ever is. A folder of the process's own
    // holds no leftovers of killed saves.
    m_knownAbsent = IsKnownAbsent(utf8Path);
    if (!m_knownAbsent)
        RemoveStaleTemporaries(utf8Path);
    else
    {
        // In a folder of the process's own nobody else reads, a name never
        // saved there is written under that name at once: no temporary file
        // and no rename (the file is whole where the folder's files are
        // later moved from). Still readable by its owner only until it is
        // complete, and removed when the save fails. The name counts as
        // saved from now, so a second save of it meanwhile goes through a
        // temporary file. Something there after all (made some other way)
        // leaves the save to go the usual way.
        // A held folder whose files are later moved into another folder has
        // them made there at once, without a name (O_TMPFILE): the move
        // links the file in, with no rename across folders, and a file never
        // moved (the run stopped or killed) leaves nothing anywhere.
        // Nothing reaches a file without a name: it is made with its final
        // mode where the folder gives it (no change of mode when it is done).
        bool plainModes = false;
        const std::string destination = COwnFolders::Get().DestinationFor(utf8Path, plainModes);
        if (!destination.empty())
        {
            m_fd = ::open(destination.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, plainModes ? (mode & 07777) : 0600);
            if (m_fd >= 0)
            {
                m_tmp = utf8Path;
                m_unnamed = true;
                m_modeAtCreation = plainModes;
                COwnFolders::Get().NoteSaved(utf8Path);
                return true;
            }
        }
        m_fd = ::open(utf8Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno == ENOENT && COwnFolders::Get().MakeWhenNeeded(utf8Path))
            m_fd = ::open(utf8Path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd >= 0)
        {
            m_tmp = utf8Path;
            m_inPlace = true;
            COwnFolders::Get().NoteSaved(utf8Path);
            return true;
        }
    }
    // A target known to be absent (the caller says so, or its folder's kept
    // listing holds no such name) is not looked at by Commit, and its file
    // is made with the mode it is to have where the folder gives it; one
    // that is there after all is settled as any other by Commit.
    if (!m_knownAbsent && (targetKnownAbsent || HintFromFolderListing(utf8Path) == 0))
        m_knownAbsent = true;
    m_listingAsked = true;
    const bool plainModes = m_knownAbsent && PlainModesIn(FolderOf(utf8Path));
    // A target known to be absent gets its file made without a name in its
    // folder (O_TMPFILE) and linked in by Commit: no temporary name made and
    // renamed away, and nothing left behind by a save that is killed. Where
    // the file system makes no such file, a temporary name it is.
    if (m_knownAbsent)
    {
        m_fd = ::open(FolderOf(utf8Path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, plainModes ? (mode & 07777) : 0600);
        if (m_fd >= 0)
        {
            m_tmp = utf8Path;
            m_linkedIn = true;
            m_modeAtCreation = plainModes;
            return true;
        }
    }
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        std::string suffix;
        if (!RandomSuffix(suffix))
            return Fail(err, "cannot create a temporary file for " + utf8Path, errno);
        const std::string tmp = utf8Path + std::string(kTmpInfix) + suffix;
        const auto create = [&] {
            return ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          plainModes ? (mode & 07777) : 0600);
        };
        m_fd = create();
        // A second save of a name in a held folder not made yet makes it.
        if (m_fd < 0 && errno == ENOENT && COwnFolders::Get().MakeWhenNeeded(utf8Path))
            m_fd = create();
        if (m_fd >= 0)
        {
            m_tmp = tmp;
            m_modeAtCreation = plainModes;
            return true;
        }
        if (errno != EEXIST)
            return Fail(err, "cannot create " + tmp, errno);
    }
    return Fail(err, "cannot create a temporary file for " + utf8Path, EEXIST);
}

void CAtomicFile::SetExactNewFileMode(unsigned mode)
{
    m_mode = mode;
    m_exactMode = true;
}

bool CAtomicFile::WriteThrough(std::string_view bytes, std::string& err)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail(err, "cannot write " + m_tmp, errno);
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool CAtomicFile::Flush(std::string& err)
{
    if (!WriteThrough(m_buffer, err))
        return false;
    m_buffer.clear();
    return true;
}

bool CAtomicFile::Write(std::string_view bytes, std::string& err)
{
    if (m_fd < 0)
    {
        err = "cannot write " + m_target + ": no file is open";
        return false;
    }
    if (m_buffer.size() + bytes.size() < kBufferSize)
    {
        m_buffer.append(bytes);
        return true;
    }
    // A large piece goes to the file as it stands, without a copy.
    if (!Flush(err))
        return false;
    if (bytes.size() < kBufferSize)
    {
        m_buffer.append(bytes);
        return true;
    }
    return WriteThrough(bytes, err);
}

bool CAtomicFile::WriteNow(std::string_view bytes, std::string& err)
{
    if (m_fd < 0)
    {
        err = "cannot write " + m_target + ": no file is open";
        return false;
    }
    return Flush(err) && WriteThrough(bytes, err);
}

int CAtomicFile::Descriptor(std::string& err)
{
    if (m_fd < 0)
    {
        err = "cannot write " + m_target + ": no file is open";
        return -1;
    }
    return Flush(err) ? m_fd : -1;
}

bool CAtomicFile::WriteAt(unsigned long long offset, std::string_view bytes, std::string& err)
{
    if (m_fd < 0)
    {
        err = "cannot write " + m_target + ": no file is open";
        return false;
    }
    if (!Flush(err))
        return false;
    size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail(err, "cannot write " + m_tmp, errno);
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool CAtomicFile::InsertAt(unsigned long long offset, std::string_view bytes, std::string& err)
{
    if (m_fd < 0)
    {
        err = "cannot write " + m_target + ": no file is open";
        return false;
    }
    if (!Flush(err))
        return false;
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0)
        return Fail(err, "cannot read " + m_tmp, errno);
    const unsigned long long size = static_cast<unsigned long long>(st.st_size);
    if (offset > size)
    {
        err = "cannot write " + m_tmp + ": the place to insert at lies past its end";
        return false;
    }
    // What follows the place moves up by the inserted length, the last piece first.
    constexpr size_t kPiece = 1 << 20;
    std::vector<char> piece(static_cast<size_t>(std::min<unsigned long long>(kPiece, size - offset)));
    for (unsigned long long end = size; end > offset;)
    {
        const size_t length = static_cast<size_t>(std::min<unsigned long long>(piece.size(), end - offset));
        const unsigned long long start = end - length;
        size_t read = 0;
        while (read < length)
        {
            const ssize_t n = ::pread(m_fd, piece.data() + read, length - read, static_cast<off_t>(start + read));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return Fail(err, "cannot read " + m_tmp, n < 0 ? errno : EIO);
            read += static_cast<size_t>(n);
        }
        if (!WriteAt(start + bytes.size(), std::string_view(piece.data(), length), err))
            return false;
        end = start;
    }
    if (!WriteAt(offset, bytes, err))
        return false;
    if (::lseek(m_fd, static_cast<off_t>(size + bytes.size()), SEEK_SET) < 0)
        return Fail(err, "cannot write " + m_tmp, errno);
    return true;
}

bool CAtomicFile::Commit(std::string& err, const AtomicBeforeReplace& step)
{
    if (m_fd < 0)
    {
        err = "cannot write " + m_target + ": no file is open";
        return false;
    }
    if (!Flush(err))
        return false;
    // The final mode, owner and sync of the temporary file: a replaced
    // file's mode (and owner where this user may), else the one asked for
    // (less the umask unless exact; the umask is read only for a new file).
    const auto settle = [&](bool replacing, const struct stat& old)
    {
        mode_t mode = static_cast<mode_t>(m_mode);
        if (!replacing && !m_exactMode)
            mode &= ~CurrentUmask();
        if (replacing)
        {
            if (!S_ISREG(old.st_mode))
            {
                err = "cannot replace " + m_target + ": it is not a regular file";
                Discard();
                return false;
            }
            mode = m_exactMode ? (mode & old.st_mode) : old.st_mode;
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
                (void)::fchown(m_fd, old.st_uid, old.st_gid);
        }
        // A file made with the mode asked for, less the umask, has it already.
        const bool given = !replacing && !m_exactMode && m_modeAtCreation;
        if (!given && ::fchmod(m_fd, mode & 07777) != 0)
            return Fail(err, "cannot set the permissions of " + m_tmp, errno);
        if (m_sync && ::fsync(m_fd) != 0)
            return Fail(err, "cannot write " + m_tmp, errno);
        return true;
    };
    const auto closeFile = [&]
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 || Fail(err, "cannot write " + m_tmp, errno);
    };
    const auto syncFolder = [&]
    {
        const int dfd = m_sync ? ::open(FolderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (dfd >= 0)
        {
            ::fsync(dfd);
            ::close(dfd);
        }
    };
    // A new file now at its name: noted as saved there, closed, and its
    // folder synced.
    const auto placedNew = [&]
    {
        m_tmp.clear();
        COwnFolders::Get().NoteSaved(m_target);
        NoteOwnChangeInFolderListing(m_target);
        if (!closeFile())
            return false;
        syncFolder();
        return true;
    };
    // The caller's last step before the file takes its name (a test may
    // interrupt the write there); false, the file discarded, when it fails.
    const auto lastStep = [&]
    {
        if (step && !step(m_unnamed || m_linkedIn ? DescriptorPath(m_fd) : m_tmp, err))
        {
            Discard();
            return false;
        }
        if (g_failBeforeRename)
        {
            err = "cannot replace " + m_target + ": write interrupted (test)";
            Discard();
            return false;
        }
        return true;
    };
    if (m_unnamed)
    {
        const struct stat none
        {
        };
        if (!settle(false, none) || !lastStep())
            return false;
        // Kept open, without a name, until its folder's files are moved.
        const int fd = m_fd;
        m_fd = -1;
        m_tmp.clear();
        m_unnamed = false;
        if (!COwnFolders::Get().KeepUnnamed(m_target, fd))
            return Fail(err, "cannot write " + m_target + ": its folder was removed while it was written", ENOENT);
        return true;
    }
    if (m_inPlace)
    {
        const struct stat none
        {
        };
        if (!settle(false, none))
            return false;
        if (!lastStep())
            return false;
        // The name is still this file's (nothing renamed over it or
        // removed it while it was written).
        struct stat self
        {
        };
        const int looked = ::fstat(m_fd, &self);
        if (looked != 0 || self.st_nlink == 0)
            return Fail(err, "cannot write " + m_target + ": it was removed or replaced while it was written",
                        looked != 0 ? errno : ENOENT);
        m_tmp.clear();
        m_inPlace = false;
        NoteOwnChangeInFolderListing(m_target);
        if (!closeFile())
            return false;
        syncFolder();
        return true;
    }
    struct stat old
    {
    };
    bool replacing = false;
    if (m_linkedIn)
    {
        // Made without a name for a target known to be absent: linked in
        // whole, the link refusing to replace whatever is there after all.
        const struct stat none
        {
        };
        if (!settle(false, none) || !lastStep())
            return false;
        if (LinkUnnamedFile(m_fd, m_target))
        {
            m_linkedIn = false;
            return placedNew();
        }
        if (errno != EEXIST)
            return Fail(err, "cannot write " + m_target, errno);
        // Something is there after all: the file takes a temporary name
        // beside it, and is settled and renamed over it as any other.
        bool named = false;
        int error = EEXIST;
        for (int attempt = 0; attempt < 8 && !named; ++attempt)
        {
            std::string suffix;
            if (!RandomSuffix(suffix))
            {
                error = errno;
                break;
            }
            const std::string tmp = m_target + std::string(kTmpInfix) + suffix;
            named = LinkUnnamedFile(m_fd, tmp);
            if (named)
            {
                m_tmp = tmp;
                m_linkedIn = false;
            }
            else if ((error = errno) != EEXIST)
                break;
        }
        if (!named)
            return Fail(err, "cannot replace " + m_target, error);
        m_knownAbsent = false;
        replacing = LookAtTarget(m_target, old);
        if (!settle(replacing, old) || !closeFile())
            return false;
    }
    else
    {
        // A target known to be absent is not looked at: the rename that puts
        // the file in place refuses to replace whatever is there after all,
        // which is then looked at and replaced as any other. Its file stays
        // open until then, to be settled again.
        // So is one the folder's kept listing holds no entry for: a wrong
        // answer costs that look after the refused rename, never a replaced file.
        if (!m_knownAbsent && !m_listingAsked && HintFromFolderListing(m_target) == 0)
            m_knownAbsent = true;
        replacing = !m_knownAbsent && LookAtTarget(m_target, old);
        if (!settle(replacing, old) || (!m_knownAbsent && !closeFile()))
            return false;
        if (!lastStep())
            return false;
    }
    if (m_knownAbsent)
    {
        if (::renameat2(AT_FDCWD, m_tmp.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) == 0)
            return placedNew();
        const int error = errno;
        if (error != EEXIST && error != EINVAL && error != ENOSYS)
            return Fail(err, "cannot replace " + m_target, error);
        m_knownAbsent = false;
        replacing = LookAtTarget(m_target, old);
        if (!settle(replacing, old) || !closeFile())
            return false;
    }
    const int held = replacing ? HoldBlocksOf(m_target, old) : -1;
    if (::rename(m_tmp.c_str(), m_target.c_str()) != 0)
    {
        const int error = errno;
        if (held >= 0)
            ::close(held);
        return Fail(err, "cannot replace " + m_target, error);
    }
    m_tmp.clear();
    COwnFolders::Get().NoteSaved(m_target);
    NoteOwnChangeInFolderListing(m_target);
    if (held >= 0)
        CLateRelease::Close(held);
    syncFolder();
    return true;
}

bool SyncFileToDisk(const std::string& utf8Path)
{
    const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    const int dfd = ::open(FolderOf(utf8Path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0)
    {
        ::fsync(dfd);
        ::close(dfd);
    }
    return synced;
}

int RemoveFileReleasingLater(const std::string& utf8Path)
{
    struct stat st
    {
    };
    if (::lstat(utf8Path.c_str(), &st) != 0)
        return -1;
    const int held = HoldBlocksOf(utf8Path, st);
    if (::unlink(utf8Path.c_str()) != 0)
    {
        const int error = errno;
        if (held >= 0)
            ::close(held);
        errno = error;
        return -1;
    }
    if (held >= 0)
        CLateRelease::Close(held);
    NoteOwnChangeInFolderListing(utf8Path);
    return 0;
}

bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes, std::string& err, unsigned mode,
                         const AtomicBeforeReplace& step)
{
    CAtomicFile file;
    return file.Open(utf8Path, err, mode) && file.Write(bytes, err) && file.Commit(err, step);
}

bool WriteOutputFileAtomically(const std::string& utf8Path, std::string_view bytes, std::string& err)
{
    CAtomicFile file;
    file.SetSync(false);
    return file.Open(utf8Path, err) && file.WriteNow(bytes, err) && file.Commit(err);
}

bool WriteFileThroughWriter(const std::string& utf8Path, const std::function<bool(const std::string& path)>& writer,
                            std::string& err)
{
    CAtomicFile file;
    if (!file.Open(utf8Path, err))
        return false;
    const int fd = file.Descriptor(err);
    if (fd < 0)
        return false;
    // The descriptor's own entry opens the file it holds, not a name in
    // the folder that anyone could replace meanwhile.
    if (!writer("/proc/self/fd/" + std::to_string(fd)))
    {
        if (err.empty())
            err = "cannot write " + utf8Path;
        return false;
    }
    return file.Commit(err);
}

bool CopyFileAtomically(const std::string& fromUtf8, const std::string& toUtf8, std::string& err, bool sync)
{
    // A work file the run holds in memory is copied from there (into memory
    // when the copy's name is held too); a copy from the folder takes the
    // place of the memory's copy of its target.
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(fromUtf8))
    {
        if (heldfiles::Write(toUtf8, *held))
            return true;
        CAtomicFile out;
        out.SetSync(sync);
        return out.Open(toUtf8, err) && out.Write(*held, err) && out.Commit(err);
    }
    heldfiles::Remove(toUtf8);
    const int in = ::open(fromUtf8.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st
    {
    };
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
    {
        err = "cannot read " + fromUtf8 + ": " + (in < 0 ? std::strerror(errno) : "it is not a regular file");
        if (in >= 0)
            ::close(in);
        return false;
    }
    CAtomicFile out;
    if (!out.Open(toUtf8, err))
    {
        ::close(in);
        return false;
    }
    out.SetExactNewFileMode(st.st_mode & 07777);
    out.SetSync(sync);
    // Room for the whole file (and the read that finds its end) up to 1 MB, left
    // uninitialised: clearing a megabyte for a small work file cost more than the copy.
    const size_t room = static_cast<size_t>(std::clamp<off_t>(st.st_size + 1, 4096, off_t{1} << 20));
    std::unique_ptr<char[]> buffer(new char[room]);
    for (;;)
    {
        ssize_t n = ::read(in, buffer.get(), room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            err = "cannot read " + fromUtf8 + ": " + std::strerror(errno);
            ::close(in);
            return false;
        }
        if (n == 0)
            break;
        if (!out.Write(std::string_view(buffer.get(), static_cast<size_t>(n)), err))
        {
            ::close(in);
            return false;
        }
    }
    ::close(in);
    return out.Commit(err);
}

bool MoveFileReplacing(const std::string& fromUtf8, const std::string& toUtf8, std::string& err, bool sync)
{
    // A held folder's file made without a name where it goes is linked in.
    bool moved = false;
    if (MoveHeldUnnamedFile(fromUtf8, toUtf8, true, moved))
    {
        if (!moved)
        {
            err = "cannot move " + fromUtf8 + " onto " + toUtf8;
            return false;
        }
        heldfiles::Remove(toUtf8);
        return true;
    }
    struct stat st
    {
    };
    if (::lstat(fromUtf8.c_str(), &st) != 0)
    {
        err = "cannot move " + fromUtf8 + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode))
    {
        err = "cannot move " + fromUtf8 + ": it is not a regular file";
        return false;
    }
    // A target its folder's kept listing holds no entry for is not looked
    // at: the rename refuses to replace what is there after all, which is
    // then looked at as any other target.
    if (HintFromFolderListing(toUtf8) == 0)
    {
        NoteMadeInOwnFolder(toUtf8);
        if (::renameat2(AT_FDCWD, fromUtf8.c_str(), AT_FDCWD, toUtf8.c_str(), RENAME_NOREPLACE) == 0)
        {
            NoteOwnChangeInFolderListing(fromUtf8);
            NoteOwnChangeInFolderListing(toUtf8);
            heldfiles::Remove(toUtf8);
            return true;
        }
    }
    struct stat target
    {
    };
    if (::lstat(toUtf8.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
    {
        err = "cannot move " + fromUtf8 + " onto " + toUtf8 + ": it is a folder";
        return false;
    }
    NoteMadeInOwnFolder(toUtf8);
    if (::rename(fromUtf8.c_str(), toUtf8.c_str()) == 0)
    {
        NoteOwnChangeInFolderListing(fromUtf8);
        NoteOwnChangeInFolderListing(toUtf8);
        // The moved file takes the place of a copy the run held in memory.
        heldfiles::Remove(toUtf8);
        return true;
    }
    if (errno != EXDEV)
    {
        err = "cannot move " + fromUtf8 + " onto " + toUtf8 + ": " + std::strerror(errno);
        return false;
    }
    if (!CopyFileAtomically(fromUtf8, toUtf8, err, sync))
        return false;
    ::unlink(fromUtf8.c_str());
    return true;
}
