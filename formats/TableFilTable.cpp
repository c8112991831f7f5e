/*
 * Finds cells by name or position in one flat array that holds the values row by row, and grows
 * that array. Cell (r, c) lies at r * columns + c, so the column names and the values must change
 * together: a new name without its cells would shift every later lookup. Cell reads all end in
 * GetValue, which treats an index past the end as missing. The period lookups turn a prefix and
 * period names into a map of column or row indices.
 */
#include "formats/TableFilTable.h"

#include "platform/afx/Exception.h"

namespace
{

// Linear search from the front, so with duplicate names the lowest index is returned, and -1 when
// none matches.
int FindName(const CStringArray& names, const CString& strName)
{
    for (int i = 0; i < names.GetSize(); ++i)
        if (names[i].Compare(strName) == 0)
            return i;
    return -1;
}

} // namespace

void CTableFilTable::Reset(const CString& strName)
{
    m_strName = strName;
    m_arrRowNames.RemoveAll();
    m_arrColumnNames.RemoveAll();
    m_arrRowTexts.RemoveAll();
    m_arrValues.RemoveAll();
    m_arrValues.FreeExtra();
}

int CTableFilTable::FindRow(const CString& strRow) const
{
    return FindName(m_arrRowNames, strRow);
}

int CTableFilTable::FindColumn(const CString& strColumn) const
{
    return FindName(m_arrColumnNames, strColumn);
}

int CTableFilTable::FindRowByText(const CString& strText) const
{
    return FindName(m_arrRowTexts, strText);
}

BOOL CTableFilTable::IsMissing(int nIndex) const
{
    float fValue = 0;
    return GetValue(nIndex, fValue);
}

BOOL CTableFilTable::GetValue(int nIndex, float& fValue) const
{
    // Only negative indices throw; the name lookups return -1 for not found, so callers must test
    // that before computing an index.
    if (nIndex < 0)
        AfxThrowInvalidArgException();
    if (nIndex >= m_arrValues.GetSize())
    {
        fValue = kMissing;
        return TRUE;
    }
    fValue = m_arrValues[nIndex];
    return fValue == kMissing;
}

BOOL CTableFilTable::IsCellMissing(const CString& strRow, const CString& strColumn) const
{
    float fValue = 0;
    return GetCellValue(strRow, strColumn, fValue);
}

BOOL CTableFilTable::GetCellValue(const CString& strRow, const CString& strColumn, float& fValue) const
{
    // Set first, so that an unknown row or column still leaves the caller with the missing mark.
    fValue = kMissing;
    const int nColumn = FindColumn(strColumn);
    if (nColumn < 0)
        return TRUE;
    const int nRow = FindRow(strRow);
    if (nRow < 0)
        return TRUE;
    return GetValue(nRow * GetColumnCount() + nColumn, fValue);
}

float CTableFilTable::CellAt(int nRow, int nColumn) const
{
    float fValue = kMissing;
    // Both bounds are needed: in a table of 3 columns, row 0 with column 3 would give index 3, the
    // first cell of row 1.
    if (nRow >= 0 && nColumn >= 0 && nRow < GetRowCount() && nColumn < GetColumnCount())
        GetValue(nRow * GetColumnCount() + nColumn, fValue);
    return fValue;
}

bool CTableFilTable::FindCellAt(int nRow, int nColumn, double& dValue) const
{
    // Compared as float, before widening, because 1e30f turned into a double is not equal to the
    // double 1e30.
    const float fValue = CellAt(nRow, nColumn);
    if (fValue == kMissing)
        return false;
    dValue = fValue;
    return true;
}

BOOL CTableFilTable::FindOrAddRow(const CString& strRow, const CString& strText, int& nIndex)
{
    nIndex = FindRow(strRow);
    if (nIndex >= 0)
        return TRUE;
    // The new row's cells go at the end, so no existing index changes: with 2 rows of 3 columns,
    // the values grow from 6 to 9 and cells 6 to 8 are marked missing.
    nIndex = m_arrRowNames.Add(strRow);
    m_arrRowTexts.Add(strText);
    const int nColumns = GetColumnCount();
    const int nOld = m_arrValues.GetSize();
    m_arrValues.SetSize(nOld + nColumns);
    for (int i = nOld; i < nOld + nColumns; ++i)
        m_arrValues[i] = kMissing;
    return TRUE;
}

