#pragma once

// The SQL differences between the back ends the program talks to: identifier
// quoting, row limits (TOP, LIMIT, FETCH FIRST), LIKE wildcards, date
// literals, text concatenation and column type names. One small value object
// per back end; a connection answers the dialect of the engine that actually
// runs its statements.

#include <string>
#include <vector>

#include "platform/db/DbTypes.h"

class CDbDialect
{
public:
    enum Kind
    {
        dialectSqlite, // SQLite files (every Access-style file the program writes)
        dialectAccess, // Jet/ACE SQL
        dialectSqlServer,
        dialectOracle,
        dialectPostgreSql,
        dialectOdbc // any other ODBC source: ANSI forms and ODBC escapes
    };

    explicit CDbDialect(Kind kind = dialectSqlite, const CString& strQuote = CString());

    // The dialect of an ODBC source from its DBMS name (SQL_DBMS_NAME) and
    // identifier quote (SQL_IDENTIFIER_QUOTE_CHAR).
    static CDbDialect FromDbmsName(const CString& strDbmsName, const CString& strQuote);

    Kind GetKind() const { return m_kind; }
    CString GetName() const;

    // The name as one delimited identifier; a closing delimiter inside the
    // name is doubled, so no name can end the identifier early.
    CString QuoteIdentifier(const CString& strName) const;
    // A dotted name (schema.table) quoted part by part.
    CString QuoteQualifiedName(const CString& strName) const;
    CString GetIdentifierQuote() const { return m_strOpenQuote; }
    // True when the back end folds the case of bare names (PostgreSQL makes
    // them lower case), so a name created quoted in mixed case must be
    // quoted wherever a query uses it.
    bool FoldsBareNames() const { return m_kind == dialectPostgreSql; }
    // The SELECT with every bare name (table, column, alias, common table
    // expression) quoted, for a back end that folds bare names; keywords,
    // function names (a word before "("), numbers, parameters, literals and
    // names already quoted stay as they are. Other back ends get the text
    // unchanged.
    CString QuoteNamesOfQuery(const CString& strSql) const;

    // "SELECT " + body with the result limited to nRows rows (TOP n, LIMIT n
    // or FETCH FIRST n ROWS ONLY); body is what follows SELECT, e.g.
    // "* FROM t WHERE ...". A dialect without a known form gives the plain
    // SELECT (SupportsRowLimit answers false and the caller stops fetching).
    CString SelectWithLimit(const CString& strBody, long nRows) const;
    bool SupportsRowLimit() const;

    // LIKE wildcards of the dialect ("*" and "?" for Jet, "%" and "_" else).
    CString GetLikeMultiChar() const;
    CString GetLikeSingleChar() const;
    // A user pattern with "*" and "?" turned into the LIKE pattern to bind,
    // with the dialect's own wildcard characters that stand in the text
    // escaped; use it with GetLikeClause().
    CString MakeLikePattern(const CString& strUserPattern) const;
    // " LIKE ?" with the escape clause that MakeLikePattern relies on.
    CString GetLikeClause() const;

    // Literal of a date (nSqlType Date, Time or Timestamp) for statement texts
    // that cannot take parameters (view and query definitions).
    CString FormatDateLiteral(double oleDate, short nSqlType = DbSqlType::Timestamp) const;
    // Literal of a text (quotes doubled), for the same purpose.
    CString FormatTextLiteral(const CString& strText) const;

    CString GetConcatOperator() const;
    // The parts joined by the concatenation operator with a blank either side.
    CString Concat(const std::vector<CString>& parts) const;

    // Column type for CREATE TABLE / ALTER TABLE.
    CString GetTypeName(const CDbColumnInfo& column) const;
    // The column definition: quoted name, type and NOT NULL when not nullable.
    CString GetColumnDefinition(const CDbColumnInfo& column) const;
    // The same, appended to `out`.
    void AppendColumnDefinition(std::string& out, const CDbColumnInfo& column) const;
    // The CREATE TABLE of the table (throws CDbException* when it has no column).
    CString CreateTableStatement(const CDbTableDefInfo& table) const;
    // The CREATE INDEX of the index on the table, under the name given.
    CString CreateIndexStatement(const CString& strTable, const CString& strName, const CDbIndexInfo& index) const;

    // True for the catalogue's own tables (sqlite_*, MSys*).
    bool IsSystemTable(const CString& strName, const CString& strType) const;

private:
    Kind m_kind;
    CString m_strOpenQuote;
    CString m_strCloseQuote;
};
