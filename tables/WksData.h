// The reader of a worksheet data region whose header row and end are marked
// by texts in the first column (the free-form data tables of the table
// model). Its rows are keyed by the first column "ROWNAMES", with "TEXT" as
// the second column and the named columns after it. Inside the region only a
// first cell that is exactly "*" marks a comment row.
#pragma once

#include "tables/WksTbl.h"

class CWksData : public CWksTbl
{
public:
    CWksData(std::ostream* pLog, CIOOptions* pOptions);
    // Markers are matched inside the upper-cased first cell, so give them in upper case.
    CWksData(std::ostream* pLog, CIOOptions* pOptions, const CString& strBeginMarker, const CString& strEndMarker);
    ~CWksData() override;

    BOOL Open(const CIoTableDescription& description) override;
    BOOL ReadColumns() override;
    BOOL IsCommentRow(int nRow) override;
    BOOL IsCurrentRowComment() override;
    BOOL LocateTable() override;

    // Sets the last data row: the row before the end marker, else the row count.
    BOOL FindEndRow();
    // The row read of a data region (rows end after the last data row; rows
    // without matching keys are passed over without a message).
    BOOL SelectDataRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                        const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                        CStringArray* pKeyValuesOut, int nPartIndex);
    BOOL SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns, const CString& strKeyFields,
                    const CString& strKeyValues, const CString& strExtractFields, CStringArray* pKeyValuesOut,
                    int nFlag) override;

private:
    BOOL FirstCellContains(const CString& marker);

    CString m_beginMarker;
    CString m_endMarker;
};
