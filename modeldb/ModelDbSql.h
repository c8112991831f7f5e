// The SQL of the model database readers, built for the database family of
// the open connection instead of being written in one family and rewritten
// as text: concatenation, substrings, numbers as text, the last character,
// column aliases and table aliases come from the connection's CDbDialect.
// Every value (the model's MODELID, a submodel's id) is a bound parameter;
// only the readers' own constant texts stand in the SQL.
#pragma once

#include "platform/db/DbDialect.h"
#include "platform/db/DbValue.h"

#include <initializer_list>
#include <vector>

// One statement with its bound values in the order of their "?" marks.
struct CModelDbQuery
{
    CString sql;
    std::vector<CDbValue> params;
};

class CModelDbSql
{
public:
    explicit CModelDbSql(const CDbDialect& dialect) : m_dialect(dialect) {}

    const CDbDialect& Dialect() const { return m_dialect; }

    // The parts joined by the dialect's concatenation, in parentheses so the
    // joined text is one operand wherever it stands.
    CString Cat(std::initializer_list<CString> parts) const;
    // A text constant of the reader's own (quotes doubled).
    static CString Lit(const char* text);
    // " AS " and the alias as a delimited identifier, so every server gives
    // the result column exactly that name (unquoted, PostgreSQL would fold
    // it to lower case).
    CString As(const char* alias) const;
    // The characters of expr from start (1-based), count of them.
    CString Substr(const CString& expr, int start, int count) const;
    // The number in expr as text, without padding.
    CString NumberAsText(const CString& expr) const;
    // The last character of expr.
    CString LastChar(const CString& expr) const;
    // expr, or an empty text where it is NULL, so an optional piece of a
    // composed key does not make the whole key NULL.
    CString TextOrEmpty(const CString& expr) const;
    // whenTrue where condition holds, else whenFalse: CASE WHEN, or IIF for
    // Access, whose SQL has no CASE.
    CString IfElse(const CString& condition, const CString& whenTrue, const CString& whenFalse) const;

private:
    CDbDialect m_dialect;
};

// Builds a statement from a text of the reader's own in which "{M}" stands
// for the model's MODELID and "{S}" for a submodel id: each becomes a "?"
// and its value is bound in order.
CModelDbQuery BindModelQuery(const CString& text, long modelId, long submodelId = -1);
