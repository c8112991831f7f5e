// The back end over libpq: a PostgreSQL server reached directly, without the
// ODBC driver. Statements take "?" markers like the other back ends (sent as
// $1, $2, ... with the values in text form); rows in bulk go by COPY FROM
// STDIN on the same connection, so one transaction holds a case's tables
// and their rows. Texts are CP-1252 in the program and UTF-8 on the wire.
//
// Inside a transaction each statement runs under a savepoint: a statement
// the server refuses is undone alone and the transaction goes on, as it does
// through the ODBC driver (a failed probe of a table does not lose the case).
#include "platform/db/DbBackend.h"
#include "platform/db/DbConnectString.h"
#include "platform/db/DbException.h"
#include "platform/db/PqLibrary.h"

#include "platform/afx/Codepage.h"

#include <cstdlib>
#include <string>
#include <vector>

void CDbBackend::CopyRows(const CString&, const std::vector<CString>&, const std::vector<CDbValue>&)
{
    ThrowDbException(CDbException::errorGeneric, "this database takes no rows in bulk");
}

namespace
{
// Type ids of the server's built-in types.
enum : Oid
{
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700
};

short SqlTypeOf(Oid type)
{
    switch (type)
    {
    case kBool: return DbSqlType::Bit;
    case kBytea: return DbSqlType::LongVarBinary;
    case kInt8: return DbSqlType::BigInt;
    case kInt2: return DbSqlType::SmallInt;
    case kInt4: return DbSqlType::Integer;
    case kText: return DbSqlType::LongVarChar;
    case kFloat4: return DbSqlType::Real;
    case kFloat8: return DbSqlType::Double;
    case kBpchar: return DbSqlType::Char;
    case kVarchar: return DbSqlType::VarChar;
    case kDate: return DbSqlType::Date;
    case kTime: return DbSqlType::Time;
    case kTimestamp:
    case kTimestampTz: return DbSqlType::Timestamp;
    case kNumeric: return DbSqlType::Numeric;
    default: return DbSqlType::VarChar;
    }
}

CString FromUtf8(const char* s)
{
    return CString(Utf8ToCp1252(s ? s : "").c_str());
}

std::string Utf8(const CString& s)
{
    return Cp1252ToUtf8(s.str());
}

// The value as the server reads it in text form.
std::string ParamText(const CDbValue& v)
{
    switch (v.GetKind())
    {
    case CDbValue::kindBool: return v.AsBool() ? "1" : "0";
    case CDbValue::kindText: return Utf8(v.TextRef());
    case CDbValue::kindBinary:
    {
        static const char* hex = "0123456789abcdef";
        std::string out = "\\x";
        for (unsigned char b : v.AsBinary())
        {
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        return out;
    }
    default: return Utf8(v.AsText());
    }
}

// The statement with its "?" markers numbered; markers inside quotes and
// comments are text. nMarkers: how many there are.
std::string NumberMarkers(const std::string& sql, int& nMarkers)
{
    std::string out;
    out.reserve(sql.size() + 16);
    nMarkers = 0;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i)
    {
        const char c = sql[i];
        if (quote != 0)
        {
            out += c;
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-')
        {
            const size_t end = sql.find('\n', i);
            out.append(sql, i, end == std::string::npos ? std::string::npos : end - i);
            if (end == std::string::npos)
                break;
            i = end - 1;
            continue;
        }
        if (c == '?' && quote == 0)
        {
            out += '$' + std::to_string(++nMarkers);
            continue;
        }
        out += c;
    }
    return out;
}

// A value of a result in the program's form for its column's type.
CDbValue ResultValue(const char* text, Oid type)
{
    switch (type)
    {
    case kBool: return CDbValue(text[0] == 't');
    case kInt2:
    case kInt4:
    case kInt8: return CDbValue(std::strtoll(text, nullptr, 10));
    case kFloat4:
    case kFloat8:
    case kNumeric: return CDbValue(std::strtod(text, nullptr));
    case kDate:
    case kTimestamp:
    case kTimestampTz:
    {
        double oleDate = 0;
        if (ParseDbDateTime(CString(text), oleDate))
            return CDbValue::FromDate(oleDate);
        return CDbValue(FromUtf8(text));
    }
    default: return CDbValue(FromUtf8(text));
    }
}

void AppendCopyValue(std::string& out, const CDbValue& v)
{
    if (v.IsNull())
    {
        out += "\\N";
        return;
    }
    AppendCopyEscaped(out, ParamText(v));
}

class CPqConnection
{
public:
    CPqConnection(const CPqLibrary& pq, PGconn* conn, CString description)
        : m_pq(pq), m_conn(conn), m_strDescription(std::move(description))
    {
    }
    ~CPqConnection() { m_pq.PQfinish(m_conn); }
    CPqConnection(const CPqConnection&) = delete;
    CPqConnection& operator=(const CPqConnection&) = delete;

    const CPqLibrary& Pq() const { return m_pq; }
    const CString& Description() const { return m_strDescription; }
    bool InTransaction() const { return m_bInTransaction; }
    void SetInTransaction(bool b) { m_bInTransaction = b; }

    // Runs a statement without values; throws with the server's message.
    void Run(const char* sql)
    {
        PGresult* r = m_pq.PQexec(m_conn, sql);
        Check(r, sql);
        m_pq.PQclear(r);
    }

    // Runs a statement (under a savepoint in a transaction) and answers its result.
    PGresult* Exec(const std::string& sql, int nParams, const char* const* values)
    {
        if (m_bInTransaction)
            Run("SAVEPOINT quor_statement");
        PGresult* r = nParams == 0
                          ? m_pq.PQexec(m_conn, sql.c_str())
                          : m_pq.PQexecParams(m_conn, sql.c_str(), nParams, nullptr, values, nullptr, nullptr, 0);
        const ExecStatusType status = m_pq.PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        {
            if (m_bInTransaction)
                m_pq.PQclear(m_pq.PQexec(m_conn, "ROLLBACK TO SAVEPOINT quor_statement"));
            Check(r, sql.c_str());
        }
        if (m_bInTransaction)
            Run("RELEASE SAVEPOINT quor_statement");
        return r;
    }

    // The rows (COPY text) into the table's columns; a refused row fails the whole COPY.
    void Copy(const std::string& copySql, const std::string& data)
    {
        PGresult* r = m_pq.PQexec(m_conn, copySql.c_str());
        if (m_pq.PQresultStatus(r) != PGRES_COPY_IN)
            Check(r, copySql.c_str());
        m_pq.PQclear(r);
        CString failure;
        if (m_pq.PQputCopyData(m_conn, data.data(), static_cast<int>(data.size())) != 1)
            failure = FromUtf8(m_pq.PQerrorMessage(m_conn));
        m_pq.PQputCopyEnd(m_conn, failure.IsEmpty() ? nullptr : "the rows could not be sent");
        PGresult* last = nullptr;
        while (PGresult* next = m_pq.PQgetResult(m_conn))
        {
            if (last)
                m_pq.PQclear(last);
            last = next;
        }
        if (!last)
            ThrowDbException(CDbException::errorGeneric, m_strDescription + ": the server did not answer the COPY");
        Check(last, copySql.c_str());
        m_pq.PQclear(last);
    }

private:
    // Throws (and clears r) unless r succeeded.
    void Check(PGresult* r, const char* sql)
    {
        const ExecStatusType status = r ? m_pq.PQresultStatus(r) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN)
            return;
        CString why = FromUtf8(r ? m_pq.PQresultErrorMessage(r) : m_pq.PQerrorMessage(m_conn));
        why.TrimRight();
        const char* state = r ? m_pq.PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        CDbErrorInfo info;
        info.m_strSqlState = state ? state : "";
        info.m_strSource = "PostgreSQL";
        info.m_strDescription = why;
        if (r)
            m_pq.PQclear(r);
        ThrowDbException(CDbException::errorGeneric, why + " (" + FromUtf8(sql).Left(200) + ")", {info});
    }

    const CPqLibrary& m_pq;
    PGconn* m_conn;
    CString m_strDescription;
    bool m_bInTransaction = false;
};

class CPqStatement : public CDbStatement
{
public:
    CPqStatement(CPqConnection& conn, const CString& strSql) : m_conn(conn)
    {
        m_sql = NumberMarkers(Utf8(strSql), m_nMarkers);
    }
    ~CPqStatement() override { Clear(); }

