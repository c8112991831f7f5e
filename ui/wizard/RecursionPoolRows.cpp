// A new recursion pool made in the recursion assistant: its rows in the
// submodel table (the material balances of its feeds and itself, the
// recursion balance, one property row per property and, when asked, the
// average rows) and its first property estimates in PGUESS, in a
// continuation table when PGUESS would have more than 248 property columns.
// Everything made here is marked changed, so the writers add it.
#include "resources/StringIds.h"
#include "ui/wizard/RecursionWizard.h"
#include "util/MessageBoxes.h"

namespace
{
constexpr int kMaxGuessColumns = 248;
// The starting value for property cells whose real value is not known yet. In the property rows it
// stands as -999 under each feed and 999 under the pool.
constexpr double kEstimate = 999.0;

// The caller receives a new row and must hand it to a list. An empty text leaves m_text untouched
// instead of setting it to an empty string.
CRowCol* NewRow(const CString& strCode, const CString& strText)
{
    auto* row = new CRowCol;
    row->m_code.SetText(strCode);
    if (!strText.IsEmpty())
        row->m_text.SetText(strText);
    return row;
}

// Appends without looking for a cell of the same name, so callers must not add a column twice to
// one row.
void AddCell(CRowCol& row, const CString& strName, double dValue)
{
    auto* cell = new CNamedValue;
    cell->m_name.SetText(strName);
    cell->m_value.SetValue(dValue);
    row.m_values.Add(cell);
}

BOOL HasColumn(const CBlnXXXX& table, const CString& strName)
{
    for (int c = 0; c < table.m_columns.GetSize(); ++c)
    {
        if (table.m_columns.GetAt(c) == strName)
            return TRUE;
    }
    return FALSE;
}

int FindRow(const CBlnXXXX& table, const CString& strCode)
{
    for (int r = 0; r < table.m_rows.GetSize(); ++r)
    {
        if (table.m_rows.GetAt(r)->m_code.GetText() == strCode)
            return r;
    }
    return -1;
}
} // namespace

