// The readers of the tables whose rows are named values (the blend targets,
// the blend properties, the property guesses, the crude and assay tables)
// and of the local models' GROUPS.
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "tables/QuorIoTable.h"
#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/TableReadHelpers.h"
#include "util/MessageBoxes.h"
#include "platform/os/Path.h"
#include "util/FileUtils.h"
#include "util/PathUtils.h"

using namespace wizardread;

namespace
{
// The workbook and sheet of a table for a message, or the table's name when
// the table layer knows no workbook.
CString TablePlace(const CQuorIoTable& table, const CString& strTable)
{
    if (table.sourceName.IsEmpty())
        return strTable;
    CString text = table.sourceName;
    // A workbook Book.xls with the sheet BLNPROP gives Book.xls[BLNPROP]; without a sheet only the
    // workbook is shown.
    if (!table.sheetName.IsEmpty())
        text += "[" + table.sheetName + "]";
    return text;
}

// Every data column's name but ROWNAMES (and TEXT unless bKeepText), in order.
void AppendColumnNames(const CQuorIoTable& table, CStringArray& names, BOOL bKeepText)
{
    for (int c = 0; c < table.GetColumnCount(); ++c)
    {
        const CString name = table.GetColumnName(c);
        if (name != "ROWNAMES" && (bKeepText || name != "TEXT"))
            names.Add(name);
    }
}

// Shape of a row with named values: code, loaded code, text, and one named
// value per non-empty cell of the other columns (those bSkip refuses aside).
template <class Skip>
CRowCol* ReadRowCol(const CQuorIoTable& table, int nRow, int nRowNames, int nText, Skip bSkip)
{
    auto* row = new CRowCol;
    // LoadCode fills the row's code and also returns the code as loaded, which is kept apart in
    // m_loadedCode.
    row->m_loadedCode = LoadCode(*row, table, nRow, nRowNames);
    LoadText(row->m_text, table, nRow, nText);
    for (int c = 0; c < table.GetColumnCount(); ++c)
    {
        // Empty cells add no value, so an empty cell stays distinct from an entered 0. The formula
        // flag is kept with each number.
        const CString name = table.GetColumnName(c);
        if (name == "ROWNAMES" || name == "TEXT" || bSkip(name) || table.IsNull(nRow, c))
            continue;
        row->m_values.Add(new CNamedValue(name, table.GetDouble(nRow, c), table.IsFormula(nRow, c)));
    }
    return row;
}
} // namespace

// For tables the model cannot do without: a missing table is a warning and a null result, while
// OpenTable and OpenTableStatus leave it to the caller. Null covers a failed read, a missing table
// and a failed column check alike.
std::unique_ptr<CQuorIoTable> CQuorWizard::OpenRequiredTable(const CString& strTable, UINT nMissingId,
                                                             BOOL bReferenceOnly, CString* pFormat)
{
    BOOL bFound = FALSE, bFailed = FALSE;
    auto table = OpenTableStatus(strTable, bFound, pFormat, bFailed);
    // This test comes before bFound, so a table that failed to read is not reported as missing.
    if (bFailed)
        return nullptr;
    if (!bFound)
    {
        // The workbook the model names for it, else the table's name.
        CString path, part, place = strTable;
        // A path with a part is shown as path[part]. If the model has no source for the table,
        // place keeps the table's name.
        if (m_pModel && m_pModel->GetFirstTableSource(strTable, path, part))
            place = part.IsEmpty() ? path : path + "[" + part + "]";
        ShowWarning(LoadResourceString(nMissingId) + "\n\n" + place);
        return nullptr;
    }
    // Only a table that passes the column check is noted as accessed.
    if (!CheckTableColumns(*table))
        return nullptr;
    NoteTableAccess(*table, bReferenceOnly);
    return table;
}

