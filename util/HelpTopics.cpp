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
    CString page = HelpTopicPath(topic);
    std::error_code ec;
    const auto exists = [&ec](const CString& path) { return std::filesystem::is_regular_file(PathToUtf8(path), ec); };
    if (!GetHelpFolder().IsEmpty() && !exists(page) && exists(HelpTopicPath("Help_Contents")))
        // An item without a page of its own (a table named in the model
        // tree, say): the help contents, where the planner finds his way on.
        page = HelpTopicPath("Help_Contents");
    if (GetHelpFolder().IsEmpty() || !exists(page))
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
