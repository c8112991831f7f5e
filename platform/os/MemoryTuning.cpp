#include "platform/os/MemoryTuning.h"

#include <malloc.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace
{
struct CaseWorkTurns
{
    std::mutex mutex;
    std::condition_variable changed;
    bool busy = false;
    int writesComing = 0;
};

CaseWorkTurns& Turns()
{
    static CaseWorkTurns turns;
    return turns;
}
} // namespace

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

void NoteCaseWriteComing()
{
    CaseWorkTurns& t = Turns();
    std::lock_guard<std::mutex> lock(t.mutex);
    ++t.writesComing;
}

CCaseWorkTurn::CCaseWorkTurn(bool write)
{
    CaseWorkTurns& t = Turns();
    std::unique_lock<std::mutex> lock(t.mutex);
    if (write)
    {
        t.changed.wait(lock, [&t] { return !t.busy; });
        if (t.writesComing > 0)
            --t.writesComing;
    }
    else if (!t.changed.wait_for(lock, std::chrono::seconds(10), [&t] { return !t.busy && t.writesComing == 0; }))
        // A write announced and never handed over holds no one up for long.
        t.changed.wait(lock, [&t] { return !t.busy; });
    t.busy = true;
}

CCaseWorkTurn::~CCaseWorkTurn()
{
    CaseWorkTurns& t = Turns();
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        t.busy = false;
    }
    t.changed.notify_all();
}
