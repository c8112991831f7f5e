/*
 * Keeps one window per user and display by holding an flock on a file in the settings folder. The
 * lock lives exactly as long as the descriptor in g_lockFd stays open, so taking it stores the
 * descriptor and releasing it closes that. The file itself stays behind; its text only tells a
 * refused process who holds the lock.
 */
#include "appcore/ProgramInstances.h"

#include "platform/os/SettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
int g_lockFd = -1;

// The display the window shows on, as a file name part.
std::string DisplayName()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        display = std::getenv("WAYLAND_DISPLAY");
    return display != nullptr && *display != '\0' ? display : "";
}

// Keeps the display usable as one path component: "/run/wl-0" becomes "_run_wl-0", while ":0"
// passes unchanged.
std::string FileNamePart(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += (c == '/' || c == '\0') ? '_' : c;
    return out.empty() ? "none" : out;
}
} // namespace

BOOL TakeWindowInstanceLock(const char* exeName, CString& holder)
{
    holder.Empty();
    if (g_lockFd >= 0)
        return TRUE;
    const std::string folder = CSettingsStore::DefaultDirectory();
    ::mkdir(folder.c_str(), 0700);
    const std::string display = DisplayName();
    const std::string path = folder + "/" + exeName + "-" + FileNamePart(display) + ".lock";
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, which would hold
    // the lock after this process ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return TRUE;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        char text[200] = {0};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        std::string who = n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
        while (!who.empty() && (who.back() == '\n' || who.back() == ' '))
            who.pop_back();
        holder = CString(who.empty() ? std::string("another process") : who);
        holder += display.empty() ? CString(", without a display") : CString((", on display " + display).c_str());
        return FALSE;
    }
    char stamp[32] = {0};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char text[120];
    const int length =
        std::snprintf(text, sizeof text, "process %ld, started %s\n", static_cast<long>(::getpid()), stamp);
    // Written only under the lock. Emptying first matters because a longer text from an earlier
    // holder would otherwise leave its tail behind.
    if (::ftruncate(fd, 0) == 0 && length > 0)
    {
        const ssize_t written = ::pwrite(fd, text, static_cast<std::size_t>(length), 0);
        (void)written;
    }
    g_lockFd = fd;
    return TRUE;
}

void ReleaseWindowInstanceLock()
{
    if (g_lockFd >= 0)
    {
        ::close(g_lockFd);
        g_lockFd = -1;
    }
}
