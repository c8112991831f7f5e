#include "tables/TableText.h"

#include "tables/IoTable.h"

#include "platform/os/Path.h"
#include "tables/IoCell.h"
#include "util/MessageBoxes.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sys/statvfs.h>

CString& PadStringRight(CString& strText, int nWidth)
{
    while (strText.GetLength() < nWidth)
        strText += ' ';
    return strText;
}

CString& PadStringLeft(CString& strText, int nWidth)
{
    return PadStringLeftWith(strText, nWidth, ' ');
}

CString& PadStringLeftWith(CString& strText, int nWidth, char chFill)
{
    if (strText.GetLength() < nWidth)
        strText = CString(chFill, nWidth - strText.GetLength()) + strText;
    return strText;
}

CString& TrimBothEnds(CString& strText)
{
    strText.TrimRight();
    strText.TrimLeft();
    return strText;
}

char* TrimTrailingBlanks(char* pszBuffer)
{
    if (!pszBuffer)
        return pszBuffer;
    size_t n = std::strlen(pszBuffer);
    while (n > 0 && pszBuffer[n - 1] == ' ')
        pszBuffer[--n] = '\0';
    return pszBuffer;
}

char* TrimLeadingBlanksInBuffer(char* pszBuffer, size_t nBufferSize)
{
    if (!pszBuffer || nBufferSize == 0 || pszBuffer[0] != ' ')
        return pszBuffer;
    size_t start = 0;
    while (start < nBufferSize && pszBuffer[start] != '\0' &&
           std::isspace(static_cast<unsigned char>(pszBuffer[start])))
        ++start;
    size_t len = strnlen(pszBuffer + start, nBufferSize - start);
    if (len >= nBufferSize)
        len = nBufferSize - 1;
    std::memmove(pszBuffer, pszBuffer + start, len);
    pszBuffer[len] = '\0';
    return pszBuffer;
}

BOOL SplitCommaList(CStringArray& parts, const CString& strText)
{
    parts.RemoveAll();
    if (strText.IsEmpty())
        return FALSE;
    int start = 0;
    for (;;)
    {
        int comma = strText.Find(',', start);
        CString piece = comma < 0 ? strText.Mid(start) : strText.Mid(start, comma - start);
        parts.Add(TrimBothEnds(piece));
        if (comma < 0)
            break;
        start = comma + 1;
    }
    return TRUE;
}

int FindStringIndex(const CStringArray& array, const CString& strText)
{
    for (int i = 0; i < array.GetSize(); ++i)
        if (array.GetAt(i) == strText)
            return i;
    return -1;
}

void SplitNameAndQualifier(CString& strName, CString& strQualifier, const CString& strText)
{
    strName.Empty();
    strQualifier.Empty();
    bool inQualifier = false;
    for (int i = 0; i < strText.GetLength(); ++i)
    {
        char c = strText[i];
        if (c == '(' || c == '[')
        {
            inQualifier = true;
            continue;
        }
        if (inQualifier && (c == ')' || c == ']'))
            break;
        if (inQualifier)
            strQualifier += c;
        else
            strName += c;
    }
}

BOOL IsBracedText(const CString& strText)
{
    return strText.GetLength() > 1 && strText[0] == '{' && strText.Find('}', 1) > 0;
}

BOOL EqualsResourceString(UINT nID, const CString& strText)
{
    return LoadResourceString(nID) == strText;
}

// ---- dates and times ----------------------------------------------------------

namespace
{
bool DigitsAt(const CString& s, std::initializer_list<int> positions)
{
    for (int p : positions)
        if (!std::isdigit(static_cast<unsigned char>(s[p])))
            return false;
    return true;
}

int NumberAt(const CString& s, int pos, int len)
{
    return std::atoi(s.Mid(pos, len).GetString());
}
} // namespace

BOOL IsValidDateTimeParts(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond)
{
    return nYear >= 100 && nYear <= 9999 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= 31 && nHour >= 0 &&
           nHour <= 23 && nMinute >= 0 && nMinute <= 59 && nSecond >= 0 && nSecond <= 59;
}

BOOL IsDateText(const CString& s)
{
    if (s.GetLength() != 10 || !DigitsAt(s, {0, 1, 2, 3, 5, 6, 8, 9}))
        return FALSE;
    return IsValidDateTimeParts(NumberAt(s, 0, 4), NumberAt(s, 5, 2), NumberAt(s, 8, 2), 0, 0, 0);
}

BOOL IsTimeStampText(const CString& s)
{
    if (s.GetLength() != 19 || !DigitsAt(s, {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}))
        return FALSE;
    return IsValidDateTimeParts(NumberAt(s, 0, 4), NumberAt(s, 5, 2), NumberAt(s, 8, 2), NumberAt(s, 11, 2),
                                NumberAt(s, 14, 2), NumberAt(s, 17, 2));
}

BOOL IsTimeText(const CString& s)
{
    if (s.GetLength() != 8 || !DigitsAt(s, {0, 1, 3, 4, 6, 7}))
        return FALSE;
    return IsValidDateTimeParts(2000, 1, 1, NumberAt(s, 0, 2), NumberAt(s, 3, 2), NumberAt(s, 6, 2));
}

void ParseDateText(COleDateTime& dtOut, const CString& s)
{
    dtOut = MakeIoDateTime(NumberAt(s, 0, 4), NumberAt(s, 5, 2), NumberAt(s, 8, 2), 0, 0, 0);
}

