/*
 * Brings the program up in a fixed order and takes it down again. StartApplication installs the
 * services first, then fills the shared session from the environment, the command line and the
 * stored settings, and only then may reopen the last model. It can end early, for another instance
 * or a register command, with the reason in the outcome. NoteModelOpened ties the recent list and
 * the crash log to the current model folder, and ShutDownApplication writes the settings back.
 */
#include "run/ApplicationStartup.h"

#include "appcore/ProgramInstances.h"

#include "appcore/AppSession.h"
#include "appcore/RecentFileList.h"
#include "appcore/RunLog.h"
#include "appcore/UnhandledExceptionLog.h"
#include "host/HostCallbackTable.h"
#include "run/ServiceInstallation.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/LocalTimeZone.h"
#include "platform/os/MemoryTuning.h"
#include "platform/os/Environment.h"
#include "platform/os/Path.h"
#include "platform/os/SettingsStore.h"
#include "util/ModelFolderFiles.h"
#include "util/RegistryHelpers.h"

#include <cstdlib>
#include <thread>

namespace
{
// The value of a one-character environment switch: only the first character
// counts (a longer value is read by its first character).
bool ReadSwitch(const char* name, char& value)
{
    CString text;
    // An unset and an empty variable are treated alike, and value then keeps what it held, so
    // callers must test the result first.
    if (!GetEnvironmentVariable(name, text) || text.IsEmpty())
        return false;
    value = text[0];
    return true;
}

void ReadEnvironmentSwitches(ISessionStartup& startup)
{
    char c = 0;
    // The digits 1 to 9 turn the report on: "1" and "15" do, "0", "yes" and an unset variable do
    // not.
    startup.SetListReport(ReadSwitch("LST_REPORT", c) && c >= '1' && c <= '9');
    startup.SetGenEps(2);
    // The first character decides: "1" gives 1, "3" gives 3, and anything else, such as "2" or
    // "x", gives 2.
    if (ReadSwitch("GENEPS", c))
        startup.SetGenEps(c == '1' ? 1 : c == '3' ? 3 : 2);
}

// Puts one space between arguments and adds no quotes, so "/a" and "b c" become "/a b c" and the
// border inside is lost. Use the list itself for parsing.
CString JoinArguments(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& a : arguments)
        line += (line.empty() ? "" : " ") + a;
    return CString(line.c_str());
}

// Reopens the model named by the options, as the desktop program does at
// every start that is not an automation start.
bool ReopenLastModel(IAppSession& session, const CStartupOutcome& outcome)
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    if (session.Automated())
    {
        // The remembered name is cleared so that an automation start does not carry a model it has
        // not opened.
        options.Model.Empty();
        return false;
    }
    if (!session.ValidateHomeAndModel(false))
    {
        if (!options.HomeDirectory.IsEmpty())
            SetCurrentDirectory(options.HomeDirectory);
        options.Model.Empty();
        return false;
    }
    // A file named on the command line takes precedence. The remembered model name is left in
    // place here, unlike in the two cases above.
    if (!outcome.commandLine.m_strFileName.IsEmpty())
        return false;
    // LoadModel gets no path, so the model folder has to be current before the call; a failed load
    // goes back to the home directory.
    SetCurrentDirectory(JoinDirectoryAndFile(options.HomeDirectory, options.Model));
    if (!session.LoadModel())
    {
        SetCurrentDirectory(options.HomeDirectory);
        return false;
    }
    return true;
}
} // namespace

