#include "tables/excel/OleExcelWriter.h"

#include "platform/afx/Exception.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/excel/TableData.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

OleExcelWriter::OleExcelWriter(LPCTSTR sheetName) : m_strSheet(sheetName ? sheetName : "") {}

OleExcelWriter::~OleExcelWriter() = default;

BOOL OleExcelWriter::Open(LPCTSTR path)
{
    ExcelWriter::Open(path);
    m_strError.Empty();
    m_blocks.clear();
    m_nBlockWrites = 0;
    CString target = path ? path : "";
    CString why;
    std::filesystem::path p(PathToUtf8(target));
    std::filesystem::path folder = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
    if (target.IsEmpty() || IsWorkbookLockedByOther(target, why) || access(folder.c_str(), W_OK) != 0)
    {
        m_strError =
            why.IsEmpty() ? "Unable to create the workbook " + target + ": the folder is missing or read-only." : why;
        return FALSE;
    }
    int dot = target.ReverseFind('.');
    if (dot >= 0 && target.Mid(dot + 1).CompareNoCase("xls") == 0 && CXlsxEditor::FindOfficeProgram().IsEmpty())
    {
        m_strError = "Unable to create the workbook " + target +
                     ": writing .xls workbooks needs LibreOffice, which is not installed.";
        return FALSE;
    }
    auto wb = std::make_unique<CXlsxEditor>();
    if (!wb->CreateNew(m_strSheet.IsEmpty() ? CString("Sheet1") : m_strSheet))
    {
        m_strError = wb->GetErrorMessage();
        return FALSE;
    }
    m_workbook = std::move(wb);
    m_strPath = target;
    m_bOpen = TRUE;
    return TRUE;
}

OleExcelWriter::Value& OleExcelWriter::Cell(int row, int column)
{
    if (row < 0 || column < 0 || column >= m_nColumnLimit || row >= 1048576)
        AfxThrowInvalidArgException();
    size_t b = static_cast<size_t>(row / BlockRows);
    if (m_blocks.size() <= b)
        m_blocks.resize(b + 1);
    Block& block = m_blocks[b];
    int offset = row - static_cast<int>(b) * BlockRows;
    block.maxRowOffset = std::max(block.maxRowOffset, offset);
    block.maxColumn = std::max(block.maxColumn, column);
    return block.cells[static_cast<int64_t>(offset) * m_nColumnLimit + column];
}

void OleExcelWriter::WriteNumber(int row, int column, double value, int decimals)
{
    Value& v = Cell(row, column);
    v.text = false;
    v.number = value;
    v.str.Empty();
}

void OleExcelWriter::WriteText(int row, int column, LPCTSTR text, BOOL rightAlign)
{
    Value& v = Cell(row, column);
    v.text = true;
    v.str = text ? text : "";
}

void OleExcelWriter::WriteDateTime(int row, int column, double value, BOOL date)
{
    Value& v = Cell(row, column);
    v.text = false;
    v.number = date ? value : value - static_cast<double>(static_cast<long long>(value));
    v.str.Empty();
}

void OleExcelWriter::FlushRows()
{
    if (!m_workbook)
    {
        m_blocks.clear();
        return;
    }
    for (size_t b = 0; b < m_blocks.size(); ++b)
    {
        Block& block = m_blocks[b];
        if (block.cells.empty())
            continue;
        for (const auto& [key, v] : block.cells)
        {
            int row = static_cast<int>(b) * BlockRows + static_cast<int>(key / m_nColumnLimit);
            int column = static_cast<int>(key % m_nColumnLimit);
            BOOL ok =
                v.text ? m_workbook->SetText(0, row, column, v.str) : m_workbook->SetNumber(0, row, column, v.number);
            if (!ok)
                m_strError = m_workbook->GetErrorMessage();
        }
        ++m_nBlockWrites;
    }
    m_blocks.clear();
}

void OleExcelWriter::WriteTable(int firstRow, const TableDataList& tables)
{
    FlushRows();
    if (!m_workbook)
        return;
    int r = firstRow;
    auto text = [&](int row, int column, const CString& t)
    {
        if (!m_workbook->SetText(0, row, column, t))
            m_strError = m_workbook->GetErrorMessage();
    };
    for (int t = 0; t < tables.GetCount(); ++t)
    {
        const TableData& table = tables.GetAt(t);
        if (!table.m_strTitle.IsEmpty())
        {
            text(r, 0, table.m_strTitle);
            r += 2;
        }
        for (const CString& heading : table.m_headings)
            text(r++, 0, heading);
        for (int i = 0; i < table.GetRowCount(); ++i, ++r)
        {
            const TableRow* row = table.GetRow(i);
            for (int c = 0; c < row->GetCount(); ++c)
            {
                const TableCell& cell = row->GetAt(c);
                if (cell.m_bNumber && cell.m_dNumber >= 1e20)
                    text(r, c, ReportInfinityText(true));
                else if (cell.m_bNumber && cell.m_dNumber <= -1e20)
                    text(r, c, ReportInfinityText(false));
                else if (cell.m_bNumber)
                {
                    if (!m_workbook->SetNumber(0, r, c, cell.m_dNumber))
                        m_strError = m_workbook->GetErrorMessage();
                }
                else
                    text(r, c, cell.m_strText);
            }
        }
        ++r;
    }
}

void OleExcelWriter::Close()
{
    FlushRows();
    if (m_workbook && !m_workbook->SaveAs(m_strPath))
        m_strError = m_workbook->GetErrorMessage();
    m_workbook.reset();
    ExcelWriter::Close();
}
