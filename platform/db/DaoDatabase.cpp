/*
 * Wraps one CDbConnection as a DAO-style database: open or create a file, run statements, and list
 * or drop its tables and stored queries. Stored queries are the connection's views, so the table
 * and query calls both read the same object list and split it by type. Open and Create close the
 * current file first and record the name only once the new one is open. Lookups list the objects
 * afresh on each call, and a bad index or unknown name ends in errorBadField.
 */
#include "platform/db/DaoDatabase.h"

#include "platform/db/DbConnectString.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"

namespace
{
// Splits the connection's list in two: with bViews true it keeps the entries of type "VIEW", with
// false all the others. The connection's order is kept, and the indexes used by the
// GetTableDefInfo and GetQueryDefInfo calls are positions in this result, so an index holds only
// until an object is added or dropped.
std::vector<CDbTableInfo> Objects(CDbConnection& db, bool bViews)
{
    std::vector<CDbTableInfo> out;
    for (auto& t : db.ListTables())
        if ((t.m_strType == "VIEW") == bViews)
            out.push_back(t);
    return out;
}
} // namespace

// The connection object exists from here on, open or not, so the other methods use m_pConnection
// without a null check; whether a file is open is the connection's own state.
CDaoDatabase::CDaoDatabase() : m_pConnection(std::make_unique<CDbConnection>()) {}
// Defined here because the header only forward-declares CDbConnection, and unique_ptr needs the
// complete type to delete it.
CDaoDatabase::~CDaoDatabase() = default;

void CDaoDatabase::Open(LPCTSTR lpszName, BOOL bExclusive, BOOL bReadOnly, LPCTSTR lpszConnect)
{
    // Comes before the argument check, so even a call refused for an empty name leaves the
    // previous file closed.
    Close();
    CString name = lpszName ? lpszName : "";
    if (name.IsEmpty())
        ThrowDbException(CDbException::errorBadArgument, "No database file was named.");
    CDbConnectParts parts;
    // The connect text can only add read-only: a READONLY part with the value 1 sets it, and no
    // part clears a bReadOnly that the caller passed as TRUE.
    if (lpszConnect && *lpszConnect && ParseConnectString(lpszConnect, parts))
        for (const auto& [key, value] : parts)
            if (key.CompareNoCase("READONLY") == 0 && value == "1")
                bReadOnly = TRUE;
    m_pConnection->OpenFile(name, bReadOnly != FALSE, false);
    // Set after OpenFile, so a failed open leaves the name empty, as Close left it.
    m_strName = name;
}

void CDaoDatabase::Create(LPCTSTR lpszName, LPCTSTR, int)
{
    Close();
    CString name = lpszName ? lpszName : "";
    if (name.IsEmpty())
        ThrowDbException(CDbException::errorBadArgument, "No database file was named.");
    // OpenFile is asked to create the file below, so an existing path has to be refused before
    // that call.
    if (PathExists(name))
        ThrowDbException(CDbException::errorGeneric, "Database [" + name + "] already exists.");
    m_pConnection->OpenFile(name, false, true);
    m_strName = name;
}

void CDaoDatabase::Close()
{
    m_pConnection->Close();
    m_strName.Empty();
}

BOOL CDaoDatabase::IsOpen() const
{
    return m_pConnection->IsOpen();
}

BOOL CDaoDatabase::CanUpdate() const
{
    return IsOpen() && !m_pConnection->IsReadOnly();
}

CDbConnection& CDaoDatabase::GetConnection() const
{
    return *m_pConnection;
}

void CDaoDatabase::Execute(LPCTSTR lpszSQL, int)
{
    long long n = m_pConnection->Execute(lpszSQL ? lpszSQL : "");
    // A negative count from the connection is reported as 0. If the statement throws, the count of
    // the previous one stays.
    m_lRecordsAffected = n < 0 ? 0 : static_cast<long>(n);
}

short CDaoDatabase::GetTableDefCount()
{
    return static_cast<short>(Objects(*m_pConnection, false).size());
}

