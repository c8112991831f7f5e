/*
 * Passes cells and whole report tables on to a WksWriter that lives from a successful Open until
 * Close. Writes outside that span do nothing and report nothing. Since Close returns no result, a
 * failed save shows only in m_strError, copied before the writer is destroyed. WriteTable lays its
 * tables out through the same WriteText and WriteNumber.
 */
#include "tables/excel/Excel2Writer.h"

#include "tables/excel/TableData.h"
#include "tables/excel/WksWriter.h"
#include "util/MessageBoxes.h"

CString ReportInfinityText(bool positive)
{
    CString text = LoadResourceString(positive ? 1486 : 1487);
    if (text.IsEmpty())
        text = positive ? "+inf" : "-inf";
    return text;
}

Excel2Writer::Excel2Writer(int mode) : m_nMode(mode) {}

Excel2Writer::~Excel2Writer() = default;

BOOL Excel2Writer::Open(LPCTSTR path)
{
    ExcelWriter::Open(path);
    // Cleared after the base Open, which runs Close on a file still open; a failure saving that
    // file would otherwise show as an error of the new one.
    m_strError.Empty();
    if (!m_writer)
        m_writer = std::make_unique<WksWriter>(m_nMode);
    m_writer->WksWriterCreate(path);
    if (m_writer->GetError() == 0)
    {
        m_bOpen = TRUE;
        return TRUE;
    }
    m_strError = m_writer->GetErrorText();
    m_writer.reset();
    return FALSE;
}

void Excel2Writer::PrepareSheet(const int* columns, const int* widths, int count)
{
    if (m_writer)
        m_writer->WksWriterWriteHeader(columns, widths, count);
}

void Excel2Writer::Close()
{
    if (m_writer)
    {
        if (m_writer->WksWriterClose() != 0)
            m_strError = m_writer->GetErrorText();
        m_writer.reset();
    }
    ExcelWriter::Close();
}

void Excel2Writer::WriteNumber(int row, int column, double value, int decimals)
{
    if (m_writer)
        m_writer->WksWriterWriteNumber(row, column, value, decimals);
}

void Excel2Writer::WriteText(int row, int column, LPCTSTR text, BOOL rightAlign)
{
    if (m_writer)
        m_writer->WksWriterWriteText(row, column, text, !rightAlign);
}

// Stacks the tables downwards with a blank row after each title and each table. From row 0, a
// title, two headings and three data rows fill rows 0, 2-3 and 4-6, and the next table starts at
// row 8.
void Excel2Writer::WriteTable(int firstRow, const TableDataList& tables)
{
    int r = firstRow;
    for (int t = 0; t < tables.GetCount(); ++t)
    {
        const TableData& table = tables.GetAt(t);
        if (!table.m_strTitle.IsEmpty())
        {
            WriteText(r, 0, table.m_strTitle, FALSE);
            r += 2;
        }
        for (const CString& heading : table.m_headings)
            WriteText(r++, 0, heading, FALSE);
        for (int i = 0; i < table.GetRowCount(); ++i, ++r)
        {
            const TableRow* row = table.GetRow(i);
            for (int c = 0; c < row->GetCount(); ++c)
            {
                const TableCell& cell = row->GetAt(c);
                BOOL right = cell.m_nKind == TableCell::KindRightText;
                // Limits come before the plain number case: 1e20 becomes text, 9.9e19 stays a
                // number.
                if (cell.m_bNumber && cell.m_dNumber >= 1e20)
                    WriteText(r, c, ReportInfinityText(true), right);
                else if (cell.m_bNumber && cell.m_dNumber <= -1e20)
                    WriteText(r, c, ReportInfinityText(false), right);
                else if (cell.m_bNumber)
                    WriteNumber(r, c, cell.m_dNumber, cell.m_nDecimals);
                else
                    WriteText(r, c, cell.m_strText, right);
            }
        }
        ++r;
    }
}
