// The reader and writer of one stored table. Each source kind has one
// subclass (worksheet files, workbooks, databases, dBase files); a table
// object creates the reader that fits its description, drives it through the
// virtual operations below and takes the columns and rows it produces.
//
// A read: Open(description), SelectRows(rows, key columns, data columns, key
// fields, key values, extract fields), Close(save). A write: Open or
// OpenTable, one of the write operations, then Close with the save flag.
//
// Every failure is reported once, where it is found, through ReportError /
// ReportWarning / LogNote (message boxes and log lines as the options choose)
// and answered with FALSE; callers pass the FALSE on.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "tables/ColumnArray.h"
#include "tables/IOOptions.h"
#include "tables/IoRowArray.h"
#include "tables/IoTableDescription.h"

#include <iosfwd>
#include <string_view>

class CBaseTbl : public CObject
{
    DECLARE_DYNAMIC(CBaseTbl)
public:
    // The options are not owned and must outlive the reader; the log may be null.
    CBaseTbl(std::ostream* pLog, CIOOptions* pOptions);
    ~CBaseTbl() override;
    CBaseTbl(const CBaseTbl&) = delete;
    CBaseTbl& operator=(const CBaseTbl&) = delete;

    // ---- virtual operations ----------------------------------------------------
    // Source kind: WKS 0, ODBC 2, Excel automation 4, DBF 7, database readers 8.
    virtual int GetSourceType() const = 0;
    // Opens the stored table and reads its columns.
    virtual BOOL Open(const CIoTableDescription& description) = 0;
    // Opens the target of a write.
    virtual BOOL OpenTable(const CString& strSource, const CString& strSpec, const CString& strTable, int nFlag)
    {
        return FALSE;
    }
    // Writes a whole new table.
    virtual BOOL CreateTable(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                             const CString& strTitle)
    {
        return FALSE;
    }
    virtual BOOL Close(BOOL bSave) = 0;
    // Rows and columns of the stored table (-1 when they cannot be counted).
    virtual int GetRowCount() = 0;
    virtual int GetColumnCount() = 0;
    virtual BOOL IsAtLastRow() = 0;
    virtual BOOL IsAtLastColumn() = 0;
    virtual BOOL IsEof() const { return m_endOfRows; }
    virtual BOOL IsPastLastColumn() const { return m_pastLastColumn; }
    virtual BOOL IsBof() const { return m_beforeFirstRow; }
    virtual BOOL IsBeforeFirstColumn() const { return m_beforeFirstColumn; }
    virtual int GetFirstDataRow() const { return m_firstDataRow; }
    // 0 for the file readers, -1 for the database readers.
    virtual int GetPositionBase() const = 0;
    // Reads the rows whose keys match into typed key and data rows. The key
    // values are appended to pKeyValuesOut when it is given.
    virtual BOOL SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                            const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                            CStringArray* pKeyValuesOut, int nFlag) = 0;
    // FALSE when the index is not below GetColumnCount.
    virtual BOOL GetColumnName(int nColumn, CString& strName);
    virtual BOOL CopyColumnName(int nColumn, char* pszBuffer, size_t nBufferSize);
    virtual int FindColumnIn(const CColumnArray& columns, const CString& strName) const;
    virtual int FindColumn(const CString& strName) const;
    virtual int CellHook(int, int, int) { return 0; }
    // Text of one stored cell; 0 when the reader has none.
    virtual int GetCellText(int nRow, int nColumn, char* pszBuffer, int nLength) { return 0; }
    virtual BOOL RenameColumn(const CString& strName, const CString& strNewName) { return FALSE; }
    // Appends a copy of the table column of each key field; returns the key-field count.
    virtual int CollectKeyColumns(CColumnArray& columns);
    virtual void CollectDataColumns(CColumnArray& columns);
    virtual BOOL MoveNext();
    virtual void MovePrev();
    // Merges source rows into the stored table; nMessageId receives the
    // string id of the failure.
    virtual BOOL ReadUpdateRows(CIoRowArray& sourceRows, const CStringArray& sourceKeySelections,
                                const CStringArray& sourceKeyValues, CColumnArray& extractColumns,
                                const CString& strKeyFields, const CString& strKeyValues,
                                const CString& strResultFields, int nFilter, UINT& nMessageId)
    {
        return FALSE;
    }
    virtual BOOL UpdateAllRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns) { return FALSE; }
    // Sets the result fields to one value in the rows whose keys match.
    virtual BOOL UpdateRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                            const CIoCell& value, UINT& nMessageId)
    {
        return FALSE;
    }
    virtual BOOL RemoveRows(CIoRowArray& rows, int nMode) { return FALSE; }
    virtual BOOL DeleteRowList(CIoRowArray& rows) { return FALSE; }
    virtual BOOL DeleteRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields)
    {
        return FALSE;
    }
    // Puts the row cursor on the first data row; returns the row count.
    virtual int MoveFirst();
    // Reads the column descriptions into the table columns.
    virtual BOOL ReadColumns() = 0;
    // Adds a column to the stored table; its index, -1 on failure.
    virtual int AddColumn(const CColumn& column) { return 0; }
    // Creates the result fields that name no column yet, typed after the sample cell.
    virtual BOOL AddMissingResultColumns(const CIoCell& sample);
    virtual CString FormatLiteral(const CString& strValue, int nType) { return CString(); }
    virtual CString GetSqlTypeName(int nType) { return CString(); }
    virtual CString GetTypeLiteralPrefix(int nType) { return CString(); }
    virtual CString GetTypeLiteralSuffix(int nType) { return CString(); }
    virtual CString GetTypeCreateParams(int nType) { return CString(); }
    // The source row that corresponds to a target key row, or -1.
    virtual int FindMatchingRow(CIoRowArray& sourceRows, const CIoRow& targetKeyRow,
                                const CStringArray& sourceSelections, const CStringArray& targetSelections);
    // Maps source columns onto the result columns, adding missing ones.
    virtual BOOL PrepareResultColumns(const CColumnArray& sourceColumns, const CString& strTargetList,
                                      const CString& strSourceList);
    // Appends to the new row the key cells of the source row, texts translated
    // from the source to the target pattern.
    virtual void BuildTargetKeyRow(const CIoRow& sourceRow, CIoRow& newRow, const CStringArray& sourcePatterns,
                                   const CStringArray& targetPatterns);
    // A row of the array has a key cell carrying the changed mark.
    virtual BOOL HasChangedRows(const CIoRowArray& rows) const;
    // What a worksheet reader reports of its sheet after Open: the sheet's
    // column count and the name of the file format it detected.
    virtual int GetSheetColumnCount() { return GetColumnCount(); }
    virtual CString GetFormatName() const { return CString(); }

    // ---- common operations -------------------------------------------------
    BOOL SetExtractFields(const CString& strList);
    BOOL SetKeyFields(const CString& strList);
    BOOL SetKeyValues(const CString& strList);
    BOOL SetResultFields(const CString& strList);
    void CollectResultColumns();
    void CopyAllColumns(CColumnArray& columns) const;
    CString GetSourceText() const;
    void SetSourceName(const CString& strName) { m_sourceName = strName; }
    void SetTableName(const CString& strName) { m_tableName = strName; }
    CString GetCurrentRowText() const;
    CString GetCurrentColumnText() const;
    BOOL ParseSourceSpec(const CString& strSpec);
    BOOL SetSaveFormatByName(const CString& strName);

    BOOL ReportError(const CString& strText);
    // The first error this reader reported (the cell or row that stopped it);
    // empty while it reported none.
    const CString& GetFirstError() const { return m_strFirstError; }
    void ReportWarning(const CString& strText);
    void LogNote(const CString& strText);
    BOOL ReportErrorId(UINT nID);
    void ReportWarningId(UINT nID);
    void LogNoteId(UINT nID);
    BOOL ReportErrorFormat1(UINT nID, const CString& s1);
    void ReportWarningFormat1(UINT nID, const CString& s1);
    void LogNoteFormat1(UINT nID, const CString& s1);
    BOOL ReportErrorFormat2(UINT nID, const CString& s1, const CString& s2);
    void ReportWarningFormat2(UINT nID, const CString& s1, const CString& s2);
    void LogNoteFormat2(UINT nID, const CString& s1, const CString& s2);
    // The resource text, " [", the name, "]".
    BOOL ReportErrorWithName(UINT nID, const CString& strName);

    // The number cells of a row read from a database (its data cells, in the
    // order of the extract fields): one that holds NaN, an infinity or a
    // number beyond the range of the tables (util/TableNumbers.h) fails the
    // read, naming table, row (one-based) and column.
    BOOL CheckDataCellNumbers(const CIoRow& row, int nRow);

    // Text that arrives as UTF-8 (workbook strings, database text): a key
    // must have a single-byte form of every character, else the read is
    // refused with an error naming table, row and column (one-based); other
    // text keeps a '?' for each such character and a warning is reported.
    BOOL ConvertKeyText(std::string_view utf8, CString& strOut, int nRow, int nColumn);
    void ConvertDescriptiveText(std::string_view utf8, CString& strOut, int nRow, int nColumn);

    // Selection and pattern rules shared by the write operations.
    static BOOL MatchSelection(const char* pszValue, const char* pszSelection);
    static BOOL MatchPair(const char* pszSource, const char* pszSourcePattern, const char* pszTarget,
                          const char* pszTargetPattern);
    static CString TranslateValue(const CString& strValue, const CString& strSourcePattern,
                                  const CString& strTargetPattern);

    // ---- state -------------------------------------------------------------
    const CIoTableDescription& GetDescription() const { return m_description; }
    CIoTableDescription& GetDescription() { return m_description; }
    const CColumnArray& GetTableColumns() const { return m_tableColumns; }
    const CColumnArray& GetResultColumns() const { return m_resultColumns; }
    const CIoKeyCellArray& GetExtractFields() const { return m_extractFields; }
    const CIoKeyCellArray& GetResultFields() const { return m_resultFields; }
    const CIoKeyCellArray& GetKeyFields() const { return m_keyFields; }
    const CStringArray& GetKeyValues() const { return m_keyValues; }
    int GetSaveFormat() const { return m_saveFormat; }
    const CString& GetSpecText(int i) const { return m_specTexts[i]; }
    CIOOptions* GetOptions() const { return m_pOptions; }
    int GetHeaderRow() const { return m_headerRow; }
    int GetFirstCommentColumn() const { return m_firstCommentColumn; }
    int GetLastDataRow() const { return m_lastDataRow; }
    BOOL IsOpen() const { return m_isOpen; }
    BOOL HasTypeMismatch() const { return m_typeMismatch; }
    // Source properties a table takes over after a read.
    int GetSourceHasFormulas() const { return m_hasFormulas; }
    int GetSourceReadOnly() const { return m_readOnly; }
    int GetSourceOpenFlag() const { return m_openFlag; }

