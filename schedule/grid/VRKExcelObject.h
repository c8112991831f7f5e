// A spreadsheet grid: numbers, dates and texts under named rows and named
// columns, keyed by cell references in the spreadsheet manner (A1, C4, AB12),
// written as BIFF2 worksheet files (one file per 254 grid columns).
//
// Each sheet is built whole in memory and written through an atomic
// replace, so a failed write never leaves half a sheet on disk.
#pragma once

#include "schedule/VRKArchive.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrList.h"

#include <string>

// One row of a grid's row list; never archived.
class CVRKRowObject : public CObject
{
public:
    CVRKRowObject();
    bool operator<(const CVRKRowObject& o) const { return m_strName.Compare(o.m_strName) < 0; }
    bool operator==(const CVRKRowObject& o) const { return m_strName.Compare(o.m_strName) == 0; }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strName = "   ";
    CVRKDoubleArray m_adValues;
    CStringArray m_astrTexts;
    CString m_strText;
};

// A companion record of the grid family; never archived.
class CVRKExcelDumpObject : public CObject
{
public:
    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    int m_nValue = 0;
    CString m_strText1;
    CString m_strText2;
    CString m_strText3;
    CString m_strText4;
    WORD m_wValue = 0;
};

class CVRKExcelCellObject : public CObject
{
public:
    CVRKExcelCellObject() = default;
    void Serialize(CArchive& ar) override;
    // The reference of a cell after folding the column into 0 to 255.
    static CString FormatReference(int nRow, int nColumn);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strReference;
    int m_nRow = -1;
    int m_nColumn = -1; // -1 is the text column
    // VT_R8 number, VT_DATE date, VT_BSTR text.
    COleVariant m_varValue;
    WORD m_wAttr1 = 0xEFDD;
    BYTE m_bAttr2 = 0;
    WORD m_wAttr3 = 0;
    int m_nAttr4 = 3;
    WORD m_wAttr5 = 0;
    WORD m_wAttr6 = 0;
    WORD m_wAttr7 = 0;
    WORD m_wAttr8 = 0;
};

class CVRKExcelObject : public CObject
{
public:
    CVRKExcelObject() = default;
    explicit CVRKExcelObject(const CString& strName) : m_strName(strName) {}
    ~CVRKExcelObject() override;
    void Serialize(CArchive& ar) override;

    virtual void AddRowName(CString strName);
    virtual void AddColumnName(CString strName);
    virtual void SetCellNumber(int nRow, int nColumn, double dValue, WORD wAttr1, BYTE bAttr2, WORD wAttr3, int nAttr4,
                               WORD wAttr5, WORD wAttr6, WORD wAttr7, WORD wAttr8);
    // chMode: ' ' sets, '+' adds, '/' divides (not by 0) an existing cell.
    virtual void SetValue(CString strRow, CString strColumn, double dValue, char chMode);
    virtual void SetRowValue(int nRow, CString strColumn, double dValue, char chMode);
    virtual void SetCellText(int nRow, int nColumn, CString strText, WORD wAttr1, BYTE bAttr2, WORD wAttr3, WORD wAttr5,
                             WORD wAttr6, WORD wAttr7, WORD wAttr8);
    // The column "TEXT" is the text column (-1).
    virtual void SetText(CString strRow, CString strColumn, CString strText);
    virtual void SetRowText(int nRow, CString strColumn, CString strText);
    virtual void SetCellDate(int nRow, int nColumn, DATE dtDate, WORD wAttr1, BYTE bAttr2, WORD wAttr3, WORD wAttr5,
                             WORD wAttr6, WORD wAttr7, WORD wAttr8);
    // Sheets with the row names and the text column beside the data.
    virtual BOOL WriteSheets(CString strFile, BOOL bClamp, double dMinimum);
    // Sheets with the column names and the number and text cells alone.
    virtual BOOL WriteCellSheets(CString strFile, BOOL bClamp, double dMinimum);
    // Append one LABEL or NUMBER record to a sheet's bytes. A text longer
    // than 255 bytes is cut to 255 with a warning.
    virtual void WriteLabelRecord(std::string& sheet, const char* pszText, char chAlign, int nRow, int nColumn);
    virtual void WriteNumberRecord(std::string& sheet, double dValue, int nRow, int nColumn);

    int GetSheetCount() const;
    // The file of sheet k: strFile without its last four characters, "-%03i.XLS".
    static CString SheetFileName(const CString& strFile, int nSheet);
    static CString MakeCellReference(int nRow, int nColumn);
    // Deletes rows and cells; the name lists stay.
    void Clear();
    // The cell under a reference, or null.
    CVRKExcelCellObject* FindCell(const CString& strReference) const;

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strName;
    CStringArray m_astrRowNames;
    CStringArray m_astrColumnNames;
    CAutoDestructList<CPtrList, CVRKRowObject*> m_listRows;
    // Owned cells under their references, in CString::Compare order.
    CRBOwningMap<CVRKExcelCellObject> m_mapCells;

private:
    int RowIndex(const CString& strName);
    int ColumnIndex(const CString& strName);
    // The cell at (nRow, nColumn), made when missing; bMade tells which.
    CVRKExcelCellObject& CellAt(int nRow, int nColumn, bool& bMade);
    void UpdateNumber(int nRow, int nColumn, double dValue, char chMode);
    void UpdateText(int nRow, int nColumn, const CString& strText);
    void DeleteCells();
    // What both writers share; bCellSheets picks the layout.
    BOOL WriteSheetSeries(const CString& strFile, BOOL bClamp, double dMinimum, bool bCellSheets);
    bool BuildSheet(int nSheet, BOOL bClamp, double dMinimum, bool bCellSheets, std::string& bytes);
    bool RemoveStaleSheets(const CString& strFile);
    bool CheckRows();
};
