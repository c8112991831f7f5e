#include "solvers/tags/TagDictionary.h"

#include <algorithm>

namespace
{
bool KeyLessExtended(const std::string& key, const std::unique_ptr<CTagAlias>& a) { return key < a->ExtendedTag.str(); }

std::size_t HashOf(std::string_view text) { return std::hash<std::string_view>()(text); }
}  // namespace

const CTagDictionary::Slot* CTagDictionary::FindSlot(std::string_view extendedTag, std::size_t hash) const
{
    if (m_firstByExtended.empty())
        return nullptr;
    const std::size_t mask = m_firstByExtended.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = m_firstByExtended[i];
        if (slot.entry == nullptr || (slot.hash == hash && slot.entry->ExtendedTag.str() == extendedTag))
            return &slot;
    }
}

void CTagDictionary::AddFirst(const CTagAlias* entry)
{
    const std::string& tag = entry->ExtendedTag.str();
    const std::size_t hash = HashOf(tag);
    if ((m_extendedCount + 1) * 2 > m_firstByExtended.size())
    {
        // Grown to twice the size, the tags placed again.
        std::vector<Slot> old(std::max<std::size_t>(64, m_firstByExtended.size() * 2));
        old.swap(m_firstByExtended);
        const std::size_t mask = m_firstByExtended.size() - 1;
        for (const Slot& s : old)
            if (s.entry != nullptr)
            {
                std::size_t i = s.hash & mask;
                while (m_firstByExtended[i].entry != nullptr)
                    i = (i + 1) & mask;
                m_firstByExtended[i] = s;
            }
    }
    const Slot* slot = FindSlot(tag, hash);
    if (slot->entry != nullptr)
        return; // an earlier entry of the tag stays first
    Slot& free = m_firstByExtended[static_cast<std::size_t>(slot - m_firstByExtended.data())];
    free.hash = hash;
    free.entry = entry;
    ++m_extendedCount;
}

void CTagDictionary::RemoveAll()
{
    m_byShort.clear();
    m_entries.clear();
    m_shortTagCount.clear();
    m_firstByExtended.clear();
    m_extendedCount = 0;
}

const CTagAlias* CTagDictionary::FindExtended(const CString& extendedTag) const
{
    const std::string& tag = extendedTag.str();
    const Slot* slot = FindSlot(tag, HashOf(tag));
    return slot ? slot->entry : nullptr;
}

const CTagAlias* CTagDictionary::FindFirstWithShortTag(const CString& shortTag) const
{
    if (!HasShortTag(shortTag))
        return nullptr;
    for (const auto& entry : m_entries)
        if (entry->ShortTag.str() == shortTag.str())
            return entry.get();
    return nullptr;
}

BOOL CTagDictionary::HasShortTag(const CString& shortTag) const
{
    return m_shortTagCount.find(shortTag.str()) != m_shortTagCount.end() ? TRUE : FALSE;
}

const CTagAlias& CTagDictionary::Insert(const CString& extendedTag, const CString& shortTag)
{
    // Tags met in order go to the end without a search.
    auto it = !m_entries.empty() && extendedTag.str() < m_entries.back()->ExtendedTag.str()
                  ? std::upper_bound(m_entries.begin(), m_entries.end(), extendedTag.str(), KeyLessExtended)
                  : m_entries.end();
    it = m_entries.insert(it, std::make_unique<CTagAlias>(extendedTag, shortTag));
    ++m_shortTagCount[shortTag.str()];
    AddFirst(it->get());
    return **it;
}

void CTagDictionary::SortShortTagCopy()
{
    m_byShort.clear();
    m_byShort.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        m_byShort.push_back(entry.get());
    std::stable_sort(m_byShort.begin(), m_byShort.end(),
                     [](const CTagAlias* a, const CTagAlias* b) { return a->ShortTag.str() < b->ShortTag.str(); });
    for (size_t i = 0; i < m_byShort.size(); ++i)
        m_byShort[i]->DatabaseIndex = static_cast<int>(i);
}

const CTagAlias* CTagDictionary::LookupShort(const CString& shortTag) const
{
    auto it = std::lower_bound(m_byShort.begin(), m_byShort.end(), shortTag.str(),
                               [](const CTagAlias* a, const std::string& key) { return a->ShortTag.str() < key; });
    if (it == m_byShort.end() || (*it)->ShortTag.str() != shortTag.str())
        return nullptr;
    return *it;
}
