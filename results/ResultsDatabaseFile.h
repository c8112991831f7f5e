// One results database held open by the results export (an SQLite file, or an
// ODBC source through unixODBC) with its list of open tables. Each open table
// is a handle the writers keep: its columns, the row being built and one
// prepared INSERT. Everything written goes into one transaction per database,
// begun by the first write and ended when the export commits or rolls back
// the case; a handle kept past a commit writes into a new transaction.
#pragma once

#include "model/OutputTable.h"
#include "platform/afx/String.h"
#include "platform/db/DbBackend.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbValue.h"
#include "platform/db/SqliteImage.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class ResultsColumnKind : int
{
    Long,
    Short,
    Double,
    Date,
    Memo,
    Text,
    Time,
    TimeStamp,
};

struct CResultsColumnDef
{
    const char* name;
    ResultsColumnKind kind;
    int size; // characters of a text column; 0 otherwise
};

class CResultsDatabaseFile;
struct CResultsFileImage;
struct CResultsTableDef;

// The handle of one open results table.
class COpenResultsTable : public COutputTable
{
public:
    struct Column
    {
        CString name;
        ResultsColumnKind kind = ResultsColumnKind::Double;
        int size = 0; // 0: no limit
    };

    COpenResultsTable(const CString& strName, CResultsDatabaseFile* pDb) : COutputTable(strName), m_pDb(pDb) {}

    // The column's position, compared ignoring case; -1 when absent.
    int FindColumn(std::string_view name) const;
    int FindColumn(const CString& strName) const
    {
        return FindColumn(std::string_view(strName.GetString(), static_cast<std::size_t>(strName.GetLength())));
    }
    int FindColumn(const char* pszName) const { return FindColumn(std::string_view(pszName)); }
    // Adds the column; the places kept for the writers' lists of names go.
    void AddColumn(const Column& column);

    CResultsDatabaseFile* m_pDb; // null once its database rolled back or closed
    bool m_bDefining = false;    // a new table whose columns are being declared
    bool m_bEnded = false;       // the declaration ended: rows can be added
    bool m_bMadeHere = false;    // made by this handle from its declared columns
    // The declaration of the table as the file's first image holds it, while
    // the table is being declared: a declaration that matches it keeps the
    // table (and its key index) as the image made it.
    const CResultsTableDef* m_pTemplate = nullptr;
    // A table the run makes anew (DatabasePurgeOn) still there while it is
    // being declared: a declaration it stands as exactly is kept, emptied;
    // any other drops it (as does a commit before its declaration ends).
    bool m_bPurgeWhenDeclared = false;
    // The declaration the table was last declared with in full (the results
    // tables' own, OpenResultTable and CreateResultTables) and whether the
    // column names then had "QR_" in front: a later case that declares it
    // alike need not declare it again. Null once the table is dropped.
    const CResultsTableDef* m_pDeclaredAs = nullptr;
    bool m_bDeclaredAlternate = false;
    int m_nTag = 0; // the number the caller keeps with the table
    std::vector<Column> m_columns;
    std::vector<CDbValue> m_row; // the row being built, one value per column
    // The places of a writer's list of column names (a list in static
    // storage, known by its address) in the rows, looked up with or without
    // the "QR_" prefix: -1 where the table has no such column. Kept until a
    // column is added (CResultsTableWriter::ColumnPlaces).
    struct Places
    {
        const char* const* names = nullptr;
        bool alternate = false;
        std::vector<int> at;
    };
    std::vector<Places> m_places;
    bool m_bRowOpen = false;
    // The stored row being changed (CEditRecord, SQLite row id); 0 while rows are added.
    long long m_nEditRowId = 0;
    // The one-row insert, prepared when a row first needs it: many tables a
    // case declares get no row (m_bInsertDue while it is not prepared yet).
    std::unique_ptr<CDbStatement> m_insert;
    bool m_bInsertDue = false;
    bool HasInsert() const { return m_insert != nullptr || m_bInsertDue; }
    void ForgetInsert()
    {
        m_insert.reset();
        m_bInsertDue = false;
    }
    // Rows stored but not yet inserted (SQLite files and PostgreSQL servers), column after
    // column and row after row: they go in batches of m_nBatchRows rows
    // through one statement, before anything else is done on the database.
    std::vector<CDbValue> m_pending;
    int m_nPending = 0;
    // A row is being built in place after the pending rows (BeginRowInPlace):
    // nothing else changes them until it ends, or the pending rows go.
    bool m_bRowInPlace = false;
    int m_nBatchRows = 0;
    std::unique_ptr<CDbStatement> m_batchInsert;

private:
    // Names hashed and compared as their upper-case forms, without making them.
    struct NoCaseHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct NoCaseEqual
    {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> m_index; // name -> position
    mutable std::size_t m_nNextColumn = 0;                                 // the column after the one found last
};

// A table a new file's image holds with rows (the code tables): its name,
// the columns it was made with and the key of what its rows were built from
// (CodeTablesSourceKey).
struct CResultsFileImageFilledTable
{
    CString name;
    std::vector<COpenResultsTable::Column> columns;
    std::uint64_t sourceKey = 0;
};

class CResultsDatabaseFile
{
public:
    CResultsDatabaseFile() = default;
    ~CResultsDatabaseFile();
    CResultsDatabaseFile(const CResultsDatabaseFile&) = delete;
    CResultsDatabaseFile& operator=(const CResultsDatabaseFile&) = delete;

