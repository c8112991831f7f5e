#include "results/ResultsDatabaseFile.h"

#include "platform/db/DbConnectString.h"
#include "platform/db/DbException.h"
#include "platform/db/DbTypes.h"
#include "platform/os/MessagePath.h"
#include "platform/os/Path.h"
#include "results/ResultsFileTemplate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CString TakeDbExceptionText(CDbException* e)
{
    CString text = e->m_strError;
    e->Delete();
    return text;
}

namespace
{
unsigned char UpperAscii(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}
} // namespace

std::size_t COpenResultsTable::NoCaseHash::operator()(std::string_view name) const
{
    // FNV-1a over the upper-case bytes.
    std::size_t h = 14695981039346656037ull;
    for (char c : name)
        h = (h ^ UpperAscii(c)) * 1099511628211ull;
    return h;
}

bool COpenResultsTable::NoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

int COpenResultsTable::FindColumn(std::string_view name) const
{
    // Writers mostly set a row's columns in their declared order: the column
    // after the one found last is tried before the look-up.
    const std::size_t guess = m_nNextColumn < m_columns.size() ? m_nNextColumn : 0;
    if (guess < m_columns.size())
    {
        const CString& candidate = m_columns[guess].name;
        if (static_cast<std::size_t>(candidate.GetLength()) == name.size() &&
            std::memcmp(candidate.GetString(), name.data(), name.size()) == 0)
        {
            m_nNextColumn = guess + 1;
            return static_cast<int>(guess);
        }
    }
    auto it = m_index.find(name);
    if (it == m_index.end())
        return -1;
    m_nNextColumn = static_cast<std::size_t>(it->second) + 1;
    return it->second;
}

void COpenResultsTable::AddColumn(const Column& column)
{
    m_index[column.name.str()] = static_cast<int>(m_columns.size());
    m_columns.push_back(column);
    m_places.clear();
}

CDbColumnInfo ResultsColumnInfo(const CString& strName, ResultsColumnKind kind, int size)
{
    CDbColumnInfo c;
    c.m_strName = strName;
    switch (kind)
    {
    case ResultsColumnKind::Long: c.m_nSqlType = DbSqlType::Integer; break;
    case ResultsColumnKind::Short: c.m_nSqlType = DbSqlType::SmallInt; break;
    case ResultsColumnKind::Double: c.m_nSqlType = DbSqlType::Double; break;
    case ResultsColumnKind::Date: c.m_nSqlType = DbSqlType::Timestamp; break;
    case ResultsColumnKind::Time: c.m_nSqlType = DbSqlType::Time; break;
    case ResultsColumnKind::TimeStamp: c.m_nSqlType = DbSqlType::Timestamp; break;
    case ResultsColumnKind::Memo: c.m_nSqlType = DbSqlType::LongVarChar; break;
    case ResultsColumnKind::Text:
        c.m_nSqlType = DbSqlType::VarChar;
        c.m_lSize = size > 0 ? size : 255;
        break;
    }
    return c;
}

CResultsDatabaseFile::~CResultsDatabaseFile()
{
    CString ignored;
    Close(ignored);
}

namespace
{
// A file made here in the write-ahead log's mode, which holds nothing but
// its image, put in the ordinary mode: its version bytes set to 1 and the
// log and shared memory a failed open left beside it removed (the library
// would take a log beside the file for the log's mode again).
bool MarkRollbackMode(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const char versions[2] = {1, 1};
    const bool marked = ::pwrite(fd, versions, 2, 18) == 2;
    ::close(fd);
    for (const char* companion : {"-wal", "-shm"})
        (void)::unlink((path + companion).c_str());
    return marked;
}

} // namespace

BOOL CResultsDatabaseFile::OpenFile(const CString& strPath, CString& strError, unsigned nNewFileMode, bool bWriteAhead,
                                    const CResultsFileImage* pImage)
{
    return OpenFile(
        strPath, strError, nNewFileMode, bWriteAhead,
        pImage ? ImageSource([pImage] { return std::shared_ptr<const CResultsFileImage>(pImage, [](auto*) {}); })
               : ImageSource());
}

