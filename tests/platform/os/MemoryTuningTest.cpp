#include "platform/os/MemoryTuning.h"
#include "platform/os/SmallBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__GLIBC__)
namespace
{
// Resident bytes of this process, read without allocating (a block
// allocated after a thread's blocks would hold its heap's top in place).
long long Resident()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    long long size = 0;
    long long pages = 0;
    return std::sscanf(text, "%lld %lld", &size, &pages) == 2 ? pages * sysconf(_SC_PAGESIZE) : -1;
}

// Allocates `bytes` in 64 KB blocks, touched, and frees them all but the last
// one, which holds the heap's top so that only a walk of its free blocks
// hands their pages back. Answers the last block, for the caller to free.
void* FreeBelowAHeldTop(std::size_t bytes)
{
    std::vector<void*> blocks;
    for (std::size_t done = 0; done < bytes; done += 64 << 10)
    {
        void* block = std::malloc(64 << 10);
        EXPECT_NE(block, nullptr);
        std::memset(block, 1, 64 << 10);
        blocks.push_back(block);
    }
    void* top = std::malloc(64 << 10);
    std::memset(top, 1, 64 << 10);
    for (void* block : blocks)
        std::free(block);
    return top;
}

// The resident bytes a new thread hands back when it frees, from the top of
// its heap down, `bytes` it allocated in 64 KB blocks and touched.
long long HandedBackByAThreadsFrees(std::size_t bytes)
{
    long long handedBack = 0;
    std::thread thread(
        [&]
        {
            std::vector<void*> blocks;
            blocks.reserve(bytes / (64 << 10) + 1); // allocated below the blocks
            for (std::size_t done = 0; done < bytes; done += 64 << 10)
            {
                blocks.push_back(std::malloc(64 << 10));
                std::memset(blocks.back(), 1, 64 << 10);
            }
            const long long before = Resident();
            for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
                std::free(*it);
            handedBack = before - Resident();
        });
    thread.join();
    return handedBack;
}
} // namespace

// A case's buffers freed at the top of the heap are handed back on their
// free, not kept for the next case beside what that case allocates.
TEST(MemoryTuningTest, FreedTopOfTheHeapIsHandedBack)
{
    TuneMemoryAllocator();
    ReleaseFreedMemory();
    std::vector<void*> blocks;
    for (int i = 0; i < 1024; ++i)
    {
        void* block = std::malloc(64 << 10); // 64 MB in blocks under the mapping threshold
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, 64 << 10);
        blocks.push_back(block);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    EXPECT_LT(mallinfo2().keepcost, std::size_t{16} << 20);
}

// A large process hands back what it freed below the heap's top, the
// threads' kept small blocks with it; a small one keeps a few freed
// megabytes for its next piece of work.
TEST(MemoryTuningTest, FreedMemoryIsHandedBackOnlyByALargeProcess)
{
    TuneMemoryAllocator();
    ReleaseFreedMemory();
    ASSERT_LT(Resident(), 48LL << 20) << "the test process is too large already";

    void* top = FreeBelowAHeldTop(std::size_t{4} << 20);
    const long long smallBefore = Resident();
    ReleaseFreedMemory();
    EXPECT_GT(Resident(), smallBefore - (1LL << 20)) << "a small process handed its freed memory back";
    std::free(top);

    // 96 MB resident with the held blocks: the freed ones are handed back.
    std::vector<void*> held;
    for (int i = 0; i < 512; ++i)
    {
        held.push_back(std::malloc(64 << 10));
        std::memset(held.back(), 1, 64 << 10);
    }
    top = FreeBelowAHeldTop(std::size_t{64} << 20);
    std::vector<void*> small(100);
    for (void*& p : small)
        p = SmallBlocks::Allocate(100);
    for (void* p : small)
        SmallBlocks::Free(p);
    ASSERT_EQ(SmallBlocks::ThreadKeptBytes() != 0, SmallBlocks::Keeping());
    const long long largeBefore = Resident();
    ReleaseFreedMemory();
    EXPECT_LT(Resident(), largeBefore - (48LL << 20)) << "a large process kept its freed memory";
    EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), 0U);
    std::free(top);
    for (void* block : held)
        std::free(block);
}

