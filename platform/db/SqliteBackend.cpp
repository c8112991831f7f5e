// The SQLite back end: every file the program writes in place of an Access
// database is an SQLite file. Texts are UTF-8 in the file and Windows-1252
// in the program; dates are stored as "YYYY-MM-DD HH:MM:SS" texts in columns
// declared DATE, TIME or DATETIME and handed to the program as OLE dates.

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/afx/Codepage.h"
#include "platform/db/DbBackend.h"
#include "platform/db/DbException.h"
#include "platform/db/SqliteImage.h"
#include "platform/db/SqliteLogVfs.h"
#include "platform/os/Path.h"
#include "platform/os/SmallBlocks.h"

namespace
{
CString FromUtf8(const char* s, int n = -1)
{
    if (!s)
        return CString();
    std::string_view v = n < 0 ? std::string_view(s) : std::string_view(s, static_cast<size_t>(n));
    return CString(Utf8ToCp1252(v).c_str());
}

[[noreturn]] void ThrowSqlite(sqlite3* db, int rc, const CString& strContext = CString())
{
    CDbErrorInfo info;
    info.m_lErrorCode = db ? sqlite3_extended_errcode(db) : rc;
    info.m_strSource = "SQLite";
    info.m_strDescription = db ? FromUtf8(sqlite3_errmsg(db)) : CString(sqlite3_errstr(rc));
    CString text = info.m_strDescription;
    if (!strContext.IsEmpty())
        text = strContext + ": " + text;
    int code = CDbException::errorGeneric;
    if ((rc & 0xff) == SQLITE_READONLY)
        code = CDbException::errorReadOnly;
    ThrowDbException(code, text, {info});
}

// The ODBC type of a declared column type, with its width and scale.
short MapDeclType(const char* decl, long& size, short& decimals)
{
    size = 0;
    decimals = 0;
    if (!decl || !*decl)
        return DbSqlType::Unknown;
    CString t(decl);
    t.MakeUpper();
    int open = t.Find('(');
    if (open >= 0)
    {
        CString args = t.Mid(open + 1);
        size = std::atol(args);
        int comma = args.Find(',');
        if (comma >= 0)
            decimals = static_cast<short>(std::atoi(args.Mid(comma + 1)));
        t = t.Left(open);
    }
    t.Trim();
    namespace T = DbSqlType;
    if (t == "DATETIME" || t == "TIMESTAMP")
        return T::Timestamp;
    if (t == "DATE")
        return T::Date;
    if (t == "TIME")
        return T::Time;
    if (t == "BIT" || t == "BOOLEAN" || t == "BOOL" || t == "YESNO")
        return T::Bit;
    if (t == "TINYINT" || t == "BYTE")
        return T::TinyInt;
    if (t == "SMALLINT" || t == "SHORT")
        return T::SmallInt;
    if (t == "BIGINT")
        return T::BigInt;
    if (t.Find("INT") >= 0 || t == "LONG" || t == "COUNTER")
        return T::Integer;
    if (t == "REAL" || t == "SINGLE")
        return T::Real;
    if (t == "FLOAT")
        return T::Float;
    if (t.Find("DOUBLE") >= 0)
        return T::Double;
    if (t == "NUMERIC" || t == "NUMBER")
        return T::Numeric;
    if (t == "DECIMAL" || t == "CURRENCY" || t == "MONEY")
        return T::Decimal;
    if (t == "TEXT" || t == "MEMO" || t == "CLOB" || t == "LONGTEXT" || t == "LONG VARCHAR")
        return T::LongVarChar;
    if (t == "CHAR" || t == "CHARACTER" || t == "NCHAR")
        return T::Char;
    if (t.Find("CHAR") >= 0)
        return T::VarChar;
    if (t.Find("BLOB") >= 0 || t.Find("BINARY") >= 0)
        return T::LongVarBinary;
    return T::Unknown;
}

short TypeOfStorage(int storage)
{
    switch (storage)
    {
    case SQLITE_INTEGER: return DbSqlType::Integer;
    case SQLITE_FLOAT: return DbSqlType::Double;
    case SQLITE_BLOB: return DbSqlType::LongVarBinary;
    default: return DbSqlType::LongVarChar;
    }
}

// The statements a connection prepared and no longer uses, kept by their
// text for the next preparation of the same text: the report workers and
// the export run the same queries for every case, and preparing them again
// took a sixth of a small run. A statement is reset and its values cleared
// when it comes back. Statements that act while they are prepared (PRAGMA
// settings, which take effect then) are not kept. A transaction's begin and
// end and the reads of the file's two versions act only when run: the
// writer runs them at every case, and they are kept too.
class CSqliteStatementCache
{
public:
    CSqliteStatementCache() = default;
    CSqliteStatementCache(const CSqliteStatementCache&) = delete;
    CSqliteStatementCache& operator=(const CSqliteStatementCache&) = delete;

    static bool Keeps(const std::string& sql)
    {
        std::size_t i = 0;
        while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
            ++i;
        std::size_t end = i;
        while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end])))
            ++end;
        const CString word(sql.substr(i, end - i).c_str());
        for (const char* kept : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "REPLACE"})
            if (word.CompareNoCase(kept) == 0)
                return true;
        std::size_t last = sql.size();
        while (last > i && (std::isspace(static_cast<unsigned char>(sql[last - 1])) || sql[last - 1] == ';'))
            --last;
        const CString whole(sql.substr(i, last - i).c_str());
        for (const char* kept :
             {"BEGIN", "BEGIN IMMEDIATE", "COMMIT", "ROLLBACK", "PRAGMA data_version", "PRAGMA schema_version"})
            if (whole.CompareNoCase(kept) == 0)
                return true;
        return false;
    }

    sqlite3_stmt* Take(const std::string& sql)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_idle.begin(); it != m_idle.end(); ++it)
            if (it->first == sql)
            {
                sqlite3_stmt* stmt = it->second;
                m_idle.erase(it);
                return stmt;
            }
        return nullptr;
    }

    // Takes the statement back (or finalizes it once the connection is closing).
    void Give(const std::string& sql, sqlite3_stmt* stmt)
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_stmt* dropped = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bClosed)
                dropped = stmt;
            else
            {
                m_idle.emplace_back(sql, stmt);
                if (m_idle.size() > kMaxIdle)
                {
                    dropped = m_idle.front().second;
                    m_idle.erase(m_idle.begin());
                }
            }
        }
        sqlite3_finalize(dropped);
    }

    // The connection closes: kept statements are finalized, and those still
    // in use are finalized when they end.
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
        for (auto& [sql, stmt] : m_idle)
            sqlite3_finalize(stmt);
        m_idle.clear();
    }

