#include "tables/Excel5Tbl.h"

#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookSheet.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/IoCell.h"
#include "tables/IoRow.h"
#include "tables/worksheet/WksFile.h"
#include "tables/TableReaderFactory.h"
#include "tables/Wildcard.h"
#include "util/MessageBoxes.h"

#include <algorithm>

namespace
{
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

std::unique_ptr<CBaseTbl> MakeExcel5Tbl(CIOOptions* pOptions, std::ostream* pLog)
{
    return std::make_unique<CExcel5Tbl>(pLog, pOptions);
}
} // namespace

CExcel5Tbl::CExcel5Tbl(std::ostream* pLog, CIOOptions* pOptions) : CWksTbl(pLog, pOptions)
{
}

CExcel5Tbl::~CExcel5Tbl() = default;

BOOL CExcel5Tbl::Open(const CIoTableDescription& description)
{
    m_tableEndRow = -1;
    m_insertedRows = 0;
    m_editor.reset();
    m_workbook = std::make_unique<CWorkbook>();
    CString sheet = description.tableName;
    // A workbook that does not open is reported by the worksheet open below.
    if (!m_workbook->Open(description.sourceText))
        m_workbook.reset();
    if (!sheet.IsEmpty() && m_workbook)
    {
        if (m_workbook->FindSheet(sheet) < 0)
        {
            m_description.Copy(description);
            SetSourceName(description.sourceText);
            SetTableName(sheet);
            m_isOpen = FALSE;
            CString text = ResourceOr(10077, "Unable to find the specified worksheet name ");
            text += "[" + sheet + "]";
            ReportError(text);
            if (m_pOptions && m_pOptions->appendRows)
                ReportError(ResourceOr(10079, "To append a new Worksheet, use one of the following append "
                                              "options:\n\nAPPEND_NORMAL\nAPPEND_QUOR\nAPPEND_ZIZ"));
            return FALSE;
        }
    }
    if (!CWksTbl::Open(description))
        return FALSE;
    FindTableEnd();
    return TRUE;
}

void CExcel5Tbl::FindTableEnd()
{
    m_tableEndRow = -1;
    int fileRows = CWksTbl::GetRowCount();
    int row = GetFirstDataRow();
    if (row < 0)
        return;
    while (row < fileRows && !IsCellEmpty(row, 0))
        ++row;
    m_tableEndRow = row;
}

int CExcel5Tbl::GetRowCount()
{
    int fileRows = CWksTbl::GetRowCount();
    return m_tableEndRow < 0 ? fileRows : std::min(fileRows, m_tableEndRow);
}

BOOL CExcel5Tbl::SelectSheet(const CString& strSheet)
{
    if (strSheet.IsEmpty())
        return FALSE;
    CIoTableDescription description;
    description.Copy(m_description);
    description.tableName = strSheet;
    return Open(description);
}

BOOL CExcel5Tbl::SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                            const CString& strKeyFields, const CString& strKeyValues,
                            const CString& strExtractFields, CStringArray* pKeyValuesOut, int nFlag)
{
    int first = rows.GetSize();
    BOOL ok = CWksTbl::SelectRows(rows, keyColumns, dataColumns, strKeyFields, strKeyValues, strExtractFields,
                                  pKeyValuesOut, nFlag);
    if (ok)
        FixBooleanCells(rows, first);
    return ok;
}

void CExcel5Tbl::FixBooleanCells(CIoRowArray& rows, int nFirst)
{
    if (!m_workbook)
        return;
    const CWorkbookSheet* sheet = m_workbook->GetSheet(m_tableName);
    if (!sheet)
        return;
    auto fix = [&](CIoCellArray& cells) {
        for (int i = 0; i < cells.GetSize(); ++i)
        {
            CIoCell* cell = cells.GetAt(i);
            if (!cell || cell->IsNull() || cell->sheetRow < 0 || cell->sheetColumn < 0 || cell->GetAsDouble() != -1.0)
                continue;
            const CWorkbookCell* source = sheet->GetCell(cell->sheetRow, cell->sheetColumn);
            if (source && source->m_type == WorkbookCellType::Boolean)
                cell->SetNumber(1.0);
        }
    };
    for (int r = nFirst; r < rows.GetSize(); ++r)
    {
        fix(rows.GetAt(r)->keyCells);
        fix(rows.GetAt(r)->dataCells);
    }
}

BOOL CExcel5Tbl::Close(BOOL bSave)
{
    if (!m_isOpen)
        return FALSE;
    m_workbook.reset();
    std::unique_ptr<CXlsxEditor> editor = std::move(m_editor);
    CString path = m_description.sourceText;
    if (!CWksTbl::Close(FALSE))
        return FALSE;
    if (!bSave || !editor || !editor->IsModified())
        return TRUE;
    // The cached copy of the workbook no longer matches the saved file.
    if (WksFile* cached = WksGetCachedFile(); cached && WksFindCachedFile(path, m_tableName) == cached)
        ReleaseWksFileCache(TRUE);
    if (!editor->Save())
    {
        CString text = CString("An error occurred while trying to save the workbook.");
        if (!editor->GetErrorMessage().IsEmpty())
            text += "\n" + editor->GetErrorMessage();
        return ReportError(text);
    }
    return TRUE;
}