// A thread's heap gives its freed top back only on the frees of its blocks
// (a trim leaves it): a small process keeps a few megabytes there, a large
// one no more than 1 MB in each of its threads' heaps.
TEST(MemoryTuningTest, AThreadsFreedTopIsKeptOnlyByASmallProcess)
{
    TuneMemoryAllocator();
    ReleaseFreedMemory();
    ASSERT_LT(Resident(), 48LL << 20) << "the test process is too large already";
    EXPECT_LT(HandedBackByAThreadsFrees(std::size_t{6} << 20), 1LL << 20)
        << "a small process's thread handed back its freed top";

    std::vector<void*> held;
    for (int i = 0; i < 1152; ++i)
    {
        held.push_back(std::malloc(64 << 10)); // 72 MB resident
        std::memset(held.back(), 1, 64 << 10);
    }
    ReleaseFreedMemory();
    EXPECT_GT(HandedBackByAThreadsFrees(std::size_t{6} << 20), 4LL << 20)
        << "a large process's thread kept its freed top";
    for (void* block : held)
        std::free(block);
    TuneMemoryAllocator();
}

namespace
{
// The spans of [from, to) that /proc/self/smaps shows advised for huge
// pages ("hg" among a mapping's VmFlags), each cut to [from, to).
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> AdvisedSpans(std::uintptr_t from, std::uintptr_t to,
                                                                    const char* name = nullptr)
{
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> spans;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool named = true;
    while (std::getline(smaps, line))
    {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        const std::size_t dash = first.find('-');
        if (dash != std::string::npos && first.find(':') == std::string::npos)
        {
            start = std::stoull(first.substr(0, dash), nullptr, 16);
            end = std::stoull(first.substr(dash + 1), nullptr, 16);
            named = name == nullptr || line.find(name) != std::string::npos;
        }
        else if (first == "VmFlags:" && named && line.find(" hg") != std::string::npos && start < to && from < end)
            spans.emplace_back(std::max(start, from), std::min(end, to));
    }
    return spans;
}

bool HugePagesBuiltIn()
{
    return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
}
} // namespace

