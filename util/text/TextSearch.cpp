/*
 * Finds a byte pattern with the help of two tables that the constructor fills once: one folds
 * case, the other gives the forward shift. Both directions leave the decision at a position to
 * MatchesAt, which compares folded bytes and then checks the word borders. Forward search jumps by
 * the shift table, while backward search tries each position in turn. Searching changes no member.
 */
#include "util/text/TextSearch.h"

#include <algorithm>
#include <cstring>

namespace
{
unsigned char UpperAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Upper case of a Windows-1252 letter.
unsigned char Upper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 'A');
    // Capitals lie 0x20 lower: 0xE9 becomes 0xC9. The division sign 0xF7 is no letter and must not
    // turn into the multiplication sign 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c)
    {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

bool IsWordByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C ||
           c == 0x9E || c == 0x9F;
}
} // namespace

CTextSearch::CTextSearch(const char* pszPattern, bool matchCase, bool wholeWord)
    : m_pattern(pszPattern ? pszPattern : ""), m_wholeWord(wholeWord)
{
    // Must be known before the fold table is filled, as it selects the kind of folding.
    m_wildcard = m_pattern.find('?') != std::string::npos;
    for (int c = 0; c < 256; ++c)
    {
        const auto b = static_cast<unsigned char>(c);
        m_fold[static_cast<std::size_t>(c)] = matchCase ? b : (m_wildcard ? UpperAscii(b) : Upper1252(b));
    }
    const std::size_t n = m_pattern.size();
    if (n == 0)
        return;
    // A '?' matches every byte, so no shift may jump past the last one.
    std::size_t maxShift = n;
    // The pattern's last place is left out, since a '?' there would give a shift of 0 and the
    // search would stand still. For "a?cd" the limit is 4 - 1 - 1 = 2.
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (m_pattern[i] == '?')
            maxShift = n - 1 - i;
    m_skip.fill(maxShift);
    // Going left to right lets the rightmost occurrence set the final, smallest shift: in "abcab",
    // a gets 4 first and then 1.
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        if (m_pattern[i] == '?')
            continue;
        const unsigned char folded = m_fold[static_cast<unsigned char>(m_pattern[i])];
        // Every byte that folds to the pattern byte shifts alike.
        for (int c = 0; c < 256; ++c)
            if (m_fold[static_cast<std::size_t>(c)] == folded)
                m_skip[static_cast<std::size_t>(c)] = std::min(maxShift, n - 1 - i);
    }
}

bool CTextSearch::IsWholeWordAt(const char* text, std::size_t length, std::size_t p) const
{
    if (p > 0 && IsWordByte(static_cast<unsigned char>(text[p - 1])))
        return false;
    const std::size_t end = p + m_pattern.size();
    return end >= length || !IsWordByte(static_cast<unsigned char>(text[end]));
}

bool CTextSearch::MatchesAt(const char* text, std::size_t length, std::size_t p) const
{
    const std::size_t n = m_pattern.size();
    // Testing p against length first keeps the unsigned subtraction from wrapping.
    if (n == 0 || p > length || length - p < n)
        return false;
    for (std::size_t i = n; i-- > 0;)
    {
        const char pc = m_pattern[i];
        if (pc == '?' && m_wildcard)
            continue;
        if (m_fold[static_cast<unsigned char>(text[p + i])] != m_fold[static_cast<unsigned char>(pc)])
            return false;
    }
    return !m_wholeWord || IsWholeWordAt(text, length, p);
}

std::size_t CTextSearch::FindForward(const char* text, std::size_t length, std::size_t from, std::size_t to) const
{
    const std::size_t n = m_pattern.size();
    // An empty pattern must leave here, because its shifts are all 0.
    if (n == 0 || length < n)
        return npos;
    // Keeps the byte under the pattern's end inside the text: length 10 and pattern length 3 allow
    // starts up to 7.
    to = std::min(to, length - n + 1);
    std::size_t p = from;
    while (p < to)
    {
        if (MatchesAt(text, length, p))
            return p;
        // The shift depends only on this byte, so it also holds after a match refused for its word
        // borders.
        p += m_skip[static_cast<unsigned char>(text[p + n - 1])];
    }
    return npos;
}

std::size_t CTextSearch::FindBackward(const char* text, std::size_t length, std::size_t from, std::size_t downTo) const
{
    const std::size_t n = m_pattern.size();
    if (n == 0 || length < n)
        return npos;
    from = std::min(from, length - n);
    if (from < downTo)
        return npos;
    // Decrementing inside the test tries downTo itself and ends properly at 0 with an unsigned
    // index.
    for (std::size_t p = from + 1; p-- > downTo;)
        if (MatchesAt(text, length, p))
            return p;
    return npos;
}
