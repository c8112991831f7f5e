// The wizard's table writer: the prepared renames, deletions and row updates
// go into the table's workbook through the table library's workbook table,
// which edits only the cells it is given; the workbook is saved through a
// temporary file and a rename, so a failed write leaves it whole.
//
// Deleting rows under the methods 1 and 2 moves the rows below them; the
// table then no longer tells where its rows are, so the deletion is saved
// and the table opened again before the rows are updated.
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/StringIds.h"
#include "tables/Excel5Tbl.h"
#include "tables/TableText.h"
#include "tables/worksheet/WksFile.h"
#include "tables/FormulaRecalculation.h"
#include "ui/wizard/QuorWizard.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>
#include <functional>

namespace
{
// The longest text a workbook cell holds, and the longest sheet name.
constexpr int kMaxCellText = 32767;
constexpr int kMaxSheetName = 31;

// A missing cell and a null cell both give an empty text, so callers may pass nullptr for a row
// that has no key or data cells.
CString CellText(const CIoCell* cell)
{
    CString text;
    if (cell && !cell->IsNull())
        cell->FormatValue(text);
    return text;
}
} // namespace

// The file is named after the table and lies in the model's directory. The extension is the one
// the model uses for its workbooks, or Xlsx when no model is loaded.
CString CQuorWizard::GetNewTablePath(const CString& strTable) const
{
    CString ext = m_pModel ? m_pModel->GetWorkbookExtension() : CString("Xlsx");
    return JoinPath(GetModelDirectory(), strTable + "." + ext);
}

namespace
{
// A text the workbook cannot hold: refused before anything is opened,
// naming table, row and column.
BOOL CheckCellTexts(const CString& strTable, const CIoRowArray& rows, const CColumnArray& columns)
{
    for (int r = 0; r < rows.GetSize(); ++r)
    {
        const CIoRow* row = rows.GetAt(r);
        for (int c = 0; c < row->dataCells.GetSize(); ++c)
        {
            const CIoCell* cell = row->dataCells.GetAt(c);
            // Only character cells are measured; missing, null and numeric cells cannot break the
            // limit. The limit itself is allowed: a text of 32767 characters passes, one of 32768
            // is refused.
            if (!cell || cell->IsNull() || cell->GetSqlType() != IOSQL_CHAR)
                continue;
            if (CString(cell->GetValueText()).GetLength() <= kMaxCellText)
                continue;
            CString text;
            text.Format("The text of table %s, row %s, column %s is longer than %d characters; nothing was written.",
                        strTable.GetString(),
                        CellText(row->keyCells.GetSize() ? row->keyCells.GetAt(0) : nullptr).GetString(),
                        c < columns.GetSize() ? columns.GetAt(c)->columnName.GetString() : "?", kMaxCellText);
            return ShowWarning(text);
        }
    }
    return TRUE;
}
} // namespace

// Writes the prepared rows to the table's sources, or hands over to CreateTable when there is no
// model or the model knows no source for the table. The text check comes first, so a text that is
// too long stops both ways. m_writtenWorkbooks is emptied on entry and therefore lists just the
// workbooks saved by this call.
int CQuorWizard::UpdateTable(const CString& strTable, const CString& strFormat, const CString& strRowSelection,
                             const CString& strColumnSelection, BOOL bReport, BOOL bCloseExcel, int nGroup)
{
    m_writtenWorkbooks.RemoveAll();
    if (!CheckCellTexts(strTable, m_rowsToUpdate, m_dataColumns))
        return WIZ_UPDATE_ROWS_FAILED;
    CStringArray paths, sheets;
    if (!m_pModel || !m_pModel->GetTableSources(strTable, paths, sheets))
        return CreateTable(strTable, bReport, bCloseExcel, nGroup);
    // Unless all parts are to be written, only the first source is used. paths and sheets run in
    // parallel: entry i of one belongs to entry i of the other. Index 0 is read without a test, so
    // a successful GetTableSources must deliver at least one source.
    const int count = m_bWriteAllParts ? paths.GetSize() : 1;
    for (int i = 0; i < count; ++i)
    {
        const int result = WriteSource(strTable, strFormat, paths.GetAt(i), sheets.GetAt(i), strRowSelection,
                                       strColumnSelection, bReport);
        if (result != WIZ_UPDATE_OK)
        {
            // Each part is saved on its own, and a later failure does not undo the earlier ones.
            // If the second of three parts fails, the notice names the first workbook, so that the
            // user knows the table is now partly updated.
            if (m_writtenWorkbooks.GetSize() > 0)
            {
                CString text = "Table " + strTable + " was written to:";
                for (int w = 0; w < m_writtenWorkbooks.GetSize(); ++w)
                    text += "\n" + m_writtenWorkbooks.GetAt(w);
                ShowNotice(text);
            }
            return result;
        }
        // This runs after each part, when that part is already saved. A failed close therefore
        // ends the loop with the remaining parts unwritten, although the current one is on disk.
        if (bCloseExcel && m_pOptions->UpdateMethod == WIZ_UPDATE_EDIT && !CloseOleProgram())
            return WIZ_UPDATE_CLOSE_FAILED;
    }
    return WIZ_UPDATE_OK;
}

