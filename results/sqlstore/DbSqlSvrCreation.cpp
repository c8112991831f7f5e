// Database creation and removal from our PostgreSQL scripts, and the
// maintenance plan and run ids through the database's procedures.
#include "results/sqlstore/DbSqlSvr.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbDialect.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"
#include "results/ResultsSchema.h"
#include "results/export/ReportViewTable.h"
#include "util/ILogging.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

// kQuorDbCreationScript and kQuorTableCreationScript: the two files of
// results/sqlstore/postgresql, built into the program.
#include "SqlStoreScripts.inc"

namespace
{

// DatabaseExists, the database script and DropDatabaseIfExists connect here, since a session needs
// a database that exists and PostgreSQL refuses to drop the one a session is connected to.
const char kMaintenanceDatabase[] = "postgres";

// Copies the message out and then deletes the exception, so a caller that catches a CException*
// must neither touch it nor delete it again afterwards. A database exception gives its full
// m_strError; other kinds go through a buffer that holds at most 1023 characters.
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

// Names go into statement text through this, because an SQL parameter can stand for a value but
// not for an identifier. Quoting also keeps the name's upper and lower case.
CString QuoteId(const CString& s)
{
    return CDbDialect(CDbDialect::dialectPostgreSql).QuoteIdentifier(s);
}

} // namespace

// ---------------------------------------------------------------------------
// Scripts

std::vector<CString> DbSqlSvr::SplitScriptBatches(const CString& strScript)
{
    // Collects lines until a GO line closes the batch. "A;", GO, blank, GO, "B;", GO gives two
    // batches, "A;" and "B;": the blank text between the first two GO lines is empty once trimmed
    // and is not kept.
    std::vector<CString> batches;
    std::istringstream in(strScript.str());
    std::string line, batch;
    while (std::getline(in, line))
    {
        // getline takes off only the line feed, so a script with CRLF ends would otherwise carry
        // the carriage returns into its statements.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        CString trimmed(line);
        trimmed.Trim();
        // The match is exact apart from surrounding blanks: "go" or "GO;" stays part of the
        // batch's text.
        if (trimmed == "GO")
        {
            CString b(batch);
            b.Trim();
            if (!b.IsEmpty())
                batches.push_back(b);
            batch.clear();
        }
        else
            batch += line + "\n";
    }
    // Text after the last GO is not a batch.
    return batches;
}

// Gives each table of GetResultsSchema one CREATE TABLE batch and, where it has keys, an index
// batch right after it, as the index needs its table. IF NOT EXISTS lets the batches run again on
// a filled database, but it also means that a table already there keeps its old columns.
std::vector<CString> DbSqlSvr::BuildResultTablesScript()
{
    const CDbDialect pg(CDbDialect::dialectPostgreSql);
    std::vector<CString> batches;
    for (const CResultsTableDef& t : GetResultsSchema())
    {
        CString columns;
        for (const CResultsColumnDef& c : t.columns)
            columns += (columns.IsEmpty() ? "" : ", ") + pg.QuoteIdentifier(c.name) + " " +
                       pg.GetTypeName(ResultsColumnInfo(c.name, c.kind, c.size));
        batches.push_back("CREATE TABLE IF NOT EXISTS " + pg.QuoteIdentifier(t.name) + " (" + columns + ")");
        if (!t.keys.empty())
        {
            CString keys;
            for (const char* k : t.keys)
                keys += (keys.IsEmpty() ? "" : ", ") + pg.QuoteIdentifier(k);
            // A table T with keys a and b gives an index named "T key" on ("a", "b"). The index is
            // not unique, so it speeds up look-ups by key without refusing duplicate rows.
            batches.push_back("CREATE INDEX IF NOT EXISTS " + pg.QuoteIdentifier(CString(t.name) + " key") + " ON " +
                              pg.QuoteIdentifier(t.name) + " (" + keys + ")");
        }
    }
    return batches;
}

