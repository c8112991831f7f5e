#include "tables/WksData.h"
#include "resources/StringIds.h"

#include <algorithm>

CWksData::CWksData(std::ostream* pLog, CIOOptions* pOptions) : CWksTbl(pLog, pOptions)
{
    m_bRegion = TRUE;
}

CWksData::CWksData(std::ostream* pLog, CIOOptions* pOptions, const CString& strBeginMarker, const CString& strEndMarker)
    : CWksTbl(pLog, pOptions), m_beginMarker(strBeginMarker), m_endMarker(strEndMarker)
{
    m_bRegion = TRUE;
}

CWksData::~CWksData() = default;

BOOL CWksData::Open(const CIoTableDescription& description)
{
    if (!CWksTbl::Open(description))
        return FALSE;
    if (!FindEndRow())
    {
        m_isOpen = FALSE;
        return ReportErrorId(IDS_TBL_FIRST_DATA_ROW_MISSING);
    }
    MoveFirst();
    return TRUE;
}

BOOL CWksData::IsCommentRow(int nRow)
{
    char text[8];
    GetCellText(nRow, 0, text, sizeof text);
    return text[0] == '*' && text[1] == 0;
}

BOOL CWksData::IsCurrentRowComment()
{
    return IsCommentRow(m_currentRow);
}

BOOL CWksData::FirstCellContains(const CString& marker)
{
    ReadFirstCell();
    CString text(m_cellText);
    text.MakeUpper();
    return text.Find(marker) >= 0;
}

BOOL CWksData::LocateTable()
{
    m_currentRow = 0;
    m_currentColumn = 0;
    m_endOfRows = FALSE;
    m_layout = 3;
    int rows = GetRowCount();
    if (!m_beginMarker.IsEmpty())
    {
        BOOL found = FirstCellContains(m_beginMarker);
        while (!found && !IsPastEnd())
        {
            if (MoveNext())
                break;
            found = FirstCellContains(m_beginMarker);
        }
        if (!found)
        {
            m_firstDataRow = m_currentRow;
            return FALSE;
        }
    }
    else
    {
        int lastColumn = m_pFile->WksGetColumnCount() - 1;
        for (;;)
        {
            ReadFirstCell();
            bool lonestar = m_cellText[0] == '*' && m_cellText[1] == 0;
            if (m_cellText[0] && !lonestar)
                break;
            bool lastRow = m_currentRow + 1 >= rows;
            if (lonestar)
            {
                if (lastRow)
                    break;
                ++m_currentRow;
                continue;
            }
            int column = 0;
            char text[256] = {};
            while (column < lastColumn && !text[0])
            {
                ++column;
                GetCellText(m_currentRow, column, text, sizeof text);
            }
            bool blank = column == lastColumn && column > 2;
            if (!blank || lastRow)
                break;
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

BOOL CWksData::FindEndRow()
{
    int rows = GetRowCount();
    m_lastDataRow = rows;
    if (m_endMarker.IsEmpty())
        return TRUE;
    m_currentRow = 0;
    m_endOfRows = FALSE;
    BOOL found = FirstCellContains(m_endMarker);
    while (!found)
    {
        if (MoveNext())
            break;
        found = FirstCellContains(m_endMarker);
    }
    if (found)
        m_lastDataRow = m_currentRow - 1;
    m_endOfRows = FALSE;
    return TRUE;
}

BOOL CWksData::ReadColumns()
{
    m_tableColumns.RemoveAll();
    m_firstCommentColumn = -1;
    if (m_layout != 3)
        return FALSE;
    UINT width0 = static_cast<UINT>(std::max(m_pFile->WksGetColumnWidth(0), 0));
    UINT width1 = static_cast<UINT>(std::max(m_pFile->WksGetColumnWidth(1), 0));
    m_tableColumns.Add(new CColumn("ROWNAMES", 0, width0, 1, 0, m_partIndex, 0, 0));
    m_tableColumns.Add(new CColumn("TEXT", 0, width1, 1, 0, m_partIndex, 1, 0));
    BOOL stopAtStar = m_pOptions ? m_pOptions->stopAtStarHeader : TRUE;
    int columns = m_pFile->WksGetColumnCount();
    for (int i = 2; i < columns; ++i)
    {
        char text[256];
        if (GetCellText(m_headerRow, i, text, sizeof text) == 0)
            break;
        if (text[0] == '*' && stopAtStar)
        {
            m_firstCommentColumn = i;
            break;
        }
        UINT width = static_cast<UINT>(std::max(m_pFile->WksGetColumnWidth(i), 0));
        m_tableColumns.Add(new CColumn(text, 0, width, 0, 1, m_partIndex, i, 0));
    }
    if (!TypeColumns())
        return ReportErrorId(IDS_TBL_SQL_TYPE_NOT_FOUND);
    return TRUE;
}

BOOL CWksData::SelectDataRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                              const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                              CStringArray* pKeyValuesOut, int nPartIndex)
{
    return CWksTbl::SelectRows(rows, keyColumns, dataColumns, strKeyFields, strKeyValues, strExtractFields,
                               pKeyValuesOut, nPartIndex);
}

BOOL CWksData::SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                          const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                          CStringArray* pKeyValuesOut, int nFlag)
{
    return SelectDataRows(rows, keyColumns, dataColumns, strKeyFields, strKeyValues, strExtractFields, pKeyValuesOut,
                          nFlag);
}
