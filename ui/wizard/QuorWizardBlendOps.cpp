// The operations that keep the blending records consistent when the
// assistant copies or deletes a blend, removes a specification value and
// edits the blend property rows; they change only the records, marking what
// they change, for the writers to send.
//
// A blend's cells in BLNMIX, BLNSPEC, BLNTARG and its SELL row carry the
// blend's key (its loaded code, or for a new blend its temporary name):
// the copy and the delete look them up by that key, so a blend renamed or
// added since the tables were read keeps them.
#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/TaskWizards.h"

namespace
{
// The loaded code wins over the current one: a blend read as A1 and since renamed to B1 still
// yields A1, the name its cells were stored under. Only a blend with no loaded code answers with
// its current code.
CString BlendKey(const CBlend& blend)
{
    return blend.m_loadedCode.IsEmpty() ? blend.m_code.GetText() : blend.m_loadedCode;
}

// Appends a copy (name and value marked changed) of the entry named from,
// under the name to, when there is one.
void CopyCell(CValueArray& values, const CString& from, const CString& to)
{
    if (values.FindName(from) >= 0)
        values.CopyValue(from, to);
}

// Compares the current m_code text, not the loaded code, by exact match and answers the first hit,
// so where two rows share a code the later one is not reached. Callers must test for -1 before
// they index with the result.
template <class List>
int FindRowByCode(List& rows, const CString& code)
{
    for (int i = 0; i < rows.GetSize(); ++i)
    {
        if (rows.GetAt(i)->m_code.GetText() == code)
            return i;
    }
    return -1;
}
} // namespace

// The counter is advanced before it is formatted, so a count of 4 gives NEW5 and stays at 5 for
// the next call.
CString CBlendingWizard::MakeNewBlendName()
{
    CString name;
    name.Format("NEW%d", ++m_nNewBlendCount);
    return name;
}

// Adds a blend named strCode and repeats under that name whatever the source blend has in the mix,
// specification and target rows and in SELL. An index out of range answers FALSE before anything
// is touched.
BOOL CQuorWizard::CopyBlend(int nIndex, const CString& strCode, const CString& strText)
{
    if (nIndex < 0 || nIndex >= m_blends.GetSize())
        return FALSE;
    const CBlend& source = *m_blends.GetAt(nIndex);
    const CString key = BlendKey(source);
    auto* blend = new CBlend;
    blend->m_code.SetText(strCode);
    // Giving the copy a loaded code makes BlendKey answer strCode for it from now on, even after
    // its m_code is edited. That matches the name under which the cells are added below.
    blend->m_loadedCode = strCode;
    if (!strText.IsEmpty())
        blend->m_text.SetText(strText);
    // A source without a type is copied as 0, which is also what ReadBlendsTable stores for a
    // blend that is not a specification blend.
    blend->m_blendType.SetValue(source.m_blendType.IsNull() ? 0 : source.m_blendType.GetValue());
    m_blends.Add(blend);
    for (int i = 0; i < m_blnMixRows.GetSize(); ++i)
        CopyCell(m_blnMixRows.GetAt(i)->m_values, key, strCode);
    for (int i = 0; i < m_blnSpecRows.GetSize(); ++i)
        CopyCell(m_blnSpecRows.GetAt(i)->m_values, key, strCode);
    for (int i = 0; i < m_blnTargRows.GetSize(); ++i)
    {
        CBlnTarg& target = *m_blnTargRows.GetAt(i);
        CopyCell(target.m_values, key, strCode);
        CopyCell(target.m_upPenalties, key, strCode);
        CopyCell(target.m_downPenalties, key, strCode);
    }
    // The SELL row is found by the source's key, as the cells are; a source without such a row
    // gives a copy without one.
    const int sell = FindRowByCode(m_sellRows, key);
    if (sell >= 0)
        DuplicateWizardRecord(sell, m_sellRows, strCode, strText);
    return TRUE;
}

