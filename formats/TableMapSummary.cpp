#include "formats/TableMapSummary.h"

#include "formats/FixedFields.h"

#include <algorithm>
#include <bit>
#include <cstring>

void CFixedNameSlots::Set(int i, const char* pText, int nLength)
{
    char* pSlot = m_data.data() + static_cast<size_t>(i) * GetSlotWidth();
    std::memset(pSlot, 0, GetSlotWidth());
    std::memcpy(pSlot, pText, std::clamp(nLength, 0, m_nTextWidth));
}

CString CFixedNameSlots::Get(int i) const
{
    return formats::FixedFieldText(Slot(i), m_nTextWidth);
}

void CTableMapSummary::Free()
{
    *this = CTableMapSummary();
}

namespace
{

bool SetName(CFixedNameSlots& slots, int i, const CString& name, const char* what, CString& error)
{
    if (name.GetLength() > slots.GetTextWidth())
    {
        error.Format("The %s \"%s\" is longer than %d characters and does not fit the table cache.", what,
                     (LPCTSTR)name, slots.GetTextWidth());
        return false;
    }
    // Blank-padded to the text width, as the engine's fixed fields are.
    std::string field(slots.GetTextWidth(), ' ');
    std::memcpy(field.data(), name.GetString(), name.GetLength());
    slots.Set(i, field.data(), static_cast<int>(field.size()));
    return true;
}

template <class T>
void PutLE(std::vector<char>& block, size_t offset, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // The files are little-endian; so is every machine this builds for, but
    // the bytes are placed explicitly all the same.
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(block.data() + offset, bytes, sizeof(T));
}

template <class T>
T GetLE(const std::vector<char>& block, size_t offset)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, block.data() + offset, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

} // namespace

bool BuildTableMapSummary(const TableCacheFacts& facts, CTableMapSummary& s, CString& error)
{
    s.Free();
    if (facts.rowConversions.size() > static_cast<size_t>(TableCacheFacts::kMaxRowConversions))
    {
        error.Format("The table cache holds at most %d row conversions, not %d.", TableCacheFacts::kMaxRowConversions,
                     static_cast<int>(facts.rowConversions.size()));
        return false;
    }
    const int nA = static_cast<int>(facts.streams.size());
    s.m_nCodes = nA;
    s.m_pCodes.Resize(nA);
    s.m_pCodeValues.resize(nA);
    s.m_pCodeShorts.resize(nA);
    s.m_pCodeShorts2.assign(CTableMapSummary::kCodeShorts2Count, 0);
    for (int i = 0; i < nA; ++i)
    {
        const TableCacheStream& st = facts.streams[i];
        if (!SetName(s.m_pCodes, i, st.tag, "stream tag", error))
            return false;
        s.m_pCodeValues[i] = formats::ToNearestFloat(st.vtw);
        s.m_pCodeShorts[i] = st.volumeFlag;
        if (i < CTableMapSummary::kCodeShorts2Count)
            s.m_pCodeShorts2[i] = st.groupFlags;
    }
    s.m_pGrid.assign(CTableMapSummary::kGridRecords * 4, 0);

    s.m_nCodes2 = static_cast<int>(facts.utilities.size());
    s.m_pCodes2.Resize(s.m_nCodes2);
    for (int i = 0; i < s.m_nCodes2; ++i)
        if (!SetName(s.m_pCodes2, i, facts.utilities[i], "utility", error))
            return false;

    s.m_nCodePairs = static_cast<int>(facts.alternateTags.size());
    s.m_pCodePairs.Resize(2 * s.m_nCodePairs);
    for (int i = 0; i < s.m_nCodePairs; ++i)
        if (!SetName(s.m_pCodePairs, 2 * i, facts.alternateTags[i].first, "alternate tag", error) ||
            !SetName(s.m_pCodePairs, 2 * i + 1, facts.alternateTags[i].second, "alternate tag", error))
            return false;
    s.m_nCodePairs2 = static_cast<int>(facts.alternateUtilityTags.size());
    s.m_pCodePairs2.Resize(2 * s.m_nCodePairs2);
    for (int i = 0; i < s.m_nCodePairs2; ++i)
        if (!SetName(s.m_pCodePairs2, 2 * i, facts.alternateUtilityTags[i].first, "alternate utility", error) ||
            !SetName(s.m_pCodePairs2, 2 * i + 1, facts.alternateUtilityTags[i].second, "alternate utility", error))
            return false;

    s.m_nNames3 = static_cast<int>(facts.processUnits.size());
    s.m_pNames3.Resize(s.m_nNames3);
    s.m_pNames3Shorts.resize(s.m_nNames3);
    for (int i = 0; i < s.m_nNames3; ++i)
    {
        if (!SetName(s.m_pNames3, i, facts.processUnits[i].name, "process unit", error))
            return false;
        s.m_pNames3Shorts[i] = facts.processUnits[i].value;
    }

    s.m_nWord1 = facts.volumeWeightBasis;
    s.m_nWord2 = facts.recursionFileExists ? 1 : 0;

    s.m_nNames = static_cast<int>(facts.rowConversions.size());
    s.m_pNames.Resize(s.m_nNames);
    s.m_pBlock1.assign(CTableMapSummary::kBlockSize, '\0');
    s.m_pBlock2.assign(CTableMapSummary::kBlockSize, '\0');
    s.m_pBlock3.assign(CTableMapSummary::kBlockSize, '\0');
    for (int i = 0; i < s.m_nNames; ++i)
    {
        const TableCacheRowConversion& rc = facts.rowConversions[i];
        if (!SetName(s.m_pNames, i, rc.name, "row conversion name", error))
            return false;
        PutLE<double>(s.m_pBlock1, static_cast<size_t>(i) * 8, rc.factor);
        PutLE<std::int32_t>(s.m_pBlock2, static_cast<size_t>(i) * 4, rc.value);
    }

    s.m_nTexts = static_cast<int>(facts.nonlinearNames.size());
    s.m_pTexts.Resize(s.m_nTexts);
    for (int i = 0; i < s.m_nTexts; ++i)
        if (!SetName(s.m_pTexts, i, facts.nonlinearNames[i], "nonlinear name", error))
            return false;
    return true;
}

