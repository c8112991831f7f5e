/*
 * Turns neutral names, values and column descriptions into the SQL text one kind of database
 * accepts. The kind and the quote strings are settled when the dialect is built, usually from the
 * name the database reports, and every later method only reads them. Nothing here touches a
 * connection: each method returns text for a caller to run. Larger statements are assembled from
 * smaller pieces, so CREATE TABLE goes through the column definition, which goes through
 * identifier quoting and the type name. Pattern text and its LIKE clause come from separate
 * methods and must be taken from the same dialect.
 */
#include "platform/db/DbDialect.h"

#include "platform/afx/OleDateTime.h"
#include "platform/db/DbException.h"
#include "platform/db/DbValue.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

// strQuote matters only for dialectOdbc, where the one string serves as both opening and closing
// quote. The other kinds ignore it and use their fixed delimiters, so a dialect ends up with
// non-empty quotes whatever the source reported.
CDbDialect::CDbDialect(Kind kind, const CString& strQuote) : m_kind(kind)
{
    switch (kind)
    {
    case dialectAccess:
    case dialectSqlServer:
        m_strOpenQuote = "[";
        m_strCloseQuote = "]";
        break;
    case dialectOdbc:
        // A blank answer means the source has no delimited identifiers.
        m_strOpenQuote = m_strCloseQuote = (strQuote.IsEmpty() || strQuote == " ") ? CString("\"") : strQuote;
        break;
    default: m_strOpenQuote = m_strCloseQuote = "\""; break;
    }
}

// Matches by substring on an upper-cased copy, so case, vendor prefixes and version suffixes in
// the reported name don't matter. The first hit wins. An empty or unknown name falls through to
// the generic ODBC kind, the only one that takes over the source's own quote string.
CDbDialect CDbDialect::FromDbmsName(const CString& strDbmsName, const CString& strQuote)
{
    CString name = strDbmsName;
    name.MakeUpper();
    if (name.Find("SQLITE") >= 0)
        return CDbDialect(dialectSqlite);
    if (name.Find("POSTGRES") >= 0)
        return CDbDialect(dialectPostgreSql);
    if (name.Find("SQL SERVER") >= 0)
        return CDbDialect(dialectSqlServer);
    if (name.Find("ORACLE") >= 0)
        return CDbDialect(dialectOracle);
    if (name.Find("ACCESS") >= 0 || name.Find("MDBTOOLS") >= 0 || name.Find("JET") >= 0)
        return CDbDialect(dialectAccess);
    return CDbDialect(dialectOdbc, strQuote);
}

CString CDbDialect::GetName() const
{
    switch (m_kind)
    {
    case dialectSqlite: return "SQLite";
    case dialectAccess: return "Access";
    case dialectSqlServer: return "SQL Server";
    case dialectOracle: return "Oracle";
    case dialectPostgreSql: return "PostgreSQL";
    default: return "ODBC";
    }
}

// Only the closing quote needs doubling, since it alone could end the name early: with brackets,
// a]b becomes [a]]b], while a[b becomes [a[b]. The result is a finished identifier; quoting it a
// second time would make the quotes part of the name.
CString CDbDialect::QuoteIdentifier(const CString& strName) const
{
    if (strName.Find(m_strCloseQuote) < 0)
        return m_strOpenQuote + strName + m_strCloseQuote;
    CString inner = strName;
    CString doubled = m_strCloseQuote + m_strCloseQuote;
    inner.Replace(m_strCloseQuote, doubled);
    return m_strOpenQuote + inner + m_strCloseQuote;
}

// Quotes each dot-separated part by itself: with brackets, dbo.Tasks becomes [dbo].[Tasks], where
// QuoteIdentifier would give the single name [dbo.Tasks]. Every dot splits, so a name that itself
// contains a dot must go through QuoteIdentifier instead.
CString CDbDialect::QuoteQualifiedName(const CString& strName) const
{
    CString out;
    int start = 0;
    for (;;)
    {
        int dot = strName.Find('.', start);
        CString part = dot < 0 ? strName.Mid(start) : strName.Mid(start, dot - start);
        if (!out.IsEmpty())
            out += ".";
        out += QuoteIdentifier(part);
        if (dot < 0)
            break;
        start = dot + 1;
    }
    return out;
}

