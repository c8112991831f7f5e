// CString: the single-byte string of the program. Text inside is Windows-1252;
// conversion to and from UTF-8 happens at the edges (see Codepage.h).
//
// Semantics follow the framework the code was written for: positions are
// zero-based ints, Find returns -1 when nothing is found, Mid/Left/Right clamp
// their arguments instead of failing, Format is printf, case operations and
// case-insensitive comparisons act on ASCII letters only (the "C" locale).
#pragma once

#include "platform/afx/Types.h"

#include <compare>
#include <cstdarg>
#include <string>
#include <string_view>

class CString
{
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(const char* pch, int nLength)
        : m_str(pch ? std::string(pch, nLength > 0 ? static_cast<size_t>(nLength) : 0) : std::string())
    {
    }
    CString(const unsigned char* psz) : CString(reinterpret_cast<const char*>(psz)) {}
    explicit CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? static_cast<size_t>(nRepeat) : 0, ch) {}
    CString(const std::string& s) : m_str(s) {}
    CString(std::string&& s) noexcept : m_str(std::move(s)) {}
    explicit CString(std::string_view s) : m_str(s) {}
    // A wide string is narrowed to Windows-1252; characters without a single byte become '?'.
    explicit CString(const wchar_t* psz);

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* psz)
    {
        m_str = psz ? psz : "";
        return *this;
    }
    CString& operator=(char ch)
    {
        m_str.assign(1, ch);
        return *this;
    }
    CString& operator=(const std::string& s)
    {
        m_str = s;
        return *this;
    }

    // Access
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    // GetAt(GetLength()) gives the terminating NUL; an index outside the string
    // throws CInvalidArgException (SetAt accepts only indices of characters).
    char GetAt(int nIndex) const
    {
        if (nIndex < 0 || nIndex > GetLength())
            ThrowBadIndex();
        return m_str[static_cast<size_t>(nIndex)];
    }
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch)
    {
        if (nIndex < 0 || nIndex >= GetLength())
            ThrowBadIndex();
        m_str[static_cast<size_t>(nIndex)] = ch;
    }
    operator const char*() const { return m_str.c_str(); }
    const char* GetString() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    std::string& str() { return m_str; }

    // Buffer access: GetBuffer makes room for at least nMinBufLength characters;
    // ReleaseBuffer(-1) takes the length up to the first NUL.
    char* GetBuffer(int nMinBufLength = 0);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    void Preallocate(int nLength)
    {
        if (nLength > 0)
            m_str.reserve(static_cast<size_t>(nLength));
    }
    void FreeExtra() { m_str.shrink_to_fit(); }
    void Truncate(int nNewLength);

    // Concatenation
    CString& operator+=(const CString& s)
    {
        m_str += s.m_str;
        return *this;
    }
    CString& operator+=(const char* psz)
    {
        if (psz)
            m_str += psz;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }
    CString& operator+=(const std::string& s)
    {
        m_str += s;
        return *this;
    }
    void Append(const char* psz)
    {
        if (psz)
            m_str += psz;
    }
    void Append(const char* pch, int nLength)
    {
        if (pch && nLength > 0)
            m_str.append(pch, static_cast<size_t>(nLength));
    }
    void Append(const CString& s) { m_str += s.m_str; }
    void AppendChar(char ch) { m_str += ch; }

    friend CString operator+(const CString& a, const CString& b)
    {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const CString& a, const char* b)
    {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const char* a, const CString& b)
    {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(const CString& a, char b)
    {
        CString r(a);
        r += b;
        return r;
    }
    friend CString operator+(char a, const CString& b)
    {
        CString r(a, 1);
        r += b;
        return r;
    }

    // Comparison, giving -1, 0 or 1: Compare is byte-wise (unsigned), CompareNoCase folds ASCII letters.
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;
    int Collate(const char* psz) const { return Compare(psz); }
    int CollateNoCase(const char* psz) const { return CompareNoCase(psz); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
    friend bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
    friend bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }
    // The order by text for std::pair, std::tuple and every other user of
    // <=>: without it they compare through the conversion to a pointer, that
    // is by address.
    friend std::strong_ordering operator<=>(const CString& a, const CString& b)
    {
        const int c = a.Compare(b);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

    // Extraction (arguments are clamped, never an error)
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;

    // Case and order
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Search: -1 when not found; a start before the beginning or beyond the end finds nothing.
    int Find(char ch, int nStart = 0) const;
    int Find(const char* pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    // Editing
    int Replace(char chOld, char chNew);
    int Replace(const char* pszOld, const char* pszNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);

    // Trimming: without an argument, white space (space, \t, \n, \v, \f, \r).
    CString& Trim();
    CString& Trim(char chTarget);
    CString& Trim(const char* pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(char chTarget);
    CString& TrimLeft(const char* pszTargets);
    CString& TrimRight();
    CString& TrimRight(char chTarget);
    CString& TrimRight(const char* pszTargets);

    // Tokenize returns the next token after iStart and advances it; at the end
    // it returns an empty string and sets iStart to -1.
    CString Tokenize(const char* pszTokens, int& iStart) const;

    // Formatting (printf; numbers always in the "C" locale, which the program never leaves).
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list args);
    void AppendFormatV(const char* pszFormat, va_list args);

    // Loads the text of a string id from the program's string table; FALSE when it has none.
    BOOL LoadString(UINT nID);

    // Hash used by the map collections.
    size_t Hash() const { return std::hash<std::string>()(m_str); }

private:
    [[noreturn]] static void ThrowBadIndex();

    std::string m_str;
};

typedef CString CStringA;

// Hook through which CString::LoadString reaches the string table (set by the resources library).
using LoadStringHook = bool (*)(UINT nID, CString& out);
void SetLoadStringHook(LoadStringHook hook);

template <>
struct std::hash<CString>
{
    size_t operator()(const CString& s) const noexcept { return s.Hash(); }
};
