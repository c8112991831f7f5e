/*
 * Counts, replaces, removes and inserts text directly in caller-owned zero-terminated buffers. The
 * counting functions treat a null text as having no match. The character and text variants of
 * replacing build a two-byte string and share ReplaceAllSubstrings.
 */
#include "util/TextBuffer.h"

#include <cstring>

int CountSubstring(const char* pszText, const char* pszPattern)
{
    if (!pszText || !pszPattern || !*pszPattern)
        return 0;
    const size_t len = std::strlen(pszPattern);
    int count = 0;
    // For "aba" in "ababa" the match at 0 resumes at 2 and matches again there, giving 2.
    const char* p = pszText;
    while ((p = std::strstr(p, pszPattern)) != nullptr)
    {
        ++count;
        // Resume at the match's last character; a one-character pattern must
        // still move past its match.
        p += len > 1 ? len - 1 : 1;
    }
    return count;
}

int CountSubstringMbcs(const char* pszText, const char* pszPattern)
{
    return CountSubstring(pszText, pszPattern);
}

int CountChar(const char* pszText, char ch)
{
    int count = 0;
    if (pszText)
        for (const char* p = pszText; *p; ++p)
            if (*p == ch)
                ++count;
    return count;
}

int CountCharInString(const char* pszText, char ch)
{
    return CountChar(pszText, ch);
}

void ReplaceCharInPlace(char* pszText, char chFrom, char chTo)
{
    if (!pszText)
        return;
    for (char* p = pszText; *p; ++p)
        if (*p == chFrom)
            *p = chTo;
}

void RemoveLeadingChars(char* pszBuffer, int n)
{
    if (!pszBuffer || n <= 0)
        return;
    const size_t len = std::strlen(pszBuffer);
    if (static_cast<size_t>(n) >= len)
    {
        pszBuffer[0] = '\0';
        return;
    }
    // The ranges overlap, hence memmove. For "hello" and n = 2 it moves 4 bytes, "llo" with its
    // terminator.
    std::memmove(pszBuffer, pszBuffer + n, len - static_cast<size_t>(n) + 1);
}

void InsertText(char* pszBuffer, const char* pszText)
{
    if (!pszBuffer || !pszText)
        return;
    const size_t add = std::strlen(pszText);
    const size_t len = std::strlen(pszBuffer);
    // The old text and its terminator move first, or the insertion would overwrite them. The
    // buffer needs len + add + 1 bytes.
    std::memmove(pszBuffer + add, pszBuffer, len + 1);
    std::memmove(pszBuffer, pszText, add);
}

char* ReplaceAllSubstrings(char* pszBuffer, const char* pszPattern, const char* pszReplacement)
{
    if (!pszBuffer || !pszPattern || !*pszPattern)
        return pszBuffer;
    if (!pszReplacement)
        pszReplacement = "";
    const size_t patLen = std::strlen(pszPattern);
    const size_t repLen = std::strlen(pszReplacement);
    char* p = pszBuffer;
    while ((p = std::strstr(p, pszPattern)) != nullptr)
    {
        const size_t tail = std::strlen(p + patLen);
        // Shifting the tail before the copy keeps a longer replacement from overwriting it.
        std::memmove(p + repLen, p + patLen, tail + 1);
        std::memcpy(p, pszReplacement, repLen);
        p += repLen;
    }
    return pszBuffer;
}

char* ReplaceCharByText(char* pszBuffer, char ch, const char* pszReplacement)
{
    // A zero ch makes an empty pattern, so nothing is replaced.
    const char pattern[2] = {ch, '\0'};
    return ReplaceAllSubstrings(pszBuffer, pattern, pszReplacement);
}

char* ReplaceTextByChar(char* pszBuffer, const char* pszPattern, char ch)
{
    // A zero ch makes an empty replacement, so the matches are removed.
    const char replacement[2] = {ch, '\0'};
    return ReplaceAllSubstrings(pszBuffer, pszPattern, replacement);
}