namespace
{

// The cast is needed because std::isalnum is undefined for negative values, which a plain char can
// hold for bytes above 127.
bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The words of the SELECTs the program writes that are SQL, never names.
bool IsQueryKeyword(std::string word)
{
    static const char* const kKeywords[] = {
        "ALL",      "AND",    "ANY",  "AS",     "ASC",       "BETWEEN", "BY",    "CASE",  "CROSS", "DESC",
        "DISTINCT", "ELSE",   "END",  "ESCAPE", "EXCEPT",    "EXISTS",  "FALSE", "FIRST", "FROM",  "FULL",
        "GROUP",    "HAVING", "IN",   "INNER",  "INTERSECT", "IS",      "JOIN",  "LAST",  "LEFT",  "LIKE",
        "LIMIT",    "NOT",    "NULL", "NULLS",  "OFFSET",    "ON",      "OR",    "ORDER", "OUTER", "RIGHT",
        "SELECT",   "SOME",   "THEN", "TRUE",   "UNION",     "USING",   "WHEN",  "WHERE", "WITH"};
    // The word is taken by value so that it can be upper-cased here while the caller keeps its
    // original spelling for the output. A word absent from the list is treated as a name and gets
    // quoted, so a query using a further bare SQL word needs that word added above.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
}

} // namespace

// Copies the query in one pass, quoting only bare words that are neither keywords, numbers nor
// followed by a parenthesis. With double quotes as delimiters, SELECT Name, COUNT(*) FROM Tasks
// WHERE Id = $1 becomes SELECT "Name", COUNT(*) FROM "Tasks" WHERE "Id" = $1. Dialects that don't
// fold bare names get the text back unchanged.
CString CDbDialect::QuoteNamesOfQuery(const CString& strSql) const
{
    if (!FoldsBareNames())
        return strSql;
    const std::string_view text(strSql.GetString(), static_cast<size_t>(strSql.GetLength()));
    std::string out;
    // A quarter more than the input leaves room for the added quotes, so the string seldom has to
    // grow.
    out.reserve(text.size() + text.size() / 4);
    size_t at = 0;
    while (at < text.size())
    {
        const char c = text[at];
        if (c == '\'' || c == '"')
        {
            // A literal or a quoted name, a doubled quote inside it included.
            size_t end = at + 1;
            // Stops at a quote that has no twin right after it; a doubled one is stepped over by
            // two. In 'it''s' the scan passes the inner pair and stops at the last quote.
            while (end < text.size() && !(text[end] == c && (end + 1 >= text.size() || text[end + 1] != c)))
                end += text[end] == c ? 2 : 1;
            // Steps past the closing quote. If the text ended without one, end is already at the
            // size, and the clamp keeps it from running beyond.
            end = std::min(end + 1, text.size());
            out.append(text.substr(at, end - at));
            at = end;
            continue;
        }
        if (!IsNameCharacter(c))
        {
            out += c;
            ++at;
            continue;
        }
        size_t end = at;
        while (end < text.size() && IsNameCharacter(text[end]))
            ++end;
        const std::string word(text.substr(at, end - at));
        // Only peeks past white space for a parenthesis. Copying resumes at end, not next, so the
        // spaces still reach the output.
        size_t next = end;
        while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
            ++next;
        // COUNT (*) and IN (1, 2) both count as functions here, and the word stays bare. A table
        // or column name directly before a parenthesis would stay bare too.
        const bool function = next < text.size() && text[next] == '(';
        // A word right after $ is the rest of a parameter marker such as $1; quoting it would turn
        // the marker into a name.
        const bool number = std::isdigit(static_cast<unsigned char>(c)) || (at > 0 && text[at - 1] == '$');
        // For 1e-5 the word scan stops at 1e; the loop below takes the minus because an e precedes
        // it, then the 5. In 1-2 the minus follows a digit, so the number ends there and the minus
        // is copied as an operator.
        if (number)
        {
            // A number runs on through its fraction and exponent.
            while (end < text.size() &&
                   (IsNameCharacter(text[end]) || text[end] == '.' ||
                    ((text[end] == '-' || text[end] == '+') && (text[end - 1] == 'e' || text[end - 1] == 'E'))))
                ++end;
            out.append(text.substr(at, end - at));
        }
        else if (function || IsQueryKeyword(word))
            out += word;
        else
            out += QuoteIdentifier(CString(word.c_str())).GetString();
        at = end;
    }
    return CString(out.c_str());
}

