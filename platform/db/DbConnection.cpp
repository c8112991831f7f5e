#include "platform/db/DbConnection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/db/DbBackend.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/os/Path.h"

namespace
{
// Every open connection on an SQLite file, for FlushSharingConnections;
// connections of several threads come and go, so the list has a lock.
std::vector<CDbConnection*>& FileConnections()
{
    static std::vector<CDbConnection*> connections;
    return connections;
}

std::mutex& FileConnectionsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string FileKey(const CString& strPath)
{
    std::string path = PathToUtf8(strPath);
    char* real = realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string out(real);
    std::free(real);
    return out;
}
} // namespace

CDbConnection::CDbConnection() = default;

std::string CDbConnection::FileKeyOf(const CString& strPath)
{
    return FileKey(strPath);
}

void CDbConnection::FlushSharingConnections()
{
    if (m_strFileKey.empty())
        return;
    // A read-only connection has no writes to flush (and may be another
    // thread's): only writable ones are asked. A connection's backend stays
    // while it is in the list.
    std::lock_guard<std::mutex> lock(FileConnectionsMutex());
    for (CDbConnection* other : FileConnections())
        if (other != this && other->m_strFileKey == m_strFileKey && other->m_backend && !other->m_backend->IsReadOnly())
            other->FlushWrites();
}

CDbConnection::~CDbConnection()
{
    try
    {
        Close();
    }
    catch (CDbException* e)
    {
        e->Delete();
    }
}

void CDbConnection::RegisterRecordset(CDbRecordset* pRecordset)
{
    m_recordsets.push_back(pRecordset);
}

void CDbConnection::UnregisterRecordset(CDbRecordset* pRecordset)
{
    std::erase(m_recordsets, pRecordset);
}

void CDbConnection::NoteRecordsetWrite()
{
    if (!m_backend || m_bInTransaction || m_bAccessInput || m_backend->IsReadOnly() ||
        m_backend->GetDialect().GetKind() != CDbDialect::dialectSqlite)
        return;
    if (m_bImplicitTrans && m_nImplicitRows >= 10000)
        FlushWrites();
    if (!m_bImplicitTrans)
    {
        m_backend->BeginTrans();
        m_bImplicitTrans = true;
        m_nImplicitRows = 0;
    }
    ++m_nImplicitRows;
}

void CDbConnection::FlushWrites()
{
    if (!m_bImplicitTrans || !m_backend)
        return;
    m_bImplicitTrans = false;
    m_nImplicitRows = 0;
    try
    {
        m_backend->CommitTrans();
    }
    catch (CDbException*)
    {
        try
        {
            m_backend->Rollback();
        }
        catch (CDbException* e2)
        {
            e2->Delete();
        }
        throw;
    }
}

CDbConnection::FileKind CDbConnection::DetectFileKind(const CString& strPath)
{
    std::string path = PathToUtf8(strPath);
    // Only a regular file is opened (a FIFO would wait for a writer).
    if (PathExists(strPath) && !IsFilePath(strPath))
        return fileOther;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return fileMissing;
    unsigned char head[32] = {};
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n == 0)
        return fileSqlite;
    if (n >= 16 && std::memcmp(head, "SQLite format 3", 16) == 0)
        return fileSqlite;
    if (n >= 19 &&
        (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0))
        return fileAccess;
    return fileOther;
}

void CDbConnection::OpenFile(const CString& strPath, bool bReadOnly, bool bCreate, bool bNoFollow, bool bKnownSqlite)
{
    Close();
    const FileKind kind = bKnownSqlite ? fileSqlite : DetectFileKind(strPath);
    if (kind == fileAccess)
    {
        m_backend = OpenAccessInputBackend(strPath);
        m_bAccessInput = true;
        return;
    }
    if (kind == fileMissing && !bCreate)
        ThrowDbException(CDbException::errorGeneric,
                         "Unable to open database [" + strPath + "]: the file does not exist.");
    if (kind == fileOther && PathExists(strPath) && !IsFilePath(strPath))
        ThrowDbException(CDbException::errorGeneric, "Unable to open database [" + strPath +
                                                         "]: it is not a regular file (a folder, a device or a pipe).");
    if (kind == fileOther)
        ThrowDbException(CDbException::errorGeneric, "Unable to open database [" + strPath +
                                                         "]: the file is not a database this program can read.");
    m_backend = OpenSqliteBackend(strPath, bReadOnly, bCreate, bNoFollow);
    m_strFileKey = FileKey(strPath);
    {
        std::lock_guard<std::mutex> lock(FileConnectionsMutex());
        FileConnections().push_back(this);
    }
    FlushSharingConnections();
}