// Reduces the comparison to -1, 0 or 1, whatever size of number Compare returns.
int CompareRecursionNames(const CBal* a, const CBal* b)
{
    const int c = a->m_code.GetText().Compare(b->m_code.GetText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareRecursionPairs(const CBalProp* a, const CBalProp* b)
{
    // The second key decides only between equal codes: ABC with SPG comes before ABC with SUL, and
    // both come before ABD with API.
    int c = a->m_code.GetText().Compare(b->m_code.GetText());
    if (c == 0)
        c = a->m_secondKey.Compare(b->m_secondKey);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Replaces the rows and columns of an earlier call. For feeds AAA and BBB, pool PPP, property SPG
// and suffix 1 on a weight basis, the full set of codes is WBALAAA, WBALBBB, WBALPPP, *, RBALPPP,
// RSPGPPP, *, PSPGAV1, in that order.
BOOL CRecursionWizard::BuildPoolRows(const CStringArray& feeds, const CStringArray& feedTexts,
                                     const CStringArray& properties, const CString& strTable, const CString& strPool,
                                     const CString& strPoolText, BOOL bAverageRows, char cSuffix)
{
    m_namedTableRows.DeleteAll();
    m_namedTableColumns.RemoveAll();
    m_strNamedTableName = strTable;
    // The columns are the feeds in the order given, with the pool last.
    for (int i = 0; i < feeds.GetSize(); ++i)
        m_namedTableColumns.Add(feeds.GetAt(i));
    m_namedTableColumns.Add(strPool);
    const CString balance = m_nVolumeBasis != 0 ? "VBAL" : "WBAL";
    if (m_bCreateBalanceRows)
    {
        for (int j = 0; j < feeds.GetSize(); ++j)
        {
            // feedTexts may be shorter than feeds; the feeds beyond its end get no text.
            CRowCol* row = NewRow(balance + feeds.GetAt(j), j < feedTexts.GetSize() ? feedTexts.GetAt(j) : CString());
            for (int k = 0; k < feeds.GetSize(); ++k)
            {
                // A feed's own balance row has a single cell, 1 in the feed's column. With the -1
                // in the pool's row below, one unit in that column moves from the feed's balance
                // to the pool's.
                if (feeds.GetAt(k) == feeds.GetAt(j))
                    AddCell(*row, feeds.GetAt(k), 1.0);
            }
            m_namedTableRows.Add(row);
        }
        CRowCol* pool = NewRow(balance + strPool, strPoolText);
        for (int k = 0; k < feeds.GetSize(); ++k)
            AddCell(*pool, feeds.GetAt(k), -1.0);
        m_namedTableRows.Add(pool);
    }
    m_namedTableRows.Add(NewRow("*", CString()));
    CRowCol* rbal = NewRow("RBAL" + strPool, strPool.Left(20) + " " + LoadResourceString(IDS_WIZ_RECURSION_BALANCE));
    // The signs tie the pool to its feeds: with -1 for each feed and 1 for the pool, the row sums
    // to zero when the pool equals the total of the feeds. 30 of AAA and 70 of BBB need 100 of
    // PPP.
    for (int k = 0; k < feeds.GetSize(); ++k)
        AddCell(*rbal, feeds.GetAt(k), -1.0);
    AddCell(*rbal, strPool, 1.0);
    m_namedTableRows.Add(rbal);
    const CString of = LoadResourceString(IDS_WIZ_PROPERTY_OF);
    for (int q = 0; q < properties.GetSize(); ++q)
    {
        const CString property = properties.GetAt(q);
        CRowCol* row = NewRow("R" + property + strPool, property.Left(20) + of + " " + strPool);
        for (int k = 0; k < feeds.GetSize(); ++k)
            AddCell(*row, feeds.GetAt(k), -kEstimate);
        AddCell(*row, strPool, kEstimate);
        m_namedTableRows.Add(row);
    }
    if (bAverageRows)
    {
        m_namedTableRows.Add(NewRow("*", CString()));
        for (int q = 0; q < properties.GetSize(); ++q)
        {
            const CString code = "P" + properties.GetAt(q) + "AV" + CString(cSuffix);
            CRowCol* row = NewRow(code, code.Left(20) + of + " " + strPool);
            AddCell(*row, strPool, kEstimate);
            m_namedTableRows.Add(row);
        }
    }
    return TRUE;
}

// Places a 999 estimate for each property and takes the placed ones out of the caller's array.
// Existing columns are used first, then free room in the last table; what is left goes into a new
// table and stays in the array.
BOOL CQuorWizard::AddPoolToPguess(const CString& strPool, CStringArray& properties)
{
    if (properties.GetSize() == 0)
        return TRUE;
    if (m_pguessTableNames.GetSize() == 0)
    {
        m_pguessTableNames.Add("PGUESS");
        m_pguessTables.Add(new CBlnXXXX);
        if (m_pguessFormats.GetSize() == 0)
            m_pguessFormats.Add(CString());
    }
    // The shorter list sets the count, so an index is valid in both.
    const int tables = std::min(m_pguessTables.GetSize(), m_pguessTableNames.GetSize());
    for (int t = 0; t < tables; ++t)
    {
        CBlnXXXX& table = *m_pguessTables.GetAt(t);
        int r = FindRow(table, strPool);
        // The pool gets a row in each table, even in one that has none of its properties. The
        // continuation table below relies on this when it copies the row codes of the first table.
        if (r < 0)
            r = static_cast<int>(table.m_rows.Add(NewRow(strPool, CString())));
        CRowCol& row = *table.m_rows.GetAt(r);
        // Runs backwards because RemoveAt shifts the later entries down; the entries still to be
        // visited keep their index.
        for (int p = properties.GetSize() - 1; p >= 0; --p)
        {
            if (!HasColumn(table, properties.GetAt(p)))
                continue;
            AddCell(row, properties.GetAt(p), kEstimate);
            properties.RemoveAt(p);
        }
        // The remaining properties go in together or not at all: 240 columns and 8 properties make
        // 248 and fit, while 9 would make 249 and all move to a new table.
        if (t == tables - 1 && table.m_columns.GetSize() + properties.GetSize() <= kMaxGuessColumns)
        {
            for (int p = properties.GetSize() - 1; p >= 0; --p)
            {
                AddCell(row, properties.GetAt(p), kEstimate);
                table.m_columns.Add(properties.GetAt(p));
                properties.RemoveAt(p);
            }
        }
    }
    if (properties.GetSize() == 0)
        return TRUE;
    // A continuation table: PGUESS0 after PGUESS, PGUESS1 after PGUESS0, ...
    CString name = m_pguessTableNames.GetAt(tables - 1);
    // PGUESS has six letters, so index 6 is the counter. A name without one gets 0, and a longer
    // name has that character raised by one.
    if (name.GetLength() <= 6)
        name += "0";
    else
        name.SetAt(6, static_cast<char>(name[6] + 1));
    auto* table = new CBlnXXXX;
    const CBlnXXXX& first = *m_pguessTables.GetAt(0);
    for (int r = 0; r < first.m_rows.GetSize(); ++r)
    {
        const CString code = first.m_rows.GetAt(r)->m_code.GetText();
        CRowCol* row = NewRow(code, CString());
        // Only the new pool's row gets cells; the other rows carry just their codes, so that the
        // new table lists the same rows as the first.
        if (code == strPool)
        {
            for (int p = 0; p < properties.GetSize(); ++p)
            {
                AddCell(*row, properties.GetAt(p), kEstimate);
                table->m_columns.Add(properties.GetAt(p));
            }
        }
        table->m_rows.Add(row);
    }
    // Name, format and table are appended together, since the three lists are read by a common
    // index.
    m_pguessTableNames.Add(name);
    m_pguessFormats.Add(m_pguessFormats.GetSize() > 0 ? m_pguessFormats.GetAt(0) : CString());
    m_pguessTables.Add(table);
    return TRUE;
}
