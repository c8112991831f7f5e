// The console program on model folders that are not what it expects: two
// runs of one folder (the second refuses while the first holds the folder,
// names the process that holds it and ends with status 1; the first run is
// not disturbed), and folders whose paths are not UTF-8 text.
#include "platform/os/FolderLock.h"
#include "tests/app/main/QuorProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// A run started from a working folder since removed: the model folder given
// by its absolute path runs from itself (the solver library, which asks for
// the working folder as it reads the integer solve's basis, included); a
// relative path, which then names nothing, is refused saying so.
TEST_F(QuorFolderSafetyTest, ARunFromARemovedWorkingFolderWorksFromItsModelFolder)
{
    const fs::path blending = m_home.path() / "Blending";
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", blending));
    const fs::path gone = m_home.path() / "gone";
    const auto fromGone = [&](const std::string& arguments)
    {
        fs::create_directory(gone);
        return Quor(arguments, m_home.path() / "settings",
                    "cd '" + gone.string() + "' && rmdir '" + gone.string() + "' && QUOR_SETTINGS_DIR='" +
                        (m_home.path() / "settings").string() + "' '" + QUOR_PROGRAM_PATH + "'");
    };
    const Outcome absolute = fromGone("run '" + blending.string() + "'");
    EXPECT_EQ(absolute.status, 0) << absolute.output;
    EXPECT_NE(absolute.output.find("8 cases solved"), std::string::npos) << absolute.output;
    EXPECT_EQ(absolute.output.find("bad_alloc"), std::string::npos) << absolute.output;
    const Outcome relative = fromGone("run Blending");
    EXPECT_EQ(relative.status, 1) << relative.output;
    EXPECT_NE(relative.output.find("the working folder no longer exists, so 'Blending' names no folder"),
              std::string::npos)
        << relative.output;
}

// A folder whose name is not UTF-8 (a Latin-1 byte), and one whose name has
// characters outside the single-byte code page, open and run like any other;
// what is printed names the folder with its own bytes. The workbook reports
// are not written in such a folder (the conversion takes the code page's
// paths): the run names them and ends with status 7.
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
        EXPECT_EQ(run.status, 7) << run.output;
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

// Every name a file takes in `folder` while the watch is on: created, moved
// there or written, also when it is gone again before the end (a work file of
// one pass).
class FolderWatch
{
public:
    explicit FolderWatch(const fs::path& folder)
    {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Watching() const { return m_fd >= 0; }
    // Takes what has happened so far; call it while the watched command runs,
    // so that the queue never fills.
    void Collect()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && (event->mask & IN_ISDIR) == 0)
                {
                    m_names.insert(event->name);
                    if ((event->mask & (IN_CREATE | IN_MOVED_TO)) != 0)
                        ++m_arrivals[event->name];
                }
                m_overflowed = m_overflowed || (event->mask & IN_Q_OVERFLOW) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
    }
    const std::set<std::string>& Names() const { return m_names; }
    // How many times a file of the name was made or moved into the folder.
    int Arrivals(const std::string& name) const
    {
        const auto it = m_arrivals.find(name);
        return it == m_arrivals.end() ? 0 : it->second;
    }
    bool Overflowed() const { return m_overflowed; }

private:
    int m_fd = -1;
    std::set<std::string> m_names;
    std::map<std::string, int> m_arrivals;
    bool m_overflowed = false;
};

