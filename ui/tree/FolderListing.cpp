#include "ui/tree/FolderListing.h"

#include "platform/os/Path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

std::uintmax_t ListedFile::Size() const
{
    if (!m_sized)
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        m_size = error ? 0 : size;
        m_sized = true;
    }
    return m_size;
}

CFolderListings::Listing& CFolderListings::ListingOf(const CString& folder)
{
    auto it = m_folders.find(folder);
    if (it != m_folders.end())
        return it->second;
    Listing listing;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(PathToUtf8(folder), error), end; !error && entry != end;
         entry.increment(error))
    {
        std::error_code typeError;
        if (!entry->is_regular_file(typeError))
            continue;
        ListedFile file;
        file.name = PathFromUtf8(entry->path().filename().string());
        file.path = entry->path().string();
        listing.files.push_back(std::move(file));
    }
    std::sort(listing.files.begin(), listing.files.end(),
              [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
    for (size_t i = 0; i < listing.files.size(); ++i)
    {
        CString lower = listing.files[i].name;
        lower.MakeLower();
        listing.exact.emplace(listing.files[i].name.str(), i);
        listing.folded.emplace(lower.str(), i);
    }
    return m_folders.emplace(folder, std::move(listing)).first->second;
}

const std::vector<ListedFile>& CFolderListings::Files(const CString& folder)
{
    return ListingOf(folder).files;
}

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

CString FileTitleOf(const CString& name)
{
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

namespace
{
bool SameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool MatchMask(const char* text, const char* mask)
{
    if (*mask == '\0')
        return *text == '\0';
    if (*mask == '*')
    {
        for (const char* t = text;; ++t)
        {
            if (MatchMask(t, mask + 1))
                return true;
            if (*t == '\0')
                return false;
        }
    }
    if (*mask == '?')
        return MatchMask(text, mask + 1) || (*text != '\0' && MatchMask(text + 1, mask + 1));
    return *text != '\0' && SameLetter(*text, *mask) && MatchMask(text + 1, mask + 1);
}
} // namespace

bool MatchFileMask(const CString& name, const CString& titleMask, const CString& ext)
{
    CString dotted = ext;
    if (!dotted.IsEmpty() && dotted[0] != '.')
        dotted = "." + dotted;
    if (name.GetLength() < dotted.GetLength() || name.Right(dotted.GetLength()).CompareNoCase(dotted) != 0)
        return false;
    const CString title = name.Left(name.GetLength() - dotted.GetLength());
    return MatchMask(title.GetString(), titleMask.GetString());
}