private:
    static constexpr std::size_t kMaxIdle = 64;
    std::mutex m_mutex;
    bool m_bClosed = false;
    std::vector<std::pair<std::string, sqlite3_stmt*>> m_idle; // oldest first
};

class CSqliteStatement : public CDbStatement
{
public:
    CSqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    // A statement that goes back to the connection's cache when it ends.
    CSqliteStatement(sqlite3* db, sqlite3_stmt* stmt, std::shared_ptr<CSqliteStatementCache> cache, std::string sql)
        : m_db(db), m_stmt(stmt), m_cache(std::move(cache)), m_sql(std::move(sql))
    {
    }
    ~CSqliteStatement() override
    {
        if (m_cache)
            m_cache->Give(m_sql, m_stmt);
        else
            sqlite3_finalize(m_stmt);
    }

    void Execute(const std::vector<CDbValue>& params) override { ExecuteRange(params.data(), params.size()); }

    void ExecuteRange(const CDbValue* params, std::size_t count) override
    {
        // Every marker is bound below: the bindings of the last run need no clearing.
        sqlite3_reset(m_stmt);
        m_bHasRow = false;
        int expected = sqlite3_bind_parameter_count(m_stmt);
        if (expected != static_cast<int>(count))
        {
            CString msg;
            msg.Format("The statement takes %d values but %d were given.", expected, static_cast<int>(count));
            ThrowDbException(CDbException::errorBadArgument, msg);
        }
        // A statement without result rows runs to its end within this call:
        // its texts are read in place rather than copied.
        const bool inPlace = sqlite3_column_count(m_stmt) == 0;
        // A marker keeps its value from one run to the next: a null or a
        // number equal to the one it holds is not bound again (a statement
        // run for one batch of rows after another mostly binds the same
        // solution, case and model, and nulls, where the last batch had them).
        // Each value's kind is looked at once, and its number compared with
        // the marker's as it stands.
        m_bound.resize(static_cast<std::size_t>(expected));
        BoundValue* const bound = m_bound.data();
        for (int i = 0; i < expected; ++i)
        {
            const CDbValue& v = params[i];
            BoundValue& held = bound[i];
            BoundValue now;
            switch (v.GetKind())
            {
            case CDbValue::kindNull:
                if (held.kind == BoundValue::kNull)
                    continue;
                now.kind = BoundValue::kNull;
                break;
            case CDbValue::kindBool:
            case CDbValue::kindInt:
                now.kind = BoundValue::kInt;
                now.bits = static_cast<std::uint64_t>(v.IntOfNumber());
                if (held.kind == BoundValue::kInt && held.bits == now.bits)
                    continue;
                break;
            case CDbValue::kindDouble:
            {
                const double d = v.DoubleOfNumber();
                now.kind = BoundValue::kDouble;
                std::memcpy(&now.bits, &d, sizeof d);
                if (held.kind == BoundValue::kDouble && held.bits == now.bits)
                    continue;
                break;
            }
            default:
                held = BoundValue();
                Bind(i + 1, v, inPlace);
                continue;
            }
            held = BoundValue();
            BindHeld(i + 1, now);
            held = now;
        }
        Step();
        m_nChanges = sqlite3_column_count(m_stmt) == 0 ? sqlite3_changes64(m_db) : -1;
        DescribeColumns();
    }

    const std::vector<CDbColumnInfo>& GetColumns() const override { return m_columns; }

    long long TimesPreparedAgain() const override
    {
        return sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    }

    bool Fetch(std::vector<CDbValue>& values) override
    {
        if (!m_bHasRow)
            return false;
        values.clear();
        for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
            values.push_back(ReadValue(i));
        Step();
        return true;
    }

    // A text is handed by its bytes: an ASCII one (most are) straight from
    // the library's row, without a value or a string made of it; a number
    // as the number ReadValue would make of it.
    bool FetchCells(CDbCellSink& sink, std::vector<CDbValue>&) override
    {
        namespace T = DbSqlType;
        if (!m_bHasRow)
            return false;
        for (int i = 0; i < static_cast<int>(m_columns.size()); ++i)
        {
            const int storage = sqlite3_column_type(m_stmt, i);
            const short type = m_columns[static_cast<size_t>(i)].m_nSqlType;
            if (storage == SQLITE_NULL)
            {
                sink.Null();
                continue;
            }
            if (storage == SQLITE_BLOB || T::IsDateTime(type) || type == T::Bit)
            {
                sink.Value(ReadValue(i));
                continue;
            }
            if (storage == SQLITE_INTEGER &&
                !(type == T::Real || type == T::Float || type == T::Double || type == T::Numeric || type == T::Decimal))
            {
                sink.Int(static_cast<long long>(sqlite3_column_int64(m_stmt, i)));
                continue;
            }
            if (storage != SQLITE_TEXT)
            {
                sink.Double(sqlite3_column_double(m_stmt, i));
                continue;
            }
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
            const std::string_view text(p ? p : "", p ? static_cast<size_t>(sqlite3_column_bytes(m_stmt, i)) : 0);
            if (AsciiPrefixLength(text) == text.size())
                // As ReadValue's text: up to a first NUL.
                sink.Text(text.substr(0, text.find('\0')));
            else
                sink.Text(FromUtf8(text.data(), static_cast<int>(text.size())).str());
        }
        sink.EndRow();
        Step();
        return true;
    }

