/*
 * Carries out the model management commands: making, copying, deleting, archiving, restoring and
 * cleaning up model folders, and listing and purging stored runs. The work is split in two:
 * functions that take a filled-in request and return a ManagementResult without choosing anything
 * themselves, and the On... handlers below them, which gather the choices through
 * ManagementWindows() and the program options and then call the former. The open model is shared
 * state, so commands that replace, move or delete files close it first and open the resulting
 * folder afterwards. Archiving also reports through ArchiveResult(), a flag that code here mostly
 * clears.
 */
#include "management/ManagementCommands.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "run/FileOpening.h"
#include "management/CleanupFiles.h"
#include "management/ManagementStrings.h"
#include "run/RunFolderGuard.h"
#include "platform/os/FolderLock.h"
#include "management/ModelCleanup.h"
#include "management/ModelFolderUtilities.h"
#include "management/ModelTableList.h"
#include "model/AppRunServices.h"
#include "model/OpenModelSupport.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/os/Path.h"
#include "platform/zip/ZipArchive.h"
#include "resources/StringIds.h"
#include "results/runrecords/RunRecords.h"
#include "util/MessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// The text is only returned. Nothing is logged or shown here, so a caller that wants the user to
// see it must report it, as ReportRefusal does for the handlers.
ManagementResult Failed(const CString& message)
{
    ManagementResult r;
    r.message = message;
    return r;
}

// The folder is what the command produced: the opened model for NewModel and SaveModelAs, but the
// path of the archive file for ArchiveModel. It stays empty where there is nothing to name.
ManagementResult Succeeded(const CString& folder = CString())
{
    ManagementResult r;
    r.ok = TRUE;
    r.folder = folder;
    return r;
}

// Stands in while no window object is installed and answers each question with a refusal, so a
// handler takes the same path as when the user cancels. Most refusals leave a warning in the run
// log; the local models, the outside paths and the password are declined silently.
class CHeadlessManagementWindows : public IManagementWindows
{
public:
    bool AskNewFolderName(const CString&, UINT, CString&) override { return Refuse("the new folder's name"); }
    bool ChooseNewFolder(const CString&, UINT, CString&) override { return Refuse("the new folder"); }
    bool ChooseFolder(const CString&, const CString&, CString&) override { return Refuse("the folder"); }
    bool ChooseLocalModels(LocalModelChoice&) override { return false; }
    bool RunArchiveDialog(CArchiveDialogModel&) override { return Refuse("the archive's files"); }
    bool RunArchiveAllDialog(ArchiveAllChoice&) override { return Refuse("the archive folder"); }
    bool ChooseArchiveFile(const CString&, CString&) override { return Refuse("the archive"); }
    bool RunUnarchiveDialog(CUnarchiveDialogModel&) override { return Refuse("the archive's model"); }
    bool RunCleanupDialog(const CString&, std::vector<CString>&) override { return Refuse("the models"); }
    void RunPurgeDialog(const CString&) override { Refuse("the runs"); }
    bool ConfirmOutsidePaths(const std::vector<CString>&) override { return false; }
    bool AskZipPassword(CString&) override { return false; }
    // Without a window there is no progress object, so the requests carry a null progress.
    IZipProgress* ArchiveProgress(UINT) override { return nullptr; }

private:
    // The argument completes a sentence: "the archive" gives "Model management: there is no window
    // to choose the archive in." It returns false so that an override can log and refuse in one
    // statement.
    static bool Refuse(const char* what)
    {
        WriteRunMessage(CString("Model management: there is no window to choose ") + what + " in.", RUNMSG_WARNING);
        return false;
    }
};

// Null means that the headless object answers. Nothing here deletes the installed object, so its
// owner must keep it alive until it is replaced or reset.
IManagementWindows* g_windows = nullptr;

// The result of Archive Model is the application object's own flag: the
// caller sets it before the command runs and reads it afterwards; the
// command clears it when the archive is not written or is cancelled.
bool& ArchiveResult()
{
    return theApp.m_bArchiveResult;
}

