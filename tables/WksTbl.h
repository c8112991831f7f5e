// The table reader for worksheet sources (source kind 0): one sheet opened
// through the worksheet front end. It finds where the table starts (a
// "TABLE" marker, a header row with an empty first cell, or the first row),
// reads the header row into columns, types each column from its name or its
// first deciding cell, and reads the data rows into typed cells that remember
// their sheet position. Rows whose first cell begins with '*' are comment
// rows; every other row down to the sheet's end is a data row, blank rows
// included.
#pragma once

#include "tables/BaseTbl.h"
#include "tables/worksheet/WksFile.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CIoCell;

// A data cell as the typed read would build it, read from the sheet cell
// without making it: null or not, the cell's type (as CIoCell::GetSqlType
// gives it), a number cell's value and a date or time cell's day count
// (since 1899-12-30; 0 when null).
struct WksTypedCell
{
    BOOL null = TRUE;
    int sqlType = 0;
    double number = 0;
    double dayCount = 0;
    int text = -1; // in WksTypedRows: where a cell of a text column has its text
};

// The typed cells of the rows a selection took, row by row in the order of
// the data columns; each text column's cell has its text (as GetCellText
// gives it) in `texts`, ended by a NUL.
struct WksTypedRows
{
    std::vector<WksTypedCell> cells;
    std::string texts;
};

class CWksTbl : public CBaseTbl
{
public:
    CWksTbl(std::ostream* pLog, CIOOptions* pOptions, int nPartIndex = -1);
    ~CWksTbl() override;

