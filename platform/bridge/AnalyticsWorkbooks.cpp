/*
 * Lists, copies, renames and deletes workbook files inside given folders. The operations that
 * change files first pass the names through one check, so a name can't lead out of its folder, and
 * then join folder and name into a path. Failures come back as a FALSE or empty result with a
 * readable text in the error argument. Copy and rename refuse a target that exists, while the
 * template copy tries numbered names until one is free.
 */
#include "platform/bridge/AnalyticsWorkbooks.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
fs::path PathIn(const CString& folder, const CString& name)
{
    return fs::path(PathToUtf8(folder)) / PathToUtf8(name);
}

bool Exists(const fs::path& path)
{
    // The status is that of the entry itself, not of a link's target, so a dangling link still
    // counts as taken.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool CheckBoth(const CString& a, const CString& b, CString& error)
{
    // Success leaves error empty, clearing older text; when both names are bad, the first one is
    // reported.
    error = CheckWorkbookFileName(a);
    if (error.IsEmpty())
        error = CheckWorkbookFileName(b);
    return error.IsEmpty();
}
} // namespace

CString CheckWorkbookFileName(const CString& name)
{
    if (name.IsEmpty())
        return "The workbook has no name.";
    if (name[0] == '.')
        return "The workbook name \"" + name + "\" begins with a dot.";
    if (name.Find("..") >= 0)
        return "The workbook name \"" + name + "\" contains \"..\".";
    if (name.FindOneOf("/\\:") >= 0)
        return "The workbook name \"" + name + "\" contains a folder separator.";
    // The cast matters where char is signed: bytes from 0x80 up would turn negative and be
    // rejected as control characters.
    for (int i = 0; i < name.GetLength(); ++i)
        if (static_cast<unsigned char>(name[i]) < 0x20)
            return "The workbook name \"" + name + "\" contains a control character.";
    return CString();
}

std::vector<CString> ListWorkbookTitles(const CString& folder, const CString& extension)
{
    std::vector<CString> titles;
    if (folder.IsEmpty())
        return titles;
    std::error_code error;
    for (fs::directory_iterator entry(PathToUtf8(folder), error), end; !error && entry != end; entry.increment(error))
    {
        std::error_code typeError;
        if (!entry->is_regular_file(typeError))
            continue;
        const CString name = PathFromUtf8(entry->path().filename().string());
        // The length test drops a file named just like the extension, which would give an empty
        // title. "~$" starts the lock files Office keeps beside open documents. Case is ignored,
        // so with ".xlsx" both "Sales.xlsx" and "Sales.XLSX" give "Sales".
        if (name.GetLength() <= extension.GetLength() || name.Left(2) == "~$" ||
            name.Right(extension.GetLength()).CompareNoCase(extension) != 0)
            continue;
        titles.push_back(name.Left(name.GetLength() - extension.GetLength()));
    }
    std::sort(titles.begin(), titles.end());
    return titles;
}

BOOL CopyWorkbookFile(const CString& fromFolder, const CString& name, const CString& modelFolder,
                      const CString& newName, CString& error)
{
    if (!CheckBoth(name, newName, error))
        return FALSE;
    const fs::path to = PathIn(modelFolder, newName);
    if (Exists(to))
    {
        error = "The workbook " + PathFromUtf8(to.string()) + " exists already.";
        return FALSE;
    }
    std::string reason;
    if (!CopyFileAtomically(PathIn(fromFolder, name).string(), to.string(), reason))
    {
        error = "The workbook " + name + " could not be copied: " + CString(reason);
        return FALSE;
    }
    return TRUE;
}

BOOL RenameWorkbookFile(const CString& folder, const CString& name, const CString& newName, CString& error)
{
    if (!CheckBoth(name, newName, error))
        return FALSE;
    std::error_code ec;
    if (Exists(PathIn(folder, newName)))
    {
        error = "The workbook " + newName + " exists already.";
        return FALSE;
    }
    if (!RenamePath(PathFromUtf8(PathIn(folder, name).string()), PathFromUtf8(PathIn(folder, newName).string())))
    {
        error = "The workbook " + name + " could not be renamed to " + newName + ".";
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteWorkbookFile(const CString& folder, const CString& name, CString& error)
{
    error = CheckWorkbookFileName(name);
    if (!error.IsEmpty())
        return FALSE;
    const fs::path path = PathIn(folder, name);
    std::error_code ec;
    // Folders and links fail the first test, so remove is not reached; ec then stays clear and the
    // message ends in a plain full stop.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) || !fs::remove(path, ec))
    {
        error = "The workbook " + name + " could not be deleted" +
                (ec ? CString(": ") + ec.message().c_str() : CString("."));
        return FALSE;
    }
    return TRUE;
}

CString CopyTemplateWorkbook(const CString& analyticsFolder, const CString& name, const CString& modelFolder,
                             CString& error)
{
    error = CheckWorkbookFileName(name);
    if (!error.IsEmpty())
        return CString();
    // The last dot splits the name: "Q1.v2.xlsx" gives "Q1.v2" and ".xlsx". Without a dot the
    // extension is empty.
    const int dot = name.ReverseFind('.');
    const CString title = dot > 0 ? name.Left(dot) : name;
    const CString ext = dot > 0 ? name.Mid(dot) : CString();
    // For "Sales.xlsx" the tries are "Sales.xlsx", "Sales 2.xlsx" and so on to "Sales 999.xlsx".
    for (int n = 1; n < 1000; ++n)
    {
        CString candidate = title;
        if (n > 1)
            candidate.Format("%s %d%s", title.GetString(), n, ext.GetString());
        else
            candidate += ext;
        if (Exists(PathIn(modelFolder, candidate)))
            continue;
        // A failed copy ends the search, keeping its own error text.
        if (!CopyWorkbookFile(analyticsFolder, name, modelFolder, candidate, error))
            return CString();
        return PathFromUtf8(PathIn(modelFolder, candidate).string());
    }
    error = "No free name was found for a copy of " + name + ".";
    return CString();
}
