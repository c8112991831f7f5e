// The results database: writing result tables, reading stored results, maintenance.
#pragma once

#include "appcore/ResultsTable.h"

#include <vector>

// A results database is named by the path of its file or by a connection text.
class IResultsDatabase
{
public:
    virtual ~IResultsDatabase() = default;

    virtual BOOL IsAvailable() = 0;

    // Creates the table (replacing one of the same name when replaceExisting is
    // set) and writes all its rows.
    virtual BOOL WriteTable(const CString& database, const CResultsTable& table, BOOL replaceExisting) = 0;
    // Appends the rows to the table, creating it when it does not exist.
    virtual BOOL AppendRows(const CString& database, const CResultsTable& table) = 0;
    // Reads stored results into out (columns and rows).
    virtual BOOL ReadTable(const CString& database, const CResultsQuery& query, CResultsTable& out) = 0;
    virtual BOOL ListTables(const CString& database, std::vector<CString>& tables) = 0;

    // Maintenance.
    virtual BOOL DropTables(const CString& database, const std::vector<CString>& tables) = 0;
    virtual BOOL RenameTable(const CString& database, const CString& oldName, const CString& newName) = 0;
    virtual BOOL CompactDatabase(const CString& database) = 0;
    // The next free solution id of the database.
    virtual BOOL GetNextSolutionId(const CString& database, long& solutionId) = 0;
    // The run whose results the database holds last: its solution id and the
    // date and time it stored them. FALSE when the database holds none (or
    // cannot be read, or is no file of the folder).
    virtual BOOL GetLastStoredSolution(const CString& database, long& solutionId, CString& dateTime) { return FALSE; }
    // Disconnects the SQL Server results store and releases its connection
    // when it is connected; otherwise nothing (headless: never connected).
    virtual void DisconnectServerStore() {}
};

// Answers every request with a failure and says so in the run log.
class CUnavailableResultsDatabase : public IResultsDatabase
{
public:
    BOOL IsAvailable() override { return FALSE; }
    BOOL WriteTable(const CString& database, const CResultsTable& table, BOOL replaceExisting) override;
    BOOL AppendRows(const CString& database, const CResultsTable& table) override;
    BOOL ReadTable(const CString& database, const CResultsQuery& query, CResultsTable& out) override;
    BOOL ListTables(const CString& database, std::vector<CString>& tables) override;
    BOOL DropTables(const CString& database, const std::vector<CString>& tables) override;
    BOOL RenameTable(const CString& database, const CString& oldName, const CString& newName) override;
    BOOL CompactDatabase(const CString& database) override;
    BOOL GetNextSolutionId(const CString& database, long& solutionId) override;
};