protected:
    CIoTableDescription m_description;
    std::ostream* m_pLog;
    CColumnArray m_tableColumns;
    CColumnArray m_resultColumns;
    CIoKeyCellArray m_extractFields;
    CIoKeyCellArray m_resultFields;
    CIoKeyCellArray m_keyFields;
    CStringArray m_keyValues;
    int m_saveFormat = -1;
    int m_lastDataRow = -1;
    CIOOptions* m_pOptions;
    CString m_specTexts[3];
    int m_currentRow = -1;
    int m_currentColumn = -1;
    CString m_sourceName;
    CString m_tableName;
    BOOL m_isOpen = FALSE;
    BOOL m_endOfRows = FALSE;
    BOOL m_pastLastColumn = FALSE;
    BOOL m_beforeFirstRow = FALSE;
    BOOL m_beforeFirstColumn = FALSE;
    int m_hasFormulas = 0;
    int m_readOnly = 0;
    int m_openFlag = 1;
    int m_headerRow = -1;
    int m_firstDataRow = -1;
    int m_firstCommentColumn = -1;
    BOOL m_typeMismatch = FALSE;
    BOOL m_useCache = TRUE;

private:
    CString m_strFirstError;
    BOOL FillFieldList(CIoKeyCellArray& fields, const CString& strList, int nKind);
    void WriteLog(const char* pszTitle, const CString& strText);
};
