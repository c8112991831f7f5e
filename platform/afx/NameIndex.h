// The positions of names in a list the caller keeps (a vector of records, a
// pool of texts), by open addressing. A slot holds a position and 32 bits of
// the name's hash, so that a probe reads the caller's list only when those
// bits match: a look-up in an index of a million names touches one slot and,
// for a name it holds, that name, where a node-based map reads a bucket, a
// node and the node's key for each name it passes. Nothing is allocated per
// name, and growing moves the slots without reading a name again. The index
// copies no name: the caller hands it, for a position, the name there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// A hash of a name: eight characters at a time, multiplied in; the last few
// as one word. The high bits are folded down.
inline std::uint64_t HashName(std::string_view text)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = text.size() * kMultiplier;
    const char* p = text.data();
    std::size_t n = text.size();
    for (; n >= 8; n -= 8, p += 8)
    {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
    }
    std::uint64_t rest = 0;
    for (std::size_t i = 0; i < n; ++i)
        rest |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    h = (h ^ rest) * kMultiplier;
    return h ^ (h >> 29) ^ (h >> 47);
}

class CNameIndex
{
public:
    static constexpr std::uint32_t npos = 0xFFFFFFFFu;

    std::size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    void Clear()
    {
        std::vector<Slot>().swap(m_slots);
        m_mask = 0;
        m_count = 0;
    }
    // Room for `names` names without growing.
    void Reserve(std::size_t names)
    {
        std::size_t slots = 16;
        while (slots < 2 * names)
            slots *= 2;
        if (slots > m_slots.size())
            Grow(slots);
    }

    // The position of `name`, or npos. `nameAt(position)` answers the name
    // at a position the index holds (anything a string_view is made from).
    template <class NameAt>
    std::uint32_t Find(std::string_view name, const NameAt& nameAt) const
    {
        if (m_count == 0)
            return npos;
        const std::uint32_t tag = Tag(name);
        for (std::size_t i = tag & m_mask;; i = (i + 1) & m_mask)
        {
            const Slot& s = m_slots[i];
            if (s.position == npos)
                return npos;
            if (s.tag == tag && std::string_view(nameAt(s.position)) == name)
                return s.position;
        }
    }

    // Adds `name` at `position` unless the index holds the name already;
    // answers the position it then holds for the name: `position`, or the
    // one held before (the first of equal names wins) unless `replace`, which
    // moves the name to `position` (the last wins).
    template <class NameAt>
    std::uint32_t Add(std::string_view name, std::uint32_t position, const NameAt& nameAt, bool replace = false)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            Grow(m_slots.empty() ? 16 : m_slots.size() * 2);
        const std::uint32_t tag = Tag(name);
        for (std::size_t i = tag & m_mask;; i = (i + 1) & m_mask)
        {
            Slot& s = m_slots[i];
            if (s.position == npos)
            {
                s = Slot{position, tag};
                ++m_count;
                return position;
            }
            if (s.tag == tag && std::string_view(nameAt(s.position)) == name)
            {
                if (replace)
                    s.position = position;
                return s.position;
            }
        }
    }

private:
    struct Slot
    {
        std::uint32_t position = npos;
        std::uint32_t tag = 0;
    };

    static std::uint32_t Tag(std::string_view name)
    {
        const std::uint64_t h = HashName(name);
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }
    // The slots are placed by their tags alone: no name is read again.
    void Grow(std::size_t slots)
    {
        std::vector<Slot> old(slots);
        old.swap(m_slots);
        m_mask = slots - 1;
        for (const Slot& s : old)
            if (s.position != npos)
            {
                std::size_t i = s.tag & m_mask;
                while (m_slots[i].position != npos)
                    i = (i + 1) & m_mask;
                m_slots[i] = s;
            }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};
