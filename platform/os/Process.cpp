#include "platform/os/Process.h"

#include "platform/os/NoFollowFile.h"

#include "platform/afx/Codepage.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/Path.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

extern char** environ;

namespace
{

CString ErrnoText(const std::string& what, int err)
{
    return CString(Utf8ToCp1252(what + ": " + std::strerror(err)));
}

struct FileActions
{
    posix_spawn_file_actions_t fa;
    FileActions() { posix_spawn_file_actions_init(&fa); }
    ~FileActions() { posix_spawn_file_actions_destroy(&fa); }
};

struct SpawnAttr
{
    posix_spawnattr_t attr;
    SpawnAttr() { posix_spawnattr_init(&attr); }
    ~SpawnAttr() { posix_spawnattr_destroy(&attr); }
};

} // namespace

CProcess::~CProcess()
{
    if (m_outputPipe >= 0)
        close(m_outputPipe);
    if (m_running)
    {
        int status = 0;
        ::waitpid(m_pid, &status, WNOHANG);
    }
}

BOOL CProcess::Start(const CString& program, const std::vector<CString>& args, const Options& options)
{
    std::vector<std::string> utf8;
    utf8.reserve(args.size());
    for (const auto& a : args)
        utf8.push_back(Cp1252ToUtf8(a.str()));
    const std::string& p = program.str();
    bool hasSeparator = p.find('/') != std::string::npos || p.find('\\') != std::string::npos;
    return StartUtf8(hasSeparator ? PathToUtf8(program) : Cp1252ToUtf8(p), utf8, options);
}

BOOL CProcess::StartUtf8(const std::string& program, const std::vector<std::string>& args, const Options& options)
{
    m_error.Empty();
    if (m_running)
    {
        m_error = "a process is already running";
        return FALSE;
    }
    if (program.empty())
    {
        m_error = "no program given";
        return FALSE;
    }
    m_ended = false;
    m_exitCode = 0;
    m_signal = 0;

    // A relative program path is taken from our current folder, not the child's.
    std::string prog = program;
    bool searchPath = prog.find('/') == std::string::npos;
    if (!searchPath && prog[0] != '/')
    {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            prog = std::string(cwd) + "/" + prog;
    }

    std::vector<std::string> argStore;
    argStore.push_back(program);
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Environment: ours with the additions (names compared exactly, as POSIX does).
    std::map<std::string, std::string> env;
    std::vector<std::string> order;
    for (char** e = environ; e && *e; ++e)
    {
        std::string kv = *e;
        size_t eq = kv.find('=');
        std::string name = kv.substr(0, eq);
        // The zone this process named for itself only: a child sees TZ as
        // the user left it.
        if (name == "TZ" && eq != std::string::npos && IsLocalTimeZoneFixed(kv.c_str() + eq + 1))
            continue;
        if (!env.count(name))
            order.push_back(name);
        env[name] = eq == std::string::npos ? std::string() : kv.substr(eq + 1);
    }
    for (const auto& [name, value] : options.environment)
    {
        std::string n = Cp1252ToUtf8(name.str());
        if (n.empty() || n.find('=') != std::string::npos)
        {
            m_error = CString("bad environment variable name: ") + name;
            return FALSE;
        }
        if (!env.count(n))
            order.push_back(n);
        env[n] = Cp1252ToUtf8(value.str());
    }
    std::vector<std::string> envStore;
    for (const auto& n : order)
        envStore.push_back(n + "=" + env[n]);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    FileActions fa;
    int outFlags = O_WRONLY | O_CREAT | (options.appendOutput ? O_APPEND : O_TRUNC);
    std::string outFile = options.stdoutFile.IsEmpty() ? std::string() : PathToUtf8(options.stdoutFile);
    std::string errFile = options.stderrFile.IsEmpty() ? std::string() : PathToUtf8(options.stderrFile);
    if (options.stdinFromNull)
        posix_spawn_file_actions_addopen(&fa.fa, 0, "/dev/null", O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    struct PipeGuard
    {
        int* ends;
        ~PipeGuard()
        {
            // The write end belongs to the child only.
            if (ends[1] >= 0)
                close(ends[1]);
        }
    } pipeGuard{pipeEnds};
    if (options.outputPipe)
    {
        if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        {
            m_error = ErrnoText("cannot make the output pipe of " + program, errno);
            return FALSE;
        }
        posix_spawn_file_actions_adddup2(&fa.fa, pipeEnds[1], 1);
        posix_spawn_file_actions_adddup2(&fa.fa, pipeEnds[1], 2);
        outFile.clear();
        errFile.clear();
    }
    // The output files are never written through a link planted at their paths.
    if (!outFile.empty())
        posix_spawn_file_actions_addopen(&fa.fa, 1, outFile.c_str(), outFlags | PrepareNoFollowOpen(outFile), 0644);
    if (!errFile.empty())
    {
        if (errFile == outFile)
            posix_spawn_file_actions_adddup2(&fa.fa, 1, 2);
        else
            posix_spawn_file_actions_addopen(&fa.fa, 2, errFile.c_str(), outFlags | PrepareNoFollowOpen(errFile), 0644);
    }
    std::string workDir;
    if (!options.workingDirectory.IsEmpty())
    {
        workDir = PathToUtf8(options.workingDirectory);
        posix_spawn_file_actions_addchdir_np(&fa.fa, workDir.c_str());
    }

    SpawnAttr attr;
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr.attr, &none);
    posix_spawnattr_setsigdefault(&attr.attr, &all);
    if (options.ownSession)
        flags |= POSIX_SPAWN_SETSID;
    else if (options.ownProcessGroup)
    {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attr.attr, 0);
    }
    posix_spawnattr_setflags(&attr.attr, flags);

    pid_t pid = -1;
    int rc = searchPath ? posix_spawnp(&pid, prog.c_str(), &fa.fa, &attr.attr, argv.data(), envp.data())
                        : posix_spawn(&pid, prog.c_str(), &fa.fa, &attr.attr, argv.data(), envp.data());
    if (rc != 0)
    {
        if (pipeEnds[0] >= 0)
            close(pipeEnds[0]);
        // Also a missing working folder or an output file that cannot be made.
        m_error = ErrnoText("cannot start " + program, rc);
        return FALSE;
    }
    if (m_outputPipe >= 0)
        close(m_outputPipe);
    m_outputPipe = pipeEnds[0];
    if (m_outputPipe >= 0)
        fcntl(m_outputPipe, F_SETFL, fcntl(m_outputPipe, F_GETFL, 0) | O_NONBLOCK);
    m_pid = pid;
    m_running = true;
    m_ownGroup = options.ownProcessGroup != FALSE || options.ownSession != FALSE;
    m_ownSession = options.ownSession != FALSE;
    return TRUE;
}

