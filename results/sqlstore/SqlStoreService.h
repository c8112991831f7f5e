// The server results store as the results export reaches it: one store for
// the process, started on the model folder and the model's output
// connection string when a case is exported, ended when a model is loaded.
#pragma once

#include "results/ServerRowStore.h"
#include "results/export/ExportHooks.h"
#include "results/sqlstore/DbSqlSvr.h"
#include "util/Logging.h"

// The export's stored records handed to the store: each record begun by
// BulkWrite, its values through the typed setters, ended by QueueRecord;
// the last table's records written by updateTable.
class CDbSqlSvrRows : public IServerRowStore
{
public:
    explicit CDbSqlSvrRows(DbSqlSvr& store) : m_store(store) {}
    bool BeginRecord(const CString& strTable) override;
    bool SetValue(const CString& strTable, const CString& strColumn, ResultsColumnKind kind,
                  const CDbValue& value) override;
    bool EndRecord(const CString& strTable) override;
    void Flush() override;

private:
    DbSqlSvr& m_store;
};

class CSqlServerStoreService : public IDbSqlSvrStore
{
public:
    CSqlServerStoreService();
    // The store's records are written and the export stops handing it more.
    ~CSqlServerStoreService() override;
    // Starts the store when it is not open and checks that its database
    // answers; FALSE with the reason (the database named, never the password).
    // Connected, it receives the export's stored records until EndRun.
    BOOL Connect(const CString& strConnection, int nCase, CString& strWhy) override;
    void EndRun() override;

    DbSqlSvr& Store() { return m_store; }
    // The folder of the store's log and error file; the open model's folder when empty.
    CString m_strModelDir;

private:
    Logging m_log;
    DbSqlSvr m_store;
    CDbSqlSvrRows m_rows{m_store};
};

// Installs the store for the results export.
void InstallSqlServerStore();
