/*
 * Stores pairs of long and short tags and answers look-ups in both directions. Insert puts each
 * entry in a block where it stays, adds its pointer to the list ordered by extended tag, and
 * enters it in two hash tables that remember the first entry inserted under a tag. The short-tag
 * copy is a second list of the same pointers, so a number written through one list shows in the
 * other. LookupShort searches only that copy, which has to be filled first by SortShortTagCopy or
 * AddToShortTagCopy.
 */
#include "solvers/tags/TagDictionary.h"

#include "util/TextHash.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// Key first, element second: the argument order std::upper_bound uses.
bool KeyLessExtended(const std::string& key, const CTagAlias* a)
{
    return key < a->ExtendedTag.str();
}
} // namespace

// A hash passed to the overloads that take one must come from here, or FindSlot starts at the
// wrong slot and misses the tag.
std::size_t CTagDictionary::HashTag(std::string_view tag)
{
    return HashText(tag);
}

// Answers the slot holding the tag, or the empty slot where it would go; null only when the table
// has no slots yet. Callers therefore test the slot's entry as well.
const CTagDictionary::Slot* CTagDictionary::FindSlot(const SlotTable& table, std::string_view tag, std::size_t hash,
                                                     const CString CTagAlias::*field)
{
    if (table.slots.empty())
        return nullptr;
    // The size is a power of two (64, then doubled), so the mask replaces a division. The probe
    // has no end test: it stops because AddFirst keeps at least half of the slots empty.
    const std::size_t mask = table.slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = table.slots[i];
        if (slot.entry == nullptr || (slot.hash == hash && (slot.entry->*field).str() == tag))
            return &slot;
    }
}

void CTagDictionary::AddFirst(SlotTable& table, const CTagAlias* entry, const CString CTagAlias::*field,
                              std::size_t hash)
{
    const std::string& tag = (entry->*field).str();
    // With 64 slots, 32 tags fit (32 * 2 = 64); the next call finds 33 * 2 = 66 and grows the
    // table to 128. This must precede FindSlot, whose pointer would not survive the change of
    // vector.
    if ((table.count + 1) * 2 > table.slots.size())
    {
        // Grown to twice the size, the tags placed again.
        std::vector<Slot> old(std::max<std::size_t>(64, table.slots.size() * 2));
        old.swap(table.slots);
        const std::size_t mask = table.slots.size() - 1;
        for (const Slot& s : old)
            if (s.entry != nullptr)
            {
                // The stored hash is enough to place a tag again. Tags in the old table are all
                // different, so no text is compared.
                std::size_t i = s.hash & mask;
                while (table.slots[i].entry != nullptr)
                    i = (i + 1) & mask;
                table.slots[i] = s;
            }
    }
    const Slot* slot = FindSlot(table, tag, hash, field);
    if (slot->entry != nullptr)
        return; // an earlier entry of the tag stays first
    Slot& free = table.slots[static_cast<std::size_t>(slot - table.slots.data())];
    free.hash = hash;
    free.entry = entry;
    ++table.count;
}

void CTagDictionary::RemoveAll()
{
    // The pointer lists go before the blocks they point into. m_stored returns to 0 together with
    // the blocks, because Insert makes a new block only at a multiple of kBlockEntries.
    m_byShort.clear();
    m_entries.clear();
    m_blocks.clear();
    m_stored = 0;
    m_firstByExtended = SlotTable();
    m_firstByShort = SlotTable();
}

const CTagAlias* CTagDictionary::FindExtended(const CString& extendedTag) const
{
    return FindExtended(extendedTag, HashTag(extendedTag.str()));
}

const CTagAlias* CTagDictionary::FindExtended(const CString& extendedTag, std::size_t hash) const
{
    const Slot* slot = FindSlot(m_firstByExtended, extendedTag.str(), hash, &CTagAlias::ExtendedTag);
    return slot ? slot->entry : nullptr;
}

const CTagAlias* CTagDictionary::FindFirstWithShortTag(const CString& shortTag) const
{
    // The table spares the scan for an absent code but cannot give the answer itself: it holds the
    // entry inserted first, not the first by extended tag. If "Beta" and later "Alpha" are
    // inserted with code "X", the table holds "Beta" and the scan answers "Alpha".
    if (!HasShortTag(shortTag))
        return nullptr;
    for (const CTagAlias* entry : m_entries)
        if (entry->ShortTag.str() == shortTag.str())
            return entry;
    return nullptr;
}

BOOL CTagDictionary::HasShortTag(const CString& shortTag) const
{
    return HasShortTag(shortTag, HashTag(shortTag.str()));
}

BOOL CTagDictionary::HasShortTag(const CString& shortTag, std::size_t hash) const
{
    const Slot* slot = FindSlot(m_firstByShort, shortTag.str(), hash, &CTagAlias::ShortTag);
    return slot && slot->entry ? TRUE : FALSE;
}

