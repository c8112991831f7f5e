#include "platform/os/MemoryArena.h"
#include "platform/os/MemoryTuning.h"
#include "platform/os/SmallBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// An emptied block goes to the use it served last before any other: a run's
// windows repeat their pattern case after case, and a block the last window
// emptied for another use would fault in pages its own use had not touched.
TEST(MemoryArenaTest, APooledBlockGoesToTheUseItServedLastFirst)
{
    MemoryArenas::ReleasePool();
    const ArenaCounts before;
    std::vector<char*> records;
    records.reserve(200); // outside the window
    char* text = nullptr;
    {
        const CMemoryArenaWindow window;
        SKIP_UNLESS_SERVING(window);
        for (int i = 0; i < 200; ++i)
        {
            records.push_back(new char[112]);
            std::memset(records.back(), 5, 112);
        }
        text = new char[40];
        std::memset(text, 6, 40);
    }
    const std::uintptr_t recordsBlock = BlockOf(records.front());
    const std::uintptr_t textBlock = BlockOf(text);
    ASSERT_NE(recordsBlock, textBlock);
    // The records' block empties first, the text's last: the latter is the
    // pool's newest.
    for (char* record : records)
        delete[] record;
    delete[] text;
    std::uintptr_t next = 0;
    {
        const CMemoryArenaWindow window;
        auto* p = new char[112];
        next = BlockOf(p);
        delete[] p;
    }
    EXPECT_EQ(next, recordsBlock);
    EXPECT_EQ(MemoryArenas::MappedBytes(), before.mapped);
    EXPECT_EQ(MemoryArenas::LiveArenas(), before.arenas);
    MemoryArenas::ReleasePool();
}