namespace
{

// The views in an order the server can make them in: each after the views
// its query reads. (The results file binds a view's names when it is read,
// so its list may name a view before the one it reads; the server binds
// them when the view is made.)
std::vector<CReportViewText> InDependencyOrder(const std::vector<CReportViewText>& views)
{
    // Maps upper-cased names to list positions, so that a query may spell a view's name in another
    // case than the list does.
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < views.size(); ++i)
        byName[CString(views[i].name).MakeUpper().str()] = i;
    std::vector<std::vector<std::size_t>> reads(views.size());
    for (std::size_t i = 0; i < views.size(); ++i)
    {
        // Cuts the query into words of letters, digits and underscores and notes each word that
        // names another view. This is a word match, not a parse: a column alias or a word in a
        // literal that equals a view's name counts as a read too.
        const std::string sql = views[i].sql.str();
        for (std::size_t at = 0; at < sql.size();)
        {
            const auto word = [&](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; };
            if (!word(sql[at]))
            {
                ++at;
                continue;
            }
            std::size_t end = at;
            while (end < sql.size() && word(sql[end]))
                ++end;
            std::string name = sql.substr(at, end - at);
            for (char& ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // A view's own name in its query is left out, as a view cannot wait for itself. The
            // same view may be noted twice, which the state check below makes harmless.
            if (const auto it = byName.find(name); it != byName.end() && it->second != i)
                reads[i].push_back(it->second);
            at = end;
        }
    }
    // Depth first, each view after what it reads; a cycle (which neither
    // database could make) keeps the list's order.
    std::vector<int> state(views.size(), 0); // 0 not seen, 1 in progress, 2 placed
    std::vector<CReportViewText> ordered;
    ordered.reserve(views.size());
    // Each entry holds a view and the position of the next read to look at. If the list is A, B
    // and A reads B, then A is pushed, B is pushed on top of it and placed first, and the result
    // is B, A.
    std::vector<std::pair<std::size_t, std::size_t>> stack;
    for (std::size_t root = 0; root < views.size(); ++root)
    {
        if (state[root] != 0)
            continue;
        stack.push_back({root, 0});
        state[root] = 1;
        while (!stack.empty())
        {
            auto& [view, next] = stack.back();
            if (next < reads[view].size())
            {
                // The position moves on before the push, because push_back may move the stack's
                // storage and leave view and next dangling. Nothing may use them between the push
                // and the continue.
                const std::size_t read = reads[view][next++];
                // State 2 means the view is already placed, state 1 that it is waiting lower on
                // the stack. Skipping the latter is what makes a cycle end.
                if (state[read] == 0)
                {
                    state[read] = 1;
                    stack.push_back({read, 0});
                }
                continue;
            }
            state[view] = 2;
            ordered.push_back(views[view]);
            stack.pop_back();
        }
    }
    return ordered;
}

} // namespace

std::vector<CString> DbSqlSvr::BuildReportViewsScript()
{
    const CDbDialect pg(CDbDialect::dialectPostgreSql);
    std::vector<CString> batches;
    for (const CReportViewText& v : InDependencyOrder(GetReportViewsToCreate(NewHtmlReportViewsWanted())))
    {
        // CASCADE also removes the views that read this one, so the order matters: with A reading
        // B, dropping B takes the old A along, and A's own batches come later and make it again.
        // In the reverse order, B's drop would remove the A just made.
        batches.push_back("DROP VIEW IF EXISTS " + pg.QuoteIdentifier(v.name) + " CASCADE");
        batches.push_back("CREATE VIEW " + pg.QuoteIdentifier(v.name) + " AS " + pg.QuoteNamesOfQuery(v.sql));
    }
    return batches;
}

// Returns an empty string when the file cannot be opened, which EnsureDatabase and RecreateTables
// take as an unreadable script. The name is put in already quoted, so a script that set its own
// quotes round the placeholder would get them twice.
CString DbSqlSvr::ReadScriptFile(const CString& strPath, const CString& strName)
{
    std::ifstream f(PathToUtf8(strPath), std::ios::binary);
    if (!f)
        return CString();
    std::ostringstream text;
    text << f.rdbuf();
    CString s(text.str());
    s.Replace("%databaseName%", QuoteId(strName));
    return s;
}

