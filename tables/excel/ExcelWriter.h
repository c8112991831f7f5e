// The spreadsheet writer interface of reports and engine results, with its
// two implementations: Excel2Writer over the worksheet output writer (a BIFF2
// file or an .xlsx workbook), and OleExcelWriter, which buffers cells in
// blocks of rows and writes each block at once into a new .xlsx workbook.
// Rows and columns are zero-based.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class TableDataList;

class ExcelWriter
{
public:
    ExcelWriter() = default;
    virtual ~ExcelWriter() { m_bOpen = FALSE; }
    ExcelWriter(const ExcelWriter&) = delete;
    ExcelWriter& operator=(const ExcelWriter&) = delete;

    virtual void PrepareSheet(const int* columns, const int* widths, int count) {}
    virtual BOOL Open(LPCTSTR path)
    {
        if (m_bOpen)
            Close();
        return TRUE;
    }
    virtual void Close() { m_bOpen = FALSE; }
    virtual void WriteNumber(int row, int column, double value, int decimals) = 0;
    virtual void WriteText(int row, int column, LPCTSTR text, BOOL rightAlign) = 0;
    virtual void WriteDateTime(int row, int column, double value, BOOL date) = 0;
    virtual void WriteTable(int firstRow, const TableDataList& tables) = 0;
    virtual void FlushRows() = 0;

    BOOL IsOpen() const { return m_bOpen; }
    void SetVisible(BOOL visible) { m_bVisible = visible; }
    BOOL IsVisible() const { return m_bVisible; }
    // What failed last (opening, writing or saving); empty when nothing did.
    const CString& GetErrorText() const { return m_strError; }

protected:
    BOOL m_bVisible = FALSE;
    BOOL m_bOpen = FALSE;
    CString m_strError;
};

// The texts written for numbers at or beyond +-1e20 in report tables.
CString ReportInfinityText(bool positive);