// BLNTARG is optional: when it is not found the lists stay empty and the result is TRUE. FALSE
// comes only from a failed read.
BOOL CQuorWizard::ReadBlnTargTable(BOOL bReferenceOnly)
{
    m_blnTargRows.DeleteAll();
    m_blnTargColumns.RemoveAll();
    BOOL bFailed = FALSE;
    auto table = OpenTable("BLNTARG", bReferenceOnly, m_bBlnTargFound, &m_strBlnTargFormat, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    const int uall = ColumnIndex(*table, "UALL");
    const int dall = ColumnIndex(*table, "DALL");
    // Collects the headers that have no field of their own. The penalty columns are included, so
    // SPG and USPG both appear here as separate names.
    for (int c = 0; c < table->GetColumnCount(); ++c)
    {
        const CString name = table->GetColumnName(c);
        if (name != "ROWNAMES" && name != "TEXT" && name != "UALL" && name != "DALL")
            m_blnTargColumns.Add(name);
    }
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        auto* row = new CBlnTarg;
        row->m_loadedCode = LoadCode(*row, *table, r, rowNames);
        LoadText(row->m_text, *table, r, text);
        LoadDouble(row->m_uall, *table, r, uall);
        LoadDouble(row->m_dall, *table, r, dall);
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            // UALL and DALL have been loaded into their own fields above. They must be skipped
            // here, because a four-letter name starting with U or D would otherwise be stored as a
            // penalty for a target called ALL.
            const CString name = table->GetColumnName(c);
            if (name == "ROWNAMES" || name == "TEXT" || name == "UALL" || name == "DALL" || table->IsNull(r, c))
                continue;
            // A three-letter column is a target; U or D before it a penalty.
            CValueArray* target = nullptr;
            // Penalties are stored under the target's name: SPG goes to m_values as SPG, and USPG
            // to m_upPenalties, also as SPG. Length is tested first, so a three-letter name
            // starting with U is still a target. Names of other shapes are not stored as values.
            CString valueName = name;
            if (name.GetLength() == 3)
                target = &row->m_values;
            else if (name.GetLength() == 4 && name[0] == 'U')
                target = &row->m_upPenalties, valueName = name.Mid(1);
            else if (name.GetLength() == 4 && name[0] == 'D')
                target = &row->m_downPenalties, valueName = name.Mid(1);
            if (target)
                target->Add(new CNamedValue(valueName, table->GetDouble(r, c), table->IsFormula(r, c)));
        }
        m_blnTargRows.Add(row);
    }
    return TRUE;
}

// BLNPROP is required, so a missing table returns FALSE after OpenRequiredTable has warned. On
// success m_blnPropTables holds exactly one record.
BOOL CQuorWizard::ReadBlnPropTable(BOOL bReferenceOnly)
{
    m_blnPropTables.DeleteAll();
    m_blnPropFormats.RemoveAll();
    CString format;
    auto table = OpenRequiredTable("BLNPROP", IDS_WIZ_BLNPROP_MISSING, bReferenceOnly, &format);
    // Added before the null check, so m_blnPropFormats has one entry even when the table could not
    // be opened.
    m_blnPropFormats.Add(format);
    if (!table)
        return FALSE;
    auto* record = new CBlnXXXX;
    AppendColumnNames(*table, record->m_columns, FALSE);
    AppendColumnNames(*table, record->m_columnsAsRead, FALSE);
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    // The lambda refuses no column, so every column but ROWNAMES and TEXT gives values.
    for (int r = 0; r < table->GetRowCount(); ++r)
        record->m_rows.Add(ReadRowCol(*table, r, rowNames, text, [](const CString&) { return false; }));
    m_blnPropTables.Add(record);
    return TRUE;
}

// PGUESS is optional: a missing table returns TRUE with m_pguessTables empty. With bWithRows FALSE
// only the column names are read.
BOOL CQuorWizard::ReadPGuessTable(BOOL bReferenceOnly, BOOL bWithRows)
{
    m_pguessTables.DeleteAll();
    m_pguessFormats.RemoveAll();
    m_pguessTableNames.RemoveAll();
    CString path, part;
    // The name is listed when the model has a source for PGUESS, whether or not the table opens
    // afterwards.
    if (m_pModel && m_pModel->GetFirstTableSource("PGUESS", path, part))
        m_pguessTableNames.Add("PGUESS");
    BOOL bFound = FALSE, bFailed = FALSE;
    CString format;
    auto table = OpenTableStatus("PGUESS", bFound, &format, bFailed);
    m_pguessFormats.Add(format);
    if (bFailed)
        return FALSE;
    if (!bFound)
        return TRUE;
    auto* record = new CBlnXXXX;
    // The list owns the record from here on, so the early returns below do not lose it. After a
    // failed column check it stays in the list without columns or rows.
    m_pguessTables.Add(record);
    if (!CheckTableColumns(*table))
        return FALSE;
    NoteTableAccess(*table, bReferenceOnly);
    // TEXT is an ordinary column of PGUESS: a property like any other.
    AppendColumnNames(*table, record->m_columns, TRUE);
    AppendColumnNames(*table, record->m_columnsAsRead, TRUE);
    if (!bWithRows)
        return TRUE;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        // ReadRowCol does not fit here, because it loads TEXT as the row's description and leaves
        // it out of the values.
        auto* row = new CRowCol;
        CString key;
        if (rowNames >= 0 && !table->IsNull(r, rowNames))
            table->GetText(key, r, rowNames);
        // The index is tested before IsFormula, so a table without ROWNAMES gives an empty key
        // that is not marked as a formula.
        LoadNullable(row->m_code, key, rowNames >= 0 && table->IsFormula(r, rowNames));
        row->m_loadedCode = key;
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            const CString name = table->GetColumnName(c);
            if (name == "ROWNAMES" || table->IsNull(r, c))
                continue;
            row->m_values.Add(new CNamedValue(name, table->GetDouble(r, c), table->IsFormula(r, c)));
        }
        record->m_rows.Add(row);
    }
    return TRUE;
}

