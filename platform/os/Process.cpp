/*
 * Starts one child program per CProcess object, passes it arguments, environment, working folder
 * and outputs, then waits for it, reads its output or ends it. Start converts program text to
 * UTF-8 and hands over to StartUtf8, which spawns directly or, for a private network, goes through
 * StartInPrivateNetwork and a fork. Both paths leave the same state behind: the process id, the
 * running flag, the group and session flags and the output pipe. Wait, WaitPolling and Kill
 * collect the child and record its end through Reaped; after that a new Start is accepted and
 * GetExitCode answers.
 */
#include "platform/os/Process.h"

#include "platform/os/NoFollowFile.h"

#include "platform/afx/Codepage.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/Path.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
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

// strerror's text is joined on as UTF-8 and the whole is converted once, so `what` must be UTF-8
// too.
CString ErrnoText(const std::string& what, int err)
{
    return CString(Utf8ToCp1252(what + ": " + std::strerror(err)));
}

// Owns the action list for the length of a scope, so that the early returns of StartUtf8 release
// it as well.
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

// The child is not ended here: one still running goes on without this object. WNOHANG collects it
// only if it has already ended, so destruction does not block.
CProcess::~CProcess()
{
    if (m_listenSocket >= 0)
        close(m_listenSocket);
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
    // Arguments get the text conversion only and are not mapped as paths: an argument "C:\x"
    // reaches the child spelled like that.
    std::vector<std::string> utf8;
    utf8.reserve(args.size());
    for (const auto& a : args)
        utf8.push_back(Cp1252ToUtf8(a.str()));
    const std::string& p = program.str();
    // A bare name must stay bare, because StartUtf8 searches PATH for a program without '/'. A
    // name with either separator is a path and is mapped: "C:\Tools\conv" becomes "/Tools/conv"
    // when no folder is set for the drive.
    bool hasSeparator = p.find('/') != std::string::npos || p.find('\\') != std::string::npos;
    return StartUtf8(hasSeparator ? PathToUtf8(program) : Cp1252ToUtf8(p), utf8, options);
}

