// The Db entries: the results-table writer of the application (the
// IResultTableWriter of appcore) over the one results-export object. The
// engine reaches it through host slots 58 to 74, 87 and 88 (host/
// HostResultTables.h); code of the application calls GetResultTableWriter()
// directly. Every call is forwarded to CResultsContext unchanged:
//
//   OpenTable(table, model, 0, &wasOpen)   the model's results database, or the
//                                          run-log database QRLOG11.Mdb for an
//                                          empty or unknown model name
//   DefineField(...) per column, EndDefineFields(...)
//   per row: AddNewRecord, Set... per column with a value, UpdateRecord
//   to change the row stored last: EditRecord, Set..., UpdateRecord
//
// Handles are 32-bit ids this writer hands out and never reuses; a handle
// whose database was closed (CloseOutputFiles, the end of a run) or rolled
// back names nothing any more and is refused like a null handle. Rows go into
// the case's transaction and are stored when the export commits the case or
// the output files are closed.
#pragma once

#include "appcore/ResultTableWriter.h"
#include "platform/afx/PtrArray.h"
#include "util/OwningContainers.h"

#include <map>

class CAssembledCase;
class CQuorDbExport;
class CResultsContext;
class COpenResultsTable;

class CDbExportTableWriter : public IResultTableWriter
{
public:
    // pExport: the export object to write through; null: the application's
    // own (the one the results services export cases with), found per call.
    explicit CDbExportTableWriter(CResultsContext* pExport = nullptr) : m_pExport(pExport) {}

    ResultTableHandle OpenTable(const CString& table, const CString& model, int openMode = 0,
                                int* alreadyOpen = nullptr) override;
    BOOL DefineField(ResultTableHandle table, const CString& field, ResultFieldKind kind, int size,
                     BOOL reportFailure) override;
    BOOL EndDefineFields(ResultTableHandle table, BOOL reportFailure) override;
    BOOL AddNewRecord(ResultTableHandle table) override;
    BOOL EditRecord(ResultTableHandle table) override;
    BOOL SetText(ResultTableHandle table, const CString& field, const CString& text) override;
    BOOL SetInteger(ResultTableHandle table, const CString& field, long value) override;
    BOOL SetShortInteger(ResultTableHandle table, const CString& field, int value) override;
    BOOL SetDouble(ResultTableHandle table, const CString& field, double value) override;
    BOOL SetDateTime(ResultTableHandle table, const CString& field, double oleDate) override;
    BOOL UpdateRecord(ResultTableHandle table) override;
    // The caller's own number kept with the handle: -1 on a new handle and for
    // a handle that names no open table.
    int GetHandleField(ResultTableHandle table) override;
    void SetHandleField(ResultTableHandle table, int value) override;
    // The export's databases closed; the application's output files
    // (CloseOutputFiles) for the writer over the application's export.
    void CloseDatabases() override;

private:
    struct Entry
    {
        COpenResultsTable* table = nullptr;
        CString name;
        int userValue = -1;
    };
    CResultsContext* Export() const;
    // The open table of the handle; null for 0, an unknown id or a table whose database closed.
    COpenResultsTable* Resolve(ResultTableHandle handle);
    void ForgetClosedHandles();

    CResultsContext* m_pExport;
    std::map<ResultTableHandle, Entry> m_handles;
    ResultTableHandle m_nNextHandle = 1;
};

// The results-export object of the application: the one the installed case
// export writes with; null while the results services are not installed.
CResultsContext* GetApplicationExport();
// The solution id of the run the application's export object writes; 0
// while the results services are not installed.
long GetApplicationRunSolutionId();

// Brings the export object up to the application's current state before a
// table is opened: the main model (a different model closes the databases of
// the one before), its local models, the folder holding the model folders
// and the current case number.
void RefreshExportContext(CResultsContext& e);

// The application's export object brought up to its current state; null
// while the results services are not installed.
CResultsContext* GetPreparedExport();
// The same, as the per-case export (for its matrix and TRANCOL tables).
CQuorDbExport* GetPreparedCaseExport();

using CAssembledCaseArray = CAutoDestructArray<CPtrArray, CAssembledCase*>;
// The matrix tables of the nonlinear case nCase through the per-case export
// (the older family first when bOlderTables). The run's assembled cases
// stand in the export meanwhile (null: the export's own), since the case's
// load-solution number is read there. False when a table was not written.
bool WriteNonlinearCaseMatrixTables(CQuorDbExport& e, int nCase, bool bOlderTables, CAssembledCaseArray* cases);
// The TRANCOL file of case nCase at strPath through the per-case export
// (bRemoveOnly: the file is only deleted), between the export log's begin and
// end lines.
void ExportCaseTrancolFile(CQuorDbExport& e, int nCase, const CString& strPath, bool bRemoveOnly);

// Installs the writer over the application's export object, the input
// image and the solution collector's report-writer step.
void InstallRunRecords();
