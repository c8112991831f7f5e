/*
 * Gathers the places where streams, units and utilities occur in the model's tables into three
 * lists, and writes edited descriptions back to the rows they came from. CheckTables runs the
 * steps in a fixed order: some collectors turn rows that a reader left in members into occurrences
 * and then empty those members, while other steps open their table themselves. They all add to the
 * lists through RecordOccurrence, which makes a stream the first time its code turns up. The lists
 * are sorted once everything is collected. SaveStreamTexts later walks the same lists and updates
 * one table at a time.
 */
#include "ui/wizard/StreamWizard.h"

#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "ui/wizard/TableReadHelpers.h"
#include "util/MessageBoxes.h"

#include <algorithm>

using namespace wizardread;

int CompareStreamNames(const CStream* a, const CStream* b)
{
    const int c = a->m_tag.Compare(b->m_tag);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

CStreamWizard::CStreamWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                             CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

// The scan is linear because the lists stand in the order of discovery until CheckTables sorts
// them; a binary search would miss streams during collection. The comparison is case-sensitive,
// and -1 means that no stream has the code.
int CStreamWizard::FindStream(const CStreamArray& list, const CString& strCode)
{
    for (int i = 0; i < list.GetSize(); ++i)
    {
        if (list.GetAt(i)->m_tag == strCode)
            return i;
    }
    return -1;
}

// Adds a new occurrence on every call and never merges, so a stream found twice in one table has
// two occurrences there. The stream owns the occurrence; the pointer is returned so that the
// caller can fill in m_rowName, m_bNoRow or the values.
CStreamIntersection* CStreamWizard::RecordOccurrence(CStreamArray& list, const CString& strCode, const CString& strText,
                                                     const CString& strTable, int nRowType)
{
    int i = FindStream(list, strCode);
    if (i < 0)
        i = static_cast<int>(list.Add(new CStream(strCode)));
    auto* occurrence = new CStreamIntersection(strText, strTable, nRowType);
    list.GetAt(i)->m_occurrences.Add(occurrence);
    return occurrence;
}

// The character at index n - 1 stands for pool number n. An empty setting is filled in the model's
// own settings, not just in the result. A string of exactly 20 characters, which is also the
// length of the default, gets 17 more and so serves 37 pools; that longer string is not stored
// back. Other lengths are used as they are.
CString CStreamWizard::PoolLetters()
{
    if (m_pModel->m_settings.m_POOLCHAR.GetValue().IsEmpty())
        m_pModel->m_settings.m_POOLCHAR.SetValue("1234567890abcdefghij");
    CString letters = m_pModel->m_settings.m_POOLCHAR.GetValue();
    if (letters.GetLength() == 20)
        letters += "jklmnopqrstuvwxyz";
    return letters;
}

// A reader that fails ends the whole load with FALSE, while trouble with the results database does
// not change the result.
BOOL CStreamWizard::CheckTables()
{
    if (!ReadPeriodsTable() || !ReadCrdCutsTable(TRUE) || !ReadCrdPoolsUnlessCutUnits(TRUE))
        return FALSE;
    // Needs both the cut rows and the pool rows, so it follows their two readers.
    CollectCutStreams(PoolLetters());
    if (!ReadCrdDistlTable(TRUE))
        return FALSE;
    // Has to run before ReadCapsUnits, which matches each unit against the capacity rows gathered
    // here; run later, no unit would get its assay occurrences.
    CollectAssayCapacityRows();
    CollectDistillationStreams();
    if (!ReadCapsUnits(TRUE) || !ReadSubmodelStreams(TRUE) || !ReadPInvStreams(TRUE) || !ReadPCalcStreams(TRUE) ||
        !ReadRowsStreams(TRUE))
        return FALSE;
    if (!ReadBuyTable(TRUE) || !ReadUtilBuyTable(TRUE) || !ReadUtilSelTable(TRUE) || !ReadSellTable(TRUE) ||
        !ReadBlendsTable(TRUE) || !ReadBlnMixTable(TRUE) || !ReadBlnPropTable(TRUE) || !ReadPGuessTable(TRUE, TRUE))
        return FALSE;
    // These two steps use up and delete the rows that the readers above left in members, so they
    // wait until the last of those readers has succeeded.
    CollectUtilityStreams();
    CollectTableStreams();
    for (CStreamArray* list : {&m_utilities, &m_units, &m_streams})
    {
        // Sorting in place moves only the pointers, so each stream keeps its occurrences. Tags are
        // unique within a list because RecordOccurrence looks for the code before it adds a
        // stream. An empty list gives an empty range.
        CStream** first = reinterpret_cast<CStream**>(list->GetData());
        std::stable_sort(first, first + list->GetSize(),
                         [](const CStream* a, const CStream* b) { return CompareStreamNames(a, b) < 0; });
    }
    // The solution is only looked at; a missing one never stops the assistant.
    if (OpenResultsDatabase())
    {
        // The setting decides which result tables are tried. With the old format a missing run is
        // passed over silently; with the new one a warning names the table: PrSolution while
        // m_nSolutionId is negative, otherwise PrCase.
        if (m_pModel->m_settings.m_UseOldOutputDatabaseFormatOn.GetValue() != 0)
        {
            if (ReadRunId())
                ReadRunCases();
        }
        else if (!ReadSolutionId() || !ReadSolutionCases())
        {
            CString text;
            AfxFormatString1(text, IDS_WIZ_RESULTS_TABLE_MISSING, m_nSolutionId < 0 ? "PrSolution" : "PrCase");
            ShowWarning(text);
        }
        CloseResultsConnection();
    }
    return TRUE;
}

// Each cell value, cut to a whole number, is a pool number, and each distinct positive number in a
// row gives one stream. With the default letters, row NC1 holding 1, 12 and 12 gives NC1 for pool
// 1 and NCb for pool 12, whose letter is at index 11. Both occurrences keep NC1 as their row name,
// so an edited text goes back to the row that exists.
void CStreamWizard::CollectCutStreams(const CString& strLetters)
{
    auto collect = [&](CWizRowColArray& rows, const char* pszTable)
    {
        for (int i = 0; i < rows.GetSize(); ++i)
        {
            const CRowCol& row = *rows.GetAt(i);
            std::vector<int> seen;
            for (int v = 0; v < row.m_values.GetSize(); ++v)
            {
                const int n = static_cast<int>(row.m_values.GetAt(v)->m_value.GetValue());
                if (n <= 0 || std::find(seen.begin(), seen.end(), n) != seen.end())
                    continue;
                seen.push_back(n);
                CString code = row.m_code.GetText();
                // The n-th pool letter takes the third place; no letter or no
                // third place leaves the code as it is.
                if (n > 1 && n <= strLetters.GetLength() && code.GetLength() >= 3)
                    code = code.Left(2) + strLetters.Mid(n - 1, 1) + code.Mid(3);
                RecordOccurrence(m_streams, code, row.m_text.GetText(), pszTable, CStreamIntersection::RowNone)
                    ->m_rowName = row.m_code.GetText();
            }
        }
        // The occurrences hold their own copies of the strings, so the rows can be deleted here.
        rows.DeleteAll();
    };
    collect(m_crdCutsRows, "CRDCUTS");
    collect(m_crdPoolsRows, "CRDPOOLS");
}

// The row names of ASSAYLIB are themselves table names. From each of those tables the CCAP rows
// are kept as row name, colon and the text of cell 1, for example "CCAPCD1:Crude unit", which
// ReadCapsUnits takes apart again. An unreadable library leaves the list empty and an unreadable
// assay table is skipped; neither stops the load.
void CStreamWizard::CollectAssayCapacityRows()
{
    CStringArray names;
    {
        // The block ends the life of the library table and its source list before the assay tables
        // are opened; only the names outlive it.
        CTableSourceListOf<CQuorModelFile> sources(*m_pModel);
        CQuorIoTable library("ASSAYLIB", "*", "*", &sources, nullptr, "ROWNAMES", TRUE);
        if (library.readStatus != 0)
            return;
        for (int r = 0; r < library.GetRowCount(); ++r)
        {
            CString key;
            library.GetKeyText(key, r, 0);
            names.Add(key);
        }
    }
    for (int i = 0; i < names.GetSize(); ++i)
    {
        CTableSourceListOf<CQuorModelFile> sources(*m_pModel);
        CQuorIoTable table(names.GetAt(i), "*", "*", &sources, nullptr, "ROWNAMES", TRUE);
        if (table.readStatus != 0)
            continue;
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            CString key;
            table.GetKeyText(key, r, 0);
            if (key.Left(4) == "CCAP")
                m_assayCapacityRows.Add(key + ":" + CellText(table, r, 1));
        }
    }
}

