/*
 * Finds test data and the build tree, copies and runs example models, and starts outside programs
 * for the tests. Programs are started in two ways: CommandOutput and the std::system checks go
 * through a shell, while ProgramOutput spawns the program directly, so its arguments need no
 * quoting. The SQLite queries build on ProgramOutput, and RunExampleModel chains CopyExampleModel
 * and CommandOutput. Helpers that can find something missing return an AssertionResult whose
 * message says what, so that a test can assert on the call itself.
 */
#include "tests/support/TestData.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// POSIX leaves it to the program to declare this; ProgramOutput hands its entries on to the child.
extern char** environ;

namespace testsupport
{

std::filesystem::path TestDataDir()
{
    return std::filesystem::path(QUOR_TEST_DATA_DIR);
}

// An absolute path given here replaces the data folder altogether, as the path operator / does.
std::filesystem::path TestDataFile(const std::string& relative)
{
    return TestDataDir() / relative;
}

namespace
{
// The kinds of files an example model folder keeps in the repository. A
// workbook whose name ends in six digits is a case's report that a run
// wrote beside the inputs (examples/.gitignore leaves those out too).
bool IsExampleInput(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string stem = file.stem().string();
    // The size test comes first, since stem.end() - 6 would lie before the start of a shorter
    // name. For example, plan000123.xlsx counts as a report and is left behind, while
    // plan12345.xlsx has five digits and is copied.
    const bool caseReport =
        stem.size() >= 6 && std::all_of(stem.end() - 6, stem.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::string name = file.filename().string();
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The schedule structure of a scheduling model is an input too.
    return (ext == ".xlsx" && !caseReport) || ext == ".xls" || ext == ".xlsm" || ext == ".qorx" || ext == ".ini" ||
           name == "model.txt";
}
} // namespace

::testing::AssertionResult CopyExampleModel(const std::string& name, const std::filesystem::path& to)
{
    namespace fs = std::filesystem;
    const fs::path from = fs::path(QUOR_EXAMPLES_DIR) / name;
    std::error_code ec;
    if (!fs::is_directory(from, ec))
        return ::testing::AssertionFailure() << "missing example model: " << from.string();
    fs::create_directories(to, ec);
    if (ec)
        return ::testing::AssertionFailure() << "cannot create " << to.string() << ": " << ec.message();
    // Only the folder's own entries are visited, not its subfolders. If the folder cannot be
    // opened, the iterator equals the end and the loop is skipped; the error is then reported by
    // the test of ec below the loop.
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec))
    {
        if (!entry.is_regular_file() || !IsExampleInput(entry.path()))
            continue;
        if (!fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec))
            return ::testing::AssertionFailure() << "cannot copy " << entry.path().string() << ": " << ec.message();
    }
    if (ec)
        return ::testing::AssertionFailure() << "cannot list " << from.string() << ": " << ec.message();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HasTestData(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing test data: " << path.string()
                                         << " (tests/data belongs to the checkout; is the clone complete?)";
}