BOOL CResultsDatabaseFile::OpenFile(const CString& strPath, CString& strError, unsigned nNewFileMode, bool bWriteAhead,
                                    const ImageSource& image)
{
    m_templateTables.clear();
    m_imageFilled.clear();
    m_bOthersChanged = false;
    m_strImageViews.clear();
    m_imageTableNames.clear();
    m_nImageSchemaVersion = -1;
    m_pendingViews.clear();
    const std::string path = PathToUtf8(strPath);
    // A link in the results folder could send the run's results into any
    // file the user may write: it is never followed.
    struct stat st
    {
    };
    // A file its folder's kept listing holds no entry for is not looked at
    // (nor, below, are such companions).
    const std::size_t cut = path.rfind('/');
    const std::vector<int> listed =
        cut == std::string::npos ? std::vector<int>(4, -1)
                                 : KnownInFolderListing(cut == 0 ? std::string("/") : path.substr(0, cut),
                                                        {path.substr(cut + 1), path.substr(cut + 1) + "-journal",
                                                         path.substr(cut + 1) + "-wal", path.substr(cut + 1) + "-shm"});
    const bool exists = listed[0] != 0 && ::lstat(path.c_str(), &st) == 0;
    // Messages name the file as the file system spells it; a file not there
    // (yet) by its folder's spelling and the name it is made with.
    const std::size_t leaf = path.rfind('/');
    const CString shown = exists || leaf == std::string::npos || leaf == 0
                              ? PathForMessage(strPath)
                              : PathForMessage(PathFromUtf8(path.substr(0, leaf))) + PathFromUtf8(path.substr(leaf));
    m_strName = shown;
    if (exists && S_ISLNK(st.st_mode))
    {
        strError = "The results database " + shown + " is a symbolic link; a link is not followed.";
        return FALSE;
    }
    // Nor through the files the database library keeps beside it: a link
    // planted at its journal would turn a commit into a write elsewhere.
    bool companions = false;
    int listedAt = 0;
    for (const char* companion : {"-journal", "-wal", "-shm"})
        if (listed[static_cast<std::size_t>(++listedAt)] != 0 && ::lstat((path + companion).c_str(), &st) == 0)
        {
            companions = true;
            if (!S_ISLNK(st.st_mode))
                continue;
            strError = "The results database " + shown + " cannot be written: its journal " + shown + companion +
                       " is a symbolic link; a link is not followed.";
            return FALSE;
        }
    // A journal left beside a missing file would be played back into the
    // image: the file is then made empty, as the library makes it.
    bool made = false;
    bool madeWriteAhead = false; // made here in the write-ahead log's mode
    // Asked for before the file is made, so that the file is written whole
    // right after it appears.
    const std::shared_ptr<const CResultsFileImage> first = !exists && image && !companions ? image() : nullptr;
    if (!exists && (nNewFileMode != 0 || first))
    {
        // Made with its mode first, so it is never readable wider than asked.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, nNewFileMode != 0 ? 0600 : 0644);
        if (fd >= 0)
        {
            made = true;
            if (nNewFileMode != 0)
                (void)::fchmod(fd, nNewFileMode & 0666);
            // A run's writer keeps its commits in the write-ahead log from
            // its first: a file made here starts in that mode, so that it
            // is never changed to it (nor written through a rollback
            // journal). Until the image is written whole the file is empty,
            // which the library takes as a new database.
            if (first && WriteResultsFileImage(fd, *first, bWriteAhead))
            {
                m_templateTables = first->tables;
                m_imageFilled = first->filled;
                m_bTemplateKeyIndexes = first->keyIndexes;
                m_strImageViews = first->viewsKey;
                m_pendingViews = first->views;
                for (const CResultsTableDef* def : first->tables)
                    m_imageTableNames.emplace_back(def->name);
                madeWriteAhead = bWriteAhead;
            }
            ::close(fd);
        }
    }
    if (exists && ::access(path.c_str(), W_OK) != 0)
    {
        strError = "The results database " + shown + " cannot be written (the file is read-only).";
        return FALSE;
    }
    if (exists && CDbConnection::DetectFileKind(strPath) != CDbConnection::fileSqlite)
    {
        strError = "The results database " + shown + " is not a database this program can write.";
        return FALSE;
    }
    // The library refuses a link anywhere in the path it is given: it gets
    // the folder with its own links resolved, so only the file itself is
    // refused when it is one.
    CString openPath = strPath;
    {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
        char resolved[PATH_MAX];
        if (::realpath(folder.c_str(), resolved) != nullptr)
            openPath = PathFromUtf8(std::string(resolved) + "/" +
                                    (slash == std::string::npos ? path : path.substr(slash + 1)));
    }
    m_bMadeByThisWriter = !exists;
    for (;;)
        try
        {
            OpenWriter(openPath, !exists && !made, bWriteAhead);
            // What the file is now: a later look tells whether another program changed it.
            (void)ChangedByOthers();
            m_bOthersChanged = false;
            if (!m_strImageViews.empty())
                m_nImageSchemaVersion = m_conn.QueryValue("PRAGMA schema_version").AsInt();
            return TRUE;
        }
        catch (CDbException* e)
        {
            CString text = TakeDbExceptionText(e);
            m_bInTransaction = false;
            CloseConnection();
            const bool held = text.Find("locked") >= 0 || text.Find("busy") >= 0;
            // A file system that cannot hold the log's shared memory: the
            // file made here goes back to the ordinary mode, as a file that
            // was there would stay in it, and is opened again.
            if (!held && madeWriteAhead)
            {
                madeWriteAhead = false;
                if (MarkRollbackMode(path))
                    continue;
            }
            if (held)
                strError = "The results database " + shown + " is held by another writer: " + text;
            else
                strError = "The results database " + shown + " cannot be opened: " + text;
            return FALSE;
        }
}

void CResultsDatabaseFile::OpenWriter(const CString& openPath, bool bCreate, bool bWriteAhead)
{
    // A file that is there (or was made above) is opened as it is: the
    // library creates only a file that is missing. Its first bytes were
    // looked at (or written) just before.
    m_conn.OpenFile(openPath, false, bCreate, true, !bCreate);
    m_bBatched = IsSqlite();
    m_bLargeBatches = false;
    m_bClientSideValues = false;
    m_bCopyRows = false;
    // Reading the catalogue fails at once on a file that only looks like
    // a database (the SQLite connection read it as it opened).
    if (!IsSqlite())
        m_conn.ListTables();
    m_conn.SetLockWait(m_nWriterWait);
    // A file left in the write-ahead log's mode by a run that did not
    // end is put back in its ordinary mode when this connection closes.
    m_bWriteAhead = m_conn.QueryValue("PRAGMA journal_mode").AsText().CompareNoCase("wal") == 0;
    if (m_bWriteAhead)
        m_conn.Execute("PRAGMA synchronous = NORMAL");
    BoundPageCache();
    m_bWantWriteAhead = bWriteAhead && !m_bWriteAhead;
    m_nCommits = 0;
    // The write lock is taken now, so a file held by another writer is
    // refused before anything is written.
    EnsureTransaction();
}

