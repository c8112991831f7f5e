/*
 * Holds one sheet's cells, formulas, column widths and declared area, and answers lookups by
 * zero-based row and column. Finish sorts the cells by row and column, keeps one cell per place
 * and builds m_rowStart, which maps a row to its first cell. GetRowCells and GetCell use that
 * index when it exists and otherwise search the sorted vector, so Finish has to run after the
 * cells are filled in and before they are looked up. The free functions convert cell names and
 * error codes to text and back.
 */
#include "platform/workbook/SheetCells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// The order that the lookups rely on: by row, then by column within the row.
bool CellBefore(const CWorkbookCell& a, const CWorkbookCell& b)
{
    return a.m_nRow != b.m_nRow ? a.m_nRow < b.m_nRow : a.m_nColumn < b.m_nColumn;
}

// Orders cells and row numbers by row, for the search of a row's cells.
struct RowOrder
{
    bool operator()(const CWorkbookCell& c, int row) const { return c.m_nRow < row; }
    bool operator()(int row, const CWorkbookCell& c) const { return row < c.m_nRow; }
};
} // namespace

const char* WorkbookErrorText(int code)
{
    switch (code)
    {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    case 0x2B: return "#GETTING_DATA";
    // An unknown code also reads as "#N/A", so text turned back by WorkbookErrorCode can give 0x2A
    // for a different code.
    default: return "#N/A";
    }
}

// Looks the text up through WorkbookErrorText, so the spellings live in one place. The match is
// exact, including case, and -1 means null or no known error. A code added there must be added to
// this list too.
int WorkbookErrorCode(const char* text)
{
    static const int codes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A, 0x2B};
    if (!text)
        return -1;
    for (int code : codes)
        if (std::strcmp(text, WorkbookErrorText(code)) == 0)
            return code;
    return -1;
}

CString WorkbookCellName(int row, int column)
{
    std::string letters;
    // Column letters have no zero digit, hence c - 1: column 27 starts as c = 28, gives 'B', then
    // c = 1 gives 'A', so the name is "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    CString name;
    name.Format("%s%d", letters.c_str(), row + 1);
    return name;
}

BOOL ParseWorkbookCellName(const char* text, int& row, int& column)
{
    if (!text)
        return FALSE;
    return ParseWorkbookCellName(std::string_view(text), row, column);
}

BOOL ParseWorkbookCellName(std::string_view text, int& row, int& column)
{
    // A NUL ends the name, as it ends a C string.
    const char* p = text.data();
    const char* const end = p + text.size();
    // Reads past the end as NUL, so the loops below need no separate length checks and the view
    // need not be terminated.
    auto at = [&](const char* q) { return q < end ? *q : '\0'; };
    if (at(p) == '$')
        ++p;
    int col = 0, letters = 0;
    for (char ch = at(p); (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); ch = at(++p))
    {
        if (++letters > 3)
            return FALSE;
        // Setting bit 0x20 turns a capital into its small letter. "XFD" gives 24 * 676 + 6 * 26 +
        // 4 = 16384, the last column allowed.
        col = col * 26 + ((ch | 0x20) - 'a' + 1);
    }
    if (letters == 0 || col > MaxColumns)
        return FALSE;
    if (at(p) == '$')
        ++p;
    // Then only digits, at least one (leading zeros allowed), up to the end.
    int r = 0, significant = 0;
    const char* digits = p;
    for (char ch = at(p); ch >= '0' && ch <= '9'; ch = at(++p))
    {
        // Leading zeros are not counted, and nine significant digits still fit an int, so r cannot
        // overflow before the range check.
        if ((r > 0 || ch != '0') && ++significant > 9)
            return FALSE;
        r = r * 10 + (ch - '0');
    }
    if (p == digits || at(p) != '\0' || r < 1 || r > MaxRows)
        return FALSE;
    // The outputs are written only once the whole name is accepted; on FALSE they keep their old
    // values.
    row = r - 1;
    column = col - 1;
    return TRUE;
}

CSheetCells::CSheetCells(const CString& workbookPath, const CString& name)
    : m_strWorkbookPath(workbookPath), m_strName(name)
{
}

// Gives the row's cells as a half-open range [first, last) into m_cells. A row without cells gives
// two equal pointers, which may be null or not, so callers should compare them with each other.
// The pointers are valid as long as m_cells is not changed.
void CSheetCells::GetRowCells(int row, const CWorkbookCell*& first, const CWorkbookCell*& last) const
{
    first = last = nullptr;
    if (m_cells.empty())
        return;
    if (!m_rowStart.empty())
    {
        if (row < m_nFirstRow || row > m_nLastRow)
            return;
        const size_t r = static_cast<size_t>(row - m_nFirstRow);
        first = m_cells.data() + m_rowStart[r];
        // Reading r + 1 is valid for the last row as well, because Finish stores one extra entry
        // that equals the number of cells.
        last = m_cells.data() + m_rowStart[r + 1];
        return;
    }
    const auto range = std::equal_range(m_cells.begin(), m_cells.end(), row, RowOrder());
    first = m_cells.data() + (range.first - m_cells.begin());
    last = m_cells.data() + (range.second - m_cells.begin());
}