// Makes the folder; notice 613 when it cannot be made or exists already.
bool MakeNewFolder(const CString& folder)
{
    std::error_code ec;
    // create_directory returns false without an error when the folder is there already, so an
    // existing folder counts as a failure too. It makes the last level only: for /models/north,
    // /models must exist. The error code keeps it from throwing.
    if (fs::create_directory(PathToUtf8(folder), ec))
        return true;
    // The notice takes its text from the management strings, and this can be reached without a
    // handler having installed them.
    InstallManagementStrings();
    ShowNoticeFormat1(IDS_MGMT_CANT_CREATE_DIRECTORY, folder);
    return false;
}

// Both paths are folded before they are compared, so spellings that fold alike count as the same
// folder. With no model open the answer is false and the current directory is not asked for.
bool IsCurrentModelFolder(const CString& folder)
{
    return AppSession().Model() && FoldedPath(folder) == FoldedPath(GetCurrentModelDirectory());
}

} // namespace

// Passing null goes back to the headless answers.
void SetManagementWindows(IManagementWindows* windows)
{
    g_windows = windows;
}

// The pointer is looked up on each call, so a newly installed object takes effect with the next
// question. Callers should not keep the reference across a call of SetManagementWindows.
IManagementWindows& ManagementWindows()
{
    static CHeadlessManagementWindows headless;
    return g_windows ? *g_windows : headless;
}

// Checks the name, makes the folder and opens it as a model. If the opening fails, the new folder
// stays on disk and the earlier model is already closed.
ManagementResult NewModel(const CString& home, const CString& name)
{
    CString why;
    if (!IsValidFolderName(name, &why))
        return Failed(why);
    const CString folder = JoinPath(home, name);
    if (!MakeNewFolder(folder))
        return Failed("Can't create directory " + folder);
    // Closed only once the folder exists, so a refused name or a failed creation leaves the user's
    // current model open.
    CloseModelCommand();
    if (!OpenRecentModel(folder))
        return Failed("The new model " + folder + " could not be opened.");
    return Succeeded(folder);
}

// Copies the open model's whole folder into a new one beside or away from it and then opens the
// copy. The source folder itself is changed only by the optional save.
ManagementResult SaveModelAs(const CString& home, const CString& name, bool saveFirst)
{
    CString why;
    if (!IsValidFolderName(name, &why))
        return Failed(why);
    if (!AppSession().Model())
        return Failed("No model is open.");
    const CString source = GetCurrentModelDirectory();
    const CString folder = JoinPath(home, name);
    // Tested before the save, so a destination that is already taken does not cause the open model
    // to be written.
    if (PathExists(folder))
        return Failed("Can't create directory " + folder + ": it exists already. Save Model As makes a new folder.");
    // The copy is taken from disk, so the save has to come before it for the copy to hold the
    // current state.
    if (saveFirst)
        SaveModelFileCommand();
    if (!MakeNewFolder(folder))
        return Failed("Can't create directory " + folder);
    if (!CopyFolderContents(folder, source))
    {
        // Removing the whole tree cannot take earlier content with it: MakeNewFolder fails for an
        // existing folder, so this one was created by this call.
        RemovePathTree(folder);
        return Failed("Unable to copy files to model " + folder);
    }
    if (!OpenRecentModel(folder))
        return Failed("The model " + folder + " could not be opened.");
    return Succeeded(folder);
}

