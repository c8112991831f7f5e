// The results subsystem's implementations of the application's services: the
// export of each finished case (ICaseResultsExport) and the results database
// that other subsystems read and write (IResultsDatabase).
#pragma once

#include "appcore/CaseResultsExport.h"
#include "appcore/ResultsDatabase.h"

#include "results/export/ResultsWriterThread.h"

#include <memory>
#include <mutex>
#include <vector>

class CQuorDbExport;
struct CCaseWrite;

// Exports every finished case of a run into the model's results database.
// Owns the process's export object, which lives from case to case, and the
// writer thread: a case is filled on the run's thread and written on the
// writer's while the next case is generated and solved. Everything else that
// reaches the results file through this object waits for the writer first.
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
    // PrCase's SolutionStatus of the case under the run's solution, once the
    // writer has written it, in its own transaction.
    BOOL SetStoredCaseStatus(const CRunOutputContext& context, CString& message) override;
    // Commits and closes the run's results databases.
    void EndRun(const CRunOutputContext& context) override;
    void StartCaseWrite() override;
    std::vector<CCaseWriteFailure> TakeCaseWriteFailures() override;
    bool ReadBetweenWrites(const CString& path, const std::function<void(CDbConnection&, CPreparedReads&)>& read,
                           std::chrono::milliseconds patience, const std::atomic<bool>* cancel) override;
    bool StoredCaseRows(const CString& table, long long solution, long long caseId,
                        const std::vector<CString>*& columns,
                        const std::vector<std::vector<CDbValue>>*& batches) override;
    void HoldStoredRows(const CString& table) override;
    void LendResultsToReaders() override;

    // The export once the writer is idle (a case filled and not yet handed
    // over stays waiting).
    CQuorDbExport& Export();
    // Returns once the writer has written every case handed over.
    void WaitForWriter();
    // The case export InstallResultsServices put in place while it is the
    // application's case export; null otherwise.
    static CResultsCaseExport* Installed();

private:
    // The export object brought up to the run's context (model, folders,
    // case); the run's first case begins the run (its solution id).
    BOOL Prepare(const CRunOutputContext& context, CString& message);

    // Writes the case on the writer thread; with bWait the run waits for it
    // and the answer is the write's, otherwise TRUE.
    BOOL HandOver(std::unique_ptr<CCaseWrite> job, bool bWait, CString& message);

    std::unique_ptr<CQuorDbExport> m_export;
    // The run has begun and no case of it has been exported yet.
    bool m_bFirstExportPending = false;
    // The case filled by ExportCase and not yet handed to the writer.
    std::unique_ptr<CCaseWrite> m_pFilled;
    // Cases written (by the writer thread), waiting to be looked at.
    std::mutex m_writtenMutex;
    std::vector<std::unique_ptr<CCaseWrite>> m_written;
    // The file a reader named last and its real path (looked up once).
    std::mutex m_readerMutex;
    CString m_readerPath;
    std::string m_readerKey;
    // Declared last: it ends (and finishes its writes) before the export goes.
    // One filled case waits while another is written: a run that solves
    // faster than it writes holds no more cases than that.
    CResultsWriterThread m_writer{1};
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
    BOOL GetLastStoredSolution(const CString& database, long& solutionId, CString& dateTime) override;
    void DisconnectServerStore() override;

    const CString& GetLastError() const { return m_strLastError; }

private:
    BOOL Store(const CString& database, const CResultsTable& table, bool replace);
    CString m_strLastError;
};

// Installs both services.
void InstallResultsServices();
