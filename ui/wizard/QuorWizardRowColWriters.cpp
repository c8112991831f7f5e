// The writers of the tables whose columns are named after other things of
// the model (blends, crude units, properties): only changed rows, in them
// only changed cells; a cell the planner removed is emptied, and a column
// whose blend or property was renamed is renamed in the sheet first. Also
// BLENDS, and the save sequences that write an assistant's tables in order.
#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/TaskWizards.h"
#include "ui/wizard/WriterCells.h"

#include <vector>

using namespace wizardwrite;

namespace
{
// These rules change the row tests in BuildRowColRows. Under RULE_NONE a record is written as soon
// as its code, its text or a value changed, or a value was removed.
enum RowColRule
{
    RULE_NONE,
    // A row added without any changed cell is not written.
    RULE_CRDDISTL,
    // The text is neither looked at nor written.
    RULE_RECURSION,
};

// Describes one table to BuildRowColRows. The defaults stand for a table with a TEXT column and no
// blend handling, which is how BuildNamedTableRows uses them; the other builders set just what
// differs.
struct RowColSpec
{
    BOOL bNewBlendColumnsFirst = FALSE;
    // The table's columns added since reading come first.
    const CBlnXXXX* pTable = nullptr;
    BOOL bText = TRUE;
    // Gives the value columns the blends' new names once the rows are filled.
    BOOL bBlendMapping = FALSE;
    RowColRule rule = RULE_NONE;
};

// Keeps the order of first mention, which becomes the order of the column definitions, and stops a
// value changed in several rows from defining its column twice.
void AddUnique(std::vector<CString>& names, const CString& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

BOOL HasChangedValue(const CValueArray& values)
{
    for (int i = 0; i < values.GetSize(); ++i)
    {
        if (values.GetAt(i)->m_value.IsChanged())
            return TRUE;
    }
    return FALSE;
}

// Goes by the value alone: an entry whose name changed but whose value did not adds no column
// here. The prefix is put in front of the name, so "U" and an entry "REG" give "UREG".
void AddChangedNames(std::vector<CString>& names, const CValueArray& values, const char* pszPrefix = "")
{
    for (int i = 0; i < values.GetSize(); ++i)
    {
        if (values.GetAt(i)->m_value.IsChanged())
            AddUnique(names, pszPrefix + values.GetAt(i)->m_name.GetText());
    }
}

// Removed values need a column too: without one the row would have no cell through which the old
// number can be emptied.
void AddRemovedNames(std::vector<CString>& names, const CValueArray& removed, const char* pszPrefix = "")
{
    for (int i = 0; i < removed.GetSize(); ++i)
        AddUnique(names, pszPrefix + removed.GetAt(i)->m_name.GetText());
}

// The first entry of that name whose name or value the planner changed.
const CNamedValue* FindChanged(const CValueArray& values, const CString& name)
{
    for (int i = 0; i < values.GetSize(); ++i)
    {
        const CNamedValue* v = values.GetAt(i);
        if (v->m_name.GetText() == name && (v->m_name.IsChanged() || v->m_value.IsChanged()))
            return v;
    }
    return nullptr;
}

BOOL HasName(const CValueArray& values, const CString& name)
{
    return values.FindName(name) >= 0;
}

// A null value means that the cell has to be emptied, so it becomes a cleared cell and not a 0.
// The value must not be nullptr; the callers test what FindChanged returned first.
void AppendNamedCell(CIoRowArray& rows, int nRow, const CNamedValue* value)
{
    if (value->m_value.IsNull())
        AppendClearedCell(rows, nRow);
    else
        rows.AppendDoubleCell(nRow, value->m_value.GetValue(), FALSE);
}

// Starts the row definitions afresh, as the same member lists serve one table after the other.
// m_rowsToDelete and m_columnRenames are left alone, so callers may fill those two before the
// rows. ROWNAMES is defined twice, as the key that finds a row and as a data column, so that a row
// can also be renamed.
void StartRows(CQuorWizard& w, BOOL bText)
{
    w.m_rowsToUpdate.RemoveAll();
    w.m_keyColumns.RemoveAll();
    w.m_dataColumns.RemoveAll();
    w.AddKeyColumn("ROWNAMES", 8);
    w.AddTextColumn("ROWNAMES", 8);
    if (bText)
        w.AddTextColumn("TEXT", 20);
}

// The loaded codes of the new blends, in BLENDS order.
void AddNewBlendNames(const CQuorWizard& w, std::vector<CString>& names)
{
    for (int i = 0; i < w.m_blends.GetSize(); ++i)
    {
        const CBlend* blend = w.m_blends.GetAt(i);
        // The column goes in under the loaded code even if the blend's code was edited since; the
        // renaming is left to MapColumnNames at the end.
        if (blend->m_bAdded)
            AddUnique(names, blend->m_loadedCode);
    }
}

// Renames the value columns (from nFirst on) of the row definitions as the
// blends were renamed.
void MapColumnNames(CQuorWizard& w, int nFirst)
{
    // Changes the definitions and not the cells, so the column positions stay. It has to follow
    // the filling of the rows, which looks values up by the names from before the mapping.
    for (int c = nFirst; c < w.m_dataColumns.GetSize(); ++c)
    {
        CColumn* column = w.m_dataColumns.GetAt(c);
        column->columnName = w.MapRenamedBlendName(column->columnName);
    }
}

// Works in two passes, because a row needs one cell for each column, in column order. The first
// pass gathers the column names and the records to write; then the columns are defined, and the
// second pass fills the rows. List can be any array whose GetSize and GetAt deliver CRowCol
// pointers.
template <class List>
void BuildRowColRows(CQuorWizard& w, List& list, const RowColSpec& spec)
{
    StartRows(w, spec.bText);
    std::vector<CString> names;
    if (spec.bNewBlendColumnsFirst)
        AddNewBlendNames(w, names);
    if (spec.pTable)
    {
        // Relies on added columns standing behind those read: with 3 columns read and 5 now,
        // indexes 3 and 4 are the new ones.
        for (int c = spec.pTable->m_columnsAsRead.GetSize(); c < spec.pTable->m_columns.GetSize(); ++c)
            AddUnique(names, spec.pTable->m_columns.GetAt(c));
    }
    std::vector<CRowCol*> written;
    for (int i = 0; i < list.GetSize(); ++i)
    {
        CRowCol* record = list.GetAt(i);
        const BOOL bValues = HasChangedValue(record->m_values);
        BOOL bChanged = record->m_code.IsChanged() || bValues || record->m_removedValues.GetSize() > 0;
        // A text edit alone must not produce a recursion row, as that table has no TEXT cell to
        // hold it.
        if (spec.rule != RULE_RECURSION && record->m_text.IsChanged())
            bChanged = TRUE;
        // A record without changes adds no names, so both calls can stand ahead of the test.
        AddChangedNames(names, record->m_values);
        AddRemovedNames(names, record->m_removedValues);
        if (!bChanged)
            continue;
        // This holds even if the code or text of the added row was filled in, since neither sets
        // bValues. The loaded code stays empty, so a later save with a value entered still treats
        // the row as added.
        if (spec.rule == RULE_CRDDISTL && record->m_loadedCode.IsEmpty() && !bValues)
            continue;
        written.push_back(record);
    }
    // ROWNAMES is data column 0 and TEXT, where present, column 1, so the values begin at 2 or at
    // 1.
    const int firstValue = spec.bText ? 2 : 1;
    for (const CString& name : names)
        w.AddDoubleColumn(name, 8);
    for (CRowCol* record : written)
    {
        // An added row is a table row from now on: a second save updates it.
        if (record->m_loadedCode.IsEmpty())
            record->m_loadedCode = record->m_code.GetText();
        // The key is the name the row has in the sheet, the code cell the name it is to get: a row
        // read as "AB1" and renamed "AB2" is keyed by AB1, while its ROWNAMES cell is built from
        // AB2.
        const int r = w.m_rowsToUpdate.AddStringRow(record->m_loadedCode, FALSE);
        AppendCodeCell(w.m_rowsToUpdate, r, record->m_code, record->m_code.GetText());
        if (spec.bText)
            AppendTextCell(w.m_rowsToUpdate, r, record->m_text);
        for (int c = firstValue; c < w.m_dataColumns.GetSize(); ++c)
        {
            // Each turn has to append exactly one cell, or the rest of the row would slide under
            // the wrong columns.
            const CString name = w.m_dataColumns.GetAt(c)->columnName;
            // A changed entry goes before a removed one, so a value that was removed and entered
            // again under the same name is written and not emptied. A name found in neither list
            // gets the blank marker.
            if (const CNamedValue* value = FindChanged(record->m_values, name))
                AppendNamedCell(w.m_rowsToUpdate, r, value);
            else if (HasName(record->m_removedValues, name))
                AppendClearedCell(w.m_rowsToUpdate, r);
            else
                w.m_rowsToUpdate.AppendEmptyCell(r);
        }
    }
    if (spec.bBlendMapping)
        MapColumnNames(w, firstValue);
}

// The blend columns as read renamed after the renamed blends; bPrefixed:
// "U" and "D" columns of four or more characters follow their blend.
void BuildBlendColumnRenames(CQuorWizard& w, const CStringArray& columns, BOOL bPrefixed)
{
    // Cleared here, so callers need not empty the list and no rename of an earlier table stays in
    // it.
    w.m_columnRenames.RemoveAll();
    for (int c = 0; c < columns.GetSize(); ++c)
    {
        const CString column = columns.GetAt(c);
        const BOOL bStrip = bPrefixed && column.GetLength() >= 4;
        // With bPrefixed, "UREG" is looked up as "REG", while "REG" itself, three characters long,
        // is compared whole.
        const CString probe = bStrip ? column.Mid(1) : column;
        for (int b = 0; b < w.m_blends.GetSize(); ++b)
        {
            const CBlend* blend = w.m_blends.GetAt(b);
            // Passes over a blend whose code is unchanged, that was added since reading, that has
            // no loaded code, whose code was edited back to the loaded one, or that is not the
            // blend of this column.
            if (!blend->m_code.IsChanged() || blend->m_bAdded || blend->m_loadedCode.IsEmpty() ||
                blend->m_code.GetText() == blend->m_loadedCode || blend->m_loadedCode != probe)
                continue;
            // A rename row holds the old column name as its key and the new name as its one cell.
            // The stripped letter is put back: with REG renamed to PRM, "UREG" becomes "UPRM".
            const int r = w.m_columnRenames.AddStringRow(column, FALSE);
            w.m_columnRenames.AppendStringCell(
                r, bStrip ? column.Left(1) + blend->m_code.GetText() : blend->m_code.GetText(), FALSE);
            // The first matching blend settles the column, so a column is renamed once at most.
            break;
        }
    }
}

// To be called after the builders, as it judges by the lists they left in the wizard. With all
// three empty it reports success without touching the table; a column rename alone is enough for a
// write. Any result of UpdateTable other than WIZ_UPDATE_OK comes back as FALSE.
BOOL WriteWhenNeeded(CQuorWizard& w, const CString& table, const CString& format, int nGroup,
                     const CString& columns = "*")
{
    if (w.m_rowsToUpdate.GetSize() == 0 && w.m_rowsToDelete.GetSize() == 0 && w.m_columnRenames.GetSize() == 0)
        return TRUE;
    return w.UpdateTable(table, format, "*", columns, TRUE, FALSE, nGroup) == WIZ_UPDATE_OK;
}
} // namespace

// ---- CRDDISTL and the named table ---------------------------------------------------

int CQuorWizard::BuildCrdDistlRows()
{
    RowColSpec spec;
    spec.rule = RULE_CRDDISTL;
    BuildRowColRows(*this, m_crdDistlRows, spec);
    return 1;
}

int CQuorWizard::BuildCrdDistlRemovedRows()
{
    AddNamedRows(m_rowsToDelete, m_deletedCrdDistlNames);
    return 1;
}

BOOL CQuorWizard::UpdateCrdDistlTable()
{
    // This table renames no columns, and entries left over from another table would count as work
    // for this one in WriteWhenNeeded.
    m_columnRenames.RemoveAll();
    BuildCrdDistlRemovedRows();
    BuildCrdDistlRows();
    return WriteWhenNeeded(*this, "CRDDISTL", m_strCrdDistlFormat, WIZ_GROUP_DISTILLATION);
}

int CQuorWizard::BuildNamedTableRows()
{
    BuildRowColRows(*this, m_namedTableRows, RowColSpec());
    return 1;
}

int CQuorWizard::BuildNamedTableRemovedRows()
{
    AddNamedRows(m_rowsToDelete, m_deletedNamedTableNames);
    return 1;
}

BOOL CQuorWizard::UpdateNamedTable()
{
    m_columnRenames.RemoveAll();
    BuildNamedTableRemovedRows();
    BuildNamedTableRows();
    return WriteWhenNeeded(*this, m_strNamedTableName, m_strNamedTableFormat, WIZ_GROUP_SUBMODEL_TABLES);
}

// ---- blending tables ----------------------------------------------------------------

int CQuorWizard::BuildBlnMixRows()
{
    RowColSpec spec;
    // A new blend gets its column defined even if no record holds a value for it yet.
    spec.bNewBlendColumnsFirst = TRUE;
    spec.bBlendMapping = TRUE;
    BuildRowColRows(*this, m_blnMixRows, spec);
    return 1;
}

int CQuorWizard::BuildBlnSpecRows()
{
    RowColSpec spec;
    spec.bNewBlendColumnsFirst = TRUE;
    spec.bBlendMapping = TRUE;
    BuildRowColRows(*this, m_blnSpecRows, spec);
    return 1;
}

// BLNSPEC has no deletions of its own. Row names still listed from another table would be taken
// for rows of this one, and would also make WriteWhenNeeded write when nothing changed.
int CQuorWizard::ClearBlnSpecRemovedRows()
{
    m_rowsToDelete.RemoveAll();
    return 1;
}

int CQuorWizard::BuildBlnMixColumnRenames()
{
    BuildBlendColumnRenames(*this, m_blnMixColumns, FALSE);
    return 1;
}

int CQuorWizard::BuildBlnSpecColumnRenames()
{
    BuildBlendColumnRenames(*this, m_blnSpecColumns, FALSE);
    return 1;
}

// A blend can have three columns in BLNTARG, the value and the two penalties: for REG these are
// REG, UREG and DREG. All of them have to follow a rename, hence the prefixed search.
int CQuorWizard::BuildBlnTargColumnRenames()
{
    BuildBlendColumnRenames(*this, m_blnTargColumns, TRUE);
    return 1;
}

BOOL CQuorWizard::UpdateBlnSpecTable()
{
    BuildBlnSpecColumnRenames();
    ClearBlnSpecRemovedRows();
    BuildBlnSpecRows();
    return WriteWhenNeeded(*this, "BLNSPEC", m_strBlnSpecFormat, WIZ_GROUP_BLENDING);
}

// Follows the same two passes as BuildRowColRows, but a record here has three value lists besides
// UALL and DALL. One flat list of column names serves all three, with the prefix telling the
// penalties from the plain values.
int CQuorWizard::BuildBlnTargRows()
{
    StartRows(*this, TRUE);
    AddDoubleColumn("UALL", 8);
    AddDoubleColumn("DALL", 8);
    std::vector<CString> names;
    AddNewBlendNames(*this, names);
    std::vector<CBlnTarg*> written;
    for (int i = 0; i < m_blnTargRows.GetSize(); ++i)
    {
        CBlnTarg* record = m_blnTargRows.GetAt(i);
        // Removed entries count as changes as well, since their old cells still have to be
        // emptied.
        const BOOL bChanged = record->m_code.IsChanged() || record->m_text.IsChanged() || record->m_uall.IsChanged() ||
                              record->m_dall.IsChanged() || HasChangedValue(record->m_values) ||
                              HasChangedValue(record->m_upPenalties) || HasChangedValue(record->m_downPenalties) ||
                              record->m_removedValues.GetSize() > 0 || record->m_removedUpPenalties.GetSize() > 0 ||
                              record->m_removedDownPenalties.GetSize() > 0;
        AddChangedNames(names, record->m_values);
        AddChangedNames(names, record->m_upPenalties, "U");
        AddChangedNames(names, record->m_downPenalties, "D");
        AddRemovedNames(names, record->m_removedValues);
        AddRemovedNames(names, record->m_removedUpPenalties, "U");
        AddRemovedNames(names, record->m_removedDownPenalties, "D");
        if (bChanged)
            written.push_back(record);
    }
    for (const CString& name : names)
        AddDoubleColumn(name, 8);
    for (CBlnTarg* record : written)
    {
        if (record->m_loadedCode.IsEmpty())
            record->m_loadedCode = record->m_code.GetText();
        const int r = m_rowsToUpdate.AddStringRow(record->m_loadedCode, FALSE);
        AppendCodeCell(m_rowsToUpdate, r, record->m_code, record->m_code.GetText());
        AppendTextCell(m_rowsToUpdate, r, record->m_text);
        AppendValueCell(m_rowsToUpdate, r, record->m_uall);
        AppendValueCell(m_rowsToUpdate, r, record->m_dall);
        // Data columns 0 to 3 are ROWNAMES, TEXT, UALL and DALL, whose cells were appended just
        // above, so the loop begins behind them.
        for (int c = 4; c < m_dataColumns.GetSize(); ++c)
        {
            const CString name = m_dataColumns.GetAt(c)->columnName;
            const CString unprefixed = name.GetLength() > 0 ? name.Mid(1) : CString();
            // The whole name is tried first, so a changed value of a blend "UNL" is found before
            // the U is read as a prefix of "NL". If "UREG" is not found whole, REG is looked up
            // among the up penalties.
            const CNamedValue* value = FindChanged(record->m_values, name);
            if (!value && name.Left(1) == "U")
                value = FindChanged(record->m_upPenalties, unprefixed);
            if (!value && name.Left(1) == "D")
                value = FindChanged(record->m_downPenalties, unprefixed);
            // Again a changed entry, from whichever list, goes before a removed one. The removed
            // lists are searched by the same prefix rule.
            if (value)
                AppendNamedCell(m_rowsToUpdate, r, value);
            else if (HasName(record->m_removedValues, name) ||
                     (name.Left(1) == "U" && HasName(record->m_removedUpPenalties, unprefixed)) ||
                     (name.Left(1) == "D" && HasName(record->m_removedDownPenalties, unprefixed)))
                AppendClearedCell(m_rowsToUpdate, r);
            else
                m_rowsToUpdate.AppendEmptyCell(r);
        }
    }
    // From the third column on (UALL and DALL pass unchanged).
    MapColumnNames(*this, 2);
    return 1;
}

int CQuorWizard::BuildBlnPropRows(int nTable)
{
    RowColSpec spec;
    spec.pTable = m_blnPropTables.GetAt(nTable);
    BuildRowColRows(*this, m_blnPropTables.GetAt(nTable)->m_rows, spec);
    return 1;
}

int CQuorWizard::BuildBlnPropRemovedRows(int nTable)
{
    AddNamedRows(m_rowsToDelete, m_blnPropTables.GetAt(nTable)->m_otherNames);
    return 1;
}

int CQuorWizard::BuildBlnPropColumnRenames(int nTable)
{
    m_columnRenames.RemoveAll();
    const CBlnXXXX& table = *m_blnPropTables.GetAt(nTable);
    // Compares by position, so the columns read must keep their places: read as A, B and now A, C,
    // D gives the single rename B to C, while D is left to BuildBlnPropRows as an added column.
    for (int c = 0; c < table.m_columnsAsRead.GetSize() && c < table.m_columns.GetSize(); ++c)
    {
        if (table.m_columns.GetAt(c) == table.m_columnsAsRead.GetAt(c))
            continue;
        const int r = m_columnRenames.AddStringRow(table.m_columnsAsRead.GetAt(c), FALSE);
        m_columnRenames.AppendStringCell(r, table.m_columns.GetAt(c), FALSE);
    }
    return 1;
}

// The tables share the wizard's row, deletion and rename lists, so each is written before the next
// one is built. The first failure ends the loop, and the tables after it are not tried.
BOOL CQuorWizard::UpdateBlnPropTables()
{
    for (int i = 0; i < m_blnPropTables.GetSize(); ++i)
    {
        BuildBlnPropColumnRenames(i);
        BuildBlnPropRemovedRows(i);
        BuildBlnPropRows(i);
        const CString format = i < m_blnPropFormats.GetSize() ? m_blnPropFormats.GetAt(i) : CString();
        if (!WriteWhenNeeded(*this, "BLNPROP", format, WIZ_GROUP_BLENDING))
            return FALSE;
    }
    return TRUE;
}

// ---- recursion tables ---------------------------------------------------------------

int CQuorWizard::BuildRecursionTableRows(int nTable)
{
    RowColSpec spec;
    spec.pTable = m_pguessTables.GetAt(nTable);
    spec.bText = FALSE;
    spec.rule = RULE_RECURSION;
    BuildRowColRows(*this, m_pguessTables.GetAt(nTable)->m_rows, spec);
    return 1;
}

int CQuorWizard::BuildRecursionTableRemovedRows(int nTable)
{
    AddNamedRows(m_rowsToDelete, m_pguessTables.GetAt(nTable)->m_otherNames);
    return 1;
}

BOOL CQuorWizard::UpdateRecursionTables()
{
    for (int i = 0; i < m_pguessTables.GetSize(); ++i)
    {
        m_columnRenames.RemoveAll();
        BuildRecursionTableRemovedRows(i);
        BuildRecursionTableRows(i);
        // The lists of names and formats may be shorter than the list of tables; PGUESS and an
        // empty format then take their place.
        const CString name = i < m_pguessTableNames.GetSize() ? m_pguessTableNames.GetAt(i) : CString("PGUESS");
        const CString format = i < m_pguessFormats.GetSize() ? m_pguessFormats.GetAt(i) : CString();
        if (!WriteWhenNeeded(*this, name, format, WIZ_GROUP_RECURSION))
            return FALSE;
    }
    return TRUE;
}

// ---- BLENDS ---------------------------------------------------------------------------

int CQuorWizard::BuildBlendsRows()
{
    StartRows(*this, TRUE);
    AddDoubleColumn("SPEC", 8);
    AddDoubleColumn("FORM", 8);
    for (int i = 0; i < m_blends.GetSize(); ++i)
    {
        const CBlend& blend = *m_blends.GetAt(i);
        if (!blend.IsChanged())
            continue;
        // An added blend is keyed by its current code although it can have a loaded code too, so
        // m_bAdded decides here, not an empty loaded code as in the other tables.
        const int r = m_rowsToUpdate.AddStringRow(blend.m_bAdded ? blend.m_code.GetText() : blend.m_loadedCode, FALSE);
        AppendCodeCell(m_rowsToUpdate, r, blend.m_code, blend.m_code.GetText());
        AppendTextCell(m_rowsToUpdate, r, blend.m_text);
        // SPEC and FORM are set as a pair. An unchanged type leaves both cells alone; a nonzero
        // type puts 1 in SPEC and empties FORM; a zero or null type does the reverse. Emptying the
        // partner matters: a blend going from type 1 to 0 would otherwise stay marked in both
        // columns.
        if (!blend.m_blendType.IsChanged())
        {
            m_rowsToUpdate.AppendEmptyCell(r);
            m_rowsToUpdate.AppendEmptyCell(r);
        }
        else if (!blend.m_blendType.IsNull() && blend.m_blendType.GetValue() != 0)
        {
            m_rowsToUpdate.AppendDoubleCell(r, 1.0, FALSE);
            AppendClearedCell(m_rowsToUpdate, r);
        }
        else
        {
            AppendClearedCell(m_rowsToUpdate, r);
            m_rowsToUpdate.AppendDoubleCell(r, 1.0, FALSE);
        }
    }
    return 1;
}

// ---- save sequences -------------------------------------------------------------------

BOOL CQuorWizard::RunSaveSequence(std::initializer_list<std::function<BOOL()>> updates)
{
    // The updates arrive as callables, so each runs only after the one before it has succeeded.
    // The first FALSE ends the sequence, and tables already written are not rolled back here.
    for (const auto& update : updates)
    {
        if (!update())
            return FALSE;
    }
    // Reached only when every update has succeeded.
    if (m_bExcelAttached)
        CloseOleProgram();
    return TRUE;
}

BOOL CQuorWizard::SaveCrudeTables()
{
    return RunSaveSequence({[this] { return UpdateBuyTable(); }, [this] { return UpdateCrdDistlTable(); }});
}

BOOL CQuorWizard::SaveRecursionTables()
{
    return RunSaveSequence({[this] { return UpdateNamedTable(); }, [this] { return UpdateRecursionTables(); },
                            [this] { return UpdateSubModsTable(); }});
}

BOOL CQuorWizard::SaveSupplyDemandTables()
{
    return RunSaveSequence({[this] { return UpdateBuyTable(); }, [this] { return UpdateSellTable(); },
                            [this] { return UpdateUtilBuyTable(); }, [this] { return UpdateUtilSelTable(); }});
}

BOOL CQuorWizard::SaveGlobalSupplyDemandTables()
{
    return RunSaveSequence({[this] { return UpdateSupplyTable(); }, [this] { return UpdateGSupplyTable(); },
                            [this] { return UpdateDemAllocTable(); }, [this] { return UpdateDemandTable(); }});
}

// Even a single table goes through RunSaveSequence, because the closing step is done there.
BOOL CQuorWizard::SaveScaleTable()
{
    return RunSaveSequence({[this] { return UpdateScaleTable(); }});
}

// ---- the blending wizard's own writers -------------------------------------------------

int CBlendingWizard::BuildBlendsRemovedRows()
{
    AddNamedRows(m_rowsToDelete, m_deletedBlends);
    return 1;
}

BOOL CBlendingWizard::UpdateBlendsTable()
{
    m_columnRenames.RemoveAll();
    BuildBlendsRemovedRows();
    BuildBlendsRows();
    // The list names the four data columns that BuildBlendsRows defines, where the other tables
    // pass "*"; the two have to be kept in step.
    return WriteWhenNeeded(*this, "BLENDS", m_strBlendsFormat, WIZ_GROUP_BLENDING, "ROWNAMES,TEXT,SPEC,FORM");
}

int CBlendingWizard::BuildBlnMixRemovedRows()
{
    AddNamedRows(m_rowsToDelete, m_deletedMixRows);
    return 1;
}

int CBlendingWizard::BuildBlnTargRemovedRows()
{
    AddNamedRows(m_rowsToDelete, m_deletedTargRows);
    return 1;
}

BOOL CBlendingWizard::UpdateBlnMixTable()
{
    BuildBlnMixColumnRenames();
    BuildBlnMixRemovedRows();
    BuildBlnMixRows();
    return WriteWhenNeeded(*this, "BLNMIX", m_strBlnMixFormat, WIZ_GROUP_BLENDING);
}

BOOL CBlendingWizard::UpdateBlnTargTable()
{
    BuildBlnTargColumnRenames();
    BuildBlnTargRemovedRows();
    BuildBlnTargRows();
    return WriteWhenNeeded(*this, "BLNTARG", m_strBlnTargFormat, WIZ_GROUP_BLENDING);
}

// BLENDS comes first: if it cannot be written, the tables whose names follow the blends are not
// tried.
BOOL CBlendingWizard::SaveBlendingTables()
{
    return RunSaveSequence({[this] { return UpdateBlendsTable(); }, [this] { return UpdateSellTable(); },
                            [this] { return UpdateBlnSpecTable(); }, [this] { return UpdateBlnMixTable(); },
                            [this] { return UpdateBlnTargTable(); }, [this] { return UpdateBlnPropTables(); }});
}