// Works on the chosen model and the local models beside it in two passes: the first tests that
// each existing folder can be locked, the second deletes. One folder in use therefore stops the
// command before any has gone. It asks no question itself; OnDeleteModel does that beforehand.
ManagementResult DeleteModel(const DeleteModelRequest& request)
{
    // The folder is split into parent and name because the local models are given by name and sit
    // under the same parent: /models/./north gives /models and north, and a local model south
    // becomes /models/south.
    const std::string path = fs::path(PathToUtf8(request.folder)).lexically_normal().string();
    const CString parent = PathFromUtf8(fs::path(path).parent_path().string());
    const CString name = PathFromUtf8(fs::path(path).filename().string());
    std::vector<CString> names = {name};
    names.insert(names.end(), request.localModels.begin(), request.localModels.end());
    // No folder goes while a run holds it; each is checked before any goes.
    for (const CString& n : names)
    {
        CFolderLock lock;
        CString held;
        const CString folder = DiskPath(JoinPath(parent, n));
        // A name without a folder on disk is passed over here, as there is nothing to lock.
        if (IsDirectoryPath(folder) && !LockModelFolder(folder, lock, "no model was deleted", held))
        {
            ShowWarning(held);
            return Failed(held);
        }
    }
    ManagementResult result = Succeeded();
    for (const CString& n : names)
    {
        const CString folder = JoinPath(parent, n);
        // The open model is closed just before its own folder goes; when other folders are deleted
        // it stays open.
        if (IsCurrentModelFolder(folder))
            CloseModelCommand();
        // A failure does not end the loop, so the remaining folders are still tried. With several
        // failures the result names the last one.
        if (!DeleteModelFolder(parent, n))
            result = Failed("Unable to remove model " + folder);
    }
    return result;
}

// Writes the listed files of the open model to one archive and, on request, deletes them
// afterwards. ArchiveResult() is cleared when an existing archive cannot be removed or the new one
// cannot be written. A failure in the later deletion step leaves the flag alone, since the archive
// exists by then, and shows only in the returned result.
ManagementResult ArchiveModel(const ArchiveModelRequest& request)
{
    IAppSession& session = AppSession();
    if (!session.Model())
        return Failed("No model is open.");
    CStringList directories;
    for (const CString& d : request.directories)
        directories.AddTail(d);
    session.Model()->m_settings.SetArchiveDirectories(directories);
    std::error_code ec;
    const CString output = PathFromUtf8(fs::absolute(PathToUtf8(request.outputFile), ec).string());
    if (PathExists(output) && !RemovePath(output))
    {
        ArchiveResult() = false;
        return Failed("The archive " + output + " exists and cannot be replaced.");
    }
    // The save comes before the archive is written so that the archive takes in the saved file.
    // The session's switch is turned on for this one save and then put back, so the user's setting
    // survives.
    if (request.saveModelFirst)
    {
        const bool saveOn = session.SaveModelFileOn();
        session.SetSaveModelFileOn(true);
        SaveModelFileCommand();
        session.SetSaveModelFileOn(saveOn);
    }
    const ZipStatus written = WriteModelArchive(output, request.files, request.password, request.progress);
    if (!written.Ok())
    {
        ArchiveResult() = false;
        const CString why = CString("The archive ") + output + " was not written: " + written.Text().c_str();
        WriteRunMessage(why, RUNMSG_ERROR);
        ShowWarning(why);
        return Failed(why);
    }
    if (request.closeAndDelete)
    {
        // The model's files go only while no run holds its folder.
        CFolderLock lock;
        CString held;
        // The directory is taken from the model while it is still open, since the model is closed
        // further down. The lock lives until the end of this block and so covers the read-back and
        // the deletion.
        if (!LockModelFolder(session.Model()->GetModelDirectory(), lock, "no file was deleted", held))
        {
            ShowWarning(held);
            return Failed(held);
        }
        // Nothing is deleted before the archive has been read back whole.
        const ZipStatus checked = VerifyModelArchive(output, request.password);
        if (!checked.Ok())
        {
            const CString why =
                CString("The archive ") + output + " did not read back; no file was deleted: " + checked.Text().c_str();
            WriteRunMessage(why, RUNMSG_ERROR);
            ShowWarning(why);
            return Failed(why);
        }
        // The model is closed before its files are deleted, and only after the read-back
        // succeeded, so a failed check leaves it open.
        CloseModelCommand();
        if (!DeleteFileList(request.files))
            return Failed("Not every archived file was deleted.");
    }
    return Succeeded(output);
}

