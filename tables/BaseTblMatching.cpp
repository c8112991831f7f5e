// The rules that match and map rows and columns of a source table onto a
// stored (target) table during writes.
#include "tables/BaseTbl.h"

#include "tables/Wildcard.h"

#include <cstring>

namespace
{
BOOL HasEllipsis(const char* psz)
{
    return psz && std::strstr(psz, "...") != nullptr;
}

// The text after the first "...", cut before a second "..." that follows it
// at a position above 0.
CString MiddleText(const char* pszPattern)
{
    // Text before the first "..." is ignored: "...ab..." and "x...ab" both give "ab".
    const char* first = std::strstr(pszPattern, "...");
    if (!first)
        return CString();
    CString rest(first + 3);
    int second = rest.Find("...");
    if (second > 0)
        rest = rest.Left(second);
    return rest;
}

// The terminator doesn't count as a literal, so loops that skip literals stop at the end of the
// pattern.
BOOL IsLiteral(char c)
{
    return c != '\0' && c != '*' && c != '?';
}
} // namespace

// A selection with "..." accepts values that contain its middle text anywhere, so "...ab..."
// accepts "xaby", and "..." alone accepts every value. Other selections go to the wildcard match.
// Null pointers count as empty texts.
BOOL CBaseTbl::MatchSelection(const char* pszValue, const char* pszSelection)
{
    const char* value = pszValue ? pszValue : "";
    const char* selection = pszSelection ? pszSelection : "";
    if (HasEllipsis(selection))
    {
        CString middle = MiddleText(selection);
        return middle.IsEmpty() || std::strstr(value, middle.GetString()) != nullptr;
    }
    return MatchWildcard(value, selection) != 0;
}

// Tells whether each text fits its own pattern and the characters under the wildcards agree. With
// "A?" and "B?", the texts "A1" and "B1" pair up: the literals are skipped and '1' is compared
// with '1'. "A1" and "B2" don't.
BOOL CBaseTbl::MatchPair(const char* pszSource, const char* pszSourcePattern, const char* pszTarget,
                         const char* pszTargetPattern)
{
    const char* s = pszSource ? pszSource : "";
    const char* sp = pszSourcePattern ? pszSourcePattern : "";
    const char* t = pszTarget ? pszTarget : "";
    const char* tp = pszTargetPattern ? pszTargetPattern : "";

    if (HasEllipsis(sp))
    {
        if (!HasEllipsis(tp))
            return FALSE;
        CString sm = MiddleText(sp);
        CString tm = MiddleText(tp);
        const char* sf = std::strstr(s, sm.GetString());
        const char* tf = std::strstr(t, tm.GetString());
        // Each middle text has to be found after the first character of its value: for "...ab...",
        // "xab" qualifies and "abx" does not. The text around the middle isn't compared.
        return sf && tf && sf > s && tf > t;
    }
    // Both fits are settled first, which is why the walk below can pass over literals without
    // comparing them.
    if (!MatchWildcard(s, sp) || !MatchWildcard(t, tp))
        return FALSE;
    // An empty source pattern sets no further condition on the target text.
    if (*sp == '\0')
        return TRUE;

    for (;;)
    {
        if (*tp == '\0')
            return TRUE;
        while (IsLiteral(*sp) && *s)
        {
            ++sp;
            ++s;
        }
        while (IsLiteral(*tp) && *t)
        {
            ++tp;
            ++t;
        }
        // From a star on, all that is left of both texts must be equal: "A*" with "A12" and "B*"
        // with "B12" compares "12" with "12".
        if (*sp == '*' || *tp == '*')
            return std::strcmp(s, t) == 0;
        // If one text is used up, the pair holds only when the other is used up too.
        if (*s == '\0' || *t == '\0')
            return *s == '\0' && *t == '\0';
        if (*sp == '\0')
            return *tp == '\0';
        if (*tp == '\0')
            return TRUE;
        // Both patterns stand at "?" (literals were passed over).
        if (*s != *t)
            return FALSE;
        ++s;
        ++t;
        ++sp;
        ++tp;
        if (*sp == '\0')
            return TRUE;
    }
}

