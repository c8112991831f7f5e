// The lock checks before a run: the guess and input-image workbooks a run
// rewrites must not be held open by another program, or writing them would
// fail half-way through the run. A workbook is looked for under its ".xls"
// name and under the ".xlsx" name the program's own writers use.
#include "app/core/QUOR32App.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/os/Path.h"
#include "platform/workbook/XlsxEditor.h"
#include "results/runrecords/RunRecords.h"
#include "util/MessageBoxes.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

// The folders searched: the local models' folders first when wanted, then the main model's.
std::vector<CString> CheckedFolders(CQUOR32App& app, BOOL bLocals)
{
    std::vector<CString> folders;
    if (bLocals)
    {
        const CLocalModelLists& lists = GetLocalModelLists(app);
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            if (const CQuorModelFile* local = lists.m_localModelFiles.GetAt(i))
                folders.push_back(local->GetModelDirectory());
    }
    if (app.m_model)
        folders.push_back(app.m_model->GetModelDirectory());
    return folders;
}

bool MainModelIsGlobal(CQUOR32App& app)
{
    return app.m_model && app.m_model->IsGlobalModel();
}

// The workbook of that name (without extension) in the folder, found ignoring
// case, as ".xls" and as ".xlsx"; the first one that is locked gives the
// warning with its path and TRUE.
BOOL WarnWhenLocked(const CString& folder, const CString& name)
{
    for (const char* extension : {".xls", ".xlsx"})
    {
        CString actual;
        if (!FindFileInFolder(folder, name + extension, actual))
            continue;
        const CString path = JoinPath(folder, actual);
        if (IsFileLocked(path))
        {
            ShowWarning("File sharing violation with " + path);
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

BOOL IsFileLocked(const CString& strPath)
{
    CString why;
    if (IsWorkbookLockedByOther(strPath, why))
        return TRUE;
    // A file this process cannot open for reading cannot be rewritten either.
    const int fd = ::open(PathToUtf8(strPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return TRUE;
    ::close(fd);
    return FALSE;
}

BOOL CheckNumberedWorkbooksUnlocked(CQUOR32App& app, int nKind, const CString& strBase, BOOL bLocals,
                                                const CArray<int, int>& caseNumbers)
{
    for (const CString& folder : CheckedFolders(app, bLocals))
        for (int i = 0; i < caseNumbers.GetSize(); ++i)
        {
            CString name;
            if (nKind == 2)
                name.Format("%s_AO%06d", (LPCTSTR)strBase, caseNumbers[i]);
            else
                name.Format("%s%03d", (LPCTSTR)strBase, caseNumbers[i]);
            if (WarnWhenLocked(folder, name))
                return TRUE;
        }
    return FALSE;
}

void CheckPguessWorkbooksUnlocked(CQUOR32App& app, const CArray<int, int>& caseNumbers)
{
    const bool global = MainModelIsGlobal(app);
    const CModelSettingValues* s = app.m_model ? &app.m_model->m_settings : nullptr;
    const bool nonlinear = s && s->m_UseQlavOn.GetValue() != 0 && s->m_SolveOn.GetValue() != 0;
    if (nonlinear)
    {
        if (CheckNumberedWorkbooksUnlocked(app, 2, "!PGUESS", global, caseNumbers))
        {
            app.SetIdle(TRUE);
            return;
        }
    }
    else if (CheckNumberedWorkbooksUnlocked(app, 1, "!PGUESS", global, caseNumbers))
        app.SetIdle(TRUE);  // the fixed-name workbooks are still looked at
    for (const CString& folder : CheckedFolders(app, global))
        if (WarnWhenLocked(folder, nonlinear ? "!PGUESS_AO" : "!PGUESS"))
        {
            app.SetIdle(TRUE);
            return;
        }
}

void CheckInputImageWorkbooksUnlocked(CQUOR32App& app, const CArray<int, int>& caseNumbers)
{
    const bool global = MainModelIsGlobal(app);
    if (CheckNumberedWorkbooksUnlocked(app, 1, "QuorInputImage-", global, caseNumbers))
    {
        app.SetIdle(TRUE);
        return;
    }
    for (const CString& folder : CheckedFolders(app, global))
        if (WarnWhenLocked(folder, "QuorInputImage"))
        {
            app.SetIdle(TRUE);
            return;
        }
}
