// The writers of the data the assay product returns: the cell writer that
// puts a sheet's cells into its workbook, the cell rules of the assay
// tables, the MICROCUT workbook, CRDDISTL, the purchase tables, the assay
// tables, and the spot-crude evaluation cases with their run.
#include "integration/assay/AssayManager.h"

#include "integration/assay/AssayNameLists.h"
#include "integration/assay/AssayTableReaders.h"

#include "appcore/AppSession.h"
#include "appcore/IntegrationAppState.h"
#include "appcore/RunLog.h"
#include "cases/AssembledCase.h"
#include "cases/CaseAssembly.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "cases/XlsxCaseWorkbookWriter.h"
#include "model/AppRunServices.h"
#include "model/LocalModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/FormulaRecalculation.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sstream>

namespace assay
{

namespace
{

CString Text(const std::string& s)
{
    return CString(s.c_str());
}

std::string Str(const CString& s)
{
    return s.str();
}

// The limit lies a little below the marker, at 9.99e29, so a 1e30 that lost digits on the way
// still counts as no value. A large negative number counts as a value.
bool NoValue(double v)
{
    return v >= kNoValue * 0.999;
}

// The tag of a plant of the current global model: the code of the first
// entry of its MODELS list named so (ignoring case); empty when none is.
CString LocalModelTag(const CString& name)
{
    const CLocalModelLists& locals = AppSession().EnsureLocalModels();
    for (int i = 0; i < locals.m_localModelList.GetSize(); ++i)
    {
        const CLocalModel* local = locals.m_localModelList.GetAt(i);
        if (local && local->TextString.CompareNoCase(name) == 0)
            return local->CodeString;
    }
    return CString();
}

// Gives null when the read ends with a status other than 0, so callers test the pointer before
// they ask for sources or columns.
std::unique_ptr<CQuorIoTable> ReadWritableTable(const CQuorModelFile& model, const CString& name)
{
    // The workbooks may have been written since they were last read.
    ReleaseWksFileCache(TRUE);
    const CTableSourceListOf<CQuorModelFile> sources(model);
    auto table = std::make_unique<CQuorIoTable>(name, "*", "*", &sources, nullptr, "ROWNAMES", TRUE);
    if (table->GetReadStatus() != 0)
        return nullptr;
    return table;
}

// One list stands for one sheet of one workbook, created at first use and matched by exact text.
// The returned reference stays valid while further lists are added, because the outer vector holds
// pointers and growing it moves those, not the lists. Callers rely on this when they keep a list
// across later calls.
AssaySheetEntryList& ListFor(AssaySheetEntryLists& lists, const CString& workbook, const CString& sheet)
{
    for (const auto& l : lists)
        if (l->workbook == workbook && l->sheet == sheet)
            return *l;
    lists.push_back(std::make_unique<AssaySheetEntryList>(workbook, sheet));
    return *lists.back();
}

// Row and column names identify the cell in the table; sheetRow and sheetColumn are its place in
// the sheet, with a negative number for a place not known yet. An empty text means that the value
// counts, and kNoValue then clears the cell.
std::unique_ptr<AssayDataEntry> NewEntry(const CString& row, const CString& column, const std::string& text,
                                         double value, int sheetRow, int sheetColumn)
{
    auto e = std::make_unique<AssayDataEntry>();
    e->rowName = Str(row);
    e->columnName = Str(column);
    e->text = text;
    e->value = value;
    e->row = sheetRow;
    e->column = sheetColumn;
    return e;
}

// The lists that stage cells, in list order.
std::vector<AssaySheetEntryList*> StagingLists(const AssaySheetEntryLists& lists)
{
    // Collected as plain pointers before any cell is placed, because placing calls ListFor, which
    // may append to the outer vector and would break a loop running over it. The lists themselves
    // do not move.
    std::vector<AssaySheetEntryList*> staged;
    for (const auto& l : lists)
        if (l->IsStaging())
            staged.push_back(l.get());
    return staged;
}

// The name's index in the list; a name not there yet is added at its end.
int IndexAddingName(const CString& name, std::vector<CString>& list)
{
    // Callers use the index as an offset below a sheet's last row. With last row 40 the first new
    // name gets index 0 and row 41, the second row 42, and a repeat of the first name comes back
    // to row 41.
    const int k = FindNameInList(name, list);
    if (k >= 0)
        return k;
    list.push_back(name);
    return static_cast<int>(list.size()) - 1;
}

// The names of the new rows, in the key column of each sheet that holds the
// table's row `anchor`, after the sheet's last row.
void AddNewRowNames(AssaySheetEntryLists& lists, CQuorIoTable& table, const CString& anchor,
                    const std::vector<CString>& newRows)
{
    if (newRows.empty())
        return;
    for (int s : table.GetRowSources(anchor))
    {
        const CIoTableDescription* d = table.tableSources.GetAt(s);
        if (!d || d->sourceText.IsEmpty())
            continue;
        // Asked for each source separately: sheets of one table differ in length and key column,
        // so the same new row may lie at different heights in them.
        const int last = table.GetSourceLastRow(d->sourceText, d->tableName);
        const int key = table.GetSourceKeyColumn(d->sourceText, d->tableName);
        // The k-th name goes to last + 1 + k, the same sum by which the callers place the cells of
        // new rows. The order of newRows must therefore not change between placing the cells and
        // this call, or names and values would part. A negative key column falls back to column 0.
        for (size_t k = 0; k < newRows.size(); ++k)
            ListFor(lists, d->sourceText, d->tableName)
                .entries.push_back(NewEntry(newRows[k], "ROWNAMES", Str(newRows[k]), 0, last + 1 + static_cast<int>(k),
                                            key < 0 ? 0 : key));
    }
}

// Where the table's cell of a row and a crude column lies; a row the table
// does not hold is looked for in its starred rows when `starredToo`.
struct CellPlace
{
    // Row and column in the sheet, negative when the table does not know the cell; workbook and
    // sheet say where it lies.
    int row;
    int column;
    CString workbook;
    CString sheet;
};

CellPlace LocateCell(CQuorIoTable& table, const CString& name, const CString& tag, bool starredToo)
{
    CellPlace at{table.GetSheetRowByName(name, tag), table.GetSheetColumnByName(name, tag), CString(), CString()};
    // The starred rows are asked when the normal lookup found neither row nor column, and then all
    // four parts come from them, so a place is not mixed from two lookups.
    if (starredToo && at.row < 0 && at.column < 0)
    {
        at.row = table.GetSheetRowInStarRowsByName(name, tag);
        at.column = table.GetSheetColumnInStarRowsByName(name, tag);
        table.GetCellWorkbookByNameInStarRows(at.workbook, name, tag);
        table.GetCellSheetByNameInStarRows(at.sheet, name, tag);
    }
    else
    {
        table.GetCellWorkbookByName(at.workbook, name, tag);
        table.GetCellSheetByName(at.sheet, name, tag);
    }
    return at;
}

// The first data row's index in the first source's rows: the anchor row.
CString AnchorRow(const CQuorIoTable& table)
{
    if (table.tableSources.GetSize() == 0)
        return CString();
    // The row with index rowsRead - 1 is the anchor: after 12 rows read from the first source it
    // is row 11. Callers pair its name with a column name to learn that column's sheet and
    // position. The name is empty when the table has no source, the source gave no rows, or its
    // count exceeds the table's rows.
    const int n = table.tableSources.GetAt(0)->rowsRead;
    if (n <= 0 || n > table.GetRowCount())
        return CString();
    CString name;
    table.GetRowName(name, n - 1);
    return name;
}

} // namespace

// ------------------------------------------------------------- cell writer

bool CAssayManager::WriteSheetEntries(AssaySheetEntryLists& lists)
{
    bool result = true;
    // Formulas reading the written cells get their results once per workbook,
    // after its last sheet is saved.
    std::vector<CString> saved;
    // Shared by the normal end and the early return below, so workbooks saved before a failure
    // still get their formula results.
    const auto refreshFormulas = [&saved]()
    {
        for (const CString& book : saved)
        {
            CString note;
            RefreshFormulaResults(book, note);
            if (!note.IsEmpty())
                WriteRunMessage(note.TrimRight(), RUNMSG_WARNING);
        }
    };
    for (size_t i = 0; i < lists.size(); ++i)
    {
        AssaySheetEntryList& list = *lists[i];
        // Cells left in a staging list found no sheet; they are passed over here and dropped when
        // the lists are cleared.
        if (list.IsStaging())
            continue;
        if (list.workbook.IsEmpty())
            result = false;
        CXlsxEditor editor;
        int sheet = -1;
        CString why;
        // The model file keeps paths in lower case: the file is found without regard to case.
        CString path = list.workbook;
        CString resolved;
        if (!path.IsEmpty() && ResolvePathNoCase(path, resolved))
            path = resolved;
        if (!path.IsEmpty() && editor.Open(path))
        {
            // An empty sheet name means the first sheet, index 0. Otherwise -1 keeps the search
            // going until a name matches without regard to case, and a -1 that remains leads to
            // the error below.
            sheet = list.sheet.IsEmpty() ? 0 : -1;
            for (int s = 0; s < editor.GetSheetCount() && sheet < 0; ++s)
                if (editor.GetSheetName(s).CompareNoCase(list.sheet) == 0)
                    sheet = s;
            if (sheet < 0)
                why = "the workbook has no sheet " + list.sheet + ".";
        }
        else
            why = editor.GetErrorMessage();
        // One workbook that cannot be opened, or lacks the sheet, ends the whole call: the
        // remaining lists are dropped unwritten, while the workbooks saved before it keep their
        // changes. An empty path also ends here, since the editor is then not opened.
        if (sheet < 0)
        {
            CString text = "Can't create file:" + list.workbook + "\n\nPlease make sure that this file is not in use.";
            if (!why.IsEmpty())
                text += "\n" + why;
            WriteRunMessage(text, RUNMSG_ERROR);
            ShowWarning(text);
            lists.clear();
            refreshFormulas();
            return false;
        }
        for (const auto& e : list.entries)
        {
            // A cell whose place was not found carries a negative row or column and is left out
            // without a message.
            if (e->row < 0 || e->column < 0)
                continue;
            BOOL ok = TRUE;
            // The text selects the action, in this order: empty writes the number or clears the
            // cell, "COPY FORMULA" copies within the row, a leading '=' sets a formula without
            // that sign, anything else is plain text. For a copy the value holds the source
            // column: value 4 at row 10, column 7 copies the formula of column 4 in row 10 to
            // column 7. Entries run in list order, so a later entry for the same cell wins.
            if (e->text.empty())
                ok = NoValue(e->value) ? editor.ClearCell(sheet, e->row, e->column)
                                       : editor.SetNumber(sheet, e->row, e->column, e->value);
            else if (e->text == "COPY FORMULA")
                ok = editor.CopyFormula(sheet, e->row, static_cast<int>(e->value), e->row, e->column);
            else if (e->text[0] == '=')
                ok = editor.SetFormula(sheet, e->row, e->column, Text(e->text.substr(1)));
            else
                ok = editor.SetText(sheet, e->row, e->column, Text(e->text));
            // A single refused cell gives a warning and the loop goes on; it does not change the
            // result of the call.
            if (!ok)
            {
                CString text;
                text.Format("Error writing value in row %d, column %d in %s sheet", e->row, e->column,
                            list.sheet.GetString());
                WriteRunMessage(text + ": " + editor.GetErrorMessage(), RUNMSG_WARNING);
            }
        }
        // A list covers one sheet, so a workbook with two sheets is opened and saved twice. Its
        // path enters `saved` once, which gives one formula refresh. A failed save makes the
        // result false but does not stop the following lists.
        if (!editor.Save())
        {
            const CString text = editor.GetErrorMessage();
            WriteRunMessage(text, RUNMSG_ERROR);
            ShowWarning(text);
            result = false;
        }
        else if (std::none_of(saved.begin(), saved.end(), [&path](const CString& b) { return b == path; }))
            saved.push_back(path);
    }
    // The entries are used up here; the caller gets its lists back empty.
    lists.clear();
    refreshFormulas();
    return result;
}

// -------------------------------------------------------------- cell rules

bool CAssayManager::IsCrudeStarRow(const char* name)
{
    if (!name || name[0] != '*')
        return false;
    const CString n(name);
    // Looks at positions 4 to 6: in "*NAMCRD" the star and three letters come first, then "CRD".
    // What follows position 6 is ignored, and "CRD" must be in upper case.
    return n.Mid(4, 3) == "CRD";
}

bool CAssayManager::IsCrudeHeaderRow(const char* name)
{
    if (!IsCrudeStarRow(name))
        return false;
    const CString n(name);
    // Although these comparisons ignore case, IsCrudeStarRow has already asked for an upper-case
    // "CRD": "*namCRD" passes and "*namcrd" does not.
    return n.CompareNoCase("*NAMCRD") == 0 || n.CompareNoCase("*AIDCRD") == 0 || n.CompareNoCase("*REFCRD") == 0;
}

bool CAssayManager::HasCrudeStarRow(const char* name, const char* crude, const CQuorIoTable& table)
{
    if (!name || !IsCrudeStarRow(name))
        return false;
    // Both lookups must succeed, so the starred row has to exist with a cell for this crude. A
    // null crude is searched as an empty name.
    return table.GetSheetRowInStarRowsByName(name, crude ? crude : "") != -1 &&
           table.GetSheetColumnInStarRowsByName(name, crude ? crude : "") != -1;
}

// The result tells whether the cell is a formula, not whether it was found: a plain cell fills
// text and still gives false. Data rows are searched before starred ones, and text is emptied
// first so that a failed search leaves nothing from an earlier call.
bool CAssayManager::GetReferenceCell(const CString& row, const CString& column, const CQuorIoTable& table,
                                     CString& text)
{
    text.Empty();
    const int c = table.FindColumn(column);
    if (c < 0)
        return false;
    int r = table.FindRowName(row);
    if (r >= 0)
    {
        table.GetText(text, r, c);
        return table.IsFormula(r, c) != FALSE;
    }
    r = table.FindRowByKeyInStarRows(row, 0);
    if (r >= 0)
    {
        table.GetTextInStarRows(text, r, c);
        return table.IsFormulaInStarRows(r, c) != FALSE;
    }
    return false;
}

bool CAssayManager::CommitTextEntry(AssaySheetEntryList& list, std::unique_ptr<AssayDataEntry> pending, bool isNew,
                                    const std::string& description)
{
    // The entry belongs to this call. It joins the list when the row is new and has a description;
    // otherwise it is destroyed with the parameter, and the result is true either way.
    if (pending && isNew && !description.empty())
        list.entries.push_back(std::move(pending));
    return true;
}

AssayDataEntry& CAssayManager::MakeTemperatureRowEntry(AssayDataEntry& out, const AssayPropertyRecord& property)
{
    // A number takes precedence over the text; the text, which may be a formula, is used when
    // there is no number.
    if (!NoValue(property.value))
    {
        out.value = property.value;
        out.text.clear();
    }
    else
    {
        out.value = kNoValue;
        out.text = property.text;
    }
    return out;
}

AssayDataEntry& CAssayManager::MergeAssayValue(AssayDataEntry& out, const AssayPropertyRecord& property, bool hasText,
                                               bool cellIsFormula, const CString&, bool& write)
{
    const bool value = !NoValue(property.value);
    out.text.clear();
    out.value = value ? property.value : kNoValue;
    // Without text the cell is written in any case, and a missing number then clears it. With text
    // it is written when there is a number and the present cell holds no formula. So text with
    // value 5 over a formula leaves the formula in place, while over a plain cell it writes 5. The
    // text itself is not passed on.
    write = !hasText || (value && !cellIsFormula);
    return out;
}

AssayDataEntry& CAssayManager::MakePropertyEntry(AssayDataEntry& out, const AssayPropertyRecord& property,
                                                 const char* row, const char* crude, const CQuorIoTable& table,
                                                 bool& write)
{
    // These defaults hold for a crude that has no column in the table yet: text and value go on
    // unchanged, and the entry is to be written.
    write = true;
    out.text = property.text;
    out.value = property.value;
    if (!row || !crude || table.FindColumn(crude) == -1)
        return out;
    const bool hasText = !property.text.empty();
    bool formula = false;
    CString cellText;
    // The formula test applies to names found among the data rows; for other rows `formula` stays
    // false.
    if (table.FindRowName(row) >= 0)
        formula = GetReferenceCell(row, crude, table, cellText);
    // Starred cut values leave before the merge, so an existing formula does not hold them back
    // and `write` stays true.
    if (IsStarredCutValueRow(row))
        return MakeTemperatureRowEntry(out, property);
    return MergeAssayValue(out, property, hasText, formula, cellText, write);
}

// ------------------------------------------------------- MICROCUT workbook

bool CAssayManager::WriteMicrocutTable(const AssayLibraryList& libraries, CString table)
{
    const CString path = JoinPath(m_model->GetModelDirectory(), workbookCopies.empty() ? CString() : workbookCopies[0]);
    CXlsxEditor editor;
    editor.CreateNew("MICROCUT");
    const AssayLibraryRecord* chosen = nullptr;
    // An empty table name takes the first library; otherwise the name must match exactly. If none
    // matches, the workbook is still saved, with its sheet left empty.
    for (const auto& l : libraries)
        if (table.IsEmpty() || Text(l->name) == table)
        {
            chosen = l.get();
            break;
        }
    if (chosen)
    {
        char stamp[128] = {};
        const std::time_t now = std::time(nullptr);
        std::strftime(stamp, sizeof stamp, "%c", std::localtime(&now));
        editor.SetText(0, 0, 0, "* TABLE MICROCUTS");
        editor.SetText(0, 1, 0, CString("* EXPORTED FROM ASSAY MANAGER ON ") + stamp);
        editor.SetText(0, 2, 0, "* ");
        editor.SetText(0, 3, 0, "ROWNAMES");
        editor.SetText(0, 3, 1, "TEXT");
        editor.SetText(0, 4, 0, "* ");
        editor.SetColumnWidth(0, 1, 72);
        for (size_t k = 0; k < chosen->crudes.size(); ++k)
        {
            const AssayCrudeRecord& crude = *chosen->crudes[k];
            // Columns 0 and 1 hold row names and texts, so the first crude goes to column 2 and
            // the third to column 4. Rows 0 to 4 are the heading, and data starts at row 5.
            const int c = 2 + static_cast<int>(k);
            editor.SetText(0, 3, c, Text(crude.name));
            int row = 5;
            for (const auto& v : crude.values)
            {
                // Row names and texts are written along with the first crude only. Later crudes
                // fill their column by position, so they must carry the same values, cuts and
                // properties in the same order, or their numbers would stand beside other names.
                if (c == 2)
                {
                    editor.SetText(0, row, 0, Text(v->name));
                    editor.SetText(0, row, 1, Text(v->description));
                }
                if (Text(v->name).CompareNoCase("*NAMCRD") == 0)
                    editor.SetText(0, row, c, Text(v->text));
                else if (!NoValue(v->value))
                    editor.SetNumber(0, row, c, v->value);
                // Counts on even when nothing was written, here and for the properties below,
                // because a missing number must not shift the rows under it.
                ++row;
            }
            for (const auto& cut : crude.cuts)
                for (const auto& p : cut->properties)
                {
                    if (c == 2)
                    {
                        // A property whose description equals that of its cut is labelled as the
                        // yield, "Yield for cut ..."; one with its own description is named by it,
                        // followed by the cut.
                        const CString text = p->description != cut->description
                                                 ? Text(p->description) + " for cut " + Text(cut->description)
                                                 : "Yield for cut " + Text(cut->description);
                        editor.SetText(0, row, 0, Text(p->name) + Text(cut->name));
                        editor.SetText(0, row, 1, text);
                    }
                    if (!NoValue(p->value))
                        editor.SetNumber(0, row, c, p->value);
                    ++row;
                }
        }
    }
    // The test for an empty list of copies comes first: without a file name the path would be the
    // bare model folder, and no save is tried.
    if (workbookCopies.empty() || !editor.SaveAs(path))
    {
        CString text = "Unable to create table " + path +
                       "\n\nPlease make sure that this table is not open and that the destination directory is not "
                       "read only.";
        WriteRunMessage(text + "\n" + editor.GetErrorMessage(), RUNMSG_ERROR);
        ShowWarning(text);
        return false;
    }
    return true;
}

// ----------------------------------------------------------------- CRDDISTL

bool CAssayManager::WriteCrudeDistillationTable(AssayLibraryList& units)
{
    std::unique_ptr<CQuorIoTable> table = ReadWritableTable(*m_model, "CRDDISTL");
    if (!table || table->tableSources.GetSize() == 0)
    {
        WriteRunMessage("CRDDISTL has no source to write the returned crude units into.", RUNMSG_ERROR);
        return false;
    }
    const bool hasText = table->FindColumn("TEXT") > 0;
    AssaySheetEntryLists lists;
    std::vector<CString> seen, newRows;
    for (auto& unit : units)
    {
        const CString column = Text(unit->name);
        for (auto& crude : unit->crudes)
        {
            bool blanking = false;
            if (!crude->name.empty() && crude->name[0] == '!')
            {
                // "!ABC" becomes "ABC" in the caller's record as well. The mark survives in
                // `blanking` alone, which the loop over the values needs.
                crude->name = crude->name.substr(1, 3);
                blanking = true;
            }
            for (const auto& v : crude->values)
            {
                const CString row = Text(v->name) + Text(crude->name);
                // For a marked crude the EST cell is cleared, by an empty text with kNoValue,
                // whatever value came back. Its other values are written as usual.
                const bool blank = blanking && v->name == "EST";
                const int r = table->GetSheetRowByName(row, column);
                const int c = table->GetSheetColumnByName(row, column);
                // A cell that the table does not know is filed under kNewData for workbook and
                // sheet, and is placed further down once the rows to add are known.
                CString wb = kNewData, sh = kNewData;
                if (r >= 0 && c >= 0)
                {
                    table->GetCellWorkbookByName(wb, row, column);
                    table->GetCellSheetByName(sh, row, column);
                }
                AssaySheetEntryList& list = ListFor(lists, wb, sh);
                list.entries.push_back(
                    NewEntry(row, column, blank ? std::string() : v->text, blank ? kNoValue : v->value, r, c));
                // The row is marked as seen before the description is tested, so the first crude
                // that brings the row decides whether a text is written for it.
                if (hasText && AddNameToList(row, seen) && !crude->description.empty())
                    list.entries.push_back(NewEntry(row, "TEXT", crude->description, kNoValue, r,
                                                    table->GetSheetColumnByName(row, "TEXT")));
            }
        }
    }
    const CString anchor = AnchorRow(*table);
    // A staged cell that finds no sheet stays with its staging list.
    for (AssaySheetEntryList* stage : StagingLists(lists))
        for (auto& e : stage->entries)
        {
            CString wb, sh;
            // A new row has no place of its own yet. The anchor row stands in for it and tells
            // which sheet holds the column of this cell.
            table->GetCellWorkbookByName(wb, anchor, Text(e->columnName));
            table->GetCellSheetByName(sh, anchor, Text(e->columnName));
            if (wb.IsEmpty())
                continue;
            const int k = IndexAddingName(Text(e->rowName), newRows);
            e->column = table->GetSheetColumnByName(anchor, Text(e->columnName));
            e->row = table->GetSourceLastRow(wb, sh) + 1 + k;
            // Moving leaves a null pointer in the staging list, so that list must not be walked
            // again afterwards. WriteSheetEntries skips staging lists before it looks at their
            // entries.
            ListFor(lists, wb, sh).entries.push_back(std::move(e));
        }
    AddNewRowNames(lists, *table, anchor, newRows);
    WriteSheetEntries(lists);
    return true;
}

// ---------------------------------------------------------- purchase tables

bool CAssayManager::WritePurchaseTables(const AssayCrudeLists& purchases)
{
    std::unique_ptr<CQuorIoTable> buy = ReadWritableTable(*m_model, "BUY");
    if (!buy || buy->tableSources.GetSize() == 0)
    {
        WriteRunMessage("BUY has no source to write the returned crudes into.", RUNMSG_ERROR);
        return false;
    }
    CQuorModelFile* current = AppSession().Model();
    // True when a global model is open and this manager works on another model, one of its plants.
    // Then SUPPLY and GSUPPLY of the global model are written as well as the BUY table of the
    // plant.
    const bool global = current && current->IsGlobal() && current != m_model;
    const bool hasText = buy->FindColumn("TEXT") > 0;
    const CString localTag = global ? LocalModelTag(m_model->m_strModelName) : CString();
    bool result = true;
    const char* targets[] = {"BUY", "SUPPLY", "GSUPPLY"};
    for (int j = 0; j < (global ? 3 : 1); ++j)
    {
        std::unique_ptr<CQuorIoTable> owned;
        // For BUY the table read above is used again and `owned` stays empty; for the other two
        // `owned` keeps the newly read table alive during this pass.
        CQuorIoTable* t = buy.get();
        if (j > 0)
        {
            owned = ReadWritableTable(*current, targets[j]);
            t = owned.get();
            if (!t || t->tableSources.GetSize() == 0)
            {
                WriteRunMessage(CString(targets[j]) + " has no source to write the returned crudes into.",
                                RUNMSG_ERROR);
                // A target without a source makes the result false, but the remaining targets are
                // still tried.
                result = false;
                continue;
            }
        }
        AssaySheetEntryLists lists;
        std::vector<std::unique_ptr<AssayDataEntry>> cells;
        std::vector<CString> seen, newRows, missing;
        auto collect = [&](const AssayCrudeHeaderRecord& r)
        {
            const double values[] = {r.min, r.max, r.cost};
            const char* columns[] = {"MIN", "MAX", "COST"};
            for (int c = 0; c < 3; ++c)
            {
                if (NoValue(values[c]))
                    continue;
                // The question goes to BUY for each target: a cell that BUY already has is left
                // out of SUPPLY and GSUPPLY too. What is collected are the crudes or limits that
                // are new to the plant.
                if (buy->GetSheetRowByName(Text(r.name), columns[c]) >= 0 &&
                    buy->GetSheetColumnByName(Text(r.name), columns[c]) >= 0)
                    continue;
                // SUPPLY names a row by crude and plant, so crude "ABC" with plant tag "1" becomes
                // "ABC1". BUY and GSUPPLY use the crude's name alone.
                const CString row = j == 1 ? Text(r.name) + localTag : Text(r.name);
                cells.push_back(NewEntry(row, columns[c], std::string(), values[c], -1, -1));
                if (hasText && AddNameToList(row, seen) && !r.description.empty())
                    cells.push_back(NewEntry(row, "TEXT", r.description, kNoValue, -1, -1));
            }
        };
        for (const auto& list : purchases)
        {
            for (const auto& r : list->crudes)
                collect(*r);
            for (const auto& r : list->crudeHeaders)
                collect(*r);
        }
        const CString anchor = AnchorRow(*t);
        CString cost = "COST";
        // A table may have its costs by period instead. The first existing column such as "COST2"
        // for a period named "2" then serves to find the sheet that takes the new rows.
        if (t->FindColumn(cost) < 0)
        {
            CQuorPeriodList& periods = AppSession().Periods();
            for (int p = 0; p < periods.m_periods.GetSize(); ++p)
            {
                cost = "COST" + periods.m_periods.GetAt(p)->name;
                if (t->FindColumn(cost) >= 0)
                    break;
            }
        }
        CString wb, sh;
        t->GetCellWorkbookByName(wb, anchor, cost);
        t->GetCellSheetByName(sh, anchor, cost);
        // Without a cost column the rows go to the sheet of the table's first
        // source, where the missing columns are added, rather than nowhere.
        if (wb.IsEmpty() && t->tableSources.GetSize() > 0)
        {
            wb = t->tableSources.GetAt(0)->sourceText;
            sh = t->tableSources.GetAt(0)->tableName;
        }
        AssaySheetEntryList& target = ListFor(lists, wb, sh);
        const char* known[] = {"MIN", "MAX", "COST"};
        // Sheet columns planned for headings added in this pass; -1 marks a column that the table
        // already has.
        int positions[3] = {-1, -1, -1};
        for (int c = 0; c < 3; ++c)
            if (t->FindColumn(known[c]) < 0)
                missing.push_back(known[c]);
        if (!missing.empty() && !wb.IsEmpty())
        {
            const int header = t->GetSourceHeaderRow(wb, sh);
            const int end = t->GetSourceEndColumn(wb, sh);
            // New headings start on the end column when the sheet has one, and its mark is written
            // again behind them. With the end at column 6 and two headings missing, they take 6
            // and 7 and "***" goes to 8. Without an end column they follow the last column.
            const int first = end >= 0 ? end : t->GetSourceLastColumn(wb, sh) + 1;
            for (size_t k = 0; k < missing.size(); ++k)
            {
                target.entries.push_back(
                    NewEntry(CString(), missing[k], Str(missing[k]), 0, header, first + static_cast<int>(k)));
                for (int c = 0; c < 3; ++c)
                    if (missing[k] == known[c])
                        positions[c] = first + static_cast<int>(k);
            }
            if (end >= 0)
                target.entries.push_back(
                    NewEntry(CString(), "***", "***", 0, header, first + static_cast<int>(missing.size())));
        }
        const int last = t->GetSourceLastRow(wb, sh);
        for (auto& e : cells)
        {
            // Columns the table had before are found through the anchor row. One added in this
            // pass is unknown to the table that was read, so its place comes from `positions`.
            e->column = t->GetSheetColumnByName(anchor, Text(e->columnName));
            for (int c = 0; c < 3 && e->column < 0; ++c)
                if (e->columnName == known[c])
                    e->column = positions[c] >= 0 ? positions[c] : t->GetSheetColumnByName(anchor, known[c]);
            // Cells with the same row name share one index and so one sheet row; the order of
            // first appearance sets the order of the new rows.
            e->row = last + 1 + IndexAddingName(Text(e->rowName), newRows);
            target.entries.push_back(std::move(e));
        }
        const int key = t->GetSourceKeyColumn(wb, sh);
        if (!wb.IsEmpty())
            for (size_t k = 0; k < newRows.size(); ++k)
                target.entries.push_back(NewEntry(newRows[k], "ROWNAMES", Str(newRows[k]), 0,
                                                  last + 1 + static_cast<int>(k), key < 0 ? 0 : key));
        // With no workbook the cells are still handed on; WriteSheetEntries cannot open an empty
        // path and reports that.
        if (wb.IsEmpty() && !cells.empty())
            result = false;
        // The entries were moved out above but the vector keeps its size, so empty means that
        // nothing was collected. The headings planned for missing columns are then dropped too,
        // and the table is not touched.
        if (cells.empty())
        {
            lists.clear();
            continue;
        }
        WriteSheetEntries(lists);
    }
    return result;
}

// ------------------------------------------------------ new crude columns

std::unique_ptr<AssaySheetEntryList> CAssayManager::CollectReferenceFormulas(const AssaySheetEntryList& list,
                                                                             const CString& referenceCrude)
{
    auto out = std::make_unique<AssaySheetEntryList>(list.workbook, list.sheet);
    // Matching uses the first three characters of the crude's name, so a column name that
    // continues after them matches as well.
    const std::string prefix = Str(referenceCrude.Left(3));
    // The formulas are copied, not moved: the originals must stay in their list to be written into
    // the reference crude's own cells.
    for (const auto& e : list.entries)
        if (e->columnName.compare(0, prefix.size(), prefix) == 0 && !e->text.empty() && e->text[0] == '=')
            out->entries.push_back(std::make_unique<AssayDataEntry>(*e));
    return out;
}

void CAssayManager::CopyReferenceCrudeColumn(const NewColumnBase& base, int k, const CString& newCrude,
                                             const CString& referenceCrude, const CQuorIoTable& table,
                                             AssaySheetEntryLists& lists)
{
    // A reference crude without a column leaves nothing to copy; the new column then gets just the
    // cells the product sent.
    const int rc = table.FindColumn(referenceCrude);
    if (rc < 0)
        return;
    // One cell of the new column from the reference crude's cell: its formula
    // moved across, its number, or a blank (also for a text).
    const auto copy = [&](const CString& name, const CString& wb, const CString& sh, int row, bool formula,
                          int formulaColumn, bool blank, double value)
    {
        // A row that the reference crude has in no workbook gives a message rather than an entry,
        // because there is no sheet to put it in.
        if (wb.IsEmpty())
        {
            AddMessage(2, "Cannot write row " + name + " for new crude " + newCrude + " using reference crude " +
                              referenceCrude + ".");
            return;
        }
        // base gives the first new column of that sheet and k the crude's rank among the new ones:
        // with base 9 the second new crude, k = 1, goes to column 10. For a formula the value
        // field carries the column to copy from.
        ListFor(lists, wb, sh)
            .entries.push_back(
                formula ? NewEntry(name, newCrude, "COPY FORMULA", formulaColumn, row, base(wb, sh) + k)
                        : NewEntry(name, newCrude, std::string(), blank ? kNoValue : value, row, base(wb, sh) + k));
    };
    for (int i = 0; i < table.GetRowCount(); ++i)
    {
        CString name, wb, sh;
        table.GetRowName(name, i);
        // Workbook and sheet are looked up row by row, since the rows of one table can come from
        // several sheets.
        table.GetCellWorkbookByName(wb, name, referenceCrude);
        table.GetCellSheetByName(sh, name, referenceCrude);
        copy(name, wb, sh, table.GetCellSheetRow(i, rc), table.IsFormula(i, rc) != FALSE,
             table.GetSheetColumnByName(name, referenceCrude),
             table.IsNull(i, rc) || table.GetCellSqlType(i, rc) == IOSQL_CHAR, table.GetDouble(i, rc));
    }
    // The starred rows follow, except the crude rows ("*NAMCRD" and the like),
    // whose values for the new crude come from the product.
    for (int j = 0; j < table.GetStarRowCount(); ++j)
    {
        CString name, wb, sh;
        table.FormatTextInStarRows(name, j, 0);
        if (name.IsEmpty() || IsCrudeStarRow(name))
            continue;
        table.GetCellWorkbookByNameInStarRows(wb, name, referenceCrude);
        table.GetCellSheetByNameInStarRows(sh, name, referenceCrude);
        copy(name, wb, sh, table.GetCellSheetRowInStarRows(j, rc), table.IsFormulaInStarRows(j, rc) != FALSE,
             table.GetSheetColumnInStarRowsByName(name, referenceCrude),
             table.IsNullInStarRows(j, rc) || table.GetCellSqlTypeInStarRows(j, rc) == IOSQL_CHAR,
             table.GetDoubleInStarRows(j, rc));
    }
}

void CAssayManager::CopyReferenceCommentRows(const NewColumnBase& base, int k, const CString& newCrude,
                                             const CString& referenceCrude, int referenceColumn,
                                             const CQuorIoTable& table, AssaySheetEntryLists& lists)
{
    const int rc = table.FindColumn(referenceCrude);
    if (rc < 0)
        return;
    for (int i = 0; i < table.GetCommentRowCount(); ++i)
    {
        CString name, wb, sh;
        table.GetKeyTextInCommentRows(name, i, 0);
        table.GetCellWorkbookByNameInCommentRows(wb, name, referenceCrude);
        table.GetCellSheetByNameInCommentRows(sh, name, referenceCrude);
        // Unlike the data rows, a comment row without a workbook is passed over without a message.
        if (wb.IsEmpty())
            continue;
        // The sheet row is taken from the key cell, column 0, while content is read from the
        // reference crude's column.
        const int row = table.GetCellSheetRowInCommentRows(i, 0);
        std::unique_ptr<AssayDataEntry> e =
            table.IsFormulaInCommentRows(i, rc)
                ? NewEntry(name, newCrude, "COPY FORMULA", referenceColumn, row, base(wb, sh) + k)
                : NewEntry(name, newCrude, std::string(),
                           table.IsNullInCommentRows(i, rc) || table.GetCellSqlTypeInCommentRows(i, rc) == IOSQL_CHAR
                               ? kNoValue
                               : table.GetDoubleInCommentRows(i, rc),
                           row, base(wb, sh) + k);
        ListFor(lists, wb, sh).entries.push_back(std::move(e));
    }
}

// --------------------------------------------------------------- assay tables

bool CAssayManager::WriteAssaysTable(AssayLibraryList& libraries, const CString& tableName)
{
    const bool extended = m_model->m_settings.m_UseExtendedTagsOn.GetValue() > 0;
    const CString separator = extended ? ":" : "";
    // While an evaluation is pending, new crudes go before the asterisk column whatever the
    // setting says, because crudes behind it are not processed.
    const bool insertBefore = evaluationPending || m_model->m_settings.m_NewCrudeBeforeCommentOn.GetValue() != 0;
    // Rows the product comments out ("*" before a row's name); they carry over
    // to the later libraries of the call.
    std::vector<CString> commentOut;
    const auto addCommentOut = [&commentOut](const CString& name)
    {
        // Names that agree in their first seven characters count as one row, and the first one met
        // is kept.
        for (const CString& known : commentOut)
            if (known.Left(7) == name.Left(7))
                return;
        commentOut.push_back(name);
    };
    for (auto& library : libraries)
    {
        if (!tableName.IsEmpty() && Text(library->name) != tableName)
            continue;
        if (extended)
            for (auto& crude : library->crudes)
                for (auto& cut : crude->cuts)
                    for (auto& p : cut->properties)
                    {
                        // With extended tags the product's "ISPG" becomes "I:SPG", which together
                        // with the separator and cut "LN1" gives "I:SPG:LN1", the form
                        // GetAssayCutTag splits. The names change in the caller's records, so this
                        // step may run once per library; a second run would insert another colon.
                        if (!p->name.empty() && p->name[0] == 'I')
                            p->name.insert(1, ":");
                        else if (p->name.size() > 1 && p->name[0] == '*' && p->name[1] == 'I')
                            p->name.insert(2, ":");
                    }
        std::unique_ptr<CQuorIoTable> table = ReadWritableTable(*m_model, Text(library->name));
        if (!table || table->tableSources.GetSize() == 0)
        {
            AddMessage(2, "The table " + Text(library->name) + " has no workbook to write the returned assays into.");
            continue;
        }
        const bool hasText = table->FindColumn("TEXT") > 0;
        AssaySheetEntryLists lists;
        // Three separate memories for this library: rows already considered for a text, rows to
        // add below the sheets, and crudes to add as columns. The position in the last two is an
        // offset in the sheet, so names are appended and not reordered.
        std::vector<CString> textRows, newRows, newCrudes;
        CString referenceCrude, firstCrude;
        auto file = [&](std::unique_ptr<AssayDataEntry> e, const CString& wb, const CString& sh)
        { ListFor(lists, wb, sh).entries.push_back(std::move(e)); };
        for (auto& crude : library->crudes)
        {
            // Switched-off crudes write no values; their heading is marked near the end of this
            // loop.
            if (!crude->name.empty() && crude->name[0] == '!')
                continue;
            const CString tag = Text(crude->name);
            if (firstCrude.IsEmpty())
                firstCrude = tag;
            for (const auto& v : crude->values)
            {
                CString n = Text(v->name);
                // Crude rows other than the three header rows are written when the table already
                // has them, judged by the first crude that is switched on. The header rows may be
                // new to the table.
                if (IsCrudeStarRow(n) && !IsCrudeHeaderRow(n) && !HasCrudeStarRow(n, firstCrude, *table))
                    continue;
                if (n.Left(1) == "*" && n.Mid(4, 3) != "CRD" && !IsStarredCutValueRow(n))
                {
                    // A comment row: the value goes to the data row, which is then commented out.
                    n = n.Mid(1, 7);
                    if (table->GetSheetRowByName(n, tag) < 0 && table->GetSheetColumnByName(n, tag) < 0)
                        continue;
                    addCommentOut(n);
                }
                else if (referenceCrude.IsEmpty() && n.CompareNoCase("*REFCRD") == 0 &&
                         (!v->text.empty() || !NoValue(v->value)))
                    referenceCrude = tag;
                const auto [r, c, wb, sh] = LocateCell(*table, n, tag, true);
                // A cell counts as placed when row, column and workbook are all known; if one is
                // missing it waits under kNewData until the reference crude and the new columns
                // are settled.
                const bool staged = r < 0 || c < 0 || wb.IsEmpty();
                file(NewEntry(n, tag, v->text, v->value, r, c), staged ? CString(kNewData) : wb,
                     staged ? CString(kNewData) : sh);
                // Recorded outside the condition below, so a row counts as handled even when it
                // brings no description.
                const bool isNew = AddNameToList(n, textRows);
                if (hasText && isNew && !v->description.empty() && IsCrudeStarRow(n))
                    CommitTextEntry(ListFor(lists, staged ? CString(kNewData) : wb, staged ? CString(kNewData) : sh),
                                    NewEntry(n, "TEXT", v->description, kNoValue, r,
                                             table->GetSheetColumnInStarRowsByName(n, "TEXT")),
                                    isNew, v->description);
            }
            for (const auto& cut : crude->cuts)
                for (const auto& p : cut->properties)
                {
                    CString n = Text(p->name) + separator + Text(cut->name);
                    n.Trim();
                    if (n.Left(1) == "*" && !IsStarredCutValueRow(n))
                    {
                        // A property the product comments out: its value goes to the data row,
                        // which is then commented out.
                        const CString property = Text(p->name).Mid(1, 4);
                        // "*VBAL" of cut "LN1" gives "VBAL" and then "VBALLN1", or "VBAL:LN1" with
                        // extended tags.
                        CString uncommented = property + separator + Text(cut->name);
                        uncommented.Trim();
                        if (table->GetSheetRowByName(uncommented, tag) < 0 &&
                            table->GetSheetColumnByName(uncommented, tag) < 0)
                            continue;
                        // The record takes the plain name as well, so the entry made from it below
                        // agrees with the row it is written to.
                        p->name = property.str();
                        n = uncommented;
                        addCommentOut(n);
                    }
                    const auto [r, c, wb, sh] = LocateCell(*table, n, tag, IsStarredCutValueRow(n));
                    bool write = true;
                    AssayDataEntry content;
                    MakePropertyEntry(content, *p, n, tag, *table, write);
                    // A value that must not replace an existing formula ends here, before the row
                    // is recorded in textRows.
                    if (!write)
                        continue;
                    const bool staged = r < 0 || c < 0 || wb.IsEmpty();
                    const CString lw = staged ? CString(kNewData) : wb, ls = staged ? CString(kNewData) : sh;
                    file(NewEntry(n, tag, content.text, content.value, r, c), lw, ls);
                    const bool isNew = AddNameToList(n, textRows);
                    // Starred rows are asked as well, because a row found in either place already
                    // has its text in the sheet. The cut's description is written for rows new to
                    // the table.
                    const int existing = table->GetSheetRowByName(n, tag) >= 0
                                             ? table->GetSheetRowByName(n, tag)
                                             : table->GetSheetRowInStarRowsByName(n, tag);
                    if (hasText && isNew && existing == -1)
                        CommitTextEntry(
                            ListFor(lists, lw, ls),
                            NewEntry(n, "TEXT", cut->description, kNoValue, r, table->GetSheetColumnByName(n, "TEXT")),
                            isNew, cut->description);
                }
        }
        // If the product marked no reference crude, the first one that is switched on takes its
        // place.
        if (referenceCrude.IsEmpty())
            referenceCrude = firstCrude;
        const CString lastRowName = AnchorRow(*table);
        int refIndex = table->FindColumn(referenceCrude);
        int referenceColumn = table->GetSheetColumnByName(lastRowName, referenceCrude);
        // A reference crude that is itself new has no column to copy from. The first crude of the
        // library that the table holds then replaces it; if there is none, refIndex stays negative
        // and the column copies do nothing.
        for (size_t k = 0; refIndex < 0 && k < library->crudes.size(); ++k)
        {
            const CString tag = Text(library->crudes[k]->name);
            if (tag.Left(1) == "!")
                continue;
            refIndex = table->FindColumn(tag);
            referenceColumn = table->GetSheetColumnByName(lastRowName, tag);
            if (refIndex >= 0)
                referenceCrude = tag;
        }
        AddMessage(0, Text(library->name) + " Reference Crude: " + referenceCrude + ".");
        CString refWb, refSh;
        table->GetCellWorkbookByName(refWb, lastRowName, referenceCrude);
        table->GetCellSheetByName(refSh, lastRowName, referenceCrude);
        auto newColumnBase = [&](const CString& wb, const CString& sh)
        {
            // The first free column of a sheet. With the asterisk column at 8 and insertion before
            // it the answer is 8, and the mark is written again further right below; otherwise it
            // is the column after the last one.
            const int a = table->GetSourceEndColumn(wb, sh);
            if (insertBefore && a >= 0)
                return a;
            return table->GetSourceLastColumn(wb, sh) + 1;
        };
        // The formulas the product sent for the reference crude, one list per
        // sheet of its column; every new crude's column copies them.
        std::vector<std::unique_ptr<AssaySheetEntryList>> referenceFormulas;
        // Collected before the staged cells are placed, since placing adds entries to the same
        // lists.
        for (int s : table->GetColumnSources(referenceCrude))
        {
            const CIoTableDescription* d =
                s >= 0 && s < table->tableSources.GetSize() ? table->tableSources.GetAt(s) : nullptr;
            if (!d)
                continue;
            for (const auto& l : lists)
                if (l->workbook == d->sourceText && l->sheet == d->tableName)
                {
                    referenceFormulas.push_back(CollectReferenceFormulas(*l, referenceCrude));
                    break;
                }
        }
        // Place the staged cells; one that finds no sheet stays with its staging list.
        for (AssaySheetEntryList* stage : StagingLists(lists))
            for (auto& e : stage->entries)
            {
                const CString row = Text(e->rowName), column = Text(e->columnName);
                // A row may be new for the crude at hand and still exist in the table, so it is
                // looked up through the reference crude, first among the data rows and then among
                // the starred ones.
                int knownRow = table->GetSheetRowByName(row, referenceCrude);
                if (knownRow < 0)
                    knownRow = table->GetSheetRowInStarRowsByName(row, referenceCrude);
                const bool columnKnown = table->GetSheetColumnByName(lastRowName, column) != -1;
                CString wb, sh;
                // An existing crude leads to the sheet of its own column, a new crude to that of
                // the reference crude, beside which its column will be added.
                table->GetCellWorkbookByName(wb, lastRowName, columnKnown ? column : referenceCrude);
                table->GetCellSheetByName(sh, lastRowName, columnKnown ? column : referenceCrude);
                if (wb.IsEmpty())
                    continue;
                const int baseRow = table->GetSourceLastRow(wb, sh) + 1;
                const int baseColumn = newColumnBase(wb, sh);
                e->row = knownRow < 0 ? baseRow + IndexAddingName(row, newRows) : knownRow;
                // The word "Formula" asks for the reference crude's formula. If that cell holds
                // one, it is copied across; if not, the text is empty and the entry's own value is
                // written, or the cell is cleared when there is none.
                if (Text(e->text).CompareNoCase("Formula") == 0)
                {
                    e->text.clear();
                    CString cell;
                    if (GetReferenceCell(row, referenceCrude, *table, cell))
                    {
                        e->text = "COPY FORMULA";
                        e->value = referenceColumn;
                    }
                }
                if (columnKnown)
                    e->column = table->GetSheetColumnByName(lastRowName, column);
                else
                {
                    int k = FindNameInList(column, newCrudes);
                    if (k < 0)
                    {
                        // The new column starts as a copy of the reference crude's.
                        k = static_cast<int>(newCrudes.size());
                        newCrudes.push_back(column);
                        // The copy must come before this cell joins its list: entries are written
                        // in order, so the product's own values then replace what was copied from
                        // the reference crude.
                        CopyReferenceCrudeColumn(newColumnBase, k, column, referenceCrude, *table, lists);
                        // Formulas the product sent for the reference crude are copied across too.
                        for (const auto& f : referenceFormulas)
                        {
                            // The new formula for the reference crude stands earlier in the same
                            // sheet's list, so when this copy runs the editor already holds it,
                            // and the new column gets the new formula instead of the one copied
                            // first.
                            const int base = newColumnBase(f->workbook, f->sheet);
                            for (const auto& y : f->entries)
                                ListFor(lists, f->workbook, f->sheet)
                                    .entries.push_back(NewEntry(Text(y->rowName), column, "COPY FORMULA",
                                                                referenceColumn, y->row, base + k));
                        }
                        CopyReferenceCommentRows(newColumnBase, k, column, referenceCrude, referenceColumn, *table,
                                                 lists);
                    }
                    // The rank k was fixed at the crude's first cell, so the later cells of the
                    // same crude land in the same column.
                    e->column = baseColumn + k;
                }
                ListFor(lists, wb, sh).entries.push_back(std::move(e));
            }
        // Runs after placement, when newRows is complete and its order is final.
        AddNewRowNames(lists, *table, lastRowName, newRows);
        if (!refWb.IsEmpty())
        {
            const int header = table->GetSourceHeaderRow(refWb, refSh);
            const int a = table->GetSourceEndColumn(refWb, refSh);
            const int base = newColumnBase(refWb, refSh);
            AssaySheetEntryList& list = ListFor(lists, refWb, refSh);
            for (size_t k = 0; k < newCrudes.size(); ++k)
            {
                // The headings use the same base and order as the cells placed above, so the k-th
                // name stands over the k-th new column.
                list.entries.push_back(
                    NewEntry(CString(), newCrudes[k], Str(newCrudes[k]), 0, header, base + static_cast<int>(k)));
                if (!insertBefore && a >= 0)
                    AddMessage(2, "ACTION NEEDED: New assay " + newCrudes[k] + " added in sheet " + refSh +
                                      ", however, will not be processed unless moved to left of asterisk column.");
            }
            // Moves the end mark behind the new crudes: with the mark at column 8 and two new
            // crudes the headings take 8 and 9 and "***" goes to 10. Without new crudes it is
            // written where it already stands.
            if (insertBefore && a >= 0)
                list.entries.push_back(
                    NewEntry(CString(), "***", "***", 0, header, base + static_cast<int>(newCrudes.size())));
        }
        // The rows commented out get a "*" before their name in each sheet that holds them.
        for (const CString& w : commentOut)
        {
            const std::vector<int> sources = table->GetRowSources(w), sheetRows = table->GetRowSheetRows(w);
            // Source and sheet row belong together by index, so the loop ends with the shorter of
            // the two lists.
            for (std::size_t k = 0; k < sources.size() && k < sheetRows.size(); ++k)
            {
                const CIoTableDescription* d = table->tableSources.GetAt(sources[k]);
                if (!d || d->sourceText.IsEmpty())
                    continue;
                const int key = table->GetSourceKeyColumn(d->sourceText, d->tableName);
                // Just the name cell changes, "VBALLN1" to "*VBALLN1"; the values written to the
                // row stay in it.
                ListFor(lists, d->sourceText, d->tableName)
                    .entries.push_back(NewEntry(w, "ROWNAMES", Str("*" + w), 0, sheetRows[k], key < 0 ? 0 : key));
            }
        }
        // Crudes the product switched off get a "!" before their heading.
        for (auto& crude : library->crudes)
        {
            if (crude->name.empty() || crude->name[0] != '!')
                continue;
            // "!ABC" is looked up as "ABC", the name its column still has. If the table has no
            // such column, there is no heading to mark.
            const CString tag = Text(crude->name.substr(1, 3));
            CString wb, sh;
            table->GetCellWorkbookByName(wb, lastRowName, tag);
            table->GetCellSheetByName(sh, lastRowName, tag);
            const int c = table->GetSheetColumnByName(lastRowName, tag);
            if (!wb.IsEmpty() && c >= 0)
                ListFor(lists, wb, sh)
                    .entries.push_back(
                        NewEntry(CString(), tag, Str("!" + tag), 0, table->GetSourceHeaderRow(wb, sh), c));
        }
        WriteSheetEntries(lists);
    }
    return true;
}

// ------------------------------------------------------- spot-crude evaluation

bool CAssayManager::CreateSpotCrudeEvaluationCases(int baseCase, int evaluationCase, IQuorIntegratorWrapper& wrapper)
{
    std::unique_ptr<AssayCrudeLists> crudes = wrapper.GetPurchases();
    std::string name, description;
    double fix = kNoValue, cost = kNoValue;
    if (crudes)
        for (const auto& list : *crudes)
            if (!list->crudes.empty())
            {
                // The first crude of a purchase list is the one evaluated; when several lists hold
                // crudes, the last such list decides.
                name = list->crudes[0]->name;
                description = list->crudes[0]->description;
                fix = list->crudes[0]->fix;
                cost = list->crudes[0]->cost;
            }
    std::unique_ptr<AssayTableList> periods = wrapper.GetPeriods();
    std::string suffix;
    if (periods && !periods->empty() && !(*periods)[0]->name.empty())
        suffix = (*periods)[0]->name;
    wrapper.SetPeriodSuffix(suffix);
    // With a first period named "2" the evaluation writes COST2 and FIX2; without a period name
    // the suffix is empty and the plain columns are used.
    const std::string costColumn = "COST" + suffix, fixColumn = "FIX" + suffix;
    CQuorModelFile* openModel = AppSession().Model();
    const bool global = openModel && openModel->IsGlobal();
    const std::string localName = Str(m_model->m_strModelName);
    const std::string localTag = global ? Str(LocalModelTag(m_model->m_strModelName)) : std::string();
    // The same row rule as in WritePurchaseTables: crude plus plant tag under a global model.
    // Otherwise the tag is empty and this is the crude's name.
    const std::string supplyRow = name + localTag;
    auto esc = [](const std::string& s)
    {
        std::string out;
        // Goes through the source character by character, so the '&' of an entity just written is
        // not escaped again. The quote matters because these texts stand inside quoted attributes.
        for (char ch : s)
            switch (ch)
            {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += ch;
            }
        return out;
    };
    auto number = [](double v)
    {
        std::ostringstream s;
        // Seventeen significant digits are enough to read the same double back from the text.
        s.precision(17);
        s << v;
        return s.str();
    };
    std::ostringstream xml;
    auto column = [&](const std::string& n, const std::string& v)
    { xml << "      <Column Name=\"" << esc(n) << "\" Value=\"" << esc(v) << "\"/>\n"; };
    // The two cases differ here: the base case fixes the crude at 0 in the plain FIX column, while
    // the evaluation case writes the purchase's fix in the period's column. The cost is added for
    // the evaluation case when the table takes one, which SUPPLY does not.
    auto table = [&](const char* t, const std::string& row, bool evaluation, bool withCost)
    {
        xml << "    <Table Name=\"" << t << "\">\n     <Row Name=\"" << esc(row) << "\">\n";
        column("TEXT", description);
        if (evaluation && withCost)
            column(costColumn, number(cost));
        if (evaluation)
            column(fixColumn, number(fix));
        else
            column("FIX", "0");
        xml << "     </Row>\n    </Table>\n";
    };
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Cases>\n";
    for (int pass = 0; pass < 2; ++pass)
    {
        // The first pass writes the base case in full, the second the evaluation case that refers
        // to it through Modifies.
        const bool evaluation = pass == 1;
        if (evaluation)
            xml << "  <Case Id=\"" << evaluationCase << "\" Modifies=\"" << baseCase << "\">\n";
        else
            xml << "  <Case Id=\"" << baseCase << "\">\n";
        // Under a global model the supply tables come first, and BUY follows the Model element
        // that names the plant, so this order must be kept.
        if (global)
        {
            table("GSUPPLY", name, evaluation, true);
            table("SUPPLY", supplyRow, evaluation, false);
            xml << "    <Model Name=\"" << esc(localName) << "\"/>\n";
        }
        table("BUY", name, evaluation, true);
        xml << "  </Case>\n";
    }
    xml << "</Cases>\n";
    // The cases are the current model's (a global model's for one of its
    // plants): the workbook lies in its folder and is one of its CASE sources.
    CQuorModelFile& current = openModel ? *openModel : *m_model;
    CString sheet;
    // The cases are written before the workbook is registered: `sheet` goes in empty and is needed
    // for the source entry, and a failure here leaves the CASE sources as they were.
    if (!AddCasesFromXml(xml.str(), evaluationWorkbookName, sheet, current))
        return false;
    return IntegrationModels().AddTableSource("CASE", JoinPath(current.GetModelDirectory(), evaluationWorkbookName),
                                              sheet, true) != FALSE;
}

bool CAssayManager::RunSpotCrudeEvaluation(IQuorIntegratorWrapper& wrapper)
{
    std::unique_ptr<AssayCaseList> cases = wrapper.GetCases();
    // Copied out now, because the record itself is moved to another list further down. Without a
    // case from the product the search starts from 1.
    const int baseCase = cases && !cases->empty() ? (*cases)[0]->number : 1;
    const CString model = GetCurrentModelName();
    CCaseState& state = AppSession().Cases();
    AppSession().RefreshCases(state);
    // The case numbers in use: when the model's cases were not assembled yet,
    // they are now, so that the evaluation case takes a number no case has.
    bool assembled = false;
    for (int i = 0; i < state.m_arrAssembledCases.GetSize() && !assembled; ++i)
        assembled = state.m_arrAssembledCases.GetAt(i) &&
                    state.m_arrAssembledCases.GetAt(i)->m_strModel.CompareNoCase(model) == 0;
    if (CQuorModelFile* current = AppSession().Model(); !assembled && current)
    {
        CRawCaseArray raw, localRaw;
        // The assembled list is rebuilt as a whole, since none of its entries belongs to the
        // current model.
        state.m_arrAssembledCases.DeleteAll();
        if (ReadRawCases(state, *current, raw, localRaw))
            AssembleCases(state, *current, raw, localRaw, state.m_arrAssembledCases);
    }
    auto taken = [&](int n)
    {
        for (int i = 0; i < state.m_arrAssembledCases.GetSize(); ++i)
        {
            const CAssembledCase* c = state.m_arrAssembledCases.GetAt(i);
            // Numbers count per model: the same number used by another model does not block it.
            if (c && c->m_nCase == n && c->m_strModel.CompareNoCase(model) == 0)
                return true;
        }
        return false;
    };
    int evaluationCase = -1;
    // The first free number after the base case is taken: with base case 1, and 2 and 3 in use, it
    // is 4. The search ends at 998.
    for (int n = baseCase + 1; n < 999 && evaluationCase < 0; ++n)
        if (!taken(n))
            evaluationCase = n;
    if (evaluationCase < 0)
    {
        WriteRunMessage("No evaluation case number for Tarvo Assay Management Spot Crude Evaluation", RUNMSG_ERROR);
        return false;
    }
    CString stack;
    // Base case 1 and evaluation case 4 give "001,004", with the base case first because the other
    // one modifies it. Without a base case from the product the stack holds the evaluation case
    // alone.
    if (cases && !cases->empty())
        stack.Format("%03d,%03d", baseCase, evaluationCase);
    else
        stack.Format("%03d", evaluationCase);
    AssayCaseList handed;
    // The record moves to the new list and leaves a null pointer behind, so the first element of
    // `cases` must not be read after this.
    if (cases && !cases->empty())
        handed.push_back(std::move((*cases)[0]));
    auto record = std::make_unique<AssayCaseRecord>();
    record->number = evaluationCase;
    record->title = "Spot Crude Evaluation Case";
    handed.push_back(std::move(record));
    wrapper.SetCases(handed);
    // Done before the settings below are changed, so a failure can return without having anything
    // to restore.
    if (!CreateSpotCrudeEvaluationCases(baseCase, evaluationCase, wrapper))
    {
        WriteRunMessage("Error creating new Excel files for Tarvo Assay Management", RUNMSG_ERROR);
        return false;
    }
    CQuorModelFile& settingsModel = AppSession().Model() ? *AppSession().Model() : *m_model;
    // The three settings are kept so that the user's case stack and solve choice return after the
    // run.
    const int solveOn = settingsModel.m_settings.m_SolveOn.GetValue();
    const CString caseStack = settingsModel.m_settings.m_CaseStack.GetValue();
    const int caseStackOn = settingsModel.m_settings.m_CaseStackOn.GetValue();
    settingsModel.m_settings.m_CaseStack.SetValue(stack);
    settingsModel.m_settings.m_CaseStackOn.SetValue(1);
    settingsModel.m_settings.m_SolveOn.SetValue(1);
    const BOOL boxes = AreMessageBoxesEnabled();
    IIntegrationSession& session = IntegrationSession();
    const BYTE executionDialog = session.ExecutionDialogShown();
    // Unattended: no execution dialog and no message boxes while the cases run.
    session.SetExecutionDialogShown(0);
    EnableMessageBoxes(FALSE);
    bool ok = false;
    try
    {
        // The run comes through an installed hook. Without one nothing is solved, a message is
        // written and the result is false.
        const AssayExchangeHooks& hooks = GetAssayExchangeHooks();
        ok = hooks.runModel ? hooks.runModel() : false;
        if (!hooks.runModel)
            WriteRunMessage("The spot-crude evaluation cannot run: no model run is installed.", RUNMSG_ERROR);
    }
    catch (...)
    {
        // The exception ends here, so the restoring steps below run after a failed run as well.
        ok = false;
    }
    // From here the earlier state comes back in any case: the box switch, the execution dialog and
    // the three settings.
    EnableMessageBoxes(boxes);
    session.SetExecutionDialogShown(executionDialog);
    settingsModel.m_settings.m_SolveOn.SetValue(solveOn);
    settingsModel.m_settings.m_CaseStack.SetValue(caseStack);
    settingsModel.m_settings.m_CaseStackOn.SetValue(caseStackOn);
    // Runs from the end, because deleting an entry shifts those behind it. It takes the evaluation
    // case out of the assembled list in memory; the workbook and its CASE source stay.
    for (int i = state.m_arrAssembledCases.GetSize() - 1; i >= 0; --i)
    {
        const CAssembledCase* c = state.m_arrAssembledCases.GetAt(i);
        if (c && c->m_nCase == evaluationCase && c->m_strModel.CompareNoCase(model) == 0)
            state.m_arrAssembledCases.DeleteAt(i);
    }
    BeginBusy();
    // Success needs both answers: the hook must report true and the session must not have recorded
    // a failed run.
    return ok && !AppSession().RunFailed();
}

} // namespace assay
