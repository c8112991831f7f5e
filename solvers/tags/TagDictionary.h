// One dictionary of the extended-tag processor: long names (extended tags)
// with their short codes, kept ordered by extended tag, and its copy ordered
// by short tag for the look-ups after matrix generation.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One entry: a long name and its short code.
class CTagAlias
{
public:
    CTagAlias() = default;
    explicit CTagAlias(const CString& extendedTag) : ExtendedTag(extendedTag) {}
    CTagAlias(const CString& extendedTag, const CString& shortTag) : ShortTag(shortTag), ExtendedTag(extendedTag) {}
    virtual ~CTagAlias() = default;

    int DatabaseIndex = -1; // position in the short-tag-sorted copy; -1 until numbered
    CString ShortTag;
    CString ExtendedTag;
};

// Owns its entries. Every insertion goes to its place in extended-tag order
// (after entries with the same extended tag), so the dictionary is ordered at
// all times without re-sorting. The short-tag copy shares the entries; it is
// built by SortShortTagCopy and does not see later insertions until it is
// built again.
class CTagDictionary
{
public:
    int GetSize() const { return static_cast<int>(m_entries.size()); }
    const CTagAlias& GetAt(int i) const { return *m_entries[static_cast<size_t>(i)]; }

    // The hash of a tag both tables of the dictionary use: word by word, as
    // every look-up of a table row's name goes through it.
    static std::size_t HashTag(std::string_view tag);
    void RemoveAll();

    // The first entry with this extended tag (binary search), or null.
    const CTagAlias* FindExtended(const CString& extendedTag) const;
    // The same with the tag's hash (HashTag) already made: code making
    // hashes a name once for the look-up and the insertion that follows.
    const CTagAlias* FindExtended(const CString& extendedTag, std::size_t hash) const;
    // The first entry, in extended-tag order, whose short tag is the code
    // (the found-flag look-ups scan this way), or null.
    const CTagAlias* FindFirstWithShortTag(const CString& shortTag) const;
    // TRUE when some entry has this short tag.
    BOOL HasShortTag(const CString& shortTag) const;
    BOOL HasShortTag(const CString& shortTag, std::size_t hash) const;
    // Inserts an entry at its place; answers it.
    const CTagAlias& Insert(const CString& extendedTag, const CString& shortTag);
    // The same with the hashes of both tags already made.
    const CTagAlias& Insert(const CString& extendedTag, const CString& shortTag, std::size_t extendedHash,
                            std::size_t shortHash);

    // Builds the short-tag copy and numbers its entries 0, 1, 2 ... in that order.
    void SortShortTagCopy();
    void ClearShortTagCopy() { m_byShort.clear(); }
    int GetShortCopySize() const { return static_cast<int>(m_byShort.size()); }
    const CTagAlias& GetShortCopyAt(int i) const { return *m_byShort[static_cast<size_t>(i)]; }
    // Inserts an entry at its place, numbered databaseIndex; answers it.
    const CTagAlias& InsertNumbered(const CString& extendedTag, const CString& shortTag, int databaseIndex);
    // Puts an entry of this dictionary with these tags that the short-tag
    // copy lacks into the copy, at its place by short tag (after entries with
    // the same short tag), and gives it that number: how a saved copy is
    // rebuilt entry by entry. FALSE, changing nothing, when the dictionary
    // holds no such entry outside the copy.
    BOOL AddToShortTagCopy(const CString& extendedTag, const CString& shortTag, int databaseIndex);
    // Binary search of the short-tag copy; null when the code is not there.
    const CTagAlias* LookupShort(const CString& shortTag) const;

private:
    // The entries where they stay (blocks of many entries, never moved), and
    // their order by extended tag.
    static constexpr std::size_t kBlockEntries = 256;
    std::vector<std::unique_ptr<CTagAlias[]>> m_blocks;
    std::size_t m_stored = 0;
    std::vector<CTagAlias*> m_entries;
    std::vector<CTagAlias*> m_byShort;

    // Open-address tables of a tag's hash and the first entry that holds it
    // (the key is the entry's own text), so a look-up neither copies nor
    // allocates: one by extended tag for FindExtended, one by short tag for
    // HasShortTag.
    struct Slot
    {
        std::size_t hash = 0;
        const CTagAlias* entry = nullptr;
    };
    struct SlotTable
    {
        std::vector<Slot> slots;
        std::size_t count = 0;
    };
    static const Slot* FindSlot(const SlotTable& table, std::string_view tag, std::size_t hash,
                                const CString CTagAlias::*field);
    // Enters the entry under its tag (of that hash) unless an earlier entry
    // holds the tag.
    static void AddFirst(SlotTable& table, const CTagAlias* entry, const CString CTagAlias::*field, std::size_t hash);
    SlotTable m_firstByExtended;
    SlotTable m_firstByShort;
};
