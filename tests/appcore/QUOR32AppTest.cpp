/*
 * Tests the application object and the process-level helpers around it. The simpler tests build an
 * application under a state guard and look at its defaults, its logging switch, its stop flags,
 * its warning filter and its calls to the frame service. The others fork real child processes,
 * since counting instances and locking a window per display depend on what the kernel reports
 * about other processes. Those tests wait for a child to reach the wanted state before they judge
 * it, and clean it up with a kill followed by a wait.
 */
#include "appcore/FrameNotifications.h"
#include "appcore/ProgramInstances.h"
#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "util/RegistryHelpers.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(QUOR32App, ConstructorSetsDefaults)
{
    testsupport::AppStateGuard settings;
    CQUOR32App app;
    EXPECT_TRUE(app.m_bIdle);
    EXPECT_TRUE(app.m_bRecursionAutomatic);
    EXPECT_EQ(app.m_nTreeLayoutState, -1);
    EXPECT_EQ(app.m_nGenEps, 2);
    EXPECT_EQ(app.m_nAnalysisMode, 0);
    EXPECT_EQ(app.m_nSolutionId, 0);
    EXPECT_EQ(app.m_dwMatrixGeneratorCookie, 0u);
    EXPECT_TRUE(app.m_bShowRunDialogs);
    EXPECT_TRUE(app.m_bSaveModelFileOn);
    EXPECT_TRUE(app.m_bStartCommandDone);
    EXPECT_FALSE(app.m_bRunFailed);
    EXPECT_FALSE(app.m_bRunCancelled);
    EXPECT_FALSE(app.m_bStopRequested);
    EXPECT_FALSE(app.m_bSettingsReady);
    EXPECT_FALSE(app.m_bListReport);
    EXPECT_FALSE(app.m_bDataValidationRunning);
    EXPECT_EQ(app.m_bSuppressUserInterface, 0);
    EXPECT_EQ(app.m_nAoToggleMemory, 0);
    // Values the run start sets are unset (1e30) rather than garbage.
    EXPECT_EQ(app.m_dBestObjective, 1e30);
    EXPECT_EQ(app.m_dBestObjective2, 1e30);
    EXPECT_TRUE(app.m_strModelToOpen.IsEmpty());
    EXPECT_TRUE(app.m_strVersion.IsEmpty());
    EXPECT_TRUE(app.m_strOptionsKey.IsEmpty());
    EXPECT_FALSE(app.m_strLegalNotice.IsEmpty());
    EXPECT_TRUE(app.m_materialNames.IsEmpty());
    EXPECT_EQ(app.m_aSelectedCases.GetSize(), 0);
    EXPECT_EQ(app.m_aSuppressedWarnings.GetSize(), 0);
    EXPECT_EQ(app.m_CaseResults.GetSize(), 0);
    EXPECT_TRUE(app.m_aInternalTables.IsEmpty());
    // A zero date counts as valid here, so code that wants to know whether a run has started must
    // look at the value, not at the status.
    for (const COleDateTime* dt : {&app.m_dtRunStart, &app.m_dtRunEnd, &app.m_dtCaseStart, &app.m_dtCaseEnd})
    {
        EXPECT_EQ(static_cast<double>(*dt), 0.0);
        EXPECT_EQ(dt->GetStatus(), COleDateTime::valid);
    }
}

TEST(QUOR32App, LoggingSwitchFromRegistry)
{
    // Logging is off when the value is missing or spells "false" in upper, lower or mixed case;
    // other texts, even an empty one, turn it on.
    struct Case
    {
        const char* value; // null: no value stored
        BOOL expected;
    };
    const Case cases[] = {
        {nullptr, FALSE}, {"False", FALSE}, {"false", FALSE}, {"FALSE", FALSE},
        {"TRUE", TRUE},   {"1", TRUE},      {"yes", TRUE},    {"", TRUE},
    };
    for (const Case& c : cases)
    {
        // A new guard for each round keeps the value stored by one case out of the next, which
        // matters for cases with no value stored.
        testsupport::AppStateGuard settings;
        if (c.value)
        {
            ASSERT_TRUE(WriteUserRegistryString(c.value, "QuorWin", "Adapter", "Logging"));
        }
        // Built after the value is stored, because the setting is checked straight after
        // construction with no reload in between.
        CQUOR32App app;
        EXPECT_EQ(app.m_logging.IsEnabled(), c.expected == TRUE) << (c.value ? c.value : "(missing)");
    }
}