// Returns TRUE when the write may go on, which includes the cases with nothing to copy: backups
// switched off, no file yet, or a workbook already copied. The last case matters when several
// parts share a workbook, since a second copy would replace the untouched state with one that is
// already edited.
BOOL CQuorWizard::BackUpWorkbook(const CString& strPath)
{
    if (!m_pOptions->BackupTables || !FileExists(strPath, TRUE) ||
        std::find(m_backedUpWorkbooks.begin(), m_backedUpWorkbooks.end(), strPath) != m_backedUpWorkbooks.end())
        return TRUE;
    const CString extension = m_pOptions->BackupExtension.IsEmpty() ? CString("BAK") : m_pOptions->BackupExtension;
    const CString backup = ReplaceFileExtension(strPath, extension);
    std::string error;
    if (!CopyFileAtomically(strPath.GetString(), backup.GetString(), error, false))
    {
        ShowWarning("The backup " + backup + " of " + strPath + " could not be made (" + CString(error.c_str()) +
                    "); the table was not written.");
        return FALSE;
    }
    // Remembered only after the copy succeeded, so a failed backup is tried again at the next
    // write.
    m_backedUpWorkbooks.push_back(strPath);
    return TRUE;
}

// Writes one source in a fixed order: backup, open, column renames, row deletion, new columns, row
// updates, save. Edits stay unsaved until Close(TRUE), and each failing step leaves through fail,
// which gives them up. The result is WIZ_UPDATE_OK or the code of the step that failed.
int CQuorWizard::WriteSource(const CString& strTable, const CString& strFormat, const CString& strPath,
                             const CString& strSheet, const CString& strRowSelection, const CString& strColumnSelection,
                             BOOL bReport)
{
    (void)strFormat; // the workbook keeps the format it has
    // The model keeps Windows-style source paths; the file is found without regard to case.
    CString resolved;
    // When no file matches, the path is used as given and the open below fails. Messages and the
    // list of written workbooks keep the model's spelling, strPath.
    const CString path = ResolvePathNoCase(strPath, resolved) ? resolved : strPath;
    if (m_pOptions->UpdateMethod != WIZ_UPDATE_EDIT)
        return WIZ_UPDATE_NOT_EDITABLE;
    // The old xls format needs an Office program; without one the write stops here, before a
    // backup is made or the table is opened.
    if (GetPathExtension(strPath).CompareNoCase("xls") == 0 && CXlsxEditor::FindOfficeProgram().IsEmpty())
    {
        ShowWarning(LoadResourceString(IDS_WIZ_CANNOT_LAUNCH) + strPath);
        return WIZ_UPDATE_ATTACH_FAILED;
    }
    if (!EnsureExcel())
        return WIZ_UPDATE_ATTACH_FAILED;

    // Closes without saving and drops the table object, then passes the code through so that
    // callers can return it directly. It also works before the first open, when m_pTable may be
    // empty.
    auto fail = [&](int nResult)
    {
        if (m_pTable)
            m_pTable->Close(FALSE);
        m_pTable.reset();
        if (bReport)
            ShowTableWarning(IDS_WIZ_UPDATE_FAILED, strSheet, strPath);
        return nResult;
    };
    // Used for the first opening and again after rows have moved. Each call makes a new table
    // object, so no row positions of the earlier one survive.
    auto open = [&]()
    {
        m_pTable = std::make_unique<CExcel5Tbl>(m_pLog, m_pIOOptions.get());
        m_pTable->SetUseCache(FALSE);
        CIoTableDescription description;
        description.SetWksSource(path, strSheet, "");
        return m_pTable->Open(description);
    };
    // The copy is taken before the table is opened, so it holds the workbook as it was before this
    // write.
    if (!BackUpWorkbook(path))
        return fail(WIZ_UPDATE_SAVE_FAILED);
    if (!open())
        return fail(WIZ_UPDATE_OPEN_FAILED);

    // Each record carries the old name in its first key cell and the new name in its first data
    // cell. Renames come first so that the column lookups further down find a column under its new
    // name instead of adding it a second time.
    for (int i = 0; i < m_columnRenames.GetSize(); ++i)
    {
        const CIoRow* row = m_columnRenames.GetAt(i);
        const CString oldName = CellText(row->keyCells.GetSize() ? row->keyCells.GetAt(0) : nullptr);
        const CString newName = CellText(row->dataCells.GetSize() ? row->dataCells.GetAt(0) : nullptr);
        if (!m_pTable->RenameColumn(oldName, newName))
            return fail(WIZ_UPDATE_RENAME_FAILED);
    }

    BOOL bRowsMoved = FALSE;
    if (m_rowsToDelete.GetSize() > 0)
    {
        // Every non-comment table row whose ROWNAMES is a key to delete.
        const int keyIndex = m_pTable->FindColumn("ROWNAMES");
        if (keyIndex < 0)
            return fail(WIZ_UPDATE_ROWS_FAILED);
        // FindColumn gives an index into the table's column list, while the cells are read by the
        // column's position, so the one is translated into the other.
        const int keyPosition = m_pTable->GetTableColumns().GetAt(keyIndex)->columnPosition;
        std::vector<CString> keys;
        for (int i = 0; i < m_rowsToDelete.GetSize(); ++i)
        {
            const CIoRow* row = m_rowsToDelete.GetAt(i);
            keys.push_back(CellText(row->keyCells.GetSize() ? row->keyCells.GetAt(0) : nullptr));
        }
        CIoRowArray sheetRows;
        const int rowCount = m_pTable->GetRowCount();
        // The first data row may be reported as negative; the scan then starts at row 0.
        for (int r = std::max(0, m_pTable->GetFirstDataRow()); r < rowCount; ++r)
        {
            if (m_pTable->IsCommentRow(r))
                continue;
            char buffer[512];
            // Emptied first, so that a cell for which nothing is stored compares as an empty text
            // and not as leftover bytes.
            buffer[0] = 0;
            m_pTable->GetCellText(r, keyPosition, buffer, sizeof buffer);
            if (std::find(keys.begin(), keys.end(), CString(buffer)) != keys.end())
                sheetRows.AddRow(r);
        }
        // Finding no matching row is only a warning: the updates below still run and the workbook
        // is still saved.
        if (sheetRows.GetSize() == 0)
            ShowWarningId(IDS_TBL_NOTHING_TO_DELETE);
        else if (!m_pTable->RemoveRows(sheetRows, m_pOptions->RemoveRowMethod))
            return fail(WIZ_UPDATE_ROWS_FAILED);
        // With WIZ_REMOVE_COMMENT the rows keep their places, so the open table stays usable. With
        // another method, removing row 10 brings the old row 11 to 10, and the positions the table
        // knows are out of date.
        bRowsMoved = sheetRows.GetSize() > 0 && m_pOptions->RemoveRowMethod != WIZ_REMOVE_COMMENT;
    }

    if (m_rowsToUpdate.GetSize() > 0)
    {
        if (bRowsMoved)
        {
            // From here on the deletion is on disk. If the reopening or the update fails
            // afterwards, fail drops only the later edits and the deleted rows stay deleted.
            if (!m_pTable->Close(TRUE))
                return fail(WIZ_UPDATE_SAVE_FAILED);
            if (!open())
                return fail(WIZ_UPDATE_OPEN_FAILED);
        }
        // Columns the sheet does not have yet (a new blend, a new property)
        // are added after its last column before the rows are merged.
        for (int c = 0; c < m_dataColumns.GetSize(); ++c)
        {
            const CColumn& column = *m_dataColumns.GetAt(c);
            if (m_pTable->FindColumn(column.columnName) < 0 && m_pTable->AddColumn(column) < 0)
                return fail(WIZ_UPDATE_ROWS_FAILED);
        }
        CStringArray selections, values;
        // selections must end with exactly one entry, to pair with the single "*" in values. "A"
        // splits into one item and is used as split; "A,B" splits into two, so the list is
        // replaced by the whole string "A,B" as one entry. An empty split result is handled the
        // same way.
        SplitCommaList(selections, strRowSelection);
        values.Add("*");
        if (selections.GetSize() != 1)
        {
            selections.RemoveAll();
            selections.Add(strRowSelection);
        }
        UINT nMessageId = 0;
        if (!m_pTable->ReadUpdateRows(m_rowsToUpdate, selections, values, m_dataColumns, "ROWNAMES", strRowSelection,
                                      strColumnSelection, 0, nMessageId))
        {
            // The id stays 0 when the reader has no message of its own; then only the general
            // failure warning from fail may appear.
            if (nMessageId != 0)
                ShowWarningId(nMessageId);
            return fail(WIZ_UPDATE_ROWS_FAILED);
        }
    }
    // Saves whatever was done, also when there were only renames or deletions and the update block
    // was skipped.
    if (!m_pTable->Close(TRUE))
        return fail(WIZ_UPDATE_SAVE_FAILED);
    m_pTable.reset();
    m_writtenWorkbooks.Add(strPath);
    // Called after the table is closed and released, so it works on the saved file. The result
    // returned here does not depend on it.
    RefreshFormulaResults(path, m_strSaveNotes);
    return WIZ_UPDATE_OK;
}

