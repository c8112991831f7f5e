/*
 * Stores a run's cases through one writer and gives the program table-level access to results
 * databases. The run fills a case through m_export, holds it in m_pFilled and posts it to the
 * writer later; the job then stands in m_written, under m_writtenMutex, until its outcome is
 * taken. Methods that write to the results from the run's side wait for the writer first. The
 * database service makes the same wait before it opens a connection of its own, so it finds the
 * cases handed over so far. InstallResultsServices puts both objects in place.
 */
#include "results/export/ResultsServices.h"
#include "results/LastStoredSolution.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/QuorModelFile.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/MemoryArena.h"
#include "platform/os/MemoryTuning.h"
#include "platform/db/DaoWorkspace.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/Path.h"
#include "results/QuorDbExport.h"
#include "results/ResultsDatabaseFile.h"
#include "results/ResultsFileTemplate.h"
#include "results/export/ExportHooks.h"
#include "results/export/ReportViewTable.h"
#include "results/objects/DbObjects.h"
#include "results/manager/DbManager.h"
#include "results/schema/ResultTables.h"
#include "util/FileUtils.h"

#include <algorithm>
#include <memory>
#include <mutex>

// ---------------------------------------------------------------------------
// Case export

CString RunStatusWordOfCode(int nStatusCode)
{
    // The words are more than display text: SetStoredCaseStatus passes them to
    // CDbManager::StatusIdOfWord to get the stored id, so a word has to keep its exact spelling,
    // as code 5 keeps "INFEASIBLE SOLUTN". A code outside 1 to 10, zero included, gives an empty
    // string.
    switch (nStatusCode)
    {
    case 1: return "CONVERGED SOLUTION";
    case 2: return "MAXPASS EXCEEDED";
    case 3: return "MAXIPASS EXCEEDED";
    case 4: return "UNBOUNDED SOLUTION";
    case 5: return "INFEASIBLE SOLUTN";
    case 6: return "NON RECURSED MODEL";
    case 7: return "USER EXIT";
    case 8: return "SYSTEM ERROR";
    case 9: return "MAX TIME";
    case 10: return "ACTIVE PENALTIES";
    default: return CString();
    }
}

namespace
{

// The case export InstallResultsServices made; cleared when it goes.
CResultsCaseExport* g_pInstalledCaseExport = nullptr;

} // namespace

CResultsCaseExport::CResultsCaseExport() : m_export(std::make_unique<CQuorDbExport>()) {}

// Null when no export of this class was installed, or when the services have since been given
// another one. The pointer is tested first, so the services are not asked for a case export before
// one was set here.
CResultsCaseExport* CResultsCaseExport::Installed()
{
    CResultsCaseExport* installed = g_pInstalledCaseExport;
    return installed && &Services::Get().caseExport() == installed ? installed : nullptr;
}

// The order matters: the global pointer goes first, so Installed stops giving out an object that
// is ending; then the queued writes finish, as they work on this object's jobs; the databases
// close last, when no write needs them.
CResultsCaseExport::~CResultsCaseExport()
{
    if (g_pInstalledCaseExport == this)
        g_pInstalledCaseExport = nullptr;
    m_writer.Wait();
    m_export->CloseDatabases();
}

// The wait means no posted write is running when the reference is handed out. A case posted later
// sets the writer to work again, so a caller should ask anew and not keep the reference.
CQuorDbExport& CResultsCaseExport::Export()
{
    WaitForWriter();
    return *m_export;
}

void CResultsCaseExport::WaitForWriter()
{
    m_writer.Wait();
}

