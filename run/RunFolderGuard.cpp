#include "run/RunFolderGuard.h"

#include "model/QuorModelFile.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"

#include <string>
#include <vector>

BOOL IsFileNameInFolder(const CString& name)
{
    const std::string& s = name.str();
    if (s.empty())
        return TRUE;
    if (s.find_first_of("/\\") != std::string::npos)
        return FALSE;
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
        return FALSE;
    return s != "." && s != ".." ? TRUE : FALSE;
}

namespace
{

// Every setting whose value names a file that a run, a validation, an export
// or a tool of the model joins to a folder to write, append to, read or
// remove (the model folder, or a plant's folder for the Local ones). A new
// setting naming a file belongs here: the settings test walks every text
// setting and fails on one that is neither here nor known to name no file.
using FileSetting = CSettingStr CModelSettingValues::*;
constexpr FileSetting kFileNameSettings[] = {
    // Logs.
    &CModelSettingValues::m_ExecutionLog,
    &CModelSettingValues::m_IterationLog,
    &CModelSettingValues::m_ShdFile,
    // The run's listings and reports.
    &CModelSettingValues::m_PrimalDualReport,
    &CModelSettingValues::m_SummarySolutionReport,
    &CModelSettingValues::m_FullSolutionReport,
    &CModelSettingValues::m_SolutionIndexReport,
    &CModelSettingValues::m_DownReport,
    &CModelSettingValues::m_AcrossReport,
    &CModelSettingValues::m_PrimalDualTable,
    &CModelSettingValues::m_SummarySolutionTable,
    // The plants' listings and reports, in each plant's folder.
    &CModelSettingValues::m_LocalPrimalDualReport,
    &CModelSettingValues::m_LocalSummarySolutionReport,
    &CModelSettingValues::m_LocalFullSolutionReport,
    &CModelSettingValues::m_LocalSolutionIndexReport,
    &CModelSettingValues::m_LocalDownReport,
    &CModelSettingValues::m_LocalAcrossReport,
    &CModelSettingValues::m_LocalPrimalDualTable,
    &CModelSettingValues::m_LocalSummarySolutionTable,
    // Validation, documentors, comparisons and the matrix tools.
    &CModelSettingValues::m_Validation,
    &CModelSettingValues::m_MatrixListingFile,
    &CModelSettingValues::m_MatrixListing,
    &CModelSettingValues::m_MatrixBCDListing,
    &CModelSettingValues::m_ModelDocumentorReport,
    &CModelSettingValues::m_CaseDocumentorReport,
    &CModelSettingValues::m_SolutionComparisonReport,
    &CModelSettingValues::m_RecursionValidationReport,
    &CModelSettingValues::m_RecursionValidationSimplify,
    &CModelSettingValues::m_CaseComparison,
    &CModelSettingValues::m_InvertDistributionsInputTable,
    &CModelSettingValues::m_InvertDistributionsOutputTable,
    // The results database.
    &CModelSettingValues::m_DatabaseOutputFile,
};

} // namespace

std::vector<const CSettingStr*> RunFileSettings(const CModelSettingValues& s)
{
    std::vector<const CSettingStr*> settings;
    for (const FileSetting setting : kFileNameSettings)
        settings.push_back(&(s.*setting));
    return settings;
}

BOOL CheckRunFileSettings(const CModelSettingValues& s, CString& failure)
{
    for (const CSettingStr* setting : RunFileSettings(s))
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

BOOL LockModelFolder(const CString& modelFolder, CFolderLock& lock, const char* refused, CString& failure)
{
    const std::string native = PathToUtf8(modelFolder);
    const CString folder = PathFromUtf8(native); // as the file system spells it
    std::string holder, error;
    switch (lock.Lock(native, holder, error))
    {
    case CFolderLock::Result::Locked: return TRUE;
    case CFolderLock::Result::ReadOnly:
        // Nothing can be written there, by this process or another; the work
        // reports the folder it cannot write to itself.
        return TRUE;
    case CFolderLock::Result::Held:
        failure.Format("The model folder %s is in use by another run (%s); %s.", folder.GetString(),
                       PathFromUtf8(holder).GetString(), refused);
        break;
    case CFolderLock::Result::Failed:
        failure = "The model folder " + folder + " could not be locked (" + PathFromUtf8(error) + "); " + refused + ".";
        break;
    }
    return FALSE;
}

BOOL CRunFolderGuard::Acquire(const CQuorModelFile& model, CString& failure)
{
    if (!CheckRunFileSettings(model.m_settings, failure))
    {
        failure += " Nothing was run.";
        ShowWarning(failure);
        return FALSE;
    }
    if (LockModelFolder(model.GetModelDirectory(), m_lock, "this run was not started", failure))
        return TRUE;
    ShowWarning(failure);
    return FALSE;
}
