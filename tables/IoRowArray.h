// The owning array of table rows, with the helpers that append typed cells
// and the checked cell access by (row, cell index) that every table accessor
// goes through. A bad row or cell index raises the invalid-argument exception.
#pragma once

#include "tables/IoRow.h"

class CIoRowArray : public CIoOwningArray<CIoRow>
{
public:
    // Append a cell (formula flag 0) to the data cells or key cells of a row.
    void AppendBitCell(int nRow, BYTE value, BOOL bNull);
    void AppendBitKeyCell(int nRow, BYTE value, BOOL bNull);
    void AppendLongCell(int nRow, LONG value, BOOL bNull);
    void AppendLongKeyCell(int nRow, LONG value, BOOL bNull);
    void AppendDoubleCell(int nRow, double value, BOOL bNull);
    void AppendDoubleKeyCell(int nRow, double value, BOOL bNull);
    void AppendStringCell(int nRow, const CString& value, BOOL bNull);
    void AppendStringKeyCell(int nRow, const CString& value, BOOL bNull);
    void AppendDateCell(int nRow, const COleDateTime& value, BOOL bNull);
    void AppendDateKeyCell(int nRow, const COleDateTime& value, BOOL bNull);
    void AppendTimeCell(int nRow, const COleDateTime& value, BOOL bNull);
    void AppendTimeKeyCell(int nRow, const COleDateTime& value, BOOL bNull);
    void AppendTimeStampCell(int nRow, const COleDateTime& value, BOOL bNull);
    void AppendTimeStampKeyCell(int nRow, const COleDateTime& value, BOOL bNull);
    // The placeholder: an empty null text cell that writers skip (flags 0x150).
    void AppendEmptyCell(int nRow);
    void AppendEmptyKeyCell(int nRow);

    // An in-memory row (sheet row -2) whose only key cell is a text cell.
    int AddStringRow(const CString& strKey, BOOL bNull);
    // The same, recording the source position and sheet row.
    int AddSourceStringRow(const CString& strKey, int nSource, int nSheetRow, BOOL bNull);
    int AddRow(int nSheetRow);
    int AddEmptyRow();
    void InsertEmptyRow(int nPosition);

    // Checked cell access.
    CIoCell* DataCell(int nRow, int nCell) const;
    CIoCell* KeyCell(int nRow, int nCell) const;

    int GetDataSqlType(int nRow, int nCell) const { return DataCell(nRow, nCell)->GetSqlType(); }
    int GetKeySqlType(int nRow, int nCell) const { return KeyCell(nRow, nCell)->GetSqlType(); }
    void GetDataText(CString& strOut, int nRow, int nCell) const { DataCell(nRow, nCell)->FormatValue(strOut); }
    void GetKeyText(CString& strOut, int nRow, int nCell) const { KeyCell(nRow, nCell)->FormatValue(strOut); }
    const char* GetDataString(int nRow, int nCell) const { return DataCell(nRow, nCell)->GetValueText(); }
    const char* GetKeyString(int nRow, int nCell) const { return KeyCell(nRow, nCell)->GetValueText(); }
    double GetDataDouble(int nRow, int nCell) const { return DataCell(nRow, nCell)->GetAsDouble(); }
    double GetKeyDouble(int nRow, int nCell) const { return KeyCell(nRow, nCell)->GetAsDouble(); }
    LONG GetDataAsLong(int nRow, int nCell) const { return DataCell(nRow, nCell)->GetAsLong(); }
    LONG GetKeyAsLong(int nRow, int nCell) const { return KeyCell(nRow, nCell)->GetAsLong(); }
    int GetDataAsInt(int nRow, int nCell) const { return DataCell(nRow, nCell)->GetAsInt(); }
    int GetKeyAsInt(int nRow, int nCell) const { return KeyCell(nRow, nCell)->GetAsInt(); }
    COleDateTime GetDataDateTime(int nRow, int nCell) const { return DataCell(nRow, nCell)->GetDateTimeValue(); }
    COleDateTime GetKeyDateTime(int nRow, int nCell) const { return KeyCell(nRow, nCell)->GetDateTimeValue(); }
    BOOL IsDataNull(int nRow, int nCell) const { return DataCell(nRow, nCell)->IsNull(); }
    BOOL IsKeyNull(int nRow, int nCell) const { return KeyCell(nRow, nCell)->IsNull(); }
    BOOL IsDataFormula(int nRow, int nCell) const { return DataCell(nRow, nCell)->IsFormula(); }
    BOOL IsKeyFormula(int nRow, int nCell) const { return KeyCell(nRow, nCell)->IsFormula(); }
    CString GetDataFormula(int nRow, int nCell) const { return DataCell(nRow, nCell)->formulaText; }
    BOOL DataHeldText(int nRow, int nCell) const { return (DataCell(nRow, nCell)->cellFlags & CellHeldText) != 0; }
    int GetDataSourceIndex(int nRow, int nCell) const { return DataCell(nRow, nCell)->sourceIndex; }
    int GetDataSheetRow(int nRow, int nCell) const { return DataCell(nRow, nCell)->sheetRow; }
    int GetDataSheetColumn(int nRow, int nCell) const { return DataCell(nRow, nCell)->sheetColumn; }
    void SetDataNull(int nRow, int nCell, BOOL bNull) { DataCell(nRow, nCell)->SetNullFlag(bNull); }
    void SetDataNumber(int nRow, int nCell, double d) { DataCell(nRow, nCell)->SetNumber(d); }

    // Every data (key) cell of the row is null; also true for a row without cells.
    BOOL IsRowDataNull(int nRow) const;
    BOOL IsRowKeyNull(int nRow) const;
};

// Sorts the rows by their sheet row, ascending (equal sheet rows in no particular order).
void SortRowsBySheetRow(CIoRowArray& rows);
