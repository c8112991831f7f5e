#include "platform/os/MemoryArena.h"
#include "platform/os/MemoryTuning.h"
#include "platform/os/SmallBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace
{
constexpr std::size_t kBlock = std::size_t{1} << 20;

// A sanitized build keeps the C++ library's allocation functions; any other
// serves every window.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(__SANITIZE_MEMORY__)
constexpr bool kArenasBuiltIn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kArenasBuiltIn = false;
#else
constexpr bool kArenasBuiltIn = true;
#endif
#else
constexpr bool kArenasBuiltIn = true;
#endif

#define SKIP_UNLESS_SERVING(window)                                                                                    \
    if (!(window).Serving())                                                                                           \
    {                                                                                                                  \
        ASSERT_FALSE(kArenasBuiltIn) << "the window serves nothing";                                                   \
        GTEST_SKIP() << "this build keeps the C++ library's allocation functions";                                     \
    }

// The counts of every arena now, to compare with after a test's windows.
struct ArenaCounts
{
    std::size_t mapped = MemoryArenas::MappedBytes();
    std::size_t held = MemoryArenas::HeldBytes();
    std::size_t arenas = MemoryArenas::LiveArenas();
};
} // namespace

// What the window's thread allocates lands in the arena (small chunks, a
// large block, a container's storage); another thread's allocations and
// this thread's after the window do not; all of it goes back when the
// window closes with nothing left.
TEST(MemoryArenaTest, WindowAllocationsLandInTheArenaAndGoBackWhenItCloses)
{
    const ArenaCounts before;
    bool inArena = false;
    bool otherThreadInArena = true;
    std::size_t mappedInside = 0;
    {
        const CMemoryArenaWindow window;
        SKIP_UNLESS_SERVING(window);
        auto* names = new std::vector<std::string>;
        for (int i = 0; i < 10000; ++i)
            names->emplace_back(40, static_cast<char>('a' + i % 26));
        int* large = new int[100000];
        large[99999] = 7;
        std::thread other(
            [&otherThreadInArena]
            {
                auto* p = new std::string(100, 'o');
                otherThreadInArena = MemoryArenas::Holds(p) || MemoryArenas::Holds(p->data());
                delete p;
            });
        other.join();
        inArena = MemoryArenas::Holds(names) && MemoryArenas::Holds(names->data()) &&
                  MemoryArenas::Holds((*names)[9999].data()) && MemoryArenas::Holds(large);
        mappedInside = MemoryArenas::MappedBytes() - before.mapped;
        delete[] large;
        delete names;
    }
    auto after = std::make_unique<std::string>(100, 'x');
    EXPECT_TRUE(inArena);
    EXPECT_FALSE(otherThreadInArena);
    EXPECT_FALSE(MemoryArenas::Holds(after.get()) || MemoryArenas::Holds(after->data()));
    EXPECT_GE(mappedInside, 400000u);
    EXPECT_EQ(MemoryArenas::MappedBytes(), before.mapped);
    EXPECT_EQ(MemoryArenas::LiveArenas(), before.arenas);
}

// An object made in the window that outlives it keeps its block mapped and
// readable; freed on another thread, it takes the arena with it.
TEST(MemoryArenaTest, AnObjectOutlivingTheWindowKeepsItsArenaUntilItsFree)
{
    const ArenaCounts before;
    std::string* kept = nullptr;
    {
        const CMemoryArenaWindow window;
        SKIP_UNLESS_SERVING(window);
        std::vector<std::unique_ptr<std::string>> temporaries;
        for (int i = 0; i < 5000; ++i)
            temporaries.push_back(std::make_unique<std::string>(100, 't'));
        kept = new std::string(200, 'k');
    }
    ASSERT_TRUE(MemoryArenas::Holds(kept));
    EXPECT_EQ(*kept, std::string(200, 'k'));
    // The blocks of the string's object and of its text.
    EXPECT_GE(MemoryArenas::MappedBytes() - before.mapped, kBlock);
    EXPECT_LE(MemoryArenas::MappedBytes() - before.mapped, 2 * kBlock);
    EXPECT_EQ(MemoryArenas::LiveArenas(), before.arenas + 1);
    std::thread([kept] { delete kept; }).join();
    EXPECT_EQ(MemoryArenas::MappedBytes(), before.mapped);
    EXPECT_EQ(MemoryArenas::LiveArenas(), before.arenas);
}

