// The in-memory form of one input table: key and data columns, typed rows,
// the starred rows of a model table, and where it was read from. A table is
// read once, by its constructor, through the reader its source kind calls
// for; readStatus tells the outcome (0 read, 1 the source did not open or its
// kind has no reader, 2 selection failed, 4 close failed, 21 worksheet type
// mismatch, -1 a table made empty).
//
// Index arguments are checked: a bad row, column or cell index raises the
// invalid-argument exception. Look-ups by name answer -1, an empty text or
// an empty list instead.
#pragma once

#include "platform/afx/Object.h"
#include "tables/ColumnArray.h"
#include "tables/IoRowArray.h"
#include "tables/IoTableDescription.h"

#include <vector>

class CIoTable : public CObject
{
    DECLARE_DYNAMIC(CIoTable)
public:
    // An empty table; no read; readStatus -1.
    CIoTable();
    // Source text, table name, key fields, key values, extract fields, source
    // kind, and the data source name, user, password and extra text.
    CIoTable(const CString& strSource, const CString& strTable, const CString& strKeyFields,
             const CString& strKeyValues, const CString& strExtractFields, int nSourceType,
             const CString& strDataSource = CString(), const CString& strUser = CString(),
             const CString& strPassword = CString(), const CString& strExtra = CString());
    // Over an open ADO connection (a counted reference is held).
    CIoTable(IUnknown* pConnection, const CString& strTable, const CString& strKeyFields, const CString& strKeyValues,
             const CString& strExtractFields, int nSourceType, const CString& strSource);
    // Over an open framework database.
    CIoTable(CDatabase* pDatabase, const CString& strTable, const CString& strKeyFields, const CString& strKeyValues,
             const CString& strExtractFields, int nSourceType);
    CIoTable(CDatabase* pDatabase, const CString& strSource, const CString& strTable, const CString& strKeyFields,
             const CString& strKeyValues, const CString& strExtractFields, int nSourceType);
    // From a copy of a description.
    CIoTable(const CIoTableDescription& description, const CString& strKeyFields, const CString& strKeyValues,
             const CString& strExtractFields);
    CIoTable(const CIoTableDescription& description, const CString& strExtractFields);
    ~CIoTable() override;
    CIoTable(const CIoTable&) = delete;
    CIoTable& operator=(const CIoTable&) = delete;

    // ---- columns -------------------------------------------------------------
    int FindColumn(const CString& strName) const { return dataColumns.FindName(strName); }
    const char* GetColumnName(int nColumn) const { return dataColumns.At(nColumn)->columnName.GetString(); }
    CString GetColumnNameText(int nColumn) const { return dataColumns.At(nColumn)->columnName; }
    int GetColumnType(int nColumn) const { return dataColumns.At(nColumn)->sqlType; }
    UINT GetColumnSize(int nColumn) const { return dataColumns.At(nColumn)->columnSize; }
    UINT GetColumnAuxValue(int nColumn) const { return dataColumns.At(nColumn)->auxValue; }
    int FindKeyColumn(const CString& strName) const { return keyColumns.FindName(strName); }
    const char* GetKeyColumnName(int nColumn) const { return keyColumns.At(nColumn)->columnName.GetString(); }
    CString GetKeyColumnNameText(int nColumn) const { return keyColumns.At(nColumn)->columnName; }
    int GetKeyColumnType(int nColumn) const { return keyColumns.At(nColumn)->sqlType; }
    UINT GetKeyColumnSize(int nColumn) const { return keyColumns.At(nColumn)->columnSize; }
    std::vector<int> GetColumnPositions(const CString& strColumn) const;
    std::vector<int> GetColumnSources(const CString& strColumn) const;
    int GetColumnCount() const { return dataColumns.GetSize(); }
    int GetKeyColumnCount() const { return keyColumns.GetSize(); }

