#include "platform/os/MemoryTuning.h"

#include "platform/os/SmallBlocks.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
namespace
{
constexpr int kTrimThreshold = 8 << 20;
// The space a heap is grown by ahead of its top (GrowHeapInHugePages), below
// the trim threshold so that it stays.
constexpr std::size_t kHeapAhead = std::size_t{4} << 20;
// The freed top a heap keeps once the process is large (see ReleaseFreedMemory).
constexpr int kLargeProcessTrimThreshold = 1 << 20;
// The resident memory below which freed memory is not handed back.
constexpr std::size_t kReleaseFromResident = std::size_t{64} << 20;

// The process's resident memory, from /proc/self/statm; 0 when it cannot be read.
std::size_t ResidentBytes()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    // "size resident shared ...", in pages.
    unsigned long long size = 0;
    unsigned long long pages = 0;
    if (std::sscanf(text, "%llu %llu", &size, &pages) != 2)
        return 0;
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}
} // namespace
#endif

void TuneMemoryAllocator()
{
#if defined(__GLIBC__)
    // Fixed values also stop the allocator from moving its thresholds with
    // the sizes freed so far, which made the cost of a step depend on the
    // steps before it. The freed top of a heap goes back beyond 8 MB: a
    // run's thread heaps each free a case's large buffers, and keeping up
    // to 256 MB in each made a run's memory climb with its cases.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    // A small run's main heap took some 680 faults of 4 KB pages. One span
    // of it in a huge page: a small run fills some 2.7 MB of the heap, and a
    // second huge page for the last 0.7 MB cost more than their 4 KB pages
    // (the system often gives a huge page slowly, a few milliseconds).
    GrowHeapInHugePages(1);
#endif
}

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
namespace
{
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::uintptr_t kPage = 4096;
// A block small enough to come from the heap's top without reaching its
// next 2 MB span, large enough that no freed block serves it in a heap
// that is still fresh.
constexpr std::size_t kProbe = 64 << 10;

// The blocks that hold the heaps' space below their 2 MB boundaries; kept
// here, so that they stay reachable to the end.
constexpr int kMostHeldBelow = 8;
void* g_heldBelow[kMostHeldBelow] = {};
std::atomic<int> g_nextHeldBelow{0};

// The resident pages of [from, to), at most 2 MB; -1 when not known.
int ResidentPages(std::uintptr_t from, std::uintptr_t to)
{
    unsigned char resident[kHugePage / kPage + 1];
    const std::size_t pages = (to - from) / kPage;
    if (pages > sizeof resident || ::mincore(reinterpret_cast<void*>(from), to - from, resident) != 0)
        return -1;
    int count = 0;
    for (std::size_t i = 0; i < pages; ++i)
        count += resident[i] & 1;
    return count;
}
} // namespace
#endif

void GrowHeapInHugePages(std::size_t hugeSpans)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    // A block from the heap's top: its address is where the heap fills on.
    void* probe = std::malloc(kProbe);
    // Kept from being folded away with its free.
    asm volatile("" : : "r"(probe) : "memory");
    if (probe == nullptr)
        return;
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    const std::uintptr_t boundary = (at + kHugePage - 1) & ~(kHugePage - 1);
    std::free(probe);
    // The space up to the boundary goes to a block that is never freed nor
    // touched (address space, no memory), so that the heap fills on from
    // the boundary: only where that space is the heap's fresh top (no page
    // of it resident but the two the probe's headers touched) and the block
    // lands there. Its 16 bytes of header end at the probe's place.
    const int slot = g_nextHeldBelow.load(std::memory_order_relaxed);
    const std::uintptr_t fromPage = (at - 2 * sizeof(std::size_t)) & ~(kPage - 1);
    if (boundary - at > 2 * kProbe && slot < kMostHeldBelow)
    {
        // The main heap is mapped only up to the program break, the space
        // past it not at all: none of its pages is resident, and the system's
        // count of resident pages refuses a range that is not all mapped.
        std::uintptr_t mappedTo = boundary;
        const auto programBreak = reinterpret_cast<std::uintptr_t>(::sbrk(0));
        if (at < programBreak && programBreak < boundary)
            mappedTo = (programBreak + kPage - 1) & ~(kPage - 1);
        const int resident = ResidentPages(fromPage, mappedTo);
        if (resident >= 0 && resident <= 2)
        {
            void* below = std::malloc(boundary - at - 2 * sizeof(std::size_t));
            asm volatile("" : : "r"(below) : "memory");
            int taken = slot;
            if (reinterpret_cast<std::uintptr_t>(below) == at &&
                g_nextHeldBelow.compare_exchange_strong(taken, slot + 1, std::memory_order_relaxed))
                g_heldBelow[slot] = below;
            else
                std::free(below);
        }
    }
    // The space ahead, taken and given back at once with no page touched
    // (below the trim threshold, so that it stays): the heap grows into it
    // with no call, its first hugeSpans whole 2 MB spans advised for huge
    // pages (the top's header, written past the block, lies past them).
    void* ahead = std::malloc(kHeapAhead);
    asm volatile("" : : "r"(ahead) : "memory");
    if (ahead != nullptr)
    {
        const auto from = reinterpret_cast<std::uintptr_t>(ahead);
        const std::uintptr_t firstSpan = (from + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t to = std::min<std::uintptr_t>(from + kHeapAhead, firstSpan + hugeSpans * kHugePage);
        if (to > from)
            AdviseHugePages(ahead, to - from);
    }
    std::free(ahead);
#else
    (void)hugeSpans;
#endif
}

void AdviseHugePages(void* block, std::size_t size)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t from = (at + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = (at + size) & ~(kHugePage - 1);
    // Advice only: a system without huge pages for such memory keeps its
    // small ones, and the call's failure changes nothing.
    if (to > from)
        (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)block;
    (void)size;
#endif
}

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    // Handing pages back walks every heap's free blocks and makes a system
    // call per run of free pages, each flushing the address translations of
    // every core the process runs on, and the next case's work faults the
    // pages in again: a tenth of a small run's time. A process that holds
    // little in all keeps what it freed for that next case to reuse.
    const std::size_t resident = ResidentBytes();
    if (resident != 0 && resident < kReleaseFromResident)
        return;
    // The threads' kept small blocks hold their pages against the trim.
    SmallBlocks::ReleaseEveryThread();
    ::malloc_trim(0);
    // malloc_trim hands back the free top of the main heap but, in a
    // thread's heap, only the free blocks below its top: that top goes back
    // only when a free of one of the heap's blocks finds it above the trim
    // threshold. A large run's report threads, its writer and its readers
    // each kept up to 8 MB of freed pages at their heaps' tops that way, a
    // dozen heaps in all, beside the next case's work. From here on a heap
    // keeps at most 1 MB at its top.
    ::mallopt(M_TRIM_THRESHOLD, kLargeProcessTrimThreshold);
#endif
}