const CWorkbookCell* CSheetCells::GetCell(int row, int column) const
{
    auto first = m_cells.begin();
    auto last = m_cells.end();
    if (!m_rowStart.empty())
    {
        if (row < m_nFirstRow || row > m_nLastRow)
            return nullptr;
        const size_t r = static_cast<size_t>(row - m_nFirstRow);
        first = m_cells.begin() + m_rowStart[r];
        last = m_cells.begin() + m_rowStart[r + 1];
        if (first == last)
            return nullptr;
        // In a row without gaps the cell stands as far from the row's first
        // cell as its column is from that cell's column.
        const ptrdiff_t offset = static_cast<ptrdiff_t>(column) - first->m_nColumn;
        if (offset >= 0 && offset < last - first && first[offset].m_nColumn == column)
            return &first[offset];
    }
    auto it = std::lower_bound(first, last, std::make_pair(row, column),
                               [](const CWorkbookCell& c, const std::pair<int, int>& key)
                               { return c.m_nRow != key.first ? c.m_nRow < key.first : c.m_nColumn < key.second; });
    if (it == last || it->m_nRow != row || it->m_nColumn != column)
        return nullptr;
    return &*it;
}

CString CSheetCells::GetFormula(int row, int column) const
{
    // Row and column make one key, unique while the column is below MaxColumns: row 1, column 0
    // gives 16384. The product is 64-bit because the last rows exceed the range of int.
    auto it = m_formulas.find(static_cast<int64_t>(row) * MaxColumns + column);
    return it == m_formulas.end() ? CString() : it->second;
}

void CSheetCells::SetFormula(int row, int column, CString&& text)
{
    // An empty text is ignored, so it does not remove a formula stored earlier.
    if (!text.IsEmpty())
        m_formulas[static_cast<int64_t>(row) * MaxColumns + column] = std::move(text);
}

BOOL CSheetCells::GetDeclaredArea(int& firstRow, int& firstColumn, int& lastRow, int& lastColumn) const
{
    // SetDeclaredArea sets all four values to -1 together, so testing the first one is enough. The
    // outputs are untouched on FALSE.
    if (m_nDeclared[0] < 0)
        return FALSE;
    firstRow = m_nDeclared[0];
    firstColumn = m_nDeclared[1];
    lastRow = m_nDeclared[2];
    lastColumn = m_nDeclared[3];
    return TRUE;
}

void CSheetCells::SetDeclaredArea(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (firstRow < 0 || firstColumn < 0 || lastRow < firstRow || lastColumn < firstColumn)
    {
        m_nDeclared[0] = m_nDeclared[1] = m_nDeclared[2] = m_nDeclared[3] = -1;
        return;
    }
    m_nDeclared[0] = firstRow;
    m_nDeclared[1] = firstColumn;
    m_nDeclared[2] = lastRow;
    m_nDeclared[3] = lastColumn;
}

const CSheetCells::ColumnRange* CSheetCells::FindColumn(int column) const
{
    // Searched from the back, so where ranges overlap the one added last wins.
    for (auto it = m_columns.rbegin(); it != m_columns.rend(); ++it)
        if (column >= it->first && column <= it->last)
            return &*it;
    return nullptr;
}

double CSheetCells::GetColumnWidth(int column) const
{
    const ColumnRange* range = FindColumn(column);
    return range ? range->width : m_dDefaultWidth;
}

double CSheetCells::GetDisplayColumnWidth(int column) const
{
    // Stored widths include 5 pixels of padding at a digit width of 7 pixels.
    const double digit = 7.0;
    // A stored width of 9.140625 is 63.98 pixels, rounded to 64; less the padding that is 59 / 7,
    // shown as 8.43.
    double pixels = std::floor(GetColumnWidth(column) * digit + 0.5);
    double shown = (pixels - 5.0) / digit;
    if (shown < 0)
        shown = 0;
    return std::floor(shown * 100.0 + 0.5) / 100.0;
}

BOOL CSheetCells::IsColumnHidden(int column) const
{
    const ColumnRange* range = FindColumn(column);
    return range && range->hidden;
}