void CDbConnection::OpenOdbc(const CString& strConnect, bool bReadOnly, const CString& strDescription,
                             long nLoginTimeout)
{
    Close();
    CString description = strDescription.IsEmpty() ? MaskConnectString(strConnect) : strDescription;
    CString connect = strConnect;
    if (connect.Left(5).CompareNoCase("ODBC;") == 0)
        connect = connect.Mid(5);
    m_backend = OpenOdbcBackend(connect, bReadOnly, description, nLoginTimeout);
}

bool CDbConnection::OpenPostgres(const CString& strConnect, CString& strWhy)
{
    Close();
    m_backend = OpenPostgresBackend(strConnect, MaskConnectString(strConnect), strWhy);
    return m_backend != nullptr;
}

void CDbConnection::OpenDsn(const CString& strDsn, const CString& strUser, const CString& strPassword, bool bReadOnly)
{
    CDbConnectParts parts{{"DSN", strDsn}};
    if (!strUser.IsEmpty())
        parts.emplace_back("UID", strUser);
    if (!strPassword.IsEmpty())
        parts.emplace_back("PWD", strPassword);
    OpenOdbc(BuildConnectString(parts), bReadOnly, strDsn);
}

void CDbConnection::Close()
{
    for (CDbRecordset* rs : m_recordsets)
        rs->DetachConnection();
    m_recordsets.clear();
    CDbException* pFlushError = nullptr;
    try
    {
        FlushWrites();
    }
    catch (CDbException* e)
    {
        pFlushError = e;
    }
    if (m_backend && m_bInTransaction)
    {
        try
        {
            m_backend->Rollback();
        }
        catch (CDbException* e)
        {
            e->Delete();
        }
    }
    if (!m_strFileKey.empty())
    {
        std::lock_guard<std::mutex> lock(FileConnectionsMutex());
        std::erase(FileConnections(), this);
    }
    m_backend.reset();
    m_strFileKey.clear();
    m_bAccessInput = false;
    m_bInTransaction = false;
    if (pFlushError)
        throw pFlushError; // rows that could not be stored are not passed over in silence
}

CDbBackend& CDbConnection::GetBackend() const
{
    if (!m_backend)
        ThrowDbException(CDbException::errorNotOpen, "The database is not open.");
    return *m_backend;
}

bool CDbConnection::IsReadOnly() const
{
    return m_backend && m_backend->IsReadOnly();
}

CString CDbConnection::GetName() const
{
    return m_backend ? m_backend->GetDescription() : CString();
}

const CDbDialect& CDbConnection::GetDialect() const
{
    static const CDbDialect none;
    return m_backend ? m_backend->GetDialect() : none;
}

void CDbConnection::RequireWritable() const
{
    CDbBackend& b = GetBackend();
    if (!b.IsReadOnly())
        return;
    if (m_bAccessInput)
        ThrowDbException(CDbException::errorReadOnly,
                         "The Access database [" + b.GetDescription() +
                             "] is read-only here: a planner's Access input is read, never changed. "
                             "Write the data to another database instead.");
    ThrowDbException(CDbException::errorReadOnly, "The database [" + b.GetDescription() + "] is open read-only.");
}

long long CDbConnection::Execute(const CString& strSql, const std::vector<CDbValue>& params)
{
    FlushSharingConnections();
    auto st = GetBackend().Prepare(strSql);
    st->Execute(params);
    return st->GetRowsAffected();
}

CDbValue CDbConnection::QueryValue(const CString& strSql, const std::vector<CDbValue>& params)
{
    FlushSharingConnections();
    auto st = GetBackend().Prepare(strSql);
    st->Execute(params);
    std::vector<CDbValue> row;
    if (st->Fetch(row) && !row.empty())
        return row[0];
    return CDbValue();
}

