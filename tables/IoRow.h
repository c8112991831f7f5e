// One table row: its key cells and data cells in column order, and where it
// stands in each source part it was read from.
#pragma once

#include "tables/IoCellArray.h"

#include <vector>

class CIoRow
{
public:
    // A row built in memory (sheet row -2).
    CIoRow() = default;
    explicit CIoRow(int nSheetRow) : rowSheetRow(nSheetRow) {}
    CIoRow(int nSheetRow, int nSource) : rowSources{nSource}, rowSheetRows{nSheetRow}, rowSheetRow(nSheetRow) {}
    virtual ~CIoRow() = default;
    CIoRow(const CIoRow&) = delete;
    CIoRow& operator=(const CIoRow&) = delete;

    // The row takes ownership of the cell.
    void AppendDataCell(CIoCell* pCell) { dataCells.Add(pCell); }
    void AppendKeyCell(CIoCell* pCell) { keyCells.Add(pCell); }

    BOOL HasChangedDataCell() const { return HasChanged(dataCells); }
    BOOL HasChangedKeyCell() const { return HasChanged(keyCells); }
    void ClearKeyChanged() { ClearChanged(keyCells); }
    void ClearAllChanged()
    {
        ClearChanged(keyCells);
        ClearChanged(dataCells);
    }
    int GetLastSource() const { return rowSources.empty() ? -1 : rowSources.back(); }

    CIoCellArray keyCells;
    CIoCellArray dataCells;
    std::vector<int> rowSources;
    std::vector<int> rowSheetRows;
    int rowSheetRow = -2;

private:
    static BOOL HasChanged(const CIoCellArray& cells)
    {
        for (int i = 0; i < cells.GetSize(); ++i)
            if (cells.GetAt(i) && cells.GetAt(i)->IsChanged())
                return TRUE;
        return FALSE;
    }
    static void ClearChanged(CIoCellArray& cells)
    {
        for (int i = 0; i < cells.GetSize(); ++i)
            if (cells.GetAt(i))
                cells.GetAt(i)->ClearChanged();
    }
};