    int GetSourceType() const override { return 0; }
    BOOL Open(const CIoTableDescription& description) override;
    BOOL Close(BOOL bSave) override;
    int GetRowCount() override;
    int GetColumnCount() override { return m_tableColumns.GetSize(); }
    BOOL IsAtLastRow() override { return m_currentRow + 1 >= GetRowCount(); }
    BOOL IsAtLastColumn() override { return m_currentColumn + 1 >= GetColumnCount(); }
    int GetPositionBase() const override { return 0; }
    BOOL SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns, const CString& strKeyFields,
                    const CString& strKeyValues, const CString& strExtractFields, CStringArray* pKeyValuesOut,
                    int nFlag) override;
    // Entry text of a cell, trailing blanks removed; the cell flags, 0 when the text is empty.
    int GetCellText(int nRow, int nColumn, char* pszBuffer, int nLength) override;
    BOOL MoveNext() override;
    void MovePrev() override;
    BOOL ReadColumns() override;
    int GetSheetColumnCount() override { return m_pFile ? m_pFile->WksGetColumnCount() : 0; }
    CString GetFormatName() const override { return m_pFile ? CString(m_pFile->WksGetFormatName()) : CString(); }

    // Writes: merging source rows into the sheet, one value into the matching
    // rows, blanking the matching rows, a new column at the sheet's right.
    BOOL ReadUpdateRows(CIoRowArray& sourceRows, const CStringArray& sourceKeySelections,
                        const CStringArray& sourceKeyValues, CColumnArray& extractColumns, const CString& strKeyFields,
                        const CString& strKeyValues, const CString& strResultFields, int nFilter,
                        UINT& nMessageId) override;
    BOOL UpdateRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                    const CIoCell& value, UINT& nMessageId) override;
    BOOL DeleteRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields) override;
    int AddColumn(const CColumn& column) override;

    virtual BOOL IsPastEnd();
    virtual BOOL IsCommentRow(int nRow);
    virtual BOOL IsCurrentRowComment();
    virtual BOOL LocateTable();

    // The starred rows the data read leaves out: special rows ("*...CRD" of 7
    // characters, "*IFVT", "*IIVT", "*IFBP", "*IIBP") and the other comment rows.
    BOOL ReadCommentRows(CIoRowArray& rows, const CString& strExtractFields, int nPartIndex);
    BOOL ReadSpecialRows(CIoRowArray& rows, const CString& strExtractFields, int nPartIndex);

    // The rows SelectRows would take, as their sheet rows, with no cell
    // made: the same columns, the same warnings and refusals (a cell is built
    // only to report what SelectRows would report of it). The cells are then
    // read with ReadTypedCell while the table stays open.
    // With pCells, the typed cells of the rows' data columns too.
    BOOL SelectRowPositions(std::vector<int>& sheetRows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                            const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                            WksTypedRows* pCells = nullptr);
    // The data cell SelectRows would build for the sheet row and column (a
    // column of the selection), without the cell; a text cell's text
    // (trailing blanks removed) into pszText when given.
    void ReadTypedCell(int nRow, const CColumn& column, WksTypedCell& cell, char* pszText = nullptr, int nLength = 0);
    // GetCellKind of a cell, with its flags and number (as WksGetCellNumber
    // gives them) from the same look, and a text cell's held text where the
    // reader keeps it (else no text: GetCellText makes it).
    int ReadCell(int nRow, int nColumn, int& flags, double& value, std::string_view& text);
    // The cell itself, as SelectRows builds it (without formulas); the caller owns it.
    CIoCell* MakeCell(int nRow, const CColumn& column);

    // Cell helpers through the front end.
    BOOL IsCellEmpty(int nRow, int nColumn);
    BOOL IsFormulaCell(int nRow, int nColumn);
    BOOL IsLockedCell(int nRow, int nColumn);
    int GetCellNumber(int nRow, int nColumn, double& value);
    BOOL HasFormula(int nRow, int nColumn) { return m_pFile && m_pFile->WksHasFormula(nRow, nColumn); }
    CString GetFormula(int nRow, int nColumn) { return m_pFile ? m_pFile->WksGetFormula(nRow, nColumn) : CString(); }
    // Cell writes keeping the cell's format; FALSE when the reader refuses them.
    BOOL PutNumber(int nRow, int nColumn, double value)
    {
        return m_pFile && m_pFile->WksPutNumber(nRow, nColumn, value, -1);
    }
    BOOL PutLabel(int nRow, int nColumn, LPCTSTR text)
    {
        return m_pFile && m_pFile->WksPutLabel(nRow, nColumn, text, -1);
    }
    int FindColumnNoCase(const CString& strName) const;
    // Kind of a cell: 0 empty, 1 text, 8 number, 9 date, 10 time, 11 date and time.
    int GetCellKind(int nRow, int nColumn);

    // The workbook the next Open without the file cache takes instead of
    // opening it again: the same path (as resolved) and sheet, opened
    // ahead with OpenWksFile(path, sheet, WksOpenAutomatic).
    void SetOpenedFile(std::unique_ptr<WksFile> file) { m_openedAhead = std::move(file); }
    void SetKeepFormulas(int nKeep) { m_keepFormulas = nKeep; }
    void SetUseCache(BOOL bUse) { m_useCache = bUse; }
    int GetLayout() const { return m_layout; }
    WksFile* GetFile() const { return m_pFile; }