BOOL StartApplication(const CStartupRequest& request, CStartupOutcome& outcome)
{
    // Clears what an earlier call may have left in the outcome, warnings included.
    outcome = CStartupOutcome();
    TuneMemoryAllocator();
    FixLocalTimeZone();
    InstallUnhandledExceptionHandlers();
    InstallServiceImplementations();
    // Comes after the general installation so that the program's own services replace the ones
    // just installed.
    if (request.installServices)
        request.installServices();

    IAppSession& session = AppSession();
    ReadEnvironmentSwitches(session);

    outcome.commandLine.ParseArguments(request.arguments);
    const CCommandLineInfo& cmd = outcome.commandLine;
    const CString commandLine = JoinArguments(request.arguments);
    session.SetCommandLine(commandLine);
    const bool registerOnly = IsRegisterOnlyCommandLine(commandLine) != FALSE;
    session.SetAutomated(cmd.m_bRunEmbedded || cmd.m_bRunAutomated);

    if (request.checkSingleInstance)
    {
        DWORD multiple = 0;
        // Only an automation start reads the option; otherwise multiple stays 0 and the lock is
        // tried. With the option at 1, an automation start takes no lock at all.
        if (session.Automated())
            ReadRegistryDword(multiple, MakeSoftwareRegistryKey("QuorWin", "Options"), "MultipleOleInstances", 0,
                              HKEY_CURRENT_USER);
        // One window per user and display; the lock names the process that holds it.
        if (multiple == 0 && !TakeWindowInstanceLock("quorwin", outcome.otherInstance))
        {
            outcome.end = CStartupOutcome::OtherInstance;
            return FALSE;
        }
    }
    // The standard lets hardware_concurrency return 0 when the number is not known, so readers of
    // this value must allow for 0.
    session.SetHardwareThreads(static_cast<int>(std::thread::hardware_concurrency()));

    // The options. A damaged store is read as empty: every option starts
    // from its default, and the user is told which file it was.
    const SettingsLoadStatus status = CSettingsStore::Global().GetLoadStatus(SettingsHive::CurrentUser);
    if (status.IsProblem())
    {
        CString text;
        text.Format("The options could not be read (%s); the program starts with the default options.",
                    status.Describe().GetString());
        outcome.warnings.push_back(text);
        WriteRunMessage(text, RUNMSG_WARNING);
    }
    session.SetVersion(request.version);
    outcome.firstStart = LoadSettingsAtStartup() != FALSE;
    if (CRecentFileList* recentFiles = session.RecentFiles())
        recentFiles->m_nMaxDisplayLength = -1;

    session.ClearModelLoadFlags();

    // Stands after the settings are loaded but before any model is opened, as a register command
    // needs no model.
    if (registerOnly || cmd.m_nShellCommand == CCommandLineInfo::AppRegister ||
        cmd.m_nShellCommand == CCommandLineInfo::AppUnregister)
    {
        session.SetAutomated(true);
        outcome.end = CStartupOutcome::RegisterOnly;
        return FALSE;
    }

    if (!request.consoleProgram)
        outcome.modelReopened = ReopenLastModel(session, outcome);
    if (outcome.modelReopened && session.SaveModelAfterLoad() && !session.SaveModelSuppressed())
        session.SaveAllModelFiles();

    GetHostArea(); // made and filled on first use

    if (outcome.modelReopened)
        NoteModelOpened();
    return TRUE;
}

void NoteModelOpened()
{
    const CString current = GetCurrentModelDirectory();
    // Without a current model directory neither the recent list nor the crash log path is touched.
    if (current.IsEmpty())
        return;
    const CString folder = PathFromUtf8(PathToUtf8(current)); // as the file system spells it
    AppSession().AddToRecentFileList(folder);
    SetUnhandledExceptionLogPath(JoinDirectoryAndFile(folder, "QUORUnhandledExcp.log"));
}

int ShutDownApplication()
{
    // Must come before Flush: the values are first put into the store, and Flush then writes the
    // store out.
    SaveSettingsAtExit();
    CString error;
    if (!CSettingsStore::Global().Flush(&error))
    {
        CString text;
        text.Format("The settings could not be saved: %s", error.GetString());
        WriteRunMessage(text, RUNMSG_ERROR);
        return 1;
    }
    return 0;
}