TEST(QUOR32App, StopAndIdle)
{
    testsupport::AppStateGuard settings;
    CQUOR32App app;
    app.SetIdle(FALSE);
    EXPECT_FALSE(app.m_bIdle);
    // A stop request also sets the idle flag, so a loop that watches either flag sees it.
    app.RequestStop();
    EXPECT_TRUE(app.m_bIdle);
    EXPECT_TRUE(app.m_bStopRequested);
}

TEST(QUOR32App, ContainsChar)
{
    EXPECT_FALSE(CQUOR32App::ContainsChar(nullptr, 'a'));
    EXPECT_FALSE(CQUOR32App::ContainsChar("", 'a'));
    // The terminating zero is not part of the text; a plain strchr would find it and answer yes.
    EXPECT_FALSE(CQUOR32App::ContainsChar("", '\0'));
    EXPECT_TRUE(CQUOR32App::ContainsChar("a,b", ','));
    EXPECT_FALSE(CQUOR32App::ContainsChar("abc", 'd'));
}

namespace
{
// A child process under a program name no other process on the machine has,
// waiting until it is killed. The name is set with prctl, as the kernel shows
// it in /proc/PID/comm.
class NamedChild
{
public:
    explicit NamedChild(const std::string& name)
    {
        // The child leaves the constructor never: it loops in pause, so a signal that is handled
        // does not end it, and it runs none of the test code after the fork.
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
            for (;;)
                ::pause();
        }
    }
    ~NamedChild()
    {
        // The kill has to come first: the child does not end by itself, and waitpid would block
        // for good.
        Kill();
        Reap();
    }
    void Kill()
    {
        // The check matters because kill treats -1 as every process it may signal and 0 as the
        // caller's own process group.
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
    }
    void Reap()
    {
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        // Forgetting the pid turns further calls of Kill and Reap into no-ops, so a pid the kernel
        // has handed out again is not hit.
        m_pid = -1;
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// The pid keeps test programs that run at the same time apart; pid 12345 gives "qc12345". The
// kernel cuts longer process names to 15 characters.
std::string UniqueProgramName()
{
    return "qc" + std::to_string(::getpid()); // at most 15 characters
}

// Counts until the count is the one expected or a few seconds have passed: a
// new child takes its name, and a killed one becomes a zombie, a moment later.
int CountWhenSettled(const std::string& name, int expected, long owner = -1)
{
    int count = -1;
    // 500 attempts with 10 ms between them make about 5 s. On a timeout the last count is
    // returned, so the caller's comparison fails and shows it.
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        if (!CountProgramProcesses(name.c_str(), count, owner) || count == expected)
            break;
        ::usleep(10000);
    }
    return count;
}

// Gives the state letter of a process, or '?' when its stat file cannot be read, as after the
// process has been reaped.
char ProcessState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The line reads like "123 (name) Z 1 ...". The name may itself hold parentheses, so the last
    // one is searched, and the state stands two characters after it.
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : '?';
}
} // namespace