// Only the whole 2 MB spans of a block are advised: a span that reaches
// before or past the block may hold pages in use, which a huge page would
// fill anew.
TEST(MemoryTuningTest, HugePagesAreAdvisedForTheWhole2MbSpansOfABlock)
{
    if (!HugePagesBuiltIn())
        GTEST_SKIP() << "no transparent huge pages in this system";
    constexpr std::uintptr_t kMb = 1 << 20;
    void* mapped = ::mmap(nullptr, 16 * kMb, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const std::uintptr_t base = (reinterpret_cast<std::uintptr_t>(mapped) + 2 * kMb - 1) & ~(2 * kMb - 1);
    struct Row
    {
        std::uintptr_t offset; // of the block from a 2 MB boundary
        std::uintptr_t size;
        std::uintptr_t advisedFrom; // offsets; equal: none
        std::uintptr_t advisedTo;
    };
    const Row rows[] = {
        {0, 4 * kMb, 0, 4 * kMb},     {4096, 4 * kMb, 2 * kMb, 4 * kMb}, {4096, 4 * kMb - 4096, 2 * kMb, 4 * kMb},
        {4096, 4 * kMb - 8192, 0, 0}, {kMb, 5 * kMb, 2 * kMb, 6 * kMb},  {0, 2 * kMb - 4096, 0, 0}};
    for (const Row& r : rows)
    {
        ASSERT_EQ(::madvise(reinterpret_cast<void*>(base), 8 * kMb, MADV_NOHUGEPAGE), 0);
        AdviseHugePages(reinterpret_cast<void*>(base + r.offset), r.size);
        const auto spans = AdvisedSpans(base, base + 8 * kMb);
        SCOPED_TRACE(testing::Message() << "offset " << r.offset << ", size " << r.size);
        if (r.advisedFrom == r.advisedTo)
        {
            EXPECT_TRUE(spans.empty());
        }
        else
        {
            ASSERT_EQ(spans.size(), 1u);
            EXPECT_EQ(spans[0].first - base, r.advisedFrom);
            EXPECT_EQ(spans[0].second - base, r.advisedTo);
        }
    }
    ::munmap(mapped, 16 * kMb);
}

// The allocator's start-up grows the main thread's heap ahead of its top and
// advises a whole 2 MB span of it for huge pages.
TEST(MemoryTuningTest, TheMainHeapIsGrownAheadWithHugePagesAdvised)
{
    if (!HugePagesBuiltIn())
        GTEST_SKIP() << "no transparent huge pages in this system";
    ASSERT_EQ(::getpid(), ::gettid()) << "the test runs on the process's main thread";
    TuneMemoryAllocator();
    std::size_t advised = 0;
    for (const auto& [from, to] : AdvisedSpans(0, UINTPTR_MAX, "[heap]"))
        advised += to - from;
    EXPECT_GE(advised, std::size_t{2} << 20);
}

// The main heap of a process of its own (a death test's, started anew),
// whose space up to its next 2 MB boundary lies past the program break (not
// mapped yet), fills on from that boundary once the allocator is set up, in
// one span advised for huge pages: the next is left in 4 KB pages.
TEST(MemoryTuningTest, TheMainHeapFillsOnFromA2MbBoundaryInOneAdvisedSpan)
{
    if (!HugePagesBuiltIn())
        GTEST_SKIP() << "no transparent huge pages in this system";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr std::uintptr_t kSpan = std::uintptr_t{2} << 20;
            const auto next = [](std::uintptr_t at) { return (at + kSpan - 1) & ~(kSpan - 1); };
            const auto top = []
            {
                void* probe = std::malloc(64 << 10);
                asm volatile("" : : "r"(probe) : "memory");
                const auto at = reinterpret_cast<std::uintptr_t>(probe);
                std::free(probe);
                return at;
            };
            // The top is moved on by a block never touched: past the pages
            // that the test's start used and freed, and, where it is near
            // its boundary, past the boundary, so that the next one is far.
            ::mallopt(M_MMAP_THRESHOLD, 32 << 20); // the block from the heap, as set up below
            const std::uintptr_t first = top();
            std::uintptr_t skip = 256 << 10;
            if (next(first + skip) - (first + skip) < (std::uintptr_t{512} << 10))
                skip = next(first) - first + (256 << 10);
            void* past = std::malloc(skip);
            asm volatile("" : : "r"(past) : "memory");
            const std::uintptr_t fillsFrom = top();
            if (reinterpret_cast<std::uintptr_t>(::sbrk(0)) >= next(fillsFrom))
                std::_Exit(2); // the space up to the boundary is mapped already
            TuneMemoryAllocator();
            void* p = std::malloc(64 << 10);
            const auto at = reinterpret_cast<std::uintptr_t>(p);
            std::size_t advised = 0;
            for (const auto& [from, to] : AdvisedSpans(at, at + 2 * kSpan, "[heap]"))
                advised += to - from;
            const bool filled = at % kSpan < 4096 && advised == kSpan;
            std::free(p);
            std::_Exit(filled ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A heap grown in huge pages fills on from a 2 MB boundary, in a span
// advised for them: the new thread's heap of a process of its own (a death
// test's process, started anew), whose space ahead is fresh.
TEST(MemoryTuningTest, AThreadsHeapGrownInHugePagesFillsOnFromA2MbBoundary)
{
    if (!HugePagesBuiltIn())
        GTEST_SKIP() << "no transparent huge pages in this system";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TuneMemoryAllocator();
            bool filled = false;
            std::thread(
                [&filled]
                {
                    GrowHeapInHugePages();
                    void* p = std::malloc(64 << 10);
                    const auto at = reinterpret_cast<std::uintptr_t>(p);
                    filled = at % (std::uintptr_t{2} << 20) < 4096 && !AdvisedSpans(at, at + 1).empty();
                    std::free(p);
                })
                .join();
            std::_Exit(filled ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
#endif
