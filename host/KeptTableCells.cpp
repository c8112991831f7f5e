#include "host/KeptTableCells.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr char kMagic[8] = {'Q', 'R', 'T', 'C', 'E', 'L', 'L', 'S'};
constexpr std::uint32_t kLayout = 1;
// Far above any model's tables; a count past it is damage.
constexpr std::uint32_t kMaxCount = 1u << 24;
constexpr std::size_t kHashBlock = 1u << 20;
// A table's fixed fields: the lengths of its key and four texts, its
// source and value counts, four numbers and two flags.
constexpr std::size_t kLeastTableBytes = 5 * 4 + 2 * 4 + 4 * 4 + 2;

std::int64_t Nanoseconds(const struct timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// What identifies the program: a table kept by another build (whose reader
// may fill the buffers otherwise) is not given back.
struct ProgramIdentity
{
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;
};

// The file of the code running here (the program, or a library holding it),
// found among the process's mappings: under a tool that runs the program
// (a debugger, a profiler), /proc/self/exe names the tool.
std::string CodeFile()
{
    const auto here = reinterpret_cast<std::uintptr_t>(&CodeFile);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        unsigned long long start = 0, end = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%llx-%llx %*s %*s %*s %*s %n", &start, &end, &used) < 2 || used <= 0)
            continue;
        if (here >= start && here < end)
            return line.substr(static_cast<std::size_t>(used));
    }
    return "/proc/self/exe";
}

const ProgramIdentity& Program()
{
    static const ProgramIdentity identity = []
    {
        ProgramIdentity id;
        struct stat st
        {
        };
        if (::stat(CodeFile().c_str(), &st) == 0 && S_ISREG(st.st_mode))
        {
            id.size = static_cast<std::int64_t>(st.st_size);
            id.modifiedNs = Nanoseconds(st.st_mtim);
        }
        return id;
    }();
    return identity;
}

class Writer
{
public:
    void U8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
    void U32(std::uint32_t v) { Raw(&v, sizeof v); }
    void U64(std::uint64_t v) { Raw(&v, sizeof v); }
    void I32(std::int32_t v) { Raw(&v, sizeof v); }
    void I64(std::int64_t v) { Raw(&v, sizeof v); }
    void Text(std::string_view s)
    {
        U32(static_cast<std::uint32_t>(s.size()));
        Raw(s.data(), s.size());
    }
    void Raw(const void* p, std::size_t n) { m_out.append(static_cast<const char*>(p), n); }
    std::string& Out() { return m_out; }

private:
    std::string m_out;
};

// One block's hash, chained to the blocks before through `seed`: word by
// word, each word multiplied into its own lane and the lanes folded at the
// end, about a cycle per eight bytes.
std::uint64_t HashBlock(const void* data, std::size_t size, std::uint64_t seed)
{
    constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full;
    const auto* p = static_cast<const unsigned char*>(data);
    std::uint64_t a = seed ^ k1, b = seed ^ k2, c = size * k1, d = ~seed;
    auto mix = [](std::uint64_t h, std::uint64_t w)
    {
        h ^= w * k2;
        h = (h << 31) | (h >> 33);
        return h * k1;
    };
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32)
    {
        std::uint64_t w[4];
        std::memcpy(w, p + i, sizeof w);
        a = mix(a, w[0]);
        b = mix(b, w[1]);
        c = mix(c, w[2]);
        d = mix(d, w[3]);
    }
    for (; i + 8 <= size; i += 8)
    {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        a = mix(a, w);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, p + i, size - i);
    b = mix(b, tail ^ (static_cast<std::uint64_t>(size - i) << 56));
    std::uint64_t h = mix(mix(mix(mix(size, a), b), c), d);
    h ^= h >> 29;
    h *= k2;
    h ^= h >> 32;
    return h;
}

