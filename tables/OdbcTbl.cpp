/*
 * Reads and changes database tables through the ODBC C interface. Open or OpenTable connects and
 * learns the quote character and the driver's types; the read and write methods then pick key,
 * extract and result fields, have a CSqlStatement built from them and run it through Execute. All
 * statements share one statement handle, so a result set is read and its cursor closed before the
 * next statement runs. ReportOdbcError and FailWithMessage can also disconnect, after which the
 * table must be opened again. The free functions at the end wrap the class for single reads and
 * list the data sources.
 */
#include "tables/OdbcTbl.h"

#include "platform/afx/Codepage.h"
#include "platform/db/OdbcDriverLogs.h"
#include "platform/db/OdbcHeaders.h"
#include "resources/StringIds.h"
#include "tables/TableReaderFactory.h"
#include "util/MessageBoxes.h"

#include <charconv>
#include <cstring>
#include <map>

IMPLEMENT_DYNAMIC(CODBCTbl, CSqlTbl)

namespace
{

// Success with info covers warnings such as a shortened text, which GetText relies on to keep
// reading. SQL_NO_DATA does not count as success, so loops that must tell the end of the rows from
// an error test for it first.
bool Ok(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// Program text is held in code page 1252 and crosses the ODBC calls as UTF-8; results are
// converted back on the way in.
std::string ToUtf8(const CString& s)
{
    return Cp1252ToUtf8(s.str());
}

// Points into the string's own buffer, so the string must be a named object that lives through the
// ODBC call. The buffer ends with a null character, which is what SQL_NTS lengths depend on.
SQLCHAR* Text(std::string& s)
{
    return reinterpret_cast<SQLCHAR*>(s.data());
}

CString Fill(UINT nID, const CString& s1)
{
    CString text = LoadResourceString(nID);
    text.Replace("%1", s1);
    return text;
}

// A whole character column of the current row as UTF-8; false on failure.
bool GetText(SQLHSTMT stmt, SQLUSMALLINT col, std::string& out, bool& isNull)
{
    out.clear();
    isNull = false;
    char buf[1024];
    for (;;)
    {
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(stmt, col, SQL_C_CHAR, buf, sizeof buf, &ind);
        // Reached when the value was already complete but the previous chunk came with a warning;
        // what has been collected is then the whole text.
        if (rc == SQL_NO_DATA)
            return true;
        if (!Ok(rc))
            return false;
        if (ind == SQL_NULL_DATA)
        {
            isNull = true;
            return true;
        }
        // A full buffer holds 1023 bytes of text and a terminator, and the indicator tells what
        // was left before this call. For a value of 2500 bytes it reads 2500, 1477 and 454, so
        // 1023, 1023 and 454 bytes are appended. SQL_NO_TOTAL means that the driver does not know
        // the length but filled the buffer.
        const size_t got =
            ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(sizeof buf) ? sizeof buf - 1 : static_cast<size_t>(ind);
        out.append(buf, got);
        // Plain success marks the last chunk; success with info means more may follow, so the loop
        // asks again.
        if (rc == SQL_SUCCESS)
            return true;
    }
}

// Reads one fixed-size value. It is zeroed first because ODBC leaves the buffer alone for a null,
// so a null column yields zero with isNull set. After a failed read isNull keeps its former value.
template <class T>
bool GetFixed(SQLHSTMT stmt, SQLUSMALLINT col, SQLSMALLINT cType, T& value, bool& isNull)
{
    SQLLEN ind = 0;
    value = T();
    if (!Ok(SQLGetData(stmt, col, cType, &value, sizeof value, &ind)))
        return false;
    isNull = ind == SQL_NULL_DATA;
    return true;
}

// The read's result is not passed on: a null or failed column comes back as 0, the value GetFixed
// sets beforehand.
short GetShortColumn(SQLHSTMT stmt, SQLUSMALLINT col)
{
    SQLINTEGER v = 0;
    bool isNull = false;
    GetFixed(stmt, col, SQL_C_SLONG, v, isNull);
    return static_cast<short>(v);
}

CString GetTextColumn(SQLHSTMT stmt, SQLUSMALLINT col)
{
    std::string s;
    bool isNull = false;
    GetText(stmt, col, s, isNull);
    return CString(Utf8ToCp1252(s).c_str());
}

// Text longer than kTextSize - 1 characters is cut. The last byte is never written here, so the
// array must already hold a zero there.
void CopyText(std::array<char, CIoSqlTypeInfo::kTextSize>& out, const CString& s)
{
    std::strncpy(out.data(), s.GetString(), out.size() - 1);
}

} // namespace

// Storage for the parameter values of one statement. SQLBindParameter only keeps addresses and
// SQLExecute reads through them, so the items must neither move nor die between the two calls.
struct ParamBuffers
{
    struct Item
    {
        // Length of the text in bytes, or SQL_NULL_DATA for a null; the numeric and date bindings
        // do not use it.
        SQLLEN ind = 0;
        long long i = 0;
        double d = 0;
        SQL_TIMESTAMP_STRUCT ts{};
        std::string text;
    };
    std::vector<Item> items;
};

CODBCTbl::CODBCTbl(std::ostream* pLog, CIOOptions* pOptions) : CSqlTbl(pLog, pOptions) {}

// Frees whatever handles an early return left open; Disconnect does nothing for those already
// null.
CODBCTbl::~CODBCTbl()
{
    Disconnect();
}

// Writes out the driver's diagnostics from the statement, connection and environment handles, then
// the general message unless nID is 0, and only then disconnects, because freeing a handle
// discards its records. The result is FALSE in every case so that callers can return it directly.
BOOL CODBCTbl::ReportOdbcError(BOOL bDisconnect, UINT nID)
{
    // Without options logging is on. When it is off the driver's records are left out, but the
    // general message for nID is still reported.
    const bool logging = !m_pOptions || m_pOptions->logMessages;
    const std::pair<SQLSMALLINT, void*> handles[] = {
        {SQL_HANDLE_STMT, m_hstmt}, {SQL_HANDLE_DBC, m_hdbc}, {SQL_HANDLE_ENV, m_henv}};
    for (const auto& [type, handle] : handles)
    {
        if (!handle)
            continue;
        // Diagnostic records are numbered from 1, and the first number without a record ends the
        // loop for that handle.
        for (SQLSMALLINT rec = 1;; ++rec)
        {
            SQLCHAR state[6] = {};
            SQLCHAR message[512] = {};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            SQLRETURN rc = SQLGetDiagRec(type, handle, rec, state, &native, message, sizeof message, &length);
            if (!Ok(rc))
                break;
            if (logging)
                ReportError("SQL State: " + CString(reinterpret_cast<char*>(state)) + "\n\n" +
                            CString(Utf8ToCp1252(reinterpret_cast<char*>(message)).c_str()));
        }
    }
    if (nID)
        ReportErrorId(nID);
    if (bDisconnect)
        Disconnect();
    return FALSE;
}

// Counterpart of ReportOdbcError for failures found by this program's own checks, where the driver
// has no diagnostics to offer.
BOOL CODBCTbl::FailWithMessage(UINT nID, BOOL bDisconnect)
{
    ReportErrorId(nID);
    if (bDisconnect)
        Disconnect();
    return FALSE;
}

// Builds environment, connection and statement in that order, as each handle is allocated from the
// one before. A handle is stored in its member only after its allocation passed the check, so
// Disconnect can clean up from any stage. The caller must have filled m_specTexts with source
// name, user and password.
BOOL CODBCTbl::Connect()
{
    // The type records describe the previous connection, and handles still open would be lost when
    // the members are overwritten below.
    m_typeInfo.RemoveAll();
    Disconnect();
    SQLHANDLE h = nullptr;
    KeepOdbcDriverLogsOff();
    m_lastReturn = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h);
    if (m_lastReturn == SQL_ERROR)
    {
        LogNoteId(IDS_ODBC_ALLOC_ENV_FAILED);
        LogNoteId(IDS_ODBC_CHECK_DRIVERS);
        return ReportOdbcError(TRUE, 0);
    }
    m_henv = h;
    // The version has to be declared before a connection handle is allocated; the driver manager
    // refuses the allocation otherwise.
    SQLSetEnvAttr(m_henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    m_lastReturn = SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &h);
    if (m_lastReturn != SQL_SUCCESS)
    {
        LogNoteId(IDS_ODBC_ALLOC_CONNECT_FAILED);
        LogNoteId(IDS_ODBC_CHECK_DRIVERS);
        return ReportOdbcError(TRUE, 0);
    }
    m_hdbc = h;
    // Given in seconds, 15 when there are no options, and set before SQLConnect because it limits
    // the login itself.
    const SQLULEN timeout = static_cast<SQLULEN>(m_pOptions ? m_pOptions->GetLoginTimeout() : 15);
    m_lastReturn = SQLSetConnectAttr(m_hdbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
    if (!Ok(m_lastReturn))
        LogNoteId(IDS_ODBC_SET_TIMEOUT_FAILED); // a driver without login time-outs still connects

    std::string dsn = ToUtf8(m_specTexts[0]), user = ToUtf8(m_specTexts[1]), password = ToUtf8(m_specTexts[2]);
    m_lastReturn = SQLConnect(m_hdbc, Text(dsn), SQL_NTS, Text(user), SQL_NTS, Text(password), SQL_NTS);
    if (!Ok(m_lastReturn))
    {
        // The password is never written.
        LogNoteId(IDS_ODBC_CONNECT_FAILED);
        LogNoteId(IDS_ODBC_CONNECTION_PARAMETERS);
        LogNote(Fill(IDS_ODBC_DATA_SOURCE_NAME, m_specTexts[0]));
        LogNote(Fill(IDS_ODBC_USER_NAME, m_specTexts[1]));
        // Called with FALSE so that the diagnostics are read while the connection handle still
        // exists; the cleanup follows by hand.
        ReportOdbcError(FALSE, IDS_ODBC_CONNECT_FAILED);
        // A connection that never connected is freed without disconnecting.
        SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
        // With this member null, Disconnect skips SQLDisconnect, which would report a second
        // error, and frees just the environment.
        m_hdbc = nullptr;
        Disconnect();
        return FALSE;
    }
    m_lastReturn = SQLAllocHandle(SQL_HANDLE_STMT, m_hdbc, &h);
    if (!Ok(m_lastReturn))
        return ReportOdbcError(TRUE, IDS_ODBC_ALLOC_STMT_FAILED);
    m_hstmt = h;
    return TRUE;
}

// Frees children before parents, since ODBC does not free an environment that still has a
// connection. A failed step is reported and the remaining ones still run, and each member is set
// to null either way, so a second call is harmless.
BOOL CODBCTbl::Disconnect()
{
    BOOL ok = TRUE;
    if (m_hstmt)
    {
        if (SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt) != SQL_SUCCESS)
            ok = ReportErrorId(IDS_ODBC_FREE_STMT_FAILED);
        m_hstmt = nullptr;
    }
    if (m_hdbc)
    {
        if (!Ok(SQLDisconnect(m_hdbc)))
            ok = ReportErrorId(IDS_ODBC_DISCONNECT_FAILED);
        if (SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc) != SQL_SUCCESS)
            ok = ReportErrorId(IDS_ODBC_FREE_CONNECT_FAILED);
        m_hdbc = nullptr;
    }
    if (m_henv)
    {
        if (SQLFreeHandle(SQL_HANDLE_ENV, m_henv) != SQL_SUCCESS)
            ok = ReportErrorId(IDS_ODBC_FREE_ENV_FAILED);
        m_henv = nullptr;
    }
    return ok;
}

