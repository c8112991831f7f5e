/*
 * Starts real children (shells, `printf`, `sleep`, Python) and checks what they received and what
 * came back through files, pipes, exit codes and signals. Most tests fill a `ProcessOptions`,
 * start the child, wait for it, and only then read its exit code and output file, because neither
 * is complete earlier. `CProcess::Run` does those steps in one call. The shell and environment
 * tests change state of the whole test process (PATH, TZ, the current folder), so each puts the
 * old value back before it ends.
 */
#include "platform/os/Clock.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/os/ProcessId.h"
#include "platform/os/Shell.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{

// A file that can't be opened gives an empty string, not an error. The session test relies on
// this: an empty `/proc/<pid>/stat` means that the process has gone.
std::string ReadAll(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(Process, ArgumentsReachTheProgramUnchanged)
{
    testsupport::TempFolder dir;
    ProcessOptions opt;
    opt.stdoutFile = PathFromUtf8(dir / "out.txt");
    // `printf` gets the format with a backslash and an `n` as two characters and makes the line
    // break itself. It repeats the format for each remaining argument, so eight arguments give
    // eight lines, and a lost, split or expanded one shows at once. The brackets make the empty
    // argument visible.
    const std::vector<CString> args = {"[%s]\\n", "two words", "\"quoted\"", "it's",   "$HOME",
                                       "a\\b",    "",          "*",          "caf\xE9"};
    DWORD code = 99;
    CString err;
    ASSERT_TRUE(CProcess::Run("printf", args, opt, 10000, code, &err)) << err.GetString();
    EXPECT_EQ(code, 0u);
    // The single byte E9 reaches the program as the UTF-8 pair C3 A9, while the backslash in `a\b`
    // is left alone: arguments are not treated as paths.
    EXPECT_EQ(ReadAll(dir / "out.txt"), "[two words]\n[\"quoted\"]\n[it's]\n[$HOME]\n[a\\b]\n[]\n[*]\n[caf\xC3\xA9]\n");
}

// The zone a program names for itself at start-up stays its own; a zone the
// user set, or one given to the child, goes through.
TEST(Process, ChildSeesTheTimeZoneTheUserLeft)
{
    const char* before = std::getenv("TZ");
    // The text is copied because changing TZ may invalidate the pointer from `getenv`. `before`
    // itself is later only compared with null, which tells an unset TZ from an empty one.
    const std::string saved = before != nullptr ? before : "";
    ::unsetenv("TZ");
    FixLocalTimeZone();
    // Taken now, while TZ still holds what `FixLocalTimeZone` left. If it fixed no zone, the check
    // of the inherited value below is skipped.
    const bool fixed = IsLocalTimeZoneFixed(std::getenv("TZ"));
    testsupport::TempFolder dir;
    // `${TZ-unset}`, without a colon, prints "unset" only if the variable is absent; an empty TZ
    // would give a blank line. The lambda returns a value, so it can use `EXPECT_TRUE` but not
    // `ASSERT_TRUE`, which returns void.
    auto childZone = [&](const std::vector<std::pair<CString, CString>>& environment)
    {
        ProcessOptions opt;
        opt.environment = environment;
        opt.stdoutFile = PathFromUtf8(dir / "tz.txt");
        DWORD code = 99;
        CString err;
        EXPECT_TRUE(CProcess::Run("/bin/sh", {"-c", "echo \"${TZ-unset}\""}, opt, 10000, code, &err))
            << err.GetString();
        return ReadAll(dir / "tz.txt");
    };
    // The three results are collected first and compared only after TZ has been restored.
    const std::string inherited = childZone({});
    const std::string given = childZone({{"TZ", ":/etc/localtime"}});
    ::setenv("TZ", "Europe/Paris", 1);
    const std::string users = childZone({});
    if (before != nullptr)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    if (fixed)
    {
        EXPECT_EQ(inherited, "unset\n");
    }
    EXPECT_EQ(given, ":/etc/localtime\n");
    EXPECT_EQ(users, "Europe/Paris\n");
}

TEST(Process, WorkingFolderEnvironmentOutputAndExitCode)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(MakeDirectories(PathFromUtf8(dir / "work dir")));
    ProcessOptions opt;
    // The folder is joined with a backslash on purpose; `pwd` below has to print it with a forward
    // slash.
    opt.workingDirectory = PathFromUtf8(dir.str()) + "\\work dir";
    opt.environment = {{"QUOR_TEST_VALUE", "r\xE9sum\xE9 with blanks"}};
    opt.stdoutFile = PathFromUtf8(dir / "both.txt");
    // With one path for both streams, the texts must follow each other. Two separate openings with
    // their own offsets would write "oops" over the start of the standard output.
    opt.stderrFile = opt.stdoutFile;
    CProcess p;
    ASSERT_TRUE(p.Start("/bin/sh", {"-c", "pwd; echo \"$QUOR_TEST_VALUE\"; echo oops >&2; exit 7"}, opt))
        << p.GetLastError().GetString();
    ASSERT_EQ(p.Wait(10000), CProcess::Exited);
    DWORD code = 0;
    ASSERT_TRUE(p.GetExitCode(code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(ReadAll(dir / "both.txt"), dir.str() + "/work dir\nr\xC3\xA9sum\xC3\xA9 with blanks\noops\n");

    // Appending keeps what was there.
    opt.appendOutput = TRUE;
    ASSERT_TRUE(CProcess::Run("/bin/sh", {"-c", "echo more"}, opt, 10000, code));
    // "more\n" is five bytes long, so the last line starts at size - 5.
    EXPECT_EQ(ReadAll(dir / "both.txt").substr(ReadAll(dir / "both.txt").size() - 5), "more\n");
}

TEST(Process, TimeOutAndKill)
{
    CProcess p;
    // The shell starts a grandchild; killing the group ends both.
    ASSERT_TRUE(p.Start("/bin/sh", {"-c", "sleep 30; sleep 30"}));
    // The kill has to return long before the 30 s sleep would end by itself; 20 s leaves room for
    // a slow machine.
    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(p.Wait(50), CProcess::TimedOut);
    EXPECT_TRUE(p.IsRunning());
    DWORD code = 0;
    // A running child has no exit code yet. After `Kill` the code is there without another `Wait`,
    // so `Kill` also collects the child.
    EXPECT_FALSE(p.GetExitCode(code));
    ASSERT_TRUE(p.Kill());
    EXPECT_LT(GetTickCount64() - start, 20000u);
    EXPECT_FALSE(p.IsRunning());
    ASSERT_TRUE(p.GetExitCode(code));
    // Death by a signal is reported as a shell does it, 128 plus the signal number: SIGKILL is 9,
    // which gives 137.
    EXPECT_EQ(code, 128u + 9u);
    EXPECT_EQ(p.GetTermSignal(), 9);

    CString err;
    EXPECT_FALSE(CProcess::Run("sleep", {"30"}, ProcessOptions(), 50, code, &err));
    EXPECT_NE(err.Find("did not end in time"), -1);
}

TEST(Process, ChildEndingDuringATimedWaitIsCollected)
{
    // Time-limited waits that run out, then one the child ends during: the
    // exit code arrives, and later waits answer at once.
    CProcess p;
    ASSERT_TRUE(p.Start("/bin/sh", {"-c", "sleep 0.3; exit 5"}));
    // Limits of 0 and 1 ms end well within the child's 0.3 s sleep, so both waits must time out
    // without losing the child.
    EXPECT_EQ(p.Wait(0), CProcess::TimedOut);
    EXPECT_EQ(p.Wait(1), CProcess::TimedOut);
    ASSERT_EQ(p.Wait(60000), CProcess::Exited);
    DWORD code = 0;
    ASSERT_TRUE(p.GetExitCode(code));
    EXPECT_EQ(code, 5u);
    // The system hands out a child's exit status once, so these waits can only be answered from
    // what the object remembers. The one with INFINITE would otherwise fail or hang.
    EXPECT_EQ(p.Wait(0), CProcess::Exited);
    EXPECT_EQ(p.Wait(INFINITE), CProcess::Exited);
    EXPECT_FALSE(p.IsRunning());

    CProcess q;
    ASSERT_TRUE(q.Start("/bin/sh", {"-c", "exit 3"}));
    ASSERT_EQ(q.Wait(INFINITE), CProcess::Exited);
    ASSERT_TRUE(q.GetExitCode(code));
    EXPECT_EQ(code, 3u);
}

TEST(Process, StartFailuresAreReported)
{
    CProcess p;
    // A program that can't be executed makes `Start` itself fail; it is not reported as a child
    // that ran and ended with an error code.
    EXPECT_FALSE(p.Start("quor-no-such-program", {}));
    EXPECT_FALSE(p.GetLastError().IsEmpty());
    EXPECT_FALSE(p.Start("/no/such/dir/prog", {}));
    ProcessOptions opt;
    opt.workingDirectory = "/no/such/folder";
    EXPECT_FALSE(p.Start("/bin/true", {}, opt));
    // After failed starts there is no child, which is told apart from one still running
    // (`TimedOut`) and one that ended (`Exited`).
    EXPECT_EQ(p.Wait(0), CProcess::WaitFailed);
}

// Replaces PATH with a folder that is empty at first, so the opener found is either none or the
// script from `FakeOpener`, never the desktop's own.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* p = std::getenv("PATH"))
            m_oldPath = p;
        ::setenv("PATH", m_dir.str().c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", m_oldPath.c_str(), 1); }

    // A stand-in opener that records its arguments and exits with `code`.
    void FakeOpener(int code)
    {
        std::string script = m_dir / "xdg-open";
        // The script writes one argument per line and replaces `args.txt` on each run. It names
        // `/bin/sh` in full and uses only what the shell has built in, since PATH leads nowhere
        // else. The temporary stream closes at the end of the statement, so the script is complete
        // before it is run.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << (m_dir / "args.txt") << "'\nexit " << code << "\n";
        ::chmod(script.c_str(), 0755);
    }

    testsupport::TempFolder m_dir;
    std::string m_oldPath;
};

TEST_F(ShellTest, OpensThroughTheDesktopOpener)
{
    FakeOpener(0);
    CString err;
    // The drive letter goes and the slashes turn, while `$(x)` and the quotes arrive as typed, so
    // no shell has interpreted the name.
    ASSERT_TRUE(ShellOpenDocument("C:\\Models\\R\xE9sum\xE9 $(x) 'q'.lst", &err)) << err.GetString();
    EXPECT_EQ(ReadAll(m_dir / "args.txt"), "/Models/R\xC3\xA9sum\xC3\xA9 $(x) 'q'.lst\n");
    ASSERT_TRUE(ShellOpenDocument("https://example.org/a?b=c", &err));
    EXPECT_EQ(ReadAll(m_dir / "args.txt"), "https://example.org/a?b=c\n");
    // The added `./` keeps the opener from taking a file name with a leading dash for an option.
    ASSERT_TRUE(ShellOpenDocument("-rf", &err));
    EXPECT_EQ(ReadAll(m_dir / "args.txt"), "./-rf\n");
}

TEST_F(ShellTest, FailuresAreReported)
{
    CString err;
    EXPECT_FALSE(ShellOpenDocument("/tmp/x.txt", &err)); // no opener on PATH
    EXPECT_FALSE(err.IsEmpty());
    FakeOpener(4);
    EXPECT_FALSE(ShellOpenDocument("/tmp/x.txt", &err));
    EXPECT_NE(err.Find("exit code 4"), -1) << err.GetString();
    EXPECT_FALSE(ShellOpenDocument("", &err));
}

TEST(Environment, ClockNamesVariablesAndFolder)
{
    ULONGLONG a = GetTickCount64();
    Sleep(5);
    EXPECT_GE(GetTickCount64(), a + 5);
    DWORD t32 = GetTickCount();
    ULONGLONG t64 = GetTickCount64();
    // Unsigned subtraction stays right when the 32-bit count wraps: from 0xFFFFFFFF to 1 is 2.
    EXPECT_LE(static_cast<DWORD>(t64) - t32, 1000u); // the same clock

    CString user, host;
    EXPECT_TRUE(GetUserName(user));
    EXPECT_FALSE(user.IsEmpty());
    EXPECT_TRUE(GetComputerName(host));
    EXPECT_EQ(host.Find('.'), -1);

    CString v;
    ASSERT_TRUE(SetEnvironmentVariable("QUOR_ENV_TEST", "caf\xE9"));
    EXPECT_STREQ(std::getenv("QUOR_ENV_TEST"), "caf\xC3\xA9");
    EXPECT_TRUE(GetEnvironmentVariable("QUOR_ENV_TEST", v));
    EXPECT_EQ(v, "caf\xE9");
    ASSERT_TRUE(SetEnvironmentVariable("QUOR_ENV_TEST", nullptr));
    EXPECT_FALSE(GetEnvironmentVariable("QUOR_ENV_TEST", v));
    // `v` held the old text until now; a failed look-up empties it.
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_FALSE(SetEnvironmentVariable("BAD=NAME", "x"));

    testsupport::TempFolder dir;
    CString old = GetCurrentDirectory();
    ASSERT_TRUE(SetCurrentDirectory(PathFromUtf8(dir.str())));
    // The system reports the current folder with symbolic links resolved, so the expected path is
    // resolved too.
    EXPECT_EQ(GetCurrentDirectory(), PathFromUtf8(std::filesystem::canonical(dir.str()).string()));
    EXPECT_FALSE(SetCurrentDirectory("/no/such/folder"));
    ASSERT_TRUE(SetCurrentDirectory(old));
}

namespace
{
// What the program writes to its output pipe until the pipe closes (10 s at most).
std::string OutputUntilTheEnd(CProcess& p)
{
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // `ReadOutput` adds to `text` and returns false once the pipe has closed. It may bring nothing
    // while the program is silent, hence the short sleep between tries.
    while (p.ReadOutput(text) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return text;
}
} // namespace

TEST(Process, OutputPipeCarriesBothStreamsUntilTheProgramEnds)
{
    CProcess p;
    ProcessOptions options;
    options.outputPipe = TRUE;
    ASSERT_TRUE(p.StartUtf8("/bin/sh", {"-c", "echo out; sleep 0.2; echo err >&2"}, options)) << p.GetLastError();
    // The pipe is emptied before the wait; a child that fills its pipe would block, and waiting
    // for it first could then never succeed.
    std::string text = OutputUntilTheEnd(p);
    EXPECT_EQ(p.Wait(5000), CProcess::Exited);
    EXPECT_EQ(text, "out\nerr\n");
    EXPECT_FALSE(p.ReadOutput(text));
}

TEST(Process, ASessionOfItsOwnFindsAndEndsWhatOutlivedTheChild)
{
    // The shell leaves a grandchild in a process group of its own (as
    // mpiexec leaves its ranks) and ends; the grandchild is still found.
    testsupport::TempFolder folder("process-session");
    const std::string pidFile = folder.str() + "/grandchild";
    CProcess p;
    ProcessOptions options;
    options.ownSession = TRUE;
    // `set -m` gives the background job its own process group, so a signal to the shell's group
    // would miss it. The session is what still ties them together.
    ASSERT_TRUE(p.StartUtf8("/bin/sh", {"-c", "set -m; sleep 60 & echo $! > " + pidFile + "; exit 0"}, options))
        << p.GetLastError();
    ASSERT_EQ(p.Wait(10000), CProcess::Exited);
    // `atoi` gives 0 for an empty or unreadable file, which the next check refuses.
    const int grandchild = std::atoi(ReadAll(pidFile).c_str());
    ASSERT_GT(grandchild, 0);
    EXPECT_EQ(p.SessionMembers(), std::vector<int>{grandchild});
    EXPECT_EQ(p.EndSession(), 1);
    // Gone, or a zombie waiting for its collector.
    bool ended = false;
    for (int k = 0; k < 200 && !ended; ++k)
    {
        const std::string stat = ReadAll("/proc/" + std::to_string(grandchild) + "/stat");
        // The line reads like `1234 (sleep) Z 1`. The name may itself hold blanks or brackets, so
        // the last `)` is sought, here at 11, and the state letter stands two further on, at 13.
        const std::size_t close = stat.rfind(')');
        ended = stat.empty() || (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);

    // Without a session of its own nothing is looked for.
    CProcess plain;
    ASSERT_TRUE(plain.StartUtf8("/bin/sh", {"-c", "exit 0"}));
    ASSERT_EQ(plain.Wait(10000), CProcess::Exited);
    EXPECT_TRUE(plain.SessionMembers().empty());
    EXPECT_EQ(plain.EndSession(), 0);
}

TEST(Process, ANetworkOfItsOwnHasOnlyLoopbackAndTheHandedOverListener)
{
    // The child lists its network's interfaces, then connects to the
    // socket made for the parent in that network and says so there.
    CProcess p;
    ProcessOptions options;
    options.outputPipe = TRUE;
    options.stdinFromNull = TRUE;
    options.privateNetwork = TRUE;
    options.privateListenPort = 11150;
    const std::string script = "import socket\n"
                               "print(sorted(l.split(':')[0].strip() for l in open('/proc/net/dev').readlines()[2:]))\n"
                               "socket.create_connection(('127.0.0.1', 11150)).sendall(b'hello')\n";
    if (!p.StartUtf8("/usr/bin/python3", {"-c", script}, options))
        GTEST_SKIP() << "no user namespaces here: " << p.GetLastError();
    const int listening = p.TakeListenSocket();
    ASSERT_GE(listening, 0);
    // The socket is handed over once and then belongs to the caller, who closes it below.
    EXPECT_EQ(p.TakeListenSocket(), -1);
    // Works from the parent's network because a socket stays in the network it was made in. A
    // child that connects earlier waits in the queue.
    const int peer = accept(listening, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    char got[5] = {};
    EXPECT_EQ(recv(peer, got, sizeof got, MSG_WAITALL), 5);
    EXPECT_EQ(std::string(got, 5), "hello");
    close(peer);
    close(listening);
    std::string text = OutputUntilTheEnd(p);
    EXPECT_EQ(p.Wait(5000), CProcess::Exited);
    EXPECT_EQ(text, "['lo']\n");

    // A program looked up in PATH is refused, saying why.
    CProcess named;
    EXPECT_FALSE(named.StartUtf8("python3", {"-c", "pass"}, options));
    EXPECT_NE(named.GetLastError().Find("by its path"), -1) << named.GetLastError().GetString();
}

// The process's id is asked of the system once, and a child made by fork
// has its own (not the parent's, which it had when it was made).
TEST(ProcessId, AForkedChildHasItsOwn)
{
    const pid_t parent = CurrentProcessId();
    EXPECT_EQ(parent, ::getpid());
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child answers through the pipe because a failed check here would be counted only in
        // its own copy of the test program. It leaves by `_exit`, so the parent's exit handlers
        // and buffers aren't run twice.
        const pid_t seen = CurrentProcessId();
        const char answer = seen == ::getpid() && seen != parent ? 'y' : 'n';
        (void)::write(pipes[1], &answer, 1);
        ::_exit(0);
    }
    ::close(pipes[1]);
    char answer = 0;
    // The parent's write end is closed by now, so a child that dies without answering gives 0 here
    // and not a hang.
    EXPECT_EQ(::read(pipes[0], &answer, 1), 1);
    ::close(pipes[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(CurrentProcessId(), parent);
}
