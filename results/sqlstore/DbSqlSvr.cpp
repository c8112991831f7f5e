// The store object, its connection, SQL execution with the error log, the
// record buffer with its statements, and the flush of each table.
#include "results/sqlstore/DbSqlSvr.h"

#include "platform/afx/OleDateTime.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"
#include "util/ILogging.h"
#include "util/MessageBoxes.h"
#include "platform/os/NoFollowFile.h"

#include <cstring>
#include <ctime>
#include <fstream>

namespace
{

// Copies the message out and then deletes the exception, so the caller must not touch the pointer
// afterwards. A database exception hands over its m_strError whole; the others go through a buffer
// that holds 1023 characters and the closing zero.
CString TakeText(CException* e)
{
    CString text;
    if (auto* db = dynamic_cast<CDbException*>(e))
        text = db->m_strError;
    else
    {
        char buf[1024] = {0};
        e->GetErrorMessage(buf, sizeof buf);
        text = buf;
    }
    e->Delete();
    return text;
}

// Items of a connection string: split at ';', trimmed, empty ones skipped.
std::vector<CString> SplitItems(const CString& s)
{
    std::vector<CString> items;
    int start = 0;
    for (;;)
    {
        // Tokenize moves start forward and makes it negative once no token is left, so the test
        // has to follow the call and come before the item is used.
        CString item = s.Tokenize(";", start);
        if (start < 0)
            break;
        item.Trim();
        if (!item.IsEmpty())
            items.push_back(item);
    }
    return items;
}

} // namespace

// The log may be null. Its file name is set before the first write, so that line already goes to
// DbExport.log.
DbSqlSvr::DbSqlSvr(ILogging* pLog) : m_pLog(pLog)
{
    if (m_pLog)
    {
        m_pLog->SetFileName("DbExport.log");
        m_pLog->Write("mtd: DbSqlSvr\n");
    }
}

DbSqlSvr::~DbSqlSvr()
{
    // The members are released before the last log line; the log itself is not owned and must
    // outlive this object.
    IConnectWrapper::Destroy(m_pConnectWrapper);
    ClearQueuedRecords();
    ClearScopeKeyCatalogue();
    ClearRowKeyCatalogue();
    Log("mtd: ~DbSqlSvr\n");
}

void DbSqlSvr::Log(const CString& strText)
{
    if (m_pLog)
        m_pLog->Write(strText);
}

// ---------------------------------------------------------------------------
// Start, connection string, connection

void DbSqlSvr::StartSQLServer(const CString& strModelDir, const CString& strConnection)
{
    // The directory is set before the connection string is checked, so the log already points at
    // the model when the start ends early.
    if (m_pLog)
        m_pLog->SetDirectory(strModelDir);
    // This check stands outside the try block: with m_nReportMode 2 ReportError throws, and the
    // exception reaches the caller, unlike failures further down, which are caught and logged
    // here.
    if (strConnection.IsEmpty())
    {
        ReportError("The results store has no connection string (setting DatabaseOutputConnection).");
        return;
    }
    SetConnectionString(strConnection);
    m_strModelDir = strModelDir;
    if (m_pLog)
        m_pLog->SetDirectory(strModelDir);
    Log(" - StartSQLServer ( " + ParseConnectionString("Initial Catalog") + " ) - - - - - - - - - - - \n");
    try
    {
        if (m_bStartEnabled)
            m_bStoreOpen = PrepareStore() ? 1 : 0;
        else
        {
            m_bStoreOpen = 0;
            m_bStartEnabled = false;
            const CString text = "The results store may not be started now.";
            // The exception thrown here is caught by the handler below, so a silent run logs the
            // failed start instead of showing a warning.
            if (m_nReportMode == 2)
                AfxThrowUserException();
            ShowWarning(text);
            Log(text + "\n");
        }
    }
    catch (CException* e)
    {
        e->Delete();
        Log("Fatal error: Unknown exception thrown. SQL Server failed to start.\n");
        if (m_bStoreOpen)
            EndStoreRun();
    }
}

