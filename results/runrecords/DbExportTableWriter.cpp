/*
 * Writes result tables through a results-export object and gives callers numeric handles in place
 * of table pointers. OpenTable first refreshes the application's export from the session, then
 * stores the opened table and its name under an id. The field and record calls turn that id back
 * into a table, asking the export again whether it is still open, and forward to the export. A
 * writer built over its own export skips the refresh. The free functions find and refresh the
 * application's export and run the matrix and Trancol exports on one passed in.
 */
#include "results/runrecords/DbExportTableWriter.h"

#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "results/QuorDbExport.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/InputImageWorkbooks.h"
#include "results/runrecords/ReportWriterObjects.h"
#include "results/runrecords/RunRecords.h"
#include "results/runrecords/TrancolTablesExport.h"

#include <memory>

namespace
{

ResultsColumnKind ColumnKind(ResultFieldKind kind)
{
    switch (kind)
    {
    case ResultFieldKind::Text: return ResultsColumnKind::Text;
    case ResultFieldKind::Memo: return ResultsColumnKind::Memo;
    case ResultFieldKind::Double: return ResultsColumnKind::Double;
    case ResultFieldKind::ShortInteger: return ResultsColumnKind::Short;
    case ResultFieldKind::LongInteger: return ResultsColumnKind::Long;
    case ResultFieldKind::Date: return ResultsColumnKind::Date;
    case ResultFieldKind::Time: return ResultsColumnKind::Time;
    case ResultFieldKind::TimeStamp: return ResultsColumnKind::TimeStamp;
    }
    // A kind without a case above ends up as a Double column.
    return ResultsColumnKind::Double;
}

// The folder that holds the model's folder: the parent of the model folder
// when that folder bears the model's name, else the home directory option.
CString BaseDirectoryOf(const CQuorModelFile& model)
{
    // With model name "alpha" and folder "D:\runs\ALPHA\", the trailing separator goes, the last
    // one left is at index 7, "ALPHA" matches regardless of case and "D:\runs" is returned. A
    // folder such as "/alpha" has its separator at index 0 and takes the home directory instead.
    CString folder = model.GetModelDirectory();
    while (folder.GetLength() > 1 && (folder.Right(1) == "/" || folder.Right(1) == "\\"))
        folder = folder.Left(folder.GetLength() - 1);
    const int slash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    if (slash > 0 && folder.Mid(slash + 1).CompareNoCase(model.m_strModelName) == 0)
        return folder.Left(slash);
    return GetProgramOptions().HomeDirectory;
}

} // namespace

// Hands out the export as it stands, without a refresh; GetPreparedExport is the call that updates
// it first.
CResultsContext* GetApplicationExport()
{
    CResultsCaseExport* exporter = CResultsCaseExport::Installed();
    return exporter ? &exporter->Export() : nullptr;
}

long GetApplicationRunSolutionId()
{
    const CResultsContext* e = GetApplicationExport();
    return e ? e->m_nRunSolutionId : 0;
}

void RefreshExportContext(CResultsContext& e)
{
    IAppSession& session = AppSession();
    CQuorModelFile* model = session.Model();
    // The close comes before the new pointer is stored, so it runs while the export still refers
    // to the former model. Handles to tables closed here no longer resolve.
    if (e.m_pMainModel != model)
        e.CloseDatabases();
    e.m_pMainModel = model;
    // Without a model the remaining fields keep the values of the last refresh.
    if (!model)
        return;
    e.m_pLocalModels = &session.EnsureLocalModels().m_localModelFiles;
    // An empty base keeps the directory already set. On the first refresh there is no earlier
    // directory, so nothing is closed and the base is just stored.
    const CString base = BaseDirectoryOf(*model);
    if (!base.IsEmpty() && base != e.m_strBaseDirectory)
    {
        // The run-log database lies in the base directory: one of another folder is closed first.
        if (!e.m_strBaseDirectory.IsEmpty())
            e.CloseDatabases();
        e.m_strBaseDirectory = base;
    }
    e.m_nCase = session.CurrentCaseNumber();
    e.m_strRunId = session.RunIdText().Left(4);
    e.m_strLogDirectory = GetProgramOptions().DatabaseLogDir;
}

CResultsContext* GetPreparedExport()
{
    return GetPreparedCaseExport();
}

CQuorDbExport* GetPreparedCaseExport()
{
    CResultsCaseExport* exporter = CResultsCaseExport::Installed();
    CQuorDbExport* e = exporter ? &exporter->Export() : nullptr;
    if (e)
        RefreshExportContext(*e);
    return e;
}