// Copies the login data to where Connect looks for it, then loads everything the other methods
// need. Unlike OpenTable it also reads the columns, so it fails for a table the data source does
// not know.
BOOL CODBCTbl::Open(const CIoTableDescription& description)
{
    m_description.Copy(description);
    m_specTexts[0] = m_description.dataSourceName;
    m_specTexts[1] = m_description.userName;
    m_specTexts[2] = m_description.passwordText;
    m_sourceName = m_description.dataSourceName;
    SetTableName(m_description.tableName);
    m_hasFormulas = 0;
    m_readOnly = 0;
    m_openFlag = 1;
    // Connect comes first because the three reads need its handles. The chain stops at the first
    // failure, and m_isOpen is then not set here.
    if (!Connect() || !ReadIdentifierQuote() || !ReadColumns() || !ReadTypeInfo())
        return FALSE;
    m_isOpen = TRUE;
    return TRUE;
}

// Opens the data source without reading the table's columns. ReadColumns fails when the catalogue
// has no columns for the name, so a table that is yet to be created has to come in this way.
BOOL CODBCTbl::OpenTable(const CString& strSource, const CString& strSpec, const CString&, int)
{
    SetTableName(strSource);
    // Must run before Connect, which takes the source name, user and password from m_specTexts.
    if (!ParseSourceSpec(strSpec))
        return FALSE;
    m_sourceName = m_specTexts[0];
    if (!Connect() || !ReadTypeInfo() || !ReadIdentifierQuote())
        return FALSE;
    m_isOpen = TRUE;
    return TRUE;
}

// The flag is cleared first, so the table no longer counts as open even when freeing a handle
// fails.
BOOL CODBCTbl::Close(BOOL)
{
    m_isOpen = FALSE;
    return Disconnect();
}