// Opens no connection: it marks the store open and fills the key catalogues, and the database is
// first contacted when something calls OpenConnection or the wrapper has work. An empty connection
// string leaves the store closed.
bool DbSqlSvr::PrepareStore()
{
    if (m_strConnection.IsEmpty())
        return false;
    m_bStoreOpen = 1;
    m_bAsync = IsAsyncConnection();
    BuildScopeKeyCatalogue();
    BuildRowKeyCatalogue();
    return true;
}

void DbSqlSvr::EndStoreRun()
{
    if (!m_bStoreOpen)
        return;
    // The errors are written before they are cleared. Writing may call OpenConnection, which sets
    // m_bStoreOpen to 1 again, so the flag has to be cleared after this step and not before it.
    WriteSqlErrorLog();
    ClearSqlErrors();
    m_bStoreOpen = 0;
    m_currentRecord.Reset();
}

void DbSqlSvr::ChangeConnection(const CString& strConnection)
{
    // The old run ends first, while m_strConnection still names the old database, so its collected
    // errors are stored there and not in the new one.
    EndStoreRun();
    SetConnectionString(strConnection);
}

// Drops the ODBC connection and the wrapper, as both belong to the old string, and closes the
// store. The string is kept twice: SetInitialCatalog may change m_strConnection, while
// m_strConfiguredConnection stays as it was given.
void DbSqlSvr::SetConnectionString(const CString& strConnection)
{
    m_pConnection.reset();
    m_strConnection = strConnection;
    m_strConfiguredConnection = strConnection;
    m_bStoreOpen = 0;
    IConnectWrapper::Destroy(m_pConnectWrapper);
}

// Looks in strConnection, or in the store's own string when that is empty. A key matches when it
// contains strKey, so "Catalog" also finds "Initial Catalog". The first match with a value that is
// not blank wins; a string that cannot be parsed gives an empty answer.
CString DbSqlSvr::ParseConnectionString(const CString& strKey, const CString& strConnection) const
{
    const CString& text = strConnection.IsEmpty() ? m_strConnection : strConnection;
    CDbConnectParts parts;
    if (!ParseConnectString(text, parts))
        return CString();
    for (const auto& p : parts)
    {
        if (p.first.Find(strKey) < 0)
            continue;
        CString v = p.second;
        v.Trim();
        if (!v.IsEmpty())
            return v;
    }
    return CString();
}

bool DbSqlSvr::IsAsyncConnection() const
{
    // Works on an upper-case copy of each item, so case does not matter. "Async Processing = true"
    // becomes "ASYNC PROCESSING = TRUE", splits at the equals sign and trims to a piece "TRUE", so
    // the answer is true; "Async=1" has no such piece and gives false.
    for (CString item : SplitItems(m_strConnection))
    {
        item.MakeUpper();
        if (item.Find("ASYNC") < 0 || item.Find('=') < 0)
            continue;
        int start = 0;
        CString piece;
        while (start >= 0)
        {
            piece = item.Tokenize("=", start);
            if (start < 0)
                break;
            piece.Trim();
            if (piece == "TRUE")
                return true;
        }
    }
    return false;
}

// Replaces the catalog in m_strConnection, or appends it when the key is absent or the string
// cannot be parsed. A connection already open is left alone: the new catalog counts from the next
// OpenConnection that has to build one.
void DbSqlSvr::SetInitialCatalog(const CString& strCatalog)
{
    CDbConnectParts parts;
    if (!ParseConnectString(m_strConnection, parts))
        parts.clear();
    for (auto& p : parts)
        if (p.first.Find("Initial Catalog") >= 0)
        {
            if (p.second != strCatalog)
            {
                p.second = strCatalog;
                m_strConnection = BuildConnectString(parts);
            }
            return;
        }
    // Adds the separator unless one is already there: "Server=h" first becomes "Server=h;" before
    // the catalog item follows.
    if (!m_strConnection.IsEmpty() && m_strConnection.Right(1) != ";")
        m_strConnection += ";";
    m_strConnection += "Initial Catalog=" + EscapeConnectValue(strCatalog);
}