// Run this before ReadAssayTables, which takes its table names from m_assayLibRows and its
// fallback from m_bAssayLibFound.
BOOL CQuorWizard::ReadAssayLibTable(BOOL bReferenceOnly)
{
    return ReadRowsWithValues("ASSAYLIB", m_assayLibRows, &m_assayLibColumns, m_bAssayLibFound, nullptr,
                              bReferenceOnly);
}

// Opens each table that ASSAYLIB lists and records its column names, not its rows. The first table
// that fails ends the reading, and the assays before it stay in m_assayTables.
BOOL CQuorWizard::ReadAssayTables(BOOL bReferenceOnly)
{
    m_assayTables.DeleteAll();
    // Without an ASSAYLIB there is a single assay table, called ASSAYS. Adding a row for it lets
    // the loop below handle both cases.
    if (!m_bAssayLibFound)
    {
        auto* row = new CRowCol;
        LoadNullable(row->m_code, "ASSAYS", FALSE);
        m_assayLibRows.Add(row);
    }
    for (int i = 0; i < m_assayLibRows.GetSize(); ++i)
    {
        const CString name = m_assayLibRows.GetAt(i)->m_code.GetText();
        BOOL bFound = FALSE, bFailed = FALSE;
        auto table = OpenTableStatus(name, bFound, nullptr, bFailed);
        if (bFailed)
            return FALSE;
        // A table listed in ASSAYLIB has to exist, so a missing one is reported by name and the
        // remaining ones are not tried.
        if (!bFound)
            return ShowWarning(LoadResourceString(IDS_EXISTING_TABLE_UNREADABLE) + "\n\n" + name);
        if (!CheckTableColumns(*table))
            return FALSE;
        NoteTableAccess(*table, bReferenceOnly);
        auto* assay = new CAssay;
        assay->m_tableName = name;
        for (int c = 0; c < table->GetColumnCount(); ++c)
        {
            const CString column = table->GetColumnName(c);
            if (column != "ROWNAMES" && column != "TEXT")
                assay->m_columns.AddTail(column);
        }
        m_assayTables.Add(assay);
    }
    return TRUE;
}

// CRDCUTS is optional, but once found it must have the TEXT and TYPE columns. Its remaining
// columns become m_crudeUnitColumns, which ReadCrdPoolsUnlessCutUnits looks at afterwards.
BOOL CQuorWizard::ReadCrdCutsTable(BOOL bReferenceOnly)
{
    m_crdCutsRows.DeleteAll();
    m_crudeUnitColumns.RemoveAll();
    BOOL bFailed = FALSE;
    auto table = OpenTable("CRDCUTS", bReferenceOnly, m_bCrdCutsFound, nullptr, bFailed);
    if (!table)
        return !bFailed;
    // Records only that a TYPE column was seen; the index itself is not used to read cells.
    int type = -1;
    for (int c = 0; c < table->GetColumnCount(); ++c)
    {
        const CString name = table->GetColumnName(c);
        if (name == "ROWNAMES" || name == "TEXT")
            continue;
        // The first four letters are compared, so TYPE1 counts as a type column too. The lambda
        // below applies the same test, which keeps type columns out of the row values.
        if (name.Left(4) == "TYPE")
            type = c;
        else if (name == "ATM" || name == "VAC")
            return ShowWarning(LoadResourceString(IDS_WIZ_OLD_CRDCUTS) + "\n\n" + TablePlace(*table, "CRDCUTS"));
        else
            m_crudeUnitColumns.Add(name);
    }
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    // Tested before any row is read, so a table that lacks a needed column adds nothing to
    // m_crdCutsRows.
    if (text < 0)
        return ShowColumnMissing("TEXT", table->sourceName, table->sheetName);
    if (type < 0)
        return ShowColumnMissing("TYPE", table->sourceName, table->sheetName);
    for (int r = 0; r < table->GetRowCount(); ++r)
        m_crdCutsRows.Add(
            ReadRowCol(*table, r, rowNames, text, [](const CString& name) { return name.Left(4) == "TYPE"; }));
    return TRUE;
}