    void Execute(const std::vector<CDbValue>& params) override
    {
        Clear();
        if (static_cast<int>(params.size()) != m_nMarkers)
            ThrowDbException(CDbException::errorGeneric, "the statement takes " + std::to_string(m_nMarkers) +
                                                             " values, not " + std::to_string(params.size()));
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        for (size_t i = 0; i < params.size(); ++i)
            if (!params[i].IsNull())
            {
                texts[i] = ParamText(params[i]);
                values[i] = texts[i].c_str();
            }
        m_result = m_conn.Exec(m_sql, m_nMarkers, values.data());
        const CPqLibrary& pq = m_conn.Pq();
        const char* changed = pq.PQcmdTuples(m_result);
        m_nRows = changed && *changed ? std::atoll(changed) : -1;
        m_nRowCount = pq.PQntuples(m_result);
        m_types.clear();
        m_columns.clear();
        for (int c = 0; c < pq.PQnfields(m_result); ++c)
        {
            CDbColumnInfo info;
            info.m_strName = FromUtf8(pq.PQfname(m_result, c));
            m_types.push_back(pq.PQftype(m_result, c));
            info.m_nSqlType = SqlTypeOf(m_types.back());
            m_columns.push_back(info);
        }
    }
    const std::vector<CDbColumnInfo>& GetColumns() const override { return m_columns; }
    bool Fetch(std::vector<CDbValue>& values) override
    {
        if (!m_result || m_nNext >= m_nRowCount)
            return false;
        const CPqLibrary& pq = m_conn.Pq();
        values.resize(m_columns.size());
        for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
            values[c] = pq.PQgetisnull(m_result, m_nNext, c)
                            ? CDbValue::Null()
                            : ResultValue(pq.PQgetvalue(m_result, m_nNext, c), m_types[c]);
        ++m_nNext;
        return true;
    }
    long long GetRowsAffected() const override { return m_nRows; }
    void Reset() override { Clear(); }

private:
    void Clear()
    {
        if (m_result)
            m_conn.Pq().PQclear(m_result);
        m_result = nullptr;
        m_nNext = 0;
        m_nRowCount = 0;
    }