// False means SelectWithLimit cannot express the limit, so the caller has to stop fetching by
// itself after the rows it wants.
bool CDbDialect::SupportsRowLimit() const
{
    return m_kind != dialectOdbc;
}

// strBody is the query without its leading SELECT, because some dialects put the limit before the
// columns and others at the very end. For "* FROM T" and 5 rows: SELECT TOP 5 * FROM T, SELECT *
// FROM T LIMIT 5, or SELECT * FROM T FETCH FIRST 5 ROWS ONLY. The generic ODBC form drops nRows
// and selects every row.
CString CDbDialect::SelectWithLimit(const CString& strBody, long nRows) const
{
    CString out;
    switch (m_kind)
    {
    case dialectAccess:
    case dialectSqlServer: out.Format("SELECT TOP %ld %s", nRows, strBody.GetString()); break;
    case dialectSqlite:
    case dialectPostgreSql: out.Format("SELECT %s LIMIT %ld", strBody.GetString(), nRows); break;
    case dialectOracle: out.Format("SELECT %s FETCH FIRST %ld ROWS ONLY", strBody.GetString(), nRows); break;
    default: out = "SELECT " + strBody; break;
    }
    return out;
}

CString CDbDialect::GetLikeMultiChar() const
{
    return m_kind == dialectAccess ? "*" : "%";
}

CString CDbDialect::GetLikeSingleChar() const
{
    return m_kind == dialectAccess ? "?" : "_";
}

// Users write * and ? as wildcards whatever the database. Access understands these as they are;
// elsewhere they become % and _, and characters special to LIKE are escaped to match themselves.
// So 50%* becomes 50\%% outside Access. The result is a value to bind, not a quoted literal.
CString CDbDialect::MakeLikePattern(const CString& strUserPattern) const
{
    CString out;
    for (int i = 0; i < strUserPattern.GetLength(); ++i)
    {
        char c = strUserPattern[i];
        if (m_kind == dialectAccess)
        {
            // Jet has no ESCAPE clause: special characters stand in brackets.
            if (c == '[' || c == '#')
            {
                out += '[';
                out += c;
                out += ']';
            }
            else
                out += c;
            continue;
        }
        // Backslash is escaped as well because GetLikeClause names it as the escape character. An
        // opening bracket is special only to SQL Server among these dialects, so elsewhere it
        // passes through plain.
        if (c == '*')
            out += '%';
        else if (c == '?')
            out += '_';
        else if (c == '%' || c == '_' || c == '\\' || (c == '[' && m_kind == dialectSqlServer))
        {
            out += '\\';
            out += c;
        }
        else
            out += c;
    }
    return out;
}

// Goes with a pattern from MakeLikePattern: without the ESCAPE part, its backslashes would not
// reliably be read as escapes. The question mark is the parameter marker for the pattern, not a
// wildcard, and the SQL holds a single backslash.
CString CDbDialect::GetLikeClause() const
{
    if (m_kind == dialectAccess)
        return " LIKE ?";
    return " LIKE ? ESCAPE '\\'";
}

