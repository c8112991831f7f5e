// The small start-up helpers of the application core: the framework's
// command line, version texts, and the log of a crash.
#include "appcore/CommandLineInfo.h"
#include "appcore/ProgramVersion.h"
#include "appcore/UnhandledExceptionLog.h"
#include "platform/afx/Exception.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Each row pairs an argument list with the four results expected of it. Together the rows show
// that switches start with a slash or a hyphen and that /REGSERVER and /unregserver differ only in
// the command. A full path stays a file name although it starts with a slash, and an unknown
// switch is dropped without spoiling the file after it.
TEST(CommandLineInfoTest, SwitchesFilesAndRegisterOnlyStarts)
{
    struct Row
    {
        std::vector<std::string> args;
        CCommandLineInfo::ShellCommand command;
        bool embedded;
        bool automated;
        const char* file;
    };
    const Row rows[] = {
        {{}, CCommandLineInfo::FileNew, false, false, ""},
        {{"/Automation"}, CCommandLineInfo::FileNew, false, true, ""},
        {{"-Embedding"}, CCommandLineInfo::FileNew, true, false, ""},
        {{"/REGSERVER"}, CCommandLineInfo::AppRegister, false, false, ""},
        {{"/unregserver"}, CCommandLineInfo::AppUnregister, false, false, ""},
        {{"/home/user/models/Refinery/QuorModel.qorx"},
         CCommandLineInfo::FileOpen,
         false,
         false,
         "/home/user/models/Refinery/QuorModel.qorx"},
        {{"-unknown", "plan.flo"}, CCommandLineInfo::FileOpen, false, false, "plan.flo"},
        {{"/p", "plan.flo"}, CCommandLineInfo::FilePrint, false, false, "plan.flo"},
        {{"QUOR-SX"}, CCommandLineInfo::FileOpen, false, false, "QUOR-SX"},
    };
    for (const Row& r : rows)
    {
        // A new object for each row, so no result can be left over from the row before.
        CCommandLineInfo info;
        info.ParseArguments(r.args);
        // The row without arguments has no r.args[0] to read, so it gets a label of its own.
        const std::string label = r.args.empty() ? "(none)" : r.args[0];
        EXPECT_EQ(info.m_nShellCommand, r.command) << label;
        EXPECT_EQ(info.m_bRunEmbedded != FALSE, r.embedded) << label;
        EXPECT_EQ(info.m_bRunAutomated != FALSE, r.automated) << label;
        EXPECT_STREQ(info.m_strFileName.GetString(), r.file) << label;
    }
    // Spaces around the switch and the case of its letters do not matter, but one more argument
    // makes the answer false.
    EXPECT_TRUE(IsRegisterOnlyCommandLine(" /regserver "));
    EXPECT_TRUE(IsRegisterOnlyCommandLine("/UNREGSERVER"));
    EXPECT_FALSE(IsRegisterOnlyCommandLine("/REGSERVER model.qorx"));
}

TEST(ProgramVersionTest, PartsAndComparison)
{
    struct Parts
    {
        const char* text;
        int major, minor, build;
    };
    const Parts parts[] = {
        {"12.0.345", 12, 0, 345}, {"12.0.1.345", 12, 0, 345}, {"12.3", 12, 0, 3}, {"7", 0, 0, 0}, {"", 0, 0, 0}};
    for (const Parts& p : parts)
    {
        EXPECT_EQ(ParseVersionMajor(p.text), p.major) << p.text;
        EXPECT_EQ(ParseVersionMinor(p.text), p.minor) << p.text;
        EXPECT_EQ(ParseVersionBuild(p.text), p.build) << p.text;
    }
    // Parts are compared as numbers, not as text: 100 is above 99 and 10 is above 2, where a
    // comparison by character would say the opposite.
    EXPECT_EQ(CompareVersions("12.0.100", "12.0.99"), 1);
    EXPECT_EQ(CompareVersions("11.9.999", "12.0.0"), -1);
    EXPECT_EQ(CompareVersions("12.1.5", "12.1.5"), 0);
    EXPECT_EQ(CompareVersions("12.2.0", "12.10.0"), -1);
}

