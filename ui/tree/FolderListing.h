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

// One regular file of a listing; its status (size and time of the last
// write) is read once, when first asked for, so a listing costs no file
// status of the files no mask matches or no source reads.
struct ListedFile
{
    CString name;
    std::string path; // the file system's path of the file

    std::uintmax_t Size() const;
    // Seconds since the epoch; -1 when the file's status cannot be read.
    std::int64_t Modified() const;

private:
    void ReadStatus() const;

    mutable std::uintmax_t m_size = 0;
    mutable std::int64_t m_modified = -1;
    mutable bool m_statusRead = false;
};

class CFolderListings
{
public:
    // The regular files of the folder (cached until Clear).
    const std::vector<ListedFile>& Files(const CString& folder);
    // The listed file of that name (ignoring case), or null.
    const ListedFile* Find(const CString& folder, const CString& name);
    // The folder could be listed (it exists and may be read).
    bool IsListed(const CString& folder);
    void Clear()
    {
        m_folders.clear();
        m_spellings.clear();
    }

private:
    // The files in name order, and their positions by name and by the name
    // in lower case (the first in name order of those equal but for case).
    struct Listing
    {
        std::vector<ListedFile> files;
        std::unordered_map<std::string, size_t> exact;
        std::unordered_map<std::string, size_t> folded;
        bool listed = false;
    };
    Listing& ListingOf(const CString& folder);
    Listing& ListingByPath(const CString& folder);

    // By the folder's file system path without a closing separator, so that
    // one folder spelled two ways is listed once.
    std::map<std::string, Listing> m_folders;
    // The listings by the folder texts they were asked for with.
    std::unordered_map<std::string, Listing*> m_spellings;
};

// The name (title and extension) matches title mask + ext; ext compares
// ignoring case and must match whole.
bool MatchFileMask(const CString& name, const CString& titleMask, const CString& ext);
// The name without its extension.
CString FileTitleOf(const CString& name);
