#include "results/sqlstore/SqlStoreService.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbException.h"
#include "results/ResultsSchema.h"

#include <memory>
#include <set>

namespace
{

// The tables of the store's database; empty when they cannot be listed.
std::set<CString> ListServerTables(CDbConnection& connection)
{
    std::set<CString> tables;
    try
    {
        for (const CDbTableInfo& t : connection.ListTables())
            tables.insert(t.m_strName);
    }
    catch (CDbException* e)
    {
        e->Delete();
        tables.clear();
    }
    return tables;
}

// Whether the database holds what our creation scripts make: every table of
// the results schema, the reference tables and the store's error log.
bool HasResultTables(const std::set<CString>& tables)
{
    for (const char* name : {"QuorSqlLog", "QuorStoreRun", "PrSettingType", "PrSettingDefault", "PrDatabaseVersion",
                             "PrSpreadsheetTables"})
        if (!tables.count(name))
            return false;
    for (const CResultsTableDef& t : GetResultsSchema())
        if (!tables.count(t.name))
            return false;
    return true;
}

// Why the store could not start, with the server's own reason: a
// connection the server refused (a wrong password, a server that is down)
// or a database it would not make (a role without CREATEDB or without
// rights on the schema). Never the password.
CString StartFailure(const CStoreConnectItems& items, const CString& detail)
{
    CString reason = detail;
    reason.Trim();
    const bool refused = reason.Left(25) == "Unable to open database [";
    if (refused)
    {
        // The driver's diagnostics follow the line that names the database.
        const int line = reason.Find('\n');
        reason = line >= 0 ? reason.Mid(line + 1) : CString();
        reason.Replace("\n", " ");
        reason.Trim();
    }
    CString why = "The results database " + items.Describe() + (refused ? " cannot be reached" : " could not be made");
    return why + (reason.IsEmpty() ? CString(".") : ": " + reason);
}

ServerRunIdentitySource& IdentitySource()
{
    static ServerRunIdentitySource source;
    return source;
}

} // namespace

void SetServerRunIdentitySource(ServerRunIdentitySource source)
{
    IdentitySource() = std::move(source);
}

bool CDbSqlSvrRows::BeginRecord(const CString& strTable)
{
    return Note(m_store.BulkWrite(strTable, 1));
}

bool CDbSqlSvrRows::SetValue(const CString& strTable, const CString& strColumn, ResultsColumnKind kind,
                             const CDbValue& value)
{
    if (strTable.CompareNoCase("PrSolution") == 0 && strColumn.CompareNoCase("SolutionID") == 0)
        m_nSolutionId = static_cast<long>(value.AsInt());
    return Note(SetStoreValue(strTable, strColumn, kind, value));
}

bool CDbSqlSvrRows::SetStoreValue(const CString& strTable, const CString& strColumn, ResultsColumnKind kind,
                                  const CDbValue& value)
{
    const int width = strColumn.GetLength();
    switch (kind)
    {
    case ResultsColumnKind::Long:
        return m_store.SetLongIntegerValue(strTable, 1, strColumn, width, static_cast<int>(value.AsInt()));
    case ResultsColumnKind::Short:
        return m_store.SetShortIntegerValue(strTable, 1, strColumn, width, static_cast<short>(value.AsInt()));
    case ResultsColumnKind::Double: return m_store.SetDoubleValue(strTable, 1, strColumn, width, value.AsDouble());
    case ResultsColumnKind::Date:
    case ResultsColumnKind::Time:
    case ResultsColumnKind::TimeStamp: return m_store.SetDateTimeValue(strTable, 1, strColumn, width, value.AsDate());
    case ResultsColumnKind::Memo:
    {
        const CString text = value.AsText();
        return m_store.SetMemoValue(strTable, 1, strColumn, width, text, text.GetLength());
    }
    case ResultsColumnKind::Text:
    default:
    {
        const CString text = value.AsText();
        return m_store.SetTextValue(strTable, 1, strColumn, width, text, text.GetLength());
    }
    }
}

bool CDbSqlSvrRows::EndRecord(const CString& strTable)
{
    const bool ok = Note(m_store.QueueRecord(strTable, 1));
    if (ok && strTable.CompareNoCase("PrSolution") == 0)
        return Note(QueueRunIdentity());
    return ok;
}

bool CDbSqlSvrRows::QueueRunIdentity()
{
    MaintenancePlanRequest who;
    const long id = m_nSolutionId;
    m_nSolutionId = -1;
    if (id < 0 || !IdentitySource() || !IdentitySource()(who))
        return true; // nobody to record: the purge leaves the run alone
    const CString table = "QuorStoreRun";
    auto text = [&](const char* column, const CString& value)
    { return m_store.SetTextValue(table, 1, column, 0, value, value.GetLength()); };
    return m_store.BulkWrite(table, 1) && m_store.SetLongIntegerValue(table, 1, "SolutionID", 10, id) &&
           text("UserName", who.userName) && text("MachineName", who.machineName) &&
           text("HomeDirectory", who.homeDirectory) && text("ModelName", who.modelName) &&
           m_store.QueueRecord(table, 1);
}

bool CDbSqlSvrRows::Flush()
{
    const bool written = !m_store.IsConnected() || m_store.updateTable(nullptr) == 0;
    const bool ok = written && !m_bRefused;
    m_bRefused = false;
    return ok;
}

