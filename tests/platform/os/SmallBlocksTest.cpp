#include "platform/os/SmallBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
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

// The C library hands a request a larger block when the free one it finds
// is too small to split (the heap earlier tests left behind), and a block
// freed unsized is kept by its own size: a test that counts kept bytes by
// the size asked for takes only blocks of exactly that size, the others
// put aside and freed once it is done.
class ExactBlocks
{
public:
    ExactBlocks(std::size_t size, std::size_t count, bool fromMalloc = false)
    {
        blocks.reserve(count);
        aside.reserve(count);
        while (blocks.size() < count)
        {
            void* p = fromMalloc && blocks.size() % 2 ? std::malloc(size) : SmallBlocks::Allocate(size);
            if (!p)
                break;
            (SmallBlocks::UsableSize(p) == SmallBlocks::RoundUp(size) ? blocks : aside).push_back(p);
        }
    }
    ~ExactBlocks()
    {
        for (void* p : aside)
            std::free(p);
    }
    ExactBlocks(const ExactBlocks&) = delete;
    ExactBlocks& operator=(const ExactBlocks&) = delete;

    std::vector<void*> blocks;
    std::vector<void*> aside;
};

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
        // Half of them the C library's own.
        const ExactBlocks exact(c.size, 40, true);
        const std::vector<void*>& blocks = exact.blocks;
        ASSERT_EQ(blocks.size(), 40U);
        std::vector<void*> again;
        again.reserve(40);
        std::size_t keeps = 0;
        for (void* p : blocks)
        {
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0U);
            ASSERT_GE(SmallBlocks::UsableSize(p), c.size);
            std::memset(p, 0x5a, SmallBlocks::UsableSize(p));
            keeps += SmallBlocks::RoundUp(c.size) + 8;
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

// A thread keeps at most kThreadBytes, the rest going back to the heap as
// they are freed, and what it keeps goes back as it ends, blocks another
// thread made among them.
TEST(SmallBlocksTest, AThreadKeepsBoundedBytesAndGivesThemBackAsItEnds)
{
    SKIP_UNLESS_KEEPING();
    SmallBlocks::ReleaseThreadBlocks();
    const std::size_t before = HeapInUse();
    std::size_t keptAtEnd = 0;
    std::size_t inUseBeforeEnd = 0;
    std::size_t inUseWithOthersKept = 0;
    // This thread's heap (the one the C library counts), freed by the other.
    std::vector<void*> made(500);
    for (void*& p : made)
        p = SmallBlocks::Allocate(100);
    std::thread(
        [&]
        {
            for (void* p : made)
                SmallBlocks::Free(p);
            inUseWithOthersKept = HeapInUse();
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
    EXPECT_GE(inUseWithOthersKept, before + 500 * 100);
    // Filled to the bound by the last, smallest blocks.
    EXPECT_LE(keptAtEnd, SmallBlocks::kThreadBytes);
    EXPECT_GT(keptAtEnd, SmallBlocks::kThreadBytes - 32);
    // Beside the C library's own seven blocks of each size.
    EXPECT_LE(inUseBeforeEnd, before + SmallBlocks::kThreadBytes + (256 << 10));
    // The thread's end gave its blocks back (the C library's own thread
    // bookkeeping aside).
    EXPECT_LE(HeapInUse(), before + (16 << 10));
}

// Blocks of one size count against their own bound too.
TEST(SmallBlocksTest, OneSizeKeepsAtMostItsShare)
{
    SKIP_UNLESS_KEEPING();
    const ExactBlocks exact(48, SmallBlocks::kClassBlocks + 500);
    ASSERT_EQ(exact.blocks.size(), SmallBlocks::kClassBlocks + 500);
    SmallBlocks::ReleaseThreadBlocks();
    for (void* p : exact.blocks)
        SmallBlocks::Free(p);
    EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), SmallBlocks::kClassBlocks * (SmallBlocks::RoundUp(48) + 8));
    SmallBlocks::ReleaseThreadBlocks();
}

// Asked of every thread, the blocks go back: the caller's at once, another
// thread's at its next allocation its keep has no block for, and at its
// next free its keep has no room for.
TEST(SmallBlocksTest, EveryThreadGivesItsBlocksBackWhenAsked)
{
    SKIP_UNLESS_KEEPING();
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    const auto waitFor = [&](int wanted)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return step == wanted; });
    };
    const auto go = [&](int next)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            step = next;
        }
        changed.notify_all();
    };
    const auto keepSome = [](std::size_t size)
    {
        std::vector<void*> blocks(100);
        for (void*& p : blocks)
            p = SmallBlocks::Allocate(size);
        for (void* p : blocks)
            SmallBlocks::FreeSized(p, size);
    };
    std::size_t keptBefore = 0;
    std::size_t keptAfterAKeptSize = 0;
    std::size_t keptAfterAnotherSize = 0;
    std::size_t keptAfterAFullFree = 0;
    std::thread other(
        [&]
        {
            keepSome(200);
            keptBefore = SmallBlocks::ThreadKeptBytes();
            go(1);
            waitFor(2);
            // A size the keep holds: served from it, nothing given back.
            void* p = SmallBlocks::Allocate(200);
            keptAfterAKeptSize = SmallBlocks::ThreadKeptBytes();
            // A size it does not hold: every block goes back.
            void* q = SmallBlocks::Allocate(900);
            keptAfterAnotherSize = SmallBlocks::ThreadKeptBytes();
            SmallBlocks::Free(p);
            SmallBlocks::Free(q);
            // Filled to one size's bound, then asked again.
            ExactBlocks exact(32, SmallBlocks::kClassBlocks + 1);
            std::vector<void*>& blocks = exact.blocks;
            for (std::size_t i = 0; i < SmallBlocks::kClassBlocks; ++i)
                SmallBlocks::Free(blocks[i]);
            go(3);
            waitFor(4);
            SmallBlocks::Free(blocks.back());
            keptAfterAFullFree = SmallBlocks::ThreadKeptBytes();
        });
    waitFor(1);
    keepSome(300);
    ASSERT_GT(SmallBlocks::ThreadKeptBytes(), 0U);
    SmallBlocks::ReleaseEveryThread();
    EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), 0U);
    go(2);
    waitFor(3);
    SmallBlocks::ReleaseEveryThread();
    go(4);
    other.join();
    // (The vector of the blocks kept beside them where the program's
    // operator new serves from the keep.)
    EXPECT_GE(keptBefore, 100 * (SmallBlocks::RoundUp(200) + 8));
    EXPECT_EQ(keptAfterAKeptSize, keptBefore - (SmallBlocks::RoundUp(200) + 8));
    EXPECT_EQ(keptAfterAnotherSize, 0U);
    EXPECT_EQ(keptAfterAFullFree, SmallBlocks::RoundUp(32) + 8);
}
} // namespace
#endif