void CStreamWizard::CollectDistillationStreams()
{
    for (int i = 0; i < m_crdDistlRows.GetSize(); ++i)
    {
        const CRowCol& row = *m_crdDistlRows.GetAt(i);
        const CString code = row.m_code.GetText();
        // The name must be EST followed by one to three characters, and the row must have a value:
        // ESTNC1 gives stream NC1, while EST alone and ESTNAPH are passed over. No row name is
        // stored, since SaveStreamTexts can rebuild it as EST plus the tag.
        if (code.GetLength() >= 4 && code.GetLength() <= 6 && code.Left(3) == "EST" && row.m_values.GetSize() > 0)
            RecordOccurrence(m_streams, code.Mid(3), row.m_text.GetText(), "CRDDISTL", CStreamIntersection::RowEST);
    }
    m_crdDistlRows.DeleteAll();
}

BOOL CStreamWizard::ReadCapsUnits(BOOL bReferenceOnly)
{
    BOOL bFound = FALSE, bFailed = FALSE;
    auto table = OpenTable("CAPS", bReferenceOnly, bFound, nullptr, bFailed);
    // A table that is absent without a failure counts as read, so a model without CAPS still
    // loads. The other readers that use OpenTable do the same.
    if (!table)
        return !bFailed;
    const int text = ColumnIndex(*table, "TEXT");
    const BOOL bExtended = IsExtendedTagModel();
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString name;
        if (!table->IsKeyNull(r, 0))
            table->GetKeyText(name, r, 0);
        if (name.IsEmpty())
            continue;
        // A plain name gives its last three characters, so CCD1 becomes CD1. In an extended tag
        // model the first two characters are dropped, so C:UNIT1 becomes UNIT1.
        const CString unit = bExtended ? name.Mid(2) : name.Right(3);
        // Without a TEXT column the unit's code serves as its description.
        RecordOccurrence(m_units, unit, text < 0 ? unit : CellText(*table, r, text), "CAPS",
                         CStreamIntersection::RowNone)
            ->m_rowName = name;
        for (int i = 0; i < m_assayCapacityRows.GetSize(); ++i)
        {
            const CString& entry = m_assayCapacityRows.GetAt(i);
            // The three characters after CCAP are the unit: "CCAPCD1:Crude unit" matches CD1, and
            // the text after the first colon becomes the description. The occurrence is marked as
            // having no row, which keeps the save from writing to it.
            if (entry.Mid(4, 3) == unit)
                RecordOccurrence(m_units, unit, entry.Mid(entry.Find(':') + 1), "ASSAY", CStreamIntersection::RowCCAP)
                    ->m_bNoRow = TRUE;
        }
    }
    return TRUE;
}

