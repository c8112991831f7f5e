/*
 * Finds the newest solution in a database and remembers the answer per file, so that it can be
 * given again without opening the database. ReadNewestSolution queries an open connection; the
 * caller hands its result to NoteNewestSolution, which stores it with a stamp of the file.
 * NotedNewestSolution gives it back only while a fresh stamp equals the stored one and no journal
 * lies beside the file. The notes are shared by the whole process under one mutex.
 */
#include "results/LastStoredSolution.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbValue.h"
#include "platform/os/Path.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

namespace
{

// A file as it stands: which file, its size and times, and the SQLite header
// (whose change counter every commit in the rollback journal's mode moves).
struct CFileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::array<unsigned char, 100> header{};

    bool operator==(const CFileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec && header == o.header;
    }
};

// Gives no stamp for a missing, irregular or unreadable file, or one shorter than the 100-byte
// header. An empty database file is therefore never noted.
std::optional<CFileStamp> StampOf(const CString& path)
{
    const std::string native = PathToUtf8(path);
    struct stat before
    {
    };
    if (::stat(native.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return std::nullopt;
    CFileStamp stamp;
    stamp.device = before.st_dev;
    stamp.inode = before.st_ino;
    stamp.size = before.st_size;
    stamp.modified = before.st_mtim;
    stamp.changed = before.st_ctim;
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (f == nullptr)
        return std::nullopt;
    const std::size_t got = std::fread(stamp.header.data(), 1, stamp.header.size(), f);
    std::fclose(f);
    if (got != stamp.header.size())
        return std::nullopt;
    return stamp;
}

struct CNote
{
    CFileStamp stamp;
    // False is an answer worth keeping too: the database was asked and had no solution.
    bool found = false;
    long solutionId = 0;
    CString dateTime;
};

// One note a file (a global model's plants have files of their own).
std::mutex g_noteLock;
std::vector<CNote> g_notes;

} // namespace

bool ReadNewestSolution(CDbConnection& c, long& solutionId, CString& dateTime)
{
    solutionId = 0;
    dateTime.Empty();
    if (!c.TableExists("PrSolution"))
        return false;
    const CDbDialect& d = c.GetDialect();
    const CString table = d.QuoteIdentifier("PrSolution"), id = d.QuoteIdentifier("SolutionID");
    // The subquery picks the highest id, so ids 3, 7 and 5 give 7. On an empty table MAX is null,
    // which equals no id, and the recordset starts at its end.
    auto rows = c.OpenRecordset("SELECT " + id + ", " + d.QuoteIdentifier("DateTime") + " FROM " + table + " WHERE " +
                                id + " = (SELECT MAX(" + id + ") FROM " + table + ")");
    if (rows->IsEOF() || rows->GetValue(0).IsNull())
        return false;
    solutionId = static_cast<long>(rows->GetValue(0).AsInt());
    const CDbValue when = rows->GetValue(1);
    // A null date still counts as a found solution, with an empty text.
    dateTime = when.IsNull() ? CString() : when.AsText();
    return true;
}

void NoteNewestSolution(const CString& path, bool found, long solutionId, const CString& dateTime)
{
    const std::optional<CFileStamp> stamp = StampOf(path);
    if (!stamp)
        return;
    const std::lock_guard<std::mutex> lock(g_noteLock);
    // Matches by device and inode, not by path, so two paths to one file share a note and a newer
    // note replaces the older.
    std::erase_if(g_notes,
                  [&](const CNote& n) { return n.stamp.device == stamp->device && n.stamp.inode == stamp->inode; });
    // Runs after the removal above, so renewing a known file's note pushes out no other. The front
    // is the one noted longest ago.
    if (g_notes.size() >= 16)
        g_notes.erase(g_notes.begin());
    g_notes.push_back({*stamp, found, solutionId, dateTime});
}

// The return value says whether the note can be used; found says whether there is a solution. On
// false the caller has to query the database.
bool NotedNewestSolution(const CString& path, bool& found, long& solutionId, CString& dateTime)
{
    const std::optional<CFileStamp> stamp = StampOf(path);
    if (!stamp)
        return false;
    {
        const std::lock_guard<std::mutex> lock(g_noteLock);
        const auto n =
            std::find_if(g_notes.begin(), g_notes.end(), [&](const CNote& note) { return note.stamp == *stamp; });
        if (n == g_notes.end())
            return false;
        found = n->found;
        solutionId = found ? n->solutionId : 0;
        dateTime = found ? n->dateTime : CString();
    }
    // Commits another program keeps in a write-ahead log, or a journal a
    // writer left, change what the file reads as without changing the file.
    const std::string native = PathToUtf8(path);
    struct stat side
    {
    };
    // For run.db this looks for run.db-wal and run.db-journal. Their mere presence, even when
    // empty, rejects the note, and the outputs filled above are cleared again.
    for (const char* suffix : {"-wal", "-journal"})
        if (::stat((native + suffix).c_str(), &side) == 0)
        {
            found = false;
            solutionId = 0;
            dateTime.Empty();
            return false;
        }
    return true;
}

void ForgetNewestSolution()
{
    const std::lock_guard<std::mutex> lock(g_noteLock);
    g_notes.clear();
}
