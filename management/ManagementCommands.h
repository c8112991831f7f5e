// The Model menu's folder-level commands: New, Save Model As, Delete Model,
// Archive Model, Unarchive Model, Archive All Home Directory Models, Cleanup
// Model(s) and Purge Database Records by Run ID. Each is a function of a
// request returning a result, callable without a window (automation, tests);
// the command handlers gather the request through the dialogs the window
// installs (IManagementWindows).
#pragma once

#include "management/ModelArchive.h"
#include "management/ModelDeletion.h"
#include "management/ModelRestore.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "results/sqlstore/RunIdPurge.h"

#include <utility>
#include <vector>

struct ManagementResult
{
    BOOL ok = FALSE;
    CString message; // what went wrong, or empty
    CString folder;  // the model folder made, opened or restored
};

// ---- Requests and their commands ----

// New: makes home\name and opens it as the model.
ManagementResult NewModel(const CString& home, const CString& name);
// Save Model As: makes home\name, copies the model folder's files into it and
// opens it. `saveFirst` saves the model files before the copy.
ManagementResult SaveModelAs(const CString& home, const CString& name, bool saveFirst);

// Delete Model: the folder and the chosen local models beside it go to the
// trash, the open model being closed first when it is one of them.
struct DeleteModelRequest
{
    CString folder;                   // the folder picked
    std::vector<CString> localModels; // chosen in dialog 166, beside the folder
};
ManagementResult DeleteModel(const DeleteModelRequest& request);

// Archive Model: the open model's archive as dialog 164 chose it.
struct ArchiveModelRequest
{
    CString outputFile;
    CString password;
    std::vector<CString> files;
    std::vector<CString> directories; // relative, for AdditionalArchiveDirectories
    bool closeAndDelete = false;
    // The model file is saved before it is archived, except when the archive
    // keeps an older model as it was found, before its conversion.
    bool saveModelFirst = true;
    IZipProgress* progress = nullptr;
};
ManagementResult ArchiveModel(const ArchiveModelRequest& request);

// Archive All: every model folder of the home directory.
struct ArchiveAllRequest
{
    CString home;
    ArchiveAllChoice choice;
    IZipProgress* progress = nullptr;
};
ManagementResult ArchiveAllModels(const ArchiveAllRequest& request);

// Unarchive: extraction as dialog 163 chose it, then the model is opened.
struct UnarchiveRequest
{
    CString zipFile;
    CString destinationHome;
    CString archiveHome;
    CString password;
    CString modelName;
    CString renameTo;
    CString openFolder;
    RestoreChoices choices;
};
ManagementResult UnarchiveModel(const UnarchiveRequest& request);

// Cleanup Model(s): the chosen folders of the home directory.
ManagementResult CleanupModelFolders(const CString& home, const std::vector<CString>& names, DWORD mask);

// Purge: the chosen (run, case) pairs leave the model's results database, in
// one transaction; nothing is deleted when a table refuses.
ManagementResult ListStoredRuns(const CString& databasePath, std::vector<CStoredRunCase>& rows);
ManagementResult PurgeStoredRuns(const CString& databasePath, const std::vector<std::pair<long, long>>& cases);

// ---- The dialogs of the window ----

class IManagementWindows
{
public:
    virtual ~IManagementWindows() = default;
    // Dialog 206 in the parent folder (caption id given); FALSE on Cancel.
    virtual bool AskNewFolderName(const CString& parent, UINT captionId, CString& name) = 0;
    // The folder dialog for a new folder (New and Save As without the
    // alternate dialogs); FALSE on Cancel.
    virtual bool ChooseNewFolder(const CString& start, UINT captionId, CString& folder) = 0;
    // The folder picker; FALSE on Cancel.
    virtual bool ChooseFolder(const CString& title, const CString& start, CString& folder) = 0;
    virtual bool ChooseLocalModels(LocalModelChoice& choice) = 0;                // 166
    virtual bool RunArchiveDialog(CArchiveDialogModel& model) = 0;               // 164
    virtual bool RunArchiveAllDialog(ArchiveAllChoice& choice) = 0;              // 275
    virtual bool ChooseArchiveFile(const CString& folder, CString& zipFile) = 0; // the open dialog
    // Dialog 163 over the model Init filled; TRUE once its OnOK accepted.
    virtual bool RunUnarchiveDialog(CUnarchiveDialogModel& model) = 0;
    virtual bool RunCleanupDialog(const CString& home, std::vector<CString>& names) = 0; // 137
    virtual void RunPurgeDialog(const CString& databasePath) = 0;                        // 207
    // Yes to restore entries at the listed paths outside the archive's home.
    virtual bool ConfirmOutsidePaths(const std::vector<CString>& paths) = 0;
    // Dialog 130 "Enter Zip File Password"; FALSE on Cancel.
    virtual bool AskZipPassword(CString& password) = 0;
    // The "Archive Status" window of a long archive call; null: none.
    virtual IZipProgress* ArchiveProgress(UINT titleId) = 0;
};
// Not owned; null: the headless answers (every dialog cancelled, with a
// message that the command needs the window).
void SetManagementWindows(IManagementWindows* windows);
IManagementWindows& ManagementWindows();

// The command handlers (what the menu runs).
void OnNewModel();
void OnSaveModelAs();
void OnDeleteModel();
void OnArchiveModel();
void OnUnarchiveModel();
void OnArchiveAllModels();
void OnCleanupModels();
void OnPurgeDatabaseByRunId();
// Archive Model for an older model before its conversion: true once the
// archive was written.
bool ArchiveModelBeforeConversion();
// Restores the archive file (opening a ".zip" by its type).
BOOL RestoreModelArchive(const CString& zipFile);
// Registers the restore with the file opening and the archive before
// conversion with model loading (once per process).
void InstallModelManagement();
