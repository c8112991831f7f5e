/*
 * Gathers small, mostly independent services for report texts, the spreadsheet program, local
 * models and report windows. The rate unit functions share one choice of unit, so that stripping
 * and appending agree on volume or weight. Two values outlive a call, both in function statics:
 * the spreadsheet version, where 0 means not known yet, and the Start Page document. That document
 * belongs to its template and can be closed elsewhere, so its pointer is looked up among the open
 * documents before use.
 */
#include "ui/commands/ApplicationHelpers.h"

#include "appcore/ProgramVersion.h"
#include "appcore/AppSession.h"
#include "model/LocalModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/uicore/DocTemplate.h"
#include "platform/uicore/Document.h"
#include "platform/workbook/TrackedDispatch.h"
#include "platform/workbook/XlsxEditor.h"
#include "util/ModelFolderFiles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{

CString RateUnit(const CQuorModelFile& model)
{
    return model.m_settings.m_VOLBASIS.GetValue() != 0 ? model.m_settings.m_VOL.GetValue()
                                                       : model.m_settings.m_WGT.GetValue();
}

double& KnownExcelVersion()
{
    static double version = 0;
    return version;
}

CDocument*& StartPageDocument()
{
    static CDocument* document = nullptr;
    return document;
}

// Compares addresses only and never dereferences the argument, so it may be given a pointer whose
// document has been closed and destroyed.
bool IsOpenDocument(const CDocument* document)
{
    for (const auto& t : CDocTemplateRegistry::Get().Templates())
        for (const auto& d : t->Documents())
            if (d.get() == document)
                return true;
    return false;
}

} // namespace

// With the unit "BBL", "Crude BBL/DAY" becomes "Crude". Each pattern starts with a blank, so a
// suffix that is not separated from the text before it stays.
BOOL StripRateUnits(CString& text, const CQuorModelFile& model)
{
    const CString unit = RateUnit(model);
    CString upper = unit;
    upper.MakeUpper();
    const CString perDay = " " + upper + "/DAY", perPeriod = " " + unit + "/PERIOD";
    BOOL found = FALSE;
    for (const CString& pattern : {perDay, perPeriod})
        if (text.Find(pattern) >= 0)
        {
            text.Replace(pattern, "");
            found = TRUE;
        }
    text.Trim();
    return found;
}

BOOL AppendRateUnits(CString& text, BOOL perPeriod, const CQuorModelFile& model)
{
    text += " " + RateUnit(model) + (perPeriod ? "/PERIOD" : "/DAY");
    text.Trim();
    return TRUE;
}

double GetExcelVersion()
{
    // A reference to the static, so the assignment further down is what keeps the version for
    // later calls. Every failure leaves it 0, and the next call tries again.
    double& version = KnownExcelVersion();
    if (version != 0)
        return version;
    const CString office = CXlsxEditor::FindOfficeProgram();
    if (office.IsEmpty())
        return 0;
    // "LibreOffice 7.4.7.2 40(Build:2)": the major and minor numbers.
    char name[] = "/tmp/quor-office-version-XXXXXX";
    // mkstemp creates the file and writes its real name over the X's, hence the writable array.
    // Only the name is needed from here on, so the descriptor is closed at once.
    const int fd = ::mkstemp(name);
    if (fd < 0)
        return 0;
    ::close(fd);
    CProcess::Options options;
    options.stdoutFile = name;
    options.stdinFromNull = TRUE;
    DWORD code = 0;
    if (CProcess::Run(office, {"--version"}, options, 60000, code) && code == 0)
    {
        std::ifstream in(name);
        std::string word, number;
        in >> word >> number;
        version = std::atof(number.c_str());
    }
    std::remove(name);
    return version;
}

void QuitTrackedExcelInstances()
{
    // A list of its own, since freeing an instance changes the set of live ones while the loop
    // runs.
    const std::vector<TrackedDispatch*> live = GetLiveTrackedDispatches();
    for (TrackedDispatch* instance : live)
        instance->FreeTrackedDispatch();
}

// Local models are looked for as sibling folders of the global model's folder. With the model
// "Global" in "/plans/Global/", the parent is "/plans" and a local model "North" counts when
// "/plans/North" exists. When the folder's last part is not the model's name, ignoring case, the
// list is empty and the chooser is not asked.
std::vector<CString> SelectExistingLocalModels(
    const std::function<std::vector<CString>(const CString& title, const std::vector<CString>&)>& chooser)
{
    std::vector<CString> list;
    CString folder = GetCurrentModelDirectory();
    while (!folder.IsEmpty() && (folder.Right(1) == "\\" || folder.Right(1) == "/"))
        folder = folder.Left(folder.GetLength() - 1);
    const int slash = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
    const CString parent = slash >= 0 ? folder.Left(slash) : CString();
    const CString last = slash >= 0 ? folder.Mid(slash + 1) : folder;
    if (last.CompareNoCase(GetCurrentModelName()) != 0)
        return list;
    CLocalModelLists& locals = AppSession().EnsureLocalModels();
    for (int i = 0; i < locals.m_localModelList.GetSize(); ++i)
    {
        const CString name = locals.m_localModelList.GetAt(i)->TextString;
        if (IsDirectoryPath(JoinPath(parent, name)))
            list.push_back(name);
    }
    if (!list.empty() && chooser)
        list = chooser("Select Model(s)", list);
    return list;
}

void ShowStartPage()
{
    if (GetProgramOptions().ShowStartPage == 0)
        return;
    CDocument*& page = StartPageDocument();
    if (page && IsOpenDocument(page))
    {
        // Shown once: asking again brings its window to the front.
        CDocTemplate::ActivateWindowOf(*page);
        return;
    }
    // Reached when no page was shown yet or the earlier one was closed; the old pointer is dropped
    // so that the returns below leave none behind.
    page = nullptr;
    const CString path = GetProgramDirectoryFilePath("whatsNew", "html");
    if (!IsFilePath(path))
        return;
    if (CDocTemplate* explorer = CDocTemplateRegistry::Get().ByMember("m_pExplorerDocTemplate"))
        if ((page = explorer->OpenDocumentFile(path, TRUE)) != nullptr)
            page->SetPathName("Start Page", FALSE);
}

void ReopenReportDocument(const CString& path)
{
    for (const auto& t : CDocTemplateRegistry::Get().Templates())
    {
        CDocument* open = nullptr;
        for (const auto& d : t->Documents())
            if (d->GetPathName().CompareNoCase(path) == 0)
            {
                open = d.get();
                break;
            }
        // Closed only after the loop over Documents() has ended, because closing alters that list.
        if (open)
        {
            t->CloseDocument(open);
            break;
        }
    }
    if (CDocTemplate* explorer = CDocTemplateRegistry::Get().ByMember("m_pExplorerDocTemplate"))
        explorer->OpenDocumentFile(path, TRUE);
}