const CTagAlias& CTagDictionary::Insert(const CString& extendedTag, const CString& shortTag)
{
    return Insert(extendedTag, shortTag, HashTag(extendedTag.str()), HashTag(shortTag.str()));
}

const CTagAlias& CTagDictionary::Insert(const CString& extendedTag, const CString& shortTag, std::size_t extendedHash,
                                        std::size_t shortHash)
{
    // A block holds many entries, so that an entry costs no allocation of
    // its own (beyond a long name's text).
    if (m_stored % kBlockEntries == 0)
        m_blocks.push_back(std::make_unique<CTagAlias[]>(kBlockEntries));
    // Entry 255 takes the last place of the first block, and entry 256 opens the second at place
    // 0. Growing m_blocks moves only the block pointers, so entry addresses stay valid until
    // RemoveAll.
    CTagAlias* entry = &m_blocks.back()[m_stored % kBlockEntries];
    ++m_stored;
    entry->ExtendedTag = extendedTag;
    entry->ShortTag = shortTag;
    // Tags met in order go to the end without a search.
    auto it = !m_entries.empty() && extendedTag.str() < m_entries.back()->ExtendedTag.str()
                  ? std::upper_bound(m_entries.begin(), m_entries.end(), extendedTag.str(), KeyLessExtended)
                  : m_entries.end();
    m_entries.insert(it, entry);
    AddFirst(m_firstByShort, entry, &CTagAlias::ShortTag, shortHash);
    AddFirst(m_firstByExtended, entry, &CTagAlias::ExtendedTag, extendedHash);
    return *entry;
}

void CTagDictionary::SortShortTagCopy()
{
    m_byShort = m_entries;
    // The stable sort keeps entries with equal short tags in extended-tag order. Entries A/"Y",
    // B/"X", C/"X" come out as B, C, A, numbered 0, 1, 2.
    std::stable_sort(m_byShort.begin(), m_byShort.end(),
                     [](const CTagAlias* a, const CTagAlias* b) { return a->ShortTag.str() < b->ShortTag.str(); });
    for (size_t i = 0; i < m_byShort.size(); ++i)
        m_byShort[i]->DatabaseIndex = static_cast<int>(i);
}

const CTagAlias& CTagDictionary::InsertNumbered(const CString& extendedTag, const CString& shortTag, int databaseIndex)
{
    // The entry lives in this dictionary's own storage.
    CTagAlias& entry = const_cast<CTagAlias&>(Insert(extendedTag, shortTag));
    // Only the number is set; the short-tag copy is left alone, and a later SortShortTagCopy
    // overwrites the number.
    entry.DatabaseIndex = databaseIndex;
    return entry;
}

BOOL CTagDictionary::AddToShortTagCopy(const CString& extendedTag, const CString& shortTag, int databaseIndex)
{
    const std::string& shortKey = shortTag.str();
    const std::string& extendedKey = extendedTag.str();
    // The copy's entries with this short tag, and the dictionary's with this extended tag.
    const auto copyFirst =
        std::lower_bound(m_byShort.begin(), m_byShort.end(), shortKey,
                         [](const CTagAlias* a, const std::string& key) { return a->ShortTag.str() < key; });
    const auto copyLast =
        std::upper_bound(copyFirst, m_byShort.end(), shortKey,
                         [](const std::string& key, const CTagAlias* a) { return key < a->ShortTag.str(); });
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), extendedKey,
                               [](const CTagAlias* a, const std::string& key) { return a->ExtendedTag.str() < key; });
    for (; it != m_entries.end() && (*it)->ExtendedTag.str() == extendedKey; ++it)
    {
        CTagAlias* entry = *it;
        // Entries are compared by address, so two with identical tags count separately: a second
        // call with the same tags takes the second one, and a third answers FALSE.
        if (entry->ShortTag.str() != shortKey || std::find(copyFirst, copyLast, entry) != copyLast)
            continue;
        entry->DatabaseIndex = databaseIndex;
        // Entries already in the copy keep their numbers, so agreement between number and position
        // rests with the caller.
        m_byShort.insert(copyLast, entry);
        return TRUE;
    }
    return FALSE;
}

const CTagAlias* CTagDictionary::LookupShort(const CString& shortTag) const
{
    // With several entries of one short tag, lower_bound lands on the first of them in the copy.
    auto it = std::lower_bound(m_byShort.begin(), m_byShort.end(), shortTag.str(),
                               [](const CTagAlias* a, const std::string& key) { return a->ShortTag.str() < key; });
    if (it == m_byShort.end() || (*it)->ShortTag.str() != shortTag.str())
        return nullptr;
    return *it;
}