// The window's temporaries reuse what it freed: a loop of allocations and
// frees does not grow the arena.
TEST(MemoryArenaTest, MemoryFreedInTheWindowIsReused)
{
    const ArenaCounts before;
    std::size_t grown = 0;
    {
        const CMemoryArenaWindow window;
        SKIP_UNLESS_SERVING(window);
        for (int i = 0; i < 100000; ++i)
        {
            char* p = new char[200];
            std::memset(p, 1, 200);
            const std::string text(500, 'r');
            delete[] p;
        }
        grown = MemoryArenas::MappedBytes() - before.mapped;
    }
    EXPECT_LE(grown, 2 * kBlock);
    EXPECT_EQ(MemoryArenas::MappedBytes(), before.mapped);
}

// A block held by one allocation that outlives the others hands back its
// free pages, all but the one that allocation is on.
TEST(MemoryArenaTest, AHeldBlockHandsBackItsFreePages)
{
    const ArenaCounts before;
    std::vector<void*> chunks;
    chunks.reserve(20000);
    {
        const CMemoryArenaWindow window;
        SKIP_UNLESS_SERVING(window);
        for (int i = 0; i < 20000; ++i)
            chunks.push_back(::operator new(64));
    }
    for (std::size_t i = 1; i < chunks.size(); ++i)
        ::operator delete (chunks[i], std::size_t{64});
    // The second block emptied and went; the first stays for chunks[0].
    EXPECT_EQ(MemoryArenas::MappedBytes() - before.mapped, kBlock);
    EXPECT_EQ(MemoryArenas::HeldBytes() - before.held, kBlock);
    MemoryArenas::ReleaseFreePages();
    EXPECT_EQ(MemoryArenas::HeldBytes() - before.held, std::size_t{4096});
    std::memset(chunks[0], 2, 64);
    ::operator delete(chunks[0]);
    EXPECT_EQ(MemoryArenas::MappedBytes(), before.mapped);
    EXPECT_EQ(MemoryArenas::HeldBytes(), before.held);
    EXPECT_EQ(MemoryArenas::LiveArenas(), before.arenas);
}

// Chunks of every size class and large blocks, all alive at once, each
// filled to its size: none overlaps another, and every form of the
// allocation functions meets its own free.
TEST(MemoryArenaTest, EveryFormAndSizeKeepsItsOwnBytes)
{
    const ArenaCounts before;
    struct Made
    {
        unsigned char* p;
        std::size_t size;
    };
    std::vector<Made> made;
    made.reserve(4000);
    void* nothrowed = nullptr;
    void* nothrowedArray = nullptr;
    void* aligned16 = nullptr;
    void* aligned64 = nullptr;
    {
        const CMemoryArenaWindow window;
        SKIP_UNLESS_SERVING(window);
        for (std::size_t size = 1; size <= 600000; size += 1 + size / 5)
            for (int copy = 0; copy < 3; ++copy)
            {
                auto* p = static_cast<unsigned char*>(copy == 1 ? ::operator new[](size) : ::operator new(size));
                std::memset(p, static_cast<int>(made.size() % 251), size);
                made.push_back({p, size});
            }
        nothrowed = ::operator new(24, std::nothrow);
        nothrowedArray = ::operator new[](24, std::nothrow);
        aligned16 = ::operator new (48, std::align_val_t{16});
        aligned64 = ::operator new (48, std::align_val_t{64});
    }
    bool intact = true;
    bool allInArena = true;
    for (std::size_t i = 0; i < made.size(); ++i)
    {
        allInArena = allInArena && MemoryArenas::Holds(made[i].p);
        for (std::size_t b = 0; b < made[i].size && intact; b += 1 + b / 64)
            intact = made[i].p[b] == i % 251 && made[i].p[made[i].size - 1] == i % 251;
    }
    EXPECT_TRUE(intact);
    EXPECT_TRUE(allInArena);
    EXPECT_TRUE(MemoryArenas::Holds(nothrowed) && MemoryArenas::Holds(nothrowedArray) &&
                MemoryArenas::Holds(aligned16));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned64) % 64, 0u);
    for (std::size_t i = 0; i < made.size(); ++i)
        if (i % 3 == 1)
            ::operator delete[](made[i].p);
        else if (i % 3 == 2)
            ::operator delete(made[i].p, made[i].size);
        else
            ::operator delete(made[i].p);
    ::operator delete(nothrowed, std::nothrow);
    ::operator delete[](nothrowedArray, std::nothrow);
    ::operator delete (aligned16, std::align_val_t{16});
    ::operator delete (aligned64, std::size_t{48}, std::align_val_t{64});
    EXPECT_EQ(MemoryArenas::MappedBytes(), before.mapped);
    EXPECT_EQ(MemoryArenas::LiveArenas(), before.arenas);
}

