// The ODBC back end over unixODBC: data source names, driver connection
// strings and server kinds. Texts travel as UTF-8 through the narrow ODBC
// calls; every value is bound with SQLBindParameter.

#include "platform/db/OdbcHeaders.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/OdbcDriverLogs.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/afx/Codepage.h"
#include "platform/db/DbBackend.h"
#include "platform/db/DbException.h"

namespace
{
// Takes one connection from its connect string to typed column values. OpenOdbcBackend builds a
// COdbcBackend, whose constructor allocates the environment and connection handles, connects and
// picks the SQL dialect; Prepare and the catalogue methods then create COdbcStatement objects on
// that connection. A statement runs through Reset, binding, execution and AfterExecute, which
// describes the result columns that Fetch and ReadValue rely on. ODBC failures that reach Check or
// ThrowOdbc leave as a CDbException holding the driver's diagnostic records. A statement's handle
// belongs to the backend's connection, so statements must be destroyed before their backend.
CString FromUtf8(const char* s, size_t n)
{
    // Passing c_str() ends the text at its first zero byte, whatever n says.
    return CString(Utf8ToCp1252(std::string_view(s, n)).c_str());
}

// Collects the diagnostic records of a handle, numbered from 1, until the driver has no more or 19
// have been read. A null handle gives an empty list. The records belong to the handle, so this has
// to run before the handle is freed.
std::vector<CDbErrorInfo> ReadDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    std::vector<CDbErrorInfo> out;
    for (SQLSMALLINT rec = 1; rec < 20 && handle; ++rec)
    {
        SQLCHAR state[8] = {};
        SQLINTEGER native = 0;
        SQLCHAR msg[1024] = {};
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, rec, state, &native, msg, sizeof msg, &len);
        if (!SQL_SUCCEEDED(rc))
            break;
        CDbErrorInfo info;
        info.m_lErrorCode = native;
        info.m_strSqlState = reinterpret_cast<const char*>(state);
        info.m_strSource = "ODBC";
        // The driver reports the full message length even when it had to cut the text, so the
        // length is limited to what fits: a 3000-byte message gives 1023 here.
        size_t n = std::min<size_t>(static_cast<size_t>(len > 0 ? len : 0), sizeof msg - 1);
        info.m_strDescription =
            FromUtf8(reinterpret_cast<const char*>(msg), strnlen(reinterpret_cast<const char*>(msg), n));
        out.push_back(info);
    }
    return out;
}

// Joins the context and the driver's messages, one per line, and throws. With an empty context, as
// Execute passes, the first message starts the text without a line break.
[[noreturn]] void ThrowOdbc(SQLSMALLINT handleType, SQLHANDLE handle, const CString& strContext)
{
    auto errors = ReadDiagnostics(handleType, handle);
    CString text = strContext;
    int code = CDbException::errorGeneric;
    for (const auto& e : errors)
    {
        // IM002 and IM003 are the driver manager's own states for a data source or driver it
        // cannot find or load. The loop keeps going after a match, so the last matching record
        // decides the code.
        text += (text.IsEmpty() ? "" : "\n") + e.m_strDescription;
        if (e.m_strSqlState == "IM002" || e.m_strSqlState == "IM003")
            code = CDbException::errorNoDriver;
        if (e.m_strSqlState == "25000" || e.m_strSqlState == "25006")
            code = CDbException::errorReadOnly;
    }
    // A failure without diagnostics still yields one error entry, so the exception's list is never
    // empty when it is thrown from here.
    if (errors.empty())
    {
        CDbErrorInfo info;
        info.m_lErrorCode = -1;
        info.m_strSource = "ODBC";
        info.m_strDescription = strContext;
        errors.push_back(info);
    }
    ThrowDbException(code, text, std::move(errors));
}

// SQL_NO_DATA passes as a success because an UPDATE or DELETE that matches no row reports it;
// AfterExecute turns it into a row count of 0.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* context)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        ThrowOdbc(handleType, handle, context);
}

// Storage for one bound parameter. SQLBindParameter keeps only addresses and the driver reads them
// during execution, so a buffer must neither move nor die before SQLExecDirect returns.
struct ParamBuffer
{
    std::string text;
    long long i = 0;
    double d = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT ts{};
    // Either SQL_NULL_DATA or the byte length of text; the fixed-size kinds bind no indicator.
    SQLLEN ind = 0;
};

