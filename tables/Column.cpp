/*
 * Describes table columns by their SQL type code and picks a default code from a column's name.
 * The type tests read sqlType alone. The two name functions form a chain, the price variant
 * checking its own list before handing the name on.
 */
#include "tables/Column.h"

#include "tables/IoCell.h"

IMPLEMENT_DYNAMIC(CColumn, CObject)

CColumn::CColumn(const CString& strName, short nSqlType, UINT nSize, short nDecimals, short nNullable, UINT nAux)
    : columnName(strName), sqlType(nSqlType), columnSize(nSize), decimalDigits(nDecimals), nullable(nNullable),
      auxValue(nAux)
{
}

// The braces give each vector one element; parentheses would make nSource elements instead.
// GetLastSource then returns nSource, while the constructor above leaves both vectors empty and
// gives -1.
CColumn::CColumn(const CString& strName, short nSqlType, UINT nSize, short nDecimals, short nNullable, int nSource,
                 int nPosition, UINT nAux)
    : columnPosition(nPosition), columnSources{nSource}, columnPositions{nPosition}, columnName(strName),
      sqlType(nSqlType), columnSize(nSize), decimalDigits(nDecimals), nullable(nNullable), auxValue(nAux)
{
}

BOOL CColumn::IsTextType() const
{
    return sqlType == IOSQL_CHAR || sqlType == IOSQL_VARCHAR || sqlType == IOSQL_LONGVARCHAR;
}

BOOL CColumn::IsNumericType() const
{
    // A column typed by the NUMERIC default of ColumnTypeForName is neither text nor numeric here.
    switch (sqlType)
    {
    case IOSQL_INTEGER:
    case IOSQL_SMALLINT:
    case IOSQL_FLOAT:
    case IOSQL_REAL:
    case IOSQL_DOUBLE:
    case IOSQL_BIT:
    case IOSQL_TINYINT: return TRUE;
    default: return FALSE;
    }
}

short ColumnTypeForName(const CString& strName)
{
    if (strName.CompareNoCase("TIME") == 0 || strName.CompareNoCase("STARTTIME") == 0 ||
        strName.CompareNoCase("STOPTIME") == 0)
        return IOSQL_TIME;
    if (strName.CompareNoCase("DATE") == 0 || strName.CompareNoCase("STARTDATE") == 0 ||
        strName.CompareNoCase("STOPDATE") == 0)
        return IOSQL_DATE;
    if (strName == "DATETIMEID")
        return IOSQL_TIMESTAMP;
    return IOSQL_NUMERIC;
}

short ColumnTypeForNameWithPrices(const CString& strName)
{
    static const char* const kPriceNames[] = {"PRICE", "IPRICE", "VPRICE", "COST", "ICOST", "HCOST", "PCOST"};
    // "PRICE" gives DECIMAL, but "Price" misses here and falls through to NUMERIC.
    for (const char* name : kPriceNames)
        if (strName == name)
            return IOSQL_DECIMAL;
    return ColumnTypeForName(strName);
}
