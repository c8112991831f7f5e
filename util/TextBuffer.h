// Small helpers on zero-terminated byte buffers: counting occurrences and
// editing a fixed buffer in place. Functions that grow the text
// (InsertText, the Replace* family) rely on the caller's buffer having room.
#pragma once

// Occurrences of pszPattern in pszText. After each match the search resumes
// at the match's last character, so matches overlapping by one character
// both count ("aa" occurs twice in "aaa"). An empty pattern counts 0.
int CountSubstring(const char* pszText, const char* pszPattern);
// The same; the text is single-byte (Windows-1252), so the byte search is
// already character-aware.
int CountSubstringMbcs(const char* pszText, const char* pszPattern);
int CountChar(const char* pszText, char ch);
int CountCharInString(const char* pszText, char ch);

// Names used by the path helpers.
inline int CountSubstrings(const char* pszText, const char* pszPattern)
{
    return CountSubstring(pszText, pszPattern);
}
inline int CountCharacter(const char* pszText, char ch)
{
    return CountChar(pszText, ch);
}

void ReplaceCharInPlace(char* pszText, char chFrom, char chTo);
// Removes the first n characters; n at least the length empties the buffer.
void RemoveLeadingChars(char* pszBuffer, int n);
// Inserts pszText at the start of the buffer.
void InsertText(char* pszBuffer, const char* pszText);
// Replaces every occurrence of the pattern, scanning from the start and going
// on after each inserted replacement (a replacement containing the pattern is
// not replaced again). An empty pattern leaves the buffer as it is.
char* ReplaceAllSubstrings(char* pszBuffer, const char* pszPattern, const char* pszReplacement);
char* ReplaceCharByText(char* pszBuffer, char ch, const char* pszReplacement);
char* ReplaceTextByChar(char* pszBuffer, const char* pszPattern, char ch);