// A file that cannot be opened gives an empty string, so a log that was never written shows up
// below as a wrong count of names.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Recurses until the stack is gone (the result after the call keeps it from
// becoming a loop).
__attribute__((noinline)) int Recurse(int depth)
{
    // Being volatile, the array has to exist in each frame, so every call uses up at least 4096
    // bytes and the stack runs out after a few thousand calls at common stack sizes.
    volatile char block[4096];
    block[depth % 4096] = static_cast<char>(depth);
    if (depth < 0)
        return 0;
    return Recurse(depth + 1) + block[depth % 4096];
}

TEST(UnhandledExceptionLogTest, FatalEventsAddADatedLineAndEndWithStatus255)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child writes where this test looks
    testsupport::TempFolder folder("crashlog");
    const std::string log = folder / "QUORUnhandledExcp.log";
    // Set in the parent before any child starts, so all four children inherit the path and append
    // to the same file in this order.
    SetUnhandledExceptionLogPath(log.c_str());

    // The handlers are installed inside the child and leave the test process as it was.
    // ExitedWithCode accepts only a normal exit, so a child killed by the signal itself fails
    // here.
    EXPECT_EXIT(
        {
            InstallUnhandledExceptionHandlers();
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(255), "");
    // The throw happens in a thread of its own because the test framework catches what leaves the
    // statement; an exception that leaves a thread function ends in std::terminate.
    EXPECT_EXIT(
        {
            InstallUnhandledExceptionHandlers();
            std::thread([] { throw std::runtime_error("nobody catches this"); }).join();
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            InstallUnhandledExceptionHandlers();
            Recurse(0);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(
        {
            InstallUnhandledExceptionHandlers();
            std::thread([] { AfxThrowInvalidArgException(); }).join();
        },
        ::testing::ExitedWithCode(255), "");

    // Each crash adds a line end, the date, a colon and the name; the file
    // does not end with a line end.
    const std::string text = ReadAll(log);
    // Group 1 is the weekday and group 2 the text after the colon, up to the next line end.
    const std::regex line("\n(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), [A-Z][a-z]+ [0-9]{2}, "
                          "[0-9]{4}:([^\n]+)");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[2].str());
    // Must stop the test on a mismatch, since the lines below index names up to 3.
    ASSERT_EQ(names.size(), 4u) << text;
    EXPECT_EQ(names[0], "EXCEPTION_ACCESS_VIOLATION");
    // An exception is named by its type and its text.
    EXPECT_EQ(names[1], "std::runtime_error: nobody catches this");
    EXPECT_EQ(names[2], "EXCEPTION_STACK_OVERFLOW");
    EXPECT_EQ(names[3], "CInvalidArgException: Encountered an improper argument.");
    EXPECT_NE(text.back(), '\n');
    SetUnhandledExceptionLogPath("");
}

// The last argument decides between two names for SIGSEGV: with true it is the stack overflow. A
// signal without a name of its own, here SIGABRT, still gives a printable text.
TEST(UnhandledExceptionLogTest, SignalNames)
{
    EXPECT_STREQ(UnhandledExceptionName(SIGFPE, FPE_INTDIV, false), "EXCEPTION_INT_DIVIDE_BY_ZERO");
    EXPECT_STREQ(UnhandledExceptionName(SIGFPE, FPE_FLTINV, false), "EXCEPTION_FLT_INVALID_OPERATION");
    EXPECT_STREQ(UnhandledExceptionName(SIGILL, ILL_PRVOPC, false), "EXCEPTION_PRIV_INSTRUCTION");
    EXPECT_STREQ(UnhandledExceptionName(SIGSEGV, 0, true), "EXCEPTION_STACK_OVERFLOW");
    EXPECT_STREQ(UnhandledExceptionName(SIGABRT, 0, false), "Unknown Error");
}

} // namespace
