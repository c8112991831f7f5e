#include "platform/os/ProcessId.h"

#include <atomic>
#include <pthread.h>
#include <unistd.h>

namespace
{
std::atomic<pid_t> g_processId{0};

// In a forked child (the handler runs there before fork returns): asked again.
void ForgetProcessId()
{
    g_processId.store(0, std::memory_order_relaxed);
}
} // namespace

pid_t CurrentProcessId()
{
    pid_t pid = g_processId.load(std::memory_order_relaxed);
    if (pid == 0)
    {
        static const bool forgottenInChildren = ::pthread_atfork(nullptr, nullptr, ForgetProcessId) == 0;
        pid = ::getpid();
        // Without the handler every call asks the system.
        if (forgottenInChildren)
            g_processId.store(pid, std::memory_order_relaxed);
    }
    return pid;
}