    // ---- cells of the data rows ---------------------------------------------
    int GetRowCount() const { return rows.GetSize(); }
    double GetDouble(int nRow, int nColumn) const { return rows.GetDataDouble(nRow, nColumn); }
    int GetLong(int nRow, int nColumn) const { return rows.GetDataAsInt(nRow, nColumn); }
    LONG GetAsLong(int nRow, int nColumn) const { return rows.GetDataAsLong(nRow, nColumn); }
    void GetDateTime(COleDateTime& dtOut, int nRow, int nColumn) const { dtOut = rows.GetDataDateTime(nRow, nColumn); }
    void GetText(CString& strOut, int nRow, int nColumn) const { rows.GetDataText(strOut, nRow, nColumn); }
    const char* GetString(int nRow, int nColumn) const { return rows.GetDataString(nRow, nColumn); }
    int GetCellSqlType(int nRow, int nColumn) const { return rows.GetDataSqlType(nRow, nColumn); }
    void GetFormula(CString& strOut, int nRow, int nColumn) const { strOut = rows.GetDataFormula(nRow, nColumn); }
    BOOL IsNull(int nRow, int nColumn) const { return rows.IsDataNull(nRow, nColumn); }
    // A null cell whose source held a text the column cannot take (a date
    // column's "soon"): the readers name it rather than take it for blank.
    BOOL HeldText(int nRow, int nColumn) const { return rows.DataHeldText(nRow, nColumn); }
    BOOL IsFormula(int nRow, int nColumn) const { return rows.IsDataFormula(nRow, nColumn); }
    int GetCellSheetRow(int nRow, int nColumn) const { return rows.GetDataSheetRow(nRow, nColumn); }
    int GetCellSheetColumn(int nRow, int nColumn) const { return rows.GetDataSheetColumn(nRow, nColumn); }
    void GetCellWorkbook(CString& strOut, int nRow, int nColumn) const;
    void GetCellSheet(CString& strOut, int nRow, int nColumn) const;
    const CIoTableDescription* GetCellSource(int nRow, int nColumn) const;
    LONG GetKeyAsLong(int nRow, int nKey) const { return rows.GetKeyAsLong(nRow, nKey); }
    double GetKeyDouble(int nRow, int nKey) const { return rows.GetKeyDouble(nRow, nKey); }
    int GetKeyLong(int nRow, int nKey) const { return rows.GetKeyAsInt(nRow, nKey); }
    void GetKeyDateTime(COleDateTime& dtOut, int nRow, int nKey) const { dtOut = rows.GetKeyDateTime(nRow, nKey); }
    int GetKeySqlType(int nRow, int nKey) const { return rows.GetKeySqlType(nRow, nKey); }
    void GetKeyText(CString& strOut, int nRow, int nKey) const { rows.GetKeyText(strOut, nRow, nKey); }
    const char* GetKeyString(int nRow, int nKey) const { return rows.GetKeyString(nRow, nKey); }
    BOOL IsKeyNull(int nRow, int nKey) const { return rows.IsKeyNull(nRow, nKey); }
    BOOL IsKeyFormula(int nRow, int nKey) const { return rows.IsKeyFormula(nRow, nKey); }
    BOOL IsDataRowNull(int nRow) const { return rows.IsRowDataNull(nRow); }
    BOOL IsKeyRowNull(int nRow) const { return rows.IsRowKeyNull(nRow); }
    void GetRowNumberText(CString& strOut, int nRow) const;