    long long GetRowsAffected() const override { return m_nChanges; }

    void Reset() override
    {
        sqlite3_reset(m_stmt);
        m_bHasRow = false;
    }

private:
    // What a marker was last bound to, when it is a null or a number (its
    // bits: a double equal by value but not by bits, -0.0 or a NaN, is bound
    // again); kNone for a text, a date, bytes or a marker not bound here.
    struct BoundValue
    {
        enum Kind : unsigned char
        {
            kNone,
            kNull,
            kInt,
            kDouble
        };
        Kind kind = kNone;
        std::uint64_t bits = 0;
    };

    // A null or a number as ExecuteRange took it from its value.
    void BindHeld(int idx, const BoundValue& b)
    {
        int rc = SQLITE_OK;
        switch (b.kind)
        {
        case BoundValue::kInt: rc = sqlite3_bind_int64(m_stmt, idx, static_cast<sqlite3_int64>(b.bits)); break;
        case BoundValue::kDouble:
        {
            double d = 0;
            std::memcpy(&d, &b.bits, sizeof d);
            rc = sqlite3_bind_double(m_stmt, idx, d);
            break;
        }
        default: rc = sqlite3_bind_null(m_stmt, idx); break;
        }
        if (rc != SQLITE_OK)
            ThrowSqlite(m_db, rc);
    }