// Opens each model folder under the home in turn and archives it as the folder's name plus .zip,
// so north becomes north.zip. The first failure ends the run; archives written before it stay. The
// model opened last is not closed here.
ManagementResult ArchiveAllModels(const ArchiveAllRequest& request)
{
    InstallManagementStrings();
    const std::vector<CString> names = ListHomeSubdirectories(request.home);
    // The destructor clears the session's model to open on every way out of this function,
    // including the early returns inside the loop.
    struct ClearModelToOpen
    {
        ISessionModelOpening& opening;
        ~ClearModelToOpen() { opening.SetModelToOpen(CString()); }
    } clear{AppSession()};
    for (const CString& name : names)
    {
        const CString archive = DiskPath(JoinPath(request.choice.archiveFolder, name + ".zip"));
        // OpenModelCommand takes no argument, so the folder has to be set in the session before it
        // is called.
        clear.opening.SetModelToOpen(JoinPath(request.home, name));
        if (PathExists(archive))
        {
            // Without leave to overwrite, an existing archive stops the whole run, not just this
            // model.
            if (!request.choice.overwrite)
            {
                ShowWarningFormat1(IDS_ARCHIVE_FILE_EXISTS, archive);
                return Failed("The archive file " + archive + " already exists.");
            }
            RemovePath(archive);
        }
        if (!OpenModelCommand())
            return Failed("The model " + name + " could not be opened.");
        CArchiveDialogModel dialog;
        dialog.InitFromOpenModel();
        // Set after the initialisation, so that the request's choice stands, and before the
        // refresh that rebuilds the list read by Files().
        dialog.m_bIncludeCleanupFiles = request.choice.includeCleanupFiles;
        dialog.RefreshFileList();
        ArchiveModelRequest archiveRequest;
        archiveRequest.outputFile = archive;
        archiveRequest.files = dialog.Files();
        archiveRequest.directories = dialog.RelativeDirectories();
        archiveRequest.progress = request.progress;
        const ManagementResult one = ArchiveModel(archiveRequest);
        if (!one.ok)
            return one;
    }
    return Succeeded();
}

// Restores one model from an archive and opens it when the request names a folder to open. A
// failed restore clears ArchiveResult(); a failed opening is reported in the result only, and the
// restored files stay.
ManagementResult UnarchiveModel(const UnarchiveRequest& request)
{
    // None of the open model's files may be held open while files are written.
    CloseModelCommand();
    const ZipStatus status = UnzipModelArchive(request.zipFile, request.destinationHome, request.archiveHome,
                                               request.password, request.modelName, request.renameTo, request.choices);
    if (!status.Ok())
    {
        ArchiveResult() = false;
        InstallManagementStrings();
        const CString why = LoadResourceString(IDS_MGMT_UNZIP_FAILED) + ": " + status.Text().c_str();
        WriteRunMessage(why, RUNMSG_ERROR);
        ShowWarning(why);
        return Failed(why);
    }
    // Opened right after its restore: an older model file is converted
    // after a notice, without the question that offers to archive it first.
    ISessionModelOpening& opening = AppSession();
    // The flag is on only around the opening and is reset whether or not that succeeds, so later
    // openings are not taken for restores. With an empty openFolder it stays false,
    // OpenRecentModel is skipped and the command still succeeds.
    opening.SetOpenedFromArchive(!request.openFolder.IsEmpty());
    const bool opened = request.openFolder.IsEmpty() || OpenRecentModel(request.openFolder);
    opening.SetOpenedFromArchive(false);
    if (!opened)
        return Failed("The restored model " + request.openFolder + " could not be opened.");
    return Succeeded(request.openFolder);
}

ManagementResult CleanupModelFolders(const CString& home, const std::vector<CString>& names, DWORD mask)
{
    CleanupModels(home, names, mask);
    return Succeeded();
}

// The rows are emptied first and assigned only after a full read, so a failure leaves an empty
// list and not the caller's earlier rows.
ManagementResult ListStoredRuns(const CString& databasePath, std::vector<CStoredRunCase>& rows)
{
    rows.clear();
    try
    {
        CDbConnection db;
        db.OpenFile(databasePath, true, false, true);
        rows = ListStoredRunCases(db);
        return Succeeded();
    }
    catch (CDbException* e)
    {
        // The text is built before Delete(), because the exception object and its message are gone
        // afterwards.
        const CString why = "The runs of " + databasePath + " cannot be listed: " + e->m_strError;
        e->Delete();
        return Failed(why);
    }
}

