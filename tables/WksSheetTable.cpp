#include "tables/WksSheetTable.h"

#include "platform/afx/OleDateTime.h"
#include "tables/IoCell.h"
#include "tables/IoTableDescription.h"
#include "tables/QuorIoTable.h"
#include "tables/TableReaderFactory.h"
#include "tables/TableText.h"
#include "tables/worksheet/WksFile.h"
#include "tables/worksheet/WksFileStamp.h"
#include "util/MessageBoxes.h"

CWksSheetTable::CWksSheetTable() = default;

CWksSheetTable::~CWksSheetTable()
{
    if (m_reader)
        m_reader->Close(FALSE);
}

bool CWksSheetTable::CanRead(const CStringArray& paths, const CStringArray& sheets)
{
    if (paths.GetSize() != 1 || sheets.GetSize() != 1 || GetWorksheetTableReader() != &ReadWorksheetTable)
        return false;
    // The typed read would take the cached workbook as it stands.
    return WksFindCachedFile(ResolveExistingPath(paths.GetAt(0)), sheets.GetAt(0)) == nullptr;
}

std::unique_ptr<WksFile> CWksSheetTable::OpenAhead(const CString& path, const CString& sheet)
{
    return OpenWksFile(ResolveExistingPath(path), sheet, WksOpenAutomatic);
}

int CWksSheetTable::Read(const CString& path, const CString& sheet, const CString& keyField,
                         std::unique_ptr<WksFile> openedAhead)
{
    m_rows.clear();
    m_held = false;
    m_keyColumns.RemoveAll();
    m_dataColumns.RemoveAll();
    m_cellRow = -1;
    if (m_reader)
        m_reader->Close(FALSE);
    SetTableReadOptions(m_options);
    m_reader = std::make_unique<CWksTbl>(nullptr, &m_options, 0);
    m_reader->SetUseCache(FALSE); // the cells are read from the workbook after the read
    CIoTableDescription description;
    description.sourceType = SourceWks;
    description.openReadOnly = 1;
    description.sourceText = ResolveExistingPath(path);
    description.tableName = sheet;
    // A workbook opened ahead is taken only as the file still stands.
    if (openedAhead && openedAhead->OpenedStamp().IsSet() &&
        openedAhead->OpenedStamp() == GetWksFileStamp(openedAhead->path))
        m_reader->SetOpenedFile(std::move(openedAhead));
    if (!m_reader->Open(description))
    {
        m_reader.reset();
        return 1;
    }
    m_typed = WksTypedRows();
    if (!m_reader->SelectRowPositions(m_rows, m_keyColumns, m_dataColumns, keyField, "*", "*", &m_typed))
        return 2;
    // Each row's data cells as the selection read them (else each cell is
    // read from the sheet when it is asked for).
    m_held = m_typed.cells.size() == m_rows.size() * static_cast<std::size_t>(m_dataColumns.GetSize());
    // As the typed read of a model table's part, the warning of a workbook
    // that was not opened as asked.
    const UINT warningId = GetOpenWorkbookWarningId();
    if (!m_reader->HasTypeMismatch() && warningId != 0 && m_reader->GetSourceOpenFlag() == 0)
    {
        CString text;
        AfxFormatString1(text, warningId, path.GetString());
        ShowWarning(text.GetString());
    }
    return m_reader->HasTypeMismatch() ? 21 : 0;
}

const WksTypedCell& CWksSheetTable::Cell(int row, int column, bool key) const
{
    if (m_held && !key)
        return m_typed.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_dataColumns.GetSize()) +
                             static_cast<std::size_t>(column)];
    if (row != m_cellRow || column != m_cellColumn || key != m_cellKey)
    {
        m_text[0] = 0;
        m_reader->ReadTypedCell(m_rows[static_cast<std::size_t>(row)], ColumnOf(column, key), m_cell, m_text,
                                static_cast<int>(sizeof m_text));
        m_cellRow = row;
        m_cellColumn = column;
        m_cellKey = key;
    }
    return m_cell;
}

const char* CWksSheetTable::String(int row, int column, bool key) const
{
    const WksTypedCell& cell = Cell(row, column, key);
    if (m_held && !key)
        return cell.text >= 0 ? m_typed.texts.c_str() + cell.text : "";
    return m_text;
}

CString CWksSheetTable::Text(int row, int column, bool key) const
{
    const CColumn& c = ColumnOf(column, key);
    const WksTypedCell& cell = Cell(row, column, key);
    // A text cell's value is its text; other cells are formatted as the
    // typed read's cell formats itself.
    if (cell.sqlType == IOSQL_CHAR)
        return CString(String(row, column, key));
    const std::unique_ptr<CIoCell> built(m_reader->MakeCell(m_rows[static_cast<std::size_t>(row)], c));
    CString text;
    built->FormatValue(text);
    return text;
}

COleDateTime CWksSheetTable::DateTime(int row, int column, bool key) const
{
    const WksTypedCell& cell = Cell(row, column, key);
    return COleDateTime(cell.null ? 0.0 : cell.dayCount);
}
