/*
 * Matches the sheets of a workbook with the tables of a model by name, by the lists inside the
 * workbook and by existing sources. Classify must run first: it fills m_sheets, where each row
 * holds a sheet, its target table and a status. Remove and SetType then edit those rows, and Apply
 * turns the rows still to be added into sources, the one step here that changes the model. The
 * workbook's contents come through the m_readers callbacks, so the matching itself opens no file.
 * Row indexes refer to m_sheets and go stale after a removal, which erases and sorts.
 */
#include "ui/tree/AddWorkbook.h"

#include "model/OpenModelSupport.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/TableFile.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSources.h"
#include "tables/worksheet/WksFile.h"
#include "ui/tree/TreeCommands.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <algorithm>

namespace
{
CString StatusText(int status)
{
    switch (status)
    {
    case SHEET_ADD: return "Adding";
    case SHEET_ADD_VIA_SUBMODS: return "Adding via SUBMODS";
    case SHEET_ADD_VIA_ASSAYLIB: return "Adding via ASSAYLIB";
    case SHEET_PRESENT: return "Already Present";
    default: return "Ignoring";
    }
}

bool IsDependent(int status)
{
    return status == SHEET_ADD_VIA_SUBMODS || status == SHEET_ADD_VIA_ASSAYLIB;
}

// The name a sheet is looked up by: a four-character name starting with a
// capital S (submodel tables, but not SELL) as it stands, any other upper-cased.
CString LookupName(const CString& sheet)
{
    // "Sabc" is looked up as "Sabc", but "sabc" as "SABC", "Sell" as "SELL" and "Crude" as
    // "CRUDE".
    if (sheet.GetLength() == 4 && sheet[0] == 'S' && sheet.CompareNoCase("SELL") != 0)
        return sheet;
    CString upper = sheet;
    upper.MakeUpper();
    return upper;
}

// An assay table is named by the first eight characters of its sheet.
CString AssayTableName(const CString& sheet)
{
    return sheet.Left(8);
}

// Searching first lets two rows that come to the same table name share one table: the second call
// finds what the first appended. The kind counts for a new table only; an existing one keeps its
// own.
CQuorModelFileTable* FindOrAppend(CQuorModelFile& model, const CString& name, int kind)
{
    if (CQuorModelFileTable* table = model.FindTableLinear(name))
        return table;
    auto* table = new CQuorModelFileTable(name, kind);
    model.m_tables.Add(table);
    return table;
}
} // namespace

CString CWorkbookSheet::GetStatusText() const
{
    return StatusText(m_nStatus);
}

WorkbookReaders WorkbookReaders::Default()
{
    WorkbookReaders readers;
    readers.listSheets = [](const CString& path, CStringList& names)
    {
        // Our own workbook reader stands where the spreadsheet program would be asked.
        return GetWorkbookSheetNames(path, names, TRUE);
    };
    readers.readRowNames = [](const CString& path, const CString& sheet, CStringArray& rows)
    { return ReadSourceRowNames(path, sheet, rows); };
    return readers;
}

CAddWorkbookModel::CAddWorkbookModel(const CString& workbook, CQuorModelFile& model, WorkbookReaders readers)
    : m_workbook(workbook), m_model(model), m_readers(std::move(readers))
{
}

bool CAddWorkbookModel::ReadsWorkbook(const CString& tableName) const
{
    const CQuorModelFileTable* table = m_model.FindTableLinear(tableName);
    if (table == nullptr)
        return false;
    // Compares files, not sheets, so one source from any sheet of this workbook is enough. Each
    // source is resolved against the model's folder first, because Apply stores it as a relative
    // path.
    for (int s = 0; s < table->GetSourceCount(); ++s)
        if (IsSamePath(table->GetSource(s)->GetFullPath(m_model.GetModelDirectory()), m_workbook))
            return true;
    return false;
}

int CAddWorkbookModel::StatusFor(const CString& table) const
{
    if (m_model.FindTableLinear(table) == nullptr)
        return SHEET_IGNORED;
    return ReadsWorkbook(table) ? SHEET_PRESENT : SHEET_ADD;
}

