#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "tests/support/TempFolder.h"

namespace
{
// The write calls this process made so far (the kernel's count).
long long WriteCalls()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "syscw:")
            return value;
    return -1;
}

long long FileSize(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// A writer's connection to a new file in the write-ahead log's mode, as the
// results writer keeps its file, with a table of numbered rows.
void OpenLogged(CDbConnection& db, const std::string& path)
{
    db.OpenFile(path.c_str(), false, true);
    ASSERT_EQ(db.QueryValue("PRAGMA journal_mode = WAL").AsText(), CString("wal"));
    db.Execute("PRAGMA synchronous = NORMAL");
    db.Execute("CREATE TABLE IF NOT EXISTS t (k INTEGER PRIMARY KEY, v TEXT)");
    // An index whose pages a transaction changes again and again, as the
    // results tables' key indexes are.
    db.Execute("CREATE INDEX IF NOT EXISTS t_spread ON t (k % 7, v)");
}

// Adds rows first..last, each of about a kilobyte that tells its number.
void AddRows(CDbConnection& db, int first, int last)
{
    db.Execute("WITH RECURSIVE n(x) AS (SELECT ? UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
               "INSERT INTO t (k, v) SELECT x, printf('%d-%.1000d', x, x) FROM n",
               {CDbValue(first), CDbValue(last)});
}

// The rows' count, and whether each holds what AddRows put in it.
long long SoundRows(CDbConnection& db)
{
    const long long wrong = db.QueryValue("SELECT count(*) FROM t WHERE v <> printf('%d-%.1000d', k, k)").AsInt();
    return wrong == 0 ? db.QueryValue("SELECT count(*) FROM t").AsInt() : -wrong;
}
} // namespace

// A commit's pages go to the log in a few writes instead of two for each
// page, and another connection sees the whole commit as soon as it returns.
TEST(SqliteLogLayer, ACommitsFramesAreWrittenTogetherAndSeenAtOnce)
{
    testsupport::TempFolder folder("sqlitelog");
    const std::string path = folder / "r.db";
    CDbConnection writer;
    OpenLogged(writer, path);
    CDbConnection reader;
    reader.OpenFile(path.c_str(), true, false);
    EXPECT_EQ(SoundRows(reader), 0);

    writer.BeginTrans();
    AddRows(writer, 1, 200);
    const long long logBefore = FileSize(path + "-wal");
    const long long writesBefore = WriteCalls();
    ASSERT_GE(writesBefore, 0) << "the kernel's count of write calls cannot be read";
    writer.CommitTrans();
    const long long writes = WriteCalls() - writesBefore;
    const long long frames = (FileSize(path + "-wal") - logBefore) / (24 + 4096);
    ASSERT_GE(frames, 50);
    // Two calls a frame when the frames are written as SQLite hands them.
    EXPECT_LE(writes * 8, frames) << writes << " writes for " << frames << " frames";
    EXPECT_EQ(SoundRows(reader), 200);
}

// Pages a transaction wrote to the log before its commit (its cache full)
// are read back as written, and their checksums written again at the
// commit; a process killed right after a commit, or in the middle of its
// next transaction, leaves a file holding exactly its commits.
TEST(SqliteLogLayer, FramesHeldAreReadBackAndAKilledWriterKeepsItsCommits)
{
    const struct
    {
        const char* when;
        bool nextTransaction;
    } kills[] = {{"right after a commit", false}, {"in the next transaction", true}};
    for (const auto& k : kills)
    {
        testsupport::TempFolder folder("sqlitelog");
        const std::string path = folder / "r.db";
        {
            CDbConnection writer;
            OpenLogged(writer, path);
            writer.Execute("PRAGMA cache_size = 10");
            writer.BeginTrans();
            AddRows(writer, 1, 600);
            EXPECT_EQ(SoundRows(writer), 600) << k.when;
            // The commit writes the checksums of the frames after the first
            // it changed again: together, as new frames are.
            const long long writesBefore = WriteCalls();
            writer.CommitTrans();
            const long long writes = WriteCalls() - writesBefore;
            const long long frames = (FileSize(path + "-wal") - 32) / (24 + 4096);
            ASSERT_GE(frames, 150);
            EXPECT_LE(writes * 8, frames) << writes << " writes for " << frames << " frames";
            EXPECT_EQ(SoundRows(writer), 600) << k.when;
        }

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            try
            {
                CDbConnection writer;
                writer.OpenFile(path.c_str(), false, false);
                writer.Execute("PRAGMA synchronous = NORMAL");
                writer.Execute("PRAGMA cache_size = 10");
                writer.BeginTrans();
                AddRows(writer, 601, 700);
                writer.CommitTrans();
                if (k.nextTransaction)
                {
                    writer.BeginTrans();
                    AddRows(writer, 701, 1500);
                }
                // Killed with the connection open.
                ::kill(::getpid(), SIGKILL);
            }
            catch (CDbException* e)
            {
                e->Delete();
                ::_exit(3);
            }
            ::_exit(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << k.when << ": " << status;

        CDbConnection after;
        after.OpenFile(path.c_str(), true, false);
        EXPECT_EQ(after.QueryValue("PRAGMA integrity_check").AsText(), CString("ok")) << k.when;
        EXPECT_EQ(SoundRows(after), 700) << k.when;
    }
}

// A commit whose frames cannot all be written fails (the file's size limit
// reached), and the file keeps the commits before it.
TEST(SqliteLogLayer, ACommitThatCannotBeWrittenFails)
{
    testsupport::TempFolder folder("sqlitelog");
    const std::string path = folder / "r.db";
    {
        CDbConnection writer;
        OpenLogged(writer, path);
        writer.BeginTrans();
        AddRows(writer, 1, 100);
        writer.CommitTrans();
    }
    // Room for the file and its other companions, not for the next commit's frames.
    const long long limit = FileSize(path) + 128 * 1024;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        ::setrlimit(RLIMIT_FSIZE, &size);
        CDbConnection writer;
        try
        {
            writer.OpenFile(path.c_str(), false, false);
            writer.Execute("PRAGMA synchronous = NORMAL");
            writer.BeginTrans();
            AddRows(writer, 101, 400);
        }
        catch (CDbException* e)
        {
            e->Delete();
            ::_exit(3);
        }
        try
        {
            writer.CommitTrans();
        }
        catch (CDbException* e)
        {
            e->Delete();
            ::_exit(0);
        }
        // The commit said it was stored: left as it stands.
        ::_exit(5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the commit was reported stored: " << status;

    CDbConnection after;
    after.OpenFile(path.c_str(), true, false);
    EXPECT_EQ(after.QueryValue("PRAGMA integrity_check").AsText(), CString("ok"));
    EXPECT_EQ(SoundRows(after), 100);
}