BOOL CBlendingWizard::DeleteBlend(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_blends.GetSize())
        return FALSE;
    // The key and the added flag are taken now because every removal below needs them and the
    // blend itself leaves the list at the end.
    CBlend* blend = m_blends.GetAt(nIndex);
    const CString key = BlendKey(*blend);
    const BOOL bNew = blend->m_bAdded != 0;
    for (int i = 0; i < m_blnMixRows.GetSize(); ++i)
        m_blnMixRows.GetAt(i)->m_values.RemoveValue(key, m_blnMixRows.GetAt(i)->m_removedValues);
    for (int i = 0; i < m_blnSpecRows.GetSize(); ++i)
        m_blnSpecRows.GetAt(i)->m_values.RemoveValue(key, m_blnSpecRows.GetAt(i)->m_removedValues);
    for (int i = 0; i < m_blnTargRows.GetSize(); ++i)
    {
        // Values, up penalties and down penalties are removed separately, each with its own list
        // of removed names, so that a removal stays tied to the array it came from.
        CBlnTarg& target = *m_blnTargRows.GetAt(i);
        target.m_values.RemoveValue(key, target.m_removedValues);
        target.m_upPenalties.RemoveValue(key, target.m_removedUpPenalties);
        target.m_downPenalties.RemoveValue(key, target.m_removedDownPenalties);
    }
    const int sell = FindRowByCode(m_sellRows, key);
    if (sell >= 0)
    {
        CSupplyDemandRow* row = m_sellRows.GetAt(sell);
        // A row with a loaded code has its name noted for deletion before the record goes. A row
        // without one has no loaded name to note and is just dropped.
        if (!row->m_loadedCode.IsEmpty())
            DeletedNames(SDT_SELL).Add(row->m_loadedCode);
        m_sellRows.DeleteAt(sell);
    }
    // The sheet row of a blend read from BLENDS goes at the next save.
    if (!bNew)
        m_deletedBlends.Add(blend->m_loadedCode.IsEmpty() ? blend->m_code.GetText() : blend->m_loadedCode);
    // This must stay last, since the lines above still read the blend through its pointer.
    m_blends.DeleteAt(nIndex);
    return TRUE;
}

// Searches from the last row to the first and stops at the first one that has the code and whose
// RemoveValue reports success. With rows 2 and 5 both coded strRow, row 5 is tried first, and row
// 2 only if nothing was removed from row 5.
void CQuorWizard::RemoveBlendSpecValue(const CString& strRow, const CString& strBlend)
{
    for (int i = m_blnSpecRows.GetSize() - 1; i >= 0; --i)
    {
        CRowCol& row = *m_blnSpecRows.GetAt(i);
        if (row.m_code.GetText() == strRow && row.m_values.RemoveValue(strBlend, row.m_removedValues))
            return;
    }
}

// Works on the first property table alone and creates whatever is missing on the way: the table,
// the row, the column entry. strText is used only for a row created here; an existing row keeps
// its text.
int CQuorWizard::AddBlendPropertyValue(const CString&, const CString& strRow, const CString& strText,
                                       const CString& strColumn, double dValue)
{
    if (m_blnPropTables.GetSize() == 0)
        m_blnPropTables.Add(new CBlnXXXX);
    CBlnXXXX& table = *m_blnPropTables.GetAt(0);
    int r = FindRowByCode(table.m_rows, strRow);
    if (r < 0)
    {
        auto* row = new CRowCol;
        row->m_code.SetText(strRow);
        row->m_text.SetText(strText);
        r = static_cast<int>(table.m_rows.Add(row));
    }
    CRowCol& row = *table.m_rows.GetAt(r);
    auto* value = new CNamedValue;
    value->m_name.SetText(strColumn);
    value->m_value.SetValue(dValue);
    row.m_values.Add(value);
    BOOL bListed = FALSE;
    // The column list holds names for the whole table, so a name is added only if no entry equals
    // it: with A and B listed, adding a value for B leaves the list alone, while C is appended.
    for (int c = 0; c < table.m_columns.GetSize() && !bListed; ++c)
        bListed = table.m_columns.GetAt(c) == strColumn;
    if (!bListed)
        table.m_columns.Add(strColumn);
    return 1;
}

