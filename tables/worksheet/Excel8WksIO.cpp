/*
 * Answers worksheet queries from one sheet that the workbook library has parsed into typed cells.
 * The constructor takes the shared workbook from the keeper and selects a sheet; cell queries then
 * look the cell up by row and column and turn it into flags with a number or a text. A shared
 * pointer holds the selected sheet, so it stays whole even if the keeper lets it go. Selecting
 * again replaces the sizes and the width cache, and ends the life of text views lent from the
 * earlier sheet unless someone else holds it.
 */
#include "tables/worksheet/Excel8WksIO.h"

#include "platform/afx/OleDateTime.h"
#include "platform/workbook/SheetCells.h"
#include "tables/worksheet/KeptWorkbooks.h"
#include "tables/worksheet/WksCellValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
void CopyText(const CString& text, char* buffer, int size)
{
    // One byte is kept back for the terminating zero: with a size of 4, "12345" arrives as "123".
    if (!buffer || size <= 0)
        return;
    int n = std::min(text.GetLength(), size - 1);
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
    buffer[n] = 0;
}

// The text as a C string reads it: up to its first NUL.
std::string_view CText(const CString& text)
{
    const std::string& s = text.str();
    // The view points into the cell's own string, so it is valid only while the sheet is held.
    const void* nul = std::memchr(s.data(), 0, s.size());
    return std::string_view(s.data(), nul ? static_cast<size_t>(static_cast<const char*>(nul) - s.data()) : s.size());
}
} // namespace

excel8WksIO::excel8WksIO(LPCTSTR path, LPCTSTR sheet) : TWksIOInnards(path)
{
    CString error;
    m_book = OpenKeptWorkbook(m_strPath, error);
    // Without a workbook m_sheet stays null and cell lookups find nothing; GetWorkbook() must not
    // be called then, as it dereferences m_book.
    if (!m_book)
    {
        Fail(error);
        return;
    }
    m_bDate1904 = m_book->IsDate1904();
    SelectSheet(CString(sheet ? sheet : ""));
}

excel8WksIO::~excel8WksIO() = default;

CString excel8WksIO::SelectedSheetName() const
{
    return m_sheet ? m_sheet->GetName() : CString();
}

void excel8WksIO::SelectSheet(const CString& sheet)
{
    if (!m_book)
    {
        Fail("the workbook is not open");
        return;
    }
    // The workbook keeps the sheets asked last, so that a table merged from
    // several sheets switches between them without reading them again.
    CString error;
    // The earlier sheet is given up here even when the new one cannot be had, so a failed
    // selection leaves no sheet selected.
    m_held = m_book->Sheet(sheet, error);
    m_sheet = m_held.get();
    m_widths.clear();
    if (!m_sheet)
    {
        m_nRows = m_nColumns = m_nFileRows = m_nFileColumns = 0;
        Fail(error.IsEmpty() ? "the workbook has no sheet \"" + sheet + "\"" : error);
        return;
    }
    m_nRows = m_nFileRows = std::max(m_sheet->GetRowCount(), 0);
    m_nColumns = m_nFileColumns = std::max(m_sheet->GetColumnCount(), 0);
    // -1 marks a width not asked for yet; GetColumnWidth fills it in on first use.
    m_widths.assign(static_cast<size_t>(m_nColumns), -1);
    m_bHasFormulas = FALSE;
    for (const CWorkbookCell& cell : m_sheet->GetCells())
        if (cell.m_bFormula)
        {
            m_bHasFormulas = TRUE;
            break;
        }
}

const CWorkbookCell* excel8WksIO::Cell(int row, int column) const
{
    return m_sheet && row >= 0 && column >= 0 ? m_sheet->GetCell(row, column) : nullptr;
}

namespace
{
int CellNumber(const CWorkbookCell* cell, double& value)
{
    // Set before the type is looked at, so that a missing, text or error cell leaves the no-number
    // value behind.
    value = WKS_NO_NUMBER;
    if (!cell)
        return 0;
    switch (cell->m_type)
    {
    case WorkbookCellType::Number: value = cell->m_dValue; return WksFlags::Number;
    case WorkbookCellType::Boolean: value = cell->m_dValue != 0 ? -1.0 : 0.0; return WksFlags::Number;
    case WorkbookCellType::Date: value = cell->m_dValue; return WksFlags::Number | WksFlags::Date | WksFlags::Time;
    case WorkbookCellType::Text: return WksFlags::Text;
    case WorkbookCellType::Error: return WksFlags::Error;
    default: return 0;
    }
}
} // namespace

