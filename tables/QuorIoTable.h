// The model input table: a table keyed by "ROWNAMES" that may be spread over
// several workbooks or sheets. Each listed part is read with the worksheet
// table read and merged into one set of rows keyed by row name:
//   - equal values in two parts are accepted; different values are a
//     duplicate coefficient (status 29 and a warning), except in PDIST,
//     PGUESS, NCRDCUTS and TESTRUN, where the first part's value stays;
//   - the "TEXT" and "ROWNAMES" columns take the later part's text silently;
//   - RECEIVE and SHIP keep every row of every part.
#pragma once

#include "tables/IoTable.h"

class ITableSourceList;

class CQuorIoTable : public CIoTable
{
    DECLARE_DYNAMIC(CQuorIoTable)
public:
    // One source, read as a plain table keyed by "ROWNAMES".
    CQuorIoTable(const CString& strSource, const CString& strTable, const CString& strRowSelection,
                 const CString& strColumnSelection, int nSourceType);
    // The same with every row and every column.
    CQuorIoTable(const CString& strSource, const CString& strTable, int nSourceType);
    // Every source that the model lists for the table name. A non-null
    // further pointer reads nothing (readStatus 1).
    CQuorIoTable(const CString& strTable, const CString& strRowSelection, const CString& strColumnSelection,
                 const ITableSourceList* pModelFile, const void* pFurther, const CString& strKeyColumn,
                 BOOL bKeepFormulas);
    // The same with key "ROWNAMES", every row and column, formulas not kept.
    CQuorIoTable(const CString& strTable, const ITableSourceList* pModelFile, const void* pFurther);
    // The listed pairs (path i with sheet i).
    CQuorIoTable(const CString& strTable, const CStringArray& paths, const CStringArray& sheets,
                 const CString& strKeyColumn, const CString& strRowSelection, const CString& strColumnSelection,
                 const void* pFurther);

    // Text of the "TEXT" cell of a row; empty without a "TEXT" column.
    CString GetRowText(int nRow) const;
    CString GetRowTextByName(const CString& strRow) const;
    BOOL GetValueByColumnName(int nRow, const CString& strColumn, double& dValue) const;
    BOOL GetValueByNames(const CString& strRow, const CString& strColumn, double& dValue) const;
    // TRUE when the row or column is missing or the cell is null.
    BOOL IsNullByColumnName(int nRow, const CString& strColumn) const;
    BOOL IsNullByNames(const CString& strRow, const CString& strColumn) const;

    // GetKeyText of key 0.
    void GetRowName(CString& strOut, int nRow) const { GetKeyText(strOut, nRow, 0); }
    int FindRowName(const CString& strRow) const;
    int GetTextColumn() const { return m_textColumn; }

private:
    void ReadParts(const CString& strTable, const CStringArray& paths, const CStringArray& sheets,
                   const CString& strKeyColumn, const CString& strRowSelection, const CString& strColumnSelection,
                   const void* pFurther, BOOL bKeepFormulas);
    void AfterPartRead(const CString& strPath);
    int MergePart(int nPart, CColumnArray& partColumns, CIoRowArray& partRows, CIoRowArray& partStarRows,
                  const CString& strTable);
    int MergeRows(int nPart, CColumnArray& partColumns, CIoRowArray& partRows, CIoRowArray& targetRows,
                  const CString& strTable, BOOL bStarred);
    int AppendPart(int nPart, CColumnArray& partColumns, CIoRowArray& partRows);

    int m_textColumn = -1;
};

// The program-wide open-workbook warning: the string id shown after a part
// is read from a source that reports itself open elsewhere (11), or 0 when
// the program's setting for that warning is off. Set by the application.
void SetOpenWorkbookWarningId(UINT nID);
UINT GetOpenWorkbookWarningId();