// Every submodel table that is not skipped through IsCodeListed must open; one that does not ends
// the reading with FALSE, unlike the optional tables of the other readers.
BOOL CStreamWizard::ReadSubmodelStreams(BOOL bReferenceOnly)
{
    CStringArray tables;
    m_pModel->GetSubmodelTableNames(tables);
    const BOOL bExtended = IsExtendedTagModel();
    for (int t = 0; t < tables.GetSize(); ++t)
    {
        const CString tableName = tables.GetAt(t);
        if (IsCodeListed(tableName))
            continue;
        auto table = OpenRequiredTable(tableName, IDS_WIZ_SUBMODEL_MISSING, bReferenceOnly, nullptr);
        if (!table)
            return FALSE;
        const int rowNames = ColumnIndex(*table, "ROWNAMES");
        const int text = ColumnIndex(*table, "TEXT");
        for (int r = 0; r < table->GetRowCount(); ++r)
        {
            const CString name = CellText(*table, r, rowNames);
            static const struct
            {
                const char* prefix;
                int type;
            } kKinds[] = {{"RBAL", CStreamIntersection::RowRBAL},
                          {"WBAL", CStreamIntersection::RowWBAL},
                          {"VBAL", CStreamIntersection::RowVBAL},
                          {"CCAP", CStreamIntersection::RowCCAP},
                          {"UBAL", CStreamIntersection::RowUBAL}};
            int type = -1;
            for (const auto& kind : kKinds)
            {
                // The prefixes all differ, so at most one matches; a row that matches none keeps
                // -1 and is skipped.
                if (name.Left(4) == kind.prefix)
                    type = kind.type;
            }
            if (type < 0)
                continue;
            // WBALNC1 gives NC1 from its last three characters. In an extended tag model the
            // prefix and the one character after it are dropped, so WBAL:NAPH1 gives NAPH1.
            const CString code = bExtended ? name.Mid(5) : name.Right(3);
            // The kind of row picks the list: capacity rows describe units, utility balances
            // describe utilities, and the three material balances describe streams.
            CStreamArray& list = type == CStreamIntersection::RowCCAP
                                     ? m_units
                                     : (type == CStreamIntersection::RowUBAL ? m_utilities : m_streams);
            CStreamIntersection* occurrence = RecordOccurrence(list, code, CellText(*table, r, text), tableName, type);
            occurrence->m_rowName = name;
            for (int c = 0; c < table->GetColumnCount(); ++c)
            {
                const CString column = table->GetColumnName(c);
                // A null cell adds no value, so a blank coefficient stays distinct from a stored
                // zero.
                if (column == "ROWNAMES" || column == "TEXT" || table->IsNull(r, c))
                    continue;
                occurrence->m_values.Add(new CNamedValue(column, table->GetDouble(r, c), FALSE));
            }
        }
    }
    return TRUE;
}