namespace
{
// A PostgreSQL driver puts a statement's values into its text itself unless
// the connection says otherwise: the server then takes each batch of rows as
// one statement instead of preparing it and binding every value, which
// writes a case's rows in about two thirds of the time.
// `clientSide` tells whether the values then go in the statement's text.
CString WithClientSideValues(const CString& strConnect, bool& clientSide)
{
    clientSide = false;
    CDbConnectParts parts;
    if (!ParseConnectString(strConnect, parts))
        return strConnect;
    CString driver = FindConnectValue(parts, "DRIVER");
    driver.MakeUpper();
    if (driver.Find("POSTGRESQL") < 0)
        return strConnect;
    bool given = false;
    CString prepare = FindConnectValue(parts, "UseServerSidePrepare", &given);
    prepare.Trim();
    clientSide = !given || prepare == "0";
    if (given)
        return strConnect;
    parts.emplace_back("UseServerSidePrepare", "0");
    return BuildConnectString(parts);
}
} // namespace

BOOL CResultsDatabaseFile::OpenOdbc(const CString& strConnect, CString& strError)
{
    try
    {
        // A PostgreSQL server named by its host is reached through its own
        // client library: the case's transaction then carries its rows by
        // COPY. Any other source (or no client library) goes through ODBC.
        CString why;
        m_bCopyRows = m_conn.OpenPostgres(strConnect, why);
        bool clientSide = false;
        if (!m_bCopyRows)
            m_conn.OpenOdbc(WithClientSideValues(strConnect, clientSide));
        m_bClientSideValues = clientSide;
        m_strName = m_conn.GetName();
        // A PostgreSQL server takes rows in statements of many rows: one
        // round trip per row costs forty times what the server needs.
        m_bBatched = m_conn.GetDialect().GetKind() == CDbDialect::dialectPostgreSql;
        m_bLargeBatches = m_bBatched;
    }
    catch (CDbException* e)
    {
        CloseConnection();
        strError = "The results database cannot be opened: " + TakeDbExceptionText(e);
        return FALSE;
    }
    return TRUE;
}

bool CResultsDatabaseFile::IsSqlite() const
{
    return m_conn.IsOpen() && m_conn.GetDialect().GetKind() == CDbDialect::dialectSqlite;
}

void CResultsDatabaseFile::EnsureTransaction()
{
    if (!m_conn.IsOpen() || m_bInTransaction)
        return;
    // SQLite: the write lock is taken at the start, so a file held by another
    // writer is refused before anything is written.
    if (IsSqlite())
    {
        m_conn.SetLockWait(m_nWriterWait);
        if (m_bWantWriteAhead && m_nCommits > 0)
            StartWriteAhead();
        m_conn.Execute("BEGIN IMMEDIATE");
        // Holding the write lock, the case waits as long as its commit may
        // need for readers between two of their queries (the run's own
        // report workers read earlier cases meanwhile) instead of failing.
        m_conn.SetLockWait(120000);
        m_bInTransaction = true;
        // A new file's views go in with its first commit (a run ended after
        // it leaves them in the file), and again with the next transaction
        // when the one that held them was rolled back. This connection does
        // not parse them: its own statements name no view. Views written in
        // part are never committed.
        if (!m_pendingViews.empty())
            try
            {
                m_conn.AddUnparsedCatalogueRows(m_pendingViews);
            }
            catch (CDbException*)
            {
                m_bInTransaction = false;
                try
                {
                    m_conn.Execute("ROLLBACK");
                }
                catch (CDbException* e)
                {
                    e->Delete();
                }
                throw;
            }
        return;
    }
    m_conn.BeginTrans();
    m_bInTransaction = true;
}

