// The results-table writer: databases, tables, column declarations, row
// writing and the run's purges. Identifiers are quoted by the
// connection's dialect and every value is bound, never written into SQL.
#include "results/ResultsTableWriter.h"
#include "results/LastStoredSolution.h"

#include "appcore/RunLog.h"

#include "model/QuorModelFile.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/Path.h"
#include "results/ResultsFileTemplate.h"
#include "results/ResultsSchema.h"
#include "results/ServerRowStore.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{

// The error_code overload does not throw, so a path that cannot be looked at counts as no
// directory. An empty path gives false before the file system is asked.
bool DirectoryExists(const CString& path)
{
    std::error_code ec;
    return !path.IsEmpty() && std::filesystem::is_directory(static_cast<const char*>(path), ec);
}

CString UpperName(const CString& s)
{
    CString u = s;
    u.MakeUpper();
    return u;
}

// The typed declarers all end in CDefineField, so a failure message takes the name of the calling
// declarer from the column kind. A value outside the listed kinds falls through to the general
// name.
const char* DefineOperationName(ResultsColumnKind kind)
{
    switch (kind)
    {
    case ResultsColumnKind::Long: return "CDefineLongIntegerField";
    case ResultsColumnKind::Short: return "CDefineShortIntegerField";
    case ResultsColumnKind::Double: return "CDefineDoubleField";
    case ResultsColumnKind::Date: return "CDefineDateField";
    case ResultsColumnKind::Memo: return "CDefineMemoField";
    case ResultsColumnKind::Text: return "CDefineTextField";
    case ResultsColumnKind::Time: return "CDefineTimeField";
    case ResultsColumnKind::TimeStamp: return "CDefineTimeStampField";
    }
    return "CDefineField";
}

// This turns a stored column's SQL type back into a column kind, for tables that OpenTable finds
// already in the database. It is not an exact inverse of declaring: a timestamp comes back as
// Date, a BigInt as Long, and a type not listed here counts as Double.
ResultsColumnKind KindOfSqlType(short type)
{
    switch (DbSqlType::Normalize(type))
    {
    case DbSqlType::Integer:
    case DbSqlType::BigInt: return ResultsColumnKind::Long;
    case DbSqlType::SmallInt:
    case DbSqlType::TinyInt: return ResultsColumnKind::Short;
    case DbSqlType::Date:
    case DbSqlType::Timestamp: return ResultsColumnKind::Date;
    case DbSqlType::Time: return ResultsColumnKind::Time;
    case DbSqlType::LongVarChar:
    case DbSqlType::WLongVarChar: return ResultsColumnKind::Memo;
    case DbSqlType::Char:
    case DbSqlType::VarChar:
    case DbSqlType::WChar:
    case DbSqlType::WVarChar: return ResultsColumnKind::Text;
    default: return ResultsColumnKind::Double;
    }
}

} // namespace

// A null model means the main model, and without a main model the default settings apply. The
// reference returned therefore has settings behind it in each case.
const CModelSettingValues& IResultsTableOwner::SettingsOf(const CQuorModelFile* pModel) const
{
    if (!pModel)
        pModel = MainModel();
    return pModel ? pModel->m_settings : GetDefaultModelSettings();
}

// The main model's settings are fetched anew on each call and not kept here, so a case that
// changes them is seen by the next table opened or declared.
const CModelSettingValues& CResultsTableWriter::Settings() const
{
    return m_pOwner->SettingsOf(nullptr);
}

bool CResultsTableWriter::AccessWanted() const
{
    return ResultsFileTablesDeclared(Settings());
}

// With the alternate column names asked for, "CaseID" becomes "QR_CaseID". The prefix is added
// without looking whether it is there already, so a name must pass through here once only.
// Trailing blanks are left alone: callers trim first.
CString CResultsTableWriter::MakeFieldName(const CString& strColumn) const
{
    if (Settings().m_AlternateDatabaseCols.GetValue() != 0)
        return "QR_" + strColumn;
    return strColumn;
}

// Puts the message together from the parts that are known, for instance "CSetTextValue failed for
// column X of table PrCase in <database>: the table has no such column". It returns FALSE so that
// callers can report and leave in one statement. The error flag is set even when bShow is false;
// bShow is just passed on to the owner.
BOOL CResultsTableWriter::ReportTableFailure(const char* pszOperation, const CString& strColumn,
                                             const COpenResultsTable* pTable, const CString& strDetail, BOOL bShow)
{
    m_nErrorFlag = 1;
    CString text = pszOperation;
    if (!strColumn.IsEmpty())
        text += " failed for column " + strColumn;
    else
        text += " failed";
    if (pTable)
    {
        text += " of table " + pTable->m_strName;
        if (pTable->m_pDb)
            text += " in " + pTable->m_pDb->GetName();
    }
    if (!strDetail.IsEmpty())
        text += ": " + strDetail;
    m_pOwner->ReportTableFailure(text, bShow != FALSE);
    return FALSE;
}

// ---------------------------------------------------------------------------
// Databases

CString CResultsTableWriter::GetLogDatabasePath() const
{
    // Without a usable log folder the run log goes to the base folder of the results.
    const CString dir = DirectoryExists(m_pOwner->ResultsLogDirectory()) ? m_pOwner->ResultsLogDirectory()
                                                                         : m_pOwner->ResultsBaseDirectory();
    return JoinPath(dir, "QRLOG11.Mdb");
}

// The DatabaseDirectory setting picks the folder: 0 and 1 a folder named after the model below
// strBase, 2 strBase itself, 3 the shared folder. With setting 1, a model "Plant" and no file name
// set, the path is strBase, then Plant, then Results.Mdb. An empty result means that there is no
// model or the setting has another value, and OpenOrCreateDatabase reports it.
CString CResultsTableWriter::GetOutputDatabasePath(const CQuorModelFile* pModel, const CString& strBase) const
{
    if (!pModel)
        pModel = m_pOwner->MainModel();
    if (!pModel)
        return CString();
    const CModelSettingValues& s = m_pOwner->SettingsOf(pModel);
    CString dir;
    switch (s.m_DatabaseDirectory.GetValue())
    {
    case 0:
    case 1: dir = JoinPath(strBase, pModel->m_strModelName); break;
    case 2: dir = strBase; break;
    case 3:
        // A shared folder that does not exist is not created here: the model's own folder is used
        // in its place.
        dir = DirectoryExists(s.m_DatabaseSharedDir.GetValue()) ? s.m_DatabaseSharedDir.GetValue()
                                                                : JoinPath(strBase, pModel->m_strModelName);
        break;
    default: return CString();
    }
    CString file = s.m_DatabaseOutputFile.GetValue();
    if (file.IsEmpty())
        file = "Results.Mdb";
    return JoinPath(dir, file);
}

// Looks a database up without opening or making one, and gives null for an entry that is closed.
// Use OpenOrCreateDatabase where the file may have to be made.
CResultsDatabaseFile* CResultsTableWriter::GetOpenDatabase(const CQuorModelFile* pModel) const
{
    if (!pModel)
        pModel = m_pOwner->MainModel();
    auto it = m_databases.find(pModel ? UpperName(pModel->m_strModelName) : CString());
    return it == m_databases.end() || !it->second->IsOpen() ? nullptr : it->second.get();
}