BOOL CStreamWizard::ReadPInvStreams(BOOL bReferenceOnly)
{
    BOOL bFound = FALSE, bFailed = FALSE;
    auto table = OpenTable("PINV", bReferenceOnly, bFound, nullptr, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const CString code = CellText(*table, r, rowNames);
        // The whole row name is the code here, so no separate row name is stored: the save joins
        // an empty prefix and the tag, which gives the same name.
        if (!code.IsEmpty())
            RecordOccurrence(m_streams, code, CellText(*table, r, text), "PINV", CStreamIntersection::RowNone);
    }
    return TRUE;
}

// One row names a pair of streams, so it is recorded under both, with the same description. Each
// occurrence stores the full row name, because neither code alone would lead the save back to the
// row.
BOOL CStreamWizard::ReadPCalcStreams(BOOL bExempt)
{
    BOOL bFound = FALSE, bFailed = FALSE;
    auto table = OpenTable("PCALC", bExempt, bFound, nullptr, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    const BOOL bExtended = IsExtendedTagModel();
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const CString name = CellText(*table, r, rowNames);
        if (name.IsEmpty())
            continue;
        CString first, second;
        if (!bExtended)
        {
            // A plain name is two codes of three characters: ABCDEF gives ABC and DEF.
            first = name.Left(3);
            second = name.Right(3);
        }
        else
        {
            // An extended name is split at its colons. With one colon the two sides are the pair;
            // with two or more, the part before the first colon is left out and the next two parts
            // are the pair.
            const int c1 = name.Find(':');
            const int c2 = c1 < 0 ? -1 : name.Find(':', c1 + 1);
            if (c1 < 0)
                second = name;
            else if (c2 < 0)
            {
                first = name.Left(c1);
                second = name.Mid(c1 + 1);
            }
            else
            {
                const int c3 = name.Find(':', c2 + 1);
                // For X:ABC:DEF:Y the colons are at 1, 5 and 9, so this takes 3 characters from 2
                // (ABC) and then 3 from 6 (DEF); whatever follows the third colon is ignored.
                first = name.Mid(c1 + 1, c2 - c1 - 1);
                second = c3 < 0 ? name.Mid(c2 + 1) : name.Mid(c2 + 1, c3 - c2 - 1);
            }
        }
        const CString description = CellText(*table, r, text);
        RecordOccurrence(m_streams, first, description, "PCALC", CStreamIntersection::RowNone)->m_rowName = name;
        RecordOccurrence(m_streams, second, description, "PCALC", CStreamIntersection::RowNone)->m_rowName = name;
    }
    return TRUE;
}

BOOL CStreamWizard::ReadRowsStreams(BOOL bReferenceOnly)
{
    BOOL bFound = FALSE, bFailed = FALSE;
    auto table = OpenTable("ROWS", bReferenceOnly, bFound, nullptr, bFailed);
    if (!table)
        return !bFailed;
    const int rowNames = ColumnIndex(*table, "ROWNAMES");
    const int text = ColumnIndex(*table, "TEXT");
    const BOOL bExtended = IsExtendedTagModel();
    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        const CString name = CellText(*table, r, rowNames);
        const CString kind = name.Left(4);
        if (kind != "RBAL" && kind != "WBAL" && kind != "VBAL" && kind != "CCAP")
            continue;
        const CString code = bExtended ? name.Mid(5) : name.Right(3);
        // The occurrence carries no row type even though the name shows one; the stored row name
        // is what the save uses.
        RecordOccurrence(kind == "CCAP" ? m_units : m_streams, code, CellText(*table, r, text), "ROWS",
                         CStreamIntersection::RowNone)
            ->m_rowName = name;
    }
    return TRUE;
}