    // ---- cells of the starred rows ------------------------------------------
    int GetStarRowCount() const { return starRows.GetSize(); }
    double GetDoubleInStarRows(int nRow, int nColumn) const { return starRows.GetDataDouble(nRow, nColumn); }
    int GetLongInStarRows(int nRow, int nColumn) const { return starRows.GetDataAsInt(nRow, nColumn); }
    LONG GetAsLongInStarRows(int nRow, int nColumn) const { return starRows.GetDataAsLong(nRow, nColumn); }
    void GetTextInStarRows(CString& s, int nRow, int nColumn) const { starRows.GetDataText(s, nRow, nColumn); }
    const char* GetStringInStarRows(int nRow, int nColumn) const { return starRows.GetDataString(nRow, nColumn); }
    int GetCellSqlTypeInStarRows(int nRow, int nColumn) const { return starRows.GetDataSqlType(nRow, nColumn); }
    void GetFormulaInStarRows(CString& s, int nRow, int nColumn) const { s = starRows.GetDataFormula(nRow, nColumn); }
    BOOL IsNullInStarRows(int nRow, int nColumn) const { return starRows.IsDataNull(nRow, nColumn); }
    BOOL IsFormulaInStarRows(int nRow, int nColumn) const { return starRows.IsDataFormula(nRow, nColumn); }
    int GetCellSheetRowInStarRows(int nRow, int nColumn) const { return starRows.GetDataSheetRow(nRow, nColumn); }
    int GetCellSheetColumnInStarRows(int nRow, int nColumn) const { return starRows.GetDataSheetColumn(nRow, nColumn); }
    void GetCellWorkbookInStarRows(CString& strOut, int nRow, int nColumn) const;
    void GetCellSheetInStarRows(CString& strOut, int nRow, int nColumn) const;
    const CIoTableDescription* GetCellSourceInStarRows(int nRow, int nColumn) const;
    LONG GetKeyAsLongInStarRows(int nRow, int nKey) const { return starRows.GetKeyAsLong(nRow, nKey); }
    double GetKeyDoubleInStarRows(int nRow, int nKey) const { return starRows.GetKeyDouble(nRow, nKey); }
    int GetKeyLongInStarRows(int nRow, int nKey) const { return starRows.GetKeyAsInt(nRow, nKey); }
    void GetKeyDateTimeInStarRows(COleDateTime& dt, int nRow, int nKey) const
    {
        dt = starRows.GetKeyDateTime(nRow, nKey);
    }
    void FormatTextInStarRows(CString& s, int nRow, int nKey) const { starRows.GetKeyText(s, nRow, nKey); }
    const char* GetKeyStringInStarRows(int nRow, int nKey) const { return starRows.GetKeyString(nRow, nKey); }

    // ---- cells of the comment rows ------------------------------------------
    int GetCommentRowCount() const { return commentRows.GetSize(); }
    double GetDoubleInCommentRows(int nRow, int nColumn) const { return commentRows.GetDataDouble(nRow, nColumn); }
    void GetTextInCommentRows(CString& s, int nRow, int nColumn) const { commentRows.GetDataText(s, nRow, nColumn); }
    const char* GetStringInCommentRows(int nRow, int nColumn) const { return commentRows.GetDataString(nRow, nColumn); }
    int GetCellSqlTypeInCommentRows(int nRow, int nColumn) const { return commentRows.GetDataSqlType(nRow, nColumn); }
    void GetFormulaInCommentRows(CString& s, int nRow, int nColumn) const
    {
        s = commentRows.GetDataFormula(nRow, nColumn);
    }
    BOOL IsNullInCommentRows(int nRow, int nColumn) const { return commentRows.IsDataNull(nRow, nColumn); }
    BOOL IsFormulaInCommentRows(int nRow, int nColumn) const { return commentRows.IsDataFormula(nRow, nColumn); }
    int GetCellSheetRowInCommentRows(int nRow, int nColumn) const { return commentRows.GetDataSheetRow(nRow, nColumn); }
    void GetCellWorkbookInCommentRows(CString& strOut, int nRow, int nColumn) const;
    void GetCellSheetInCommentRows(CString& strOut, int nRow, int nColumn) const;
    const CIoTableDescription* GetCellSourceInCommentRows(int nRow, int nColumn) const;
    void GetKeyTextInCommentRows(CString& s, int nRow, int nKey) const { commentRows.GetKeyText(s, nRow, nKey); }

