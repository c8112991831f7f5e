#include "FakeTableReader.h"

#include "platform/afx/Exception.h"
#include "resources/StringIds.h"
#include "tables/IoCell.h"

#include <charconv>
#include <set>

namespace
{
std::map<std::string, FakeGrid>& Sheets()
{
    static std::map<std::string, FakeGrid> sheets;
    return sheets;
}

std::set<std::string>& OpenElsewhere()
{
    static std::set<std::string> paths;
    return paths;
}

std::string SheetKey(const CString& path, const CString& sheet)
{
    return path.str() + "|" + sheet.str();
}

bool ParseNumber(const std::string& s, double& d)
{
    if (s.empty())
        return false;
    auto result = std::from_chars(s.data(), s.data() + s.size(), d);
    return result.ec == std::errc() && result.ptr == s.data() + s.size();
}

bool IsSpecialName(const std::string& name)
{
    CString n(name);
    if (n.GetLength() == 7 && n.Right(3).CompareNoCase("CRD") == 0)
        return true;
    for (const char* prefix : {"*IFVT", "*IIVT", "*IFBP", "*IIBP"})
        if (n.Left(5).CompareNoCase(prefix) == 0)
            return true;
    return false;
}

std::unique_ptr<CBaseTbl> MakeFake(CIOOptions* pOptions, std::ostream* pLog)
{
    return std::make_unique<CFakeGridTbl>(pOptions, pLog);
}

int FakeWorksheetRead(CIoTableDescription& description, int nPart, const CString& strKeyFields,
                      const CString& strKeyValues, const CString& strExtractFields, CString& strFormatName,
                      CColumnArray& keyColumns, CColumnArray& dataColumns, CIoRowArray& rows, CIoRowArray& specialRows,
                      CIoRowArray& commentRows, int& nReadOnly, int& nHasFormulas, int& nOpenFlag, BOOL bKeepFormulas)
{
    CIOOptions options;
    SetTableReadOptions(options);
    CFakeGridTbl reader(&options, nullptr, nPart);
    int status = RunTableRead(reader, description, TRUE, strKeyFields, strKeyValues, strExtractFields, strFormatName,
                              keyColumns, dataColumns, rows, nReadOnly, nHasFormulas, nOpenFlag);
    if (status == 0)
        reader.ReadStarredRows(specialRows, commentRows);
    return status;
}
} // namespace

void AddFakeSheet(const CString& strPath, const CString& strSheet, const FakeGrid& grid)
{
    Sheets()[SheetKey(strPath, strSheet)] = grid;
}

void ClearFakeSheets()
{
    Sheets().clear();
    OpenElsewhere().clear();
}

void SetFakeOpenElsewhere(const CString& strPath)
{
    OpenElsewhere().insert(strPath.str());
}

BOOL CFakeGridTbl::Open(const CIoTableDescription& description)
{
    m_description.Copy(description);
    m_sourceName = description.sourceText;
    m_tableName = description.tableName;
    auto it = Sheets().find(SheetKey(description.sourceText, description.tableName));
    if (it == Sheets().end())
        return ReportErrorFormat1(IDS_TBL_TABLE_NOT_OPENED, description.sourceText);
    m_grid = it->second;
    m_openFlag = OpenElsewhere().count(description.sourceText.str()) ? 0 : 1;
    m_headerRow = 0;
    m_firstDataRow = 1;
    if (!ReadColumns())
        return FALSE;
    m_isOpen = TRUE;
    return TRUE;
}

BOOL CFakeGridTbl::Close(BOOL)
{
    BOOL wasOpen = m_isOpen;
    m_isOpen = FALSE;
    return wasOpen;
}

BOOL CFakeGridTbl::ReadColumns()
{
    m_tableColumns.RemoveAll();
    if (m_grid.empty())
        return FALSE;
    const auto& header = m_grid[0];
    for (size_t c = 0; c < header.size(); ++c)
    {
        CString name(header[c]);
        if (!name.IsEmpty() && name[0] == '*')
        {
            m_firstCommentColumn = static_cast<int>(c);
            break;
        }
        short type = IOSQL_CHAR;
        if (name.CompareNoCase("Date") == 0)
            type = IOSQL_DATE;
        else if (name != "TEXT" && name != "ROWNAMES")
        {
            // As the worksheet reader: a column that no data row decides is a number column.
            type = IOSQL_DOUBLE;
            for (size_t r = 1; r < m_grid.size(); ++r)
            {
                double d;
                if (c < m_grid[r].size() && !m_grid[r][c].empty() && m_grid[r][0].rfind('*', 0) != 0)
                {
                    type = ParseNumber(m_grid[r][c], d) ? IOSQL_DOUBLE : IOSQL_CHAR;
                    break;
                }
            }
        }
        m_tableColumns.Add(new CColumn(name, type, 10, 0, 1, m_part, static_cast<int>(c), 0));
    }
    return TRUE;
}

