// The Qt dialogs of model management over their headless models: the new
// folder name (206), the local models (166), the archive (164), Archive All
// (275), the restore (163) with its password prompt (130), the clean-up
// list (137) and options (138), and the purge of stored runs (207); and the
// window's answers to the model-management commands (IManagementWindows).
#pragma once

#include "management/ManagementCommands.h"
#include "management/ModelArchive.h"
#include "management/ModelDeletion.h"
#include "management/ModelRestore.h"

#include <memory>
#include <vector>

class QWidget;
class CArchiveStatusDlg;

// Dialog 206 "Please Specify a New Model Directory Name": FALSE on Cancel.
// An empty name beeps; a name that is not one folder, or whose folder exists
// in the parent folder (174), keeps the dialog open.
bool RunNewFolderNameDialog(QWidget* parent, const CString& parentFolder, const CString& caption, CString& name);
// Dialog 166: the chosen names stay selected in the choice; FALSE on Cancel.
bool RunLocalModelsDialog(QWidget* parent, LocalModelChoice& choice);
// Dialog 164 over the model (which the caller filled); FALSE on Cancel.
bool RunArchiveDialog(QWidget* parent, CArchiveDialogModel& model);
// Dialog 275; FALSE on Cancel.
bool RunArchiveAllDialog(QWidget* parent, ArchiveAllChoice& choice);
// Dialog 163 over the model that Init filled; TRUE once its OnOK accepted.
bool RunUnarchiveDialog(QWidget* parent, CUnarchiveDialogModel& model);
// Dialog 130 "Enter Zip File Password"; FALSE on Cancel.
bool RunZipPasswordDialog(QWidget* parent, CString& password);
// Dialog 137 over the home directory's models; OK hands back the chosen
// folder names, top to bottom.
bool RunCleanupDialog(QWidget* parent, const CString& home, std::vector<CString>& names);
// Dialog 138 over the program option CleanupOption; FALSE on Cancel.
bool RunCleanupOptionsDialog(QWidget* parent);
// Dialog 207 over the results database: OK purges the selected cases.
void RunPurgeDialog(QWidget* parent, const CString& databasePath);

// The desktop's dialogs for the model-management commands.
class CDesktopManagementWindows : public IManagementWindows
{
public:
    explicit CDesktopManagementWindows(QWidget* parent = nullptr);
    ~CDesktopManagementWindows() override;

    bool AskNewFolderName(const CString& parent, UINT captionId, CString& name) override;
    bool ChooseNewFolder(const CString& start, UINT captionId, CString& folder) override;
    bool ChooseFolder(const CString& title, const CString& start, CString& folder) override;
    bool ChooseLocalModels(LocalModelChoice& choice) override;
    bool RunArchiveDialog(CArchiveDialogModel& model) override;
    bool RunArchiveAllDialog(ArchiveAllChoice& choice) override;
    bool ChooseArchiveFile(const CString& folder, CString& zipFile) override;
    bool RunUnarchiveDialog(CUnarchiveDialogModel& model) override;
    bool RunCleanupDialog(const CString& home, std::vector<CString>& names) override;
    void RunPurgeDialog(const CString& databasePath) override;
    bool ConfirmOutsidePaths(const std::vector<CString>& paths) override;
    bool AskZipPassword(CString& password) override;
    IZipProgress* ArchiveProgress(UINT titleId) override;

private:
    class CStatusProgress;
    QWidget* m_parent;
    std::unique_ptr<CStatusProgress> m_progress;
};

// Installs the desktop's dialogs for the commands (parent: the main window);
// null puts the headless answers back.
void InstallManagementWindows(QWidget* parent, bool install);