BOOL CProcess::StartUtf8(const std::string& program, const std::vector<std::string>& args, const Options& options)
{
    m_error.Empty();
    // Another program may read the model folder: the work files the run holds
    // in memory reach it first.
    std::string held;
    if (!heldfiles::FlushHeld(held))
    {
        m_error = CString("cannot write the run's work files: ") + held.c_str();
        return FALSE;
    }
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
    // The result of an earlier run is dropped from here on, even if this start fails further down;
    // GetExitCode then answers FALSE.
    m_ended = false;
    m_exitCode = 0;
    m_signal = 0;

    // A relative program path is taken from our current folder, not the child's.
    std::string prog = program;
    // With the current folder "/home/u", "tools/x" becomes "/home/u/tools/x", while "x" is left
    // for the PATH search. The child's argv[0] stays as the caller gave it.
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
    // The pointers go into argStore's own strings, so argStore must be complete first: growing it
    // later could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Environment: ours with the additions (names compared exactly, as POSIX does).
    std::map<std::string, std::string> env;
    // `order` keeps each name at the place where it first appeared and `env` holds its latest
    // value, so an addition replaces an inherited variable in place and the child gets each name
    // once.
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
        // A '=' inside the name would shift the split between name and value: the name "A=B" with
        // value "c" would reach the child as A with the value "B=c".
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
    // Taken only after envStore is filled, for the same reason as argv.
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    FileActions fa;
    // Used for both output files: appending keeps what a file holds, otherwise it is emptied when
    // the child opens it.
    int outFlags = O_WRONLY | O_CREAT | (options.appendOutput ? O_APPEND : O_TRUNC);
    std::string outFile = options.stdoutFile.IsEmpty() ? std::string() : PathToUtf8(options.stdoutFile);
    std::string errFile = options.stderrFile.IsEmpty() ? std::string() : PathToUtf8(options.stderrFile);
    if (options.stdinFromNull)
        posix_spawn_file_actions_addopen(&fa.fa, 0, "/dev/null", O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    // Closes this process's write end on every return below. Left open, it would keep ReadOutput
    // from ever seeing the end of the output, since a pipe ends only when its last writer is gone.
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
        // Both ends close on exec; the copies made by dup2 on 1 and 2 do not carry that flag, so
        // the program keeps just those two. The pipe takes precedence over output files, whose
        // names are cleared below.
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
        // One shared open file gives both streams a common write position. Opening the same path
        // twice would give each its own, and they would overwrite each other.
        if (errFile == outFile)
            posix_spawn_file_actions_adddup2(&fa.fa, 1, 2);
        else
            posix_spawn_file_actions_addopen(&fa.fa, 2, errFile.c_str(), outFlags | PrepareNoFollowOpen(errFile), 0644);
    }
    // The actions run in the order they were added, so the folder changes after the output files
    // are opened: a relative output path is taken from our current folder, not from the child's.
    std::string workDir;
    if (!options.workingDirectory.IsEmpty())
    {
        workDir = PathToUtf8(options.workingDirectory);
        posix_spawn_file_actions_addchdir_np(&fa.fa, workDir.c_str());
    }

    if (options.privateNetwork)
    {
        // StartInPrivateNetwork calls execve, which searches no PATH, and it is given no output
        // file names, so these requests are refused rather than ignored.
        if (searchPath || !outFile.empty() || !errFile.empty())
        {
            m_error = "a program in a network of its own is started by its path, its outputs inherited or piped";
            return FALSE;
        }
        return StartInPrivateNetwork(prog, argv.data(), envp.data(), workDir, options);
    }

    SpawnAttr attr;
    // A blocked or ignored signal would otherwise be inherited through exec; the child starts with
    // nothing blocked and every signal at its default action.
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr.attr, &none);
    posix_spawnattr_setsigdefault(&attr.attr, &all);
    // A session leader already leads a group of its own, so the group flag is needed only without
    // a session. Either way the group's id equals the child's process id, which Kill relies on.
    if (options.ownSession)
        flags |= POSIX_SPAWN_SETSID;
    else if (options.ownProcessGroup)
    {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attr.attr, 0);
    }
    posix_spawnattr_setflags(&attr.attr, flags);

    pid_t pid = -1;
    // Both calls return the error number instead of setting errno, hence `rc` in the message
    // below. posix_spawnp searches the PATH of this process, not one given in options.environment.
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
    // The pipe of an earlier run stays readable until a new child has really started.
    if (m_outputPipe >= 0)
        close(m_outputPipe);
    m_outputPipe = pipeEnds[0];
    // Only our reading end becomes non-blocking; the child's writing end is a separate open file,
    // so the program still waits as usual when the pipe is full.
    if (m_outputPipe >= 0)
        fcntl(m_outputPipe, F_SETFL, fcntl(m_outputPipe, F_GETFL, 0) | O_NONBLOCK);
    m_pid = pid;
    m_running = true;
    m_ownGroup = options.ownProcessGroup != FALSE || options.ownSession != FALSE;
    m_ownSession = options.ownSession != FALSE;
    return TRUE;
}

