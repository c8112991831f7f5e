// The search of the text documents: a pattern found in a byte range of a
// listing, forwards or backwards. A '?' in the pattern matches any
// character (not the end of the text); without case matching, letters are
// compared in upper case (ASCII only for a wildcard pattern, the program's
// code page otherwise); a whole-word search takes only matches with no
// letter, digit or underscore on either side.
//
// Forward searches skip ahead Horspool-fashion, so a search that finds
// nothing reads each byte of a large listing about once; the '?' places
// only limit how far a mismatch may skip.
#pragma once

#include <array>
#include <cstddef>
#include <string>

class CTextSearch
{
public:
    CTextSearch(const char* pszPattern, bool matchCase, bool wholeWord = false);

    std::size_t GetLength() const { return m_pattern.size(); }
    bool IsWildcard() const { return m_wildcard; }

    // Whether the pattern matches the text at p (the text runs to length).
    bool MatchesAt(const char* text, std::size_t length, std::size_t p) const;
    // The first p in [from, to) where the pattern matches, or npos.
    std::size_t FindForward(const char* text, std::size_t length, std::size_t from, std::size_t to) const;
    // The last p in [downTo, from] where the pattern matches, or npos.
    std::size_t FindBackward(const char* text, std::size_t length, std::size_t from, std::size_t downTo) const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    bool IsWholeWordAt(const char* text, std::size_t length, std::size_t p) const;

    std::string m_pattern;
    bool m_wildcard = false;
    bool m_wholeWord = false;
    std::array<unsigned char, 256> m_fold{}; // byte -> compared byte
    std::array<std::size_t, 256> m_skip{};   // Horspool shift by the byte under the pattern's end
};
