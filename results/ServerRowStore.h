// The server results store as the results export feeds it: with SQL Server
// output, every record stored through the export is handed on, value by
// value, to the store that holds the run's results on the server. The store
// installs itself while it is connected.
#pragma once

#include "platform/afx/String.h"
#include "platform/db/DbValue.h"
#include "results/ResultsDatabaseFile.h"
#include "results/ResultsSchema.h"

class IServerRowStore
{
public:
    virtual ~IServerRowStore() = default;
    // One stored record: begun for its table, its non-null values in column
    // order, ended. FALSE when the store refused a step.
    virtual bool BeginRecord(const CString& strTable) = 0;
    virtual bool SetValue(const CString& strTable, const CString& strColumn, ResultsColumnKind kind,
                          const CDbValue& value) = 0;
    virtual bool EndRecord(const CString& strTable) = 0;
    // Writes what the store holds since the last flush (the case's
    // records) in one transaction; FALSE when the server did not take them.
    virtual bool Flush() = 0;
    // Whether the server's database has the table (its records are handed on).
    virtual bool TakesTable(const CString& strTable) { return FindResultsTable(strTable) != nullptr; }
    // The export writes the table anew: the server's rows of the solution go
    // (all its rows when the table has no SolutionID column, a reference
    // table written whole), with the records held, at the next flush.
    // FALSE when the server refused.
    virtual bool ClearRows(const CString& strTable, long nSolutionId) { return true; }
    // The case's records are dropped (its results were rolled back): none
    // of them reaches the server.
    virtual void Discard() {}
};

// The connected store, or null.
IServerRowStore* GetServerRowStore();
void SetServerRowStore(IServerRowStore* pStore);