std::unique_ptr<CDbRecordset> CDbConnection::OpenRecordset(const CString& strSql, const std::vector<CDbValue>& params,
                                                           long nMaxRows)
{
    FlushSharingConnections();
    auto st = GetBackend().Prepare(strSql);
    return OpenRecordset(*st, strSql, params, nMaxRows);
}

std::unique_ptr<CDbStatement> CDbConnection::Prepare(const CString& strSql)
{
    FlushSharingConnections();
    return GetBackend().Prepare(strSql);
}

std::unique_ptr<CDbRecordset> CDbConnection::OpenRecordset(CDbStatement& statement, const CString& strSql,
                                                           const std::vector<CDbValue>& params, long nMaxRows)
{
    FlushSharingConnections();
    statement.Execute(params);
    auto rs = std::make_unique<CDbRecordset>(*this, CDbRecordset::modeSnapshot, CString(), strSql);
    rs->SetColumns(statement.GetColumns(), 0);
    // Each fetched row moves into the snapshot; the next is fetched into a fresh one.
    const size_t columns = statement.GetColumns().size();
    std::vector<CDbValue> row;
    row.reserve(columns);
    long n = 0;
    while ((nMaxRows <= 0 || n < nMaxRows) && statement.Fetch(row))
    {
        rs->AppendRow(std::move(row));
        row = std::vector<CDbValue>();
        row.reserve(columns);
        ++n;
    }
    statement.Reset();
    rs->MoveFirst();
    return rs;
}

std::vector<CDbColumnInfo> CDbConnection::StepRows(CDbStatement& statement, const std::vector<CDbValue>& params,
                                                   CDbCellSink& sink)
{
    FlushSharingConnections();
    statement.Execute(params);
    std::vector<CDbColumnInfo> columns = statement.GetColumns();
    std::vector<CDbValue> scratch;
    try
    {
        while (statement.FetchCells(sink, scratch))
            ;
    }
    catch (...)
    {
        statement.Reset();
        throw;
    }
    statement.Reset();
    return columns;
}

std::unique_ptr<CDbRecordset> CDbConnection::OpenTable(const CString& strTable, bool bAppendOnly)
{
    FlushSharingConnections();
    CDbBackend& b = GetBackend();
    const CDbDialect& d = b.GetDialect();
    CString quoted = d.QuoteQualifiedName(strTable);
    if (bAppendOnly)
    {
        RequireWritable();
        auto rs = std::make_unique<CDbRecordset>(*this, CDbRecordset::modeAppendOnly, strTable, CString());
        rs->SetColumns(b.ListColumns(strTable), 0);
        return rs;
    }
    std::vector<CString> identity = b.IsReadOnly() ? std::vector<CString>() : b.GetRowIdentity(strTable);
    CString select = "SELECT ";
    for (const auto& id : identity)
        select += (id == "rowid" ? CString("rowid") : d.QuoteIdentifier(id)) + ", ";
    select += "* FROM " + quoted;
    auto st = b.Prepare(select);
    st->Execute({});
    auto rs = std::make_unique<CDbRecordset>(*this, CDbRecordset::modeTable, strTable, select);
    std::vector<CDbColumnInfo> cols = st->GetColumns();
    std::vector<CDbColumnInfo> visible(cols.begin() + static_cast<long>(identity.size()), cols.end());
    rs->SetColumns(visible, static_cast<int>(identity.size()));
    std::vector<CDbValue> row;
    while (st->Fetch(row))
    {
        rs->AppendRow(std::move(row));
        row = std::vector<CDbValue>();
    }
    rs->MoveFirst();
    return rs;
}

std::vector<CDbTableInfo> CDbConnection::ListTables(bool bIncludeSystem)
{
    std::vector<CDbTableInfo> all = GetBackend().ListTables();
    if (bIncludeSystem)
        return all;
    std::vector<CDbTableInfo> out;
    for (auto& t : all)
        if (!GetDialect().IsSystemTable(t.m_strName, t.m_strType))
            out.push_back(t);
    return out;
}

void CDbBackend::AddUnparsedCatalogueRows(const std::vector<CSqliteCatalogueRow>&)
{
    ThrowDbException(CDbException::errorGeneric, "The source " + GetDescription() + " has no SQLite catalogue.");
}