namespace
{

// What the child of a private network reports when it cannot go on: the
// step and errno.
struct PrivateNetworkFailure
{
    // Index into kPrivateNetworkSteps, the number the child passes to `fail`; 0 stands for no
    // failure. A new step needs its text at the same position.
    int step = 0;
    int error = 0;
};

const char* const kPrivateNetworkSteps[] = {"",
                                            "cannot make the user and network namespaces",
                                            "cannot map the user into the namespace",
                                            "cannot bring the loopback interface up",
                                            "cannot listen on 127.0.0.1 in the namespace",
                                            "cannot hand the listening socket over",
                                            "cannot enter the working folder",
                                            "cannot start the program"};

// A one-byte message with room for one descriptor (SCM_RIGHTS).
struct FdMessage
{
    // At least one byte of real data must travel with a descriptor on a stream socket. The header
    // points into this object's own members, so a copy would still refer to the original; that is
    // why copying is deleted.
    char byte = 0;
    iovec io{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr header{};
    FdMessage()
    {
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
    }
    FdMessage(const FdMessage&) = delete;
    FdMessage& operator=(const FdMessage&) = delete;
};

// Writes all of `text` to `path` (only async-signal-safe calls: the caller
// is a child forked from threads).
bool WriteAll(const char* path, const char* text, std::size_t size)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The text goes out in a single write because the kernel accepts an id map only whole; a short
    // write counts as failure.
    const bool ok = write(fd, text, size) == static_cast<ssize_t>(size);
    close(fd);
    return ok;
}

// "<id> <id> 1" for the map files.
std::string IdMap(unsigned id)
{
    // For id 1000 this gives "1000 1000 1": one id, the same inside and outside the namespace.
    return std::to_string(id) + " " + std::to_string(id) + " 1";
}

} // namespace