// Turns a cell into key text, or returns FALSE with a message that names the workbook, sheet and
// cell. A missing cell and an empty one both give TRUE with empty text, so the caller has to
// decide whether an empty key is acceptable.
BOOL CSheetCells::GetKeyText(int row, int column, CString& text, CString& message) const
{
    text.Empty();
    message.Empty();
    const CWorkbookCell* cell = GetCell(row, column);
    if (!cell)
        return TRUE;
    switch (cell->m_type)
    {
    case WorkbookCellType::Text:
        if (cell->m_bTextLossy)
        {
            message.Format("Workbook %s, sheet %s, cell %s: the key has characters that the program cannot hold "
                           "(only Windows-1252 characters are allowed)",
                           m_strWorkbookPath.GetString(), m_strName.GetString(),
                           WorkbookCellName(row, column).GetString());
            return FALSE;
        }
        text = cell->m_strText;
        return TRUE;
    case WorkbookCellType::Number:
    case WorkbookCellType::Date:
    {
        char buf[32];
        // A date is written as its stored number, not as a calendar date. The shortest form of a
        // double takes at most 24 characters, so the buffer suffices and the result needs no
        // check.
        auto res = std::to_chars(buf, buf + sizeof(buf), cell->m_dValue);
        text = CString(buf, static_cast<int>(res.ptr - buf));
        return TRUE;
    }
    case WorkbookCellType::Boolean: text = cell->GetBool() ? "TRUE" : "FALSE"; return TRUE;
    case WorkbookCellType::Error:
        message.Format("Workbook %s, sheet %s, cell %s: the key cell holds the error %s", m_strWorkbookPath.GetString(),
                       m_strName.GetString(), WorkbookCellName(row, column).GetString(), cell->m_strText.GetString());
        return FALSE;
    case WorkbookCellType::Empty: return TRUE;
    }
    return TRUE;
}

void CSheetCells::SetColumnWidth(int firstColumn, int lastColumn, double width, bool hidden)
{
    // The range is clipped to the sheet; one that is reversed or lies wholly outside is dropped.
    if (firstColumn < 0)
        firstColumn = 0;
    if (lastColumn >= MaxColumns)
        lastColumn = MaxColumns - 1;
    if (firstColumn <= lastColumn)
        m_columns.push_back(ColumnRange{firstColumn, lastColumn, width, hidden});
}

void CSheetCells::Finish()
{
    if (!m_bSorted)
    {
        // Stable, so that among cells at one place the last one read stays last.
        std::stable_sort(m_cells.begin(), m_cells.end(), CellBefore);
        std::vector<CWorkbookCell> unique;
        unique.reserve(m_cells.size());
        for (auto& cell : m_cells)
        {
            // The later cell replaces the earlier one at the same place, so the last one read
            // wins.
            if (!unique.empty() && unique.back().m_nRow == cell.m_nRow && unique.back().m_nColumn == cell.m_nColumn)
                unique.back() = std::move(cell);
            else
                unique.push_back(std::move(cell));
        }
        m_cells.swap(unique);
        m_bSorted = true;
    }
    m_nFirstRow = m_nLastRow = m_nFirstColumn = m_nLastColumn = -1;
    if (m_cells.empty())
        return;
    // The sorted order gives the first and last row directly, but the columns need a pass over the
    // cells.
    m_nFirstRow = m_cells.front().m_nRow;
    m_nLastRow = m_cells.back().m_nRow;
    m_nFirstColumn = m_cells.front().m_nColumn;
    m_nLastColumn = m_cells.front().m_nColumn;
    for (const auto& cell : m_cells)
    {
        m_nFirstColumn = std::min(m_nFirstColumn, cell.m_nColumn);
        m_nLastColumn = std::max(m_nLastColumn, cell.m_nColumn);
    }

    // The row index, unless the rows are so sparse that it would outgrow the
    // cells themselves (a lone cell far down the sheet).
    m_rowStart.clear();
    const size_t rows = static_cast<size_t>(m_nLastRow - m_nFirstRow) + 1;
    // Cells at rows 0 and 5000 would need 5001 entries against a limit of 4 * 2 + 1024 = 1032, so
    // no index is built and lookups search instead. The second test keeps the positions within
    // uint32_t.
    if (rows <= 4 * m_cells.size() + 1024 && m_cells.size() < UINT32_MAX)
    {
        m_rowStart.resize(rows + 1);
        size_t next = 0;
        // Each entry is the number of cells in rows before r. Cells in rows 5, 5 and 7 give 0, 2,
        // 2, 3: row 6 is empty because its start equals the next one, and the final entry closes
        // the last row.
        for (size_t r = 0; r <= rows; ++r)
        {
            while (next < m_cells.size() && static_cast<size_t>(m_cells[next].m_nRow - m_nFirstRow) < r)
                ++next;
            m_rowStart[r] = static_cast<uint32_t>(next);
        }
    }
}
