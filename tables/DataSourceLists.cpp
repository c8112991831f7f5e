/*
 * Fills string lists with ODBC data source names, file data sources, and the tables of a database,
 * data file or workbook. Data source names come from one pass over the driver manager, which the
 * driver lookup shares. Table lists go through the schema rowset of an ADO connection, with a type
 * filter on each row; Oracle sources are read with a query instead. The functions that take
 * connection details open a connection, then hand it to ListOpened, which lists, closes and
 * releases it.
 */
#include "tables/DataSourceLists.h"

#include "platform/afx/Codepage.h"
#include "platform/afx/Exception.h"
#include "platform/db/AdoConnection.h"
#include "platform/db/AdoRecordset.h"
#include "platform/db/DbVariant.h"
#include "platform/db/OdbcDriverLogs.h"
#include "platform/db/OdbcHeaders.h"
#include "platform/os/Path.h"
#include "tables/DbSourceConnections.h"
#include "tables/TableSources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace
{

CString DbValueText(CAdoRecordset* rs, long nField)
{
    if (nField < 0)
        return CString();
    COleVariant v = rs->GetFieldValue(nField);
    return DbValueFromVariant(v).AsText();
}

// (name, driver description) of the user or system data sources.
std::vector<std::pair<CString, CString>> DataSources(bool bSystem)
{
    std::vector<std::pair<CString, CString>> out;
    SQLHANDLE env = nullptr;
    KeepOdbcDriverLogsOff();
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) == SQL_ERROR)
        return out;
    // ODBC wants the version set on the environment before SQLDataSources is called; without it
    // the call fails with a sequence error.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // The first direction selects the user or system set, and SQL_FETCH_NEXT then stays within
    // that set.
    SQLUSMALLINT direction = bSystem ? SQL_FETCH_FIRST_SYSTEM : SQL_FETCH_FIRST_USER;
    for (;;)
    {
        SQLCHAR name[256] = {}, description[256] = {};
        SQLSMALLINT n1 = 0, n2 = 0;
        SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &n1, description, sizeof description, &n2);
        direction = SQL_FETCH_NEXT;
        // A success with info, such as a text cut to its 255-character buffer, still counts as an
        // entry. SQL_NO_DATA or an error ends the loop, and the entries gathered so far are
        // returned.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        out.emplace_back(CString(Utf8ToCp1252(reinterpret_cast<char*>(name)).c_str()),
                         CString(Utf8ToCp1252(reinterpret_cast<char*>(description)).c_str()));
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return out;
}

void ListNames(bool bSystem, CStringList& names)
{
    names.RemoveAll();
    for (const auto& [name, driver] : DataSources(bSystem))
        names.AddTail(name);
}

bool IsSkippedType(const CString& type, bool bKeepSynonyms, bool bKeepSystemTables)
{
    if (type == "SYSTEM TABLE")
        return !bKeepSystemTables;
    return type == "SYSTEM VIEW" || type == "ACCESS TABLE" || (!bKeepSynonyms && type == "SYNONYM");
}

// Lists through the schema rowset; FALSE when it cannot be read.
template <class F>
BOOL ForEachTable(CAdoConnection* pConnection, F&& f)
{
    if (!pConnection)
        return FALSE;
    CAdoRecordset* rs = nullptr;
    // FALSE means the callback has not run, so the caller's list or flag is unchanged.
    if (FAILED(pConnection->OpenSchemaTables(&rs)) || !rs)
        return FALSE;
    const long nameField = rs->GetFieldIndex("TABLE_NAME"), typeField = rs->GetFieldIndex("TABLE_TYPE");
    for (; !rs->IsEOF(); rs->MoveNext())
        f(DbValueText(rs, nameField), DbValueText(rs, typeField));
    rs->Close();
    rs->Release();
    return TRUE;
}

} // namespace

BOOL GetDsnDriverDescription(const CString& strDsn, BOOL bSystem, CString& strDriver)
{
    // Each call enumerates the data sources afresh. The match is exact, and strDriver keeps its
    // old value when none is found.
    for (const auto& [name, driver] : DataSources(bSystem != FALSE))
        if (name == strDsn)
        {
            strDriver = driver;
            return TRUE;
        }
    return FALSE;
}

void ListUserDsns(CStringList& names)
{
    ListNames(false, names);
}
void ListSystemDsns(CStringList& names)
{
    ListNames(true, names);
}