// Closes the session's output files, locks the folder of the database and only then opens it for
// the purge. The lock is held until the function returns, so it covers the whole purge.
ManagementResult PurgeStoredRuns(const CString& databasePath, const std::vector<std::pair<long, long>>& cases)
{
    AppSession().CloseOutputFiles();
    CString why;
    // A run of the folder writes the results file being purged.
    CFolderLock lock;
    const CString folder = PathFromUtf8(fs::path(PathToUtf8(databasePath)).parent_path().string());
    // The lock needs a folder: /models/north/results.db gives /models/north, while a bare
    // results.db has an empty parent and falls back to the current directory.
    if (!LockModelFolder(folder.IsEmpty() ? CString(".") : folder, lock, "no run was purged", why))
        return Failed(why);
    try
    {
        CDbConnection db;
        db.OpenFile(databasePath, false, false, true);
        // PurgeRunCases puts its reason into the same text that the lock used, and that text
        // becomes the message.
        if (!PurgeRunCases(db, cases, why))
            return Failed(why);
    }
    catch (CDbException* e)
    {
        why = "The runs could not be purged from " + databasePath + ": " + e->m_strError;
        e->Delete();
        return Failed(why);
    }
    return Succeeded();
}

// ---- Command handlers ----

namespace
{
// A command the planner gave that was refused says why in the window as
// well as in the run log.
void ReportRefusal(const ManagementResult& r)
{
    // Success and a refusal without text stay silent, so no empty box appears.
    if (r.ok || r.message.IsEmpty())
        return;
    WriteRunMessage(r.message, RUNMSG_WARNING);
    ShowWarning(r.message);
}
} // namespace

void OnNewModel()
{
    InstallManagementStrings();
    const CString home = GetProgramOptions().HomeDirectory;
    CString folder;
    // The alternate way asks for a name under the home directory only; the other lets the user
    // pick a full path, which may lie elsewhere. Both end in one path.
    if (GetProgramOptions().AlternateFileDialogs)
    {
        CString name;
        if (!ManagementWindows().AskNewFolderName(home, IDS_MGMT_NEW_MODEL, name))
            return;
        folder = JoinPath(home, name);
    }
    else if (!ManagementWindows().ChooseNewFolder(home, IDS_MGMT_NEW_MODEL, folder))
        return;
    // NewModel wants parent and name apart so that it can check the name: /models/north is split
    // into /models and north.
    const std::string p = fs::path(PathToUtf8(folder)).lexically_normal().string();
    ReportRefusal(
        NewModel(PathFromUtf8(fs::path(p).parent_path().string()), PathFromUtf8(fs::path(p).filename().string())));
}

void OnSaveModelAs()
{
    InstallManagementStrings();
    const CString home = GetProgramOptions().HomeDirectory;
    CString folder;
    bool saveFirst = false;
    if (GetProgramOptions().AlternateFileDialogs)
    {
        CString name;
        if (!ManagementWindows().AskNewFolderName(home, IDS_MGMT_SAVE_MODEL_AS, name))
            return;
        folder = JoinPath(home, name);
    }
    else
    {
        if (!ManagementWindows().ChooseNewFolder(home, IDS_MGMT_SAVE_MODEL_AS, folder))
            return;
        // Only this way of asking can save the model first, and only when the session's switch is
        // on; after the name prompt saveFirst stays false.
        saveFirst = AppSession().SaveModelFileOn();
    }
    const std::string p = fs::path(PathToUtf8(folder)).lexically_normal().string();
    ReportRefusal(SaveModelAs(PathFromUtf8(fs::path(p).parent_path().string()),
                              PathFromUtf8(fs::path(p).filename().string()), saveFirst));
}

