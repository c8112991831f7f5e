// The results subsystem's implementations of the application's services: the
// export of each finished case (ICaseResultsExport) and the results database
// that other subsystems read and write (IResultsDatabase).
#pragma once

#include "app/core/CaseResultsExport.h"
#include "app/core/ResultsDatabase.h"

#include <memory>

class CQuorDbExport;

// Exports every finished case of a run into the model's results database.
// Owns the process's export object, which lives from case to case.
class CResultsCaseExport : public ICaseResultsExport
{
public:
    CResultsCaseExport();
    ~CResultsCaseExport() override;

    BOOL IsAvailable() const override { return TRUE; }
    BOOL ExportCase(const CRunOutputContext& context, CString& message) override;
    // The PrCaseSet row of the case (truncated or failed), in its own transaction.
    BOOL RecordUnsolvedCase(const CRunOutputContext& context, const CUnsolvedCaseRecord& record,
                            CString& message) override;
    // Commits and closes the run's results databases.
    void EndRun(const CRunOutputContext& context) override;

    CQuorDbExport& Export() { return *m_export; }
    // The case export InstallResultsServices put in place while it is the
    // application's case export; null otherwise.
    static CResultsCaseExport* Installed();

private:
    // The export object brought up to the run's context (model, folders,
    // case); the run's first case begins the run (its solution id).
    BOOL Prepare(const CRunOutputContext& context, CString& message);

    std::unique_ptr<CQuorDbExport> m_export;
    // The run has begun and no case of it has been exported yet.
    bool m_bFirstExportPending = false;
};

// The run status word of a run status code (1 "CONVERGED SOLUTION", 5 "INFEASIBLE SOLUTN", ...).
CString RunStatusWordOfCode(int nStatusCode);

// A results database named by a file path (an SQLite file) or by a
// connection text holding "=" (an ODBC source through unixODBC). Names are
// quoted, values bound; messages name the source without its password.
class CResultsDatabaseService : public IResultsDatabase
{
public:
    BOOL IsAvailable() override { return TRUE; }
    BOOL WriteTable(const CString& database, const CResultsTable& table, BOOL replaceExisting) override;
    BOOL AppendRows(const CString& database, const CResultsTable& table) override;
    BOOL ReadTable(const CString& database, const CResultsQuery& query, CResultsTable& out) override;
    BOOL ListTables(const CString& database, std::vector<CString>& tables) override;
    BOOL DropTables(const CString& database, const std::vector<CString>& tables) override;
    BOOL RenameTable(const CString& database, const CString& oldName, const CString& newName) override;
    BOOL CompactDatabase(const CString& database) override;
    BOOL GetNextSolutionId(const CString& database, long& solutionId) override;
    void DisconnectServerStore() override;

    const CString& GetLastError() const { return m_strLastError; }

private:
    BOOL Store(const CString& database, const CResultsTable& table, bool replace);
    CString m_strLastError;
};

// Installs both services.
void InstallResultsServices();
