// A file layer over the system's own (SQLite's "unix"): every call goes to
// that layer, except that the writes of a write-ahead log are held in the
// program and handed to the system together. SQLite writes each frame of the
// log as two calls (its 24-byte header, then the page), one frame after the
// other: a case's commit of a few hundred pages took twice as many calls.
//
// What makes holding them sound:
// - The writes held are one run of the file's bytes, written in their order
//   (a write elsewhere, a read, a sync or any other call on the log first
//   writes what is held).
// - A commit is written before its commit returns: the frame that ends a
//   commit (its header names the database's size) is written with the
//   frames before it as soon as its page is held. Frames before that are
//   not part of any commit yet: other connections read only frames up to
//   the last commit the log's index names, and the index is changed (on
//   the database file's shared memory) only after the frames are written;
//   every call on the database file writes its log's held frames first too.
// - A process that dies holding frames leaves the log with frames of no
//   commit after its last commit, as SQLite's own writes cut short would:
//   SQLite takes the log up to its last whole commit.
// - A write of held bytes that fails loses writes SQLite was told were
//   made: the log answers that failure to every call from then on, so that
//   no transaction of the connection commits over them.
// The log's page size is read from its header as SQLite writes it; a log
// whose header was not seen here is written as SQLite asks. A read of the
// log after all the bytes held leaves them held (it reads the same either
// way). A commit that changed pages it had already written to the log
// writes the checksums of every frame from the first of them again (each
// frame read whole, then its header written): the header is held with the
// page just read, as the file holds it, so that those frames go out as a
// run of bytes too.
//
// A checkpoint's copies of the log's pages into the database file are not
// held: SQLite records them as copied, for every reader, right after its
// notice that the copy ended, whose answer it does not look at; a failed
// write of held pages there would go unseen and readers would take the
// pages from the file as they were.

