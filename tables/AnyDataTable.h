// A table that stands between two marker rows of a worksheet (for example
// the blocks between "BEGINMATRIX" and "ENDMATRIX" rows), read through the
// worksheet data-region reader. It is always read with key "ROWNAMES", every
// row and every column; read errors are also shown in message boxes.
#pragma once

#include "tables/IoTable.h"

class CAnyDataTable : public CIoTable
{
    DECLARE_DYNAMIC(CAnyDataTable)
public:
    // An empty table with empty markers; no read.
    CAnyDataTable() = default;
    // The three selection texts are accepted and not used.
    CAnyDataTable(const CString& strWorkbook, const CString& strSheet, const CString& strBeginMarker,
                  const CString& strEndMarker, const CString& strKeyFields, const CString& strKeyValues,
                  const CString& strExtractFields);
    CAnyDataTable(const CString& strWorkbook, const CString& strSheet, const CString& strKeyFields,
                  const CString& strKeyValues, const CString& strExtractFields);

    int GetHeaderRow() const { return tableDescription.headerRow; }

    CString beginMarker;
    CString endMarker;

private:
    void ReadRegion();
};
