// Report tables as the report generator hands them to the spreadsheet
// writers: a list of tables, each with a title, heading lines and rows of
// cells that hold a number or a text.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

// One cell of a report table.
struct TableCell
{
    // Kind 3 marks a text that the spreadsheet writers right-align.
    static constexpr LONG KindRightText = 3;

    LONG m_nKind = 0;
    BOOL m_bNumber = FALSE;
    double m_dNumber = 0.0;
    LONG m_nDecimals = -1; // -1 when not given
    CString m_strText;

    static TableCell Number(double value, LONG decimals = -1)
    {
        TableCell c;
        c.m_bNumber = TRUE;
        c.m_dNumber = value;
        c.m_nDecimals = decimals;
        return c;
    }
    static TableCell Text(const CString& text, LONG kind = 0)
    {
        TableCell c;
        c.m_strText = text;
        c.m_nKind = kind;
        return c;
    }
};

// One row of a report table.
class TableRow
{
public:
    int GetCount() const { return static_cast<int>(m_cells.size()); }
    // A bad index raises the framework's invalid-argument exception.
    const TableCell& GetAt(int index) const;
    TableCell& GetAt(int index);
    void Add(const TableCell& cell) { m_cells.push_back(cell); }

private:
    std::vector<TableCell> m_cells;
};

// One report table.
class TableData
{
public:
    CString m_strTitle;
    std::vector<CString> m_headings;

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // nullptr beyond the last row (and for a negative index).
    const TableRow* GetRow(int index) const;
    TableRow& AddRow();

private:
    std::vector<std::unique_ptr<TableRow>> m_rows;
};

// The tables of one report, in order.
class TableDataList
{
public:
    int GetCount() const { return static_cast<int>(m_tables.size()); }
    // A bad index raises the framework's invalid-argument exception.
    const TableData& GetAt(int index) const;
    TableData& Add();

private:
    std::vector<std::unique_ptr<TableData>> m_tables;
};