// Cuts one formatted date-time into its parts: the first 10 characters are the date, and the time
// starts at index 11, past the separator. Types other than Date and Time get the full time stamp.
CString CDbDialect::FormatDateLiteral(double oleDate, short nSqlType) const
{
    // The comparisons below test exact type codes, so the code has to be normalized before any of
    // them.
    nSqlType = DbSqlType::Normalize(nSqlType);
    CString full = FormatDbDateTime(oleDate);
    CString date = full.Left(10);
    CString time = full.Mid(11);
    CString text = nSqlType == DbSqlType::Date ? date : nSqlType == DbSqlType::Time ? time : full;
    switch (m_kind)
    {
    case dialectAccess: return "#" + text + "#";
    case dialectSqlite: return "'" + text + "'";
    case dialectPostgreSql:
        return (nSqlType == DbSqlType::Date   ? "DATE '"
                : nSqlType == DbSqlType::Time ? "TIME '"
                                              : "TIMESTAMP '") +
               text + "'";
    case dialectOracle:
        // Oracle has no time type: a time is a time stamp on the OLE base day.
        if (nSqlType == DbSqlType::Date)
            return "DATE '" + date + "'";
        return "TIMESTAMP '" + full + "'";
    // SQL Server and generic ODBC share the ODBC escape form, such as {d '...'}, which the driver
    // translates into the database's own syntax.
    default:
        return (nSqlType == DbSqlType::Date ? "{d '" : nSqlType == DbSqlType::Time ? "{t '" : "{ts '") + text + "'}";
    }
}

// Doubles single quotes, so O'Brien becomes 'O''Brien'. Backslashes and wildcards are left as they
// are; text for LIKE needs MakeLikePattern first.
CString CDbDialect::FormatTextLiteral(const CString& strText) const
{
    CString inner = strText;
    inner.Replace("'", "''");
    return "'" + inner + "'";
}

CString CDbDialect::GetConcatOperator() const
{
    return (m_kind == dialectAccess || m_kind == dialectSqlServer) ? "+" : "||";
}

// The parts are SQL expressions and go in as given, so names and literals must already be quoted.
// No parts give an empty string, and a single part comes back without an operator.
CString CDbDialect::Concat(const std::vector<CString>& parts) const
{
    CString out;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i)
            out += " " + GetConcatOperator() + " ";
        out += parts[i];
    }
    return out;
}

// Keeps a declared text width within 1 to 255: 40 stays 40, while 0 (no size known) and 300 both
// give 255.
static long TextWidth(const CDbColumnInfo& c)
{
    return (c.m_lSize < 1 || c.m_lSize > 255) ? 255 : c.m_lSize;
}

