// The files of a folder, listed once and matched against many masks: a fill
// asks for dozens of numbered-file masks in the same folder, and one listing
// serves them all. Masks follow the program's wildcard rules: '*' any run of
// characters, '?' zero or one character; names compare ignoring case.
#pragma once

#include "platform/afx/String.h"

#include <cstdint>
#include <map>
#include <vector>

struct ListedFile
{
    CString name;
    std::uintmax_t size = 0;
};

class CFolderListings
{
public:
    // The regular files of the folder (cached until Clear).
    const std::vector<ListedFile>& Files(const CString& folder);
    // The listed file of that name (ignoring case), or null.
    const ListedFile* Find(const CString& folder, const CString& name);
    void Clear() { m_folders.clear(); }

private:
    std::map<CString, std::vector<ListedFile>> m_folders;
};

// The name (title and extension) matches title mask + ext; ext compares
// ignoring case and must match whole.
bool MatchFileMask(const CString& name, const CString& titleMask, const CString& ext);
// The name without its extension.
CString FileTitleOf(const CString& name);