void ReadTableCacheFacts(const CTableMapSummary& s, TableCacheFacts& facts)
{
    facts = TableCacheFacts();
    for (int i = 0; i < s.m_nCodes; ++i)
    {
        TableCacheStream st;
        st.tag = s.m_pCodes.Get(i);
        st.vtw = i < static_cast<int>(s.m_pCodeValues.size()) ? s.m_pCodeValues[i] : 0.0;
        st.volumeFlag = i < static_cast<int>(s.m_pCodeShorts.size()) ? s.m_pCodeShorts[i] : 0;
        st.groupFlags = i < static_cast<int>(s.m_pCodeShorts2.size()) ? s.m_pCodeShorts2[i] : 0;
        facts.streams.push_back(st);
    }
    for (int i = 0; i < s.m_nCodes2; ++i)
        facts.utilities.push_back(s.m_pCodes2.Get(i));
    for (int i = 0; i < s.m_nCodePairs; ++i)
        facts.alternateTags.emplace_back(s.m_pCodePairs.Get(2 * i), s.m_pCodePairs.Get(2 * i + 1));
    for (int i = 0; i < s.m_nCodePairs2; ++i)
        facts.alternateUtilityTags.emplace_back(s.m_pCodePairs2.Get(2 * i), s.m_pCodePairs2.Get(2 * i + 1));
    for (int i = 0; i < s.m_nNames3; ++i)
        facts.processUnits.push_back({s.m_pNames3.Get(i), i < static_cast<int>(s.m_pNames3Shorts.size())
                                                              ? s.m_pNames3Shorts[i]
                                                              : std::int16_t(0)});
    facts.volumeWeightBasis = s.m_nWord1;
    facts.recursionFileExists = s.m_nWord2 != 0;
    const bool bBlocks =
        s.m_pBlock1.size() == CTableMapSummary::kBlockSize && s.m_pBlock2.size() == CTableMapSummary::kBlockSize;
    for (int i = 0; i < s.m_nNames && i < TableCacheFacts::kMaxRowConversions; ++i)
    {
        TableCacheRowConversion rc;
        rc.name = s.m_pNames.Get(i);
        if (bBlocks)
        {
            rc.factor = GetLE<double>(s.m_pBlock1, static_cast<size_t>(i) * 8);
            rc.value = GetLE<std::int32_t>(s.m_pBlock2, static_cast<size_t>(i) * 4);
        }
        facts.rowConversions.push_back(rc);
    }
    for (int i = 0; i < s.m_nTexts; ++i)
        facts.nonlinearNames.push_back(s.m_pTexts.Get(i));
}
