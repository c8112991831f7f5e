// The server results store: the results export's rows for a results database
// on a PostgreSQL server. Statements and reads go over an ODBC connection
// (unixODBC and the PostgreSQL driver, a DSN-less string made from the items
// of the model's DatabaseOutputConnection); result rows go through the
// connect wrapper, which writes a table at a time by COPY. Failed statements
// are kept in the database's own log table QuorSqlLog. The store also makes
// its database from our creation scripts, runs the maintenance plan and
// answers the next solution id. One thread at a time.
#pragma once

#include "platform/afx/String.h"
#include "results/sqlstore/ConnectWrapper.h"
#include "results/sqlstore/SqlRecord.h"

#include <deque>
#include <list>
#include <memory>
#include <set>
#include <vector>

class CDbConnection;
class ILogging;

class DbSqlSvr
{
public:
    explicit DbSqlSvr(ILogging* pLog);
    ~DbSqlSvr();
    DbSqlSvr(const DbSqlSvr&) = delete;
    DbSqlSvr& operator=(const DbSqlSvr&) = delete;

    // --- The store, its connection string and connection.

    void StartSQLServer(const CString& strModelDir, const CString& strConnection);
    bool IsConnected() const { return m_bStoreOpen != 0; }
    bool PrepareStore();
    // Writes the pending SQL errors, marks the store closed, drops the
    // current record; the connection, the wrapper and the catalogues stay.
    void EndStoreRun();
    void ChangeConnection(const CString& strConnection);
    void SetConnectionString(const CString& strConnection);
    // The value of the first item whose key contains strKey (exact case),
    // trimmed; values in braces are unescaped. Empty when none.
    CString ParseConnectionString(const CString& strKey, const CString& strConnection = CString()) const;
    bool IsAsyncConnection() const;
    void SetInitialCatalog(const CString& strCatalog);
    // Opens the ODBC connection when none is open; failures go to the log
    // (never the password) and leave no connection. Never throws.
    void OpenConnection();
    CDbConnection* GetConnection();
    void CloseConnection();
    // Mode 1: a warning box; mode 2: silent, throws CUserException*.
    int ReportError(const CString& strText);
    int GetTimeout() const { return m_nTimeout; }
    void SetTimeout(int n)
    {
        if (n >= 0)
            m_nTimeout = n;
    }
    bool MarkOpen()
    {
        m_bStoreOpen = 1;
        return true;
    }
    bool MarkOpenReturnFalse()
    {
        m_bStoreOpen = 1;
        return false;
    }
    CString GetConnectionString() const { return m_strConnection; }
    // The last failure the store met (a connection refused, a batch not
    // written); names the database, never the password.
    const CString& GetLastError() const { return m_strLastError; }

    // --- SQL execution and the error log.

    void ExecuteSql();
    void LogSqlError(const CString& strMessage, const CString& strCommand);
    void WriteSqlErrorLog();
    void ClearSqlErrors();
    // Runs one statement on the store's connection; CDbException* reach the caller.
    void ExecuteStatement(const CString& strStatement);
    static double OleDateToSqlDays(double x) { return x >= 2.0 ? x - 2.0 : 0.0; }

    // --- Catalogues.

    void BuildScopeKeyCatalogue();
    void BuildRowKeyCatalogue();
    const SqlTableDescriptor* FindRowKeyDescriptor(const CString& strTable) const;
    const SqlTableDescriptor* FindScopeKeyDescriptor(const CString& strTable) const;
    void ClearScopeKeyCatalogue() { m_scopeKeyCatalogue.clear(); }
    void ClearRowKeyCatalogue() { m_rowKeyCatalogue.clear(); }

    // --- Record buffer and statements.

    bool SetDateTimeValue(const CString& strTable, int nWrite, const CString& strColumn, int nWidth, double value);
    bool SetDateValue(const CString& strTable, int nWrite, const CString& strColumn, int nWidth, double value);
    bool SetDoubleValue(const CString& strTable, int nWrite, const CString& strColumn, int nWidth, double value);
    bool SetLongIntegerValue(const CString& strTable, int nWrite, const CString& strColumn, int nWidth, int value);
    bool SetShortIntegerValue(const CString& strTable, int nWrite, const CString& strColumn, int nWidth, short value);
    bool SetTextValue(const CString& strTable, int nWrite, const CString& strColumn, int nWidth, const CString& text,
                      int nLength);
    bool SetMemoValue(const CString& strTable, int nWrite, const CString& strColumn, int nWidth, const CString& text,
                      int nLength);
    bool QueueRecord(const CString& strTable, int nWrite);
    static CString FormatSqlValue(const CString& strValue, const CString& strType);
    CString BuildInsertStatement(const CString& strTable);
    CString BuildInsertScript();
    CString BuildUpdateStatement(const std::vector<CString>* pKeyColumns, const CString& strTable);
    static bool IsNameInList(const CString& strName, const std::vector<CString>& list);
    static bool IsFixedTable(const CString& strTable);
    static bool IsSolutionIdTable(const CString& strTable) { return strTable.CompareNoCase("PrSolutionID") == 0; }