namespace
{
std::uintptr_t BlockOf(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) & ~(kBlock - 1);
}

// Whether the page at p is resident.
bool Resident(std::uintptr_t p)
{
    unsigned char in = 0;
    return ::mincore(reinterpret_cast<void*>(p & ~std::uintptr_t{4095}), 4096, &in) == 0 && (in & 1U) != 0;
}
} // namespace

// A window's emptied block waits, its touched pages resident, for the next
// window, which takes it rather than mapping another.
TEST(MemoryArenaTest, TheNextWindowTakesTheBlocksTheLastOneEmptied)
{
    MemoryArenas::ReleasePool();
    const ArenaCounts before;
    std::uintptr_t first = 0;
    {
        const CMemoryArenaWindow window;
        SKIP_UNLESS_SERVING(window);
        auto* p = new char[64];
        std::memset(p, 1, 64);
        first = BlockOf(p);
        delete[] p;
    }
    EXPECT_EQ(MemoryArenas::PooledBytes(), std::size_t{4096});
    EXPECT_TRUE(Resident(first));
    std::uintptr_t second = 0;
    {
        const CMemoryArenaWindow window;
        auto* p = new char[64];
        second = BlockOf(p);
        delete[] p;
    }
    EXPECT_EQ(second, first);
    EXPECT_EQ(MemoryArenas::MappedBytes(), before.mapped);
    MemoryArenas::ReleasePool();
    EXPECT_EQ(MemoryArenas::PooledBytes(), 0u);
    EXPECT_FALSE(Resident(first));
}

// Windows that touch more than the pool keeps: after each, the pool is within
// its bound and the blocks beyond it have gone back to the system.
TEST(MemoryArenaTest, ThePoolKeepsItsBoundAndTheRestGoesBack)
{
    MemoryArenas::ReleasePool();
    const ArenaCounts before;
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::uintptr_t> blocks;
        {
            const CMemoryArenaWindow window;
            SKIP_UNLESS_SERVING(window);
            std::vector<std::unique_ptr<char[]>> large;
            for (int i = 0; i < 3; ++i)
            {
                large.push_back(std::make_unique<char[]>(900 << 10));
                std::memset(large.back().get(), 2, 900 << 10);
                blocks.push_back(BlockOf(large.back().get()));
            }
            // Chunks of a few classes besides.
            std::vector<std::unique_ptr<std::string>> texts;
            for (int i = 0; i < 2000; ++i)
                texts.push_back(std::make_unique<std::string>(static_cast<std::size_t>(20 + i % 300), 't'));
        }
        ASSERT_LE(MemoryArenas::PooledBytes(), MemoryArenas::kPoolLimit);
        int resident = 0;
        for (const std::uintptr_t block : blocks)
            resident += Resident(block) ? 1 : 0;
        EXPECT_LE(resident, 1) << "round " << round;
    }
    EXPECT_EQ(MemoryArenas::MappedBytes(), before.mapped);
    EXPECT_EQ(MemoryArenas::LiveArenas(), before.arenas);
    MemoryArenas::ReleasePool();
}

