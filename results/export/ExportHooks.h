// What the export hands to parts built elsewhere: the SQL Server results
// store and the legacy result tables. Until they are installed each answers
// "not available" and fails, so a run that asks for them stops with a
// message instead of silently storing nothing.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>

class CResultsContext;

class IDbSqlSvrStore
{
public:
    virtual ~IDbSqlSvrStore() = default;
    // Connects the store for the case (once per process); FALSE with the reason.
    virtual BOOL Connect(const CString& strConnection, int nCase, CString& strWhy) = 0;
    // Ends the store's run (a model was loaded); nothing when it is not open.
    virtual void EndRun() {}
    // Writes the records handed to the store that it still holds; FALSE
    // with the reason when the server did not take them.
    virtual BOOL Flush(CString& strWhy) { return TRUE; }
    // The solution id the server's database gives a new run; 0 when it
    // gives none (the store cannot be reached).
    virtual long NextSolutionId(const CString& strConnection) { return 0; }
};

class ILegacyTablesWriter
{
public:
    virtual ~ILegacyTablesWriter() = default;
    // The engine's own tables and the QR*/RW* tables of the case.
    virtual BOOL WriteCase(CResultsContext& e, bool bFirstCase, CString& strWhy) = 0;
    // The sources of every input table of the run's models (PrSpreadsheetTables):
    // read into the context (m_tableSources) when the run's first case is
    // filled, written from there with its Pr* tables.
    virtual void ReadSpreadsheetTables(CResultsContext& e) = 0;
    virtual BOOL WriteSpreadsheetTables(CResultsContext& e, CString& strWhy) = 0;
};

IDbSqlSvrStore& GetSqlServerStore();
void SetSqlServerStore(std::unique_ptr<IDbSqlSvrStore> store);
ILegacyTablesWriter& GetLegacyTablesWriter();
void SetLegacyTablesWriter(std::unique_ptr<ILegacyTablesWriter> writer);