// Runs `command` on `model` while watching its folder: what the run printed,
// and every name written there during the run (and how often each arrived).
Outcome RunWatched(const std::string& command, const fs::path& model, const fs::path& settings,
                   std::set<std::string>& written, std::map<std::string, int>* arrivals = nullptr)
{
    FolderWatch watch(model);
    EXPECT_TRUE(watch.Watching());
    std::atomic<bool> done{false};
    Outcome o;
    std::thread run(
        [&]
        {
            o = Quor(command + " '" + model.string() + "'", settings);
            done = true;
        });
    while (!done)
    {
        watch.Collect();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.join();
    watch.Collect();
    EXPECT_FALSE(watch.Overflowed());
    written = watch.Names();
    if (arrivals != nullptr)
        for (const std::string& name : written)
            (*arrivals)[name] = watch.Arrivals(name);
    return o;
}

// The files a command writes into a copy of the nonlinear example (after
// `before`, when given, has run there), watched during the run: also those
// gone again at its end. Then a link at each of them in a second copy,
// pointing outside the folder: the command run there replaces every link
// with a file of its own and writes nothing through one. The results
// databases are left out: they refuse a link and end the run, which the
// results' own tests show. So are the temporary files of whole-file writes,
// whose names nobody can know before, and the files made without a name
// (the system shows them as "#" and their inode number) until they are
// linked in under their own.
// Settings (name, value) added to the model file of the copies.
using Settings = std::vector<std::pair<std::string, std::string>>;

void AddSettings(const fs::path& model, const Settings& settings)
{
    std::string text = Slurp(model / "QuorModel.qorx");
    std::string added;
    for (const auto& [name, value] : settings)
        added += "    <Setting>\n      <Name>" + name + "</Name>\n      <Value>" + value + "</Value>\n    </Setting>\n";
    const std::size_t at = text.find("  </Settings>");
    ASSERT_NE(at, std::string::npos);
    text.insert(at, added);
    std::ofstream(model / "QuorModel.qorx", std::ios::binary | std::ios::trunc) << text;
}

// `names`, when given, receives the outputs a link was planted at.
void ExpectNoWriteThroughLinks(const fs::path& home, const std::string& example, const std::string& command,
                               const std::string& before, std::optional<bool> passFiles, const Settings& added = {},
                               const std::string& label = "", std::set<std::string>* names = nullptr)
{
    SCOPED_TRACE(example + ": " + command + (label.empty() ? "" : " (" + label + ")"));
    const fs::path settings = home / "settings";
    const auto prepare = [&](const fs::path& model)
    {
        if (example == "Pooling")
            ASSERT_TRUE(quortest::CopyNonlinearPooling(model));
        else
            ASSERT_TRUE(testsupport::CopyExampleModel(example, model));
        if (!added.empty())
            AddSettings(model, added);
        if (!before.empty())
        {
            const Outcome o = Quor(before + " '" + model.string() + "'", settings);
            ASSERT_EQ(o.status, 0) << o.output;
        }
    };
    // Both copies have the same folder name: some outputs are named after
    // the model ("<model>_case0.rvq").
    std::string key = example + "-" + command + label;
    std::replace(key.begin(), key.end(), ' ', '_');
    const fs::path first = home / ("first-" + key) / example;
    fs::create_directories(first.parent_path());
    prepare(first);
    std::set<std::string> seen;
    const Outcome written = RunWatched(command, first, settings, seen);
    ASSERT_EQ(written.status, 0) << written.output;
    std::set<std::string> outputs;
    bool passFile = false;
    for (const std::string& name : seen)
    {
        const bool database = name.find(".Mdb") != std::string::npos;
        if (database || name == "QuorRun.lock" || name.find(".tmp-") != std::string::npos || name[0] == '#')
            continue;
        outputs.insert(name);
        passFile = passFile || (!fs::exists(first / name) && !fs::is_symlink(first / name));
    }
    // The export writes its one file; a run writes many.
    ASSERT_GE(outputs.size(), command == "nlp" ? 1u : 2u);
    // A run has work files that live only while it runs (the kept pass problem).
    if (passFiles)
    {
        EXPECT_EQ(passFile, *passFiles);
    }
    if (names != nullptr)
        *names = outputs;

    const fs::path model = home / ("linked-" + key) / example;
    fs::create_directories(model.parent_path());
    const fs::path victims = home / ("victims-" + key);
    prepare(model);
    fs::create_directory(victims);
    for (const std::string& name : outputs)
    {
        std::ofstream(victims / name) << "keep me";
        fs::remove(model / name);
        fs::create_symlink(victims / name, model / name);
    }
    std::set<std::string> ignored;
    const Outcome o = RunWatched(command, model, settings, ignored);
    EXPECT_EQ(o.status, 0) << o.output;
    // Paths are shown as the file system spells them.
    EXPECT_EQ(o.output.find('\\'), std::string::npos) << o.output;
    for (const std::string& name : outputs)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Slurp(victims / name) == "keep me") << "written through the link";
        EXPECT_FALSE(fs::is_symlink(model / name));
    }
}