namespace
{
// The text inside single quotes for the shell: every ' becomes '\''.
std::string ShellQuoted(const std::string& text)
{
    // The text it's comes out as 'it'\''s': the quote is closed, an escaped one added, and the
    // quoting opened again.
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
} // namespace

::testing::AssertionResult HasProgram(const std::string& program, const std::string& package)
{
    if (std::system(("command -v " + ShellQuoted(program) + " >/dev/null 2>&1").c_str()) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing program: " << program << " (Debian package " << package
                                         << "; scripts/setup installs it)";
}

::testing::AssertionResult HasOdbcDriver(const std::string& driver, const std::string& package)
{
    // A non-zero status also results when odbcinst itself is not installed, so that case is
    // reported as a missing driver too.
    if (std::system(("odbcinst -q -d -n " + ShellQuoted(driver) + " >/dev/null 2>&1").c_str()) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing ODBC driver: " << driver << " (Debian package " << package
                                         << "; scripts/setup installs it)";
}

// The exit status is not passed on, so without withErrors a failed query can look like one that
// found no rows.
std::string SqliteRows(const std::filesystem::path& database, const std::string& sql, const char* nullText,
                       bool withErrors)
{
    // No ~/.sqliterc: the output is the program's own.
    return ProgramOutput(
        {"sqlite3", "-batch", "-init", "/dev/null", "-separator", "|", "-nullvalue", nullText, database.string(), sql},
        nullptr, withErrors);
}

std::string QuerySqlite(const std::filesystem::path& database, const std::string& sql)
{
    return SqliteRows(database, sql, "None", false);
}

::testing::AssertionResult LoadModelDatabase(const std::filesystem::path& database, const std::string& rows)
{
    if (::testing::AssertionResult has = HasProgram("sqlite3", "sqlite3"); !has)
        return has;
    const std::filesystem::path data = TestDataDir() / "modeldb";
    // The schema has to go in first, as the rows need its tables; && keeps the rows from being
    // loaded when the schema failed.
    const std::string command = "sqlite3 '" + database.string() + "' < '" + (data / "schema.sql").string() +
                                "' && sqlite3 '" + database.string() + "' < '" + (data / rows).string() + "'";
    if (std::system(command.c_str()) != 0)
        return ::testing::AssertionFailure() << "failed: " << command;
    return ::testing::AssertionSuccess();
}

std::string CommandOutput(const std::string& command, int* status)
{
    std::string out;
    int ignored = 0;
    if (status == nullptr)
        status = &ignored;
    *status = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        // The pipe is read to its end before pclose waits for the command; a command with much
        // output would otherwise block on a full pipe.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        // pclose gives a wait status, not an exit code: a command that ends with exit 3 yields 3,
        // one killed by a signal yields -1.
        const int raw = ::pclose(pipe);
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return out;
}

std::string ProgramOutput(const std::vector<std::string>& argv, int* status, bool withErrors,
                          const std::vector<std::string>& environment)
{
    int ignored = 0;
    if (status == nullptr)
        status = &ignored;
    *status = -1;
    std::string out;
    if (argv.empty())
        return out;
    // These pointers refer to the strings of argv, which outlive the call. The cast is there
    // because posix_spawnp takes char* const[]; it does not change the strings.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The entries given come first: the program's getenv finds them before
    // this process's own of the same name.
    std::vector<char*> env;
    for (const std::string& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e != nullptr; ++e)
        env.push_back(*e);
    env.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0)
        return out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child in the order they are added. The pipe's write end has to be
    // duplicated onto standard output, and onto standard error if wanted, before the original
    // descriptor is closed.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (withErrors)
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned == 0)
    {
        // The parent has closed its own write end by now; otherwise read would never see the end
        // of the output. Reading comes before waitpid so that the child cannot stall on a full
        // pipe while the parent waits for it.
        char buffer[4096];
        for (;;)
        {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            // A signal that interrupts the read is no end of output, so the read is repeated.
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        int raw = 0;
        // Waiting also clears the ended child from the process table; an interrupted wait is
        // started again.
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR)
        {
        }
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    ::close(fds[0]);
    return out;
}

::testing::AssertionResult RunExampleModel(const std::string& name, const std::filesystem::path& home,
                                           const std::string& program, const std::string& engineLibrary)
{
    const std::filesystem::path folder = home / name;
    ::testing::AssertionResult copied = CopyExampleModel(name, folder);
    if (!copied)
        return copied;
    ::setenv("QUOR_ENGINE_LIBRARY", engineLibrary.c_str(), 1);
    int status = 0;
    // QUOR_SETTINGS_DIR stands before the command and holds for this one run, while
    // QUOR_ENGINE_LIBRARY was set in this process and stays set for what it starts later. The 2>&1
    // brings the program's errors into log for the failure message.
    const std::string log = CommandOutput("QUOR_SETTINGS_DIR='" + (home / "settings").string() + "' '" + program +
                                              "' run '" + folder.string() + "' 2>&1",
                                          &status);
    if (status != 0)
        return ::testing::AssertionFailure() << "quor run " << folder << " ended with " << status << ":\n" << log;
    return ::testing::AssertionSuccess();
}

} // namespace testsupport

// Reads the running program's path from /proc and climbs from its folder towards the root, taking
// the first folder with a CMakeCache.txt. Where the link cannot be read, the current folder is the
// answer.
std::filesystem::path testsupport::BuildDir()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path();
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path())
    {
        if (std::filesystem::exists(dir / "CMakeCache.txt", ec))
            return dir;
        // The root is its own parent, so the test for an empty path would never end the climb
        // there.
        if (dir == dir.parent_path())
            break;
    }
    return exe.parent_path();
}
