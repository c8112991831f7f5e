#include "tables/WksTbl.h"

#include "resources/StringIds.h"
#include "tables/IoCell.h"
#include "tables/IoRow.h"
#include "tables/TableReaderFactory.h"
#include "tables/Wildcard.h"
#include "tables/WksData.h"
#include "tables/worksheet/Excel8WksIO.h"
#include "util/MessageBoxes.h"
#include "util/TableNumbers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace
{
// A message of the string table, or the given text when the table has none.
CString ResourceOr(UINT nID, const char* fallback)
{
    CString text = LoadResourceString(nID);
    return text.IsEmpty() ? CString(fallback) : text;
}

CString Fill(const CString& pattern, const CString& s1, const CString& s2 = CString())
{
    CString out = pattern;
    out.Replace("%1", s1);
    out.Replace("%2", s2);
    return out;
}

CString Number(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

// The column types whose cells are read as numbers (CIoDoubleCell).
bool IsNumberColumnType(int type)
{
    switch (type)
    {
    case IOSQL_DECIMAL:
    case IOSQL_DOUBLE:
    case IOSQL_NUMERIC:
    case IOSQL_FLOAT:
    case IOSQL_REAL:
    case IOSQL_INTEGER:
    case IOSQL_SMALLINT: return true;
    default: return false;
    }
}

void TrimTrailingBlanks(char* text)
{
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        text[--n] = 0;
}

bool StartsWithNoCase(const CString& text, const char* prefix)
{
    int n = static_cast<int>(std::strlen(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}
} // namespace

CWksTbl::CWksTbl(std::ostream* pLog, CIOOptions* pOptions, int nPartIndex)
    : CBaseTbl(pLog, pOptions), m_partIndex(nPartIndex)
{
}

CWksTbl::~CWksTbl() = default;

void CWksTbl::CloseFile()
{
    if (m_pFile && m_pFile == WksGetCachedFile())
    {
        m_pFile = nullptr; // the cache keeps it
        return;
    }
    if (m_ownedFile)
        m_ownedFile->CloseWksFile();
    m_ownedFile.reset();
    m_pFile = nullptr;
}

BOOL CWksTbl::Open(const CIoTableDescription& description)
{
    m_description.Copy(description);
    CString path = m_description.sourceText;
    CString sheet = m_description.tableName;
    SetSourceName(path);
    SetTableName(sheet);
    m_isOpen = FALSE;
    CloseFile();

    if (m_useCache)
    {
        if (WksFile* cached = WksFindCachedFile(path, sheet))
        {
            cached->WksSelectSheet(sheet);
            m_pFile = cached;
        }
    }
    if (!m_pFile && m_openedAhead && !m_useCache)
    {
        m_ownedFile = std::move(m_openedAhead);
        m_pFile = m_ownedFile.get();
    }
    m_openedAhead.reset();
    if (!m_pFile)
    {
        m_ownedFile = OpenWksFile(path, sheet, WksOpenAutomatic);
        m_pFile = m_ownedFile.get();
    }
    if (m_pFile->error)
    {
        CString reason = m_pFile->GetErrorText();
        if (m_useCache && m_pFile == WksGetCachedFile())
            ReleaseWksFileCache(TRUE);
        m_ownedFile.reset();
        m_pFile = nullptr;
        CString text = Fill(ResourceOr(IDS_TBL_TABLE_NOT_OPENED, "Unable to open table [%1]"), path);
        if (!reason.IsEmpty())
            text += "\n" + reason;
        return ReportError(text);
    }
    if (m_useCache && m_ownedFile)
    {
        if (WksFile* cached = WksCacheFile(m_ownedFile, path, sheet))
            m_pFile = cached;
        else
            m_pFile = m_ownedFile.get();
    }

    m_readOnly = m_pFile->readOnly;
    m_hasFormulas = m_pFile->WksFileHasFormulas();
    m_openFlag = m_pFile->alwaysOne;

    if (!LocateTable())
        return ReportErrorId(IDS_TBL_FIRST_DATA_ROW_MISSING);
    if (!ReadColumns())
        return ReportError(
            Fill(ResourceOr(IDS_TBL_COLUMN_INFO_FAILED,
                            "An error occurred while trying to retrieve column information from table [%1]"),
                 path));
    m_description.tableLayout = m_layout;
    m_isOpen = TRUE;
    return TRUE;
}

BOOL CWksTbl::Close(BOOL bSave)
{
    if (!m_isOpen || !m_pFile)
        return FALSE;
    if (bSave && m_pFile->WksIsModified())
    {
        const char* backup = nullptr;
        if (m_pOptions && m_pOptions->createBackup)
            backup = m_pOptions->backupExtension.GetString();
        if (!m_pFile->WksSaveFile(TRUE, backup, nullptr))
            return ReportError("Unable to save [" + m_description.sourceText + "]");
    }
    if (!(m_useCache && m_pFile == WksGetCachedFile()))
        CloseFile();
    else
        m_pFile = nullptr;
    m_isOpen = FALSE;
    return TRUE;
}

int CWksTbl::GetRowCount()
{
    return m_pFile ? m_pFile->WksGetRowCount() : 0;
}

int CWksTbl::GetCellText(int nRow, int nColumn, char* pszBuffer, int nLength)
{
    if (!pszBuffer || nLength <= 0)
        return 0;
    pszBuffer[0] = 0;
    if (!m_pFile)
        return 0;
    int flags = m_pFile->WksGetCellText(nRow, nColumn, pszBuffer, nLength, -3);
    TrimTrailingBlanks(pszBuffer);
    return pszBuffer[0] ? flags : 0;
}

void CWksTbl::ReadFirstCell(int nLength)
{
    GetCellText(m_currentRow, 0, m_cellText, std::min(nLength, static_cast<int>(sizeof m_cellText)));
}

BOOL CWksTbl::IsPastEnd()
{
    return m_currentRow >= GetRowCount() || m_endOfRows;
}

BOOL CWksTbl::IsCommentRow(int nRow)
{
    // Only a text can start with '*': a number, date or logical value is
    // written in digits and signs, so its text is not made. A text the
    // reader holds is looked at where it is.
    if (!m_pFile)
        return FALSE;
    std::string_view view;
    int viewFlags = 0;
    if (m_pFile->WksGetTextView(nRow, 0, view, viewFlags))
        return !view.empty() && view.front() == '*';
    double value;
    if ((m_pFile->WksGetCellNumber(nRow, 0, value) & WksFlags::Text) == 0)
        return FALSE;
    char text[8];
    GetCellText(nRow, 0, text, sizeof text);
    return text[0] == '*';
}

BOOL CWksTbl::IsCurrentRowComment()
{
    return IsCommentRow(m_currentRow);
}

BOOL CWksTbl::MoveNext()
{
    for (;;)
    {
        BOOL atEnd = CBaseTbl::MoveNext();
        if (atEnd || IsPastEnd())
            return TRUE;
        if (!IsCurrentRowComment())
            return FALSE;
    }
}

void CWksTbl::MovePrev()
{
    do
        CBaseTbl::MovePrev();
    while (!m_beforeFirstRow && m_currentRow >= 0 && IsCurrentRowComment());
}

BOOL CWksTbl::LocateTable()
{
    m_currentRow = 0;
    m_currentColumn = 0;
    m_endOfRows = FALSE;
    int rows = GetRowCount();
    int lastColumn = m_pFile->WksGetColumnCount() - 1;
    ReadFirstCell();
    CString first(m_cellText);
    if (first.CompareNoCase("TABLE") == 0)
    {
        m_layout = 2;
        do
        {
            if (m_currentRow + 1 >= rows)
                break;
            ++m_currentRow;
            ReadFirstCell();
        } while (m_cellText[0] == '*');
    }
    else if (m_cellText[0] && m_cellText[0] != '*')
    {
        m_layout = 0;
    }
    else
    {
        for (;;)
        {
            ReadFirstCell();
            if (m_cellText[0] && m_cellText[0] != '*')
            {
                m_layout = 2;
                break;
            }
            bool lastRow = m_currentRow + 1 >= rows;
            if (m_cellText[0] == '*')
            {
                if (lastRow)
                {
                    m_layout = 2;
                    break;
                }
                ++m_currentRow;
                continue;
            }
            // An empty first cell: look right for a name.
            int column = 0;
            char text[256] = {};
            while (column < lastColumn && !text[0])
            {
                ++column;
                GetCellText(m_currentRow, column, text, sizeof text);
            }
            m_currentColumn = column;
            bool blank = column == lastColumn && column > 1;
            if (!blank || lastRow)
            {
                m_layout = 1;
                break;
            }
            ++m_currentRow;
        }
    }
    m_headerRow = m_currentRow;
    m_currentColumn = 0;
    MoveNext();
    m_firstDataRow = m_currentRow;
    m_endOfRows = FALSE;
    return TRUE;
}

BOOL CWksTbl::ReadColumns()
{
    m_tableColumns.RemoveAll();
    m_firstCommentColumn = -1;
    int columns = m_pFile->WksGetColumnCount();
    BOOL stopAtStar = m_pOptions ? m_pOptions->stopAtStarHeader : TRUE;
    for (int i = 0; i < columns; ++i)
    {
        UINT width = static_cast<UINT>(std::max(m_pFile->WksGetColumnWidth(i), 0));
        if (m_layout == 1 && i == 0)
        {
            m_tableColumns.Add(new CColumn("ROWNAMES", 0, width, 1, 0, m_partIndex, 0, 0));
            continue;
        }
        char text[256];
        if (GetCellText(m_headerRow, i, text, sizeof text) == 0)
        {
            CString warning;
            warning.Format("%s %d,%d", LoadResourceString(IDS_TBL_BAD_COLUMN_NAME_CELL).GetString(), m_headerRow + 1,
                           i + 1);
            ReportWarning(warning);
            LogNoteId(IDS_TBL_FURTHER_COLUMNS_IGNORED);
            break;
        }
        if (stopAtStar && text[0] == '*')
        {
            m_firstCommentColumn = i;
            break;
        }
        m_tableColumns.Add(new CColumn(text, 0, width, 0, 1, m_partIndex, i, 0));
    }
    if (!TypeColumns())
        return ReportErrorId(IDS_TBL_SQL_TYPE_NOT_FOUND);
    return TRUE;
}

namespace
{
// The kind of a cell that holds no text, from its flags alone.
int KindOfValueFlags(int flags)
{
    if ((flags & WksFlags::Date) && (flags & WksFlags::Time))
        return IOSQL_TIMESTAMP;
    if (flags & WksFlags::Date)
        return IOSQL_DATE;
    if (flags & WksFlags::Time)
        return IOSQL_TIME;
    if (flags & WksFlags::Number)
        return IOSQL_DOUBLE;
    return 0;
}
} // namespace

int CWksTbl::GetCellKind(int nRow, int nColumn)
{
    if (!m_pFile)
        return 0;
    // The flags alone tell the kind; only a text needs its first characters.
    double value;
    int flags = m_pFile->WksGetCellNumber(nRow, nColumn, value);
    if (flags & WksFlags::Text)
    {
        char text[3];
        m_pFile->WksGetCellText(nRow, nColumn, text, sizeof text, -1);
        return text[0] ? IOSQL_CHAR : 0;
    }
    return KindOfValueFlags(flags);
}

BOOL CWksTbl::TypeColumns()
{
    for (int c = 0; c < m_tableColumns.GetSize(); ++c)
    {
        CColumn* column = m_tableColumns.GetAt(c);
        const CString& name = column->columnName;
        short type = 0;
        if (name == "DATETIMEID")
            type = IOSQL_TIMESTAMP;
        else if (name == "PRICE" || name == "IPRICE" || name == "VPRICE" || name == "COST" || name == "ICOST")
            type = IOSQL_DECIMAL;
        else if (name == "TEXT" && !m_bRegion) // data regions type TEXT from its data
            type = IOSQL_CHAR;
        else if (name.CompareNoCase("TIME") == 0 || name.CompareNoCase("STARTTIME") == 0 ||
                 name.CompareNoCase("STOPTIME") == 0)
            type = IOSQL_TIME;
        else if (name.CompareNoCase("DATE") == 0 || name.CompareNoCase("STARTDATE") == 0 ||
                 name.CompareNoCase("STOPDATE") == 0)
            type = IOSQL_DATE;
        else
        {
            MoveFirst();
            while (!IsPastEnd())
            {
                char first[8];
                GetCellText(m_currentRow, 0, first, sizeof first);
                bool passOver = !first[0] || (m_bRegion ? (first[0] == '*' && !first[1]) : first[0] == '*');
                if (!passOver)
                {
                    int kind = GetCellKind(m_currentRow, column->columnPosition);
                    if (kind == IOSQL_CHAR)
                    {
                        char text[8];
                        GetCellText(m_currentRow, column->columnPosition, text, sizeof text);
                        if (text[0] && (m_bRegion || text[0] != '*'))
                        {
                            type = IOSQL_CHAR;
                            break;
                        }
                    }
                    else if (kind != 0)
                    {
                        type = static_cast<short>(kind);
                        break;
                    }
                }
                MoveNext();
            }
            if (type == 0)
                type = IOSQL_DOUBLE;
        }
        column->sqlType = type;
    }
    MoveFirst();
    return TRUE;
}

double CWksTbl::SerialToOleDate(double serial) const
{
    if (m_pFile && m_pFile->GetReader() && m_pFile->GetReader()->IsDate1904())
        return serial + 1462;
    // The 1900 system counts a 29 February 1900 that never was.
    return serial < 60 ? serial + 1 : serial;
}

void CWksTbl::KeepHeldText(CIoCell& cell, int nRow, int nSheetColumn, BOOL bFormula)
{
    cell.cellFlags |= CellHeldText;
    if (bFormula)
        return;
    char text[256];
    GetCellText(nRow, nSheetColumn, text, sizeof text);
    cell.formulaText = text;
}

CIoCell* CWksTbl::BuildCell(int nRow, const CColumn& column, BOOL bWithFormula, BOOL bKey)
{
    int sheetColumn = column.columnPosition;
    int kind = GetCellKind(nRow, sheetColumn);
    BOOL formula = FALSE;
    CString formulaText;
    if (bWithFormula && m_pFile->WksHasFormula(nRow, sheetColumn))
    {
        formula = TRUE;
        formulaText = m_pFile->WksGetFormula(nRow, sheetColumn);
    }
    const char* pszFormula = formula ? formulaText.GetString() : nullptr;
    CIoCell* cell = nullptr;
    switch (column.sqlType)
    {
    case IOSQL_DECIMAL:
    case IOSQL_DOUBLE:
    case IOSQL_NUMERIC:
    case IOSQL_FLOAT:
    case IOSQL_REAL:
    case IOSQL_INTEGER:
    case IOSQL_SMALLINT:
    {
        double value = 0;
        m_pFile->WksGetCellNumber(nRow, sheetColumn, value);
        BOOL isNumber = kind == IOSQL_DOUBLE;
        cell = new CIoDoubleCell(isNumber ? value : 0.0, pszFormula, !isNumber, formula, m_partIndex);
        if (kind == IOSQL_CHAR)
            KeepHeldText(*cell, nRow, sheetColumn, formula);
        break;
    }
    case IOSQL_DATE:
    case IOSQL_TIME:
    case IOSQL_TIMESTAMP:
    {
        if (kind == 0 || kind == IOSQL_CHAR)
        {
            if (column.sqlType == IOSQL_DATE)
                cell = new CIoDateCell(0.0, TRUE, formula, pszFormula, m_partIndex);
            else if (column.sqlType == IOSQL_TIME)
                cell = new CIoTimeCell(0.0, TRUE, formula, pszFormula, m_partIndex);
            else
                cell = new CIoTimeStampCell(0.0, TRUE, formula, pszFormula, m_partIndex);
            if (kind == IOSQL_CHAR)
                KeepHeldText(*cell, nRow, sheetColumn, formula);
            break;
        }
        WksCellValue value;
        m_pFile->WksGetCellValue(nRow, sheetColumn, value);
        if (value.state != 0)
        {
            ReportWarning(
                Fill(ResourceOr(IDS_TBL_BAD_DATE_CELL, "Invalid date/time cell encountered in row %1 col %2."),
                     Number(nRow + 1), Number(sheetColumn + 1)));
            cell = new CIoTimeStampCell(0.0, TRUE, formula, pszFormula, m_partIndex);
            break;
        }
        double ole = SerialToOleDate(value.value);
        if (kind == IOSQL_DATE)
            cell = new CIoDateCell(ole, FALSE, formula, pszFormula, m_partIndex);
        else if (kind == IOSQL_TIME)
            cell = new CIoTimeCell(ole, FALSE, formula, pszFormula, m_partIndex);
        else
            cell = new CIoTimeStampCell(ole, FALSE, formula, pszFormula, m_partIndex);
        break;
    }
    default:
    {
        char text[256];
        GetCellText(nRow, sheetColumn, text, sizeof text);
        cell = new CIoStrCell(CString(text), pszFormula, kind != IOSQL_CHAR, formula, m_partIndex);
        break;
    }
    }
    cell->sheetRow = nRow;
    cell->sheetColumn = sheetColumn;
    if (!bKey && kind == IOSQL_CHAR && m_pFile->GetReader() && m_pFile->GetReader()->IsTextLossy(nRow, sheetColumn))
    {
        CString text;
        text.Format("The text in table %s, row %d, column %d has characters that have no single-byte form; "
                    "they were replaced by '?'.",
                    GetSourceText().GetString(), nRow + 1, sheetColumn + 1);
        ReportWarning(text);
    }
    return cell;
}

int CWksTbl::ReadCell(int nRow, int nColumn, int& flags, double& value, std::string_view& text)
{
    // GetCellKind from one look at the cell: the number comes with the
    // flags, and a text the reader holds is looked at where it is.
    flags = m_pFile->WksGetCellNumber(nRow, nColumn, value);
    return KindOfRead(nRow, nColumn, flags, text);
}

int CWksTbl::KindOfRead(int nRow, int nColumn, int flags, std::string_view& text)
{
    if (flags & WksFlags::Text)
    {
        int viewFlags = 0;
        if (m_pFile->WksGetTextView(nRow, nColumn, text, viewFlags))
            return text.empty() ? 0 : IOSQL_CHAR;
        text = std::string_view();
        char first[3];
        m_pFile->WksGetCellText(nRow, nColumn, first, sizeof first, -1);
        return first[0] ? IOSQL_CHAR : 0;
    }
    text = std::string_view();
    return KindOfValueFlags(flags);
}

void CWksTbl::TypeReadCell(const CColumn& column, int kind, int flags, double value, WksTypedCell& cell) const
{
    // As BuildCell makes the cell, case by case.
    cell = WksTypedCell();
    if (IsNumberColumnType(column.sqlType))
    {
        cell.sqlType = IOSQL_DOUBLE;
        cell.null = kind != IOSQL_DOUBLE;
        cell.number = cell.null ? 0.0 : value;
        return;
    }
    if (column.sqlType == IOSQL_DATE || column.sqlType == IOSQL_TIME || column.sqlType == IOSQL_TIMESTAMP)
    {
        cell.null = TRUE;
        if (kind == 0 || kind == IOSQL_CHAR)
        {
            cell.sqlType = column.sqlType;
            return;
        }
        cell.sqlType = IOSQL_TIMESTAMP;
        if ((flags & WksFlags::Number) == 0) // the value WksGetCellValue would not give
            return;
        cell.null = FALSE;
        cell.dayCount = SerialToOleDate(value);
        cell.sqlType = kind == IOSQL_DATE ? IOSQL_DATE : kind == IOSQL_TIME ? IOSQL_TIME : IOSQL_TIMESTAMP;
        return;
    }
    cell.sqlType = IOSQL_CHAR;
    cell.null = kind != IOSQL_CHAR;
}

void CWksTbl::CopyHeldText(std::string_view text, char* pszText, int nLength)
{
    // GetCellText of a held text: its characters up to the buffer's room,
    // trailing blanks removed.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(nLength - 1));
    std::memcpy(pszText, text.data(), n);
    pszText[n] = 0;
    TrimTrailingBlanks(pszText);
}

void CWksTbl::ReadTypedCell(int nRow, const CColumn& column, WksTypedCell& cell, char* pszText, int nLength)
{
    const int sheetColumn = column.columnPosition;
    int flags = 0;
    double value = 0;
    std::string_view view;
    const int kind = ReadCell(nRow, sheetColumn, flags, value, view);
    TypeReadCell(column, kind, flags, value, cell);
    if (cell.sqlType != IOSQL_CHAR || pszText == nullptr || nLength <= 0)
        return;
    if (kind == IOSQL_CHAR && view.data() != nullptr)
        CopyHeldText(view, pszText, nLength);
    else
        GetCellText(nRow, sheetColumn, pszText, nLength);
}

CIoCell* CWksTbl::MakeCell(int nRow, const CColumn& column)
{
    return BuildCell(nRow, column, FALSE);
}

BOOL CWksTbl::CheckKeyText(int nRow, const CIoCell* pCell)
{
    TWksIOInnards* reader = m_pFile ? m_pFile->GetReader() : nullptr;
    if (!reader || pCell->IsNull() || !reader->IsTextLossy(nRow, pCell->sheetColumn))
        return TRUE;
    CString value;
    pCell->FormatValue(value);
    CString text;
    text.Format("The key text in table %s, row %d, column %d has a character that has no single-byte form: %s",
                GetSourceText().GetString(), nRow + 1, pCell->sheetColumn + 1, value.GetString());
    // A refused key must reach the user even when the read runs with error
    // boxes off and without a log.
    if (!m_pOptions || !m_pOptions->showErrors)
        ShowWarning(text.GetString());
    return ReportError(text);
}

BOOL CWksTbl::CheckNumberCell(int nRow, const CColumn& column, const CIoCell* pCell)
{
    if (pCell == nullptr || pCell->IsNull() || dynamic_cast<const CIoDoubleCell*>(pCell) == nullptr)
        return TRUE;
    const double value = pCell->GetAsDouble();
    if (IsTableNumber(value))
        return TRUE;
    CString text;
    text.Format("The cell in table %s, row %d, column %s holds %s: the table is not read.", GetSourceText().GetString(),
                nRow + 1, column.columnName.GetString(), TableNumberFault(value));
    if (!m_pOptions || !m_pOptions->showErrors)
        ShowWarning(text.GetString());
    return ReportError(text);
}

CIoCell* CWksTbl::BuildCellByKind(int nRow, int nSheetColumn)
{
    int kind = GetCellKind(nRow, nSheetColumn);
    BOOL formula = m_pFile->WksHasFormula(nRow, nSheetColumn);
    CString formulaText = formula ? m_pFile->WksGetFormula(nRow, nSheetColumn) : CString();
    const char* pszFormula = formula ? formulaText.GetString() : nullptr;
    CIoCell* cell;
    if (kind == IOSQL_DOUBLE)
    {
        double value = 0;
        m_pFile->WksGetCellNumber(nRow, nSheetColumn, value);
        cell = new CIoDoubleCell(value, pszFormula, FALSE, formula, m_partIndex);
    }
    else if (kind == IOSQL_DATE || kind == IOSQL_TIME || kind == IOSQL_TIMESTAMP)
    {
        double value = 0;
        m_pFile->WksGetCellNumber(nRow, nSheetColumn, value);
        double ole = SerialToOleDate(value);
        if (kind == IOSQL_DATE)
            cell = new CIoDateCell(ole, FALSE, formula, pszFormula, m_partIndex);
        else if (kind == IOSQL_TIME)
            cell = new CIoTimeCell(ole, FALSE, formula, pszFormula, m_partIndex);
        else
            cell = new CIoTimeStampCell(ole, FALSE, formula, pszFormula, m_partIndex);
    }
    else
    {
        char text[256];
        GetCellText(nRow, nSheetColumn, text, sizeof text);
        cell = new CIoStrCell(CString(text), pszFormula, kind != IOSQL_CHAR, formula, m_partIndex);
    }
    cell->sheetRow = nRow;
    cell->sheetColumn = nSheetColumn;
    return cell;
}

BOOL CWksTbl::KeyCellEmpty(int nRow, const CColumn& column)
{
    const int kind = GetCellKind(nRow, column.columnPosition);
    if (kind == 0)
        return TRUE;
    switch (column.sqlType)
    {
    case IOSQL_DOUBLE:
    case IOSQL_DECIMAL:
        if (kind != IOSQL_DOUBLE)
            m_typeMismatch = TRUE;
        break;
    case IOSQL_DATE:
    case IOSQL_TIME:
    case IOSQL_TIMESTAMP: break;
    default:
        if (kind != IOSQL_CHAR)
            m_typeMismatch = TRUE;
        break;
    }
    return FALSE;
}

CString CWksTbl::KeyCellText(int nRow, const CColumn& column, BOOL& bEmpty)
{
    int sheetColumn = column.columnPosition;
    char text[256] = {};
    bEmpty = KeyCellEmpty(nRow, column);
    if (bEmpty)
        return CString();
    switch (column.sqlType)
    {
    case IOSQL_DATE:
    case IOSQL_TIME:
    case IOSQL_TIMESTAMP:
    {
        std::unique_ptr<CIoCell> cell(BuildCell(nRow, column, FALSE));
        CString value;
        if (!cell->IsNull())
            cell->FormatValue(value);
        return value;
    }
    default: GetCellText(nRow, sheetColumn, text, sizeof text); return CString(text);
    }
}

BOOL CWksTbl::SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                         const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                         CStringArray* pKeyValuesOut, int nFlag)
{
    return SelectRowsInto(&rows, nullptr, nullptr, keyColumns, dataColumns, strKeyFields, strKeyValues,
                          strExtractFields, pKeyValuesOut);
}

BOOL CWksTbl::SelectRowPositions(std::vector<int>& sheetRows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                                 const CString& strKeyFields, const CString& strKeyValues,
                                 const CString& strExtractFields, WksTypedRows* pCells)
{
    return SelectRowsInto(nullptr, &sheetRows, pCells, keyColumns, dataColumns, strKeyFields, strKeyValues,
                          strExtractFields, nullptr);
}

BOOL CWksTbl::CheckRowCells(int nRow, BOOL bWithFormula, WksTypedRows* pCells)
{
    // What building the row's cells would report, with a cell built only
    // where that cell has something to report: a text with characters of no
    // single byte, a date the sheet cannot give, a number beyond the table's.
    // The row's numbers and flags are read in one walk along the row.
    TWksIOInnards* reader = m_pFile->GetReader();
    const auto lossy = [&](int position) { return reader != nullptr && reader->IsTextLossy(nRow, position); };
    const auto check = [&](const CheckedColumns& checked, BOOL bKey)
    {
        const int count = static_cast<int>(checked.columns.size());
        m_pFile->WksGetRowNumbers(nRow, checked.positions.data(), count, m_checkValues.data(), m_checkFlags.data());
        WksTypedRows* sink = bKey ? nullptr : pCells;
        for (int i = 0; i < count; ++i)
        {
            const CColumn& column = *checked.columns[static_cast<std::size_t>(i)];
            const int flags = m_checkFlags[static_cast<std::size_t>(i)];
            const double value = m_checkValues[static_cast<std::size_t>(i)];
            const bool text = (flags & WksFlags::Text) != 0;
            // The kind only where it is needed: a text's kind costs a look at its characters.
            int kind = -1;
            std::string_view held;
            if (sink != nullptr || !text)
                kind = KindOfRead(nRow, column.columnPosition, flags, held);
            if (sink != nullptr)
            {
                // The typed cell, a text cell's text into the rows' texts.
                WksTypedCell& cell = sink->cells.emplace_back();
                TypeReadCell(column, kind, flags, value, cell);
                if (cell.sqlType == IOSQL_CHAR)
                {
                    char buffer[256];
                    if (kind == IOSQL_CHAR && held.data() != nullptr)
                        CopyHeldText(held, buffer, static_cast<int>(sizeof buffer));
                    else
                        GetCellText(nRow, column.columnPosition, buffer, static_cast<int>(sizeof buffer));
                    cell.text = static_cast<int>(sink->texts.size());
                    sink->texts.append(buffer, std::strlen(buffer) + 1);
                }
            }
            bool build = false;
            if (text) // a text (or an empty one): only its characters can have something to report
                build = lossy(column.columnPosition) &&
                        (bKey || (kind >= 0 ? kind : GetCellKind(nRow, column.columnPosition)) == IOSQL_CHAR);
            else
            {
                const bool dateColumn =
                    column.sqlType == IOSQL_DATE || column.sqlType == IOSQL_TIME || column.sqlType == IOSQL_TIMESTAMP;
                const bool dateKind = kind == IOSQL_DATE || kind == IOSQL_TIME || kind == IOSQL_TIMESTAMP;
                // A date or time whose value WksGetCellValue would not give.
                build = (dateColumn && dateKind && (flags & WksFlags::Number) == 0) ||
                        (bKey && lossy(column.columnPosition)) ||
                        (!bKey && kind == IOSQL_DOUBLE && IsNumberColumnType(column.sqlType) && !IsTableNumber(value));
            }
            if (!build)
                continue;
            std::unique_ptr<CIoCell> cell(BuildCell(nRow, column, bWithFormula, bKey));
            if (!(bKey ? CheckKeyText(nRow, cell.get()) : CheckNumberCell(nRow, column, cell.get())))
                return FALSE;
        }
        return TRUE;
    };
    return check(m_checkedData, FALSE) && check(m_checkedKeys, TRUE);
}

void CWksTbl::PrepareRowChecks()
{
    // The columns of the selection's fields that name one, once per selection.
    const auto take = [this](const CIoKeyCellArray& fields, CheckedColumns& checked)
    {
        checked.columns.clear();
        checked.positions.clear();
        for (int i = 0; i < fields.GetSize(); ++i)
            if (const int index = fields.GetAt(i)->GetIndex(); index >= 0)
            {
                checked.columns.push_back(m_tableColumns.GetAt(index));
                checked.positions.push_back(m_tableColumns.GetAt(index)->columnPosition);
            }
    };
    take(m_extractFields, m_checkedData);
    take(m_keyFields, m_checkedKeys);
    const std::size_t room = std::max(m_checkedData.columns.size(), m_checkedKeys.columns.size());
    m_checkValues.assign(room, 0.0);
    m_checkFlags.assign(room, 0);
}

BOOL CWksTbl::SelectRowsInto(CIoRowArray* pRows, std::vector<int>* pSheetRows, WksTypedRows* pCells,
                             CColumnArray& keyColumns, CColumnArray& dataColumns, const CString& strKeyFields,
                             const CString& strKeyValues, const CString& strExtractFields, CStringArray* pKeyValuesOut)
{
    if (!SetExtractFields(strExtractFields))
        return FALSE;
    BOOL filter = !strKeyFields.IsEmpty() || !strKeyValues.IsEmpty();
    if (filter)
    {
        if (!SetKeyFields(strKeyFields) || !SetKeyValues(strKeyValues))
            return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    }
    else
    {
        m_keyFields.RemoveAll();
        m_keyValues.RemoveAll();
    }
    if (pKeyValuesOut)
        for (int i = 0; i < m_keyValues.GetSize(); ++i)
            pKeyValuesOut->Add(m_keyValues.GetAt(i));
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_KEY_COUNT_MISMATCH);

    CollectKeyColumns(keyColumns);
    CollectDataColumns(dataColumns);
    MoveFirst();
    BOOL region = m_bRegion;
    BOOL withFormula = m_keepFormulas || region;
    int lastRow = region && m_lastDataRow >= -1 ? m_lastDataRow : GetRowCount() - 1;
    // A key whose selection is "*" takes every text, the empty one too: its
    // cells are only told empty or not, and no text of them is made.
    std::vector<bool> takesEvery(static_cast<std::size_t>(m_keyFields.GetSize()));
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
        takesEvery[static_cast<std::size_t>(k)] = std::strcmp(m_keyValues.GetAt(k).GetString(), "*") == 0;
    int taken = 0;
    if (pSheetRows)
        PrepareRowChecks();
    while (!IsPastEnd() && m_currentRow <= lastRow)
    {
        BOOL take = TRUE;
        if (filter)
        {
            BOOL allEmpty = TRUE;
            int compared = 0;
            BOOL mismatch = FALSE;
            for (int k = 0; k < m_keyFields.GetSize() && !mismatch; ++k)
            {
                int index = m_keyFields.GetAt(k)->GetIndex();
                if (index < 0)
                    continue;
                ++compared;
                if (takesEvery[static_cast<std::size_t>(k)])
                {
                    if (!KeyCellEmpty(m_currentRow, *m_tableColumns.GetAt(index)))
                        allEmpty = FALSE;
                    continue;
                }
                BOOL empty;
                CString text = KeyCellText(m_currentRow, *m_tableColumns.GetAt(index), empty);
                if (!empty)
                    allEmpty = FALSE;
                if (!MatchSelection(text, m_keyValues.GetAt(k)))
                    mismatch = TRUE;
            }
            if (compared > 0 && allEmpty)
            {
                if (!region)
                    ReportWarning(
                        Fill(ResourceOr(IDS_TBL_EMPTY_KEY_ROW_SKIPPED, "Row %1 with all empty key values skipped."),
                             Number(m_currentRow + 1)));
                take = FALSE;
            }
            else
            {
                take = compared > 0 && !mismatch;
            }
        }
        if (take && pSheetRows)
        {
            pSheetRows->push_back(m_currentRow);
            if (!CheckRowCells(m_currentRow, withFormula, pCells))
                return FALSE;
            ++taken;
        }
        else if (take)
        {
            auto* row = new CIoRow(m_currentRow, m_partIndex);
            pRows->Add(row);
            for (int e = 0; e < m_extractFields.GetSize(); ++e)
            {
                int index = m_extractFields.GetAt(e)->GetIndex();
                if (index < 0)
                    continue;
                const CColumn& column = *m_tableColumns.GetAt(index);
                CIoCell* cell = BuildCell(m_currentRow, column, withFormula);
                row->AppendDataCell(cell);
                if (!CheckNumberCell(m_currentRow, column, cell))
                    return FALSE;
            }
            for (int k = 0; k < m_keyFields.GetSize(); ++k)
            {
                int index = m_keyFields.GetAt(k)->GetIndex();
                if (index < 0)
                {
                    auto* cell = new CIoStrCell(CString(), nullptr, TRUE, FALSE, m_partIndex);
                    cell->ClearChanged();
                    row->AppendKeyCell(cell);
                }
                else
                {
                    CIoCell* cell = BuildCell(m_currentRow, *m_tableColumns.GetAt(index), withFormula, TRUE);
                    row->AppendKeyCell(cell);
                    if (!CheckKeyText(m_currentRow, cell))
                        return FALSE;
                }
            }
            ++taken;
        }
        MoveNext();
    }
    if (taken == 0 && !region)
        ReportWarningId(IDS_TBL_SOURCE_KEY_UNMATCHED);
    return TRUE;
}

BOOL CWksTbl::ReadStarredRows(CIoRowArray& rows, const CString& strExtractFields, int nPartIndex, BOOL bSpecial)
{
    int keyIndex = FindColumn("ROWNAMES");
    if (keyIndex < 0)
        return TRUE; // no row names: no starred rows to tell apart
    if (!SetKeyFields("ROWNAMES") || !SetExtractFields(strExtractFields))
        return FALSE;
    const CColumn& keyColumn = *m_tableColumns.GetAt(keyIndex);
    int count = GetRowCount();
    for (int r = 0; r < count; ++r)
    {
        if (GetCellKind(r, keyColumn.columnPosition) != IOSQL_CHAR)
            continue;
        char buffer[256];
        GetCellText(r, keyColumn.columnPosition, buffer, sizeof buffer);
        CString text(buffer);
        if (text.IsEmpty() || text[0] != '*')
            continue;
        bool special = text.GetLength() == 7 ? text.Right(3).CompareNoCase("CRD") == 0
                                             : (StartsWithNoCase(text, "*IFVT") || StartsWithNoCase(text, "*IIVT") ||
                                                StartsWithNoCase(text, "*IFBP") || StartsWithNoCase(text, "*IIBP"));
        if (special != static_cast<bool>(bSpecial))
            continue;
        auto* row = new CIoRow(r, nPartIndex);
        rows.Add(row);
        for (int e = 0; e < m_extractFields.GetSize(); ++e)
        {
            int index = m_extractFields.GetAt(e)->GetIndex();
            if (index >= 0)
                row->AppendDataCell(BuildCellByKind(r, m_tableColumns.GetAt(index)->columnPosition));
        }
        for (int k = 0; k < m_keyFields.GetSize(); ++k)
        {
            int index = m_keyFields.GetAt(k)->GetIndex();
            if (index < 0)
            {
                auto* cell = new CIoStrCell(CString(), nullptr, TRUE, FALSE, nPartIndex);
                cell->ClearChanged();
                row->AppendKeyCell(cell);
                continue;
            }
            int position = m_tableColumns.GetAt(index)->columnPosition;
            if (GetCellKind(r, position) == IOSQL_CHAR)
                row->AppendKeyCell(BuildCellByKind(r, position));
        }
    }
    return TRUE;
}

BOOL CWksTbl::ReadCommentRows(CIoRowArray& rows, const CString& strExtractFields, int nPartIndex)
{
    return ReadStarredRows(rows, strExtractFields, nPartIndex, FALSE);
}

BOOL CWksTbl::ReadSpecialRows(CIoRowArray& rows, const CString& strExtractFields, int nPartIndex)
{
    return ReadStarredRows(rows, strExtractFields, nPartIndex, TRUE);
}

BOOL CWksTbl::IsCellEmpty(int nRow, int nColumn)
{
    double value;
    return m_pFile ? (m_pFile->WksGetCellNumber(nRow, nColumn, value) & (WksFlags::Number | WksFlags::Text)) == 0
                   : TRUE;
}

BOOL CWksTbl::IsFormulaCell(int nRow, int nColumn)
{
    double value;
    return m_pFile && (m_pFile->WksGetCellNumber(nRow, nColumn, value) & WksFlags::Formula) != 0;
}

BOOL CWksTbl::IsLockedCell(int nRow, int nColumn)
{
    double value;
    return m_pFile && (m_pFile->WksGetCellNumber(nRow, nColumn, value) & WksFlags::Locked) != 0;
}

int CWksTbl::GetCellNumber(int nRow, int nColumn, double& value)
{
    value = WKS_NO_NUMBER;
    return m_pFile ? m_pFile->WksGetCellNumber(nRow, nColumn, value) : 0;
}

int CWksTbl::FindColumnNoCase(const CString& strName) const
{
    for (int i = 0; i < m_tableColumns.GetSize(); ++i)
        if (m_tableColumns.GetAt(i)->columnName.CompareNoCase(strName) == 0)
            return i;
    return -1;
}

int ReadWorksheetTable(CIoTableDescription& description, int nPartIndex, const CString& strKeyFields,
                       const CString& strKeyValues, const CString& strExtractFields, CString& strFormatName,
                       CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows, CIoRowArray& specialRows,
                       CIoRowArray& commentRows, int& nReadOnly, int& nHasFormulas, int& nOpenFlag, BOOL bKeepFormulas)
{
    CIOOptions options;
    SetTableReadOptions(options);
    CWksTbl reader(nullptr, &options, nPartIndex);
    if (!reader.Open(description))
        return 1;
    nReadOnly = reader.GetSourceReadOnly();
    nHasFormulas = reader.GetSourceHasFormulas();
    nOpenFlag = reader.GetSourceOpenFlag();
    description.sheetColumnCount = reader.GetSheetColumnCount();
    description.sheetRowCount = reader.GetRowCount();
    description.headerRow = reader.GetHeaderRow();
    description.keyColumnIndex = reader.FindColumn("ROWNAMES");
    description.endColumn = reader.GetFirstCommentColumn();
    description.tableLayout = reader.GetLayout();
    strFormatName = reader.GetFormatName();

    reader.SetKeepFormulas(bKeepFormulas);
    if (!reader.SelectRows(rows, keyColumns, dataColumns, strKeyFields, strKeyValues, strExtractFields, nullptr,
                           nPartIndex))
    {
        NoteWorksheetReadError(reader.GetFirstError());
        reader.Close(TRUE);
        return 2;
    }
    description.rowsRead = rows.GetSize();
    description.columnsRead = dataColumns.GetSize();
    if (dataColumns.GetSize() > 0)
        description.lastColumnPosition = dataColumns.GetAt(dataColumns.GetSize() - 1)->columnPosition;
    if (bKeepFormulas && (!reader.ReadSpecialRows(specialRows, strExtractFields, nPartIndex) ||
                          !reader.ReadCommentRows(commentRows, strExtractFields, nPartIndex)))
    {
        reader.Close(TRUE);
        return 2;
    }
    if (!reader.Close(TRUE))
        return 4;
    return reader.HasTypeMismatch() ? 21 : 0;
}

int ReadWorksheetColumns(const CString& strPath, const CString& strSheet, CColumnArray& columns)
{
    CIOOptions options;
    SetTableReadOptions(options);
    CIoTableDescription description;
    description.SetWksSource(strPath, strSheet, CString());
    description.openReadOnly = 1;
    CWksTbl reader(nullptr, &options);
    if (!reader.Open(description))
        return 1;
    reader.CopyAllColumns(columns);
    reader.Close(FALSE);
    return 0;
}

namespace
{
std::unique_ptr<CBaseTbl> MakeWksTbl(CIOOptions* pOptions, std::ostream* pLog)
{
    return std::make_unique<CWksTbl>(pLog, pOptions);
}

std::unique_ptr<CBaseTbl> MakeWksData(CIOOptions* pOptions, std::ostream* pLog, const CString& strBegin,
                                      const CString& strEnd)
{
    return std::make_unique<CWksData>(pLog, pOptions, strBegin, strEnd);
}
} // namespace

void InstallWorksheetTableReaders()
{
    SetWksAutomationReaderFactory([](const CString& path, const CString& sheet) -> std::unique_ptr<TWksIOInnards>
                                  { return std::make_unique<excel8WksIO>(path, sheet); });
    SetTableReaderFactory(SourceWks, &MakeWksTbl);
    SetDataRegionReaderFactory(&MakeWksData);
    SetWorksheetTableReader(&ReadWorksheetTable);
}

// ---- writes ---------------------------------------------------------------------

double CWksTbl::OleDateToSerial(double ole) const
{
    if (m_pFile && m_pFile->GetReader() && m_pFile->GetReader()->IsDate1904())
        return ole - 1462;
    return ole < 61 ? ole - 1 : ole;
}

UINT CWksTbl::PutCellValue(int nRow, int nSheetColumn, const CIoCell& cell, BOOL bTimeColumn)
{
    int type = cell.GetSqlType();
    switch (type)
    {
    case IOSQL_CHAR:
    case IOSQL_VARCHAR:
    case IOSQL_LONGVARCHAR:
    {
        CString text;
        cell.FormatValue(text);
        return m_pFile->WksPutLabel(nRow, nSheetColumn, text, -1) ? 0 : IDS_TBL_DATA_TYPE_UNSUPPORTED;
    }
    case IOSQL_NUMERIC:
    case IOSQL_DECIMAL:
    case IOSQL_INTEGER:
    case IOSQL_SMALLINT:
    case IOSQL_FLOAT:
    case IOSQL_REAL:
    case IOSQL_DOUBLE:
    case IOSQL_BIT:
    case IOSQL_TINYINT:
        return m_pFile->WksPutNumber(nRow, nSheetColumn, cell.GetAsDouble(), -1) ? 0 : IDS_TBL_DATA_TYPE_UNSUPPORTED;
    case IOSQL_DATE:
    case IOSQL_TIME:
    case IOSQL_TIMESTAMP:
    {
        COleDateTime value = cell.GetDateTimeValue();
        if (value.GetStatus() != COleDateTime::valid)
            return IDS_TBL_FORMATTED_COLUMN;
        double serial = OleDateToSerial(static_cast<double>(value));
        BOOL asTime = type == IOSQL_TIME || (type == IOSQL_TIMESTAMP && bTimeColumn);
        BOOL ok =
            asTime ? m_pFile->WksPutTime(nRow, nSheetColumn, serial) : m_pFile->WksPutDate(nRow, nSheetColumn, serial);
        return ok ? 0 : IDS_TBL_DATA_TYPE_UNSUPPORTED;
    }
    default: return IDS_TBL_DATA_TYPE_UNSUPPORTED;
    }
}

BOOL CWksTbl::BuildSheetKeyRow(int nRow, CIoRow& keyRow)
{
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
    {
        int index = m_keyFields.GetAt(k)->GetIndex();
        if (index < 0)
        {
            auto* cell = new CIoStrCell(CString(), nullptr, TRUE, FALSE, m_partIndex);
            cell->ClearChanged();
            keyRow.AppendKeyCell(cell);
            continue;
        }
        const CColumn& column = *m_tableColumns.GetAt(index);
        switch (column.sqlType)
        {
        case IOSQL_CHAR:
        case IOSQL_VARCHAR:
        case IOSQL_LONGVARCHAR:
        case IOSQL_DECIMAL:
        case IOSQL_DOUBLE: keyRow.AppendKeyCell(BuildCell(nRow, column, FALSE, TRUE)); break;
        case IOSQL_DATE:
        case IOSQL_TIME:
        case IOSQL_TIMESTAMP:
        {
            int kind = GetCellKind(nRow, column.columnPosition);
            if (kind == IOSQL_CHAR)
            {
                char text[256];
                GetCellText(nRow, column.columnPosition, text, sizeof text);
                keyRow.AppendKeyCell(new CIoTimeStampCell(text, TRUE, FALSE, nullptr, m_partIndex));
                break;
            }
            WksCellValue value;
            m_pFile->WksGetCellValue(nRow, column.columnPosition, value);
            if (kind != 0 && value.state != 0)
                return ReportErrorWithName(IDS_TBL_FORMATTED_TARGET_COLUMN, column.columnName);
            keyRow.AppendKeyCell(BuildCell(nRow, column, FALSE, TRUE));
            break;
        }
        default: return ReportErrorId(IDS_ERROR);
        }
    }
    return TRUE;
}

BOOL CWksTbl::ReadUpdateRows(CIoRowArray& sourceRows, const CStringArray& sourceKeySelections,
                             const CStringArray& sourceKeyValues, CColumnArray& extractColumns,
                             const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                             int nFilter, UINT& nMessageId)
{
    nMessageId = IDS_TBL_SOURCE_NOT_UPDATED;
    if (!SetKeyFields(strKeyFields) || !SetKeyValues(strKeyValues))
    {
        nMessageId = IDS_TBL_BAD_KEY_FIELDS;
        return FALSE;
    }
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
    {
        nMessageId = IDS_TBL_KEY_COUNT_MISMATCH;
        return FALSE;
    }
    if (!SetResultFields(strResultFields))
    {
        nMessageId = IDS_TBL_RESULT_COLUMN_MISSING;
        return FALSE;
    }
    BOOL allowColumns = m_pOptions && m_pOptions->allowColumnAdditions;
    if (m_resultFields.GetSize() != extractColumns.GetSize() && !allowColumns)
    {
        nMessageId = IDS_TBL_EXTRACT_RESULT_COUNT_MISMATCH;
        return FALSE;
    }
    if (m_keyValues.GetSize() != sourceKeyValues.GetSize())
    {
        nMessageId = IDS_TBL_SOURCE_TARGET_KEYS_MISMATCH;
        return FALSE;
    }
    if (!PrepareResultColumns(extractColumns, strResultFields, CString()))
        return FALSE;
    // Columns added to the sheet just now: their sheet position.
    for (int i = 0; i < m_resultColumns.GetSize(); ++i)
    {
        CColumn* column = m_resultColumns.GetAt(i);
        if (column->columnPosition < 0)
        {
            int index = FindColumn(column->columnName);
            if (index >= 0)
                column->columnPosition = m_tableColumns.GetAt(index)->columnPosition;
        }
    }

    BOOL replace = m_pOptions && m_pOptions->replaceExisting;
    BOOL append = m_pOptions && m_pOptions->appendRows;
    BOOL matchedAny = FALSE;
    auto writeResults = [&](int sheetRow, CIoRow& source) -> BOOL
    {
        for (int i = 0; i < m_resultColumns.GetSize(); ++i)
        {
            const CColumn* column = m_resultColumns.GetAt(i);
            if (!column->IsPresent() || column->columnPosition < 0 || i >= source.dataCells.GetSize())
                continue;
            CIoCell* cell = source.dataCells.GetAt(i);
            if (!cell)
                continue;
            if (!replace)
                cell->ClearChanged();
            if (cell->IsNull())
                continue;
            UINT failure = PutCellValue(sheetRow, column->columnPosition, *cell, column->sqlType == IOSQL_TIME);
            if (failure == IDS_TBL_FORMATTED_COLUMN)
                return ReportErrorWithName(IDS_TBL_FORMATTED_COLUMN, column->columnName);
            if (failure)
            {
                nMessageId = failure;
                return FALSE;
            }
        }
        return TRUE;
    };

    if (append)
    {
        m_currentRow = GetRowCount();
    }
    else
    {
        for (MoveFirst(); !IsPastEnd(); MoveNext())
        {
            CIoRow keyRow(m_currentRow, m_partIndex);
            if (!BuildSheetKeyRow(m_currentRow, keyRow))
                return FALSE;
            int match = FindMatchingRow(sourceRows, keyRow, sourceKeySelections, m_keyValues);
            if (match < 0)
            {
                if (replace)
                {
                    CString text = ResourceOr(IDS_TBL_NO_MATCH_FOR, "No match for:");
                    for (int k = 0; k < m_keyFields.GetSize(); ++k)
                    {
                        if (m_keyFields.GetAt(k)->GetIndex() < 0)
                            continue;
                        CString value;
                        keyRow.keyCells.GetAt(k)->FormatValue(value);
                        text += " [" + value + "]";
                    }
                    ReportWarning(text);
                }
                continue;
            }
            matchedAny = TRUE;
            CIoRow& source = *sourceRows.GetAt(match);
            if (!replace)
                source.ClearKeyChanged();
            if (!writeResults(m_currentRow, source))
                return FALSE;
        }
    }
    if (replace || (m_pOptions && m_pOptions->updateExistingOnly))
        return TRUE;
    BOOL allowRows = !m_pOptions || m_pOptions->allowRowAdditions;
    if (!matchedAny && !allowRows)
    {
        nMessageId = append ? IDS_TBL_APPEND_WITHOUT_ROW_ADDITION : IDS_TBL_TARGET_KEY_UNMATCHED;
        return FALSE;
    }
    if (HasChangedRows(sourceRows) && !allowRows)
    {
        nMessageId = IDS_TBL_SOME_TARGET_KEYS_UNMATCHED;
        return FALSE;
    }
    int row = std::max(m_currentRow, GetRowCount());
    for (int r = 0; r < sourceRows.GetSize(); ++r)
    {
        CIoRow& source = *sourceRows.GetAt(r);
        if (!source.HasChangedKeyCell())
            continue;
        if (!writeResults(row, source))
            return FALSE;
        CIoRow keyRow;
        BuildTargetKeyRow(source, keyRow, sourceKeySelections, m_keyValues);
        CString note = Fill(ResourceOr(IDS_TBL_KEY_VALUE_ADDED, "Row %1 Key Value added:"), Number(row + 1));
        for (int k = 0; k < m_keyFields.GetSize() && k < keyRow.keyCells.GetSize(); ++k)
        {
            int index = m_keyFields.GetAt(k)->GetIndex();
            const CIoCell* cell = keyRow.keyCells.GetAt(k);
            if (index < 0 || !cell || cell->IsNull())
                continue;
            const CColumn& column = *m_tableColumns.GetAt(index);
            if (UINT failure = PutCellValue(row, column.columnPosition, *cell, column.sqlType == IOSQL_TIME))
            {
                if (failure == IDS_TBL_FORMATTED_COLUMN)
                    return ReportErrorWithName(IDS_TBL_FORMATTED_COLUMN, column.columnName);
                nMessageId = failure;
                return FALSE;
            }
            CString value;
            cell->FormatValue(value);
            note += " [" + value + "]";
        }
        source.ClearKeyChanged();
        LogNote(note);
        ++row;
    }
    m_currentRow = row;
    return TRUE;
}

// TRUE when the current row matches every key value (wildcards allowed) on
// the key columns that exist, and at least one key was compared.
BOOL CWksTbl::CurrentRowMatchesKeys()
{
    int compared = 0;
    BOOL match = TRUE;
    for (int k = 0; k < m_keyFields.GetSize() && k < m_keyValues.GetSize() && match; ++k)
    {
        int index = m_keyFields.GetAt(k)->GetIndex();
        if (index < 0)
            continue;
        const CColumn& column = *m_tableColumns.GetAt(index);
        CString text;
        if (GetCellKind(m_currentRow, column.columnPosition) != 0)
        {
            if (column.sqlType == IOSQL_DATE || column.sqlType == IOSQL_TIME || column.sqlType == IOSQL_TIMESTAMP)
            {
                std::unique_ptr<CIoCell> cell(BuildCell(m_currentRow, column, FALSE, TRUE));
                if (!cell->IsNull())
                    cell->FormatValue(text);
            }
            else
            {
                char buffer[256];
                GetCellText(m_currentRow, column.columnPosition, buffer, sizeof buffer);
                text = buffer;
            }
        }
        ++compared;
        match = MatchWildcard(text.GetString(), m_keyValues.GetAt(k).GetString()) != 0;
    }
    return match && compared > 0;
}

BOOL CWksTbl::UpdateRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                         const CIoCell& value, UINT& nMessageId)
{
    nMessageId = IDS_TBL_SOURCE_VALUES_NOT_UPDATED;
    if (!SetKeyFields(strKeyFields) || !SetKeyValues(strKeyValues))
    {
        nMessageId = IDS_TBL_BAD_KEY_FIELDS;
        return FALSE;
    }
    if (!SetResultFields(strResultFields))
    {
        nMessageId = IDS_TBL_RESULT_COLUMN_MISSING;
        return FALSE;
    }
    if (!AddMissingResultColumns(value))
        return FALSE;
    BOOL matched = FALSE;
    for (MoveFirst(); !IsPastEnd(); MoveNext())
    {
        if (!CurrentRowMatchesKeys())
            continue;
        matched = TRUE;
        for (int i = 0; i < m_resultFields.GetSize(); ++i)
        {
            int index = m_resultFields.GetAt(i)->GetIndex();
            if (index < 0)
                return ReportErrorFormat1(IDS_TBL_VALUES_KEY_COLUMN_MISSING, m_resultFields.GetAt(i)->GetNameText());
            const CColumn& column = *m_tableColumns.GetAt(index);
            int type = value.GetSqlType();
            BOOL asTime = type == IOSQL_TIME;
            UINT failure = PutCellValue(m_currentRow, column.columnPosition, value, asTime);
            if (failure == IDS_TBL_FORMATTED_COLUMN)
                return ReportErrorWithName(IDS_TBL_FORMATTED_COLUMN, column.columnName);
            if (failure)
            {
                nMessageId = failure;
                return FALSE;
            }
        }
    }
    if (!matched)
        ReportWarningId(IDS_TBL_TARGET_KEY_UNMATCHED);
    return TRUE;
}

