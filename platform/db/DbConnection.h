#pragma once

// The one connection model of the database layer. A connection is opened by
// kind: a database file (an SQLite file stands in for every Access file the
// program writes; a planner's existing .mdb/.accdb is read, read-only,
// through mdbtools' ODBC driver), or an ODBC data source or driver string
// through unixODBC. Statements take their values as bound parameters only;
// names are quoted by the connection's dialect. Failures throw CDbException*.
// The DAO-, ADO- and framework-ODBC-shaped classes all sit on this class.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DbDialect.h"
#include "platform/db/DbTypes.h"
#include "platform/db/DbValue.h"

class CDbCellSink;
class CDbBackend;
class CDbRecordset;
class CDbStatement;
struct CSqliteCatalogueRow;

class CDbConnection
{
public:
    enum FileKind
    {
        fileMissing,
        fileSqlite,
        fileAccess, // Jet or ACE database: input only
        fileOther
    };

    CDbConnection();
    ~CDbConnection();
    CDbConnection(const CDbConnection&) = delete;
    CDbConnection& operator=(const CDbConnection&) = delete;

    // What a file holds, by its first bytes (an empty file counts as SQLite).
    static FileKind DetectFileKind(const CString& strPath);

    // Opens a database file. An Access file is always opened read-only; a
    // missing file is created (as SQLite) only when bCreate is set.
    // bNoFollow: a path that is a symbolic link is refused instead of followed.
    // bKnownSqlite: the caller looked at the file's first bytes (or made it)
    // just before: it is opened as SQLite without looking at them again.
    void OpenFile(const CString& strPath, bool bReadOnly = false, bool bCreate = false, bool bNoFollow = false,
                  bool bKnownSqlite = false);
    // Opens an ODBC connection string ("DSN=...;UID=...;PWD=..." or
    // "DRIVER={...};..."). strDescription names the source in messages (a
    // password never appears there); by default the masked string.
    void OpenOdbc(const CString& strConnect, bool bReadOnly = false, const CString& strDescription = CString(),
                  long nLoginTimeout = 15);
    // A connection string naming a PostgreSQL driver and its server opened
    // through the server's own client library (rows can then go in bulk,
    // CDbBackend::CopyRows); false, with nothing opened, for any other
    // string or when that library is missing (strWhy then says why).
    bool OpenPostgres(const CString& strConnect, CString& strWhy);
    // Opens a data source name with user and password, each escaped.
    void OpenDsn(const CString& strDsn, const CString& strUser, const CString& strPassword, bool bReadOnly = false);
    void Close();

    bool IsOpen() const { return m_backend != nullptr; }
    bool IsReadOnly() const;
    bool IsAccessInput() const { return m_bAccessInput; }
    // The file path or the source description (no password).
    CString GetName() const;
    // The real path of the SQLite file this connects to (empty for other
    // sources), and that of a file path, to tell two paths of one file.
    const std::string& GetFileKey() const { return m_strFileKey; }
    static std::string FileKeyOf(const CString& strPath);
    const CDbDialect& GetDialect() const;

    // Runs one statement; answers the rows changed (-1 when unknown).
    long long Execute(const CString& strSql, const std::vector<CDbValue>& params = {});
    // The first field of the first row of a query (null when no row).
    CDbValue QueryValue(const CString& strSql, const std::vector<CDbValue>& params = {});
    // A snapshot of the rows of a query; nMaxRows 0 means all.
    std::unique_ptr<CDbRecordset> OpenRecordset(const CString& strSql, const std::vector<CDbValue>& params = {},
                                                long nMaxRows = 0);
    // A query prepared once, for a caller that runs it again with other
    // values (OpenRecordset on the statement): a long query costs more to
    // prepare than to run on a few rows.
    std::unique_ptr<CDbStatement> Prepare(const CString& strSql);
    // A snapshot of the rows of `statement` (from Prepare; `strSql` its text).
    std::unique_ptr<CDbRecordset> OpenRecordset(CDbStatement& statement, const CString& strSql,
                                                const std::vector<CDbValue>& params = {}, long nMaxRows = 0);
    // Runs `statement` (from Prepare) and hands each row's values to `sink`
    // as they are fetched, keeping none of them (see FetchCells). Answers the
    // statement's columns (some sources forget them once the statement is
    // reset).
    std::vector<CDbColumnInfo> StepRows(CDbStatement& statement, const std::vector<CDbValue>& params,
                                        CDbCellSink& sink);
    // A table opened for reading and changing (bAppendOnly: for adding rows
    // only, nothing is read).
    std::unique_ptr<CDbRecordset> OpenTable(const CString& strTable, bool bAppendOnly = false);

    // Catalogue.
    std::vector<CDbTableInfo> ListTables(bool bIncludeSystem = false);
    bool TableExists(const CString& strTable);
    std::vector<CDbColumnInfo> ListColumns(const CString& strTable);
    std::vector<CDbIndexInfo> ListIndexes(const CString& strTable);
    std::vector<CString> GetRowIdentity(const CString& strTable);

    // Definitions.
    void CreateTable(const CDbTableDefInfo& table);
    void AddColumn(const CString& strTable, const CDbColumnInfo& column);
    void DropTable(const CString& strTable, bool bIfExists = false);
    void CreateIndex(const CString& strTable, const CDbIndexInfo& index);
    void CreateView(const CString& strName, const CString& strSelectSql);
    void DropView(const CString& strName, bool bIfExists = false);

    // Entries written into an SQLite file's catalogue without this
    // connection parsing them (CDbBackend::AddUnparsedCatalogueRows).
    void AddUnparsedCatalogueRows(const std::vector<CSqliteCatalogueRow>& rows);
    // An SQLite file's wait for other connections' locks (CDbBackend::SetLockWait).
    void SetLockWait(int nMilliseconds);

    // Transactions (one level). Rows added or changed through recordsets
    // outside a transaction are grouped into one transaction that is
    // committed when a recordset closes, a transaction starts, the
    // connection closes, or every 10000 rows; without it each row would
    // wait for its own write to disk.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const { return m_bInTransaction; }

    CDbBackend& GetBackend() const;

    // Used by CDbRecordset.
    void NoteRecordsetWrite();
    void FlushWrites();
    void RegisterRecordset(CDbRecordset* pRecordset);
    void UnregisterRecordset(CDbRecordset* pRecordset);

private:
    void RequireWritable() const;
    // Commits what other connections of this process hold back on the same
    // file, so that this one sees their rows and is not kept waiting.
    void FlushSharingConnections();

    std::unique_ptr<CDbBackend> m_backend;
    bool m_bAccessInput = false;
    bool m_bInTransaction = false;
    bool m_bImplicitTrans = false;
    long m_nImplicitRows = 0;
    std::vector<CDbRecordset*> m_recordsets;
    std::string m_strFileKey; // the SQLite file's real path; empty for other sources
};