// Picks the declared type by dialect first, then by normalized type code. Long text is tested
// before plain text so that it never gets a width. Codes no case names, binary ones among them,
// end in the dialect's binary type, so a new type code needs a case in each dialect's switch.
CString CDbDialect::GetTypeName(const CDbColumnInfo& c) const
{
    namespace T = DbSqlType;
    short t = T::Normalize(c.m_nSqlType);
    // The width and precision texts, made only for the types that show them.
    const auto width = [&c]
    {
        CString text;
        text.Format("(%ld)", TextWidth(c));
        return text;
    };
    bool longText = t == T::LongVarChar || t == T::WLongVarChar;
    bool text = T::IsText(t);
    // With no known size the parentheses are left out altogether and the database applies its own
    // default: size 10 with 2 decimals gives (10,2), size 0 gives nothing.
    const auto precision = [&c]
    {
        CString text;
        if (c.m_lSize > 0)
            text.Format("(%ld,%d)", c.m_lSize, c.m_nDecimals);
        return text;
    };
    switch (m_kind)
    {
    case dialectAccess:
        if (longText)
            return "MEMO";
        if (text)
            return "TEXT" + width();
        switch (t)
        {
        case T::Integer:
        case T::BigInt: return "LONG";
        case T::SmallInt: return "SHORT";
        case T::TinyInt: return "BYTE";
        case T::Bit: return "BIT";
        case T::Real: return "SINGLE";
        case T::Float:
        case T::Double: return "DOUBLE";
        // CURRENCY has a fixed scale, so size and decimals are not used here.
        case T::Numeric:
        case T::Decimal: return "CURRENCY";
        case T::Date:
        case T::Time:
        case T::Timestamp: return "DATETIME";
        default: return "LONGBINARY";
        }
    case dialectSqlServer:
        if (longText)
            return "VARCHAR(MAX)";
        if (text)
            return "VARCHAR" + width();
        switch (t)
        {
        case T::Integer: return "INT";
        case T::BigInt: return "BIGINT";
        case T::SmallInt: return "SMALLINT";
        case T::TinyInt: return "TINYINT";
        case T::Bit: return "BIT";
        case T::Real: return "REAL";
        case T::Float:
        case T::Double: return "FLOAT";
        case T::Numeric:
        case T::Decimal: return "DECIMAL" + precision();
        case T::Date: return "DATE";
        case T::Time: return "TIME";
        case T::Timestamp: return "DATETIME";
        default: return "VARBINARY(MAX)";
        }
    case dialectOracle:
        if (longText)
            return "CLOB";
        if (text)
            return "VARCHAR2" + width();
        switch (t)
        {
        // The digit counts fit the largest value of each integer type: 2147483647 has 10 digits,
        // 9223372036854775807 has 19, 32767 has 5 and 255 has 3.
        case T::Integer: return "NUMBER(10)";
        case T::BigInt: return "NUMBER(19)";
        case T::SmallInt: return "NUMBER(5)";
        case T::TinyInt: return "NUMBER(3)";
        case T::Bit: return "NUMBER(1)";
        case T::Real: return "BINARY_FLOAT";
        case T::Float:
        case T::Double: return "BINARY_DOUBLE";
        case T::Numeric:
        case T::Decimal: return "NUMBER" + precision();
        case T::Date: return "DATE";
        case T::Time:
        case T::Timestamp: return "TIMESTAMP";
        default: return "BLOB";
        }
    case dialectPostgreSql:
        if (longText)
            return "TEXT";
        if (text)
            return "VARCHAR" + width();
        switch (t)
        {
        case T::Integer: return "INTEGER";
        case T::BigInt: return "BIGINT";
        // PostgreSQL has no one-byte integer, so TinyInt takes the next larger type.
        case T::SmallInt:
        case T::TinyInt: return "SMALLINT";
        case T::Bit: return "BOOLEAN";
        case T::Real: return "REAL";
        case T::Float:
        case T::Double: return "DOUBLE PRECISION";
        case T::Numeric:
        case T::Decimal: return "NUMERIC" + precision();
        case T::Date: return "DATE";
        case T::Time: return "TIME";
        case T::Timestamp: return "TIMESTAMP";
        default: return "BYTEA";
        }
    default:
        // SQLite keeps these declared names, which is how the reader gets the
        // column types back; the generic ODBC form uses the same ANSI names.
        if (longText)
            return m_kind == dialectSqlite ? "TEXT" : "LONG VARCHAR";
        if (text)
            return "VARCHAR" + width();
        switch (t)
        {
        case T::Integer: return "INTEGER";
        case T::BigInt: return "BIGINT";
        case T::SmallInt: return "SMALLINT";
        case T::TinyInt: return "TINYINT";
        case T::Bit: return "BIT";
        case T::Real: return "REAL";
        case T::Float: return "FLOAT";
        case T::Double: return m_kind == dialectSqlite ? "DOUBLE" : "DOUBLE PRECISION";
        case T::Numeric: return "NUMERIC" + precision();
        case T::Decimal: return "DECIMAL" + precision();
        case T::Date: return "DATE";
        case T::Time: return "TIME";
        case T::Timestamp: return m_kind == dialectSqlite ? "DATETIME" : "TIMESTAMP";
        default: return m_kind == dialectSqlite ? "BLOB" : "LONG VARBINARY";
        }
    }
}

