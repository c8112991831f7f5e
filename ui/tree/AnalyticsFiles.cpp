#include "ui/tree/AnalyticsFiles.h"

#include "platform/bridge/AnalyticsWorkbooks.h"

#include <filesystem>

namespace
{
CString& TemplateFolderOverride()
{
    static CString folder;
    return folder;
}
} // namespace

CString GetAnalyticsTemplateFolder()
{
    if (!TemplateFolderOverride().IsEmpty())
        return TemplateFolderOverride();
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return CString();
    return CString((exe.parent_path().parent_path() / "share" / "quor" / "Analytics").string());
}

void SetAnalyticsTemplateFolder(const CString& folder)
{
    TemplateFolderOverride() = folder;
}

CString CheckAnalyticsName(const CString& title)
{
    if (title.GetLength() > 50)
        return "The name \"" + title + "\" is longer than 50 characters.";
    return CheckWorkbookFileName(title);
}
