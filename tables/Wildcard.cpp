#include "tables/Wildcard.h"

int MatchWildcard(const char* pszText, const char* pszPattern)
{
    const char* t = pszText ? pszText : "";
    const char* p = pszPattern ? pszPattern : "";
    while (*p && *t)
    {
        if (*p == '*')
        {
            if (p[1] == '\0')
                return 1;
            // Try the rest of the pattern from here and from each later
            // position; the empty tail of the text is not tried.
            for (const char* from = t; *from; ++from)
                if (MatchWildcard(from, p + 1))
                    return 1;
            return 0;
        }
        if (*p == *t || *p == '?')
        {
            ++p;
            ++t;
            if (*p == '\0')
                return *t == '\0' ? 1 : 0;
            continue;
        }
        return 0;
    }
    if (*p == '\0')
        return *t == '\0' ? 1 : 0;
    return (p[0] == '*' && p[1] == '\0') ? 1 : 0;
}

const char* CopyToken(char* pszDest, const char* pszSource)
{
    const char* s = pszSource;
    while (*s && *s != '\t' && *s != '\n' && *s != ' ')
        *pszDest++ = *s++;
    *pszDest = '\0';
    return s;
}

const char* SkipBlanks(const char* psz)
{
    while (*psz == ' ' || *psz == '\t')
        ++psz;
    return psz;
}