// Does not throw on a failed open: the reason goes to m_strLastError and m_pConnection stays null,
// so callers test the pointer afterwards. A successful open also marks the store open.
void DbSqlSvr::OpenConnection()
{
    if (m_pConnection && m_pConnection->IsOpen())
        return;
    const CStoreConnectItems items = CStoreConnectItems::Parse(m_strConnection);
    // Held in a local until the open succeeds, so m_pConnection never receives an object whose
    // open failed.
    auto c = std::make_unique<CDbConnection>();
    try
    {
        c->OpenOdbc(items.OdbcString(), false, "the results database " + items.Describe());
        m_pConnection = std::move(c);
        m_bStoreOpen = 1;
    }
    catch (CException* e)
    {
        const CString why = TakeText(e);
        m_strLastError = why;
        // A quiet first look logs nothing: the database may not exist yet,
        // and the step that makes it logs how that went.
        if (!m_bQuietOpen)
        {
            Log("Error! Failed to open the database connection.\n");
            Log("Exception occurred while opening the database connection. Error: " + why + " \n");
        }
        m_pConnection.reset();
    }
}

// May answer null when the open failed; the reason is then in m_strLastError. The store keeps
// ownership, and the pointer dies with CloseConnection or SetConnectionString.
CDbConnection* DbSqlSvr::GetConnection()
{
    if (!m_pConnection)
        OpenConnection();
    return m_pConnection.get();
}

void DbSqlSvr::CloseConnection()
{
    if (!m_pConnection)
        return;
    m_pConnection->Close();
    m_pConnection.reset();
}

int DbSqlSvr::ReportError(const CString& strText)
{
    // Stored before the throw, so the text can still be read after the exception has been caught.
    // In mode 2 this method does not return; otherwise the answer is that of ShowWarning.
    m_strLastError = strText;
    if (m_nReportMode == 2)
    {
        Log(strText + "\n");
        AfxThrowUserException();
    }
    return ShowWarning(strText);
}

// ---------------------------------------------------------------------------
// SQL execution and the error log

void DbSqlSvr::ExecuteSql()
{
    // Without a connection the method returns with m_pendingSql untouched, so the statements wait
    // for the next call.
    OpenConnection();
    if (!m_pConnection)
        return;
    // Each statement leaves the list before it runs: an early end (silent
    // report) never runs a statement twice; the error log's inserts that a
    // failure adds run after the statements still waiting.
    while (!m_pendingSql.empty())
    {
        const CString statement = m_pendingSql.front();
        m_pendingSql.pop_front();
        if (statement.IsEmpty())
            continue;
        try
        {
            m_pConnection->Execute(statement);
        }
        catch (CException* e)
        {
            const CString description = TakeText(e);
            // A duplicate key is logged but not reported, so repeated inserts of a row do not stop
            // or disturb the run. For other failures in mode 2 ReportError throws out of the loop,
            // and the statements behind this one stay in m_pendingSql.
            if (description.Find("duplicate key") < 0)
                ReportError(description + "\n\n" + statement);
            LogSqlError(description, statement);
        }
    }
    CloseConnection();
}

void DbSqlSvr::LogSqlError(const CString& strMessage, const CString& strCommand)
{
    CString date;
    // The time is kept as text holding a day number with six decimals; WriteSqlErrorLog turns it
    // back into a number with atof when it binds the value.
    date.Format("%f", static_cast<double>(COleDateTime::GetCurrentTime()));
    m_sqlErrors.push_back({strMessage, date, strCommand});
    // The eleventh entry triggers the write. If a write is already going on, WriteSqlErrorLog
    // returns at once and the entries stay for a later call.
    if (m_sqlErrors.size() > 10)
        WriteSqlErrorLog();
}

void DbSqlSvr::WriteSqlErrorLog()
{
    if (m_sqlErrors.empty() || m_bWritingErrorLog)
        return;
    std::vector<SqlErrorEntry> entries;
    // The swap empties the member first, so an error logged during the inserts lands in a fresh
    // list and does not disturb the loop. The entries taken are not put back: when the database
    // cannot be reached, just their number goes to the trace log.
    entries.swap(m_sqlErrors);
    m_bWritingErrorLog = true;
    OpenConnection();
    if (m_pConnection)
    {
        // Bound values; a failing insert goes to the trace log only, so the
        // log never feeds itself.
        for (const SqlErrorEntry& e : entries)
            try
            {
                m_pConnection->Execute(
                    "INSERT INTO \"QuorSqlLog\" (\"Date\", \"ErrorMessage\", \"SQLCommand\") VALUES (?, ?, ?)",
                    {CDbValue(atof(e.date)), CDbValue(e.message), CDbValue(e.command)});
            }
            catch (CException* ex)
            {
                Log("QuorSqlLog: " + TakeText(ex) + "\n");
            }
    }
    else
        Log("QuorSqlLog: the database cannot be reached; " + CString(std::to_string(entries.size()).c_str()) +
            " errors not stored\n");
    m_bWritingErrorLog = false;
}

