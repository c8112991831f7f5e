/*
 * Moves submodel records between the wizard's list and a grid of fixed height that shows those
 * from m_nFirstRecord on. The cycle is Store, then a change to the list or the first record, then
 * Fill: Fill clears the cells, so edits not stored before it are lost, and Store needs the old
 * m_nFirstRecord to find the record of each row. The free functions find workbooks, list their
 * sheets, pick those that may be submodels, check a new entry and attach the sheets of added codes
 * to the model's tables. The order of the sheet list matters there, as the first sheet of a name
 * wins.
 */
#include "ui/assistants/SubModsBinding.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/TableFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/Workbook.h"
#include "resources/StringIds.h"
#include "ui/wizard/WizardOptions.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace
{

void Beep()
{
    GetMessagePresenter().Beep(MB_OK);
}

bool IsWorkbookFile(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    // The parameter is unsigned char because tolower is undefined for a negative char, which a
    // non-ASCII byte may be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".xls" || ext == ".xlw" || ext == ".xlsx";
}
} // namespace

// The columns must be added in the order of SubModsGridColumn, since Fill and Store address the
// cells by those values.
void CSubModsWizGrid::DefineColumns()
{
    AddColumn(CWizGridCol("Submod", WIZ_COL_TEXT, 4, FALSE, TRUE));
    AddColumn(CWizGridCol("Description", WIZ_COL_TEXT, 20, FALSE, TRUE));
    CWizGridCol report("Report", WIZ_COL_YES_NO, 1, FALSE, TRUE);
    report.m_listEntries = {"Yes", "No"};
    AddColumn(report);
    CWizGridCol combine("Combine", WIZ_COL_NUMBER, 1, FALSE, TRUE);
    combine.SetDecimals(0);
    AddColumn(combine);
}

CSubModsBinding::CSubModsBinding(CQuorWizard& wizard, CSubModsWizGrid& grid) : m_wizard(wizard), m_grid(grid) {}

void CSubModsBinding::Fill()
{
    m_grid.ClearCells();
    const BOOL bOverwrite = m_wizard.m_pOptions->OverwriteFormulas;
    // While formulas may not be overwritten, a cell whose value came from one is locked.
    auto locked = [bOverwrite](const CNullableValue& value) { return !bOverwrite && value.IsFromFormula(); };
    const CSubModArray& records = m_wizard.m_subMods;
    for (int i = 0; i < kSubModsGridRows; ++i)
    {
        const int index = m_nFirstRecord + i;
        if (index >= records.GetSize())
        {
            // Rows past the last record are locked, as Store would have no record to put their
            // text in.
            for (int c = 0; c < m_grid.GetColumnCount(); ++c)
                m_grid.SetCellReadOnly(i, c, TRUE);
            continue;
        }
        const CSubMod& record = *records.GetAt(index);
        m_grid.SetCellReadOnly(i, SMC_CODE, TRUE);
        if (!record.m_code.IsNull())
            m_grid.SetCellTextAndLock(i, SMC_CODE, record.m_code.GetText(), locked(record.m_code));
        if (!record.m_text.IsNull())
            m_grid.SetCellTextAndLock(i, SMC_DESCRIPTION, record.m_text.GetText(), locked(record.m_text));
        if (!record.m_report.IsNull())
            m_grid.SetCellYesNoValue(i, SMC_REPORT, record.m_report.GetValue() != 0, locked(record.m_report));
        if (!record.m_combine.IsNull())
            m_grid.SetCellValueAndLock(i, SMC_COMBINE, record.m_combine.GetValue(), locked(record.m_combine));
    }
}

void CSubModsBinding::Store()
{
    // Text still in an open editor is not in its cell yet, and the loop below reads only the
    // cells.
    if (m_grid.IsEditorActive())
        m_grid.OnEditorMessage(WIZ_EDIT_COMMIT);
    CSubModArray& records = m_wizard.m_subMods;
    auto clear = [](CNullableValue& value)
    {
        // The value is marked as absent and changed at once. One that was null already is left
        // alone, so clearing an empty field counts as no change.
        if (!value.IsNull())
            value.SetFlags(value.GetFlags() | CNullableValue::FlagNoValue | CNullableValue::FlagChangedAny);
    };
    for (int i = 0; i < kSubModsGridRows && m_nFirstRecord + i < records.GetSize(); ++i)
    {
        CSubMod& record = *records.GetAt(m_nFirstRecord + i);
        for (int c = 0; c < m_grid.GetColumnCount(); ++c)
        {
            // Untouched cells are not written back, so their records keep the value and flags they
            // had.
            if (!m_grid.IsCellModified(i, c))
                continue;
            const BOOL bEmpty = m_grid.IsCellEmpty(i, c);
            switch (c)
            {
            case SMC_CODE:
                if (bEmpty)
                {
                    // A record cannot lose its code: the user hears a beep and the record keeps
                    // the old one. The break leaves only the switch, so the row's other cells are
                    // still stored.
                    Beep();
                    break;
                }
                record.m_code.SetText(m_grid.GetCellText(i, c));
                m_grid.AcceptCellText(i, c);
                break;
            case SMC_DESCRIPTION: record.m_text.SetText(bEmpty ? "" : m_grid.GetCellText(i, c).GetString()); break;
            case SMC_REPORT:
                if (bEmpty)
                    clear(record.m_report);
                else
                    record.m_report.SetValue(m_grid.IsCellYes(i, c) ? 1 : 0);
                break;
            // With four columns only SMC_COMBINE is left for this branch.
            default:
                if (bEmpty)
                    clear(record.m_combine);
                else
                    record.m_combine.SetValue(static_cast<std::int32_t>(m_grid.GetCellValue(i, c)));
                break;
            }
        }
    }
}

