#include "platform/os/MemoryTuning.h"

#include <malloc.h>

void TuneMemoryAllocator()
{
#if defined(__GLIBC__)
    // Fixed values also stop the allocator from moving its thresholds with
    // the sizes freed so far, which made the cost of a step depend on the
    // steps before it. The freed top of a heap goes back beyond 8 MB: a
    // run's thread heaps each free a case's large buffers, and keeping up
    // to 256 MB in each made a run's memory climb with its cases.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

void ReleaseFreedMemory()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}