void DbSqlSvr::ClearSqlErrors()
{
    m_sqlErrors.clear();
}

// Unlike ExecuteSql, this lets failures pass to the caller as exceptions and leaves the connection
// open. The m_strNoOps marker that BuildUpdateStatement answers when there is nothing to update is
// skipped, so its result can be passed in directly.
void DbSqlSvr::ExecuteStatement(const CString& strStatement)
{
    if (strStatement.IsEmpty() || strStatement == m_strNoOps)
        return;
    CDbConnection* c = GetConnection();
    // OpenConnection has swallowed its own exception, so a new one carries the reason it left in
    // m_strLastError. Whoever catches it must delete it.
    if (!c)
        throw new CDbException(CDbException::errorNotOpen, m_strLastError);
    c->Execute(strStatement);
}

// ---------------------------------------------------------------------------
// Record buffer

namespace
{

// Tables whose rows QueueRecord refuses in queue and recordset mode. Names are compared ignoring
// case, so the spelling here need not match the caller's.
const char* const kFixedTables[] = {
    "PrDBVersion",       "PrBlendType",      "PrDatabaseVersion", "PrDataType",       "PrEconomicSummaryType",
    "PrInteractionType", "PrModelType",      "PrPenaltyType",     "PrPRowType",       "PrQualityOrigin",
    "PrRangeType",       "PrRecursionType",  "PrRFGArea",         "PrRFGBlendType",   "PrRFGEquation",
    "PrRFGPhase",        "PrRFGQualityType", "PrRFGSeason",       "PrSolutionStatus", "PrUnitType",
    "PrVWBasis",         "PrScdTempType",    "PrSettingType",     "PrSettingDefault",
};

} // namespace

bool DbSqlSvr::IsFixedTable(const CString& strTable)
{
    for (const char* t : kFixedTables)
        if (strTable.CompareNoCase(t) == 0)
            return true;
    return false;
}

// Compares exactly, case included, unlike IsFixedTable: a key column spelled in another case would
// not be recognised by BuildUpdateStatement.
bool DbSqlSvr::IsNameInList(const CString& strName, const std::vector<CString>& list)
{
    for (const CString& s : list)
        if (s == strName)
            return true;
    return false;
}

bool DbSqlSvr::SetDateTimeValue(const CString&, int nWrite, const CString& strColumn, int, double value)
{
    // The setters share this order of checks: a closed store or nWrite 0 gives false; direct mode
    // hands the value to the wrapper; with no mode set the value is dropped and the answer is
    // true; otherwise the field joins m_currentRecord.
    if (!nWrite || !m_bStoreOpen)
        return false;
    if (m_bDirectMode)
        return m_pConnectWrapper && m_pConnectWrapper->SetDateTimeValue(strColumn, value);
    if (!m_bQueueMode && !m_bRecordsetMode)
        return true;
    // OLE dates count days from 1899-12-30, so taking off 2 counts them from 1900-01-01: 2.5, noon
    // of that day, is stored as 0.500000000000. Earlier dates become 0. Direct mode passes the OLE
    // value on without this shift.
    const double days = value >= 2.0 ? value - 2.0 : 0.0;
    CString text;
    text.Format("%.12f", days);
    m_currentRecord.AddField(strColumn, SqlValueType::DateTime, text, SqlRecord::RawOf(days));
    return true;
}