void OnDeleteModel()
{
    CString folder;
    if (!ManagementWindows().ChooseFolder("Delete Model", GetCurrentModelDirectory(), folder) || folder.IsEmpty())
        return;
    const std::string p = fs::path(PathToUtf8(folder)).lexically_normal().string();
    const CString parent = PathFromUtf8(fs::path(p).parent_path().string());
    const CString name = PathFromUtf8(fs::path(p).filename().string());
    DeleteModelRequest request;
    request.folder = folder;
    // Local models are offered only when some lie beside the chosen one. Declining that choice
    // does not cancel the command: the list stays empty and only the chosen model is put to the
    // question below.
    std::vector<CString> locals = LocalModelsBeside(parent, name);
    if (!locals.empty())
    {
        LocalModelChoice choice(locals);
        choice.homeDirectory = parent;
        if (ManagementWindows().ChooseLocalModels(choice))
            request.localModels = choice.Chosen();
    }
    // Our own question, naming what goes to the trash.
    CString list = DiskPath(JoinPath(parent, name));
    for (const CString& l : request.localModels)
        list += "\n" + DiskPath(JoinPath(parent, l));
    if (AskOkCancel("Move these model folders and everything in them to the trash?\n\n" + list) != IDOK)
        return;
    DeleteModel(request);
}

// Reports through ArchiveResult() alone: it clears the flag when no model is open or the dialog is
// cancelled, and ArchiveModel clears it on failure. Nothing here sets it, so a caller that wants
// the outcome sets it to true first.
void OnArchiveModel()
{
    InstallManagementStrings();
    IAppSession& session = AppSession();
    if (!session.Model())
    {
        ArchiveResult() = false;
        return;
    }
    session.SaveSettings(false);
    CArchiveDialogModel dialog;
    dialog.InitFromOpenModel();
    dialog.m_strOutputFile = JoinPath(GetCurrentModelDirectory(), GetProgramOptions().Model + ".zip");
    dialog.RefreshFileList();
    if (!ManagementWindows().RunArchiveDialog(dialog))
    {
        ArchiveResult() = false;
        session.SetSaveModelAfterLoad(false);
        session.SetSaveModelSuppressed(true);
        return;
    }
    // Stored only after the dialog was accepted, so a cancelled dialog leaves the remembered
    // choice as it was.
    GetProgramOptions().IncludeCleanupFiles = dialog.m_bIncludeCleanupFiles ? 1 : 0;
    ArchiveModelRequest request;
    request.outputFile = dialog.m_strOutputFile;
    request.password = dialog.m_strPassword;
    request.files = dialog.Files();
    request.directories = dialog.RelativeDirectories();
    request.closeAndDelete = dialog.m_bCloseAndDelete;
    // For an archive made ahead of a conversion the model is not saved first, so its file goes
    // into the archive as it stands on disk.
    request.saveModelFirst = !session.ArchiveBeforeConversion();
    request.progress = ManagementWindows().ArchiveProgress(IDS_MGMT_ARCHIVING_STATUS);
    ArchiveModel(request);
}

// Sets the flag before the handler runs because the handler can only clear it. True therefore
// means that no step reported a cancel or a failure.
bool ArchiveModelBeforeConversion()
{
    ArchiveResult() = true;
    OnArchiveModel();
    return ArchiveResult();
}

void OnUnarchiveModel()
{
    CString zip;
    if (!ManagementWindows().ChooseArchiveFile(GetCurrentModelDirectory(), zip) || zip.IsEmpty())
        return;
    RestoreModelArchive(zip);
}

