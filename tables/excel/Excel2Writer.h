// Spreadsheet writer over the worksheet output writer: a BIFF2 file
// (WksWriter::FileMode) or an .xlsx workbook (WksWriter::WorkbookMode).
#pragma once

#include "tables/excel/ExcelWriter.h"

#include <memory>

class WksWriter;

class Excel2Writer : public ExcelWriter
{
public:
    explicit Excel2Writer(int mode);
    // Defined in the .cpp, where WksWriter is complete, as unique_ptr needs for deleting it.
    ~Excel2Writer() override;

    void PrepareSheet(const int* columns, const int* widths, int count) override;
    BOOL Open(LPCTSTR path) override;
    void Close() override;
    void WriteNumber(int row, int column, double value, int decimals) override;
    void WriteText(int row, int column, LPCTSTR text, BOOL rightAlign) override;
    // Writes nothing, so a date or time sent here leaves its cell untouched.
    void WriteDateTime(int row, int column, double value, BOOL date) override {}
    void WriteTable(int firstRow, const TableDataList& tables) override;
    void FlushRows() override {}

private:
    int m_nMode;
    // Null before a successful Open and after Close; the write methods test it, not m_bOpen.
    std::unique_ptr<WksWriter> m_writer;
};
