/*
 * Implements the string operations on one std::string member, which holds the length, so text may
 * contain NUL bytes. Int positions and counts are checked or clamped before they become size_t,
 * because a negative value would turn into a huge one. Searches turn npos into -1, and editing
 * methods change the string in place and return a count, the new length or the string itself for
 * chaining. Methods built on C functions, such as Compare and the Span pair, see the text only up
 * to its first NUL. Format and AppendFormat both end in AppendFormatV, and LoadString gets its
 * text through a hook that must be set beforehand.
 */
#include "platform/afx/String.h"

#include "platform/afx/Codepage.h"
#include "platform/afx/Exception.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Bytes outside a to z pass through unchanged, so accented Windows-1252 letters keep their case
// whatever the locale.
char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsTrimSpace(char c)
{
    // The range '\t' to '\r' covers codes 9 to 13. Bytes from 0x80 up fall outside it whether char
    // is signed or not, so a no-break space (0xA0) is not trimmed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Null until SetLoadStringHook is called; LoadString returns FALSE as long as it is.
LoadStringHook g_loadStringHook = nullptr;
} // namespace

void SetLoadStringHook(LoadStringHook hook)
{
    g_loadStringHook = hook;
}

void CString::ThrowBadIndex()
{
    AfxThrowInvalidArgException();
}

CString::CString(const wchar_t* psz)
{
    if (psz)
        m_str = WideToCp1252(std::wstring_view(psz));
}

// Growing the buffer grows the string itself: after GetBuffer(10) on "ab", GetLength gives 10
// until ReleaseBuffer sets the real length. The pointer holds only until a change that reallocates
// the string. A smaller request never shortens the text.
char* CString::GetBuffer(int nMinBufLength)
{
    size_t want = nMinBufLength > 0 ? static_cast<size_t>(nMinBufLength) : 0;
    if (m_str.size() < want)
        m_str.resize(want, '\0');
    // Keep a terminating NUL after the logical end for callers that write up to the size.
    return m_str.data();
}

// Sets the length exactly, cutting longer text or padding with NULs, so no ReleaseBuffer is needed
// when the caller fills all of it.
char* CString::GetBufferSetLength(int nNewLength)
{
    m_str.resize(nNewLength > 0 ? static_cast<size_t>(nNewLength) : 0, '\0');
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    // Finds the length by the first NUL, so binary data with NULs in it needs an explicit length.
    if (nNewLength < 0)
        m_str.resize(std::strlen(m_str.c_str()));
    else
        m_str.resize(static_cast<size_t>(nNewLength), '\0');
}

// Only shortens; a negative or larger length leaves the string as it is.
void CString::Truncate(int nNewLength)
{
    if (nNewLength >= 0 && static_cast<size_t>(nNewLength) < m_str.size())
        m_str.resize(static_cast<size_t>(nNewLength));
}

int CString::Compare(const char* psz) const
{
    // Byte-wise comparison, bytes unsigned; stops at an embedded NUL like the
    // C library would. The result is exactly -1, 0 or 1, as qsort-style
    // compare functions that return it are expected to give.
    int n = std::strcmp(m_str.c_str(), psz ? psz : "");
    return (n > 0) - (n < 0);
}