    // Opens (creating when missing) an SQLite file; FALSE with the reason,
    // which names the file. A file that is not a database, one that cannot be
    // written, one whose writing is held by another connection and a path
    // that is a symbolic link are refused. A new file gets nNewFileMode
    // (its permission bits exactly; 0: the process's default).
    // bWriteAhead: a run's writer. From its second transaction on, the file
    // keeps its commits in a write-ahead log that is not synced at each
    // commit (a case committed is kept if the program dies; a failure of the
    // machine may lose the last cases, which the next run writes again);
    // Close checkpoints the log into the file and puts it back in its
    // ordinary journal mode, so the file is one file again. (The change of
    // mode costs as many syncs as a commit: a file written once stays in
    // the ordinary mode.)
    // pImage: a file made here starts as that image, whose tables then count
    // as made by this run (TakeTemplateTable).
    // How long a file's transaction waits for another writer of the file
    // (milliseconds; set before OpenFile). A file several runs write at
    // once, the run-log database of a folder, waits for the other run's case.
    void SetWriterWait(int nMilliseconds) { m_nWriterWait = nMilliseconds; }
    BOOL OpenFile(const CString& strPath, CString& strError, unsigned nNewFileMode = 0, bool bWriteAhead = false,
                  const CResultsFileImage* pImage = nullptr);
    // The same with the image asked for only when the file is made here.
    using ImageSource = std::function<std::shared_ptr<const CResultsFileImage>()>;
    BOOL OpenFile(const CString& strPath, CString& strError, unsigned nNewFileMode, bool bWriteAhead,
                  const ImageSource& image);
    // Opens an ODBC connection text; the reason names the source without its password.
    BOOL OpenOdbc(const CString& strConnect, CString& strError);
    BOOL IsOpen() const { return m_conn.IsOpen(); }
    // The file path or the source's description (never a password).
    const CString& GetName() const { return m_strName; }
    // The connection, for any statement other than the tables' inserts: the
    // rows waiting to be inserted go in first, so that whatever is done next
    // sees them (a failure there fails the next commit).
    CDbConnection& Connection()
    {
        FlushRows();
        return m_conn;
    }

    // Stores the table's row being built: inserted now, or (SQLite files and
    // PostgreSQL servers) queued and inserted with the next rows of the table. Throws CDbException*.
    void StoreRow(COpenResultsTable& table);
    // Stores whole rows as StoreRow stores the row being built: `rows` holds
    // them one after the other, a value for each of the table's columns in
    // their order. The values are moved away (rows is left empty). Throws CDbException*.
    void StoreRows(COpenResultsTable& table, std::vector<CDbValue>& rows);
    // A row built in place after the rows the table holds back (a file whose
    // rows go in batches): BeginRowInPlace starts it, every value null (false
    // when the file takes its rows one by one); RowInPlace answers its values
    // while it is being built (null otherwise: also once the table's rows
    // were dropped), valid until anything else is done on the table;
    // EndRowInPlace stores it as StoreRow stores the row being built (throws
    // CDbException*) and DropRowInPlace lets it go. The table's rows are not
    // inserted while a row is being built in place (the insert throws).
    bool BeginRowInPlace(COpenResultsTable& table);
    static CDbValue* RowInPlace(COpenResultsTable& table);
    void EndRowInPlace(COpenResultsTable& table);
    static void DropRowInPlace(COpenResultsTable& table);
    // The table's one-row insert, prepared now when it is not yet.
    CDbStatement& OneRowInsert(COpenResultsTable& table);
    // Inserts the rows every table holds back; FALSE (the reason kept for the
    // commit, which then fails) when they cannot be inserted.
    bool FlushRows();
    // The INSERT of the table's columns with the markers of nRows rows.
    CString InsertSql(const COpenResultsTable& table, int nRows) const;