// Rewrites a value from the source pattern to the target pattern, keeping what the wildcards
// covered. For "A12" with "A*" and "B*", the source literal uses up 'A', the target literal writes
// 'B', and the two stars copy "12", giving "B12". The value isn't checked against the source
// pattern, so callers should pass one that fits it.
CString CBaseTbl::TranslateValue(const CString& strValue, const CString& strSourcePattern,
                                 const CString& strTargetPattern)
{
    CString out;
    if (HasEllipsis(strSourcePattern.GetString()))
    {
        if (HasEllipsis(strTargetPattern.GetString()))
        {
            CString sm = MiddleText(strSourcePattern.GetString());
            CString tm = MiddleText(strTargetPattern.GetString());
            // Only the first occurrence is replaced: "Jan_old" with "..._old" and "..._new" is
            // found at 3 and becomes "Jan_new". An empty middle text counts as not found, which
            // keeps the value.
            int at = sm.IsEmpty() ? -1 : strValue.Find(sm.GetString());
            // A value without the source middle text is kept as it is.
            out = at < 0 ? strValue : strValue.Left(at) + tm + strValue.Mid(at + sm.GetLength());
        }
    }
    else if (!strSourcePattern.IsEmpty())
    {
        const char* v = strValue.GetString();
        const char* sp = strSourcePattern.GetString();
        const char* tp = strTargetPattern.GetString();
        // The walk ends as soon as a pattern or the value is used up.
        while (*sp && *tp && *v)
        {
            // Source literals go first and use up one character of the value each, so value and
            // source pattern stand at the same wildcard before target literals are written.
            if (IsLiteral(*sp))
            {
                ++sp;
                ++v;
                continue;
            }
            if (IsLiteral(*tp))
            {
                out += *tp++;
                continue;
            }
            if (*sp == '?' && *tp == '?')
            {
                out += *v++;
                ++sp;
                ++tp;
                continue;
            }
            if (*sp == '*' && *tp == '*')
            {
                // The star takes the whole rest of the value, so whatever follows it in either
                // pattern has no effect.
                out += v;
                break;
            }
            // Different wildcards at the same point: a target "*" takes the
            // rest of the value, a target "?" one character; the walk ends.
            if (*tp == '*')
                out += v;
            else
                out += *v;
            break;
        }
    }
    // This also serves pairs without wildcards: "A" to "B" writes nothing in the walk, and the
    // target pattern "B" becomes the result. An ellipsis in the source pattern alone ends here as
    // well.
    if (out.IsEmpty())
        out = strTargetPattern.IsEmpty() ? strSourcePattern : strTargetPattern;
    return out;
}

BOOL CBaseTbl::AddMissingResultColumns(const CIoCell& sample)
{
    for (int i = 0; i < m_resultFields.GetSize(); ++i)
    {
        CIoKeyCell* field = m_resultFields.GetAt(i);
        // Only fields that SetResultFields left at -1 need a column; the others are already bound.
        if (field->GetIndex() != -1)
            continue;
        short type;
        UINT size;
        switch (sample.GetSqlType())
        {
        case IOSQL_INTEGER:
        case IOSQL_SMALLINT:
        case IOSQL_FLOAT:
        case IOSQL_REAL:
        case IOSQL_DOUBLE:
        case IOSQL_BIT:
        case IOSQL_TINYINT:
            // All number kinds, bits included, share one wide type, so the new column isn't tied
            // to the narrow type of the sample.
            type = IOSQL_DOUBLE;
            size = 8;
            break;
        default:
        {
            CString text;
            sample.FormatValue(text);
            type = IOSQL_CHAR;
            // The width comes from this one sample: the text "North" gives a column of 5
            // characters.
            size = static_cast<UINT>(text.GetLength());
            break;
        }
        }
        CColumn column(field->GetNameText(), type, size, 0, 1, 0);
        if (AddColumn(column) == -1)
            return FALSE;
        // Relies on AddColumn having appended to m_tableColumns: if it grew from 4 to 5 columns,
        // the new index is 4. On failure above, fields bound earlier in the loop keep their
        // indexes.
        field->SetIndex(m_tableColumns.GetSize() - 1);
    }
    return TRUE;
}