void CDbConnection::AddUnparsedCatalogueRows(const std::vector<CSqliteCatalogueRow>& rows)
{
    RequireWritable();
    GetBackend().AddUnparsedCatalogueRows(rows);
}

void CDbBackend::SetLockWait(int)
{
    ThrowDbException(CDbException::errorGeneric, "The source " + GetDescription() + " is no SQLite file.");
}

void CDbConnection::SetLockWait(int nMilliseconds)
{
    GetBackend().SetLockWait(nMilliseconds);
}

bool CDbBackend::HasTable(const CString& strTable)
{
    for (const auto& t : ListTables())
        if (t.m_strName.CompareNoCase(strTable) == 0)
            return true;
    return false;
}

bool CDbConnection::TableExists(const CString& strTable)
{
    return GetBackend().HasTable(strTable);
}

std::vector<CDbColumnInfo> CDbConnection::ListColumns(const CString& strTable)
{
    return GetBackend().ListColumns(strTable);
}

std::vector<CDbIndexInfo> CDbConnection::ListIndexes(const CString& strTable)
{
    return GetBackend().ListIndexes(strTable);
}

std::vector<CString> CDbConnection::GetRowIdentity(const CString& strTable)
{
    return GetBackend().GetRowIdentity(strTable);
}

void CDbConnection::CreateTable(const CDbTableDefInfo& table)
{
    RequireWritable();
    Execute(GetDialect().CreateTableStatement(table));
}

void CDbConnection::AddColumn(const CString& strTable, const CDbColumnInfo& column)
{
    RequireWritable();
    const CDbDialect& d = GetDialect();
    CString sql = "ALTER TABLE " + d.QuoteQualifiedName(strTable) + " ADD ";
    if (d.GetKind() == CDbDialect::dialectSqlite || d.GetKind() == CDbDialect::dialectPostgreSql)
        sql += "COLUMN ";
    Execute(sql + d.GetColumnDefinition(column));
}

void CDbConnection::DropTable(const CString& strTable, bool bIfExists)
{
    RequireWritable();
    if (bIfExists && !TableExists(strTable))
        return;
    Execute("DROP TABLE " + GetDialect().QuoteQualifiedName(strTable));
}

void CDbConnection::CreateIndex(const CString& strTable, const CDbIndexInfo& index)
{
    RequireWritable();
    const CDbDialect& d = GetDialect();
    if (index.m_fields.empty())
        ThrowDbException(CDbException::errorBadArgument, "The index [" + index.m_strName + "] has no fields.");
    // SQLite keeps index and table names in one name space, while the
    // program names a table's index after the table: such an index gets the
    // suffix " index".
    CString name = index.m_strName;
    if (d.GetKind() == CDbDialect::dialectSqlite && TableExists(name))
        name += " index";
    Execute(d.CreateIndexStatement(strTable, name, index));
}

void CDbConnection::CreateView(const CString& strName, const CString& strSelectSql)
{
    RequireWritable();
    Execute("CREATE VIEW " + GetDialect().QuoteQualifiedName(strName) + " AS " + strSelectSql);
}

void CDbConnection::DropView(const CString& strName, bool bIfExists)
{
    RequireWritable();
    if (bIfExists && !TableExists(strName))
        return;
    Execute("DROP VIEW " + GetDialect().QuoteQualifiedName(strName));
}

void CDbConnection::BeginTrans()
{
    if (m_bInTransaction)
        ThrowDbException(CDbException::errorBadArgument, "A transaction is already running on this connection.");
    FlushWrites();
    GetBackend().BeginTrans();
    m_bInTransaction = true;
}

void CDbConnection::CommitTrans()
{
    if (!m_bInTransaction)
        ThrowDbException(CDbException::errorBadArgument, "No transaction is running on this connection.");
    m_bInTransaction = false;
    GetBackend().CommitTrans();
}

void CDbConnection::Rollback()
{
    if (!m_bInTransaction)
        ThrowDbException(CDbException::errorBadArgument, "No transaction is running on this connection.");
    m_bInTransaction = false;
    GetBackend().Rollback();
}