TEST(QUOR32App, CountsLiveProcessesOfAProgramAndItsOwner)
{
    const std::string name = UniqueProgramName();
    int count = -1;
    ASSERT_TRUE(CountProgramProcesses(name.c_str(), count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(IsOnlyInstanceOf(name.c_str()));
    // An empty name is refused rather than counted as zero.
    EXPECT_FALSE(CountProgramProcesses("", count));

    NamedChild first(name);
    ASSERT_GT(first.Pid(), 0);
    EXPECT_EQ(CountWhenSettled(name, 1), 1);
    EXPECT_TRUE(IsOnlyInstanceOf(name.c_str())); // the one instance is this one
    // Only the processes of the given user count.
    EXPECT_EQ(CountWhenSettled(name, 1, static_cast<long>(::getuid())), 1);
    // The child already took its name in the checks above, so this 0 comes from the user filter
    // and not from looking too early.
    EXPECT_EQ(CountWhenSettled(name, 0, static_cast<long>(::getuid()) + 1), 0);

    {
        NamedChild second(name);
        EXPECT_EQ(CountWhenSettled(name, 2), 2);
        EXPECT_FALSE(IsOnlyInstanceOf(name.c_str()));
        // Ended but not yet reaped: a zombie is no running instance.
        second.Kill();
        EXPECT_EQ(CountWhenSettled(name, 1), 1);
        // The process entry still exists as a zombie, which shows that the count left it out
        // rather than found nothing.
        EXPECT_EQ(ProcessState(second.Pid()), 'Z');
        EXPECT_TRUE(IsOnlyInstanceOf(name.c_str()));
    }
    EXPECT_EQ(CountWhenSettled(name, 1), 1);
}

namespace
{
class RecordingFrame : public CHeadlessFrameNotifications
{
public:
    BOOL IsModelTreeLoaded() override { return TRUE; }
    void NotifyModelTrees(int hint) override { hints.push_back(hint); }
    void RefreshModelTree(int mode, int hint) override { refreshes.push_back({mode, hint}); }
    std::vector<int> hints;
    std::vector<std::pair<int, int>> refreshes;
};
} // namespace

TEST(QUOR32App, ModelTreeForwarders)
{
    testsupport::AppStateGuard settings;
    CQUOR32App app;
    EXPECT_FALSE(app.IsModelTreeLoaded()); // headless: no tree

    auto frame = std::make_unique<RecordingFrame>();
    // The services own the frame after the move; this pointer is for reading the recorded calls.
    RecordingFrame* recorder = frame.get();
    Services::Get().SetFrame(std::move(frame));
    EXPECT_TRUE(app.IsModelTreeLoaded());
    app.NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
    app.RefreshModelTree();
    // The hint constant has the value 11 and is passed on unchanged.
    EXPECT_EQ(recorder->hints, std::vector<int>{11});
    ASSERT_EQ(recorder->refreshes.size(), 1u);
    // RefreshModelTree without arguments passes on mode 0 and hint 67.
    EXPECT_EQ(recorder->refreshes[0], std::make_pair(0, 67));
}

TEST(QUOR32App, WarningFilterListFindsByKeyAndLeadingText)
{
    testsupport::AppStateGuard settings;
    CQUOR32App app;
    // The two entries go in against their key order, so the search below relies on AddSorted to
    // place them.
    app.m_aSuppressedWarnings.AddSorted(new CWarningMsg("M1:W120", "Column"), &ElementCompare<CWarningMsg>);
    app.m_aSuppressedWarnings.AddSorted(new CWarningMsg("M1:W007", ""), &ElementCompare<CWarningMsg>);
    CWarningMsg hit("M1:W120", "Column ABC is free");
    CWarningMsg any("M1:W007", "whatever");
    // The filter text must lead the message text, not the other way round: "Col" is shorter than
    // "Column" and does not match.
    CWarningMsg miss("M1:W120", "Col");
    EXPECT_NE(app.m_aSuppressedWarnings.Find(&hit), nullptr);
    EXPECT_NE(app.m_aSuppressedWarnings.Find(&any), nullptr);
    EXPECT_EQ(app.m_aSuppressedWarnings.Find(&miss), nullptr);
}

// One window per user and display: a second process on the same display is
// refused and told which process holds the window; on another display, or
// once the holder has ended, the window starts.
TEST(QUOR32App, WindowLockIsPerDisplayAndNamesItsHolder)
{
    testsupport::AppStateGuard settings;
    // Drops a lock this process may still hold, which would upset the checks below.
    ReleaseWindowInstanceLock();
    const std::string name = UniqueProgramName();
    const char* previous = std::getenv("DISPLAY");
    // Copied because the setenv calls below may overwrite the storage getenv points into.
    const std::string saved = previous ? previous : "";
    ::setenv("DISPLAY", ":71", 1);
    int ready[2];
    // The child writes one byte once it has tried the lock, so the parent cannot run ahead of it
    // and take the lock itself.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    // The child leaves through _exit, which skips the exit handlers and buffered output it
    // inherited from the test program. Until it is killed it sits in pause to keep the lock.
    if (holder == 0)
    {
        CString who;
        const char ok = TakeWindowInstanceLock(name.c_str(), who) ? '1' : '0';
        if (::write(ready[1], &ok, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char taken = '0';
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    EXPECT_EQ(taken, '1');

    CString who;
    EXPECT_FALSE(TakeWindowInstanceLock(name.c_str(), who));
    EXPECT_NE(who.Find(("process " + std::to_string(holder) + ", started").c_str()), -1) << who.GetString();
    EXPECT_NE(who.Find("on display :71"), -1) << who.GetString();

    ::setenv("DISPLAY", ":72", 1);
    // The first holder is still alive on :71, so success here shows that the display is part of
    // the lock's identity.
    EXPECT_TRUE(TakeWindowInstanceLock(name.c_str(), who));
    ReleaseWindowInstanceLock();

    ::setenv("DISPLAY", ":71", 1);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // The holder was killed and never released the lock itself; its end alone frees the display.
    EXPECT_TRUE(TakeWindowInstanceLock(name.c_str(), who)) << who.GetString();
    ReleaseWindowInstanceLock();
    ::close(ready[0]);
    ::close(ready[1]);
    // Tests the pointer and not the saved text, because an unset DISPLAY and an empty one are
    // different states to restore.
    if (previous)
        ::setenv("DISPLAY", saved.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}