namespace
{
// The function object is built at the first call, so a chooser can be installed even while other
// static objects are still being initialised. Until then it is empty and tests as false.
std::function<BOOL(const CWizardOptions&, CString&)>& FormatChooser()
{
    static std::function<BOOL(const CWizardOptions&, CString&)> chooser;
    return chooser;
}
} // namespace

void SetWizardFormatChooser(std::function<BOOL(const CWizardOptions&, CString&)> chooser)
{
    FormatChooser() = std::move(chooser);
}

// Creates the workbook for a table that has no source yet and then enters it in the model. The
// user's format choice comes first; the name length, the update method and the program are checked
// after it, all before a table is opened.
int CQuorWizard::CreateTable(const CString& strTable, BOOL bReport, BOOL bCloseExcel, int nGroup)
{
    CString format;
    // Without a chooser (no dialog installed) or with message boxes off, no table is created.
    if (!FormatChooser() || !AreMessageBoxesEnabled() || !FormatChooser()(*m_pOptions, format))
    {
        if (bReport)
            ShowWarning(LoadResourceString(IDS_WIZ_CREATE_TABLE_FAILED) + "\n\n" + strTable);
        return WIZ_UPDATE_OPEN_FAILED;
    }
    // The table's name also becomes the sheet's name: 31 characters pass, 32 are refused.
    if (strTable.GetLength() > kMaxSheetName)
    {
        CString text;
        text.Format("The name of table %s is longer than %d characters, the longest sheet name; nothing was written.",
                    strTable.GetString(), kMaxSheetName);
        ShowWarning(text);
        return WIZ_UPDATE_OPEN_FAILED;
    }
    const CString path = GetNewTablePath(strTable);
    const CString title = LoadResourceString(IDS_WIZ_CREATED_BY) + COleDateTime::GetCurrentTime().Format(" %c");
    if (m_pOptions->UpdateMethod != WIZ_UPDATE_EDIT)
    {
        ShowWarningId(IDS_WIZ_METHOD_NOT_AVAILABLE);
        return WIZ_UPDATE_NOT_EDITABLE;
    }
    if (!EnsureExcel())
        return WIZ_UPDATE_ATTACH_FAILED;
    auto fail = [&](int nResult)
    {
        m_pTable.reset();
        if (bReport)
            ShowWarning(LoadResourceString(IDS_WIZ_CREATE_TABLE_FAILED) + "\n\n" + strTable);
        return nResult;
    };
    const CString spec = "OLE2(" + LoadResourceString(IDS_WIZ_FORMAT_EXCEL5) + "," + format + ")";
    m_pTable = std::make_unique<CExcel5Tbl>(m_pLog, m_pIOOptions.get());
    if (!m_pTable->OpenTable(path, spec, strTable, 1))
        return fail(WIZ_UPDATE_OPEN_FAILED);
    if (!m_pTable->CreateTable(m_rowsToUpdate, m_keyColumns, m_dataColumns, title))
        return fail(WIZ_UPDATE_CREATE_FAILED);
    if (!m_pTable->Close(TRUE))
        return fail(WIZ_UPDATE_SAVE_FAILED);
    m_pTable.reset();
    m_writtenWorkbooks.Add(path);
    // The table is entered in the model only after its workbook was saved, so a failed creation
    // leaves no entry without a file behind it.
    m_pModel->m_tables.Add(new CQuorModelFileTable(strTable, path, CString(), GetModelDirectory(), true, nGroup,
                                                   COleDateTime::GetCurrentTime()));
    m_pModel->SortTables();
    // A model file that cannot be saved gives a warning only. The workbook is already written and
    // the table is in the loaded model, so the result remains a success.
    if (!m_pModel->Save(m_pModel->m_strVersion, CQuorModelFile::kDefaultHeader, FALSE))
        ShowWarning("The model file was not saved: " + m_pModel->GetLastError());
    if (bCloseExcel && m_pOptions->UpdateMethod == WIZ_UPDATE_EDIT && !CloseOleProgram())
        return WIZ_UPDATE_CLOSE_FAILED;
    return WIZ_UPDATE_OK;
}