// The work files a run's steps and the engine hand each other (the solution,
// the updates, the case's state, the model index, the table cache and the
// case's side files) and the listings its cases append to pass between them
// in memory: whatever the number of cases and recursion passes, each reaches
// the folder at most once, at the run's end, where the planner finds the last
// case's (the listings whole); the updates, which the run removes at its
// end, never.
TEST_F(QuorFolderSafetyTest, TheWorkFilesOfARunReachTheFolderOnce)
{
    const fs::path settings = m_home.path() / "settings";
    for (const char* example : {"Refinery", "Periodic"})
    {
        SCOPED_TRACE(example);
        const fs::path model = m_home.path() / (std::string("work-") + example) / example;
        fs::create_directories(model.parent_path());
        ASSERT_TRUE(testsupport::CopyExampleModel(example, model));
        std::set<std::string> written;
        std::map<std::string, int> arrivals;
        const Outcome o = RunWatched("run", model, settings, written, &arrivals);
        ASSERT_EQ(o.status, 0) << o.output;
        ASSERT_NE(o.output.find("cases solved"), std::string::npos) << o.output;
        for (const char* name :
             {"SOLUTION.FIL", "SOLUTION.DBL", "case.fil", "minmax.dat", "Result.flo", "Resul001.flo", "penalty.dat",
              "Recursion.fil", "PVTW.DAT", "recurse.dat", "MODIFY.DAT", "Vtworg.dat", "tables.fil", "tables.map",
              "tables000rec.fil", "tables000rec.map", "SummarySolution.lst", "Down.lst", "Across.lst"})
        {
            SCOPED_TRACE(name);
            EXPECT_LE(arrivals[name], 1);
        }
        EXPECT_EQ(arrivals["MODIFY.DAT"], 0);
        for (const char* kept : {"SOLUTION.FIL", "case.fil", "Result.flo"})
            EXPECT_TRUE(fs::is_regular_file(model / kept)) << kept;
    }
    // A global model's plants hand the engine their solutions in their own folders.
    const fs::path global = m_home.path() / "work-Global";
    for (const char* example : {"Global", "NorthPlant", "SouthPlant"})
        ASSERT_TRUE(testsupport::CopyExampleModel(example, global / example));
    {
        std::vector<std::unique_ptr<FolderWatch>> watches;
        for (const char* plant : {"NorthPlant", "SouthPlant"})
            watches.push_back(std::make_unique<FolderWatch>(global / plant));
        std::atomic<bool> done{false};
        Outcome o;
        std::thread run(
            [&]
            {
                o = Quor("run '" + (global / "Global").string() + "'", settings);
                done = true;
            });
        while (!done)
        {
            for (auto& w : watches)
                w->Collect();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        run.join();
        ASSERT_EQ(o.status, 0) << o.output;
        for (std::size_t k = 0; k < watches.size(); ++k)
        {
            watches[k]->Collect();
            EXPECT_FALSE(watches[k]->Overflowed());
            for (const char* name : {"SOLUTION.FIL", "SOLUTION.DBL"})
            {
                SCOPED_TRACE(std::string(k == 0 ? "NorthPlant/" : "SouthPlant/") + name);
                EXPECT_LE(watches[k]->Arrivals(name), 1);
            }
        }
    }
    // The periodic model recurses: its recursion log is kept too, and its
    // listing holds every case.
    const fs::path periodic = m_home.path() / "work-Periodic" / "Periodic";
    EXPECT_TRUE(fs::is_regular_file(periodic / "Recursion.fil"));
    const std::string down = Slurp(periodic / "Down.lst");
    for (const char* title : {"DOWN REPORT   Model Periodic   Case 1", "DOWN REPORT   Model Periodic   Case 5"})
        EXPECT_NE(down.find(title), std::string::npos) << title;
}

// A file the run held that cannot reach the folder at the run's end (here a
// folder stands at the listing's name) is an error of the run naming the
// file, as a failed write of it was while the run went on.
TEST_F(QuorFolderSafetyTest, AHeldFileThatCannotReachTheFolderIsAnErrorOfTheRun)
{
    fs::create_directories(Model() / "SummarySolution.lst" / "kept");
    const Outcome o = Run("run '" + Model().string() + "'");
    EXPECT_NE(o.output.find("Error: The run's files could not be written to the model folder: " +
                            (Model() / "SummarySolution.lst").string()),
              std::string::npos)
        << o.output;
    EXPECT_NE(o.output.find("1 error"), std::string::npos) << o.output;
    EXPECT_TRUE(fs::is_directory(Model() / "SummarySolution.lst" / "kept"));
}

TEST_F(QuorFolderSafetyTest, ANonlinearRunAndTheNlpExportWriteNothingThroughPlantedLinks)
{
    ExpectNoWriteThroughLinks(m_home.path(), "Pooling", "run", "", true);
    ExpectNoWriteThroughLinks(m_home.path(), "Pooling", "nlp", "run", false);
    // The table-load road keeps the best pass's problem too.
    ExpectNoWriteThroughLinks(m_home.path(), "PoolingAO", "run --cases 1", "", true);
}

// The outputs a run writes only when a setting asks for them (the LP bases,
// the cases' matrices, the last pass's files, the matrix with its bounds, the
// cases' nonlinear models), and the files the LP library writes itself.
TEST_F(QuorFolderSafetyTest, TheOptionalOutputsWriteNothingThroughPlantedLinks)
{
    std::set<std::string> linear, nonlinear;
    ExpectNoWriteThroughLinks(
        m_home.path(), "Refinery", "run", "", std::nullopt,
        {{"BasisOut", "1"}, {"SaveCaseMpsOn", "1"}, {"LASTPASS", "1"}, {"CreateMpsprobBcdOn", "1"}}, "optional",
        &linear);
    EXPECT_EQ(linear.count("basis.001"), 1u);
    // The solver's own basis between passes is held in memory and never reaches the folder.
    EXPECT_EQ(linear.count("BASIS.DAT"), 0u);
    ExpectNoWriteThroughLinks(m_home.path(), "Pooling", "run", "", std::nullopt,
                              {{"VENK_CaseSpecificNexfFilesOn", "1"}, {"SaveCaseMpsOn", "1"}, {"QLAV_BasisOut", "1"}},
                              "optional", &nonlinear);
    std::cout << "links planted: " << linear.size() << " (linear run), " << nonlinear.size()
              << " (nonlinear run), every target intact\n";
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