    CPqConnection& m_conn;
    std::string m_sql;
    int m_nMarkers = 0;
    PGresult* m_result = nullptr;
    int m_nNext = 0;
    int m_nRowCount = 0;
    long long m_nRows = -1;
    std::vector<CDbColumnInfo> m_columns;
    std::vector<Oid> m_types;
};

class CPqBackend : public CDbBackend
{
public:
    explicit CPqBackend(std::unique_ptr<CPqConnection> conn)
        : m_conn(std::move(conn)), m_dialect(CDbDialect::dialectPostgreSql, "\"")
    {
    }

    std::unique_ptr<CDbStatement> Prepare(const CString& strSql) override
    {
        return std::make_unique<CPqStatement>(*m_conn, strSql);
    }
    const CDbDialect& GetDialect() const override { return m_dialect; }
    bool IsReadOnly() const override { return false; }
    CString GetDescription() const override { return m_conn->Description(); }

    void BeginTrans() override
    {
        m_conn->Run("BEGIN");
        m_conn->SetInTransaction(true);
    }
    void CommitTrans() override
    {
        m_conn->SetInTransaction(false);
        m_conn->Run("COMMIT");
    }
    void Rollback() override
    {
        m_conn->SetInTransaction(false);
        m_conn->Run("ROLLBACK");
    }

