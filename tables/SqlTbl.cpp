/*
 * Turns a reader's key fields, key values, extract fields and result fields into SQL statements
 * for a caller to send. The builders grow the text and the value list of one CSqlStatement side by
 * side, so values must be bound in the order in which their "?" stand in the text. SqlValueOfText
 * and SqlValueOfCell choose what is bound. Several builders return an empty statement when there
 * is nothing to write or no condition to limit a row change. InsertChangedRows goes further and
 * runs its statements through the callback it is given.
 */
#include "tables/SqlTbl.h"

#include <charconv>

IMPLEMENT_DYNAMIC(CSqlTbl, CBaseTbl)

namespace
{

bool IsIntegerColumn(int t)
{
    return t == IOSQL_INTEGER || t == IOSQL_SMALLINT || t == IOSQL_TINYINT || t == IOSQL_BIT;
}
bool IsRealColumn(int t)
{
    return t == IOSQL_NUMERIC || t == IOSQL_DECIMAL || t == IOSQL_FLOAT || t == IOSQL_REAL || t == IOSQL_DOUBLE;
}
bool IsDateColumn(int t)
{
    return t == IOSQL_DATE || t == IOSQL_TIME || t == IOSQL_TIMESTAMP;
}

// Succeeds when the whole trimmed text is one number of type T. from_chars stops at the first
// character it cannot use, so "12a" fails because ptr is short of the end; a number too large for
// T fails through ec.
template <class T>
bool ParseWhole(const CString& text, T& value)
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return false;
    const char* first = t.GetString();
    const char* last = first + t.GetLength();
    // from_chars takes a minus sign but no plus sign, so "+5" would fail without this step.
    if (*first == '+')
        ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last;
}

// The caller's flag is cleared by the first item, so afterwards it also tells the caller whether
// anything was listed.
void AppendList(CSqlStatement& stmt, bool& first, const CString& item, const char* separator = ",")
{
    if (!first)
        stmt.Append(separator);
    stmt.Append(item);
    first = false;
}

} // namespace

// For an integer column "12" gives the whole number 12, while "2.5" fails as long long and is
// bound as the double 2.5, as is a whole number too big for long long. "abc" fails every number
// test and is bound as text, which leaves the data source to convert or refuse it.
CDbValue SqlValueOfText(const CString& strText, int nType)
{
    if (IsIntegerColumn(nType))
    {
        long long n = 0;
        if (ParseWhole(strText, n))
            return CDbValue(n);
        double d = 0;
        if (ParseWhole(strText, d))
            return CDbValue(d);
    }
    else if (IsRealColumn(nType))
    {
        double d = 0;
        if (ParseWhole(strText, d))
            return CDbValue(d);
    }
    else if (IsDateColumn(nType))
    {
        double ole = 0;
        if (ParseDbDateTime(strText, ole))
            return CDbValue::FromDate(ole);
    }
    return CDbValue(strText);
}

// The cell's own type comes first: doubles, whole numbers and valid dates keep their kind and
// nType is not looked at. Other cells are formatted and read again under the column type, so a
// text cell "7" for an integer column is bound as the number 7.
CDbValue SqlValueOfCell(const CIoCell& cell, int nType)
{
    if (cell.IsNull())
        return CDbValue::Null();
    switch (cell.GetSqlType())
    {
    case IOSQL_DOUBLE:
    case IOSQL_REAL: return CDbValue(cell.GetAsDouble());
    case IOSQL_INTEGER:
    case IOSQL_SMALLINT:
    case IOSQL_TINYINT:
    case IOSQL_BIT: return CDbValue(static_cast<long long>(cell.GetAsLong()));
    case IOSQL_DATE:
    case IOSQL_TIME:
    case IOSQL_TIMESTAMP:
    {
        COleDateTime value = cell.GetDateTimeValue();
        if (value.GetStatus() == COleDateTime::valid)
            return CDbValue::FromDate(static_cast<double>(value));
        // A date that is not valid goes on as its formatted text.
        break;
    }
    default: break;
    }
    CString text;
    cell.FormatValue(text);
    return SqlValueOfText(text, nType);
}