bool DbSqlSvr::SetDateValue(const CString&, int nWrite, const CString& strColumn, int, double value)
{
    if (!nWrite || !m_bStoreOpen)
        return false;
    if (m_bDirectMode)
        return m_pConnectWrapper && m_pConnectWrapper->SetDateTimeValue(strColumn, value);
    if (!m_bQueueMode && !m_bRecordsetMode)
        return true;
    // The day number is written without the shift SetDateTimeValue makes: 45000.5 becomes
    // "45000.500000". A negative value, or one that is not a number, fails the test below and
    // keeps the text "0".
    CString text = "0";
    if (value >= 0.0)
        text.Format("%f", value);
    m_currentRecord.AddField(strColumn, SqlValueType::Date, text, SqlRecord::RawOf(value));
    return true;
}

bool DbSqlSvr::SetDoubleValue(const CString&, int nWrite, const CString& strColumn, int, double value)
{
    if (!nWrite || !m_bStoreOpen)
        return false;
    if (m_bDirectMode)
        return m_pConnectWrapper && m_pConnectWrapper->SetDoubleValue(strColumn, value);
    if (!m_bQueueMode && !m_bRecordsetMode)
        return true;
    CString text;
    text.Format("%f", value);
    // Six decimals make large values long. 1e35 prints as 43 characters and is cut to 36 digits, a
    // point and one zero. 1e36 is cut right after its point, which is then removed. 1e40 has 41
    // integer digits, so the cut would lose some; no point is found and it becomes "1e+40".
    if (text.GetLength() > 38)
    {
        // A value too wide for 38 characters keeps its digits in
        // exponent form instead of losing integer digits.
        CString shorter = text.Left(38);
        if (shorter.Find('.') < 0)
            shorter.Format("%.17g", value);
        text = shorter;
        if (text.Right(1) == ".")
            text = text.Left(text.GetLength() - 1);
    }
    m_currentRecord.AddField(strColumn, SqlValueType::Double, text, SqlRecord::RawOf(value));
    return true;
}

bool DbSqlSvr::SetLongIntegerValue(const CString&, int nWrite, const CString& strColumn, int, int value)
{
    if (!nWrite || !m_bStoreOpen)
        return false;
    if (m_bDirectMode)
        return m_pConnectWrapper && m_pConnectWrapper->SetLongIntegerValue(strColumn, value);
    if (!m_bQueueMode && !m_bRecordsetMode)
        return true;
    m_currentRecord.AddField(strColumn, SqlValueType::LongInteger, CString(std::to_string(value)),
                             SqlRecord::RawOf(value));
    return true;
}

bool DbSqlSvr::SetShortIntegerValue(const CString&, int nWrite, const CString& strColumn, int, short value)
{
    if (!nWrite || !m_bStoreOpen)
        return false;
    if (m_bDirectMode)
        return m_pConnectWrapper && m_pConnectWrapper->SetShortIntegerValue(strColumn, value);
    if (!m_bQueueMode && !m_bRecordsetMode)
        return true;
    m_currentRecord.AddField(strColumn, SqlValueType::ShortInteger, CString(std::to_string(value)),
                             SqlRecord::RawOf(value));
    return true;
}

bool DbSqlSvr::SetTextValue(const CString&, int nWrite, const CString& strColumn, int, const CString& text, int)
{
    if (!nWrite || !m_bStoreOpen)
        return false;
    if (m_bDirectMode)
        return m_pConnectWrapper && m_pConnectWrapper->SetTextValue(strColumn, text);
    if (!m_bQueueMode && !m_bRecordsetMode)
        return true;
    // The text is stored as it came; quotes are doubled later, in FormatSqlValue, so doubling them
    // here would store them twice.
    m_currentRecord.AddField(strColumn, SqlValueType::Text, text, 0);
    return true;
}

bool DbSqlSvr::SetMemoValue(const CString&, int nWrite, const CString& strColumn, int, const CString& text, int)
{
    if (!nWrite || !m_bStoreOpen)
        return false;
    if (m_bDirectMode)
        return m_pConnectWrapper && m_pConnectWrapper->SetTextValue(strColumn, text);
    if (!m_bQueueMode && !m_bRecordsetMode)
        return true;
    m_currentRecord.AddField(strColumn, SqlValueType::Memo, text, 0);
    return true;
}