void CDaoDatabase::GetTableDefInfo(int nIndex, CDaoTableDefInfo& info, DWORD)
{
    auto tables = Objects(*m_pConnection, false);
    if (nIndex < 0 || nIndex >= static_cast<int>(tables.size()))
        ThrowDbException(CDbException::errorBadField, "Item not found in this collection.");
    info = CDaoTableDefInfo();
    info.m_strName = tables[static_cast<size_t>(nIndex)].m_strName;
    info.m_bUpdatable = CanUpdate();
}

void CDaoDatabase::DeleteTableDef(LPCTSTR lpszName)
{
    CString name = lpszName ? lpszName : "";
    if (!m_pConnection->TableExists(name))
        ThrowDbException(CDbException::errorBadField, "Item not found in this collection: table [" + name + "].");
    m_pConnection->DropTable(name);
}

short CDaoDatabase::GetQueryDefCount()
{
    return static_cast<short>(Objects(*m_pConnection, true).size());
}

void CDaoDatabase::GetQueryDefInfo(int nIndex, CDaoQueryDefInfo& info, DWORD dwInfoOptions)
{
    auto views = Objects(*m_pConnection, true);
    if (nIndex < 0 || nIndex >= static_cast<int>(views.size()))
        ThrowDbException(CDbException::errorBadField, "Item not found in this collection.");
    // The name comes from the local list, which lives until the call returns, so the pointer
    // passed on stays valid. The lookup by name then fills in the SQL text.
    GetQueryDefInfo(views[static_cast<size_t>(nIndex)].m_strName, info, dwInfoOptions);
}

// Matches the name without regard to case and returns the stored spelling. The caller's info is
// overwritten only on a match; an unknown name throws and leaves it as it was. For a dialect other
// than SQLite, or for Access input, the SQL text keeps its default.
void CDaoDatabase::GetQueryDefInfo(LPCTSTR lpszName, CDaoQueryDefInfo& info, DWORD)
{
    CString name = lpszName ? lpszName : "";
    for (auto& v : Objects(*m_pConnection, true))
        if (v.m_strName.CompareNoCase(name) == 0)
        {
            info = CDaoQueryDefInfo();
            info.m_strName = v.m_strName;
            if (m_pConnection->GetDialect().GetKind() == CDbDialect::dialectSqlite && !m_pConnection->IsAccessInput())
            {
                // The stored text is "CREATE VIEW name AS select": the select is what DAO shows.
                CString sql = m_pConnection
                                  ->QueryValue("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?",
                                               {CDbValue(v.m_strName)})
                                  .AsText();
                // The exact prefix with the quoted name is tried first, because a view name may
                // itself contain " AS " and would mislead the search below.
                CString prefix = "CREATE VIEW " + m_pConnection->GetDialect().QuoteIdentifier(v.m_strName) + " AS ";
                if (sql.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
                    info.m_strSQL = sql.Mid(prefix.GetLength());
                else
                {
                    // The upper-case copy serves only to find " AS " in any case; the result is
                    // cut from the original text. For "CREATE VIEW q AS SELECT 1" the match is at
                    // 13, and Mid(17) gives "SELECT 1".
                    CString upper = sql;
                    upper.MakeUpper();
                    int as = upper.Find(" AS ");
                    info.m_strSQL = as >= 0 ? sql.Mid(as + 4) : sql;
                }
            }
            return;
        }
    ThrowDbException(CDbException::errorBadField, "Item not found in this collection: query [" + name + "].");
}

void CDaoDatabase::DeleteQueryDef(LPCTSTR lpszName)
{
    CString name = lpszName ? lpszName : "";
    CDaoQueryDefInfo info;
    GetQueryDefInfo(name, info); // refuses an unknown name
    // Uses the spelling found by the lookup, not the caller's, which may differ in case.
    m_pConnection->DropView(info.m_strName);
}

void CDaoDatabase::BeginTrans()
{
    m_pConnection->BeginTrans();
}

void CDaoDatabase::CommitTrans()
{
    m_pConnection->CommitTrans();
}

void CDaoDatabase::Rollback()
{
    m_pConnection->Rollback();
}
