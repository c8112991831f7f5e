#include "platform/os/MemoryTuning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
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