bool DbSqlSvr::QueueRecord(const CString&, int nWrite)
{
    if (!nWrite || !m_bStoreOpen)
        return false;
    if (m_bDirectMode)
        return m_pConnectWrapper && m_pConnectWrapper->EndRecord();
    if (!m_bQueueMode && !m_bRecordsetMode)
        return true;
    // Checked after the direct branch, so it does not hold back rows sent through the wrapper. A
    // refused record stays in m_currentRecord until the next BulkWrite resets it.
    if (IsFixedTable(m_strCurrentTable) || IsSolutionIdTable(m_strCurrentTable))
        return false;
    if (!m_currentRecord.IsEmpty())
    {
        // updateTable takes the table from the first queued record, so a record must not enter the
        // queue without a name.
        if (m_currentRecord.m_strTableName.IsEmpty())
            m_currentRecord.m_strTableName = m_strCurrentTable;
        // The queue gets its own copy, since m_currentRecord is a single buffer reused for the
        // next row. An empty record is not queued, yet the answer is still true.
        m_queuedRecords.push_back(m_currentRecord.Clone());
        m_currentRecord.Reset();
    }
    return true;
}

CString DbSqlSvr::FormatSqlValue(const CString& strValue, const CString& strType)
{
    // Only text and memo values are quoted: O'Neil becomes 'O''Neil'. Other types come back
    // unchanged, so their text must already be a valid SQL literal, as the numeric setters
    // produce.
    if (strType == SqlValueType::Memo || strType == SqlValueType::Text)
    {
        CString v = strValue;
        v.Replace("'", "''");
        return "'" + v + "'";
    }
    return strValue;
}

namespace
{

// Quoting also keeps the case of the name, since PostgreSQL folds unquoted names to lower case. A
// quote inside the name is doubled: a"b becomes "a""b".
CString QuoteId(const CString& s)
{
    CString v = s;
    v.Replace("\"", "\"\"");
    return "\"" + v + "\"";
}

} // namespace

CString DbSqlSvr::BuildInsertStatement(const CString& strTable)
{
    // Builds from m_currentRecord, so the caller fills that first. VWBasisID 0 and Description
    // Weight for PrVWBasis give INSERT INTO "PrVWBasis"("VWBasisID","Description")
    // VALUES(0,'Weight'). An empty record gives an empty string.
    const SqlRecord& r = m_currentRecord;
    if (r.IsEmpty())
        return CString();
    CString columns, values;
    for (int i = 0; i < r.m_nCount; ++i)
    {
        columns += (i ? "," : "") + QuoteId(r.m_fieldNames[i]);
        values += (i ? "," : "") + FormatSqlValue(r.m_valueTexts[i], r.m_typeNames[i]);
    }
    return "INSERT INTO " + QuoteId(strTable) + "(" + columns + ") VALUES(" + values + ")";
}

CString DbSqlSvr::BuildInsertScript()
{
    // Empties the queue as it goes, and each row is written for m_strCurrentTable whatever table
    // its record names. The early return leaves the queue as it is.
    if (m_strCurrentTable.IsEmpty() || m_queuedRecords.empty())
        return CString();
    CString script;
    while (!m_queuedRecords.empty())
    {
        // BuildInsertStatement reads m_currentRecord, so each queued row is copied there first; a
        // row still being filled in that buffer is lost.
        m_currentRecord = *m_queuedRecords.front();
        const CString s = BuildInsertStatement(m_strCurrentTable);
        if (!s.IsEmpty())
            script += s + "; ";
        m_queuedRecords.pop_front();
        m_currentRecord.Reset();
    }
    ClearQueuedRecords();
    return script;
}

CString DbSqlSvr::BuildUpdateStatement(const std::vector<CString>* pKeys, const CString& strTable)
{
    const SqlRecord& r = m_currentRecord;
    if (r.IsEmpty() || !pKeys || pKeys->empty())
        return m_strNoOps;
    CString set, where;
    for (int i = 0; i < r.m_nCount; ++i)
    {
        const CString term = QuoteId(r.m_fieldNames[i]) + "=" + FormatSqlValue(r.m_valueTexts[i], r.m_typeNames[i]);
        // Key columns form the condition and the rest are set. With the key VWBasisID, a record of
        // VWBasisID 0 and Description Weight gives SET "Description"='Weight' WHERE "VWBasisID"=0.
        if (IsNameInList(r.m_fieldNames[i], *pKeys))
            where += (where.IsEmpty() ? "" : " AND ") + term;
        else
            set += (set.IsEmpty() ? "" : ",") + term;
    }
    // No column to set, or no key column to find the row by: no statement
    // (an UPDATE without a condition would change every row).
    if (set.IsEmpty() || where.IsEmpty())
        return m_strNoOps;
    return "UPDATE " + QuoteId(strTable) + " SET " + set + " WHERE " + where;
}