BOOL CODBCTbl::ReadIdentifierQuote()
{
    char quote[128] = {};
    SQLSMALLINT length = 0;
    if (!Ok(SQLGetInfo(m_hdbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)))
        return ReportOdbcError(TRUE, IDS_ODBC_GET_INFO_FAILED);
    m_identifierQuote = quote;
    // ODBC answers with a single blank when the source has no quoted identifiers. The dialect then
    // gets an empty quote text, as a blank would otherwise be taken for the quote character.
    if (m_identifierQuote == " ")
        ReportWarningId(IDS_ODBC_NO_DELIMITED_IDENTIFIERS);
    char dbms[128] = {};
    SQLGetInfo(m_hdbc, SQL_DBMS_NAME, dbms, sizeof dbms, &length);
    m_dialect = CDbDialect::FromDbmsName(dbms, m_identifierQuote == " " ? CString() : m_identifierQuote);
    return TRUE;
}

// Fills m_tableColumns in the order the driver lists the columns. Fields refer to these columns by
// index into this list, not by their position in the database, and the two differ once a column
// has been skipped.
BOOL CODBCTbl::ReadColumns()
{
    m_tableColumns.RemoveAll();
    // "folder\table" names a catalogue, "owner.table" a schema.
    CString catalog, schema, table = m_tableName;
    // The last separator of either kind splits the name, and a dot counts only when there is none:
    // "data\parts.dbf" gives catalogue "data" and table "parts.dbf", while "main.parts" gives
    // schema "main" and table "parts". A leading dot stays in the table name.
    int slash = std::max(table.ReverseFind('\\'), table.ReverseFind('/'));
    if (slash >= 0)
    {
        catalog = table.Left(slash);
        table = table.Mid(slash + 1);
    }
    else if (table.Find('.') > 0)
    {
        schema = table.Left(table.Find('.'));
        table = table.Mid(table.Find('.') + 1);
    }
    std::string c = ToUtf8(catalog), s = ToUtf8(schema), t = ToUtf8(table);
    // Closes a cursor that an earlier statement may have left, because the handle cannot start a
    // new result set over an open one. It has no effect when none is open.
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    // A null pointer leaves catalogue or schema unrestricted. An empty string would instead ask
    // for tables that have none.
    if (!Ok(SQLColumns(m_hstmt, catalog.IsEmpty() ? nullptr : Text(c), catalog.IsEmpty() ? 0 : SQL_NTS,
                       schema.IsEmpty() ? nullptr : Text(s), schema.IsEmpty() ? 0 : SQL_NTS, Text(t), SQL_NTS, nullptr,
                       0)))
        return ReportOdbcError(TRUE, IDS_ODBC_COLUMNS_FAILED);
    int read = 0;
    for (;;)
    {
        SQLRETURN rc = SQLFetch(m_hstmt);
        if (rc == SQL_NO_DATA)
            break;
        if (!Ok(rc))
            return ReportOdbcError(TRUE, IDS_ODBC_COLUMNS_FAILED);
        // Counts skipped columns too, so a table made up of unsupported columns alone is still
        // told apart from one that was not found.
        ++read;
        // The numbers are fixed positions in the result of SQLColumns: name, type, size, decimals
        // and nullability. They are read in rising order because many drivers let SQLGetData only
        // move forward within a row.
        const CString name = GetTextColumn(m_hstmt, 4);
        short type = DbSqlType::Normalize(GetShortColumn(m_hstmt, 5));
        SQLINTEGER size = 0, scale = 0, nullable = 0;
        bool isNull = false;
        GetFixed(m_hstmt, 7, SQL_C_SLONG, size, isNull);
        GetFixed(m_hstmt, 9, SQL_C_SLONG, scale, isNull);
        GetFixed(m_hstmt, 11, SQL_C_SLONG, nullable, isNull);
        // Comes before the binary test, so a column of this name is kept as a time stamp whatever
        // type the driver gives.
        if (name == "DATETIMEID")
            type = IOSQL_TIMESTAMP;
        // Skipping is the default without options. With it turned off the column stays in the
        // list, and CheckBindable rejects it only when a read selects it.
        if ((!m_pOptions || m_pOptions->skipUnsupportedColumns) && DbSqlType::IsBinary(type))
        {
            ReportWarningFormat1(IDS_TBL_UNSUPPORTED_COLUMN_SKIPPED, name);
            continue;
        }
        // The size becomes unsigned, so a negative one is replaced by 0; -1 would otherwise turn
        // into 4294967295.
        m_tableColumns.Add(new CColumn(name, type, static_cast<UINT>(size < 0 ? 0 : size), static_cast<short>(scale),
                                       static_cast<short>(nullable), 0));
    }
    SQLFreeStmt(m_hstmt, SQL_UNBIND);
    if (!Ok(SQLFreeStmt(m_hstmt, SQL_CLOSE)))
        return ReportOdbcError(TRUE, IDS_ODBC_FREE_STMT_FAILED);
    // SQLColumns succeeds with an empty result for an unknown table, so the row count is what
    // shows that the table is missing.
    if (read == 0)
    {
        ReportError(Fill(IDS_TBL_TABLE_NOT_OPENED, m_tableName));
        return ReportOdbcError(TRUE, IDS_ODBC_COLUMNS_FAILED);
    }
    return TRUE;
}

// Loads one record for each type the driver offers, in the driver's order. Several may share a
// type code, and FindTypeInfo then takes the first, so the order must be kept.
BOOL CODBCTbl::ReadTypeInfo()
{
    m_typeInfo.RemoveAll();
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    if (!Ok(SQLGetTypeInfo(m_hstmt, SQL_ALL_TYPES)))
        return ReportOdbcError(TRUE, IDS_ODBC_GET_TYPE_INFO_FAILED);
    while (Ok(SQLFetch(m_hstmt)))
    {
        auto* info = new CIoSqlTypeInfo;
        CopyText(info->typeName, GetTextColumn(m_hstmt, 1));
        info->dataType = DbSqlType::Normalize(GetShortColumn(m_hstmt, 2));
        info->columnSize = GetShortColumn(m_hstmt, 3);
        CopyText(info->literalPrefix, GetTextColumn(m_hstmt, 4));
        CopyText(info->literalSuffix, GetTextColumn(m_hstmt, 5));
        CopyText(info->createParams, GetTextColumn(m_hstmt, 6));
        info->nullableValue = GetShortColumn(m_hstmt, 7);
        info->caseSensitive = GetShortColumn(m_hstmt, 8);
        info->searchable = GetShortColumn(m_hstmt, 9);
        info->unsignedAttribute = GetShortColumn(m_hstmt, 10);
        info->fixedPrecScale = GetShortColumn(m_hstmt, 11);
        info->autoUniqueValue = GetShortColumn(m_hstmt, 12);
        CopyText(info->localTypeName, GetTextColumn(m_hstmt, 13));
        m_typeInfo.Add(info);
    }
    SQLFreeStmt(m_hstmt, SQL_UNBIND);
    if (!Ok(SQLFreeStmt(m_hstmt, SQL_CLOSE)))
        return ReportOdbcError(TRUE, IDS_ODBC_FREE_STMT_FAILED);
    return TRUE;
}

