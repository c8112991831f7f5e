// One input table as the engine used it, read back from the engine's table
// cache: row and column names, optional row texts and the values row by row.
// A value of 1e30 marks a missing cell; every lookup that finds no cell also
// reports 1e30. Names are compared exactly (case-sensitive), first match wins.
#pragma once

#include "platform/afx/Array.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "platform/afx/Types.h"

#include <map>

// The period-to-index map of the period lookups; the empty name stands for
// the whole table.
using CPeriodIndexMap = std::map<CString, int>;

class CTableFilTable : public CObject
{
public:
    static constexpr float kMissing = 1e30f;

    CTableFilTable() = default;
    ~CTableFilTable() override = default;
    CTableFilTable(const CTableFilTable&) = delete;
    CTableFilTable& operator=(const CTableFilTable&) = delete;

    // Sets the name and empties names, texts and values.
    void Reset(const CString& strName);

    int GetRowCount() const { return m_arrRowNames.GetSize(); }
    int GetColumnCount() const { return m_arrColumnNames.GetSize(); }

    int FindRow(const CString& strRow) const;
    int FindColumn(const CString& strColumn) const;
    int FindRowByText(const CString& strText) const;

    // TRUE when the index is at or beyond the end of the values or the value
    // is 1e30. A negative index throws CInvalidArgException.
    BOOL IsMissing(int nIndex) const;
    // fValue = the value (1e30 beyond the end); TRUE when missing. A negative
    // index throws CInvalidArgException.
    BOOL GetValue(int nIndex, float& fValue) const;
    BOOL IsCellMissing(const CString& strRow, const CString& strColumn) const;
    // The value of cell (nRow, nColumn); 1e30 when the row or column is
    // outside the table or the cell is missing.
    float CellAt(int nRow, int nColumn) const;
    bool HasCellAt(int nRow, int nColumn) const { return CellAt(nRow, nColumn) != kMissing; }
    // TRUE with dValue set when row and column lie inside the table and the
    // cell holds a value; dValue is left alone otherwise.
    bool FindCellAt(int nRow, int nColumn, double& dValue) const;
    BOOL GetCellValue(const CString& strRow, const CString& strColumn, float& fValue) const;

    // The row's index; a missing row is appended with its text and a row of
    // 1e30 cells. TRUE.
    BOOL FindOrAddRow(const CString& strRow, const CString& strText, int& nIndex);
    // Appends a column of 1e30 cells (names are not checked). TRUE.
    BOOL AddColumn(const CString& strColumn);

    // Columns per period: prefix + period name, the prefix column standing in
    // for periods without their own; a found period column becomes the base
    // when the prefix column is missing. Existing keys are kept. TRUE when a
    // base column is known at the end.
    BOOL FindPeriodColumns(const CStringArray& periods, const CString& strPrefix, CPeriodIndexMap& map) const;
    // As FindPeriodColumns, but only the prefix column is ever the base; TRUE
    // only when it exists.
    BOOL FindPeriodColumnsWithBase(const CStringArray& periods, const CString& strPrefix, CPeriodIndexMap& map) const;
    // Rows per period: prefix + period name when that row has a value in the
    // column, else the last valued row. Keys are assigned. TRUE.
    BOOL FindPeriodRows(const CStringArray& periods, const CString& strPrefix, int nColumn, CPeriodIndexMap& map) const;

    CString m_strName;
    CStringArray m_arrRowNames;
    CStringArray m_arrColumnNames;
    CStringArray m_arrRowTexts;
    CArray<float, float> m_arrValues;
};