namespace
{
// The run's assembled cases stand in the export while the case's matrix is
// written: the load-solution number of the case is read there.
class TemporaryCaseList
{
public:
    // The previous list is saved before it is replaced, even when cases is null, so the destructor
    // can restore it unconditionally, also when the export throws. Copying is deleted because a
    // copy would restore the list a second time.
    TemporaryCaseList(CQuorDbExport& e, CAssembledCaseArray* cases) : m_e(e), m_previous(e.m_pAssembledCases)
    {
        if (cases != nullptr)
            m_e.m_pAssembledCases = cases;
    }
    ~TemporaryCaseList() { m_e.m_pAssembledCases = m_previous; }
    TemporaryCaseList(const TemporaryCaseList&) = delete;
    TemporaryCaseList& operator=(const TemporaryCaseList&) = delete;

private:
    CQuorDbExport& m_e;
    CAssembledCaseArray* m_previous;
};
} // namespace

bool WriteNonlinearCaseMatrixTables(CQuorDbExport& e, int nCase, bool bOlderTables, CAssembledCaseArray* cases)
{
    // This must be a named local: an unnamed temporary would put the old list back at the end of
    // its own statement, before the tables are written.
    const TemporaryCaseList withCases(e, cases);
    return e.WriteNonlinearMatrixTables(nCase, bOlderTables);
}

void ExportCaseTrancolFile(CQuorDbExport& e, int nCase, const CString& strPath, bool bRemoveOnly)
{
    e.LogExport("Begin Trancol export\n");
    e.ExportTrancolFile(nCase, strPath, bRemoveOnly);
    e.LogExport("Trancol export end\n");
}

// Looked up on each call instead of being stored, so a writer created before the case export is
// installed still finds it later.
CResultsContext* CDbExportTableWriter::Export() const
{
    return m_pExport ? m_pExport : GetApplicationExport();
}

// A stored pointer can outlast its table, so it is returned only after the export confirms that
// this pointer and name are still open. Stale entries stay in the map; ForgetClosedHandles removes
// them.
COpenResultsTable* CDbExportTableWriter::Resolve(ResultTableHandle handle)
{
    auto it = m_handles.find(handle);
    CResultsContext* e = Export();
    if (it == m_handles.end() || !e)
        return nullptr;
    return e->Tables().IsTableOpen(it->second.table, it->second.name) ? it->second.table : nullptr;
}

void CDbExportTableWriter::ForgetClosedHandles()
{
    CResultsContext* e = Export();
    // erase returns the next iterator, so the loop steps forward itself only when an entry is
    // kept. Without an export all handles are dropped.
    for (auto it = m_handles.begin(); it != m_handles.end();)
        if (!e || !e->Tables().IsTableOpen(it->second.table, it->second.name))
            it = m_handles.erase(it);
        else
            ++it;
}

ResultTableHandle CDbExportTableWriter::OpenTable(const CString& table, const CString& model, int openMode,
                                                  int* alreadyOpen)
{
    CResultsContext* e = Export();
    if (!e)
    {
        // The call goes to a temporary writer whose result is ignored; the caller gets 0 and
        // *alreadyOpen stays unwritten, as it does when the open fails.
        CUnavailableResultTableWriter().OpenTable(table, model);
        return 0;
    }
    // The refresh has to come before the open, since it may close databases and would otherwise
    // take the new table with it. An export passed to the constructor is used as its owner set it
    // up.
    if (!m_pExport)
        RefreshExportContext(*e);
    int wasOpen = 0;
    COpenResultsTable* open = e->Tables().OpenTable(table, model, openMode != 0, wasOpen);
    if (!open)
    {
        e->LogExport("Failed to open table: " + table + "\n");
        return 0;
    }
    if (alreadyOpen)
        *alreadyOpen = wasOpen;
    // Trailing blanks are cut and case is ignored in the comparison, so opening "RUN " and later
    // "run" gives the same handle if the export returns the same table. The number kept by
    // SetHandleField then survives the second open.
    CString name = table;
    name.TrimRight();
    for (auto& [id, entry] : m_handles)
        if (entry.table == open && entry.name.CompareNoCase(name) == 0)
            return id;
    // Closed handles are swept when the map has reached 256 entries, not on each open. Entries
    // still open are kept, so this is no upper limit.
    if (m_handles.size() >= 256)
        ForgetClosedHandles();
    const ResultTableHandle id = m_nNextHandle++;
    m_handles[id] = Entry{open, name, -1};
    return id;
}

