/*
 * Tests, sorts and duplicates the rows of the purchase, sale, supply and demand tables. A row
 * counts as changed as soon as one of its nullable fields says so, and the array asks the same
 * question of one column across its rows. A duplicate is built field by field with each copied
 * value flagged as changed. The column enums index both the value arrays and the name tables here,
 * so the two must keep the same order.
 */
#include "ui/wizard/SupplyDemandRow.h"

const char* SupplyDemandColumnName(SupplyDemandColumn column)
{
    // The position is the enum value: SD_ICOST is 4 and gives "ICOST". A new column has to be
    // inserted at the same place in both, and SD_COLUMN_COUNT itself is no valid argument.
    static const char* const kNames[SD_COLUMN_COUNT] = {"MIN",    "MAX",   "FIX", "COST", "ICOST", "PRICE", "IPRICE",
                                                        "VPRICE", "GROUP", "VOL", "LIQ",  "API",   "SPG"};
    return kNames[column];
}

const char* SupplyDemandPeriodPrefix(SupplyDemandPeriodColumn column)
{
    static const char* const kNames[SDP_COLUMN_COUNT] = {"COST", "PRICE", "VPRICE", "MIN", "MAX", "FIX"};
    return kNames[column];
}

BOOL CSupplyDemandRow::IsChanged() const
{
    if (m_code.IsChanged() || m_text.IsChanged())
        return TRUE;
    for (const CNullableDouble& v : m_values)
    {
        if (v.IsChanged())
            return TRUE;
    }
    for (const auto& values : m_periodValues)
    {
        for (const CNullableDouble& v : values)
        {
            if (v.IsChanged())
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CSupplyDemandRow::HasAnyValue() const
{
    for (const CNullableDouble& v : m_values)
    {
        if (!v.IsNull())
            return TRUE;
    }
    for (const auto& values : m_periodValues)
    {
        for (const CNullableDouble& v : values)
        {
            if (!v.IsNull())
                return TRUE;
        }
    }
    return FALSE;
}

CSupplyDemandRow* InitSupplyDemandRow()
{
    return new CSupplyDemandRow;
}

BOOL CSupplyDemandArray::IsColumnChanged(SupplyDemandColumn column) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i)->Value(column).IsChanged())
            return TRUE;
    }
    return FALSE;
}

BOOL CSupplyDemandArray::IsPeriodColumnChanged(SupplyDemandPeriodColumn column, int k) const
{
    // PeriodValue indexes its array without a check, so a slot outside 0 to 35 is answered here as
    // unchanged.
    if (k < 0 || k >= kMaxWizardPeriods)
        return FALSE;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i)->PeriodValue(column, k).IsChanged())
            return TRUE;
    }
    return FALSE;
}

void SortGlobalSupplyRecords(CSupplyDemandArray& list)
{
    list.StableSort(CodeLess<CSupplyDemandRow>);
}

namespace
{
unsigned char PlantCharacter(const CString& strCode)
{
    // The cast keeps characters above 127 after the ASCII ones where char is signed. "ABCN" gives
    // 'N', while "ABC" gives 0 and so sorts before every longer code.
    return strCode.GetLength() > 3 ? static_cast<unsigned char>(strCode[3]) : 0;
}
} // namespace

void SortGlobalSupplyRecordsByPlant(CSupplyDemandArray& list)
{
    list.StableSort(
        [](const CSupplyDemandRow& a, const CSupplyDemandRow& b)
        {
            const unsigned char ca = PlantCharacter(a.m_code.GetText());
            const unsigned char cb = PlantCharacter(b.m_code.GetText());
            if (ca != cb)
                return ca < cb;
            return a.m_code.GetText() < b.m_code.GetText();
        });
}

namespace
{
void CopyAsChange(CNullableDouble& target, const CNullableDouble& source)
{
    // An empty source leaves the target empty and unflagged, so the duplicate does not claim a
    // change for it.
    if (source.IsNull())
        return;
    target.Assign(source.GetValue());
    target.SetFlags(target.GetFlags() | CNullableValue::FlagChangedAny);
}
} // namespace

BOOL DuplicateWizardRecord(int nIndex, CSupplyDemandArray& list, const CString& strName, const CString& strText)
{
    if (nIndex < 0 || nIndex >= list.GetSize())
        return FALSE;
    // The pointer is used only until the new row is added at the end, and m_loadedCode is not
    // copied: the duplicate was not read from a table.
    const CSupplyDemandRow* pSource = list.GetAt(nIndex);
    CSupplyDemandRow* pRow = InitSupplyDemandRow();
    pRow->m_code.SetText(strName);
    if (!strText.IsEmpty())
        pRow->m_text.SetText(strText);
    for (int c = 0; c < SD_COLUMN_COUNT; ++c)
        CopyAsChange(pRow->m_values[c], pSource->m_values[c]);
    for (int c = 0; c < SDP_COLUMN_COUNT; ++c)
    {
        for (int k = 0; k < kMaxWizardPeriods; ++k)
            CopyAsChange(pRow->m_periodValues[c][k], pSource->m_periodValues[c][k]);
    }
    list.Add(pRow);
    return TRUE;
}
