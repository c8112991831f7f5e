// The owning array of column descriptions, with the helpers that append typed columns.
#pragma once

#include "tables/Column.h"
#include "tables/IoCellArray.h"

class CColumnArray : public CIoOwningArray<CColumn>
{
public:
    // Each appends a column with nullable 1 and aux value 0; returns its index.
    int AddBitColumn(const CString& strName);
    int AddDecimalColumn(const CString& strName);
    int AddDecimalColumnSized(const CString& strName, UINT nSize, short nDecimals);
    int AddDoubleColumn(const CString& strName);
    int AddDoubleColumnSized(const CString& strName, UINT nSize, short nDecimals);
    int AddIntegerColumn(const CString& strName);
    int AddIntegerColumnSized(const CString& strName, UINT nSize);
    int AddSmallIntColumn(const CString& strName);
    int AddSmallIntColumnSized(const CString& strName, UINT nSize);
    int AddCharColumn(const CString& strName, UINT nSize);
    int AddDateColumn(const CString& strName);
    int AddTimeColumn(const CString& strName);
    int AddTimeStampColumn(const CString& strName);

    // Index of the first column with exactly this name (case-sensitive), -1 when none.
    int FindName(const CString& strName) const;

private:
    int AddTyped(const CString& strName, short nType, UINT nSize, short nDecimals);
};