// A utility that is both bought and sold becomes one entry with two occurrences, one for each
// table.
void CStreamWizard::CollectUtilityStreams()
{
    for (int i = 0; i < m_utilBuyRows.GetSize(); ++i)
        RecordOccurrence(m_utilities, m_utilBuyRows.GetAt(i)->m_code.GetText(),
                         m_utilBuyRows.GetAt(i)->m_text.GetText(), "UTILBUY", CStreamIntersection::RowNone);
    for (int i = 0; i < m_utilSelRows.GetSize(); ++i)
        RecordOccurrence(m_utilities, m_utilSelRows.GetAt(i)->m_code.GetText(),
                         m_utilSelRows.GetAt(i)->m_text.GetText(), "UTILSEL", CStreamIntersection::RowNone);
    m_utilBuyRows.DeleteAll();
    m_utilSelRows.DeleteAll();
}

namespace
{
// Makes new value objects instead of sharing pointers, because the source rows are deleted soon
// after and would take their values with them. Only the name and the number are carried over.
void CopyValues(const CValueArray& from, CValueArray& to)
{
    for (int i = 0; i < from.GetSize(); ++i)
    {
        const CNamedValue& v = *from.GetAt(i);
        to.Add(new CNamedValue(v.m_name.GetText(), v.m_value.GetValue()));
    }
}
} // namespace

void CStreamWizard::CollectTableStreams()
{
    const int none = CStreamIntersection::RowNone;
    for (int i = 0; i < m_buyRows.GetSize(); ++i)
        RecordOccurrence(m_streams, m_buyRows.GetAt(i)->m_code.GetText(), m_buyRows.GetAt(i)->m_text.GetText(), "BUY",
                         none);
    m_buyRows.DeleteAll();
    for (int i = 0; i < m_sellRows.GetSize(); ++i)
        RecordOccurrence(m_streams, m_sellRows.GetAt(i)->m_code.GetText(), m_sellRows.GetAt(i)->m_text.GetText(),
                         "SELL", none);
    m_sellRows.DeleteAll();
    for (int i = 0; i < m_blends.GetSize(); ++i)
    {
        const CBlend& blend = *m_blends.GetAt(i);
        // A blend with a nonzero type is also recorded as a column of BLNSPEC. That occurrence has
        // no row to write to, so an edited description is saved through the BLENDS one.
        if (!blend.m_blendType.IsNull() && blend.m_blendType.GetValue() != 0)
            RecordOccurrence(m_streams, blend.m_code.GetText(), "Column", "BLNSPEC", none)->m_bNoRow = TRUE;
        RecordOccurrence(m_streams, blend.m_code.GetText(), blend.m_text.GetText(), "BLENDS", none);
    }
    m_blends.DeleteAll();
    for (int i = 0; i < m_blnMixRows.GetSize(); ++i)
        RecordOccurrence(m_streams, m_blnMixRows.GetAt(i)->m_code.GetText(), m_blnMixRows.GetAt(i)->m_text.GetText(),
                         "BLNMIX", none);
    m_blnMixRows.DeleteAll();
    // A stream can be a row of BLNMIX, a column of it or both; the column occurrences are marked
    // so that the save passes over them.
    for (int i = 0; i < m_blnMixColumns.GetSize(); ++i)
        RecordOccurrence(m_streams, m_blnMixColumns.GetAt(i), "Column", "BLNMIX", none)->m_bNoRow = TRUE;
    for (int t = 0; t < m_blnPropTables.GetSize(); ++t)
    {
        const CWizRowColArray& rows = m_blnPropTables.GetAt(t)->m_rows;
        // The occurrence is made while the arguments are evaluated, and CopyValues then fills its
        // value list.
        for (int r = 0; r < rows.GetSize(); ++r)
            CopyValues(rows.GetAt(r)->m_values, RecordOccurrence(m_streams, rows.GetAt(r)->m_code.GetText(),
                                                                 rows.GetAt(r)->m_text.GetText(), "BLNPROP", none)
                                                    ->m_values);
    }
    m_blnPropTables.DeleteAll();
    for (int t = 0; t < m_pguessTables.GetSize(); ++t)
    {
        // Names and tables are paired by index; a table beyond the end of the name list goes under
        // PGUESS.
        const CString tableName = t < m_pguessTableNames.GetSize() ? m_pguessTableNames.GetAt(t) : CString("PGUESS");
        const CWizRowColArray& rows = m_pguessTables.GetAt(t)->m_rows;
        for (int r = 0; r < rows.GetSize(); ++r)
        {
            const CString code = rows.GetAt(r)->m_code.GetText();
            // Rows whose code is longer than three characters are not recorded as streams.
            if (code.GetLength() > 3)
                continue;
            CopyValues(rows.GetAt(r)->m_values,
                       RecordOccurrence(m_streams, code, rows.GetAt(r)->m_text.GetText(), tableName, none)->m_values);
        }
    }
    m_pguessTables.DeleteAll();
}