namespace
{

// The write of a filled case; a failure that escapes the writers fails the case.
BOOL WriteFilledCase(CCaseWrite& job)
{
    try
    {
        return CQuorDbExport::WriteCase(job);
    }
    catch (CDbException* e)
    {
        job.context->SetLastError("The results of the case could not be written: " + TakeDbExceptionText(e));
    }
    catch (const std::exception& e)
    {
        job.context->SetLastError(CString("The results of the case could not be written: ") + e.what());
    }
    catch (...)
    {
        job.context->SetLastError("The results of the case could not be written.");
    }
    job.context->RollbackResults();
    return FALSE;
}

// The write's first step. A failure is left to the whole write, which meets
// it again and reports it: the case's log, warnings and error are put back.
bool OpenedExistingResultsFile(CCaseWrite& job)
{
    CQuorDbExport& c = *job.context;
    // Log and warnings are remembered by length alone, which is enough as long as the attempt just
    // appends: with 12 lines before and 15 after, the resize below drops the last three.
    const size_t logLines = c.m_exportLog.size();
    const size_t warnings = c.m_deferredWarnings.size();
    const CString error = c.GetLastError();
    try
    {
        if (CQuorDbExport::OpenExistingResultsFile(job))
            return true;
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
    c.m_exportLog.resize(logLines);
    c.m_deferredWarnings.resize(warnings);
    c.SetLastError(error);
    return false;
}

CString CaseWriteMessage(const CCaseWrite& job)
{
    const CString message = job.context->GetLastError();
    return message.IsEmpty() ? CString("Results of the case were not stored.") : message;
}

} // namespace

// Passes the ownership of a filled case to m_written and its write to the writer. Without bWait it
// returns TRUE at once, which says nothing about the write; the result comes from
// TakeCaseWriteFailures. With bWait it removes the job again, takes its outcome and returns
// whether it was written, with the reason in message.
BOOL CResultsCaseExport::HandOver(std::unique_ptr<CCaseWrite> job, bool bWait, CString& message)
{
    // Taken before the move empties job. The case itself stays at its address when the vector
    // grows, since the vector holds pointers.
    CCaseWrite* pJob = job.get();
    {
        std::lock_guard<std::mutex> lock(m_writtenMutex);
        m_written.push_back(std::move(job));
    }
    // Posted after the job is in m_written, so the list owns the case while the writer uses it.
    // The lock is not held while posting.
    m_writer.Post(
        [pJob]
        {
            pJob->written = WriteFilledCase(*pJob);
            // The case's result tree is written: only its outcome is kept
            // until the run looks at it, so a run holds no written case.
            pJob->manager.reset();
            MemoryArenas::ReleaseFreePages();
            ReleaseFreedMemory();
        });
    if (!bWait)
        return TRUE;
    m_writer.Wait();
    std::unique_ptr<CCaseWrite> done;
    {
        // Earlier cases may still stand in the list with outcomes not yet taken. The job is found
        // by address and the others are left for TakeCaseWriteFailures.
        std::lock_guard<std::mutex> lock(m_writtenMutex);
        for (auto it = m_written.begin(); it != m_written.end(); ++it)
            if (it->get() == pJob)
            {
                done = std::move(*it);
                m_written.erase(it);
                break;
            }
    }
    m_export->TakeCaseOutcome(*done);
    if (!done->written)
        message = CaseWriteMessage(*done);
    return done->written;
}

// Posts the case ExportCase left behind, if there is one, so a second call does nothing. The
// message is ignored because HandOver sets none without waiting; a failure shows up in
// TakeCaseWriteFailures.
void CResultsCaseExport::StartCaseWrite()
{
    if (!m_pFilled)
        return;
    CString ignored;
    HandOver(std::move(m_pFilled), false, ignored);
}

// Waits for the writer, then reports the failed cases in the order they were handed over, each
// once. A case still in m_pFilled is not among them: StartCaseWrite has to come first, as in
// EndRun.
std::vector<CCaseWriteFailure> CResultsCaseExport::TakeCaseWriteFailures()
{
    m_writer.Wait();
    std::vector<std::unique_ptr<CCaseWrite>> written;
    {
        std::lock_guard<std::mutex> lock(m_writtenMutex);
        written.swap(m_written);
    }
    std::vector<CCaseWriteFailure> failures;
    for (const auto& job : written)
    {
        m_export->TakeCaseOutcome(*job);
        if (!job->written)
            failures.push_back({job->caseNumber, CaseWriteMessage(*job)});
    }
    return failures;
}

// Lets a reader use the run's own connection in a pause between writes. False tells the caller to
// get the rows some other way, either because the writer gave it no turn or because the open
// database did not fit.
bool CResultsCaseExport::ReadBetweenWrites(const CString& path,
                                           const std::function<void(CDbConnection&, CPreparedReads&)>& read,
                                           std::chrono::milliseconds patience, const std::atomic<bool>* cancel)
{
    std::string key;
    {
        // The file key is kept for the last path asked for, and worked out again when the path
        // changes or the earlier attempt gave an empty key. It is copied out so that the lock is
        // free during the wait for the writer.
        std::lock_guard<std::mutex> lock(m_readerMutex);
        if (m_readerPath != path || m_readerKey.empty())
        {
            m_readerPath = path;
            m_readerKey = CDbConnection::FileKeyOf(path);
        }
        key = m_readerKey;
    }
    bool ran = false;
    const bool free = m_writer.ReadBetween(
        [&]
        {
            // The run's results file, committed: its connection reads what
            // a connection of the reader's own would.
            CResultsDatabaseFile* db = m_export->Tables().GetOpenDatabase();
            // Uncommitted rows are visible on the connection that wrote them, so a database within
            // a transaction is refused. The key is compared so that a reader of one file is not
            // given the run's connection to another.
            if (!db || !db->IsSqlite() || db->InTransaction() || db->Connection().GetFileKey() != key)
                return;
            ran = true;
            read(db->Connection(), db->ReaderStatements());
        },
        patience, cancel);
    return free && ran;
}

// Gives the rows of one case from memory. On success columns and batches point into what the
// database object holds and are no copies, so they last no longer than that; on false they are
// left untouched.
bool CResultsCaseExport::StoredCaseRows(const CString& table, long long solution, long long caseId,
                                        const std::vector<CString>*& columns,
                                        const std::vector<std::vector<CDbValue>>*& batches)
{
    CResultsDatabaseFile* db = m_export->Tables().GetOpenDatabase();
    if (!db || !db->IsSqlite())
        return false;
    db->HoldRowsOf(table);
    const CResultsDatabaseFile::CHeldRows* held = db->HeldRows(table);
    const CResultsDatabaseFile::CHeldRows::CCase* rows = held ? held->Find(solution, caseId) : nullptr;
    if (!rows)
        return false;
    columns = &held->columns;
    batches = &rows->batches;
    return true;
}

void CResultsCaseExport::HoldStoredRows(const CString& table)
{
    CResultsDatabaseFile* db = m_export->Tables().GetOpenDatabase();
    if (db && db->IsSqlite())
        db->HoldRowsOf(table);
}

void CResultsCaseExport::LendResultsToReaders()
{
    m_writer.Lend();
}

// Copies what the export needs from the run context and the session before a case is filled or
// recorded. It returns FALSE just when no model is open. For a change of model or the first case
// of a run, the wait for the writer comes before the assignments, as the writer may still be using
// the older state.
BOOL CResultsCaseExport::Prepare(const CRunOutputContext& context, CString& message)
{
    CQuorDbExport& e = *m_export;
    IAppSession& session = AppSession();
    CQuorModelFile* model = session.Model();
    if (!model)
    {
        message = "Results are not stored: no model is open.";
        return FALSE;
    }
    // The run's values change below; the writer reads only its case's copy,
    // but a new run or model reaches the writer's own state.
    if (e.m_pMainModel != model || context.firstCase)
        m_writer.Wait();
    if (e.m_pMainModel != model)
        e.CloseDatabases();
    e.m_pMainModel = model;
    // The run's periods, per-case rows and local models are the application's.
    e.m_pPeriodList = &session.Periods();
    CLocalModelLists& locals = session.EnsureLocalModels();
    e.m_pPerCases = &locals.m_perCaseRows;
    if (model->IsGlobal())
    {
        e.m_pLocalModels = &locals.m_localModelFiles;
        e.m_pLocalModelNames = &locals.m_localModelCodes;
    }
    e.m_strBaseDirectory = context.homeDirectory;
    // With the model folder "C:/Runs/North/" and a model named "north", the trailing slash is cut,
    // the last separator is found at 7, "North" matches without regard to case and the base
    // becomes "C:/Runs". If the last part is not the model's name, the home directory set above
    // stays.
    if (!context.modelDirectory.IsEmpty())
    {
        // The run folder is the base directory joined with the model's name.
        CString parent = context.modelDirectory;
        while (parent.GetLength() > 1 && (parent.Right(1) == "/" || parent.Right(1) == "\\"))
            parent = parent.Left(parent.GetLength() - 1);
        const int slash = std::max(parent.ReverseFind('/'), parent.ReverseFind('\\'));
        if (slash > 0 && parent.Mid(slash + 1).CompareNoCase(model->m_strModelName) == 0)
            e.m_strBaseDirectory = parent.Left(slash);
    }
    e.m_strOutputDatabaseTexts[0] = context.outputDatabase[0];
    e.m_strOutputDatabaseTexts[1] = context.outputDatabase[1];
    if (context.firstCase)
    {
        // A new results file starts with the report views over its tables.
        static std::once_flag viewsSet;
        // Registered once for the process, but as functions: they read the HTML report choice at
        // the time they are called, not at the time of this registration.
        std::call_once(viewsSet,
                       []
                       {
                           SetResultsFileViews(
                               []
                               {
                                   std::vector<CResultsFileView> views;
                                   for (const CReportViewText& v : GetReportViewsToCreate(NewHtmlReportViewsWanted()))
                                       views.push_back({v.name, v.sql, v.sourceTable});
                                   return views;
                               },
                               // The views are the program's own: its code and the HTML
                               // report choice give them.
                               [] { return ReportViewsKey(NewHtmlReportViewsWanted()); });
                       });
        e.BeginRun(context.runStart != 0 ? context.runStart : static_cast<double>(COleDateTime::GetCurrentTime()));
        // With SQL Server output the server's database numbers the run, so a
        // run never reuses the id of one stored there before.
        if (model->m_settings.IsSqlServerOutput())
            e.m_nRunSolutionId =
                std::max(e.m_nRunSolutionId,
                         GetSqlServerStore().NextSolutionId(model->m_settings.m_DatabaseOutputConnection.GetValue()));
        // Set here and cleared at the end of a successful ExportCase, so cases that fail or are
        // not solved leave the tables written once to a later case.
        m_bFirstExportPending = true;
    }
    e.m_nCase = context.caseNumber;
    e.m_nUnifiedTagsId = context.unifiedTagsId;
    // What the older tables and the run log take from the run: the case's
    // copy keeps them as they are now.
    e.m_strRunId = session.RunIdText().Left(4);
    e.m_strLogDirectory = GetProgramOptions().DatabaseLogDir;
    // The engine's messages so far go with the case (PrErrorMessage).
    e.m_engineMessages.clear();
    for (const CRunEngineMessage& m : context.engineMessages)
        e.m_engineMessages.push_back({m.code, m.text, m.model});
    e.m_strCaseText = context.caseTitle;
    e.m_pEngineParameters = context.engineParameters;
    return TRUE;
}

// Fills one case and leaves it in m_pFilled, to be posted by the next ExportCase, by
// SetStoredCaseStatus, by EndRun or by a direct StartCaseWrite. TRUE therefore means the case was
// filled, not that it is in the file, except when writeBeforeRunGoesOn made this call wait. A
// write that fails later is reported by TakeCaseWriteFailures.
BOOL CResultsCaseExport::ExportCase(const CRunOutputContext& context, CString& message)
{
    if (!Prepare(context, message))
        return FALSE;
    CQuorDbExport& e = *m_export;
    e.m_dObjective = context.objective;
    e.m_nPasses = context.recursionPasses;
    e.m_multiStartObjectives = context.multiStartObjectives;
    e.m_strRunStatusWord = RunStatusWordOfCode(context.statusCode);
    e.m_strOptimizerVersion = AppSession().OptimizerVersionText();
    e.m_strRunDescription = context.outputDatabase[1];
    e.m_dCaseEnd = static_cast<double>(COleDateTime::GetCurrentTime());
    // A case filled before and not handed over goes first.
    StartCaseWrite();
    // The case before's write ends before this case's tree is filled: that
    // tree's arena goes back whole then, so a run holds one case's tree at a
    // time, however many cases it has and however far the writer lags.
    m_writer.Wait();
    // The run's tables written once go with its first exported case, also
    // when cases before it were not solved.
    std::unique_ptr<CCaseWrite> job;
    if (!e.FillCase(m_bFirstExportPending, false, 1, CString(), context.caseNumber, false, false, job))
    {
        if (job && job->fillFailed)
        {
            HandOver(std::move(job), true, message);
            return FALSE;
        }
        if (job)
            e.TakeCaseOutcome(*job);
        message = e.GetLastError();
        if (message.IsEmpty())
            message = "Results of the case were not stored.";
        return FALSE;
    }
    if (job && job->firstCase && !job->writeBeforeRunGoesOn && !job->fillFailed)
    {
        // A results file that cannot be opened fails the run's first case
        // before the run goes on: the writer opens it and the run waits.
        CCaseWrite* pJob = job.get();
        bool opened = false;
        m_writer.Post([pJob, &opened] { opened = OpenedExistingResultsFile(*pJob); });
        m_writer.Wait();
        if (!opened)
            job->writeBeforeRunGoesOn = true;
    }
    // Also reached when the opening above failed: the full write is then waited for, and its error
    // fails the case in this call.
    if (job && job->writeBeforeRunGoesOn)
    {
        if (!HandOver(std::move(job), true, message))
            return FALSE;
    }
    else if (job)
        m_pFilled = std::move(job);
    m_bFirstExportPending = false;
    return TRUE;
}

BOOL CResultsCaseExport::RecordUnsolvedCase(const CRunOutputContext& context, const CUnsolvedCaseRecord& record,
                                            CString& message)
{
    // The row is written here through the run's own databases, not by the writer, so queued writes
    // have to finish first.
    WaitForWriter();
    if (!Prepare(context, message))
        return FALSE;
    CQuorDbExport& e = *m_export;
    if (!e.ResultsRequested() || e.m_pMainModel->m_settings.m_SolveOn.GetValue() == 0)
        return TRUE;
    // The table is made from the schema when this is the first row of the database.
    CDbCaseSet set(context.caseNumber, &e);
    set.m_strDescription = record.description;
    set.m_strSelFormula = record.selFormula;
    set.m_strSelModifiedFormula = record.selModifiedFormula;
    set.m_nSetParentCase = record.parentCase;
    set.m_bTruncated = record.truncated ? 1 : 0;
    // Opening the table, writing the row and committing run in this order and stop at the first
    // failure; the rollback then undoes what was not committed.
    if (!OpenResultTable(e, "PrCaseSet") || !set.Write(e.m_nRunSolutionId) || !e.CommitResults())
    {
        e.RollbackResults();
        message = e.GetLastError();
        if (message.IsEmpty())
            message = "The record of the case was not stored.";
        return FALSE;
    }
    return TRUE;
}

BOOL CResultsCaseExport::SetStoredCaseStatus(const CRunOutputContext& context, CString& message)
{
    // The UPDATE needs the case's row in the database, so a case still in m_pFilled is posted and
    // waited for. An UPDATE that matches no row would pass without an error.
    StartCaseWrite();
    WaitForWriter();
    CQuorDbExport& e = *m_export;
    if (!e.m_pMainModel || !e.ResultsRequested())
        return TRUE;
    CResultsDatabaseFile* db = e.Tables().OpenOrCreateDatabase(nullptr, FALSE);
    if (!db)
    {
        message = e.GetLastError().IsEmpty() ? CString("The results database could not be opened.") : e.GetLastError();
        return FALSE;
    }
    try
    {
        db->EnsureTransaction();
        std::vector<CDbValue> params{
            CDbValue(static_cast<long long>(CDbManager::StatusIdOfWord(RunStatusWordOfCode(context.statusCode)))),
            CDbValue(static_cast<long long>(e.m_nRunSolutionId)), CDbValue(static_cast<long long>(context.caseNumber))};
        db->Connection().Execute("UPDATE " + db->Quote("PrCase") + " SET " + db->Quote("SolutionStatus") +
                                     " = ? WHERE " + db->Quote("SolutionID") + " = ? AND " + db->Quote("CaseID") +
                                     " = ?",
                                 params);
    }
    catch (CDbException* ex)
    {
        message = "The status of case " + CString(std::to_string(context.caseNumber).c_str()) +
                  " could not be stored: " + TakeDbExceptionText(ex);
        e.RollbackResults();
        return FALSE;
    }
    return e.CommitResults();
}

void CResultsCaseExport::EndRun(const CRunOutputContext&)
{
    // The run has looked at its cases' writes; what is left is written now.
    StartCaseWrite();
    // Called for the wait, the outcomes and the emptied list; its result is not used. The
    // databases can be closed after it because the writer has finished by then.
    TakeCaseWriteFailures();
    m_export->CloseDatabases();
    m_export->Tables().m_bRecreate = true;
}

// ---------------------------------------------------------------------------
// Results database service

namespace
{

// An equals sign decides: "DSN=Results;UID=me" is opened through ODBC, "C:/Runs/run.db" as a file.
// A file path must therefore contain none.
bool IsConnectionText(const CString& database)
{
    return database.Find('=') >= 0;
}

// Opens the database named by the text; a missing file is created when bCreate is set.
std::unique_ptr<CDbConnection> OpenResults(const CString& database, bool bCreate)
{
    auto c = std::make_unique<CDbConnection>();
    if (IsConnectionText(database))
        c->OpenOdbc(database);
    else
        c->OpenFile(database, false, bCreate);
    return c;
}

ResultsColumnKind KindOf(ColumnType t)
{
    switch (t)
    {
    case ColumnType::Integer: return ResultsColumnKind::Long;
    case ColumnType::ShortInteger:
    case ColumnType::Boolean: return ResultsColumnKind::Short;
    case ColumnType::Double: return ResultsColumnKind::Double;
    case ColumnType::DateTime: return ResultsColumnKind::Date;
    case ColumnType::Memo: return ResultsColumnKind::Memo;
    case ColumnType::Text: return ResultsColumnKind::Text;
    }
    return ResultsColumnKind::Text;
}

ColumnType ColumnTypeOf(short sqlType)
{
    // Numeric types not listed, such as decimals and floats, fall to Double. So does an unknown
    // type, for which FromDb still returns text when the value is text.
    switch (DbSqlType::Normalize(sqlType))
    {
    case DbSqlType::Integer:
    case DbSqlType::BigInt: return ColumnType::Integer;
    case DbSqlType::SmallInt:
    case DbSqlType::TinyInt: return ColumnType::ShortInteger;
    case DbSqlType::Bit: return ColumnType::Boolean;
    case DbSqlType::Date:
    case DbSqlType::Time:
    case DbSqlType::Timestamp: return ColumnType::DateTime;
    case DbSqlType::LongVarChar:
    case DbSqlType::WLongVarChar: return ColumnType::Memo;
    case DbSqlType::Char:
    case DbSqlType::VarChar:
    case DbSqlType::WChar:
    case DbSqlType::WVarChar: return ColumnType::Text;
    default: return ColumnType::Double;
    }
}

// The empty alternative becomes a null. A double depends on the column: 45000.5 goes to a DateTime
// column as a date and to other columns as a number.
CDbValue ToDb(const CResultsValue& v, ColumnType type)
{
    if (std::holds_alternative<long long>(v))
        return CDbValue(std::get<long long>(v));
    if (std::holds_alternative<double>(v))
        return type == ColumnType::DateTime ? CDbValue::FromDate(std::get<double>(v)) : CDbValue(std::get<double>(v));
    if (std::holds_alternative<CString>(v))
        return CDbValue(std::get<CString>(v));
    return CDbValue();
}

// The value's own kind leads and the column type corrects it: an integer 3 in a Double column
// comes back as 3.0, and text in a DateTime column is read as a date.
CResultsValue FromDb(const CDbValue& v, ColumnType type)
{
    switch (v.GetKind())
    {
    case CDbValue::kindNull: return std::monostate();
    case CDbValue::kindBool:
    case CDbValue::kindInt: return type == ColumnType::Double ? CResultsValue(v.AsDouble()) : CResultsValue(v.AsInt());
    case CDbValue::kindDouble: return v.AsDouble();
    case CDbValue::kindDate: return v.AsDate();
    default:
        if (type == ColumnType::DateTime)
            return v.AsDate();
        return v.AsText();
    }
}

// Used for messages and the log. "DSN=R;Pwd=x;UID=me" becomes "DSN=R;Pwd=***;UID=me": the key is
// trimmed and upper-cased for the comparison, but printed as given.
CString Described(const CString& database)
{
    // A connection text is named without its password.
    if (!IsConnectionText(database))
        return database;
    CString out;
    int start = 0;
    while (start <= database.GetLength())
    {
        int end = database.Find(';', start);
        if (end < 0)
            end = database.GetLength();
        CString part = database.Mid(start, end - start);
        CString key = part.SpanExcluding("=");
        key.Trim();
        key.MakeUpper();
        if (key == "PWD" || key == "PASSWORD")
            part = part.Left(part.Find('=') + 1) + "***";
        if (!part.IsEmpty())
            out += (out.IsEmpty() ? "" : ";") + part;
        start = end + 1;
    }
    return out;
}

} // namespace

namespace
{

// Readers and writers of a results file wait until the cases handed to the
// writer thread are in it.
void WaitForCaseWriter()
{
    if (CResultsCaseExport* exporter = CResultsCaseExport::Installed())
        exporter->WaitForWriter();
}

} // namespace

// Writes the rows in one transaction: the inner handler rolls back and throws again, the outer one
// makes the message, deletes the exception and logs. A failed replacement thus keeps the old table
// where the database can roll back a DROP, as SQLite can.
BOOL CResultsDatabaseService::Store(const CString& database, const CResultsTable& table, bool replace)
{
    WaitForCaseWriter();
    try
    {
        auto c = OpenResults(database, true);
        const CDbDialect& d = c->GetDialect();
        c->BeginTrans();
        try
        {
            if (replace)
                c->DropTable(table.m_strName, true);
            // An existing table keeps its columns, so rows that are appended need column names the
            // table already has.
            if (!c->TableExists(table.m_strName))
            {
                CDbTableDefInfo def;
                def.m_strName = table.m_strName;
                for (const CResultsColumn& col : table.m_columns)
                    def.m_columns.push_back(ResultsColumnInfo(col.name, KindOf(col.type), col.size));
                c->CreateTable(def);
            }
            CString names;
            CString marks;
            for (size_t i = 0; i < table.m_columns.size(); ++i)
            {
                names += (i ? ", " : "") + d.QuoteIdentifier(table.m_columns[i].name);
                marks += i ? ", ?" : "?";
            }
            auto insert = c->GetBackend().Prepare("INSERT INTO " + d.QuoteIdentifier(table.m_strName) + " (" + names +
                                                  ") VALUES (" + marks + ")");
            std::vector<CDbValue> values(table.m_columns.size());
            for (const auto& row : table.m_rows)
            {
                // A row shorter than the column list is filled up with nulls and extra values are
                // ignored. The same vector serves the next row, so every place has to be set
                // again.
                for (size_t i = 0; i < values.size(); ++i)
                    values[i] = i < row.size() ? ToDb(row[i], table.m_columns[i].type) : CDbValue();
                insert->Execute(values);
            }
            insert.reset();
            c->CommitTrans();
        }
        catch (CDbException*)
        {
            c->Rollback();
            throw;
        }
    }
    catch (CDbException* e)
    {
        m_strLastError = "Results table " + table.m_strName + " could not be written to " + Described(database) + ": " +
                         e->m_strError;
        e->Delete();
        Services::Get().runLog().AppendLine(m_strLastError, RUNMSG_ERROR);
        return FALSE;
    }
    return TRUE;
}

BOOL CResultsDatabaseService::WriteTable(const CString& database, const CResultsTable& table, BOOL replaceExisting)
{
    return Store(database, table, replaceExisting != FALSE);
}

BOOL CResultsDatabaseService::AppendRows(const CString& database, const CResultsTable& table)
{
    return Store(database, table, false);
}

// Negative ids mean no filter and an empty column list means all columns. With solution 3 and case
// -1 the query ends in WHERE SolutionID = ?, with 3 as its one parameter.
BOOL CResultsDatabaseService::ReadTable(const CString& database, const CResultsQuery& query, CResultsTable& out)
{
    WaitForCaseWriter();
    try
    {
        auto c = OpenResults(database, false);
        const CDbDialect& d = c->GetDialect();
        CString columns;
        for (size_t i = 0; i < query.columns.size(); ++i)
            columns += (i ? ", " : "") + d.QuoteIdentifier(query.columns[i]);
        CString sql =
            "SELECT " + (columns.IsEmpty() ? CString("*") : columns) + " FROM " + d.QuoteIdentifier(query.table);
        std::vector<CDbValue> params;
        if (query.solutionId >= 0)
        {
            sql += " WHERE " + d.QuoteIdentifier("SolutionID") + " = ?";
            params.emplace_back(query.solutionId);
        }
        if (query.caseId >= 0)
        {
            sql += (params.empty() ? " WHERE " : " AND ") + d.QuoteIdentifier("CaseID") + " = ?";
            params.emplace_back(query.caseId);
        }
        auto st = c->GetBackend().Prepare(sql);
        st->Execute(params);
        // Cleared after the query has run, so a table that cannot be opened leaves the caller's
        // out as it was.
        out = CResultsTable();
        out.m_strName = query.table;
        for (const CDbColumnInfo& ci : st->GetColumns())
            out.m_columns.push_back({ci.m_strName, ColumnTypeOf(ci.m_nSqlType), static_cast<int>(ci.m_lSize)});
        std::vector<CDbValue> row;
        while (st->Fetch(row))
        {
            auto& r = out.AddRow();
            for (size_t i = 0; i < r.size() && i < row.size(); ++i)
                r[i] = FromDb(row[i], out.m_columns[i].type);
        }
    }
    catch (CDbException* e)
    {
        m_strLastError =
            "Results table " + query.table + " could not be read from " + Described(database) + ": " + e->m_strError;
        e->Delete();
        Services::Get().runLog().AppendLine(m_strLastError, RUNMSG_ERROR);
        return FALSE;
    }
    return TRUE;
}

// The list is cleared after the database is opened, so a failed opening leaves it unchanged. The
// error goes to m_strLastError but, unlike in Store and ReadTable, not to the run log.
BOOL CResultsDatabaseService::ListTables(const CString& database, std::vector<CString>& tables)
{
    WaitForCaseWriter();
    try
    {
        auto c = OpenResults(database, false);
        tables.clear();
        for (const CDbTableInfo& t : c->ListTables())
            tables.push_back(t.m_strName);
    }
    catch (CDbException* e)
    {
        m_strLastError = "The tables of " + Described(database) + " could not be listed: " + e->m_strError;
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CResultsDatabaseService::DropTables(const CString& database, const std::vector<CString>& tables)
{
    WaitForCaseWriter();
    try
    {
        auto c = OpenResults(database, false);
        c->BeginTrans();
        for (const CString& t : tables)
            c->DropTable(t, true);
        c->CommitTrans();
    }
    catch (CDbException* e)
    {
        m_strLastError = "Tables of " + Described(database) + " could not be dropped: " + e->m_strError;
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CResultsDatabaseService::RenameTable(const CString& database, const CString& oldName, const CString& newName)
{
    WaitForCaseWriter();
    try
    {
        auto c = OpenResults(database, false);
        const CDbDialect& d = c->GetDialect();
        c->Execute("ALTER TABLE " + d.QuoteIdentifier(oldName) + " RENAME TO " + d.QuoteIdentifier(newName));
    }
    catch (CDbException* e)
    {
        m_strLastError = "Table " + oldName + " of " + Described(database) + " could not be renamed: " + e->m_strError;
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CResultsDatabaseService::CompactDatabase(const CString& database)
{
    WaitForCaseWriter();
    if (IsConnectionText(database))
        return TRUE;
    CString error;
    if (!CompactDatabaseFileInPlace(database, "Temp_xyz.mdb", error))
    {
        m_strLastError = Described(database) + " could not be compacted: " + error;
        return FALSE;
    }
    return TRUE;
}

// Gives the id after the largest stored one: 41 gives 42. It stays 1 when there is no PrSolution
// table, and when that table is empty, since MAX then gives null. After a failure it is also 1, so
// the return value has to be tested first.
BOOL CResultsDatabaseService::GetNextSolutionId(const CString& database, long& solutionId)
{
    WaitForCaseWriter();
    solutionId = 1;
    if (!IsConnectionText(database) && !IsFilePath(database))
        return TRUE;
    try
    {
        auto c = OpenResults(database, false);
        if (c->TableExists("PrSolution"))
        {
            CDbValue v = c->QueryValue("SELECT MAX(" + c->GetDialect().QuoteIdentifier("SolutionID") + ") FROM " +
                                       c->GetDialect().QuoteIdentifier("PrSolution"));
            if (!v.IsNull())
                solutionId = static_cast<long>(v.AsInt()) + 1;
        }
    }
    catch (CDbException* e)
    {
        m_strLastError = "The solutions of " + Described(database) + " could not be read: " + e->m_strError;
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// FALSE covers both "no solution" and an error; this method sets m_strLastError just for a
// database error, so an older text there proves nothing.
BOOL CResultsDatabaseService::GetLastStoredSolution(const CString& database, long& solutionId, CString& dateTime)
{
    WaitForCaseWriter();
    solutionId = 0;
    dateTime.Empty();
    if (!IsFilePath(database) || !FileExists(database))
        return FALSE;
    // The file as the results writer left it: its newest solution was read
    // on the writer's connection as it closed the file.
    bool found = false;
    if (NotedNewestSolution(database, found, solutionId, dateTime))
        return found ? TRUE : FALSE;
    try
    {
        auto c = OpenResults(database, false);
        // The table's look-up and the query in one read of the file (each
        // read outside a transaction looks for the file's journal and
        // write-ahead log again).
        c->BeginTrans();
        return ReadNewestSolution(*c, solutionId, dateTime) ? TRUE : FALSE;
    }
    catch (CDbException* e)
    {
        m_strLastError = "The solutions of " + Described(database) + " could not be read: " + e->m_strError;
        e->Delete();
        return FALSE;
    }
}

void InstallResultsServices()
{
    Services::Get().SetResultsDb(std::make_unique<CResultsDatabaseService>());
    auto caseExport = std::make_unique<CResultsCaseExport>();
    // The plain pointer is taken before the move, after which caseExport is empty. It is set
    // before SetCaseExport so that the destructor of a replaced export finds a pointer that is not
    // its own and leaves it alone.
    g_pInstalledCaseExport = caseExport.get();
    Services::Get().SetCaseExport(std::move(caseExport));
}

void CResultsDatabaseService::DisconnectServerStore()
{
    // Writes still queued may use the server store, so its run ends after them.
    WaitForCaseWriter();
    GetSqlServerStore().EndRun();
}
