/*
 * Runs one model comparison from the dialog to the report. The program options fill the dialog's
 * choices, and an accepted dialog writes them back, so the options are the memory between two
 * uses. The comparison runs before the options are saved, but its result is only examined
 * afterwards, so a failed comparison still keeps what the user chose.
 */
#include "ui/commands/ModelComparisonCommand.h"

#include "validation/CompareModelsChoices.h"
#include "validation/ModelComparison.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "run/FileOpening.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "util/ModelFolderFiles.h"

#include <algorithm>

namespace
{

// The first entry is kept even when empty, while empty later ones are skipped and the rest close
// up: "", "A", "", "B" becomes "", "A", "B".
std::vector<CString> History(const CString& first, std::initializer_list<const CString*> further)
{
    std::vector<CString> history{first};
    for (const CString* entry : further)
        if (!entry->IsEmpty())
            history.push_back(*entry);
    return history;
}

// The reverse of History: options beyond the end of the list are emptied, so no old path lingers,
// and entries beyond the given options are dropped. With five options, a sixth path is lost.
void StoreHistory(const std::vector<CString>& history, CString& first, std::initializer_list<CString*> further)
{
    first = history.empty() ? CString() : history.front();
    std::size_t i = 1;
    for (CString* entry : further)
        *entry = i < history.size() ? history[i++] : CString();
}

} // namespace

BOOL CompareModelsCommand()
{
    CQuorWinGlobalOptions& o = GetProgramOptions();
    CCompareModelsChoices choices;
    choices.history1 =
        History(o.CompareModel1, {&o.CompareModel11, &o.CompareModel12, &o.CompareModel13, &o.CompareModel14});
    choices.history2 =
        History(o.CompareModel2, {&o.CompareModel21, &o.CompareModel22, &o.CompareModel23, &o.CompareModel24});
    choices.reportFileName = o.CompareFileName;
    choices.openReport = o.OpenCompareModelReport;
    choices.scientific = o.UseScientificNotation;
    choices.tolerance = o.CompareDelta;
    // Folder and model name fall back separately, each to the current one when its option is
    // empty.
    const CString home = o.ModelCompPreHomeDirectory.IsEmpty() ? GetHomeDirectory() : o.ModelCompPreHomeDirectory;
    const CString model = o.ModelCompPreModel.IsEmpty() ? GetCurrentModelName() : o.ModelCompPreModel;
    choices.previousModelFolder = JoinPath(home, model);
    choices.currentModelFolder = GetCurrentModelDirectory();
    // Leaving here changes no option and saves no model file.
    if (!ShowCompareModelsDialog(choices))
        return FALSE;

    IAppSession& session = AppSession();
    if (session.SaveModelFileOn() && session.Model())
        SaveModelFileCommand();
    StoreHistory(choices.history1, o.CompareModel1,
                 {&o.CompareModel11, &o.CompareModel12, &o.CompareModel13, &o.CompareModel14});
    StoreHistory(choices.history2, o.CompareModel2,
                 {&o.CompareModel21, &o.CompareModel22, &o.CompareModel23, &o.CompareModel24});
    o.CompareFileName = choices.reportFileName;
    o.OpenCompareModelReport = choices.openReport;
    o.UseScientificNotation = choices.scientific;
    o.CompareDelta = choices.tolerance;

    CModelComparisonRequest request;
    request.model1Path = choices.model1Path;
    request.model2Path = choices.model2Path;
    request.reportFileName = choices.reportFileName;
    request.tolerance = choices.tolerance;
    request.scientific = choices.scientific != 0;
    const BOOL compared = RunModelComparison(request);

    // The folder of the model current in this use of the dialog.
    const CString folder = choices.previousModelFolder;
    // Either separator may come last, and ReverseFind gives -1 for one that is absent, so the
    // larger index is the last separator. "C:\Models\Plant" gives 9, hence "C:\Models" and
    // "Plant"; without a separator the whole text becomes the model name and the folder is
    // emptied.
    const int slash = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    o.ModelCompPreHomeDirectory = slash >= 0 ? folder.Left(slash) : CString();
    o.ModelCompPreModel = slash >= 0 ? folder.Mid(slash + 1) : folder;
    o.Save();

    if (!compared)
        return FALSE;
    const CString report = GetModelFilePath(choices.reportFileName);
    WriteRunMessage("The model comparison report is " + report + ".", RUNMSG_INFO);
    // Opening the report is optional and does not affect the result.
    if (choices.openReport)
        OpenProducedReport(report);
    return TRUE;
}