void excel8WksIO::GetRowNumbers(int row, const int* columns, int count, double* values, int* flags)
{
    const CWorkbookCell* first = nullptr;
    const CWorkbookCell* last = nullptr;
    if (m_sheet && row >= 0)
        m_sheet->GetRowCells(row, first, last);
    // The row's cells and the asked columns are walked side by side, which relies on the cells
    // lying in ascending column order. For columns 2, 5, 3 the walk goes on from 2 to 5 and starts
    // again for 3; a column asked twice finds the same cell again.
    const CWorkbookCell* p = first;
    for (int i = 0; i < count; ++i)
    {
        const int column = columns[i];
        if (i > 0 && column < columns[i - 1])
            p = first; // out of order: walk again from the row's start
        while (p != last && p->m_nColumn < column)
            ++p;
        flags[i] = CellNumber(column >= 0 && p != last && p->m_nColumn == column ? p : nullptr, values[i]);
    }
}

int excel8WksIO::GetNumber(int row, int column, double& value)
{
    return CellNumber(Cell(row, column), value);
}

int excel8WksIO::FormatCellText(int row, int column, char* buffer, int size, int)
{
    // Emptied first, so that a missing cell gives an empty text.
    if (buffer && size > 0)
        buffer[0] = 0;
    double value;
    int flags = GetNumber(row, column, value);
    const CWorkbookCell* cell = Cell(row, column);
    if (!cell || !flags)
        return flags;
    CString text;
    switch (cell->m_type)
    {
    case WorkbookCellType::Text:
    case WorkbookCellType::Error: CopyText(cell->m_strText, buffer, size); return flags;
    case WorkbookCellType::Boolean: text = value != 0 ? "-1" : "0"; break;
    case WorkbookCellType::Date:
    {
        // Time, then date, as the C locale writes them.
        COleDateTime date(cell->m_dOleDate);
        // The text is made from m_dOleDate, while GetNumber hands out m_dValue. 3 July 2024 at
        // 14:05:09 becomes "14:05:09 07/03/24".
        text.Format("%02d:%02d:%02d %02d/%02d/%02d", date.GetHour(), date.GetMinute(), date.GetSecond(),
                    date.GetMonth(), date.GetDay(), date.GetYear() % 100);
        break;
    }
    default: text = WksGeneralNumberText(value); break;
    }
    CopyText(text, buffer, size);
    return flags;
}

BOOL excel8WksIO::GetTextView(int row, int column, std::string_view& text, int& flags)
{
    const CWorkbookCell* cell = Cell(row, column);
    // On FALSE neither text nor flags is touched.
    if (!cell || cell->m_type != WorkbookCellType::Text)
        return FALSE;
    text = CText(cell->m_strText);
    flags = WksFlags::Text;
    return TRUE;
}

BOOL excel8WksIO::IsCellStartEmpty(int row, int column)
{
    const CWorkbookCell* cell = Cell(row, column);
    if (!cell)
        return TRUE;
    switch (cell->m_type)
    {
    case WorkbookCellType::Text: return IsTextStartEmpty(CText(cell->m_strText));
    // Numbers, logical values and dates always show a text.
    case WorkbookCellType::Number:
    case WorkbookCellType::Boolean:
    case WorkbookCellType::Date: return FALSE;
    // Error cells end here too, so a row holding nothing else counts as empty.
    default: return TRUE;
    }
}

int excel8WksIO::GetCellText(int row, int column, char* buffer, int size, BOOL)
{
    return FormatCellText(row, column, buffer, size, -1);
}

int excel8WksIO::GetColumnWidth(int column)
{
    if (!m_sheet)
        return 10;
    if (column < 0 || column >= static_cast<int>(m_widths.size()))
        return -1;
    int& width = m_widths[static_cast<size_t>(column)];
    // Half a character or more rounds up: 8.43 gives 8 and 8.5 gives 9. A width set to 0 or less
    // is worked out afresh at the next call.
    if (width <= 0)
        width = static_cast<int>(std::floor(m_sheet->GetDisplayColumnWidth(column) + 0.5));
    return width;
}

void excel8WksIO::SetColumnWidth(int column, int width)
{
    // The width lives in the cache only and is lost when a sheet is selected again.
    if (column >= 0 && column < static_cast<int>(m_widths.size()))
        m_widths[static_cast<size_t>(column)] = width;
}

BOOL excel8WksIO::HasFormula(int row, int column)
{
    const CWorkbookCell* cell = Cell(row, column);
    return cell && cell->m_bFormula;
}

CString excel8WksIO::GetFormula(int row, int column)
{
    const CWorkbookCell* cell = Cell(row, column);
    if (!cell)
        return CString();
    if (cell->m_bFormula)
    {
        CString formula = m_sheet->GetFormula(row, column);
        // The sheet's formula text has the equals sign put before it; an empty one stays empty
        // rather than becoming a lone "=".
        return formula.IsEmpty() ? CString() : "=" + formula;
    }
    // A cell without a formula answers with its text, cut to 1023 characters.
    char buffer[1024];
    FormatCellText(row, column, buffer, sizeof buffer, -3);
    return CString(buffer);
}

BOOL excel8WksIO::IsTextLossy(int row, int column)
{
    const CWorkbookCell* cell = Cell(row, column);
    return cell && cell->m_bTextLossy;
}
