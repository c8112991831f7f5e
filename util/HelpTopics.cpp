#include "util/HelpTopics.h"

#include "platform/os/Path.h"
#include "platform/os/Shell.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

#include <filesystem>
#include <system_error>

namespace
{
CString& HelpFolderOverride()
{
    static CString folder;
    return folder;
}

HelpPageOpener& Opener()
{
    static HelpPageOpener opener;
    return opener;
}
} // namespace

CString GetHelpFolder()
{
    if (!HelpFolderOverride().IsEmpty())
        return HelpFolderOverride();
    return ProgramShareFolder("help");
}

void SetHelpFolder(const CString& folder)
{
    HelpFolderOverride() = folder;
}

CString HelpTopicPath(const CString& topic)
{
    return CString((std::filesystem::path(PathToUtf8(GetHelpFolder())) / "html" / (topic.str() + ".htm")).string());
}

void SetHelpPageOpener(HelpPageOpener opener)
{
    Opener() = std::move(opener);
}

BOOL ShowHtmlHelpTopic(const CString& topic)
{
    // A topic names a page inside the help folder, never a path elsewhere.
    if (topic.IsEmpty() || topic.Find('/') >= 0 || topic.Find('\\') >= 0 || topic.Find("..") >= 0)
    {
        ShowWarning("There is no help page for \"" + topic + "\".");
        return FALSE;
    }
    const CString page = HelpTopicPath(topic);
    std::error_code ec;
    if (GetHelpFolder().IsEmpty() || !std::filesystem::is_regular_file(PathToUtf8(page), ec))
    {
        ShowWarning("Help is not installed (" + page + " is missing).");
        return FALSE;
    }
    CString error;
    const BOOL opened = Opener() ? Opener()(page, error) : ShellOpenDocument(page, &error);
    if (!opened)
        ShowWarning("The help page " + page + " could not be opened: " + error);
    return opened;
}
