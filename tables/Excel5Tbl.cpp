/*
 * Reads tables from worksheets and changes, creates or extends them. Reading goes through the
 * CWksTbl base on the sheet as it was loaded, while changes go to a separate CXlsxEditor that
 * stays in memory until Close writes it to disk. The two share row numbers only until a row is
 * inserted or deleted; m_rowsMoved records that moment, and RowsInPlace then refuses row
 * operations that would mix old and new numbers. Open loads an existing sheet, or notes a missing
 * one for creation when a table layout is given; OpenTable prepares a table without reading a
 * sheet, and CreateTable fills it. The editor is opened on the first change and reused by later
 * ones, so several changes end in one save.
 */
#include "tables/Excel5Tbl.h"

#include "appcore/RunLog.h"
#include "platform/workbook/DispatchDriver.h"

#include "platform/workbook/Workbook.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/StringIds.h"
#include "tables/IoCell.h"
#include "tables/IoRow.h"
#include "tables/worksheet/WksFile.h"
#include "tables/TableReaderFactory.h"
#include "tables/Wildcard.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>

namespace
{
CString ResourceOr(UINT nID, const char* fallback)
{
    CString text = LoadResourceString(nID);
    return text.IsEmpty() ? CString(fallback) : text;
}

// Fills the %1 and %2 places of a message pattern. With s2 left out, a %2 in the pattern is
// replaced by an empty text.
CString Fill(const CString& pattern, const CString& s1, const CString& s2 = CString())
{
    CString out = pattern;
    out.Replace("%1", s1);
    out.Replace("%2", s2);
    return out;
}

// The factory passes the options first and the log second, the constructor takes them the other
// way round.
std::unique_ptr<CBaseTbl> MakeExcel5Tbl(CIOOptions* pOptions, std::ostream* pLog)
{
    return std::make_unique<CExcel5Tbl>(pLog, pOptions);
}
} // namespace

CExcel5Tbl::CExcel5Tbl(std::ostream* pLog, CIOOptions* pOptions) : CWksTbl(pLog, pOptions) {}

CExcel5Tbl::~CExcel5Tbl() = default;

// Loads the named sheet, or prepares its creation. TRUE therefore does not mean that a sheet was
// read: with a missing sheet and a layout of 0 to 2, m_sheetMissing is set and there is no
// m_pFile, which is why the row methods call SheetReadable first.
BOOL CExcel5Tbl::Open(const CIoTableDescription& description)
{
    m_tableEndRow = -1;
    m_insertedRows = 0;
    m_sheetMissing = FALSE;
    m_newWorkbook = FALSE;
    m_rowsMoved = FALSE;
    // Open does not save. Edits still held by an editor are dropped by this reset, so Close(TRUE)
    // has to come first where they are to be kept.
    m_editor.reset();
    m_workbook = std::make_unique<CWorkbook>();
    CString sheet = description.tableName;
    // A workbook that does not open is reported by the worksheet open below.
    if (!m_workbook->Open(description.sourceText))
        m_workbook.reset();
    if (!sheet.IsEmpty() && m_workbook)
    {
        // The sheet is looked up before the base class opens the table, because a missing sheet is
        // an error in one case and a request to create it in the other. An empty sheet name skips
        // this test.
        if (m_workbook->FindSheet(sheet) < 0)
        {
            // The description is kept even though no sheet was found: CreateTable, OpenEditor and
            // Close take the path from it later.
            m_description.Copy(description);
            SetSourceName(description.sourceText);
            SetTableName(sheet);
            m_isOpen = FALSE;
            if (description.tableLayout >= 0 && description.tableLayout <= 2)
            {
                // A table layout names what to create: the next write makes the sheet.
                CloseFile();
                m_tableColumns.RemoveAll();
                m_layout = description.tableLayout;
                m_sheetMissing = TRUE;
                m_isOpen = TRUE;
                return TRUE;
            }
            CString text = ResourceOr(IDS_TBL_SHEET_NOT_FOUND, "Unable to find the specified worksheet name ");
            text += "[" + sheet + "]";
            ReportError(text);
            if (m_pOptions && m_pOptions->appendRows)
                ReportError(ResourceOr(IDS_TBL_APPEND_SHEET_HINT,
                                       "To append a new Worksheet, use one of the following append "
                                       "options:\n\nAPPEND_NORMAL\nAPPEND_QUOR\nAPPEND_ZIZ"));
            return FALSE;
        }
    }
    if (!CWksTbl::Open(description))
        return FALSE;
    // Must follow the base open, since it walks the rows that open has loaded.
    FindTableEnd();
    return TRUE;
}

// The table ends at the first row, counted from the first data row, whose cell in column 0 is
// empty. With data in rows 1 to 4, a blank row 5 and notes in row 7, the end is 5. Without a blank
// row it is the row count of the sheet; without a first data row it stays -1, meaning not known.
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

// Counts rows up to the end of the table, not of the sheet: with the end at 5 in a sheet of 8 rows
// the result is 5. Code that needs to know whether something lies below the table calls
// CWksTbl::GetRowCount instead and compares the two.
int CExcel5Tbl::GetRowCount()
{
    int fileRows = CWksTbl::GetRowCount();
    return m_tableEndRow < 0 ? fileRows : std::min(fileRows, m_tableEndRow);
}

