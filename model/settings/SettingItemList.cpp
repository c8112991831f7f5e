/*
 * Finds settings by name and moves their values between lists, text lines and a writer. FindByName
 * begins as a plain walk and later answers from a hash table built under m_indexMutex, while
 * FindFrom keeps its place in the caller's cursor, which suits input that names settings in list
 * order. Text input runs from ParseNameValueLine through SetValueTextByName to FindFrom. The two
 * copying methods walk a pair of lists in step, so both lists must hold the same items in the same
 * order.
 */
#include "model/settings/SettingItemList.h"

#include "model/settings/SettingItem.h"
#include "platform/afx/Exception.h"
#include "util/LocaleSwitch.h"

#include <climits>
#include <clocale>
#include <functional>
#include <string>
#include <string_view>

namespace
{
// An item's name as FindByName compares it: the bytes before its first NUL.
std::string_view IndexedName(const CSettingItem* pItem)
{
    return std::string_view(pItem->GetName().str().c_str());
}

std::size_t Slot(std::string_view name, std::size_t mask)
{
    return std::hash<std::string_view>()(name) & mask;
}
} // namespace

CSettingItem* CSettingItemList::FindByName(const char* pszName) const
{
    if (pszName == nullptr)
        return nullptr;
    // Equal as Compare has it: the bytes up to the item name's first NUL.
    const std::string_view wanted(pszName);
    // The method is const yet changes m_walked, m_index and m_indexedCount, so the lock is held
    // for the whole look-up, table building included.
    std::lock_guard<std::mutex> lock(m_indexMutex);
    const INT_PTR count = GetCount();
    // With 300 items, look-ups walk until 2400 visits have been counted in total; the next one
    // builds the table. An empty list skips the walk, as 0 < 0 is false, and gets 16 empty slots.
    if (m_indexedCount != count && m_walked < kWalkedBeforeIndex * count)
    {
        POSITION pos = GetHeadPosition();
        while (pos)
        {
            CSettingItem* pItem = GetNext(pos);
            ++m_walked;
            const std::string& name = pItem->GetName().str();
            if (name.size() == wanted.size() ? name == wanted
                                             : name.size() > wanted.size() && name[wanted.size()] == '\0' &&
                                                   name.compare(0, wanted.size(), wanted) == 0)
                return pItem;
        }
        return nullptr;
    }
    if (m_indexedCount != count)
    {
        // A power of two lets Slot use a mask, and at least half the slots stay empty, which ends
        // each probe; 300 items give 1024 slots.
        std::size_t size = 16;
        while (size < 2 * static_cast<std::size_t>(count))
            size *= 2;
        m_index.assign(size, nullptr);
        POSITION pos = GetHeadPosition();
        while (pos)
        {
            CSettingItem* pItem = GetNext(pos);
            const std::string_view name = IndexedName(pItem);
            // The first item of a name keeps its slot.
            for (std::size_t i = Slot(name, size - 1);; i = (i + 1) & (size - 1))
            {
                if (m_index[i] == nullptr)
                {
                    m_index[i] = pItem;
                    break;
                }
                if (IndexedName(m_index[i]) == name)
                    break;
            }
        }
        m_indexedCount = count;
    }
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t i = Slot(wanted, mask); m_index[i] != nullptr; i = (i + 1) & mask)
        if (IndexedName(m_index[i]) == wanted)
            return m_index[i];
    return nullptr;
}

CSettingItem* CSettingItemList::FindFrom(const char* pszName, POSITION& rPos) const
{
    if (pszName == nullptr || IsEmpty())
    {
        rPos = nullptr;
        return nullptr;
    }
    const POSITION start = rPos ? rPos : GetHeadPosition();
    POSITION pos = start;
    // From the cursor to the end.
    while (pos)
    {
        CSettingItem* pItem = GetNext(pos);
        if (pItem->GetName().Compare(pszName) == 0)
        {
            rPos = pos;
            return pItem;
        }
    }
    // Then from the head up to the starting element.
    pos = GetHeadPosition();
    // A search begun at the head stops here at once. For items A, B, C with the cursor on C, a
    // search for B visits C, A, B and leaves the cursor on C.
    while (pos && pos != start)
    {
        CSettingItem* pItem = GetNext(pos);
        if (pItem->GetName().Compare(pszName) == 0)
        {
            rPos = pos;
            return pItem;
        }
    }
    rPos = nullptr;
    return nullptr;
}

BOOL CSettingItemList::SetValueTextByName(const CString& strName, const CString& strValue, POSITION& rPos)
{
    CSettingItem* pItem = FindFrom(strName, rPos);
    if (pItem == nullptr)
        return FALSE;
    pItem->SetValueText(strValue);
    return TRUE;
}

BOOL CSettingItemList::ParseNameValueLine(const CString& strLine, POSITION& rPos)
{
    CString strName;
    CString strValue;
    // A missing blank gives -1, a leading one 0; either way the name stays empty and the cursor is
    // left as it was.
    int blank = strLine.Find(' ');
    if (blank >= 0)
    {
        strName = strLine.Left(blank);
        strValue = strLine.Mid(blank + 1);
    }
    if (strName.IsEmpty())
        return FALSE;
    return SetValueTextByName(strName, strValue, rPos);
}

BOOL CSettingItemList::AssignFrom(const CSettingItemList* pSource, int nGroup, int* pnLowestPage)
{
    CLocaleSwitch locale(LC_NUMERIC, "C");
    if (pSource == nullptr)
        return FALSE;

    // Starting from the caller's number lets several calls gather one minimum: 3 on entry with
    // changed pages 5 and 2 gives 2, with page 5 alone it stays 3.
    int lowest = pnLowestPage ? *pnLowestPage : INT_MAX;
    BOOL changed = FALSE;
    POSITION target = GetHeadPosition();
    POSITION source = pSource->GetHeadPosition();
    while (target)
    {
        // Pairs already handled keep their new values when this throws, and *pnLowestPage is not
        // written.
        if (source == nullptr)
            AfxThrowInvalidArgException();
        CSettingItem* pTarget = GetNext(target);
        CSettingItem* pSourceItem = pSource->GetNext(source);
        // Both cursors have moved on by now, so skipping an item keeps the pairs aligned.
        if (nGroup != -1 && nGroup != pTarget->GetGroup())
            continue;
        if (pTarget->AssignValueThroughText(*pSourceItem))
        {
            changed = TRUE;
            if (pTarget->GetPage() < lowest)
                lowest = pTarget->GetPage();
        }
    }
    if (pnLowestPage)
        *pnLowestPage = lowest;
    return changed;
}

void CSettingItemList::TakeValuesFrom(const CSettingItemList& source)
{
    POSITION target = GetHeadPosition();
    POSITION from = source.GetHeadPosition();
    while (target)
    {
        if (from == nullptr)
            AfxThrowInvalidArgException();
        CSettingItem* pTarget = GetNext(target);
        const CSettingItem* pSource = source.GetNext(from);
        if (!pTarget->HoldsValueOf(*pSource))
            pTarget->CopyValueFrom(*pSource);
    }
}

void CSettingItemList::WriteAll(ISettingWriter& writer) const
{
    // WriteSettings runs inside this scope, so that numbers formatted there get a decimal point.
    CLocaleSwitch locale(LC_NUMERIC, "C");
    POSITION pos = GetHeadPosition();
    while (pos)
        writer.WriteSettings(GetNext(pos));
}
