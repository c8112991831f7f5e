#include "app/gui/FileOpeningWindows.h"

#include "appcore/NotAvailable.h"
#include "platform/os/Shell.h"
#include "platform/uicore/DocTemplate.h"
#include "ui/flowsheet/QuorflowDoc.h"
#include "util/MessageBoxes.h"

namespace
{

// Opens the path through the template; its window factory shows it, or the
// template says that it cannot.
BOOL OpenThrough(CDocTemplate* docTemplate, const CString& path)
{
    return docTemplate && docTemplate->OpenDocumentFile(path) ? TRUE : FALSE;
}

} // namespace

BOOL CDesktopFileOpeningWindows::OpenTextDocument(const CString& path)
{
    return OpenThrough(CDocTemplateRegistry::Get().ByMember("m_pTextDocTemplate"), path);
}

BOOL CDesktopFileOpeningWindows::OpenReportDocument(const CString& path)
{
    return OpenThrough(CDocTemplateRegistry::Get().ByMember("m_pExplorerDocTemplate"), path);
}

BOOL CDesktopFileOpeningWindows::OpenFlowsheets(const CString& path)
{
    CDocTemplate* flowsheets = CDocTemplateRegistry::Get().ByNumber(11);
    // A file the list cannot be read from opens as itself, so that the
    // document names what is wrong with it.
    std::vector<CString> entries;
    if (!ListFlowsheetsToOpen(path, entries))
        entries = {path};
    BOOL opened = FALSE;
    for (const CString& entry : entries)
        if (OpenThrough(flowsheets, entry))
            opened = TRUE;
    return opened;
}

BOOL CDesktopFileOpeningWindows::OpenScheduleDocument(const CString& path)
{
    return OpenThrough(CDocTemplateRegistry::Get().ByMember("m_pScheduleTemplate"), path);
}

BOOL CDesktopFileOpeningWindows::OpenSubmodelCalculator(const CString& path)
{
    return OpenThrough(CDocTemplateRegistry::Get().ByMember("m_pSubmodelCalculatorTemplate"), path);
}

BOOL CDesktopFileOpeningWindows::OpenWithAssociatedProgram(const CString& path)
{
    CString error;
    if (ShellOpenDocument(path, &error))
        return TRUE;
    ShowWarning("The file " + path + " could not be opened: " + error);
    return FALSE;
}

void InstallFileOpeningWindows(bool install)
{
    static CDesktopFileOpeningWindows windows;
    SetFileOpeningWindows(install ? &windows : nullptr);
}