class COdbcStatement : public CDbStatement
{
public:
    COdbcStatement(SQLHDBC dbc, const CString& strSql) : m_strSql(strSql)
    {
        // On failure the new statement handle does not exist, so the diagnostics are read from the
        // connection.
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmt);
        if (!SQL_SUCCEEDED(rc))
            ThrowOdbc(SQL_HANDLE_DBC, dbc, "Unable to allocate an ODBC statement.");
    }
    ~COdbcStatement() override
    {
        if (m_stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }

    void Execute(const std::vector<CDbValue>& params) override
    {
        Reset();
        // Sized once before the binding loop: growing the vector later would move the buffers and
        // leave the driver with stale addresses. They die when Execute returns, and Reset drops
        // the bindings before the next run.
        std::vector<ParamBuffer> buffers(params.size());
        for (size_t i = 0; i < params.size(); ++i)
            BindParam(static_cast<SQLUSMALLINT>(i + 1), params[i], buffers[i]);
        std::string sql = Cp1252ToUtf8(m_strSql.str());
        // The text is sent as a whole on each Execute with no earlier SQLPrepare, so a syntax
        // error shows up here and not when the backend's Prepare creates the statement.
        SQLRETURN rc =
            SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
        Check(rc, SQL_HANDLE_STMT, m_stmt, "");
        AfterExecute(rc);
    }

    // Runs a catalogue function instead of a statement text.
    void RunCatalog(const std::function<SQLRETURN(SQLHSTMT)>& fn, const char* context)
    {
        Reset();
        SQLRETURN rc = fn(m_stmt);
        Check(rc, SQL_HANDLE_STMT, m_stmt, context);
        AfterExecute(rc);
    }

    const std::vector<CDbColumnInfo>& GetColumns() const override { return m_columns; }

    // Reads the next row, converting columns from left to right, since many drivers only allow
    // SQLGetData in ascending column order. At the end of the rows it returns false and leaves
    // values as they were.
    bool Fetch(std::vector<CDbValue>& values) override
    {
        // A statement without a result set has no cursor, and SQLFetch on it would be an error
        // instead of an end of data.
        if (m_columns.empty())
            return false;
        SQLRETURN rc = SQLFetch(m_stmt);
        if (rc == SQL_NO_DATA)
            return false;
        Check(rc, SQL_HANDLE_STMT, m_stmt, "Unable to fetch a record.");
        values.clear();
        for (size_t i = 0; i < m_columns.size(); ++i)
            values.push_back(ReadValue(static_cast<SQLUSMALLINT>(i + 1), i));
        return true;
    }

    long long GetRowsAffected() const override { return m_nRows; }

private:
    // Closes an open cursor and forgets the parameter bindings, so the same handle can run again.
    // SQL_CLOSE through SQLFreeStmt is harmless when no cursor is open.
    void Reset() override
    {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
        m_columns.clear();
        m_textOnly.clear();
        m_nRows = -1;
    }

    // Describes the result columns, or takes the affected row count when there are none. The count
    // stays at -1 for a query or when the driver cannot tell it, and becomes 0 when execution gave
    // SQL_NO_DATA.
    void AfterExecute(SQLRETURN rc)
    {
        SQLSMALLINT n = 0;
        if (rc != SQL_NO_DATA)
            SQLNumResultCols(m_stmt, &n);
        for (SQLSMALLINT c = 1; c <= n; ++c)
        {
            SQLCHAR name[512] = {};
            SQLSMALLINT nameLen = 0, type = 0, decimals = 0, nullable = 0;
            SQLULEN size = 0;
            Check(SQLDescribeCol(m_stmt, static_cast<SQLUSMALLINT>(c), name, sizeof name, &nameLen, &type, &size,
                                 &decimals, &nullable),
                  SQL_HANDLE_STMT, m_stmt, "Unable to describe a result column.");
            CDbColumnInfo info;
            info.m_strName = FromUtf8(reinterpret_cast<const char*>(name),
                                      strnlen(reinterpret_cast<const char*>(name), sizeof name));
            // ReadValue chooses its conversion by comparing this type with the DbSqlType
            // constants, so it is normalized before it is stored.
            info.m_nSqlType = DbSqlType::Normalize(type);
            // Drivers may report huge sizes for unbounded columns; 4294967295, for instance, is
            // stored as 2147483647.
            info.m_lSize = static_cast<long>(size > 0x7fffffff ? 0x7fffffff : size);
            info.m_nDecimals = decimals;
            // A column whose nullability the driver does not know counts as nullable.
            info.m_bNullable = nullable != SQL_NO_NULLS;
            m_columns.push_back(info);
        }
        // One flag per column, in step with m_columns. ReadValue sets a flag when the driver
        // refuses a native form, and it then holds for the remaining rows of this result.
        m_textOnly.assign(m_columns.size(), false);
        SQLLEN rows = -1;
        if (n == 0 && rc != SQL_NO_DATA && SQL_SUCCEEDED(SQLRowCount(m_stmt, &rows)))
            m_nRows = rows;
        else if (rc == SQL_NO_DATA)
            m_nRows = 0;
    }

    // Copies the value into b and binds b's address, choosing the C and SQL types by the value's
    // kind. The index counts from 1, as ODBC requires.
    void BindParam(SQLUSMALLINT idx, const CDbValue& v, ParamBuffer& b)
    {
        SQLRETURN rc = SQL_SUCCESS;
        switch (v.GetKind())
        {
        case CDbValue::kindNull:
            // The indicator alone marks the null, so no data address is needed; a type and a size
            // of 1 are still given because the call requires them.
            b.ind = SQL_NULL_DATA;
            rc = SQLBindParameter(m_stmt, idx, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &b.ind);
            break;
        case CDbValue::kindBool:
            b.bit = v.AsBool() ? 1 : 0;
            rc = SQLBindParameter(m_stmt, idx, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &b.bit, 0, nullptr);
            break;
        case CDbValue::kindInt:
            b.i = v.AsInt();
            // 19 is the digit count of the largest 64-bit integer, 9223372036854775807.
            rc = SQLBindParameter(m_stmt, idx, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &b.i, 0, nullptr);
            break;
        case CDbValue::kindDouble:
            b.d = v.AsDouble();
            rc = SQLBindParameter(m_stmt, idx, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.d, 0, nullptr);
            break;
        case CDbValue::kindDate:
        {
            // The fields are cut from the formatted text by position: "2024-03-05 14:07:09" gives
            // 2024 at 0, 03 at 5, 05 at 8, 14 at 11, 07 at 14 and 09 at 17. The fraction stays 0
            // from the buffer's initialization. A change to the layout of FormatDbDateTime would
            // have to be matched here.
            CString t = FormatDbDateTime(v.AsDate());
            b.ts.year = static_cast<SQLSMALLINT>(std::atoi(t.Left(4)));
            b.ts.month = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(5, 2)));
            b.ts.day = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(8, 2)));
            b.ts.hour = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(11, 2)));
            b.ts.minute = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(14, 2)));
            b.ts.second = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(17, 2)));
            rc = SQLBindParameter(m_stmt, idx, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &b.ts,
                                  0, nullptr);
            break;
        }
        case CDbValue::kindText:
        {
            b.text = Cp1252ToUtf8(v.AsText().str());
            b.ind = static_cast<SQLLEN>(b.text.size());
            // The size counts UTF-8 bytes, not characters, so a text of one "é" has size 2. An
            // empty text declares 1, because drivers may refuse a column size of 0, while its
            // indicator still says 0 bytes. Up to 4000 bytes go as SQL_VARCHAR and 4001 or more as
            // SQL_LONGVARCHAR.
            SQLULEN size = b.text.empty() ? 1 : b.text.size();
            rc = SQLBindParameter(m_stmt, idx, SQL_PARAM_INPUT, SQL_C_CHAR, size > 4000 ? SQL_LONGVARCHAR : SQL_VARCHAR,
                                  size, 0, b.text.data(), b.ind, &b.ind);
            break;
        }
        case CDbValue::kindBinary:
        {
            const auto& bytes = v.AsBinary();
            // The string serves as a plain byte buffer; its length travels in the indicator, so
            // zero bytes inside the data are kept.
            b.text.assign(bytes.begin(), bytes.end());
            b.ind = static_cast<SQLLEN>(b.text.size());
            rc = SQLBindParameter(m_stmt, idx, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                  b.text.empty() ? 1 : b.text.size(), 0, b.text.data(), b.ind, &b.ind);
            break;
        }
        }
        if (!SQL_SUCCEEDED(rc))
            ThrowOdbc(SQL_HANDLE_STMT, m_stmt, "Unable to bind a value to the statement.");
    }

    // The whole value of a column as bytes (text or binary, in pieces).
    bool ReadPieces(SQLUSMALLINT col, SQLSMALLINT cType, std::string& out)
    {
        out.clear();
        char buf[4096];
        for (;;)
        {
            SQLLEN ind = 0;
            SQLRETURN rc = SQLGetData(m_stmt, col, cType, buf, sizeof buf, &ind);
            // Reached when the previous piece ended the value but was not reported with a plain
            // SQL_SUCCESS.
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc))
                ThrowOdbc(SQL_HANDLE_STMT, m_stmt, "Unable to read a field value.");
            if (ind == SQL_NULL_DATA)
                return false;
            // Text pieces lose one byte of the buffer to the terminating zero. The indicator gives
            // the bytes left before this call, or SQL_NO_TOTAL: a 10000-byte text reports 10000,
            // 5905 and 1810, of which 4095, 4095 and 1810 are taken. SQL_NO_TOTAL is negative and
            // has to be tested before the cast to size_t.
            size_t room = cType == SQL_C_CHAR ? sizeof buf - 1 : sizeof buf;
            size_t got = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > room) ? room : static_cast<size_t>(ind);
            if (cType == SQL_C_CHAR)
                got = strnlen(buf, got);
            out.append(buf, got);
            if (rc == SQL_SUCCESS)
                break;
        }
        return true;
    }

    // Tries the driver's native form for bits and floating-point numbers, and otherwise reads
    // bytes or text and parses it by column type. Text that does not parse is returned as it is,
    // so an odd value reaches the caller instead of an error.
    CDbValue ReadValue(SQLUSMALLINT col, size_t i)
    {
        namespace T = DbSqlType;
        short type = m_columns[i].m_nSqlType;
        // An integer column is read as text: a driver that types a column by
        // its first row (SQLite's for a UNION or an expression) would cut a
        // later row's 0.3 to 0 when asked for an integer.
        if (!m_textOnly[i] && type == T::Bit)
        {
            long long v = 0;
            SQLLEN ind = 0;
            SQLRETURN rc = SQLGetData(m_stmt, col, SQL_C_SBIGINT, &v, sizeof v, &ind);
            if (SQL_SUCCEEDED(rc))
            {
                if (ind == SQL_NULL_DATA)
                    return CDbValue();
                return type == T::Bit ? CDbValue(v != 0) : CDbValue(v);
            }
            m_textOnly[i] = true; // the driver cannot give this form: read the text
        }
        if (!m_textOnly[i] && (type == T::Double || type == T::Float || type == T::Real))
        {
            double v = 0;
            SQLLEN ind = 0;
            SQLRETURN rc = SQLGetData(m_stmt, col, SQL_C_DOUBLE, &v, sizeof v, &ind);
            if (SQL_SUCCEEDED(rc))
                return ind == SQL_NULL_DATA ? CDbValue() : CDbValue(v);
            // As with bits above, a refused conversion falls through to the text read below, for
            // this row and the following ones.
            m_textOnly[i] = true;
        }
        std::string raw;
        if (T::IsBinary(type))
        {
            if (!ReadPieces(col, SQL_C_BINARY, raw))
                return CDbValue();
            return CDbValue::FromBinary(std::vector<unsigned char>(raw.begin(), raw.end()));
        }
        if (!ReadPieces(col, SQL_C_CHAR, raw))
            return CDbValue();
        // The pieces are converted only once joined, since a piece may end in the middle of a
        // multi-byte UTF-8 character.
        CString text = FromUtf8(raw.data(), raw.size());
        if (T::IsDateTime(type))
        {
            double d = 0;
            // A driver may deliver dates in a form the parser does not know; such a value stays
            // text.
            if (ParseDbDateTime(text, d))
                return CDbValue::FromDate(d);
            return CDbValue(text);
        }
        if (T::IsInteger(type) || type == T::Bit || type == T::Numeric || type == T::Decimal || type == T::Double ||
            type == T::Float || type == T::Real)
        {
            CString trimmed = text;
            trimmed.Trim();
            double d = 0;
            const char* b = trimmed.GetString();
            // from_chars ignores the locale, so the decimal sign is a point everywhere. It also
            // does not skip leading blanks, hence the trimming, and a parse counts only if it used
            // up the whole text.
            auto r = std::from_chars(b, b + trimmed.GetLength(), d);
            if (T::IsInteger(type))
            {
                long long n = 0;
                // "42" is consumed entirely and stays an integer. For "0.3" the parse stops at the
                // point, and for a number beyond 64 bits it reports a range error; both then use
                // the double parsed above.
                auto whole = std::from_chars(b, b + trimmed.GetLength(), n);
                if (whole.ec == std::errc() && whole.ptr == b + trimmed.GetLength())
                    return CDbValue(n);
            }
            if (r.ec == std::errc() && r.ptr == b + trimmed.GetLength())
            {
                if (type == T::Bit)
                    return CDbValue(d != 0);
                return CDbValue(d); // an integer column's value with a fraction keeps it
            }
        }
        return CDbValue(text);
    }

    // Owned by this object and freed in its destructor.
    SQLHSTMT m_stmt = nullptr;
    CString m_strSql;
    std::vector<CDbColumnInfo> m_columns;
    // Columns to be read as text in the current result; see ReadValue.
    std::vector<bool> m_textOnly;
    // -1 means unknown or not applicable, 0 that nothing was affected.
    long long m_nRows = -1;
};