// Sets up a table to be written without reading anything from the source: m_isOpen becomes TRUE
// with neither a workbook nor an m_pFile. CreateTable then starts a new workbook, because
// m_sheetMissing is FALSE here.
BOOL CExcel5Tbl::OpenTable(const CString& strSource, const CString& strSpec, const CString& strTable, int nFlag)
{
    // Has to run before the description is overwritten below. Close writes a workbook created
    // earlier even when called with FALSE, and it takes the target path from the old description.
    if (m_isOpen)
        Close(FALSE);
    m_workbook.reset();
    m_editor.reset();
    CloseFile();
    m_tableColumns.RemoveAll();
    m_sheetMissing = FALSE;
    m_newWorkbook = FALSE;
    m_rowsMoved = FALSE;
    m_tableEndRow = -1;
    m_insertedRows = 0;
    // A layout outside 0 to 2 falls back to 0, the form without title rows.
    m_layout = nFlag >= 0 && nFlag <= 2 ? nFlag : 0;
    m_description.sourceText = strSource;
    m_description.tableName = strTable;
    m_description.tableLayout = m_layout;
    SetSourceName(strSource);
    SetTableName(strTable);
    if (!ParseSourceSpec(strSpec))
        return FALSE;
    m_description.saveFileFormat = GetSaveFormat();
    m_isOpen = TRUE;
    return TRUE;
}

// Callers return this result as their own failure, and the title lambda in CreateTable uses it as
// the last term of an || chain, so both rely on ReportError giving FALSE. The editor may be
// absent; the message then has no second part.
BOOL CExcel5Tbl::ReportEditFailure()
{
    return ReportError(Fill("Unable to update table [%1]", m_description.sourceText) + "\n" +
                       (m_editor ? m_editor->GetErrorMessage() : CString()));
}

// Opens the source file for editing, or keeps the editor already open so that its unsaved changes
// stay. On failure the editor is dropped again, so a non-null m_editor after this call stands for
// one that opened.
BOOL CExcel5Tbl::OpenEditor()
{
    if (m_editor)
        return TRUE;
    m_editor = std::make_unique<CXlsxEditor>();
    if (m_editor->Open(m_description.sourceText))
        return TRUE;
    CString text = Fill(ResourceOr(IDS_TBL_TABLE_NOT_OPENED, "Unable to open table [%1]"), m_description.sourceText);
    if (!m_editor->GetErrorMessage().IsEmpty())
        text += "\n" + m_editor->GetErrorMessage();
    m_editor.reset();
    return ReportError(text);
}

// Highest sheet column the table uses. A column without a position of its own counts at its index
// in the list. For positions 0, 4 and -1 the result is 4, as the last one counts as 2. An empty
// table gives -1, so AddColumn starts at column 0 and RemoveRows has no cells to shift.
int CExcel5Tbl::LastTableColumn() const
{
    int last = -1;
    for (int i = 0; i < m_tableColumns.GetSize(); ++i)
    {
        int position = m_tableColumns.GetAt(i)->columnPosition;
        last = std::max(last, position < 0 ? i : position);
    }
    return last;
}

// Writes a cell of a table being created, where the column type matters as well as the cell type.
// Only a date or time value in a date or time column is handled here; other combinations go to
// WriteCell and are written by the type of the cell.
BOOL CExcel5Tbl::WriteNewCell(int nSheet, int nRow, int nColumn, const CColumn& column, const CIoCell& cell)
{
    // Accepted column types are -7, -6, -1 and 1 to 12. The test comes before the value is looked
    // at, so a column of another type fails at its first cell that has a value.
    int type = column.sqlType;
    if (type == 0 || (type <= -2 && type >= -5) || type < -7 || type > 12)
        return ReportError(CString("Unsupported SQL data type encountered."));
    int cellType = cell.GetSqlType();
    BOOL isDate = cellType == IOSQL_DATE || cellType == IOSQL_TIME || cellType == IOSQL_TIMESTAMP;
    if (!isDate || (type != IOSQL_DATE && type != IOSQL_TIME && type != IOSQL_TIMESTAMP))
        return WriteCell(nSheet, nRow, nColumn, cell);
    COleDateTime value = cell.GetDateTimeValue();
    if (value.GetStatus() != COleDateTime::valid)
        return ReportErrorWithName(IDS_TBL_FORMATTED_COLUMN, column.columnName);
    // The part the column holds: a date column its day, a time column its
    // time of day; a timestamp column keeps both (whatever its name).
    int kind = type;
    // The column name can narrow a timestamp column: when ColumnTypeForName gives date or time for
    // it, only that part of the value is written. With other results the day and the time of day
    // are both kept.
    if (type == IOSQL_TIMESTAMP)
    {
        short named = ColumnTypeForName(column.columnName);
        if (named == IOSQL_DATE || named == IOSQL_TIME)
            kind = named;
    }
    // The whole part of the serial is the day and the fraction the time of day. A value of
    // 45000.75 is written as 45000 in a date column, as 0.75 in a time column and unchanged where
    // both are kept.
    double serial = OleDateToSerial(static_cast<double>(value));
    if (kind == IOSQL_DATE)
        serial = std::floor(serial);
    else if (kind == IOSQL_TIME)
        serial -= std::floor(serial);
    // A new sheet has no formats: the cell is shown (and read back) as what it holds.
    const int format = kind == IOSQL_DATE ? 14 : kind == IOSQL_TIME ? 21 : 22;
    if (!m_editor->SetNumber(nSheet, nRow, nColumn, serial) ||
        !m_editor->SetBuiltinNumberFormat(nSheet, nRow, nColumn, format))
        return ReportEditFailure();
    return TRUE;
}

