#include "ui/commands/ModelCommands.h"

#include "ui/commands/AppCommands.h"

#include "appcore/MatrixGenerator.h"
#include "appcore/NonlinearAppState.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/FrameNotifications.h"
#include "run/ApplicationStartup.h"
#include "run/FileOpening.h"
#include "run/RunCommands.h"
#include "run/RunReports.h"
#include "run/StandardModelRun.h"
#include "model/ModelOpenLists.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

namespace
{
CString& RunStatus()
{
    static CString status;
    return status;
}
} // namespace

BOOL OpenModelFolder(const CString& path, CString* failure)
{
    CString error;
    if (!OpenApplicationModel(ModelFolderOfArgument(path), error))
    {
        if (failure)
        {
            *failure = error;
            return FALSE;
        }
        const CString text = "The model " + path + " could not be opened: " + error;
        WriteRunMessage(text, RUNMSG_ERROR);
        ShowWarning(text);
        return FALSE;
    }
    // The open is made unattended and without saving; the window's session
    // asks its questions again and saves its model files (File > Save), so a
    // save is never reported done while nothing was written.
    IAppSession& session = AppSession();
    session.SetUnattended(false);
    session.SetModelFileSavingEnabled(!session.ModelReadOnly());
    NoteModelOpened();
    LoadTableGridOfOpenedModel();
    Services::Get().frame().RefreshDocumentTitles();
    return TRUE;
}

void LoadTableGridOfOpenedModel()
{
    // The generator of the model before is let go; a model that uses the
    // nonlinear matrix generator has its tables loaded and shown in the grid
    // at once, unless the program options say not to.
    IMatrixGeneratorOperations& mg = MatrixGeneratorOperations();
    mg.ReleaseMatrixGenerator();
    CQuorModelFile* model = AppSession().Model();
    if (!model || model->m_settings.m_UseVenkMGOn.GetValue() == 0 || GetProgramOptions().DoNotLoadAOTables != 0)
        return;
    // The window lets the windows of the model before go first, so that the
    // grid opened here stays.
    if (AppCommands().Hooks().modelChanged)
        AppCommands().Hooks().modelChanged();
    mg.LoadModelIntoMatrixGenerator(FALSE);
    if (NonlinearApp().ModelLoaded() && mg.ConnectTableGrid())
        mg.NotifyTableGrid();
    if (AppSession().ModelCloseRequested())
        CloseCurrentModel();
}

namespace
{
// The open model's file and its local models' files.
std::vector<CQuorModelFile*> OpenModelFiles()
{
    std::vector<CQuorModelFile*> files;
    IAppSession& session = AppSession();
    if (GetProgramOptions().Model.IsEmpty() || !session.Model())
        return files;
    files.push_back(session.Model());
    CLocalModelLists& lists = session.EnsureLocalModels();
    for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
        if (CQuorModelFile* local = lists.m_localModelFiles.GetAt(i))
            files.push_back(local);
    return files;
}
} // namespace

bool ModelHasUnsavedChanges()
{
    for (CQuorModelFile* file : OpenModelFiles())
        if (file->HasUnsavedChanges())
            return true;
    return false;
}

bool SettleUnsavedModelChanges()
{
    IAppSession& session = AppSession();
    if (!session.ModelFileSavingEnabled() || !ModelHasUnsavedChanges())
        return true;
    if (session.Automated() || session.Unattended() || session.UserInterfaceSuppressed())
    {
        // Nobody asked for a save: the model file stays as it is.
        for (CQuorModelFile* file : OpenModelFiles())
            file->DropUnsavedChanges();
        return true;
    }
    ThreeButtonRequest question;
    question.caption = "Close Model";
    const bool noFile = !FileExists(session.Model()->GetModelFileFullPath(), TRUE);
    question.text = noFile ? "The model " + GetProgramOptions().Model + " has no model file yet (" +
                                 session.Model()->GetModelFileFullPath() + ").\n\nSave it before the model is closed?"
                           : "The model " + GetProgramOptions().Model +
                                 " has changes that are not saved in its model file.\n\nSave them before the model "
                                 "is closed?";
    question.yesText = "Save";
    question.noText = "Don't Save";
    question.cancelText = "Cancel";
    question.unattendedResult = IDNO;
    const int answer = Services::Get().messages().AskThreeButtons(question);
    if (answer == IDCANCEL)
        return false;
    if (answer != IDYES)
    {
        for (CQuorModelFile* file : OpenModelFiles())
            file->DropUnsavedChanges();
        return true;
    }
    AskToReplaceFilesChangedOnDisk("Close Model", true);
    if (!session.SaveAllModelFiles())
    {
        ShowWarning(ModelFilesSaveRefusal());
        return false;
    }
    return true;
}

