/*
 * Runs both programs over one shared start: OpenGivenModel checks the arguments, starts the
 * application as a console program and leaves the opened model in the session. The database tool
 * then hands the path of the results file to another process. The case comparison works inside
 * this process, with a message presenter and file-opening windows installed while it runs. After a
 * failed start both look at the arguments again to tell status 2 from status 1.
 */
#include "app/gui/CompanionPrograms.h"

#include "appcore/QUOR32App.h"
#include "run/AppSessionAdapter.h"
#include "run/ApplicationStartup.h"
#include "run/CaseComparisonRun.h"
#include "run/FileOpening.h"
#include "run/ScenarioToolBridge.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/QtMessagePresenter.h"
#include "gui/framework/QtText.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/os/Shell.h"
#include "reports/gui/CaseComparisonDialog.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/PathUtils.h"

namespace
{

// Opens the model folder given after QUOR; the reason in `message` when it cannot.
bool OpenGivenModel(const QStringList& arguments, int count, QString& message)
{
    // The count is a minimum, and further arguments are ignored. The size is tested first, so
    // arguments[0] is read only from a list that has it.
    if (arguments.size() < count || arguments[0] != QStringLiteral("QUOR"))
    {
        message = QStringLiteral("The program is started by the Quor window, with the word QUOR and the model "
                                 "folder as its first arguments.");
        return false;
    }
    const CString folder = FromQString(arguments[1]);
    // Tested before the start-up, so an empty folder ends the program without starting the
    // application.
    if (folder.IsEmpty())
    {
        message = QStringLiteral("No model is open in the Quor window: open a model first.");
        return false;
    }
    CStartupRequest request;
    request.consoleProgram = true;
    // The shared facts of the application reach the subsystems through
    // the session, from the start-up on.
    InstallAppSession(theApp);
    CStartupOutcome outcome;
    StartApplication(request, outcome);
    CString error;
    // The test of Model() is what lets the callers dereference it without a check of their own.
    if (!OpenApplicationModel(folder, error) || !AppSession().Model())
    {
        message = ToQString("The model " + folder + " cannot be opened: " + error);
        return false;
    }
    // A user works in these programs: their messages are shown, not logged.
    AppSession().SetUnattended(false);
    return true;
}

// The produced reports open in the desktop's programs: this program has no
// document windows.
class CDesktopDocuments : public IFileOpeningWindows
{
public:
    BOOL OpenTextDocument(const CString& path) override { return ShellOpenDocument(path); }
    BOOL OpenReportDocument(const CString& path) override { return ShellOpenDocument(path); }
    // FALSE tells the caller that nothing was opened.
    BOOL OpenFlowsheets(const CString&) override { return FALSE; }
    BOOL OpenScheduleDocument(const CString&) override { return FALSE; }
    BOOL OpenSubmodelCalculator(const CString&) override { return FALSE; }
    BOOL OpenWithAssociatedProgram(const CString& path) override { return ShellOpenDocument(path); }
};

} // namespace

int RunDatabaseToolProgram(const QStringList& arguments, QString& message)
{
    message.clear();
    // A list with only QUOR gives 2, as it is too short; QUOR with an empty folder gives 1, as the
    // arguments have the right form but no model can be opened.
    if (!OpenGivenModel(arguments, 2, message))
        return arguments.size() < 2 || arguments[0] != QStringLiteral("QUOR") ? 2 : 1;
    CQuorModelFile& model = *AppSession().Model();
    // The setting belongs to the model, so it can be asked only after the model is open. A server
    // store has no file to hand to the browser.
    if (model.m_settings.IsSqlServerOutput())
    {
        message = QStringLiteral("The model's results are in the server store (DatabaseOutputConnection): "
                                 "browse them with the store's own tools.");
        return 1;
    }
    CString path = GetDatabaseOutputPath(model, GetProgramOptions().HomeDirectory);
    // The file as the file system names it, for the browser.
    CString resolved;
    // When no name is found, the path keeps its computed spelling and the message below shows
    // that.
    if (ResolvePathNoCase(path, resolved))
        path = resolved;
    if (!FileExists(path, TRUE))
    {
        message = ToQString("The results database " + path + " does not exist yet: run the model first.");
        return 1;
    }
    CProcess browser;
    CProcess::Options options;
    options.workingDirectory = model.GetModelDirectory();
    // The browser gets an empty standard input instead of sharing this program's.
    options.stdinFromNull = TRUE;
    // Status 0 tells only that Start succeeded; nothing here asks how the browser ended.
    if (!browser.Start("sqlitebrowser", {path}, options))
    {
        message = ToQString("The results database " + path +
                            " opens in the database browser of the package sqlitebrowser, which is not "
                            "installed (install it with: apt install sqlitebrowser).");
        return 1;
    }
    return 0;
}

int RunCaseComparisonProgram(const QStringList& arguments)
{
    // Installed before the model is opened, so that a failure there can already be shown. The
    // presenter is a local object: the previous one must be put back before this function returns.
    CQtMessagePresenter presenter;
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    EnableMessageBoxes(TRUE);
    QString message;
    int status = 0;
    if (!OpenGivenModel(arguments, 4, message))
    {
        ShowWarning(FromQString(message));
        status = arguments.size() < 4 || arguments[0] != QStringLiteral("QUOR") ? 2 : 1;
    }
    else
    {
        RegisterCaseComparisonDialog();
        // Also local, so the pointer to it is cleared before the block ends.
        CDesktopDocuments documents;
        SetFileOpeningWindows(&documents);
        RunCaseComparison(*AppSession().Model(), GetProgramOptions().HomeDirectory);
        SetFileOpeningWindows(nullptr);
    }
    SetMessagePresenter(previous);
    return status;
}