void ParseTimeStampText(COleDateTime& dtOut, const CString& s)
{
    dtOut = MakeIoDateTime(NumberAt(s, 0, 4), NumberAt(s, 5, 2), NumberAt(s, 8, 2), NumberAt(s, 11, 2),
                           NumberAt(s, 14, 2), NumberAt(s, 17, 2));
}

void ParseTimeText(COleDateTime& dtOut, const CString& s)
{
    dtOut = MakeIoDateTime(2000, 1, 1, NumberAt(s, 0, 2), NumberAt(s, 3, 2), NumberAt(s, 6, 2));
}

int CombineDateAndTime(const COleDateTime& dtDate, const COleDateTime& dtTime, COleDateTime& dtOut)
{
    int y, mo, d, h, mi, s, dummy1, dummy2, dummy3;
    GetIoDateTimeParts(dtDate, y, mo, d, dummy1, dummy2, dummy3);
    GetIoDateTimeParts(dtTime, dummy1, dummy2, dummy3, h, mi, s);
    dtOut = MakeIoDateTime(y, mo, d, h, mi, s);
    return 1;
}

// ---- paths --------------------------------------------------------------------

CString ResolveExistingPath(const CString& strPath)
{
    if (strPath.IsEmpty())
        return strPath;
    CString resolved;
    return ResolvePathNoCase(strPath, resolved) ? resolved : strPath;
}

// ---- system -------------------------------------------------------------------

BOOL GetFreeDiskSpaceMB(const CString& strPath, DWORD& dwMegabytes)
{
    dwMegabytes = 0;
    if (strPath.IsEmpty())
        return FALSE;
    auto query = [&](const CString& path) -> bool
    {
        struct statvfs st;
        if (statvfs(PathToUtf8(path).c_str(), &st) != 0)
            return false;
        unsigned long long bytes = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
        dwMegabytes = static_cast<DWORD>(bytes / 1048576ull);
        return true;
    };
    if (query(strPath))
        return TRUE;
    // The root of the path's volume.
    CString root = strPath;
    if (root.GetLength() == 2)
        root += '\\';
    return query(root.Left(3)) ? TRUE : FALSE;
}

BOOL GetFileVersionText(const CString& strPath, CString& strVersion)
{
    strVersion.Empty();
    return FALSE;
}

bool CellIsNumber(const CIoTable& table, int row, int column)
{
    switch (table.GetCellSqlType(row, column))
    {
    case IOSQL_NUMERIC:
    case IOSQL_DECIMAL:
    case IOSQL_INTEGER:
    case IOSQL_SMALLINT:
    case IOSQL_FLOAT:
    case IOSQL_REAL:
    case IOSQL_DOUBLE:
    case IOSQL_TINYINT: return true;
    default: return false;
    }
}

CString CellFaultText(const CIoTable& table, const char* tableName, int row, int column, const CString& what)
{
    CString key, value, workbook, sheet;
    table.GetKeyText(key, row, 0);
    key.TrimRight();
    table.GetText(value, row, column);
    table.GetCellWorkbook(workbook, row, column);
    table.GetCellSheet(sheet, row, column);
    CString text;
    text.Format("Table %s, row %s", tableName, key.GetString());
    if (const int sheetRow = table.GetCellSheetRow(row, column); sheetRow > 0)
    {
        CString at;
        at.Format(" (sheet row %d)", sheetRow);
        text += at;
    }
    text += ", column " + table.GetColumnNameText(column);
    if (!workbook.IsEmpty())
        text += " of " + workbook + (sheet.IsEmpty() ? CString() : "[" + sheet + "]");
    if (!table.IsNull(row, column))
        text += ": \"" + value + "\"";
    return text + " " + what;
}

CString RowCellFault(const CIoTable& table, const char* tableName, int row, const std::vector<int>& dates,
                     const std::vector<int>& quantities, const std::vector<int>& prices)
{
    const auto given = [&](int c) { return c >= 0 && !table.IsNull(row, c); };
    COleDateTime when;
    for (const int c : dates)
        if (given(c) && !CellDateTime(table, row, c, when))
            return CellFaultText(table, tableName, row, c, "is not a date or time.");
    for (const auto* columns : {&quantities, &prices})
        for (const int c : *columns)
        {
            if (!given(c))
                continue;
            if (!CellIsNumber(table, row, c))
                return CellFaultText(table, tableName, row, c, "is not a number.");
            if (columns == &quantities && table.GetDouble(row, c) < 0)
                return CellFaultText(table, tableName, row, c, "cannot be negative.");
        }
    return CString();
}

CString MissingSheetText(const char* tableName, const CString& workbook, const CString& sheet)
{
    CString text;
    text.Format("The table %s of the model cannot be read: its workbook %s holds no sheet %s.", tableName,
                workbook.GetString(), sheet.GetString());
    return text;
}

bool CellDateTime(const CIoTable& table, int row, int column, COleDateTime& out)
{
    if (CellIsNumber(table, row, column))
        out = COleDateTime(table.GetDouble(row, column));
    else
        switch (table.GetCellSqlType(row, column))
        {
        case IOSQL_CHAR:
        case IOSQL_VARCHAR:
        case IOSQL_LONGVARCHAR: return false;
        default: table.GetDateTime(out, row, column); break;
        }
    return out.GetStatus() == COleDateTime::valid;
}