    std::vector<CDbTableInfo> ListTables() override
    {
        std::vector<CDbTableInfo> tables;
        for (const auto& row : Query("SELECT c.relname, c.relkind FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                     "c.relnamespace WHERE c.relkind IN ('r', 'p', 'v', 'm') AND n.nspname NOT IN "
                                     "('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg_toast%' "
                                     "ORDER BY 1",
                                     {}))
            tables.push_back({row[0].AsText(), row[1].AsText() == "v" || row[1].AsText() == "m" ? "VIEW" : "TABLE"});
        return tables;
    }
    std::vector<CDbColumnInfo> ListColumns(const CString& strTable) override
    {
        std::vector<CDbColumnInfo> columns;
        for (const auto& row : Query("SELECT a.attname, a.atttypid::int, format_type(a.atttypid, a.atttypmod), "
                                     "a.atttypmod, a.attnotnull FROM pg_attribute a WHERE a.attrelid = " +
                                         TableOid() + " AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
                                     {strTable}))
        {
            CDbColumnInfo c;
            c.m_strName = row[0].AsText();
            const Oid type = static_cast<Oid>(row[1].AsInt());
            c.m_nSqlType = SqlTypeOf(type);
            c.m_strTypeName = row[2].AsText();
            const long mod = static_cast<long>(row[3].AsInt());
            if (type == kVarchar || type == kBpchar)
                c.m_lSize = mod >= 4 ? mod - 4 : 0;
            else if (type == kNumeric && mod >= 4)
            {
                c.m_lSize = (mod - 4) >> 16;
                c.m_nDecimals = static_cast<short>((mod - 4) & 0xffff);
            }
            c.m_bNullable = !row[4].AsBool();
            columns.push_back(c);
        }
        return columns;
    }
    std::vector<CDbIndexInfo> ListIndexes(const CString& strTable) override
    {
        std::vector<CDbIndexInfo> indexes;
        for (const auto& row :
             Query("SELECT ic.relname, ix.indisprimary, ix.indisunique, a.attname, (ix.indoption[k.ord - 1] & 1) = 1 "
                   "FROM pg_index ix JOIN pg_class ic ON ic.oid = ix.indexrelid CROSS JOIN LATERAL "
                   "unnest(ix.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) JOIN pg_attribute a ON a.attrelid = "
                   "ix.indrelid AND a.attnum = k.attnum WHERE ix.indrelid = " +
                       TableOid() + " ORDER BY ic.relname, k.ord",
                   {strTable}))
        {
            if (indexes.empty() || indexes.back().m_strName != row[0].AsText())
            {
                CDbIndexInfo index;
                index.m_strName = row[0].AsText();
                index.m_bPrimary = row[1].AsBool();
                index.m_bUnique = row[2].AsBool();
                indexes.push_back(index);
            }
            indexes.back().m_fields.push_back(row[3].AsText());
            indexes.back().m_descending.push_back(row[4].AsBool());
        }
        return indexes;
    }
    std::vector<CString> GetRowIdentity(const CString& strTable) override
    {
        for (const CDbIndexInfo& index : ListIndexes(strTable))
            if (index.m_bPrimary)
                return index.m_fields;
        return {};
    }

    bool CanCopyRows() const override { return true; }
    void CopyRows(const CString& strTable, const std::vector<CString>& columns,
                  const std::vector<CDbValue>& values) override
    {
        if (columns.empty() || values.empty())
            return;
        std::string sql = "COPY " + Utf8(m_dialect.QuoteIdentifier(strTable)) + " (";
        for (size_t i = 0; i < columns.size(); ++i)
            sql += (i ? ", " : "") + Utf8(m_dialect.QuoteIdentifier(columns[i]));
        sql += ") FROM STDIN";
        std::string data;
        data.reserve(values.size() * 12);
        for (size_t i = 0; i < values.size(); ++i)
        {
            AppendCopyValue(data, values[i]);
            data += (i + 1) % columns.size() == 0 ? '\n' : '\t';
        }
        m_conn->Copy(sql, data);
    }

private:
    // The table named by $1: its exact name first, else one that differs in case only.
    static std::string TableOid()
    {
        return "(SELECT c.oid FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE lower(c.relname) = "
               "lower($1) AND n.nspname NOT IN ('pg_catalog', 'information_schema') ORDER BY c.relname <> $1, "
               "n.nspname <> current_schema() LIMIT 1)";
    }
    std::vector<std::vector<CDbValue>> Query(const std::string& sql, const std::vector<CDbValue>& params)
    {
        CPqStatement statement(*m_conn, CString(sql.c_str()));
        statement.Execute(params);
        std::vector<std::vector<CDbValue>> rows;
        for (std::vector<CDbValue> row; statement.Fetch(row);)
            rows.push_back(row);
        return rows;
    }