BOOL CProcess::ReadOutput(std::string& text)
{
    if (m_outputPipe < 0)
        return FALSE;
    char buffer[4096];
    while (true)
    {
        const ssize_t n = read(m_outputPipe, buffer, sizeof buffer);
        if (n > 0)
        {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return TRUE;
        close(m_outputPipe);
        m_outputPipe = -1;
        return FALSE;
    }
}

void CProcess::Reaped(int status)
{
    m_running = false;
    m_ended = true;
    if (WIFEXITED(status))
    {
        m_exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        m_signal = 0;
    }
    else if (WIFSIGNALED(status))
    {
        m_signal = WTERMSIG(status);
        m_exitCode = static_cast<DWORD>(128 + m_signal);
    }
}

CProcess::WaitResult CProcess::Wait(DWORD timeoutMs)
{
    if (m_ended)
        return Exited;
    if (!m_running)
    {
        m_error = "no process was started";
        return WaitFailed;
    }
    if (timeoutMs != INFINITE && timeoutMs > 0)
    {
        // A descriptor of the child becomes readable the moment it ends, so
        // the wait with a time limit sleeps in poll and wakes at once.
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
        if (fd >= 0)
        {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            int ready = 0;
            for (;;)
            {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                pollfd p{fd, POLLIN, 0};
                ready = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
                if (ready >= 0 || errno != EINTR)
                    break;
            }
            ::close(fd);
            if (ready == 0)
                return TimedOut;
            // Ended (or poll failed): collect it below.
        }
        else if (errno != ESRCH)
        {
            return WaitPolling(timeoutMs);
        }
    }
    const int flags = timeoutMs == 0 ? WNOHANG : 0;
    for (;;)
    {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, flags);
        if (r == m_pid)
        {
            Reaped(status);
            return Exited;
        }
        if (r == 0)
            return TimedOut;
        if (errno == EINTR)
            continue;
        m_error = ErrnoText("cannot wait for the process", errno);
        m_running = false;
        return WaitFailed;
    }
}

CProcess::WaitResult CProcess::WaitPolling(DWORD timeoutMs)
{
    // For kernels without process descriptors: ask with growing pauses.
    auto start = std::chrono::steady_clock::now();
    auto pause = std::chrono::microseconds(200);
    for (;;)
    {
        int status = 0;
        pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid)
        {
            Reaped(status);
            return Exited;
        }
        if (r < 0 && errno != EINTR)
        {
            m_error = ErrnoText("cannot wait for the process", errno);
            m_running = false;
            return WaitFailed;
        }
        auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed >= std::chrono::milliseconds(timeoutMs))
            return TimedOut;
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(20))
            pause *= 2;
    }
}

BOOL CProcess::IsRunning()
{
    if (!m_running)
        return FALSE;
    return Wait(0) == TimedOut;
}

BOOL CProcess::Kill()
{
    if (!m_running)
        return FALSE;
    if (::kill(m_ownGroup ? -m_pid : m_pid, SIGKILL) != 0 && !(m_ownGroup && ::kill(m_pid, SIGKILL) == 0))
    {
        m_error = ErrnoText("cannot end the process", errno);
        return FALSE;
    }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            m_running = false;
            return FALSE;
        }
    }
    Reaped(status);
    return TRUE;
}

std::vector<int> CProcess::SessionMembers() const
{
    std::vector<int> members;
    if (!m_ownSession || m_pid <= 0)
        return members;
    // The session keeps its id while any member lives, and the kernel hands
    // out no process id that is still some session's or group's, so every
    // process found is the child's.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec))
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid != m_pid && ::getsid(pid) == m_pid)
            members.push_back(pid);
    }
    return members;
}

int CProcess::EndSession()
{
    int ended = 0;
    for (const int pid : SessionMembers())
        if (::kill(pid, SIGKILL) == 0)
            ++ended;
    return ended;
}

BOOL CProcess::GetExitCode(DWORD& code) const
{
    if (!m_ended)
        return FALSE;
    code = m_exitCode;
    return TRUE;
}

BOOL CProcess::Run(const CString& program, const std::vector<CString>& args, const Options& options, DWORD timeoutMs,
                   DWORD& exitCode, CString* error)
{
    CProcess p;
    if (!p.Start(program, args, options))
    {
        if (error)
            *error = p.GetLastError();
        return FALSE;
    }
    switch (p.Wait(timeoutMs))
    {
    case Exited: p.GetExitCode(exitCode); return TRUE;
    case TimedOut:
        p.Kill();
        if (error)
            *error = CString("the program did not end in time: ") + program;
        return FALSE;
    default:
        if (error)
            *error = p.GetLastError();
        return FALSE;
    }
}
