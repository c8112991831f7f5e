// Runs of one model folder killed or interrupted at random moments, each
// followed by a whole run: the results database stays sound (sqlite's
// integrity check) and every case reaches the objective of an undisturbed
// run. QUOR_KILL_ROUNDS sets the number of rounds, QUOR_KILL_SEED the seed.
#include "tests/app/main/QuorProgram.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace
{

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts `quor run MODEL` with its output in `log`.
pid_t StartRun(const fs::path& model, const fs::path& settings, const fs::path& log)
{
    // Emptied before the child starts: a signal that ends the child before
    // it opens the file must not leave the last run's output to be read.
    std::ofstream(log, std::ios::trunc).close();
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::setenv("QUOR_SETTINGS_DIR", settings.c_str(), 1);
        ::execl(QUOR_PROGRAM_PATH, QUOR_PROGRAM_PATH, "run", model.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int Wait(pid_t pid)
{
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// The objective of every solved case in the run's output.
std::map<int, std::string> Objectives(const std::string& output)
{
    std::map<int, std::string> found;
    const std::regex line(R"(case +(\d+)  Optimal +(?:nonlinear solve )?objective +(-?[0-9.]+))");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        found[std::stoi((*it)[1])] = (*it)[2];
    return found;
}

// Whether a report page is whole: its closing tag near its end.
bool PageIsWhole(const std::string& text)
{
    const std::string tail = text.substr(text.size() - std::min<std::size_t>(text.size(), 64));
    return tail.find("</html>") != std::string::npos || tail.find("</HTML>") != std::string::npos;
}

// The report pages and workbooks in the folder, each with whether it is
// whole (a page ends with its closing tag, a workbook starts as a zip).
std::map<std::string, bool> Reports(const fs::path& folder)
{
    std::map<std::string, bool> found;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
    {
        const std::string ext = e.path().extension().string();
        if (ext == ".htm" || ext == ".html")
            found[e.path().filename().string()] = PageIsWhole(Slurp(e.path()));
        else if (ext == ".xlsx")
            found[e.path().filename().string()] = Slurp(e.path()).rfind("PK", 0) == 0;
    }
    return found;
}

std::string Command(const std::string& command)
{
    std::string out;
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr)
        return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
        out.append(buffer, n);
    ::pclose(p);
    return out;
}

// Rounds of kills and interrupts of one example: `cases` cases solve in an
// undisturbed run. An interrupt ends the run as stopped (exit status 4), never
// as done or as a failed case, while the run had half of its length to go.
void KillLoop(const char* example, std::size_t cases, bool nonlinear = false)
{
    SCOPED_TRACE(example);
    testsupport::TempFolder home("quor-kill");
    const fs::path settings = home.path() / "settings";
    const fs::path model = home.path() / example;
    const fs::path log = home.path() / "run.log";
    fs::create_directory(settings);
    ASSERT_TRUE(nonlinear ? quortest::CopyNonlinearPooling(model) : testsupport::CopyExampleModel(example, model));

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(StartRun(model, settings, log)), 0) << Slurp(log);
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const std::map<int, std::string> reference = Objectives(Slurp(log));
    ASSERT_EQ(reference.size(), cases) << Slurp(log);
    const std::map<std::string, bool> reports = Reports(model);
    ASSERT_FALSE(reports.empty());
    for (const auto& [name, whole] : reports)
    {
        EXPECT_TRUE(whole) << name;
    }

    const char* roundsText = std::getenv("QUOR_KILL_ROUNDS");
    const char* seedText = std::getenv("QUOR_KILL_SEED");
    const int rounds = roundsText ? std::atoi(roundsText) : 30;
    const unsigned seed =
        seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long long> moment(0, length.count() * 11 / 10);
    std::bernoulli_distribution interrupt(0.3);
    for (int round = 0; round < rounds; ++round)
    {
        const long long at = moment(random);
        const bool softly = interrupt(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", " +
                     (softly ? "interrupt" : "kill") + " at " + std::to_string(at) + " us");
        // Every other round the killed run makes its results file anew (in
        // the write-ahead log's mode from its first case); the others write
        // into the file the last whole run left.
        const fs::path results = model / "Results.Mdb";
        if (round % 2 == 1)
            fs::remove(results);
        const pid_t pid = StartRun(model, settings, log);
        std::this_thread::sleep_for(std::chrono::microseconds(at));
        ::kill(pid, softly ? SIGINT : SIGKILL);
        if (softly)
        {
            // An interrupted run ends by itself; one that does not is killed.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            int raw = 0;
            pid_t ended = 0;
            while ((ended = ::waitpid(pid, &raw, WNOHANG)) == 0)
            {
                if (std::chrono::steady_clock::now() > limit)
                {
                    ADD_FAILURE() << "the interrupted run did not end";
                    ::kill(pid, SIGKILL);
                    Wait(pid);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (ended == pid && at < length.count() / 2)
            {
                // An interrupt that comes before the program is loaded (its
                // handler not yet installed) ends it by the signal, with
                // nothing written; once it runs, the run stops as stopped.
                const std::string output = Slurp(log);
                const bool beforeStart = WIFSIGNALED(raw) && WTERMSIG(raw) == SIGINT && output.empty();
                EXPECT_TRUE(beforeStart || (WIFEXITED(raw) && WEXITSTATUS(raw) == 4))
                    << "status " << raw << ": " << output;
            }
        }
        else
            Wait(pid);

        for (const fs::path& database : {results, home.path() / "QRLOG11.Mdb"})
            if (fs::exists(database))
            {
                EXPECT_EQ(Command("sqlite3 '" + database.string() + "' 'pragma integrity_check' 2>&1"), "ok\n")
                    << database;
            }

        const std::string runLog = (home.path() / "QRLOG11.Mdb").string();
        const auto logged = [&] { return Command("sqlite3 '" + runLog + "' 'select count(*) from PrLog' 2>&1"); };
        const std::string loggedBefore = logged();
        ASSERT_EQ(Wait(StartRun(model, settings, log)), 0) << Slurp(log);
        EXPECT_EQ(Objectives(Slurp(log)), reference) << Slurp(log);
        // The reports written ahead of the cases are whole again, none missing.
        EXPECT_EQ(Reports(model), reports);
        EXPECT_EQ(Command("sqlite3 '" + results.string() + "' 'pragma integrity_check' 2>&1"), "ok\n");
        // The whole run leaves the file in its ordinary mode, one file, and
        // its cases' records in the run log.
        EXPECT_EQ(Command("sqlite3 '" + results.string() + "' 'pragma journal_mode' 2>&1"), "delete\n");
        EXPECT_FALSE(fs::exists(model / "Results.Mdb-wal"));
        EXPECT_EQ(Command("sqlite3 '" + runLog + "' 'pragma integrity_check' 2>&1"), "ok\n");
        EXPECT_EQ(std::stoul(logged()), std::stoul(loggedBefore) + cases);
    }
}

TEST(QuorKillLoop, KilledAndInterruptedRunsLeaveTheFolderSound)
{
    KillLoop("Refinery", 6);
}

// The nonlinear example: its solver's own files and logs, and the reports
// written ahead of each case.
TEST(QuorKillLoop, KilledAndInterruptedNonlinearRunsLeaveTheFolderSound)
{
    KillLoop("Pooling", 1, true);
}

} // namespace