// Gives the open database of a model, or of the run log when bLog is set, and opens it on first
// use. The tries go from cheap to costly: the database used last, the map of open ones, the list
// of failed ones, and then a real open. Null means that there is no database to write to, and
// callers must expect it.
CResultsDatabaseFile* CResultsTableWriter::OpenOrCreateDatabase(const CQuorModelFile* pModel, BOOL bLog)
{
    // The main model is filled in before the comparison below, so that a null model and the main
    // model passed by name find the same remembered database.
    if (!bLog && !pModel)
        pModel = m_pOwner->MainModel();
    // The database asked for last, while it is open and its model keeps its name.
    if (m_pLastDatabase != nullptr && m_pLastDatabase->IsOpen() && pModel == m_pLastDatabaseModel &&
        (bLog || !pModel
             ? m_strLastDatabaseKey.IsEmpty()
             : !m_strLastDatabaseKey.IsEmpty() && (pModel->m_strModelName == m_strLastDatabaseName ||
                                                   pModel->m_strModelName.CompareNoCase(m_strLastDatabaseKey) == 0)))
        return m_pLastDatabase;
    // Databases are keyed by the model's name in upper case, so "Plant" and "PLANT" share one. The
    // empty key belongs to the run log.
    const CString key = bLog || !pModel ? CString() : UpperName(pModel->m_strModelName);
    auto it = m_databases.find(key);
    if (it != m_databases.end() && it->second->IsOpen())
    {
        // The shortcut is filled from a hit in the map, not when a database is first opened. The
        // model's pointer, key and name are kept with it because all three are compared before it
        // is used again.
        m_pLastDatabase = it->second.get();
        m_pLastDatabaseModel = bLog ? nullptr : pModel;
        m_strLastDatabaseKey = key;
        m_strLastDatabaseName = bLog || !pModel ? CString() : pModel->m_strModelName;
        return m_pLastDatabase;
    }
    // A database that failed is not tried again before the run's output closes.
    if (std::find(m_failedDatabases.begin(), m_failedDatabases.end(), key) != m_failedDatabases.end())
        return nullptr;

    auto db = std::make_unique<CResultsDatabaseFile>();
    // The run-log database is shared by the folder's models: a run waits
    // while another run's case holds it, as long as such a case may last.
    if (bLog)
        db->SetWriterWait(120000);
    CString error;
    BOOL ok;
    // The connection string applies to results only; the run log is a file even when the results
    // go to a server.
    if (!bLog && !m_pOwner->ResultsConnection().IsEmpty())
        ok = db->OpenOdbc(m_pOwner->ResultsConnection(), error);
    else
    {
        const CString path =
            bLog ? GetLogDatabasePath() : GetOutputDatabasePath(pModel, m_pOwner->ResultsBaseDirectory());
        if (path.IsEmpty())
        {
            ReportTableFailure("OpenOrCreateDatabase", CString(), nullptr,
                               "the results database has no folder (setting DatabaseDirectory)");
            return nullptr;
        }
        // A new results file is as readable as the model file whose results it holds.
        const CQuorModelFile* owner = pModel ? pModel : m_pOwner->MainModel();
        // Mode 0 is what OpenFile gets when the model has no path or its file is not a regular
        // file that can be looked at. Otherwise the read and write bits are taken and the execute
        // bits dropped: 0755 becomes 0644, and 0640 stays 0640.
        unsigned mode = 0;
        struct stat st
        {
        };
        if (owner && !owner->GetModelFileFullPath().IsEmpty() &&
            ::stat(PathToUtf8(owner->GetModelFileFullPath()).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            mode = static_cast<unsigned>(st.st_mode & 0666);
        // A new results file starts with the results tables its settings ask for.
        CResultsDatabaseFile::ImageSource image;
        // The image is handed over as a function, so it need not be built before OpenFile asks for
        // it. It stays empty for the run log and when the settings declare no results tables.
        if (!bLog && AccessWanted())
            image = [this] { return GetResultsFileImage(Settings()); };
        ok = db->OpenFile(path, error, mode, !bLog, image);
    }
    if (!ok)
    {
        // Noting the key keeps the many later requests of the run from trying, and reporting, the
        // same failure again. CloseDatabases empties the list.
        m_failedDatabases.push_back(key);
        // The run goes on without its run-log record: the run log says which
        // file was not written and why.
        if (bLog)
            WriteRunMessage("The run-log database was not written: " + error, RUNMSG_WARNING);
        ReportTableFailure("OpenOrCreateDatabase", CString(), nullptr, error);
        return nullptr;
    }
    CResultsDatabaseFile* result = db.get();
    // Both shortcuts are dropped before the map entry is replaced. The assignment destroys a
    // closed database that was still held under this key, and the shortcuts could point to it or
    // to its tables.
    m_pLastDatabase = nullptr;
    ForgetRecentTables();
    m_databases[key] = std::move(db);
    return result;
}

// Resets what is remembered per run and then picks the run's solution id. The order matters:
// NextSolutionId may fill m_ownSolutions from the database, so the earlier run's list has to be
// cleared first. While m_bRecreate is set, OpenTable may make existing tables anew.
long CResultsTableWriter::BeginRun()
{
    m_bRecreate = true;
    m_runCases.clear();
    m_committedCases.clear();
    m_ownSolutions.clear();
    return NextSolutionId();
}

// Without a purge the id is one above the highest stored: 7 gives 8. With a purge only other
// models' solutions count: with ids 3 and 5 of others and 9 of this model the result is 6, since
// this model's rows are about to be purged. If nothing is stored or the database cannot be read,
// the id is 1.
long CResultsTableWriter::NextSolutionId()
{
    if (!AccessWanted())
        return 1;
    const bool purge = Settings().m_DatabasePurgeOn.GetValue() != 0;
    CResultsDatabaseFile* db = purge ? nullptr : OpenOrCreateDatabase(nullptr, FALSE);
    if (purge)
    {
        // The model's own tables are made anew (id 1), unless other models'
        // results share the database: then the id follows theirs. A file not
        // made yet holds nobody's.
        std::error_code ec;
        const std::string file = PathToUtf8(GetOutputDatabasePath(nullptr, m_pOwner->ResultsBaseDirectory()));
        if (m_pOwner->ResultsConnection().IsEmpty() &&
            (KnownAbsentInFolderListing(file) || !std::filesystem::exists(file, ec)))
            return 1;
        CResultsDatabaseFile* open = OpenOrCreateDatabase(nullptr, FALSE);
        bool others = false;
        if (open)
            OwnSolutions(*open, others);
        if (!others)
            return 1;
        db = open;
    }
    if (!db)
        return 1;
    try
    {
        if (!db->TableExists("PrSolution"))
            return 1;
        CString sql = "SELECT MAX(" + db->Quote("SolutionID") + ") FROM " + db->Quote("PrSolution");
        std::vector<CDbValue> params;
        // The condition starts with " AND" or is empty, so it needs a WHERE clause in front that
        // holds for each row.
        if (purge)
            sql += " WHERE 1 = 1" + OwnSolutionsCondition(*db, "PrSolution", params, true);
        CDbValue v = db->Connection().QueryValue(sql, params);
        // MAX over no rows is NULL, which is how an empty table leads to id 1.
        return v.IsNull() ? 1 : static_cast<long>(v.AsInt()) + 1;
    }
    catch (CDbException* e)
    {
        // Database exceptions are thrown as pointers, so the handler that does not pass one on has
        // to delete it.
        e->Delete();
        return 1;
    }
}

// Stores the case in all open databases: first the server rows, then the files, then the
// bookkeeping. If the server store fails, the files are rolled back, so neither side holds the
// case. The files commit independently: one that fails is reported and makes the result FALSE, but
// does not undo another that has committed.
BOOL CResultsTableWriter::CommitResults()
{
    // The server store writes what it holds first, in one transaction: the
    // files commit only rows the server took too.
    if (IServerRowStore* store = GetServerRowStore(); store != nullptr && !store->Flush())
    {
        RollbackResults();
        ReportTableFailure("CommitResults", CString(), nullptr,
                           "the server results store did not take the rows written with them");
        return FALSE;
    }
    std::vector<CResultsDatabaseFile*> open;
    for (auto& [key, db] : m_databases)
        if (db->IsOpen())
            open.push_back(db.get());
    // Each commit writes only the elements at its own index, so the threads share no element and
    // need no lock.
    std::vector<CString> errors(open.size());
    // The flags are char and not bool because vector<bool> packs several flags into one word, and
    // threads writing neighbouring flags would then touch the same memory.
    std::vector<char> committed(open.size(), 0);
    const auto commit = [&](std::size_t i)
    {
        // This body may run on a helper thread, and an exception that leaves a thread's function
        // ends the program. A standard exception is therefore kept as the file's error text and
        // its work rolled back.
        try
        {
            committed[i] = open[i]->Commit(errors[i]) ? 1 : 0;
        }
        catch (const std::exception& e)
        {
            errors[i] = "The results of the case could not be stored in " + open[i]->GetName() + ": " + e.what();
            open[i]->Rollback();
        }
    };
    // Each commit of a file waits for the disk to hold its journal and its
    // pages: the files' commits (the results file's and the run log's) are
    // independent of each other, so they wait side by side.
    const bool sideBySide = open.size() > 1 && std::all_of(open.begin(), open.end(),
                                                           [](CResultsDatabaseFile* db) { return db->IsSqlite(); });
    // Helpers are used only when there are at least two open databases and all of them are SQLite
    // files. With a server connection among them the commits run one after the other.
    std::vector<std::thread> helpers;
    if (sideBySide)
    {
        // The loop starts at 1 because this thread commits entry 0 itself: two files need one
        // helper.
        for (std::size_t i = 1; i < open.size(); ++i)
        {
            try
            {
                helpers.emplace_back(commit, i);
            }
            catch (const std::system_error&)
            {
                commit(i); // no thread to be had: this one commits it
            }
        }
        commit(0);
        // All helpers must have ended before the flags and error texts are read below. A joinable
        // thread destroyed without a join would also end the program.
        for (std::thread& t : helpers)
            t.join();
    }
    else
    {
        for (std::size_t i = 0; i < open.size(); ++i)
            commit(i);
    }
    // Failures are reported here, after the threads are done, because ReportTableFailure sets the
    // writer's error flag and calls the owner.
    BOOL ok = TRUE;
    for (std::size_t i = 0; i < open.size(); ++i)
    {
        if (!committed[i])
        {
            ReportTableFailure("CommitResults", CString(), nullptr, errors[i]);
            ok = FALSE;
        }
    }
    // The case counts as stored only when each file took it, and it is listed once. PurgeCaseRows
    // leaves the rows of listed cases alone when a table is opened later in the run.
    const int nCase = m_pOwner->CurrentCase();
    if (ok && std::find(m_committedCases.begin(), m_committedCases.end(), nCase) == m_committedCases.end())
        m_committedCases.push_back(nCase);
    return ok;
}

// Undoes what was written since the last commit: the rows held for the server are discarded and
// each open database is rolled back. The databases stay open, and the list of committed cases does
// not change.
void CResultsTableWriter::RollbackResults()
{
    if (IServerRowStore* store = GetServerRowStore())
        store->Discard();
    for (auto& [key, db] : m_databases)
        if (db->IsOpen())
            db->Rollback();
}

// Closes all databases, going on after one that fails, and then forgets what was tied to them. The
// run's cases and own solutions are left as they are, because BeginRun clears those.
BOOL CResultsTableWriter::CloseDatabases()
{
    if (IServerRowStore* store = GetServerRowStore())
        store->Flush();
    BOOL ok = TRUE;
    for (auto& [key, db] : m_databases)
    {
        // The file's newest solution, read on this connection, whose schema
        // is loaded, for the look at the file after the run (noted once the
        // file is closed and as it then stands). A file with work still to
        // commit is read again then.
        bool read = false, found = false;
        long newest = 0;
        CString when;
        // A file with an open transaction is passed over, since what would be read now need not be
        // what the file holds once it is closed.
        if (db->IsSqlite() && db->Connection().IsOpen() && !db->InTransaction())
            try
            {
                found = ReadNewestSolution(db->Connection(), newest, when);
                read = true;
            }
            catch (CDbException* e)
            {
                e->Delete();
            }
        CString error;
        // The newest solution is noted only after a successful close, and only when it was read.
        // Here "read" without "found" is a valid answer too: the file was looked at and holds no
        // solution.
        if (!db->Close(error))
        {
            ReportTableFailure("CloseDatabase", CString(), nullptr, error);
            ok = FALSE;
        }
        else if (read)
            NoteNewestSolution(db->GetName(), found, newest, when);
    }
    // The shortcuts point into objects owned by the map, so they are dropped before the map is
    // cleared.
    m_pLastDatabase = nullptr;
    ForgetRecentTables();
    m_databases.clear();
    m_committedCases.clear();
    // With the list of failures empty, the next run tries each database again.
    m_failedDatabases.clear();
    return ok;
}

// Removes this run's rows of one table from the server store. When there is no store, no main
// model, no server output or the store does not take the table, there is nothing to do and that
// counts as success. Rows of other solutions stay, because the run's solution id is passed along.
bool CResultsTableWriter::ClearServerRows(const CString& strTable)
{
    IServerRowStore* store = GetServerRowStore();
    CQuorModelFile* main = m_pOwner->MainModel();
    if (!store || !main || !Settings().NamesSqlServerOutput() || !store->TakesTable(strTable))
        return true;
    if (store->ClearRows(strTable, m_pOwner->RunSolutionId()))
        return true;
    return ReportTableFailure("DeleteTable", CString(), nullptr,
                              "the server results store did not remove the rows of " + strTable) != FALSE;
}

// Drops a table so that its next opening declares it anew. The result is TRUE on each path, also
// when there is no database or the drop fails, so callers cannot tell from it whether the table
// was there.
BOOL CResultsTableWriter::DeleteTable(const CString& strTable, const CQuorModelFile* pModel)
{
    CResultsDatabaseFile* db = OpenOrCreateDatabase(pModel, FALSE);
    if (!db)
        return TRUE;
    // The main model's table written anew: the server's copy of it too.
    if (!pModel || pModel == m_pOwner->MainModel())
        ClearServerRows(strTable);
    try
    {
        db->EnsureTransaction();
        // Rows held back for the table go in before its statements are dropped.
        db->FlushRows();
        if (COpenResultsTable* open = db->FindTable(strTable))
        {
            // The handle forgets its columns: the next open creates the table anew.
            open->m_bEnded = false;
            open->m_pDeclaredAs = nullptr;
            open->ForgetInsert();
        }
        db->Connection().DropTable(strTable, true);
        db->ForgetTable(strTable);
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
    return TRUE;
}

// Empties a table that is about to be written again, and drops it only where emptying will not do.
// Emptying is enough for an unopened table from the new file's image and for one that this writer
// made and finished declaring. Anything else goes to DeleteTable.
BOOL CResultsTableWriter::DeleteTableForRewrite(const CString& strTable)
{
    CResultsDatabaseFile* db = OpenOrCreateDatabase(nullptr, FALSE);
    if (!db)
        return TRUE;
    COpenResultsTable* open = db->FindTable(strTable);
    // A table a new file's image made stays too: its declaration, when the
    // table is opened, keeps it or makes it anew (CEndDefineFields), so a
    // new file's first case changes its catalogue only for tables the
    // image does not hold.
    const bool image = open == nullptr && db->HoldsTemplateTable(strTable);
    // Read the other way round, the quick path needs the image's table, or an open handle that is
    // both ended and made here. A table found in an older file may have other columns, so it is
    // dropped.
    if (!image && (open == nullptr || !open->m_bEnded || !open->m_bMadeHere))
        return DeleteTable(strTable);
    // Made anew from the same declaration it would be the same table: its
    // rows go, the table and its statements stay (dropping and making it
    // would make every prepared statement of the file prepare again).
    try
    {
        db->EnsureTransaction();
        db->Connection().Execute("DELETE FROM " + db->Quote(strTable));
    }
    catch (CDbException* e)
    {
        // If the rows cannot be deleted, dropping the table is the second try. DeleteTable also
        // clears the server's rows, so the call below is not needed on that path.
        e->Delete();
        return DeleteTable(strTable);
    }
    // The quick path does not pass through DeleteTable, so the server's copy has to be emptied
    // here.
    ClearServerRows(strTable);
    return TRUE;
}

// Gives a text in the form the setters would store it, so that values built elsewhere compare
// equal to stored ones. "ABC  " with size 2 becomes "AB", a text of blanks becomes null, and a
// size of 0 means no cut.
CDbValue CResultsTableWriter::StoredText(const CString& strText, int nSize)
{
    CString text = strText;
    text.TrimRight(" ");
    // Spaces are gone by now, so only a tab or another control blank can still end the text, and
    // only then is the full trim needed. The letter x for an empty text keeps the test below
    // false.
    const char last = text.IsEmpty() ? 'x' : text[text.GetLength() - 1];
    if (last >= '\t' && last <= '\r')
        text.TrimRight();
    if (text.IsEmpty())
        return CDbValue();
    return CDbValue(nSize > 0 && text.GetLength() > nSize ? text.Left(nSize) : text);
}

// Applies the name rules of CDefineField, trimming and then the prefix, to a whole column list.
// Without that, the lists could not be compared with tables that were declared through it.
std::vector<COpenResultsTable::Column> CResultsTableWriter::FieldNamed(
    const std::vector<COpenResultsTable::Column>& columns) const
{
    std::vector<COpenResultsTable::Column> named;
    named.reserve(columns.size());
    for (const auto& c : columns)
    {
        CString name = c.name;
        name.TrimRight();
        named.push_back({MakeFieldName(name), c.kind, c.size});
    }
    return named;
}

// Tries to take a table over from the new file's image with its rows already in it, and returns
// false when that cannot be done. It is refused when the settings name server output, because rows
// taken over this way do not pass through HandToServerStore.
bool CResultsTableWriter::TakeImageTableAsWritten(const CString& strTable,
                                                  const std::vector<COpenResultsTable::Column>& columns,
                                                  std::uint64_t sourceKey)
{
    CResultsDatabaseFile* db = OpenOrCreateDatabase(nullptr, FALSE);
    if (!db || !db->MadeByThisWriter() || !db->HoldsTemplateTable(strTable) || columns.empty() ||
        Settings().NamesSqlServerOutput())
        return false;
    const std::vector<COpenResultsTable::Column> named = FieldNamed(columns);
    return db->TakeFilledImageTable(strTable, named, sourceKey);
}

// Tells whether a file from an earlier run already holds exactly the table that would be written,
// both declaration and rows. False covers "different" as well as "could not be checked". The rows
// come from a function that is called only after the catalogue matches, so building them is saved
// when the declaration differs.
bool CResultsTableWriter::HoldsTableAsWritten(const CString& strTable,
                                              const std::vector<COpenResultsTable::Column>& columns,
                                              const std::function<std::vector<std::vector<CDbValue>>()>& rows)
{
    CResultsDatabaseFile* db = OpenOrCreateDatabase(nullptr, FALSE);
    // A file this writer has just made, or a table already opened in this run, is not compared.
    // With server output named the rows must go through the writer, so the answer is false there
    // too.
    if (!db || db->MadeByThisWriter() || columns.empty() || db->FindTable(strTable) != nullptr ||
        Settings().NamesSqlServerOutput())
        return false;
    // The query below relies on rowid, which belongs to SQLite, to get the rows in the order of
    // their ids.
    if (db->Connection().GetDialect().GetKind() != CDbDialect::dialectSqlite)
        return false;
    const std::vector<COpenResultsTable::Column> named = FieldNamed(columns);
    if (!CatalogueHoldsTableAsDeclared(*db, strTable, named))
        return false;
    try
    {
        CDbBackend& backend = db->Connection().GetBackend();
        auto stored = backend.Prepare("SELECT * FROM " + db->Quote(strTable) + " ORDER BY rowid");
        stored->Execute({});
        std::vector<CDbValue> row;
        // Rows are compared in step, so a missing row, a changed value or another order ends the
        // comparison.
        for (const auto& want : rows())
            if (!stored->Fetch(row) || row != want)
                return false;
        // Stored rows must end where the wanted ones do: with three stored and two wanted, the
        // third fetch succeeds and the answer is false.
        return !stored->Fetch(row);
    }
    catch (CDbException* e)
    {
        e->Delete();
        return false;
    }
}

// Compares the text of the statements that would make the table and its key index with the text in
// the file's catalogue. An equal text means equal columns, types and order, so CEndDefineFields
// can keep the table and just empty it. A difference only costs a drop and a new table.
bool CResultsTableWriter::CatalogueHoldsTableAsDeclared(CResultsDatabaseFile& db, const CString& strTable,
                                                        const std::vector<COpenResultsTable::Column>& columns)
{
    CDbConnection& conn = db.Connection();
    const CDbDialect& d = conn.GetDialect();
    if (d.GetKind() != CDbDialect::dialectSqlite || columns.empty())
        return false;
    // The catalogue's entries as a table made now would have them.
    CDbTableDefInfo def;
    def.m_strName = strTable;
    for (const auto& c : columns)
        def.m_columns.push_back(ResultsColumnInfo(c.name, c.kind, c.size));
    // One entry is expected for the table, and a second one when a key index belongs to it.
    std::vector<std::pair<CString, CString>> expected = {{"table", d.CreateTableStatement(def)}};
    if (KeyIndexesWanted(Settings()))
    {
        std::vector<CString> keys;
        GetTableKeyColumns(strTable, keys);
        // The index is expected under the same conditions, and with the same name, as
        // CEndDefineFields makes it. The two places must stay in step, or a table would not be
        // recognised as declared. A key column missing from the declaration means that no index is
        // expected.
        bool complete = !keys.empty();
        for (CString& k : keys)
        {
            k = MakeFieldName(k);
            complete = complete && std::any_of(def.m_columns.begin(), def.m_columns.end(),
                                               [&](const CDbColumnInfo& c) { return c.m_strName == k; });
        }
        if (complete)
        {
            CDbIndexInfo index;
            index.m_strName = strTable + " key";
            index.m_fields = keys;
            expected.emplace_back("index", d.CreateIndexStatement(strTable, index.m_strName, index));
        }
    }
    try
    {
        db.EnsureTransaction();
        // Every entry on the table (its indexes and triggers too), the table's first.
        const std::vector<std::pair<CString, CString>>& entries = db.CatalogueEntriesOf(strTable);
        // An extra index or a trigger changes the count, so a table that somebody added to is not
        // taken for one made here.
        if (entries.size() != expected.size())
            return false;
        for (std::size_t n = 0; n < entries.size(); ++n)
            if (entries[n].first != expected[n].first || entries[n].second != expected[n].second)
                return false;
        return true;
    }
    catch (CDbException* e)
    {
        e->Delete();
        return false;
    }
}

// ---------------------------------------------------------------------------
// Purges

bool CResultsTableWriter::PurgesCases() const
{
    // Purging by case applies when results tables are declared, the run generates or solves, and
    // unique cases are asked for. It is off when the database purge is on, because OpenTable then
    // deals with whole tables.
    const CModelSettingValues& s = Settings();
    return AccessWanted() && (s.m_GenerateOn.GetValue() != 0 || s.m_SolveOn.GetValue() != 0) &&
           s.m_OnlyUniqueCasesInTablesOn.GetValue() != 0 && s.m_DatabasePurgeOn.GetValue() == 0;
}

// True means that the tables need no new declaration for the next case. This call can change
// state: after a write by another program it also lets go of the handles that no longer fit their
// tables.
bool CResultsTableWriter::DeclarationsStand()
{
    CResultsDatabaseFile* db = GetOpenDatabase();
    // A server database has no cheap sign of another program's change: its
    // tables are declared every case, as they always were.
    if (!db || !db->IsOpen() || !db->IsSqlite())
        return false;
    if (!db->ChangedByOthers())
        return true;
    // Another program wrote to the file: a table may be gone or made otherwise.
    LetGoTablesNotAsHeld(*db);
    return false;
}

// A handle is kept only if its table still exists and lists the same column names, in the same
// order and number. Case is ignored and types are not compared.
void CResultsTableWriter::LetGoTablesNotAsHeld(CResultsDatabaseFile& db)
{
    for (const CString& name : db.OpenTableNames())
    {
        const COpenResultsTable* t = db.FindTable(name);
        // Starting from false means that a table whose columns cannot be read is let go as well.
        bool held = false;
        try
        {
            db.EnsureTransaction();
            if (t && db.TableExists(name))
            {
                const std::vector<CDbColumnInfo> listed = db.Connection().ListColumns(name);
                held = listed.size() == t->m_columns.size();
                for (std::size_t i = 0; held && i < listed.size(); ++i)
                    held = listed[i].m_strName.CompareNoCase(t->m_columns[i].name) == 0;
            }
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
        if (!held)
            db.ForgetTable(name);
    }
}

void CResultsTableWriter::PurgeOpenTablesForCase(int nCase)
{
    // The case is recorded before the check for purging below, and once only. PurgeCaseRows and
    // PurgeOrphanedSolutionRows later use this list to know which cases belong to the run.
    if (std::find(m_runCases.begin(), m_runCases.end(), nCase) == m_runCases.end())
        m_runCases.push_back(nCase);
    // The results file's tables as another program may have left them between cases.
    (void)DeclarationsStand();
    if (!PurgesCases())
        return;
    for (auto& [key, db] : m_databases)
    {
        if (!db->IsOpen())
            continue;
        for (const CString& table : db->OpenTableNames())
        {
            // The run log's own tables keep their records, whatever case they name.
            if (table.CompareNoCase("PrLog") == 0 || table.CompareNoCase("QRLOG11") == 0)
                continue;
            // Tables whose names start with "Pr" hold the case in CaseID, and the others in CASE:
            // PrNode is searched by CaseID.
            const CString column = table.Left(2).CompareNoCase("Pr") == 0 ? "CaseID" : "CASE";
            try
            {
                db->EnsureTransaction();
                // The case number comes first because its placeholder does. OwnSolutionsCondition
                // then appends the solution ids behind it, so it has to run before the parameters
                // are handed to Execute.
                std::vector<CDbValue> params{CDbValue(nCase)};
                const CString own = OwnSolutionsCondition(*db, table, params);
                db->Connection().Execute(
                    "DELETE FROM " + db->Quote(table) + " WHERE " + db->Quote(column) + " = ?" + own, params);
            }
            catch (CDbException* e)
            {
                // The try block sits inside the loop, so a table whose delete fails, for instance
                // because it has no such column, does not keep the others from being purged.
                e->Delete();
            }
        }
    }
}

void CResultsTableWriter::PurgeOrphanedSolutions()
{
    if (!PurgesCases())
        return;
    for (auto& [key, db] : m_databases)
        if (db->IsOpen())
            for (const CString& table : db->OpenTableNames())
                PurgeOrphanedSolutionRows(*db, table);
}

// Does for a table opened during the run what PurgeOpenTablesForCase does for tables already open.
// With cases 1, 2 and 3 in the run and 1 and 2 committed, only the rows of case 3 are deleted. If
// all the run's cases are committed, nothing is.
void CResultsTableWriter::PurgeCaseRows(CResultsDatabaseFile& db, const CString& strTable)
{
    if (!PurgesCases() || strTable.CompareNoCase("PrLog") == 0 || strTable.CompareNoCase("QRLOG11") == 0)
        return;
    const CString key = strTable.Left(2).CompareNoCase("Pr") == 0 ? "CaseID" : "CASE";
    // The run's cases not yet stored by this run: their earlier rows go.
    std::vector<CDbValue> cases;
    for (int c : m_runCases)
        if (std::find(m_committedCases.begin(), m_committedCases.end(), c) == m_committedCases.end())
            cases.emplace_back(c);
    // Before any case has been recorded, the rows of case 0 are the ones replaced.
    if (m_runCases.empty())
        cases.emplace_back(0);
    if (cases.empty())
        return;
    // The placeholders are counted before OwnSolutionsCondition is called. It appends solution ids
    // to the same list, and counting afterwards would put them into the list of cases.
    CString marks;
    for (size_t i = 0; i < cases.size(); ++i)
        marks += i ? ",?" : "?";
    try
    {
        const CString own = OwnSolutionsCondition(db, strTable, cases);
        db.Connection().Execute(
            "DELETE FROM " + db.Quote(strTable) + " WHERE " + db.Quote(key) + " IN (" + marks + ")" + own, cases);
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
}

// Deletes rows of solutions that no case needs any more from the three tables named below. A
// solution stays if a PrCase row of a case outside this run names it, or if it is the run's own.
// Cases of this run do not protect their old solutions, because their results are being replaced.
void CResultsTableWriter::PurgeOrphanedSolutionRows(CResultsDatabaseFile& db, const CString& strTable)
{
    if ((strTable != "PrModel" && strTable != "PrNode" && strTable != "PrSolution") || !PurgesCases())
        return;
    // Keep the solutions that PrCase rows of other cases still name, and the run's own.
    std::vector<CDbValue> params;
    CString marks;
    for (int c : m_runCases)
    {
        marks += params.empty() ? "?" : ",?";
        params.emplace_back(c);
    }
    if (params.empty())
    {
        marks = "?";
        params.emplace_back(0);
    }
    // The order of the parameters follows the statement: the run's cases, this solution id, and
    // then the ids that OwnSolutionsCondition adds. For cases 4 and 5 the list begins 4, 5, run
    // id.
    params.emplace_back(m_pOwner->RunSolutionId());
    try
    {
        // The inner query leaves out NULL because in SQL a NOT IN over a list with a NULL is never
        // true. A single PrCase row without a solution would then stop the whole delete.
        CString sql = "DELETE FROM " + db.Quote(strTable) + " WHERE " + db.Quote("SolutionID") + " NOT IN (SELECT " +
                      db.Quote("SolutionID") + " FROM " + db.Quote("PrCase") + " WHERE " + db.Quote("CaseID") +
                      " NOT IN (" + marks + ") AND " + db.Quote("SolutionID") + " IS NOT NULL) AND " +
                      db.Quote("SolutionID") + " <> ?";
        // Only the model's own solutions: other models' stay whatever their cases.
        sql += OwnSolutionsCondition(db, strTable, params);
        if (db.TableExists("PrCase"))
            db.Connection().Execute(sql, params);
        else
        {
            // Without a PrCase table no case can name a solution, so all of the model's solutions
            // but the run's go. This statement has no case placeholders, so it needs a parameter
            // list of its own.
            std::vector<CDbValue> own{CDbValue(m_pOwner->RunSolutionId())};
            const CString condition = OwnSolutionsCondition(db, strTable, own);
            db.Connection().Execute(
                "DELETE FROM " + db.Quote(strTable) + " WHERE " + db.Quote("SolutionID") + " <> ?" + condition, own);
        }
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
}

// Sorts the solutions in a database into those of the main model, whose ids are returned, and
// those of others, of which only the existence is told. The purges use this to spare other models'
// rows in a shared database.
const std::vector<long>& CResultsTableWriter::OwnSolutions(CResultsDatabaseFile& db, bool& bOthers)
{
    // Each database is read once: a later call finds the entry and uses what was stored. BeginRun
    // drops the entries, so the lists show the state at the first request of the run.
    auto [it, added] = m_ownSolutions.try_emplace(db.GetName());
    OwnSolutionSet& set = it->second;
    CQuorModelFile* main = m_pOwner->MainModel();
    if (added && main)
    {
        try
        {
            if (db.TableExists("PrModel"))
            {
                // A solution is the model's when one of its PrModel rows names
                // the model (with this home folder, or none recorded).
                const CString id = db.Quote("SolutionID");
                const CString sql = "SELECT " + id + ", MAX(CASE WHEN lower(" + db.Quote("ModelName") +
                                    ") = lower(?) AND (" + db.Quote("HomeDirectory") + " = ? OR " +
                                    db.Quote("HomeDirectory") + " IS NULL) THEN 1 ELSE 0 END) FROM " +
                                    db.Quote("PrModel") + " GROUP BY " + id;
                // The base folder is cut to its first 254 characters before it is compared with
                // HomeDirectory.
                auto rows = db.Connection().OpenRecordset(
                    sql, {CDbValue(main->m_strModelName), CDbValue(m_pOwner->ResultsBaseDirectory().Left(254))});
                for (; !rows->IsEOF(); rows->MoveNext())
                {
                    if (rows->GetValue(0).IsNull())
                        continue;
                    // The query gives one row per solution, with 1 if at least one of its model
                    // rows matches. A solution with rows of this model and of another one
                    // therefore counts as this model's.
                    if (rows->GetValue(1).AsInt() != 0)
                        set.ids.push_back(static_cast<long>(rows->GetValue(0).AsInt()));
                    else
                        set.others = true;
                }
            }
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
    }
    bOthers = set.others;
    return set.ids;
}

// Builds the end of a WHERE clause that limits a statement to this model's solutions, or to the
// others' with bOthersOnly. For own ids 4 and 7 the text is AND SolutionID IN (?,?), and 4 and 7
// are appended to params. The text must therefore come after all other placeholders of the
// statement.
CString CResultsTableWriter::OwnSolutionsCondition(CResultsDatabaseFile& db, const CString& strTable,
                                                   std::vector<CDbValue>& params, bool bOthersOnly)
{
    bool others = false;
    const std::vector<long>& own = OwnSolutions(db, others);
    // If nobody else stores results here, the whole table is the model's and no limit is needed.
    if (!others)
        return CString();
    bool keyed = false;
    try
    {
        for (const CDbColumnInfo& c : db.Connection().ListColumns(strTable))
            keyed = keyed || c.m_strName.CompareNoCase("SolutionID") == 0;
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
    // A table without a SolutionID column gets no condition, since naming the column would make
    // the statement fail. PurgeOwnRowsOnly takes the empty text as a sign to keep the table.
    if (!keyed)
        return CString();
    // No solution of this model stored yet: its condition holds for none.
    if (own.empty())
        return bOthersOnly ? CString() : CString(" AND 1 = 0");
    CString marks;
    for (long id : own)
    {
        marks += marks.IsEmpty() ? "?" : ",?";
        params.emplace_back(static_cast<int>(id));
    }
    return " AND " + db.Quote("SolutionID") + (bOthersOnly ? " NOT IN (" : " IN (") + marks + ")";
}

// False means that no other model shares the database, so the caller may make the whole table
// anew. True means that the table must stay and that the purge is already done. A database
// exception is not caught here but goes to the handler in OpenTable.
bool CResultsTableWriter::PurgeOwnRowsOnly(CResultsDatabaseFile& db, const CString& strTable)
{
    bool others = false;
    OwnSolutions(db, others);
    if (!others)
        return false;
    std::vector<CDbValue> params;
    const CString own = OwnSolutionsCondition(db, strTable, params);
    // A table whose rows name no solution cannot be told apart: it is kept.
    if (own.IsEmpty())
        return true;
    // When the model has no solution stored yet, the condition is AND 1 = 0, and the statement
    // runs without deleting anything.
    db.Connection().Execute("DELETE FROM " + db.Quote(strTable) + " WHERE 1 = 1" + own, params);
    return true;
}

// ---------------------------------------------------------------------------
// Tables

COpenResultsTable* CResultsTableWriter::OpenTable(const CString& strTable, const CString& strModel)
{
    // For callers that do not ask whether the table was open before.
    int nWasOpen = 0;
    return OpenTable(strTable, strModel, FALSE, nWasOpen);
}

// Opens a table of a model's results and remembers a few recent answers, so that repeated requests
// skip the lookups by name. A blank model name leads to the run-log database, as in OpenTable.
COpenResultsTable* CResultsTableWriter::OpenModelTable(const char* pszTable, const CQuorModelFile* pModel)
{
    if (pModel == nullptr || pModel->m_strModelName.IsEmpty())
        return OpenTable(pszTable, CString());
    // The database is compared before anything of the table is looked at:
    // a closed database's tables are gone.
    for (const RecentTable& r : m_recentTables)
        if (r.name == pszTable && r.model == pModel && r.db == m_pLastDatabase && r.db != nullptr && r.db->IsOpen() &&
            r.table->m_pDb == r.db && r.table->m_bEnded && std::strcmp(r.table->m_strName.GetString(), pszTable) == 0)
            return r.table;
    COpenResultsTable* t = OpenTable(pszTable, pModel->m_strModelName);
    // Only a table that is fully declared and belongs to the database used last is remembered,
    // since the search above accepts no other. The counter taken modulo the array's size makes the
    // new entry overwrite the oldest once all places are used.
    if (t && t->m_bEnded && t->m_pDb != nullptr && t->m_pDb == m_pLastDatabase)
        m_recentTables[m_nNextRecentTable++ % m_recentTables.size()] = {pszTable, t, t->m_pDb, pModel};
    return t;
}

// Returns a handle in one of two states: ready for rows, with its columns known, or being defined,
// in which case the caller has to declare columns and call CEndDefineFields. nWasOpen tells
// whether the handle existed before the call. Null means a refusal or a failure.
COpenResultsTable* CResultsTableWriter::OpenTable(const CString& strTable, const CString& strModel, BOOL bRefuse,
                                                  int& nWasOpen)
{
    nWasOpen = 0;
    CString table = strTable;
    table.TrimRight();
    CString model = strModel;
    model.TrimRight();
    if (bRefuse)
    {
        m_pOwner->SetLastError("Failed to open table: " + table + "\n");
        return nullptr;
    }
    // Without a model the run-log database is meant, which is why the second argument below is
    // true for a null pModel.
    CQuorModelFile* pModel = model.IsEmpty() ? nullptr : m_pOwner->FindModelFile(model);
    CResultsDatabaseFile* db = OpenOrCreateDatabase(pModel, pModel == nullptr);
    if (!db)
        return nullptr;
    if (COpenResultsTable* open = db->FindTable(table))
    {
        // A handle whose declaration was ended is not opened for defining again, so declaring its
        // columns a second time just checks that they exist.
        open->m_bDefining = !open->m_bEnded;
        nWasOpen = 1;
        return open;
    }
    COpenResultsTable* h = db->AddTable(table);
    try
    {
        db->EnsureTransaction();
        if (const CResultsTableDef* def = db->TakeTemplateTable(table))
        {
            // Made with the file: declared as if new (CEndDefineFields keeps it).
            h->m_bDefining = true;
            h->m_pTemplate = def;
            return h;
        }
        // Whether the table counts as existing decides all that follows: its columns are read and
        // old rows purged, or the caller declares it from the start.
        bool exists = db->TableExists(table);
        // The run-log database keeps every record of every run: its tables are never made anew.
        // Made anew: once declared, it is dropped and made as declared, or
        // kept and emptied when it stands exactly as it would be made (a
        // drop and a make change the file's catalogue twice, for the same
        // empty table).
        if (exists && m_bRecreate && Settings().m_DatabasePurgeOn.GetValue() != 0 && pModel != nullptr &&
            !PurgeOwnRowsOnly(*db, table))
        {
            // The old table stays in the file until CEndDefineFields knows the new columns and can
            // compare them. Treating it as missing puts the handle into the defining state.
            h->m_bPurgeWhenDeclared = true;
            exists = false;
        }
        if (exists)
        {
            // The handle takes its columns from the database, not from the program, so
            // CDefineField can notice one that an older file does not have.
            for (const CDbColumnInfo& c : db->Connection().ListColumns(table))
            {
                COpenResultsTable::Column column;
                column.name = c.m_strName;
                column.kind = KindOfSqlType(c.m_nSqlType);
                column.size = column.kind == ResultsColumnKind::Text ? static_cast<int>(c.m_lSize) : 0;
                h->AddColumn(column);
            }
            h->m_bDefining = false;
            PurgeCaseRows(*db, table);
            PurgeOrphanedSolutionRows(*db, table);
        }
        else
            h->m_bDefining = true;
    }
    catch (CDbException* e)
    {
        // The failure is reported while the handle is still there, since the message takes the
        // table's and the database's names from it. Then the handle is removed, so that the next
        // request starts afresh.
        ReportTableFailure("OpenTable", CString(), h, TakeDbExceptionText(e));
        db->ForgetTable(table);
        m_pOwner->SetLastError(m_pOwner->GetLastError() + "\nFailed to open table: " + table + "\n");
        return nullptr;
    }
    return h;
}

// Declares one column. While the table is being defined the column is just added to the handle's
// list, and CEndDefineFields makes the table. For an existing table the call checks that the
// column is there.
BOOL CResultsTableWriter::CDefineField(COpenResultsTable* pTable, const CString& strColumn, ResultsColumnKind kind,
                                       int nSize, BOOL bReport)
{
    // A null handle passes as success here and in CEndDefineFields, so a caller can run through
    // its declarations after a failed open. CAddNewRecord and the setters return FALSE for it.
    if (!pTable)
        return TRUE;
    const char* op = DefineOperationName(kind);
    if (!pTable->m_pDb)
        return ReportTableFailure(op, strColumn, pTable, "the table is no longer open");
    CString column = strColumn;
    column.TrimRight();
    const CString name = MakeFieldName(column);
    // A column declared twice is accepted, and the first declaration stands. The kind and size of
    // the second are not compared with it.
    if (pTable->FindColumn(name) >= 0)
        return TRUE;
    if (pTable->m_bDefining)
    {
        COpenResultsTable::Column c;
        c.name = name;
        c.kind = kind;
        c.size = kind == ResultsColumnKind::Text ? nSize : 0;
        pTable->AddColumn(c);
        return TRUE;
    }
    // ShadowPrice is the one column that is added to an existing table when it is missing. The
    // name goes on without the prefix, because CForceDefineField adds it itself.
    if (kind == ResultsColumnKind::Double && column == "ShadowPrice")
        return CForceDefineField(pTable, column, kind, bReport);
    // A missing Double or Long column is shown only if the caller asks for reports; the other
    // kinds are shown regardless. In both cases the error flag is set and the result is FALSE.
    const bool show = bReport || (kind != ResultsColumnKind::Double && kind != ResultsColumnKind::Long);
    return ReportTableFailure(op, name, pTable, "the table has no such column", show);
}

// The typed declarers differ only in the kind they pass. The size matters for text columns alone,
// so the others give 0.
BOOL CResultsTableWriter::CDefineDateField(COpenResultsTable* t, const CString& c, BOOL r)
{
    return CDefineField(t, c, ResultsColumnKind::Date, 0, r);
}
BOOL CResultsTableWriter::CDefineDoubleField(COpenResultsTable* t, const CString& c, BOOL r)
{
    return CDefineField(t, c, ResultsColumnKind::Double, 0, r);
}
BOOL CResultsTableWriter::CDefineLongIntegerField(COpenResultsTable* t, const CString& c, BOOL r)
{
    return CDefineField(t, c, ResultsColumnKind::Long, 0, r);
}
BOOL CResultsTableWriter::CDefineShortIntegerField(COpenResultsTable* t, const CString& c, BOOL r)
{
    return CDefineField(t, c, ResultsColumnKind::Short, 0, r);
}
BOOL CResultsTableWriter::CDefineMemoField(COpenResultsTable* t, const CString& c, BOOL r)
{
    return CDefineField(t, c, ResultsColumnKind::Memo, 0, r);
}
BOOL CResultsTableWriter::CDefineTimeField(COpenResultsTable* t, const CString& c, BOOL r)
{
    return CDefineField(t, c, ResultsColumnKind::Time, 0, r);
}
BOOL CResultsTableWriter::CDefineTimeStampField(COpenResultsTable* t, const CString& c, BOOL r)
{
    return CDefineField(t, c, ResultsColumnKind::TimeStamp, 0, r);
}
BOOL CResultsTableWriter::CDefineTextField(COpenResultsTable* t, const CString& c, int nSize, BOOL r)
{
    return CDefineField(t, c, ResultsColumnKind::Text, nSize, r);
}

// Adds a column even if the table already exists, by altering it. Do not call this between
// CAddNewRecord and CUpdateRecord: on a declared table PrepareInsert empties the row and closes
// it.
BOOL CResultsTableWriter::CForceDefineField(COpenResultsTable* pTable, const CString& strColumn, ResultsColumnKind kind,
                                            BOOL bReport)
{
    if (!pTable)
        return TRUE;
    if (!pTable->m_pDb)
        return ReportTableFailure("CForceDefineField", strColumn, pTable, "the table is no longer open", bReport);
    const CString name = MakeFieldName(strColumn);
    if (pTable->FindColumn(name) >= 0)
        return TRUE;
    COpenResultsTable::Column c;
    c.name = name;
    c.kind = kind;
    if (!pTable->m_bDefining)
    {
        // The database is altered before the handle's list grows. If the statement fails, the
        // handle still describes the table as it is.
        try
        {
            pTable->m_pDb->EnsureTransaction();
            pTable->m_pDb->Connection().AddColumn(pTable->m_strName, ResultsColumnInfo(name, kind, 0));
        }
        catch (CDbException* e)
        {
            return ReportTableFailure("CForceDefineField", name, pTable, TakeDbExceptionText(e), bReport);
        }
    }
    pTable->AddColumn(c);
    // The insert lists the columns, so one built for the shorter list cannot be used any longer.
    if (pTable->m_bEnded)
    {
        CString error;
        if (!PrepareInsert(pTable, error))
            return ReportTableFailure("CForceDefineField", name, pTable, error, bReport);
    }
    return TRUE;
}

BOOL CResultsTableWriter::PrepareInsert(COpenResultsTable* pTable, CString& strError)
{
    // The insert of the columns is prepared when a row first needs it
    // (CResultsDatabaseFile::OneRowInsert): of the ~140 tables a case
    // declares, about half get no row.
    (void)strError;
    // Both the one-row and the batch statement belong to the earlier column list, so both are let
    // go.
    pTable->m_batchInsert.reset();
    pTable->m_nBatchRows = 0;
    pTable->m_insert.reset();
    pTable->m_bInsertDue = true;
    // The row gets one value per column. SetValueAt and CStoreRows rely on the two lists having
    // the same length.
    pTable->m_row.assign(pTable->m_columns.size(), CDbValue());
    pTable->m_bRowOpen = false;
    return TRUE;
}

// Tells whether the declaration just given equals the one from which the file's image made the
// table: the same names, kinds and sizes in the same order, and the same choice on key indexes.
// The caller must make sure that m_pTemplate is set, as it is used without a check.
bool CResultsTableWriter::DeclaredAsTemplate(const COpenResultsTable& table) const
{
    // The key index as these settings would make it (a case may change them).
    const CModelSettingValues& s = Settings();
    if (table.m_pDb == nullptr || table.m_pDb->TemplateKeyIndexes() != KeyIndexesWanted(s))
        return false;
    // The image's columns: the declaration's, each name once.
    const std::vector<COpenResultsTable::Column> columns =
        TemplateColumns(*table.m_pTemplate, s.m_AlternateDatabaseCols.GetValue() != 0);
    if (columns.size() != table.m_columns.size())
        return false;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name != table.m_columns[i].name || columns[i].kind != table.m_columns[i].kind ||
            columns[i].size != table.m_columns[i].size)
            return false;
    return true;
}

// Ends a declaration and brings the database in line with it. A table that stands as declared is
// kept, one that differs is dropped and made anew, and one that was merely opened gets a key index
// if it has none. Calling it again for the next case is cheap, because the prepared insert is
// kept.
BOOL CResultsTableWriter::CEndDefineFields(COpenResultsTable* pTable, BOOL bReport)
{
    if (!pTable)
        return TRUE;
    if (!pTable->m_pDb)
        return ReportTableFailure("CEndDefineFields", CString(), pTable, "the table is no longer open", bReport);
    CResultsDatabaseFile& db = *pTable->m_pDb;
    try
    {
        db.EnsureTransaction();
        // True only for the first ending of a table that was being defined. Dropping and making
        // depend on it, so a repeated call cannot lose rows.
        const bool created = pTable->m_bDefining && !pTable->m_bEnded;
        // A table made anew that stands as declared is emptied and kept.
        bool emptied = false;
        if (created && pTable->m_bPurgeWhenDeclared)
        {
            pTable->m_bPurgeWhenDeclared = false;
            // The comparison must come before the delete or the drop, as it reads the table's
            // entries from the catalogue.
            emptied = CatalogueHoldsTableAsDeclared(db, pTable->m_strName, pTable->m_columns);
            if (emptied)
                db.Connection().Execute("DELETE FROM " + db.Quote(pTable->m_strName));
            else
                db.Connection().DropTable(pTable->m_strName);
        }
        // A table the file's first image made as declared now is kept with
        // its key index; one declared otherwise is made anew as declared.
        const bool fromImage = emptied || (created && pTable->m_pTemplate && DeclaredAsTemplate(*pTable));
        if (created && pTable->m_pTemplate && !fromImage)
            db.Connection().DropTable(pTable->m_strName);
        // The template has served its purpose, and a later call must not compare with it again.
        pTable->m_pTemplate = nullptr;
        // The mark lets DeleteTableForRewrite empty this table later in place of dropping it.
        if (fromImage)
            pTable->m_bMadeHere = true;
        else if (created)
        {
            if (pTable->m_columns.empty())
                return ReportTableFailure("CEndDefineFields", CString(), pTable, "no column was declared", bReport);
            CDbTableDefInfo def;
            def.m_strName = pTable->m_strName;
            for (const auto& c : pTable->m_columns)
                def.m_columns.push_back(ResultsColumnInfo(c.name, c.kind, c.size));
            db.Connection().CreateTable(def);
            pTable->m_bMadeHere = true;
        }
        // The table's key index, named apart from the table: SQLite and
        // PostgreSQL keep index and table names in one name space.
        const CModelSettingValues& s = Settings();
        if (!pTable->m_bEnded && !fromImage && KeyIndexesWanted(s))
        {
            std::vector<CString> keys;
            GetTableKeyColumns(pTable->m_strName, keys);
            for (CString& k : keys)
                k = MakeFieldName(k);
            // An index over just some of the key columns is not made: one missing column means no
            // index at all.
            bool complete = !keys.empty();
            for (const CString& k : keys)
                complete = complete && pTable->FindColumn(k) >= 0;
            // A table made just now has no index yet.
            if (complete && (created || db.Connection().ListIndexes(pTable->m_strName).empty()))
            {
                // This inner handler keeps a failed index from reaching the outer one, which would
                // fail the whole declaration.
                try
                {
                    CDbIndexInfo index;
                    index.m_strName = pTable->m_strName + " key";
                    index.m_fields = keys;
                    db.Connection().CreateIndex(pTable->m_strName, index);
                }
                catch (CDbException* e)
                {
                    // An index that cannot be made leaves the table usable.
                    ReportTableFailure("CreateTableIndex", CString(), pTable, TakeDbExceptionText(e), bReport);
                }
            }
        }
    }
    catch (CDbException* e)
    {
        return ReportTableFailure("CEndDefineFields", CString(), pTable, TakeDbExceptionText(e), bReport);
    }
    // This is read before m_bEnded is set below; afterwards it could not tell a first declaration
    // from a repeated one.
    const bool prepared = pTable->m_bEnded && pTable->HasInsert();
    pTable->m_bDefining = false;
    pTable->m_bEnded = true;
    if (prepared)
    {
        // Declared again (the next case): the insert of its columns stands.
        pTable->m_row.assign(pTable->m_columns.size(), CDbValue());
        pTable->m_bRowOpen = false;
        return TRUE;
    }
    CString error;
    if (!PrepareInsert(pTable, error))
        return ReportTableFailure("CEndDefineFields", CString(), pTable, error, bReport);
    return TRUE;
}

// Starts a record: the setters fill m_row and CUpdateRecord stores it. It checks that the table is
// open and has its columns, and makes sure that a transaction is running.
BOOL CResultsTableWriter::CAddNewRecord(COpenResultsTable* pTable)
{
    if (!pTable)
        return FALSE;
    if (!pTable->m_pDb)
        return ReportTableFailure("CAddNewRecord", CString(), pTable, "the table is no longer open");
    if (!pTable->HasInsert())
    {
        // An existing table written without declaring its columns.
        CString error;
        // For a table still being defined the first test ends the condition and the error stays
        // empty, which is what selects the message about missing declarations.
        if (pTable->m_bDefining || !PrepareInsert(pTable, error))
            return ReportTableFailure("CAddNewRecord", CString(), pTable,
                                      error.IsEmpty() ? CString("the table's columns were not declared") : error);
        pTable->m_bEnded = true;
    }
    try
    {
        pTable->m_pDb->EnsureTransaction();
    }
    catch (CDbException* e)
    {
        return ReportTableFailure("CAddNewRecord", CString(), pTable, TakeDbExceptionText(e));
    }
    // Clearing the values is what makes a column that nobody sets end up as null, and not with the
    // value of the row before.
    for (CDbValue& value : pTable->m_row)
        value.Clear();
    // Zero marks the record as a new one; CUpdateRecord takes any other number for a row being
    // edited.
    pTable->m_nEditRowId = 0;
    pTable->m_bRowOpen = true;
    return TRUE;
}

// Sets a value by column name: the name is brought to its stored form, looked up, and the work
// left to SetValueAt. Where many rows are written, ColumnPlaces with the setters by place saves
// the lookup.
BOOL CResultsTableWriter::SetValue(const char* pszOperation, COpenResultsTable* pTable, std::string_view column,
                                   CDbValue&& value)
{
    if (!pTable)
        return FALSE;
    // The name returned may be a view into this string, so it has to live as long as the name is
    // used.
    CString made;
    column = StoredColumnName(column, made);
    if (!pTable->m_pDb || !pTable->m_bRowOpen)
        return ReportTableFailure(pszOperation, CString(column), pTable, "no record is being added");
    const int i = pTable->FindColumn(column);
    if (i < 0)
        return ReportTableFailure(pszOperation, CString(column), pTable, "the table has no such column");
    return SetValueAt(pszOperation, pTable, i, std::move(value));
}

// Gives -1 for a null table or an unknown column. SetValueAt refuses that number, so the result
// can be passed on unchecked.
int CResultsTableWriter::ColumnIndex(const COpenResultsTable* pTable, const char* pszColumn) const
{
    if (!pTable)
        return -1;
    CString made;
    return pTable->FindColumn(StoredColumnName(pszColumn, made));
}

// Finds the places of a list of columns once per table and keeps them. The list is recognised by
// its address, not by its contents, so the array must stay in place unchanged while the table is
// in use. CWholeRows asks for this only when told that the list is kept.
const int* CResultsTableWriter::ColumnPlaces(COpenResultsTable* pTable, const char* const* names,
                                             std::size_t count) const
{
    if (!pTable)
        return nullptr;
    const bool alternate = Settings().m_AlternateDatabaseCols.GetValue() != 0;
    // The naming setting is part of the comparison because the same list leads to other stored
    // names when the prefix is switched on.
    for (const COpenResultsTable::Places& p : pTable->m_places)
        if (p.names == names && p.alternate == alternate && p.at.size() == count)
            return p.at.data();
    COpenResultsTable::Places& p = pTable->m_places.emplace_back();
    p.names = names;
    p.alternate = alternate;
    p.at.reserve(count);
    for (std::size_t c = 0; c < count; ++c)
        p.at.push_back(ColumnIndex(pTable, names[c]));
    return p.at.data();
}

std::string_view CResultsTableWriter::StoredColumnName(std::string_view column, CString& made) const
{
    // Column names mostly come without trailing blanks and the "QR_" prefix
    // is seldom asked for: then the name is used as given, without a copy.
    const char last = column.empty() ? 'x' : column.back();
    const bool trailingBlank = last == ' ' || (last >= '\t' && last <= '\r');
    if (!trailingBlank && Settings().m_AlternateDatabaseCols.GetValue() == 0)
        return column;
    // Trimming comes before the prefix, as in CDefineField, so both arrive at the same name.
    made = CString(column);
    made.TrimRight();
    made = MakeFieldName(made);
    return std::string_view(made.GetString(), static_cast<std::size_t>(made.GetLength()));
}

// All setters of single values end here. It requires an open record and a valid place, and it cuts
// a text to its column: 12 characters for a column of size 10 leave the first 10. A size of 0
// means no limit. Blanks are not trimmed here; TextToStore does that earlier.
BOOL CResultsTableWriter::SetValueAt(const char* pszOperation, COpenResultsTable* pTable, int i, CDbValue&& value)
{
    if (!pTable)
        return FALSE;
    if (!pTable->m_pDb || !pTable->m_bRowOpen)
        return ReportTableFailure(pszOperation, CString(), pTable, "no record is being added");
    if (i < 0 || static_cast<std::size_t>(i) >= pTable->m_columns.size() ||
        static_cast<std::size_t>(i) >= pTable->m_row.size())
        return ReportTableFailure(pszOperation, CString(), pTable, "the table has no such column");
    if (value.GetKind() == CDbValue::kindText)
    {
        const int size = pTable->m_columns[static_cast<size_t>(i)].size;
        const CString& text = value.TextRef();
        if (size > 0 && text.GetLength() > size)
            value = CDbValue(text.Left(size));
    }
    pTable->m_row[static_cast<size_t>(i)] = std::move(value);
    return TRUE;
}

namespace
{
// The view borrows the string's buffer, so it is good only while the string lives and does not
// change.
std::string_view NameOf(const CString& s)
{
    return std::string_view(s.GetString(), static_cast<std::size_t>(s.GetLength()));
}
} // namespace

// A date of 0.0 is taken as "no date" and stored as null, in all the date setters.
BOOL CResultsTableWriter::CSetDateTimeValue(COpenResultsTable* pTable, const CString& strColumn, double oleDate)
{
    return SetValue("CSetDateTimeValue", pTable, NameOf(strColumn),
                    oleDate == 0.0 ? CDbValue() : CDbValue::FromDate(oleDate));
}

BOOL CResultsTableWriter::CSetDateTimeValue(COpenResultsTable* pTable, const char* pszColumn, double oleDate)
{
    return SetValue("CSetDateTimeValue", pTable, pszColumn, oleDate == 0.0 ? CDbValue() : CDbValue::FromDate(oleDate));
}

BOOL CResultsTableWriter::CSetDoubleValue(COpenResultsTable* pTable, const CString& strColumn, double value)
{
    return SetValue("CSetDoubleValue", pTable, NameOf(strColumn), CDbValue(value));
}

BOOL CResultsTableWriter::CSetDoubleValue(COpenResultsTable* pTable, const char* pszColumn, double value)
{
    return SetValue("CSetDoubleValue", pTable, pszColumn, CDbValue(value));
}

BOOL CResultsTableWriter::CSetIntegerValue(COpenResultsTable* pTable, const CString& strColumn, long value)
{
    return SetValue("CSetIntegerValue", pTable, NameOf(strColumn), CDbValue(value));
}

BOOL CResultsTableWriter::CSetIntegerValue(COpenResultsTable* pTable, const char* pszColumn, long value)
{
    return SetValue("CSetIntegerValue", pTable, pszColumn, CDbValue(value));
}

BOOL CResultsTableWriter::CSetShortIntegerValue(COpenResultsTable* pTable, const CString& strColumn, short value)
{
    return SetValue("CSetShortIntegerValue", pTable, NameOf(strColumn), CDbValue(static_cast<int>(value)));
}

BOOL CResultsTableWriter::CSetShortIntegerValue(COpenResultsTable* pTable, const char* pszColumn, short value)
{
    return SetValue("CSetShortIntegerValue", pTable, pszColumn, CDbValue(static_cast<int>(value)));
}

namespace
{
// The text as the setters store it, its trailing blanks gone; false for a
// text of blanks only, which leaves the column as it is.
bool TextToStore(const CString& strText, CDbValue& value)
{
    // A text without trailing blanks is taken without a copy.
    int length = strText.GetLength();
    // Spaces are counted off without touching the text: "ab  " gives length 2 and is stored as
    // "ab". Only when a tab or line end then shows up at the end is a trimmed copy made, which
    // removes mixed blanks as well.
    while (length > 0 && strText[length - 1] == ' ')
        --length;
    const char last = length > 0 ? strText[length - 1] : 'x';
    if (last >= '\t' && last <= '\r')
    {
        CString text = strText;
        text.TrimRight();
        if (text.IsEmpty())
            return false;
        value = CDbValue(text);
        return true;
    }
    if (length == 0)
        return false;
    value = CDbValue(length == strText.GetLength() ? strText : strText.Left(length));
    return true;
}
} // namespace

// A text of blanks returns TRUE before the column or the open record is looked at. In a new record
// the column then stays null.
BOOL CResultsTableWriter::SetText(const char* pszOperation, COpenResultsTable* pTable, std::string_view column,
                                  const CString& strText)
{
    if (!pTable)
        return FALSE;
    CDbValue value;
    if (!TextToStore(strText, value))
        return TRUE;
    return SetValue(pszOperation, pTable, column, std::move(value));
}

// The setters by place take the numbers that ColumnIndex or ColumnPlaces gave. They report under
// the same operation names as the setters by name, so a message does not show which way was used.
BOOL CResultsTableWriter::CSetIntegerValueAt(COpenResultsTable* pTable, int nColumn, long value)
{
    return SetValueAt("CSetIntegerValue", pTable, nColumn, CDbValue(value));
}

BOOL CResultsTableWriter::CSetDoubleValueAt(COpenResultsTable* pTable, int nColumn, double value)
{
    return SetValueAt("CSetDoubleValue", pTable, nColumn, CDbValue(value));
}

BOOL CResultsTableWriter::CSetShortIntegerValueAt(COpenResultsTable* pTable, int nColumn, short value)
{
    return SetValueAt("CSetShortIntegerValue", pTable, nColumn, CDbValue(static_cast<int>(value)));
}

BOOL CResultsTableWriter::CSetDateTimeValueAt(COpenResultsTable* pTable, int nColumn, double oleDate)
{
    return SetValueAt("CSetDateTimeValue", pTable, nColumn, oleDate == 0.0 ? CDbValue() : CDbValue::FromDate(oleDate));
}

BOOL CResultsTableWriter::CSetTextValueAt(COpenResultsTable* pTable, int nColumn, const CString& strText)
{
    if (!pTable)
        return FALSE;
    CDbValue value;
    if (!TextToStore(strText, value))
        return TRUE;
    return SetValueAt("CSetTextValue", pTable, nColumn, std::move(value));
}

BOOL CResultsTableWriter::CSetTextValue(COpenResultsTable* pTable, const CString& strColumn, const CString& strText)
{
    return SetText("CSetTextValue", pTable, NameOf(strColumn), strText);
}

BOOL CResultsTableWriter::CSetTextValue(COpenResultsTable* pTable, const char* pszColumn, const CString& strText)
{
    return SetText("CSetTextValue", pTable, pszColumn, strText);
}

BOOL CResultsTableWriter::CSetMemoValue(COpenResultsTable* pTable, const CString& strColumn, const CString& strText)
{
    return SetText("CSetMemoValue", pTable, NameOf(strColumn), strText);
}

// Ends the record started by CAddNewRecord and stores it. A row that the server store refuses is
// not written to the results file either, so that the two do not drift apart.
BOOL CResultsTableWriter::CUpdateRecord(COpenResultsTable* pTable)
{
    if (!pTable)
        return FALSE;
    if (!pTable->m_pDb || !pTable->m_bRowOpen || !pTable->HasInsert())
        return ReportTableFailure("CUpdateRecord", CString(), pTable, "no record is being added");
    if (pTable->m_nEditRowId != 0)
        return UpdateEditedRecord(pTable);
    // The record is closed before anything can fail, so after a failure the caller has to begin a
    // new one.
    pTable->m_bRowOpen = false;
    // The server store is handed the row before it is stored (and its values moved away).
    if (!HandToServerStore(pTable))
        return FALSE;
    try
    {
        pTable->m_pDb->EnsureTransaction();
        pTable->m_pDb->StoreRow(*pTable);
    }
    catch (CDbException* e)
    {
        return ReportTableFailure("CUpdateRecord", CString(), pTable, TakeDbExceptionText(e));
    }
    return TRUE;
}

namespace
{
// The texts of a row of the table as the text setters leave them: trailing
// blanks gone, cut to the column's size, a text of blanks a null.
void StoreTexts(const COpenResultsTable& table, CDbValue* row)
{
    const std::size_t width = table.m_columns.size();
    for (std::size_t i = 0; i < width; ++i)
    {
        CDbValue& value = row[i];
        if (value.GetKind() != CDbValue::kindText)
            continue;
        // A text that stands as it is stays where it is, without a copy.
        const CString& given = value.TextRef();
        const int length = given.GetLength();
        const int size = table.m_columns[i].size;
        // An empty text is given a blank as its last character, so it takes the longer way below
        // and becomes null.
        const char last = length > 0 ? given[length - 1] : ' ';
        if ((size <= 0 || length <= size) && last != ' ' && !(last >= '\t' && last <= '\r'))
            continue;
        // This starts as null and stays so when TextToStore finds nothing but blanks.
        CDbValue stored;
        if (TextToStore(given, stored) && size > 0 && stored.TextRef().GetLength() > size)
            stored = CDbValue(stored.TextRef().Left(size));
        // The assignment comes last because "given" refers to the text inside this value.
        value = std::move(stored);
    }
}
} // namespace

// Tries to start a row that is filled directly where it will be stored, without m_row in between.
// False with bRefused unset means that this way does not suit the table and CAddNewRecord should
// be used. With bRefused set an error has been reported, and trying the other way makes no sense.
// Tables that the server store takes are left out, because HandToServerStore reads m_row.
bool CResultsTableWriter::BeginBuiltRow(COpenResultsTable* pTable, bool& bRefused)
{
    bRefused = false;
    if (!pTable || !pTable->m_pDb || pTable->m_bRowOpen || !pTable->HasInsert() || pTable->m_bDefining ||
        pTable->m_columns.empty() || TakenByServerStore(*pTable))
        return false;
    try
    {
        pTable->m_pDb->EnsureTransaction();
        return pTable->m_pDb->BeginRowInPlace(*pTable);
    }
    catch (CDbException* e)
    {
        bRefused = true;
        ReportTableFailure("CAddNewRecord", CString(), pTable, TakeDbExceptionText(e));
        return false;
    }
}

// Null when no row is being built, which EndBuiltRow uses as its check.
CDbValue* CResultsTableWriter::BuiltRow(COpenResultsTable* pTable)
{
    return pTable && pTable->m_pDb ? CResultsDatabaseFile::RowInPlace(*pTable) : nullptr;
}

BOOL CResultsTableWriter::EndBuiltRow(COpenResultsTable* pTable)
{
    CDbValue* row = BuiltRow(pTable);
    if (!row)
        return ReportTableFailure("CUpdateRecord", CString(), pTable, "no record is being added");
    // Values put straight into the row have not gone through SetValueAt or TextToStore, so
    // trimming and cutting are made up for here, before the row is stored.
    StoreTexts(*pTable, row);
    try
    {
        pTable->m_pDb->EndRowInPlace(*pTable);
    }
    catch (CDbException* e)
    {
        return ReportTableFailure("CUpdateRecord", CString(), pTable, TakeDbExceptionText(e));
    }
    return TRUE;
}

// Gives up a row that was begun but not ended; a null table is accepted.
void CResultsTableWriter::DropBuiltRow(COpenResultsTable* pTable)
{
    if (pTable)
        CResultsDatabaseFile::DropRowInPlace(*pTable);
}

// Reports a failed set for a row built in place, in the words SetValue would use. A null column
// name selects the message that no record is open.
BOOL CResultsTableWriter::RefuseMissingColumn(const char* pszOperation, COpenResultsTable* pTable,
                                              const char* pszColumn)
{
    if (!pszColumn)
        return ReportTableFailure(pszOperation, CString(), pTable, "no record is being added");
    CString made;
    return ReportTableFailure(pszOperation, CString(StoredColumnName(pszColumn, made)), pTable,
                              "the table has no such column");
}

// Stores many rows at once. The values lie row after row in one list, in the order of the table's
// columns: with 3 columns, 6 values are 2 rows, and value c of row r is at r * 3 + c. The values
// are moved away, so the caller must not use them afterwards.
BOOL CResultsTableWriter::CStoreRows(COpenResultsTable* pTable, std::vector<CDbValue>& rows)
{
    if (!pTable)
        return FALSE;
    if (rows.empty())
        return TRUE;
    // The checks and the transaction of a new record, once for all the rows.
    if (!CAddNewRecord(pTable))
    {
        rows.clear();
        return FALSE;
    }
    const std::size_t width = pTable->m_columns.size();
    // The test for zero columns comes first, as the remainder could not be taken otherwise. With 3
    // columns, 7 values leave a remainder of 1 and the whole list is refused before a row is
    // stored.
    if (width == 0 || rows.size() % width != 0 || pTable->m_row.size() != width)
    {
        pTable->m_bRowOpen = false;
        rows.clear();
        return ReportTableFailure("CUpdateRecord", CString(), pTable, "the rows do not match the table's columns");
    }
    // Texts as the text setters leave them (a text of blanks leaves its column null).
    for (std::size_t at = 0; at < rows.size(); at += width)
        StoreTexts(*pTable, rows.data() + at);
    if (TakenByServerStore(*pTable))
    {
        // The server store is handed each row as CUpdateRecord hands it.
        for (std::size_t at = 0; at < rows.size(); at += width)
        {
            // Each row passes through m_row, and the record is marked open again each time,
            // because CUpdateRecord closes it. The loop stops at the first row that fails; the
            // rows before it have been handed on already.
            for (std::size_t c = 0; c < width; ++c)
                pTable->m_row[c] = std::move(rows[at + c]);
            pTable->m_bRowOpen = true;
            if (!CUpdateRecord(pTable))
            {
                rows.clear();
                return FALSE;
            }
        }
        rows.clear();
        return TRUE;
    }
    // The batch does not use m_row, so the record opened for its checks is closed without being
    // stored.
    pTable->m_bRowOpen = false;
    try
    {
        pTable->m_pDb->StoreRows(*pTable, rows);
    }
    catch (CDbException* e)
    {
        rows.clear();
        return ReportTableFailure("CUpdateRecord", CString(), pTable, TakeDbExceptionText(e));
    }
    return TRUE;
}

// CUpdateRecord, CStoreRows and BeginBuiltRow all ask this one question, so they agree on which
// tables also go to the server.
bool CResultsTableWriter::TakenByServerStore(const COpenResultsTable& table) const
{
    IServerRowStore* store = GetServerRowStore();
    // Only the tables the server's database has are handed on.
    CQuorModelFile* main = m_pOwner->MainModel();
    return store && main && Settings().NamesSqlServerOutput() && store->TakesTable(table.m_strName);
}

BOOL CResultsTableWriter::HandToServerStore(COpenResultsTable* pTable)
{
    if (!TakenByServerStore(*pTable))
        return TRUE;
    IServerRowStore* store = GetServerRowStore();
    bool ok = store->BeginRecord(pTable->m_strName);
    // Null values are not sent, so the store sees just the columns that have one. After the first
    // refusal nothing more is sent, and EndRecord is not called.
    for (std::size_t i = 0; ok && i < pTable->m_columns.size() && i < pTable->m_row.size(); ++i)
        if (!pTable->m_row[i].IsNull())
            ok = store->SetValue(pTable->m_strName, pTable->m_columns[i].name, pTable->m_columns[i].kind,
                                 pTable->m_row[i]);
    ok = ok && store->EndRecord(pTable->m_strName);
    // The store refused, not the results file: the message names the
    // table and the store.
    if (!ok)
        return ReportTableFailure("CUpdateRecord", CString(), nullptr,
                                  "the server results store refused the record of table " + pTable->m_strName);
    return TRUE;
}

// Writes rows of one table through a fixed list of columns, whose places are looked up once, here.
// With bListKept the places come from the table's own store and the array must stay unchanged;
// otherwise this object keeps its own copy. Call Begin, the setters and End for each row.
CWholeRows::CWholeRows(CResultsTableWriter& writer, COpenResultsTable* pTable, const char* const* names,
                       std::size_t count, bool bListKept)
    : m_writer(writer), m_pTable(pTable), m_names(names)
{
    if (!pTable)
        return;
    if (bListKept)
        m_at = writer.ColumnPlaces(pTable, names, count);
    else
    {
        for (std::size_t c = 0; c < count; ++c)
            m_ownPlaces.push_back(writer.ColumnIndex(pTable, names[c]));
        m_at = m_ownPlaces.data();
    }
    // True only if each column of the list exists in the table.
    m_bPlaced = m_at && std::none_of(m_at, m_at + count, [](int at) { return at < 0; });
}

// A row that was begun in place and not ended is dropped, so leaving early does not store half a
// row.
CWholeRows::~CWholeRows()
{
    if (m_bInPlace)
        m_writer.DropBuiltRow(m_pTable);
}

// Starts the next row, in place if the table allows it and through CAddNewRecord otherwise. The
// setters and End look at m_bInPlace to follow the same way. A row still open in place from before
// is dropped first.
BOOL CWholeRows::Begin()
{
    if (m_bInPlace)
    {
        m_writer.DropBuiltRow(m_pTable);
        m_bInPlace = false;
    }
    if (m_at)
    {
        bool refused = false;
        m_bInPlace = m_writer.BeginBuiltRow(m_pTable, refused);
        // The error has been reported, so the other way is not tried.
        if (refused)
            return FALSE;
        m_pRow = m_bInPlace ? CResultsTableWriter::BuiltRow(m_pTable) : nullptr;
        if (m_bInPlace)
            return TRUE;
    }
    return m_writer.CAddNewRecord(m_pTable);
}

// Puts a value directly into the row being built. A column without a place is refused under the
// caller's operation name.
BOOL CWholeRows::Set(const char* pszOperation, std::size_t c, CDbValue&& value)
{
    if (!HasPlace(c))
        return m_writer.RefuseMissingColumn(pszOperation, m_pTable, m_names[c]);
    // The table lets the row go only when its rows go (then nothing holds it).
    if (!m_pTable->m_bRowInPlace)
        return m_writer.RefuseMissingColumn(pszOperation, m_pTable, nullptr);
    // Neither size nor blanks are looked at here; EndBuiltRow does that for the whole row.
    m_pRow[m_at[c]] = std::move(value);
    return TRUE;
}

// The typed setters share one pattern: into the row in place if there is one, else by place, else
// by name. The way by name is also what reports a column that the table does not have.
BOOL CWholeRows::Long(std::size_t c, long value)
{
    if (m_bInPlace)
        return Set("CSetIntegerValue", c, CDbValue(value));
    return HasPlace(c) ? m_writer.CSetIntegerValueAt(m_pTable, m_at[c], value)
                       : m_writer.CSetIntegerValue(m_pTable, m_names[c], value);
}

BOOL CWholeRows::Short(std::size_t c, int value)
{
    // Narrowing first makes both ways store the same number. With a 16-bit short, 70000 becomes
    // 4464.
    const short s = static_cast<short>(value);
    if (m_bInPlace)
        return Set("CSetShortIntegerValue", c, CDbValue(static_cast<int>(s)));
    return HasPlace(c) ? m_writer.CSetShortIntegerValueAt(m_pTable, m_at[c], s)
                       : m_writer.CSetShortIntegerValue(m_pTable, m_names[c], s);
}

BOOL CWholeRows::Double(std::size_t c, double value)
{
    if (m_bInPlace)
        return Set("CSetDoubleValue", c, CDbValue(value));
    return HasPlace(c) ? m_writer.CSetDoubleValueAt(m_pTable, m_at[c], value)
                       : m_writer.CSetDoubleValue(m_pTable, m_names[c], value);
}

BOOL CWholeRows::Text(std::size_t c, const CString& text, int nMax)
{
    // nMax is a limit of the caller's, applied before the column's own size; 0 or less means none.
    // The cut comes before the trimming: "AB  CD" with nMax 4 gives "AB  ", which is stored as
    // "AB".
    const bool cut = nMax > 0 && text.GetLength() > nMax;
    // The row's texts are trimmed and cut to their columns when it ends; a
    // text of blanks sets nothing, as the setter's.
    if (m_bInPlace)
        return Set("CSetTextValue", c, CDbValue(cut ? text.Left(nMax) : text));
    return HasPlace(c) ? m_writer.CSetTextValueAt(m_pTable, m_at[c], cut ? text.Left(nMax) : text)
                       : m_writer.CSetTextValue(m_pTable, m_names[c], cut ? text.Left(nMax) : text);
}

BOOL CWholeRows::Date(std::size_t c, double oleDate)
{
    if (m_bInPlace)
        return Set("CSetDateTimeValue", c, oleDate == 0.0 ? CDbValue() : CDbValue::FromDate(oleDate));
    return HasPlace(c) ? m_writer.CSetDateTimeValueAt(m_pTable, m_at[c], oleDate)
                       : m_writer.CSetDateTimeValue(m_pTable, m_names[c], oleDate);
}

// Stores the row by the way Begin chose. The result must be checked, since a refused row is
// reported but not tried again.
BOOL CWholeRows::End()
{
    if (!m_bInPlace)
        return m_writer.CUpdateRecord(m_pTable);
    // The flag is cleared before the row is stored, so neither the destructor nor the next Begin
    // tries to drop a row that has been ended.
    m_bInPlace = false;
    return m_writer.EndBuiltRow(m_pTable);
}
