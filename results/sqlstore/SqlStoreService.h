// The server results store as the results export reaches it: one store for
// the process, started on the model folder and the model's output
// connection string when a case is exported, ended when a model is loaded.
#pragma once

#include "results/export/ExportHooks.h"
#include "results/sqlstore/DbSqlSvr.h"
#include "util/Logging.h"

class CSqlServerStoreService : public IDbSqlSvrStore
{
public:
    CSqlServerStoreService();
    // Starts the store when it is not open and checks that its database
    // answers; FALSE with the reason (the database named, never the password).
    BOOL Connect(const CString& strConnection, int nCase, CString& strWhy) override;
    void EndRun() override;

    DbSqlSvr& Store() { return m_store; }
    // The folder of the store's log and error file; the open model's folder when empty.
    CString m_strModelDir;

private:
    Logging m_log;
    DbSqlSvr m_store;
};

// Installs the store for the results export.
void InstallSqlServerStore();
