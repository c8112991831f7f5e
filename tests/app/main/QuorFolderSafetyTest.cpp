// The console program on model folders that are not what it expects: two
// runs of one folder (the second refuses while the first holds the folder,
// names the process that holds it and ends with status 1; the first run is
// not disturbed), and folders whose paths are not UTF-8 text.
#include "platform/os/FolderLock.h"
#include "tests/app/main/QuorProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{

using quortest::Outcome;
using quortest::Quor;

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WaitFor(const fs::path& p, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(p))
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class QuorFolderSafetyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory(m_home.path() / "settings");
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", Model()));
    }
    fs::path Model() const { return m_home.path() / "Refinery"; }
    Outcome Run(const std::string& arguments) { return Quor(arguments, m_home.path() / "settings"); }

    testsupport::TempFolder m_home{"quor-lock"};
};

TEST_F(QuorFolderSafetyTest, AFolderHeldByAnotherProcessIsNotRun)
{
    CFolderLock holder;
    std::string who, error;
    ASSERT_EQ(holder.Lock(Model().string(), who, error), CFolderLock::Result::Locked) << error;
    for (const char* command : {"run", "validate"})
    {
        SCOPED_TRACE(command);
        const Outcome o = Run(std::string(command) + " '" + Model().string() + "'");
        EXPECT_EQ(o.status, 1) << o.output;
        EXPECT_NE(o.output.find("is in use by another run (process " + std::to_string(::getpid())), std::string::npos)
            << o.output;
        EXPECT_FALSE(fs::exists(Model() / "MPSPROB.MPS"));
    }
}

// The first run waits in its UserCase exit (before its second case) until the
// second run has been refused; then it completes every case.
TEST_F(QuorFolderSafetyTest, TwoConcurrentRunsOfOneFolderTheSecondRefuses)
{
    const fs::path gate = Model() / "UserCase.bat";
    std::ofstream(gate) << "#!/bin/sh\n"
                           "echo $PPID > inside.txt\n"
                           "i=0; while [ ! -e release.txt ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n";
    fs::permissions(gate, fs::perms::owner_all);

    Outcome first;
    std::thread firstRun([&] { first = Run("run --cases 1,2 '" + Model().string() + "'"); });
    const bool inside = WaitFor(Model() / "inside.txt", std::chrono::seconds(60));
    Outcome second;
    if (inside)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the pid is written whole
        second = Run("run --cases 1,2 '" + Model().string() + "'");
    }
    std::ofstream(Model() / "release.txt") << "go";
    firstRun.join();
    ASSERT_TRUE(inside) << first.output;

    std::string pid = Slurp(Model() / "inside.txt");
    pid.erase(pid.find_last_not_of(" \n") + 1);
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_NE(second.output.find("in use by another run (process " + pid), std::string::npos) << second.output;
    EXPECT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("2 cases solved"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("case   1  Optimal      objective       816.377"), std::string::npos) << first.output;
    EXPECT_FALSE(fs::exists(Model() / CFolderLock::FileName()));
}

// A folder whose name is not UTF-8 (a Latin-1 byte), and one whose name has
// characters outside the single-byte code page, open and run like any other;
// what is printed names the folder with its own bytes.
TEST_F(QuorFolderSafetyTest, FoldersWhosePathsAreNotUtf8TextOpenAndRun)
{
    for (const char* name : {"Raffinerie-\xE9", "\xE6\xA8\xA1\xE5\x9E\x8B"})
    {
        const fs::path folder = m_home.path() / name;
        SCOPED_TRACE(folder.string());
        fs::rename(Model(), folder);
        const Outcome info = Run("info '" + folder.string() + "'");
        EXPECT_EQ(info.status, 0) << info.output;
        const Outcome run = Run("run --cases 1 '" + folder.string() + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Run log:  " + (folder / "ExecutionLog.lst").string()), std::string::npos)
            << run.output;
        EXPECT_TRUE(fs::exists(folder / "SummarySolution.lst"));
        fs::rename(folder, Model());
    }
}

} // namespace
