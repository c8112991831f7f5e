#include "platform/os/MemoryArena.h"

#include "platform/os/MemoryTuning.h"
#include "platform/os/SmallBlocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
#define QUOR_ARENAS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUOR_ARENAS_OFF 1
#endif
#endif

namespace
{

// The arenas' address range, reserved once without access and mapped block by
// block: a pointer is an arena's by one comparison, and a block goes back to
// the system whole.
constexpr unsigned kBlockShift = 20;
constexpr std::size_t kBlockSize = std::size_t{1} << kBlockShift;
constexpr std::size_t kBlocks = 65536; // 64 GB of addresses
constexpr std::size_t kRangeSize = kBlocks * kBlockSize;
constexpr std::size_t kPage = 4096;
// Larger allocations take blocks of their own; beyond the last size the C
// library maps them on their own anyway.
constexpr std::size_t kLargestChunk = 256 << 10;
constexpr std::size_t kLargestSpan = std::size_t{32} << 20;
constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// The size classes, each a multiple of 16 (every chunk aligned to 16). A
// block of a class is cut into units (whole pages) of chunks that do not
// cross a unit's end, so that a unit whose chunks are all freed can go back.
constexpr std::uint32_t kClassSizes[] = {
    16,    32,    48,    64,    80,    96,    112,    128,    144,    160,    176,    192,    208,   224,   240,
    256,   288,   320,   352,   384,   416,   448,    480,    512,    576,    640,    704,    768,   832,   896,
    960,   1024,  1360,  1632,  2048,  2720,  3264,   4096,   8192,   12288,  16384,  20480,  24576, 28672, 32768,
    40960, 49152, 57344, 65536, 81920, 98304, 114688, 131072, 163840, 196608, 229376, 262144,
};
constexpr std::size_t kClasses = sizeof kClassSizes / sizeof kClassSizes[0];
constexpr std::uint32_t kLargeUse = kClasses;
constexpr std::uint32_t kNoUse = kClasses + 1;
constexpr std::size_t kMaxUnits = kBlockSize / kPage;

// The unit of a class: the first of one to four pages whose slack is at most
// a sixteenth, or the class itself above a page.
constexpr std::uint32_t UnitOfClass(std::uint32_t size)
{
    if (size > kPage)
        return size;
    for (std::uint32_t pages = 1; pages <= 4; ++pages)
    {
        const std::uint32_t unit = pages * static_cast<std::uint32_t>(kPage);
        if ((unit % size) * 16 <= unit)
            return unit;
    }
    return 4 * static_cast<std::uint32_t>(kPage);
}

struct Arena;

// What the range keeps of each block, in a table beside it. The counts
// written by the owner are written only by the thread of the open window
// (and read by others once they have seen the arena closed); every other
// free is counted in the atomic ones.
struct BlockInfo
{
    Arena* arena;
    std::uint32_t span;      // the blocks of a large allocation, at its first; 0 for a block of chunks
    std::uint32_t sizeClass; // a block of chunks: its class
    std::uint32_t unitSize;
    std::uint32_t perUnit;
    std::uint32_t units;
    std::uint32_t fresh; // chunks handed out so far, in order
    std::int32_t prev;   // the arena's other blocks
    std::int32_t next;
    bool held; // mapped for an arena; under Lock()
    // The bytes from the block's start whose pages may be resident: what its
    // uses since it was mapped have touched. Kept while the block waits in
    // the pool.
    std::uint32_t dirty;
    // What the block served last (kLargeUse for a large allocation, kNoUse
    // before its first use): a pooled block goes to the same use again first.
    std::uint32_t lastUse;
    // Its arena's window is closed: the owner's counts are final.
    std::atomic<bool> closed;
    std::int32_t ownerLive;
    std::atomic<std::int32_t> freedElsewhere;
    std::uint64_t unitsGivenBack[kMaxUnits / 64];
    std::int32_t unitOwnerLive[kMaxUnits];
    std::atomic<std::int32_t> unitFreedElsewhere[kMaxUnits];
};

struct Arena
{
    bool closed = false; // under Lock()
    void* freeChunks[kClasses] = {};
    std::int32_t current[kClasses];
    std::int32_t firstBlock = -1;
    std::size_t blocks = 0;
    Arena* prevArena = nullptr;
    Arena* nextArena = nullptr;
};

std::atomic<std::uintptr_t> g_base{0};
std::atomic<std::uintptr_t> g_size{0};
BlockInfo* g_blocks = nullptr;
std::atomic<std::size_t> g_mapped{0};
std::atomic<std::size_t> g_givenBack{0};
std::atomic<std::size_t> g_arenas{0};

// Blocks emptied by a window, kept mapped for the next windows: a window
// maps a block for each size class it uses, and every window of a run (each
// solve, each case's result tree) mapped its own again, faulted its pages in
// zero-filled, and unmapped them as it emptied, each unmap flushing the
// address translations of every thread. The pool holds at most kPoolBytes of
// pages that may be resident (what the blocks' uses touched) in at most
// kPoolBlocks blocks, kSmallPoolBytes while the process is small; a block
// beyond either goes back to the system as before. Blocks of one large
// allocation that span several go back at once.
// A block mapped while the pool is empty comes with kMapAhead - 1 others in
// the same call, kept in the pool untouched (no page of theirs resident).
constexpr std::size_t kPoolBytes = MemoryArenas::kPoolLimit;
constexpr std::size_t kSmallPoolBytes = MemoryArenas::kSmallProcessPoolLimit;
constexpr std::size_t kPoolBlocks = 128;
constexpr std::size_t kMapAhead = 8;
// A block from the pool that an allocation outlives its window on hands
// back the pages its earlier uses touched beyond this one's, once they are
// this many bytes or more.
constexpr std::uint32_t kStaleTail = 64 << 10;
// The pool's blocks, each list linked by next from the last one in: those
// a window has used (their touched pages are taken again first) and those
// mapped ahead. Under Lock().
std::int32_t g_pooledUsed = -1;
std::int32_t g_pooledFresh = -1;
std::size_t g_pooledBlocks = 0;
std::atomic<std::size_t> g_pooledBytes{0};

// Everything but a chunk's own allocation and free: the blocks' map, the
// arenas' lists, the hand-backs. Taken about once per block.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

// Whether the process has been resident in kSmallProcessPeak or more (its
// peak, which never falls). The pool asks it only when it holds or would
// hold more than kPoolBytes, and the system only every kPeakAskEvery times
// or when the pool has grown by kPoolBytes since the last answer: a small run
// pools hundreds of blocks and releases free pages as often, each ask a
// system call. Under Lock().
constexpr unsigned kPeakAskEvery = 32;
bool g_largeProcess = false;
std::size_t g_pooledWhenAsked = 0;
unsigned g_asksSinceAnswer = 0;

// Asks the system for the peak now. Under Lock().
bool AskLargeProcess()
{
    struct rusage usage
    {
    };
    if (::getrusage(RUSAGE_SELF, &usage) != 0 ||
        static_cast<std::size_t>(usage.ru_maxrss) * 1024 >= MemoryArenas::kSmallProcessPeak)
        g_largeProcess = true;
    return g_largeProcess;
}

// The same for a release of free pages, which comes many times a case: the
// system is asked at every kPeakAskEvery-th release, or once the arenas have
// mapped kPoolBytes more since the last answer. Under Lock().
unsigned g_releasesSinceAnswer = 0;
std::size_t g_mappedWhenAsked = 0;

bool LargeProcessForRelease()
{
    if (g_largeProcess)
        return true;
    const std::size_t mapped = g_mapped.load(std::memory_order_relaxed);
    if (++g_releasesSinceAnswer < kPeakAskEvery && mapped < g_mappedWhenAsked + kPoolBytes)
        return false;
    g_releasesSinceAnswer = 0;
    g_mappedWhenAsked = mapped;
    return AskLargeProcess();
}

bool LargeProcess(std::size_t pooled)
{
    if (g_largeProcess)
        return true;
    if (pooled < g_pooledWhenAsked + kPoolBytes && ++g_asksSinceAnswer < kPeakAskEvery)
        return false;
    g_asksSinceAnswer = 0;
    g_pooledWhenAsked = pooled;
    return AskLargeProcess();
}
// A forked child's peak starts again from what it holds at the fork (the
// system counts each process's own), so the answer its parent had, and the
// counts since, go with the fork: a small child is small again. The child has
// one thread, so no lock is needed.
void ForgetPeakInChild()
{
    g_largeProcess = false;
    g_pooledWhenAsked = 0;
    g_asksSinceAnswer = 0;
    g_releasesSinceAnswer = 0;
    g_mappedWhenAsked = 0;
}
[[maybe_unused]] const int g_forkHandler = ::pthread_atfork(nullptr, nullptr, ForgetPeakInChild);

std::uint64_t g_used[kBlocks / 64];
std::size_t g_searchFrom = 0;
Arena* g_firstArena = nullptr;
bool g_reserveTried = false;

constinit thread_local Arena* t_current __attribute__((tls_model("initial-exec"))) = nullptr;

std::uintptr_t BlockAddress(std::size_t index)
{
    return g_base.load(std::memory_order_relaxed) + (index << kBlockShift);
}

std::size_t ClassOf(std::size_t size)
{
    if (size <= 256)
        return size == 0 ? 0 : (size - 1) / 16;
    std::size_t lo = 16;
    std::size_t hi = kClasses - 1;
    while (lo < hi)
    {
        const std::size_t mid = (lo + hi) / 2;
        if (kClassSizes[mid] >= size)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Reserves the range and the table of its blocks on the first window;
// under Lock().
[[maybe_unused]] bool Reserve()
{
    if (g_size.load(std::memory_order_relaxed) != 0)
        return true;
    if (g_reserveTried)
        return false;
    g_reserveTried = true;
    if (static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) != kPage)
        return false;
    void* range =
        ::mmap(nullptr, kRangeSize + kBlockSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED)
        return false;
    void* table = ::mmap(nullptr, kBlocks * sizeof(BlockInfo), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (table == MAP_FAILED)
    {
        ::munmap(range, kRangeSize + kBlockSize);
        return false;
    }
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(range);
    const std::uintptr_t aligned = (start + kBlockSize - 1) & ~(kBlockSize - 1);
    // The block table's zero pages are its entries' first state.
    g_blocks = static_cast<BlockInfo*>(table);
    g_base.store(aligned, std::memory_order_relaxed);
    g_size.store(kRangeSize, std::memory_order_release);
    return true;
}

bool Used(std::size_t i)
{
    return (g_used[i / 64] >> (i % 64)) & 1U;
}

void MarkUsed(std::size_t first, std::size_t count, bool used)
{
    for (std::size_t i = first; i < first + count; ++i)
    {
        const std::uint64_t bit = std::uint64_t{1} << (i % 64);
        if (used)
            g_used[i / 64] |= bit;
        else
            g_used[i / 64] &= ~bit;
    }
}

// The first run of `count` free blocks from the last place taken; -1 when
// the range is full. Under Lock().
std::int64_t FindFreeBlocks(std::size_t count)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        std::size_t i = pass == 0 ? g_searchFrom : 0;
        const std::size_t end = pass == 0 ? kBlocks : g_searchFrom;
        while (i + count <= kBlocks && i < end + count)
        {
            if (g_used[i / 64] == ~std::uint64_t{0})
            {
                i = (i / 64 + 1) * 64;
                continue;
            }
            std::size_t n = 0;
            while (n < count && !Used(i + n))
                ++n;
            if (n == count)
                return static_cast<std::int64_t>(i);
            i += n + 1;
        }
    }
    return -1;
}

// Takes a block out of the pool for `use` (a size class, or kLargeUse); -1
// when the pool is empty. A block that served the same use last comes first:
// a run's windows repeat their pattern case after case, and a block taken by
// another use touched pages the earlier one had not (faults) or left pages
// it had touched idle (handed back when an allocation outlives the window,
// touched again by the next use). Then the block emptied last, then one
// mapped ahead. Under Lock().
std::int64_t TakePooled(std::uint32_t use)
{
    std::int32_t* link = &g_pooledUsed;
    while (*link >= 0 && g_blocks[*link].lastUse != use)
        link = &g_blocks[*link].next;
    std::int32_t& list = *link >= 0 ? *link : g_pooledUsed >= 0 ? g_pooledUsed : g_pooledFresh;
    if (list < 0)
        return -1;
    const std::size_t index = static_cast<std::size_t>(list);
    list = g_blocks[index].next;
    --g_pooledBlocks;
    g_pooledBytes.fetch_sub(g_blocks[index].dirty, std::memory_order_relaxed);
    return static_cast<std::int64_t>(index);
}

// Maps `count` free blocks from the range in one call, their pages not yet
// touched; the first one's index, or -1. Under Lock().
std::int64_t MapFresh(std::size_t count)
{
    const std::int64_t found = FindFreeBlocks(count);
    if (found < 0)
        return -1;
    const std::size_t first = static_cast<std::size_t>(found);
    void* at = reinterpret_cast<void*>(BlockAddress(first));
    if (::mmap(at, count * kBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED)
        return -1;
    MarkUsed(first, count, true);
    g_searchFrom = first + count;
    g_blocks[first].dirty = 0;
    return found;
}

// Maps `count` blocks for the arena, one from the pool when it has one (for
// `use`: the class of its chunks, or kLargeUse);
// the first one's index, or -1.
std::int64_t MapBlocks(Arena& arena, std::size_t count, std::uint32_t use)
{
    std::lock_guard<std::mutex> guard(Lock());
    std::int64_t found = count == 1 ? TakePooled(use) : -1;
    if (found < 0 && count == 1)
    {
        // The pool is empty: the blocks ahead go into it.
        const std::size_t ahead = std::min(kMapAhead, kPoolBlocks - g_pooledBlocks + 1);
        if (ahead > 1 && (found = MapFresh(ahead)) >= 0)
            for (std::size_t i = static_cast<std::size_t>(found) + ahead - 1; i > static_cast<std::size_t>(found); --i)
            {
                BlockInfo& b = g_blocks[i];
                b.held = false;
                b.arena = nullptr;
                b.dirty = 0;
                b.lastUse = kNoUse;
                b.next = g_pooledFresh;
                g_pooledFresh = static_cast<std::int32_t>(i);
                ++g_pooledBlocks;
            }
    }
    if (found < 0)
        found = MapFresh(count);
    if (found < 0)
        return -1;
    const std::size_t first = static_cast<std::size_t>(found);
    BlockInfo& b = g_blocks[first];
    b.arena = &arena;
    b.lastUse = count == 1 ? use : kNoUse;
    b.span = 0;
    b.held = true;
    b.closed.store(false, std::memory_order_relaxed);
    b.ownerLive = 0;
    b.freedElsewhere.store(0, std::memory_order_relaxed);
    b.prev = -1;
    b.next = arena.firstBlock;
    if (arena.firstBlock >= 0)
        g_blocks[arena.firstBlock].prev = static_cast<std::int32_t>(first);
    arena.firstBlock = static_cast<std::int32_t>(first);
    ++arena.blocks;
    g_mapped.fetch_add(count * kBlockSize, std::memory_order_relaxed);
    return static_cast<std::int64_t>(first);
}

void DestroyArena(Arena* arena)
{
    if (arena->prevArena)
        arena->prevArena->nextArena = arena->nextArena;
    else
        g_firstArena = arena->nextArena;
    if (arena->nextArena)
        arena->nextArena->prevArena = arena->prevArena;
    arena->~Arena();
    std::free(arena);
    g_arenas.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t BlocksOf(const BlockInfo& b)
{
    return b.span != 0 ? b.span : 1;
}

std::size_t GivenBackBytes(const BlockInfo& b)
{
    std::size_t bytes = 0;
    if (b.span == 0)
        for (std::uint32_t u = 0; u < b.units; ++u)
            if ((b.unitsGivenBack[u / 64] >> (u % 64)) & 1U)
                bytes += b.unitSize;
    return bytes;
}

// The bytes from a block's start that its present use has touched: chunks
// are handed out in order from the start; a large allocation keeps its size
// in pages in `fresh`.
std::uint32_t UsedExtent(const BlockInfo& b)
{
    if (b.span != 0)
        return b.fresh * static_cast<std::uint32_t>(kPage);
    return (b.fresh + b.perUnit - 1) / b.perUnit * b.unitSize;
}

// Takes the first block off a pool list and hands its pages back to the
// system, the block free for the next window. Under Lock().
void HandBackFirstPooled(std::int32_t& list)
{
    const std::size_t index = static_cast<std::size_t>(list);
    list = g_blocks[index].next;
    ::mmap(reinterpret_cast<void*>(BlockAddress(index)), kBlockSize, PROT_NONE,
           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    MarkUsed(index, 1, false);
    if (index < g_searchFrom)
        g_searchFrom = index;
    g_pooledBytes.fetch_sub(g_blocks[index].dirty, std::memory_order_relaxed);
    g_blocks[index].dirty = 0;
    --g_pooledBlocks;
}

// Hands back the pool's touched blocks beyond kPoolBytes once the process
// is large: the room a small process's pool took goes to the process's own
// work again. Under Lock().
void TrimPool()
{
    const std::size_t pooled = g_pooledBytes.load(std::memory_order_relaxed);
    if (pooled <= kPoolBytes || !LargeProcess(pooled))
        return;
    while (g_pooledUsed >= 0 && g_pooledBytes.load(std::memory_order_relaxed) > kPoolBytes)
        HandBackFirstPooled(g_pooledUsed);
}

// Whether an emptied block waits in the pool rather than going back; takes
// it in then. Under Lock().
bool Pool(std::size_t index)
{
    BlockInfo& b = g_blocks[index];
    if (b.span > 1)
        return false;
    b.dirty = std::max(b.dirty, UsedExtent(b));
    const std::size_t pooled = g_pooledBytes.load(std::memory_order_relaxed);
    if (g_pooledBlocks >= kPoolBlocks)
        return false;
    if (pooled + b.dirty > kPoolBytes)
    {
        const bool large = LargeProcess(pooled + b.dirty);
        if (large)
            TrimPool();
        if (large || pooled + b.dirty > kSmallPoolBytes)
            return false;
    }
    g_pooledBytes.store(pooled + b.dirty, std::memory_order_relaxed);
    ++g_pooledBlocks;
    return true;
}

// Hands an emptied block to the pool, or back to the system (its address
// range stays reserved), and the arena with its last block once closed.
// Under Lock().
void UnmapBlock(std::size_t index)
{
    BlockInfo& b = g_blocks[index];
    if (!b.held)
        return;
    Arena* arena = b.arena;
    const std::size_t count = BlocksOf(b);
    const bool pooled = Pool(index);
    if (!pooled)
    {
        ::mmap(reinterpret_cast<void*>(BlockAddress(index)), count * kBlockSize, PROT_NONE,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
        MarkUsed(index, count, false);
        if (index < g_searchFrom)
            g_searchFrom = index;
    }
    g_givenBack.fetch_sub(GivenBackBytes(b), std::memory_order_relaxed);
    g_mapped.fetch_sub(count * kBlockSize, std::memory_order_relaxed);
    if (b.prev >= 0)
        g_blocks[b.prev].next = b.next;
    else
        arena->firstBlock = b.next;
    if (b.next >= 0)
        g_blocks[b.next].prev = b.prev;
    b.held = false;
    b.arena = nullptr;
    if (pooled)
    {
        b.next = g_pooledUsed;
        g_pooledUsed = static_cast<std::int32_t>(index);
    }
    --arena->blocks;
    if (arena->blocks == 0 && arena->closed)
        DestroyArena(arena);
}

// Whether all the block's allocations are freed; only once its arena is
// closed, or on the window's own thread.
bool BlockEmpty(const BlockInfo& b)
{
    return b.freedElsewhere.load() == b.ownerLive;
}

void* AllocateLarge(Arena& arena, std::size_t size)
{
    const std::int64_t first = MapBlocks(arena, (size + kBlockSize - 1) / kBlockSize, kLargeUse);
    if (first < 0)
        return nullptr;
    BlockInfo& b = g_blocks[first];
    b.span = static_cast<std::uint32_t>((size + kBlockSize - 1) / kBlockSize);
    b.units = 0;
    b.fresh = static_cast<std::uint32_t>((size + kPage - 1) / kPage);
    if (b.span == 1)
        b.dirty = std::max(b.dirty, UsedExtent(b));
    b.ownerLive = 1;
    return reinterpret_cast<void*>(BlockAddress(static_cast<std::size_t>(first)));
}

BlockInfo* NewChunkBlock(Arena& arena, std::size_t sizeClass)
{
    const std::int64_t index = MapBlocks(arena, 1, static_cast<std::uint32_t>(sizeClass));
    if (index < 0)
        return nullptr;
    BlockInfo& b = g_blocks[index];
    b.sizeClass = static_cast<std::uint32_t>(sizeClass);
    b.unitSize = UnitOfClass(kClassSizes[sizeClass]);
    b.perUnit = b.unitSize / kClassSizes[sizeClass];
    b.units = static_cast<std::uint32_t>(kBlockSize / b.unitSize);
    b.fresh = 0;
    std::memset(b.unitsGivenBack, 0, sizeof b.unitsGivenBack);
    std::memset(b.unitOwnerLive, 0, sizeof(std::int32_t) * b.units);
    for (std::uint32_t u = 0; u < b.units; ++u)
        b.unitFreedElsewhere[u].store(0, std::memory_order_relaxed);
    arena.current[sizeClass] = static_cast<std::int32_t>(index);
    return &b;
}

std::size_t IndexOf(const void* p)
{
    return (reinterpret_cast<std::uintptr_t>(p) - g_base.load(std::memory_order_relaxed)) >> kBlockShift;
}

std::uint32_t UnitOf(const BlockInfo& b, const void* p)
{
    const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(p) & (kBlockSize - 1);
    return static_cast<std::uint32_t>(offset / b.unitSize);
}

[[maybe_unused]] void* Allocate(Arena& arena, std::size_t size)
{
    if (size > kLargestChunk)
        return size <= kLargestSpan ? AllocateLarge(arena, size) : nullptr;
    const std::size_t c = ClassOf(size);
    if (void* chunk = arena.freeChunks[c])
    {
        arena.freeChunks[c] = *static_cast<void**>(chunk);
        BlockInfo& b = g_blocks[IndexOf(chunk)];
        ++b.ownerLive;
        ++b.unitOwnerLive[UnitOf(b, chunk)];
        return chunk;
    }
    BlockInfo* b = arena.current[c] >= 0 ? &g_blocks[arena.current[c]] : nullptr;
    if (!b || b->fresh == b->units * b->perUnit)
        b = NewChunkBlock(arena, c);
    if (!b)
        return nullptr;
    const std::uint32_t unit = b->fresh / b->perUnit;
    const std::uint32_t place = b->fresh % b->perUnit;
    ++b->fresh;
    ++b->ownerLive;
    ++b->unitOwnerLive[unit];
    const std::size_t index = static_cast<std::size_t>(b - g_blocks);
    return reinterpret_cast<void*>(BlockAddress(index) + std::size_t{unit} * b->unitSize +
                                   std::size_t{place} * kClassSizes[c]);
}

[[maybe_unused]] void Free(void* p)
{
    const std::size_t index = IndexOf(p);
    BlockInfo& b = g_blocks[index];
    Arena* arena = b.arena;
    if (arena == t_current)
    {
        // The window's own thread: the chunk serves the window again.
        if (b.span != 0)
        {
            std::lock_guard<std::mutex> guard(Lock());
            --b.ownerLive;
            UnmapBlock(index);
            return;
        }
        --b.ownerLive;
        --b.unitOwnerLive[UnitOf(b, p)];
        *static_cast<void**>(p) = arena->freeChunks[b.sizeClass];
        arena->freeChunks[b.sizeClass] = p;
        return;
    }
    if (b.span == 0)
        b.unitFreedElsewhere[UnitOf(b, p)].fetch_add(1, std::memory_order_release);
    const std::int32_t freed = b.freedElsewhere.fetch_add(1) + 1;
    // The owner's count is read only once the block is seen closed: the
    // window's thread writes it no more then. The window's close marks its
    // blocks before it looks at their counts, so one of the two sees the
    // last free.
    if (b.closed.load() && freed == b.ownerLive)
    {
        std::lock_guard<std::mutex> guard(Lock());
        if (b.held && b.closed.load() && BlockEmpty(b))
            UnmapBlock(index);
    }
}

[[noreturn]] void ThrowBadAlloc()
{
    throw std::bad_alloc();
}

[[maybe_unused]] void* MallocOrThrow(std::size_t size)
{
    if (size == 0)
        size = 1;
    for (;;)
    {
        if (void* p = std::malloc(size))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            ThrowBadAlloc();
        handler();
    }
}

[[maybe_unused]] void* AlignedOrThrow(std::size_t size, std::size_t alignment)
{
    if (size == 0)
        size = 1;
    for (;;)
    {
        void* p = nullptr;
        if (::posix_memalign(&p, alignment, size) == 0)
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            ThrowBadAlloc();
        handler();
    }
}

#if !defined(QUOR_ARENAS_OFF)
constinit thread_local bool t_heapReserved __attribute__((tls_model("initial-exec"))) = false;

// A thread's heap from the C library grows a page at a time, each page a
// system call that takes the process's address-space lock for writing
// against every other thread's page faults: a run's report workers and
// results writer made hundreds of them. The thread's first allocation
// through these functions grows its heap by kReservedHeap at once and frees
// it: the space stays in the heap (below its trim threshold) with no page of
// it touched, and the heap grows into it with no call (with the mapping
// threshold TuneMemoryAllocator sets; below it the block is mapped on its
// own and the heap is left as it was). Its whole 2 MB spans are advised for
// huge pages: the results writer filled the second of them with some 500
// faults of 4 KB pages, a thread of a little work never reaches it. The main
// thread's heap is grown by TuneMemoryAllocator.
constexpr std::size_t kReservedHeap = std::size_t{4} << 20;

[[gnu::noinline]] void ReserveThreadHeap()
{
    t_heapReserved = true;
    if (::getpid() == ::gettid())
        return;
    void* p = std::malloc(kReservedHeap);
    // Kept from being folded away with its free.
    asm volatile("" : : "r"(p) : "memory");
    if (p != nullptr)
        AdviseHugePages(p, kReservedHeap);
    std::free(p);
}

[[gnu::noinline]] void* NewInArena(Arena& arena, std::size_t size)
{
    if (void* p = Allocate(arena, size))
        return p;
    return MallocOrThrow(size);
}

[[gnu::noinline]] void* NewOnFirstUse(std::size_t size)
{
    ReserveThreadHeap();
    return MallocOrThrow(size);
}

// Outside a window the thread's kept small blocks serve first; the common
// road (no window, the thread's heap grown, a block to give) kept short and
// the others out of line.
inline void* New(std::size_t size)
{
    if (Arena* arena = t_current) [[unlikely]]
        return NewInArena(*arena, size);
    if (!t_heapReserved) [[unlikely]]
        return NewOnFirstUse(size);
    if (void* p = SmallBlocks::Allocate(size)) [[likely]]
        return p;
    return MallocOrThrow(size);
}

void* NewAligned(std::size_t size, std::align_val_t alignment)
{
    const auto a = static_cast<std::size_t>(alignment);
    if (a <= kDefaultAlignment)
        return New(size);
    return AlignedOrThrow(size, a);
}

void Delete(void* p)
{
    if (MemoryArenas::Holds(p))
        Free(p);
    else
        SmallBlocks::Free(p);
}

void DeleteSized(void* p, std::size_t size)
{
    if (MemoryArenas::Holds(p))
        Free(p);
    else
        SmallBlocks::FreeSized(p, size);
}
#endif

} // namespace

CMemoryArenaWindow::CMemoryArenaWindow()
{
#if !defined(QUOR_ARENAS_OFF)
    void* memory = std::malloc(sizeof(Arena));
    if (!memory)
        return;
    {
        std::lock_guard<std::mutex> guard(Lock());
        if (!Reserve())
        {
            std::free(memory);
            return;
        }
        Arena* arena = new (memory) Arena;
        for (std::int32_t& c : arena->current)
            c = -1;
        arena->nextArena = g_firstArena;
        if (g_firstArena)
            g_firstArena->prevArena = arena;
        g_firstArena = arena;
        g_arenas.fetch_add(1, std::memory_order_relaxed);
        m_pArena = arena;
    }
    m_pPrevious = t_current;
    t_current = static_cast<Arena*>(m_pArena);
#endif
}

CMemoryArenaWindow::~CMemoryArenaWindow()
{
    if (!m_pArena)
        return;
    Arena* arena = static_cast<Arena*>(m_pArena);
    t_current = static_cast<Arena*>(m_pPrevious);
    // From here every free counts as one from elsewhere; the blocks already
    // empty go now, the others with their last free, and the arena with its
    // last block.
    std::lock_guard<std::mutex> guard(Lock());
    arena->closed = true;
    if (arena->blocks == 0)
    {
        DestroyArena(arena);
        return;
    }
    std::int32_t i = arena->firstBlock;
    while (i >= 0)
    {
        BlockInfo& b = g_blocks[i];
        const std::int32_t next = b.next;
        b.closed.store(true);
        if (BlockEmpty(b))
            UnmapBlock(static_cast<std::size_t>(i));
        else if (b.dirty >= UsedExtent(b) + kStaleTail)
        {
            // A block from the pool that an allocation outlives the window
            // on: the pages its earlier uses touched beyond this one's serve
            // nothing more.
            const std::uint32_t used = UsedExtent(b);
            ::madvise(reinterpret_cast<void*>(BlockAddress(static_cast<std::size_t>(i)) + used), b.dirty - used,
                      MADV_DONTNEED);
            b.dirty = used;
        }
        i = next;
    }
}

namespace MemoryArenas
{
bool Holds(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) - g_base.load(std::memory_order_relaxed) <
           g_size.load(std::memory_order_relaxed);
}

std::size_t MappedBytes()
{
    return g_mapped.load(std::memory_order_relaxed);
}

std::size_t HeldBytes()
{
    return g_mapped.load(std::memory_order_relaxed) - g_givenBack.load(std::memory_order_relaxed);
}

std::size_t PooledBytes()
{
    return g_pooledBytes.load(std::memory_order_relaxed);
}

void ReleasePool()
{
    std::lock_guard<std::mutex> guard(Lock());
    for (std::int32_t* list : {&g_pooledUsed, &g_pooledFresh})
        while (*list >= 0)
            HandBackFirstPooled(*list);
}

std::size_t LiveArenas()
{
    return g_arenas.load(std::memory_order_relaxed);
}

void ReleaseFreePages()
{
    std::lock_guard<std::mutex> guard(Lock());
    TrimPool();
    // A small process keeps them, as it keeps its pool: their hand-backs (a
    // call for each run of free pages, each flushing every thread's address
    // translations) and the faults of the pages touched again once their
    // block empties and serves the next windows cost more than the pages.
    if (!LargeProcessForRelease())
        return;
    for (Arena* arena = g_firstArena; arena; arena = arena->nextArena)
    {
        if (!arena->closed)
            continue;
        for (std::int32_t i = arena->firstBlock; i >= 0; i = g_blocks[i].next)
        {
            BlockInfo& b = g_blocks[i];
            if (b.span != 0)
                continue;
            // Runs of free units, each handed back in one call.
            const std::uintptr_t block = BlockAddress(static_cast<std::size_t>(i));
            std::uint32_t runStart = 0;
            std::uint32_t runLength = 0;
            auto flush = [&]
            {
                if (runLength != 0)
                    ::madvise(reinterpret_cast<void*>(block + std::size_t{runStart} * b.unitSize),
                              std::size_t{runLength} * b.unitSize, MADV_DONTNEED);
                runLength = 0;
            };
            for (std::uint32_t u = 0; u < b.units; ++u)
            {
                const bool givenBack = (b.unitsGivenBack[u / 64] >> (u % 64)) & 1U;
                const bool touched = u * b.perUnit < b.fresh;
                if (!givenBack && touched &&
                    b.unitFreedElsewhere[u].load(std::memory_order_acquire) == b.unitOwnerLive[u])
                {
                    b.unitsGivenBack[u / 64] |= std::uint64_t{1} << (u % 64);
                    g_givenBack.fetch_add(b.unitSize, std::memory_order_relaxed);
                    if (runLength == 0)
                        runStart = u;
                    ++runLength;
                    continue;
                }
                flush();
            }
            flush();
        }
    }
}
} // namespace MemoryArenas

// The program's allocation functions: those of the C++ library, but for an
// open window's thread, whose allocations its arena serves.
#if !defined(QUOR_ARENAS_OFF)
void* operator new(std::size_t size)
{
    return New(size);
}
void* operator new[](std::size_t size)
{
    return New(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return New(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return New(size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return NewAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return NewAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return NewAligned(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    try
    {
        return NewAligned(size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}

void operator delete(void* p) noexcept
{
    Delete(p);
}
void operator delete[](void* p) noexcept
{
    Delete(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Delete(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Delete(p);
}
void operator delete(void* p, std::size_t size) noexcept
{
    DeleteSized(p, size);
}
void operator delete[](void* p, std::size_t size) noexcept
{
    DeleteSized(p, size);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    Delete(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    Delete(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    Delete(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    Delete(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    Delete(p);
}
#endif