// ---------------------------------------------------------------------------
// Flush

bool DbSqlSvr::WrapperReady(bool bConnectAlways)
{
    // A new wrapper gets the configured string. On later calls bConnectAlways passes
    // m_strConnection again, which brings in a catalog changed meanwhile.
    if (!m_pConnectWrapper)
    {
        m_pConnectWrapper = IConnectWrapper::CreateInstance();
        m_pConnectWrapper->Initialize("PostgreSQL", "Quor");
        m_pConnectWrapper->Connect(m_strConfiguredConnection);
    }
    else if (bConnectAlways)
        m_pConnectWrapper->Connect(m_strConnection);
    // True does not mean the server was reached: Connect just takes the string, and the wrapper
    // connects when it first needs to.
    return true;
}

void DbSqlSvr::ReportTableFailure(const CString& strTable, const CString& strWhy)
{
    // Set before the file is tried, so the reason is kept even when SqlUpdateError.txt cannot be
    // opened and the method returns early.
    m_strLastError = strWhy;
    CString path = m_strModelDir;
    if (!path.IsEmpty() && path.Right(1) != "/" && path.Right(1) != "\\")
        path += "/";
    path += "SqlUpdateError.txt";
    std::ofstream f;
    OpenStreamNoFollow(f, PathToUtf8(path), true);
    if (!f)
        return;
    char stamp[128] = {0};
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%c", std::localtime(&now));
    CString line;
    line.Format("UpdateTableDataToDatabase failed for table %s.%s; EXCEPTION: %s",
                ParseConnectionString("Initial Catalog").GetString(),
                strTable.IsEmpty() ? "NoTableName" : strTable.GetString(), strWhy.GetString());
    f << stamp << "   " << line.Left(1023).GetString() << "\n";
}

bool DbSqlSvr::BulkWrite(const CString& strTable, int nWrite)
{
    if (!nWrite || !m_bStoreOpen)
        return false;
    m_strCurrentTable = strTable;
    if (m_bDirectMode)
    {
        // Direct mode has two uses: a table name announces the rows that follow, while an empty
        // name writes everything held. The wrapper must exist before the setters run, because they
        // answer false without one.
        WrapperReady(false);
        int spare = -1, count = -1;
        long elapsed = -1;
        const bool ok = m_pConnectWrapper->BulkWriteDirect(strTable, spare, count, elapsed);
        // Still -1 means nothing was written, so there is nothing to log. Otherwise the line names
        // m_strLastTable, the table announced before this call, since strTable is empty on a
        // flush; that is why m_strLastTable changes only afterwards.
        if (elapsed != -1)
        {
            CString line;
            line.Format("%s, BulkWriteDirect, RecordCount: %d, Time: %ld\n", m_strLastTable.GetString(), count,
                        elapsed);
            Log(line);
            CString message = m_pConnectWrapper->GetLastMessage();
            message.Trim();
            if (!message.IsEmpty())
            {
                // Line breaks become spaces so that a server message takes one line in the log.
                message.Replace('\r', ' ');
                message.Replace('\n', ' ');
                Log(message + "\n");
            }
            if (!ok)
                ReportTableFailure(m_strLastTable, message);
        }
        m_strLastTable = strTable;
        return ok;
    }
    if (!m_bQueueMode && !m_bRecordsetMode)
        return true;
    // Starts a clean record: fields set earlier but not yet passed to QueueRecord are dropped.
    m_currentRecord.Reset();
    m_currentRecord.m_bStarted = 1;
    m_currentRecord.m_strTableName = strTable;
    return true;
}