BOOL CExcel5Tbl::WriteCell(int nSheet, int nRow, int nColumn, const CIoCell& cell)
{
    BOOL ok = FALSE;
    if (cell.IsNull())
        ok = m_editor->ClearCell(nSheet, nRow, nColumn);
    else
    {
        switch (cell.GetSqlType())
        {
        case IOSQL_CHAR:
        case IOSQL_VARCHAR:
        case IOSQL_LONGVARCHAR: {
            // A text cell keeps a text of digits as it is (leading zeros included).
            CString text;
            cell.FormatValue(text);
            ok = m_editor->SetText(nSheet, nRow, nColumn, text);
            break;
        }
        case IOSQL_NUMERIC:
        case IOSQL_DECIMAL:
        case IOSQL_INTEGER:
        case IOSQL_SMALLINT:
        case IOSQL_FLOAT:
        case IOSQL_REAL:
        case IOSQL_DOUBLE:
        case IOSQL_BIT:
        case IOSQL_TINYINT: ok = m_editor->SetNumber(nSheet, nRow, nColumn, cell.GetAsDouble()); break;
        case IOSQL_DATE:
        case IOSQL_TIME:
        case IOSQL_TIMESTAMP: {
            COleDateTime value = cell.GetDateTimeValue();
            if (value.GetStatus() != COleDateTime::valid)
            {
                CString r, c;
                r.Format("%d", nRow + 1);
                c.Format("%d", nColumn + 1);
                ReportError(Fill(ResourceOr(10332, "Invalid date/time cell encountered in row %1 col %2."), r, c));
                return FALSE;
            }
            ok = m_editor->SetNumber(nSheet, nRow, nColumn, OleDateToSerial(static_cast<double>(value)));
            break;
        }
        default: return ReportError(CString("Unsupported SQL data type encountered."));
        }
    }
    if (!ok)
        return ReportError(Fill("Unable to update table [%1]", m_description.sourceText) + "\n" +
                           m_editor->GetErrorMessage());
    return TRUE;
}

int CExcel5Tbl::EditSheet()
{
    if (!m_editor)
    {
        m_editor = std::make_unique<CXlsxEditor>();
        if (!m_editor->Open(m_description.sourceText))
        {
            CString text = Fill(ResourceOr(10315, "Unable to open table [%1]"), m_description.sourceText);
            if (!m_editor->GetErrorMessage().IsEmpty())
                text += "\n" + m_editor->GetErrorMessage();
            m_editor.reset();
            ReportError(text);
            return -1;
        }
    }
    int sheet = m_tableName.IsEmpty() ? 0 : m_editor->FindSheet(m_tableName);
    if (sheet < 0)
        ReportError(ResourceOr(10077, "Unable to find the specified worksheet name ") + "[" + m_tableName + "]");
    return sheet;
}

BOOL CExcel5Tbl::UpdateRows(const CString& strKeyFields, const CString& strKeyValues,
                            const CString& strResultFields, const CIoCell& value, UINT& nMessageId)
{
    nMessageId = 10216;
    if (!m_isOpen)
        return FALSE;
    if (!SetKeyFields(strKeyFields) || !SetKeyValues(strKeyValues))
    {
        nMessageId = 10112;
        return FALSE;
    }
    if (!SetResultFields(strResultFields))
    {
        nMessageId = 10109;
        return FALSE;
    }
    for (int i = 0; i < m_resultFields.GetSize(); ++i)
    {
        if (m_resultFields.GetAt(i)->GetIndex() < 0)
            return ReportErrorFormat1(10329, m_resultFields.GetAt(i)->GetNameText());
    }
    int sheet = EditSheet();
    if (sheet < 0)
        return FALSE;
    BOOL matched = FALSE;
    for (MoveFirst(); !IsPastEnd(); MoveNext())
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
        if (!match || compared == 0)
            continue;
        matched = TRUE;
        for (int i = 0; i < m_resultFields.GetSize(); ++i)
        {
            const CColumn& column = *m_tableColumns.GetAt(m_resultFields.GetAt(i)->GetIndex());
            if (!WriteCell(sheet, m_currentRow, column.columnPosition, value))
                return FALSE;
        }
    }
    if (!matched)
        ReportWarningId(10108);
    return TRUE;
}