    // bInPlace: the value outlives the statement's use of it (a statement
    // that returns no rows is stepped once, while the values are alive).
    void Bind(int idx, const CDbValue& v, bool bInPlace)
    {
        int rc = SQLITE_OK;
        switch (v.GetKind())
        {
        case CDbValue::kindNull: rc = sqlite3_bind_null(m_stmt, idx); break;
        case CDbValue::kindBool:
        case CDbValue::kindInt: rc = sqlite3_bind_int64(m_stmt, idx, v.AsInt()); break;
        case CDbValue::kindDouble: rc = sqlite3_bind_double(m_stmt, idx, v.AsDouble()); break;
        case CDbValue::kindText:
        {
            // ASCII is the same in Windows-1252 and UTF-8: most texts need no conversion.
            const CString& text = v.TextRef();
            const char* p = text.GetString();
            const std::size_t n = static_cast<std::size_t>(text.GetLength());
            bool ascii = true;
            for (std::size_t i = 0; ascii && i < n; ++i)
                ascii = static_cast<unsigned char>(p[i]) < 0x80;
            if (ascii)
            {
                rc = sqlite3_bind_text64(m_stmt, idx, p, n, bInPlace ? SQLITE_STATIC : SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            std::string u = Cp1252ToUtf8(std::string_view(p, n));
            rc = sqlite3_bind_text64(m_stmt, idx, u.data(), u.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case CDbValue::kindDate:
        {
            std::string u = Cp1252ToUtf8(v.AsText().str());
            rc = sqlite3_bind_text64(m_stmt, idx, u.data(), u.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        case CDbValue::kindBinary:
        {
            const auto& b = v.AsBinary();
            rc = sqlite3_bind_blob64(m_stmt, idx, b.data(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            ThrowSqlite(m_db, rc);
    }

    void Step()
    {
        int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            m_bHasRow = true;
        else if (rc == SQLITE_DONE)
            m_bHasRow = false;
        else
        {
            m_bHasRow = false;
            ThrowSqlite(m_db, rc);
        }
    }

    void DescribeColumns()
    {
        int n = sqlite3_column_count(m_stmt);
        if (!m_columns.empty() || n == 0)
            return;
        for (int i = 0; i < n; ++i)
        {
            CDbColumnInfo c;
            c.m_strName = FromUtf8(sqlite3_column_name(m_stmt, i));
            const char* decl = sqlite3_column_decltype(m_stmt, i);
            c.m_strTypeName = decl ? CString(decl) : CString();
            c.m_nSqlType = MapDeclType(decl, c.m_lSize, c.m_nDecimals);
            if (c.m_nSqlType == DbSqlType::Unknown && m_bHasRow)
                c.m_nSqlType = TypeOfStorage(sqlite3_column_type(m_stmt, i));
            if (c.m_nSqlType == DbSqlType::Unknown)
                c.m_nSqlType = DbSqlType::LongVarChar;
            m_columns.push_back(c);
        }
    }

    CDbValue ReadValue(int i)
    {
        namespace T = DbSqlType;
        int storage = sqlite3_column_type(m_stmt, i);
        if (storage == SQLITE_NULL)
            return CDbValue();
        short type = m_columns[static_cast<size_t>(i)].m_nSqlType;
        if (storage == SQLITE_BLOB)
        {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(m_stmt, i));
            int n = sqlite3_column_bytes(m_stmt, i);
            return CDbValue::FromBinary(std::vector<unsigned char>(p, p + n));
        }
        if (T::IsDateTime(type))
        {
            if (storage == SQLITE_TEXT)
            {
                CString text = FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                                        sqlite3_column_bytes(m_stmt, i));
                double d = 0;
                if (ParseDbDateTime(text, d))
                    return CDbValue::FromDate(d);
                return CDbValue(text); // kept as stored rather than lost
            }
            return CDbValue::FromDate(sqlite3_column_double(m_stmt, i));
        }
        if (storage == SQLITE_TEXT)
        {
            CString text = FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                                    sqlite3_column_bytes(m_stmt, i));
            return CDbValue(text);
        }
        if (type == T::Bit)
            return CDbValue(sqlite3_column_int64(m_stmt, i) != 0);
        if (storage == SQLITE_INTEGER &&
            !(type == T::Real || type == T::Float || type == T::Double || type == T::Numeric || type == T::Decimal))
            return CDbValue(static_cast<long long>(sqlite3_column_int64(m_stmt, i)));
        if (storage == SQLITE_FLOAT && T::IsInteger(type))
        {
            double d = sqlite3_column_double(m_stmt, i);
            return CDbValue(d);
        }
        return CDbValue(sqlite3_column_double(m_stmt, i));
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    std::shared_ptr<CSqliteStatementCache> m_cache; // null: finalized when it ends
    std::string m_sql;                              // its text, the cache's key
    std::vector<CDbColumnInfo> m_columns;
    std::vector<BoundValue> m_bound; // one for each marker
    bool m_bHasRow = false;
    long long m_nChanges = -1;
};

// Jet's "SELECT [DISTINCT] TOP n ..." (the form the table readers use to
// read a table's columns) as SQLite's "SELECT [DISTINCT] ... LIMIT n".
CString RewriteTop(const CString& strSql)
{
    CString s = strSql;
    s.TrimRight(" \t\r\n;");
    int i = 0, n = s.GetLength();
    auto skipBlanks = [&]
    {
        while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
            ++i;
    };
    auto word = [&](const char* w)
    {
        int len = static_cast<int>(std::strlen(w));
        if (s.Mid(i, len).CompareNoCase(w) != 0 ||
            (i + len < n && (isalnum(static_cast<unsigned char>(s[i + len])) || s[i + len] == '_')))
            return false;
        i += len;
        return true;
    };
    skipBlanks();
    if (!word("SELECT"))
        return strSql;
    skipBlanks();
    int afterSelect = i;
    bool distinct = word("DISTINCT");
    if (distinct)
        skipBlanks();
    int topAt = i;
    if (!word("TOP"))
        return strSql;
    skipBlanks();
    int digits = i;
    while (i < n && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i == digits || i >= n || !(s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
        return strSql;
    CString count = s.Mid(digits, i - digits);
    CString head = s.Left(afterSelect) + (distinct ? s.Mid(afterSelect, topAt - afterSelect) : CString());
    return head + s.Mid(i + 1) + " LIMIT " + count;
}

// How far AddUnparsedCatalogueRows moves a file's schema version: one
// definition made and one dropped.
constexpr int kUnparsedRowsVersionStep = 2;

// The text in lower case (ASCII letters only, as the library folds names).
std::string FoldedAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The statement is a definition that needs the whole catalogue parsed when
// the catalogue holds entries this connection did not parse: an ALTER (it
// reads the whole catalogue again anyway), or a CREATE or DROP whose text
// holds the name of one of those entries (`names`, folded), whose checks
// of the names it makes or drops would miss the entry.
bool DefinitionNeedsWholeCatalogue(const std::string& sql, const std::vector<std::string>& names)
{
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    const auto starts = [&](const char* word)
    {
        const std::size_t n = std::strlen(word);
        if (sql.size() - i < n || sqlite3_strnicmp(sql.c_str() + i, word, static_cast<int>(n)) != 0)
            return false;
        return sql.size() - i == n || !std::isalnum(static_cast<unsigned char>(sql[i + n]));
    };
    if (starts("ALTER"))
        return true;
    if (!starts("CREATE") && !starts("DROP"))
        return false;
    const std::string folded = FoldedAscii(sql);
    for (const std::string& name : names)
        if (folded.find(name) != std::string::npos)
            return true;
    return false;
}

class CSqliteBackend : public CDbBackend
{
public:
    CSqliteBackend(sqlite3* db, bool bReadOnly, const CString& strDescription)
        : m_db(db), m_bReadOnly(bReadOnly), m_strDescription(strDescription), m_dialect(CDbDialect::dialectSqlite),
          m_cache(std::make_shared<CSqliteStatementCache>())
    {
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~CSqliteBackend() override
    {
        m_hasTable.reset();
        m_cache->Close();
        sqlite3_close_v2(m_db);
    }

    std::unique_ptr<CDbStatement> Prepare(const CString& strSql) override { return PrepareStatement(strSql); }

    std::unique_ptr<CSqliteStatement> PrepareStatement(const CString& strSql)
    {
        const CString sql = RewriteTop(strSql);
        // ASCII is the same in Windows-1252 and UTF-8: most statements need no conversion.
        bool ascii = true;
        for (const char c : sql.str())
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        std::string u = ascii ? sql.str() : Cp1252ToUtf8(sql.str());
        const bool keep = CSqliteStatementCache::Keeps(u);
        if (keep)
            if (sqlite3_stmt* kept = m_cache->Take(u))
                return std::make_unique<CSqliteStatement>(m_db, kept, m_cache, std::move(u));
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        // Entries written without being parsed: a definition that may name
        // one checks its names against the whole catalogue, and a statement
        // that names one finds it once the catalogue is read again.
        if (m_bUnparsedRows && DefinitionNeedsWholeCatalogue(u, m_unparsedNames))
            ReadWholeCatalogue();
        int rc = sqlite3_prepare_v2(m_db, u.c_str(), static_cast<int>(u.size() + 1), &stmt, &tail);
        if (rc != SQLITE_OK && m_bUnparsedRows)
        {
            ReadWholeCatalogue();
            rc = sqlite3_prepare_v2(m_db, u.c_str(), static_cast<int>(u.size() + 1), &stmt, &tail);
        }
        if (rc != SQLITE_OK)
            ThrowSqlite(m_db, rc);
        if (!stmt)
            ThrowDbException(CDbException::errorBadArgument, "The SQL text holds no statement.");
        // One statement per call: a second statement after a ";" is refused
        // rather than silently dropped.
        for (const char* p = tail; p && *p; ++p)
            if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != ';')
            {
                sqlite3_finalize(stmt);
                ThrowDbException(CDbException::errorBadArgument, "The SQL text holds more than one statement.");
            }
        if (keep)
            return std::make_unique<CSqliteStatement>(m_db, stmt, m_cache, std::move(u));
        return std::make_unique<CSqliteStatement>(m_db, stmt);
    }

    const CDbDialect& GetDialect() const override { return m_dialect; }
    bool IsReadOnly() const override { return m_bReadOnly; }
    CString GetDescription() const override { return m_strDescription; }

    void BeginTrans() override { Exec("BEGIN"); }
    void CommitTrans() override { Exec("COMMIT"); }
    void Rollback() override { Exec("ROLLBACK"); }

    // The schema loaded and the catalogue's first entry read in one read
    // transaction: the transaction is begun by reading the schema's version,
    // which needs no schema, so that the schema's load finds it open. The
    // load reads every entry of the catalogue: a statement that reads one
    // finds a file that is no database (or a damaged catalogue) as a list
    // of the tables would, without making the list.
    void ReadCatalogueOnce()
    {
        Exec("BEGIN");
        try
        {
            Exec("PRAGMA schema_version");
            Exec("SELECT 1 FROM sqlite_master LIMIT 1");
        }
        catch (...)
        {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        Exec("COMMIT");
    }

    void AddUnparsedCatalogueRows(const std::vector<CSqliteCatalogueRow>& rows) override
    {
        if (rows.empty())
            return;
        if (sqlite3_get_autocommit(m_db))
            ThrowDbException(CDbException::errorGeneric,
                             "Entries of the catalogue are written only within a transaction.");
        // The catalogue is written as a table for this step alone, with the
        // connection's defensive mode (which forbids it) off meanwhile.
        int defensive = 0;
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
        struct Writable
        {
            sqlite3* db;
            int defensive;
            Writable(sqlite3* d, int wasDefensive) : db(d), defensive(wasDefensive)
            {
                if (defensive)
                    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
                sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
            }
            ~Writable()
            {
                sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 0, nullptr);
                if (defensive)
                    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
            }
            Writable(const Writable&) = delete;
            Writable& operator=(const Writable&) = delete;
        };
        {
            const Writable writable(m_db, defensive);
            sqlite3_stmt* insert = nullptr;
            int rc = sqlite3_prepare_v2(m_db,
                                        "INSERT INTO main.sqlite_master (rowid, type, name, tbl_name, rootpage, sql) "
                                        "VALUES (?, ?, ?, ?, ?, ?)",
                                        -1, &insert, nullptr);
            if (rc != SQLITE_OK)
                ThrowSqlite(m_db, rc);
            for (const CSqliteCatalogueRow& row : rows)
            {
                sqlite3_bind_int64(insert, 1, row.rowid);
                sqlite3_bind_text(insert, 2, row.type.data(), static_cast<int>(row.type.size()), SQLITE_STATIC);
                sqlite3_bind_text(insert, 3, row.name.data(), static_cast<int>(row.name.size()), SQLITE_STATIC);
                sqlite3_bind_text(insert, 4, row.tableName.data(), static_cast<int>(row.tableName.size()),
                                  SQLITE_STATIC);
                sqlite3_bind_int64(insert, 5, row.rootPage);
                sqlite3_bind_text(insert, 6, row.sql.data(), static_cast<int>(row.sql.size()), SQLITE_STATIC);
                rc = sqlite3_step(insert);
                sqlite3_reset(insert);
                if (rc != SQLITE_DONE)
                {
                    sqlite3_finalize(insert);
                    ThrowSqlite(m_db, rc);
                }
            }
            sqlite3_finalize(insert);
        }
        // The schema's version moves by a definition made and dropped, which
        // this connection takes into the schema it holds as it makes it: a
        // version written by PRAGMA schema_version would leave this
        // connection's schema behind the file's, and its next statement
        // would read and parse the whole catalogue again.
        std::string step = "catalogue step";
        for (bool taken = true; taken;)
        {
            taken = false;
            for (const CSqliteCatalogueRow& row : rows)
                taken = taken || sqlite3_stricmp(row.name.c_str(), step.c_str()) == 0;
            if (taken)
                step += " again";
        }
        Exec(("CREATE VIEW main.\"" + step + "\" AS SELECT 1").c_str());
        Exec(("DROP VIEW main.\"" + step + "\"").c_str());
        m_bUnparsedRows = true;
        for (const CSqliteCatalogueRow& row : rows)
            m_unparsedNames.push_back(FoldedAscii(row.name));
    }

    void SetLockWait(int nMilliseconds) override { sqlite3_busy_timeout(m_db, nMilliseconds); }

    std::vector<CDbTableInfo> ListTables() override
    {
        std::vector<CDbTableInfo> out;
        auto st = Prepare("SELECT name, type FROM sqlite_master WHERE type IN ('table','view') ORDER BY rowid");
        st->Execute({});
        std::vector<CDbValue> row;
        while (st->Fetch(row))
        {
            CDbTableInfo t;
            t.m_strName = row[0].AsText();
            t.m_strType = row[1].AsText() == "view" ? "VIEW" : "TABLE";
            if (t.m_strName.Left(7).CompareNoCase("sqlite_") == 0)
                t.m_strType = "SYSTEM TABLE";
            out.push_back(t);
        }
        return out;
    }

    // One look-up in the schema rather than a list of every table; NOCASE
    // folds ASCII letters only, as the comparison of names does.
    // The look-up is prepared once per connection: the export asks it for
    // every table it opens.
    bool HasTable(const CString& strTable) override
    {
        if (!m_hasTable)
            m_hasTable =
                PrepareStatement("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE "
                                 "NOCASE LIMIT 1");
        m_hasTable->Execute({CDbValue(strTable)});
        std::vector<CDbValue> row;
        const bool found = m_hasTable->Fetch(row);
        // Ended at once, so that the statement holds no read of the file.
        m_hasTable->Reset();
        return found;
    }

    std::vector<CDbColumnInfo> ListColumns(const CString& strTable) override
    {
        std::vector<CDbColumnInfo> out;
        auto st = Prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid");
        st->Execute({CDbValue(strTable)});
        std::vector<CDbValue> row;
        while (st->Fetch(row))
        {
            CDbColumnInfo c;
            c.m_strName = row[0].AsText();
            c.m_strTypeName = row[1].AsText();
            c.m_nSqlType = MapDeclType(c.m_strTypeName, c.m_lSize, c.m_nDecimals);
            if (c.m_nSqlType == DbSqlType::Unknown)
                c.m_nSqlType = DbSqlType::LongVarChar;
            c.m_bNullable = row[2].AsInt() == 0;
            out.push_back(c);
        }
        if (out.empty() && m_bUnparsedRows)
        {
            st.reset();
            ReadWholeCatalogue();
            return ListColumns(strTable);
        }
        if (out.empty())
            ThrowDbException(CDbException::errorGeneric, "no such table: " + strTable);
        return out;
    }

    std::vector<CDbIndexInfo> ListIndexes(const CString& strTable) override
    {
        ListColumns(strTable); // refuses an unknown table
        std::vector<CDbIndexInfo> out;
        auto list = Prepare("SELECT name, \"unique\", origin FROM pragma_index_list(?) ORDER BY seq DESC");
        list->Execute({CDbValue(strTable)});
        std::vector<CDbValue> row;
        while (list->Fetch(row))
        {
            CDbIndexInfo idx;
            idx.m_strName = row[0].AsText();
            idx.m_bUnique = row[1].AsInt() != 0;
            idx.m_bPrimary = row[2].AsText() == "pk";
            out.push_back(idx);
        }
        for (auto& idx : out)
        {
            auto cols = Prepare("SELECT name, \"desc\" FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno");
            cols->Execute({CDbValue(idx.m_strName)});
            while (cols->Fetch(row))
            {
                idx.m_fields.push_back(row[0].AsText());
                idx.m_descending.push_back(row[1].AsInt() != 0);
            }
        }
        // An INTEGER PRIMARY KEY is the rowid itself and has no index entry.
        bool hasPrimary = false;
        for (auto& idx : out)
            hasPrimary = hasPrimary || idx.m_bPrimary;
        if (!hasPrimary)
        {
            auto pk = Prepare("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
            pk->Execute({CDbValue(strTable)});
            CDbIndexInfo idx;
            while (pk->Fetch(row))
                idx.m_fields.push_back(row[0].AsText());
            if (!idx.m_fields.empty())
            {
                idx.m_strName = "PrimaryKey";
                idx.m_bPrimary = idx.m_bUnique = true;
                idx.m_descending.assign(idx.m_fields.size(), false);
                out.insert(out.begin(), idx);
            }
        }
        return out;
    }

    std::vector<CString> GetRowIdentity(const CString& strTable) override
    {
        auto st = Prepare("SELECT type, sql FROM sqlite_master WHERE name = ? COLLATE NOCASE");
        st->Execute({CDbValue(strTable)});
        std::vector<CDbValue> row;
        if (!st->Fetch(row) || row[0].AsText() != "table")
            return {};
        CString sql = row[1].AsText();
        sql.MakeUpper();
        if (sql.Find("WITHOUT ROWID") < 0)
            return {CString("rowid")};
        std::vector<CString> keys;
        auto pk = Prepare("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk");
        pk->Execute({CDbValue(strTable)});
        while (pk->Fetch(row))
            keys.push_back(row[0].AsText());
        return keys;
    }

private:
    // The schema this connection holds is read again from the whole
    // catalogue, the entries written without being parsed among them.
    void ReadWholeCatalogue()
    {
        m_bUnparsedRows = false;
        m_unparsedNames.clear();
        Exec("PRAGMA writable_schema = RESET");
    }

    void Exec(const char* sql)
    {
        char* err = nullptr;
        int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
        if (err)
            sqlite3_free(err);
        if (rc != SQLITE_OK)
            ThrowSqlite(m_db, rc);
    }

    sqlite3* m_db;
    bool m_bReadOnly;
    CString m_strDescription;
    CDbDialect m_dialect;
    std::shared_ptr<CSqliteStatementCache> m_cache;
    std::unique_ptr<CSqliteStatement> m_hasTable;
    // The catalogue holds entries this connection wrote without parsing them.
    bool m_bUnparsedRows = false;
    std::vector<std::string> m_unparsedNames; // their names, folded
};
} // namespace

namespace
{
// The library's memory: its parse trees, schemas and statements are made of
// small blocks by the thousand, each freed soon after; the threads' kept
// blocks serve them again without the heap's slow road (and without the
// size the library's own allocator keeps before each block).
void* SqliteMalloc(int size)
{
    return SmallBlocks::Allocate(static_cast<std::size_t>(size));
}
void SqliteFree(void* p)
{
    SmallBlocks::Free(p);
}
void* SqliteRealloc(void* p, int size)
{
    return std::realloc(p, static_cast<std::size_t>(size));
}
int SqliteSize(void* p)
{
    return static_cast<int>(SmallBlocks::UsableSize(p));
}
int SqliteRoundup(int size)
{
    return static_cast<int>(SmallBlocks::RoundUp(static_cast<std::size_t>(size)));
}
int SqliteMemoryInit(void*)
{
    return SQLITE_OK;
}
void SqliteMemoryShutdown(void*) {}
} // namespace

// The library's settings for the whole program, made before its first
// connection: no allocation statistics (nothing reads them, and keeping them
// takes a global lock on every allocation), and its memory from the threads'
// kept small blocks.
void ConfigureLibrary()
{
    static const bool configured = []
    {
        // Each refused (and harmless) when the library was started already.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        if (SmallBlocks::Keeping())
        {
            static const sqlite3_mem_methods methods = {SqliteMalloc,         SqliteFree,    SqliteRealloc,
                                                        SqliteSize,           SqliteRoundup, SqliteMemoryInit,
                                                        SqliteMemoryShutdown, nullptr};
            sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
        }
        return true;
    }();
    (void)configured;
}

// A connection is used by one thread at a time: it goes without a lock of its own.
constexpr int kConnectionFlags = SQLITE_OPEN_NOMUTEX;

std::unique_ptr<CDbBackend> OpenSqliteBackend(const CString& strPath, bool bReadOnly, bool bCreate, bool bNoFollow)
{
    ConfigureLibrary();
    std::string path = PathToUtf8(strPath);
    int flags = (bReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | kConnectionFlags;
    if (bCreate && !bReadOnly)
        flags |= SQLITE_OPEN_CREATE;
    if (bNoFollow)
        flags |= SQLITE_OPEN_NOFOLLOW;
    sqlite3* db = nullptr;
    // A connection that writes goes through the layer that writes a
    // write-ahead log's frames of a commit together.
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, bReadOnly ? nullptr : SqliteLogVfsName());
    if (rc != SQLITE_OK)
    {
        CDbErrorInfo info;
        info.m_lErrorCode = rc;
        info.m_strSource = "SQLite";
        info.m_strDescription = db ? FromUtf8(sqlite3_errmsg(db)) : CString(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        ThrowDbException(CDbException::errorGeneric,
                         "Unable to open database [" + strPath + "]: " + info.m_strDescription, {info});
    }
    auto backend = std::make_unique<CSqliteBackend>(db, bReadOnly, strPath);
    // A file that is not a database is found here rather than at the first
    // query. Read in one transaction with the schema it loads: each read
    // outside a transaction looks for the file's journal and write-ahead log
    // again, failing lookups where the file has neither.
    backend->ReadCatalogueOnce();
    return backend;
}

std::unique_ptr<CDbBackend> OpenSqliteMemoryBackend()
{
    ConfigureLibrary();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kConnectionFlags, nullptr);
    if (rc != SQLITE_OK)
    {
        sqlite3_close_v2(db);
        ThrowDbException(CDbException::errorGeneric, "Unable to create a database in memory.");
    }
    return std::make_unique<CSqliteBackend>(db, false, "memory");
}

namespace
{
// A connection to a database in memory, closed when it goes.
struct MemoryDatabase
{
    sqlite3* db = nullptr;
    MemoryDatabase()
    {
        ConfigureLibrary();
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kConnectionFlags, nullptr) !=
            SQLITE_OK)
        {
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }
    ~MemoryDatabase() { sqlite3_close_v2(db); }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;
    CString Error() const { return db ? FromUtf8(sqlite3_errmsg(db)) : CString("no database in memory"); }
};

// The single value of a one-row query as text; false when the query fails.
bool QueryText(sqlite3* db, const char* sql, std::string& value)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const bool ok = sqlite3_step(stmt) == SQLITE_ROW;
    if (ok)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        value = text ? text : "";
    }
    sqlite3_finalize(stmt);
    return ok;
}

// A table's or a column's name quoted for a statement, in UTF-8.
std::string QuotedUtf8Name(const CString& name)
{
    std::string quoted = "\"";
    for (char c : Cp1252ToUtf8(name.str()))
    {
        quoted += c;
        if (c == '"')
            quoted += c;
    }
    return quoted + "\"";
}

// The tables an image was given rows for hold that many rows each (their
// indexes are theirs), and no other table or index holds any.
bool CheckFilledTables(sqlite3* db, const std::vector<CSqliteImageRows>& filled, CString& strError)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT DISTINCT m.tbl_name FROM dbstat AS d LEFT JOIN sqlite_master AS m ON m.name = d.name "
            "WHERE d.ncell > 0 AND d.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
            -1, &stmt, nullptr) != SQLITE_OK)
    {
        strError = FromUtf8(sqlite3_errmsg(db));
        return false;
    }
    int rc;
    bool ok = true;
    while (ok && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        ok = name && std::any_of(filled.begin(), filled.end(),
                                 [&](const CSqliteImageRows& t)
                                 { return sqlite3_stricmp(Cp1252ToUtf8(t.table.str()).c_str(), name) == 0; });
    }
    sqlite3_finalize(stmt);
    if (!ok || rc != SQLITE_DONE)
    {
        strError = ok ? FromUtf8(sqlite3_errmsg(db)) : CString("a table or an index holds rows");
        return false;
    }
    for (const CSqliteImageRows& t : filled)
    {
        std::string count;
        const std::string sql = "SELECT count(*) FROM " + QuotedUtf8Name(t.table);
        if (!QueryText(db, sql.c_str(), count) || count != std::to_string(t.rows.size()))
        {
            strError = "the table " + t.table + " does not hold the rows it was given";
            return false;
        }
    }
    return true;
}

// The checks of an image's database, on a connection to it: a whole database
// of `size` bytes whose structure is sound and whose tables and indexes hold
// no rows; then its catalogue, in the order of its entries.
bool CheckEmptyDatabase(sqlite3* db, std::size_t size, std::vector<CSqliteCatalogueEntry>& catalogue, CString& strError,
                        const std::vector<CSqliteImageRows>* filled = nullptr)
{
    catalogue.clear();
    std::string value;
    // The whole file is the database's pages, nothing more or less.
    if (!QueryText(db, "SELECT page_count * page_size FROM pragma_page_count, pragma_page_size", value) ||
        value != std::to_string(size))
    {
        strError = "the file's size is not that of its pages";
        return false;
    }
    if (!QueryText(db, "PRAGMA quick_check", value) || value != "ok")
    {
        strError = "the database is damaged (" + FromUtf8(value.c_str()) + ")";
        return false;
    }
    if (!filled || filled->empty())
    {
        if (!QueryText(db, "SELECT count(*) FROM dbstat WHERE ncell > 0 AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                       value) ||
            value != "0")
        {
            strError = value.empty() ? FromUtf8(sqlite3_errmsg(db)) : CString("a table or an index holds rows");
            return false;
        }
    }
    else if (!CheckFilledTables(db, *filled, strError))
        return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master ORDER BY rowid", -1, &stmt, nullptr) !=
        SQLITE_OK)
    {
        strError = FromUtf8(sqlite3_errmsg(db));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        const auto text = [&](int i) { return FromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))); };
        catalogue.push_back({text(0), text(1), text(2)});
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
    {
        strError = FromUtf8(sqlite3_errmsg(db));
        catalogue.clear();
        return false;
    }
    // The integrity check passes over the kind of an entry: one of no kind
    // a catalogue holds is damage too.
    for (const CSqliteCatalogueEntry& e : catalogue)
        if (e.type != "table" && e.type != "index" && e.type != "view" && e.type != "trigger")
        {
            strError = "the database is damaged (its catalogue entry " + e.name + " is of no known kind)";
            catalogue.clear();
            return false;
        }
    return true;
}

// The header of an image: the format's name, and versions 1 (no write-ahead log).
bool HasRollbackHeader(const std::string& image)
{
    static const char kMagic[] = "SQLite format 3";
    return image.size() >= 512 && std::memcmp(image.data(), kMagic, sizeof kMagic) == 0 && image[18] == 1 &&
           image[19] == 1;
}
} // namespace

namespace
{
// The views' entries of the catalogue of `db`, in their order.
bool ReadViewRows(sqlite3* db, std::vector<CSqliteCatalogueRow>& views)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, type, name, tbl_name, rootpage, sql FROM sqlite_master WHERE type = 'view' "
                           "ORDER BY rowid",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        const auto text = [&](int i)
        {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            return std::string(t ? t : "");
        };
        views.push_back(
            {sqlite3_column_int64(stmt, 0), text(1), text(2), text(3), sqlite3_column_int64(stmt, 4), text(5)});
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Inserts each table's rows through a statement of the program's, which
// binds them as the results writer's statements do.
bool InsertImageRows(sqlite3* db, const std::vector<CSqliteImageRows>& filled, CString& strError)
{
    for (const CSqliteImageRows& t : filled)
    {
        std::string sql = "INSERT INTO " + QuotedUtf8Name(t.table) + " (";
        std::string marks;
        for (std::size_t i = 0; i < t.columns.size(); ++i)
        {
            sql += (i ? ", " : "") + QuotedUtf8Name(t.columns[i]);
            marks += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        {
            strError = FromUtf8(sqlite3_errmsg(db)) + " (" + FromUtf8(sql.c_str()) + ")";
            sqlite3_finalize(stmt);
            return false;
        }
        CSqliteStatement insert(db, stmt);
        try
        {
            for (const std::vector<CDbValue>& row : t.rows)
                insert.Execute(row);
        }
        catch (CDbException* e)
        {
            strError = e->m_strError + " (" + t.table + ")";
            e->Delete();
            return false;
        }
    }
    return true;
}

std::string MakeImage(const std::vector<CString>& statements, std::vector<CSqliteCatalogueEntry>& catalogue,
                      std::vector<CSqliteCatalogueRow>* views, CString& strError,
                      const std::vector<CSqliteImageRows>* filled = nullptr)
{
    catalogue.clear();
    if (views)
        views->clear();
    MemoryDatabase m;
    if (!m.db)
    {
        strError = m.Error();
        return {};
    }
    const auto run = [&](const std::string& sql)
    {
        if (sqlite3_exec(m.db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        strError = m.Error() + " (" + FromUtf8(sql.c_str()) + ")";
        return false;
    };
    if (!run("BEGIN"))
        return {};
    for (const CString& statement : statements)
        if (!run(Cp1252ToUtf8(std::string_view(statement.GetString(), static_cast<size_t>(statement.GetLength())))))
            return {};
    if (filled && !InsertImageRows(m.db, *filled, strError))
        return {};
    if (views)
    {
        if (!ReadViewRows(m.db, *views))
        {
            strError = m.Error();
            return {};
        }
        if (!views->empty())
        {
            std::string version;
            sqlite3_db_config(m.db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
            const bool taken = run("DELETE FROM sqlite_master WHERE type = 'view'");
            sqlite3_db_config(m.db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 0, nullptr);
            if (!taken || !QueryText(m.db, "PRAGMA schema_version", version) ||
                !run("PRAGMA schema_version = " + std::to_string(std::stoll(version) - kUnparsedRowsVersionStep)))
                return {};
        }
    }
    if (!run("COMMIT"))
        return {};
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(m.db, "main", &size, 0);
    if (!bytes)
    {
        strError = "the database in memory could not be serialized";
        return {};
    }
    std::string image(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    sqlite3_free(bytes);
    // Checked on the connection that made it, whose catalogue is the one its
    // statements built: a connection to a copy of the bytes would read and
    // parse the whole catalogue again first.
    if (!HasRollbackHeader(image))
    {
        strError = "not a database file in the rollback journal's mode";
        return {};
    }
    if (!CheckEmptyDatabase(m.db, image.size(), catalogue, strError, filled))
        return {};
    return image;
}
} // namespace

std::string MakeSqliteImage(const std::vector<CString>& statements, std::vector<CSqliteCatalogueEntry>& catalogue,
                            CString& strError)
{
    return MakeImage(statements, catalogue, nullptr, strError);
}

std::string MakeSqliteImage(const std::vector<CString>& statements, std::vector<CSqliteCatalogueEntry>& catalogue,
                            std::vector<CSqliteCatalogueRow>& views, CString& strError)
{
    return MakeImage(statements, catalogue, &views, strError);
}

std::string MakeSqliteImage(const std::vector<CString>& statements, const std::vector<CSqliteImageRows>& rows,
                            std::vector<CSqliteCatalogueEntry>& catalogue, std::vector<CSqliteCatalogueRow>& views,
                            CString& strError)
{
    return MakeImage(statements, catalogue, &views, strError, &rows);
}

std::string MakeSqliteImage(const std::vector<CString>& statements, CString& strError)
{
    std::vector<CSqliteCatalogueEntry> catalogue;
    return MakeSqliteImage(statements, catalogue, strError);
}

bool ReadEmptySqliteImage(const std::string& image, std::vector<CSqliteCatalogueEntry>& catalogue, CString& strError)
{
    catalogue.clear();
    if (!HasRollbackHeader(image))
    {
        strError = "not a database file in the rollback journal's mode";
        return false;
    }
    MemoryDatabase m;
    if (!m.db)
    {
        strError = m.Error();
        return false;
    }
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!copy)
    {
        strError = "out of memory";
        return false;
    }
    std::memcpy(copy, image.data(), image.size());
    const auto size = static_cast<sqlite3_int64>(image.size());
    if (sqlite3_deserialize(m.db, "main", copy, size, size,
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
    {
        strError = m.Error();
        return false;
    }
    return CheckEmptyDatabase(m.db, image.size(), catalogue, strError);
}