bool CDbSqlSvrRows::ClearRows(const CString& strTable, long nSolutionId)
{
    if (!m_store.IsConnected())
        return false;
    bool keyed = false;
    if (const CResultsTableDef* def = FindResultsTable(strTable))
        for (const CResultsColumnDef& c : def->columns)
            keyed = keyed || CString(c.name) == "SolutionID";
    // The removal goes in the case's transaction, before the rows that follow.
    m_store.QueueRemoval(strTable, keyed ? nSolutionId : -1);
    return true;
}

void CDbSqlSvrRows::Discard()
{
    m_bRefused = false;
    m_nSolutionId = -1;
    m_store.DiscardHeld();
}

CSqlServerStoreService::CSqlServerStoreService() : m_store(&m_log)
{
    m_log.SetLevel(1);
}

CSqlServerStoreService::~CSqlServerStoreService()
{
    if (GetServerRowStore() == &m_rows)
    {
        m_rows.Flush();
        SetServerRowStore(nullptr);
    }
}

BOOL CSqlServerStoreService::Start(const CString& strConnection, CString& strWhy)
{
    CString dir = m_strModelDir;
    if (dir.IsEmpty())
        if (const CQuorModelFile* model = AppSession().Model())
            dir = model->GetModelDirectory();
    if (!m_store.IsConnected() || m_strStartedConnection != strConnection)
    {
        m_log.SetDirectory(dir);
        m_store.StartSQLServer(dir, strConnection);
        m_strStartedConnection = strConnection;
        m_bSchemaReady = false;
    }
    const CStoreConnectItems items = CStoreConnectItems::Parse(strConnection);
    if (!m_store.IsConnected())
    {
        strWhy = "The results store could not be started for the results database " + items.Describe() + ".";
        return FALSE;
    }
    if (!m_bSchemaReady)
    {
        // A database that cannot be reached may not exist yet: it is made
        // with the tables, as is every table a reachable one lacks. The
        // first look is quiet: a new database is no error.
        m_store.m_bQuietOpen = true;
        CDbConnection* connection = m_store.GetConnection();
        m_store.m_bQuietOpen = false;
        m_tables.clear();
        if (connection)
            m_tables = ListServerTables(*connection);
        if (!HasResultTables(m_tables))
        {
            m_store.CloseConnection();
            if (!m_store.EnsureDatabase(items.database))
            {
                // The store starts afresh on the next use (making the
                // database left its connection on the maintenance database).
                m_strStartedConnection.Empty();
                // The detail may name the server's maintenance database, on
                // which the database is made: the message names the planner's.
                strWhy = StartFailure(items, m_store.GetLastError());
                return FALSE;
            }
            connection = m_store.GetConnection();
            m_tables = connection ? ListServerTables(*connection) : std::set<CString>();
        }
        m_bSchemaReady = true;
    }
    if (!m_store.GetConnection())
    {
        strWhy = StartFailure(items, m_store.GetLastError());
        return FALSE;
    }
    return TRUE;
}

BOOL CSqlServerStoreService::Connect(const CString& strConnection, int nCase, CString& strWhy)
{
    if (!Start(strConnection, strWhy))
        return FALSE;
    CString name;
    if (nCase >= 0)
        name.Format("DbExport%06d.log", nCase);
    else
        name = "DbExport.log";
    m_log.SetFileName(name);
    SetServerRowStore(&m_rows);
    return TRUE;
}

BOOL CSqlServerStoreService::Flush(CString& strWhy)
{
    if (GetServerRowStore() != &m_rows || m_rows.Flush())
        return TRUE;
    strWhy = "The results were not written to the results database " +
             CStoreConnectItems::Parse(m_strStartedConnection).Describe() + ": " + m_store.GetLastError();
    return FALSE;
}

long CSqlServerStoreService::NextSolutionId(const CString& strConnection)
{
    CString why;
    if (!Start(strConnection, why))
        return 0;
    const int id = m_store.GetNextSolutionId();
    return id > 0 ? id : 0;
}

int CSqlServerStoreService::RunMaintenancePlan(const CString& strConnection, const MaintenancePlanRequest& request,
                                               CString& strWhy)
{
    if (!Start(strConnection, strWhy))
        return 0;
    const int result = m_store.ExecuteDbMaintenancePlan(request);
    if (result == 0)
        strWhy = "The maintenance plan of the results database failed: " + m_store.GetLastError();
    return result;
}

void CSqlServerStoreService::EndRun()
{
    if (GetServerRowStore() == &m_rows)
    {
        m_rows.Flush();
        SetServerRowStore(nullptr);
    }
    m_store.EndStoreRun();
    // The run's log is whole on disk when the run ends, not when the
    // program does.
    m_log.Flush();
}

void InstallSqlServerStore()
{
    SetSqlServerStore(std::make_unique<CSqlServerStoreService>());
}

int RunSqlServerMaintenancePlan(const CString& strConnection, const MaintenancePlanRequest& request, CString& strWhy)
{
    auto* service = dynamic_cast<CSqlServerStoreService*>(&GetSqlServerStore());
    if (!service)
    {
        strWhy = "The SQL Server results store is not available in this build.";
        return 0;
    }
    return service->RunMaintenancePlan(strConnection, request, strWhy);
}
