#include "solvers/tags/TagDictionary.h"

#include <algorithm>

namespace
{
bool KeyLessExtended(const std::string& key, const std::unique_ptr<CTagAlias>& a) { return key < a->ExtendedTag.str(); }
}  // namespace

void CTagDictionary::RemoveAll()
{
    m_byShort.clear();
    m_entries.clear();
    m_shortTagCount.clear();
    m_firstByExtended.clear();
}

const CTagAlias* CTagDictionary::FindExtended(const CString& extendedTag) const
{
    auto it = m_firstByExtended.find(extendedTag.str());
    return it == m_firstByExtended.end() ? nullptr : it->second;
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
    auto it = std::upper_bound(m_entries.begin(), m_entries.end(), extendedTag.str(), KeyLessExtended);
    it = m_entries.insert(it, std::make_unique<CTagAlias>(extendedTag, shortTag));
    ++m_shortTagCount[shortTag.str()];
    m_firstByExtended.emplace(extendedTag.str(), it->get()); // an earlier entry of the tag stays first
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
