// The table reader for workbook sources (source kind 4): one worksheet of a
// workbook, read through the workbook library. It follows the worksheet
// reader's layouts, column typing and cell rules, with two differences of
// this source kind: a sheet that is not in the workbook is reported by its
// own message, and the table ends at its first row whose first cell is
// empty (rows below it are not part of the table).
#pragma once

#include "tables/WksTbl.h"

#include <memory>

class CWorkbook;
class CXlsxEditor;

class CExcel5Tbl : public CWksTbl
{
public:
    CExcel5Tbl(std::ostream* pLog, CIOOptions* pOptions);
    ~CExcel5Tbl() override;

    int GetSourceType() const override { return 4; }
    // A sheet that is not in the workbook opens, with a table layout of 0, 1
    // or 2 given, as a sheet to be created by the next write.
    BOOL Open(const CIoTableDescription& description) override;
    // The target of a new table: nothing is opened, CreateTable makes a new
    // workbook (nFlag is the table layout: 0 normal, 1 QUOR, 2 ZIZ).
    BOOL OpenTable(const CString& strSource, const CString& strSpec, const CString& strTable, int nFlag) override;
    // Writes a new table: in a new workbook after OpenTable, or in a new sheet
    // of the workbook when Open found the sheet missing. Title rows by the
    // layout, the column-name row, then the rows. The workbook is written by
    // Close; a file already at the path is replaced only then, as a whole.
    BOOL CreateTable(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                     const CString& strTitle) override;
    // As the worksheet reader, except that a TRUE cell reads as 1 (not -1).
    BOOL SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns, const CString& strKeyFields,
                    const CString& strKeyValues, const CString& strExtractFields, CStringArray* pKeyValuesOut,
                    int nFlag) override;
    // Saves the workbook when cells were written and the save flag is set;
    // without the flag the written cells are dropped. A new workbook made by
    // CreateTable is written to its path whatever the flag.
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
    // ("*" before its first cell's text), mode 1 deletes the row's table cells
    // (the cells below in the table's columns move up), mode 2 deletes its
    // sheet row. References to moved cells follow them.
    BOOL RemoveRows(CIoRowArray& rows, int nMode) override;
    // Deletes the sheet rows whose key-field texts equal those of a given row
    // that still has a changed key cell (each given row deletes one sheet row
    // and loses its changed marks). A key value "NULL" admits only an empty
    // key cell, "NOT NULL" only a filled one. Modes as RemoveRows, except
    // that mode 0 clears the key cells ("*" and the text in the first column
    // of a QUOR or ZIZ table).
    BOOL DeleteRowList(CIoRowArray& rows, const CString& strKeyFields, const CString& strKeyValues, int nMode);
    // The same with the key fields of the last selection, every key value
    // "*", mode 1.
    BOOL DeleteRowList(CIoRowArray& rows) override;
    // A new sheet column right after the last table column (the cells to its
    // right move right), its header cell named; the new column's index, -1
    // on failure.
    int AddColumn(const CColumn& column) override;
    BOOL DeleteRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields) override;
    // With the sheet missing, the merge creates it from the source rows.
    BOOL ReadUpdateRows(CIoRowArray& sourceRows, const CStringArray& sourceKeySelections,
                        const CStringArray& sourceKeyValues, CColumnArray& extractColumns, const CString& strKeyFields,
                        const CString& strKeyValues, const CString& strResultFields, int nFilter,
                        UINT& nMessageId) override;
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
    // Opens the editor on the workbook file; FALSE after reporting a failure.
    BOOL OpenEditor();
    // One cell of a new table by its column's type; FALSE after reporting.
    BOOL WriteNewCell(int nSheet, int nRow, int nColumn, const CColumn& column, const CIoCell& cell);
    // The sheet column of the last table column.
    int LastTableColumn() const;
    BOOL ReportEditFailure();
    // FALSE after reporting when no sheet was read (a table still to be created).
    BOOL SheetReadable();
    // FALSE after reporting when rows were inserted or deleted since Open:
    // the sheet read at Open no longer tells where the rows are.
    BOOL RowsInPlace();

    // Sets TRUE cells of the selected rows to 1.
    void FixBooleanCells(CIoRowArray& rows, int nFirst);

    std::unique_ptr<CWorkbook> m_workbook;
    std::unique_ptr<CXlsxEditor> m_editor;

    // Open found the named sheet missing: the next write creates it.
    BOOL m_sheetMissing = FALSE;
    // CreateTable made a new workbook, which Close writes to the path.
    BOOL m_newWorkbook = FALSE;
    // Rows were inserted or deleted in the editor since Open.
    BOOL m_rowsMoved = FALSE;

    int m_tableEndRow = -1;
    // Rows inserted at the table's end by the merge.
    int m_insertedRows = 0;
};

// Installs CExcel5Tbl as the reader of source kind 4, and the run log as the
// log of the workbook automation layer.
void InstallExcel5TableReader();
