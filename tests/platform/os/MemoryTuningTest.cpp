#include "platform/os/MemoryTuning.h"
#include "platform/os/SmallBlocks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <unistd.h>
#include <vector>

#if defined(__GLIBC__)
namespace
{
// Resident bytes of this process.
long long Resident()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    long long size = 0;
    long long pages = 0;
    if (!f)
        return -1;
    const int read = std::fscanf(f, "%lld %lld", &size, &pages);
    std::fclose(f);
    return read == 2 ? pages * sysconf(_SC_PAGESIZE) : -1;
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
#endif