// Builds the whole table in the editor: optional title rows, the header row, then one sheet row
// per given row. Nothing reaches the disk here; Close does the writing. A sheet added to an
// existing workbook is saved only if Close gets the save flag, a new workbook in either case.
BOOL CExcel5Tbl::CreateTable(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                             const CString& strTitle)
{
    if (!m_isOpen)
        return FALSE;
    const CString path = m_description.sourceText;
    // Only workbooks are written here (as .xlsx, or .xls through LibreOffice);
    // a text, database or other program's format is refused rather than
    // given workbook contents under its name.
    static const int kWorkbookFormats[] = {-1, 16, 27, 29, 33, 35, 39, 51, 56, -4143};
    if (std::find(std::begin(kWorkbookFormats), std::end(kWorkbookFormats), GetSaveFormat()) ==
        std::end(kWorkbookFormats))
    {
        CString code;
        code.Format("%d", GetSaveFormat());
        return ReportError(Fill("Unable to create table [%1]: save format %2 is not a workbook format; only "
                                "workbooks can be written.",
                                path, code));
    }
    // Two ways to get a sheet: a missing sheet is added to the existing workbook, whose other
    // sheets stay, while otherwise a new workbook takes the place of the file.
    int sheet = -1;
    if (m_sheetMissing)
    {
        if (!OpenEditor())
            return FALSE;
        sheet = m_editor->AddSheet(m_tableName);
        if (sheet < 0)
            return ReportEditFailure();
    }
    else
    {
        // The file at the path is replaced when Close writes the new
        // workbook, in one step; one held open by another program is
        // refused now, before anything is written.
        CString lockMessage;
        if (IsWorkbookLockedByOther(path, lockMessage))
            return ReportError(Fill("Could not delete old file %1 before creating new file: ", path) + lockMessage);
        m_editor = std::make_unique<CXlsxEditor>();
        if (!m_editor->CreateNew(m_tableName.IsEmpty() ? CString("Sheet1") : m_tableName))
            return ReportEditFailure();
        // Set only once the workbook exists, because this flag makes Close save under the path
        // without looking at the save flag.
        m_newWorkbook = TRUE;
        sheet = 0;
    }

    // The present columns, key columns first, at sheet columns 0, 1, ...
    struct Target
    {
        const CColumn* column;
        BOOL key;
        int index;
    };
    std::vector<Target> targets;
    for (int k = 0; k < keyColumns.GetSize(); ++k)
        if (keyColumns.GetAt(k)->IsPresent())
            targets.push_back({keyColumns.GetAt(k), TRUE, k});
    // Key columns come first in targets, so indexes below this count are keys. The search for a
    // data column of the same name stops here and does not compare data columns with each other.
    const std::size_t keyTargets = targets.size();
    // A data column named as a key column carries the row's new name (the
    // key its old one): in a new table both are the one row-name column,
    // which takes the new name where the row gives one.
    std::vector<std::pair<int, int>> renames; // sheet column, data index
    for (int d = 0; d < dataColumns.GetSize(); ++d)
    {
        const CColumn* column = dataColumns.GetAt(d);
        if (!column->IsPresent())
            continue;
        // The comparison ignores case. With key column NAME and data columns Name and X, the
        // targets are NAME and X, and renames holds the pair 0, 0: sheet column 0 can take its
        // value from data cell 0.
        std::size_t k = 0;
        while (k < keyTargets && targets[k].column->columnName.CompareNoCase(column->columnName) != 0)
            ++k;
        if (k < keyTargets)
            renames.emplace_back(static_cast<int>(k), d);
        else
            targets.push_back({column, FALSE, d});
    }
    const int columns = static_cast<int>(targets.size());

    int row = 0;
    // A title cell to the right of the last table column is skipped and counts as success, so a
    // table of one column gets only the title texts of column 0.
    auto title = [&](int r, int c, const CString& text)
    { return c >= columns || m_editor->SetText(sheet, r, c, text) || ReportEditFailure(); };
    CString name = m_tableName;
    if (name.IsEmpty())
        name = CString(std::filesystem::path(path.str()).stem().string());
    CString created = strTitle;
    // The time stamp option replaces the title given by the caller; strTitle is used only without
    // it.
    if (m_pOptions && m_pOptions->writeTimeStamp)
    {
        char stamp[64] = {};
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(stamp, sizeof stamp, " %x %X", &local);
        created = ResourceOr(IDS_TBL_CREATED_BY, "Created by RAREDEVE") + stamp;
    }
    // The title rows decide where the header goes: row 2 for layout 1, row 3 for layout 2 and row
    // 0 otherwise. The data starts one row below the header.
    if (m_layout == 1)
    {
        if (!title(0, 0, "* " + ResourceOr(IDS_TBL_TABLE_MARKER, "*TABLE")) || !title(0, 1, name) ||
            (!created.IsEmpty() && !title(0, 2, created)) || !title(1, 0, "*"))
            return FALSE;
        row = 2;
    }
    else if (m_layout == 2)
    {
        if (!title(0, 0, "*TABLE") || (dataColumns.GetSize() > 0 && !title(0, 1, name)) ||
            !title(1, 0, "* " + created) || !title(2, 0, "*"))
            return FALSE;
        row = 3;
    }

    for (int c = 0; c < columns; ++c)
    {
        const CColumn& column = *targets[c].column;
        CString header = column.columnName;
        // In layout 1 a key column named exactly ROWNAMES gets no header text; its column and its
        // values are still written.
        if (m_layout == 1 && targets[c].key && header == "ROWNAMES")
            header.Empty();
        if (!header.IsEmpty() && !m_editor->SetText(sheet, row, c, header))
            return ReportEditFailure();
        // A sheet column can be at most 255 characters wide, so a text column of size 1000 is
        // given 255.
        if (column.columnSize > 0 && !m_editor->SetColumnWidth(sheet, c, std::min<double>(column.columnSize, 255)))
            return ReportEditFailure();
    }
    ++row;

    for (int r = 0; r < rows.GetSize(); ++r, ++row)
    {
        const CIoRow& source = *rows.GetAt(r);
        // Gives a null pointer for a cell that is missing, null or a placeholder. Rows may thus
        // have fewer cells than there are columns, and such cells are left unwritten in the new
        // sheet.
        auto present = [](const CIoCellArray& cells, int index) -> const CIoCell*
        {
            const CIoCell* cell = index < cells.GetSize() ? cells.GetAt(index) : nullptr;
            return cell && !cell->IsNull() && !cell->IsPlaceholder() ? cell : nullptr;
        };
        for (int c = 0; c < columns; ++c)
        {
            const CIoCell* cell = present(targets[c].key ? source.keyCells : source.dataCells, targets[c].index);
            // The key cell is replaced only when the row has a usable value in the data column of
            // the same name; otherwise the old name stays. Should several data columns share the
            // key's name, the last one with a value wins.
            for (const auto& [column, index] : renames)
                if (column == c)
                    if (const CIoCell* renamed = present(source.dataCells, index))
                        cell = renamed;
            if (cell && !WriteNewCell(sheet, row, c, *targets[c].column, *cell))
                return FALSE;
        }
    }
    // The sheet now exists in the editor, so later calls must not create it a second time. No
    // sheet has been read, though, and SheetReadable keeps refusing row operations until the table
    // is closed and opened again.
    m_sheetMissing = FALSE;
    if (m_tableName.IsEmpty())
        LogNote(Fill("Table created: %1", path));
    else
        LogNote(Fill("Table created: %1[%2]", path, m_tableName));
    return TRUE;
}

