#include "platform/os/SmallBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <set>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
namespace
{
// The bytes of the C library's heap in use (its own free blocks excluded).
std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

#define SKIP_UNLESS_KEEPING()                                                                                          \
    if (!SmallBlocks::Keeping())                                                                                       \
    GTEST_SKIP() << "this build goes to the C library on every call"

// Freed blocks wait for the thread's next allocations of their size (far
// more of them than the C library keeps), each handed out whole, and may
// come from malloc or go to free as any block of the heap.
TEST(SmallBlocksTest, FreedBlocksServeTheNextAllocationsOfTheirSize)
{
    SKIP_UNLESS_KEEPING();
    struct Case
    {
        std::size_t size;
        bool sized; // freed with its size
    };
    for (const Case c : {Case{1, false}, Case{24, true}, Case{25, false}, Case{100, true}, Case{600, false},
                         Case{SmallBlocks::kLargest, true}})
    {
        SCOPED_TRACE(c.size);
        std::vector<void*> blocks;
        std::vector<void*> again;
        blocks.reserve(40);
        again.reserve(40);
        std::size_t keeps = 0;
        for (int i = 0; i < 40; ++i)
        {
            // Half of them the C library's own.
            void* p = i % 2 ? std::malloc(c.size) : SmallBlocks::Allocate(c.size);
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0U);
            ASSERT_GE(SmallBlocks::UsableSize(p), c.size);
            std::memset(p, 0x5a, SmallBlocks::UsableSize(p));
            keeps += (c.sized ? SmallBlocks::RoundUp(c.size) : SmallBlocks::UsableSize(p)) + 8;
            blocks.push_back(p);
        }
        const std::set<void*> freed(blocks.begin(), blocks.end());
        SmallBlocks::ReleaseThreadBlocks();
        const std::size_t inUse = HeapInUse();
        for (void* p : blocks)
            c.sized ? SmallBlocks::FreeSized(p, c.size) : SmallBlocks::Free(p);
        // Kept: the heap still counts them in use.
        EXPECT_EQ(HeapInUse(), inUse);
        EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), keeps);
        for (int i = 0; i < 40; ++i)
        {
            void* p = SmallBlocks::Allocate(c.size);
            EXPECT_TRUE(freed.count(p)) << i;
            std::memset(p, 0x3c, c.size);
            again.push_back(p);
        }
        EXPECT_EQ(HeapInUse(), inUse);
        EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), 0U);
        for (std::size_t i = 0; i < again.size(); ++i)
            i % 2 ? std::free(again[i]) : SmallBlocks::Free(again[i]);
        SmallBlocks::ReleaseThreadBlocks();
    }
    // A larger block goes to the heap at once.
    void* large = SmallBlocks::Allocate(SmallBlocks::kLargest + 64);
    const std::size_t kept = SmallBlocks::ThreadKeptBytes();
    SmallBlocks::Free(large);
    EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), kept);
}

// A thread keeps at most kThreadBlocks blocks, the rest going back to the
// heap as they are freed, and what it keeps goes back as it ends.
TEST(SmallBlocksTest, AThreadKeepsABoundedNumberAndGivesThemBackAsItEnds)
{
    SKIP_UNLESS_KEEPING();
    SmallBlocks::ReleaseThreadBlocks();
    const std::size_t before = HeapInUse();
    constexpr std::size_t kLargestBlock = SmallBlocks::kLargest + 16;
    std::size_t keptAtEnd = 0;
    std::size_t inUseBeforeEnd = 0;
    std::thread(
        [&]
        {
            {
                std::vector<void*> blocks;
                blocks.reserve(18384);
                // Sizes of every class, 8 MB in all, and 2,000 of the smallest.
                for (std::size_t i = 0; i < 16384; ++i)
                    blocks.push_back(SmallBlocks::Allocate(16 + i % 64 * 16));
                for (std::size_t i = 0; i < 2000; ++i)
                    blocks.push_back(SmallBlocks::Allocate(16));
                for (void* p : blocks)
                    SmallBlocks::Free(p);
            }
            keptAtEnd = SmallBlocks::ThreadKeptBytes();
            inUseBeforeEnd = HeapInUse();
        })
        .join();
    // The first 256 freed: four of each size.
    EXPECT_EQ(keptAtEnd, 4 * (32 + 1040) * 64 / 2);
    EXPECT_LE(keptAtEnd, SmallBlocks::kThreadBlocks * kLargestBlock);
    // Beside the C library's own seven blocks of each size.
    EXPECT_LE(inUseBeforeEnd, before + SmallBlocks::kThreadBlocks * kLargestBlock + (256 << 10));
    // The thread's end gave its blocks back (the C library's own thread
    // bookkeeping aside).
    EXPECT_LE(HeapInUse(), before + (16 << 10));
}

// Blocks of one size count against their own bound too.
TEST(SmallBlocksTest, OneSizeKeepsAtMostItsShare)
{
    SKIP_UNLESS_KEEPING();
    std::vector<void*> blocks(200);
    for (void*& p : blocks)
        p = SmallBlocks::Allocate(48);
    SmallBlocks::ReleaseThreadBlocks();
    for (void* p : blocks)
        SmallBlocks::Free(p);
    EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), SmallBlocks::kClassBlocks * (SmallBlocks::RoundUp(48) + 8));
    SmallBlocks::ReleaseThreadBlocks();
}
} // namespace
#endif
