// The application's settings at start-up and exit: program options, recent
// lists, print-preview pages, the text views' look, user tools and, at save,
// the open model's files.
#include "appcore/QUOR32App.h"

#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/AppProfile.h"
#include "platform/os/Environment.h"
#include "resources/StringIds.h"
#include "util/FileUtils.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/PathUtils.h"
#include "util/RegistryHelpers.h"

namespace
{
const char kRecentFileSection[] = "Quor Recent File List";
const char kRecentModelSection[] = "Quor Recent Model List";
const char kToolsSection[] = "Quor Tools";
// Both recent lists keep at most six entries and show names of up to 60 characters.
constexpr int kRecentListSize = 6;
constexpr int kRecentDisplayLength = 60;

CAppProfile AppProfile()
{
    return ProgramProfile();
}
} // namespace

// The options must be loaded first, since the filter, the preview pages, the text view look and
// the model folder check below read them. Members that hold lists are cleared or replaced, so a
// second call does not double their entries.
void CQUOR32App::LoadSettings()
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    // A key set earlier is kept; the options' own path only fills an empty one.
    if (m_strOptionsKey.IsEmpty())
        m_strOptionsKey = options.KeyPath;
    options.Load();
    // The choice of the Multiple Model Execution dialog, as it was left.
    m_bMultipleRunCases = options.MultipleRunCases != 0 ? TRUE : FALSE;
    m_bMultipleRunCleanup = options.MultipleRunCleanup != 0 ? TRUE : FALSE;
    m_multipleModelFolders.RemoveAll();
    for (POSITION pos = options.MultipleModels.GetHeadPosition(); pos != nullptr;)
        m_multipleModelFolders.Add(options.MultipleModels.GetNext(pos));

    // Each hook may be unset, and its step is then skipped; without the filter hook
    // m_strOpenFileFilter keeps its present value.
    const ProgramSettingsHooks& hooks = GetProgramSettingsHooks();
    if (hooks.setSkipAddinReload)
        hooks.setSkipAddinReload(options.NoAddinsDuringExcelLaunch != 0);
    if (hooks.buildOpenFileFilter)
        m_strOpenFileFilter = hooks.buildOpenFileFilter(options.LauchFrameHtmlReports != 0);

    CAppProfile profile = AppProfile();
    // The section and entry format given here are used again when SaveSettings writes the list, so
    // changing them loses sight of entries already stored.
    m_pRecentFileList =
        std::make_unique<CRecentFileList>(0, kRecentFileSection, "File%d", kRecentListSize, kRecentDisplayLength);
    m_pRecentFileList->ReadList(profile);
    m_pRecentModelList =
        std::make_unique<CRecentFileList>(0, kRecentModelSection, "Model%d", kRecentListSize, kRecentDisplayLength);
    m_pRecentModelList->ReadList(profile);

    // A missing registry value leaves the page count at 0, which is also the default passed in.
    DWORD dwPages = 0;
    ReadRegistryDword(dwPages, options.KeyPath, "PreviewPages", 0, HKEY_CURRENT_USER);
    m_nNumPreviewPages = static_cast<int>(dwPages);

    if (hooks.applyTextViewSettings)
        hooks.applyTextViewSettings(options.ReportColors != 0, ParseLogFont(options.ReportFont),
                                    ParseLogFont(options.PrinterFont));

    // No model is reopened from a folder that is gone.
    if (options.HomeDirectory.IsEmpty() || !DirectoryExists(options.HomeDirectory))
        options.Model.Empty();

    m_userTools.DeleteAll();
    LoadUserTools(m_userTools, profile, kToolsSection);
}