// Looks for an exact match, then for the substitutes in order, then settles for the first record.
// With records for 8 and 12 only, asking for 4 tries 7 and 6 and returns the index of 8. Without
// any records the answer is -1, so callers must test before they use it as an index.
int CODBCTbl::FindTypeInfo(int nType) const
{
    auto find = [&](int t)
    {
        for (int i = 0; i < m_typeInfo.GetSize(); ++i)
            if (m_typeInfo.At(i)->dataType == t)
                return i;
        return -1;
    };
    int found = find(nType);
    if (found >= 0)
        return found;
    // Each list runs from the best replacement to the worst, so changing its order changes the
    // column types chosen for new columns.
    static const std::map<int, std::vector<int>> substitutes = {{4, {7, 6, 8, 5, -6, -7}},
                                                                {5, {4, 7, 6, 8, -6, -7}},
                                                                {7, {6, 8, 4, 5, -6, -7}},
                                                                {6, {8, 7, 4, 5, -6, -7}},
                                                                {8, {6, 7, 4, 5, -6, -7}},
                                                                {9, {11, 12, -1}},
                                                                {10, {11, 12, -1}},
                                                                {11, {12, -1}},
                                                                {12, {1, -1}},
                                                                {1, {12, -1}},
                                                                {-1, {12, 1}},
                                                                {-7, {-6, 5, 4, 7, 6, 8}},
                                                                {-6, {5, 4, 7, 6, 8, -7}},
                                                                {2, {1, 12, -1}},
                                                                {3, {1, 12, -1}},
                                                                {-2, {1, 12, -1}},
                                                                {-3, {1, 12, -1}},
                                                                {-4, {1, 12, -1}},
                                                                {-5, {1, 12, -1}}};
    auto it = substitutes.find(nType);
    if (it != substitutes.end())
        for (int t : it->second)
            if ((found = find(t)) >= 0)
                return found;
    // No record at all: the lookups answer empty texts.
    return m_typeInfo.GetSize() > 0 ? 0 : -1;
}

// Like the three lookups after it, this may answer for a substitute type, as FindTypeInfo does not
// tell an exact match from a replacement.
CString CODBCTbl::GetSqlTypeName(int nType)
{
    int i = FindTypeInfo(nType);
    return i < 0 ? CString() : CString(m_typeInfo.At(i)->typeName.data());
}
CString CODBCTbl::GetTypeLiteralPrefix(int nType)
{
    int i = FindTypeInfo(nType);
    return i < 0 ? CString() : CString(m_typeInfo.At(i)->literalPrefix.data());
}
CString CODBCTbl::GetTypeLiteralSuffix(int nType)
{
    int i = FindTypeInfo(nType);
    return i < 0 ? CString() : CString(m_typeInfo.At(i)->literalSuffix.data());
}
// A text that is not empty means the type takes parameters in a column definition; AddColumn uses
// that to decide whether to write a width.
CString CODBCTbl::GetTypeCreateParams(int nType)
{
    int i = FindTypeInfo(nType);
    return i < 0 ? CString() : CString(m_typeInfo.At(i)->createParams.data());
}

CString CODBCTbl::FormatLiteral(const CString& strValue, int nType)
{
    // For display only: statements carry values as parameters.
    CString value = strValue;
    // A text of 19 characters has the form "2024-03-05 14:30:00" and becomes a time stamp; other
    // lengths are written as a date, so "2024-03-05" gives {d '2024-03-05'}.
    if (nType == IOSQL_DATE || nType == IOSQL_TIMESTAMP)
        return (value.GetLength() == 19 ? "{ts '" : "{d '") + value + "'}";
    if (nType == IOSQL_TIME)
        return "{t '" + value + "'}";
    CString prefix = GetTypeLiteralPrefix(nType);
    // Inner quotes are doubled before the prefix and suffix go on, so that only those inside the
    // value are affected: it's becomes 'it''s'.
    if (prefix == "'")
        value.Replace("'", "''");
    return prefix + value + GetTypeLiteralSuffix(nType);
}

// Prepares the statement, binds its parameters and runs it, leaving any cursor open for the caller
// to fetch from and close. A driver failure only returns FALSE; the diagnostics stay on the
// handle, so the caller must report them before it uses the handle again.
BOOL CODBCTbl::Execute(const CSqlStatement& stmt)
{
    if (!m_hstmt)
        return ReportError(Fill(IDS_TBL_DATABASE_NOT_OPENED, m_sourceName));
    LogNote(DescribeStatement(stmt));
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    SQLFreeStmt(m_hstmt, SQL_UNBIND);
    // Drops the bindings of the previous call, whose addresses point into buffers that no longer
    // exist.
    SQLFreeStmt(m_hstmt, SQL_RESET_PARAMS);
    std::string sql = ToUtf8(stmt.text);
    if (!Ok(SQLPrepare(m_hstmt, Text(sql), SQL_NTS)))
        return FALSE;
    ParamBuffers buffers;
    // Sized once before the first binding. Growing the vector later would move the items and leave
    // the driver with stale addresses.
    buffers.items.resize(stmt.params.size());
    for (size_t p = 0; p < stmt.params.size(); ++p)
    {
        const CDbValue& v = stmt.params[p];
        auto& b = buffers.items[p];
        // ODBC numbers the parameters from 1, in the order of the markers in the text.
        const auto n = static_cast<SQLUSMALLINT>(p + 1);
        SQLRETURN rc;
        switch (v.GetKind())
        {
        // The indicator alone carries the null, so there is no data pointer. The value has no type
        // of its own here and goes as a VARCHAR of the smallest size.
        case CDbValue::kindNull:
            b.ind = SQL_NULL_DATA;
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &b.ind);
            break;
        // Booleans and integers share one 64-bit binding; 19 is the number of digits a BIGINT can
        // hold.
        case CDbValue::kindBool:
        case CDbValue::kindInt:
            b.i = v.AsInt();
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &b.i, 0, nullptr);
            break;
        case CDbValue::kindDouble:
            b.d = v.AsDouble();
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.d, 0, nullptr);
            break;
        // Dates are sent as full time stamps with a fraction of zero; 19 is the length of a time
        // stamp written down to the second.
        case CDbValue::kindDate:
        {
            int y, mo, d, h, mi, s;
            GetIoDateTimeParts(COleDateTime(v.AsDate()), y, mo, d, h, mi, s);
            b.ts = {static_cast<SQLSMALLINT>(y),
                    static_cast<SQLUSMALLINT>(mo),
                    static_cast<SQLUSMALLINT>(d),
                    static_cast<SQLUSMALLINT>(h),
                    static_cast<SQLUSMALLINT>(mi),
                    static_cast<SQLUSMALLINT>(s),
                    0};
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &b.ts,
                                  0, nullptr);
            break;
        }
        default:
            // The length is counted in UTF-8 bytes, after conversion: an accented letter that is
            // one character in the program takes two here. An empty text is declared with size 1,
            // since many drivers refuse a size of 0, while the indicator still gives its true
            // length of 0.
            b.text = ToUtf8(v.AsText());
            b.ind = static_cast<SQLLEN>(b.text.size());
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  b.text.empty() ? 1 : b.text.size(), 0, b.text.data(),
                                  static_cast<SQLLEN>(b.text.size()), &b.ind);
            break;
        }
        if (!Ok(rc))
            return FALSE;
    }
    SQLRETURN rc = SQLExecute(m_hstmt);
    // An UPDATE or DELETE that touches no record returns SQL_NO_DATA under ODBC 3, which is a
    // valid outcome and no failure.
    return Ok(rc) || rc == SQL_NO_DATA;
}

