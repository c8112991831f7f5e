#include "ui/tree/AnalyticsFiles.h"

#include "ui/tree/FolderListing.h"

std::vector<CString> ListAnalyticsFiles(const CString& folder)
{
    std::vector<CString> names;
    if (folder.IsEmpty())
        return names;
    CFolderListings listing;
    for (const ListedFile& file : listing.Files(folder))
        names.push_back(file.name);
    return names;
}

CString CheckAnalyticsName(const CString& title)
{
    if (title.IsEmpty())
        return "The name is empty.";
    if (title.GetLength() > 50)
        return "The name \"" + title + "\" is longer than 50 characters.";
    if (title[0] == '.')
        return "The name \"" + title + "\" begins with a dot.";
    if (title.Find("..") >= 0)
        return "The name \"" + title + "\" contains \"..\".";
    if (title.FindOneOf("/\\:") >= 0)
        return "The name \"" + title + "\" contains a folder separator.";
    for (int i = 0; i < title.GetLength(); ++i)
        if (static_cast<unsigned char>(title[i]) < 0x20)
            return "The name \"" + title + "\" contains a control character.";
    return CString();
}
