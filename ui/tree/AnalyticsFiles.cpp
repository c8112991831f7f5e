/*
 * Chooses the folder of the shared analytics templates, where a folder set by the caller wins over
 * the program's own until it is set empty, and checks typed workbook titles.
 */
#include "ui/tree/AnalyticsFiles.h"

#include "platform/bridge/AnalyticsWorkbooks.h"
#include "util/PathUtils.h"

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
    return ProgramShareFolder("Analytics");
}

void SetAnalyticsTemplateFolder(const CString& folder)
{
    TemplateFolderOverride() = folder;
}

CString CheckAnalyticsName(const CString& title)
{
    // Exactly 50 characters still pass; the remaining rules are those of CheckWorkbookFileName.
    if (title.GetLength() > 50)
        return "The name \"" + title + "\" is longer than 50 characters.";
    return CheckWorkbookFileName(title);
}
