/*
 * Builds backslash-separated paths in buffers the caller owns, splits text at a separator, and
 * sorts C strings in place.
 */
#include "tables/FixedWidthText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

void BuildFilePath(char* pszDest, size_t nDestSize, const char* pszDirectory, const char* pszFileName,
                   const char* pszExtension)
{
    if (!pszDest || nDestSize == 0)
        return;
    std::string path;
    if (IsDosDeviceName(pszFileName))
        path = pszFileName;
    else
    {
        path = pszDirectory ? pszDirectory : "";
        if (path.empty() || path.back() != '\\')
            path += '\\';
        path += pszFileName ? pszFileName : "";
        if (pszExtension && *pszExtension)
        {
            path += '.';
            path += pszExtension;
        }
    }
    // One byte is kept for the terminator: with nDestSize 8, a path of 12 characters keeps its
    // first 7.
    size_t n = std::min(path.size(), nDestSize - 1);
    std::memcpy(pszDest, path.data(), n);
    pszDest[n] = '\0';
}

void SplitPathComponents(PathComponentList& list, const char* pszText, char chSeparator)
{
    list.separator = chSeparator;
    list.pieces.clear();
    list.capacity = 0;
    if (!pszText || !*pszText)
        return;
    // Each separator ends one piece, so this equals the final piece count: "a\b\c" gives 2, for
    // "a" and "b". A leading separator gives an empty first piece.
    list.capacity = static_cast<int>(std::count(pszText, pszText + std::strlen(pszText), chSeparator));
    const char* start = pszText;
    while (const char* sep = std::strchr(start, chSeparator))
    {
        list.pieces.emplace_back(start, std::min<size_t>(static_cast<size_t>(sep - start), 255));
        start = sep + 1;
    }
}

void FreePathComponents(PathComponentList& list)
{
    list.pieces.clear();
}

void SortStringsNoCase(std::vector<const char*>& strings)
{
    // Only the pointers are reordered. No entry may be null, and names differing only in case may
    // end up in either order.
    std::sort(strings.begin(), strings.end(), [](const char* a, const char* b) { return strcasecmp(a, b) < 0; });
}
