// One column of a table: its name, SQL type, size and where it stands in
// each source part it was read from.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CColumn : public CObject
{
    DECLARE_DYNAMIC(CColumn)
public:
    CColumn(const CString& strName, short nSqlType, UINT nSize, short nDecimals, short nNullable, UINT nAux);
    // From a column record of one source part.
    CColumn(const CString& strName, short nSqlType, UINT nSize, short nDecimals, short nNullable, int nSource,
            int nPosition, UINT nAux);
    CColumn(const CColumn&) = default;
    CColumn& operator=(const CColumn&) = default;

    virtual BOOL IsPresent() const { return columnPresent != 0; }
    virtual void MarkMissing() { columnPresent = 0; }

    BOOL IsTextType() const;
    // Integer, floating and bit types; NUMERIC and DECIMAL do not count.
    BOOL IsNumericType() const;
    BOOL IsNullable() const { return nullable == 1 || nullable == 2; }
    int GetLastSource() const { return columnSources.empty() ? -1 : columnSources.back(); }

    int columnPosition = -1;
    std::vector<int> columnSources;
    std::vector<int> columnPositions;
    CString columnName;
    short sqlType = 0;
    UINT columnSize = 0;
    short decimalDigits = 0;
    short nullable = 1;
    CString numberFormat;
    UINT auxValue = 0;
    UINT columnReserved = 0;
    UINT columnPresent = 1;
    UINT columnAdded = 0;
};

// Default SQL type for a column whose source gives none: 10 for the time
// names, 9 for the date names (any case), 11 for "DATETIMEID", else 2.
short ColumnTypeForName(const CString& strName);
// The same, with the price and cost names (exact case) as DECIMAL (3).
short ColumnTypeForNameWithPrices(const CString& strName);