void ListFileDsnsIn(const CString& strFolder, CStringList& names)
{
    names.RemoveAll();
    std::error_code ec;
    std::vector<CString> found;
    // With an error code passed in, a folder that cannot be opened gives an empty range instead of
    // an exception, so the list ends up empty.
    for (const auto& entry : std::filesystem::directory_iterator(PathToUtf8(strFolder), ec))
    {
        const std::string file = entry.path().filename().string();
        if (file.empty() || file[0] == '.' || entry.is_directory(ec))
            continue;
        const CString name = PathFromUtf8(file);
        // The length test asks for at least one character before the extension: "a.DSN" has 5 and
        // passes.
        if (name.GetLength() > 4 && name.Right(4).CompareNoCase(".dsn") == 0)
            found.push_back(name);
    }
    // The folder gives its entries in no fixed order: list them by name.
    std::sort(found.begin(), found.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    for (const CString& name : found)
        names.AddTail(name);
}

void ListFileDsns(CStringList& names)
{
    const char* folder = std::getenv("QUOR_FILEDSN_DIR");
    ListFileDsnsIn(folder && *folder ? PathFromUtf8(folder) : CString("/etc/ODBCDataSources"), names);
}

BOOL ListConnectionTablesFiltered(CAdoConnection* pConnection, CStringList& names, BOOL bKeepSynonyms)
{
    return ForEachTable(pConnection,
                        [&](const CString& name, const CString& type)
                        {
                            if (!IsSkippedType(type, bKeepSynonyms != FALSE, false))
                                names.AddTail(name);
                        });
}

BOOL ListConnectionTables(CAdoConnection* pConnection, CStringList& names)
{
    names.RemoveAll();
    return ListConnectionTablesFiltered(pConnection, names, FALSE);
}

BOOL TableExists(CAdoConnection* pConnection, const CString& strName)
{
    BOOL found = FALSE;
    // The walk goes on to the last row even after a match. Its result is not passed on, so a null
    // connection or an unreadable schema also gives FALSE.
    ForEachTable(pConnection,
                 [&](const CString& name, const CString& type)
                 {
                     if (name == strName && !IsSkippedType(type, true, true))
                         found = TRUE;
                 });
    return found;
}

namespace
{

// Takes over the connection: it is released on both the normal and the throwing path, so callers
// must not touch it afterwards.
void ListOpened(CAdoConnection* connection, int nKind, CStringList& names, BOOL bKeepSynonyms)
{
    // user_tables holds the tables owned by the logged-in user, so views do not appear and
    // bKeepSynonyms has no effect for this kind.
    if (nKind == DBSOURCE_ORACLE)
    {
        CAdoRecordset* rs = nullptr;
        if (FAILED(connection->Execute("SELECT table_name FROM user_tables", &rs)) || !rs)
        {
            // The error text is asked of the connection, so this must come before its Release.
            ShowComError(E_FAIL, "ADO", connection->GetLastErrorText());
            connection->Release();
            AfxThrowUserException();
        }
        for (; !rs->IsEOF(); rs->MoveNext())
            names.AddTail(DbValueText(rs, 0));
        rs->Close();
        rs->Release();
    }
    else
        ListConnectionTablesFiltered(connection, names, bKeepSynonyms);
    connection->Close();
    connection->Release();
}

} // namespace

void ListDbSourceTables(const CDatabaseConnectionInfo& info, CStringList& names)
{
    names.RemoveAll();
    // The range test relies on kinds 1 to 6 being contiguous in DbSourceKind.
    if (info.GetKind() < DBSOURCE_ACCESS || info.GetKind() > DBSOURCE_ORACLE)
        return;
    CAdoConnection* connection = nullptr;
    OpenDbSourceConnection(connection, info, FALSE, CString());
    ListOpened(connection, info.GetKind(), names, FALSE);
}

void ListTablesByKind(const CString& strSource, const CString& strDatabase, const CString& strUser,
                      const CString& strPassword, int nKind, CStringList& names, const CString& strProvider)
{
    if (nKind < DBSOURCE_ACCESS || nKind > DBSOURCE_ORACLE)
        return;
    CDatabaseConnectionInfo info;
    // For a user or system data source, the kind alone gives category "other" because the source
    // is still empty; SetDbSourceName then looks up the driver and settles the category before the
    // connection is opened.
    info.SetDbSourceKind(nKind);
    info.SetDbSourceName(strSource);
    info.m_strDatabase = strDatabase;
    info.m_strUserName = strUser;
    info.m_strPassword = strPassword;
    CAdoConnection* connection = nullptr;
    OpenDbSourceConnection(connection, info, FALSE, strProvider);
    ListOpened(connection, nKind, names, TRUE);
}

BOOL ListFileTables(const CString& strPath, CStringList& names, BOOL bAllowAutomation)
{
    names.RemoveAll();
    return GetSourceTableNames(strPath, names, bAllowAutomation);
}

BOOL ListWorkbookSheets(const CString& strPath, CStringList& names, BOOL bAllowAutomation)
{
    // Earlier entries are gone even when the read below returns FALSE.
    names.RemoveAll();
    return GetWorkbookSheetNames(strPath, names, bAllowAutomation);
}