// Folding to lower case decides where the characters between 'Z' and 'a' sort: "_" (0x5F) comes
// before "A", which is compared as 'a' (0x61). Bytes compare unsigned, so accented letters follow
// 'z'. A null argument counts as empty text.
int CString::CompareNoCase(const char* psz) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    for (;; ++a, ++b)
    {
        unsigned char ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
        unsigned char cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

CString CString::Mid(int nFirst) const
{
    // A start beyond the end makes this count negative, which the other overload turns into 0; a
    // negative start gives the whole string.
    return Mid(nFirst, GetLength() - std::max(nFirst, 0));
}

CString CString::Mid(int nFirst, int nCount) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    int len = GetLength();
    // The start is clamped first, which keeps len - nFirst from going negative and substr from
    // throwing. Comparing with the remainder also avoids the sum nFirst + nCount, which could
    // overflow. For "hello", Mid(3, 10) becomes count 2 and gives "lo"; Mid(-2, 3) gives "hel",
    // the count not being reduced by the negative start.
    if (nFirst > len)
        nFirst = len;
    if (nCount > len - nFirst)
        nCount = len - nFirst;
    return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    if (nCount >= GetLength())
        return *this;
    return CString(m_str.substr(0, static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const
{
    if (nCount < 0)
        nCount = 0;
    int len = GetLength();
    if (nCount >= len)
        return *this;
    return CString(m_str.substr(static_cast<size_t>(len - nCount)));
}

// Returns the leading run of characters from the set: "12ab" with "0123456789" gives "12". A null
// set gives an empty string here, but the text up to its first NUL in SpanExcluding.
CString CString::SpanIncluding(const char* pszCharSet) const
{
    size_t n = std::strspn(m_str.c_str(), pszCharSet ? pszCharSet : "");
    return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    size_t n = std::strcspn(m_str.c_str(), pszCharSet ? pszCharSet : "");
    return CString(m_str.substr(0, n));
}

CString& CString::MakeUpper()
{
    for (char& c : m_str)
        c = AsciiUpper(c);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_str)
        c = AsciiLower(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

int CString::Find(char ch, int nStart) const
{
    // A start outside the string finds nothing, negative included.
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    size_t p = m_str.find(ch, static_cast<size_t>(nStart));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

// Unlike the search for a character, a start equal to the length is allowed, so an empty pszSub is
// found there: Find("", 3) on "abc" gives 3.
int CString::Find(const char* pszSub, int nStart) const
{
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    size_t p = m_str.find(pszSub, static_cast<size_t>(nStart));
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const
{
    size_t p = m_str.rfind(ch);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* pszCharSet) const
{
    if (!pszCharSet || !*pszCharSet)
        return -1;
    size_t p = m_str.find_first_of(pszCharSet);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char chOld, char chNew)
{
    // Replacing a character by itself changes nothing and so counts nothing.
    int n = 0;
    if (chOld == chNew)
        return 0;
    for (char& c : m_str)
        if (c == chOld)
        {
            c = chNew;
            ++n;
        }
    return n;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    if (!pszOld || !*pszOld)
        return 0;
    // These views may point into this very string, so the result is built in out and m_str stays
    // untouched until the swap.
    std::string_view from(pszOld);
    std::string_view to(pszNew ? pszNew : "");
    std::string out;
    int n = 0;
    size_t pos = 0;
    for (;;)
    {
        size_t hit = m_str.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(m_str, pos, hit - pos);
        out.append(to);
        // The search goes on behind the match in the old text, so inserted text is not searched
        // again: replacing "a" by "aa" in "aaa" ends after 3 hits with six letters. Matches do not
        // overlap either: "aa" by "b" in "aaa" gives "ba".
        pos = hit + from.size();
        ++n;
    }
    if (n)
    {
        out.append(m_str, pos, std::string::npos);
        m_str.swap(out);
    }
    return n;
}

int CString::Remove(char ch)
{
    size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int nIndex, char ch)
{
    // An index outside the string is moved to the nearer end, so a large one appends.
    nIndex = std::clamp(nIndex, 0, GetLength());
    m_str.insert(static_cast<size_t>(nIndex), 1, ch);
    return GetLength();
}

int CString::Insert(int nIndex, const char* psz)
{
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz)
        m_str.insert(static_cast<size_t>(nIndex), psz);
    return GetLength();
}

// erase stops at the end of the string: Delete(1, 100) on "abc" leaves "a" and returns 1. A
// negative index starts at 0 with the full count.
int CString::Delete(int nIndex, int nCount)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nCount > 0 && nIndex < GetLength())
        m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

CString& CString::Trim()
{
    // Trimming the right end first leaves fewer characters for TrimLeft to move down.
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char chTarget)
{
    return TrimRight(chTarget).TrimLeft(chTarget);
}
CString& CString::Trim(const char* pszTargets)
{
    return TrimRight(pszTargets).TrimLeft(pszTargets);
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_str.size() && IsTrimSpace(m_str[i]))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char chTarget)
{
    size_t i = 0;
    while (i < m_str.size() && m_str[i] == chTarget)
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(const char* pszTargets)
{
    // A null or empty set trims nothing; it does not fall back to white space.
    if (!pszTargets || !*pszTargets)
        return *this;
    size_t i = m_str.find_first_not_of(pszTargets);
    m_str.erase(0, i == std::string::npos ? m_str.size() : i);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && IsTrimSpace(m_str[n - 1]))
        --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(char chTarget)
{
    size_t n = m_str.size();
    while (n > 0 && m_str[n - 1] == chTarget)
        --n;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimRight(const char* pszTargets)
{
    if (!pszTargets || !*pszTargets)
        return *this;
    size_t i = m_str.find_last_not_of(pszTargets);
    // The last kept character is at i, so the new length is i + 1: "abxx" trimmed of "x" has i = 1
    // and keeps 2. When every character is in the set, nothing is left.
    m_str.resize(i == std::string::npos ? 0 : i + 1);
    return *this;
}

// Runs of delimiters are skipped, so a token is never empty. On "a,,b" with ",", starting at 0,
// the calls give "a" (iStart 2), "b" (iStart 5) and then an empty string with iStart -1. Start
// with iStart at 0 and loop until it is negative; further calls then keep returning an empty
// string.
CString CString::Tokenize(const char* pszTokens, int& iStart) const
{
    if (iStart < 0)
        return CString();
    const char* tokens = pszTokens ? pszTokens : "";
    // Without delimiters the whole rest is one token, and the next call reports the end.
    if (!*tokens)
    {
        if (iStart < GetLength())
        {
            CString r = Mid(iStart);
            iStart = GetLength();
            return r;
        }
    }
    else if (iStart < GetLength())
    {
        size_t from = m_str.find_first_not_of(tokens, static_cast<size_t>(iStart));
        if (from != std::string::npos)
        {
            size_t to = m_str.find_first_of(tokens, from);
            if (to == std::string::npos)
                to = m_str.size();
            // Steps over the delimiter that ended the token. After the last token this is one past
            // the length, which the next call takes as the end.
            iStart = static_cast<int>(to) + 1;
            return CString(m_str.substr(from, to - from));
        }
    }
    iStart = -1;
    return CString();
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    AppendFormatV(pszFormat, args);
    va_end(args);
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    // Format into a fresh string first: an argument may point into this one.
    CString result;
    // A null format or a formatting failure appends nothing, so the string ends up empty here,
    // while AppendFormatV leaves its string unchanged.
    result.AppendFormatV(pszFormat, args);
    m_str.swap(result.m_str);
}

void CString::AppendFormatV(const char* pszFormat, va_list args)
{
    if (!pszFormat)
        return;
    char small[256];
    // Formatting may take two passes, and vsnprintf uses up the list it is given, so each pass
    // gets its own copy of args.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, pszFormat, copy);
    va_end(copy);
    if (n < 0)
        return;
    // n is the full length without the NUL, even when the text was cut. 255 characters still fit
    // into small; 256 need the second pass with a buffer of 257.
    if (static_cast<size_t>(n) < sizeof small)
    {
        m_str.append(small, static_cast<size_t>(n));
        return;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), pszFormat, copy);
    va_end(copy);
    m_str.append(big.data(), static_cast<size_t>(n));
}

BOOL CString::LoadString(UINT nID)
{
    if (!g_loadStringHook)
        return FALSE;
    // The hook fills a separate string, so a failed load leaves the current text as it was.
    CString text;
    if (!g_loadStringHook(nID, text))
        return FALSE;
    *this = std::move(text);
    return TRUE;
}
