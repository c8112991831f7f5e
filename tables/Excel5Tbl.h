// The table reader for workbook sources (source kind 4): one worksheet of a
// workbook, read through the workbook library. It follows the worksheet
// reader's layouts, column typing and cell rules, with two differences of
// this source kind: a sheet that is not in the workbook is reported by its
// own message, and the table ends at its first row whose first cell is
// empty (rows below it are not part of the table).
#pragma once

#include "tables/worksheet/WksTbl.h"

class CExcel5Tbl : public CWksTbl
{
public:
    CExcel5Tbl(std::ostream* pLog, CIOOptions* pOptions);
    ~CExcel5Tbl() override;

    int GetSourceType() const override { return 4; }
    BOOL Open(const CIoTableDescription& description) override;
    // Rows of the table: up to its first row with an empty first cell.
    int GetRowCount() override;
    // Selects another sheet of the same workbook; FALSE for an empty name or
    // a sheet that is not there.
    virtual BOOL SelectSheet(const CString& strSheet);

private:
    // Sets the table end from the first data row down.
    void FindTableEnd();

    int m_tableEndRow = -1;
};

// Installs CExcel5Tbl as the reader of source kind 4.
void InstallExcel5TableReader();