BOOL CWksTbl::DeleteRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields)
{
    if (!SetKeyFields(strKeyFields) || !SetKeyValues(strKeyValues))
        return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_KEY_COUNT_MISMATCH);
    if (!SetResultFields(strResultFields))
        return ReportErrorId(IDS_TBL_RESULT_COLUMN_MISSING);
    for (int i = 0; i < m_resultFields.GetSize(); ++i)
        if (m_resultFields.GetAt(i)->GetIndex() < 0)
            return ReportErrorFormat1(IDS_TBL_NAMED_RESULT_COLUMN_MISSING, m_resultFields.GetAt(i)->GetNameText());
    BOOL matched = FALSE;
    for (MoveFirst(); !IsPastEnd(); MoveNext())
    {
        BOOL match = TRUE;
        for (int k = 0; k < m_keyFields.GetSize() && match; ++k)
        {
            int index = m_keyFields.GetAt(k)->GetIndex();
            if (index < 0)
                continue;
            const CColumn& column = *m_tableColumns.GetAt(index);
            const CString& key = m_keyValues.GetAt(k);
            int kind = GetCellKind(m_currentRow, column.columnPosition);
            if (key == "NULL")
            {
                match = kind == 0;
                continue;
            }
            if (key == "NOT NULL")
            {
                match = kind != 0;
                continue;
            }
            switch (column.sqlType)
            {
            case IOSQL_CHAR:
            case IOSQL_VARCHAR:
            case IOSQL_LONGVARCHAR:
            {
                char text[256];
                GetCellText(m_currentRow, column.columnPosition, text, sizeof text);
                match = MatchSelection(text, key);
                break;
            }
            case IOSQL_DECIMAL:
            case IOSQL_DOUBLE:
            {
                double number;
                match = kind == IOSQL_DOUBLE && GetCellNumber(m_currentRow, column.columnPosition, number) &&
                        number == std::atof(key);
                break;
            }
            case IOSQL_DATE:
            case IOSQL_TIME:
            case IOSQL_TIMESTAMP:
            {
                if (kind == IOSQL_CHAR || kind == 0)
                {
                    match = FALSE;
                    break;
                }
                std::unique_ptr<CIoCell> cell(BuildCell(m_currentRow, column, FALSE, TRUE));
                CString text;
                cell->FormatValue(text);
                match = MatchSelection(text, key);
                break;
            }
            default: return ReportErrorId(IDS_TBL_DATA_TYPE_UNSUPPORTED);
            }
        }
        if (!match)
            continue;
        matched = TRUE;
        for (int i = 0; i < m_resultFields.GetSize(); ++i)
        {
            const CColumn& column = *m_tableColumns.GetAt(m_resultFields.GetAt(i)->GetIndex());
            const char* text = column.columnPosition == 0 && m_layout != 0 ? "*" : "";
            if (PutCellValue(m_currentRow, column.columnPosition, CIoStrCell(text, FALSE, FALSE), FALSE) != 0)
                return ReportError("Unable to update table [" + m_description.sourceText + "]");
        }
    }
    if (!matched)
        ReportWarningId(IDS_TBL_NOTHING_TO_DELETE);
    return TRUE;
}

int CWksTbl::AddColumn(const CColumn& column)
{
    if (!m_pFile)
        return -1;
    int position = m_pFile->WksGetColumnCount();
    if (!m_pFile->WksPutLabel(m_headerRow, position, column.columnName, static_cast<int>(column.auxValue)))
        return -1;
    auto* added = new CColumn(column);
    added->columnPosition = position;
    added->columnAdded = 1;
    int index = m_tableColumns.Add(added);
    LogNoteFormat1(IDS_TBL_COLUMN_ADDED, column.columnName);
    return index;
}