// The bytes of a file read front to back through one block of memory,
// reused from file to file (a whole copy of a large workbook would cost its
// pages afresh), hashed block by block as CKeptTableCells::HashBytes hashes
// them.
class BlockReader
{
public:
    // Reads the first `limit` bytes of the open file `fd`.
    BlockReader(int fd, std::uint64_t limit, CKeptTableCells::Block& block) : m_fd(fd), m_limit(limit), m_block(block)
    {
        // Room for one block, or for the whole file when it is smaller; not
        // cleared, as the reads fill it.
        const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(kHashBlock, limit));
        if (m_block.size < room)
        {
            m_block.data = std::make_unique_for_overwrite<char[]>(room);
            m_block.size = room;
        }
    }
    bool Ok() const { return m_ok; }
    template <class T>
    T Take()
    {
        T v{};
        Raw(&v, sizeof v);
        return v;
    }
    std::uint8_t U8() { return Take<std::uint8_t>(); }
    std::uint32_t U32() { return Take<std::uint32_t>(); }
    std::uint64_t U64() { return Take<std::uint64_t>(); }
    std::int32_t I32() { return Take<std::int32_t>(); }
    std::int64_t I64() { return Take<std::int64_t>(); }
    std::string Text()
    {
        const std::uint32_t n = U32();
        if (!m_ok || n > Left())
        {
            m_ok = false;
            return {};
        }
        std::string s(n, '\0');
        Raw(s.data(), n);
        return s;
    }
    // A count of items of at least `leastBytes` each: no more than the bytes
    // left can hold, so that no room is taken for items a damaged file only
    // announces.
    std::uint32_t Count(std::size_t leastBytes)
    {
        const std::uint32_t n = U32();
        m_ok = m_ok && n <= kMaxCount && n <= Left() / leastBytes;
        return m_ok ? n : 0;
    }
    void Raw(void* out, std::size_t n)
    {
        auto* to = static_cast<char*>(out);
        while (m_ok && n > 0)
        {
            if (m_pos == m_len && !Fill())
            {
                m_ok = false; // the file ends before what it announces
                break;
            }
            const std::size_t take = std::min(n, m_len - m_pos);
            std::memcpy(to, m_block.data.get() + m_pos, take);
            m_pos += take;
            to += take;
            n -= take;
        }
    }
    // Reads what is left, for its hash.
    void Skip()
    {
        while (m_ok && Fill())
            m_pos = m_len;
    }
    bool AtEnd() const { return m_ok && m_pos == m_len && m_read == m_limit; }
    // The hash of the bytes read so far, blocks as HashBytes takes them.
    std::uint64_t Hash() const { return m_read == 0 ? CKeptTableCells::HashBytes(nullptr, 0) : m_hash; }

private:
    std::uint64_t Left() const { return (m_limit - m_read) + (m_len - m_pos); }
    bool Fill()
    {
        if (m_read == m_limit)
            return false;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kHashBlock, m_limit - m_read));
        std::size_t got = 0;
        while (got < want)
        {
            const ssize_t n = ::read(m_fd, m_block.data.get() + got, want - got);
            if (n <= 0)
            {
                m_ok = false;
                return false;
            }
            got += static_cast<std::size_t>(n);
        }
        m_hash = HashBlock(m_block.data.get(), got, m_hash);
        m_read += got;
        m_pos = 0;
        m_len = got;
        return true;
    }

    int m_fd;
    std::uint64_t m_limit;
    CKeptTableCells::Block& m_block;
    std::uint64_t m_read = 0, m_hash = 0;
    std::size_t m_pos = 0, m_len = 0;
    bool m_ok = true;
};

// An open file, closed when it goes.
struct OpenFile
{
    explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

std::string FilePath(const std::string& folder)
{
    return PathToUtf8(JoinPath(PathFromUtf8(folder), CKeptTableCells::kFileName));
}

std::string Utf8(const CString& path)
{
    return PathToUtf8(path);
}
} // namespace

CKeptTableCells& CKeptTableCells::Get()
{
    static CKeptTableCells kept;
    return kept;
}

CKeptTableCells::CKeptTableCells()
{
    const char* env = std::getenv("QUOR_KEEP_TABLE_CELLS");
    m_bEnabled = env == nullptr || std::strcmp(env, "0") != 0;
}

std::uint64_t CKeptTableCells::HashBytes(const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    std::uint64_t h = 0;
    std::size_t at = 0;
    do
    {
        const std::size_t n = std::min(kHashBlock, size - at);
        h = HashBlock(p + at, n, h);
        at += n;
    } while (at < size);
    return h;
}

bool CKeptTableCells::ContentHash(const std::string& path, const WksFileStamp& stamp, std::uint64_t& hash)
{
    if (const auto it = m_hashes.find(path); it != m_hashes.end() && it->second.stamp == stamp)
    {
        hash = it->second.hash;
        return true;
    }
    const OpenFile file(path);
    if (file.fd < 0 || GetWksFileStampOfDescriptor(file.fd) != stamp)
        return false;
    BlockReader in(file.fd, static_cast<std::uint64_t>(stamp.size), m_hashBlock);
    in.Skip();
    if (!in.AtEnd() || GetWksFileStampOfDescriptor(file.fd) != stamp)
        return false;
    hash = in.Hash();
    m_hashes[path] = {stamp, hash};
    return true;
}