// Opens another sheet of the same source. It works on a copy of the description because Open
// stores the one it is given in m_description. As with any Open, edits not yet saved are dropped.
BOOL CExcel5Tbl::SelectSheet(const CString& strSheet)
{
    if (strSheet.IsEmpty())
        return FALSE;
    CIoTableDescription description;
    description.Copy(m_description);
    description.tableName = strSheet;
    description.tableLayout = -1; // a sheet to switch to, not one to create
    return Open(description);
}

BOOL CExcel5Tbl::SelectRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns,
                            const CString& strKeyFields, const CString& strKeyValues, const CString& strExtractFields,
                            CStringArray* pKeyValuesOut, int nFlag)
{
    if (!m_pFile)
        return ReportError(ResourceOr(IDS_TBL_SHEET_NOT_FOUND, "Unable to find the specified worksheet name ") + "[" +
                           m_tableName + "]");
    // The array may already hold rows from earlier calls. Only those added from this index on are
    // passed to FixBooleanCells.
    int first = rows.GetSize();
    BOOL ok = CWksTbl::SelectRows(rows, keyColumns, dataColumns, strKeyFields, strKeyValues, strExtractFields,
                                  pKeyValuesOut, nFlag);
    if (ok)
        FixBooleanCells(rows, first);
    return ok;
}