// Forks by hand because the namespaces must be set up between fork and exec. The child reports
// over a status pipe that closes on exec, so the call returns only when the program has replaced
// the child or a step has failed. `prog` must already be a path, since no PATH search is made.
BOOL CProcess::StartInPrivateNetwork(const std::string& prog, char* const* argv, char* const* envp,
                                     const std::string& workDir, const Options& options)
{
    // Everything the child needs is made before the fork.
    const std::string uidMap = IdMap(getuid()), gidMap = IdMap(getgid());
    // `status` carries a failed step, `handOver` the listening socket, `output` the program's
    // output. An end is -1 while it is not open here, which lets closeAll run at any point and
    // more than once.
    int status[2] = {-1, -1}, handOver[2] = {-1, -1}, output[2] = {-1, -1};
    auto closeAll = [&]
    {
        for (int* ends : {status, handOver, output})
            for (int k = 0; k < 2; ++k)
                if (ends[k] >= 0)
                {
                    close(ends[k]);
                    ends[k] = -1;
                }
    };
    if (pipe2(status, O_CLOEXEC) != 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handOver) != 0 ||
        (options.outputPipe && pipe2(output, O_CLOEXEC) != 0))
    {
        // The message is built before closeAll, whose close calls could change errno.
        m_error = ErrnoText("cannot start " + prog, errno);
        closeAll();
        return FALSE;
    }
    const int port = options.privateListenPort;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
    {
        m_error = ErrnoText("cannot start " + prog, errno);
        closeAll();
        return FALSE;
    }
    if (pid == 0)
    {
        // Leaves by _exit, so that exit handlers and buffered output copied from the parent do not
        // run a second time in the child.
        auto fail = [&](int step)
        {
            const PrivateNetworkFailure f{step, errno};
            (void)!write(status[1], &f, sizeof f);
            _exit(127);
        };
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction dfl = {};
        dfl.sa_handler = SIG_DFL;
        // Exec resets caught signals by itself but keeps ignored ones ignored, so all are set to
        // default here. The calls for SIGKILL and SIGSTOP fail, which does no harm.
        for (int sig = 1; sig < NSIG; ++sig)
            sigaction(sig, &dfl, nullptr);
        // Set before anything else, and the parent looked at again: it may
        // have gone between the fork and the call.
        if (options.endWithParent && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent))
            _exit(127);
        if (options.ownSession)
            setsid();
        else if (options.ownProcessGroup)
            setpgid(0, 0);
        if (options.stdinFromNull)
        {
            const int null = open("/dev/null", O_RDONLY);
            // If descriptor 0 was closed before, open returns 0 itself; it is then already in
            // place and must not be closed.
            if (null >= 0 && null != 0)
            {
                dup2(null, 0);
                close(null);
            }
        }
        if (output[1] >= 0)
        {
            dup2(output[1], 1);
            dup2(output[1], 2);
        }
        // The new user namespace gives the child the rights to configure its new network
        // namespace, so no root is needed. Until the maps are written its ids are unmapped, which
        // is why uidMap and gidMap were built before the fork.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            fail(1);
        // The order matters: without "deny" in setgroups the kernel refuses a gid_map written by
        // an unprivileged process.
        if (!WriteAll("/proc/self/setgroups", "deny", 4) ||
            !WriteAll("/proc/self/uid_map", uidMap.data(), uidMap.size()) ||
            !WriteAll("/proc/self/gid_map", gidMap.data(), gidMap.size()))
            fail(2);
        {
            const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ifreq lo{};
            std::memcpy(lo.ifr_name, "lo", 3);
            if (s < 0 || ioctl(s, SIOCGIFFLAGS, &lo) != 0)
                fail(3);
            lo.ifr_flags = static_cast<short>(lo.ifr_flags | IFF_UP);
            if (ioctl(s, SIOCSIFFLAGS, &lo) != 0)
                fail(3);
            close(s);
        }
        if (port > 0)
        {
            const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            if (s < 0 || bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                listen(s, SOMAXCONN) != 0)
                fail(4);
            FdMessage message;
            cmsghdr* c = CMSG_FIRSTHDR(&message.header);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &s, sizeof(int));
            // The result is the count of data bytes, so 1 means that the message and its
            // descriptor went out. The descriptor in transit keeps the socket open after the close
            // below.
            if (sendmsg(handOver[1], &message.header, 0) != 1)
                fail(5);
            close(s);
        }
        if (!workDir.empty() && chdir(workDir.c_str()) != 0)
            fail(6);
        // Returns only on failure. On success the close-on-exec status end disappears, and the
        // parent reads end of file.
        execve(prog.c_str(), argv, envp);
        fail(7);
    }
    // The parent must drop its copies of the child's ends before reading: with them open, a child
    // that ended early would leave recvmsg or read waiting forever.
    close(status[1]);
    status[1] = -1;
    close(handOver[1]);
    handOver[1] = -1;
    if (output[1] >= 0)
    {
        close(output[1]);
        output[1] = -1;
    }
    // The listening socket first (the child sends it before the program
    // starts), then the outcome: nothing on the status pipe is a started
    // program.
    int listening = -1;
    if (port > 0)
    {
        FdMessage message;
        ssize_t n;
        while ((n = recvmsg(handOver[0], &message.header, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR)
        {
        }
        // When the child ends before sending, recvmsg gives 0 and `listening` stays -1. The status
        // pipe then tells which step failed.
        const cmsghdr* c = n == 1 ? CMSG_FIRSTHDR(&message.header) : nullptr;
        if (c != nullptr && c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
            std::memcpy(&listening, CMSG_DATA(c), sizeof(int));
    }
    PrivateNetworkFailure failure;
    ssize_t got;
    while ((got = read(status[0], &failure, sizeof failure)) < 0 && errno == EINTR)
    {
    }
    // A full record is a reported failure; a missing socket is one too when a port was asked for,
    // shown as step 5 with EPROTO if the child left no record. The child is collected here because
    // m_pid is not set yet and no other method could do it.
    if (got == static_cast<ssize_t>(sizeof failure) || (port > 0 && listening < 0))
    {
        int reaped = 0;
        ::waitpid(pid, &reaped, 0);
        if (listening >= 0)
            close(listening);
        const int step = got == static_cast<ssize_t>(sizeof failure) ? failure.step : 5;
        m_error = ErrnoText(prog + " in a network of its own: " + kPrivateNetworkSteps[std::clamp(step, 1, 7)],
                            got == static_cast<ssize_t>(sizeof failure) ? failure.error : EPROTO);
        closeAll();
        return FALSE;
    }
    // Taken out of the array first, so that closeAll closes the remaining ends but not the one
    // this object keeps.
    const int outputEnd = output[0];
    output[0] = -1;
    closeAll();
    if (m_outputPipe >= 0)
        close(m_outputPipe);
    m_outputPipe = outputEnd;
    if (m_outputPipe >= 0)
        fcntl(m_outputPipe, F_SETFL, fcntl(m_outputPipe, F_GETFL, 0) | O_NONBLOCK);
    if (m_listenSocket >= 0)
        close(m_listenSocket);
    m_listenSocket = listening;
    m_pid = pid;
    m_running = true;
    m_ownGroup = options.ownProcessGroup != FALSE || options.ownSession != FALSE;
    m_ownSession = options.ownSession != FALSE;
    return TRUE;
}

// Appends whatever is waiting and never blocks. TRUE means that more may come, FALSE that the pipe
// has ended, failed or was not there. The call that returns FALSE may still have appended the last
// output, so the caller must use `text` in both cases.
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

// m_pid keeps its value because SessionMembers still needs it; clearing m_running is what keeps
// Kill from signalling an id that may since belong to another process.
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
        // Follows the shells' convention: a child ended by SIGKILL (9) gets 137. m_signal tells
        // that apart from a program that itself exited with 137.
        m_exitCode = static_cast<DWORD>(128 + m_signal);
    }
}