void CKeptTableCells::LoadOnce(const CString& folderPath, CTableReadCache& cache)
{
    if (!m_bEnabled || folderPath.IsEmpty())
        return;
    // Every table request asks: the folder loaded last is known without
    // spelling its name again.
    if (folderPath == m_lastLoaded)
        return;
    // The blocks go back to the heap after the load, for the tables to reuse.
    struct Release
    {
        CKeptTableCells& kept;
        ~Release()
        {
            kept.m_block = {};
            kept.m_hashBlock = {};
        }
    };
    const std::string folder = Utf8(folderPath);
    Folder& f = m_folders[folder];
    m_lastLoaded = folderPath;
    if (f.loaded)
        return;
    f.loaded = true;
    const Release release{*this};
    // A file its folder's kept listing holds no entry for is not opened.
    if (KnownAbsentInFolderListing(FilePath(folder)))
        return;
    const OpenFile file(FilePath(folder));
    const WksFileStamp fileStamp = file.fd >= 0 ? GetWksFileStampOfDescriptor(file.fd) : WksFileStamp();
    const std::int64_t least = static_cast<std::int64_t>(sizeof kMagic + sizeof(std::uint64_t));
    if (!fileStamp.IsSet() || fileStamp.size < least)
        return;
    const std::uint64_t body = static_cast<std::uint64_t>(fileStamp.size) - sizeof(std::uint64_t);
    BlockReader in(file.fd, body, m_block);
    char magic[sizeof kMagic] = {};
    in.Raw(magic, sizeof magic);
    if (std::memcmp(magic, kMagic, sizeof kMagic) != 0 || in.U32() != kLayout || Program().size < 0 ||
        in.I64() != Program().size || in.I64() != Program().modifiedNs || !in.Ok())
        return;

    // The sources as they are now: a source whose size, time or content
    // moved makes its tables stale.
    struct Source
    {
        std::string path;
        WksFileStamp stamp; // unset when stale
    };
    // A source is its path's length, size, time and hash at least.
    std::vector<Source> sources(in.Count(sizeof(std::uint32_t) + 3 * sizeof(std::uint64_t)));
    for (Source& s : sources)
    {
        s.path = in.Text();
        const std::int64_t size = in.I64();
        const std::int64_t modified = in.I64();
        const std::uint64_t hash = in.U64();
        if (!in.Ok())
            return;
        const WksFileStamp now = GetWksFileStamp(PathFromUtf8(s.path));
        std::uint64_t current = 0;
        if (now.IsSet() && now.size == size && now.modifiedNs == modified && ContentHash(s.path, now, current) &&
            current == hash)
            s.stamp = now;
    }
    std::vector<CTableReadCache::Entry> entries;
    std::vector<std::vector<std::string>> paths;
    const std::uint32_t tables = in.Count(kLeastTableBytes);
    for (std::uint32_t t = 0; t < tables && in.Ok(); ++t)
    {
        CTableReadCache::Entry e;
        e.key = in.Text();
        std::vector<std::string> used;
        bool fresh = true;
        const std::uint32_t n = in.Count(sizeof(std::uint32_t));
        for (std::uint32_t i = 0; i < n && in.Ok(); ++i)
        {
            const std::uint32_t index = in.U32();
            if (index >= sources.size())
                return;
            fresh = fresh && sources[index].stamp.IsSet();
            e.stamps.push_back(sources[index].stamp);
            used.push_back(sources[index].path);
        }
        e.rows = in.I32();
        e.columns = in.I32();
        e.textColumns = in.I32();
        e.valueOutOfRange = in.U8() != 0 ? TRUE : FALSE;
        e.blankTexts = in.U8() != 0 ? TRUE : FALSE;
        e.result = in.I32();
        e.errorFields = in.Text();
        if (!CTableReadCache::IsKeptResult(e.result) || (!e.errorFields.empty() && e.errorFields.size() != 16))
            return;
        e.rowKeys = in.Text();
        e.columnKeys = in.Text();
        e.texts = in.Text();
        const std::uint32_t values = in.Count(sizeof(float));
        if (!in.Ok())
            return;
        e.values.resize(values);
        in.Raw(e.values.data(), values * sizeof(float));
        if (fresh && in.Ok())
        {
            paths.push_back(std::move(used));
            entries.push_back(std::move(e));
        }
    }
    // Nothing of a damaged file is used.
    std::uint64_t check = 0;
    if (!in.AtEnd() ||
        ::pread(file.fd, &check, sizeof check, static_cast<off_t>(body)) != static_cast<ssize_t>(sizeof check) ||
        check != in.Hash() || GetWksFileStampOfDescriptor(file.fd) != fileStamp)
        return;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        f.tables[entries[i].key] = std::move(paths[i]);
        cache.Insert(std::move(entries[i]));
    }
}