// Reads the archive into the dialog's model, lets the user or the defaults settle the choices, and
// passes them to UnarchiveModel. Each early FALSE also clears ArchiveResult().
BOOL RestoreModelArchive(const CString& zipFile)
{
    CUnarchiveDialogModel dialog;
    // Installed before Init so that a password can already be asked for while the archive is being
    // read in.
    dialog.askPassword = [](CString& password) { return ManagementWindows().AskZipPassword(password); };
    const ISessionSwitches& switches = AppSession();
    const bool quiet = switches.Automated() || switches.Unattended();
    if (!dialog.Init(zipFile, GetProgramOptions().HomeDirectory))
    {
        ArchiveResult() = false;
        return FALSE;
    }
    // An automated or unattended run shows no dialog: OnOK is applied to what Init filled in, and
    // anything but Accepted ends the restore.
    const bool accepted = quiet ? dialog.OnOK({}) == CUnarchiveDialogModel::OkResult::Accepted
                                : ManagementWindows().RunUnarchiveDialog(dialog);
    if (!accepted)
    {
        ArchiveResult() = false;
        return FALSE;
    }
    UnarchiveRequest request;
    request.zipFile = dialog.m_strZipFile;
    request.destinationHome = dialog.m_strDestinationHome;
    request.archiveHome = dialog.m_strArchiveHome;
    request.password = dialog.m_strPassword;
    request.modelName = dialog.m_strModelName;
    request.renameTo = dialog.m_strRenameTo;
    request.openFolder = dialog.m_strOpenFolder;
    // Left unset in a quiet run, where nobody could answer.
    if (!quiet)
        request.choices.confirmOutside = [](const std::vector<CString>& paths)
        { return ManagementWindows().ConfirmOutsidePaths(paths); };
    // A quiet run agrees without a box, because quiet is tested first. Restoring over the model's
    // own folder is thus allowed unattended, unlike replacing files beyond it.
    request.choices.confirmExistingFolder = [quiet](const CString& folder)
    {
        return quiet || AskYesNo("The model folder " + folder +
                                 " exists already.\n\nRestore the archive into it, replacing its files of the same "
                                 "names?") == IDYES;
    };
    // Files beyond the model's folder are never replaced unasked, even
    // unattended (where nothing is then restored).
    if (!quiet)
        request.choices.confirmReplaceOthers = [](const std::vector<CString>& paths)
        {
            CString list;
            // The box lists at most 20 paths and counts the rest: with 23 paths it shows 20 and
            // then "(and 3 more)".
            for (std::size_t i = 0; i < paths.size() && i < 20; ++i)
                list += "\n" + paths[i];
            if (paths.size() > 20)
                list.AppendFormat("\n(and %d more)", static_cast<int>(paths.size() - 20));
            return AskYesNo("The archive would replace these files outside the model's folder:\n" + list +
                            "\n\nReplace them?") == IDYES;
        };
    request.choices.progress = ManagementWindows().ArchiveProgress(IDS_MGMT_UNARCHIVING_STATUS);
    return UnarchiveModel(request).ok;
}

// The dialog starts from the stored options, and its choices are stored again only when it is
// accepted. The model count is for the dialog; ArchiveAllModels lists the home anew when it runs.
void OnArchiveAllModels()
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    ArchiveAllRequest request;
    request.home = options.HomeDirectory;
    request.choice.overwrite = options.OverwriteExistingArchives != 0;
    request.choice.includeCleanupFiles = options.IncludeCleanupFiles != 0;
    request.choice.archiveFolder = options.ArchiveAllModelDir;
    request.choice.modelCount = static_cast<int>(ListHomeSubdirectories(request.home).size());
    if (!ManagementWindows().RunArchiveAllDialog(request.choice))
        return;
    options.OverwriteExistingArchives = request.choice.overwrite ? 1 : 0;
    options.IncludeCleanupFiles = request.choice.includeCleanupFiles ? 1 : 0;
    options.ArchiveAllModelDir = request.choice.archiveFolder;
    request.progress = ManagementWindows().ArchiveProgress(IDS_MGMT_ARCHIVING_STATUS);
    ArchiveAllModels(request);
}

void OnCleanupModels()
{
    const CString home = GetProgramOptions().HomeDirectory;
    std::vector<CString> names;
    if (!ManagementWindows().RunCleanupDialog(home, names))
        return;
    // The mask is read after the dialog has closed, so a change made to the option meanwhile
    // counts for this cleanup.
    CleanupModelFolders(home, names, GetProgramOptions().CleanupOption);
}

void OnPurgeDatabaseByRunId()
{
    ManagementWindows().RunPurgeDialog(AppSession().ResultsDatabasePath(CString()));
}

// Connects archive restoring and the archive made before a conversion to the functions here. It
// has to run before either is needed through those hooks.
void InstallModelManagement()
{
    InstallManagementStrings();
    SetArchiveRestoreHandler(RestoreModelArchive);
    SetArchiveBeforeConversionHook(ArchiveModelBeforeConversion);
}