BOOL CAddWorkbookModel::Classify()
{
    // Emptied before the workbook is read, so a second call does not double the rows and a failed
    // one leaves a list that Apply refuses.
    m_sheets.clear();
    CStringList names;
    if (!m_readers.listSheets || !m_readers.listSheets(m_workbook, names))
    {
        ShowWarning("Unable to read sheet information from table " + m_workbook +
                    ".\n\nThis table might be in an unrecognizable format.");
        return FALSE;
    }

    // Sheets named after the model's tables.
    bool addingAssayLib = false;
    for (POSITION p = names.GetHeadPosition(); p;)
    {
        CWorkbookSheet sheet;
        sheet.m_strSheet = names.GetNext(p);
        const CString lookup = LookupName(sheet.m_strSheet);
        if (m_model.FindTableLinear(lookup) != nullptr)
        {
            // Keeps the table's own spelling rather than the sheet's, since Remove and Apply go by
            // m_strTable.
            sheet.m_strTable = m_model.FindTableLinear(lookup)->m_strName;
            sheet.m_nStatus = StatusFor(lookup);
            if (lookup == "ASSAYLIB" && sheet.m_nStatus == SHEET_ADD)
                addingAssayLib = true;
        }
        // Sheets without a table are kept too, with the default type and status, so that the later
        // passes and SetType can still give them one.
        m_sheets.push_back(sheet);
    }
    // The pointer goes into m_sheets and stays valid because the passes below change rows in place
    // and neither add nor erase any.
    const auto findSheet = [this](const CString& name) -> CWorkbookSheet*
    {
        for (CWorkbookSheet& sheet : m_sheets)
            if (sheet.m_strSheet.CompareNoCase(name) == 0)
                return &sheet;
        return nullptr;
    };

    // Submodel tables the workbook's SUBMODS sheet lists.
    CStringArray rows;
    // Runs after the match by name and overrides its status for each listed sheet. When the reader
    // is not set or fails, the pass is skipped without a warning.
    if (m_readers.readRowNames && m_readers.readRowNames(m_workbook, "SUBMODS", rows))
        for (int i = 0; i < rows.GetSize(); ++i)
        {
            const CString& key = rows[i];
            CWorkbookSheet* sheet = findSheet(key);
            if (sheet == nullptr)
                continue;
            // The row name's spelling replaces the sheet's, because Apply names a new submodel
            // table after m_strSheet.
            sheet->m_strSheet = key;
            if (m_model.FindTableLinear(key) != nullptr && ReadsWorkbook(key))
                sheet->m_nStatus = SHEET_PRESENT;
            else
            {
                // "Sxxx" stands for the type and not for a real table: when the model has no table
                // of that name, Apply finds or creates one named after the sheet, such as "Sabc".
                sheet->m_strTable = "Sxxx";
                sheet->m_nStatus = SHEET_ADD_VIA_SUBMODS;
            }
        }

    // Assay tables its ASSAYLIB sheet lists, when that sheet is being added.
    rows.RemoveAll();
    if (addingAssayLib && m_readers.readRowNames && m_readers.readRowNames(m_workbook, "ASSAYLIB", rows))
        for (int i = 0; i < rows.GetSize(); ++i)
        {
            const CString& key = rows[i];
            if (CWorkbookSheet* sheet = findSheet(key))
            {
                sheet->m_strSheet = key;
                sheet->m_strTable = "ASSAYS";
                sheet->m_nStatus = SHEET_ADD_VIA_ASSAYLIB;
            }
            // The row keeps the full name, which the source text needs; the cut comes in Apply.
            // "ARABLIGHT1" has ten characters and gives the table "ARABLIGH".
            if (key.GetLength() > 8)
                ShowWarning("Table name " + key +
                            " is ASSAYLIB is greater than 8 characters.\n\nThis name will be "
                            "trimmed to " +
                            AssayTableName(key) + ".");
        }

    // Blend property sheets of BLNPROP.
    const CQuorModelFileTable* blnprop = m_model.FindTableLinear("BLNPROP");
    // Comes last and takes only rows that are still ignored, so a BLN sheet already matched by
    // name or by a list keeps that match.
    for (CWorkbookSheet& sheet : m_sheets)
    {
        CString upper = sheet.m_strSheet;
        upper.MakeUpper();
        if (sheet.m_nStatus != SHEET_IGNORED || upper.Left(3) != "BLN" || blnprop == nullptr)
            continue;
        bool present = false;
        for (int s = 0; s < blnprop->GetSourceCount() && !present; ++s)
        {
            const CTableFile& source = *blnprop->GetSource(s);
            // BLNPROP can take several sheets of one workbook, so the sheet in brackets must match
            // as well as the file.
            present = IsSamePath(source.GetFullPath(m_model.GetModelDirectory()), m_workbook) &&
                      source.GetBracketPart().CompareNoCase(upper) == 0;
        }
        // A sheet not yet present needs four to eight characters: "BLNGAS" is added, while "BLN"
        // alone or a nine-character name stays ignored.
        if (present)
            sheet.m_nStatus = SHEET_PRESENT;
        else if (sheet.m_strSheet.GetLength() >= 4 && sheet.m_strSheet.GetLength() <= 8)
        {
            sheet.m_strTable = "BLNPROP";
            sheet.m_nStatus = SHEET_ADD;
        }
    }
    return TRUE;
}

