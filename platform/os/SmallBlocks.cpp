#include "platform/os/SmallBlocks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
#define QUOR_SMALL_BLOCKS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUOR_SMALL_BLOCKS_OFF 1
#endif
#endif
#if !defined(__GLIBC__)
#define QUOR_SMALL_BLOCKS_OFF 1
#endif

namespace
{
// The C library's heap blocks are 16-byte multiples of at least 32 bytes,
// each holding its size in the 8 bytes before it: a block of B bytes holds
// B - 8. A size class here is one block size, so a block kept for a class
// is exactly what malloc gives for any request of that class.
constexpr std::size_t kClasses = (SmallBlocks::kLargest + 8 + 15) / 16 - 1;

constexpr std::size_t BlockBytes(std::size_t sizeClass)
{
    return 32 + 16 * sizeClass;
}

constexpr std::size_t ClassOfRequest(std::size_t size)
{
    return size <= 24 ? 0 : ((size + 23) >> 4) - 2;
}

static_assert(BlockBytes(kClasses - 1) - 8 >= SmallBlocks::kLargest);
static_assert(ClassOfRequest(SmallBlocks::kLargest) == kClasses - 1);

#if !defined(QUOR_SMALL_BLOCKS_OFF)
enum : std::uint8_t
{
    kNotStarted,
    kKeeping,
    kEnded, // the thread ends: its frees go to the heap
};

// A thread's kept blocks, linked through their first bytes. `room` and
// `budget` are how many more blocks of each class and bytes in all it may
// keep: both 0 until the thread keeps its first block, and again once it
// ends, so that the one test of a free's common road also finds those.
// `release` is the last of ReleaseEveryThread's calls the thread has seen.
struct Kept
{
    void* first[kClasses];
    std::uint16_t room[kClasses];
    std::size_t budget;
    std::uint32_t release;
    std::uint8_t state;
};

constinit thread_local Kept t_kept __attribute__((tls_model("initial-exec"))) = {};

// ReleaseEveryThread's calls so far.
std::atomic<std::uint32_t> g_releases{0};

pthread_key_t g_threadEnd;
bool g_threadEndMade = false;

void GiveBack(Kept& kept)
{
    kept.release = g_releases.load(std::memory_order_relaxed);
    for (std::size_t c = 0; c < kClasses; ++c)
    {
        void* p = kept.first[c];
        while (p)
        {
            void* next = *static_cast<void**>(p);
            std::free(p);
            ++kept.room[c];
            kept.budget += BlockBytes(c);
            p = next;
        }
        kept.first[c] = nullptr;
    }
}

// Whether ReleaseEveryThread was called since the thread last gave its
// blocks back.
inline bool ReleaseAsked(const Kept& kept)
{
    return kept.release != g_releases.load(std::memory_order_relaxed);
}

void ThreadEnds(void*)
{
    Kept& kept = t_kept;
    GiveBack(kept);
    kept.state = kEnded;
    for (std::uint16_t& room : kept.room)
        room = 0;
    kept.budget = 0;
}

// A free that the thread's keep has no room for: the thread's first (its
// blocks go back to the heap as it ends), or one beyond the bounds.
[[gnu::noinline]] void KeepOrFree(void* p, std::size_t sizeClass)
{
    Kept& kept = t_kept;
    if (kept.state == kNotStarted)
    {
        static pthread_once_t once = PTHREAD_ONCE_INIT;
        pthread_once(&once, [] { g_threadEndMade = pthread_key_create(&g_threadEnd, ThreadEnds) == 0; });
        if (g_threadEndMade && pthread_setspecific(g_threadEnd, &kept) == 0)
        {
            kept.state = kKeeping;
            for (std::size_t c = 0; c < kClasses; ++c)
                kept.room[c] = SmallBlocks::kClassBlocks;
            kept.budget = SmallBlocks::kThreadBytes;
            kept.release = g_releases.load(std::memory_order_relaxed);
        }
        else
            kept.state = kEnded;
    }
    if (kept.state == kKeeping && ReleaseAsked(kept))
        GiveBack(kept);
    if (kept.state == kKeeping && kept.room[sizeClass] != 0 && kept.budget >= BlockBytes(sizeClass))
    {
        *static_cast<void**>(p) = kept.first[sizeClass];
        kept.first[sizeClass] = p;
        --kept.room[sizeClass];
        kept.budget -= BlockBytes(sizeClass);
        return;
    }
    std::free(p);
}

inline void Keep(void* p, std::size_t sizeClass)
{
    Kept& kept = t_kept;
    if (kept.room[sizeClass] != 0 && kept.budget >= BlockBytes(sizeClass)) [[likely]]
    {
        *static_cast<void**>(p) = kept.first[sizeClass];
        kept.first[sizeClass] = p;
        --kept.room[sizeClass];
        kept.budget -= BlockBytes(sizeClass);
        return;
    }
    KeepOrFree(p, sizeClass);
}

// An allocation the keep has no block for.
[[gnu::noinline]] void* AllocateFromHeap(std::size_t sizeClass)
{
    Kept& kept = t_kept;
    if (kept.state == kKeeping && ReleaseAsked(kept))
        GiveBack(kept);
    return std::malloc(BlockBytes(sizeClass) - 8);
}
#endif
} // namespace