int CFakeGridTbl::AddColumn(const CColumn& column)
{
    return m_tableColumns.Add(new CColumn(column));
}

CIoCell* CFakeGridTbl::MakeCell(int nRow, int nColumn) const
{
    const CColumn* column = m_tableColumns.GetAt(nColumn);
    const auto& line = m_grid[static_cast<size_t>(nRow)];
    size_t position = static_cast<size_t>(column->columnPosition);
    std::string text = position < line.size() ? line[position] : std::string();
    CIoCell* cell;
    double d = 0;
    if (column->sqlType == IOSQL_DATE)
        cell = new CIoDateCell(text.c_str(), text.empty(), FALSE);
    else if (column->sqlType == IOSQL_DOUBLE)
    {
        bool number = ParseNumber(text, d);
        cell = new CIoDoubleCell(d, !number, FALSE);
    }
    else
        cell = new CIoStrCell(CString(text), text.empty(), FALSE);
    cell->sourceIndex = m_part;
    cell->sheetRow = nRow;
    cell->sheetColumn = column->columnPosition;
    return cell;
}

void CFakeGridTbl::FillRow(CIoRow& row, int nRow) const
{
    for (int i = 0; i < m_extractFields.GetSize(); ++i)
        row.AppendDataCell(MakeCell(nRow, m_extractFields.GetAt(i)->GetIndex()));
    for (int i = 0; i < m_keyFields.GetSize(); ++i)
    {
        int index = m_keyFields.GetAt(i)->GetIndex();
        if (index < 0)
        {
            CIoCell* cell = new CIoStrCell(CString(), TRUE, FALSE);
            cell->ClearChanged();
            row.AppendKeyCell(cell);
        }
        else
            row.AppendKeyCell(MakeCell(nRow, index));
    }
}

BOOL CFakeGridTbl::SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                              const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                              CStringArray* pKeyValuesOut, int)
{
    if (!SetExtractFields(strExtractFields))
        return FALSE;
    m_keyFields.RemoveAll();
    m_keyValues.RemoveAll();
    if (!strKeyFields.IsEmpty() || !strKeyValues.IsEmpty())
        if (!SetKeyFields(strKeyFields) || !SetKeyValues(strKeyValues))
            return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_KEY_COUNT_MISMATCH);
    CollectKeyColumns(keyColumns);
    CollectDataColumns(dataColumns);
    for (MoveFirst(); !IsEof(); MoveNext())
    {
        const auto& line = m_grid[static_cast<size_t>(m_currentRow)];
        if (!line.empty() && line[0].rfind('*', 0) == 0)
            continue;
        BOOL take = TRUE;
        for (int k = 0; k < m_keyFields.GetSize() && take; ++k)
        {
            int index = m_keyFields.GetAt(k)->GetIndex();
            size_t position = static_cast<size_t>(m_tableColumns.GetAt(index)->columnPosition);
            std::string text = position < line.size() ? line[position] : std::string();
            take = MatchSelection(text.c_str(), m_keyValues.GetAt(k).GetString());
        }
        if (!take)
            continue;
        auto* row = m_part >= 0 ? new CIoRow(m_currentRow, m_part) : new CIoRow(m_currentRow);
        FillRow(*row, m_currentRow);
        rows.Add(row);
    }
    return TRUE;
}

void CFakeGridTbl::ReadStarredRows(CIoRowArray& special, CIoRowArray& comments)
{
    for (size_t r = 1; r < m_grid.size(); ++r)
    {
        if (m_grid[r].empty() || m_grid[r][0].rfind('*', 0) != 0)
            continue;
        auto* row = new CIoRow(static_cast<int>(r), m_part);
        FillRow(*row, static_cast<int>(r));
        (IsSpecialName(m_grid[r][0]) ? special : comments).Add(row);
    }
}

CFakeReaderScope::CFakeReaderScope()
    : m_oldFactory(SetTableReaderFactory(SourceWks, MakeFake)), m_oldRead(SetWorksheetTableReader(FakeWorksheetRead))
{
}

CFakeReaderScope::~CFakeReaderScope()
{
    SetTableReaderFactory(SourceWks, m_oldFactory);
    SetWorksheetTableReader(m_oldRead);
    ClearFakeSheets();
}