void CKeptTableCells::Note(const CString& folderPath, const std::string& key, const CStringArray& paths)
{
    if (!m_bEnabled || folderPath.IsEmpty())
        return;
    Folder& f = m_folders[Utf8(folderPath)];
    std::vector<std::string>& sources = f.tables[key];
    sources.clear();
    for (INT_PTR i = 0; i < paths.GetSize(); ++i)
        sources.push_back(Utf8(paths[i]));
    f.changed = true;
}

void CKeptTableCells::Save(const CTableReadCache& cache)
{
    if (!m_bEnabled)
        return;
    for (auto& [folder, f] : m_folders)
        if (f.changed)
        {
            f.changed = false;
            Write(folder, f, cache);
        }
    m_hashBlock = {};
}

void CKeptTableCells::Write(const std::string& folder, Folder& f, const CTableReadCache& cache)
{
    // The sources by path, each hashed once; a table is written only when
    // every source still has the stamp the table was read with.
    std::map<std::string, std::pair<std::uint32_t, WksFileStamp>> index;
    Writer sources, tables;
    std::uint32_t sourceCount = 0, tableCount = 0;
    for (auto it = f.tables.begin(); it != f.tables.end();)
    {
        const CTableReadCache::Entry* e = cache.Find(it->first);
        bool ok = e != nullptr && e->stamps.size() == it->second.size();
        std::vector<std::uint32_t> used;
        for (std::size_t i = 0; ok && i < it->second.size(); ++i)
        {
            const std::string& path = it->second[i];
            if (const auto known = index.find(path); known != index.end())
            {
                ok = known->second.second == e->stamps[i];
                used.push_back(known->second.first);
                continue;
            }
            // Model data often spells a workbook in another case than the
            // disk does: the file is kept under the name it has on disk.
            std::string file = path;
            if (!GetWksFileStamp(PathFromUtf8(path)).IsSet())
            {
                CString resolved;
                if (ResolvePathNoCase(PathFromUtf8(path), resolved))
                    file = Utf8(resolved);
            }
            std::uint64_t hash = 0;
            ok = GetWksFileStamp(PathFromUtf8(file)) == e->stamps[i] && ContentHash(file, e->stamps[i], hash);
            if (!ok)
                break;
            sources.Text(file);
            sources.I64(e->stamps[i].size);
            sources.I64(e->stamps[i].modifiedNs);
            sources.U64(hash);
            index.emplace(path, std::make_pair(sourceCount, e->stamps[i]));
            used.push_back(sourceCount++);
        }
        if (!ok)
        {
            it = f.tables.erase(it); // gone from the cache, or its source moved on
            continue;
        }
        tables.Text(e->key);
        tables.U32(static_cast<std::uint32_t>(used.size()));
        for (std::uint32_t u : used)
            tables.U32(u);
        tables.I32(e->rows);
        tables.I32(e->columns);
        tables.I32(e->textColumns);
        tables.U8(e->valueOutOfRange ? 1 : 0);
        tables.U8(e->blankTexts ? 1 : 0);
        tables.I32(e->result);
        tables.Text(e->errorFields);
        tables.Text(e->rowKeys);
        tables.Text(e->columnKeys);
        tables.Text(e->texts);
        tables.U32(static_cast<std::uint32_t>(e->values.size()));
        tables.Raw(e->values.data(), e->values.size() * sizeof(float));
        ++tableCount;
        ++it;
    }
    Writer out;
    out.Raw(kMagic, sizeof kMagic);
    out.U32(kLayout);
    out.I64(Program().size);
    out.I64(Program().modifiedNs);
    out.U32(sourceCount);
    out.Raw(sources.Out().data(), sources.Out().size());
    out.U32(tableCount);
    out.Raw(tables.Out().data(), tables.Out().size());
    out.U64(HashBytes(out.Out().data(), out.Out().size()));

    // A file the program cannot write leaves the tables to be read again by
    // the next process: nothing else depends on it.
    CAtomicFile file;
    std::string err;
    file.SetSync(false);
    if (file.Open(FilePath(folder), err) && file.Write(out.Out(), err))
        file.Commit(err);
}

void CKeptTableCells::Reset()
{
    m_folders.clear();
    m_hashes.clear();
    m_lastLoaded.Empty();
}
