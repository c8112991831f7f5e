/*
 * Runs the desktop's helper programs, xdg-open and gio, as child processes and turns their outcome
 * into TRUE or FALSE. Both public functions go the same way: refuse an empty path, convert the
 * target to UTF-8, start the program with null standard input, wait up to the timeout, then read
 * the exit code. They differ on a timeout, which opening takes as success and trashing as failure.
 */
#include "platform/os/Shell.h"

#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

#include <cctype>

namespace
{

bool LooksLikeUrl(const std::string& s)
{
    size_t colon = s.find("://");
    if (colon == std::string::npos || colon < 2)
        return s.compare(0, 7, "mailto:") == 0;
    for (size_t i = 0; i < colon; ++i)
        if (!std::isalpha(static_cast<unsigned char>(s[i])) && s[i] != '+' && s[i] != '-' && s[i] != '.')
            return false;
    return true;
}

} // namespace

BOOL ShellOpenDocument(const CString& path, CString* error, DWORD timeoutMs)
{
    auto fail = [&](const CString& why)
    {
        if (error)
            *error = why;
        return FALSE;
    };
    if (path.IsEmpty())
        return fail("no document to open");
    std::string target = LooksLikeUrl(path.str()) ? Cp1252ToUtf8(path.str()) : PathToUtf8(path);
    // An argument starting with '-' would read as an option of the opener.
    if (!target.empty() && target[0] == '-')
        target = "./" + target;
    CProcess opener;
    ProcessOptions options;
    options.stdinFromNull = TRUE;
    options.ownProcessGroup = FALSE;
    if (!opener.StartUtf8("xdg-open", {target}, options))
        return fail(CString("cannot open ") + path + ": " + opener.GetLastError());
    switch (opener.Wait(timeoutMs))
    {
    case CProcess::TimedOut: return TRUE;
    case CProcess::WaitFailed: return fail(CString("cannot open ") + path + ": " + opener.GetLastError());
    case CProcess::Exited: break;
    }
    DWORD code = 0;
    opener.GetExitCode(code);
    if (code != 0)
    {
        CString why;
        why.Format("cannot open %s: the desktop's opener failed with exit code %u", path.GetString(),
                   static_cast<unsigned>(code));
        return fail(why);
    }
    return TRUE;
}

BOOL MoveToTrash(const CString& path, CString* error, DWORD timeoutMs)
{
    auto fail = [&](const CString& why)
    {
        if (error)
            *error = why;
        return FALSE;
    };
    if (path.IsEmpty())
        return fail("nothing to move to the trash");
    const std::string target = PathToUtf8(path);
    CProcess gio;
    ProcessOptions options;
    options.stdinFromNull = TRUE;
    // "--" ends the options: a name beginning with "-" is a path.
    if (!gio.StartUtf8("gio", {"trash", "--", target}, options))
        return fail(CString("cannot move ") + path + " to the trash: " + gio.GetLastError());
    // A timeout and a failed wait both end here. Kill comes before the failure is returned, so
    // that gio does not go on with a move already reported as failed.
    if (gio.Wait(timeoutMs) != CProcess::Exited)
    {
        gio.Kill();
        return fail(CString("cannot move ") + path + " to the trash: gio did not finish");
    }
    DWORD code = 0;
    gio.GetExitCode(code);
    if (code != 0)
    {
        CString why;
        why.Format("cannot move %s to the trash: gio failed with exit code %u", path.GetString(),
                   static_cast<unsigned>(code));
        return fail(why);
    }
    return TRUE;
}
