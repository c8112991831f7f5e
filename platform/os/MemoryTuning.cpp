#include "platform/os/MemoryTuning.h"

#include "platform/os/SmallBlocks.h"

#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#if defined(__GLIBC__)
namespace
{
constexpr int kTrimThreshold = 8 << 20;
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