    std::unique_ptr<CPqConnection> m_conn;
    CDbDialect m_dialect;
};

void AddItem(std::vector<std::string>& keys, std::vector<std::string>& values, const char* key, const CString& value)
{
    if (value.IsEmpty())
        return;
    keys.emplace_back(key);
    values.push_back(Utf8(value));
}

CString FindFirst(const CDbConnectParts& parts, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        CString v = FindConnectValue(parts, name);
        v.Trim();
        if (!v.IsEmpty())
            return v;
    }
    return CString();
}
} // namespace

std::unique_ptr<CDbBackend> OpenPostgresBackend(const CString& strConnect, const CString& strDescription,
                                                CString& strWhy)
{
    CDbConnectParts parts;
    CString connect = strConnect;
    if (connect.Left(5).CompareNoCase("ODBC;") == 0)
        connect = connect.Mid(5);
    if (!ParseConnectString(connect, parts))
        return nullptr;
    CString driver = FindConnectValue(parts, "DRIVER");
    driver.MakeUpper();
    const CString server = FindFirst(parts, {"SERVER", "Servername"});
    // A data source name is the driver manager's to resolve.
    if (driver.Find("POSTGRESQL") < 0 || server.IsEmpty() || !FindConnectValue(parts, "DSN").IsEmpty())
        return nullptr;
    std::string why;
    const CPqLibrary* pq = LoadPqLibrary(why);
    if (!pq)
    {
        strWhy = CString(why.c_str());
        return nullptr;
    }
    std::vector<std::string> keys, values;
    AddItem(keys, values, "host", server);
    AddItem(keys, values, "port", FindFirst(parts, {"PORT"}));
    AddItem(keys, values, "dbname", FindFirst(parts, {"DATABASE"}));
    AddItem(keys, values, "user", FindFirst(parts, {"UID", "Username"}));
    AddItem(keys, values, "password", FindFirst(parts, {"PWD", "Password"}));
    AddItem(keys, values, "sslmode", FindFirst(parts, {"SSLmode"}));
    AddItem(keys, values, "client_encoding", "UTF8");
    AddItem(keys, values, "application_name", "quor");
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        k.push_back(keys[i].c_str());
        v.push_back(values[i].c_str());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn* raw = pq->PQconnectdbParams(k.data(), v.data(), 0);
    const CString description = strDescription.IsEmpty() ? MaskConnectString(connect) : strDescription;
    if (!raw || pq->PQstatus(raw) != CONNECTION_OK)
    {
        CString reason = raw ? FromUtf8(pq->PQerrorMessage(raw)) : CString("out of memory");
        reason.TrimRight();
        if (raw)
            pq->PQfinish(raw);
        ThrowDbException(CDbException::errorGeneric, description + ": " + reason);
    }
    // The server's notices (a table created anew, ...) are not the program's messages.
    pq->PQsetNoticeProcessor(
        raw, [](void*, const char*) {}, nullptr);
    auto conn = std::make_unique<CPqConnection>(*pq, raw, description);
    // The settings the connection string gives the driver to run at connect.
    CString settings = FindConnectValue(parts, "ConnSettings");
    if (!settings.Trim().IsEmpty())
        conn->Run(Utf8(settings).c_str());
    return std::make_unique<CPqBackend>(std::move(conn));
}
