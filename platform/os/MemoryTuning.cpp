#include "platform/os/MemoryTuning.h"

#include <malloc.h>

void TuneMemoryAllocator()
{
#if defined(__GLIBC__)
    // Fixed values also stop the allocator from moving its thresholds with
    // the sizes freed so far, which made the cost of a step depend on the
    // steps before it.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}