namespace
{
// The process's peak resident so far.
std::size_t PeakResident()
{
    struct rusage usage
    {
    };
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

// Makes the process's peak resident large: touches and frees more than a
// small process's peak.
void BecomeLarge()
{
    const std::size_t bytes = MemoryArenas::kSmallProcessPeak + (std::size_t{8} << 20);
    void* p = std::malloc(bytes);
    std::memset(p, 1, bytes);
    asm volatile("" : : "r"(p) : "memory");
    std::free(p);
}

// A window that touches three large blocks and chunks of a few classes;
// the blocks it used.
std::vector<std::uintptr_t> TouchBlocksInAWindow(bool& serving)
{
    std::vector<std::uintptr_t> blocks;
    const CMemoryArenaWindow window;
    serving = window.Serving();
    std::vector<std::unique_ptr<char[]>> large;
    for (int i = 0; i < 3; ++i)
    {
        large.push_back(std::make_unique<char[]>(900 << 10));
        std::memset(large.back().get(), 2, 900 << 10);
        blocks.push_back(BlockOf(large.back().get()));
    }
    std::vector<std::unique_ptr<std::string>> texts;
    for (int i = 0; i < 2000; ++i)
        texts.push_back(std::make_unique<std::string>(static_cast<std::size_t>(20 + i % 300), 't'));
    return blocks;
}

// Runs `check` in a forked child (whose peak resident starts from what it
// holds, not from this process's); its complaint, empty when it has none.
std::string InAChild(std::string (*check)())
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(fds[0]);
        const std::string complaint = check();
        [[maybe_unused]] const ssize_t n = ::write(fds[1], complaint.data(), complaint.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string complaint;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        complaint.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        complaint += " (the child did not end well)";
    return complaint;
}
} // namespace

// Chunks that outlive their window hold their block; once the process has
// been large, a release of free pages hands back the block's pages but the
// one of the live chunk, while a small process keeps them for the block's
// next use.
namespace
{
std::string HeldBlockAfterARelease(bool large)
{
    if (large)
        BecomeLarge();
    else if (PeakResident() >= MemoryArenas::kSmallProcessPeak)
        return "the child starts large";
    const ArenaCounts before;
    std::vector<void*> chunks;
    chunks.reserve(20000);
    {
        const CMemoryArenaWindow window;
        if (!window.Serving())
            return kArenasBuiltIn ? "the window serves nothing" : "";
        for (int i = 0; i < 20000; ++i)
            chunks.push_back(::operator new(64));
    }
    for (std::size_t i = 1; i < chunks.size(); ++i)
        ::operator delete (chunks[i], std::size_t{64});
    // The second block emptied and went; the first stays for chunks[0].
    if (MemoryArenas::MappedBytes() - before.mapped != kBlock || MemoryArenas::HeldBytes() - before.held != kBlock)
        return "the emptied block did not go, or the held one is not held whole";
    // The release looks at the process's peak now and then, not at every call.
    for (int release = 0; release < 64; ++release)
        MemoryArenas::ReleaseFreePages();
    const std::size_t held = MemoryArenas::HeldBytes() - before.held;
    if (held != (large ? std::size_t{4096} : kBlock))
        return "held after the release: " + std::to_string(held);
    std::memset(chunks[0], 2, 64);
    ::operator delete(chunks[0]);
    if (MemoryArenas::MappedBytes() != before.mapped || MemoryArenas::HeldBytes() != before.held ||
        MemoryArenas::LiveArenas() != before.arenas)
        return "the last free left blocks or arenas behind";
    MemoryArenas::ReleasePool();
    return "";
}
} // namespace

TEST(MemoryArenaTest, AHeldBlockHandsBackItsFreePagesOnceTheProcessIsLarge)
{
    EXPECT_EQ(InAChild([] { return HeldBlockAfterARelease(true); }), "");
    EXPECT_EQ(InAChild([] { return HeldBlockAfterARelease(false); }), "");
}

// A small process keeps the blocks its windows emptied, touched pages and
// all, up to the small process's bound: the next windows fault none of them
// in again.
TEST(MemoryArenaTest, ASmallProcessKeepsItsEmptiedBlocksForTheNextWindows)
{
    const std::string complaint = InAChild(
        []() -> std::string
        {
            MemoryArenas::ReleasePool();
            const ArenaCounts before;
            if (PeakResident() >= MemoryArenas::kSmallProcessPeak)
                return "the child starts large";
            for (int round = 0; round < 20; ++round)
            {
                bool serving = false;
                const std::vector<std::uintptr_t> blocks = TouchBlocksInAWindow(serving);
                if (!serving)
                    return kArenasBuiltIn ? "the window serves nothing" : "";
                if (MemoryArenas::PooledBytes() <= MemoryArenas::kPoolLimit)
                    return "round " + std::to_string(round) + ": the pool kept no more than a large process's";
                if (MemoryArenas::PooledBytes() > MemoryArenas::kSmallProcessPoolLimit)
                    return "round " + std::to_string(round) + ": the pool passed its bound";
                for (const std::uintptr_t block : blocks)
                    if (!Resident(block))
                        return "round " + std::to_string(round) + ": a block went back";
            }
            if (MemoryArenas::MappedBytes() != before.mapped || MemoryArenas::LiveArenas() != before.arenas)
                return "the windows left blocks or arenas behind";
            MemoryArenas::ReleasePool();
            return "";
        });
    EXPECT_EQ(complaint, "");
}

// Once the process has been large, the pool keeps a large process's bound:
// what it kept while small goes back at the next release of free pages, and
// after each window the blocks beyond the bound have gone back to the
// system.
TEST(MemoryArenaTest, ALargeProcesssPoolKeepsItsBoundAndTheRestGoesBack)
{
    const std::string complaint = InAChild(
        []() -> std::string
        {
            MemoryArenas::ReleasePool();
            const ArenaCounts before;
            bool serving = false;
            TouchBlocksInAWindow(serving);
            if (!serving)
                return kArenasBuiltIn ? "the window serves nothing" : "";
            if (MemoryArenas::PooledBytes() <= MemoryArenas::kPoolLimit)
                return "the small child's pool kept no more than a large process's";
            BecomeLarge();
            // The pool looks at the process's peak now and then, not at
            // every release.
            for (int release = 0; release < 64 && MemoryArenas::PooledBytes() > MemoryArenas::kPoolLimit; ++release)
                MemoryArenas::ReleaseFreePages();
            if (MemoryArenas::PooledBytes() > MemoryArenas::kPoolLimit)
                return "the pool kept a small process's bound once large";
            for (int round = 0; round < 20; ++round)
            {
                const std::vector<std::uintptr_t> blocks = TouchBlocksInAWindow(serving);
                if (MemoryArenas::PooledBytes() > MemoryArenas::kPoolLimit)
                    return "round " + std::to_string(round) + ": the pool passed its bound";
                int resident = 0;
                for (const std::uintptr_t block : blocks)
                    resident += Resident(block) ? 1 : 0;
                if (resident > 1)
                    return "round " + std::to_string(round) + ": " + std::to_string(resident) + " blocks kept resident";
            }
            if (MemoryArenas::MappedBytes() != before.mapped || MemoryArenas::LiveArenas() != before.arenas)
                return "the windows left blocks or arenas behind";
            MemoryArenas::ReleasePool();
            return "";
        });
    EXPECT_EQ(complaint, "");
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
namespace
{
// A mapping of this process as /proc/self/smaps lists it.
struct Mapping
{
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    std::string access;
    bool hugePagesAdvised = false; // "hg" among its VmFlags
};

std::vector<Mapping> Mappings()
{
    std::vector<Mapping> mappings;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    while (std::getline(smaps, line))
    {
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        const std::size_t dash = first.find('-');
        if (dash != std::string::npos && first.find(':') == std::string::npos)
        {
            Mapping m;
            m.from = std::stoull(first.substr(0, dash), nullptr, 16);
            m.to = std::stoull(first.substr(dash + 1), nullptr, 16);
            fields >> m.access;
            mappings.push_back(m);
        }
        else if (first == "VmFlags:" && !mappings.empty())
        {
            for (std::string flag; fields >> flag;)
                mappings.back().hugePagesAdvised |= flag == "hg";
        }
    }
    return mappings;
}
} // namespace

// A new thread's heap from the C library is grown by megabytes on its first
// allocation, not a page at a time as it fills (with the program's
// allocator settings, which serve such a block from the heap), and the
// whole 2 MB spans of the space ahead are advised for huge pages.
TEST(MemoryArenaTest, ANewThreadsHeapIsGrownAtOnce)
{
    if (!kArenasBuiltIn)
        GTEST_SKIP() << "this build keeps the C++ library's allocation functions";
    TuneMemoryAllocator();
    std::size_t writable = 0;
    std::size_t advised = 0;
    std::thread(
        [&]
        {
            auto p = std::make_unique<int>(5);
            const auto at = reinterpret_cast<std::uintptr_t>(p.get());
            // The writable span of the thread's heap around the allocation,
            // over the mappings the advice split it into.
            std::uintptr_t end = 0;
            for (const Mapping& m : Mappings())
            {
                if (m.access.rfind("rw", 0) != 0 || !((m.from <= at && at < m.to) || (end != 0 && m.from == end)))
                    continue;
                writable += m.to - m.from;
                advised += m.hugePagesAdvised ? m.to - m.from : 0;
                end = m.to;
            }
        })
        .join();
    EXPECT_GE(writable, std::size_t{4} << 20);
    if (std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
    {
        EXPECT_EQ(advised, std::size_t{2} << 20);
    }
}
#endif