// An empty statement means there is nothing to do and counts as success. A failed one disconnects,
// so callers must stop at FALSE instead of going on with the next row.
BOOL CODBCTbl::ExecuteOrReport(const CSqlStatement& stmt, UINT nErrorId)
{
    if (stmt.IsEmpty())
        return TRUE;
    if (!Execute(stmt))
        return ReportOdbcError(TRUE, nErrorId);
    return TRUE;
}

// Decides whether StoreRow may read a column, and disconnects when it may not. A negative position
// is a key field without a stored column; nothing is fetched for it, so it passes.
BOOL CODBCTbl::CheckBindable(int nPosition)
{
    if (nPosition < 0)
        return TRUE;
    const CColumn& c = *m_tableColumns.At(nPosition);
    switch (c.sqlType)
    {
    case DbSqlType::BigInt:
        LogNote(c.columnName + " SQL_BIGINT");
        return FailWithMessage(IDS_TBL_UNKNOWN_SQL_TYPE, TRUE);
    case DbSqlType::LongVarBinary:
        LogNote(c.columnName + " SQL_LONGVARBINARY");
        return FailWithMessage(IDS_TBL_UNKNOWN_SQL_TYPE, TRUE);
    case DbSqlType::VarBinary:
        LogNote(c.columnName + " SQL_VARBINARY");
        return FailWithMessage(IDS_TBL_UNKNOWN_SQL_TYPE, TRUE);
    case DbSqlType::Binary: return FailWithMessage(IDS_TBL_BINARY_FETCH_FAILED, TRUE);
    default:
        // Of the types not handled above, those from -10 to 12 pass, except 0 and WChar. A code
        // such as 13 or -11 is logged with the column's name and refused.
        if (c.sqlType == 0 || c.sqlType == DbSqlType::WChar || c.sqlType < -10 || c.sqlType > 12)
        {
            CString note;
            note.Format("%d %s", c.sqlType, c.columnName.GetString());
            LogNote(note);
            return FailWithMessage(IDS_TBL_UNKNOWN_SQL_TYPE, TRUE);
        }
        return TRUE;
    }
}

// Turns the fetched record into cells, first the extract fields and then the key fields, so the
// statement must have selected its columns in that order from the same field lists. The row joins
// the array before it is filled: its number in messages is then rows.GetSize(), counted from 1,
// and a failure leaves a partly filled row behind.
BOOL CODBCTbl::StoreRow(CIoRowArray& rows)
{
    auto* row = new CIoRow();
    rows.Add(row);
    SQLUSMALLINT col = 0;
    const int extractCount = m_extractFields.GetSize();
    for (int f = 0; f < extractCount + m_keyFields.GetSize(); ++f)
    {
        const bool key = f >= extractCount;
        const int position = key ? m_keyFields.At(f - extractCount)->GetIndex() : m_extractFields.At(f)->GetIndex();
        auto append = [&](CIoCell* cell)
        {
            if (key)
                row->AppendKeyCell(cell);
            else
                row->AppendDataCell(cell);
        };
        // This key has no column in the result, so a null cell stands in and keeps the key cells
        // aligned with m_keyFields. Its change mark is removed because it holds no data.
        if (key && position < 0)
        {
            auto* cell = new CIoStrCell(CString(), TRUE, FALSE);
            cell->ClearChanged();
            append(cell);
            continue;
        }
        // Counts result columns apart from f, as keys without a column take none. With two extract
        // fields and keys at positions -1 and 4, the second key has f = 3 but is read from result
        // column 3, not 4.
        ++col;
        const int type = m_tableColumns.At(position)->sqlType;
        bool isNull = false;
        // The types with a case of their own are read in binary form and go straight to the next
        // field; the rest leave the switch and are read as text below.
        switch (type)
        {
        case IOSQL_INTEGER:
        {
            SQLINTEGER v;
            if (!GetFixed(m_hstmt, col, SQL_C_SLONG, v, isNull))
                return FALSE;
            append(new CIoLongCell(v, isNull, FALSE));
            continue;
        }
        case IOSQL_SMALLINT:
        {
            SQLSMALLINT v;
            if (!GetFixed(m_hstmt, col, SQL_C_SSHORT, v, isNull))
                return FALSE;
            append(new CIoShortCell(v, isNull, FALSE));
            continue;
        }
        case IOSQL_FLOAT:
        case IOSQL_DOUBLE:
        {
            double v;
            if (!GetFixed(m_hstmt, col, SQL_C_DOUBLE, v, isNull))
                return FALSE;
            append(new CIoDoubleCell(v, isNull, FALSE));
            continue;
        }
        case IOSQL_REAL:
        {
            float v;
            if (!GetFixed(m_hstmt, col, SQL_C_FLOAT, v, isNull))
                return FALSE;
            append(new CIoFloatCell(v, isNull, FALSE));
            continue;
        }
        case IOSQL_BIT:
        {
            unsigned char v;
            if (!GetFixed(m_hstmt, col, SQL_C_BIT, v, isNull))
                return FALSE;
            append(new CIoBitCell(v, isNull, FALSE));
            continue;
        }
        case IOSQL_TINYINT:
        {
            signed char v;
            if (!GetFixed(m_hstmt, col, SQL_C_STINYINT, v, isNull))
                return FALSE;
            append(new CIoTinyIntCell(v, isNull, FALSE));
            continue;
        }
        default: break;
        }
        std::string utf8;
        if (!GetText(m_hstmt, col, utf8, isNull))
            return FALSE;
        if (type == IOSQL_DATE || type == IOSQL_TIME || type == IOSQL_TIMESTAMP)
        {
            double ole = 0;
            // A date that cannot be parsed does not fail the row: its cell gets a value marked
            // invalid, which is distinct from a null.
            COleDateTime value;
            if (!isNull && ParseDbDateTime(CString(utf8.c_str()), ole))
                value = COleDateTime(ole);
            else if (!isNull)
                value.SetStatus(COleDateTime::invalid);
            if (type == IOSQL_DATE)
                append(new CIoDateCell(value, isNull, FALSE));
            else if (type == IOSQL_TIME)
                append(new CIoTimeCell(value, isNull, FALSE));
            else
                append(new CIoTimeStampCell(value, isNull, FALSE));
            continue;
        }
        if (type == IOSQL_NUMERIC || type == IOSQL_DECIMAL)
        {
            double v = 0;
            // This parser ignores the locale, so the decimal point is read alike on every system.
            // A null gives empty text and leaves v at 0.
            std::from_chars(utf8.data(), utf8.data() + utf8.size(), v);
            append(new CIoDoubleCell(v, isNull, FALSE));
            continue;
        }
        // Fixed-width character columns arrive padded with blanks. Removing them lets "AB   "
        // equal a key typed as "AB".
        while (!utf8.empty() && utf8.back() == ' ')
            utf8.pop_back();
        CString text;
        if (key)
        {
            // A key that cannot be converted fails the row, whereas the conversion of descriptive
            // text has no result that could stop it. Both receive row and field numbers counted
            // from 1, with key fields numbered separately.
            if (!ConvertKeyText(utf8, text, rows.GetSize(), f - extractCount + 1))
                return FALSE;
        }
        else
            ConvertDescriptiveText(utf8, text, rows.GetSize(), f + 1);
        append(new CIoStrCell(text, isNull, FALSE));
    }
    return CheckDataCellNumbers(*row, rows.GetSize());
}