// Writes back what LoadSettings read. The recent lists do not exist until LoadSettings has run,
// hence the tests before writing them.
void CQUOR32App::SaveSettings(bool backupModelFiles)
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    CAppProfile profile = AppProfile();
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(profile);
    if (m_pRecentModelList)
        m_pRecentModelList->WriteList(profile);
    WriteRegistryDword(static_cast<DWORD>(m_nNumPreviewPages), options.KeyPath, "PreviewPages", HKEY_CURRENT_USER);
    SaveUserTools(m_userTools, profile, kToolsSection);

    // A model opened with model-file saving off (an unattended console run)
    // is never written here.
    if (!options.Model.IsEmpty() && m_bModelFileSavingEnabled)
    {
        const CString strHeader = LoadResourceString(IDS_FILE_MAINTAINED_BY_QUOR);
        // The flag asks for backup copies and applies to the main model and the local ones alike.
        const BOOL bBackups = backupModelFiles ? TRUE : FALSE;
        // A model file object that holds no model (no path) writes nothing.
        if (m_model && !m_model->GetModelFileFullPath().IsEmpty() &&
            !m_model->Save(m_strVersion, strHeader, bBackups) && !m_model->GetLastError().IsEmpty())
            ShowWarning(m_model->GetLastError());
        // The local models are saved even when the main model failed to save.
        const ProgramSettingsHooks& hooks = GetProgramSettingsHooks();
        if (hooks.saveLocalModelFiles)
            hooks.saveLocalModelFiles(m_strVersion, strHeader, bBackups);
    }

    // These members are copied into the options before options.Save, otherwise the last choice of
    // the dialog would not be stored.
    options.MultipleRunCases = m_bMultipleRunCases ? 1 : 0;
    options.MultipleRunCleanup = m_bMultipleRunCleanup ? 1 : 0;
    // The stored list is rebuilt from empty, so folders removed in the dialog disappear from it
    // too.
    options.MultipleModels.RemoveAll();
    for (int i = 0; i < m_multipleModelFolders.GetSize(); ++i)
        options.MultipleModels.AddTail(m_multipleModelFolders.GetAt(i));
    options.Save();
}

// The variables belong to this process and are inherited by programs started afterwards. They do
// not follow later changes of home directory or model, so this must be called again after one.
void CQUOR32App::SetModelEnvironmentVariables()
{
    const CQuorWinGlobalOptions& options = GetProgramOptions();
    SetEnvironmentVariable("HOMEDIR", options.HomeDirectory.GetString());
    SetEnvironmentVariable("MODEL", options.Model.GetString());
    SetEnvironmentVariable("SHAREDIR", m_strShareDirectory.GetString());
}

// The path goes into the list of recent models, not the list of recent files. Nothing is added
// before LoadSettings has made the list, or for a null path.
void CQUOR32App::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (!m_pRecentModelList || !lpszPathName)
        return;
    CString strFull = GetFullPath(lpszPathName);
    // A path of 300 characters is stored as its first 260.
    if (strFull.GetLength() > 260)
        strFull = strFull.Left(260);
    m_pRecentModelList->Add(strFull);
}

// Besides checking, this clears what turned out to be invalid: a missing home directory empties
// both home and model, a missing model folder only the model. Empty options give FALSE without a
// message, even with showMessages set.
BOOL CQUOR32App::ValidateHomeAndModel(bool showMessages)
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    if (options.HomeDirectory.IsEmpty())
        return FALSE;
    if (!DirectoryExists(options.HomeDirectory))
    {
        if (showMessages)
        {
            CString text;
            // The message quotes the directory, so it is built before the option is emptied below.
            AfxFormatString1(text, 723, options.HomeDirectory);
            ShowNotice(text);
        }
        options.HomeDirectory.Empty();
        options.Model.Empty();
        return FALSE;
    }
    if (options.Model.IsEmpty())
        return FALSE;
    if (!DirectoryExists(JoinDirectoryAndFile(options.HomeDirectory, options.Model)))
    {
        if (showMessages)
        {
            CString text;
            AfxFormatString2(text, 724, options.HomeDirectory, options.Model);
            ShowNotice(text);
        }
        // The home directory stays, so another model can still be chosen in it.
        options.Model.Empty();
        return FALSE;
    }
    return TRUE;
}