// Turns -1 into 1 for cells that are boolean in the workbook. The value alone does not tell the
// two apart, so the cell type is looked up at the sheet position stored in the cell: a TRUE read
// as -1 becomes 1, while a number cell holding -1 stays -1. Cells without a sheet position are
// left alone.
void CExcel5Tbl::FixBooleanCells(CIoRowArray& rows, int nFirst)
{
    if (!m_workbook)
        return;
    const CSheetCells* sheet = m_workbook->GetSheet(m_tableName);
    if (!sheet)
        return;
    auto fix = [&](CIoCellArray& cells)
    {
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

// Ends the table and, where due, writes the editor's changes. The members are cleared before
// anything can fail, so after a failed save the table is closed and the edits are gone; a second
// Close returns FALSE without trying again.
BOOL CExcel5Tbl::Close(BOOL bSave)
{
    if (!m_isOpen)
        return FALSE;
    m_workbook.reset();
    // The editor is moved into a local variable so that it is released on each way out, and the
    // object holds no pending edits after an early return.
    std::unique_ptr<CXlsxEditor> editor = std::move(m_editor);
    CString path = m_description.sourceText;
    const BOOL newWorkbook = m_newWorkbook;
    m_newWorkbook = FALSE;
    m_sheetMissing = FALSE;
    if (m_pFile)
    {
        if (!CWksTbl::Close(FALSE))
            return FALSE;
    }
    else
        m_isOpen = FALSE; // a table to be created: no sheet was read
    // A new workbook is written whatever the save flag; edits only with it.
    if (!editor || (!newWorkbook && (!bSave || !editor->IsModified())))
        return TRUE;
    // The cached copy of the workbook no longer matches the saved file.
    if (WksFile* cached = WksGetCachedFile(); cached && WksFindCachedFile(path, m_tableName) == cached)
        ReleaseWksFileCache(TRUE);
    // A new workbook replaces the file as a whole, so a cached sheet is released even if it has
    // another name than this table.
    if (newWorkbook)
        ReleaseWksFileCache(TRUE);
    if (!(newWorkbook ? editor->SaveAs(path) : editor->Save()))
    {
        CString text = CString("An error occurred while trying to save the workbook.");
        if (!editor->GetErrorMessage().IsEmpty())
            text += "\n" + editor->GetErrorMessage();
        return ReportError(text);
    }
    return TRUE;
}

// Writes one value by the type of the cell; a null cell clears the target. The editor must already
// be open, through EditSheet or OpenEditor. Dates are stored as bare serial numbers and the number
// format of the target is not set here, unlike in WriteNewCell.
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
        case IOSQL_LONGVARCHAR:
        {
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
        case IOSQL_TIMESTAMP:
        {
            COleDateTime value = cell.GetDateTimeValue();
            if (value.GetStatus() != COleDateTime::valid)
            {
                // Rows and columns count from 0 in the code but from 1 in the message: nRow 4 and
                // nColumn 0 are reported as row 5, col 1.
                CString r, c;
                r.Format("%d", nRow + 1);
                c.Format("%d", nColumn + 1);
                ReportError(Fill(
                    ResourceOr(IDS_TBL_BAD_DATE_CELL, "Invalid date/time cell encountered in row %1 col %2."), r, c));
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

// Opens the editor if needed and returns the index of the table's sheet in it. -1 means failure,
// already reported, so callers just return. An empty table name stands for the first sheet.
int CExcel5Tbl::EditSheet()
{
    if (!m_editor)
    {
        m_editor = std::make_unique<CXlsxEditor>();
        if (!m_editor->Open(m_description.sourceText))
        {
            CString text =
                Fill(ResourceOr(IDS_TBL_TABLE_NOT_OPENED, "Unable to open table [%1]"), m_description.sourceText);
            if (!m_editor->GetErrorMessage().IsEmpty())
                text += "\n" + m_editor->GetErrorMessage();
            m_editor.reset();
            ReportError(text);
            return -1;
        }
    }
    int sheet = m_tableName.IsEmpty() ? 0 : m_editor->FindSheet(m_tableName);
    if (sheet < 0)
        ReportError(ResourceOr(IDS_TBL_SHEET_NOT_FOUND, "Unable to find the specified worksheet name ") + "[" +
                    m_tableName + "]");
    return sheet;
}

// Writes the same value into the result columns of every row that matches the keys. All fields are
// resolved before the editor is touched, so a bad name leaves the table unchanged. If no row
// matches, there is a warning but the result is still TRUE.
BOOL CExcel5Tbl::UpdateRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields,
                            const CIoCell& value, UINT& nMessageId)
{
    // Preset for the early failures; later steps replace it with a more exact id. It is also left
    // in place on success, so it has a meaning only when the result is FALSE.
    nMessageId = IDS_TBL_SOURCE_VALUES_NOT_UPDATED;
    if (!m_isOpen || !SheetReadable() || !RowsInPlace())
        return FALSE;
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
    for (int i = 0; i < m_resultFields.GetSize(); ++i)
    {
        if (m_resultFields.GetAt(i)->GetIndex() < 0)
            return ReportErrorFormat1(IDS_TBL_VALUES_KEY_COLUMN_MISSING, m_resultFields.GetAt(i)->GetNameText());
    }
    int sheet = EditSheet();
    if (sheet < 0)
        return FALSE;
    BOOL matched = FALSE;
    for (MoveFirst(); !IsPastEnd(); MoveNext())
    {
        if (!CurrentRowMatchesKeys())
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
        ReportWarningId(IDS_TBL_TARGET_KEY_UNMATCHED);
    return TRUE;
}

// Returns 0 on success, otherwise a message id. It may be called again after rows were inserted
// and does not ask RowsInPlace, because m_insertedRows keeps track of the rows it has added
// itself.
UINT CExcel5Tbl::PutCellValue(int nRow, int nSheetColumn, const CIoCell& cell, BOOL)
{
    // An invalid date is refused before the editor is opened or rows are inserted, so it leaves no
    // trace in the sheet.
    int type = cell.GetSqlType();
    if ((type == IOSQL_DATE || type == IOSQL_TIME || type == IOSQL_TIMESTAMP) && !cell.IsNull() &&
        cell.GetDateTimeValue().GetStatus() != COleDateTime::valid)
        return IDS_TBL_FORMATTED_COLUMN;
    int sheet = EditSheet();
    if (sheet < 0)
        return IDS_TBL_DATA_TYPE_UNSUPPORTED;
    // First row below the table in the editor, counting rows already inserted. With the table end
    // at 10 and none inserted, writing row 10 inserts one row there and m_insertedRows becomes 1.
    // Writing row 13 next starts from 11, inserts three rows and makes the count 4. More cells in
    // those rows then insert nothing.
    int next = m_tableEndRow + m_insertedRows;
    // Rows are inserted only when the sheet has content below the table that must move down. If
    // the table ends the sheet, or its end is not known, the cell is written directly.
    if (m_tableEndRow >= 0 && nRow >= next && m_tableEndRow < CWksTbl::GetRowCount())
    {
        m_rowsMoved = TRUE;
        if (!m_editor->InsertRows(sheet, next, nRow - next + 1))
        {
            ReportError(Fill("Unable to update table [%1]", m_description.sourceText) + "\n" +
                        m_editor->GetErrorMessage());
            return IDS_TBL_DATA_TYPE_UNSUPPORTED;
        }
        m_insertedRows = nRow - m_tableEndRow + 1;
    }
    // An empty text clears the cell instead of storing an empty text in it.
    if ((type == IOSQL_CHAR || type == IOSQL_VARCHAR) && !cell.IsNull() && *cell.GetValueText() == 0)
        return m_editor->ClearCell(sheet, nRow, nSheetColumn) ? 0 : IDS_TBL_DATA_TYPE_UNSUPPORTED;
    return WriteCell(sheet, nRow, nSheetColumn, cell) ? 0 : IDS_TBL_DATA_TYPE_UNSUPPORTED;
}

// Changes the header cell and then the name in m_tableColumns. The list is updated only after the
// editor has taken the text, so both keep the old name if the edit fails.
BOOL CExcel5Tbl::RenameColumn(const CString& strName, const CString& strNewName)
{
    int index = m_isOpen ? FindColumn(strName) : -1;
    if (index < 0)
        return ReportError(
            Fill(ResourceOr(IDS_TBL_COLUMN_NOT_IN_TABLE, "Unable to locate specified column [%1] in table %2"), strName,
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

// Removes the given rows by their sheet row. Mode 0 keeps the row and puts a * before the text of
// column 0, mode 1 deletes only the table's cells and moves those below up, and mode 2 deletes the
// whole sheet row, including cells beside the table.
BOOL CExcel5Tbl::RemoveRows(CIoRowArray& rows, int nMode)
{
    if (!m_isOpen || nMode < 0 || nMode > 2 || !SheetReadable() || !RowsInPlace())
        return FALSE;
    int sheet = EditSheet();
    if (sheet < 0)
        return FALSE;
    const int lastColumn = LastTableColumn();
    SortRowsBySheetRow(rows);
    // Going from the last row to the first keeps the remaining row numbers valid. For rows 5 and
    // 8, deleting 8 first leaves 5 where it was; the other order would move row 8 to 7. Rows
    // without a sheet row are skipped.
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
            // A text that already starts with * is left as it is, so marking a row twice does not
            // add a second one.
            ok = text[0] == '*' || m_editor->SetText(sheet, row, 0, CString("*") + text);
        }
        else if (nMode == 1)
            ok = lastColumn < 0 || m_editor->DeleteCellsShiftUp(sheet, row, 1, 0, lastColumn);
        else
            ok = m_editor->DeleteRows(sheet, row, 1);
        m_rowsMoved = m_rowsMoved || nMode != 0;
        if (!ok)
            return ReportEditFailure();
    }
    return TRUE;
}

// Guards operations that find rows in the sheet as loaded and change them in the editor. After an
// insert or delete the same number can mean different rows in the two, and a write would land in
// the wrong one. Closing and opening the table again brings them back in step.
BOOL CExcel5Tbl::RowsInPlace()
{
    if (!m_rowsMoved)
        return TRUE;
    return ReportError(Fill("Rows of table [%1] were inserted or deleted in this edit; close the table and open it "
                            "again before changing its rows further.",
                            m_description.sourceText));
}

// FALSE when no sheet was loaded, as after OpenTable or an Open that only noted a missing sheet.
// The methods that walk or address rows need this test first.
BOOL CExcel5Tbl::SheetReadable()
{
    if (m_pFile)
        return TRUE;
    return ReportError(ResourceOr(IDS_TBL_SHEET_NOT_FOUND, "Unable to find the specified worksheet name ") + "[" +
                       m_tableName + "]");
}

// Deletes by the current key fields with a * for each value: fields A and B give "A,B" and "*,*".
// Both texts are built before the call, as the other overload sets the key fields anew. Mode 1
// deletes only the table's own cells.
BOOL CExcel5Tbl::DeleteRowList(CIoRowArray& rows)
{
    CString fields, values;
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
    {
        fields += (k ? "," : "") + m_keyFields.GetAt(k)->GetNameText();
        values += k ? ",*" : "*";
    }
    if (fields.IsEmpty())
        return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    return DeleteRowList(rows, fields, values, 1);
}

// Finds the sheet rows whose key texts equal those of the given rows, then marks or deletes them.
// Unlike RemoveRows it does not use stored sheet rows. Finding nothing to delete is reported but
// still returns TRUE.
BOOL CExcel5Tbl::DeleteRowList(CIoRowArray& rows, const CString& strKeyFields, const CString& strKeyValues, int nMode)
{
    if (!m_isOpen || nMode < 0 || nMode > 2 || !SheetReadable() || !RowsInPlace())
        return FALSE;
    if (!SetKeyFields(strKeyFields) || !SetKeyValues(strKeyValues))
        return ReportErrorId(IDS_TBL_BAD_KEY_FIELDS);
    // The loop below reads the field and the value at the same index, so the two lists must be
    // equally long.
    if (m_keyFields.GetSize() != m_keyValues.GetSize())
        return ReportErrorId(IDS_TBL_KEY_COUNT_MISMATCH);
    if (!SetResultFields(strKeyFields))
        return ReportErrorId(IDS_TBL_RESULT_COLUMN_MISSING);
    for (int k = 0; k < m_keyFields.GetSize(); ++k)
        if (m_keyFields.GetAt(k)->GetIndex() < 0)
            return ReportError(Fill("Can Not Find Result Column [%1].", m_keyFields.GetAt(k)->GetNameText()));
    if (GetFirstDataRow() < 0 || GetFirstDataRow() >= GetRowCount())
    {
        ReportErrorId(IDS_TBL_NOTHING_TO_DELETE);
        return TRUE;
    }
    int sheet = EditSheet();
    if (sheet < 0)
        return FALSE;
    const int lastColumn = LastTableColumn();

    // The key texts of each given row that still waits for its sheet row.
    auto givenTexts = [](const CIoRow& row)
    {
        std::vector<CString> texts;
        for (int k = 0; k < row.keyCells.GetSize(); ++k)
        {
            CString text;
            const CIoCell* cell = row.keyCells.GetAt(k);
            if (cell && !cell->IsNull())
                cell->FormatValue(text);
            texts.push_back(text);
        }
        return texts;
    };
    // Sheet rows deleted so far: the editor's rows below them moved up,
    // while the sheet read here keeps its rows.
    int deleted = 0;
    BOOL any = FALSE;
    const int rowCount = GetRowCount();
    for (int row = GetFirstDataRow(); row < rowCount; ++row)
    {
        if (IsCommentRow(row))
            continue;
        // Collects the key texts of this sheet row and applies the key values as a filter. Only
        // NULL (the cell must be empty) and NOT NULL (it must have text) exclude a row here; other
        // values, * included, let it pass, and the comparison with the given rows decides.
        std::vector<CString> texts;
        BOOL admitted = TRUE;
        for (int k = 0; k < m_keyFields.GetSize() && admitted; ++k)
        {
            const CColumn& column = *m_tableColumns.GetAt(m_keyFields.GetAt(k)->GetIndex());
            char buffer[256];
            GetCellText(row, column.columnPosition, buffer, sizeof buffer);
            texts.push_back(CString(buffer));
            const CString& value = m_keyValues.GetAt(k);
            if (value == "NULL")
                admitted = buffer[0] == 0;
            else if (value == "NOT NULL")
                admitted = buffer[0] != 0;
        }
        if (!admitted)
            continue;
        CIoRow* match = nullptr;
        for (int i = 0; i < rows.GetSize() && !match; ++i)
        {
            CIoRow* given = rows.GetAt(i);
            // The changed mark on a key cell shows that a given row still waits for its sheet row.
            // It is cleared on a match, so each given row removes at most one sheet row: two sheet
            // rows with equal keys need two given rows. The texts must agree in number and
            // content.
            if (given->HasChangedKeyCell() && givenTexts(*given) == texts)
                match = given;
        }
        if (!match)
            continue;
        match->ClearAllChanged();
        any = TRUE;
        // Translates the loaded row number into the editor's. If rows 5 and 8 match, 5 is deleted
        // at 5 and 8 at 7, because it has moved up by one. In mode 0 nothing moves and the two
        // numbers stay equal.
        const int at = row - deleted;
        BOOL ok = TRUE;
        if (nMode == 0)
        {
            for (int k = 0; k < m_keyFields.GetSize() && ok; ++k)
            {
                const CColumn& column = *m_tableColumns.GetAt(m_keyFields.GetAt(k)->GetIndex());
                // With a layout that has title rows, a key in column 0 is kept and marked with a
                // leading *. In other cases the key cell is emptied and the rest of the row stays.
                if (column.columnPosition == 0 && m_layout != 0)
                {
                    char buffer[256];
                    GetCellText(row, 0, buffer, sizeof buffer);
                    ok = m_editor->SetText(sheet, at, 0, CString("*") + buffer);
                }
                else
                    ok = m_editor->ClearCell(sheet, at, column.columnPosition);
            }
        }
        else
        {
            ok = nMode == 1 ? m_editor->DeleteCellsShiftUp(sheet, at, 1, 0, lastColumn)
                            : m_editor->DeleteRows(sheet, at, 1);
            ++deleted;
            m_rowsMoved = TRUE;
        }
        if (!ok)
            return ReportEditFailure();
    }
    if (!any)
        ReportErrorId(IDS_TBL_NOTHING_TO_DELETE);
    return TRUE;
}

// Updates an existing sheet through the base class, or creates the missing one from the source
// rows. In the second case the key values, the result fields and the filter are not used, so all
// source rows are written.
BOOL CExcel5Tbl::ReadUpdateRows(CIoRowArray& sourceRows, const CStringArray& sourceKeySelections,
                                const CStringArray& sourceKeyValues, CColumnArray& extractColumns,
                                const CString& strKeyFields, const CString& strKeyValues,
                                const CString& strResultFields, int nFilter, UINT& nMessageId)
{
    if (!m_isOpen)
        return FALSE;
    if (!m_sheetMissing)
    {
        nMessageId = IDS_TBL_SOURCE_NOT_UPDATED;
        return SheetReadable() && RowsInPlace() &&
               CWksTbl::ReadUpdateRows(sourceRows, sourceKeySelections, sourceKeyValues, extractColumns, strKeyFields,
                                       strKeyValues, strResultFields, nFilter, nMessageId);
    }
    // The new sheet takes the key fields, typed after the first source
    // row's key cells, then the extracted columns.
    CColumnArray keyColumns;
    int start = 0;
    for (int k = 0;; ++k)
    {
        CString name = strKeyFields.Tokenize(",", start);
        // Tokenize makes start negative when no name is left, so the test belongs after the call
        // and before the name is used.
        if (start < 0)
            break;
        name.Trim();
        // The type of a key column is taken from the cell at the same place in the first source
        // row. Without rows, or with fewer key cells than fields, the column becomes a text
        // column.
        const CIoCell* sample = sourceRows.GetSize() > 0 && k < sourceRows.GetAt(0)->keyCells.GetSize()
                                    ? sourceRows.GetAt(0)->keyCells.GetAt(k)
                                    : nullptr;
        short type = sample ? static_cast<short>(sample->GetSqlType()) : static_cast<short>(IOSQL_CHAR);
        keyColumns.Add(new CColumn(name, type, type == IOSQL_CHAR ? 16 : 12, 0, 1, 0));
    }
    if (!CreateTable(sourceRows, keyColumns, extractColumns, CString()))
    {
        nMessageId = IDS_TBL_SOURCE_NOT_UPDATED;
        return FALSE;
    }
    return TRUE;
}

BOOL CExcel5Tbl::DeleteRows(const CString& strKeyFields, const CString& strKeyValues, const CString& strResultFields)
{
    return m_isOpen && SheetReadable() && RowsInPlace() &&
           CWksTbl::DeleteRows(strKeyFields, strKeyValues, strResultFields);
}

// Adds a column directly right of the table and returns its index in m_tableColumns, which is not
// always its sheet column, or -1 on failure. Rows do not move, so m_rowsMoved is not touched.
int CExcel5Tbl::AddColumn(const CColumn& column)
{
    if (!m_isOpen || !SheetReadable())
        return -1;
    int sheet = EditSheet();
    if (sheet < 0)
        return -1;
    // With table columns 0 to 3 the new one goes to 4. In a sheet of 6 columns, the old columns 4
    // and 5 move to 5 and 6 first; in a sheet of 4 columns the header is simply written.
    const int position = LastTableColumn() + 1;
    // Cells right of the table move right; a sheet ending at the table needs no insert.
    if (position < CWksTbl::GetSheetColumnCount() && !m_editor->InsertColumns(sheet, position, 1))
    {
        ReportEditFailure();
        return -1;
    }
    if (!m_editor->SetText(sheet, GetHeaderRow(), position, column.columnName) ||
        (column.columnSize > 0 && !m_editor->SetColumnWidth(sheet, position, std::min<double>(column.columnSize, 255))))
    {
        ReportEditFailure();
        return -1;
    }
    // The column is entered in the list only after the editor has taken the header and the width,
    // so a failed edit adds no column to the table.
    auto* added = new CColumn(column);
    added->columnPosition = position;
    added->columnAdded = 1;
    int index = m_tableColumns.Add(added);
    LogNoteFormat1(IDS_TBL_COLUMN_ADDED, column.columnName);
    return index;
}

// Writes the data cells of all given rows: those with a sheet row in place, the others at the end
// of the table. Key columns are used only when the sheet is being created. A null cell clears its
// target, so an update can also erase values.
BOOL CExcel5Tbl::UpdateAllRows(CIoRowArray& rows, CColumnArray& keyColumns, CColumnArray& dataColumns)
{
    if (!m_isOpen)
        return FALSE;
    if (m_sheetMissing)
        return CreateTable(rows, keyColumns, dataColumns, CString());
    if (!SheetReadable() || !RowsInPlace())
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
    // Data columns the table does not have are passed over without a message. Only when none of
    // them is found does the update fail, and that is before the editor is opened.
    if (!any)
        return ReportError(ResourceOr(IDS_TBL_RESULT_COLUMN_MISSING, "Can Not Find Result Column."));

    int sheet = EditSheet();
    if (sheet < 0)
        return FALSE;

    auto writeRow = [&](const CIoRow& row, int sheetRow)
    {
        for (int j = 0; j < static_cast<int>(sheetColumns.size()) && j < row.dataCells.GetSize(); ++j)
        {
            if (sheetColumns[j] >= 0 && !WriteCell(sheet, sheetRow, sheetColumns[j], *row.dataCells.GetAt(j)))
                return FALSE;
        }
        return TRUE;
    };
    // The first pass writes existing rows and counts the new ones, so that the room for all of
    // them can be made with a single insert before the second pass.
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
        // First free row, just after the last table row. With the table end at 10, a sheet of 15
        // rows and 3 new rows, three rows are inserted at 10, the new data goes to 10, 11 and 12,
        // and the old row 10 becomes 13.
        int at = GetRowCount();
        // Rows below the table (after its blank row) move down rather than being overwritten.
        m_rowsMoved = m_rowsMoved || at < CWksTbl::GetRowCount();
        if (at < CWksTbl::GetRowCount() && !m_editor->InsertRows(sheet, at, appended))
            return ReportError(Fill("Unable to update table [%1]", m_description.sourceText) + "\n" +
                               m_editor->GetErrorMessage());
        for (int i = 0; i < rows.GetSize(); ++i)
        {
            const CIoRow* row = rows.GetAt(i);
            if (row->rowSheetRow < 0 && !writeRow(*row, at++))
                return FALSE;
        }
    }
    return TRUE;
}

// Registers this reader as the one for SourceExcel5 and sends the messages of the automation layer
// to the run log. It has to run before a table of that kind is requested from the factory.
void InstallExcel5TableReader()
{
    SetTableReaderFactory(SourceExcel5, &MakeExcel5Tbl);
    // What the workbook automation layer does instead of a spreadsheet program goes to the run log.
    SetAutomationLogHook([](const CString& text) { WriteRunMessage(text, RUNMSG_INFO); });
}