void DbSqlSvr::QueueRemoval(const CString& strTable, long nSolutionId)
{
    // Removals exist in direct mode alone; in other modes the call does nothing. The wrapper is
    // made here if needed, as a removal may come before the first BulkWrite.
    if (!m_bStoreOpen || !m_bDirectMode)
        return;
    WrapperReady(false);
    m_pConnectWrapper->QueueRemoval(strTable, nSolutionId);
}

void DbSqlSvr::DiscardHeld()
{
    // Rows can wait in three places: the record being filled, the queue and the wrapper. All are
    // emptied, and no wrapper is created just to be cleared.
    m_currentRecord.Reset();
    ClearQueuedRecords();
    if (m_pConnectWrapper)
        m_pConnectWrapper->DiscardHeld();
}

int DbSqlSvr::updateTable(const char* pszTable)
{
    // An empty name does nothing and answers 0, while null means flush everything: it becomes the
    // empty name that makes BulkWrite write the held rows. An answer of 1 means failure;
    // CException and other exceptions are turned into it below.
    if (pszTable && !*pszTable)
        return 0;
    const CString name = pszTable ? CString(pszTable) : CString();
    bool failed = false;
    try
    {
        if (m_bDirectMode)
        {
            Log("updateTable: " + name + "\n");
            // A batch the server refused is said to the caller, not only logged.
            failed = !BulkWrite(name, 1) && m_bStoreOpen;
        }
        if (m_bQueueMode)
        {
            WrapperReady(true);
            // Counted before WriteRecords, which takes the queue by non-const reference and may
            // change it, so the log shows the number handed over.
            const int n = static_cast<int>(m_queuedRecords.size());
            CString table = name;
            if (n >= 1)
            {
                // The whole queue goes to the table of its first record, not to the name passed
                // in, so it must be flushed before rows of another table are queued.
                table = m_queuedRecords.front()->m_strTableName;
                long elapsed = -1;
                const bool ok = m_pConnectWrapper->WriteRecords(table, m_queuedRecords, elapsed);
                CString line;
                line.Format(ok ? "%s, RecordCount: %d, Time: %ld\n" : "%s FAILED, RecordCount: %d, Time: %ld\n",
                            table.GetString(), n, elapsed);
                Log(line);
                if (!ok)
                    ReportTableFailure(table, m_pConnectWrapper->GetLastMessage());
            }
            // Cleared whether or not the write succeeded; otherwise the leftover rows would decide
            // the table of the next flush.
            ClearQueuedRecords();
            m_strLastTable = table;
        }
        if (m_bRecordsetMode)
        {
            FlushQueueToRecordset();
            CommitRecordsetBatch();
        }
        if (!pszTable)
            m_strCurrentTable.Empty();
        return failed ? 1 : 0;
    }
    catch (CException* e)
    {
        // TakeText also deletes the exception, so no Delete call belongs here.
        ReportTableFailure(name, TakeText(e));
    }
    catch (...)
    {
        ReportTableFailure(name, "unknown failure");
    }
    // Records of a failed flush are dropped: they never reach another table.
    ClearQueuedRecords();
    return 1;
}

void DbSqlSvr::WriteVWBasisRows()
{
    const std::pair<short, const char*> rows[] = {{0, "Weight"}, {1, "Volume"}};
    for (const auto& r : rows)
    {
        // BulkWrite comes before each row because it names the table and, outside direct mode,
        // starts a clean record. In queue mode QueueRecord turns these rows away, as PrVWBasis is
        // a fixed table.
        BulkWrite("PrVWBasis", 1);
        SetShortIntegerValue("PrVWBasis", 1, "VWBasisID", 9, r.first);
        SetTextValue("PrVWBasis", 1, "Description", 11, r.second, static_cast<int>(strlen(r.second)));
        QueueRecord("PrVWBasis", 1);
    }
}

// Takes the oldest statement and gives it both in out and as the result. An empty text marks the
// end of the list, so an empty statement in it would look the same to the caller.
CString DbSqlSvr::PopStatement(CString& out)
{
    out.Empty();
    if (!m_statements.empty())
    {
        out = m_statements.front();
        m_statements.pop_front();
    }
    return out;
}