void AskToReplaceFilesChangedOnDisk(const CString& caption, bool dropOnNo)
{
    for (CQuorModelFile* file : OpenModelFiles())
    {
        if (!file->HasUnsavedChanges() || !file->ModelFileChangedOnDisk())
            continue;
        const CString text = "The model file " + file->GetModelFileFullPath() +
                             " was changed by another program since the model was opened.\n\nReplace it with the "
                             "model as this session has it? No keeps the file as it is on disk, without this "
                             "session's changes.";
        if (AskYesNo(text, caption) == IDYES)
            file->AllowOverwriteOfChangedFile();
        else if (dropOnNo)
            file->DropUnsavedChanges();
    }
}

void CloseCurrentModel(bool bSave)
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    if (options.Model.IsEmpty())
        return;
    IAppSession& session = AppSession();
    if (bSave && session.ModelFileSavingEnabled())
        session.SaveAllModelFiles();
    options.Model.Empty();
    session.SetCurrentModelFolder(options.HomeDirectory, "");
    Services::Get().frame().HideProgressPanes();
}

BOOL RunCurrentStandardModel(IRunObserver* observer, const CRunRequest* choice, CRunReport* outcome)
{
    IAppSession& session = AppSession();
    session.SetInteractiveSchedule(false);
    session.SetStopAtIntegerSolution(false);
    CRunRequest request = choice ? *choice : CRunRequest();
    request.observer = observer;
    CRunReport report;
    // The run command of the console and the window alike: a model whose
    // input database cannot be reached is not run (message 2646), and the
    // run state is reset before the run routine of the model's type.
    StartModelExecution(request, report);
    RunStatus() = report.userExit ? CString("USER EXIT") : report.runStatus;
    if (!report.completed && !report.userExit && !report.failure.IsEmpty())
        WriteRunMessage(report.failure, RUNMSG_ERROR);
    // A run that ended well opens its reports when the model asks for it.
    if (report.completed && !report.userExit && session.Model() &&
        session.Model()->m_settings.m_OpenReportOn.GetValue() != 0)
    {
        std::vector<int> cases;
        for (const CRunCaseOutcome& c : report.cases)
            if (!c.truncated && !c.skipped)
                cases.push_back(c.caseNumber);
        const CQuorModelFile& model = *session.Model();
        for (const CString& file : ProducedReportsToOpen(model, model.GetModelDirectory(), cases,
                                                         model.m_settings.m_LauchFrameHtmlReportsOn.GetValue() != 0))
            OpenProducedReport(file);
    }
    // The trees list what the run wrote: reports, solution files, flowsheets.
    Services::Get().frame().NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
    if (outcome)
        *outcome = report;
    return report.completed;
}

const CString& LastRunStatus()
{
    return RunStatus();
}

std::vector<CString> SplitCommandLineArguments(const CString& text)
{
    std::vector<CString> args;
    const std::string& s = text.str();
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const char c = s[i];
        if (quoted)
        {
            if (c == '"')
            {
                if (i + 1 < s.size() && s[i + 1] == '"')
                {
                    current += '"';
                    ++i;
                }
                else
                    quoted = false;
            }
            else
                current += c;
        }
        else if (c == ' ' || c == '\t')
        {
            if (inArgument)
                args.emplace_back(current);
            current.clear();
            inArgument = false;
        }
        else
        {
            inArgument = true;
            if (c == '"')
                quoted = true;
            else
                current += c;
        }
    }
    if (inArgument)
        args.emplace_back(current);
    return args;
}
