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
#include <map>
#include <set>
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
// what is printed names the folder with its own bytes. The workbook reports
// are not written in such a folder (the conversion takes the code page's
// paths): the run names them and ends with status 5.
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
        EXPECT_EQ(run.status, 5) << run.output;
        EXPECT_NE(run.output.find("PrimalDual000001.xlsx was not written"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("1 case solved, but not every report was written"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Run log:  " + (folder / "ExecutionLog.lst").string()), std::string::npos)
            << run.output;
        EXPECT_TRUE(fs::exists(folder / "SummarySolution.lst"));
        fs::rename(folder, Model());
    }
}

} // namespace

namespace
{

// The regular files of a folder by name, with their times of last change.
std::map<std::string, fs::file_time_type> FileTimes(const fs::path& folder)
{
    std::map<std::string, fs::file_time_type> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = entry.last_write_time();
    return files;
}

// The files a command writes into a copy of the nonlinear example (after
// `before`, when given, has run there); then a link at each of them in a
// second copy, pointing outside the folder: the command run there replaces
// every link with a file of its own and writes nothing through one. The
// results databases are left out: they refuse a link and end the run, which
// the results' own tests show.
void ExpectNoWriteThroughLinks(const fs::path& home, const std::string& command, const std::string& before)
{
    SCOPED_TRACE(command);
    const fs::path settings = home / "settings";
    const auto prepare = [&](const fs::path& model)
    {
        ASSERT_TRUE(quortest::CopyNonlinearPooling(model));
        if (!before.empty())
        {
            const Outcome o = Quor(before + " '" + model.string() + "'", settings);
            ASSERT_EQ(o.status, 0) << o.output;
        }
    };
    // Both copies have the same folder name: some outputs are named after
    // the model ("<model>_case0.rvq").
    const fs::path first = home / ("first-" + command) / "Pooling";
    fs::create_directories(first.parent_path());
    prepare(first);
    const auto earlier = FileTimes(first);
    const Outcome written = Quor(command + " '" + first.string() + "'", settings);
    ASSERT_EQ(written.status, 0) << written.output;
    std::set<std::string> outputs;
    for (const auto& [name, time] : FileTimes(first))
    {
        const auto was = earlier.find(name);
        const bool database = name.size() > 4 && name.compare(name.size() - 4, 4, ".Mdb") == 0;
        if ((was == earlier.end() || was->second != time) && !database && name != "QuorRun.lock")
            outputs.insert(name);
    }
    ASSERT_GT(outputs.size(), 1u);

    const fs::path model = home / ("linked-" + command) / "Pooling";
    fs::create_directories(model.parent_path());
    const fs::path victims = home / ("victims-" + command);
    prepare(model);
    fs::create_directory(victims);
    for (const std::string& name : outputs)
    {
        std::ofstream(victims / name) << "keep me";
        fs::remove(model / name);
        fs::create_symlink(victims / name, model / name);
    }
    const Outcome o = Quor(command + " '" + model.string() + "'", settings);
    EXPECT_EQ(o.status, 0) << o.output;
    // Paths are shown as the file system spells them.
    EXPECT_EQ(o.output.find('\\'), std::string::npos) << o.output;
    for (const std::string& name : outputs)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Slurp(victims / name), "keep me");
        EXPECT_FALSE(fs::is_symlink(model / name));
    }
}

TEST_F(QuorFolderSafetyTest, ANonlinearRunAndTheNlpExportWriteNothingThroughPlantedLinks)
{
    ExpectNoWriteThroughLinks(m_home.path(), "run", "");
    ExpectNoWriteThroughLinks(m_home.path(), "nlp", "run");
}

} // namespace

namespace
{

// A link at the results database's journal ends the run naming the journal
// and why; a link at the run-log database is not written through and the run
// log says so. The messages name paths as the file system spells them.
TEST_F(QuorFolderSafetyTest, LinksAtTheResultsFilesAreNamedWithTheReason)
{
    std::ofstream(m_home.path() / "victim") << "keep me";
    fs::create_symlink(m_home.path() / "victim", Model() / "Results.Mdb-journal");
    const Outcome journal = Run("run '" + Model().string() + "'");
    EXPECT_NE(journal.status, 0) << journal.output;
    EXPECT_NE(journal.output.find((Model() / "Results.Mdb-journal").string() + " is a symbolic link"),
              std::string::npos)
        << journal.output;
    EXPECT_EQ(journal.output.find('\\'), std::string::npos) << journal.output;
    EXPECT_EQ(Slurp(m_home.path() / "victim"), "keep me");

    fs::remove(Model() / "Results.Mdb-journal");
    fs::remove(m_home.path() / "QRLOG11.Mdb");
    fs::create_symlink(m_home.path() / "victim", m_home.path() / "QRLOG11.Mdb");
    const Outcome log = Run("run '" + Model().string() + "'");
    EXPECT_EQ(log.status, 0) << log.output;
    const std::string runLog = Slurp(Model() / "ExecutionLog.lst");
    EXPECT_NE(runLog.find("The run-log database was not written: The results database " +
                          (m_home.path() / "QRLOG11.Mdb").string() + " is a symbolic link"),
              std::string::npos)
        << runLog;
    EXPECT_EQ(Slurp(m_home.path() / "victim"), "keep me");
}

} // namespace
