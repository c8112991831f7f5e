#include "ui/commands/ModelCommands.h"

#include "ui/commands/AppCommands.h"

#include "appcore/MatrixGenerator.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "appcore/FrameNotifications.h"
#include "run/ApplicationStartup.h"
#include "run/FileOpening.h"
#include "run/RunCommands.h"
#include "run/RunReports.h"
#include "run/StandardModelRun.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "util/MessageBoxes.h"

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
    theApp.m_bUnattended = false;
    theApp.m_bModelFileSavingEnabled = !theApp.m_bModelReadOnly;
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
    if (!theApp.m_model || theApp.m_model->m_settings.m_UseVenkMGOn.GetValue() == 0 ||
        GetProgramOptions().DoNotLoadAOTables != 0)
        return;
    // The window lets the windows of the model before go first, so that the
    // grid opened here stays.
    if (AppCommands().Hooks().modelChanged)
        AppCommands().Hooks().modelChanged();
    mg.LoadModelIntoMatrixGenerator(FALSE);
    if (theApp.m_bMatrixGeneratorModelLoaded && mg.ConnectTableGrid())
        mg.NotifyTableGrid();
    if (theApp.m_bCloseModelRequested)
        CloseCurrentModel();
}

void CloseCurrentModel()
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    if (options.Model.IsEmpty())
        return;
    if (theApp.m_bModelFileSavingEnabled)
        theApp.SaveAllModelFiles();
    options.Model.Empty();
    theApp.SetCurrentModelFolder(options.HomeDirectory, "");
    Services::Get().frame().HideProgressPanes();
}

BOOL RunCurrentStandardModel(IRunObserver* observer, const CRunRequest* choice, CRunReport* outcome)
{
    theApp.m_bInteractiveSchedule = false;
    theApp.m_bStopMipAtFeasible = false;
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
    if (report.completed && !report.userExit && theApp.m_model &&
        theApp.m_model->m_settings.m_OpenReportOn.GetValue() != 0)
    {
        std::vector<int> cases;
        for (const CRunCaseOutcome& c : report.cases)
            if (!c.truncated && !c.skipped)
                cases.push_back(c.caseNumber);
        const CQuorModelFile& model = *theApp.m_model;
        for (const CString& file : ProducedReportsToOpen(model, model.GetModelDirectory(), cases,
                                                         model.m_settings.m_LauchFrameHtmlReportsOn.GetValue() != 0))
            OpenProducedReport(file);
    }
    // The trees list what the run wrote: reports, solution files, flowsheets.
    theApp.NotifyModelTrees(TREEHINT_MODEL_FILE_CHANGED);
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