CProcess::WaitResult CProcess::Wait(DWORD timeoutMs)
{
    // A child can be collected only once, so later calls answer from the recorded end instead of
    // asking the kernel again.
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
            // The deadline is fixed once, so a wait broken by a signal resumes with the time left,
            // not the full limit. A remainder below zero is raised to 0, because poll takes a
            // negative time as no limit.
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
    // A limit of 0 only asks and may return TimedOut. Otherwise waitpid blocks: either the limit
    // is INFINITE, or the descriptor has already shown that the child ended.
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
        // With nothing left to collect, the object counts as not running, so a new Start is
        // possible; m_ended stays false and no exit code is given.
        m_running = false;
        return WaitFailed;
    }
}

CProcess::WaitResult CProcess::WaitPolling(DWORD timeoutMs)
{
    // For kernels without process descriptors: ask with growing pauses.
    auto start = std::chrono::steady_clock::now();
    // Doubles from 0.2 ms through 12.8 ms to 25.6 ms and stays there, so a short program is
    // noticed quickly and a long one costs few wake-ups. The last pause is not cut to the limit,
    // so the wait can overrun by about one pause.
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
        // Checked after waitpid, so a child that ended right at the limit is reported as Exited.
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
    // This is more than a query: if the child has ended, Wait collects it and GetExitCode has its
    // code afterwards. A failed wait also counts as not running.
    return Wait(0) == TimedOut;
}

BOOL CProcess::Kill()
{
    if (!m_running)
        return FALSE;
    // A negative id signals the whole group, so helpers the program started in it end too; if that
    // fails, the child alone is tried. The id cannot have been reused, since the child has not
    // been collected yet.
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
    // The status recorded is the real one: a child that had already ended by itself keeps its own
    // exit code instead of 137.
    Reaped(status);
    return TRUE;
}

// Finds the processes the child left in its session, without the child itself, and works after the
// child has been collected. The list is a snapshot; without a session of its own it is empty.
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
        // Only names made of digits are process folders. At most nine digits keeps the number
        // within an int, the largest being 999999999.
        if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid != m_pid && ::getsid(pid) == m_pid)
            members.push_back(pid);
    }
    return members;
}

// Reaches members that moved to another process group, which Kill's group signal misses. It counts
// the signals delivered and does not wait, so members may still be ending on return; the child
// itself is left to Kill.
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
    // `code` is left untouched until an end has been recorded.
    if (!m_ended)
        return FALSE;
    code = m_exitCode;
    return TRUE;
}

// TRUE means that the program ran to its end, whatever its exit code; `exitCode` is set only then.
// On a timeout the program is killed and collected before the return.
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
