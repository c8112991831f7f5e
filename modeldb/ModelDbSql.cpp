#include "modeldb/ModelDbSql.h"

CString CModelDbSql::Cat(std::initializer_list<CString> parts) const
{
    return "(" + m_dialect.Concat(std::vector<CString>(parts)) + ")";
}

CString CModelDbSql::Lit(const char* text)
{
    CString quoted(text);
    quoted.Replace("'", "''");
    return "'" + quoted + "'";
}

CString CModelDbSql::As(const char* alias) const
{
    return " AS " + m_dialect.QuoteIdentifier(alias);
}

CString CModelDbSql::Substr(const CString& expr, int start, int count) const
{
    CString args;
    switch (m_dialect.GetKind())
    {
    case CDbDialect::dialectPostgreSql:
    case CDbDialect::dialectOdbc: args.Format(" FROM %d FOR %d)", start, count); return "SUBSTRING(" + expr + args;
    case CDbDialect::dialectAccess: args.Format(", %d, %d)", start, count); return "MID(" + expr + args;
    case CDbDialect::dialectSqlServer: args.Format(", %d, %d)", start, count); return "SUBSTRING(" + expr + args;
    default: // SQLite, Oracle
        args.Format(", %d, %d)", start, count);
        return "SUBSTR(" + expr + args;
    }
}

CString CModelDbSql::NumberAsText(const CString& expr) const
{
    switch (m_dialect.GetKind())
    {
    case CDbDialect::dialectSqlite: return "CAST(" + expr + " AS TEXT)";
    case CDbDialect::dialectAccess: return "FORMAT(" + expr + ")";
    case CDbDialect::dialectOracle: return "TO_CHAR(" + expr + ")";
    default: return "CAST(" + expr + " AS VARCHAR(40))";
    }
}

CString CModelDbSql::LastChar(const CString& expr) const
{
    switch (m_dialect.GetKind())
    {
    case CDbDialect::dialectSqlite:
    case CDbDialect::dialectOracle: return "SUBSTR(" + expr + ", -1)";
    default: return "RIGHT(" + expr + ", 1)";
    }
}

CString CModelDbSql::TextOrEmpty(const CString& expr) const
{
    if (m_dialect.GetKind() == CDbDialect::dialectAccess)
        return "IIF(" + expr + " IS NULL, '', " + expr + ")";
    return "COALESCE(" + expr + ", '')";
}

CString CModelDbSql::IfElse(const CString& condition, const CString& whenTrue, const CString& whenFalse) const
{
    if (m_dialect.GetKind() == CDbDialect::dialectAccess)
        return "IIF(" + condition + ", " + whenTrue + ", " + whenFalse + ")";
    return "(CASE WHEN " + condition + " THEN " + whenTrue + " ELSE " + whenFalse + " END)";
}

CModelDbQuery BindModelQuery(const CString& text, long modelId, long submodelId)
{
    CModelDbQuery q;
    const std::string s = text.str();
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '{' && i + 2 < s.size() && s[i + 2] == '}' && (s[i + 1] == 'M' || s[i + 1] == 'S'))
        {
            out += '?';
            q.params.emplace_back(s[i + 1] == 'M' ? modelId : submodelId);
            i += 2;
            continue;
        }
        out += s[i];
    }
    q.sql = CString(out.c_str());
    return q;
}
