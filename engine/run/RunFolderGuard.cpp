/*
 * Keeps the files a run writes inside the model folder and stops a run when another one holds that
 * folder. Acquire checks the file name settings first and takes the folder lock through m_lock
 * after that, so a bad name is refused without touching the lock. Either refusal fills failure,
 * shows it as a warning and returns FALSE.
 */
#include "engine/run/RunFolderGuard.h"

#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <string>

BOOL IsFileNameInFolder(const CString& name)
{
    const std::string& s = name.str();
    // An empty setting names no file, so it passes.
    if (s.empty())
        return TRUE;
    if (s.find_first_of("/\\") != std::string::npos)
        return FALSE;
    // "C:log.txt" has no slash but still points to a drive, so it is refused; "1:log" does not
    // start with a letter and passes this test.
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
        return FALSE;
    return s != "." && s != ".." ? TRUE : FALSE;
}

BOOL CheckRunFileSettings(const CModelSettingValues& s, CString& failure)
{
    // Every setting whose value a run or a validation joins to a folder to
    // write, append to or remove a file.
    const CSettingStr* const names[] = {
        &s.m_ExecutionLog,         &s.m_IterationLog,       &s.m_SummarySolutionReport, &s.m_FullSolutionReport,
        &s.m_PrimalDualReport,     &s.m_Validation,         &s.m_MatrixListingFile,     &s.m_MatrixBCDListing,
        &s.m_CaseDocumentorReport, &s.m_DatabaseOutputFile,
    };
    // Stops at the first bad name, so failure describes one setting; it is left untouched when all
    // of them pass.
    for (const CSettingStr* setting : names)
    {
        if (IsFileNameInFolder(setting->GetValue()))
            continue;
        failure.Format("The setting %s (\"%s\") names a file outside the model folder; it must be a file name "
                       "without a folder.",
                       setting->GetName().GetString(), setting->GetValue().GetString());
        return FALSE;
    }
    return TRUE;
}

BOOL CRunFolderGuard::Acquire(const CQuorModelFile& model, CString& failure)
{
    if (!CheckRunFileSettings(model.m_settings, failure))
    {
        failure += " Nothing was run.";
        ShowWarning(failure);
        return FALSE;
    }
    const std::string native = PathToUtf8(model.GetModelDirectory());
    // The lock takes the UTF-8 path; this converted form is only for the messages.
    const CString folder = PathFromUtf8(native); // as the file system spells it
    std::string holder, error;
    switch (m_lock.Lock(native, holder, error))
    {
    case CFolderLock::Result::Locked: return TRUE;
    case CFolderLock::Result::ReadOnly:
        // Nothing can be written there, by this run or another; the run
        // reports the folder it cannot write to itself.
        return TRUE;
    case CFolderLock::Result::Held:
        failure.Format("The model folder %s is in use by another run (%s); this run was not started.",
                       folder.GetString(), PathFromUtf8(holder).GetString());
        break;
    case CFolderLock::Result::Failed:
        failure = "The model folder " + folder + " could not be locked for the run (" + PathFromUtf8(error) +
                  "); this run was not started.";
        break;
    }
    ShowWarning(failure);
    return FALSE;
}