// Replaces the unit columns with those of CRDPOOLS, so names left by ReadCrdCutsTable are gone
// after this call.
BOOL CQuorWizard::ReadCrdPoolsTable(BOOL bReferenceOnly)
{
    m_crudeUnitColumns.RemoveAll();
    return ReadRowsWithValues("CRDPOOLS", m_crdPoolsRows, &m_crudeUnitColumns, m_bCrdPoolsFound, nullptr,
                              bReferenceOnly);
}

// Call after ReadCrdCutsTable. If that table supplied unit columns they stand, and CRDPOOLS is
// treated as not found; only an empty list leads to reading CRDPOOLS for them.
BOOL CQuorWizard::ReadCrdPoolsUnlessCutUnits(BOOL bReferenceOnly)
{
    if (m_crudeUnitColumns.GetSize() > 0)
    {
        // Rows and flag of an earlier read are cleared, so they cannot be mixed with the units
        // from CRDCUTS.
        m_crdPoolsRows.DeleteAll();
        m_bCrdPoolsFound = FALSE;
        return TRUE;
    }
    return ReadCrdPoolsTable(bReferenceOnly);
}

// Passes no list for the column names, unlike the other callers of ReadRowsWithValues, but does
// ask for the table's format.
BOOL CQuorWizard::ReadCrdDistlTable(BOOL bReferenceOnly)
{
    return ReadRowsWithValues("CRDDISTL", m_crdDistlRows, nullptr, m_bCrdDistlFound, &m_strCrdDistlFormat,
                              bReferenceOnly);
}

// Fills the caller's model from the folder named by the entry's text; the entry's code serves only
// for the warning. FALSE means that the planner has already been told.
BOOL CQuorWizard::LoadLocalModel(const CCodeText& entry, CQuorModelFile& model) const
{
    // The local models sit beside the global model, in the folder the
    // program loads them from; the options' home directory is the fallback.
    const CString name = entry.m_text.GetText();
    CString folder = GetModelDirectory();
    folder.TrimRight("\\/");
    const CString beside = GetPathFolder(folder);
    const BOOL bBeside =
        !beside.IsEmpty() && FileExists(JoinPath(JoinPath(beside, name), CQuorModelFile::kModelFileName));
    // Holds whichever parent folder was chosen, for the load as well as for the warning. When the
    // model was found beside the global one, its file is not looked for a second time.
    const CString home = bBeside ? beside : m_pOptions->Home.HomeDirectory;
    // A folder without a model file is no model (loading it would make an
    // empty one).
    if ((bBeside || FileExists(JoinPath(JoinPath(home, name), CQuorModelFile::kModelFileName))) &&
        model.Load(name, home, m_pOptions->Home.SpreadSheetExt, TRUE, TRUE))
        return TRUE;
    // The planner learns which entry of MODELS names no model.
    ShowWarning("Unable to open the local model \"" + name + "\" of MODELS entry \"" + entry.m_code.GetText() +
                "\" in \"" + home + "\".");
    return FALSE;
}

// Gathers the group keys of all local models into one list. The first model that cannot be loaded,
// or whose GROUPS fails to read or fails the column check, ends the reading with FALSE; keys
// gathered before it stay in the list.
BOOL CQuorWizard::ReadLocalGroupsTables(BOOL bReferenceOnly)
{
    m_localGroups.RemoveAll();
    for (int i = 0; i < m_models.GetSize(); ++i)
    {
        const CCodeText& entry = *m_models.GetAt(i);
        // A fresh model for each entry, so nothing carries over from the previous plant. It is
        // declared before the table that is opened through it and is therefore destroyed after it.
        CQuorModelFile local;
        if (!LoadLocalModel(entry, local))
            return FALSE;
        BOOL bFound = FALSE, bFailed = FALSE;
        auto table = OpenTableStatus("GROUPS", bFound, nullptr, bFailed, &local);
        if (bFailed)
            return FALSE;
        // A plant without GROUPS has no groups; the next plants still count.
        if (!bFound)
            continue;
        if (!CheckTableColumns(*table))
            return FALSE;
        NoteTableAccess(*table, bReferenceOnly);
        for (int r = 0; r < table->GetRowCount(); ++r)
        {
            CString key;
            table->GetKeyText(key, r, 0);
            // The entry's code is appended to tell the plants apart: group GAS of an entry with
            // code N becomes GASN, and the same group of entry S becomes GASS.
            m_localGroups.AddTail(key + entry.m_code.GetText());
        }
    }
    return TRUE;
}
