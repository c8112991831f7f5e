#include "platform/os/HeldWorkFiles.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace heldfiles
{
namespace
{

// A file's earlier bytes take its next ones in place only while their room is
// at most twice the new bytes and this: a file written much smaller keeps
// no room it does not use.
constexpr std::size_t kReusedRoomSlack = 4096;

struct HeldFile
{
    std::string path; // as the writer spelled it
    // Shared with the readers that hold them and the names a copy in memory
    // gave them; taken as the file's next bytes in place when none does.
    std::shared_ptr<std::string> bytes;
    bool pending = false;      // written since the last flush
    std::uint64_t written = 0; // when, in the holding's order of writes
};

struct NameHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

struct Holding
{
    std::mutex mutex;
    bool active = false;
    std::vector<std::string> folders; // absolute, lexically normal
    // The held names in lower case: those without a '?' looked up whole,
    // the others by their length (a name is compared only with those of its
    // own length).
    std::unordered_set<std::string, NameHash, std::equal_to<>> exactNames;
    std::vector<std::vector<std::string>> namesBySize;
    // The name asked about last in lower case, made in place under the mutex.
    std::string lowerName;
    std::unordered_map<std::string, HeldFile> files; // by key (KeyOf)
    std::uint64_t writes = 0;
    // The keys of the path or two asked about last, made in place under
    // the mutex.
    std::string key, otherKey;
};

Holding& TheHolding()
{
    static Holding holding;
    return holding;
}

std::string Lower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string NormalFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(folder, ec);
    if (ec)
        p = folder;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// Whether a folder is absolute and spelled as NormalFolder spells it: no
// empty, "." or ".." part and no separator at its end.
bool IsNormalAbsolute(std::string_view folder)
{
    if (folder.empty() || folder.front() != '/')
        return false;
    if (folder.size() == 1)
        return true;
    for (std::size_t start = 1;;)
    {
        const std::size_t end = folder.find('/', start);
        const std::string_view part = folder.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `name` (in any case) is the held name `held` (in lower case), a
// '?' of which stands for any one character.
bool NameMatches(std::string_view held, std::string_view name)
{
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i] != '?' && held[i] != LowerAscii(name[i]))
            return false;
    return true;
}

// The key of a held path (its folder, '/' and its name in lower case) into
// `key`; false, and `key` left as it was, when the path is not held. The
// caller holds the mutex. Every read, write and look-up of a work file asks
// it, so a path is taken apart as text: its name, in lower case, looked up
// among the held names (those with a '?' compared with the ones of its
// length), its folder compared with the holding's, which
// are spelled as NormalFolder spells them (a folder otherwise spelled is
// made normal first).
bool KeyOf(Holding& h, std::string_view utf8Path, std::string& key)
{
    if (!h.active || utf8Path.empty())
        return false;
    // The last separator found by the C library's backward search: the
    // paths asked about are long, their names short.
    const void* last = ::memrchr(utf8Path.data(), '/', utf8Path.size());
    const std::size_t slash = last == nullptr
                                  ? std::string_view::npos
                                  : static_cast<std::size_t>(static_cast<const char*>(last) - utf8Path.data());
    const std::string_view name = slash == std::string_view::npos ? utf8Path : utf8Path.substr(slash + 1);
    std::string& lower = h.lowerName;
    lower.assign(name);
    for (char& c : lower)
        c = LowerAscii(c);
    if (h.exactNames.find(std::string_view(lower)) == h.exactNames.end())
    {
        if (name.size() >= h.namesBySize.size())
            return false;
        const std::vector<std::string>& sameSize = h.namesBySize[name.size()];
        if (std::none_of(sameSize.begin(), sameSize.end(),
                         [name](const std::string& held) { return NameMatches(held, name); }))
            return false;
    }
    const std::string_view parent =
        slash == std::string_view::npos ? std::string_view() : utf8Path.substr(0, slash == 0 ? 1 : slash);
    auto folder = std::find(h.folders.begin(), h.folders.end(), parent);
    if (folder == h.folders.end())
    {
        // Spelled as NormalFolder spells it, the parent is no other folder.
        if (IsNormalAbsolute(parent))
            return false;
        const std::filesystem::path p(utf8Path);
        folder = std::find(h.folders.begin(), h.folders.end(),
                           NormalFolder(p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path()));
        if (folder == h.folders.end())
            return false;
    }
    key.assign(*folder);
    key += '/';
    key.append(lower);
    return true;
}

} // namespace

CHeldWorkFiles::CHeldWorkFiles(const std::string& folderUtf8, std::initializer_list<const char*> names)
    : CHeldWorkFiles(folderUtf8, std::vector<std::string>(names.begin(), names.end()))
{
}

CHeldWorkFiles::CHeldWorkFiles(const std::string& folderUtf8, const std::vector<std::string>& names)
{
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    if (h.active)
        return;
    h.active = m_active = true;
    h.folders.assign(1, NormalFolder(folderUtf8));
    h.exactNames.clear();
    h.namesBySize.clear();
    for (const std::string& n : names)
    {
        if (n.find('?') == std::string::npos)
        {
            h.exactNames.insert(Lower(n));
            continue;
        }
        if (h.namesBySize.size() <= n.size())
            h.namesBySize.resize(n.size() + 1);
        h.namesBySize[n.size()].push_back(Lower(n));
    }
    h.files.clear();
}

CHeldWorkFiles::~CHeldWorkFiles()
{
    if (!m_active)
        return;
    std::string err;
    Flush(err);
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    h.active = false;
    h.files.clear();
    h.exactNames.clear();
    h.namesBySize.clear();
}

void CHeldWorkFiles::AddFolder(const std::string& folderUtf8)
{
    if (!m_active)
        return;
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    const std::string folder = NormalFolder(folderUtf8);
    if (std::find(h.folders.begin(), h.folders.end(), folder) == h.folders.end())
        h.folders.push_back(folder);
}

bool CHeldWorkFiles::Flush(std::string& err)
{
    return !m_active || FlushHeld(err);
}

bool FlushHeld(std::string& err)
{
    // Written under the lock (the atomic writer asks nothing of the holding),
    // so that no write, removal or eviction of a file comes between.
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    // In the order they were written, so that the folder's files are dated
    // in the order the run wrote them (a global model's plant matrices
    // before its own).
    std::vector<std::unordered_map<std::string, HeldFile>::iterator> pending;
    for (auto it = h.files.begin(); it != h.files.end(); ++it)
        if (it->second.pending)
            pending.push_back(it);
    std::sort(pending.begin(), pending.end(),
              [](const auto& a, const auto& b) { return a->second.written < b->second.written; });
    // The names each folder's kept listing does not hold are put in place
    // without a look at their targets first.
    std::vector<int> known(pending.size(), -1);
    std::map<std::string, std::vector<std::size_t>> byFolder;
    for (std::size_t i = 0; i < pending.size(); ++i)
        byFolder[std::filesystem::path(pending[i]->second.path).parent_path().string()].push_back(i);
    for (const auto& [folder, members] : byFolder)
    {
        std::vector<std::string> names;
        for (const std::size_t i : members)
            names.push_back(std::filesystem::path(pending[i]->second.path).filename().string());
        const std::vector<int> answers = KnownInFolderListing(folder.empty() ? std::string(".") : folder, names);
        for (std::size_t k = 0; k < members.size(); ++k)
            known[members[k]] = answers[k];
    }
    bool ok = true;
    for (std::size_t i = 0; i < pending.size(); ++i)
    {
        const auto it = pending[i];
        HeldFile& file = it->second;
        // Work files, made again by every run: replaced whole, not synced.
        CAtomicFile out;
        out.SetSync(false);
        std::string why;
        const bool opened = out.Open(file.path, why, 0644, known[i] == 0);
        if (opened && out.Write(*file.bytes, why) && out.Commit(why))
        {
            // The folder holds the file now, and is the one copy of it: a
            // program the folder is handed to may change it there.
            h.files.erase(it);
            continue;
        }
        err += (err.empty() ? "" : "; ") + file.path + ": " + why;
        ok = false;
    }
    return ok;
}

namespace
{

bool LocalIsHeld(std::string_view utf8Path)
{
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    return KeyOf(h, utf8Path, h.key);
}

// Keeps the files in memory within kHeldTotalLimit: past it the file written
// longest ago (never `keep`, the one just written) goes to the folder now,
// once, and leaves the memory. The caller holds the mutex.
void KeepWithinTotalLimit(Holding& h, const std::string& keep)
{
    for (;;)
    {
        // Every file's size counted as its own bounds the bytes held: within
        // the limit, no file goes (the common case, asked at every write).
        std::size_t upper = 0;
        for (const auto& [key, file] : h.files)
            upper += file.bytes->size();
        if (upper <= kHeldTotalLimit)
            return;
        // Bytes two names share (a copy made in memory: the base case's
        // matrix and the matrix it was copied from) are held once.
        std::size_t total = 0;
        std::vector<const std::string*> counted;
        counted.reserve(h.files.size());
        for (const auto& [key, file] : h.files)
            if (std::find(counted.begin(), counted.end(), file.bytes.get()) == counted.end())
            {
                counted.push_back(file.bytes.get());
                total += file.bytes->size();
            }
        if (total <= kHeldTotalLimit)
            return;
        auto oldest = h.files.end();
        for (auto it = h.files.begin(); it != h.files.end(); ++it)
            if (it->first != keep && (oldest == h.files.end() || it->second.written < oldest->second.written))
                oldest = it;
        if (oldest == h.files.end())
            return;
        if (oldest->second.pending)
        {
            CAtomicFile out;
            out.SetSync(false);
            std::string why;
            if (!out.Open(oldest->second.path, why) || !out.Write(*oldest->second.bytes, why) || !out.Commit(why))
                return; // it stays in memory, to be written at the holding's end
        }
        h.files.erase(oldest);
    }
}

// Holds a file's new bytes, `place` putting them into its entry: false (and
// the file no longer held) when the path is outside the holding or the bytes
// are over the limit of one file.
template <typename Place>
bool HoldBytes(std::string_view utf8Path, std::size_t size, Place place)
{
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    if (!KeyOf(h, utf8Path, h.key))
        return false;
    const std::string& key = h.key;
    if (size > kHeldFileLimit)
    {
        h.files.erase(key);
        return false;
    }
    HeldFile& f = h.files[key];
    if (f.path.empty())
        f.path = utf8Path;
    place(f);
    f.pending = true;
    f.written = ++h.writes;
    KeepWithinTotalLimit(h, key);
    return true;
}

bool LocalWrite(std::string_view utf8Path, std::string bytes)
{
    return HoldBytes(utf8Path, bytes.size(),
                     [&](HeldFile& f) { f.bytes = std::make_shared<std::string>(std::move(bytes)); });
}

// The same for bytes the caller keeps. The file's earlier bytes take the new
// ones in place when nothing else holds them (no reader, no other name) and
// their room fits: a work file written again at every case (the table
// cache, the solution) was copied into fresh memory each time, its pages
// faulted in anew while the last copy's stood freed.
bool LocalWriteCopy(std::string_view utf8Path, std::string_view bytes)
{
    return HoldBytes(utf8Path, bytes.size(),
                     [&](HeldFile& f)
                     {
                         // Every other holder took its share under the mutex: a
                         // count of one now cannot rise before the bytes are replaced.
                         if (f.bytes && f.bytes.use_count() == 1 && f.bytes->capacity() >= bytes.size() &&
                             f.bytes->capacity() <= 2 * bytes.size() + kReusedRoomSlack)
                             f.bytes->assign(bytes.data(), bytes.size());
                         else
                             f.bytes = std::make_shared<std::string>(bytes);
                     });
}

std::shared_ptr<const std::string> LocalRead(std::string_view utf8Path)
{
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    const auto it = KeyOf(h, utf8Path, h.key) ? h.files.find(h.key) : h.files.end();
    return it == h.files.end() ? nullptr : it->second.bytes;
}

bool LocalRemove(std::string_view utf8Path)
{
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    return KeyOf(h, utf8Path, h.key) && h.files.erase(h.key) > 0;
}

bool Transfer(const std::string& fromUtf8, const std::string& toUtf8, bool move)
{
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    const bool fromHeld = KeyOf(h, fromUtf8, h.otherKey);
    const bool toHeld = KeyOf(h, toUtf8, h.key);
    const std::string &from = h.otherKey, &to = h.key;
    const auto it = fromHeld ? h.files.find(from) : h.files.end();
    if (it == h.files.end() || !toHeld)
        return false;
    if (from == to)
        return true;
    std::shared_ptr<std::string> bytes = it->second.bytes;
    if (move)
        h.files.erase(it);
    HeldFile& f = h.files[to];
    if (f.path.empty())
        f.path = toUtf8;
    f.bytes = std::move(bytes);
    f.pending = true;
    f.written = ++h.writes;
    KeepWithinTotalLimit(h, to);
    return true;
}

} // namespace

namespace
{

// This copy's layer as another copy of it sees it (the engine library links
// its own copy of this unit, whose holding would be another).
int BridgeIsHeld(const char* path, std::size_t length)
{
    return LocalIsHeld(std::string_view(path, length)) ? 1 : 0;
}
int BridgeWrite(const char* path, std::size_t length, const char* bytes, std::size_t size)
{
    return LocalWriteCopy(std::string_view(path, length), std::string_view(bytes, size)) ? 1 : 0;
}
int BridgeRead(const char* path, std::size_t length, void* sink,
               void (*put)(void* sink, const char* bytes, std::size_t size))
{
    const std::shared_ptr<const std::string> bytes = LocalRead(std::string_view(path, length));
    if (!bytes)
        return 0;
    put(sink, bytes->data(), bytes->size());
    return 1;
}
int BridgeRemove(const char* path, std::size_t length)
{
    return LocalRemove(std::string_view(path, length)) ? 1 : 0;
}

int BridgeInMemory(const char* path, std::size_t length)
{
    return LocalRead(std::string_view(path, length)) != nullptr ? 1 : 0;
}

constexpr QuorHeldWorkFilesBridge kBridge = {&BridgeIsHeld, &BridgeWrite, &BridgeRead, &BridgeRemove, &BridgeInMemory};

std::atomic<const QuorHeldWorkFilesBridge*> g_forward{nullptr};

void PutInto(void* sink, const char* bytes, std::size_t size)
{
    static_cast<std::string*>(sink)->assign(bytes, size);
}

} // namespace

const QuorHeldWorkFilesBridge* Bridge()
{
    return &kBridge;
}

void ForwardTo(const QuorHeldWorkFilesBridge* bridge)
{
    g_forward.store(bridge == &kBridge ? nullptr : bridge);
}

bool IsHeld(const std::string& utf8Path)
{
    if (const QuorHeldWorkFilesBridge* b = g_forward.load())
        return b->isHeld(utf8Path.data(), utf8Path.size()) != 0;
    return LocalIsHeld(utf8Path);
}

bool Holds(const std::string& utf8Path, std::size_t size)
{
    return size <= kHeldFileLimit && IsHeld(utf8Path);
}

bool Write(const std::string& utf8Path, std::string bytes)
{
    if (const QuorHeldWorkFilesBridge* b = g_forward.load())
        return b->write(utf8Path.data(), utf8Path.size(), bytes.data(), bytes.size()) != 0;
    return LocalWrite(utf8Path, std::move(bytes));
}

bool WriteCopy(const std::string& utf8Path, std::string_view bytes)
{
    if (const QuorHeldWorkFilesBridge* b = g_forward.load())
        return b->write(utf8Path.data(), utf8Path.size(), bytes.data(), bytes.size()) != 0;
    return LocalWriteCopy(utf8Path, bytes);
}

std::shared_ptr<const std::string> Read(const std::string& utf8Path)
{
    if (const QuorHeldWorkFilesBridge* b = g_forward.load())
    {
        auto bytes = std::make_shared<std::string>();
        if (b->read(utf8Path.data(), utf8Path.size(), bytes.get(), &PutInto) == 0)
            return nullptr;
        return bytes;
    }
    return LocalRead(utf8Path);
}

std::unique_ptr<std::istream> OpenForReading(const std::string& utf8Path)
{
    if (const std::shared_ptr<const std::string> held = Read(utf8Path))
        return std::make_unique<std::istringstream>(*held);
    return std::make_unique<std::ifstream>(utf8Path, std::ios::binary);
}

bool InMemory(const std::string& utf8Path)
{
    if (const QuorHeldWorkFilesBridge* b = g_forward.load())
        return b->inMemory(utf8Path.data(), utf8Path.size()) != 0;
    return LocalRead(utf8Path) != nullptr;
}

bool Remove(const std::string& utf8Path)
{
    if (const QuorHeldWorkFilesBridge* b = g_forward.load())
        return b->remove(utf8Path.data(), utf8Path.size()) != 0;
    return LocalRemove(utf8Path);
}

bool Copy(const std::string& fromUtf8, const std::string& toUtf8)
{
    if (g_forward.load() != nullptr)
    {
        const std::shared_ptr<const std::string> bytes = Read(fromUtf8);
        return bytes && IsHeld(toUtf8) && Write(toUtf8, *bytes);
    }
    return Transfer(fromUtf8, toUtf8, false);
}

bool Move(const std::string& fromUtf8, const std::string& toUtf8)
{
    if (g_forward.load() == nullptr)
        return Transfer(fromUtf8, toUtf8, true);
    if (!Copy(fromUtf8, toUtf8))
        return false;
    Remove(fromUtf8);
    return true;
}

namespace
{
// An anonymous file in memory, closed with the object.
class MemoryFile
{
public:
    MemoryFile() : m_fd(::memfd_create("quor-held", MFD_CLOEXEC)) {}
    ~MemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(m_fd); }
    bool Put(const std::string& bytes) const
    {
        for (std::size_t done = 0; done < bytes.size();)
        {
            const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    bool Take(std::string& bytes) const { return ReadWholeOpenFile(m_fd, bytes); }

private:
    int m_fd;
};
} // namespace

bool WriteThroughWriter(const std::string& utf8Path, const std::function<bool(const std::string& path)>& writer,
                        bool& written, std::string& err)
{
    written = false;
    if (!IsHeld(utf8Path))
        return false;
    MemoryFile file;
    if (!file.IsOpen())
    {
        err = std::string("cannot make a file in memory: ") + std::strerror(errno);
        return true;
    }
    std::string bytes;
    if (!writer(file.Path()))
        return true;
    if (!file.Take(bytes))
    {
        err = std::string("cannot read back the file in memory: ") + std::strerror(errno);
        return true;
    }
    const std::size_t size = bytes.size();
    if (size <= kHeldFileLimit)
        written = Write(utf8Path, std::move(bytes));
    else
    {
        Remove(utf8Path);
        written = WriteOutputFileAtomically(utf8Path, bytes, err);
    }
    return true;
}

bool ReadThroughReader(const std::string& utf8Path, const std::function<bool(const std::string& path)>& reader,
                       bool& read)
{
    read = false;
    const std::shared_ptr<const std::string> bytes = Read(utf8Path);
    if (!bytes)
        return false;
    MemoryFile file;
    read = file.IsOpen() && file.Put(*bytes) && reader(file.Path());
    return true;
}

std::vector<std::string> PendingNames()
{
    Holding& h = TheHolding();
    const std::lock_guard<std::mutex> lock(h.mutex);
    // In the order of their keys.
    std::vector<const std::string*> keys;
    for (const auto& [key, file] : h.files)
        if (file.pending)
            keys.push_back(&key);
    std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    std::vector<std::string> names;
    for (const std::string* key : keys)
        names.push_back(key->substr(key->rfind('/') + 1));
    return names;
}

} // namespace heldfiles