// Selects records by the given keys and returns them with the matching column lists. The statement
// builder receives just the dialect and table name, so the fields must be set before it is called.
// Empty key texts mean no key fields at all, and the two lists must be of equal length.
BOOL CODBCTbl::SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                          const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                          CStringArray* pKeyValuesOut, int)
{
    if (!SetExtractFields(strExtractFields))
        return FailWithMessage(IDS_TBL_EXTRACT_COLUMN_MISSING, TRUE);
    // Cleared here because the setters are skipped for empty texts, and keys from an earlier call
    // would then limit this one.
    m_keyFields.RemoveAll();
    m_keyValues.RemoveAll();
    if ((!strKeyFields.IsEmpty() && !SetKeyFields(strKeyFields)) ||
        (!strKeyValues.IsEmpty() && !SetKeyValues(strKeyValues)))
        return FailWithMessage(IDS_TBL_BAD_KEY_FIELDS, TRUE);
    if (pKeyValuesOut)
        for (int i = 0; i < m_keyValues.GetSize(); ++i)
            pKeyValuesOut->Add(m_keyValues.GetAt(i));
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return FailWithMessage(IDS_TBL_KEY_COUNT_MISMATCH, TRUE);
    CollectKeyColumns(keyColumns);
    CollectDataColumns(dataColumns);
    // Every selected column is checked before the query runs, so an unsupported type is reported
    // without any row having been read.
    for (int e = 0; e < m_extractFields.GetSize(); ++e)
        if (!CheckBindable(m_extractFields.At(e)->GetIndex()))
            return FALSE;
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
        if (!CheckBindable(m_keyFields.At(k)->GetIndex()))
            return FALSE;

    if (!Execute(BuildSelectSql(m_dialect, m_tableName)))
        return ReportOdbcError(TRUE, IDS_TBL_SOURCE_KEY_UNMATCHED);
    for (;;)
    {
        SQLRETURN rc = SQLFetch(m_hstmt);
        if (!Ok(rc))
            break; // the end, or a fetch error: the rows read so far stand
        if (!StoreRow(rows))
            return ReportOdbcError(TRUE, 0);
    }
    SQLFreeStmt(m_hstmt, SQL_UNBIND);
    if (!Ok(SQLFreeStmt(m_hstmt, SQL_CLOSE)))
        return ReportOdbcError(TRUE, IDS_TBL_FREE_STATEMENT_FAILED);
    // An empty result gives a warning and still succeeds; callers must look at the row count.
    if (rows.GetSize() == 0)
        ReportWarningId(IDS_TBL_SOURCE_KEY_UNMATCHED);
    return TRUE;
}

// Sets the field and value lists that the UPDATE and DELETE statements are built from. The lists
// are paired by index, hence the test for equal length.
BOOL CODBCTbl::SetKeys(const CString& strKeyFields, const CString& strKeyValues)
{
    if (!SetKeyFields(strKeyFields))
        return FailWithMessage(IDS_TBL_BAD_KEY_FIELDS, TRUE);
    if (!SetKeyValues(strKeyValues))
        return FailWithMessage(IDS_TBL_BAD_KEY_VALUES, TRUE);
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return FailWithMessage(IDS_TBL_KEY_COUNT_MISMATCH, TRUE);
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
    {
        const CString& v = m_keyValues.GetAt(k);
        // A key field without a column is accepted only with one of these special values, since an
        // ordinary value would have nothing to be compared with. This failure leaves the
        // connection open, unlike the ones above.
        if (m_keyFields.At(k)->GetIndex() == -1 && v != "*" && v != "NULL" && v != "NOT NULL")
            return ReportErrorFormat1(IDS_TBL_VALUES_KEY_COLUMN_MISSING, m_keyFields.At(k)->GetNameText());
    }
    return TRUE;
}

BOOL CODBCTbl::DropStoredTable()
{
    CSqlStatement stmt;
    stmt.Append("DROP TABLE " + QuoteTableName(m_dialect, m_tableName));
    Execute(stmt); // a table that is not there is no failure
    // Ends the transaction so that the drop is complete before CreateStoredTable uses the name
    // again.
    SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_COMMIT);
    return TRUE;
}

BOOL CODBCTbl::CreateStoredTable(const CColumnArray& keyColumns, const CColumnArray& dataColumns)
{
    if (!ExecuteOrReport(BuildCreateTableSql(m_dialect, m_tableName, keyColumns, dataColumns),
                         IDS_ODBC_CREATE_TABLE_FAILED))
        return FALSE;
    LogNoteId(IDS_ODBC_TABLE_CREATED);
    LogNote(m_tableName);
    return TRUE;
}

BOOL CODBCTbl::InsertRows(CIoRowArray& rows, const CColumnArray& keyColumns, const CColumnArray& dataColumns,
                          BOOL bKeyTypesFromColumns)
{
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        const CIoRow& row = *rows.At(r);
        // A row whose key cells are all unchanged is passed over and not treated as an error.
        if (!row.HasChangedKeyCell())
            continue;
        if (!ExecuteOrReport(BuildInsertSql(m_dialect, m_tableName, row, keyColumns, dataColumns, bKeyTypesFromColumns),
                             IDS_ODBC_INSERT_FAILED))
            return FALSE;
    }
    return TRUE;
}

// Replaces the table and its contents. The && chain fixes the order of drop, create and insert,
// and a failed create keeps the inserts from running.
BOOL CODBCTbl::CreateTable(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns, const CString&)
{
    return DropStoredTable() && CreateStoredTable(keyColumns, dataColumns) &&
           InsertRows(rows, keyColumns, dataColumns, TRUE);
}