    // Starts the database's transaction unless one runs.
    void EnsureTransaction();
    bool InTransaction() const { return m_bInTransaction; }
    bool IsSqlite() const;
    // Ends the transaction; FALSE with the reason when the commit fails (the
    // transaction is then rolled back).
    BOOL Commit(CString& strError);
    // Undoes everything since the last commit. Open tables are detached (their
    // handles stay valid but refuse work) and the next open starts afresh.
    void Rollback();
    // Commits, detaches every table and closes the connection.
    BOOL Close(CString& strError);
    // What readers of the file between the writer's writes prepared on its
    // connection; let go before the connection closes.
    std::map<CString, std::unique_ptr<CDbStatement>>& ReaderStatements() { return m_readerStatements; }

    COpenResultsTable* FindTable(const CString& strName) const;
    COpenResultsTable* AddTable(const CString& strName);
    bool TableExists(const CString& strName);
    std::vector<CString> OpenTableNames() const;
    // TRUE when another connection committed a change to the file since the
    // file was opened or since the last look (SQLite's data_version, which
    // this connection's own commits leave as it is); TRUE too when it cannot
    // be told (another kind of database, a failed read).
    bool ChangedByOthers();
    // Detaches the open table of that name (after it was dropped or failed to open).
    void ForgetTable(const CString& strName);
    // A table of the file's first image not opened yet: its declaration,
    // answered once (the table is then the caller's to open); null otherwise.
    const CResultsTableDef* TakeTemplateTable(const CString& strName);
    // The SQLite file's catalogue entries on the table (its own, its indexes
    // and triggers: type and statement, the table's first, then by name),
    // the catalogue read once while the file's schema version stands.
    // Throws CDbException*.
    const std::vector<std::pair<CString, CString>>& CatalogueEntriesOf(const CString& strTable);
    // The table is one of the file's first image not opened yet (nothing taken).
    bool HoldsTemplateTable(const CString& strName) const;
    // The image's tables have their key indexes.
    bool TemplateKeyIndexes() const { return m_bTemplateKeyIndexes; }
    // The file was not there when this writer opened it: it holds only what this run wrote.
    bool MadeByThisWriter() const { return m_bMadeByThisWriter; }
    // The file was made here from an image whose report views `viewsKey`
    // names (CResultsFileImage::viewsKey), and its catalogue (anyone's
    // change of it moves its schema version) is still the image's.
    bool HoldsImageViews(const std::string& viewsKey);
    // The tables of the image the file was made from (empty when it was not).
    const std::vector<CString>& ImageTableNames() const { return m_imageTableNames; }
    // A table of the file's first image, not opened yet, that the image holds
    // with rows (CResultsFileImage::filled) under these columns, built from
    // what `sourceKey` names, while no other connection has changed the file
    // since it was opened: taken as the run's, rows and all (true).
    bool TakeFilledImageTable(const CString& strName, const std::vector<COpenResultsTable::Column>& columns,
                              std::uint64_t sourceKey);

    // The rows stored into one table for its last cases, kept for the
    // file's readers between the writer's writes (a reader may be a case or
    // two behind the writer).
    struct CHeldRows
    {
        // The rows of one case (solution and case) as they were inserted, a
        // batch of whole rows (a value for each column, row after row) at a
        // time: the values of a batch are taken whole, not copied.
        struct CCase
        {
            long long solution = 0;
            long long caseId = 0;
            // Every row of the case stored into the table since its first,
            // each inserted; a failed insert, an edit of a stored row, rows
            // of two cases at once or more rows than are held at most leave
            // it unset (and no rows held).
            bool whole = true;
            std::vector<std::vector<CDbValue>> batches;
            std::size_t values = 0; // in all the batches
        };
        std::vector<CString> columns; // the table's columns, in their order
        std::deque<CCase> cases;      // the last case last
        // The rows of a case, when they are held whole; null otherwise.
        const CCase* Find(long long solution, long long caseId) const;
        // The table the rows were last taken from, and the places of its key
        // columns.
        const COpenResultsTable* table = nullptr;
        int solutionAt = -1;
        int caseAt = -1;
    };
    // From the next row stored into the table of that name (any case of its
    // letters, keyed by SolutionID and CaseID) on, the rows of its last
    // kMostHeldCases cases are held, up to kMostHeldValues values in all.
    void HoldRowsOf(const CString& strTable);
    // The rows held of the table; null when it has none held.
    const CHeldRows* HeldRows(const CString& strTable) const;
    static constexpr std::size_t kMostHeldCases = 3;
    static constexpr std::size_t kMostHeldValues = 32768;
    // The table's held rows are no longer its case's whole rows (a stored
    // row of it was changed).
    void BreakHeld(const COpenResultsTable& table);