protected:
    // Types the columns from their names or their first deciding data cell.
    virtual BOOL TypeColumns();
    // Reads the first cell of the current row into the cell text.
    void ReadFirstCell(int nLength = 256);
    // A data cell of the column's type built from the sheet cell.
    CIoCell* BuildCell(int nRow, const CColumn& column, BOOL bWithFormula, BOOL bKey = FALSE);
    // Marks a null cell whose sheet cell held a text its column cannot take, and keeps that text.
    void KeepHeldText(CIoCell& cell, int nRow, int nSheetColumn, BOOL bFormula);
    // Whether the current row matches the key values of the last selection.
    BOOL CurrentRowMatchesKeys();
    // A cell typed by the sheet cell's own kind (comment and special rows).
    CIoCell* BuildCellByKind(int nRow, int nSheetColumn);
    // The serial day number of a date cell as days since 1899-12-30.
    double SerialToOleDate(double serial) const;
    CString KeyCellText(int nRow, const CColumn& column, BOOL& bEmpty);
    // Whether a key cell is empty, noting a cell of another kind than its
    // column's (as KeyCellText does) without making its text.
    BOOL KeyCellEmpty(int nRow, const CColumn& column);
    // Refuses a key whose text had characters without a single byte.
    BOOL CheckKeyText(int nRow, const CIoCell* pCell);
    // FALSE (after the error naming table, row and column) when a number
    // cell holds NaN, an infinity or a number beyond single precision.
    BOOL CheckNumberCell(int nRow, const CColumn& column, const CIoCell* pCell);
    BOOL ReadStarredRows(CIoRowArray& rows, const CString& strExtractFields, int nPartIndex, BOOL bSpecial);
    // The selection into rows of cells, or into sheet rows (one of the two given).
    BOOL SelectRowsInto(CIoRowArray* pRows, std::vector<int>* pSheetRows, WksTypedRows* pCells,
                        CColumnArray& keyColumns, CColumnArray& dataColumns, const CString& strKeyFields,
                        const CString& strKeyValues, const CString& strExtractFields, CStringArray* pKeyValuesOut);
    // What building the cells of a taken row would report; FALSE when the
    // row is refused. With pCells, the row's typed data cells appended.
    BOOL CheckRowCells(int nRow, BOOL bWithFormula, WksTypedRows* pCells);
    // The columns CheckRowCells reads, from the selection's fields.
    void PrepareRowChecks();
    // GetCellKind of a cell whose flags were read (a text's characters are looked at).
    int KindOfRead(int nRow, int nColumn, int flags, std::string_view& text);
    // The typed cell of a cell of that kind, flags and number.
    void TypeReadCell(const CColumn& column, int kind, int flags, double value, WksTypedCell& cell) const;
    static void CopyHeldText(std::string_view text, char* pszText, int nLength);
    // Writes a cell value into the sheet by its SQL type; 0 written, else the
    // message id of the failure (an invalid date, a type with no sheet form).
    virtual UINT PutCellValue(int nRow, int nSheetColumn, const CIoCell& cell, BOOL bTimeColumn);
    // The key cells of a sheet row for matching; FALSE after reporting a failure.
    BOOL BuildSheetKeyRow(int nRow, CIoRow& keyRow);
    double OleDateToSerial(double ole) const;
    void CloseFile();

    WksFile* m_pFile = nullptr;
    std::unique_ptr<WksFile> m_ownedFile;
    std::unique_ptr<WksFile> m_openedAhead;
    char m_cellText[256] = {};
    int m_partIndex = -1;
    int m_keepFormulas = 0;
    int m_layout = 0;
    // CheckRowCells' room: the checked columns, their sheet positions, numbers and flags.
    struct CheckedColumns
    {
        std::vector<const CColumn*> columns;
        std::vector<int> positions;
    };
    CheckedColumns m_checkedData, m_checkedKeys;
    std::vector<int> m_checkFlags;
    std::vector<double> m_checkValues;
    // Data-region rules (CWksData): rows end after the last data row, a lone
    // "*" marks a comment row, formulas are always taken, TEXT is typed from its data.
    BOOL m_bRegion = FALSE;
};

// Reads one worksheet table in one go (see WorksheetTableReader). Status 0
// read, 1 open failed, 2 selection failed, 4 close failed, 21 type mismatch.
int ReadWorksheetTable(CIoTableDescription& description, int nPartIndex, const CString& strKeyFields,
                       const CString& strKeyValues, const CString& strExtractFields, CString& strFormatName,
                       CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows, CIoRowArray& specialRows,
                       CIoRowArray& commentRows, int& nReadOnly, int& nHasFormulas, int& nOpenFlag, BOOL bKeepFormulas);

// Lists a sheet table's columns; 0 on success, 1 when the table does not open.
int ReadWorksheetColumns(const CString& strPath, const CString& strSheet, CColumnArray& columns);

// Installs the worksheet readers (CWksTbl for source kind 0, CWksData for
// data regions, ReadWorksheetTable) in the table library's reader registry,
// and the workbook library as the reader of the workbooks the binary
// readers do not read (BIFF8 .xls, .xlsx).
void InstallWorksheetTableReaders();