BOOL CSubModsBinding::Scroll(SDScrollCode code, int nThumb)
{
    // The new position is compared with m_nScrollPos, not m_nFirstRecord; AddRecord relies on this
    // when it resets the former.
    const int p = ScrolledPosition(code, m_nScrollPos, nThumb, RecordCount(), kSubModsGridRows);
    if (p == m_nScrollPos)
        return FALSE;
    m_nScrollPos = p;
    // Store must run before m_nFirstRecord moves. Going from record 3 to 4, row 0 still holds the
    // edits of record 3; with the order turned round they would land in record 4.
    Store();
    m_nFirstRecord = p;
    Fill();
    return TRUE;
}

BOOL CSubModsBinding::Remove()
{
    const int nIndex = m_nFirstRecord + m_grid.GetCurrentRow();
    if (m_grid.GetCurrentRow() < 0 || nIndex >= RecordCount())
        return Beep(), FALSE;
    // The rows are matched to records by position, so the edits must be stored before the deletion
    // shifts the later records up.
    Store();
    CSubModArray& records = m_wizard.m_subMods;
    const CSubMod& record = *records.GetAt(nIndex);
    // A record with no loaded code leaves nothing to note. The loaded code is taken instead of
    // m_code, because the user may have edited the latter, and it is read before DeleteAt drops
    // the record.
    if (!record.m_loadedCode.IsEmpty())
        m_wizard.m_deletedSubModNames.Add(record.m_loadedCode);
    records.DeleteAt(nIndex);
    // The view steps back by one so that the grid stays full: of 16 records seen from 2 on, 15
    // remain, and from 1 on they fill all 14 rows.
    if (m_nFirstRecord > 0)
        m_nScrollPos = --m_nFirstRecord;
    Fill();
    return TRUE;
}

void CSubModsBinding::AddRecord(const CString& strCode, BOOL bReport, int nCombine)
{
    // Edits are stored while the list still matches the rows on the screen.
    Store();
    auto* record = new CSubMod;
    record->m_code.SetText(strCode);
    record->m_report.SetValue(bReport ? 1 : 0);
    if (nCombine != -1)
        record->m_combine.SetValue(nCombine);
    m_wizard.m_subMods.Add(record);
    m_addedSubmodels.Add(strCode);
    // Resetting the position makes Scroll see a move whenever the bottom is not 0. The Store
    // inside it still uses the old m_nFirstRecord, so it meets the same records. If the bottom is
    // 0, Scroll returns FALSE and does nothing, and both positions are set to 0 here.
    m_nScrollPos = 0;
    if (!Scroll(SDS_BOTTOM))
        m_nFirstRecord = m_nScrollPos = 0;
    // The new record is the last one: with 20 records it is in row 13, with 5 in row 4.
    m_grid.SelectCell(std::min(kSubModsGridRows, RecordCount()) - 1, SMC_CODE);
    Fill();
}

std::vector<CString> FindModelWorkbooks(const CString& strFolder)
{
    namespace fs = std::filesystem;
    std::vector<CString> found;
    auto add = [&found](const fs::path& file)
    {
        // A path known already, in whatever case, is not added again, so its first place in the
        // list counts.
        const CString path = PathFromUtf8(file.string());
        for (const CString& known : found)
            if (known.CompareNoCase(path) == 0)
                return;
        found.push_back(path);
    };
    std::error_code ec;
    const fs::path root(PathToUtf8(strFolder));
    std::vector<fs::path> subfolders;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ec))
    {
        if (entry.is_directory(ec))
            subfolders.push_back(entry.path());
        else if (entry.is_regular_file(ec) && IsWorkbookFile(entry.path()))
            add(entry.path());
    }
    // Sorted before the subfolders are read, so the folder's own workbooks stay ahead of theirs.
    // When the list goes on to RegisterAddedSubmodelSheets, a sheet in the model's folder thus
    // wins over one of the same name further down.
    std::sort(found.begin(), found.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    std::sort(subfolders.begin(), subfolders.end());
    for (const fs::path& folder : subfolders)
    {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && IsWorkbookFile(entry.path()))
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            add(file);
    }
    return found;
}