    // ---- by row name and column name ----------------------------------------
    // The row is the first of the set whose "ROWNAMES" data cell has exactly
    // the row name as its text; -1 / empty when the row or column is missing.
    int GetSheetRowByName(const CString& strRow, const CString& strColumn) const;
    int GetSheetRowInStarRowsByName(const CString& strRow, const CString& strColumn) const;
    int GetSheetRowInCommentRowsByName(const CString& strRow, const CString& strColumn) const;
    int GetSheetColumnByName(const CString& strRow, const CString& strColumn) const;
    int GetSheetColumnInStarRowsByName(const CString& strRow, const CString& strColumn) const;
    void GetCellWorkbookByName(CString& strOut, const CString& strRow, const CString& strColumn) const;
    void GetCellWorkbookByNameInStarRows(CString& strOut, const CString& strRow, const CString& strColumn) const;
    void GetCellWorkbookByNameInCommentRows(CString& strOut, const CString& strRow, const CString& strColumn) const;
    void GetCellSheetByName(CString& strOut, const CString& strRow, const CString& strColumn) const;
    void GetCellSheetByNameInStarRows(CString& strOut, const CString& strRow, const CString& strColumn) const;
    void GetCellSheetByNameInCommentRows(CString& strOut, const CString& strRow, const CString& strColumn) const;
    std::vector<int> GetRowSheetRows(const CString& strRow) const;
    std::vector<int> GetRowSheetRowsInStarRows(const CString& strRow) const;
    std::vector<int> GetRowSources(const CString& strRow) const;
    std::vector<int> GetRowSourcesInStarRows(const CString& strRow) const;

    // ---- row search (first match, case-sensitive, -1 when none) -------------
    int FindRow(const CString& strText, int nColumn) const { return FindInSet(rows, strText, nColumn, FALSE); }
    int FindRowInStarRows(const CString& s, int nColumn) const { return FindInSet(starRows, s, nColumn, FALSE); }
    int FindRowInCommentRows(const CString& s, int nColumn) const { return FindInSet(commentRows, s, nColumn, FALSE); }
    int FindRowByKey(const CString& strText, int nKey) const { return FindInSet(rows, strText, nKey, TRUE); }
    int FindRowByKeyInStarRows(const CString& s, int nKey) const { return FindInSet(starRows, s, nKey, TRUE); }

    // ---- sources ------------------------------------------------------------
    // sourceName, then "[" sheetName "]" when there is a sheet name.
    void GetSourceText(CString& strOut) const;
    void GetSourceTextOr(CString& strOut, const CString& strFallback) const;
    // Workbook and sheet compared without regard to case.
    const CIoTableDescription* FindSource(const CString& strWorkbook, const CString& strSheet) const;
    int GetSourceHeaderRow(const CString& strWorkbook, const CString& strSheet) const;
    int GetSourceKeyColumn(const CString& strWorkbook, const CString& strSheet) const;
    int GetSourceEndColumn(const CString& strWorkbook, const CString& strSheet) const;
    int GetSourceLastColumn(const CString& strWorkbook, const CString& strSheet) const;
    int GetSourceLastRow(const CString& strWorkbook, const CString& strSheet) const;

    // ---- setters on the data rows -------------------------------------------
    void SetNull(int nRow, int nColumn, BOOL bNull) { rows.SetDataNull(nRow, nColumn, bNull); }
    // Changes only number cells; the flags stay.
    void SetDouble(int nRow, int nColumn, double dValue) { rows.SetDataNumber(nRow, nColumn, dValue); }

    int GetReadStatus() const { return readStatus; }
    // Why the read failed as the reader said it (the cell that stopped it);
    // empty when it read or the reader said no reason.
    const CString& GetReadErrorText() const { return readErrorText; }

    CColumnArray keyColumns;
    CColumnArray dataColumns;
    CIoRowArray rows;
    CIoRowArray starRows;
    CIoRowArray commentRows;
    CIoTableDescriptionArray tableSources;
    CIoTableDescription tableDescription;
    int sourceReadOnly = 0;
    int sourceHasFormulas = 0;
    int sourceOpenFlag = 0;
    int tableReserved = 0;
    CString formatName;
    int readStatus = -1;
    CString readErrorText;
    CString sourceName;
    CString sheetName;

protected:
    // The read step: the reader for the description's kind, with fresh read options.
    void Read(const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields);

private:
    int FindNamedRow(const CIoRowArray& set, const CString& strRow) const;
    const CIoTableDescription* SourceOfCell(const CIoRowArray& set, int nRow, int nColumn) const;
    static int FindInSet(const CIoRowArray& set, const CString& strText, int nIndex, BOOL bKey);
};
