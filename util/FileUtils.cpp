/*
 * Answers questions about files, makes backup copies, changes permissions by wildcard and hands
 * folder picking to an installed hook. Most disk access first goes through ResolveExisting, which
 * turns a program path in whatever letter case into the UTF-8 path that the system calls take.
 * Wildcard work runs from SetAttributesOfMatchingFiles through ForEachMatchingFile to
 * EnumerateMatchingFiles, which lists one folder and filters its names with MatchFileNamePattern.
 * The hook is the one piece of state kept between calls, and BrowseForFolder fails until it has
 * been set.
 */
#include "util/FileUtils.h"

#include "platform/os/NameFold.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
BrowseForFolderHook g_browseForFolderHook = nullptr;

// Only the latest '*' is remembered. On a mismatch the pattern returns to just after it and the
// star swallows one more character. For "abab" against "*ab", the pattern runs out after the first
// "ab", the retry at 'b' fails, and the one at the second 'a' succeeds.
bool MatchFrom(const char* name, const char* pattern)
{
    // Iterative glob with backtracking to the last '*'.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name)
    {
        if (*pattern == '*')
        {
            star = pattern++;
            resume = name;
        }
        else if (*pattern == '?' || (*pattern && quor_os::FoldCp1252(static_cast<unsigned char>(*pattern)) ==
                                                     quor_os::FoldCp1252(static_cast<unsigned char>(*name))))
        {
            ++pattern;
            ++name;
        }
        else if (star)
        {
            pattern = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    // The name is used up, so what remains of the pattern may only be stars, which match nothing:
    // "a" fits "a*" but not "a?".
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// The file system form of an existing program path, found without regard to case.
bool ResolveExisting(LPCTSTR pszPath, std::string& fsPath)
{
    if (!pszPath || !*pszPath)
        return false;
    CString resolved;
    if (!ResolvePathNoCase(CString(pszPath), resolved))
        return false;
    fsPath = PathToUtf8(resolved);
    return true;
}

// Fills st only when it returns true. stat follows links, so a link to a folder counts as a folder
// and a dangling link as missing.
bool StatExisting(LPCTSTR pszPath, struct stat& st)
{
    std::string fsPath;
    return ResolveExisting(pszPath, fsPath) && ::stat(fsPath.c_str(), &st) == 0;
}
} // namespace

BOOL FileExists(LPCTSTR pszPath, BOOL bExcludeDirectories)
{
    // A path held in memory counts as existing before the disk is asked, even with
    // bExcludeDirectories set. MakeBackupFileName therefore passes over such names too.
    if (pszPath && *pszPath && heldfiles::InMemory(PathToUtf8(CString(pszPath))))
        return TRUE;
    struct stat st;
    if (!StatExisting(pszPath, st))
        return FALSE;
    return !(bExcludeDirectories && S_ISDIR(st.st_mode));
}

BOOL DirectoryExists(LPCTSTR pszPath)
{
    struct stat st;
    return StatExisting(pszPath, st) && S_ISDIR(st.st_mode);
}

BOOL IsFileReadOnly(LPCTSTR pszPath)
{
    std::string fsPath;
    struct stat st;
    if (!ResolveExisting(pszPath, fsPath) || ::stat(fsPath.c_str(), &st) != 0)
        return FALSE;
    // The mode bits are tested first because access() grants a superuser writing even when no
    // write bit is set. The access() call then catches files that have write bits this process
    // cannot use.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return TRUE;
    return ::access(fsPath.c_str(), W_OK) != 0;
}

CString FolderWriteRefusal(LPCTSTR pszFolder)
{
    if (::access(PathToUtf8(pszFolder).c_str(), W_OK) == 0)
        return CString();
    // Saved at once, since later calls may overwrite errno. Other codes, such as ENOENT for a
    // missing folder, give an empty string.
    const int code = errno;
    return code == EACCES || code == EROFS || code == EPERM ? CString(std::strerror(code)) : CString();
}

CString MakeBackupFileName(LPCTSTR pszPath, LPCTSTR pszSuffix)
{
    const CString directory = GetPathDirectory(pszPath);
    const CString title = GetPathFileTitle(pszPath);
    const CString extension = GetPathExtension(pszPath);
    if (directory.IsEmpty() || title.IsEmpty())
        return CString();
    const CString stem = JoinPath(directory, title + "_" + (pszSuffix ? pszSuffix : ""));

    CString candidate = stem + "." + extension;
    // The first candidate carries no number. With suffix "old", plan.txt gives plan_old.txt, then
    // plan_old00001.txt. A directory with the name also makes it taken.
    for (int counter = 1; FileExists(candidate, FALSE); ++counter)
        candidate.Format("%s%05d.%s", stem.GetString(), counter, extension.GetString());
    return candidate;
}

BOOL CopyToBackupFile(LPCTSTR pszSourcePath, LPCTSTR pszSuffix, CString& strBackupName)
{
    strBackupName = MakeBackupFileName(pszSourcePath, pszSuffix);
    if (strBackupName.IsEmpty())
        return FALSE;
    std::string source;
    if (!ResolveExisting(pszSourcePath, source))
        return FALSE;
    // The backup's folder is the source's folder: resolve it the same way.
    CString folder = GetPathDirectory(strBackupName);
    CString resolvedFolder;
    if (!ResolvePathNoCase(folder, resolvedFolder))
        return FALSE;
    // The target does not exist yet, so only its folder can be resolved; the file name is appended
    // as it stands.
    const std::string target = PathToUtf8(resolvedFolder) + "/" + PathToUtf8(GetPathFileName(strBackupName));

    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec))
        return FALSE;
    // Replaced whole: a failed copy leaves the old backup, and a link at the
    // backup's name is replaced, never written through.
    std::string error;
    return CopyFileAtomically(source, target, error) ? TRUE : FALSE;
}

