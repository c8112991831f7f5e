// The files of a folder, listed once and matched against many masks: a fill
// asks for dozens of numbered-file masks in the same folder, and one listing
// serves them all. Masks follow the program's wildcard rules: '*' any run of
// characters, '?' zero or one character; names compare ignoring case.
#pragma once

#include "platform/afx/String.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// One regular file of a listing; its size is read when first asked for, so
// a listing costs no file status of the files no mask matches.
struct ListedFile
{
    CString name;
    std::string path; // the file system's path of the file

    std::uintmax_t Size() const;

private:
    mutable std::uintmax_t m_size = 0;
    mutable bool m_sized = false;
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
    // The files in name order, and their positions by name and by the name
    // in lower case (the first in name order of those equal but for case).
    struct Listing
    {
        std::vector<ListedFile> files;
        std::unordered_map<std::string, size_t> exact;
        std::unordered_map<std::string, size_t> folded;
    };
    Listing& ListingOf(const CString& folder);

    std::map<CString, Listing> m_folders;
};

// The name (title and extension) matches title mask + ext; ext compares
// ignoring case and must match whole.
bool MatchFileMask(const CString& name, const CString& titleMask, const CString& ext);
// The name without its extension.
CString FileTitleOf(const CString& name);