// A block from the pool that an allocation outlives its new window on keeps
// none of the pages its earlier use touched beyond the new one's.
TEST(MemoryArenaTest, ABlockFromThePoolHeldPastItsWindowHandsBackItsOldPages)
{
    MemoryArenas::ReleasePool();
    const ArenaCounts before;
    std::uintptr_t block = 0;
    {
        const CMemoryArenaWindow window;
        SKIP_UNLESS_SERVING(window);
        auto large = std::make_unique<char[]>(900 << 10);
        std::memset(large.get(), 3, 900 << 10);
        block = BlockOf(large.get());
    }
    ASSERT_TRUE(Resident(block + (800 << 10)));
    char* kept = nullptr;
    {
        const CMemoryArenaWindow window;
        kept = new char[64];
        std::memset(kept, 4, 64);
    }
    ASSERT_EQ(BlockOf(kept), block);
    EXPECT_TRUE(Resident(block));
    EXPECT_FALSE(Resident(block + (800 << 10)));
    EXPECT_EQ(kept[63], 4);
    delete[] kept;
    EXPECT_EQ(MemoryArenas::MappedBytes(), before.mapped);
    EXPECT_EQ(MemoryArenas::LiveArenas(), before.arenas);
    MemoryArenas::ReleasePool();
}

// Outside a window the program's allocation functions serve from the
// thread's kept small blocks: what a delete frees, sized or not, waits there
// for the next objects of its size.
TEST(MemoryArenaTest, OutsideAWindowFreedObjectsWaitForTheNextOnes)
{
    if (!kArenasBuiltIn || !SmallBlocks::Keeping())
        GTEST_SKIP() << "this build keeps the C++ library's allocation functions";
    std::vector<std::unique_ptr<std::array<char, 200>>> objects;
    objects.reserve(50);
    for (int i = 0; i < 50; ++i)
        objects.push_back(std::make_unique<std::array<char, 200>>());
    void* unsized = ::operator new(300);
    const std::size_t unsizedBytes = SmallBlocks::UsableSize(unsized) + 8;
    const std::size_t objectBytes = SmallBlocks::RoundUp(200) + 8;
    SmallBlocks::ReleaseThreadBlocks();
    objects.clear();
    EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), 50 * objectBytes);
    ::operator delete(unsized);
    EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), 50 * objectBytes + unsizedBytes);
    auto again = std::make_unique<std::array<char, 200>>();
    EXPECT_EQ(SmallBlocks::ThreadKeptBytes(), 49 * objectBytes + unsizedBytes);
    again.reset();
    SmallBlocks::ReleaseThreadBlocks();
}

#if defined(__GLIBC__)
// A new thread's heap from the C library is grown by megabytes on its first
// allocation, not a page at a time as it fills (with the program's
// allocator settings, which serve such a block from the heap).
TEST(MemoryArenaTest, ANewThreadsHeapIsGrownAtOnce)
{
    if (!kArenasBuiltIn)
        GTEST_SKIP() << "this build keeps the C++ library's allocation functions";
    TuneMemoryAllocator();
    std::size_t writable = 0;
    std::thread(
        [&writable]
        {
            auto p = std::make_unique<int>(5);
            const auto at = reinterpret_cast<std::uintptr_t>(p.get());
            // The writable span of the thread's heap around the allocation.
            std::ifstream maps("/proc/self/maps");
            std::string line;
            while (std::getline(maps, line))
            {
                std::istringstream fields(line);
                std::string range;
                std::string access;
                fields >> range >> access;
                const std::size_t dash = range.find('-');
                const std::uintptr_t from = std::stoull(range.substr(0, dash), nullptr, 16);
                const std::uintptr_t to = std::stoull(range.substr(dash + 1), nullptr, 16);
                if (from <= at && at < to && access.rfind("rw", 0) == 0)
                    writable = to - from;
            }
        })
        .join();
    EXPECT_GE(writable, std::size_t{4} << 20);
}
#endif