BOOL CODBCTbl::UpdateRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                          const CIoCell& value, UINT& nMessageId)
{
    // Set before any check, so that the caller has a message for every early return.
    nMessageId = IDS_TBL_SOURCE_VALUES_NOT_UPDATED;
    if (!SetKeys(strKeyFields, strKeyValues))
        return FALSE;
    if (!SetResultFields(strResultFields))
        return FailWithMessage(IDS_TBL_RESULT_COLUMN_MISSING, TRUE);
    if (!AddMissingResultColumns(value))
        return FALSE;
    // Each result field needs a column by now, whether it was there before or has just been added;
    // this is confirmed before the UPDATE is built.
    for (int r = 0; r < m_resultFields.GetSize(); ++r)
        if (FindColumn(m_resultFields.At(r)->GetNameText()) < 0)
            return ReportErrorFormat1(IDS_TBL_VALUES_KEY_COLUMN_MISSING, m_resultFields.At(r)->GetNameText());
    return ExecuteOrReport(BuildUpdateSql(m_dialect, m_tableName, value), IDS_ODBC_UPDATE_FAILED);
}

BOOL CODBCTbl::DeleteRows(const CString& strKeyFields, const CString& strKeyValues, const CString&)
{
    if (!SetKeys(strKeyFields, strKeyValues))
        return FALSE;
    return ExecuteOrReport(BuildDeleteSql(m_dialect, m_tableName), IDS_ODBC_REMOVE_FAILED);
}

// Sends one DELETE for each row and stops at the first failure. A row that yields an empty
// statement is passed over, because ExecuteOrReport counts it as done.
BOOL CODBCTbl::DeleteRowList(CIoRowArray& rows)
{
    for (int r = 0; r < rows.GetSize(); ++r)
        if (!ExecuteOrReport(BuildDeleteRowSql(m_dialect, m_tableName, *rows.At(r)), IDS_ODBC_REMOVE_FAILED))
            return FALSE;
    return TRUE;
}

// Merges source rows into the table: the stored keys are read and matched, matching records are
// updated, and what remains is inserted. The change marks on the source rows link the steps, as a
// successful update clears them and the insert step works on rows still marked. All checks on
// fields and counts come before the first change to a record.
BOOL CODBCTbl::ReadUpdateRows(CIoRowArray& sourceRows, const CStringArray& sourceKeySelections,
                              const CStringArray& sourceKeyValues, CColumnArray& extractColumns,
                              const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                              int, UINT& nMessageId)
{
    nMessageId = IDS_TBL_SOURCE_NOT_UPDATED;
    if (!SetKeyFields(strKeyFields))
        return FailWithMessage(IDS_TBL_BAD_KEY_FIELDS, TRUE);
    if (!SetKeyValues(strKeyValues))
        return FailWithMessage(IDS_TBL_BAD_KEY_VALUES, TRUE);
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return FailWithMessage(IDS_TBL_KEY_COUNT_MISMATCH, TRUE);
    if (!SetResultFields(strResultFields))
        return FailWithMessage(IDS_TBL_RESULT_COLUMN_MISSING, TRUE);
    if (m_resultFields.GetSize() != extractColumns.GetSize() && !(m_pOptions && m_pOptions->allowColumnAdditions))
        return FailWithMessage(IDS_TBL_EXTRACT_RESULT_COUNT_MISMATCH, TRUE);
    if (!HasChangedRows(sourceRows))
        return FailWithMessage(IDS_TBL_NO_DATA_FOR_CELL, TRUE);
    if (sourceKeyValues.GetSize() != m_keyValues.GetSize())
        return FailWithMessage(IDS_TBL_SOURCE_TARGET_KEYS_MISMATCH, TRUE);
    if (!PrepareResultColumns(extractColumns, strResultFields, CString()))
        return FALSE;
    // Without options the merge updates and inserts: replacing, appending and updating alone are
    // off, and adding rows is allowed.
    const BOOL replace = m_pOptions && m_pOptions->replaceExisting;
    const BOOL append = m_pOptions && m_pOptions->appendRows;
    const BOOL allowRows = !m_pOptions || m_pOptions->allowRowAdditions;
    const BOOL updateOnly = m_pOptions && m_pOptions->updateExistingOnly;

    BOOL matchedAny = FALSE;
    if (!append)
    {
        // The stored keys, read as rows of key cells only.
        m_extractFields.RemoveAll();
        CIoRowArray targets;
        if (!Execute(BuildSelectKeysSql(m_dialect, m_tableName)))
            return ReportOdbcError(TRUE, IDS_TBL_NO_RECORDS);
        for (;;)
        {
            SQLRETURN rc = SQLFetch(m_hstmt);
            if (rc == SQL_NO_DATA)
                break;
            // A fetch error is fatal here, though SelectRows accepts it. With only part of the
            // stored keys known, existing records would seem to be missing and be inserted again.
            if (!Ok(rc) || !StoreRow(targets))
                return ReportOdbcError(TRUE, 0);
        }
        SQLFreeStmt(m_hstmt, SQL_UNBIND);
        if (!Ok(SQLFreeStmt(m_hstmt, SQL_CLOSE)))
            return ReportOdbcError(TRUE, IDS_TBL_FREE_STATEMENT_FAILED);
        std::vector<int> matches;
        for (int t = 0; t < targets.GetSize(); ++t)
        {
            // The result is an index into sourceRows, or below 0 for a stored record that no
            // source row matches. Two stored records may give the same index, which then appears
            // twice in the list.
            const int match = FindMatchingRow(sourceRows, *targets.At(t), sourceKeySelections, m_keyValues);
            if (match < 0)
                continue;
            matchedAny = TRUE;
            matches.push_back(match);
        }
        for (int match : matches)
        {
            CIoRow& source = *sourceRows.At(match);
            CIoRow keyRow;
            // The source row supplies the new values, while keyRow holds its keys in the form of
            // the target table, which may have other key fields.
            BuildTargetKeyRow(source, keyRow, sourceKeySelections, m_keyValues);
            const CSqlStatement update = BuildUpdateRowSql(m_dialect, m_tableName, source, keyRow);
            if (update.IsEmpty())
                continue;
            if (!Execute(update))
                LogNoteId(IDS_TBL_UPDATE_FAILED); // the merge goes on with the other rows
            else if (!replace)
                source.ClearAllChanged();
        }
    }
    // These two modes never insert, so source rows without a stored record are left out and the
    // call still succeeds.
    if (replace || updateOnly)
        return TRUE;
    // When rows may not be added, finding no match at all gets a different message from having
    // some rows left over. Appending skips the matching, so matchedAny says nothing there and the
    // first test leaves it out.
    if (!matchedAny && !allowRows && !append)
        return FailWithMessage(IDS_TBL_SOURCE_KEY_UNMATCHED, TRUE);
    if (HasChangedRows(sourceRows) && !allowRows)
        return FailWithMessage(IDS_TBL_SOME_SOURCE_KEYS_UNMATCHED, TRUE);

    return InsertChangedRows(m_dialect, sourceRows, sourceKeySelections,
                             [this](const CSqlStatement& insert)
                             { return ExecuteOrReport(insert, IDS_ODBC_INSERT_FAILED); });
}