BOOL IsSqlPattern(const CString& strKeyValue)
{
    return strKeyValue.Find('*') >= 0 || strKeyValue.Find('?') >= 0 || strKeyValue.Find("...") >= 0;
}

CString SqlLikePattern(const CDbDialect& dialect, const CString& strKeyValue)
{
    CString pattern = strKeyValue;
    // This must come before the dialect translates "*"; "AB..." and "AB*" then give the same
    // pattern.
    pattern.Replace("...", "*");
    return dialect.MakeLikePattern(pattern);
}

CSqlTbl::CSqlTbl(std::ostream* pLog, CIOOptions* pOptions) : CBaseTbl(pLog, pOptions) {}

int CSqlTbl::GetTableColumnType(const CString& strName) const
{
    int i = FindColumn(strName);
    return i < 0 ? 0 : m_tableColumns.At(i)->sqlType;
}

// The words NULL and NOT NULL are tested before anything is bound, so they become null tests and
// are not compared as texts. On FALSE the statement is untouched. Callers that write " WHERE " or
// " AND " first must therefore filter "*" themselves, or the joining word would be left without a
// condition.
BOOL CSqlTbl::AppendKeyCondition(const CDbDialect& dialect, CSqlStatement& stmt, const CString& strName, int nType,
                                 const CString& strValue) const
{
    if (strValue == "*")
        return FALSE;
    stmt.Append(dialect.QuoteIdentifier(strName));
    if (strValue == "NULL")
        stmt.Append(" IS NULL");
    else if (strValue == "NOT NULL")
        stmt.Append(" IS NOT NULL");
    else if (!IsSqlPattern(strValue))
    {
        stmt.Append("=");
        stmt.Bind(SqlValueOfText(strValue, nType));
    }
    else
    {
        // The clause carries its own "?" (and the escape character).
        stmt.Append(dialect.GetLikeClause());
        // Pushed directly because Bind would add a second "?". The pattern stays text whatever the
        // column type is.
        stmt.params.push_back(CDbValue(SqlLikePattern(dialect, strValue)));
    }
    return TRUE;
}

// Key field k pairs with key value k. When no field gives a condition, the statement covers the
// whole table. Fields F1, F2 and F3 with the values "A*", "*" and "NULL" give a LIKE condition on
// F1 and IS NULL on F3, with one bound value.
void CSqlTbl::BuildWhereSql(const CDbDialect& dialect, CSqlStatement& stmt) const
{
    bool first = true;
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
    {
        const CIoKeyCell* field = m_keyFields.At(k);
        // Index -1 has to be ruled out here because the index is used below to reach into
        // m_tableColumns.
        if (field->GetIndex() == -1 || k >= m_keyValues.GetSize())
            continue;
        const CString& value = m_keyValues.GetAt(k);
        if (value == "*")
            continue;
        stmt.Append(first ? " WHERE " : " AND ");
        first = false;
        AppendKeyCondition(dialect, stmt, field->GetNameText(), m_tableColumns.At(field->GetIndex())->sqlType, value);
    }
}

// Looks for exact key values, so wildcards have no meaning here: a cell "A*" is compared with "=".
// A key field beyond the row's key cells is treated like a null cell.
void CSqlTbl::BuildWhereRowSql(const CDbDialect& dialect, CSqlStatement& stmt, const CIoRow& keyRow) const
{
    bool first = true;
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
    {
        const CIoKeyCell* field = m_keyFields.At(k);
        if (field->GetIndex() == -1)
            continue;
        stmt.Append(first ? " WHERE " : " AND ");
        first = false;
        stmt.Append(dialect.QuoteIdentifier(field->GetNameText()));
        const CIoCell* cell = k < keyRow.keyCells.GetSize() ? keyRow.keyCells.GetAt(k) : nullptr;
        // In SQL "=" is never true against null, so a null key needs IS NULL to find its row.
        if (!cell || cell->IsNull())
            stmt.Append(" IS NULL");
        else
        {
            stmt.Append("=");
            stmt.Bind(SqlValueOfCell(*cell, m_tableColumns.At(field->GetIndex())->sqlType));
        }
    }
}