    // --- Flush and bulk write.

    // Null name: the writer finished its table. 0, or 1 when a failure was
    // caught (written to SqlUpdateError.txt in the model folder).
    int updateTable(const char* pszTable);
    bool BulkWrite(const CString& strTable, int nWrite);
    // The table's rows of the solution (all its rows below 0) go in the
    // transaction of the rows held, before those that follow.
    void QueueRemoval(const CString& strTable, long nSolutionId);
    // What the store holds since the last flush is dropped (a case failed).
    void DiscardHeld();
    void ClearQueuedRecords() { m_queuedRecords.clear(); }
    void WriteVWBasisRows();

    // --- Read-back.

    static CString GetSelectStatement(const char* pszTable);
    bool CurrentRecordExists(const std::vector<CString>& keyColumns, const CString& strTable);

    // --- Creation and removal (PostgreSQL scripts; the maintenance database
    // "postgres" stands where the catalogue leaves the user database).

    enum CreationScriptKind
    {
        DatabaseScript,
        TableScript
    };
    bool EnsureConfiguredDatabase();
    bool EnsureDatabase(const CString& strName);
    bool RecreateTables(const CString& strName);
    bool RunCreationScript(CreationScriptKind kind);
    CString LoadCreationScript(CreationScriptKind kind, const CString& strName);
    // Reads a script file; "%databaseName%" replaced by the quoted name.
    static CString ReadScriptFile(const CString& strPath, const CString& strName);
    // The batches of a script: the texts between lines that hold only "GO".
    static std::vector<CString> SplitScriptBatches(const CString& strScript);
    // The Pr* tables of the results schema as CREATE TABLE batches.
    static std::vector<CString> BuildResultTablesScript();
    // The report views the results file holds (GetReportViewsToCreate), each
    // dropped and made again with its bare names quoted as the reports'
    // queries are (the server folds bare names to lower case).
    static std::vector<CString> BuildReportViewsScript();
    bool DatabaseExists(const CString& strName);
    void DropDatabaseIfExists(const CString& strName);
    void ExecuteCommand(const CString& strCommand);
    void PushStatement(const CString& s) { m_statements.push_back(s); }
    CString PopStatement(CString& out);
    // A folder holding the two script files in place of the built-in ones.
    CString m_strScriptDirectory;

    // --- Maintenance plan and run ids.

    int ExecuteDbMaintenancePlan(const MaintenancePlanRequest& request);
    int GetNextSolutionId();
    CString GetCaseSolutionList(const CString& strModelDirectory);

    // --- Recordset mode: a keyed merge of the queue in one transaction.

    void FlushQueueToRecordset();
    long CommitRecordsetBatch();
    CString BuildKeyWhereClause(const SqlRecord& record, std::vector<int>* pFields = nullptr) const;
    CString BuildRecordWhereClause(const SqlRecord& record, std::vector<int>* pFields = nullptr) const;

    // --- State (the names the store's operations share).

    std::unique_ptr<IConnectWrapper> m_pConnectWrapper;
    long m_nBatchStartClock = 0, m_nBatchEndClock = 0;
    CString m_strLastTable;
    bool m_bStartEnabled = true;
    std::list<CString> m_pendingSql;
    bool m_bRecordsetMode = false, m_bQueueMode = false, m_bDirectMode = true;
    const CString m_strNoOps = "NO_OPS";
    ILogging* m_pLog;
    bool m_bAsync = false;
    bool m_bRemoveTablesOnly = true;
    int m_nReportMode = 1;
    int m_bStoreOpen = 0;
    int m_nTimeout = 180000;
    CString m_strModelDir;
    CString m_strCurrentTable;
    CString m_strDatabaseName;
    CString m_strConnection;
    CString m_strConfiguredConnection;
    CString m_strTableScript;
    CString m_strLastErrorContext;
    CString m_strDatabaseScript;
    // The database the two prepared scripts name.
    CString m_strScriptsDatabase;
    std::vector<SqlTableDescriptor> m_scopeKeyCatalogue, m_rowKeyCatalogue;
    struct SqlErrorEntry
    {
        CString message, date, command;
    };
    std::vector<SqlErrorEntry> m_sqlErrors;
    std::deque<CString> m_statements;
    std::deque<std::unique_ptr<SqlRecord>> m_queuedRecords;
    SqlRecord m_currentRecord;
    std::unique_ptr<CDbConnection> m_pConnection;
    // A connection that cannot be opened is not logged as an error (the
    // first look at a database that may not exist yet).
    bool m_bQuietOpen = false;
    // Rows the last recordset-mode flush changed and added.
    long m_nMergedRows = 0;

private:
    void Log(const CString& strText);
    void ReportTableFailure(const CString& strTable, const CString& strWhy);
    bool WrapperReady(bool bConnectAlways);
    std::set<CString> ListUserTables();
    void ForgetScriptsOfOtherDatabase(const CString& strName);
    bool m_bWritingErrorLog = false;
    CString m_strLastError;
};
