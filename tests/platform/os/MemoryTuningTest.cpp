#include "platform/os/MemoryTuning.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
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
#endif

// A write announced goes before other work that waits for its turn, and
// one piece of work holds the turn at a time.
TEST(MemoryTuningTest, AnAnnouncedWriteTakesItsTurnBeforeOtherWork)
{
    std::mutex mutex;
    std::vector<std::string> order;
    const auto note = [&](const char* what)
    {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(what);
    };
    std::thread other;
    {
        const CCaseWorkTurn held(false);
        NoteCaseWriteComing();
        other = std::thread(
            [&]
            {
                const CCaseWorkTurn turn(false);
                note("other");
            });
        // The other work waits for the turn before the write has asked for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        note("held");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        const CCaseWorkTurn write(true);
        note("write");
    }
    other.join();
    EXPECT_EQ(order, (std::vector<std::string>{"held", "write", "other"}));
}