BOOL CDbExportTableWriter::DefineField(ResultTableHandle table, const CString& field, ResultFieldKind kind, int size,
                                       BOOL reportFailure)
{
    COpenResultsTable* t = Resolve(table);
    if (!t)
        return TRUE; // a null handle declares nothing
    // Export() needs no null test here, because Resolve returns a table only when there is an
    // export.
    return Export()->Tables().CDefineField(t, field, ColumnKind(kind), size, reportFailure);
}

BOOL CDbExportTableWriter::EndDefineFields(ResultTableHandle table, BOOL reportFailure)
{
    // Like DefineField, this reports success for a handle that names no table, so a failed open
    // first shows as FALSE from AddNewRecord.
    COpenResultsTable* t = Resolve(table);
    return t ? Export()->Tables().CEndDefineFields(t, reportFailure) : TRUE;
}

BOOL CDbExportTableWriter::AddNewRecord(ResultTableHandle table)
{
    COpenResultsTable* t = Resolve(table);
    return t ? Export()->Tables().CAddNewRecord(t) : FALSE;
}

BOOL CDbExportTableWriter::EditRecord(ResultTableHandle table)
{
    COpenResultsTable* t = Resolve(table);
    return t ? Export()->Tables().CEditRecord(t) : FALSE;
}

BOOL CDbExportTableWriter::SetText(ResultTableHandle table, const CString& field, const CString& text)
{
    // "AB  " is stored as "AB", while leading blanks stay. A text of blanks alone counts as empty.
    CString value = text;
    value.TrimRight();
    if (value.IsEmpty())
        return TRUE; // an empty text leaves the field null, whatever the handle
    COpenResultsTable* t = Resolve(table);
    return t ? Export()->Tables().CSetTextValue(t, field, value) : FALSE;
}

BOOL CDbExportTableWriter::SetInteger(ResultTableHandle table, const CString& field, long value)
{
    COpenResultsTable* t = Resolve(table);
    return t ? Export()->Tables().CSetIntegerValue(t, field, value) : FALSE;
}

BOOL CDbExportTableWriter::SetShortInteger(ResultTableHandle table, const CString& field, int value)
{
    COpenResultsTable* t = Resolve(table);
    // The value must lie between -32768 and 32767 to survive the cast to short.
    return t ? Export()->Tables().CSetShortIntegerValue(t, field, static_cast<short>(value)) : FALSE;
}

BOOL CDbExportTableWriter::SetDouble(ResultTableHandle table, const CString& field, double value)
{
    COpenResultsTable* t = Resolve(table);
    return t ? Export()->Tables().CSetDoubleValue(t, field, value) : FALSE;
}

BOOL CDbExportTableWriter::SetDateTime(ResultTableHandle table, const CString& field, double oleDate)
{
    COpenResultsTable* t = Resolve(table);
    return t ? Export()->Tables().CSetDateTimeValue(t, field, oleDate) : FALSE;
}

BOOL CDbExportTableWriter::UpdateRecord(ResultTableHandle table)
{
    // The handle is resolved anew at each step of a row, so a table closed after AddNewRecord
    // makes this return FALSE.
    COpenResultsTable* t = Resolve(table);
    return t ? Export()->Tables().CUpdateRecord(t) : FALSE;
}

int CDbExportTableWriter::GetHandleField(ResultTableHandle table)
{
    auto it = m_handles.find(table);
    // Resolve does not change the map, so the iterator found before it remains valid. A result of
    // -1 may also be a number the caller stored.
    return it != m_handles.end() && Resolve(table) ? it->second.userValue : -1;
}

void CDbExportTableWriter::SetHandleField(ResultTableHandle table, int value)
{
    auto it = m_handles.find(table);
    // A closed or unknown handle is ignored without any sign to the caller.
    if (it != m_handles.end() && Resolve(table))
        it->second.userValue = value;
}

void CDbExportTableWriter::CloseDatabases()
{
    // A writer over an export of its own closes that one's databases.
    if (m_pExport)
        m_pExport->CloseDatabases();
    else
        AppSession().CloseOutputFiles();
    // Must follow the close, because it drops the handles whose tables the export no longer
    // reports as open.
    ForgetClosedHandles();
}

void InstallRunRecords()
{
    // Built without an export of its own, so this writer works on the application's export and
    // refreshes it at each OpenTable.
    SetResultTableWriter(std::make_unique<CDbExportTableWriter>());
    InstallInputImage();
    InstallReportWriterObjectsBuilder();
    InstallTrancolTablesExport();
}