class COdbcBackend : public CDbBackend
{
public:
    // Connects completely or throws. A constructor that throws does not run its own destructor, so
    // the failure branches call Free themselves before throwing.
    COdbcBackend(const CString& strConnect, bool bReadOnly, const CString& strDescription, long nLoginTimeout)
        : m_bReadOnly(bReadOnly), m_strDescription(strDescription)
    {
        KeepOdbcDriverLogsOff();
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env)))
            ThrowDbException(CDbException::errorNoDriver, "ODBC call to SQLAllocEnv failed.");
        // The version must be declared before a connection handle can be allocated on the
        // environment.
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc)))
        {
            Free();
            ThrowDbException(CDbException::errorNoDriver, "ODBC call to SQLAllocConnect failed.");
        }
        // The login timeout applies to the connection attempt, so it is set before it. With 0 or
        // less the driver's own default stays in force.
        if (nLoginTimeout > 0)
            SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT,
                              reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(nLoginTimeout)), 0);
        if (bReadOnly)
            SQLSetConnectAttr(m_dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
        std::string conn = Cp1252ToUtf8(WithoutDriverLogs(strConnect).str());
        SQLCHAR out[1024];
        SQLSMALLINT outLen = 0;
        // SQL_DRIVER_NOPROMPT makes an incomplete connect string fail instead of opening a dialog.
        SQLRETURN rc =
            SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(conn.data()),
                             static_cast<SQLSMALLINT>(conn.size()), out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
        std::fill(conn.begin(), conn.end(), '\0'); // the text may hold a password
        if (!SQL_SUCCEEDED(rc))
        {
            // The records are copied out first, because Free destroys the handle that holds them.
            auto errors = ReadDiagnostics(SQL_HANDLE_DBC, m_dbc);
            Free();
            CString text = "Unable to open database [" + strDescription + "]";
            int code = CDbException::errorGeneric;
            for (const auto& e : errors)
            {
                text += "\n" + e.m_strDescription;
                if (e.m_strSqlState == "IM002" || e.m_strSqlState == "IM003")
                    code = CDbException::errorNoDriver;
            }
            ThrowDbException(code, text, std::move(errors));
        }
        m_bConnected = true;
        // Product name and quote character can only be asked of an open connection, so the dialect
        // is chosen last.
        CString dbms = GetInfoText(SQL_DBMS_NAME);
        CString quote = GetInfoText(SQL_IDENTIFIER_QUOTE_CHAR);
        m_dialect = CDbDialect::FromDbmsName(dbms, quote);
    }
    ~COdbcBackend() override { Free(); }

    std::unique_ptr<CDbStatement> Prepare(const CString& strSql) override
    {
        return std::make_unique<COdbcStatement>(m_dbc, strSql);
    }

    const CDbDialect& GetDialect() const override { return m_dialect; }
    bool IsReadOnly() const override { return m_bReadOnly; }
    CString GetDescription() const override { return m_strDescription; }

    // ODBC has no call to begin a transaction: with autocommit off, the next statement opens one,
    // which lasts until CommitTrans or Rollback.
    void BeginTrans() override
    {
        Check(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, m_dbc, "Unable to start a transaction.");
    }
    void CommitTrans() override { EndTran(SQL_COMMIT); }
    void Rollback() override { EndTran(SQL_ROLLBACK); }

    std::vector<CDbTableInfo> ListTables() override
    {
        COdbcStatement st(m_dbc, "");
        st.RunCatalog([](SQLHSTMT h) { return SQLTables(h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0); },
                      "Unable to list the tables.");
        std::vector<CDbTableInfo> out;
        std::vector<CDbValue> row;
        while (st.Fetch(row))
        {
            // Catalogue results are read by position, counted from 0 here while ODBC counts from
            // 1: 2 is the table name and 3 its type. Shorter rows are skipped.
            if (row.size() < 4)
                continue;
            CDbTableInfo t;
            t.m_strName = row[2].AsText();
            t.m_strType = row[3].AsText();
            out.push_back(t);
        }
        return out;
    }

    // Reads the columns from the catalogue without running a query on the table. Without a schema
    // in strTable a null is passed, which leaves the schema unrestricted.
    std::vector<CDbColumnInfo> ListColumns(const CString& strTable) override
    {
        CString schema, table;
        Split(strTable, schema, table);
        std::string s = Cp1252ToUtf8(schema.str()), t = Cp1252ToUtf8(table.str());
        COdbcStatement st(m_dbc, "");
        st.RunCatalog(
            [&](SQLHSTMT h)
            {
                return SQLColumns(h, nullptr, 0, s.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(s.data()),
                                  static_cast<SQLSMALLINT>(s.size()), reinterpret_cast<SQLCHAR*>(t.data()),
                                  static_cast<SQLSMALLINT>(t.size()), nullptr, 0);
            },
            "Unable to read the columns.");
        std::vector<CDbColumnInfo> out;
        std::vector<CDbValue> row;
        while (st.Fetch(row))
        {
            if (row.size() < 11)
                continue;
            CDbColumnInfo c;
            c.m_strName = row[3].AsText();
            c.m_nSqlType = DbSqlType::Normalize(static_cast<short>(row[4].AsInt()));
            c.m_strTypeName = row[5].AsText();
            c.m_lSize = static_cast<long>(row[6].AsInt());
            c.m_nDecimals = static_cast<short>(row[8].AsInt());
            c.m_bNullable = row[10].AsInt() != SQL_NO_NULLS;
            out.push_back(c);
        }
        // The catalogue call answers an unknown table with no rows and not with an error, so an
        // empty list is what reveals it.
        if (out.empty())
            ThrowDbException(CDbException::errorGeneric, "no such table: " + strTable);
        return out;
    }

    std::vector<CDbIndexInfo> ListIndexes(const CString& strTable) override
    {
        CString schema, table;
        Split(strTable, schema, table);
        std::string s = Cp1252ToUtf8(schema.str()), t = Cp1252ToUtf8(table.str());
        // The block ends the statement before GetRowIdentity opens its own, since some drivers
        // allow only one active statement on a connection.
        std::vector<CDbIndexInfo> out;
        {
            COdbcStatement st(m_dbc, "");
            st.RunCatalog(
                [&](SQLHSTMT h)
                {
                    return SQLStatistics(h, nullptr, 0, s.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(s.data()),
                                         static_cast<SQLSMALLINT>(s.size()), reinterpret_cast<SQLCHAR*>(t.data()),
                                         static_cast<SQLSMALLINT>(t.size()), SQL_INDEX_ALL, SQL_QUICK);
                },
                "Unable to read the indexes.");
            std::vector<CDbValue> row;
            while (st.Fetch(row))
            {
                // SQLStatistics mixes in a row about the table itself, which names no index and is
                // left out.
                if (row.size() < 10 || row[6].AsInt() == SQL_TABLE_STAT || row[5].IsNull())
                    continue;
                CString name = row[5].AsText();
                // There is one row per index column, and rows of one index arrive together in
                // column order, so a change of name starts a new index. Rows X/A, X/B, Y/C give X
                // with A and B, then Y with C.
                if (out.empty() || out.back().m_strName != name)
                {
                    CDbIndexInfo idx;
                    idx.m_strName = name;
                    // The catalogue field says non-unique, so 0 means unique.
                    idx.m_bUnique = row[3].AsInt() == 0;
                    out.push_back(idx);
                }
                out.back().m_fields.push_back(row[8].AsText());
                out.back().m_descending.push_back(row[9].AsText() == "D");
            }
        }
        std::vector<CString> pk = GetRowIdentity(strTable);
        // An index counts as primary if it is unique and has the key's columns in the key's order;
        // for a key (A, B), an index on (B, A) does not.
        for (auto& idx : out)
            idx.m_bPrimary = !pk.empty() && idx.m_fields == pk && idx.m_bUnique;
        return out;
    }

    // Returns the primary key's columns in key order, or an empty list when there is no key or it
    // cannot be read.
    std::vector<CString> GetRowIdentity(const CString& strTable) override
    {
        CString schema, table;
        Split(strTable, schema, table);
        std::string s = Cp1252ToUtf8(schema.str()), t = Cp1252ToUtf8(table.str());
        std::vector<CString> keys;
        try
        {
            COdbcStatement st(m_dbc, "");
            st.RunCatalog(
                [&](SQLHSTMT h)
                {
                    return SQLPrimaryKeys(h, nullptr, 0, s.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(s.data()),
                                          static_cast<SQLSMALLINT>(s.size()), reinterpret_cast<SQLCHAR*>(t.data()),
                                          static_cast<SQLSMALLINT>(t.size()));
                },
                "Unable to read the primary key.");
            std::vector<std::pair<long long, CString>> cols;
            std::vector<CDbValue> row;
            while (st.Fetch(row))
                if (row.size() >= 5)
                    cols.emplace_back(row[4].AsInt(), row[3].AsText());
            // Orders by the column's position within the key, so the result does not depend on the
            // order in which the driver returns the rows.
            std::sort(cols.begin(), cols.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& c : cols)
                keys.push_back(c.second);
        }
        catch (CDbException* e)
        {
            // The exception is thrown by pointer, so the handler has to release it.
            e->Delete(); // a driver without primary-key information: no identity
            keys.clear();
        }
        return keys;
    }

