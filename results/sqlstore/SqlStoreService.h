// The server results store as the results export reaches it: one store for
// the process, started on the model folder and the model's output
// connection string when a case is exported, ended when a model is loaded.
#pragma once

#include "results/ServerRowStore.h"
#include "results/export/ExportHooks.h"
#include "results/sqlstore/DbSqlSvr.h"
#include "util/Logging.h"

#include <functional>
#include <set>

// Who stores a run: the user, machine, home folder and model the
// maintenance plan names, for the model being run. FALSE when unknown.
using ServerRunIdentitySource = std::function<bool(MaintenancePlanRequest&)>;
void SetServerRunIdentitySource(ServerRunIdentitySource source);

// The export's stored records handed to the store: each record begun by
// BulkWrite, its values through the typed setters, ended by QueueRecord;
// the records held since the last flush (a case's) written by updateTable
// in one transaction. A run's PrSolution record brings the record of who
// stored it (QuorStoreRun) into the same transaction.
class CDbSqlSvrRows : public IServerRowStore
{
public:
    CDbSqlSvrRows(DbSqlSvr& store, const std::set<CString>& tables) : m_store(store), m_tables(tables) {}
    bool BeginRecord(const CString& strTable) override;
    bool SetValue(const CString& strTable, const CString& strColumn, ResultsColumnKind kind,
                  const CDbValue& value) override;
    bool EndRecord(const CString& strTable) override;
    bool Flush() override;
    bool TakesTable(const CString& strTable) override { return m_tables.count(strTable) != 0; }
    bool ClearRows(const CString& strTable, long nSolutionId) override;
    void Discard() override;

private:
    bool SetStoreValue(const CString& strTable, const CString& strColumn, ResultsColumnKind kind,
                       const CDbValue& value);
    // Notes a step the store refused: the next Flush reports it.
    bool Note(bool ok)
    {
        m_bRefused = m_bRefused || !ok;
        return ok;
    }

    // The run's record of who stored it, after its PrSolution record.
    bool QueueRunIdentity();

    DbSqlSvr& m_store;
    // The SolutionID of the PrSolution record being handed over.
    long m_nSolutionId = -1;
    // A record was refused since the last Flush.
    bool m_bRefused = false;
    // The tables of the store's database.
    const std::set<CString>& m_tables;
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
    BOOL Flush(CString& strWhy) override;
    long NextSolutionId(const CString& strConnection) override;
    // Connects the store as Connect does and runs the maintenance plan: the
    // plan's result (1 when it ran), 0 with the reason when it failed or
    // the store could not be reached.
    int RunMaintenancePlan(const CString& strConnection, const MaintenancePlanRequest& request, CString& strWhy);

    DbSqlSvr& Store() { return m_store; }
    // The folder of the store's log and error file; the open model's folder when empty.
    CString m_strModelDir;

private:
    // Starts the store on the connection (when it is not open on it) and
    // makes sure its database and tables are there: on first use they are
    // made from our creation scripts.
    BOOL Start(const CString& strConnection, CString& strWhy);

    Logging m_log;
    // The store's database was found or made with the results tables.
    bool m_bSchemaReady = false;
    // The connection string the store was started on (the store rewrites
    // its own copy's catalogue while it makes a database).
    CString m_strStartedConnection;
    DbSqlSvr m_store;
    std::set<CString> m_tables;
    CDbSqlSvrRows m_rows{m_store, m_tables};
};

// Installs the store for the results export.
void InstallSqlServerStore();
// The maintenance plan run on the installed store; 0 with the reason when
// no store is installed, it cannot be reached or the plan failed.
int RunSqlServerMaintenancePlan(const CString& strConnection, const MaintenancePlanRequest& request, CString& strWhy);