// Unlike the add, this goes through all the tables and takes the first matching row out of each.
void CQuorWizard::DeleteBlendPropertyRow(const CString& strRow)
{
    for (int t = 0; t < m_blnPropTables.GetSize(); ++t)
    {
        CBlnXXXX& table = *m_blnPropTables.GetAt(t);
        const int r = FindRowByCode(table.m_rows, strRow);
        if (r < 0)
            continue;
        CRowCol* row = table.m_rows.GetAt(r);
        // The loaded code has to be noted before DeleteAt, while the row can still be read.
        if (!row->m_loadedCode.IsEmpty())
            table.m_otherNames.Add(row->m_loadedCode);
        table.m_rows.DeleteAt(r);
    }
}

// Only the first table that has the row is edited. TRUE means that the row was found; whether it
// held a value for the column is not reported.
BOOL CQuorWizard::RemoveBlendPropertyValue(const CString& strRow, const CString& strColumn)
{
    for (int t = 0; t < m_blnPropTables.GetSize(); ++t)
    {
        CBlnXXXX& table = *m_blnPropTables.GetAt(t);
        const int r = FindRowByCode(table.m_rows, strRow);
        if (r < 0)
            continue;
        CRowCol& row = *table.m_rows.GetAt(r);
        row.m_values.RemoveValue(strColumn, row.m_removedValues);
        return TRUE;
    }
    return FALSE;
}

// In a code of four or more characters the property is the second to fourth; a shorter code is the
// property itself. Renaming SPG to SUL turns XSPG into XSUL, XSPG1 into XSUL1 and a bare SPG into
// SUL. All rows that match are changed.
void CQuorWizard::RenameSpecProperty(const CString& strNew, const CString& strOld)
{
    for (int i = 0; i < m_blnSpecRows.GetSize(); ++i)
    {
        CRowCol& row = *m_blnSpecRows.GetAt(i);
        const CString code = row.m_code.GetText();
        const BOOL bLong = code.GetLength() >= 4;
        if ((bLong ? code.Mid(1, 3) : code) != strOld)
            continue;
        row.m_code.SetText(bLong ? code.Left(1) + strNew + code.Mid(4) : strNew);
    }
}

void CQuorWizard::RenameBlendPropertyRow(const CString& strNew, const CString& strOld)
{
    for (int t = 0; t < m_blnPropTables.GetSize(); ++t)
    {
        CBlnXXXX& table = *m_blnPropTables.GetAt(t);
        const int r = FindRowByCode(table.m_rows, strOld);
        if (r >= 0)
            table.m_rows.GetAt(r)->m_code.SetText(strNew);
    }
}

// The name is held twice, on the values in the rows and in the table's column list, and both must
// change together. Otherwise AddBlendPropertyValue would not find the new name listed and would
// add it as a further column.
void CQuorWizard::RenameBlendPropertyColumn(const CString& strNew, const CString& strOld)
{
    for (int t = 0; t < m_blnPropTables.GetSize(); ++t)
    {
        CBlnXXXX& table = *m_blnPropTables.GetAt(t);
        for (int r = 0; r < table.m_rows.GetSize(); ++r)
        {
            CValueArray& values = table.m_rows.GetAt(r)->m_values;
            const int v = values.FindName(strOld);
            if (v >= 0)
                values.GetAt(v)->m_name.SetText(strNew);
        }
        for (int c = 0; c < table.m_columns.GetSize(); ++c)
        {
            if (table.m_columns.GetAt(c) == strOld)
            {
                table.m_columns.SetAt(c, strNew);
                // One entry is enough, as AddBlendPropertyValue does not list a name a second
                // time.
                break;
            }
        }
    }
}

void CQuorWizard::SetBlendPropertyRowText(const CString& strRow, const CString& strText)
{
    for (int t = 0; t < m_blnPropTables.GetSize(); ++t)
    {
        CBlnXXXX& table = *m_blnPropTables.GetAt(t);
        const int r = FindRowByCode(table.m_rows, strRow);
        if (r >= 0)
            table.m_rows.GetAt(r)->m_text.SetText(strText);
    }
}