private:
    static void Split(const CString& strName, CString& schema, CString& table)
    {
        // Splits at the first dot: "dbo.Orders" gives "dbo" and "Orders". A name without a dot, or
        // starting with one, is taken whole as the table.
        int dot = strName.Find('.');
        if (dot > 0)
        {
            schema = strName.Left(dot);
            table = strName.Mid(dot + 1);
        }
        else
        {
            schema.Empty();
            table = strName;
        }
    }

    CString GetInfoText(SQLUSMALLINT what)
    {
        char buf[256] = {};
        SQLSMALLINT len = 0;
        // The buffer is zeroed and its last byte withheld from the driver, so the text is always
        // terminated. A failed query gives an empty text, not an error.
        if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, what, buf, sizeof buf - 1, &len)))
            return CString();
        return FromUtf8(buf, strnlen(buf, sizeof buf));
    }

    // Ends the transaction and returns the connection to autocommit, so later statements commit
    // one by one until the next BeginTrans. The result of SQLEndTran is checked only after that
    // switch.
    void EndTran(SQLSMALLINT how)
    {
        SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, how);
        SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        Check(rc, SQL_HANDLE_DBC, m_dbc,
              how == SQL_COMMIT ? "Unable to commit the transaction." : "Unable to roll back the transaction.");
    }

    // Releases in the order ODBC demands: disconnect, connection handle, environment. Handles are
    // set to null, so the destructor or a second call finds nothing left to do; a connection that
    // never opened is freed without SQLDisconnect.
    void Free()
    {
        if (m_dbc)
        {
            if (m_bConnected)
                SQLDisconnect(m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
            m_dbc = nullptr;
        }
        if (m_env)
        {
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
            m_env = nullptr;
        }
        m_bConnected = false;
    }

    SQLHENV m_env = nullptr;
    SQLHDBC m_dbc = nullptr;
    bool m_bConnected = false;
    // What the caller asked for; the driver is not queried for the mode it really uses.
    bool m_bReadOnly;
    CString m_strDescription;
    CDbDialect m_dialect;
};
} // namespace

std::unique_ptr<CDbBackend> OpenOdbcBackend(const CString& strConnect, bool bReadOnly, const CString& strDescription,
                                            long nLoginTimeout)
{
    return std::make_unique<COdbcBackend>(strConnect, bReadOnly, strDescription, nLoginTimeout);
}
