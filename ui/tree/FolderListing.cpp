#include "ui/tree/FolderListing.h"

#include "platform/os/Path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

const std::vector<ListedFile>& CFolderListings::Files(const CString& folder)
{
    auto it = m_folders.find(folder);
    if (it != m_folders.end())
        return it->second;
    std::vector<ListedFile> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(PathToUtf8(folder), error), end; !error && entry != end;
         entry.increment(error))
    {
        std::error_code statError;
        if (!entry->is_regular_file(statError))
            continue;
        const std::uintmax_t size = entry->file_size(statError);
        files.push_back({PathFromUtf8(entry->path().filename().string()), statError ? 0 : size});
    }
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
    return m_folders.emplace(folder, std::move(files)).first->second;
}

const ListedFile* CFolderListings::Find(const CString& folder, const CString& name)
{
    const std::vector<ListedFile>& files = Files(folder);
    const ListedFile* folded = nullptr;
    for (const ListedFile& file : files)
    {
        if (file.name == name)
            return &file;
        if (folded == nullptr && file.name.CompareNoCase(name) == 0)
            folded = &file;
    }
    return folded;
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