std::vector<int> CAddWorkbookModel::DisplayOrder() const
{
    // Sorts indexes and leaves m_sheets as it is, so a list row maps back to its sheet: "b", "A",
    // "C" give 1, 0, 2.
    std::vector<int> order(m_sheets.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_sheets[a].m_strSheet.CompareNoCase(m_sheets[b].m_strSheet) < 0; });
    return order;
}

CAddWorkbookModel::Outcome CAddWorkbookModel::Remove(int index)
{
    if (index < 0 || index >= static_cast<int>(m_sheets.size()))
        return Outcome::NoRow;
    if (IsDependent(m_sheets[index].m_nStatus))
    {
        ShowWarning("Unable to remove dependent Sheet");
        return Outcome::Dependent;
    }
    // Copied before the erase, since the name, table and status are still needed below.
    const CWorkbookSheet removed = m_sheets[index];
    m_sheets.erase(m_sheets.begin() + index);
    int follower = -1;
    if (removed.m_strTable == "ASSAYLIB")
        follower = SHEET_ADD_VIA_ASSAYLIB;
    else if (removed.m_strTable == "SUBMODS")
        follower = SHEET_ADD_VIA_SUBMODS;
    // The guard matters because -1 is also the value of SHEET_IGNORED: without it, removing an
    // ordinary sheet would drop each ignored row.
    if (follower != -1)
        std::erase_if(m_sheets, [follower](const CWorkbookSheet& s) { return s.m_nStatus == follower; });
    std::stable_sort(m_sheets.begin(), m_sheets.end(),
                     [](const CWorkbookSheet& a, const CWorkbookSheet& b) { return a.m_strSheet < b.m_strSheet; });
    // Only a present sheet has a source in the model to report; the source itself is not touched
    // here. Either kind of slash ends the folder part, so sheet BUY of "C:\data\plan.xlsx" is
    // noted as "plan.xlsx[BUY]".
    if (removed.m_nStatus == SHEET_PRESENT)
    {
        const int slash = std::max(m_workbook.ReverseFind('/'), m_workbook.ReverseFind('\\'));
        const CString file = slash > 0 ? m_workbook.Mid(slash + 1) : m_workbook;
        m_removed.push_back(file + "[" + removed.m_strSheet + "]");
        m_removedSheets.emplace_back(removed.m_strTable, removed.m_strSheet);
    }
    return Outcome::Done;
}

CAddWorkbookModel::Outcome CAddWorkbookModel::CanChangeType(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_sheets.size()))
        return Outcome::NoRow;
    if (IsDependent(m_sheets[index].m_nStatus))
    {
        ShowWarning("Unable to change the type of this table.");
        return Outcome::Dependent;
    }
    return Outcome::Done;
}

// Call it after CanChangeType has answered Done: dependent rows are not refused here, and an index
// out of range, -1 included, makes at() throw.
BOOL CAddWorkbookModel::SetType(int index, const CString& table)
{
    CWorkbookSheet& sheet = m_sheets.at(static_cast<size_t>(index));
    if (table == sheet.m_strTable)
        return FALSE;
    sheet.m_strTable = table;
    // A table that already reads this workbook turns the row into a present one, which Apply then
    // passes over.
    sheet.m_nStatus = StatusFor(table);
    return TRUE;
}

std::vector<CString> CAddWorkbookModel::TableNames() const
{
    std::vector<CString> names;
    for (int t = 0; t < m_model.m_tables.GetSize(); ++t)
        names.push_back(m_model.m_tables[t]->m_strName);
    return names;
}

BOOL CAddWorkbookModel::Apply()
{
    if (m_sheets.empty())
        return FALSE;
    const CString relative = MakeRelativePath(m_model.GetModelDirectory(), m_workbook);
    for (const CWorkbookSheet& sheet : m_sheets)
    {
        if (sheet.m_nStatus != SHEET_ADD && !IsDependent(sheet.m_nStatus))
            continue;
        CQuorModelFileTable* target = m_model.FindTableLinear(sheet.m_strTable);
        // "ASSAYS" is a type shared by the assay rows, so even when a table of that name exists
        // the source goes to the one named after the sheet. If the user could name another table,
        // that one would be kept.
        if (sheet.m_nStatus == SHEET_ADD_VIA_ASSAYLIB && (target == nullptr || target->m_strName == "ASSAYS"))
            target = FindOrAppend(m_model, AssayTableName(sheet.m_strSheet), TABLEKIND_ASSAY);
        else if (sheet.m_nStatus == SHEET_ADD_VIA_SUBMODS && target == nullptr)
            target = FindOrAppend(m_model, sheet.m_strSheet, TABLEKIND_SUBMODEL_TABLE);
        // A row whose table is not in the model is passed over, and the others are still added.
        if (target == nullptr)
            continue;
        CString text;
        MakeSourceText(relative, sheet.m_strSheet, text);
        target->m_sources.Add(new CTableFile(text, true, COleDateTime()));
    }
    return TRUE;
}