#include "platform/db/SqliteLogVfs.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace
{
// Bytes held at most: written in one call, no larger than the writes SQLite
// makes itself (the system layer takes no more than 128 KiB in one call).
constexpr std::size_t kHeldMost = 64 * 1024;
constexpr sqlite3_int64 kLogHeaderSize = 32;
constexpr sqlite3_int64 kFrameHeaderSize = 24;

sqlite3_vfs* g_system = nullptr;

struct LayerFile
{
    sqlite3_file base{}; // its methods are the layer's
    sqlite3_file* real = nullptr;
    enum Kind
    {
        kOther,
        kMain,
        kLog
    } kind = kOther;
    const char* mainName = nullptr; // a main file's name: its key among the open main files
    LayerFile* log = nullptr;       // a main file: its write-ahead log, while open
    LayerFile* main = nullptr;      // a log: its main file
    // A log's bytes held, from heldAt.
    std::vector<char> held;
    sqlite3_int64 heldAt = 0;
    sqlite3_int64 pageSize = 0;  // from the log's header; 0 while unknown
    sqlite3_int64 commitEnd = 0; // the end of a commit frame held; 0 none
    int failed = SQLITE_OK;      // a write of held bytes failed: answered from then on
    // A log's whole frame read last, as the file holds it, while nothing else
    // was done on the log or its main file (-1: none).
    std::vector<char> lastFrame;
    sqlite3_int64 lastFrameAt = -1;
};

constexpr std::size_t kRealAt = (sizeof(LayerFile) + 15) / 16 * 16;

LayerFile* Of(sqlite3_file* f)
{
    return reinterpret_cast<LayerFile*>(f);
}

std::mutex& OpenMainsMutex()
{
    static std::mutex m;
    return m;
}

std::unordered_map<const char*, LayerFile*>& OpenMains()
{
    static std::unordered_map<const char*, LayerFile*> mains;
    return mains;
}

std::uint32_t BigEndian32(const void* p)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
           static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

// Writes what the log holds.
int WriteHeld(LayerFile* f)
{
    if (f->failed != SQLITE_OK)
        return f->failed;
    if (f->held.empty())
        return SQLITE_OK;
    const sqlite3_int64 heldEnd = f->heldAt + static_cast<sqlite3_int64>(f->held.size());
    const int rc = f->real->pMethods->xWrite(f->real, f->held.data(), static_cast<int>(f->held.size()), f->heldAt);
    f->held.clear();
    if (rc != SQLITE_OK)
        f->failed = rc;
    else if (heldEnd >= f->commitEnd)
        f->commitEnd = 0;
    return rc;
}

// Before any call but a write that is held: the bytes the file's log (or
// the log itself) holds are written.
int Settle(LayerFile* f)
{
    LayerFile* log = f->kind == LayerFile::kLog ? f : f->kind == LayerFile::kMain ? f->log : nullptr;
    if (log == nullptr)
        return SQLITE_OK;
    log->lastFrameAt = -1;
    return WriteHeld(log);
}

// Holds the write after those held when it follows them (what is held is
// written first when it does not, or when it would hold too much).
int Hold(LayerFile* f, const void* data, int amount, sqlite3_int64 offset)
{
    const auto size = static_cast<std::size_t>(amount);
    const sqlite3_int64 heldEnd = f->heldAt + static_cast<sqlite3_int64>(f->held.size());
    if (!f->held.empty() && (offset != heldEnd || f->held.size() + size > kHeldMost))
        if (const int rc = WriteHeld(f); rc != SQLITE_OK)
            return rc;
    if (size > kHeldMost)
    {
        const int rc = f->real->pMethods->xWrite(f->real, data, amount, offset);
        if (rc == SQLITE_OK && offset + amount >= f->commitEnd)
            f->commitEnd = 0;
        return rc;
    }
    if (f->held.empty())
    {
        f->heldAt = offset;
        if (f->held.capacity() < kHeldMost)
            f->held.reserve(kHeldMost);
    }
    const auto* bytes = static_cast<const char*>(data);
    f->held.insert(f->held.end(), bytes, bytes + size);
    return SQLITE_OK;
}

int LogWrite(LayerFile* f, const void* data, int amount, sqlite3_int64 offset)
{
    if (f->failed != SQLITE_OK)
        return f->failed;
    // A commit that changed a page it had written to the log before writes
    // the checksums of the frames from there again: each frame is read
    // whole, then its header written. The header goes with the page as the
    // file holds it (just read), so that the frames rewritten are held as
    // one run of bytes like new ones.
    const bool rewritten = amount == kFrameHeaderSize && offset == f->lastFrameAt && f->pageSize != 0 &&
                           f->lastFrame.size() == static_cast<std::size_t>(kFrameHeaderSize + f->pageSize);
    f->lastFrameAt = -1;
    if (rewritten)
    {
        std::memcpy(f->lastFrame.data(), data, kFrameHeaderSize);
        data = f->lastFrame.data();
        amount = static_cast<int>(f->lastFrame.size());
    }
    if (offset == 0 && amount >= kLogHeaderSize)
    {
        // The log's header: its page size in bytes 8 to 11.
        const std::uint32_t page = BigEndian32(static_cast<const char*>(data) + 8);
        f->pageSize = page >= 512 && page <= 65536 && (page & (page - 1)) == 0 ? page : 0;
    }
    if (f->pageSize == 0)
    {
        if (const int rc = WriteHeld(f); rc != SQLITE_OK)
            return rc;
        return f->real->pMethods->xWrite(f->real, data, amount, offset);
    }
    // A frame's header: a commit's last frame names the database's size. The
    // commit is written, whatever was written before to make room, once its
    // frame's last byte is held.
    const sqlite3_int64 frame = kFrameHeaderSize + f->pageSize;
    if (offset >= kLogHeaderSize && (offset - kLogHeaderSize) % frame == 0 && amount >= kFrameHeaderSize &&
        BigEndian32(static_cast<const char*>(data) + 4) != 0)
        f->commitEnd = offset + frame;
    if (const int rc = Hold(f, data, amount, offset); rc != SQLITE_OK)
        return rc;
    if (f->commitEnd != 0 && !f->held.empty() && f->heldAt + static_cast<sqlite3_int64>(f->held.size()) >= f->commitEnd)
        return WriteHeld(f);
    return SQLITE_OK;
}

int Close(sqlite3_file* file)
{
    LayerFile* f = Of(file);
    int rc = Settle(f);
    {
        const std::lock_guard<std::mutex> lock(OpenMainsMutex());
        if (f->kind == LayerFile::kMain)
        {
            OpenMains().erase(f->mainName);
            if (f->log)
                f->log->main = nullptr;
        }
        if (f->kind == LayerFile::kLog && f->main && f->main->log == f)
            f->main->log = nullptr;
    }
    const int closed = f->real->pMethods->xClose(f->real);
    if (rc == SQLITE_OK)
        rc = closed;
    f->~LayerFile();
    return rc;
}

int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    LayerFile* f = Of(file);
    // A log's bytes after all those held read the same whether or not the
    // held ones are written: they are left held.
    const bool afterHeld = f->kind == LayerFile::kLog && !f->held.empty() &&
                           offset >= f->heldAt + static_cast<sqlite3_int64>(f->held.size());
    if (afterHeld)
        f->lastFrameAt = -1;
    else if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    const int rc = f->real->pMethods->xRead(f->real, data, amount, offset);
    if (rc != SQLITE_OK || f->kind != LayerFile::kLog)
        return rc;
    // A log that is there already: its page size from its header, read as SQLite opens it.
    if (offset == 0 && amount >= kLogHeaderSize)
    {
        const std::uint32_t page = BigEndian32(static_cast<const char*>(data) + 8);
        f->pageSize = page >= 512 && page <= 65536 && (page & (page - 1)) == 0 ? page : 0;
    }
    const sqlite3_int64 frame = kFrameHeaderSize + f->pageSize;
    if (f->pageSize != 0 && amount == frame && offset >= kLogHeaderSize && (offset - kLogHeaderSize) % frame == 0)
    {
        const auto* bytes = static_cast<const char*>(data);
        f->lastFrame.assign(bytes, bytes + amount);
        f->lastFrameAt = offset;
    }
    return rc;
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    LayerFile* f = Of(file);
    if (f->kind == LayerFile::kLog)
        return LogWrite(f, data, amount, offset);
    if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xWrite(f->real, data, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    LayerFile* f = Of(file);
    if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xTruncate(f->real, size);
}

int Sync(sqlite3_file* file, int flags)
{
    LayerFile* f = Of(file);
    if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xSync(f->real, flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    LayerFile* f = Of(file);
    if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xFileSize(f->real, size);
}

int Lock(sqlite3_file* file, int level)
{
    LayerFile* f = Of(file);
    if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xLock(f->real, level);
}

int Unlock(sqlite3_file* file, int level)
{
    LayerFile* f = Of(file);
    const int rc = Settle(f);
    const int unlocked = f->real->pMethods->xUnlock(f->real, level);
    return rc != SQLITE_OK ? rc : unlocked;
}

int CheckReservedLock(sqlite3_file* file, int* out)
{
    LayerFile* f = Of(file);
    if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xCheckReservedLock(f->real, out);
}

int FileControl(sqlite3_file* file, int op, void* arg)
{
    LayerFile* f = Of(file);
    if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int SectorSize(sqlite3_file* file)
{
    LayerFile* f = Of(file);
    return f->real->pMethods->xSectorSize(f->real);
}

int DeviceCharacteristics(sqlite3_file* file)
{
    LayerFile* f = Of(file);
    return f->real->pMethods->xDeviceCharacteristics(f->real);
}

int ShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out)
{
    LayerFile* f = Of(file);
    if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xShmMap(f->real, page, pageSize, extend, out);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    LayerFile* f = Of(file);
    if (const int rc = Settle(f); rc != SQLITE_OK && (flags & SQLITE_SHM_LOCK) != 0)
        return rc;
    return f->real->pMethods->xShmLock(f->real, offset, n, flags);
}

void ShmBarrier(sqlite3_file* file)
{
    // The log's index changes after this: what the log holds is written
    // first (a failure is answered by the log's next call).
    LayerFile* f = Of(file);
    (void)Settle(f);
    f->real->pMethods->xShmBarrier(f->real);
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    LayerFile* f = Of(file);
    const int rc = Settle(f);
    const int unmapped = f->real->pMethods->xShmUnmap(f->real, deleteFlag);
    return rc != SQLITE_OK ? rc : unmapped;
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    LayerFile* f = Of(file);
    *out = nullptr;
    if (const int rc = Settle(f); rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xFetch(f->real, offset, amount, out);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* p)
{
    LayerFile* f = Of(file);
    return f->real->pMethods->xUnfetch(f->real, offset, p);
}

// The layer's methods as far as `version` of the interface has them.
constexpr sqlite3_io_methods MethodsOfVersion(int version)
{
    sqlite3_io_methods m = {3,
                            Close,
                            Read,
                            Write,
                            Truncate,
                            Sync,
                            FileSize,
                            Lock,
                            Unlock,
                            CheckReservedLock,
                            FileControl,
                            SectorSize,
                            DeviceCharacteristics,
                            ShmMap,
                            ShmLock,
                            ShmBarrier,
                            ShmUnmap,
                            Fetch,
                            Unfetch};
    m.iVersion = version;
    if (version < 3)
    {
        m.xFetch = nullptr;
        m.xUnfetch = nullptr;
    }
    if (version < 2)
    {
        m.xShmMap = nullptr;
        m.xShmLock = nullptr;
        m.xShmBarrier = nullptr;
        m.xShmUnmap = nullptr;
    }
    return m;
}

// The methods of a file, of the version (and with the shared memory) of the
// system's file under it.
const sqlite3_io_methods* MethodsFor(const sqlite3_io_methods* real)
{
    static const sqlite3_io_methods v1 = MethodsOfVersion(1);
    static const sqlite3_io_methods v2 = MethodsOfVersion(2);
    static const sqlite3_io_methods v3 = MethodsOfVersion(3);
    const bool shm = real->iVersion >= 2 && real->xShmMap && real->xShmLock && real->xShmBarrier && real->xShmUnmap;
    if (shm && real->iVersion >= 3 && real->xFetch && real->xUnfetch)
        return &v3;
    return shm ? &v2 : &v1;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = new (file) LayerFile();
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealAt);
    f->real->pMethods = nullptr;
    const int rc = g_system->xOpen(g_system, name, f->real, flags, outFlags);
    if (f->real->pMethods == nullptr)
    {
        f->~LayerFile();
        file->pMethods = nullptr;
        return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
    }
    f->base.pMethods = MethodsFor(f->real->pMethods);
    if (rc != SQLITE_OK || name == nullptr)
        return rc;
    const std::lock_guard<std::mutex> lock(OpenMainsMutex());
    if ((flags & SQLITE_OPEN_MAIN_DB) != 0)
    {
        f->kind = LayerFile::kMain;
        f->mainName = name;
        OpenMains()[name] = f;
    }
    else if ((flags & SQLITE_OPEN_WAL) != 0)
    {
        // The log's main file (opened by the same connection before it) is
        // known by its name's place in memory: SQLite keeps a connection's
        // names of its file, journal and log together.
        const auto it = OpenMains().find(sqlite3_filename_database(name));
        if (it != OpenMains().end())
        {
            f->kind = LayerFile::kLog;
            f->main = it->second;
            it->second->log = f;
        }
    }
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncFolder)
{
    return g_system->xDelete(g_system, name, syncFolder);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_system->xAccess(g_system, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_system->xFullPathname(g_system, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name)
{
    return g_system->xDlOpen(g_system, name);
}
void DlError(sqlite3_vfs*, int size, char* out)
{
    g_system->xDlError(g_system, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_system->xDlSym(g_system, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle)
{
    g_system->xDlClose(g_system, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out)
{
    return g_system->xRandomness(g_system, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds)
{
    return g_system->xSleep(g_system, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out)
{
    return g_system->xCurrentTime(g_system, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out)
{
    return g_system->xGetLastError ? g_system->xGetLastError(g_system, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return g_system->xCurrentTimeInt64(g_system, out);
}
int SetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call)
{
    return g_system->xSetSystemCall(g_system, name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs*, const char* name)
{
    return g_system->xGetSystemCall(g_system, name);
}
const char* NextSystemCall(sqlite3_vfs*, const char* name)
{
    return g_system->xNextSystemCall(g_system, name);
}

const char* Register()
{
    static sqlite3_vfs layer{};
    if (sqlite3_initialize() != SQLITE_OK)
        return nullptr;
    g_system = sqlite3_vfs_find(nullptr);
    if (!g_system || g_system->iVersion < 2)
        return nullptr;
    layer.iVersion = g_system->iVersion >= 3 ? 3 : 2;
    layer.szOsFile = static_cast<int>(kRealAt) + g_system->szOsFile;
    layer.mxPathname = g_system->mxPathname;
    layer.zName = "quor-log";
    layer.xOpen = Open;
    layer.xDelete = Delete;
    layer.xAccess = Access;
    layer.xFullPathname = FullPathname;
    layer.xDlOpen = DlOpen;
    layer.xDlError = DlError;
    layer.xDlSym = DlSym;
    layer.xDlClose = DlClose;
    layer.xRandomness = Randomness;
    layer.xSleep = Sleep;
    layer.xCurrentTime = CurrentTime;
    layer.xGetLastError = GetLastError;
    layer.xCurrentTimeInt64 = CurrentTimeInt64;
    if (layer.iVersion >= 3 && g_system->xSetSystemCall && g_system->xGetSystemCall && g_system->xNextSystemCall)
    {
        layer.xSetSystemCall = SetSystemCall;
        layer.xGetSystemCall = GetSystemCall;
        layer.xNextSystemCall = NextSystemCall;
    }
    if (sqlite3_vfs_register(&layer, 0) != SQLITE_OK)
        return nullptr;
    return layer.zName;
}
} // namespace

const char* SqliteLogVfsName()
{
    static const char* const name = Register();
    return name;
}