// Works in two passes: the first lists the tables that have something to write, the second
// collects all changed rows of one table and updates it in a single call. With nothing changed no
// table is touched and the result is TRUE. The method leaves m_bChanged set.
BOOL CStreamWizard::SaveStreamTexts()
{
    m_keyColumns.RemoveAll();
    m_dataColumns.RemoveAll();
    // This layout holds for every table below: one key cell, then the data cells ROWNAMES and
    // TEXT. The cells added to each row must follow the same order.
    AddKeyColumn("ROWNAMES", 8);
    AddTextColumn("ROWNAMES", 8);
    AddTextColumn("TEXT", 20);
    CStreamArray* const lists[] = {&m_units, &m_streams, &m_utilities};
    // An occurrence without a row of its own, or in a table the model does
    // not list, has nothing to write: a text save never makes a table.
    auto isWritten = [this](const CStreamIntersection* o)
    {
        CStringArray paths, sheets;
        return o->m_bChanged && !o->m_bNoRow && m_pModel->GetTableSources(o->m_tableName, paths, sheets);
    };
    std::vector<CString> tables;
    for (CStreamArray* list : lists)
        for (int s = 0; s < list->GetSize(); ++s)
            for (int o = 0; o < list->GetAt(s)->m_occurrences.GetSize(); ++o)
            {
                const CStreamIntersection* occurrence = list->GetAt(s)->m_occurrences.GetAt(o);
                if (isWritten(occurrence) &&
                    std::find(tables.begin(), tables.end(), occurrence->m_tableName) == tables.end())
                    tables.push_back(occurrence->m_tableName);
            }
    // Stays on for the whole loop and is turned off after it. A failed update therefore leaves by
    // break and not by return, which would skip the reset.
    m_bWriteAllParts = TRUE;
    BOOL ok = TRUE;
    for (const CString& tableName : tables)
    {
        // These lists are members, so rows left from the previous table would otherwise go into
        // this one's update.
        m_rowsToUpdate.RemoveAll();
        m_rowsToDelete.RemoveAll();
        m_columnRenames.RemoveAll();
        for (CStreamArray* list : lists)
            for (int s = 0; s < list->GetSize(); ++s)
            {
                const CStream& stream = *list->GetAt(s);
                for (int o = 0; o < stream.m_occurrences.GetSize(); ++o)
                {
                    const CStreamIntersection* occurrence = stream.m_occurrences.GetAt(o);
                    if (!isWritten(occurrence) || occurrence->m_tableName != tableName)
                        continue;
                    // With no stored row name, an EST occurrence of NC1 gives ESTNC1, while a BUY
                    // occurrence has an empty prefix and gives just NC1.
                    const CString prefix =
                        list == &m_units && tableName == "CAPS" ? CString("C") : occurrence->GetRowTypeText();
                    // The row it was read from; else the kind's prefix and the code.
                    const CString row = occurrence->m_rowName.IsEmpty() ? prefix + stream.m_tag : occurrence->m_rowName;
                    // The key stays as it is: only the text is written.
                    const int r = m_rowsToUpdate.AddStringRow(row, FALSE);
                    // Holds the place of the ROWNAMES data column; without it the description
                    // would take that place instead of TEXT.
                    m_rowsToUpdate.AppendEmptyCell(r);
                    m_rowsToUpdate.AppendStringCell(r, occurrence->m_description, FALSE);
                }
            }
        // The first table that cannot be updated ends the save; the tables after it are not tried.
        if (UpdateTable(tableName, CString(), "*", "*", TRUE, FALSE, WIZ_GROUP_SUBMODELS) != WIZ_UPDATE_OK)
        {
            ok = FALSE;
            break;
        }
    }
    m_bWriteAllParts = FALSE;
    return ok;
}
