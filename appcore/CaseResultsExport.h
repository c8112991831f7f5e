// The export of a solved case's results, which the run calls at the end of
// every case, with the run context it hands over.
#pragma once

#include "formats/ModelType.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDbConnection;
class CDbStatement;
class CDbValue;

// The statements readers prepared on a connection, kept with it.
using CPreparedReads = std::map<CString, std::unique_ptr<CDbStatement>>;

struct QuorEngineParameterBlock;

// What a run tells the results export about itself and the case just
// finished: a plain value filled by the run (FillOutputContext) before each
// export, so the export reads no application state of its own.
// An engine message of the run: its code, text and the model it belongs to.
struct CRunEngineMessage
{
    CString code;
    CString text;
    CString model;
};

// The message code under which the results hold the run log's lines on how
// a case that did not end Optimal ended (PrErrorMessage): its reports show
// them at their head.
constexpr const char* kCaseEndingMessageCode = "CASE";

struct CRunOutputContext
{
    CString modelName;                  // the model's folder name
    CString modelDirectory;             // the model folder
    CString homeDirectory;              // the folder that holds the model folders
    int modelType = MODELTYPE_STANDARD; // QuorModelType
    int caseNumber = 0;                 // the case finished (0: the base problem without cases)
    CString caseTitle;
    BOOL firstCase = TRUE;   // the first case of the run
    BOOL logWritten = FALSE; // a run log was opened for this run
    CString runLogPath;      // the run log file
    double runStart = 0;     // OLE date of the run's start
    double objective = 1e30; // the case's objective (1e30: none)
    int statusCode = 0;      // run status code of the case (1 optimal, 5 infeasible, ...)
    int recursionPasses = 0;
    CString outputDatabase[2];                     // the two output-database texts of the run
    int unifiedTagsId = 0;                         // the run's unified tags (0: none; tags expanded from the model)
    std::vector<CRunEngineMessage> engineMessages; // the engine's messages of the run so far, in order
    QuorEngineParameterBlock* engineParameters = nullptr; // the run's engine parameter block, when there is one
    // A nonlinear case's multistart: each start's objective, the problem's
    // own start first (1e30: no solution); empty without a multistart.
    std::vector<double> multiStartObjectives;
};

// A case of the run that ended without a solution to store: its scenario
// condition held (truncated), or it ended before a solve gave a solution
// (the engine skipped it, the solver failed). Recorded so that the results
// database lists the case and how it ended, with no solution values.
struct CUnsolvedCaseRecord
{
    CString description;        // the case's title
    CString selFormula;         // its scenario condition
    CString selModifiedFormula; // the condition as evaluated
    int parentCase = -1;        // the parent case's number, -1 when none
    BOOL truncated = FALSE;     // the condition held (not a failure)
};

// A case whose results were filled but could not be written.
struct CCaseWriteFailure
{
    int caseNumber = 0;
    CString message;
};

// Stores a solved case's results (the case's solution, its TRANCOL rows and
// the run-log record) where the results database keeps them.
class ICaseResultsExport
{
public:
    virtual ~ICaseResultsExport() = default;
    // FALSE when results cannot be stored in this build or installation.
    virtual BOOL IsAvailable() const = 0;
    // Exports the finished case; FALSE when nothing was stored (message says why).
    virtual BOOL ExportCase(const CRunOutputContext& context, CString& message) = 0;
    // Records a case that has no solution to export; FALSE when nothing was
    // stored (message says why).
    virtual BOOL RecordUnsolvedCase(const CRunOutputContext& context, const CUnsolvedCaseRecord& record,
                                    CString& message) = 0;
    // The case stored already gets the status of the context (a case that
    // was aborted after it was stored); FALSE when nothing was changed.
    virtual BOOL SetStoredCaseStatus(const CRunOutputContext&, CString& message)
    {
        message = "Results are not stored.";
        return FALSE;
    }
    // The run has ended (after its last case or an abort).
    virtual void EndRun(const CRunOutputContext& context) = 0;
    // An export may keep the case ExportCase filled and write it while the
    // run goes on: StartCaseWrite hands the case over to be written;
    // TakeCaseWriteFailures waits until every case handed over is written
    // and answers those whose write failed (once each). Without such a
    // writer ExportCase has written the case and both do nothing.
    virtual void StartCaseWrite() {}
    virtual std::vector<CCaseWriteFailure> TakeCaseWriteFailures() { return {}; }
    // Runs `read` on the connection the run's writer holds open to the
    // SQLite results file `path`, between the writer's writes, with what
    // readers prepared on it before: on the run's thread once the writer is
    // idle, on another thread once the writer writes or the run's thread
    // lends it the file, waiting up to `patience` for that. False, without
    // running it, when the writer has no such file open (or one with a
    // transaction open) or it did not become free in time or while
    // `cancel` was not set; a reader then opens a connection of its own.
    // What `read` throws reaches the caller.
    virtual bool ReadBetweenWrites(const CString& path,
                                   const std::function<void(CDbConnection&, CPreparedReads&)>& read,
                                   std::chrono::milliseconds patience, const std::atomic<bool>* cancel = nullptr)
    {
        (void)path;
        (void)read;
        (void)patience;
        (void)cancel;
        return false;
    }
    // Only inside ReadBetweenWrites's `read`: the rows the run's writer
    // inserted into the results table `table` (keyed by SolutionID and
    // CaseID) for case `caseId` of solution `solution`, one of the last
    // cases it wrote, when it holds every row it stored into it for that
    // case: `columns` names the
    // table's columns in their order, `batches` holds the rows as they were
    // inserted, batch after batch of whole rows (a value for each column). The writer holds a table's rows from the
    // first ask for them on; false until then and whenever it does not hold
    // them whole. The rows were inserted as held: whether the file still has
    // them all, and they alone, is the reader's to tell.
    virtual bool StoredCaseRows(const CString& table, long long solution, long long caseId,
                                const std::vector<CString>*& columns,
                                const std::vector<std::vector<CDbValue>>*& batches)
    {
        (void)table;
        (void)solution;
        (void)caseId;
        (void)columns;
        (void)batches;
        return false;
    }
    // Only inside ReadBetweenWrites's `read`: the writer holds the rows it
    // stores into the results table `table` from now on (StoredCaseRows).
    virtual void HoldStoredRows(const CString& table) { (void)table; }
    // The run's thread lends the results file to the readers of other
    // threads until it next waits for the writer.
    virtual void LendResultsToReaders() {}
};

// Used until the results database is built: stores nothing and says so.
class CNotAvailableCaseResultsExport : public ICaseResultsExport
{
public:
    BOOL IsAvailable() const override { return FALSE; }
    BOOL ExportCase(const CRunOutputContext& context, CString& message) override;
    BOOL RecordUnsolvedCase(const CRunOutputContext& context, const CUnsolvedCaseRecord& record,
                            CString& message) override;
    void EndRun(const CRunOutputContext&) override {}
};

// The run log's note, once per run, that the results of the run's cases are not stored.
CString FormatResultsNotStoredMessage();
