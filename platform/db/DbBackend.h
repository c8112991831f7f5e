#pragma once

// The back-end interface under CDbConnection: one implementation over the
// SQLite API, one over unixODBC, and one for a planner's Access input that
// reads through mdbtools' ODBC driver. Every failure throws CDbException*.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/db/DbDialect.h"
#include "platform/db/DbTypes.h"
#include "platform/db/DbValue.h"

// Takes the values of a query's rows one at a time, each row's in the order
// of its columns (see CDbStatement::FetchCells).
struct CSqliteCatalogueRow;

class CDbCellSink
{
public:
    virtual ~CDbCellSink() = default;
    virtual void Value(const CDbValue& value) = 0;
    // A text value by its bytes, as Value would have been given it; the
    // bytes are valid only during the call.
    virtual void Text(std::string_view text) = 0;
    // A null, a whole number or a double, as Value would have been given it.
    virtual void Null() { Value(CDbValue()); }
    virtual void Int(long long value) { Value(CDbValue(value)); }
    virtual void Double(double value) { Value(CDbValue(value)); }
    // The row's last value has been taken.
    virtual void EndRow() {}
};

class CDbStatement
{
public:
    virtual ~CDbStatement() = default;
    // Runs the statement with the values bound to its "?" markers in order.
    virtual void Execute(const std::vector<CDbValue>& params) = 0;
    // The same with the values `count` of them from `params` on: a writer
    // runs a batch insert straight over a part of the rows it was handed.
    virtual void ExecuteRange(const CDbValue* params, std::size_t count)
    {
        Execute(std::vector<CDbValue>(params, params + count));
    }
    // Result columns (empty for a statement without a result set).
    virtual const std::vector<CDbColumnInfo>& GetColumns() const = 0;
    // Next row into values (one per column); false at the end.
    virtual bool Fetch(std::vector<CDbValue>& values) = 0;
    // The next row's values handed to `sink` in column order (then its
    // EndRow); false at the end. A back end may hand a text by its bytes
    // alone, without a value made of it; `scratch` is room for a back end
    // that fetches the row whole first.
    virtual bool FetchCells(CDbCellSink& sink, std::vector<CDbValue>& scratch)
    {
        if (!Fetch(scratch))
            return false;
        for (const CDbValue& value : scratch)
            sink.Value(value);
        sink.EndRow();
        return true;
    }
    // Rows changed by the last INSERT, UPDATE or DELETE (-1 when unknown).
    virtual long long GetRowsAffected() const = 0;
    // Ends the current run (rows not fetched are dropped), so that a statement
    // kept for another run holds no read of the database meanwhile.
    virtual void Reset() {}
    // How many times the statement was prepared again, the database's
    // tables having changed since it was prepared (0 where the back end
    // does not tell).
    virtual long long TimesPreparedAgain() const { return 0; }
};

class CDbBackend
{
public:
    virtual ~CDbBackend() = default;

    virtual std::unique_ptr<CDbStatement> Prepare(const CString& strSql) = 0;
    virtual const CDbDialect& GetDialect() const = 0;
    virtual bool IsReadOnly() const = 0;
    // The text to name the source in messages (no password).
    virtual CString GetDescription() const = 0;

    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void Rollback() = 0;

    virtual std::vector<CDbTableInfo> ListTables() = 0;
    // A table or view of that name, compared ignoring ASCII case, exists.
    virtual bool HasTable(const CString& strTable);
    virtual std::vector<CDbColumnInfo> ListColumns(const CString& strTable) = 0;
    virtual std::vector<CDbIndexInfo> ListIndexes(const CString& strTable) = 0;
    // Columns that identify one row for updates: SQLite's rowid ("rowid"), or
    // the primary key columns; empty when there is none.
    virtual std::vector<CString> GetRowIdentity(const CString& strTable) = 0;

    // Writes the entries into an SQLite file's catalogue, within the write
    // transaction under way, as the library writes them for their
    // statements, without this connection parsing them: it keeps the schema
    // it read. The schema's version moves, so that every other connection
    // reads the catalogue again. A statement this connection cannot prepare
    // then, or a definition, has it read the whole catalogue first. Throws
    // where the source has no such catalogue.
    virtual void AddUnparsedCatalogueRows(const std::vector<CSqliteCatalogueRow>& rows);
    // How long a statement waits for another connection's lock on an SQLite
    // file before it fails (as PRAGMA busy_timeout sets it, without a
    // statement). Throws where the source is no SQLite file.
    virtual void SetLockWait(int nMilliseconds);

    // True when CopyRows sends rows in bulk (a server's COPY).
    virtual bool CanCopyRows() const { return false; }
    // Stores rows into the named columns of the table: `values` holds the
    // rows one after another, columns.size() values each.
    virtual void CopyRows(const CString& strTable, const std::vector<CString>& columns,
                          const std::vector<CDbValue>& values);
};

// Factories (defined by the back ends).
// bNoFollow: a file that is a symbolic link is refused, not followed.
std::unique_ptr<CDbBackend> OpenSqliteBackend(const CString& strPath, bool bReadOnly, bool bCreate,
                                              bool bNoFollow = false);
std::unique_ptr<CDbBackend> OpenSqliteMemoryBackend();
std::unique_ptr<CDbBackend> OpenOdbcBackend(const CString& strConnect, bool bReadOnly, const CString& strDescription,
                                            long nLoginTimeout);
std::unique_ptr<CDbBackend> OpenAccessInputBackend(const CString& strPath);
// A PostgreSQL server reached through libpq, from the items of an ODBC
// connection string that names a PostgreSQL driver and the server itself
// (not a data source name). Null when the string is not of that kind or the
// client library cannot be loaded (strWhy then says why); a server that
// refuses the connection throws.
std::unique_ptr<CDbBackend> OpenPostgresBackend(const CString& strConnect, const CString& strDescription,
                                                CString& strWhy);
