/*
 * Keeps the installed batch library in one process-wide shared pointer guarded by a mutex, with a
 * separate atomic flag that limits the fallback message to one per reset.
 */
#include "appcore/SchedulingBatchLibrary.h"

#include "appcore/RunLog.h"

#include <atomic>
#include <mutex>

namespace
{
std::mutex g_mutex;
std::shared_ptr<ISchedulingBatchLibrary> g_library;
std::atomic<bool> g_noted{false};
} // namespace

ISchedulingBatchLibrary* GetSchedulingBatchLibrary()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_library.get();
}

void SetSchedulingBatchLibrary(std::shared_ptr<ISchedulingBatchLibrary> library)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_library = std::move(library);
}

bool NoteSchedulingBatchLibraryMissing()
{
    // exchange returns the old value, so if several threads arrive together, one sees false and
    // writes the line.
    if (g_noted.exchange(true))
        return false;
    WriteRunMessage("The scheduling batch library is not available on this platform: the built-in schedule build is "
                    "used",
                    RUNMSG_INFO);
    return true;
}

void ResetSchedulingBatchLibraryNote()
{
    g_noted.store(false);
}
