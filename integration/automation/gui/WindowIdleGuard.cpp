#include "integration/automation/gui/WindowIdleGuard.h"

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace windowidle
{
namespace
{
// GLib's poll record and functions, looked up in the running program (Qt
// brings GLib with its event dispatcher; there are no GLib headers to build
// against).
struct PollRecord
{
    int fd;
    unsigned short events;
    unsigned short revents;
};
using PollFunction = int (*)(PollRecord*, unsigned, int);
using DefaultContext = void* (*)();
using GetPoll = PollFunction (*)(void*);
using SetPoll = void (*)(void*, PollFunction);

// Held by the window thread at all times but inside its poll.
std::mutex& Guard()
{
    static std::mutex guard;
    return guard;
}

PollFunction g_poll = nullptr;
std::thread::id g_window;
std::atomic<bool> g_installed{false};

int GuardedPoll(PollRecord* records, unsigned count, int timeout)
{
    if (std::this_thread::get_id() != g_window)
        return g_poll(records, count, timeout);
    Guard().unlock();
    const int ready = g_poll(records, count, timeout);
    const int error = errno;
    Guard().lock();
    errno = error;
    return ready;
}
} // namespace

bool Install()
{
    static const bool installed = []
    {
        const auto defaultContext = reinterpret_cast<DefaultContext>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
        const auto getPoll = reinterpret_cast<GetPoll>(dlsym(RTLD_DEFAULT, "g_main_context_get_poll_func"));
        const auto setPoll = reinterpret_cast<SetPoll>(dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
        void* context = defaultContext ? defaultContext() : nullptr;
        if (!context || !getPoll || !setPoll)
            return false;
        g_poll = getPoll(context);
        if (!g_poll)
            return false;
        g_window = std::this_thread::get_id();
        Guard().lock();
        setPoll(context, &GuardedPoll);
        g_installed.store(true, std::memory_order_release);
        return true;
    }();
    return installed;
}

bool TryEnter()
{
    if (!g_installed.load(std::memory_order_acquire) || std::this_thread::get_id() == g_window)
        return false;
    return Guard().try_lock();
}

void Leave()
{
    Guard().unlock();
}
} // namespace windowidle