std::vector<CListedSheet> ListWorkbookSheets(const std::vector<CString>& workbooks)
{
    std::vector<CListedSheet> sheets;
    for (const CString& path : workbooks)
    {
        CWorkbook book;
        // A workbook that does not open adds no sheets and does not stop the others.
        if (!book.Open(path))
            continue;
        for (int i = 0; i < book.GetSheetCount(); ++i)
            sheets.push_back({book.GetSheetName(i), path});
    }
    return sheets;
}

std::vector<CString> SubmodelCandidates(const std::vector<CListedSheet>& sheets, const CSubModArray& subMods)
{
    std::vector<CString> candidates;
    for (const CListedSheet& sheet : sheets)
    {
        const CString& name = sheet.name;
        // SELL would pass the first two tests, so it is excluded by name. Only a capital S counts
        // here.
        if (name.GetLength() != 4 || name[0] != 'S' || name.CompareNoCase("SELL") == 0)
            continue;
        BOOL bListed = FALSE;
        for (int i = 0; i < subMods.GetSize() && !bListed; ++i)
            bListed = subMods.GetAt(i)->m_code.GetText() == name;
        if (!bListed && std::find(candidates.begin(), candidates.end(), name) == candidates.end())
            candidates.push_back(name);
    }
    return candidates;
}

std::vector<CString> CombineGroups(const CSubModArray& subMods)
{
    std::vector<CString> groups;
    for (int i = 0; i < subMods.GetSize(); ++i)
    {
        const CNullableInt& combine = subMods.GetAt(i)->m_combine;
        // A record without a group adds nothing; groups 2, 1, 2 give "2", "1".
        if (combine.IsNull())
            continue;
        CString text;
        text.Format("%d", combine.GetValue());
        if (std::find(groups.begin(), groups.end(), text) == groups.end())
            groups.push_back(text);
    }
    return groups;
}

BOOL CheckNewSubModEntry(const CString& strCode, const CString& strCombine, const CString& strReport,
                         CNewSubModEntry& entry)
{
    // On either warning, entry is left as it was.
    if (strCode.IsEmpty())
        return ShowWarningId(IDS_SUBMOD_CODE_MISSING), FALSE;
    if (strCode.GetLength() != 4 || (strCode[0] != 'S' && strCode[0] != 's'))
        return ShowWarningFormat1(IDS_SUBMOD_CODE_INVALID, strCode), FALSE;
    entry.strCode = strCode;
    entry.nCombine = strCombine.IsEmpty() ? -1 : std::atoi(strCombine.GetString());
    // Text that does not start with a digit gives group 0. This also covers "-1", which atoi would
    // turn into the value that means no group.
    if (!strCombine.IsEmpty() && !std::isdigit(static_cast<unsigned char>(strCombine[0])))
        entry.nCombine = 0;
    entry.bReport = strReport == "Yes";
    return TRUE;
}

BOOL RegisterAddedSubmodelSheets(CQuorModelFile& model, const CStringArray& added,
                                 const std::vector<CListedSheet>& sheets)
{
    BOOL bAdded = FALSE;
    for (int i = 0; i < added.GetSize(); ++i)
    {
        const CString& code = added.GetAt(i);
        model.SyncSubmodelTables();
        CQuorModelFileTable* table = model.FindTable(code);
        // A code without a table in the model file is passed over and does not count as a failure.
        if (!table)
            continue;
        auto sheet = std::find_if(sheets.begin(), sheets.end(), [&](const CListedSheet& s) { return s.name == code; });
        if (sheet == sheets.end() || sheet->workbook.IsEmpty())
            continue;
        table->AddSource(sheet->workbook, code, model.GetModelDirectory(), true,
                         GetFileModificationTime(sheet->workbook));
        bAdded = TRUE;
    }
    // With no source added the model file is not written, and the result is still TRUE.
    if (!bAdded)
        return TRUE;
    if (!model.Save(AppSession().Version(), LoadResourceString(IDS_FILE_MAINTAINED_BY_QUOR), FALSE))
    {
        ShowWarning("The model file could not be saved: " + model.GetLastError());
        return FALSE;
    }
    return TRUE;
}