CString CDbDialect::GetColumnDefinition(const CDbColumnInfo& column) const
{
    CString def;
    AppendColumnDefinition(def.str(), column);
    return def;
}

// Appends to the caller's string, so CreateTableStatement can build many columns in one buffer
// without a temporary for each definition. Nullable columns get no NULL keyword; only NOT NULL is
// written out.
void CDbDialect::AppendColumnDefinition(std::string& out, const CDbColumnInfo& column) const
{
    // The name quoted in place: most names hold no closing quote to double.
    const std::string& name = column.m_strName.str();
    const std::string& close = m_strCloseQuote.str();
    if (close.empty() || name.find(close) == std::string::npos)
    {
        out += m_strOpenQuote.str();
        out += name;
        out += close;
    }
    else
        out += QuoteIdentifier(column.m_strName).str();
    out += ' ';
    out += GetTypeName(column).str();
    if (!column.m_bNullable)
        out += " NOT NULL";
}

// Gives, for example, CREATE TABLE "T" ("Id" INTEGER NOT NULL, PRIMARY KEY ("Id")) for SQLite. The
// key is written as a table constraint after the columns, so that it can span several fields. A
// table without columns throws instead of producing SQL.
CString CDbDialect::CreateTableStatement(const CDbTableDefInfo& table) const
{
    if (table.m_columns.empty())
        ThrowDbException(CDbException::errorBadArgument, "The table [" + table.m_strName + "] has no fields.");
    CString sql = "CREATE TABLE " + QuoteQualifiedName(table.m_strName) + " (";
    // A reference to the string inside sql, not a copy: text added through out and through sql
    // lands in the same statement, in the order of the calls.
    std::string& out = sql.str();
    out.reserve(out.size() + 32 * table.m_columns.size() + 2);
    for (size_t i = 0; i < table.m_columns.size(); ++i)
    {
        if (i)
            out += ", ";
        AppendColumnDefinition(out, table.m_columns[i]);
    }
    if (!table.m_primaryKey.empty())
    {
        sql += ", PRIMARY KEY (";
        for (size_t i = 0; i < table.m_primaryKey.size(); ++i)
            sql += (i ? ", " : "") + QuoteIdentifier(table.m_primaryKey[i]);
        sql += ")";
    }
    return sql + ")";
}

// A primary index is written as a plain unique one. The index name is quoted whole, while the
// table name may carry a schema and is quoted part by part.
CString CDbDialect::CreateIndexStatement(const CString& strTable, const CString& strName,
                                         const CDbIndexInfo& index) const
{
    CString sql = (index.m_bUnique || index.m_bPrimary) ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    sql += QuoteIdentifier(strName) + " ON " + QuoteQualifiedName(strTable) + " (";
    for (size_t i = 0; i < index.m_fields.size(); ++i)
    {
        sql += (i ? ", " : "") + QuoteIdentifier(index.m_fields[i]);
        // m_descending may be shorter than m_fields; fields beyond its end are ascending, which
        // needs no keyword.
        if (i < index.m_descending.size() && index.m_descending[i])
            sql += " DESC";
    }
    return sql + ")";
}

// Either the reported type or the name is enough. The type test comes first and catches any type
// containing SYSTEM, in upper case. The sqlite_ prefix is compared without regard to case, the
// Access prefixes exactly as spelled.
bool CDbDialect::IsSystemTable(const CString& strName, const CString& strType) const
{
    if (strType.Find("SYSTEM") >= 0 || strType == "ACCESS TABLE")
        return true;
    CString lower = strName;
    lower.MakeLower();
    if (lower.Left(7) == "sqlite_")
        return true;
    // Access keeps its own objects as MSys* tables and the hidden queries of
    // forms and reports as "~sq_*".
    if (strName.Left(4) == "MSys" || strName.Left(4) == "~sq_")
        return true;
    return false;
}
