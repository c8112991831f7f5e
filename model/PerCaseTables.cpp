/*
 * Builds the list of per-case rows in two passes: first the rows of the PERCASE table as the
 * workbooks hold them, then the changes of a case on top. ReadPerCaseTables runs both and decides
 * whose changes count; ApplyPerCaseChanges can also be called alone on a filled list. Rows are
 * matched by key, and the model's period length stands in where a length is missing.
 */
#include "model/PerCaseTables.h"

#include "model/OpenModelSupport.h"
#include "model/PeriodCaseChanges.h"
#include "model/QuorModelFile.h"
#include "tables/QuorIoTable.h"
#include "tables/worksheet/WksFile.h"
#include "util/MessageBoxes.h"

#include <cmath>
#include <memory>

namespace
{

// Takes off blanks at the end only; leading blanks stay part of a key.
void TrimRight(CString& text)
{
    text.TrimRight(' ');
}

// The entry of that row key (exact comparison), appended with an empty
// description, case -1 and the model's period length when absent.
CPerCase& EntryOf(CPerCaseList& out, const CString& rowKey, double periodTime)
{
    // Reading adds rows without looking for duplicates, so a key may occur twice; the first one is
    // the one that gets changed.
    for (int i = 0; i < out.GetSize(); ++i)
        if (out[i]->m_strRowKey == rowKey)
            return *out[i];
    auto* entry = new CPerCase;
    entry->m_strRowKey = rowKey;
    entry->m_dLength = periodTime;
    out.Add(entry);
    return *entry;
}

// The warning of a missing required column: string 15016, the column and the
// table's sources.
BOOL RequiredColumnMissing(const CString& column, const CString& source)
{
    // Always gives FALSE, so that the caller can warn and give up in one statement.
    ShowWarning(LoadResourceString(IDS_REQUIRED_COLUMN_MISSING) + " [" + column + "]\n\n" + source);
    return FALSE;
}

} // namespace

BOOL ReadPerCaseTables(const CQuorModelFile& model, const PeriodCaseChanges* changes, CPerCaseList& out)
{
    // Emptied before anything can fail, so no row of an earlier read survives a FALSE return.
    out.DeleteAll();
    InstallModelOpeningStrings();
    const double periodTime = model.m_settings.m_PERIODTIME.GetValue();
    ReleaseWksFileCache(TRUE);
    std::unique_ptr<CQuorIoTable> table = ReadModelInputTable("PERCASE", model);
    CString source;
    table->GetSourceText(source);
    // The default case also covers a model that does not list PERCASE: it ends with an empty list,
    // before the case's changes are looked at.
    switch (table->GetReadStatus())
    {
    case 0: break;
    case 2: ShowWarningWithDetail(IDS_EXISTING_TABLE_UNREADABLE, "PERCASE", source); return FALSE;
    case 4: ShowWarningId(IDS_DATA_ASSISTANT_ERROR); return FALSE;
    case 21: ShowWarningWithDetail(IDS_MIXED_ROWNAMES, "PERCASE", source); return FALSE;
    default: return TRUE; // no source of PERCASE
    }

    const int text = table->FindColumn("TEXT");
    const int caseColumn = table->FindColumn("CASE");
    const int length = table->FindColumn("LEN");
    if (text < 0)
        return RequiredColumnMissing("TEXT", source);
    if (caseColumn < 0)
        return RequiredColumnMissing("CASE", source);
    if (length < 0)
        return RequiredColumnMissing("LEN", source);

    for (int r = 0; r < table->GetRowCount(); ++r)
    {
        CString key;
        table->GetRowName(key, r);
        TrimRight(key);
        // A row without a key could not be matched by a change, so it is left out.
        if (key.IsEmpty())
            continue;
        auto* entry = new CPerCase;
        entry->m_strRowKey = key;
        if (!table->IsNull(r, text))
        {
            table->GetText(entry->m_strDescription, r, text);
            TrimRight(entry->m_strDescription);
        }
        entry->m_nCase = table->IsNull(r, caseColumn) ? -1 : static_cast<int>(table->GetDouble(r, caseColumn));
        entry->m_dLength = table->IsNull(r, length) ? periodTime : table->GetDouble(r, length);
        // A length of zero or less becomes 1.0, whether it came from the cell or from the model's
        // period length.
        if (entry->m_dLength <= 0)
            entry->m_dLength = 1.0;
        out.Add(entry);
    }

    // Without changes of the caller's, those of the case being applied.
    PeriodCaseChanges asked;
    // The provider is asked only when the caller passed no changes; when it answers false, the
    // rows stay as read.
    if (changes == nullptr && GetPerCaseChangesProvider() && GetPerCaseChangesProvider()(asked))
        changes = &asked;
    if (changes != nullptr)
        ApplyPerCaseChanges(*changes, periodTime, out);
    return TRUE;
}

void ApplyPerCaseChanges(const PeriodCaseChanges& changes, double periodTime, CPerCaseList& out)
{
    for (const PeriodCaseValue& v : changes.values)
    {
        CPerCase& entry = EntryOf(out, v.row, periodTime);
        // A change to no value (1e30) empties the cell, as a null cell reads.
        const bool empty = v.number == 1e30;
        // The range check comes before the cast, which is undefined for a number that does not fit
        // an int. 3.9 gives case 3, -2.5 gives -2, and 3e9 gives -1.
        if (v.column == "CASE")
            entry.m_nCase = empty || std::fabs(v.number) >= 2147483647.0 ? -1 : static_cast<int>(std::trunc(v.number));
        else if (v.column == "LEN")
            entry.m_dLength = empty ? periodTime : v.number;
    }
    // Texts are applied in order, so the last one for a row stays.
    for (const PeriodCaseText& t : changes.texts)
        EntryOf(out, t.row, periodTime).m_strDescription = t.text;
}