// When a script directory is set, both kinds are read from it, and a file missing there gives an
// empty script instead of the built-in one.
CString DbSqlSvr::LoadCreationScript(CreationScriptKind kind, const CString& strName)
{
    const char* file = kind == DatabaseScript ? "QuorDbCreationScript.sql" : "QuorTableCreationScript.sql";
    if (!m_strScriptDirectory.IsEmpty())
    {
        CString dir = m_strScriptDirectory;
        if (dir.Right(1) != "/")
            dir += "/";
        return ReadScriptFile(dir + file, strName);
    }
    CString s(kind == DatabaseScript ? kQuorDbCreationScript : kQuorTableCreationScript);
    s.Replace("%databaseName%", QuoteId(strName));
    return s;
}

// The caller must have loaded the script text and set the catalogue the script runs against. For
// the table script the order is result tables, then the script's own batches, then the report
// views, whose queries need the tables to exist. Both ways out after a connection is made close
// it, which also gives up the lock.
bool DbSqlSvr::RunCreationScript(CreationScriptKind kind)
{
    std::vector<CString> batches;
    if (kind == TableScript)
        batches = BuildResultTablesScript();
    for (const CString& b : SplitScriptBatches(kind == DatabaseScript ? m_strDatabaseScript : m_strTableScript))
        batches.push_back(b);
    if (kind == TableScript)
        for (CString& b : BuildReportViewsScript())
            batches.push_back(std::move(b));
    OpenConnection();
    if (!m_pConnection)
    {
        m_strLastErrorContext = "Running the creation script";
        return false;
    }
    // Runs that start together on a new database make it one after the
    // other: the lock is the session's and goes when the connection closes.
    try
    {
        // Advisory locks belong to one database, so runs of the database script wait for each
        // other in the maintenance database, and runs of the table script in the results database.
        // A failure to get the lock is logged and the script still runs.
        m_pConnection->QueryValue("SELECT pg_advisory_lock(hashtext('QuorCreationScript'))");
    }
    catch (CException* e)
    {
        Log("The creation script runs without its lock: " + TakeText(e) + "\n");
    }
    // The first failing batch ends the script: what follows builds on it.
    for (const CString& b : batches)
        try
        {
            m_pConnection->Execute(b);
        }
        catch (CException* e)
        {
            const CString why = TakeText(e);
            m_strLastErrorContext = "Running the creation script";
            m_strLastError = "The results database " + m_strDatabaseName + " could not be created: " + why;
            Log(m_strLastError + "\n");
            LogSqlError(why, b);
            CloseConnection();
            return false;
        }
    CloseConnection();
    return true;
}

