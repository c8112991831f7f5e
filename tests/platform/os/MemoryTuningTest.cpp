#include "platform/os/MemoryTuning.h"
#include "platform/os/SmallBlocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <thread>
#include <unistd.h>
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
#endif