int CBaseTbl::FindMatchingRow(CIoRowArray& sourceRows, const CIoRow& targetKeyRow, const CStringArray& sourceSelections,
                              const CStringArray& targetSelections)
{
    // This option changes the result as well as the marks. If rows 2 and 5 match, 2 is returned
    // without it; with it, the scan goes on, clears the marks of both rows and returns 5.
    BOOL clear = m_pOptions && m_pOptions->clearChangedAfterMatch;
    int found = -1;
    for (int r = 0; r < sourceRows.GetSize(); ++r)
    {
        CIoRow* source = sourceRows.GetAt(r);
        // The changed mark selects the candidates; source rows without a marked key cell are not
        // considered.
        if (!source || !source->HasChangedKeyCell())
            continue;
        BOOL match = TRUE;
        for (int k = 0; k < targetKeyRow.keyCells.GetSize() && match; ++k)
        {
            const CIoCell* target = targetKeyRow.keyCells.GetAt(k);
            // Unmarked target cells set no condition, so a key row without marked cells matches
            // the first candidate.
            if (!target || !target->IsChanged())
                continue;
            const char* targetSel = k < targetSelections.GetSize() ? targetSelections.GetAt(k).GetString() : "";
            const char* sourceSel = k < sourceSelections.GetSize() ? sourceSelections.GetAt(k).GetString() : "";
            const CIoCell* cell = k < source->keyCells.GetSize() ? source->keyCells.GetAt(k) : nullptr;
            // When the source has no marked cell at this position, the target text only has to fit
            // its own selection.
            if (!cell || !cell->IsChanged())
            {
                CString text;
                target->FormatValue(text);
                match = MatchWildcard(text.GetString(), targetSel) != 0;
            }
            else if (cell->IsNull())
                match = target->IsNull();
            else if (target->IsNull())
                match = FALSE;
            else
            {
                CString sourceText, targetText;
                cell->FormatValue(sourceText);
                target->FormatValue(targetText);
                // Cells are compared as formatted text, so they may differ in type as long as
                // their texts pair up.
                match = MatchPair(sourceText.GetString(), sourceSel, targetText.GetString(), targetSel);
            }
        }
        if (!match)
            continue;
        if (!clear)
            return r;
        source->ClearKeyChanged();
        found = r;
    }
    return found;
}

void CBaseTbl::BuildTargetKeyRow(const CIoRow& sourceRow, CIoRow& newRow, const CStringArray& sourcePatterns,
                                 const CStringArray& targetPatterns)
{
    for (int k = 0; k < sourceRow.keyCells.GetSize(); ++k)
    {
        const CIoCell* cell = sourceRow.keyCells.GetAt(k);
        CIoCell* made = nullptr;
        // A null cell is treated as text and gets a string cell. Numbers, dates, times and bits
        // keep their type and value, and patterns have no effect on them.
        switch (cell ? cell->GetSqlType() : IOSQL_CHAR)
        {
        case IOSQL_INTEGER: made = new CIoLongCell(cell->GetLong(), FALSE, FALSE); break;
        case IOSQL_SMALLINT: made = new CIoShortCell(cell->GetShort(), FALSE, FALSE); break;
        case IOSQL_DOUBLE:
        case IOSQL_FLOAT: made = new CIoDoubleCell(cell->GetAsDouble(), FALSE, FALSE); break;
        case IOSQL_REAL:
            // Kept aligned with the key fields like every other kind.
            made = new CIoFloatCell(cell->GetFloat(), FALSE, FALSE);
            break;
        case IOSQL_DATE: made = new CIoDateCell(cell->GetDateTimeValue(), FALSE, FALSE); break;
        case IOSQL_TIME: made = new CIoTimeCell(cell->GetDateTimeValue(), FALSE, FALSE); break;
        case IOSQL_TIMESTAMP: made = new CIoTimeStampCell(cell->GetDateTimeValue(), FALSE, FALSE); break;
        case IOSQL_BIT: made = new CIoBitCell(cell->GetBit(), FALSE, FALSE); break;
        case IOSQL_TINYINT: made = new CIoTinyIntCell(cell->GetTinyInt(), FALSE, FALSE); break;
        default:
        {
            CString text;
            if (cell)
                cell->FormatValue(text);
            // Keys beyond the end of a pattern list get an empty pattern.
            CString sp = k < sourcePatterns.GetSize() ? sourcePatterns.GetAt(k) : CString();
            CString tp = k < targetPatterns.GetSize() ? targetPatterns.GetAt(k) : CString();
            made = new CIoStrCell(TranslateValue(text, sp, tp), FALSE, FALSE);
            break;
        }
        }
        // Each pass appends one cell, whatever its kind, so the key positions of the new row
        // follow those of the source row.
        newRow.AppendKeyCell(made);
    }
}

