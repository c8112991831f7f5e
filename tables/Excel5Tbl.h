// The table reader for workbook sources (source kind 4): one worksheet of a
// workbook, read through the workbook library. It follows the worksheet
// reader's layouts, column typing and cell rules, with two differences of
// this source kind: a sheet that is not in the workbook is reported by its
// own message, and the table ends at its first row whose first cell is
// empty (rows below it are not part of the table).
#pragma once

#include "tables/worksheet/WksTbl.h"

#include <memory>

class CWorkbook;
class CXlsxEditor;

class CExcel5Tbl : public CWksTbl
{
public:
    CExcel5Tbl(std::ostream* pLog, CIOOptions* pOptions);
    ~CExcel5Tbl() override;

    int GetSourceType() const override { return 4; }
    BOOL Open(const CIoTableDescription& description) override;
    // As the worksheet reader, except that a TRUE cell reads as 1 (not -1).
    BOOL SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                    const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                    CStringArray* pKeyValuesOut, int nFlag) override;
    // Saves the workbook when cells were written and the save flag is set;
    // without the flag the written cells are dropped.
    BOOL Close(BOOL bSave) override;
    // Rows of the table: up to its first row with an empty first cell.
    int GetRowCount() override;
    // Writes each row's data cells into the table columns of the same names:
    // a row that has a sheet row at that row, the others after the table's
    // last row (rows are inserted there when the sheet goes on below, so
    // nothing below the table is overwritten). Columns not in the table are
    // left out. The workbook is saved by Close.
    BOOL UpdateAllRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns) override;
    // Sets the result fields to the sample value in every row whose keys
    // match; every result field must name a table column.
    BOOL UpdateRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                    const CIoCell& value, UINT& nMessageId) override;
    // Gives a table column a new name in its header cell (a name of digits stays text).
    BOOL RenameColumn(const CString& strName, const CString& strNewName) override;
    // Removes the listed rows (sorted by sheet row): mode 0 comments each out
    // ("*" before its first cell's text), mode 2 deletes its sheet row. Mode 1
    // (moving the table cells up) is not available here and answers FALSE.
    BOOL RemoveRows(CIoRowArray& rows, int nMode) override;
    // Selects another sheet of the same workbook; FALSE for an empty name or
    // a sheet that is not there.
    virtual BOOL SelectSheet(const CString& strSheet);

protected:
    // Cell writes of the merge go to the workbook editor; a row written past
    // the table's end is inserted first when the sheet goes on below it.
    UINT PutCellValue(int nRow, int nSheetColumn, const CIoCell& cell, BOOL bTimeColumn) override;

private:
    // Sets the table end from the first data row down.
    void FindTableEnd();
    // Writes one cell by its value kind; FALSE after reporting a failure.
    // The editor of the workbook, opened on first use; the sheet index, -1 after reporting a failure.
    int EditSheet();
    BOOL WriteCell(int nSheet, int nRow, int nColumn, const CIoCell& cell);

    // Sets TRUE cells of the selected rows to 1.
    void FixBooleanCells(CIoRowArray& rows, int nFirst);

    std::unique_ptr<CWorkbook> m_workbook;
    std::unique_ptr<CXlsxEditor> m_editor;

    int m_tableEndRow = -1;
    // Rows inserted at the table's end by the merge.
    int m_insertedRows = 0;
};

// Installs CExcel5Tbl as the reader of source kind 4.
void InstallExcel5TableReader();