// Writes every row back to the record with the same keys. It expects the rows to be in the table
// already and inserts none.
BOOL CODBCTbl::UpdateAllRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns)
{
    CString keys;
    // Builds the comma-separated list that SetKeyFields expects: columns A and B give "A,B", with
    // no comma in front of the first.
    for (int k = 0; k < keyColumns.GetSize(); ++k)
        keys += (k ? "," : "") + keyColumns.At(k)->columnName;
    if (!SetKeyFields(keys))
        return FailWithMessage(IDS_TBL_BAD_KEY_FIELDS, TRUE);
    if (!SetResultFields("*"))
        return FailWithMessage(IDS_TBL_RESULT_COLUMN_MISSING, TRUE);
    if (m_resultFields.GetSize() != dataColumns.GetSize() && !(m_pOptions && m_pOptions->allowColumnAdditions))
        return FailWithMessage(IDS_TBL_EXTRACT_RESULT_COUNT_MISMATCH, TRUE);
    if (!PrepareResultColumns(dataColumns, "*", "*"))
        return FALSE;
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        // The same row is passed twice, once for the new values and once for the keys that pick
        // the record.
        const CSqlStatement stmt = BuildUpdateRowSql(m_dialect, m_tableName, *rows.At(r), *rows.At(r));
        // The first failed update ends the run and disconnects, whereas ReadUpdateRows only logs
        // it and continues.
        if (!stmt.IsEmpty() && !Execute(stmt))
        {
            ReportErrorFormat1(IDS_TBL_UPDATE_RECORD_FAILED, m_tableName);
            return ReportOdbcError(TRUE, 0);
        }
    }
    return TRUE;
}

// Adds the column to the database first and to m_tableColumns only once that has worked. The copy
// goes at the end, so indexes already held by fields stay valid, and its index is returned. The
// result is -1 on failure, with the connection closed.
int CODBCTbl::AddColumn(const CColumn& column)
{
    CSqlStatement stmt;
    stmt.Append("ALTER TABLE " + QuoteTableName(m_dialect, m_tableName) + " ADD " +
                m_dialect.QuoteIdentifier(column.columnName) + " " + GetSqlTypeName(column.sqlType));
    if (!GetTypeCreateParams(column.sqlType).IsEmpty())
    {
        CString width;
        // Sizes from 1 to 255 are kept and others become 255: 40 gives "(40)", while 0 and 300
        // both give "(255)".
        width.Format("(%u)", column.columnSize < 1 || column.columnSize > 255 ? 255u : column.columnSize);
        stmt.Append(width);
    }
    if (!Execute(stmt))
    {
        ReportOdbcError(TRUE, IDS_TBL_COLUMN_ADDITION_FAILED);
        return -1;
    }
    LogNoteFormat1(IDS_TBL_COLUMN_ADDED, column.columnName);
    return m_tableColumns.Add(new CColumn(column));
}

int ReadTableOdbc(CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
                  const CString& strExtractFields, CColumnArray& keyColumns, CColumnArray& dataColumns,
                  CIoRowArray& rows)
{
    // The output lists are emptied before the read, so a failed one cannot leave results from an
    // earlier call.
    rows.RemoveAll();
    keyColumns.RemoveAll();
    dataColumns.RemoveAll();
    CIOOptions options;
    // The options are declared before the reader because it keeps a pointer to them and must be
    // destroyed first.
    SetTableReadOptions(options);
    CODBCTbl reader(nullptr, &options);
    int ro = 0, formulas = 0, flag = 0;
    CString unused;
    return RunTableRead(reader, description, FALSE, strKeyFields, strKeyValues, strExtractFields, unused, keyColumns,
                        dataColumns, rows, ro, formulas, flag);
}

// Returns 0 for success and 1 for failure, the reverse of the BOOL methods it calls. After a
// failed Open the reader's destructor frees any handles that are left.
int ListOdbcTableColumns(const CString& strTable, const CString& strDsn, const CString& strUser,
                         const CString& strPassword, CColumnArray& columns)
{
    CIOOptions options;
    SetTableReadOptions(options);
    CODBCTbl reader(nullptr, &options);
    CIoTableDescription d;
    d.sourceType = SourceOdbc;
    d.tableName = strTable;
    d.dataSourceName = strDsn;
    d.userName = strUser;
    d.passwordText = strPassword;
    d.openReadOnly = 1;
    if (!reader.Open(d))
        return 1;
    reader.CopyAllColumns(columns);
    reader.Close(FALSE);
    return 0;
}

// Needs only an environment handle, as the driver manager itself keeps the list and no source is
// connected. Names and descriptions are added in pairs, so equal indexes belong together. The
// result is TRUE once a name was found, even if the listing broke off later; messages appear only
// on request.
BOOL ListOdbcDataSources(CStringArray& names, CStringArray& descriptions, BOOL bShowMessages)
{
    names.RemoveAll();
    descriptions.RemoveAll();
    SQLHANDLE env = nullptr;
    KeepOdbcDriverLogsOff();
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env) == SQL_ERROR)
    {
        if (bShowMessages)
            ShowWarning(LoadResourceString(IDS_ODBC_ALLOC_ENV_FAILED) + "\n\n" +
                            LoadResourceString(IDS_ODBC_CHECK_DRIVERS),
                        FALSE);
        return FALSE;
    }
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    bool failed = false;
    for (;;)
    {
        SQLCHAR name[256] = {}, description[256] = {};
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &nameLength, description, sizeof description,
                                      &descriptionLength);
        // Changed straight after the call, as asking for the first entry again would restart the
        // list and never reach its end.
        direction = SQL_FETCH_NEXT;
        if (rc == SQL_NO_DATA)
            break;
        if (!Ok(rc))
        {
            failed = true;
            break;
        }
        names.Add(CString(Utf8ToCp1252(reinterpret_cast<char*>(name)).c_str()));
        descriptions.Add(CString(Utf8ToCp1252(reinterpret_cast<char*>(description)).c_str()));
    }
    if (bShowMessages && failed)
        ShowWarning(LoadResourceString(IDS_ODBC_DATA_SOURCE_LIST_FAILED), FALSE);
    else if (bShowMessages && names.GetSize() == 0)
        ShowWarning(LoadResourceString(IDS_ODBC_NO_DATA_SOURCES), FALSE);
    if (SQLFreeHandle(SQL_HANDLE_ENV, env) != SQL_SUCCESS && bShowMessages)
        ShowWarning(LoadResourceString(IDS_ODBC_FREE_ENV_FAILED), FALSE);
    return names.GetSize() > 0;
}

// The table comes back unconnected and belongs to the caller; a connection is made only by Open or
// OpenTable.
std::unique_ptr<CBaseTbl> MakeOdbcTbl(CIOOptions* pOptions, std::ostream* pLog)
{
    return std::make_unique<CODBCTbl>(pLog, pOptions);
}