BOOL CBaseTbl::PrepareResultColumns(const CColumnArray& sourceColumns, const CString& strTargetList,
                                    const CString& strSourceList)
{
    // Rebuilt from scratch with one result column per source column, in source order. If the
    // method fails, the list holds only the columns handled so far.
    m_resultColumns.RemoveAll();
    // The list is searched as one text, so a wildcard in any of its names makes the whole list
    // count as a pattern.
    const BOOL targetWild = strTargetList.Find('*') >= 0 || strTargetList.Find('?') >= 0;
    const BOOL targetPattern = targetWild || strTargetList.Find("...") >= 0;
    auto copyOf = [](const CColumn& c)
    {
        auto* p = new CColumn(c);
        return p;
    };
    for (int i = 0; i < sourceColumns.GetSize(); ++i)
    {
        const CColumn* source = sourceColumns.GetAt(i);
        // 1. A result field that corresponds by name or through the patterns.
        int matched = -1;
        for (int f = 0; f < m_resultFields.GetSize(); ++f)
        {
            const CString& name = m_resultFields.GetAt(f)->GetNameText();
            // The result field plays the first part here and is tested against the target list,
            // while the source column is tested against the source list. The first field that fits
            // wins.
            if (name == source->columnName || MatchPair(name.GetString(), strTargetList.GetString(),
                                                        source->columnName.GetString(), strSourceList.GetString()))
            {
                matched = f;
                break;
            }
        }
        if (matched >= 0)
        {
            int index = m_resultFields.GetAt(matched)->GetIndex();
            // A matched field that isn't bound to a table column falls through to the steps below
            // and leads to a new column.
            if (index >= 0 && index < m_tableColumns.GetSize())
            {
                m_resultColumns.Add(copyOf(*m_tableColumns.GetAt(index)));
                continue;
            }
        }
        // 2. The target name.
        CString targetName;
        // Without wildcards, fields and source columns pair up by position. With two result fields
        // and three source columns, the third column keeps its source name.
        if (targetWild || i >= m_resultFields.GetSize())
            targetName = source->columnName;
        else
        {
            const CIoKeyCell* field = m_resultFields.GetAt(i);
            int index = field->GetIndex();
            if (index >= 0 && index < m_tableColumns.GetSize())
            {
                m_resultColumns.Add(copyOf(*m_tableColumns.GetAt(index)));
                continue;
            }
            targetName = field->GetNameText();
        }
        // 3. Rewritten through the patterns.
        if (targetPattern)
            targetName = TranslateValue(targetName, strSourceList, strTargetList);
        // 4. A new column.
        auto* column = new CColumn(targetName, source->sqlType, source->columnSize, source->decimalDigits,
                                   source->nullable, source->auxValue);
        column->numberFormat = source->numberFormat;
        m_resultColumns.Add(column);
        // The column stays in the result list so that positions still agree with the source, but
        // it isn't added to the stored table. This gives a warning, not a failure.
        if (m_pOptions && m_pOptions->replaceExisting)
        {
            CString text("[%1] column skipped because the REPLACE_EXISTING option is on.");
            text.Replace("%1", targetName.GetString());
            ReportWarning(text);
            continue;
        }
        if (AddColumn(*column) == -1)
            return FALSE;
    }
    return TRUE;
}

// Null entries are passed over, and an empty array gives FALSE.
BOOL CBaseTbl::HasChangedRows(const CIoRowArray& rows) const
{
    for (int r = 0; r < rows.GetSize(); ++r)
        if (rows.GetAt(r) && rows.GetAt(r)->HasChangedKeyCell())
            return TRUE;
    return FALSE;
}
