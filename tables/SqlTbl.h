// The base of the database table readers: the SQL statements they send,
// built from the reader's key fields with their key values, extract fields
// and result fields. Every value travels as a bound parameter ("?" in the
// text, the value in the statement's parameter list); every column and table
// name is written as a delimited identifier of the data source's dialect, so
// neither a value nor a name from model data can change a statement.
#pragma once

#include "platform/db/DbDialect.h"
#include "platform/db/DbValue.h"
#include "tables/BaseTbl.h"

#include <functional>
#include <vector>

// One statement: its text with "?" for every value, and the values in order.
struct CSqlStatement
{
    CString text;
    std::vector<CDbValue> params;
    bool IsEmpty() const { return text.IsEmpty(); }
    void Append(const CString& s) { text += s; }
    void Bind(const CDbValue& value)
    {
        text += "?";
        params.push_back(value);
    }
};

// The value of a text as a column of the given type takes it: numbers for
// the numeric types, dates for the date types (ISO texts), the text itself
// otherwise or when it does not read as the type.
CDbValue SqlValueOfText(const CString& strText, int nType);
// The value of a cell for a column of the given type; null cells give null.
CDbValue SqlValueOfCell(const CIoCell& cell, int nType);
// A key value turned into the pattern of a LIKE condition: "..." stands for
// "*"; "*" and "?" become the dialect's wildcards and the dialect's own
// wildcard characters in the text are escaped.
CString SqlLikePattern(const CDbDialect& dialect, const CString& strKeyValue);
// A key value that selects by pattern ("*", "?" or "...").
BOOL IsSqlPattern(const CString& strKeyValue);

class CSqlTbl : public CBaseTbl
{
    DECLARE_DYNAMIC(CSqlTbl)
public:
    CSqlTbl(std::ostream* pLog, CIOOptions* pOptions);

    // The table name as it stands in statements.
    virtual CString QuoteTableName(const CDbDialect& dialect, const CString& strTable) const
    {
        return dialect.QuoteIdentifier(strTable);
    }

    // SELECT of the extract fields and the key fields that name a column,
    // with the key-field conditions.
    CSqlStatement BuildSelectSql(const CDbDialect& dialect, const CString& strTable) const;
    // SELECT of the key fields that name a column, with the key-field conditions.
    CSqlStatement BuildSelectKeysSql(const CDbDialect& dialect, const CString& strTable) const;
    // Appends " WHERE " and the key-field conditions (nothing when none).
    void BuildWhereSql(const CDbDialect& dialect, CSqlStatement& stmt) const;
    // Appends the conditions on the key cells of one row.
    void BuildWhereRowSql(const CDbDialect& dialect, CSqlStatement& stmt, const CIoRow& keyRow) const;
    // UPDATE of every result field that names a column to one value.
    CSqlStatement BuildUpdateSql(const CDbDialect& dialect, const CString& strTable, const CIoCell& value) const;
    // UPDATE of the changed data cells of one row (empty when none changed).
    CSqlStatement BuildUpdateRowSql(const CDbDialect& dialect, const CString& strTable, const CIoRow& dataRow,
                                    const CIoRow& keyRow) const;
    // INSERT of one row: the changed, non-null key and data cells of present
    // columns (names and values always pair up). bKeyTypesFromColumns: the
    // key values take the given key columns' types, else the table columns'.
    CSqlStatement BuildInsertSql(const CDbDialect& dialect, const CString& strTable, const CIoRow& row,
                                 const CColumnArray& keyColumns, const CColumnArray& dataColumns,
                                 BOOL bKeyTypesFromColumns) const;
    CSqlStatement BuildDeleteSql(const CDbDialect& dialect, const CString& strTable) const;
    CSqlStatement BuildDeleteRowSql(const CDbDialect& dialect, const CString& strTable, const CIoRow& keyRow) const;
    // CREATE TABLE of the present key columns, then the present data columns.
    CSqlStatement BuildCreateTableSql(const CDbDialect& dialect, const CString& strTable,
                                      const CColumnArray& keyColumns, const CColumnArray& dataColumns);

    // The column type of a table column by name (0 when there is none).
    int GetTableColumnType(const CString& strName) const;

    // The log line of a statement: its text and the values bound to it
    // (texts quoted), for reading the log; never sent to the data source.
    static CString DescribeStatement(const CSqlStatement& stmt);

protected:
    // Inserts every source row whose key cells carry the changed mark: its
    // key cells translated to the target key pattern, then its data cells.
    // Result columns that are key columns too are left out of the insert.
    // `execute` sends one statement and reports its failure; the first
    // failure ends the insertion (FALSE). Each inserted key is logged.
    BOOL InsertChangedRows(const CDbDialect& dialect, CIoRowArray& sourceRows, const CStringArray& sourceKeySelections,
                           const std::function<BOOL(const CSqlStatement&)>& execute);

    // One key-field condition; FALSE when the field gives none.
    BOOL AppendKeyCondition(const CDbDialect& dialect, CSqlStatement& stmt, const CString& strName, int nType,
                            const CString& strValue) const;
};