BOOL CTableFilTable::AddColumn(const CString& strColumn)
{
    const int nRows = GetRowCount();
    const int nColumns = GetColumnCount();
    m_arrColumnNames.Add(strColumn);
    // A table without rows holds no cells: a value left here would become
    // the first cell of the next row added and shift every row after it.
    if (nRows == 0)
    {
        m_arrValues.RemoveAll();
        return TRUE;
    }
    m_arrValues.SetSize(nRows * (nColumns + 1));
    float* pValues = m_arrValues.GetData();
    // Move each row to its wider place, last row first, so nothing is
    // overwritten before it has moved.
    for (int r = nRows - 1; r >= 1; --r)
    {
        // Right to left within the row as well, since the old and new places overlap. With 2 rows
        // going from 2 to 3 columns, row 1 moves 3 to 4, then 2 to 3; the other way round, the
        // value at 3 would be lost.
        for (int c = nColumns - 1; c >= 0; --c)
            pValues[r * (nColumns + 1) + c] = pValues[r * nColumns + c];
        pValues[r * (nColumns + 1) + nColumns] = kMissing;
    }
    // Row 0 keeps its place and only needs its new last cell marked.
    pValues[nColumns] = kMissing;
    return TRUE;
}

BOOL CTableFilTable::FindPeriodColumns(const CStringArray& periods, const CString& strPrefix,
                                       CPeriodIndexMap& map) const
{
    const int nPrefix = FindColumn(strPrefix);
    int nBase = nPrefix;
    if (nBase >= 0)
        map.emplace(CString(), nBase);
    for (int i = 0; i < periods.GetSize(); ++i)
    {
        const CString& strPeriod = periods[i];
        if (strPeriod.IsEmpty())
            continue;
        const int nColumn = FindColumn(strPrefix + strPeriod);
        if (nColumn >= 0)
        {
            map.emplace(strPeriod, nColumn);
            if (nBase < 0)
            {
                nBase = nColumn;
                // Without a prefix column the first period found serves as the whole table.
                // Periods that have no column of their own then get no entry, because the fallback
                // below needs the prefix column.
                map.emplace(CString(), nColumn);
            }
        }
        else if (nPrefix >= 0)
            map.emplace(strPeriod, nBase);
    }
    return nBase >= 0;
}

BOOL CTableFilTable::FindPeriodColumnsWithBase(const CStringArray& periods, const CString& strPrefix,
                                               CPeriodIndexMap& map) const
{
    const int nBase = FindColumn(strPrefix);
    if (nBase >= 0)
        map.emplace(CString(), nBase);
    for (int i = 0; i < periods.GetSize(); ++i)
    {
        const CString& strPeriod = periods[i];
        if (strPeriod.IsEmpty())
            continue;
        const int nColumn = FindColumn(strPrefix + strPeriod);
        if (nColumn >= 0)
            map.emplace(strPeriod, nColumn);
        else if (nBase >= 0)
            map.emplace(strPeriod, nBase);
    }
    return nBase >= 0;
}

BOOL CTableFilTable::FindPeriodRows(const CStringArray& periods, const CString& strPrefix, int nColumn,
                                    CPeriodIndexMap& map) const
{
    int nBase = FindRow(strPrefix);
    // Stays -1 when there is no prefix row, and periods before the first valued row then map to -1
    // too.
    map[CString()] = nBase;
    const int nColumns = GetColumnCount();
    for (int i = 0; i < periods.GetSize(); ++i)
    {
        const CString& strPeriod = periods[i];
        if (strPeriod.IsEmpty())
            continue;
        const int nRow = FindRow(strPrefix + strPeriod);
        // The base moves on with each valued row, so the order of the periods matters: with values
        // for periods 1 and 3 only, period 2 gets the row of period 1.
        if (nRow >= 0 && nColumn >= 0 && nColumn < nColumns && !IsMissing(nRow * nColumns + nColumn))
            nBase = nRow;
        map[strPeriod] = nBase;
    }
    return TRUE;
}