namespace SmallBlocks
{
void* Allocate(std::size_t size) noexcept
{
#if !defined(QUOR_SMALL_BLOCKS_OFF)
    if (size <= kLargest)
    {
        const std::size_t c = ClassOfRequest(size);
        Kept& kept = t_kept;
        if (void* p = kept.first[c]) [[likely]]
        {
            kept.first[c] = *static_cast<void**>(p);
            ++kept.room[c];
            kept.budget += BlockBytes(c);
            return p;
        }
        return AllocateFromHeap(c);
    }
#endif
    return std::malloc(size);
}

void Free(void* p) noexcept
{
#if !defined(QUOR_SMALL_BLOCKS_OFF)
    if (!p)
        return;
    const std::size_t usable = ::malloc_usable_size(p);
    if (usable <= kLargest + 8)
    {
        Keep(p, (usable - 24) >> 4);
        return;
    }
#endif
    std::free(p);
}

void FreeSized(void* p, std::size_t size) noexcept
{
#if !defined(QUOR_SMALL_BLOCKS_OFF)
    // A block of a request of `size` is at least its class's block.
    if (p && size <= kLargest)
    {
        Keep(p, ClassOfRequest(size));
        return;
    }
#else
    (void)size;
#endif
    std::free(p);
}

std::size_t UsableSize(void* p) noexcept
{
    return p ? ::malloc_usable_size(p) : 0;
}

std::size_t RoundUp(std::size_t size) noexcept
{
    if (size <= kLargest)
        return BlockBytes(ClassOfRequest(size)) - 8;
    return (size + 7) & ~std::size_t{7};
}

std::size_t ThreadKeptBytes() noexcept
{
#if !defined(QUOR_SMALL_BLOCKS_OFF)
    const Kept& kept = t_kept;
    std::size_t bytes = 0;
    if (kept.state == kKeeping)
        bytes = SmallBlocks::kThreadBytes - kept.budget;
    return bytes;
#else
    return 0;
#endif
}

void ReleaseThreadBlocks() noexcept
{
#if !defined(QUOR_SMALL_BLOCKS_OFF)
    GiveBack(t_kept);
#endif
}

void ReleaseEveryThread() noexcept
{
#if !defined(QUOR_SMALL_BLOCKS_OFF)
    g_releases.fetch_add(1, std::memory_order_relaxed);
    GiveBack(t_kept);
#endif
}

bool Keeping() noexcept
{
#if !defined(QUOR_SMALL_BLOCKS_OFF)
    return true;
#else
    return false;
#endif
}
} // namespace SmallBlocks
