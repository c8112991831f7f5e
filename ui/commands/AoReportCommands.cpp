/*
 * Turns a chosen result file into a text report and opens it. The chosen path loses its extension
 * to give the base name, the report is created from that base, renamed using the part of its name
 * that follows the model name, and handed to the text document template. A cancelled dialog or a
 * failed report ends the command early.
 */
#include "ui/commands/AoReportCommands.h"

#include "ui/commands/FileCommands.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "lib/slp/RvqFile.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <filesystem>

namespace
{

// Gives -1 when the path holds neither kind of separator, which the caller must test before
// cutting the path.
int LastSeparator(const CString& path)
{
    return std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
}

} // namespace

CString AoReportBaseName(const CString& chosen)
{
    if (chosen.GetLength() >= 4 && chosen.Right(4).CompareNoCase(".rvq") == 0)
        return chosen.Left(chosen.GetLength() - 4);
    return chosen;
}

CString AoReportFinalName(const CString& report, const CString& modelName)
{
    const int separator = LastSeparator(report);
    if (separator < 0 || modelName.IsEmpty())
        return report;
    // The model name is looked for in the file name only, not in the folders.
    const CString file = report.Mid(separator + 1);
    int at = -1;
    // Stepping on by one character keeps the last match: for model "Crude" and "Crude_Crude1.log"
    // at ends as 6, and the result is "AO Execution Report1.log".
    for (int from = file.Find(modelName); from >= 0; from = file.Find(modelName, from + 1))
        at = from;
    if (at < 0)
        return report;
    return report.Left(separator + 1) + "AO Execution Report" + file.Mid(at + modelName.GetLength());
}

void OnGenerateAoReport(int diagnostics)
{
    CString filter;
    filter.Format(LoadResourceString(IDS_AO_REPORT_FILES).GetString(), "(*.rvq)|*.rvq|");
    FileDialogRequest request;
    request.filter = filter;
    request.filterIndex = 1;
    request.folder = GetCurrentModelDirectory();
    const std::vector<CString> chosen = ChooseFilesInDialog(request);
    if (chosen.empty())
        return;
    const CString base = AoReportBaseName(chosen.front());
    Services::Get().status().SetStatusText(LoadResourceString(IDS_AO_REPORT_GENERATING));
    if (CreateAOExecutionReport(PathToUtf8(base), diagnostics) < 0)
    {
        ShowWarningId(IDS_RVQ_UNUSABLE);
        return;
    }
    CString report = base + ".log";
    const CString renamed = AoReportFinalName(report, GetCurrentModelName());
    if (renamed != report)
    {
        std::string error;
        // A failed move leaves report on the old name, so the text is still opened from where it
        // was written.
        if (MoveFileReplacing(PathToUtf8(report), PathToUtf8(renamed), error))
            report = renamed;
    }
    if (CDocTemplate* text = CDocTemplateRegistry::Get().ByMember("m_pTextDocTemplate"))
        text->OpenDocumentFile(report, TRUE);
}