// The extract fields stand before the key fields, which matters to a reader that fetches by
// position. Key fields with index -1 are left out; extract fields are listed without such a test.
CSqlStatement CSqlTbl::BuildSelectSql(const CDbDialect& dialect, const CString& strTable) const
{
    CSqlStatement stmt;
    stmt.Append("SELECT ");
    bool first = true;
    for (int e = 0; e < m_extractFields.GetSize(); ++e)
        AppendList(stmt, first, dialect.QuoteIdentifier(m_extractFields.At(e)->GetNameText()));
    bool anyKey = false;
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
        if (m_keyFields.At(k)->GetIndex() != -1)
        {
            AppendList(stmt, first, dialect.QuoteIdentifier(m_keyFields.At(k)->GetNameText()));
            anyKey = true;
        }
    stmt.Append(" FROM " + QuoteTableName(dialect, strTable));
    if (anyKey)
        BuildWhereSql(dialect, stmt);
    return stmt;
}

CSqlStatement CSqlTbl::BuildSelectKeysSql(const CDbDialect& dialect, const CString& strTable) const
{
    CSqlStatement stmt;
    stmt.Append("SELECT ");
    bool first = true;
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
        if (m_keyFields.At(k)->GetIndex() != -1)
            AppendList(stmt, first, dialect.QuoteIdentifier(m_keyFields.At(k)->GetNameText()));
    stmt.Append(" FROM " + QuoteTableName(dialect, strTable));
    if (!first)
        BuildWhereSql(dialect, stmt);
    return stmt;
}

// The one value is bound again for each column, converted to that column's type. Result fields F1
// and F2 give "F1=?, F2=?", so their two values precede the key values in the list.
CSqlStatement CSqlTbl::BuildUpdateSql(const CDbDialect& dialect, const CString& strTable, const CIoCell& value) const
{
    CSqlStatement stmt;
    stmt.Append("UPDATE " + QuoteTableName(dialect, strTable) + " SET ");
    bool first = true;
    for (int r = 0; r < m_resultFields.GetSize(); ++r)
    {
        const CString& name = m_resultFields.At(r)->GetNameText();
        const int column = FindColumn(name);
        if (column < 0)
            continue;
        AppendList(stmt, first, dialect.QuoteIdentifier(name) + "=", ", ");
        stmt.Bind(SqlValueOfCell(value, m_tableColumns.At(column)->sqlType));
    }
    // No result field named a table column, so there is nothing to set.
    if (first)
        return CSqlStatement();
    bool firstCondition = true;
    for (int k = 0; k < m_keyFields.GetSize() && k < m_keyValues.GetSize(); ++k)
    {
        const CString& name = m_keyFields.At(k)->GetNameText();
        const CString& keyValue = m_keyValues.GetAt(k);
        if (keyValue == "*")
            continue;
        stmt.Append(firstCondition ? " WHERE " : " AND ");
        firstCondition = false;
        AppendKeyCondition(dialect, stmt, name, GetTableColumnType(name), keyValue);
    }
    return stmt;
}

// Data cell i belongs to result column i, and the shorter array ends the loop. Unchanged cells and
// placeholders stay out of the SET list, so their columns keep the stored values.
CSqlStatement CSqlTbl::BuildUpdateRowSql(const CDbDialect& dialect, const CString& strTable, const CIoRow& dataRow,
                                         const CIoRow& keyRow) const
{
    CSqlStatement stmt;
    stmt.Append("UPDATE " + QuoteTableName(dialect, strTable) + " SET ");
    bool first = true;
    for (int i = 0; i < dataRow.dataCells.GetSize() && i < m_resultColumns.GetSize(); ++i)
    {
        const CIoCell* cell = dataRow.dataCells.GetAt(i);
        if (!cell || !cell->IsChanged() || cell->IsPlaceholder())
            continue;
        const CString& name = m_resultColumns.At(i)->columnName;
        AppendList(stmt, first, dialect.QuoteIdentifier(name) + "=");
        stmt.Bind(SqlValueOfCell(*cell, GetTableColumnType(name)));
    }
    if (first)
        return CSqlStatement();
    bool firstCondition = true;
    for (int k = 0; k < keyRow.keyCells.GetSize() && k < m_keyFields.GetSize(); ++k)
    {
        const CIoCell* cell = keyRow.keyCells.GetAt(k);
        const CIoKeyCell* field = m_keyFields.At(k);
        if (!cell || !cell->IsChanged() || cell->IsPlaceholder() || field->GetIndex() == -1)
            continue;
        stmt.Append(firstCondition ? " WHERE " : " AND ");
        firstCondition = false;
        CString text;
        cell->FormatValue(text);
        stmt.Append(dialect.QuoteIdentifier(field->GetNameText()));
        if (text == "NULL")
            stmt.Append(" IS NULL");
        else if (text == "NOT NULL")
            stmt.Append(" IS NOT NULL");
        else
        {
            stmt.Append("=");
            stmt.Bind(SqlValueOfCell(*cell, m_tableColumns.At(field->GetIndex())->sqlType));
        }
    }
    // Without a key condition the statement would change every row of the
    // table instead of one: nothing is sent.
    if (firstCondition)
        return CSqlStatement();
    return stmt;
}