UINT CExcel5Tbl::PutCellValue(int nRow, int nSheetColumn, const CIoCell& cell, BOOL)
{
    int type = cell.GetSqlType();
    if ((type == IOSQL_DATE || type == IOSQL_TIME || type == IOSQL_TIMESTAMP) && !cell.IsNull() &&
        cell.GetDateTimeValue().GetStatus() != COleDateTime::valid)
        return 10074;
    int sheet = EditSheet();
    if (sheet < 0)
        return 10110;
    int next = m_tableEndRow + m_insertedRows;
    if (m_tableEndRow >= 0 && nRow >= next && m_tableEndRow < CWksTbl::GetRowCount())
    {
        if (!m_editor->InsertRows(sheet, next, nRow - next + 1))
        {
            ReportError(Fill("Unable to update table [%1]", m_description.sourceText) + "\n" +
                        m_editor->GetErrorMessage());
            return 10110;
        }
        m_insertedRows = nRow - m_tableEndRow + 1;
    }
    if ((type == IOSQL_CHAR || type == IOSQL_VARCHAR) && !cell.IsNull() && *cell.GetValueText() == 0)
        return m_editor->ClearCell(sheet, nRow, nSheetColumn) ? 0 : 10110;
    return WriteCell(sheet, nRow, nSheetColumn, cell) ? 0 : 10110;
}

BOOL CExcel5Tbl::RenameColumn(const CString& strName, const CString& strNewName)
{
    int index = m_isOpen ? FindColumn(strName) : -1;
    if (index < 0)
        return ReportError(Fill(ResourceOr(10268, "Unable to locate specified column [%1] in table %2"), strName,
                                GetSourceText()));
    int sheet = EditSheet();
    if (sheet < 0)
        return FALSE;
    CColumn* column = m_tableColumns.GetAt(index);
    int position = column->columnPosition < 0 ? index : column->columnPosition;
    if (!m_editor->SetText(sheet, GetHeaderRow(), position, strNewName))
        return ReportError(Fill("Unable to update table [%1]", m_description.sourceText) + "\n" +
                           m_editor->GetErrorMessage());
    column->columnName = strNewName;
    return TRUE;
}

BOOL CExcel5Tbl::RemoveRows(CIoRowArray& rows, int nMode)
{
    if (!m_isOpen || (nMode != 0 && nMode != 2))
        return FALSE;
    int sheet = EditSheet();
    if (sheet < 0)
        return FALSE;
    SortRowsBySheetRow(rows);
    for (int i = rows.GetSize() - 1; i >= 0; --i)
    {
        int row = rows.GetAt(i)->rowSheetRow;
        if (row < 0)
            continue;
        BOOL ok;
        if (nMode == 0)
        {
            char text[256];
            GetCellText(row, 0, text, sizeof text);
            ok = text[0] == '*' || m_editor->SetText(sheet, row, 0, CString("*") + text);
        }
        else
            ok = m_editor->DeleteRows(sheet, row, 1);
        if (!ok)
            return ReportError(Fill("Unable to update table [%1]", m_description.sourceText) + "\n" +
                               m_editor->GetErrorMessage());
    }
    return TRUE;
}

BOOL CExcel5Tbl::UpdateAllRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns)
{
    if (!m_isOpen)
        return FALSE;
    // Sheet column of each data column; -1 for a column the table does not have.
    std::vector<int> sheetColumns;
    BOOL any = FALSE;
    for (int j = 0; j < dataColumns.GetSize(); ++j)
    {
        int index = FindColumn(dataColumns.GetAt(j)->columnName);
        int position = index < 0 ? -1 : m_tableColumns.GetAt(index)->columnPosition;
        if (index >= 0 && position < 0)
            position = index;
        sheetColumns.push_back(position);
        any = any || position >= 0;
    }
    if (!any)
        return ReportError(ResourceOr(10109, "Can Not Find Result Column."));

    int sheet = EditSheet();
    if (sheet < 0)
        return FALSE;

    auto writeRow = [&](const CIoRow& row, int sheetRow) {
        for (int j = 0; j < static_cast<int>(sheetColumns.size()) && j < row.dataCells.GetSize(); ++j)
        {
            if (sheetColumns[j] >= 0 && !WriteCell(sheet, sheetRow, sheetColumns[j], *row.dataCells.GetAt(j)))
                return FALSE;
        }
        return TRUE;
    };
    int appended = 0;
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        const CIoRow* row = rows.GetAt(i);
        if (row->rowSheetRow < 0)
            ++appended;
        else if (!writeRow(*row, row->rowSheetRow))
            return FALSE;
    }
    if (appended > 0)
    {
        int at = GetRowCount();
        // Rows below the table (after its blank row) move down rather than being overwritten.
        if (at < CWksTbl::GetRowCount() && !m_editor->InsertRows(sheet, at, appended))
            return ReportError(Fill("Unable to update table [%1]", m_description.sourceText) +
                               "\n" + m_editor->GetErrorMessage());
        for (int i = 0; i < rows.GetSize(); ++i)
        {
            const CIoRow* row = rows.GetAt(i);
            if (row->rowSheetRow < 0 && !writeRow(*row, at++))
                return FALSE;
        }
    }
    return TRUE;
}

void InstallExcel5TableReader()
{
    SetTableReaderFactory(SourceExcel5, &MakeExcel5Tbl);
}