// Leaves the connection open for the next step, unlike DatabaseExists and ExecuteCommand, which
// close it.
std::set<CString> DbSqlSvr::ListUserTables()
{
    std::set<CString> tables;
    OpenConnection();
    if (!m_pConnection)
        return tables;
    try
    {
        for (const CDbTableInfo& t : m_pConnection->ListTables())
            tables.insert(t.m_strName);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return tables;
}

// False also covers a refused connection and a failed query, so it does not prove that the
// database is absent. The name is compared in exact case, which fits the quoted name put into the
// scripts.
bool DbSqlSvr::DatabaseExists(const CString& strName)
{
    OpenConnection();
    if (!m_pConnection)
        return false;
    bool exists = false;
    try
    {
        exists =
            !m_pConnection->QueryValue("SELECT 1 FROM pg_database WHERE datname = ?", {CDbValue(strName)}).IsNull();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    CloseConnection();
    return exists;
}

// Opens and closes the connection around one statement and swallows its failure, so callers cannot
// tell whether the command worked.
void DbSqlSvr::ExecuteCommand(const CString& strCommand)
{
    OpenConnection();
    if (m_pConnection)
        try
        {
            m_pConnection->Execute(strCommand);
        }
        catch (CException* e)
        {
            e->Delete();
        }
    CloseConnection();
}

void DbSqlSvr::DropDatabaseIfExists(const CString& strName)
{
    // Our own sessions on it end first: a database in use cannot be dropped.
    IConnectWrapper::Destroy(m_pConnectWrapper);
    CloseConnection();
    const CString saved = m_strConnection;
    // The catalogue is switched only for the drop; afterwards the saved string is put back and
    // names the dropped database again. FORCE makes the server end the sessions others still have
    // on it.
    SetInitialCatalog(kMaintenanceDatabase);
    ExecuteCommand("DROP DATABASE IF EXISTS " + QuoteId(strName) + " WITH (FORCE)");
    m_strConnection = saved;
}

void DbSqlSvr::ForgetScriptsOfOtherDatabase(const CString& strName)
{
    // Scripts prepared for another database (the store took a new connection
    // string since) name that database: they are prepared again.
    if (m_strScriptsDatabase == strName)
        return;
    m_strDatabaseScript.Empty();
    m_strTableScript.Empty();
    m_strScriptsDatabase = strName;
}

bool DbSqlSvr::EnsureConfiguredDatabase()
{
    // The name has to be read before EnsureDatabase points the connection string at the
    // maintenance database. It is passed on by reference, so strName in there is m_strDatabaseName
    // itself.
    m_strDatabaseName = ParseConnectionString("Initial Catalog");
    return EnsureDatabase(m_strDatabaseName);
}

// Creates the database if the server does not list it, then runs the table script in it, also when
// it existed before. The scripts and the name are checked first, so those two failures leave the
// connection string unchanged.
bool DbSqlSvr::EnsureDatabase(const CString& strName)
{
    PushStatement("Creating the results database " + strName);
    ForgetScriptsOfOtherDatabase(strName);
    if (m_strDatabaseScript.IsEmpty())
        m_strDatabaseScript = LoadCreationScript(DatabaseScript, strName);
    if (m_strTableScript.IsEmpty())
        m_strTableScript = LoadCreationScript(TableScript, strName);
    if (m_strDatabaseScript.IsEmpty() || m_strTableScript.IsEmpty())
    {
        m_strLastError = "The creation scripts of the results database cannot be read.";
        return false;
    }
    if (strName.IsEmpty())
    {
        m_strLastError = "The connection string names no results database (Initial Catalog).";
        return false;
    }
    m_strDatabaseName = strName;
    SetInitialCatalog(kMaintenanceDatabase);
    const bool existed = DatabaseExists(strName);
    bool madeHere = false;
    if (!existed)
    {
        madeHere = RunCreationScript(DatabaseScript);
        // CREATE DATABASE is one statement: nothing was made. Another run
        // may have made the database meanwhile: it is then used as it is.
        if (!madeHere && !DatabaseExists(strName))
            return false;
        // The failed CREATE DATABASE left its message, which no longer holds once the database
        // turns out to be there.
        if (!madeHere)
            m_strLastError.Empty();
    }
    if (!DatabaseExists(strName))
    {
        if (m_strLastError.IsEmpty())
            m_strLastError = "The results database " + strName + " was not created.";
        return false;
    }
    SetInitialCatalog(strName);
    const std::set<CString> before = ListUserTables();
    if (RunCreationScript(TableScript))
        return true;
    // Undo what this call made, and only that.
    const CString why = m_strLastError;
    // madeHere is true only when this call's own script made the database. One that existed
    // before, or that another run made meanwhile, is not dropped as a whole.
    if (madeHere)
        DropDatabaseIfExists(strName);
    else
    {
        for (const CString& t : ListUserTables())
            if (!before.count(t))
                ExecuteCommand("DROP TABLE IF EXISTS " + QuoteId(t) + " CASCADE");
    }
    // The clean-up opens connections of its own, which may leave another message; the caller
    // should see why the table script failed.
    m_strLastError = why;
    return false;
}

// Drops the store's tables and runs the table script again; the report views that CASCADE takes
// along are made anew by that script.
bool DbSqlSvr::RecreateTables(const CString& strName)
{
    SetInitialCatalog(strName);
    m_strDatabaseName = strName;
    PushStatement("Dropping the tables of " + strName);
    ForgetScriptsOfOtherDatabase(strName);
    if (m_strTableScript.IsEmpty())
        m_strTableScript = LoadCreationScript(TableScript, strName);
    // Checked before the first drop, so an unreadable script costs no tables.
    if (m_strTableScript.IsEmpty())
        return false;
    // The store's own tables and the results tables go; tables of others stay.
    for (const CString& t : ListUserTables())
        if (t.Left(2) == "Pr" || t == "QuorSqlLog" || t == "QuorStoreBatch")
            ExecuteCommand("DROP TABLE IF EXISTS " + QuoteId(t) + " CASCADE");
    PushStatement("Creating the tables of " + strName);
    return RunCreationScript(TableScript);
}

// ---------------------------------------------------------------------------
// Maintenance plan and run ids

int DbSqlSvr::ExecuteDbMaintenancePlan(const MaintenancePlanRequest& r)
{
    WrapperReady(true);
    std::vector<ConnectWrapperParameter> params;
    auto text = [&](const char* name, const CString& value)
    {
        ConnectWrapperParameter p;
        p.name = name;
        p.text = value;
        params.push_back(p);
    };
    text("@Username", r.userName);
    text("@machineName", r.machineName);
    text("@homeDirectory", r.homeDirectory);
    text("@modelName", r.modelName);
    // The cases are passed only in mode 3, the mode that runs KeepOnlyUniqueCases.
    if (r.mode == 3)
        text("@cases", r.cases);
    ConnectWrapperParameter show;
    show.name = "@showoutput";
    show.kind = 6;
    params.push_back(show);

    CString output, modeName;
    // Stays -1 for modes other than 3 and 4: they run no procedure here and are only logged. A 0
    // from the procedure means failure and returns before the clean-up.
    int result = -1;
    switch (r.mode)
    {
    case 1: modeName = "DeleteExisiting"; break;
    case 2: modeName = "KeepExisting"; break;
    case 3:
    case 4:
        modeName = r.mode == 3 ? "KeepOnlyUniqueCases" : "PurgeExisting";
        result = m_pConnectWrapper->ExecuteProcedure(modeName, params, output);
        if (result == 0)
        {
            // A failed plan is said in the log, never passed over.
            m_strLastError = m_pConnectWrapper->GetLastMessage();
            Log("ExecuteDbMaintenancePlan() " + modeName + " failed: " + m_strLastError + "\n");
            return 0;
        }
        break;
    default: break;
    }
    // The tables the plan changed get their space back and fresh statistics.
    if (r.mode == 3 || r.mode == 4)
    {
        int start = 0;
        for (;;)
        {
            // The procedure's output is read as table names between semicolons: "PrA; PrB" gives
            // PrA and, once trimmed, PrB. Tokenize makes start negative when no name is left.
            CString table = output.Tokenize(";", start);
            if (start < 0)
                break;
            table.Trim();
            if (table.IsEmpty())
                continue;
            OpenConnection();
            if (!m_pConnection)
                break;
            try
            {
                // Each table gets a statement of its own, so one failure is logged and the others
                // still run; the plan's result does not change. VACUUM cannot run inside a
                // transaction block.
                m_pConnection->Execute("VACUUM (ANALYZE) " + QuoteId(table));
            }
            catch (CException* e)
            {
                Log("VACUUM " + table + ": " + TakeText(e) + "\n");
            }
        }
        CloseConnection();
    }
    Log("ExecuteDbMaintenancePlan() " + modeName + ": " + output + "\n");
    return result;
}

int DbSqlSvr::GetNextSolutionId()
{
    WrapperReady(true);
    CString output;
    // The procedure's return value is the id itself, so 0 can never be an id: it marks a failure,
    // whose message is kept for GetLastError.
    const int id = m_pConnectWrapper->ExecuteProcedure("GetNextSolutionId", {}, output);
    if (id == 0)
        m_strLastError = m_pConnectWrapper->GetLastMessage();
    return id;
}

// Passes on the wrapper's answer as it is; unlike GetNextSolutionId, it does not copy a message
// into m_strLastError.
CString DbSqlSvr::GetCaseSolutionList(const CString& strModelDirectory)
{
    WrapperReady(true);
    return m_pConnectWrapper->GetCaseSolutionList(strModelDirectory);
}
