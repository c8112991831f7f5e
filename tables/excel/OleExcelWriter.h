// Spreadsheet writer that buffers cells in blocks of 8192 rows and writes
// each block into a new .xlsx workbook at once (FlushRows, WriteTable). The
// workbook is saved when the writer closes; a failed save is reported by
// GetErrorText and leaves an existing file as it was.
#pragma once

#include "tables/excel/ExcelWriter.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CXlsxEditor;

class OleExcelWriter : public ExcelWriter
{
public:
    static constexpr int BlockRows = 8192;

    explicit OleExcelWriter(LPCTSTR sheetName);
    ~OleExcelWriter() override;

    BOOL Open(LPCTSTR path) override;
    void Close() override;
    void WriteNumber(int row, int column, double value, int decimals) override;
    void WriteText(int row, int column, LPCTSTR text, BOOL rightAlign) override;
    void WriteDateTime(int row, int column, double value, BOOL date) override;
    void WriteTable(int firstRow, const TableDataList& tables) override;
    void FlushRows() override;

    int GetColumnLimit() const { return m_nColumnLimit; }
    // Blocks written by FlushRows since Open (one write per block holding cells).
    int GetBlockWrites() const { return m_nBlockWrites; }

private:
    struct Value
    {
        bool text = false;
        double number = 0;
        CString str;
    };
    struct Block
    {
        int maxRowOffset = -1;
        int maxColumn = -1;
        std::unordered_map<int64_t, Value> cells;
    };
    Value& Cell(int row, int column);

    CString m_strSheet;
    CString m_strPath;
    int m_nColumnLimit = 16000;
    std::vector<Block> m_blocks;
    std::unique_ptr<CXlsxEditor> m_workbook;
    int m_nBlockWrites = 0;
};