BOOL CResultsDatabaseFile::Commit(CString& strError)
{
    if (!InTransaction())
        return TRUE;
    if (!FlushRows())
    {
        // Rows the writers were told were stored are missing: nothing of the case is kept.
        strError = "The results of the case could not be stored in " + m_strName + ": " + m_strLostRows;
        Rollback();
        return FALSE;
    }
    // A table to be made anew whose declaration did not end goes, as it
    // would have gone when it was opened.
    for (auto& t : m_tables)
        if (t->m_bPurgeWhenDeclared && !t->m_bEnded)
        {
            t->m_bPurgeWhenDeclared = false;
            try
            {
                m_conn.Execute("DROP TABLE IF EXISTS " + Quote(t->m_strName));
            }
            catch (CDbException* e)
            {
                e->Delete();
            }
        }
    // The image's tables that only a run's first case writes (the code
    // tables, the solution's row) and that none took go: a file committed
    // without that case holds only the tables written into it.
    for (auto it = m_templateTables.begin(); it != m_templateTables.end();)
    {
        if (!(*it)->writtenBefore)
        {
            ++it;
            continue;
        }
        try
        {
            m_conn.Execute("DROP TABLE " + Quote((*it)->name));
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
        it = m_templateTables.erase(it);
    }
    // Prepared statements are finished first so the commit is not held up by them.
    for (auto& t : m_tables)
        t->m_bRowOpen = false;
    try
    {
        m_bInTransaction = false;
        if (IsSqlite())
            m_conn.Execute("COMMIT");
        else
            m_conn.CommitTrans();
        ++m_nCommits;
        m_pendingViews.clear();
    }
    catch (CDbException* e)
    {
        strError = "The results of the case could not be stored in " + m_strName + ": " + TakeDbExceptionText(e);
        m_bInTransaction = true;
        Rollback();
        return FALSE;
    }
    // The case's pages are in the file: in the ordinary mode (a cache of up
    // to 64 MB) the cache lets them go, so that it holds one case's pages at
    // a time however many cases came before. The write-ahead log's mode
    // bounds the cache at 1 MB: it keeps them, and the next case finds the
    // pages of the tables it writes (their roots and last pages) without
    // reading them again from the log.
    if (IsSqlite() && !m_bWriteAhead)
    {
        try
        {
            m_conn.Execute("PRAGMA shrink_memory");
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
    }
    return TRUE;
}

void CResultsDatabaseFile::Rollback()
{
    DetachTables();
    m_strLostRows.Empty();
    if (!InTransaction())
        return;
    m_bInTransaction = false;
    try
    {
        if (IsSqlite())
            m_conn.Execute("ROLLBACK");
        else
            m_conn.Rollback();
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
}

void CResultsDatabaseFile::CloseConnection()
{
    m_readerStatements.clear();
    m_conn.Close();
}

BOOL CResultsDatabaseFile::Close(CString& strError)
{
    BOOL ok = TRUE;
    m_templateTables.clear();
    m_imageFilled.clear();
    m_readerStatements.clear();
    if (m_conn.IsOpen())
    {
        // Views a rolled-back transaction held are written by one of their own.
        if (!m_pendingViews.empty() && !m_bInTransaction)
            try
            {
                EnsureTransaction();
            }
            catch (CDbException* e)
            {
                strError = TakeDbExceptionText(e);
                ok = FALSE;
            }
        if (!Commit(strError))
            ok = FALSE;
        DetachTables();
        m_detached.clear();
        if (m_bWriteAhead && !m_bInTransaction)
            EndWriteAhead();
        try
        {
            CloseConnection();
        }
        catch (CDbException* e)
        {
            strError = TakeDbExceptionText(e);
            ok = FALSE;
        }
    }
    return ok;
}

void CResultsDatabaseFile::BoundPageCache()
{
    // In the write-ahead log's mode a transaction's pages beyond the cache go
    // to the log as the case is written (readers of the file do not see them
    // before the commit, and the writer takes no lock for them): a case's
    // pages (15-18 MB for a large model) are not all held until its commit,
    // beside the next case's solve and the reports' reads. In the ordinary
    // mode pages written out before the commit take the file's exclusive
    // lock while the case is written, shutting out the reports that read
    // it: there the cache has room for a large case's pages (up to 64 MB,
    // taken as needed) and the case's pages go to the file at its commit.
    m_conn.Execute(m_bWriteAhead ? "PRAGMA cache_size = -1024" : "PRAGMA cache_size = -65536");
}

void CResultsDatabaseFile::StartWriteAhead()
{
    // Tried once: the mode cannot be had while another connection reads the
    // file (the run then goes on writing in the ordinary mode).
    m_bWantWriteAhead = false;
    // The change of mode moves the data version of this connection too: what
    // others changed before it is noted first, and the version looked at again after.
    const bool seen = ChangedByOthers();
    try
    {
        // The change rewrites the file's first page with only its version
        // bytes and change counter changed, all in the header's first 100
        // bytes: a write cut short leaves either header, each whole. It goes
        // without a rollback journal (the library changes the mode that way
        // from the journal kept in memory), so it makes no file beside it.
        m_conn.Execute("PRAGMA journal_mode = MEMORY");
        const CDbValue mode = m_conn.QueryValue("PRAGMA journal_mode = WAL");
        m_bWriteAhead = !mode.IsNull() && mode.AsText().CompareNoCase("wal") == 0;
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
    try
    {
        // The file's transactions keep a journal on the disk in either mode.
        if (m_bWriteAhead)
            m_conn.Execute("PRAGMA synchronous = NORMAL");
        else
            m_conn.Execute("PRAGMA journal_mode = DELETE");
        BoundPageCache();
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
    // (What the second look sees is this connection's own change of mode.)
    const bool others = m_bOthersChanged;
    (void)ChangedByOthers();
    m_bChangeSeen = seen;
    m_bOthersChanged = others;
}

void CResultsDatabaseFile::EndWriteAhead()
{
    m_bWriteAhead = false;
    try
    {
        // Readers still open (another program's) are not waited for: the
        // log is then merged by the last connection to close.
        m_conn.SetLockWait(0);
        m_conn.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
        // With the log merged, leaving its mode rewrites the first page with
        // only the header's version bytes and change counter changed (see
        // StartWriteAhead): no rollback journal is made for it. The
        // connection closes right after, writing nothing more in the mode
        // kept in memory (the file's next connection takes its ordinary one).
        m_conn.Execute("PRAGMA journal_mode = MEMORY");
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
}

void CResultsDatabaseFile::DetachTables()
{
    // What was held may not be in the file (a rollback detaches the tables).
    for (auto& [name, held] : m_held)
        held = CHeldRows();
    m_pLastFound = nullptr;
    for (auto& t : m_tables)
    {
        DropPending(*t);
        t->m_pDb = nullptr;
        t->ForgetInsert();
        m_detached.push_back(std::move(t));
    }
    m_tables.clear();
    m_tableIndex.clear();
}

namespace
{
// A table's name as CompareNoCase compares it: up to its first NUL, ASCII
// letters in lower case.
std::string FoldedTableName(const CString& name)
{
    std::string folded(name.GetString());
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}
} // namespace

COpenResultsTable* CResultsDatabaseFile::FindTable(const CString& strName) const
{
    if (m_pLastFound != nullptr &&
        (m_pLastFound->m_strName == strName || m_pLastFound->m_strName.CompareNoCase(strName) == 0))
        return m_pLastFound;
    const auto found = m_tableIndex.find(FoldedTableName(strName));
    return found == m_tableIndex.end() ? nullptr : (m_pLastFound = found->second);
}

COpenResultsTable* CResultsDatabaseFile::AddTable(const CString& strName)
{
    m_tables.push_back(std::make_unique<COpenResultsTable>(strName, this));
    m_tableIndex.emplace(FoldedTableName(strName), m_tables.back().get());
    return m_tables.back().get();
}

bool CResultsDatabaseFile::TableExists(const CString& strName)
{
    return m_conn.TableExists(strName);
}

const CResultsTableDef* CResultsDatabaseFile::TakeTemplateTable(const CString& strName)
{
    for (auto it = m_templateTables.begin(); it != m_templateTables.end(); ++it)
        if (strName.CompareNoCase((*it)->name) == 0)
        {
            const CResultsTableDef* def = *it;
            m_templateTables.erase(it);
            return def;
        }
    return nullptr;
}

const std::vector<std::pair<CString, CString>>& CResultsDatabaseFile::CatalogueEntriesOf(const CString& strTable)
{
    // Any change of the catalogue (this connection's or another's) moves the version.
    const long long version = m_conn.QueryValue("PRAGMA schema_version").AsInt();
    if (version != m_nCatalogueVersion)
    {
        m_catalogue.clear();
        m_nCatalogueVersion = -1;
        auto rows = m_conn.GetBackend().Prepare(
            "SELECT tbl_name, type, sql FROM sqlite_master ORDER BY type = 'table' DESC, name");
        rows->Execute({});
        std::vector<CDbValue> row;
        while (rows->Fetch(row))
            if (row.size() == 3 && !row[0].IsNull())
                m_catalogue[FoldedTableName(row[0].AsText())].emplace_back(row[1].AsText(), row[2].AsText());
        m_nCatalogueVersion = version;
    }
    static const std::vector<std::pair<CString, CString>> none;
    const auto it = m_catalogue.find(FoldedTableName(strTable));
    return it == m_catalogue.end() ? none : it->second;
}

bool CResultsDatabaseFile::HoldsImageViews(const std::string& viewsKey)
{
    if (viewsKey.empty() || viewsKey != m_strImageViews || m_nImageSchemaVersion < 0 || !m_conn.IsOpen())
        return false;
    try
    {
        return m_conn.QueryValue("PRAGMA schema_version").AsInt() == m_nImageSchemaVersion;
    }
    catch (CDbException* e)
    {
        e->Delete();
        return false;
    }
}

bool CResultsDatabaseFile::HoldsTemplateTable(const CString& strName) const
{
    return std::any_of(m_templateTables.begin(), m_templateTables.end(),
                       [&](const CResultsTableDef* def) { return strName.CompareNoCase(def->name) == 0; });
}

bool CResultsDatabaseFile::ChangedByOthers()
{
    if (!IsSqlite() || !m_conn.IsOpen())
        return true;
    try
    {
        const long long version = m_conn.QueryValue("PRAGMA data_version").AsInt();
        const bool changed = m_bChangeSeen || version != m_nDataVersion;
        m_bChangeSeen = false;
        m_nDataVersion = version;
        m_bOthersChanged = m_bOthersChanged || changed;
        return changed;
    }
    catch (CDbException* e)
    {
        e->Delete();
        m_nDataVersion = -1;
        m_bChangeSeen = false;
        m_bOthersChanged = true;
        return true;
    }
}

bool CResultsDatabaseFile::TakeFilledImageTable(const CString& strName,
                                                const std::vector<COpenResultsTable::Column>& columns,
                                                std::uint64_t sourceKey)
{
    if (!m_bMadeByThisWriter || m_bOthersChanged || !HoldsTemplateTable(strName) || !IsSqlite() || !m_conn.IsOpen())
        return false;
    const auto filled =
        std::find_if(m_imageFilled.begin(), m_imageFilled.end(),
                     [&](const CResultsFileImageFilledTable& t) { return strName.CompareNoCase(t.name) == 0; });
    if (filled == m_imageFilled.end() || sourceKey == 0 || filled->sourceKey != sourceKey ||
        filled->columns.size() != columns.size())
        return false;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (filled->columns[i].name != columns[i].name || filled->columns[i].kind != columns[i].kind ||
            filled->columns[i].size != columns[i].size)
            return false;
    // The rows are the image's only while no other connection has written
    // the file: its data version has not moved since the last look.
    try
    {
        if (m_bChangeSeen || m_conn.QueryValue("PRAGMA data_version").AsInt() != m_nDataVersion)
            return false;
    }
    catch (CDbException* e)
    {
        e->Delete();
        return false;
    }
    (void)TakeTemplateTable(strName);
    m_imageFilled.erase(filled);
    return true;
}

void CResultsDatabaseFile::ForgetTable(const CString& strName)
{
    // A table of the first image that was dropped is no longer the image's.
    (void)TakeTemplateTable(strName);
    FlushRows();
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it)
        if ((*it)->m_strName.CompareNoCase(strName) == 0)
        {
            DropPending(**it);
            if (CHeldRows* held = m_held.empty() ? nullptr : FindHeld(**it))
                *held = CHeldRows();
            if (m_pLastFound == it->get())
                m_pLastFound = nullptr;
            (*it)->m_pDb = nullptr;
            (*it)->ForgetInsert();
            const std::string folded = FoldedTableName((*it)->m_strName);
            m_detached.push_back(std::move(*it));
            m_tables.erase(it);
            // A table whose name differs only in the case of its letters
            // takes its place.
            m_tableIndex.erase(folded);
            for (const auto& t : m_tables)
                if (FoldedTableName(t->m_strName) == folded)
                {
                    m_tableIndex.emplace(folded, t.get());
                    break;
                }
            return;
        }
}

std::vector<CString> CResultsDatabaseFile::OpenTableNames() const
{
    std::vector<CString> names;
    for (const auto& t : m_tables)
        if (t->m_bEnded)
            names.push_back(t->m_strName);
    return names;
}

CString CResultsDatabaseFile::InsertSql(const COpenResultsTable& table, int nRows) const
{
    CString columns;
    CString marks = "(";
    for (size_t i = 0; i < table.m_columns.size(); ++i)
    {
        columns += (i ? ", " : "") + Quote(table.m_columns[i].name);
        marks += i ? ", ?" : "?";
    }
    marks += ")";
    CString sql = "INSERT INTO " + Quote(table.m_strName) + " (" + columns + ") VALUES " + marks;
    for (int r = 1; r < nRows; ++r)
        sql += ", " + marks;
    return sql;
}

namespace
{
// Rows per batched insert. An SQLite file: beyond 16 rows a statement saves
// little more (and costs more to prepare again after the file's tables
// change), and the markers stay far below SQLite's limit. A server: each
// statement is a round trip, so as many rows go at once as fit in 999
// markers: the ODBC driver cuts the type of a date marker numbered 1000 or
// more ("timestam") when the server prepares the statement, and the server
// then refuses it. With the values put in the statement's text by the
// driver (bClientSide) there are no typed markers: up to 9999 values go in
// one statement.
int BatchRowsFor(std::size_t nColumns, bool bLarge, bool bClientSide, bool bCopy)
{
    // Rows by COPY: one round trip for every 10,000 rows (of few columns).
    const std::size_t markers = bCopy ? 100000 : bLarge ? (bClientSide ? 9999 : 999) : 4000;
    const std::size_t byMarkers = markers / std::max<std::size_t>(nColumns, 1);
    return static_cast<int>(std::clamp<std::size_t>(byMarkers, 1, bLarge ? 10000 : 16));
}
} // namespace

CDbStatement& CResultsDatabaseFile::OneRowInsert(COpenResultsTable& table)
{
    if (!table.m_insert)
    {
        table.m_insert = m_conn.GetBackend().Prepare(InsertSql(table, 1));
        table.m_bInsertDue = false;
    }
    return *table.m_insert;
}

void CResultsDatabaseFile::StoreRow(COpenResultsTable& table)
{
    if (table.m_bRowInPlace)
        ThrowDbException(CDbException::errorGeneric, "a row of the table is still being built");
    if (!m_bBatched)
    {
        OneRowInsert(table).Execute(table.m_row);
        if (!m_held.empty())
            HoldInserted(table, table.m_row, false);
        return;
    }
    if (table.m_nBatchRows == 0)
        table.m_nBatchRows = BatchRowsFor(table.m_columns.size(), m_bLargeBatches, m_bClientSideValues, m_bCopyRows);
    if (table.m_pending.empty())
        table.m_pending.reserve(table.m_row.size() * static_cast<std::size_t>(table.m_nBatchRows));
    table.m_pending.insert(table.m_pending.end(), std::make_move_iterator(table.m_row.begin()),
                           std::make_move_iterator(table.m_row.end()));
    if (++table.m_nPending >= table.m_nBatchRows)
        InsertPending(table);
}

bool CResultsDatabaseFile::BeginRowInPlace(COpenResultsTable& table)
{
    if (!m_bBatched)
        return false;
    DropRowInPlace(table);
    const std::size_t width = table.m_columns.size();
    if (table.m_nBatchRows == 0)
        table.m_nBatchRows = BatchRowsFor(width, m_bLargeBatches, m_bClientSideValues, m_bCopyRows);
    if (table.m_pending.empty())
        table.m_pending.reserve(width * static_cast<std::size_t>(table.m_nBatchRows));
    table.m_pending.resize(width * static_cast<std::size_t>(table.m_nPending + 1));
    table.m_bRowInPlace = true;
    return true;
}

CDbValue* CResultsDatabaseFile::RowInPlace(COpenResultsTable& table)
{
    const std::size_t at = table.m_columns.size() * static_cast<std::size_t>(table.m_nPending);
    if (!table.m_bRowInPlace || table.m_pending.size() != at + table.m_columns.size())
        return nullptr;
    return table.m_pending.data() + at;
}

void CResultsDatabaseFile::EndRowInPlace(COpenResultsTable& table)
{
    if (!RowInPlace(table))
        ThrowDbException(CDbException::errorGeneric, "no row of the table is being built");
    table.m_bRowInPlace = false;
    if (++table.m_nPending >= table.m_nBatchRows)
        InsertPending(table);
}

void CResultsDatabaseFile::DropRowInPlace(COpenResultsTable& table)
{
    if (!table.m_bRowInPlace)
        return;
    table.m_bRowInPlace = false;
    table.m_pending.resize(
        std::min(table.m_pending.size(), table.m_columns.size() * static_cast<std::size_t>(table.m_nPending)));
}

void CResultsDatabaseFile::StoreRows(COpenResultsTable& table, std::vector<CDbValue>& rows)
{
    const std::size_t width = table.m_columns.size();
    if (width == 0 || rows.size() % width != 0)
        ThrowDbException(CDbException::errorBadArgument, "the rows do not match the table's columns");
    if (table.m_bRowInPlace)
        ThrowDbException(CDbException::errorGeneric, "a row of the table is still being built");
    if (!m_bBatched)
    {
        CDbStatement& insert = OneRowInsert(table);
        for (std::size_t at = 0; at < rows.size(); at += width)
        {
            const auto first = rows.begin() + static_cast<std::ptrdiff_t>(at);
            m_oneRow.assign(std::make_move_iterator(first),
                            std::make_move_iterator(first + static_cast<std::ptrdiff_t>(width)));
            insert.Execute(m_oneRow);
            if (!m_held.empty())
                HoldInserted(table, m_oneRow);
        }
        rows.clear();
        return;
    }
    if (table.m_nBatchRows == 0)
        table.m_nBatchRows = BatchRowsFor(width, m_bLargeBatches, m_bClientSideValues, m_bCopyRows);
    const std::size_t batch = width * static_cast<std::size_t>(table.m_nBatchRows);
    std::size_t at = 0;
    // The rows the table holds back are made a whole batch first, so that
    // the rows go in in their order.
    while (table.m_nPending > 0 && at < rows.size())
    {
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(at);
        table.m_pending.insert(table.m_pending.end(), std::make_move_iterator(first),
                               std::make_move_iterator(first + static_cast<std::ptrdiff_t>(width)));
        at += width;
        if (++table.m_nPending >= table.m_nBatchRows)
            InsertPending(table);
    }
    // Whole batches of an SQLite file go in straight from the rows handed
    // over, without being moved into the held rows and out again.
    if (!m_bCopyRows && !m_bLargeBatches && table.m_nBatchRows > 1)
        for (; rows.size() - at >= batch; at += batch)
        {
            if (!table.m_batchInsert)
                table.m_batchInsert = m_conn.GetBackend().Prepare(InsertSql(table, table.m_nBatchRows));
            try
            {
                table.m_batchInsert->ExecuteRange(rows.data() + at, batch);
            }
            catch (CDbException* e)
            {
                DropPending(table);
                rows.clear();
                if (m_strLostRows.IsEmpty())
                    m_strLostRows = "rows of table " + table.m_strName + " could not be inserted: " + e->m_strError;
                throw;
            }
            // A table whose rows the reports read between the writes holds
            // the batch as it holds one inserted from its pending rows (no
            // other table's batch is moved out of the rows handed over).
            if (!m_held.empty() && FindHeld(table))
            {
                const auto first = rows.begin() + static_cast<std::ptrdiff_t>(at);
                std::vector<CDbValue> inserted(std::make_move_iterator(first),
                                               std::make_move_iterator(first + static_cast<std::ptrdiff_t>(batch)));
                HoldInserted(table, inserted);
            }
        }
    if (at < rows.size() && table.m_pending.empty())
        table.m_pending.reserve(batch);
    for (; at < rows.size(); at += width)
    {
        const auto first = rows.begin() + static_cast<std::ptrdiff_t>(at);
        table.m_pending.insert(table.m_pending.end(), std::make_move_iterator(first),
                               std::make_move_iterator(first + static_cast<std::ptrdiff_t>(width)));
        if (++table.m_nPending >= table.m_nBatchRows)
            InsertPending(table);
    }
    rows.clear();
}

void CResultsDatabaseFile::InsertPending(COpenResultsTable& table)
{
    if (table.m_nPending == 0)
        return;
    try
    {
        // A row half built in place would be taken for the rows' values.
        if (table.m_bRowInPlace)
            ThrowDbException(CDbException::errorGeneric, "a row of the table is still being built");
        const std::size_t width = table.m_pending.size() / static_cast<std::size_t>(table.m_nPending);
        if (m_bCopyRows)
        {
            std::vector<CString> names;
            names.reserve(table.m_columns.size());
            for (const auto& column : table.m_columns)
                names.push_back(column.name);
            m_conn.GetBackend().CopyRows(table.m_strName, names, table.m_pending);
        }
        else if (table.m_nPending == table.m_nBatchRows && table.m_nBatchRows > 1)
        {
            if (!table.m_batchInsert)
                table.m_batchInsert = m_conn.GetBackend().Prepare(InsertSql(table, table.m_nBatchRows));
            table.m_batchInsert->Execute(table.m_pending);
        }
        else if (m_bLargeBatches && table.m_nPending > 1)
        {
            // The rows short of a whole batch go in one statement of their own.
            m_conn.GetBackend().Prepare(InsertSql(table, table.m_nPending))->Execute(table.m_pending);
        }
        else
        {
            if (!table.HasInsert())
                ThrowDbException(CDbException::errorGeneric, "the table's insert is no longer prepared");
            CDbStatement& insert = OneRowInsert(table);
            // Each row is bound where it is held back; only a table whose rows
            // are held for the reports moves each row out to hold it.
            const bool held = !m_held.empty() && FindHeld(table);
            for (int r = 0; r < table.m_nPending; ++r)
            {
                const auto first =
                    table.m_pending.begin() + static_cast<std::ptrdiff_t>(width * static_cast<std::size_t>(r));
                insert.ExecuteRange(&*first, width);
                if (held)
                {
                    m_oneRow.assign(std::make_move_iterator(first),
                                    std::make_move_iterator(first + static_cast<std::ptrdiff_t>(width)));
                    HoldInserted(table, m_oneRow);
                }
            }
            table.m_pending.clear();
        }
    }
    catch (CDbException* e)
    {
        DropPending(table);
        if (m_strLostRows.IsEmpty())
            m_strLostRows = "rows of table " + table.m_strName + " could not be inserted: " + e->m_strError;
        throw;
    }
    // (Rows copied to a server are not held: it is not read between the writes.)
    if (!m_held.empty())
    {
        if (m_bCopyRows)
            BreakHeld(table);
        else
            HoldInserted(table, table.m_pending);
    }
    table.m_pending.clear();
    table.m_nPending = 0;
}

void CResultsDatabaseFile::HoldRowsOf(const CString& strTable)
{
    m_held.try_emplace(FoldedTableName(strTable));
}

const CResultsDatabaseFile::CHeldRows* CResultsDatabaseFile::HeldRows(const CString& strTable) const
{
    const auto found = m_held.find(FoldedTableName(strTable));
    return found != m_held.end() && !found->second.cases.empty() ? &found->second : nullptr;
}

const CResultsDatabaseFile::CHeldRows::CCase* CResultsDatabaseFile::CHeldRows::Find(long long solution,
                                                                                    long long caseId) const
{
    for (const CCase& c : cases)
        if (c.solution == solution && c.caseId == caseId)
            return c.whole ? &c : nullptr;
    return nullptr;
}

CResultsDatabaseFile::CHeldRows* CResultsDatabaseFile::FindHeld(const COpenResultsTable& table)
{
    // A few tables are held: their names are compared as they stand, no
    // folded copy made for every batch of every table.
    for (auto& [folded, held] : m_held)
    {
        if (held.table == &table)
            return &held;
        const std::string& name = table.m_strName.str();
        bool same = name.size() >= folded.size() && (name.size() == folded.size() || name[folded.size()] == '\0');
        for (std::size_t i = 0; same && i < folded.size(); ++i)
        {
            const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
            same = c == folded[i];
        }
        if (same)
            return &held;
    }
    return nullptr;
}

void CResultsDatabaseFile::HoldInserted(const COpenResultsTable& table, std::vector<CDbValue>& rows, bool take)
{
    CHeldRows* const found = FindHeld(table);
    if (!found)
        return;
    CHeldRows& held = *found;
    const std::size_t width = table.m_columns.size();
    if (held.table != &table || held.columns.size() != width)
    {
        bool sameColumns = held.columns.size() == width;
        for (std::size_t c = 0; sameColumns && c < width; ++c)
            sameColumns = held.columns[c] == table.m_columns[c].name;
        if (!sameColumns)
        {
            held = CHeldRows();
            for (const auto& column : table.m_columns)
                held.columns.push_back(column.name);
        }
        held.table = &table;
        held.solutionAt = table.FindColumn("SolutionID");
        held.caseAt = table.FindColumn("CaseID");
    }
    if (rows.empty())
        return;
    const auto values = [&]
    {
        std::size_t all = 0;
        for (const CHeldRows::CCase& c : held.cases)
            all += c.values;
        return all;
    };
    const auto broken = [](CHeldRows::CCase& c)
    {
        c.whole = false;
        std::vector<std::vector<CDbValue>>().swap(c.batches);
        c.values = 0;
    };
    if (width == 0 || rows.size() % width != 0 || held.solutionAt < 0 || held.caseAt < 0)
    {
        for (CHeldRows::CCase& c : held.cases)
            broken(c);
        return;
    }
    // The rows' case: that of every row, or the batch is not held.
    const auto keyOf = [&](std::size_t at, long long& s, long long& c)
    {
        const CDbValue& solution = rows[at + static_cast<std::size_t>(held.solutionAt)];
        const CDbValue& caseId = rows[at + static_cast<std::size_t>(held.caseAt)];
        if (solution.GetKind() != CDbValue::kindInt || caseId.GetKind() != CDbValue::kindInt)
            return false;
        s = solution.AsInt();
        c = caseId.AsInt();
        return true;
    };
    long long solution = 0, caseId = 0;
    bool one = keyOf(0, solution, caseId);
    for (std::size_t at = width; one && at < rows.size(); at += width)
    {
        long long s = 0, c = 0;
        one = keyOf(at, s, c) && s == solution && c == caseId;
    }
    if (!one)
    {
        // Rows of more than one case at once (or without their key): no
        // case's rows are known whole.
        for (CHeldRows::CCase& c : held.cases)
            broken(c);
        return;
    }
    auto heldCase =
        std::find_if(held.cases.begin(), held.cases.end(),
                     [&](const CHeldRows::CCase& c) { return c.solution == solution && c.caseId == caseId; });
    if (heldCase == held.cases.end())
    {
        // The first rows of another case.
        held.cases.emplace_back();
        held.cases.back().solution = solution;
        held.cases.back().caseId = caseId;
        while (held.cases.size() > kMostHeldCases)
            held.cases.pop_front();
    }
    else if (heldCase + 1 != held.cases.end())
    {
        // Rows of a case stored after those of another: it is held no more.
        broken(*heldCase);
        return;
    }
    // The case is the last one held.
    if (!held.cases.back().whole)
        return;
    // The oldest cases go first to make room.
    while (values() + rows.size() > kMostHeldValues && held.cases.size() > 1)
        held.cases.pop_front();
    CHeldRows::CCase& last = held.cases.back();
    if (last.values + rows.size() > kMostHeldValues)
    {
        // A large case is read on connections of the reports' own.
        broken(last);
        return;
    }
    last.values += rows.size();
    if (!take)
    {
        last.batches.push_back(rows);
        return;
    }
    // The batch's room goes with its values; the next batch gets as much.
    const std::size_t room = rows.capacity();
    last.batches.push_back(std::move(rows));
    rows.clear();
    rows.reserve(room);
}

void CResultsDatabaseFile::BreakHeld(const COpenResultsTable& table)
{
    if (m_held.empty())
        return;
    CHeldRows* const held = FindHeld(table);
    if (!held)
        return;
    for (CHeldRows::CCase& c : held->cases)
    {
        c.whole = false;
        std::vector<std::vector<CDbValue>>().swap(c.batches);
        c.values = 0;
    }
}

void CResultsDatabaseFile::DropPending(COpenResultsTable& table)
{
    if (table.m_nPending > 0)
        BreakHeld(table);
    table.m_pending.clear();
    table.m_nPending = 0;
    table.m_bRowInPlace = false;
    table.m_batchInsert.reset();
}

bool CResultsDatabaseFile::FlushRows()
{
    for (auto& t : m_tables)
    {
        if (t->m_nPending == 0)
            continue;
        try
        {
            InsertPending(*t);
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
    }
    return m_strLostRows.IsEmpty();
}
