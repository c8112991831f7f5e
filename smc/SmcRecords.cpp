/*
 * Defines how the records of a .smc file are laid out in an archive, how a row manages its
 * entries, and how the records are ordered. The Serialize functions write fields without labels,
 * so the storing and reading branches must name the same fields in the same order. A row nests
 * column records as its entries and owns them. The comparison functions return -1, 0 or 1; those
 * with several keys go on to the next key only when the earlier ones are equal.
 */
#include "smc/SmcRecords.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"

namespace
{

int Sign(int c)
{
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compares instead of subtracting, because a difference such as -2147483648 - 1 would overflow.
int CompareInts(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// A list of a .smc file is an int32 count and its elements; a count that
// the rest of the file cannot hold (each element takes at least `minBytes`)
// is refused before anything is allocated for it.
} // namespace

// m_nOrder is not archived; in the file, the order of columns is just the sequence of their
// records.
void CSubmodCalcCol::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCString(m_strName);
        ar << m_dValue << m_dTableValue << m_nState;
    }
    else
    {
        ar.ReadCString(m_strName);
        ar >> m_dValue >> m_dTableValue >> m_nState;
    }
}

// The entries come last, as a count followed by full column records. As with columns, m_nOrder is
// left out.
void CSubmodCalcRow::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCString(m_strName);
        ar.WriteCString(m_strText);
        ar << m_dBalance << m_bUse << m_bHasPlaceholder;
        ar << static_cast<int>(m_entries.size());
        for (const auto& entry : m_entries)
            entry->Serialize(ar);
        return;
    }
    ar.ReadCString(m_strName);
    ar.ReadCString(m_strText);
    ar >> m_dBalance >> m_bUse >> m_bHasPlaceholder;
    int count = 0;
    ar >> count;
    // A column record takes at least 21 bytes (an empty name, two doubles, the state).
    if (count < 0 || !ar.CanRead(static_cast<ULONGLONG>(count) * 21))
        ar.ThrowError(CArchiveException::badIndex);
    // Reading replaces the entries instead of adding to them. They are dropped only after the
    // count has passed its check.
    m_entries.clear();
    m_entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        auto entry = std::make_unique<CSubmodCalcCol>();
        entry->Serialize(ar);
        m_entries.push_back(std::move(entry));
    }
}

// Searches from the front because AppendEntry can leave the entries out of name order, which rules
// out a binary search.
CSubmodCalcCol* CSubmodCalcRow::FindEntry(const CString& column) const
{
    for (const auto& entry : m_entries)
        if (entry->m_strName == column)
            return entry.get();
    return nullptr;
}

// Inserts by name, after any entries with the same name: with A, C, C present, B goes to index 1
// and another C to index 3. The entries must already be sorted by name, and the new entry must not
// be null because the comparison dereferences it.
CSubmodCalcCol* CSubmodCalcRow::AddEntry(std::unique_ptr<CSubmodCalcCol> entry)
{
    auto it = std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                               [](const std::unique_ptr<CSubmodCalcCol>& a, const std::unique_ptr<CSubmodCalcCol>& b)
                               { return CompareSubmodCalcColByName(*a, *b) < 0; });
    return m_entries.insert(it, std::move(entry))->get();
}

// Adds at the end without looking at names. A later AddEntry finds the right place only if the
// entries are still in name order.
CSubmodCalcCol* CSubmodCalcRow::AppendEntry(std::unique_ptr<CSubmodCalcCol> entry)
{
    m_entries.push_back(std::move(entry));
    return m_entries.back().get();
}

// Removes only the first entry with this name and destroys it, so pointers to it from FindEntry or
// AddEntry become invalid.
bool CSubmodCalcRow::RemoveEntry(const CString& column)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if ((*it)->m_strName == column)
        {
            m_entries.erase(it);
            return true;
        }
    return false;
}

// The smallest record is 3 + 8 + 8 = 19 bytes, which is kMinResolver in SmcFile.cpp; a new field
// here changes that sum.
void CPCalcResolver::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCString(m_strColumn);
        ar.WriteCString(m_strFirstPool);
        ar.WriteCString(m_strSecondPool);
        ar << m_dSlope << m_dIntercept;
    }
    else
    {
        ar.ReadCString(m_strColumn);
        ar.ReadCString(m_strFirstPool);
        ar.ReadCString(m_strSecondPool);
        ar >> m_dSlope >> m_dIntercept;
    }
}

// The row name comes before the column name, and both are plain strings, so a swap in one branch
// would exchange them without an archive error.
void SerializeRowColValue(CArchive& ar, CRowColValue& value)
{
    if (ar.IsStoring())
    {
        ar.WriteCString(value.m_strRow);
        ar.WriteCString(value.m_strColumn);
        ar << value.m_dValue;
    }
    else
    {
        ar.ReadCString(value.m_strRow);
        ar.ReadCString(value.m_strColumn);
        ar >> value.m_dValue;
    }
}

// The comparison is case-sensitive: "B" comes before "a".
int CompareSubmodCalcColByName(const CSubmodCalcCol& a, const CSubmodCalcCol& b)
{
    return Sign(a.m_strName.Compare(b.m_strName));
}

int CompareSubmodCalcColByOrder(const CSubmodCalcCol& a, const CSubmodCalcCol& b)
{
    return CompareInts(a.m_nOrder, b.m_nOrder);
}

int CompareSubmodCalcRowByName(const CSubmodCalcRow& a, const CSubmodCalcRow& b)
{
    return Sign(a.m_strName.Compare(b.m_strName));
}

int CompareSubmodCalcRowByOrder(const CSubmodCalcRow& a, const CSubmodCalcRow& b)
{
    return CompareInts(a.m_nOrder, b.m_nOrder);
}

// Orders by row name first, then by column name within a row.
int CompareRowColValue(const CRowColValue& a, const CRowColValue& b)
{
    if (const int c = a.m_strRow.Compare(b.m_strRow))
        return Sign(c);
    return Sign(a.m_strColumn.Compare(b.m_strColumn));
}

int ComparePCalcResolver(const CPCalcResolver& a, const CPCalcResolver& b)
{
    if (const int c = a.m_strColumn.Compare(b.m_strColumn))
        return Sign(c);
    if (const int c = a.m_strFirstPool.Compare(b.m_strFirstPool))
        return Sign(c);
    // An empty second pool in a matches any second pool in b, so (C, P, empty) against (C, P, Q)
    // gives 0. The test looks only at a; with the arguments swapped, the same pair gives 1.
    if (a.m_strSecondPool.IsEmpty())
        return 0;
    return Sign(a.m_strSecondPool.Compare(b.m_strSecondPool));
}

// All three strings count: (A, B, C) and (A, B, D) differ only at the last step and give -1.
int CompareBiStringID(const CBiStringID& a, const CBiStringID& b)
{
    if (const int c = a.m_strFirst.Compare(b.m_strFirst))
        return Sign(c);
    if (const int c = a.m_strSecond.Compare(b.m_strSecond))
        return Sign(c);
    return Sign(a.m_strThird.Compare(b.m_strThird));
}

int ComparePotentialPCalc(const CPotentialPCalc& a, const CPotentialPCalc& b)
{
    if (const int c = a.m_strFirst.Compare(b.m_strFirst))
        return Sign(c);
    return Sign(a.m_strSecond.Compare(b.m_strSecond));
}
