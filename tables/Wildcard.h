// Name matching with "*" and "?" wildcards, and whitespace-separated tokens.
// Bytes are compared exactly (case-sensitive); nothing is allocated.
#pragma once

// 1 when the whole text matches the whole pattern, else 0. "*" stands for any
// run of characters (also an empty one), "?" for exactly one character.
int MatchWildcard(const char* pszText, const char* pszPattern);

// Copies characters up to a tab, newline, blank or the end into the buffer
// (terminated) and returns the position of the delimiter. The caller's
// buffer must hold the token.
const char* CopyToken(char* pszDest, const char* pszSource);

// The first position at or after the given one that is neither blank nor tab.
const char* SkipBlanks(const char* psz);
