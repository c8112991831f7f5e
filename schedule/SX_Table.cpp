/*
 * Gives the three cell types one shared ordering and writes cells, tables and the whole set to an
 * archive. The same Serialize code stores and loads, so the order of its calls is the record
 * layout, and moving a line would make existing records unreadable. GetTable fixes the order of
 * the set: both the constructor, which names the tables, and the set's Serialize go through it by
 * index.
 */
#include "schedule/SX_Table.h"

using namespace vrk;

namespace
{
// Row index first, then the column name.
template <class T>
bool CellLess(const T& a, const T& b)
{
    // Row 2 comes before row 10 whatever their columns are; within one row "A" comes before "B".
    if (a.m_nRow != b.m_nRow)
        return a.m_nRow < b.m_nRow;
    return a.m_strColumn.Compare(b.m_strColumn) < 0;
}

// The value takes no part, so two cells at the same row and column are equal even when their
// values differ.
template <class T>
bool CellEqual(const T& a, const T& b)
{
    return a.m_nRow == b.m_nRow && a.m_strColumn.Compare(b.m_strColumn) == 0;
}
} // namespace

bool CSxNumericValue::operator<(const CSxNumericValue& o) const
{
    return CellLess(*this, o);
}
bool CSxNumericValue::operator==(const CSxNumericValue& o) const
{
    return CellEqual(*this, o);
}
bool CSxTextValue::operator<(const CSxTextValue& o) const
{
    return CellLess(*this, o);
}
bool CSxTextValue::operator==(const CSxTextValue& o) const
{
    return CellEqual(*this, o);
}
bool CSxDateValue::operator<(const CSxDateValue& o) const
{
    return CellLess(*this, o);
}
bool CSxDateValue::operator==(const CSxDateValue& o) const
{
    return CellEqual(*this, o);
}

void CSxNumericValue::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    Io(ar, m_strColumn);
    Io(ar, m_nRow);
    Io(ar, m_dValue);
    CheckSchema(ar, nSchema, 0, "CSxNumericValue");
}

void CSxTextValue::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    // Row before column here, the other way round from the numeric cell.
    Io(ar, m_nRow);
    Io(ar, m_strColumn);
    Io(ar, m_strValue);
    CheckSchema(ar, nSchema, 0, "CSxTextValue");
}

void CSxDateValue::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    // The column comes before the row in this record.
    Io(ar, m_strColumn);
    Io(ar, m_nRow);
    Io(ar, m_dtValue);
    CheckSchema(ar, nSchema, 0, "CSxDateValue");
}

void CSX_Table::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    Io(ar, m_strName);
    // Loading must meet the three arrays in this order: text, date, numeric.
    SerializeOwnedArray<CSxTextValue>(ar, m_arrTextValues);
    SerializeOwnedArray<CSxDateValue>(ar, m_arrDateValues);
    SerializeOwnedArray<CSxNumericValue>(ar, m_arrNumericValues);
    CheckSchema(ar, nSchema, 0, "CSX_Table");
}

CSX_Tables::CSX_Tables()
{
    // The names must stay in the order of the pointers in GetTable, as they are matched by index:
    // 0 is BLNCAP and 13 is OTHER. Loading replaces them with the archived names.
    static const char* const names[nTables] = {"BLNCAP",  "HOLIDAYS", "NOTDAILY", "PERIODS", "PINV",
                                               "RECEIVE", "SEQUENCE", "SETUP",    "SHIP",    "SHUTDOWN",
                                               "TIMEOFF", "TRNSTIME", "COMBINE",  "OTHER"};
    for (int i = 0; i < nTables; ++i)
        GetTable(i)->m_strName = names[i];
}

CSX_Table* CSX_Tables::GetTable(int nIndex)
{
    CSX_Table* const tables[nTables] = {&m_BLNCAP,  &m_HOLIDAYS, &m_NOTDAILY, &m_PERIODS, &m_PINV,
                                        &m_RECEIVE, &m_SEQUENCE, &m_SETUP,    &m_SHIP,    &m_SHUTDOWN,
                                        &m_TIMEOFF, &m_TRNSTIME, &m_COMBINE,  &m_OTHER};
    // An index outside 0 to 13 gives null. The pointer refers to a member of this set, so the
    // caller must not delete it.
    return nIndex >= 0 && nIndex < nTables ? tables[nIndex] : nullptr;
}

void CSX_Tables::Serialize(CArchive& ar)
{
    for (int i = 0; i < nTables; ++i)
        GetTable(i)->Serialize(ar);
    // The set's own schema number comes after its tables.
    const int nSchema = SerializeSchema(ar, 0);
    CheckSchema(ar, nSchema, 0, "CSX_Tables");
}