CSqlStatement CSqlTbl::BuildInsertSql(const CDbDialect& dialect, const CString& strTable, const CIoRow& row,
                                      const CColumnArray& keyColumns, const CColumnArray& dataColumns,
                                      BOOL bKeyTypesFromColumns) const
{
    CSqlStatement stmt;
    CString names;
    std::vector<CDbValue> values;
    // Name and value are taken in one step, which keeps both lists equally long. A column left out
    // here gets its default from the data source, which can differ from an explicit null.
    auto take = [&](const CColumn& column, const CIoCell* cell, int nType)
    {
        if (!column.IsPresent() || !cell || cell->IsNull() || !cell->IsChanged())
            return;
        if (!values.empty())
            names += ",";
        names += dialect.QuoteIdentifier(column.columnName);
        values.push_back(SqlValueOfCell(*cell, nType));
    };
    for (int k = 0; k < keyColumns.GetSize(); ++k)
    {
        const CIoCell* cell = k < row.keyCells.GetSize() ? row.keyCells.GetAt(k) : nullptr;
        int type = keyColumns.At(k)->sqlType;
        // With FALSE the type is found by position through m_keyFields, so keyColumns must follow
        // the same order, as the array built in InsertChangedRows does.
        if (!bKeyTypesFromColumns)
        {
            const int index = k < m_keyFields.GetSize() ? m_keyFields.At(k)->GetIndex() : -1;
            type = index >= 0 ? m_tableColumns.At(index)->sqlType : 0;
        }
        take(*keyColumns.At(k), cell, type);
    }
    for (int d = 0; d < dataColumns.GetSize(); ++d)
    {
        const CIoCell* cell = d < row.dataCells.GetSize() ? row.dataCells.GetAt(d) : nullptr;
        take(*dataColumns.At(d), cell, dataColumns.At(d)->sqlType);
    }
    if (values.empty())
        return stmt;
    stmt.Append("INSERT INTO " + QuoteTableName(dialect, strTable) + " (" + names + ") VALUES (");
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i)
            stmt.Append(",");
        stmt.Bind(values[i]);
    }
    stmt.Append(")");
    return stmt;
}

// Unlike BuildDeleteRowSql, this keeps a statement without conditions, so key values that are all
// "*" address every row.
CSqlStatement CSqlTbl::BuildDeleteSql(const CDbDialect& dialect, const CString& strTable) const
{
    CSqlStatement stmt;
    stmt.Append("DELETE FROM " + QuoteTableName(dialect, strTable));
    BuildWhereSql(dialect, stmt);
    return stmt;
}

CSqlStatement CSqlTbl::BuildDeleteRowSql(const CDbDialect& dialect, const CString& strTable, const CIoRow& keyRow) const
{
    CSqlStatement stmt;
    stmt.Append("DELETE FROM " + QuoteTableName(dialect, strTable));
    const int before = stmt.text.GetLength();
    BuildWhereRowSql(dialect, stmt, keyRow);
    // A row without a key condition would delete the whole table.
    if (stmt.text.GetLength() == before)
        return CSqlStatement();
    return stmt;
}