bool MatchFileNamePattern(LPCTSTR pszName, LPCTSTR pszPattern)
{
    if (!pszName || !pszPattern)
        return false;
    // Needed because MatchFrom takes the dot literally and would reject a name without one, such
    // as "readme".
    if (std::string_view(pszPattern) == "*.*")
        return true;
    return MatchFrom(pszName, pszPattern);
}

int EnumerateMatchingFiles(LPCTSTR pszPattern, void (*callback)(const CString& path, void* context), void* context)
{
    if (!pszPattern || !*pszPattern)
        return 0;
    const CString folder = GetPathDirectory(pszPattern);
    const CString namePattern = GetPathFileName(pszPattern);
    if (namePattern.IsEmpty())
        return 0;

    CString resolvedFolder;
    if (folder.IsEmpty())
        resolvedFolder = ".";
    else if (!ResolvePathNoCase(folder, resolvedFolder))
        return 0;

    std::error_code ec;
    std::filesystem::directory_iterator it(PathToUtf8(resolvedFolder), ec);
    if (ec)
        return 0;
    int count = 0;
    for (const auto& entry : it)
    {
        const CString name = PathFromUtf8(entry.path().filename().string());
        if (!MatchFileNamePattern(name, namePattern))
            continue;
        ++count;
        // The callback gets the folder as the caller spelled it, not the resolved form, so it must
        // resolve the path again before a system call. The match is counted whatever the callback
        // does.
        callback(folder + name, context);
    }
    return count;
}

int SetAttributesOfMatchingFiles(LPCTSTR pszPattern, DWORD dwAttributes)
{
    int changed = 0;
    ForEachMatchingFile(pszPattern,
                        [&](const CString& path)
                        {
                            std::string fsPath;
                            struct stat st;
                            if (!ResolveExisting(path, fsPath) || ::stat(fsPath.c_str(), &st) != 0)
                                return;
                            // Drops the file type bits, leaving the permissions that chmod takes.
                            // Setting read-only turns 0664 into 0444; a later call without the
                            // flag gives 0644, as only the owner's write bit is added.
                            mode_t mode = st.st_mode & 07777;
                            if (dwAttributes & FILE_ATTRIBUTE_READONLY)
                                mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
                            else
                                mode |= S_IWUSR;
                            // A match whose mode is already right counts as changed without a
                            // chmod call.
                            if (mode == (st.st_mode & 07777) || ::chmod(fsPath.c_str(), mode) == 0)
                                ++changed;
                        });
    return changed;
}

void SetBrowseForFolderHook(BrowseForFolderHook hook)
{
    g_browseForFolderHook = hook;
}

BOOL BrowseForFolder(CString& strPath, LPCTSTR pszTitle, LPCTSTR pszInitialFolder, CWnd* pOwner)
{
    if (!g_browseForFolderHook)
        return FALSE;
    // The hook writes to a local, so strPath keeps its value if the hook fills in something and
    // then reports a cancel. An empty choice is treated as a cancel.
    CString chosen;
    if (!g_browseForFolderHook(chosen, pszTitle, pszInitialFolder, pOwner) || chosen.IsEmpty())
        return FALSE;
    strPath = chosen;
    return TRUE;
}
