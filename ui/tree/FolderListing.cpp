/*
 * Reads a folder from disk once and answers later questions about it from memory. A request goes
 * from the folder's text through ListingOf to ListingByPath, which reads the directory on the
 * first request and keeps the result, even a failed one, until Clear. File size and time are read
 * separately, at the first call that needs them. MatchFileMask works on names alone and does not
 * touch the listings.
 */
#include "ui/tree/FolderListing.h"

#include "platform/os/Path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sys/stat.h>

void ListedFile::ReadStatus() const
{
    if (m_statusRead)
        return;
    // Set before the call so that a failure is remembered too: the file then keeps size 0 and time
    // -1 and is not asked again.
    m_statusRead = true;
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return;
    m_size = static_cast<std::uintmax_t>(status.st_size);
    m_modified = static_cast<std::int64_t>(status.st_mtime);
}

std::uintmax_t ListedFile::Size() const
{
    ReadStatus();
    return m_size;
}

std::int64_t ListedFile::Modified() const
{
    ReadStatus();
    return m_modified;
}

CFolderListings::Listing& CFolderListings::ListingOf(const CString& folder)
{
    // A fill asks for the same few folders thousands of times: their texts
    // lead to the listing without making the file system's path again.
    if (const auto spelled = m_spellings.find(folder.str()); spelled != m_spellings.end())
        return *spelled->second;
    Listing& listing = ListingByPath(folder);
    // The stored pointer stays good because a std::map does not move its elements when others are
    // added; Clear empties both maps together for the same reason.
    m_spellings.emplace(folder.str(), &listing);
    return listing;
}

CFolderListings::Listing& CFolderListings::ListingByPath(const CString& folder)
{
    std::string key = PathToUtf8(folder);
    // "/data/" and "/data" become one key; the length test keeps the root "/" from turning into an
    // empty path.
    while (key.size() > 1 && key.back() == '/')
        key.pop_back();
    auto it = m_folders.find(key);
    if (it != m_folders.end())
        return it->second;
    Listing listing;
    std::error_code error;
    std::filesystem::directory_iterator entry(key, error);
    listing.listed = !error;
    for (std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error))
    {
        // An error of its own, so that an entry whose type cannot be read is skipped without
        // ending the loop, which stops on the other one.
        std::error_code typeError;
        if (!entry->is_regular_file(typeError))
            continue;
        ListedFile file;
        file.name = PathFromUtf8(entry->path().filename().string());
        file.path = entry->path().string();
        listing.files.push_back(std::move(file));
    }
    // Must come before the loop below, since the two indexes store positions in this vector.
    std::sort(listing.files.begin(), listing.files.end(),
              [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
    for (size_t i = 0; i < listing.files.size(); ++i)
    {
        CString lower = listing.files[i].name;
        lower.MakeLower();
        listing.exact.emplace(listing.files[i].name.str(), i);
        // emplace keeps an existing key, so of "Run.txt" and "run.txt" the one earlier in the
        // order answers for the lower-case name.
        listing.folded.emplace(lower.str(), i);
    }
    return m_folders.emplace(std::move(key), std::move(listing)).first->second;
}

const std::vector<ListedFile>& CFolderListings::Files(const CString& folder)
{
    return ListingOf(folder).files;
}

// The exact spelling wins over one that differs in case. The pointer leads into the cached listing
// and ends with Clear.
const ListedFile* CFolderListings::Find(const CString& folder, const CString& name)
{
    const Listing& listing = ListingOf(folder);
    auto it = listing.exact.find(name.str());
    if (it == listing.exact.end())
    {
        CString lower = name;
        lower.MakeLower();
        it = listing.folded.find(lower.str());
        if (it == listing.folded.end())
            return nullptr;
    }
    return &listing.files[it->second];
}

bool CFolderListings::IsListed(const CString& folder)
{
    return ListingOf(folder).listed;
}

CString FileTitleOf(const CString& name)
{
    // Cuts at the last dot: "run.001.txt" gives "run.001".
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

namespace
{
bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The text [text, end) against the mask.
bool MatchMask(const char* text, const char* end, const char* mask)
{
    if (*mask == '\0')
        return text == end;
    if (*mask == '*')
    {
        // Tries the empty run first and then one character more each time. The end of the text is
        // tried as well, so "ab*" matches "ab".
        for (const char* t = text;; ++t)
        {
            if (MatchMask(t, end, mask + 1))
                return true;
            if (t == end)
                return false;
        }
    }
    // "run?" matches "run" and "run1" but not "run12".
    if (*mask == '?')
        return MatchMask(text, end, mask + 1) || (text != end && MatchMask(text + 1, end, mask + 1));
    return text != end && SameLetter(*text, *mask) && MatchMask(text + 1, end, mask + 1);
}
} // namespace

bool MatchFileMask(const CString& name, const CString& titleMask, const CString& ext)
{
    // Compared in place: a fill matches tens of masks against every file.
    const std::string& text = name.str();
    const std::string& extension = ext.str();
    // The extension may come with or without its dot; for "lst" the dot is counted and checked
    // separately. "Case001.lst" then has extLength 4 and titleLength 7, leaving "Case001" for the
    // mask.
    const bool dot = !extension.empty() && extension[0] != '.';
    const size_t extLength = extension.size() + (dot ? 1 : 0);
    // Also keeps the unsigned subtraction below from wrapping round for a name shorter than the
    // extension.
    if (text.size() < extLength)
        return false;
    const size_t titleLength = text.size() - extLength;
    if (dot && text[titleLength] != '.')
        return false;
    for (size_t i = 0; i < extension.size(); ++i)
        if (!SameLetter(text[titleLength + (dot ? 1 : 0) + i], extension[i]))
            return false;
    return MatchMask(text.c_str(), text.c_str() + titleLength, titleMask.GetString());
}