CSqlStatement CSqlTbl::BuildCreateTableSql(const CDbDialect& dialect, const CString& strTable,
                                           const CColumnArray& keyColumns, const CColumnArray& dataColumns)
{
    CSqlStatement stmt;
    stmt.Append("CREATE TABLE " + QuoteTableName(dialect, strTable) + " (");
    bool first = true;
    // One flag serves both sets, so a comma also separates the last key column from the first data
    // column.
    for (const CColumnArray* set : {&keyColumns, &dataColumns})
        for (int i = 0; i < set->GetSize(); ++i)
        {
            const CColumn& c = *set->At(i);
            if (!c.IsPresent())
                continue;
            CString def = dialect.QuoteIdentifier(c.columnName) + " " + GetSqlTypeName(c.sqlType);
            if (!GetTypeCreateParams(c.sqlType).IsEmpty())
            {
                CString size;
                // A size outside 1 to 255 is written as 255: 40 gives "(40)", while 0 and 300 give
                // "(255)".
                size.Format("(%u)", c.columnSize < 1 || c.columnSize > 255 ? 255u : c.columnSize);
                def += size;
            }
            AppendList(stmt, first, def);
        }
    stmt.Append(")");
    return stmt;
}

// Quotes tell the text '5' from the number 5; two values may end the line as "[values: 'A',
// NULL]".
CString CSqlTbl::DescribeStatement(const CSqlStatement& stmt)
{
    CString out = stmt.text;
    if (stmt.params.empty())
        return out;
    out += "  [values:";
    for (size_t i = 0; i < stmt.params.size(); ++i)
    {
        const CDbValue& v = stmt.params[i];
        out += i ? ", " : " ";
        if (v.IsNull())
            out += "NULL";
        else if (v.GetKind() == CDbValue::kindText)
            out += "'" + v.AsText() + "'";
        else
            out += v.AsText();
    }
    return out + "]";
}

BOOL CSqlTbl::InsertChangedRows(const CDbDialect& dialect, CIoRowArray& sourceRows,
                                const CStringArray& sourceKeySelections,
                                const std::function<BOOL(const CSqlStatement&)>& execute)
{
    // Kept parallel to m_keyFields. A field without a table column gets a missing column as
    // filler, which BuildInsertSql skips while later keys keep their positions.
    CColumnArray insertKeys;
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
    {
        const int index = m_keyFields.At(k)->GetIndex();
        if (index >= 0)
            insertKeys.Add(new CColumn(*m_tableColumns.At(index)));
        else
        {
            auto* missing = new CColumn(CString(), IOSQL_CHAR, 1, 0, 1, 0);
            missing->MarkMissing();
            insertKeys.Add(missing);
        }
    }
    // Without this an INSERT could name the same column twice, which SQL rejects. The mark is set
    // on the member array and still stands after the return.
    for (int r = 0; r < m_resultColumns.GetSize(); ++r)
        for (int k = 0; k < insertKeys.GetSize(); ++k)
            if (insertKeys.At(k)->IsPresent() && m_resultColumns.At(r)->columnName == insertKeys.At(k)->columnName)
                m_resultColumns.At(r)->MarkMissing();
    for (int r = 0; r < sourceRows.GetSize(); ++r)
    {
        CIoRow& source = *sourceRows.At(r);
        if (!source.HasChangedKeyCell())
            continue;
        CIoRow work;
        BuildTargetKeyRow(source, work, sourceKeySelections, m_keyValues);
        for (int d = 0; d < source.dataCells.GetSize(); ++d)
            work.dataCells.Add(source.dataCells.GetAt(d));
        const CSqlStatement insert = BuildInsertSql(dialect, m_tableName, work, insertKeys, m_resultColumns, FALSE);
        // The data cells belong to the source row.
        for (int d = 0; d < work.dataCells.GetSize(); ++d)
            work.dataCells.SetAt(d, nullptr);
        work.dataCells.RemoveAll();
        // Rows sent before a failure are not taken back here.
        if (!execute(insert))
            return FALSE;
        // Taken from work, so the log shows the translated key values and not those of the source
        // row.
        for (int k = 0; k < work.keyCells.GetSize(); ++k)
        {
            CString v;
            work.keyCells.At(k)->FormatValue(v);
            LogNote("Key Value Added: [" + v + "]");
        }
    }
    return TRUE;
}