    // Quoted identifier of the connection's dialect.
    CString Quote(const CString& strName) const { return m_conn.GetDialect().QuoteIdentifier(strName); }

private:
    // The connection of OpenFile's file and its settings, with the write
    // lock taken; throws CDbException*.
    void OpenWriter(const CString& openPath, bool bCreate, bool bWriteAhead);
    void DetachTables();
    // Sets the connection's page cache for the file's journal mode.
    void BoundPageCache();
    // Puts the file in the write-ahead log's mode (see OpenFile).
    void StartWriteAhead();
    // Ends the write-ahead log (see OpenFile) as the connection closes; a
    // failure leaves the file as it is, whole, with its log merged when the
    // last connection closes.
    void EndWriteAhead();
    // Inserts the rows the table holds back; throws CDbException*.
    void InsertPending(COpenResultsTable& table);
    void DropPending(COpenResultsTable& table);
    // Lets the readers' statements go, then closes the connection.
    void CloseConnection();

    CDbConnection m_conn;
    // Declared after the connection: let go before it, if not before.
    std::map<CString, std::unique_ptr<CDbStatement>> m_readerStatements;
    CString m_strName;
    bool m_bInTransaction = false;
    bool m_bWriteAhead = false;     // the file is in the write-ahead log's mode
    bool m_bWantWriteAhead = false; // it goes into that mode at its next transaction
    int m_nCommits = 0;             // commits since the file was opened
    // Milliseconds a transaction waits for another writer (SetWriterWait).
    int m_nWriterWait = 1000;
    // A PostgreSQL driver that puts the values into the statement's text.
    bool m_bClientSideValues = false;
    // Rows go by COPY on the server's own client connection.
    bool m_bCopyRows = false;
    // Rows are held back and inserted many to a statement (SQLite files and
    // PostgreSQL servers); large batches for a server.
    bool m_bBatched = false;
    bool m_bLargeBatches = false;
    // Why rows held back could not be inserted; the transaction cannot be committed.
    CString m_strLostRows;
    std::vector<CDbValue> m_oneRow; // a held-back row inserted on its own
    // The rows held for readers, by the folded names of their tables.
    std::map<std::string, CHeldRows> m_held;
    // Holds the rows just inserted into the table (`rows`, whole rows in its
    // column order), when its rows are held: taken whole with `take` (rows
    // is left empty), copied otherwise.
    void HoldInserted(const COpenResultsTable& table, std::vector<CDbValue>& rows, bool take = true);
    CHeldRows* FindHeld(const COpenResultsTable& table);

    std::vector<std::unique_ptr<COpenResultsTable>> m_tables;
    // The tables by their names in lower case (the first of names that differ
    // only in case): a case's write opens each of its tables by name again.
    std::unordered_map<std::string, COpenResultsTable*> m_tableIndex;
    // The catalogue's entries by table (names folded) and the schema version read with them.
    std::unordered_map<std::string, std::vector<std::pair<CString, CString>>> m_catalogue;
    long long m_nCatalogueVersion = -1;
    // The table found last: rows of one table are written one after another.
    mutable COpenResultsTable* m_pLastFound = nullptr;
    // Handles detached by a rollback, kept until the database closes so that
    // callers still holding them get a refusal instead of a dangling pointer.
    std::vector<std::unique_ptr<COpenResultsTable>> m_detached;
    // The tables the file's first image brought that no handle opened yet.
    std::vector<const CResultsTableDef*> m_templateTables;
    bool m_bTemplateKeyIndexes = false;
    bool m_bMadeByThisWriter = false;
    // The key of the views of the image the file was made from, and the
    // schema version the file had when opened.
    std::string m_strImageViews;
    std::vector<CString> m_imageTableNames;
    long long m_nImageSchemaVersion = -1;
    // The image's views, written into the catalogue at the start of each
    // transaction until one that holds them commits.
    std::vector<CSqliteCatalogueRow> m_pendingViews;
    std::vector<CResultsFileImageFilledTable> m_imageFilled; // the first image's tables with rows
    bool m_bOthersChanged = false;                           // a look since the open saw another connection's change
    long long m_nDataVersion = -1;                           // data_version at the last look (ChangedByOthers)
    bool m_bChangeSeen = false;                              // a change seen by a look that was not asked for
};

class CDbException;
// The exception's text; the exception is deleted.
CString TakeDbExceptionText(CDbException* e);

// The SQL column type a results column is declared with on the connection.
CDbColumnInfo ResultsColumnInfo(const CString& strName, ResultsColumnKind kind, int size);
