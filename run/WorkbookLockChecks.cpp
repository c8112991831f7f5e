/*
 * Looks for workbooks a run is about to write that another program holds open. RunWorkbookFolders
 * supplies the folders, the PGUESS and input image checks build the names, and WarnWhenLocked
 * handles each name: it finds the file on disk, tests it with IsFileLocked, shows the warning and
 * records the path. A lock found by either of those checks leaves through Stop, which raises the
 * session's idle flag. Nothing here lowers that flag again, and a result holds only for the moment
 * of the test.
 */
#include "run/WorkbookLockChecks.h"

#include "appcore/AppSession.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <fcntl.h>
#include <unistd.h>

namespace
{

// The path of the name in the folder as the disk spells it; empty when absent.
CString ExistingFile(const CString& folder, const CString& name)
{
    CString actual;
    // FindFileInFolder fills `actual` with the spelling on disk, so a search for "!PGUESS.xls" can
    // yield "!pguess.XLS". The joined path has to use that spelling, since a case-sensitive file
    // system would not open the other one.
    return FindFileInFolder(folder, name, actual) ? JoinPath(folder, actual) : CString();
}

// Warning IDS_FILE_SHARING_VIOLATION when the file exists and is locked.
bool WarnWhenLocked(const CString& folder, const CString& name, std::vector<CString>* locked)
{
    const CString path = ExistingFile(folder, name);
    if (path.IsEmpty() || IsFileLocked(path) == 0)
        return false;
    CString text = LoadResourceString(IDS_FILE_SHARING_VIOLATION);
    text.Replace("%1", path);
    ShowWarning(text);
    if (locked != nullptr)
        locked->push_back(path);
    return true;
}

// The fixed-name workbook in each folder, local models' folders first; the
// first locked one is warned about.
bool AnyFixedWorkbookLocked(const std::vector<CString>& folders, const CString& name, std::vector<CString>* locked)
{
    for (const CString& folder : folders)
        if (WarnWhenLocked(folder, name, locked))
            return true;
    return false;
}

// Returns FALSE so that a check can raise the idle flag and fail in a single `return Stop()`.
BOOL Stop()
{
    AppSession().SetIdle(true);
    return FALSE;
}

} // namespace

int IsFileLocked(const CString& path)
{
    CString why;
    if (IsWorkbookLockedByOther(path, why))
        return 1;
    // Opening for reading catches a file that exists but cannot be read. The descriptor is closed
    // at once, and O_CLOEXEC keeps a process started in between from inheriting it.
    const int fd = ::open(PathToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 1;
    ::close(fd);
    return 0;
}

std::vector<CString> RunWorkbookFolders(const CQuorModelFile& mainModel)
{
    std::vector<CString> folders;
    if (mainModel.IsGlobal() && AppSession().LocalModels())
    {
        const CLocalModelLists& lists = *AppSession().LocalModels();
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            if (const CQuorModelFile* local = lists.m_localModelFiles[i])
                folders.push_back(local->GetModelDirectory());
    }
    // The main folder is added even without local models, so the result is never empty. Folders
    // are not compared, so one shared by two models is listed for each.
    folders.push_back(mainModel.GetModelDirectory());
    return folders;
}

int CheckNumberedWorkbooksUnlocked(int numbering, const CString& baseName, const std::vector<CString>& folders,
                                   const std::vector<int>& cases, std::vector<CString>* locked,
                                   const CString& extension)
{
    for (const CString& folder : folders)
        for (int number : cases)
        {
            // Case 7 of "!PGUESS" becomes "!PGUESS007.xls", or "!PGUESS_AO000007.xlsx" with the
            // nonlinear numbering and the extension "xlsx". The widths are minimums: case 1234
            // gives "!PGUESS1234.xls".
            CString name;
            if (numbering == WORKBOOK_NUMBERING_NONLINEAR_CASE)
                name.Format("%s_AO%06d.%s", baseName.GetString(), number, extension.GetString());
            else
                name.Format("%s%03d.%s", baseName.GetString(), number, extension.GetString());
            if (WarnWhenLocked(folder, name, locked))
                return 1;
        }
    return 0;
}

BOOL CheckPguessWorkbooksUnlocked(const CQuorModelFile& mainModel, const std::vector<int>& cases,
                                  std::vector<CString>* locked)
{
    const std::vector<CString> folders = RunWorkbookFolders(mainModel);
    const bool nonlinear = mainModel.m_settings.m_UseQlavOn != 0 && mainModel.m_settings.m_SolveOn != 0;
    if (nonlinear)
    {
        // The nonlinear solve's guess workbooks take the model's workbook
        // extension.
        const CString extension = mainModel.GetWorkbookExtension();
        if (CheckNumberedWorkbooksUnlocked(WORKBOOK_NUMBERING_NONLINEAR_CASE, "!PGUESS", folders, cases, locked,
                                           extension) != 0)
            return Stop();
        // A locked per-case workbook has already returned above, so this branch shows at most one
        // warning; the linear one below can show two and add two paths to `locked`.
        return AnyFixedWorkbookLocked(folders, "!PGUESS_AO." + extension, locked) ? Stop() : TRUE;
    }
    // A linear run goes on after a locked per-case workbook, so that a locked
    // "!PGUESS.xls" is named too.
    BOOL free = TRUE;
    if (CheckNumberedWorkbooksUnlocked(WORKBOOK_NUMBERING_CASE, "!PGUESS", folders, cases, locked) != 0)
        free = Stop();
    if (AnyFixedWorkbookLocked(folders, "!PGUESS.xls", locked))
        free = Stop();
    return free;
}

BOOL CheckInputImageWorkbooksUnlocked(const CQuorModelFile& mainModel, const std::vector<int>& cases,
                                      std::vector<CString>* locked)
{
    const std::vector<CString> folders = RunWorkbookFolders(mainModel);
    if (CheckNumberedWorkbooksUnlocked(WORKBOOK_NUMBERING_CASE, "QuorInputImage-", folders, cases, locked) != 0)
        return Stop();
    return AnyFixedWorkbookLocked(folders, "QuorInputImage.xls", locked) ? Stop() : TRUE;
}
