/*
 * Gathers the file deletion, folder listing, process count and notice helpers that the model
 * commands build on. The two deleting functions differ in how they treat failure: the one by
 * pattern goes on and reports once at the end, the one by list stops at the first file it cannot
 * delete. The notice helpers all end in ShowNoticeText or ShowNoticeId and return the same code,
 * so a caller can pass it straight on.
 */
#include "management/ModelFolderUtilities.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "management/ManagementStrings.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <unistd.h>

namespace fs = std::filesystem;

int DeleteMatchingFiles(const CString& folder, const CString& pattern, const CString& extension)
{
    // The dot is part of the pattern: "A*" and "lst" give "A*.lst", which matches "a1.LST" but not
    // a file named "A1".
    const std::string glob = PathToUtf8(pattern + "." + extension);
    int result = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(PathToUtf8(folder), ec))
    {
        const std::string name = e.path().filename().string();
        // Hidden files need this test of their own, as "*" in fnmatch matches a leading dot when
        // FNM_PERIOD is not given.
        if (name.empty() || name[0] == '.' || !e.is_regular_file(ec))
            continue;
        if (fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
            continue;
        if (unlink(e.path().c_str()) != 0)
            result |= -1;
    }
    if (result != 0)
    {
        InstallManagementStrings();
        ShowNoticeFormat2(IDS_MGMT_UNABLE_TO_DELETE_ALL, pattern, folder);
    }
    return result;
}

BOOL DeleteFileList(const std::vector<CString>& paths)
{
    for (const CString& path : paths)
    {
        if (!PathExists(path))
            continue;
        const std::string p = PathToUtf8(path);
        // On Linux unlink answers EISDIR for a folder. rmdir then removes it only if it is empty,
        // so a folder with content ends the list as a failure.
        if (unlink(p.c_str()) == 0 || (errno == EISDIR && rmdir(p.c_str()) == 0))
            continue;
        WriteRunMessage(CString("Unable to delete file ") + path + ": " + std::strerror(errno), RUNMSG_ERROR);
        InstallManagementStrings();
        ShowNoticeFormat1(IDS_MGMT_UNABLE_TO_DELETE_FILE, path);
        // Files earlier in the list are already gone at this point; nothing is brought back.
        return FALSE;
    }
    return TRUE;
}

std::vector<CString> ListHomeSubdirectories(const CString& home)
{
    std::vector<CString> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(PathToUtf8(home), ec))
    {
        const std::string name = e.path().filename().string();
        if (!name.empty() && name[0] != '.' && e.is_directory(ec))
            names.push_back(PathFromUtf8(name));
    }
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return names;
}

int CountProcessesByName(const CString& program, int& count)
{
    CString name = program;
    name.Trim();
    int found = 0;
    // `count` is left untouched on this path, so the caller must look at the return value before
    // using it.
    if (!CountProgramProcesses(name.GetString(), found))
        return kProcessListUnavailable;
    count = found;
    return count > 0 ? 1 : 0;
}

void ForwardSlashesToBackslashes(CString& text)
{
    text.Replace('/', '\\');
}

int ShowNoticeText(const CString& text)
{
    ShowNotice(text);
    return kNoticeShown;
}

int ShowNoticeById(UINT id)
{
    ShowNoticeId(id);
    return kNoticeShown;
}

int ShowNoticeFormat1(UINT id, const CString& a)
{
    CString text;
    AfxFormatString1(text, id, a);
    return ShowNoticeText(text);
}

int ShowNoticeFormat2(UINT id, const CString& a, const CString& b)
{
    CString text;
    AfxFormatString2(text, id, a, b);
    return ShowNoticeText(text);
}

BOOL IsValidFolderName(const CString& name, CString* why)
{
    auto refuse = [&](const char* reason)
    {
        if (why)
            *why = CString("The folder name \"") + name + "\" " + reason + ".";
        return FALSE;
    };
    if (name.IsEmpty())
        return refuse("is empty");
    if (name == "." || name == "..")
        return refuse("names no new folder");
    if (name.Find('/') >= 0 || name.Find('\\') >= 0)
        return refuse("holds a path separator");
    // GetLength counts the whole text while strlen stops at the first NUL, so a NUL inside the
    // name makes the two differ: 4 against 2 for "ab", NUL, "c".
    if (static_cast<size_t>(name.GetLength()) != std::strlen(name.GetString()))
        return refuse("holds a NUL character");
    return TRUE;
}
