// A CASE sheet as the case readers see it: a grid of cells with a text and,
// for numeric cells, a number. The worksheet front end is adapted to it; the
// tests use the in-memory grid.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class WksFile;

class ICaseSheet
{
public:
    virtual ~ICaseSheet() = default;
    virtual int GetRowCount() const = 0;
    virtual int GetColumnCount() const = 0;
    // The cell's text (a number as the sheet shows it); empty for an empty cell.
    virtual CString GetText(int nRow, int nColumn) const = 0;
    // The cell's number; 1e30 when the cell holds none.
    virtual double GetNumber(int nRow, int nColumn) const = 0;
};

// TRUE when every cell of the row is blank, by the worksheet rule
// (IsSheetCellStartEmpty in tables/worksheet/WksFile.h).
BOOL IsSheetRowEmpty(int nRow, const ICaseSheet& sheet);

// The open sheet of the worksheet front end.
class CWksCaseSheet : public ICaseSheet
{
public:
    explicit CWksCaseSheet(WksFile& file) : m_file(file) {}
    int GetRowCount() const override;
    int GetColumnCount() const override;
    CString GetText(int nRow, int nColumn) const override;
    double GetNumber(int nRow, int nColumn) const override;

private:
    WksFile& m_file;
};

// A grid held in memory: a cell given as a text that reads wholly as a
// number is a numeric cell.
class CMemoryCaseSheet : public ICaseSheet
{
public:
    CMemoryCaseSheet() = default;
    explicit CMemoryCaseSheet(const std::vector<std::vector<const char*>>& rows);
    void AddRow(const std::vector<const char*>& cells);
    // A cell whose text does not read as a number but which holds one.
    void SetCell(int nRow, int nColumn, const CString& strText, double dNumber);

    int GetRowCount() const override { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const override { return m_nColumns; }
    CString GetText(int nRow, int nColumn) const override;
    double GetNumber(int nRow, int nColumn) const override;

private:
    struct Cell
    {
        CString text;
        double number = 1e30;
    };
    std::vector<std::vector<Cell>> m_rows;
    int m_nColumns = 0;
};
